// project --reopen: a long recording with an extraction over it is saved with its event view
// open, then opened in a fresh process. The resident memory of the two runs is compared, and
// the event view opened on the reopened project must draw the pixels it drew before the save.
#include "reopen.h"

#include "support/benchsupport.h"
#include "utils/orvbase/orvmodel.h"
#include "utils/orvbase/orvtbdict.h"
#include "widget/orvdatawidget/channelprocessing.h"
#include "widget/orvdatawidget/signalview.h"
#include "widget/toolwidget/parameterinput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

using namespace orvane;

namespace {

// Takes the number after "VmRSS:", which the kernel gives in kB, and divides it by 1024: "VmRSS:
// 204800 kB" gives 200. stod skips the leading blanks and stops at the unit. Without such a line
// the result is 0.
double rssMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// The event view of the book's "result" sheet, drawn whole (its overall preview).
QImage drawnEventView(const OrvTbModel &book)
{
    const OrvArrayPtr sheet = book.at("result");
    gui::Cavas2DSignalview view(sheet->fitdata, *sheet);
    view.resize(900, 600);
    view.show();
    view._initplot();
    // The view is grabbed only once it is no longer busy, and the event loop has to turn meanwhile
    // for its queued work to be delivered. There is no time limit.
    while (view.busy())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // About 100 ms more of event handling, so that repaints posted as the view finished are done
    // before the grab.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return view.grab().toImage();
}

// Runs in the fresh process and answers on standard output with a single line of five fields, such
// as "1.234 60 150 240 1": seconds to load, MiB at start, after loading and with the view drawn,
// then 1 for equal pixels. The parent splits it at single spaces and insists on five fields, so
// nothing else may be printed there.
int child(const std::string &path, const std::string &png)
{
    const double before = rssMiB();
    ORVModel back("2.4.0");
    back.projectInit();
    QElapsedTimer clock;
    clock.start();
    back.loadproject(path);
    const double seconds = clock.nsecsElapsed() * 1e-9;
    const double loaded = rssMiB();
    const auto &table = back.project().at("Folder1").Table;
    const QImage drawn = drawnEventView(*table.at(table.keys().front()));
    const double viewed = rssMiB();
    const QImage saved(QString::fromStdString(png));
    // A picture that can't be read counts as different. Both sides are brought to one format
    // first, since images of unlike formats can compare unequal even when they look the same.
    const bool same = !saved.isNull() && saved.convertToFormat(QImage::Format_ARGB32) ==
                                             drawn.convertToFormat(QImage::Format_ARGB32);
    std::printf("%.3f %.0f %.0f %.0f %d\n", seconds, before, loaded, viewed, same ? 1 : 0);
    return 0;
}

} // namespace

