// What the user waits for around a project file in the main window: saving a project with a
// long recording and a large table, the first theme switch with windows open, reopening the
// project, importing small sample files, a long and a wide text table, deleting a figure while
// its image is written, and saving the project again with three figures of four lines of a
// million points each beside it. Each job
// prints its time and the longest stall of the GUI thread during it (the stall watchdog's
// heartbeat), which must stay under 250 ms. The second open reads a file no longer in the page
// cache.
#include "apps/visualization/figureeditwidget/mpltool/figtoolbar.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/orvfig/base/figurecore.h"
#include "apps/visualization/specialfig/userlayoutfigure.h"
#include "fileio/importwizard.h"
#include "lib/plot/export.h"
#include "orvanegui.h"
#include "ui/stylesheet/theme.h"
#include "utils/orvbase/orvmodel.h"
#include "utils/orvbase/stallwatchdog.h"
#include "widget/guitestsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <random>

using namespace orvane;

namespace {

// Drops the file's pages from the page cache, as after a restart: its samples then come from
// the disk when first touched.
void coldPageCache(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

struct Job {
    const char *name;
    std::function<void()> run;
    // Run on another thread before the job, outside what it counts.
    std::function<void()> prepare = {};
    // Run on the GUI thread in a turn of its own before the job, outside what it counts.
    std::function<void()> setup = {};
};

// A custom figure with four lines of `points` noisy points each, drawn, as a figure of a
// sheet's four column pairs.
visualization::Fig2DCore *addLineFigure(gui::Orvane &w, size_t points, double shift)
{
    using namespace visualization;
    CustomPlot::askLayout = [](QWidget *) {
        CustomPlot::Answer a{{{"ax0", {0, 1}, {0, 1}}}, {"default"}, {1, 1}, {16.0, 12.0}};
        return std::pair<bool, std::optional<CustomPlot::Answer>>{true, a};
    };
    const QList<QMdiSubWindow *> before = w.mdiMain->subWindowList();
    w.allfigureentry("actioncustomplot");
    Fig2DCore *made = nullptr;
    for (QMdiSubWindow *sub : w.mdiMain->subWindowList())
        if (!before.contains(sub))
            made = qobject_cast<Fig2DCore *>(sub->widget());
    if (!made)
        throw std::runtime_error("no figure window opened");
    std::mt19937_64 rng(uint64_t(shift * 1000) + 7);
    std::normal_distribution<double> noise;
    for (int k = 0; k < 4; ++k) {
        auto data = std::make_shared<XYData>();
        data->x.resize(points);
        data->y.resize(points);
        for (size_t i = 0; i < points; ++i) {
            data->x[i] = double(i) * 1e-5;
            data->y[i] = std::sin(double(i) * 1e-3) + shift + k + 0.1 * noise(rng);
        }
        auto line =
            std::make_shared<OrvLine2d>("line" + std::to_string(k), data, made->getaxobject("ax0"),
                                        NamePair{"Time", "Current"}, NamePair{"s", "pA"});
        line->create();
        made->addartist("ax0", line->name, line);
    }
    made->autoscale();
    made->canvas->redraw();
    return made;
}

// A text table of `rows` rows of four numbers, as a recording's event list is exported.
void writeCsv(const std::string &path, size_t rows)
{
    std::ofstream out(path);
    out << "start,duration,depth,level\n";
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> u(0, 1);
    char line[128];
    for (size_t r = 0; r < rows; ++r) {
        const int n = std::snprintf(line, sizeof line, "%.6f,%.6g,%.6g,%zu\n", double(r) * 1e-3,
                                    u(rng) * 1e-3, u(rng) * 200, r % 7);
        out.write(line, n);
    }
}

// A text table of `columns` columns of about `bytes` in all, as a matrix of spectra is
// exported: the wizard's preview shows its first rows, every column of them.
void writeWideCsv(const std::string &path, size_t columns, size_t bytes)
{
    std::ofstream out(path);
    for (size_t c = 0; c < columns; ++c)
        out << (c ? "," : "") << "f" << c;
    out << "\n";
    char cell[32];
    for (size_t r = 0, rows = bytes / (columns * 9); r < rows; ++r) {
        for (size_t c = 0; c < columns; ++c) {
            const int n = std::snprintf(cell, sizeof cell, "%s%.3f", c ? "," : "",
                                        double((r * 31 + c) % 100000) * 0.001);
            out.write(cell, n);
        }
        out << "\n";
    }
}

// Presses OK in the text import wizard once it is open.
void answerWizard()
{
    QTimer::singleShot(10, [] {
        auto *wizard = qobject_cast<fileio::ImportWizard *>(QApplication::activeModalWidget());
        if (!wizard) {
            answerWizard();
            return;
        }
        if (auto *ok = wizard->findChild<QPushButton *>(QStringLiteral("pbtOK")))
            ok->click();
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    const size_t samples = argc > 1 ? std::stoul(argv[1]) : 100'000'000;
    const size_t rows = argc > 2 ? std::stoul(argv[2]) : 1'000'000;
    const size_t figurePoints = argc > 3 ? std::stoul(argv[3]) : 1'000'000;
    const auto dir = std::filesystem::temp_directory_path() / "orvane-bench-projectgui";
    std::filesystem::create_directories(dir);
    const QString path = QString::fromStdString((dir / "bench.orv").string());

    test::ScriptedAsker asker;
    gui::setAsker(&asker);
    gui::Orvane w(false);
    w.show();
    {
        std::mt19937_64 rng(1);
        std::normal_distribution<float> normal;
        auto rec = std::make_shared<OrvSamData>();
        rec->setFileinfo({{"filename", Value("trace.dat")}});
        std::vector<float> v(samples);
        for (float &x : v)
            x = normal(rng);
        ChannelDict chs;
        chs.set("Current", std::make_shared<OrvChannel>(SampleArray::fromVector(std::move(v)),
                                                        ValueDict{{"channelname", Value("Current")},
                                                                  {"unit", Value("pA")},
                                                                  {"offset", Value(0.0)},
                                                                  {"fs", Value(250000.0)}}));
        rec->set("sweep0", std::make_shared<OrvDataSweep>(chs, "sweep0"));
        w.model().updateviewfolder("Folder1", "Data");
        w.model().addDataItem(rec, "Data1");
        std::vector<double> t(rows * 4);
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = double(i % 9973) * 0.25 + normal(rng);
        w.model().updateviewfolder("Folder1", "Table");
        w.model().addnewTablewithdata(frame::Frame::fromMatrix(t, rows, 4), std::string("events"));
    }
    const std::string data = ORVANE_TEST_DATA_DIR;
    const std::string csv = (dir / "events.csv").string();
    const size_t csvRows = 1'500'000;
    const std::string wideCsv = (dir / "spectra.csv").string();
    // A viewer, a sheet and a figure, as a session has them open.
    const auto openWindows = [&] {
        w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Data"));
        w.tableWidget_PE->selectRow(0);
        w.allentranceOfrawdatafig();
        w.createNewTable();
        addLineFigure(w, figurePoints, 0);
    };
    visualization::Fig2DCore *exported = nullptr;
    const std::vector<Job> jobs = {
        {"save",
         [&] {
             asker.saveName = path;
             w.saveproject(true);
         }},
        {"first_theme_switch",
         [&] {
             // To a theme of the other icon set, whose drawings were never rendered.
             const QString icons = w.theme->icostyle();
             for (QAction *a : w.menu_theme_->actions()) {
                 gui::Theme other;
                 other.style = a->data().toString();
                 if (other.icostyle() != icons) {
                     a->trigger();
                     break;
                 }
             }
         },
         {},
         openWindows},
        {"open",
         [&] {
             asker.answers = {QMessageBox::Discard}; // the windows of the theme switch
             w.loadproject(path);
         }},
        {"open_cold", [&] { w.loadproject(path); }, [&] { coldPageCache(path); }},
        {"import_book_xlsx",
         [&] {
             w.dragloadfilewntrance({QString::fromStdString(data + "/fileio/excel/book.xlsx")});
         },
         {},
         openWindows},
        {"import_interleaved_tdms",
         [&] {
             w.dragloadfilewntrance(
                 {QString::fromStdString(data + "/fileio/tdms/interleaved.tdms")});
         }},
        {"import_gapfree_abf",
         [&] {
             w.dragloadfilewntrance(
                 {QString::fromStdString(data + "/fileio/abf/16d22006_kim_gapfree.abf")});
         }},
        {"import_damaged_xlsx",
         [&] {
             w.dragloadfilewntrance({QString::fromStdString(data + "/fileio/excel/damaged.xlsx")});
         }},
        {"import_csv_1500000_rows",
         [&] {
             answerWizard();
             w.dragloadfilewntrance({QString::fromStdString(csv)});
         },
         [&] { writeCsv(csv, csvRows); }},
        {"import_csv_1000_columns",
         [&] {
             answerWizard();
             w.dragloadfilewntrance({QString::fromStdString(wideCsv)});
         },
         [&] { writeWideCsv(wideCsv, 1000, 47'000'000); }},
        // A figure deleted while its file is written: the export stops, the window goes.
        {"delete_figure_during_export",
         [&] {
             if (plot::exportsRunning() == 0)
                 std::printf("delete_figure_during_export: the export ended before the delete\n");
             asker.answers = {QMessageBox::Yes}; // "Delete the current figure!"
             if (auto *sub = qobject_cast<QMdiSubWindow *>(exported->parentWidget()))
                 sub->close();
             // Until the export has ended: its end counts too.
             QEventLoop loop;
             QTimer poll;
             QObject::connect(&poll, &QTimer::timeout, [&] {
                 if (plot::exportsRunning() == 0)
                     loop.quit();
             });
             poll.start(5);
             loop.exec();
         },
         {},
         [&] {
             exported = addLineFigure(w, figurePoints, 0);
             exported->toolbar->saveFigureAs(ValueDict{
                 {"fname", (dir / "exported.png").string()}, {"dpi", 600}, {"transparent", false}});
         }},
        // The save's first step takes the figures as they stand, on the GUI thread.
        {"save_three_figures",
         [&] {
             asker.saveName = QString::fromStdString((dir / "figures.orv").string());
             w.saveproject(true);
         },
         {},
         [&] {
             for (int k = 0; k < 3; ++k)
                 addLineFigure(w, figurePoints, k);
         }},
    };
    StallWatchdog watchdog(std::chrono::milliseconds(20));
    watchdog.setTakeStacks(qEnvironmentVariableIsSet("ORVANE_BENCH_STACKS"));
    watchdog.start();
    size_t next = 0;
    std::function<void()> step;
    std::function<void(const Job &)> measure;
    std::function<void()> awaitPrepared;
    std::future<void> preparing;
    const Job *prepared = nullptr;
    step = [&] {
        if (next == jobs.size()) {
            QCoreApplication::exit(
                0); // quit() would ask the window, which keeps its unsaved import
            return;
        }
        const Job &job = jobs[next++];
        if (job.setup) {
            job.setup();
            QTimer::singleShot(500, [&] { measure(job); });
        } else if (job.prepare) {
            // On a thread of its own, so that the GUI thread's stalls are the job's alone.
            preparing = std::async(std::launch::async, job.prepare);
            prepared = &job;
            QTimer::singleShot(20, awaitPrepared);
        } else {
            measure(job);
        }
    };
    awaitPrepared = [&] {
        if (preparing.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            QTimer::singleShot(20, awaitPrepared);
            return;
        }
        preparing.get();
        QTimer::singleShot(200, [&] { measure(*prepared); });
    };
    measure = [&](const Job &job) {
        const size_t before = watchdog.stalls().size();
        QElapsedTimer clock;
        clock.start();
        job.run();
        const double seconds = clock.nsecsElapsed() * 1e-9;
        // The stall of the job's own call shows once the loop runs again.
        QTimer::singleShot(150, [&, before, seconds, name = job.name] {
            double worst = 0;
            QString where;
            for (size_t k = before; k < watchdog.stalls().size(); ++k)
                if (watchdog.stalls()[k].seconds > worst) {
                    worst = watchdog.stalls()[k].seconds;
                    where = watchdog.stalls()[k].describe();
                }
            std::printf("%s: ours %.3f s, reference unavailable, longest GUI stall %.3f s\n", name,
                        seconds, worst);
            if (qEnvironmentVariableIsSet("ORVANE_BENCH_STACKS") && worst > 0.25)
                std::printf("%s\n", qPrintable(where));
            std::fflush(stdout);
            QTimer::singleShot(100, step);
        });
    };
    QTimer::singleShot(300, step);
    app.exec();
    watchdog.stop();
    gui::setAsker(nullptr);
    // ORVANE_BENCH_KEEP keeps the project, to reopen it in a fresh program.
    if (qEnvironmentVariableIsSet("ORVANE_BENCH_KEEP"))
        std::printf("kept %s\n", qPrintable(path));
    else
        std::filesystem::remove_all(dir);
    return 0;
}
