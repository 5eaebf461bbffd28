// Every edit made inside a window marks the saved project changed: the title gets its "*"
// and setting the project aside asks; a save clears the mark. Looking without editing (opening
// windows, paging, a refresh) leaves it clean.
#include "apps/visualization/figureeditwidget/mplpropeditor/figpropeditor.h"
#include "apps/visualization/figureeditwidget/mpltool/figtoolbar.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/orvfig/base/figurecore.h"
#include "lib/h5/hdfstore.h"
#include "lib/value/json.h"
#include "orvanegui.h"
#include "utils/orvbase/orvarray.h"
#include "utils/orvbase/orvmodel.h"
#include "widget/basewidget/asker.h"
#include "widget/guitestsupport.h"
#include "widget/orvdatawidget/tracetools.h"
#include "widget/orvdatawidget/traceviewer.h"
#include "widget/qtipython/consolenamespace.h"
#include "widget/tablewidget/orvtablewidget.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>

using namespace orvane;
using namespace orvane::gui;
using orvane::test::ScriptedAsker;
using visualization::Fig2DCore;

namespace {

// Every attribute of a figure file's groups and every array's shape, by path: what the file
// says, without the times its objects were written at.
std::map<std::string, Value> storedFacts(const std::string &path)
{
    // An attribute is stored under its group's path, an @ and its name; a dataset is stored under
    // its path with its shape as a list, so a 3 by 2 array gives [3, 2]. Array contents are not
    // compared, only their shapes.
    std::map<std::string, Value> facts;
    h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
    // The walker calls itself for subgroups, which a plain auto lambda cannot do by name, hence
    // the std::function captured by reference.
    std::function<void(const h5::Group &)> walk = [&](const h5::Group &g) {
        for (const std::string &a : g.attributeNames())
            facts[g.path() + "@" + a] = g.attribute(a);
        for (const std::string &c : g.children()) {
            if (g.isGroup(c)) {
                walk(g.group(c));
            } else if (g.isDataset(c)) {
                ValueList shape;
                for (const auto n : g.dataset(c).shape())
                    shape.push_back(Value(int64_t(n)));
                facts[g.childPath(c)] = Value(shape);
            }
        }
    };
    walk(hf.root());
    return facts;
}

// The using declaration makes bindConsoleNames public here, so that build() can fill a console
// namespace without a running console.
struct Window : Orvane {
    Window() : Orvane(false) {}
    using Orvane::bindConsoleNames;
};

// A saved project with a sheet window, a figure drawn from its column and a recording viewer
// with its cursors around the middle third.
struct Project {
    // The pointers below are borrowed from windows that live inside w, so they dangle once their
    // window is closed. Members are destroyed in reverse order, so names goes before the window it
    // was bound to.
    Window w;
    ORVTableWidget *sheet = nullptr;
    Fig2DCore *figure = nullptr;
    Traceviewer *viewer = nullptr;
    console::ConsoleNamespace names;