int benchReopen(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform while being constructed. The child
    // inherits the variable, so both runs draw on the same platform.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc >= 4 && std::string(argv[1]) == "--reopen-child")
        return child(argv[2], argv[3]);
    const size_t samples = argc > 2 ? std::stoul(argv[2]) : 100'000'000;
    const char *tmpRoot = std::getenv("ORVANE_BENCH_TMP");
    const auto dir =
        std::filesystem::path(tmpRoot ? tmpRoot : std::filesystem::temp_directory_path()) /
        "orvane-bench-reopen";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "reopen.orv").string();
    const std::string png = (dir / "before.png").string();
    // These outlive the block below, whose end destroys the model, recording and book before the
    // child starts.
    double savingRss = 0, saveSeconds = 0;
    uint64_t fileBytes = 0;
    {
        // A 250 kHz trace at 100 pA with blockades to 40 pA, 400 samples long, every 50000.
        std::vector<float> v(samples);
        std::mt19937_64 rng(7);
        std::normal_distribution<float> noise(0.f, 3.f);
        // Samples 20000 to 20399 of each 50000 sit at 40, the others at 100: i = 70000 leaves
        // 20000 and is low, i = 70400 is back up. The default length holds 2000 such blockades.
        for (size_t i = 0; i < samples; ++i)
            v[i] = (i % 50000 >= 20000 && i % 50000 < 20400 ? 40.f : 100.f) + noise(rng);
        auto rec = std::make_shared<OrvSamData>();
        rec->setFileinfo({{"filename", Value("trace.dat")}});
        ChannelDict chs;
        // The samples are moved out of v, so the extraction further down takes them from rec.
        chs.set("Current", std::make_shared<OrvChannel>(SampleArray::fromVector(std::move(v)),
                                                        ValueDict{{"channelname", Value("Current")},
                                                                  {"unit", Value("pA")},
                                                                  {"offset", Value(0.0)},
                                                                  {"fs", Value(250000.0)}}));
        rec->set("sweep0", std::make_shared<OrvDataSweep>(chs, "sweep0"));
        ORVModel model("2.4.0");
        model.projectInit();
        model.updateviewfolder("Folder1", "Data");
        model.addDataItem(rec, "Data1");

        // A Full Trace extraction with the dialog's settings, as the viewer runs it.
        toolwidget::Parameterinput dialog(nullptr, std::nullopt, std::make_pair(100.0, 70.0));
        ValueDict parm = dialog.getInput();
        parm.set("model", std::string("singleStepOriginal"));
        parm.set("dataspan", false);
        parm.set("initialTime", 0.0);
        parm.set("fs", Value(int64_t(250000)));
        parm.set("unit", std::string("pA"));
        const SampleArray data = (*rec->at("sweep0"))["Current"].data();
        const auto book = gui::ChannelProcessing::extractionWorkbook(parm, data, {});
        // The changed attributes reach the sheet through setAttrinfo, which has to happen before
        // the project is saved.
        ValueDict attrs = book->at("result")->attrinfo();
        attrs.set("filename", std::string("trace.dat"));
        attrs.set("Range", Value::list({Value(0), Value(-1)}));
        book->at("result")->setAttrinfo(attrs);
        model.updateviewfolder("Folder1", "Table");
        model.addTableItem(book, "RofData1");

        // Drawn before the clock starts, so saving alone is timed. PNG is lossless, which lets the
        // child compare exact pixels.
        const QImage before = drawnEventView(*book);
        before.save(QString::fromStdString(png));
        QElapsedTimer clock;
        clock.start();
        if (!model.saveproject(path).ok)
            throw std::runtime_error("save failed");
        saveSeconds = clock.nsecsElapsed() * 1e-9;
        // Read while the recording, model and book are still alive; this is the figure the
        // reopened run is held against.
        savingRss = rssMiB();
        fileBytes = std::filesystem::file_size(path);
        std::printf("save_project_extraction: ours %.3f s, reference unavailable, %llu MiB, "
                    "%zu events, resident %d MiB\n",
                    saveSeconds, (unsigned long long)(fileBytes >> 20),
                    book->at("result")->rowcount(), int(savingRss));
        std::fflush(stdout);
    }
    QProcess reopen;
    reopen.start(QString::fromLocal8Bit(argv[0]),
                 {"--reopen-child", QString::fromStdString(path), QString::fromStdString(png)});
    reopen.waitForFinished(-1);
    // Without trimming, the last field would keep its newline and never equal "1".
    const QStringList got =
        QString::fromLocal8Bit(reopen.readAllStandardOutput()).trimmed().split(' ');
    // The picture has to be copied out before the directory is removed.
    if (const char *keep = std::getenv("ORVANE_BENCH_SHOT"))
        std::filesystem::copy_file(png, keep, std::filesystem::copy_options::overwrite_existing);
    if (!std::getenv("ORVANE_BENCH_KEEP"))
        std::filesystem::remove_all(dir);
    // Also catches a child that never started: its empty output splits into one field, not five.
    if (reopen.exitCode() != 0 || got.size() != 5) {
        std::fprintf(stderr, "the reopening run failed: %s\n",
                     reopen.readAllStandardError().constData());
        return 1;
    }
    const double seconds = got[0].toDouble(), viewed = got[3].toDouble();
    const bool same = got[4] == "1";
    // Uses the reading taken with the event view drawn: after a saving run at 900 MiB, 1100 passes
    // and 1101 fails.
    const bool held = viewed <= savingRss + 200;
    std::printf("reopen_project: ours %.3f s, reference unavailable, resident %s MiB at start, "
                "%s MiB opened, %d MiB with the event view (saving run %d MiB: %s), event view "
                "%s\n",
                seconds, qPrintable(got[1]), qPrintable(got[2]), int(viewed), int(savingRss),
                held ? "within 200 MiB" : "MORE THAN 200 MiB above",
                same ? "draws the same pixels" : "DRAWS OTHER PIXELS");
    return held && same ? 0 : 1;
}
