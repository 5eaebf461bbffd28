#pragma once

// Mouse drags sent straight to the widget (QTest's mouseMove does not carry a held button).

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace orvane::test {

// A drag with any button in `steps` moves.
inline void buttonDrag(QWidget *w, QPoint from, QPoint to, Qt::MouseButton button, int steps = 4)
{
    QMouseEvent press(QEvent::MouseButtonPress, from, w->mapToGlobal(from), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    for (int k = 1; k <= steps; ++k) {
        const QPoint p = from + (to - from) * k / steps;
        QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, button,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, to, w->mapToGlobal(to), button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

inline void leftDrag(QWidget *w, QPoint from, QPoint to)
{
    buttonDrag(w, from, to, Qt::LeftButton);
}

} // namespace orvane::test
