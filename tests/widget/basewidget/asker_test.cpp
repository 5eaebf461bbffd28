// The exception barrier of the windows: what a slot connected through connectGuarded throws
// is reported once through the asker, over the context's widget and on the GUI thread, and
// never reaches the code that emitted the signal.
#include "widget/basewidget/asker.h"

#include "lang/translations.h"
#include "utils/orvbase/samplearray.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <stdexcept>

using namespace orvane::gui;

namespace {

// Counts the failures shown, with their parents and the thread that showed them.
struct CountingAsker : Asker {
    QStringList shown; // "title|text"
    QList<QWidget *> parents;
    QList<QThread *> threads;
    QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons) override
    {
        shown << title + "|" + text;
        parents << parent;
        threads << QThread::currentThread();
        return QMessageBox::Ok;
    }
};

// What a recording's reader says of a file cut short on disk.
const char *const kChanged = "'/data/run.abf' changed on disk since it was opened (it is 100 "
                             "bytes long, was 200): its samples not yet read cannot be read";

class Emitter : public QObject {
    Q_OBJECT
signals:
    void changed(int value, const QString &name);
};

} // namespace

class BarrierTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_asker = CountingAsker();
        setAsker(&m_asker);
    }
    void cleanup() { setAsker(nullptr); }

    void throwingSlotIsReportedAndGoesNoFurther_data();
    void throwingSlotIsReportedAndGoesNoFurther();
    void slotTakesTheLeadingArguments();
    void noCallOnceTheContextIsGone();
    void failureOffTheGuiThreadIsShownOnTheGuiThread();
    void guardedTellsWhetherTheBodyRan();
    void messageBoxIsWideEnoughForItsTitle();
    void leadInAndChangedFileReadInChinese();

private:
    CountingAsker m_asker;
};

void BarrierTest::throwingSlotIsReportedAndGoesNoFurther_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    QTest::newRow("std::exception") << 0 << "Error|Update failed:\nbad column";
    QTest::newRow("anything else") << 1 << "Error|Update failed:\nunknown error";
    // Bad input turned away is told as refused, not as a failure.
    QTest::newRow("refused input") << 2 << "Refused|Update refused:\nbad column";
    // Samples of a file changed on disk: the user's to fix, told as refused with what to do.
    QTest::newRow("file changed on disk")
        << 3
        << "Refused|Update refused:\n'/data/run.abf' changed on disk since it was opened (it is "
           "100 bytes long, was 200): its samples not yet read cannot be read. Open the file "
           "again to read it as it is now.";
}

void BarrierTest::throwingSlotIsReportedAndGoesNoFurther()
{
    QFETCH(int, kind);
    QFETCH(QString, shown);
    QWidget window;
    auto *child = new QObject(&window); // a failure is shown over the nearest widget
    Emitter e;
    int after = 0;
    const int failuresBefore = reportedFailures();
    connectGuarded(&e, &Emitter::changed, child, QStringLiteral("Update"), [kind] {
        if (kind == 0)
            throw std::runtime_error("bad column");
        if (kind == 2)
            throw std::invalid_argument("bad column");
        if (kind == 3)
            throw orvane::FileChangedError(kChanged);
        throw 42;
    });
    // A second receiver still runs: the first one's failure did not unwind the emit.
    QObject::connect(&e, &Emitter::changed, &window, [&after] { ++after; });
    emit e.changed(1, QStringLiteral("a"));
    QCOMPARE(m_asker.shown, QStringList{shown});
    QCOMPARE(m_asker.parents, QList<QWidget *>{&window});
    QCOMPARE(after, 1);
    QCOMPARE(reportedFailures() - failuresBefore, kind >= 2 ? 0 : 1);
}