    // axes() and artist() take the first key of each map, so both need a figure with at least one
    // axes and one artist. build() checks that there is an axes before it reports success.
    std::string axes() const { return figure->setupio->figureArtists().keys().front(); }
    std::string artist() const
    {
        return figure->setupio->figureArtists().at(axes()).keys().front();
    }
    // True only when the unsaved flag and the star in the title are both there.
    bool marked() const { return w.unsaved && w.windowTitle().endsWith(QLatin1Char('*')); }
};

// Opens the three windows in turn and picks each up as the active subwindow right after it was
// made, so the steps cannot be reordered freely. It returns false instead of using QVERIFY,
// because that macro returns without a value and does not fit a bool function; callers wrap the
// call in QVERIFY.
bool build(Project &p)
{
    Window &w = p.w;
    w.resize(1400, 900);
    w.show();
    w.createNewTable();
    p.sheet = qobject_cast<ORVTableWidget *>(w.mdiMain->activeSubWindow()->widget());
    if (!p.sheet)
        return false;
    std::vector<double> values(200);
    // The values run 0, 7, 14, 4, 11, 1 and so on. Since 7 and 17 share no factor, all of 0 to 16
    // occur, each 11 or 12 times in 200 rows. The column is unsorted, so sorting it is a real
    // edit.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = double((i * 7) % 17);
    auto data = std::make_shared<OrvArray>(
        frame::Frame::fromColumns({{Value("Dwell"), frame::Column::float64(values)}}));
    p.sheet->data->set(p.sheet->currentsheet(), data);
    p.sheet->data->setViewdf(data);
    p.sheet->resetview();
    p.sheet->htview->selectColumn(0);
    w.allfigureentry("actionHistchart");
    p.figure = qobject_cast<Fig2DCore *>(w.mdiMain->activeSubWindow()->widget());
    // The Data entry of the folder is selected before the recording is loaded, and the first row
    // is then selected so that the viewer has an item to open.
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Data"));
    w.dragloadfilewntrance(
        {QString(ORVANE_TEST_DATA_DIR) + "/fileio/abf/2018_12_09_pCLAMP11_0001.abf"});
    w.tableWidget_PE->selectRow(0);
    w.allentranceOfrawdatafig();
    p.viewer = qobject_cast<Traceviewer *>(w.mdiMain->activeSubWindow()->widget());
    if (!p.figure || !p.viewer || p.figure->setupio->figureArtists().empty())
        return false;
    const double seconds =
        double(p.viewer->model->viewdata().size()) / p.viewer->model->viewdata().fs();
    // The length in seconds is the sample count divided by the sampling rate. The cursors and the
    // model's mask get the same bounds, so that dropping the data in range has a middle third to
    // work on.
    p.viewer->cv1->setValue(seconds / 3);
    p.viewer->cv2->setValue(seconds * 2 / 3);
    p.viewer->model->updatemask(seconds / 3, seconds * 2 / 3);
    w.bindConsoleNames(p.names);
    // The tree is left on the workbooks instead of the recordings, because the rename route edits
    // the first row of what the model lists.
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Table"));
    return true;
}

// Delivers the event straight to the widget, and sendEvent returns only after it was handled. b is
// the button that caused the event and held those still down: a move has no causing button but the
// left one held, and a release has the left as cause and none held.
void sendMouse(QWidget *w, QEvent::Type type, QPointF pos, Qt::MouseButton b, Qt::MouseButtons held)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), b, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// A press at `from`, moves to `to` and a release there (`to` == `from`: a click in place).
void drag(QWidget *w, QPointF from, QPointF to)
{
    // From (0, 0) to (40, 20) the moves land on (10, 5), (20, 10), (30, 15) and (40, 20). Several
    // steps resemble a real drag, and the last one reaches the release point exactly.
    sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    if (to != from)
        for (int i = 1; i <= 4; ++i)
            sendMouse(w, QEvent::MouseMove, from + (to - from) * (i / 4.0), Qt::NoButton,
                      Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

QPointF axesCentre(Project &p)
{
    // The redraw comes first so that the rectangle belongs to the current layout and not to one
    // from before the last change.
    p.figure->canvas->redraw();
    return p.figure->canvas->axisRectFor(p.figure->getaxobject(p.axes()))->rect().center();
}

// The figure's legend shown in the upper right.
void showLegend(Project &p)
{
    // The changed face settings must be put back into the axes record before axsetter gets it. The
    // keys have to keep this spelling, since they name existing settings.
    ValueDict rec = p.figure->parm().at("axesparm").dict().at(p.axes()).dict();
    ValueDict face = rec.at("faceparm").dict();
    face.set("lengedShow", true);
    face.set("lengedloc", 1);
    rec.set("faceparm", face);
    p.figure->setupio->axsetter(rec, p.axes());
}

// Where the canvas picks the legend.
QPointF onLegend(Project &p)
{
    visualization::FigureCanvas *c = p.figure->canvas;
    c->redraw();
    // Scans the canvas from the top left in steps of 3 pixels and returns the first point where a
    // pick hits the legend. (-1, -1) means no hit, which callers detect by a negative x.
    for (int y = 0; y < c->height(); y += 3)
        for (int x = 0; x < c->width(); x += 3)
            if (c->pick(QPointF(x, y)).legend)
                return QPointF(x, y);
    return QPointF(-1, -1);
}

// A pan or zoom drag in the tool bar's mode; the view limits must move.
void viewDrag(Project &p, const char *mode, QPointF by)
{
    // The drag is centred on the axes: with the centre at (200, 150) and a move of (60, 40) it
    // runs from (170, 130) to (230, 170). The action is triggered once to switch the mode on and
    // again to switch it off, so the next drag starts without a mode. A failing check here returns
    // from this helper only, so the test has to ask whether it failed.
    plot::Axes *ax = p.figure->getaxobject(p.axes());
    const auto before = std::pair{ax->get_xlim(), ax->get_ylim()};
    const QPointF from = axesCentre(p) - by / 2;
    p.figure->action(mode)->trigger();
    drag(p.figure->canvas, from, from + by);
    p.figure->action(mode)->trigger();
    QVERIFY(std::pair(ax->get_xlim(), ax->get_ylim()) != before);
}

struct EditRoute {
    // Run before the save (what the edit needs on the history), then the edit itself.
    std::function<void(Project &)> before;
    // Both tables use this type. In routes() the edit must leave the project marked, while in
    // looks() it must leave it clean.
    std::function<void(Project &)> edit;
};

const std::map<QString, EditRoute> &routes()
{
    // Puts 42 into the first cell. The old value of 0 is what build() stored there, since (0 * 7)
    // % 17 is 0, so an undo restores the true content.
    auto cellEdit = [](Project &p) {
        SheetEdit e;
        e.oldvalue = Value(0.0);
        e.newvalue = Value(42.0);
        e.row = 0;
        e.col = 0;
        p.sheet->edittablevalue(e);
    };
    static const std::map<QString, EditRoute> table{
        {"sheet cell edit", {{}, cellEdit}},
        {"sheet sort", {{}, [](Project &p) { p.sheet->sortbycolumn(false); }}},
        {"sheet undo", {cellEdit, [](Project &p) { p.sheet->undoStack->undo(); }}},
        {"sheet redo",
         {[cellEdit](Project &p) {
              // The redo needs something undone on the stack. Doing and undoing before the save
              // puts the saved state below the edit, and the redo then moves away from it. The
              // lambda captures cellEdit by copy because the static table outlives that local
              // variable.
              cellEdit(p);
              p.sheet->undoStack->undo();
          },
          [](Project &p) { p.sheet->undoStack->redo(); }}},
        {"sheet result arriving",
         {{},
          [](Project &p) {
              p.sheet->addclustersheet(
                  {std::string("clustered"),
                   std::make_shared<OrvArray>(p.sheet->data->viewdf()->data().copy())});
          }}},
        {"sheet report cleared", {{}, [](Project &p) { p.sheet->clearlog(); }}},
        {"figure settings applied",
         {{},
          [](Project &p) {
              // The full set of figure properties is taken and one colour changed in it. The empty
              // axes settings keep the call to the figure's own properties.
              ValueDict props = p.figure->getfigprops();
              props.set("facecolor", std::string("#ffe4c4ff"));
              p.figure->applyFigureOptions(
                  ValueDict{{"figprops", props}, {"axesparm", ValueDict{}}});
          }}},
        {"figure artist pasted",
         {{},
          [](Project &p) {
              p.figure->copyartist(
                  ValueDict{{"rootitem", Value(p.axes())}, {"childitem", Value(p.artist())}});
              p.figure->pasteartist(ValueDict{{"rootitem", Value(p.axes())}});
          }}},
        {"figure artist deleted",
         {{}, [](Project &p) { p.figure->deleteartist(p.axes(), p.artist()); }}},
        {"figure layout",
         {{},
          [](Project &p) {
              // Automatic layout is switched off together with the new left margin, so that the
              // margin given here is the one that counts.
              ValueDict margins = p.figure->setupio->subplotsparm();
              margins.set("autolayout", false);
              margins.set("left", 0.2);
              p.figure->setupio->setSubplotsparm(margins);
          }}},
        {"viewer drop data in range", {{}, [](Project &p) { p.viewer->dropdatainrange(); }}},
        {"viewer filter applied",
         {{},
          [](Project &p) {
              p.viewer->filter();
              orvdatawidget::DataFilter d;
              ValueDict parm = d.getValue();
              parm.set("index", Value(true));
              p.viewer->applyfilter(1, parm);
              // The filter runs in the background, so the edit is complete only when the viewer is
              // no longer busy. The wait allows up to two minutes and ends as soon as the work
              // does.
              QVERIFY(QTest::qWaitFor([&] { return !p.viewer->busy(); }, 120000));
              p.viewer->filerparm->close();
          }}},
        {"viewer reversed", {{}, [](Project &p) { p.viewer->signalreverse(); }}},
        {"figure legend moved",
         {showLegend,
          [](Project &p) {
              // showLegend runs before the save, so the drag alone can mark the project. The
              // legend sits in the upper right, and 60 pixels left and 80 down move it inwards.
              const QPointF at = onLegend(p);
              QVERIFY(at.x() >= 0);
              drag(p.figure->canvas, at, at + QPointF(-60, 80));
          }}},
        {"item renamed",
         {{},
          [](Project &p) {
              ORVModel &m = p.w.model();
              QVERIFY(m.setData(m.index(0, 1), QStringLiteral("renamed"), Qt::EditRole));
          }}},
        {"figure zoomed, its options opened and cancelled",
         {{},
          [](Project &p) {
              // The dialog takes the view into the settings, which a save then writes.
              viewDrag(p, "Zoom", QPointF(60, 40));
              // The same zoom without the dialog stands in looks(), where the project must stay
              // clean. Opening the options makes the difference, and rejecting them does not take
              // it back.
              p.figure->openParmSetDialog();
              p.figure->parmsetdialog->reject();
          }}},
        {"console sheet added",
         {{},
          [](Project &p) {
              // Calls the bound function as the console would, with a 2 by 2 frame and the name of
              // the workbook that is to receive it. This route works only because build() has
              // bound the names.
              console::BridgeCall call;
              const std::vector<double> cells{1, 2, 3, 4};
              call.args = {frame::Frame::fromMatrix(cells, 2, 2),
                           Value(p.sheet->itemname().toStdString())};
              p.names.find("addsheet")->function(call);
          }}},
    };
    return table;
}

// Looking at a figure, which changes nothing a save writes.
const std::map<QString, EditRoute> &looks()
{
    static const std::map<QString, EditRoute> table{
        {"pan", {{}, [](Project &p) { viewDrag(p, "Pan", QPointF(40, 25)); }}},
        {"zoom", {{}, [](Project &p) { viewDrag(p, "Zoom", QPointF(60, 40)); }}},
        {"legend clicked in place",
         {showLegend,
          [](Project &p) {
              const QPointF at = onLegend(p);
              QVERIFY(at.x() >= 0);
              // Equal start and end points give a press and a release with no move between them,
              // so no drag may have begun.
              drag(p.figure->canvas, at, at);
              QVERIFY(!p.figure->dragged);
          }}},
        {"add text cancelled",
         {{},
          [](Project &p) {
              const QPointF at = axesCentre(p);
              bool cancelled = false;
              // The dialog opened by the double click blocks in an event loop of its own, so the
              // cancel has to be queued beforehand and fires inside that loop. The flag proves
              // that a dialog really came up; without it the test would pass even if the double
              // click did nothing.
              QTimer::singleShot(0, [&] {
                  if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                      d->reject();
                      cancelled = true;
                  }
              });
              QTest::mouseDClick(p.figure->canvas, Qt::LeftButton, {}, at.toPoint());
              QVERIFY(cancelled);
              QVERIFY(p.figure->setupio->text.empty());
          }}},
        {"autoscale on autoscaled axes",
         {[](Project &p) { p.figure->autoscale(); }, [](Project &p) { p.figure->autoscale(); }}},
        {"home after a zoom",
         {{},
          [](Project &p) {
              viewDrag(p, "Zoom", QPointF(60, 40));
              p.figure->toolbar->home();
          }}},
        {"back and forward after a zoom",
         {{},
          [](Project &p) {
              // Back returns to the view before the zoom and forward to the zoomed one. The figure
              // thus ends up zoomed, and the project must still count as unchanged.
              viewDrag(p, "Zoom", QPointF(60, 40));
              p.figure->toolbar->back();
              p.figure->toolbar->forward();
          }}},
        {"figure options OK with nothing changed",
         {[](Project &p) {
              // Opened once before the save: the settings hold the view as it stands.
              p.figure->openParmSetDialog();
              p.figure->parmsetdialog->reject();
          },
          [](Project &p) {
              // OK is pressed this time, so the settings are applied again with the values they
              // already hold, and that must not count as an edit.
              p.figure->openParmSetDialog();
              p.figure->parmsetdialog->accept();
          }}},
    };
    return table;
}

} // namespace

