// Results reaching the main window while a project save runs on its worker: each route puts
// its result into the project, the file holds the project as the save began, and the project
// is left unsaved, so that closing the window asks again. Figures are taken by the save's
// first step without being written: the worker writes them as they stood.
#include "apps/clustering/orvclusterentrance.h"
#include "apps/curveFitting/fittingentry.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/base/figurecore.h"
#include "apps/visualization/specialfig/userlayoutfigure.h"
#include "lib/h5/hdfstore.h"
#include "orvanegui.h"
#include "utils/orvbase/orvmodel.h"
#include "widget/basewidget/asker.h"
#include "widget/guitestsupport.h"
#include "widget/qtipython/consolenamespace.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <future>

using namespace orvane;
using namespace orvane::gui;
using orvane::test::ScriptedAsker;

namespace {

// Fills rows x 3 cells with a ramp that starts again every 977 cells, so a cell depends on its
// position and the scale alone: with scale 0.5, cell 978 holds (978 % 977) * 0.5 = 0.5.
frame::Frame table(size_t rows, double scale)
{
    std::vector<double> v(rows * 3);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = double(i % 977) * scale;
    return frame::Frame::fromMatrix(v, rows, 3);
}

// Builds a workbook with one sheet of 100 rows. The routes pass different scales, so no two of
// them deliver the same figures.
std::shared_ptr<OrvTbModel> workbook(double scale)
{
    auto book = std::make_shared<OrvTbModel>();
    book->newsheetwithdata(table(100, scale));
    return book;
}

// Folder by folder, each workbook with its sheets.
QStringList tablesOf(const ORVModel &model)
{
    // A line reads "folder/book: sheet sheet", for instance "Folder1/big1: a b" for sheets a and
    // b. Cell values are left out, so a comparison of two such lists finds added or missing books
    // and sheets, not changed numbers.
    QStringList out;
    for (const auto &[folder, parts] : model.project())
        for (const auto &[name, book] : parts.Table) {
            QString line = QString::fromStdString(folder + "/" + name + ":");
            for (const std::string &sheet : book->datalist())
                line += QString::fromStdString(" " + sheet);
            out << line;
        }
    return out;
}

// The using declaration makes bindConsoleNames public here, so that a test can fill a console
// namespace with the window's functions and call them without a running console.
struct Window : Orvane {
    Window() : Orvane(false) {}
    using Orvane::bindConsoleNames;
};

// A figure whose writer holds the worker, off the GUI thread, until `release` is set.
class HoldingFigure : public QObject, public OrvFigureWindow {
public:
    // A shared future because every writer keeps its own copy of it; a plain std::future can be
    // moved but not copied.
    std::shared_future<void> release;
    void setItemname(const std::string &) override {}
    std::string figtype() const override { return "line"; }
    Writer storedFigure(const std::string &) override
    {
        // The writer captures the future by value and nothing of the figure itself, so it can run
        // on the worker without reaching back into this object.
        return [release = release](h5::HDFStore &, h5::Group &g) {
            // Waiting on the GUI thread would stop the timer that sets the promise, so that thread
            // passes straight through. The limit of 240 seconds ends the wait even when the
            // promise is never set.
            if (QThread::currentThread() != qApp->thread())
                release.wait_for(std::chrono::seconds(240));
            // This mark is all the figure stores. describeStored looks for it first, since the
            // group has no list of axes to walk.
            g.setAttribute("held", Value(true));
        };
    }
    std::string exportorvfig(const std::string &) override { return {}; }
    void saveImage(const std::string &, double, bool) override {}
};

// A custom figure of the window with one line through `data`.
visualization::Fig2DCore *lineFigure(Orvane &w, std::shared_ptr<visualization::XYData> data)
{
    using namespace visualization;
    // Answers the layout question without a dialog: one axes "ax0" over a 1 by 1 grid. The hook
    // belongs to CustomPlot, not to the window, so the answer stays in place after this function
    // returns.
    CustomPlot::askLayout = [](QWidget *) {
        CustomPlot::Answer a{{{"ax0", {0, 1}, {0, 1}}}, {"default"}, {1, 1}, {16.0, 12.0}};
        return std::pair<bool, std::optional<CustomPlot::Answer>>{true, a};
    };
    // The new figure is found as the sub-window that was not there before, so the list has to be
    // taken ahead of the call that creates it.
    const QList<QMdiSubWindow *> before = w.mdiMain->subWindowList();
    w.allfigureentry("actioncustomplot");
    // Stays null when no new sub-window appears or when its widget is not a Fig2DCore; the callers
    // test for that.
    Fig2DCore *made = nullptr;
    for (QMdiSubWindow *sub : w.mdiMain->subWindowList())
        if (!before.contains(sub))
            made = qobject_cast<Fig2DCore *>(sub->widget());
    if (made) {
        // Moving `data` hands this function's reference to the line. The owner counts that the
        // figure test compares later are then not raised by a leftover copy here.
        auto line = std::make_shared<OrvLine2d>("line0", std::move(data), made->getaxobject("ax0"),
                                                NamePair{"Time", "Current"}, NamePair{"s", "pA"});
        line->create();
        made->addartist("ax0", line->name, line);
    }
    return made;
}

// n points with x running from 0 to n - 1 and y repeating every 991 points, raised by `shift`:
// with shift 2, y[992] is 992 % 991 + 2 = 3.
std::shared_ptr<visualization::XYData> points(size_t n, double shift)
{
    auto d = std::make_shared<visualization::XYData>();
    d->x.resize(n);
    d->y.resize(n);
    for (size_t i = 0; i < n; ++i) {
        d->x[i] = double(i);
        d->y[i] = double(i % 991) + shift;
    }
    return d;
}

// Each figure as its file keeps it: name, axes, artists with their settings and row counts.
QStringList describeStored(h5::HDFStore &store)
{
    // Walks the file from attribute to attribute: "figurelist" names the figures, "axeslist" the
    // axes in a figure, "artistlist" the artists in an axes. The lines must match describeLive's
    // character for character, because the two lists are compared directly.
    QStringList out;
    const Value figures = store.root().attribute("figurelist");
    for (const Value &name : figures.items()) {
        const h5::Group fig = store.group("/" + name.text());
        if (fig.hasAttribute("held")) {
            out << QString::fromStdString(name.text() + ": held");
            continue;
        }
        const Value axes = fig.attribute("axeslist");
        for (const Value &ax : axes.items()) {
            const Value artists = fig.group(ax.text()).attribute("artistlist");
            for (const Value &a : artists.items()) {
                const h5::Group g = fig.group(ax.text()).group(a.text());
                // The points lie in a store of their own below the artist's group. Their row count
                // goes into the line, so a line of a wrong length shows, though not a wrong value.
                const std::string key = g.path() + "/xydata";
                out << QString::fromStdString(
                    name.text() + "/" + ax.text() + "/" + a.text() + " " +
                    g.attribute("artistinfo").dict().at("plotparm").repr() + " " +
                    std::to_string(store.getColumns(key).rowCount()));
            }
        }
    }
    return out;
}

// The same of the window's figures.
QStringList describeLive(Orvane &w)
{
    // Follows the model's folders and figures and builds the same text as describeStored, taking
    // the settings from the live artists instead of from the file.
    QStringList out;
    for (const auto &[folder, parts] : w.model().project())
        for (const auto &[name, item] : parts.Figure) {
            // The cast gives null for the HoldingFigure, which is no Fig2DCore, and it is then
            // listed as "held", the same word its mark in the file yields.
            auto *f = qobject_cast<visualization::Fig2DCore *>(item.widgetID.data());
            if (!f) {
                out << QString::fromStdString(name + ": held");
                continue;
            }
            for (const auto &[ax, artists] : f->setupio->figureArtists())
                for (const auto &[a, artist] : artists) {
                    // The figures in this test carry line artists alone, so the cast is used
                    // without a check. Another kind of artist would need its own way to tell its
                    // point count.
                    const auto line = std::dynamic_pointer_cast<visualization::OrvLine2d>(artist);
                    out << QString::fromStdString(name + "/" + ax + "/" + a + " " +
                                                  artist->plotparm().repr() + " " +
                                                  std::to_string(line->xdata().size()));
                }
        }
    return out;
}

} // namespace

