// Start-up of the workbench: the program started as a process until its main window is shown,
// and a saved project holding a 1e8-sample recording opened until the item table lists it.
// Ours only: there is no reference program to time against.
#include "orvanegui.h"
#include "support/benchsupport.h"
#include "utils/orvbase/orvdata.h"
#include "utils/orvbase/orvmodel.h"
#include "widget/basewidget/asker.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cstdio>

using namespace orvane;

namespace {

// Seconds from starting the program to its log line "Main window shown".
double processStart(const QString &home)
{
    const QString log = home + "/.Orvane/setting/orvane.log";
    QFile::remove(log);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    const auto t0 = std::chrono::steady_clock::now();
    p.start(ORVANE_BINARY, {});
    double seconds = -1;
    while (seconds < 0) {
        QFile f(log);
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains("Main window shown"))
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        else
            QThread::usleep(500);
        if (std::chrono::steady_clock::now() - t0 > std::chrono::seconds(30))
            break;
    }
    p.terminate();
    p.waitForFinished(10000);
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    processStart(home.path()); // the first start writes the settings files
    double best = 1e9;
    for (int i = 0; i < 5; ++i)
        best = std::min(best, processStart(home.path()));
    bench::report("start_to_window_shown", best, std::nullopt);

    // A project with one recording of 1e8 float32 samples, written once.
    const QString project = home.filePath("big.orv");
    {
        ORVModel model("0.1.0");
        model.projectInit();
        model.updateviewfolder(std::string("Folder1"), std::string("Data"));
        auto samples = SampleArray::zeros(SampleType::Float32, size_t(100'000'000));
        ChannelDict channels;
        channels.set("I",
                     std::make_shared<OrvChannel>(samples, ValueDict{{"chname", "I"},
                                                                     {"unit", "pA"},
                                                                     {"offset", 0.0},
                                                                     {"fs", 100000.0},
                                                                     {"lowpassfilter", 10000.0}}));
        auto rec = std::make_shared<OrvSamData>();
        rec->set("sweep0", std::make_shared<OrvDataSweep>(channels, "sweep0"));
        rec->setFileinfo({{"filename", "big.dat"}});
        model.addDataItem(rec);
        const SaveReport r = model.saveproject(project.toStdString());
        if (!r.ok) {
            std::fprintf(stderr, "%s\n", r.report.c_str());
            return 1;
        }
    }
    // The model's own share: reading the file into a project, without the window.
    ORVModel alone("0.1.0");
    alone.projectInit();
    const double modelOnly = bench::timeBest([&] { alone.loadproject(project.toStdString()); }, 3);
    bench::report("open_project_1e8_samples_model_only", modelOnly, std::nullopt);

    gui::Orvane window(false);
    window.show();
    const double open = bench::timeBest(
        [&] {
            window.loadproject(project);
            window.treeWidget_PE->setCurrentItem(window.treeEntry("Folder1")->subtree.at("Data"));
            app.processEvents();
            if (window.model().rowCount() != 1)
                std::fprintf(stderr, "the item table lists %d rows\n", window.model().rowCount());
        },
        3);
    bench::report("open_project_1e8_samples", open, std::nullopt);
    return 0;
}