class OrvaneEditsTest : public QObject {
    Q_OBJECT
    ScriptedAsker m_asker;
    // One directory serves all rows of both tables. Each row saves under its own route or look
    // name, so projects do not overwrite each other, and the directory is removed with the test
    // object.
    QTemporaryDir m_dir;

    // Scripts a Cancel and reports whether the project stayed open after exactly one question
    // about unsaved changes. The old questions are cleared first so that only this call is
    // counted, and filter() matches the text as a plain substring, so the bar in it is literal.
    bool asksBeforeSettingAside(Orvane &w)
    {
        m_asker.asked.clear();
        m_asker.answers = {QMessageBox::Cancel};
        const bool aside = w.maySetProjectAside();
        return !aside && m_asker.asked.filter("Close|The project has unsaved changes").size() == 1;
    }

private slots:
    void init()
    {
        m_asker = ScriptedAsker();
        setAsker(&m_asker);
    }
    void cleanup() { setAsker(nullptr); }

    void everyEditMarksTheProject_data()
    {
        QTest::addColumn<QString>("route");
        for (const auto &[name, route] : routes())
            QTest::newRow(qPrintable(name)) << name;
    }
    void everyEditMarksTheProject()
    {
        QFETCH(QString, route);
        const EditRoute &r = routes().at(route);
        Project p;
        QVERIFY(build(p));
        // A route without preparation holds an empty std::function, and calling that would throw.
        if (r.before)
            r.before(p);
        m_asker.saveName = m_dir.filePath(route + ".orv");
        QVERIFY(p.w.saveproject(true));
        // Marks may arrive through queued signals. Handling them now means a late one from the
        // setup shows up here and is not mistaken for the effect of the edit.
        QCoreApplication::processEvents();
        QVERIFY(!p.marked());

        r.edit(p);
        // A QVERIFY inside a route leaves only that lambda, so the test has to stop itself here.
        if (QTest::currentTestFailed())
            return;
        QCoreApplication::processEvents();
        // The flag and the title are checked one by one, so a failure tells which of them did not
        // follow the edit.
        QVERIFY(p.w.unsaved);
        QVERIFY2(p.w.windowTitle().endsWith(QLatin1Char('*')), qPrintable(p.w.windowTitle()));
        QVERIFY2(asksBeforeSettingAside(p.w), qPrintable(m_asker.asked.join('\n')));

        QVERIFY(p.w.saveproject(false));
        QCoreApplication::processEvents();
        QVERIFY(!p.w.unsaved);
        QVERIFY(!p.w.windowTitle().endsWith(QLatin1Char('*')));
        m_asker.asked.clear();
        // With the changes saved, the project may be set aside without a question. The list was
        // cleared just before, so any entry comes from this call.
        QVERIFY(p.w.maySetProjectAside());
        QVERIFY(m_asker.asked.isEmpty());
    }

