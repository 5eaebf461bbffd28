// An export's way out and its report: a progress callback that says stop leaves no file behind
// and an existing one as it was, wherever it stops and on whichever thread; the percentages
// rise to 100 on the thread that draws; and an export that finds no thread to run on says so
// after the call returns, as a finished one does. A worker that waits for its file from an
// export worker gets the file the GUI thread writes, and its stop keeps the old one.

#include "lib/parallel/threads.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

using namespace orvane::plot;

namespace {

std::unique_ptr<Figure> sample()
{
    auto fig = std::make_unique<Figure>(2.0, 1.5, 100.0);
    Axes *ax = fig->add_subplot(1, 1, 1);
    ax->plot(std::vector<double>{0, 1, 2, 3}, std::vector<double>{1, 3, 2, 4});
    ax->set_title("kept");
    return fig;
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class ExportCancelTest : public QObject {
    Q_OBJECT
private slots:
    // Stopped at each point it asks (before drawing, once drawn, once encoded), here and on a
    // worker: cancelled, the old file byte for byte, nothing else in the folder; a new target
    // is not made at all.
    void aStoppedExportKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("stopAt");
        QTest::addColumn<bool>("worker");
        for (const char *suffix : {"png", "svg", "pdf"})
            for (int stopAt : {0, 80, 100})
                for (bool worker : {false, true})
                    QTest::addRow("%s at %d%s", suffix, stopAt, worker ? " on a worker" : "")
                        << suffix << stopAt << worker;
    }
    void aStoppedExportKeepsTheOldFile()
    {
        QFETCH(QString, suffix);
        QFETCH(int, stopAt);
        QFETCH(bool, worker);
        QTemporaryDir dir;
        const QString old = dir.filePath("old." + suffix), fresh = dir.filePath("new." + suffix);
        {
            QFile f(old);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("the file as it was");
        }
        auto fig = sample();
        fig->execute_layout();
        for (const QString &target : {old, fresh}) {
            std::vector<int> asked;
            ExportOptions opt;
            opt.progress = [&asked, stopAt](int percent) {
                asked.push_back(percent);
                return percent < stopAt;
            };
            ExportResult r;
            if (worker) {
                QObject context;
                bool called = false;
                startSaveFigure(*fig, target.toStdString(), opt, &context,
                                [&](const ExportResult &got) {
                                    r = got;
                                    called = true;
                                });
                QTRY_VERIFY_WITH_TIMEOUT(called, 120000);
            } else {
                r = saveFigure(*fig, target.toStdString(), opt);
            }
            QVERIFY(!r.success);
            QVERIFY(r.cancelled);
            QVERIFY2(r.message.find(target.toStdString()) != std::string::npos, r.message.c_str());
            QVERIFY(!asked.empty());
            QVERIFY(asked.back() >= stopAt);
        }
        QCOMPARE(contents(old), QByteArray("the file as it was"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"old." + suffix});
        QCOMPARE(exportsRunning(), 0);
    }

    // The percentages follow the drawing, artist by artist, then the encoding; a stop asked
    // for meanwhile (by the progress, or by the flag from any thread) ends the export there:
    // nothing is told after it, nothing is left, and no half-made picture is kept for the next
    // drawing of the figure.
    void aStopWithinTheDrawingEndsIt_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("byFlag");
        for (const char *suffix : {"png", "svg", "pdf"})
            for (bool byFlag : {false, true})
                QTest::addRow("%s by the %s", suffix, byFlag ? "flag" : "progress")
                    << suffix << byFlag;
    }
    void aStopWithinTheDrawingEndsIt()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, byFlag);
        const auto lines = [] {
            auto fig = std::make_unique<Figure>(2.0, 1.5, 100.0);
            Axes *ax = fig->add_subplot(1, 1, 1);
            for (int k = 0; k < 6; ++k)
                ax->plot(std::vector<double>{0, 1, 2, 3}, std::vector<double>{1.0 * k, 3, 2, 4});
            fig->execute_layout();
            return fig;
        };
        auto fig = lines();
        QTemporaryDir dir;
        const QString old = dir.filePath("old." + suffix);
        writeOld(old);
        const QImage whole = renderFigure(*fig, 100);

        // Let run first: steps between the start and the drawn figure, and after it.
        std::vector<int> asked;
        ExportOptions opt;
        opt.progress = [&](int percent) {
            asked.push_back(percent);
            return true;
        };
        QVERIFY(saveFigure(*fig, dir.filePath("whole." + suffix).toStdString(), opt).success);
        const auto within = [&](int from, int to) {
            return std::count_if(asked.begin(), asked.end(),
                                 [&](int p) { return p > from && p < to; });
        };
        QVERIFY2(within(0, 80) >= 3, qPrintable(QString::number(asked.size())));
        if (suffix == "png")
            QVERIFY(within(80, 100) >= 1);
        QFile::remove(dir.filePath("whole." + suffix));

        asked.clear();
        auto stop = std::make_shared<std::atomic<bool>>(false);
        opt.stop = stop;
        opt.progress = [&](int percent) {
            asked.push_back(percent);
            if (percent > 0 && percent < 80) {
                if (!byFlag)
                    return false;
                stop->store(true);
            }
            return true;
        };
        const ExportResult r = saveFigure(*fig, old.toStdString(), opt);
        QVERIFY(r.cancelled);
        QVERIFY(!r.success);
        QVERIFY(asked.back() > 0 && asked.back() < 80);
        QCOMPARE(std::count_if(asked.begin(), asked.end(), [](int p) { return p > 0; }), 1);
        QCOMPARE(contents(old), QByteArray("the file as it was"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"old." + suffix});
        QCOMPARE(renderFigure(*fig, 100), whole);
    }

    // One long dense line at print dpi: the count moves as its stroke goes, not only in the
    // quick loops before it.
    void theCountMovesWithinOneLongStroke()
    {
        auto fig = std::make_unique<Figure>(3.0, 2.0, 100.0);
        Axes *ax = fig->add_subplot(1, 1, 1);
        constexpr size_t n = 200'000;
        std::vector<double> x(n), y(n);
        std::mt19937 rng(3);
        std::normal_distribution<double> noise;
        for (size_t i = 0; i < n; ++i) {
            x[i] = double(i);
            y[i] = noise(rng);
        }
        ax->plot(x, y);
        fig->execute_layout();
        std::set<int> drawing;
        ExportOptions opt;
        opt.dpi = 600;
        opt.progress = [&](int percent) {
            if (percent > 0 && percent < 80)
                drawing.insert(percent);
            return true;
        };
        QTemporaryDir dir;
        // With helpers, how many steps the caller sees hangs on their scheduling; with none
        // starting, the caller paints every part and tells each one. A stroke told only as it
        // ends shows 0 to 3.
        orvane::parallel::setThreadStartsFail(true);
        const auto restore = qScopeGuard([] { orvane::parallel::setThreadStartsFail(false); });
        QVERIFY(saveFigure(*fig, dir.filePath("long.png").toStdString(), opt).success);
        QVERIFY2(drawing.size() >= 8, qPrintable(QString::number(drawing.size())));
    }

    // Let run, the percentages rise to 100 on the writing thread, and the file is written.
    void progressRisesToAHundredOnTheWriter()
    {
        QTemporaryDir dir;
        auto fig = sample();
        const QString path = dir.filePath("whole.png");
        std::vector<int> asked;
        std::vector<std::thread::id> threads;
        ExportOptions opt;
        opt.progress = [&](int percent) {
            asked.push_back(percent);
            threads.push_back(std::this_thread::get_id());
            return true;
        };
        QObject context;
        std::optional<ExportResult> r;
        startSaveFigure(*fig, path.toStdString(), opt, &context,
                        [&](const ExportResult &got) { r = got; });
        QTRY_VERIFY_WITH_TIMEOUT(r.has_value(), 120000);
        QVERIFY2(r->success, r->message.c_str());
        QVERIFY(std::is_sorted(asked.begin(), asked.end()));
        QCOMPARE(asked.front(), 0);
        QCOMPARE(asked.back(), 100);
        for (std::thread::id t : threads)
            QCOMPARE(t, r->writer);
        QVERIFY(r->writer != std::this_thread::get_id());
        QVERIFY(!QImage(path).isNull());

        // The image for the clipboard stops the same way and gives none.
        std::optional<ExportResult> image;
        startRenderFigure(
            *fig, 100, false, &context,
            [&](const QImage &img, const ExportResult &got) {
                QVERIFY(img.isNull());
                image = got;
            },
            [](int) { return false; });
        QTRY_VERIFY_WITH_TIMEOUT(image.has_value(), 120000);
        QVERIFY(image->cancelled);
    }

    // No thread to be had: each export says so, naming the file, after the call returned;
    // none is left counted as running.
    void noThreadIsReportedAfterTheCall()
    {
        QTemporaryDir dir;
        auto fig = sample();
        const QString path = dir.filePath("none.png");
        QObject context;
        std::optional<ExportResult> saved, drawn;
        failExportThreadsForTesting(true);
        startSaveFigure(*fig, path.toStdString(), {}, &context,
                        [&](const ExportResult &r) { saved = r; });
        startRenderFigure(*fig, 100, false, &context,
                          [&](const QImage &img, const ExportResult &r) {
                              QVERIFY(img.isNull());
                              drawn = r;
                          });
        failExportThreadsForTesting(false);
        QVERIFY(!saved && !drawn);
        QCOMPARE(exportsRunning(), 0);
        QTRY_VERIFY(saved && drawn);
        QVERIFY(!saved->success && !saved->cancelled);
        QVERIFY2(saved->message.find(path.toStdString()) != std::string::npos &&
                     saved->message.find("no thread") != std::string::npos,
                 saved->message.c_str());
        QVERIFY(!drawn->success);
        QVERIFY2(drawn->message.find("no thread") != std::string::npos, drawn->message.c_str());
        QVERIFY(!QFile::exists(path));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A worker's caller waits for its file from an export worker: the file is the one the GUI
    // thread writes, drawn on neither; a stop ends the wait as cancelled, the old file kept.
    void aWorkerWaitsForItsFileFromAnExportWorker()
    {
        QTemporaryDir dir;
        const std::shared_ptr<const Figure> fig = sample();
        const QString mine = dir.filePath("mine.png"), here = dir.filePath("here.png");
        QVERIFY(saveFigure(*fig, here.toStdString()).success);
        std::mutex lock;
        std::vector<std::thread::id> steps;
        std::promise<void> open;
        const std::shared_future<void> opened = open.get_future().share();
        setExportStepHookForTesting([&](const std::string &path, int) {
            if (path == mine.toStdString()) {
                std::lock_guard g(lock);
                steps.push_back(std::this_thread::get_id());
            }
            opened.wait();
            return true;
        });
        std::atomic<bool> stop{false};
        const auto caller = [&](std::atomic<bool> *stopping) {
            return std::async(std::launch::async, [&, stopping] {
                return std::pair{std::this_thread::get_id(),
                                 saveFigureFromWorker(fig, mine.toStdString(), {}, stopping)};
            });
        };
        // Stopped while the export is held at its first step.
        writeOld(mine);
        auto stopped = caller(&stop);
        QTRY_VERIFY_WITH_TIMEOUT(exportsRunning() == 1, 120000);
        stop = true;
        QVERIFY(QTest::qWaitFor(
            [&] { return stopped.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            120000));
        QVERIFY(stopped.get().second.cancelled);
        open.set_value();
        QTRY_COMPARE_WITH_TIMEOUT(exportsRunning(), 0, 120000);
        QCOMPARE(contents(mine), QByteArray("the file as it was"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"here.png", "mine.png"}));
        // Let run: the file equals the one written here.
        steps.clear();
        auto whole = caller(nullptr);
        QVERIFY(QTest::qWaitFor(
            [&] { return whole.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            120000));
        const auto [callerThread, r] = whole.get();
        QVERIFY2(r.success, r.message.c_str());
        QCOMPARE(contents(mine), contents(here));
        QTRY_COMPARE_WITH_TIMEOUT(exportsRunning(), 0, 120000);
        setExportStepHookForTesting({});
        QVERIFY(!steps.empty());
        for (std::thread::id t : steps) {
            QCOMPARE(t, r.writer);
            QVERIFY(t != std::this_thread::get_id() && t != callerThread);
        }
        // Not on the GUI thread, which it would wait for.
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 saveFigureFromWorker(fig, mine.toStdString(), {}));
    }

private:
    static void writeOld(const QString &path)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("the file as it was");
    }
};

QTEST_MAIN(ExportCancelTest)
#include "exportcancel_test.moc"
