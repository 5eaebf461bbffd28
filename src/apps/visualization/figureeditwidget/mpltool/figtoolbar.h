#pragma once

#include <QDialog>
#include <QToolBar>

#include <map>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QComboBox;
class QSpinBox;
class QCheckBox;
class QDoubleSpinBox;

namespace orvane::visualization {

class FigureCanvas;

// The navigation tool bar of a figure canvas: a history of views (home, back, forward), the
// pan and rubber-band zoom modes, the subplot margins and the save dialog. The window puts
// its own actions on it; `_actions` holds them by object name.
class FigToolbar : public QToolBar {
    Q_OBJECT
public:
    FigToolbar(FigureCanvas *canvas, QWidget *parent);

    void home();
    void back();
    void forward();
    // Toggle their mode (the other one goes off).
    void pan();
    void zoom();
    void configure_subplots();
    void save_figure();
    // The pointer's data position at the right end of the bar.
    void addlocallabel();

    // The views recorded so far (per axes: x and y limits) and the current position.
    void push_current();
    size_t viewCount() const { return m_views.size(); }

    std::map<QString, QAction *> _actions;
    QLabel *locLabel = nullptr;

private:
    using View = std::vector<std::pair<std::pair<double, double>, std::pair<double, double>>>;
    View currentView() const;
    void applyView(const View &v);
    void syncChecks();
    FigureCanvas *m_canvas;
    std::vector<View> m_views;
    size_t m_pos = 0;
};

// "Subplot Configuration": the six subplot margins, applied to the figure as they change.
class SubplotToolDialog : public QDialog {
    Q_OBJECT
public:
    SubplotToolDialog(FigureCanvas *canvas, QWidget *parent);
    std::map<QString, QDoubleSpinBox *> boxes;

private:
    FigureCanvas *m_canvas;
};

// "Figure Save": file, format, resolution and transparency for the plot layer's saveFigure.
class FigureSaveDialog : public QDialog {
    Q_OBJECT
public:
    FigureSaveDialog(FigureCanvas *canvas, QWidget *parent);
    // Writes the figure with the dialog's settings; false (and a message) on failure.
    bool save();
    QLineEdit *path = nullptr;
    QComboBox *format = nullptr;
    QSpinBox *dpi = nullptr;
    QCheckBox *transparent = nullptr;

private:
    FigureCanvas *m_canvas;
};

} // namespace orvane::visualization