    // Looking at a figure (its view, its legend, a dialog cancelled) changes nothing a save
    // writes: the project stays clean.
    void lookingAtAFigureLeavesTheProjectClean_data()
    {
        QTest::addColumn<QString>("look");
        for (const auto &[name, look] : looks())
            QTest::newRow(qPrintable(name)) << name;
    }
    void lookingAtAFigureLeavesTheProjectClean()
    {
        QFETCH(QString, look);
        const EditRoute &r = looks().at(look);
        Project p;
        QVERIFY(build(p));
        if (r.before)
            r.before(p);
        // Preparations such as showing the legend are settled before the save, so that their
        // queued effects go into it and do not mark the project afterwards.
        QCoreApplication::processEvents();
        m_asker.saveName = m_dir.filePath(look + ".orv");
        QVERIFY(p.w.saveproject(true));
        QCoreApplication::processEvents();
        QVERIFY(!p.marked());

        const std::string before = m_dir.filePath(look + "-before.orvfig").toStdString();
        // The figure is exported right before the look and again after it. The clean mark alone
        // would not show that a later save writes something different.
        p.figure->exportorvfig(before);

        r.edit(p);
        if (QTest::currentTestFailed())
            return;
        QCoreApplication::processEvents();
        QVERIFY2(!p.marked(), qPrintable(p.w.windowTitle()));
        // Nor what a save writes of the figure: its margins are those the settings draw, not
        // those a zoomed draw fitted.
        const std::string after = m_dir.filePath(look + "-after.orvfig").toStdString();
        p.figure->exportorvfig(after);
        const auto was = storedFacts(before), is = storedFacts(after);
        // Each earlier fact must still exist with the same value, and the message names the path
        // with both values. The size check after the loop adds the other direction: with no fact
        // lost and an equal count, none can have been added.
        for (const auto &[where, value] : was) {
            const auto it = is.find(where);
            QVERIFY2(it != is.end() && it->second == value,
                     qPrintable(QString::fromStdString(
                         where + ": " + toJson(value) + " -> " +
                         (it == is.end() ? std::string("gone") : toJson(it->second)))));
        }
        QCOMPARE(is.size(), was.size());
    }

