#pragma once

// The tool-tab strip heading a sheet window: one tool bar per tab, the sheet size, a small
// tool bar and a fold button at the right, the undo/redo bar at the left. The fold button
// runs the strip's maximum height down to the 25-pixel tab row and back in 150 ms.

#include <QTabBar>
#include <QTabWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QToolBar;

namespace orvane::gui {

class ToolTabwidget : public QTabWidget {
    Q_OBJECT
public:
    explicit ToolTabwidget(QWidget *parent = nullptr);

    // "Rows: 120, Columns:8".
    void updatelabel(int64_t row, int64_t columns);
    // A page named `name` holding `widget` in a margin-less row.
    void addtoolbar(QWidget *widget, const QString &name);
    // Folds when unfolded (any height but 25), unfolds back to the first toggle's height.
    void start_animation();

    QWidget *cornertoolbar;
    QHBoxLayout *cornlayout;
    QLabel *sheetinfolabel;
    QToolBar *tabtoolbar;
    QPushButton *toggleButton;
    QToolBar *redotolbar;
    QPropertyAnimation *animation;
    std::optional<int> toggleDEFAULT; // the unfolded height, taken at the first toggle

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    int64_t m_rows = 0, m_columns = 0; // shown in the size line, kept for a language switch
    // Holds the corners to the room the tabs leave them, so that the tabs stay in reach at
    // any width (behind scroll arrows where they do not all fit).
    void fitCorners();
};

// A tab bar 30 high (offered; the strip keeps its own bar at 25).
class ToolTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit ToolTabBar(QWidget *parent = nullptr);
};

} // namespace orvane::gui
