// A project save runs on a worker while the GUI thread goes on changing the project: the file
// holds the project as it stood when the save began, and what arrived meanwhile stays in the
// project, which is left changed.
#include "lib/h5/hdfstore.h"
#include "utils/orvbase/orvmodel.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <numeric>
#include <thread>

using namespace orvane;

namespace {

// Figures written on the thread that took the snapshot (the GUI thread of a window).
std::atomic<int> writtenByTheSnapshotsThread{0};
// Set before the worker thread starts, and starting a thread orders that write before the worker's
// read, so it needs no atomic.
std::thread::id snapshotsThread;

// A figure window whose whole state is one text.
class StateFigure : public QObject, public OrvFigureWindow {
public:
    explicit StateFigure(std::string s) : state(std::move(s)) {}
    std::string state;
    void setItemname(const std::string &) override {}
    std::string figtype() const override { return "line"; }
    // The returned writer owns a copy of the text and never touches this object. It can therefore
    // still run after the window has been redrawn or destroyed, as the figureRedrawn and
    // figureClosed routes do while the save is held.
    Writer storedFigure(const std::string &) override
    {
        return [s = state](h5::HDFStore &, h5::Group &g) {
            // A figure written on the wrong thread is only counted here; the test compares the
            // count with zero once the save is over.
            if (std::this_thread::get_id() == snapshotsThread)
                ++writtenByTheSnapshotsThread;
            g.setAttribute("state", Value(s));
        };
    }
    std::string exportorvfig(const std::string &path) override { return path; }
    void saveImage(const std::string &, double, bool) override {}
};

// Saves `model` to `path` as the window does: the snapshot taken here, the file written on a
// worker, which is held at its first progress report while `arrive` changes the project and
// then left to run while `churn` changes it over and over until the file is written.
SaveReport raceSave(ORVModel &model, const std::string &path, const std::function<void()> &arrive,
                    const std::function<void()> &churn)
{
    // The thread id and the counter are set before the snapshot is taken, so a figure written
    // inside snapshot() itself would be counted too.
    snapshotsThread = std::this_thread::get_id();
    writtenByTheSnapshotsThread = 0;
    const ProjectSnapshot project = model.snapshot();
    std::mutex m;
    std::condition_variable cv;
    // Both flags are guarded by m and waited for through cv. finished is atomic instead, because
    // the churn loop polls it without taking the lock.
    bool held = false, released = false;
    std::atomic<bool> finished{false};
    // The worker alone writes report and error, and this thread reads them only after join(), so
    // they need no lock.
    SaveReport report;
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            report = ORVModel::saveproject(project, path, [&](int) {
                std::unique_lock lock(m);
                // Only the first progress report blocks. Later ones find held already set and
                // return at once, so the rest of the save runs alongside churn.
                if (held)
                    return;
                held = true;
                cv.notify_all();
                // The wait gives up m while it sleeps, which lets the other thread see held and
                // later set released. The predicate also covers spurious wakeups.
                cv.wait(lock, [&] { return released; });
            });
        } catch (...) {
            // An exception leaving a thread's function would terminate the process, so it is
            // carried over and rethrown on the calling thread after the join.
            error = std::current_exception();
        }
        std::lock_guard lock(m);
        // Set again here for a save that ends or throws before reporting any progress; without it
        // the calling thread would wait for held forever.
        held = true;
        finished = true;
        cv.notify_all();
    });
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return held; });
    }
    // Runs without holding m while the worker sits in its progress callback, so every change is
    // complete before the save goes past that first report.
    arrive();
    {
        std::lock_guard lock(m);
        released = true;
    }
    cv.notify_all();
    // churn runs a varying number of times, possibly none if the worker finishes quickly, so it
    // must leave the project as it found it.
    while (!finished)
        churn();
    worker.join();
    if (error)
        std::rethrow_exception(error);
    return report;
}

// Fills rows x 3 cells with a repeating ramp of 0..976 times scale. For example, workbook(10, 1.0)
// holds the values 0 to 29.
std::shared_ptr<OrvTbModel> workbook(size_t rows, double scale)
{
    std::vector<double> v(rows * 3);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = double(i % 977) * scale;
    auto book = std::make_shared<OrvTbModel>();
    book->newsheetwithdata(frame::Frame::fromMatrix(v, rows, 3));
    book->orvlog = "made";
    return book;
}

// Builds one sweep with one channel whose samples repeat 0..100 times scale. recording(1000, 5.0)
// has nine full cycles (45450) and a rest of 0..90 (4095), so describe() prints 1000 samples with
// the sum 247725.
OrvSamDataPtr recording(size_t n, double scale)
{
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = double(i % 101) * scale;
    auto rec = std::make_shared<OrvSamData>();
    rec->setFileinfo({{"filename", Value("trace.dat")}});
    ChannelDict chs;
    chs.set("Current", std::make_shared<OrvChannel>(SampleArray::fromVector(std::move(v)),
                                                    ValueDict{{"fs", Value(1e4)}}));
    rec->set("sweep0", std::make_shared<OrvDataSweep>(chs, "sweep0"));
    return rec;
}

