#pragma once

// Answers the next modal dialog: once it shows, `act` fills it in and ends it.
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace orvane::sheettest {

inline void answerModal(std::function<void(QDialog *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

inline void acceptModal(std::function<void(QDialog *)> fill = {})
{
    answerModal([fill](QDialog *d) {
        if (fill)
            fill(d);
        d->accept();
    });
}

inline void rejectModal()
{
    answerModal([](QDialog *d) { d->reject(); });
}

} // namespace orvane::sheettest
