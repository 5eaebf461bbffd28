// Windows opened while Chinese is shown follow a switch back to English: the figure windows'
// tool bars (a plain figure and a statistics figure) and the sheet window's Undo and Redo
// carry no Chinese afterwards, in their texts or their tips.
#include "lib/frame/frame.h"
#include "orvanegui.h"
#include "utils/orvbase/orvarray.h"
#include "widget/basewidget/asker.h"
#include "widget/guitestsupport.h"
#include "widget/tablewidget/orvtablewidget.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "support/qtestmain.h"

using namespace orvane;
using namespace orvane::gui;

namespace {

bool hasChinese(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x3000)
            return true;
    return false;
}

// "Class: object: text" for every action of a tool bar of `window`, and for the sheet's Undo
// and Redo, whose text or tip is in Chinese.
QStringList chineseActions(QWidget *window)
{
    QList<QAction *> actions;
    for (QToolBar *bar : window->findChildren<QToolBar *>())
        actions << bar->actions();
    for (const char *name : {"actionUndo", "actionRedo"})
        if (auto *a = window->findChild<QAction *>(QString::fromLatin1(name)))
            actions << a;
    QStringList out;
    for (QAction *a : actions)
        if (hasChinese(a->text()) || hasChinese(a->toolTip()))
            out << QStringLiteral("%1: %2: %3 / %4")
                       .arg(QString::fromLatin1(window->metaObject()->className()), a->objectName(),
                            a->text(), a->toolTip());
    out.removeDuplicates();
    return out;
}

} // namespace

class SwitchBackTest : public QObject {
    Q_OBJECT
private slots:
    void init() { setAsker(&m_asker); }
    void cleanup() { setAsker(nullptr); }

    void windowsOpenedInChineseReturnToEnglish()
    {
        Orvane w(false);
        w.resize(1400, 900);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w._toChinese();
        QCoreApplication::processEvents();
        // A sheet of two columns, with a histogram and a distribution figure of its first.
        w.createNewTable();
        auto *sheet = w.mdiMain->findChild<ORVTableWidget *>();
        QVERIFY(sheet);
        std::vector<double> x, y;
        for (int i = 0; i < 40; ++i) {
            x.push_back(i * 0.1);
            y.push_back(double(i % 7));
        }
        auto data = std::make_shared<OrvArray>(frame::Frame::fromColumns(
            {{Value(std::string("time")), frame::Column::float64(x)},
             {Value(std::string("current")), frame::Column::float64(y)}}));
        sheet->data->set(sheet->currentsheet(), data);
        sheet->data->setViewdf(data);
        auto *sheetWindow = qobject_cast<QMdiSubWindow *>(sheet->parentWidget());
        // The distribution figure asks for its settings first: taken as they are.
        QTimer accept;
        accept.setInterval(20);
        connect(&accept, &QTimer::timeout, [] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                d->accept();
        });
        accept.start();
        QStringList kinds;
        for (const char *figure : {"actionHistchart", "actionsnsdisp"}) {
            w.mdiMain->setActiveSubWindow(sheetWindow);
            sheet->htview->selectionModel()->select(sheet->htview->model()->index(0, 0),
                                                    QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Columns);
            const auto before = w.mdiMain->subWindowList();
            w.allfigureentry(figure);
            QCoreApplication::processEvents();
            for (QMdiSubWindow *sub : w.mdiMain->subWindowList())
                if (!before.contains(sub))
                    kinds << QString::fromLatin1(sub->widget()->metaObject()->className());
        }
        accept.stop();
        QVERIFY2(kinds.size() == 2, qPrintable(kinds.join(' ') + m_asker.asked.join('\n')));
        // In Chinese first, or the switch back proves nothing.
        QStringList shown;
        for (QMdiSubWindow *sub : w.mdiMain->subWindowList())
            shown << chineseActions(sub->widget());
        QVERIFY2(shown.join('\n').contains(QStringLiteral("actionUndo")),
                 qPrintable(shown.join('\n')));
        QVERIFY2(shown.join('\n').count(QStringLiteral("actionautoscale")) == 2,
                 qPrintable(shown.join('\n')));

        w._toEnglish();
        QCoreApplication::processEvents();
        QStringList left;
        for (QMdiSubWindow *sub : w.mdiMain->subWindowList())
            left << chineseActions(sub->widget());
        QVERIFY2(left.isEmpty(), qPrintable(left.join('\n')));
        // The step a sheet's Undo names keeps following its stack.
        QCOMPARE(sheet->findChild<QAction *>(QStringLiteral("actionUndo"))->text(),
                 sheet->undoStack->undoText().isEmpty()
                     ? QStringLiteral("Undo")
                     : QStringLiteral("Undo ") + sheet->undoStack->undoText());
        w.unsaved = false;
    }

private:
    test::ScriptedAsker m_asker;
};

ORVANE_QTEST_MAIN(SwitchBackTest)
#include "switchback_test.moc"
