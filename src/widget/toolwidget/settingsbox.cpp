#include "widget/toolwidget/settingsbox.h"

#include "widget/basewidget/asker.h"

#include <QColor>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QPropertyAnimation>
#include <QRandomGenerator>
#include <QVBoxLayout>

namespace orvane::toolwidget {

CollapsibleBox::CollapsibleBox(const QString &title, QWidget *parent)
    : QWidget(parent), toggle_button(new QToolButton),
      toggle_animation(new QParallelAnimationGroup(this)), content_area(new QScrollArea)
{
    toggle_button->setText(title);
    toggle_button->setCheckable(true);
    toggle_button->setChecked(false);
    toggle_button->setStyleSheet(QStringLiteral("QToolButton { border: none; }"));
    toggle_button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle_button->setArrowType(Qt::RightArrow);
    gui::connectGuarded(toggle_button, &QToolButton::pressed, this, title,
                        [this] { on_pressed(); });

    content_area->setMaximumHeight(0);
    content_area->setMinimumHeight(0);
    content_area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    content_area->setFrameShape(QFrame::NoFrame);

    auto *lay = new QVBoxLayout(this);
    lay->setSpacing(0);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(toggle_button);
    lay->addWidget(content_area);

    toggle_animation->addAnimation(new QPropertyAnimation(this, "minimumHeight"));
    toggle_animation->addAnimation(new QPropertyAnimation(this, "maximumHeight"));
    toggle_animation->addAnimation(new QPropertyAnimation(content_area, "maximumHeight"));
}

void CollapsibleBox::setContentLayout(QLayout *layout)
{
    // Measure folded, whatever came before (a press without content, an earlier layout).
    toggle_animation->stop();
    toggle_button->setChecked(false);
    toggle_button->setArrowType(Qt::RightArrow);
    content_area->setMaximumHeight(0);
    if (QLayout *old = content_area->layout()) {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        while (QLayoutItem *item = old->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        delete old;
    }
    content_area->setLayout(layout);
    // In a box already on screen the new widgets would only show later and be left out of
    // the size hint measured now.
    for (int i = 0; i < layout->count(); ++i) {
        QWidget *w = layout->itemAt(i)->widget();
        if (w && !w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            w->show();
    }
    const int collapsed_height = sizeHint().height() - content_area->maximumHeight();
    const int content_height = layout->sizeHint().height();
    const int n = toggle_animation->animationCount();
    for (int i = 0; i < n; ++i) {
        auto *a = static_cast<QPropertyAnimation *>(toggle_animation->animationAt(i));
        a->setDuration(10);
        a->setStartValue(collapsed_height);
        a->setEndValue(collapsed_height + content_height);
    }
    auto *content_animation =
        static_cast<QPropertyAnimation *>(toggle_animation->animationAt(n - 1));
    content_animation->setDuration(10);
    content_animation->setStartValue(0);
    content_animation->setEndValue(content_height);
}

void CollapsibleBox::on_pressed()
{
    // Before setContentLayout there is nothing to unfold and the animations have no values.
    if (!content_area->layout())
        return;
    const bool checked = toggle_button->isChecked();
    toggle_button->setArrowType(checked ? Qt::RightArrow : Qt::DownArrow);
    toggle_animation->setDirection(checked ? QAbstractAnimation::Backward
                                           : QAbstractAnimation::Forward);
    toggle_animation->start();
}

std::unique_ptr<QMainWindow> collapsibleDemo()
{
    auto w = std::make_unique<QMainWindow>();
    w->setCentralWidget(new QWidget);
    auto *dock = new QDockWidget(QStringLiteral("Collapsible Demo"));
    w->addDockWidget(Qt::LeftDockWidgetArea, dock);
    auto *scroll = new QScrollArea;
    dock->setWidget(scroll);
    auto *content = new QWidget;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    auto *vlay = new QVBoxLayout(content);
    QRandomGenerator *random = QRandomGenerator::global();
    for (int i = 0; i < 10; ++i) {
        auto *box = new CollapsibleBox(QStringLiteral("Collapsible Box Header-%1").arg(i));
        vlay->addWidget(box);
        auto *lay = new QVBoxLayout;
        for (int j = 0; j < 8; ++j) {
            auto *label = new QLabel(QStringLiteral("%1").arg(j));
            const QColor colour(random->bounded(256), random->bounded(256), random->bounded(256));
            label->setStyleSheet(
                QStringLiteral("background-color: %1; color : white;").arg(colour.name()));
            label->setAlignment(Qt::AlignCenter);
            lay->addWidget(label);
        }
        box->setContentLayout(lay);
    }
    vlay->addStretch();
    return w;
}

} // namespace orvane::toolwidget