double sum(const std::vector<double> &v)
{
    return std::accumulate(v.begin(), v.end(), 0.0);
}

// Folder by folder: each item with what its file keeps of it, in order.
using Figures = std::map<std::string, std::vector<std::string>>; // folder -> "name=state"
// Reduces a project to text lines that can be compared with ==, so names and order count as well
// as contents. Samples and columns enter as sums. Figures are passed in separately because a
// project read back from a file has no StateFigure windows to ask.
std::vector<std::string> describe(const ORVModel &model, const Figures &figures)
{
    std::vector<std::string> out;
    for (const auto &[folder, parts] : model.project()) {
        out.push_back("folder " + folder);
        for (const auto &[name, item] : parts.Data) {
            const auto &rec = std::get<OrvSamDataPtr>(item);
            out.push_back("data " + name + " " + rec->filename());
            for (const auto &[sweep, s] : *rec)
                for (const auto &[ch, c] : s->channelDict())
                    out.push_back("data " + name + "/" + sweep + "/" + ch + " " +
                                  std::to_string(c->size()) + " " +
                                  std::to_string(sum(c->data().toDoubles())));
        }
        for (const auto &[name, book] : parts.Table) {
            out.push_back("table " + name + " " + book->orvlog);
            for (const auto &[sheet, a] : book->items()) {
                std::string line = "sheet " + name + "/" + sheet;
                for (size_t c = 0; c < a->data().columnCount(); ++c)
                    line += " " + std::to_string(sum(a->data().columnPtr(c)->toDoubles()));
                out.push_back(line);
            }
        }
        if (const auto it = figures.find(folder); it != figures.end())
            for (const std::string &f : it->second)
                out.push_back("figure " + f);
    }
    return out;
}

// The cast relies on every figure in these tests being a StateFigure, and the window must still
// exist: a route that destroys one has to drop its item before this is called.
Figures liveFigures(const ORVModel &model)
{
    Figures out;
    for (const auto &[folder, parts] : model.project())
        for (const auto &[name, fig] : parts.Figure)
            out[folder].push_back(name + "=" + static_cast<StateFigure *>(fig.window())->state);
    return out;
}

// Loads the file into a fresh model and takes the figure texts straight from the store, in the
// same name=state form as liveFigures(), so both sides can be compared directly.
std::vector<std::string> describeFile(const std::string &path)
{
    ORVModel back("0.1.0");
    Figures figures;
    back.loadproject(path, [&](const std::string &folder, h5::HDFStore &store) {
        const Value names = store.root().attribute("figurelist");
        for (const Value &name : names.items())
            figures[folder].push_back(name.text() + "=" +
                                      store.group("/" + name.text()).attribute("state").text());
    });
    return describe(back, figures);
}

struct Route {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    // Changes the project as the route does; `figures` keeps the figure windows alive.
    std::function<void(ORVModel &, std::vector<std::unique_ptr<StateFigure>> &)> arrive;
};

class ProjectSaveTest : public ::testing::TestWithParam<Route> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        model.projectInit();
        model.addfolder();
        for (const char *folder : {"Folder1", "Folder2"}) {
            // Selects the folder and category that the following add calls go into, so it has to
            // come before each group of them.
            model.updateviewfolder(std::string(folder), std::string("Data"));
            // Character 6 is the folder's digit, which gives the two recordings different scales
            // and so different sums.
            model.addDataItem(recording(200000, folder[6] == '1' ? 1.0 : 2.0));
            model.updateviewfolder(std::string(folder), std::string("Table"));
            model.addTableItem(workbook(200000, 0.5), std::string("big"));
            model.addTableItem(workbook(10, 1.0), std::string("small"));
            model.updateviewfolder(std::string(folder), std::string("Figure"));
            // One figure per folder, in folder order: figures.front() belongs to Folder1 and
            // figures.back() to Folder2. The routes rely on this.
            addFigure("fig", "drawn");
        }
    }
    void addFigure(const std::string &name, const std::string &state)
    {
        // The vector owns the window and the record only points to it. Growing the vector moves
        // the unique_ptrs, not the windows, so earlier pointers stay valid.
        figures.push_back(std::make_unique<StateFigure>(state));
        FigureItem record;
        record.formID = figures.back().get();
        record.widgetID = figures.back().get();
        record.figtype = "line";
        model.addFigureItem(std::move(record), name);
    }

    QTemporaryDir dir;
    ORVModel model{"0.1.0"};
    std::vector<std::unique_ptr<StateFigure>> figures;
};

