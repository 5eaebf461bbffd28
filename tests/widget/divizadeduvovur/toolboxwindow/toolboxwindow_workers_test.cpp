// The extraction and cutting threads: one completion signal per run, progress before it, the
// cut's record entries and what a failed run reports.
#include "widget/divizadeduvovur/toolboxwindow_workers.h"

#include "lib/parallel/handoff.h"
#include "utils/orvbase/orvarray.h"
#include "utils/orvbase/orvtbdict.h"
#include "widget/toolwidget/parameterinput.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace orvane;
using namespace orvane::toolboxwindow;

namespace {

// 100 pA open pore with five 300-sample blockades to 40 pA, at 100 kHz.
SampleArray blockades()
{
    std::vector<double> a(20000);
    for (size_t i = 0; i < a.size(); ++i) {
        const bool in = i >= 2000 && (i - 2000) % 3500 < 300 && i < 2000 + 5 * 3500;
        a[i] = (in ? 40.0 : 100.0) + 0.5 * std::sin(0.7 * double(i));
    }
    return SampleArray::fromVector(std::move(a));
}

ValueDict record(const char *model)
{
    toolwidget::Parameterinput d(nullptr, std::nullopt, std::make_pair(100.0, 70.0));
    ValueDict p = d.getInput();
    p.set("model", std::string(model));
    p.set("dataspan", false);
    p.set("initialTime", 0.0);
    p.set("fs", Value(int64_t(100000)));
    p.set("unit", std::string("pA"));
    return p;
}

// What a worker sent: its progress as it arrived on this thread, its answer as it was given
// on the worker (a direct call, as the viewer takes it), read once the thread has ended.
struct Arrivals : QObject {
    QStringList progress;
    int answers = 0;
    int progressAtAnswer = -1;
    bool flag = false;
    QString msg;
    std::shared_ptr<OrvTbModel> book;
    std::shared_ptr<const stepfitting::CutResult> cut;
};

// Waits for the worker to end and takes what it left, as a receiver must.
bool ended(QThread &worker)
{
    if (!QTest::qWaitFor([&] { return worker.isFinished(); }, 60000))
        return false;
    orvane::parallel::handOffReceived(&worker);
    // Progress queued before the end.
    QCoreApplication::processEvents();
    return true;
}

} // namespace

