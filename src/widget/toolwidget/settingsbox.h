#pragma once

#include <QParallelAnimationGroup>
#include <QScrollArea>
#include <QToolButton>
#include <QWidget>

#include <memory>

class QLayout;
class QMainWindow;

namespace orvane::toolwidget {

// A titled section that folds and unfolds its content with a short height animation. Give
// it one layout with setContentLayout, then add it to a vertical layout.
class CollapsibleBox : public QWidget {
    Q_OBJECT
public:
    explicit CollapsibleBox(const QString &title = QString(), QWidget *parent = nullptr);

    // Installs `layout` on the content area and sizes the animations from it. A later call
    // replaces the layout (the old one and its widgets are deleted) and re-sizes the
    // animations, folding the box first.
    void setContentLayout(QLayout *layout);
    void on_pressed();

    QToolButton *toggle_button;
    QParallelAnimationGroup *toggle_animation;
    QScrollArea *content_area;
};

// The demonstration window: a left dock "Collapsible Demo" whose scroll area holds ten boxes
// "Collapsible Box Header-0" to "-9", each of eight centred labels "0" to "7" on a random
// background, then a stretch; the central widget is empty.
std::unique_ptr<QMainWindow> collapsibleDemo();

} // namespace orvane::toolwidget
