#pragma once

// Pictures of what a user reads in Chinese, for the picture slots (screenshot*): the real
// message boxes the windows ask, and tool tips as they show.

#include "lang/translations.h"
#include "widget/basewidget/asker.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTest>
#include <QToolTip>
#include <QWidget>

namespace orvane::test {

// The Chinese catalogue installed while it lives.
struct InChinese {
    lang::Translator t;
    InChinese()
    {
        lang::qInitResources();
        if (!t.load(QStringLiteral(":/lang/zh-CN.qm")))
            qFatal("the Chinese catalogue is missing");
        QCoreApplication::installTranslator(&t);
        QCoreApplication::processEvents();
    }
    ~InChinese() { QCoreApplication::removeTranslator(&t); }
};

// Shows every message as the real box and saves its picture as <dir>/<name>-<n>.png.
struct ShotAsker : gui::Asker {
    QString dir, name;
    int n = 0;
    QStringList texts;
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon icon, const QString &title,
                                        const QString &text,
                                        QMessageBox::StandardButtons buttons) override
    {
        QMessageBox box(icon, title, text, buttons);
        box.show();
        QCoreApplication::processEvents();
        box.grab().save(QStringLiteral("%1/%2-%3.png").arg(dir, name).arg(++n));
        texts << title + "|" + text;
        return QMessageBox::Ok;
    }
};

// The tip of `w` as it shows, saved to `file`.
inline void grabTip(QWidget *w, const QString &file)
{
    QToolTip::showText(w->mapToGlobal(QPoint(0, w->height())), w->toolTip(), w);
    QCoreApplication::processEvents();
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible())
            top->grab().save(file);
    QToolTip::hideText();
}

} // namespace orvane::test
