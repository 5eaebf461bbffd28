#pragma once

#include "lib/value/value.h"

#include <QDialog>
#include <QPointer>
#include <QToolBar>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class QLabel;
class QDoubleSpinBox;

namespace orvane::visualization {

class FigureCanvas;
class Figuresave;

// The run-time setting "savefig.directory": the folder every figure's save dialog proposes
// (the home folder until set); a save moves it to the folder saved into. GUI thread.
QString savefigDirectory();
void setSavefigDirectory(const QString &folder);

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
    // Opens "Figure Save" (Figuresave) over the window; its OK writes the figure through
    // saveFigureAs. Returns the dialog, which deletes itself when closed.
    Figuresave *save_figure();
    // Starts writing the figure as it is now with a save dialog's {"fname", "dpi",
    // "transparent"} on a worker (saveInBackground); false, with a message, when no file name
    // was given. `finished` gets whether the file was written, after a failure's message
    // naming the file; it does not run once the window is gone.
    bool saveFigureAs(const ValueDict &parm, std::function<void(bool)> finished = {});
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
    QPointer<QWidget> m_window; // the figure window it serves: the save dialog's name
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

} // namespace orvane::visualization