class OrvaneSaveRaceTest : public QObject {
    Q_OBJECT
    ScriptedAsker m_asker;
    // One folder for all tests of the class, removed with the object; the tests therefore write
    // under different file names.
    QTemporaryDir m_dir;

private slots:
    void init()
    {
        // A fresh asker drops the answers and recorded questions of the test before, while the
        // address given to setAsker stays the same.
        m_asker = ScriptedAsker();
        setAsker(&m_asker);
    }
    void cleanup() { setAsker(nullptr); }
    void figuresChangedDuringASaveReachOnlyTheProject();

    void resultsDuringASaveJoinTheProjectNotTheFile()
    {
        // Two workbooks of 1,500,000 rows keep the worker writing long enough for a 1 ms timer to
        // fire during the save. Six routes then deliver results, and the file must show the
        // project as it was before them.
        const QString path = m_dir.filePath("raced.orv");
        Window w;
        w.show();
        for (const char *name : {"big1", "big2"})
            w.model().addnewTablewithdata(table(1500000, 0.5), std::string(name));
        const ValueDict folder{{"rootitem", Value("Folder1")}, {"childitem", Value("Table")}};
        ValueDict big1 = folder;
        big1.set("itemname", std::string("big1"));
        // Fit and clustering results go into the open window of their workbook.
        w.createorvtable(big1);
        // The sheet's name is read back from the model, which chose it; the fit and cluster routes
        // need it to say which sheet their result came from.
        big1.set("sheetname", w.model().getTableItem("Folder1", "big1")->datalist().front());
        console::ConsoleNamespace names;
        w.bindConsoleNames(names);
        // The expected content of the file. It is taken after the workbook window has opened and
        // before the save begins.
        const QStringList before = tablesOf(w.model());

        // Set by the first timer tick that falls into the save, so the results arrive once however
        // often the timer fires afterwards.
        bool during = false;
        QStringList failures;
        auto arrive = [&] {
            // Catches what a route throws and notes it under the route's name. The remaining
            // routes still run, and no exception travels out of the timer's slot through the event
            // loop.
            auto route = [&](const char *what, const std::function<void()> &f) {
                try {
                    f();
                } catch (const std::exception &e) {
                    failures << QString::fromLatin1(what) + ": " + QString::fromUtf8(e.what());
                }
            };
            route("toolbox", [&] { w.manualanalysisresult(workbook(1), "toolbox", folder); });
            route("extraction", [&] { w.signalextracted("events", workbook(2), "Folder1"); });
            route("to table", [&] { w.transdatatotable(folder, workbook(3)); });
            // This route adds a sheet "fitted" to the workbook big1 instead of a new workbook; the
            // cluster route below does the same with "clustered".
            route("fit", [&] {
                curveFitting::ApplyResult fit;
                fit.datasource = "Table";
                fit.info = big1;
                fit.sheetname = "fitted";
                fit.sheet = std::make_shared<OrvArray>(table(10, 4));
                w.curvefitapply(fit);
            });
            route("cluster", [&] {
                w.clusterapply(
                    big1, ClusterRecord{"clustered", std::make_shared<OrvArray>(table(10, 5))});
            });
            route("console", [&] {
                // Calls the function the console knows as addtb, with the arguments a typed line
                // would give: a frame and the name "typed".
                console::BridgeCall call;
                call.args = {table(10, 6), Value("typed")};
                names.find("addtb")->function(call);
            });
        };
        QTimer tick;
        // The slot runs on the GUI thread while saveproject serves events. Ticks before the save
        // starts see isSaving() false and do nothing.
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (!w.isSaving() || during)
                return;
            during = true;
            arrive();
        });
        tick.start(1);
        m_asker.saveName = path;
        // The call returns once the project is written, and the timer above fires from inside it.
        QVERIFY(w.saveproject(true));
        tick.stop();
        // Results that came only after the save must leave the same project and file.
        if (!during) {
            qWarning("the save ended before the window served an event");
            arrive();
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));

        // A separate model reads the file, so the comparison rests on what was written and not on
        // anything the window still holds.
        ORVModel back("0.1.0");
        back.loadproject(path.toStdString(), {});
        QCOMPARE(tablesOf(back), before);
        const QStringList now = tablesOf(w.model());
        // Six routes give four new lines: the fit and the clustering join the line of big1 as
        // further sheets.
        QCOMPARE(now.size(), before.size() + 4); // toolbox, extraction, to table, console
        // The filter includes the colon to match the workbook big1 alone, and the leading space in
        // " fitted" ties the search to the start of a sheet name.
        const QString shown = now.filter("Folder1/big1:").join(' ');
        QVERIFY2(shown.contains(" fitted") && shown.contains(" clustered"),
                 qPrintable(now.join('\n')));
        QVERIFY(w.unsaved);
        QVERIFY(w.windowTitle().endsWith(QLatin1Char('*')));

        // Closing asks about what arrived; a save of it then lets the window close.
        m_asker.asked.clear();
        // The list of questions was emptied just before, so the count below covers the closing
        // alone: one question, answered with Save.
        m_asker.answers = {QMessageBox::Save};
        QVERIFY(w.close());
        QVERIFY(!w.unsaved);
        QCOMPARE(m_asker.asked.filter("Close|The project has unsaved changes").size(), 1);
        ORVModel last("0.1.0");
        last.loadproject(path.toStdString(), {});
        // The second save carries what the first left out: the file now equals the list taken
        // after all results had arrived.
        QCOMPARE(tablesOf(last), now);
    }
};