    // Opening, paging, selecting, refreshing and closing a window change nothing the project
    // holds.
    void lookingLeavesTheProjectClean()
    {
        Project p;
        QVERIFY(build(p));
        // The sort is a real edit, made before the save on purpose: the sheet then has an undo
        // history, which must not mark the project when the window closes.
        p.sheet->sortbycolumn(true);
        m_asker.saveName = m_dir.filePath("looked.orv");
        QVERIFY(p.w.saveproject(true));
        p.w.createorvtable(p.sheet->info);
        p.sheet->scrolltobottom();
        p.sheet->scrolltotop();
        p.figure->reset();
        p.figure->expandall();
        p.viewer->bringcursors();
        QTest::qWait(50);
        QVERIFY2(!p.marked(), qPrintable(p.w.windowTitle()));
        // The sheet window goes with its history.
        QPointer<ORVTableWidget> sheet = p.sheet;
        // Closing goes through the subwindow that holds the sheet, and deletion may wait for the
        // event loop. p.sheet dangles from here on, so only the QPointer is used to watch it.
        sheet->parentWidget()->close();
        QTRY_VERIFY(!sheet);
        QVERIFY2(!p.marked(), qPrintable(p.w.windowTitle()));

        // Nor does opening the saved project again, with its figure.
        m_asker.openName = m_asker.saveName;
        // The file saved above is opened again in the same main window. isnamed shows that the
        // load took place, since a clean title alone would also fit a load that did nothing.
        p.w.loadproject();
        QTest::qWait(50);
        QVERIFY(p.w.isnamed);
        QVERIFY2(!p.marked(), qPrintable(p.w.windowTitle()));
    }
};

int main(int argc, char **argv)
{
    return orvane::test::runInTemporaryHome<OrvaneEditsTest>(argc, argv);
}

#include "orvanegui_edits_test.moc"