class ToolboxWindowWorkersTest : public QObject {
    Q_OBJECT

private slots:
    void extractionReportsOnceAfterItsProgress_data()
    {
        QTest::addColumn<bool>("buildable");
        QTest::newRow("success") << true;
        QTest::newRow("engine cannot be built") << false;
    }
    void extractionReportsOnceAfterItsProgress()
    {
        QFETCH(bool, buildable);
        ValueDict parm = record("singleStepOriginal");
        if (!buildable)
            parm.erase("stepThrehold");
        WorkerExtraction worker(parm, blockades());
        QVERIFY(!worker.isRunning()); // built, not started
        Arrivals got;
        connect(&worker, &WorkerExtraction::_progress, &got,
                [&](int v) { got.progress << QString::number(v); });
        connect(
            &worker, &WorkerExtraction::_triger, &worker,
            [&](bool flag, const QString &msg, const std::shared_ptr<OrvTbModel> &r) {
                ++got.answers;
                got.progressAtAnswer = worker.progress();
                got.flag = flag;
                got.msg = msg;
                got.book = r;
            },
            Qt::DirectConnection);
        if (!buildable)
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("stepThrehold"));
        worker.start();
        QVERIFY(ended(worker));
        QCOMPARE(got.answers, 1);
        if (!buildable) {
            QVERIFY(got.progress.isEmpty()); // no progress at all
            QCOMPARE(worker.progress(), 0);
            QVERIFY(!got.flag);
            QVERIFY(!got.book);
            QVERIFY2(got.msg.contains("stepThrehold"), qPrintable(got.msg));
            return;
        }
        QVERIFY(got.flag);
        QCOMPARE(got.msg, QString("Success"));
        QVERIFY(got.book && got.book->find("result"));
        QCOMPARE((*got.book->find("result"))->rowcount(), size_t(5));
        // The engine's progress, in its order, all before the completion; a poller reads the
        // last value reported.
        QVERIFY(!got.progress.isEmpty());
        int last = -1;
        for (const QString &p : std::as_const(got.progress)) {
            const int v = p.toInt();
            QVERIFY(v >= last && v <= 100);
            last = v;
        }
        QCOMPARE(got.progressAtAnswer, last);
        QCOMPARE(worker.progress(), last);
    }

    // The constructor takes the nine entries and puts the rate into the caller's
    // preprocessing record; a missing entry throws before anything runs.
    void cutWorkerTakesItsEntriesFromTheRecord()
    {
        ValueDict parm = record("cutsignal");
        parm.set("path", std::string("/nowhere"));
        parm.at("prepareParm").dict().set("fs", Value(int64_t(1)));
        const WorkerCutsignal worker(parm, blockades());
        QVERIFY(worker.savesignal);
        QCOMPARE(parm.at("prepareParm").dict().at("fs").toInt(), int64_t(100000));
        QCOMPARE(worker.prepareparm.at("fs").toInt(), int64_t(100000));
        QCOMPARE(worker.path.text(), std::string("/nowhere"));
        QCOMPARE(worker.stepThrehold.toDouble(), parm.at("stepThrehold").toDouble());
        QCOMPARE(worker.data.size(), size_t(20000));
        QVERIFY(!WorkerCutsignal(parm, blockades(), false).savesignal);

        for (const char *key : {"path", "initialTime", "stepThrehold", "baseLine", "fluctuation",
                                "fs", "is_up", "prepareParm"}) {
            ValueDict lacking(parm);
            lacking.erase(key);
            QVERIFY_THROWS_EXCEPTION(std::out_of_range, WorkerCutsignal(lacking, blockades()));
        }
    }

    void cutReportsOnce_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("writes one file per event") << QString();
        QTest::newRow("non-integer rate") << "fs";
        QTest::newRow("folder not text") << "path";
    }
    void cutReportsOnce()
    {
        QFETCH(QString, fault);
        QTemporaryDir dir;
        ValueDict parm = record("cutsignal");
        parm.set("path", dir.path().toStdString());
        if (fault == "fs")
            parm.set("fs", 100000.5);
        if (fault == "path")
            parm.set("path", Value(int64_t(3)));
        WorkerCutsignal worker(parm, blockades());
        Arrivals got;
        connect(
            &worker, &WorkerCutsignal::_triger, &worker,
            [&](bool flag, const std::shared_ptr<const stepfitting::CutResult> &r,
                const QString &msg) {
                ++got.answers;
                got.flag = flag;
                got.cut = r;
                got.msg = msg;
            },
            Qt::DirectConnection);
        if (!fault.isEmpty())
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(fault));
        worker.start();
        QVERIFY(ended(worker));
        QCOMPARE(got.answers, 1);
        if (!fault.isEmpty()) {
            QVERIFY(!got.flag);
            QVERIFY(!got.cut);
            QVERIFY2(got.msg.contains(fault), qPrintable(got.msg));
            QVERIFY(QDir(dir.path()).entryList({"*.mat"}).isEmpty());
            return;
        }
        QVERIFY(got.flag);
        QCOMPARE(got.msg, QString("Success"));
        QVERIFY(got.cut);
        QCOMPARE(got.cut->written.size(), size_t(5));
        QCOMPARE(QDir(dir.path()).entryList({"*.mat"}).size(), 5);
        QCOMPARE(worker.samples.size(), size_t(20000));
    }
};

QTEST_MAIN(ToolboxWindowWorkersTest)
#include "toolboxwindow_workers_test.moc"