// Shown in Chinese: a lead-in given untranslated, and a changed file's sentence with its
// file name as it is.
void BarrierTest::leadInAndChangedFileReadInChinese()
{
    orvane::lang::qInitResources();
    orvane::lang::Translator chinese;
    QVERIFY(chinese.load(QStringLiteral(":/lang/zh-CN.qm")));
    QCoreApplication::installTranslator(&chinese);
    QWidget window;
    guarded(&window, QT_TRANSLATE_NOOP("Barrier", "Show the folder"),
            [] { throw orvane::FileChangedError(kChanged); });
    QCoreApplication::removeTranslator(&chinese);
    QCOMPARE(m_asker.shown,
             QStringList{QString::fromUtf8(
                 "已拒绝|显示文件夹 被拒绝：\n“/data/run.abf”自打开后已在磁盘上更改（现在长 100 "
                 "字节，原为 200 字节）：尚未读取的采样无法再读取。请重新打开该文件，按其现在的内容"
                 "读取。")});
}

void BarrierTest::slotTakesTheLeadingArguments()
{
    Emitter e;
    QObject context;
    int calls = 0, value = 0;
    QString name;
    connectGuarded(&e, &Emitter::changed, &context, QStringLiteral("Update"), [&] { ++calls; });
    connectGuarded(&e, &Emitter::changed, &context, QStringLiteral("Update"),
                   [&](int v) { value = v; });
    connectGuarded(&e, &Emitter::changed, &context, QStringLiteral("Update"),
                   [&](int v, const QString &n) { name = n + QString::number(v); });
    emit e.changed(7, QStringLiteral("x"));
    QCOMPARE(calls, 1);
    QCOMPARE(value, 7);
    QCOMPARE(name, QString("x7"));
    QVERIFY(m_asker.shown.isEmpty());
}

void BarrierTest::noCallOnceTheContextIsGone()
{
    Emitter e;
    int calls = 0;
    {
        QWidget context;
        connectGuarded(&e, &Emitter::changed, &context, QStringLiteral("Update"), [&] {
            ++calls;
            throw std::runtime_error("late");
        });
    }
    emit e.changed(1, QString());
    QCOMPARE(calls, 0);
    QVERIFY(m_asker.shown.isEmpty());
}

void BarrierTest::failureOffTheGuiThreadIsShownOnTheGuiThread()
{
    // A worker's slot may not open a message box: the failure waits for the GUI thread.
    QThread worker;
    QObject context;
    context.moveToThread(&worker);
    Emitter e;
    std::atomic<QThread *> ranOn = nullptr;
    connectGuarded(&e, &Emitter::changed, &context, QStringLiteral("Read the kernel"), [&] {
        ranOn = QThread::currentThread();
        throw std::runtime_error("socket closed");
    });
    // Started once connected: the connection is made before the worker reads it.
    worker.start();
    emit e.changed(1, QString()); // queued to the worker
    QTRY_COMPARE_WITH_TIMEOUT(m_asker.shown,
                              QStringList{"Error|Read the kernel failed:\nsocket closed"}, 60000);
    QCOMPARE(ranOn.load(), &worker);
    QCOMPARE(m_asker.threads, QList<QThread *>{QThread::currentThread()});
    QCOMPARE(m_asker.parents, QList<QWidget *>{nullptr});
    worker.quit();
    worker.wait();
}

void BarrierTest::guardedTellsWhetherTheBodyRan()
{
    QVERIFY(guarded(nullptr, QStringLiteral("Apply"), [] {}));
    QVERIFY(!guarded(nullptr, QStringLiteral("Apply"), [] { throw std::out_of_range("ax9"); }));
    QCOMPARE(m_asker.shown, QStringList{"Error|Apply failed:\nax9"});
}

// A box with a short text leaves its title bar room for the title beside the window's
// buttons: "Success" under "Notice" read "…".
void BarrierTest::messageBoxIsWideEnoughForItsTitle()
{
    setAsker(nullptr);
    int width = 0, title = 0;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            width = box->width();
            title = box->fontMetrics().horizontalAdvance(box->windowTitle());
            box->done(QMessageBox::Ok);
        }
    });
    look.start(10);
    asker().message(nullptr, QMessageBox::Information, QStringLiteral("Notice"),
                    QStringLiteral("Success"), QMessageBox::Ok);
    QVERIFY2(width >= title + 150, qPrintable(QStringLiteral("%1 for %2").arg(width).arg(title)));
}

QTEST_MAIN(BarrierTest)
#include "asker_test.moc"