void OrvaneSaveRaceTest::figuresChangedDuringASaveReachOnlyTheProject()
{
    // Holds the worker at the first figure and changes the three others meanwhile: one is
    // restyled, one gains a line, one is closed. A fourth is created, and the file must still show
    // the state before all this.
    const QString path = m_dir.filePath("figures.orv");
    Window w;
    w.show();
    std::promise<void> release;
    HoldingFigure holding;
    holding.release = release.get_future().share();
    FigureItem record;
    record.formID = &holding;
    record.widgetID = &holding;
    record.figtype = "line";
    w.model().updateviewfolder(std::string("Folder1"), std::string("Figure"));
    // Added ahead of the line figures, so that the worker meets it first and still has the three
    // others to write while it waits.
    w.model().addFigureItem(std::move(record), std::string("holding"));
    std::vector<std::shared_ptr<visualization::XYData>> data;
    std::vector<visualization::Fig2DCore *> figs;
    for (int k = 0; k < 3; ++k) {
        data.push_back(points(1000000, k));
        figs.push_back(lineFigure(w, data.back()));
        QVERIFY(figs.back());
    }
    const QStringList before = describeLive(w);
    std::vector<long> owners;
    // The owner counts at rest. They include the reference in `data` and those held by the
    // figure's line.
    for (const auto &d : data)
        owners.push_back(d.use_count());

    // Also serves as the flag that the changes have been made: once it is filled, later ticks
    // return at once, which keeps the promise from being set twice.
    std::vector<long> held;
    QStringList failures;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!w.isSaving() || !held.empty())
            return;
        // The worker is held at the first figure: the others are still to be written.
        for (const auto &d : data)
            held.push_back(d.use_count());
        try {
            auto line = std::dynamic_pointer_cast<visualization::OrvLine2d>(
                figs[0]->setupio->figureArtists().at("ax0").at("line0"));
            ValueDict p = line->plotparm().dict();
            p.set("linecolor", "#ff0000ff");
            p.set("linewidth", 4.0);
            line->setPlotparm(Value(p));
            auto second = std::make_shared<visualization::OrvLine2d>(
                "line1", points(10, 7), figs[1]->getaxobject("ax0"),
                visualization::NamePair{"Time", "Current"}, visualization::NamePair{"s", "pA"});
            second->create();
            figs[1]->addartist("ax0", second->name, second);
            // Without this flag the close could stop at a question, while the worker is waiting
            // for the release below.
            figs[2]->closewithoutconfirm = true;
            figs[2]->close();
            if (!lineFigure(w, points(10, 9)))
                failures << "no figure made during the save";
        } catch (const std::exception &e) {
            failures << QString::fromUtf8(e.what());
        }
        // Stands after the try block, so the worker is let go even when one of the changes throws.
        release.set_value();
    });
    tick.start(1);
    m_asker.saveName = path;
    QVERIFY(w.saveproject(true));
    tick.stop();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    // While the worker ran, the save held each figure's data itself, not a copy of it.
    QCOMPARE(held.size(), owners.size());
    // A count above the one at rest means that the save kept a reference to the same points; a
    // save that worked on a copy would have left it unchanged.
    for (size_t k = 0; k < held.size(); ++k)
        QVERIFY2(held[k] > owners[k], qPrintable(QString("figure %1: %2 owners, %3 before the save")
                                                     .arg(k)
                                                     .arg(held[k])
                                                     .arg(owners[k])));

    QStringList stored;
    ORVModel back("0.1.0");
    // loadproject hands each stored figure to this callback as a store of its own, and the lines
    // are gathered in that order.
    back.loadproject(path.toStdString(), [&](const std::string &, h5::HDFStore &store) {
        stored << describeStored(store);
    });
    QCOMPARE(stored, before);
    const QStringList now = describeLive(w);
    // One line more than before: the held figure, the restyled line, two lines in the second
    // figure and the new figure make five, against four at the start, with the closed figure gone.
    QVERIFY2(now != before && now.size() == before.size() + 1, qPrintable(now.join('\n')));
    QVERIFY(w.unsaved);
}

int main(int argc, char **argv)
{
    return orvane::test::runInTemporaryHome<OrvaneSaveRaceTest>(argc, argv);
}

#include "orvanegui_saverace_test.moc"