TEST_P(ProjectSaveTest, theFileHoldsTheProjectAsTheSaveBegan)
{
    const std::string path = dir.filePath("p.orv").toStdString();
    const std::vector<std::string> before = describe(model, liveFigures(model));
    std::vector<std::string> arrived;
    // Results keep coming while the containers are written; each leaves nothing behind.
    auto churnBook = workbook(10, 3.0);
    const SaveReport report = raceSave(
        model, path,
        [&] {
            GetParam().arrive(model, figures);
            // Described while the worker is still held and before any churn, so it contains the
            // route's change and nothing else.
            arrived = describe(model, liveFigures(model));
        },
        [&] {
            // Selected anew on every pass, because the route may have left another folder or
            // category in view.
            model.updateviewfolder(std::string("Folder1"), std::string("Table"));
            const std::string name = model.addTableItem(churnBook, std::string("churn"));
            model.dropitemwithname("Folder1", "Table", name);
        });
    ASSERT_TRUE(report.ok) << report.report;
    EXPECT_EQ(writtenByTheSnapshotsThread, 0); // the worker writes every figure
    EXPECT_EQ(describeFile(path), before);
    // Guards against a route that changes nothing, for which the other comparisons would prove
    // little.
    EXPECT_NE(arrived, before);
    EXPECT_EQ(describe(model, liveFigures(model)), arrived); // nothing that arrived is lost
}

TableItem &book(ORVModel &m, const char *folder, const char *name)
{
    return m.getTableItem(folder, name);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, ProjectSaveTest,
    ::testing::Values(
        Route{"toolboxTable",
              [](ORVModel &m, auto &) {
                  m.updateviewfolder(std::string("Folder1"), std::string("Table"));
                  m.addTableItem(workbook(1000, 7.0), std::string("events"));
              }},
        Route{"extractionIntoAnotherFolder",
              [](ORVModel &m, auto &) {
                  m.updateviewfolder(std::string("Folder2"), std::string("Table"));
                  m.addTableItem(workbook(1000, 9.0), std::string("big"));
              }},
        Route{"recordingAdded",
              [](ORVModel &m, auto &) {
                  m.updateviewfolder(std::string("Folder2"), std::string("Data"));
                  m.addDataItem(recording(1000, 5.0));
              }},
        Route{"itemsRemoved",
              [](ORVModel &m, auto &) {
                  m.dropitemwithname("Folder1", "Table", "big");
                  // SetUp gives recordings no name; the routes address the one in Folder1 as Data1
                  // and the one in Folder2 as Data2.
                  m.dropitemwithname("Folder2", "Data", "Data2");
              }},
        Route{"folderDeletedAndAdded",
              [](ORVModel &m, auto &) {
                  m.deletefolder("Folder2");
                  m.addfolder();
              }},
        Route{"renamed",
              [](ORVModel &m, auto &) {
                  m.updateviewfolder(std::string("Folder1"), std::string("Table"));
                  // ASSERT_TRUE returns from the enclosing function, so this lambda must return
                  // void; a failure ends the route, not the test body.
                  ASSERT_TRUE(m.setData(m.index(0, 1), QStringLiteral("renamed"), Qt::EditRole));
              }},
        Route{"figureCreated",
              [](ORVModel &m, auto &figs) {
                  figs.push_back(std::make_unique<StateFigure>("new"));
                  FigureItem record;
                  record.formID = figs.back().get();
                  record.widgetID = figs.back().get();
                  m.updateviewfolder(std::string("Folder2"), std::string("Figure"));
                  m.addFigureItem(std::move(record), std::string("psd"));
              }},
        Route{"figureClosed",
              [](ORVModel &m, auto &figs) {
                  // The window goes first and its item after it, while the file must still show
                  // the figure as drawn. The emptied slot stays in the vector.
                  figs.front().reset();
                  m.dropitemwithname("Folder1", "Figure", "fig");
              }},
        Route{"figureRedrawn", [](ORVModel &, auto &figs) { figs.back()->state = "redrawn"; }},
        Route{"fitSheetIntoAnOpenWorkbook",
              [](ORVModel &m, auto &) {
                  // Changes the inside of a workbook the snapshot already covers; the set of items
                  // in the project stays the same.
                  book(m, "Folder1", "big")
                      ->addsheet(std::string("fit"),
                                 std::make_shared<OrvArray>(frame::Frame::fromMatrix(
                                     std::vector<double>{1, 2, 3, 4}, 2, 2)));
              }},
        Route{"sheetEdited",
              [](ORVModel &m, auto &) {
                  auto &sheet = book(m, "Folder1", "big")->items().front().second;
                  // The first and last cells lie in different columns, so the two edits cannot
                  // cancel out: the first column's sum rises by 1e9, and the third's falls by 1e9
                  // plus the old value 60.5 (599999 % 977 = 121, times 0.5).
                  sheet->data().setIat(0, 0, Value(1e9));
                  sheet->data().setIat(199999, 2, Value(-1e9));
              }},
        Route{"recordingEditedByItsViewer",
              [](ORVModel &m, auto &) {
                  const auto &rec = std::get<OrvSamDataPtr>(m.getDataItem("Folder1", "Data1"));
                  OrvChannel &ch = (*rec->at("sweep0"))["Current"];
                  // Keeps the length, so only the sum in describe()'s line changes, from 9999190
                  // to 600000 for 200000 samples.
                  ch.setData(SampleArray::fromVector(std::vector<double>(ch.size(), 3.0)));
                  rec->fileinfo().set("filename", Value("edited.dat"));
              }}),
    [](const ::testing::TestParamInfo<Route> &info) { return std::string(info.param.name); });

} // namespace
