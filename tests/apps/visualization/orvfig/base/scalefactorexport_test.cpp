// "Scale Factor" settings applied over and over while background exports draw: every file is
// the figure as it was when its export began. The labels' parameters are one holder for the
// whole process, written on the GUI thread by each apply; an export's worker must read only
// what its snapshot holds. Each export is held at its start until a round of applies is done,
// then drawn while the next round runs, so both a stale read and an unordered one show here
// (the second under the thread checker).

#include "apps/visualization/orvfig/base/figurestore.h"
#include "apps/visualization/orvfig/base/tickformatter.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <condition_variable>
#include <memory>
#include <mutex>

using namespace orvane;
using namespace orvane::visualization;

namespace {

struct Params {
    double factor;
    std::string prefix;
};

Params paramsOf(int apply)
{
    return {0.25 * (apply % 17 + 1), "r" + std::to_string(apply % 5) + " "};
}

struct Plot {
    plot::Figure figure{3.0, 2.0, 100.0};
    Figurestore store{&figure};
    plot::Axes *ax = figure.add_subplot();
    Plot()
    {
        store.addaxs(ax, "ax0");
        ax->plot({1, 2, 3, 4}, {10, 20, 15, 30});
    }
    void apply(const Params &p)
    {
        ValueDict y = store.get_yaxisparm("ax0");
        y.set("yfmt", "FuncFormatter");
        y.set("yfmtvalue",
              ValueDict{{"func", "Scale Factor"}, {"parm", ValueDict{{"scalfactor", p.factor}}}});
        y.set("prefix_ytl", p.prefix);
        store.setyaxisparm("ax0", y);
    }
};

// Holds an export at its start until opened.
struct Gate {
    std::mutex lock;
    std::condition_variable cv;
    bool open = false;
    void wait()
    {
        std::unique_lock g(lock);
        cv.wait(g, [&] { return open; });
    }
    void release()
    {
        std::lock_guard g(lock);
        open = true;
        cv.notify_all();
    }
};

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class ScaleFactorExportTest : public QObject {
    Q_OBJECT
private slots:
    void exportsKeepTheLabelsOfTheirStart()
    {
        constexpr int kExports = 30, kApplies = 300, kPerRound = kApplies / kExports;
        QTemporaryDir dir;
        Plot p;
        QObject context;
        int done = 0;
        QStringList failures;
        const auto count = [&](const plot::ExportResult &r) {
            if (!r.success)
                failures << QString::fromStdString(r.message);
            ++done;
        };
        std::vector<Params> began;
        std::vector<std::vector<std::string>> labels;
        int applies = 0;
        p.apply(paramsOf(applies));
        for (int i = 0; i < kExports; ++i) {
            began.push_back(paramsOf(applies));
            labels.push_back(p.ax->get_yticklabels());
            auto gate = std::make_shared<Gate>();
            plot::ExportOptions o;
            o.progress = [gate, first = std::make_shared<bool>(true)](int) {
                if (std::exchange(*first, false))
                    gate->wait();
                return true;
            };
            plot::startSaveFigure(p.figure,
                                  dir.filePath(QString("raced%1.png").arg(i)).toStdString(), o,
                                  &context, count);
            // Half the round before the worker draws, half while it does.
            for (int k = 0; k < kPerRound; ++k) {
                if (k == kPerRound / 2)
                    gate->release();
                p.apply(paramsOf(++applies));
            }
        }
        QCOMPARE(applies, kApplies);
        QTRY_COMPARE_WITH_TIMEOUT(done, kExports, 600000);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));

        // The same figure, each export's parameters applied again, exported with nothing
        // else going on.
        for (int i = 0; i < kExports; ++i) {
            p.apply(began[size_t(i)]);
            QCOMPARE(p.ax->get_yticklabels(), labels[size_t(i)]);
            const QString ref = dir.filePath(QString("ref%1.png").arg(i));
            bool finished = false;
            plot::startSaveFigure(p.figure, ref.toStdString(), {}, &context,
                                  [&](const plot::ExportResult &r) {
                                      QVERIFY2(r.success, r.message.c_str());
                                      finished = true;
                                  });
            QTRY_VERIFY_WITH_TIMEOUT(finished, 120000);
            const QByteArray want = bytesOf(ref);
            QVERIFY(!want.isEmpty());
            QVERIFY2(bytesOf(dir.filePath(QString("raced%1.png").arg(i))) == want,
                     qPrintable(QString("export %1 (factor %2, prefix \"%3\") differs")
                                    .arg(i)
                                    .arg(began[size_t(i)].factor)
                                    .arg(QString::fromStdString(began[size_t(i)].prefix))));
        }
        // The labels differ from export to export: a file drawn with another's would show.
        QVERIFY(bytesOf(dir.filePath("ref0.png")) != bytesOf(dir.filePath("ref1.png")));
        funcparm() = funcformater{};
    }
};

QTEST_MAIN(ScaleFactorExportTest)
#include "scalefactorexport_test.moc"
