// The editable figure window end to end: construction, registration and the tree, dialogs
// reached from the tree, canvas editing (texts, legends), artist copy between windows,
// whole-figure settings paste, clipboard export, and save, close and reopen.
#include "apps/visualization/figureeditwidget/artistsetter/lineprefs.h"
#include "apps/visualization/figureeditwidget/figpropssetter/artisteditlookup.h"
#include "apps/visualization/figureeditwidget/figpropssetter/axesstyler.h"
#include "apps/visualization/figureeditwidget/figpropssetter/propertysetters.h"
#include "apps/visualization/figureeditwidget/mplpropeditor/figpropeditor.h"
#include "apps/visualization/figureeditwidget/mpltool/figtoolbar.h"
#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "apps/visualization/orvfig/artist/orvbarpatch.h"
#include "apps/visualization/orvfig/artist/orvfigtext.h"
#include "apps/visualization/orvfig/artist/orvinfline.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/orvtextnote.h"
#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/orvfig/base/figurecore.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "apps/visualization/orvfig/ploter3d/scatter3dchart.h"
#include "config/globalsettings.h"
#include "config/settingsstore.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/artistview.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "lib/plot/ticker.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/orvqtwidget.h"
#include "widget/guitestsupport.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Answers the questions of the windows under test from preset members and records what was asked,
// so no modal box or file dialog ever waits for a user. Each override returns at once; a test sets
// `answer` or `saveName` beforehand and reads `texts` and `saveFilter` afterwards. One instance
// serves the whole run, so cleanup() has to put every member back.
struct RecordingAsker : gui::Asker {
    QStringList texts;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    // While empty it acts as a cancelled dialog: exportorvfig() without a path then returns an
    // empty string.
    QString saveName;       // the save dialog's answer
    QStringList saveFilter; // the filter of every save dialog
    QString saveFile(QWidget *, const QString &, const QString &, const QString &filter) override
    {
        saveFilter << filter;
        return saveName;
    }
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons) override
    {
        // Each message box adds exactly one entry, title and text joined by ": ", so the size of
        // `texts` is the number of boxes shown.
        texts << title + ": " + text;
        return answer;
    }
};

// A window with a 1 x 2 grid: two lines on ax0, one on ax1, settings read.
std::unique_ptr<Fig2DCore> lineFigure(Fig2DCore::Dialogs dialogs = {})
{
    auto w = std::make_unique<Fig2DCore>(nullptr, std::move(dialogs));
    // The unique_ptr owns the window. With this attribute on, close() would have Qt delete it as
    // well, and the pointer would then free it a second time.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // closeAsksAndSaveReopensTheSameSettings() expects this title back as the second argument of
    // closeSignal.
    w->setWindowTitle("Line1");
    w->buildgridspec(1, 2, true);
    // Fifty samples, x from 0 to 4.9 in steps of 0.1, y their sine.
    std::vector<double> x(50), y(50);
    for (int i = 0; i < 50; ++i) {
        x[i] = i * 0.1;
        y[i] = std::sin(x[i]);
    }
    // All three lines hold the same data object.
    auto data = std::make_shared<XYData>(XYData{x, y});
    // Every line is built as "line0"; registration renames the second one on ax0 to "line1". ax1
    // comes last, so its line is the current tree item when the window is handed out, and
    // gridRegistrationAndTreeRecords() checks that.
    for (const char *axname : {"ax0", "ax0", "ax1"}) {
        auto line = std::make_shared<OrvLine2d>("line0", data, w->getaxobject(axname),
                                                NamePair{"Time", "Current"}, NamePair{"s", "pA"});
        line->create();
        w->addartist(axname, line->name, line);
    }
    // Reads the settings of both axes into the model. The tests take `axesparm` entries as
    // dictionaries, and an axes whose settings were never read has None there, as the unread twin
    // in pasteAllSetupIsWholeOrNothing() shows.
    for (const auto &[name, a] : w->axs())
        w->setupio->get_axparm(name);
    w->getfigprops();
    // Picking works on what the canvas has drawn, so the artists added above need one draw before
    // a test can look for them.
    w->canvas->redraw();
    return w;
}

// The window's ax1 titled through its settings, as its dialog would apply it; its record.
ValueDict titledAx1(Fig2DCore &w, const char *title)
{
    // `rec` and `face` are working copies. The changed face has to be set back into the record,
    // and the record applied with axsetter(), before the axes or the model see the title.
    ValueDict rec = w.parm().at("axesparm").dict().at("ax1").dict();
    ValueDict face = rec.at("faceparm").dict();
    face.set("title", title);
    rec.set("faceparm", face);
    w.setupio->axsetter(rec, "ax1");
    // Returned so that a caller can alter the same record further, as the refused paste does with
    // its title colour.
    return rec;
}

// The figure as the window draws it: laid out by its own pass, then rendered.
QImage drawing(Fig2DCore &w)
{
    plot::Figure &fig = *w.setupio->fig;
    // The layout pass has to come before the render: it settles where the axes lie, and pictures
    // compared by changedPixels() would otherwise depend on whether some earlier draw had already
    // laid the figure out.
    fig.execute_layout();
    return plot::renderFigure(fig, fig.get_dpi()).convertToFormat(QImage::Format_ARGB32);
}

// Counts the positions at which two pictures differ; 0 means they are identical. Pictures of
// different size count as wholly changed, which also keeps the loop from reading outside `b`: 400
// x 300 against 400 x 200 gives 120000.
long changedPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return long(a.width()) * a.height();
    long n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// Every setting the window keeps: the model's dictionary and each artist's.
std::string everySetting(Fig2DCore &w)
{
    // The settings become one text, so a single comparison covers them all and a failure prints
    // what differs. Artists are listed per axes with an "ax/name: " prefix, which makes a renamed
    // or missing artist show up too.
    std::string out = Value(w.parm()).repr();
    for (const std::string &ax : w.axs().keys())
        for (const std::string &name : w.setupio->ax_artistlist(ax))
            out +=
                "\n" + ax + "/" + name + ": " + w.setupio->getartist(ax, name)->plotparm().repr();
    return out;
}

// Delivers the event synchronously, so the widget's handlers have run by the time this returns.
// `b` is the button that changed and `held` the buttons down after the event: a left press passes
// the left button in both, a release passes none as held, and a move passes none as `b`.
void sendMouse(QWidget *w, QEvent::Type type, QPointF pos, Qt::MouseButton b, Qt::MouseButtons held)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), b, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void drag(QWidget *w, QPointF from, QPointF to)
{
    // A press, four moves in equal steps and a release. From (100, 50) to (140, 60) the moves go
    // to (110, 52.5), (120, 55), (130, 57.5) and (140, 60); the last lands exactly on `to`, so the
    // tests can compute the final place from it.
    sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 4; ++i)
        sendMouse(w, QEvent::MouseMove, from + (to - from) * (i / 4.0), Qt::NoButton,
                  Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// A widget position where the canvas picks what `want` accepts.
std::optional<QPointF> findPick(FigureCanvas *c,
                                const std::function<bool(const plot::FigureView::Pick &)> &want)
{
    // Scans row by row from the top on a 3 pixel grid, so the result is the uppermost hit and the
    // leftmost one in its row. Something thinner than the grid step can be missed. The canvas must
    // have been redrawn since the wanted artist last changed.
    for (int y = 0; y < c->height(); y += 3)
        for (int x = 0; x < c->width(); x += 3)
            if (want(c->pick(QPointF(x, y))))
                return QPointF(x, y);
    // Callers check the result before they use it, as dereferencing an empty optional is
    // undefined.
    return std::nullopt;
}

// Tree item of an axes or, with `artist` given, of that artist under it. Names are those after
// registration, so the second line of ax0 is "line1".
QTreeWidgetItem *item(Fig2DCore &w, const char *ax, const char *artist = nullptr)
{
    return w.mapobjtoitem(std::string(ax),
                          artist ? std::optional<std::string>(artist) : std::nullopt);
}

// A wrapper kind the figure code does not know: a level line, edited in the line's panel.
class ToyLevel : public FigArtist {
public:
    static constexpr const char *kArtisttype = "toylevel";
    // An object built this way has neither axes nor line; load() supplies both. Until then
    // parmgetter(), parmsetter() and remove() would dereference null.
    ToyLevel() = default;
    ToyLevel(std::string name_, plot::Axes *ax, double level) : m_level(level)
    {
        name = std::move(name_);
        m_ax = ax;
    }
    std::string artisttype() const override { return kArtisttype; }
    void plot() override
    {
        auto l = std::make_unique<plot::Line2D>();
        l->xdata = {0, 5};
        l->ydata = {m_level, m_level};
        l->set_gid(name);
        // The axes take ownership of the line and hand back a plain pointer. The downcast holds
        // because the object was created as a Line2D just above.
        m_line = static_cast<plot::Line2D *>(m_ax->add_artist(std::move(l)));
    }
    Value parmgetter() override { return getline2dparm(*m_line); }
    void parmsetter(const Value &p) override
    {
        // Restyles the drawn line first and then keeps the record, so what is stored is what was
        // applied. It needs a line, so plot() has to have run.
        applyLineStyle(*m_line, p);
        m_plotparm = p;
    }
    bool save(StoredForm &, StoredGroup &g) override
    {
        // The common record goes through saveInfo(); the level is known only to this class and
        // gets its own attribute. load() reads it back under the same key, so the two must change
        // together.
        saveInfo(g);
        g.setAttribute("level", m_level);
        return true;
    }
    bool load(plot::Axes *ax, h5::HDFStore &, const h5::Group &g) override
    {
        // The order matters: plot() reads the axes, the name and the level, so these are set
        // first, and parmsetter() works on the line that plot() creates, so the stored style is
        // applied last.
        m_ax = ax;
        const ValueDict info = loadInfo(g);
        name = info.at("name").text();
        m_level = g.attribute("level").toDouble();
        plot();
        parmsetter(info.at("plotparm"));
        return true;
    }
    void remove() override
    {
        m_ax->remove_artist(m_line);
        // The axes drop the line, so the pointer is cleared; line() gives null until plot() runs
        // again.
        m_line = nullptr;
    }
    plot::Line2D *line() const { return m_line; }

private:
    double m_level = 0;
    // Not owned: the axes hold the line, and this is valid from plot() to remove().
    plot::Line2D *m_line = nullptr;
};

} // namespace

// Each slot builds its own windows, but some state is common to the process: the installed asker,
// the copied artist in config::copyobject() and the copied settings in config::glfigprops().
// cleanup() resets only the asker, so a test that leaves something in the other two empties it
// itself.
class FigureCoreTest : public QObject {
    Q_OBJECT
private slots:
    // Qt's test mode redirects the standard writable locations to test folders, so a run does not
    // touch the user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Qt Test calls this before every test function and every data row, and cleanup() after each,
    // even when the test failed.
    void init() { gui::setAsker(&asker); }
    void cleanup()
    {
        gui::setAsker(nullptr);
        asker.texts.clear();
        asker.answer = QMessageBox::Yes;
        asker.saveName.clear();
        asker.saveFilter.clear();
    }

    void pylangsFlattenListsTheLeavesInOrder()
    {
        // Nesting is opened to any depth, a string stays one leaf, a dictionary yields its keys
        // and an empty list yields nothing. So 1, (2, ["ab", 3]), {"k": 4}, [] becomes 1, 2, "ab",
        // 3, "k".
        const Value nested =
            Value::list({Value(1), Value::tuple({Value(2), Value::list({Value("ab"), Value(3)})}),
                         Value(ValueDict{{"k", Value(4)}}), Value::list({})});
        const ValueList leaves = FigWidget::pylangs_flatten(nested);
        QCOMPARE(leaves, (ValueList{Value(1), Value(2), Value("ab"), Value(3), Value("k")}));
        QCOMPARE(FigWidget::pylangs_flatten(Value::list({})), ValueList{});
    }

    // The settings model names its window while it lives; the clipboard can outlive it.
    void storeKnowsItsWindowWhileItLives()
    {
        // Allocated by hand so that the window can die while `held` still keeps its settings model
        // alive. The model's `parent` must then read null and not point at the deleted window.
        auto *w = new Fig2DCore;
        std::shared_ptr<Figurestore> held = w->setupio;
        QCOMPARE(held->parent.data(), static_cast<QWidget *>(w));
        delete w;
        QVERIFY(held->parent.isNull());
    }

    void pasteBeforeAnyCopyTellsSo()
    {
        Fig2DCore w;
        // Relies on no settings having been copied earlier in the run. Qt Test runs slots in the
        // order of declaration, so a copying test placed above this one has to clear
        // config::glfigprops().
        w.pasteallfigsetup();
        QCOMPARE(asker.texts, QStringList{"Paste Error: Not parm have in copy."});
        QVERIFY(!config::copyobject().copyfunc());
    }

    // A stored plot style the figures do not know opens the window in the default style.
    void unknownStoredStyleFallsBackToTheDefault()
    {
        config::ConfigSection *mpl = config::baseconfig()["matplotlib"];
        QVERIFY(mpl);
        // A copy of the value, not the pointer to it, because the entry is overwritten on the next
        // line.
        const Value before = *mpl->get("pltstyle");
        mpl->set("pltstyle", Value(ValueList{Value("x26")}));
        std::unique_ptr<Fig2DCore> w;
        try {
            w = std::make_unique<Fig2DCore>();
        } catch (const std::exception &e) {
            // The configuration belongs to the whole process, and QFAIL leaves the function, so
            // the old style is restored before it; otherwise every later window would be opened
            // with the unknown one.
            mpl->set("pltstyle", before);
            QFAIL(e.what());
        }
        // Restored ahead of the checks for the same reason: a failing QCOMPARE returns at once.
        mpl->set("pltstyle", before);
        QCOMPARE(w->style, std::string("default"));
        QVERIFY(w->fig);
    }

    void constructionGivesMenusToolbarAndDefaults()
    {
        Fig2DCore w;
        QCOMPARE(w.objectName(), QString("FigCanvas"));
        // The default figure is 12 x 10 cm kept in inches, about 4.72 x 3.94, which at 100 dpi is
        // roughly 472 x 393 pixels.
        const auto [wi, hi] = w.fig->get_size_inches();
        QCOMPARE(wi, 12 / 2.54);
        QCOMPARE(hi, 10 / 2.54);
        QCOMPARE(w.fig->get_dpi(), 100.0);
        QCOMPARE(w.actioncontainer.size(), size_t(23));
        QStringList menu;
        for (QAction *a : w.figmenu->actions())
            menu << a->text();
        // The labels are compared letter by letter, spelling included, so a corrected label in the
        // window needs the same change here.
        QCOMPARE(menu, (QStringList{"Copy To Ai", "Copy as Bitmap", "refreash", "copy all setup",
                                    "paste all setup", "export fig", "Add infinity line",
                                    "Add infinity span", "Plot Setup"}));
        QStringList bar;
        for (QAction *a : w.toolbar->actions())
            if (!a->text().isEmpty())
                bar << a->text();
        QCOMPARE(bar, (QStringList{"Reset original view", "Back to previous view",
                                   "Forward to next view", "Left button pans, Right button zooms",
                                   "Zoom to rectangl", "Configure subplot", "Plot Setup",
                                   "Figure Save", "autoscale", "refreash"}));
        QCOMPARE(w.treemenu->actions().size(), 6);
        // The tool-bar and tree-menu tables stay on the window, in the order of their actions.
        const auto rowNames = [](const std::vector<Fig2DCore::ActionRow> &rows) {
            QStringList names;
            for (const auto &r : rows)
                names << QString::fromLatin1(r.objectName);
            return names;
        };
        QStringList tree;
        for (QAction *a : w.treemenu->actions())
            tree << a->objectName();
        QCOMPARE(rowNames(w.treeactions), tree);
        // Nine rows against ten labelled buttons above: "refreash" is on the bar but has no row in
        // this table.
        QCOMPARE(rowNames(w.toolbaractions),
                 (QStringList{"Home", "Back", "Forward", "Pan", "Zoom", "Subplots", "actionSetup",
                              "actionsave_figure", "actionautoscale"}));
        for (const auto &[name, a] : w.actioncontainer) {
            QCOMPARE(a->toolTip(), a->text());
            // Only the two mouse modes can be checked; the other actions act once when triggered.
            QCOMPARE(a->isCheckable(), name == "Pan" || name == "Zoom");
            QCOMPARE(a->font().pointSize(), 10);
        }
        QCOMPARE(w.toolbar->_actions.size(), size_t(9));
        QVERIFY(!w.action("actiontwinxaxis")->icon().isNull());
        // Lines and spans are numbered by separate counters, each starting at 1, and every next()
        // uses a number up.
        QCOMPARE(w.nextline.next(), std::string("infline1"));
        QCOMPARE(w.nextline.next(), std::string("infline2"));
        QCOMPARE(w.nextspan.next(), std::string("infspan1"));
        QCOMPARE(QString::fromStdString(Value(w.tag).repr()), QString("{'widgettype': 'figure'}"));
        // The initial tag has no "figtype" entry, and asking for it throws instead of giving an
        // empty text. Tests that need a type set the whole tag themselves.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, w.figtype());
        w.setItemname("fig1");
        QCOMPARE(w.info.size(), size_t(1));
        // No grid has been built yet, so there is no axes "ax0"; an unknown name throws and does
        // not return null.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, w.getaxobject("ax0"));
    }

    // The first paint may come before the event loop turns (a grab right after show): the
    // canvas's bars must already follow the size the window was shown at.
    void scrollBarsFollowTheShownSizeBeforeTheEventLoopTurns()
    {
        // The default figure of about 472 x 393 pixels fits into 800 x 600 and needs no bars,
        // while 300 x 250 is too small both ways and needs both.
        const struct {
            QSize window;
            bool bars;
        } cases[] = {{{800, 600}, false}, {{300, 250}, true}};
        for (const auto &c : cases) {
            Fig2DCore w;
            // The window lives on the stack, so closing it must not delete it.
            w.setAttribute(Qt::WA_DeleteOnClose, false);
            w.resize(c.window);
            w.show();
            // Nothing between show() and the checks below may process events. A wait here would
            // let a late update set the bars and the test would no longer prove anything.
            const auto *area = w.findChild<QScrollArea *>("scrollArea");
            QVERIFY(area);
            QCOMPARE(area->horizontalScrollBar()->isVisible(), c.bars);
            QCOMPARE(area->verticalScrollBar()->isVisible(), c.bars);
            // Lets close() go through without asking.
            w.closewithoutconfirm = true;
            w.close();
        }
    }

    void gridRegistrationAndTreeRecords()
    {
        Fig2DCore w;
        // Six cells but only four axes wanted. Cells fill row by row, so ax3 is the first of the
        // second row: 3 / 3 = row 1, 3 % 3 = column 0, hence the (1, 1) and (0, 0) spans.
        w.buildgridspec(2, 3, true, 4);
        QCOMPARE(w.axs().keys(), (std::vector<std::string>{"ax0", "ax1", "ax2", "ax3"}));
        QCOMPARE(w.axs().at("ax3").gsindexing.repr(),
                 std::string("{'row': (1, 1), 'col': (0, 0)}"));
        auto w2 = lineFigure();
        // line0, line1 under ax0 (renamed on registration), line0 under ax1.
        QCOMPARE(w2->setupio->ax_artistlist("ax0"), (std::vector<std::string>{"line0", "line1"}));
        QCOMPARE(w2->figtree->currentItem()->text(0), QString("line0"));
        QCOMPARE(w2->figtree->currentItem()->parent()->text(0), QString("ax1"));
        // An artist item is recorded with its axes as root and its own name as child; an axes item
        // is its own root with None as child, and so is the "Figure" item.
        const std::pair<QTreeWidgetItem *, const char *> cases[] = {
            {item(*w2, "ax0", "line1"), "{'rootitem': 'ax0', 'childitem': 'line1'}"},
            {item(*w2, "ax0"), "{'rootitem': 'ax0', 'childitem': None}"},
            {w2->figtree->topLevelItem(0), "{'rootitem': 'Figure', 'childitem': None}"}};
        for (const auto &[it, rec] : cases) {
            w2->figtree->setCurrentItem(it);
            QCOMPARE(QString::fromStdString(Value(w2->getcurrentTreeSelected()).repr()),
                     QString(rec));
        }
        // Twins from the tree menu; a second one of a letter is refused.
        w2->figtree->setCurrentItem(item(*w2, "ax0", "line0"));
        // The selected item is a line, and the twin goes to the axes that holds it.
        w2->add_twinxaxis();
        QVERIFY(w2->axs().contains("ax0_twinx"));
        QCOMPARE(w2->figtree->currentItem()->text(0), QString("ax0_twinx"));
        // The freshly added twin is recorded as a child of "Figure", whereas ax0 above was
        // recorded as its own root. Code that reads the selection has to cope with both forms for
        // an axes.
        QCOMPARE(QString::fromStdString(Value(w2->getcurrentTreeSelected()).repr()),
                 QString("{'rootitem': 'Figure', 'childitem': 'ax0_twinx'}"));
        w2->figtree->setCurrentItem(item(*w2, "ax0"));
        w2->add_twinxaxis();
        QCOMPARE(asker.texts, QStringList{"Waraing: It seems have already a twinx exist"});
        // A twin takes no twin of its own: the figure file could not reopen it.
        asker.texts.clear();
        w2->figtree->setCurrentItem(item(*w2, "ax0_twinx"));
        w2->add_twinyaxis();
        QVERIFY(!w2->axs().contains("ax0_twinx_twiny"));
        QCOMPARE(asker.texts, QStringList{"Error: A twin axis takes no twin axis of its own!"});
        // Deleting: the artist item, then the axes; an axes item alone deletes no artist.
        w2->figtree->setCurrentItem(item(*w2, "ax0"));
        w2->clickdeleteartist();
        QCOMPARE(w2->setupio->ax_artistlist("ax0").size(), size_t(2));
        w2->figtree->setCurrentItem(item(*w2, "ax0", "line1"));
        w2->clickdeleteartist();
        QCOMPARE(w2->setupio->ax_artistlist("ax0"), std::vector<std::string>{"line0"});
        w2->figtree->setCurrentItem(item(*w2, "ax1"));
        w2->clickdeleteaxes();
        QVERIFY(!w2->axs().contains("ax1"));
        // One line is left in the figure: line1 was deleted by itself and the line of ax1 went
        // with its axes.
        QCOMPARE(w2->getfittingdata().size(), size_t(1));
        w2->clear();
        // clear() leaves the bare "Figure" item behind, not an empty tree.
        QCOMPARE(w2->figtree->topLevelItemCount(), 1);
        QCOMPARE(w2->figtree->topLevelItem(0)->childCount(), 0);
    }

    void dragCopiesAnArtistToAnotherWindow()
    {
        auto a = lineFigure();
        auto b = lineFigure();
        a->figtree->setCurrentItem(item(*a, "ax0", "line1"));
        QString text;
        // Starting the drag does two things: it writes "axes,artist" into the text and puts the
        // artist itself into the process-wide copy object.
        QVERIFY(a->figtree->beginDrag(&text));
        QCOMPARE(text, QString("ax0,line1"));
        QVERIFY(config::copyobject().copyfunc() == a->setupio->getartist("ax0", "line1"));
        // Within the source tree a drop on the source axes is refused.
        a->figtree->highlight(item(*a, "ax0", "line0"));
        a->figtree->drop(a->figtree, text);
        QCOMPARE(a->setupio->ax_artistlist("ax0").size(), size_t(2));
        // Into another window's ax1: a copy under the next free name, the clipboard emptied.
        b->figtree->highlight(item(*b, "ax1"));
        b->figtree->drop(a->figtree, text);
        // The target already has a "line0", so the copy arrives as "line1", which here only
        // happens to equal its name in the source.
        QCOMPARE(b->setupio->ax_artistlist("ax1"), (std::vector<std::string>{"line0", "line1"}));
        QVERIFY(!config::copyobject().copyfunc());
        QCOMPARE(b->figtree->currentItem()->text(0), QString("line1"));
        // Compared by value: the copy carries equal settings under its own wrapper.
        QVERIFY(b->setupio->getartist("ax1", "line1")->plotparm() ==
                a->setupio->getartist("ax0", "line1")->plotparm());
    }

    // On the empty figure's lone "Figure" item every tree operation ends without effect and
    // without a message.
    void childlessFigureItemEndsTreeOperationsQuietly()
    {
        Fig2DCore w;
        w.clear();
        QCOMPARE(w.figtree->topLevelItemCount(), 1);
        QTreeWidgetItem *figure = w.figtree->topLevelItem(0);
        QCOMPARE(figure->childCount(), 0);
        w.figtree->setCurrentItem(figure);
        // A real drag is started in a second window, so that the drop below is refused because of
        // the empty target tree and not because of missing drag data.
        auto a = lineFigure();
        a->figtree->setCurrentItem(item(*a, "ax0", "line1"));
        QString text;
        QVERIFY(a->figtree->beginDrag(&text));
        QString none;
        QVERIFY(!w.figtree->beginDrag(&none));
        // Counts the tree's drop signal, which a drop without a target axes must not emit.
        QSignalSpy dropped(w.figtree, &myTreeWidget::stopcopyrtist);
        w.figtree->drop(a->figtree, text);
        QCOMPARE(dropped.count(), 0);
        w.clickdeleteartist();
        w.clickdeleteaxes();
        w.on_item_double_clicked();
        QCOMPARE(w.figtree->topLevelItemCount(), 1);
        QCOMPARE(asker.texts, QStringList());
        // No drop took the dragged artist, so it is still in the copy object and has to be removed
        // before `a` and the test end.
        config::copyobject().setCopyfunc(nullptr);
    }

    // Two windows built with their own dialogs: a question of one reaches its dialogs only,
    // and a window built without any still opens the generic settings.
    void eachWindowAsksThroughItsOwnDialogs()
    {
        struct Seen {
            std::vector<const FigArtist *> settings;
            int lines = 0;
        };
        // The dialog callbacks capture these by reference. They are declared before the windows
        // and so outlive them.
        Seen seenA, seenB;
        const auto dialogsOf = [](Seen &seen) {
            Fig2DCore::Dialogs d;
            d.artistSettings = [&seen](FigArtist &a, QWidget *) {
                seen.settings.push_back(&a);
                // A null pointer means that no dialog was opened; the test only needs to know
                // which artist was asked about.
                return QPointer<QWidget>();
            };
            d.line = [&seen](QWidget *) -> std::optional<ValueDict> {
                ++seen.lines;
                // No record is the answer of a cancelled dialog, so addinfline() adds nothing and
                // only the count changes.
                return std::nullopt;
            };
            return d;
        };
        auto a = lineFigure(dialogsOf(seenA));
        auto b = lineFigure(dialogsOf(seenB));
        // The two windows are asked about different artists and in the reverse order of their
        // construction, so callbacks shared by both windows would show up in the wrong record.
        b->figtree->setCurrentItem(item(*b, "ax0", "line1"));
        b->on_item_double_clicked();
        a->figtree->setCurrentItem(item(*a, "ax1", "line0"));
        a->on_item_double_clicked();
        QCOMPARE(seenA.settings,
                 std::vector<const FigArtist *>{a->setupio->getartist("ax1", "line0").get()});
        QCOMPARE(seenB.settings,
                 std::vector<const FigArtist *>{b->setupio->getartist("ax0", "line1").get()});
        // Set by hand in place of a mouse move over the axes; without a current axes addinfline()
        // adds nothing, as referenceLineAddedDraggedAndDeleted() shows.
        b->current_axobname = "ax1";
        b->addinfline();
        QCOMPARE(seenA.lines, 0);
        QCOMPARE(seenB.lines, 1);

        auto plain = lineFigure();
        plain->figtree->setCurrentItem(item(*plain, "ax0", "line0"));
        plain->on_item_double_clicked();
        QVERIFY(plain->findChild<ArtistParmSetter *>(QString(), Qt::FindDirectChildrenOnly));
        // The third window's question reached neither of the recorders: the total is still one
        // each.
        QCOMPARE(seenA.settings.size() + seenB.settings.size(), size_t(2));
    }

    void axesTitleEditedThroughTheTree()
    {
        auto w = lineFigure();
        w->figtree->setCurrentItem(item(*w, "ax0"));
        w->on_item_double_clicked();
        QVERIFY(w->axediter);
        auto *title = w->axediter->findChild<QLineEdit *>("axtitleEdit");
        QVERIFY(title);
        title->setText("Events");
        w->axediter->findChild<QPushButton *>("bt_ok")->click();
        // The title has to arrive in both places, on the drawn axes and in the settings model that
        // is saved and copied.
        QCOMPARE(w->getaxobject("ax0")->get_title(), std::string("Events"));
        QCOMPARE(w->parm()
                     .at("axesparm")
                     .dict()
                     .at("ax0")
                     .dict()
                     .at("faceparm")
                     .dict()
                     .at("title")
                     .text(),
                 std::string("Events"));
        // A double click on an artist opens the settings panel of that artist.
        w->figtree->setCurrentItem(item(*w, "ax0", "line0"));
        w->on_item_double_clicked();
        // Only direct children of the window are searched, as the generic dialog is created with
        // the window as its parent.
        auto *dlg = w->findChild<ArtistParmSetter *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(dlg);
        QCOMPARE(dlg->windowTitle(), QString("line0 Parameter Setting"));
        // "Plot Setup" twice is one dialog.
        w->openParmSetDialog();
        // A guarded pointer: had the second call replaced the dialog, this one would become null
        // or differ from the new one.
        QPointer<FigpropsEditer> first = w->parmsetdialog;
        QCOMPARE(first->windowTitle(), QString("Figure Options"));
        w->openParmSetDialog();
        QCOMPARE(w->parmsetdialog.data(), first.data());
    }

    // A record the figure refuses is reported once by the figure's own barrier, and OK leaves
    // the dialog open with the edits; the failure used to unwind through the dialog's emit.
    void refusedAxesSettingsKeepTheDialogOpen()
    {
        auto w = lineFigure();
        w->figtree->setCurrentItem(item(*w, "ax0"));
        w->on_item_double_clicked();
        // Guarded because the dialog may be deleted once OK succeeds; the last check of the test
        // accepts either a hidden or a deleted dialog.
        QPointer<AxesParmSetter> dlg = w->axediter;
        QVERIFY(dlg && dlg->isVisible());
        // The axes and canvas hosts keep their form's title.
        QCOMPARE(dlg->windowTitle(), QString("Form"));
        auto *loc = dlg->setwidget->findChild<QComboBox *>("xlabelloc");
        QVERIFY(loc);
        // The box is made editable so that a text outside its choices can be entered at all, which
        // is how the refused record comes about.
        loc->setEditable(true);
        loc->setEditText("sideways");
        QPushButton *ok = dlg->findChild<QPushButton *>("bt_ok");
        ok->click();
        QCOMPARE(asker.texts.size(), 1);
        QVERIFY2(asker.texts[0].startsWith("Refused: ax0 Axes Setting refused:") &&
                     asker.texts[0].contains("'sideways' is not a valid label location"),
                 qPrintable(asker.texts[0]));
        QVERIFY(dlg->isVisible());
        QCOMPARE(loc->currentText(), QString("sideways"));
        loc->setEditText("left");
        ok->click();
        // Still one message: the second OK applied the corrected record without a complaint.
        QCOMPARE(asker.texts.size(), 1);
        // Polled, because the dialog may be closed or deleted only when the event loop runs.
        QTRY_VERIFY(!dlg || !dlg->isVisible());
    }

    // A note has no settings dialog: a double click on it in the tree opens nothing and says
    // nothing (it used to refuse in a message box).
    void noteInTheTreeOpensNothing()
    {
        auto w = lineFigure();
        const ValueDict value{{"text", "peak"},
                              {"xy", Value::tuple({0.3, 0.7})},
                              {"xytext", Value::tuple({0.5, 0.5})},
                              {"color", "#000000ff"},
                              {"fontdict", Value(ValueDict{{"family", "DejaVu Sans"},
                                                           {"style", "normal"},
                                                           {"weight", "normal"},
                                                           {"size", 12}})},
                              {"rotation", 0},
                              {"ha", "left"},
                              {"va", "center"},
                              {"arrowprops", Value(ValueDict{{"arrowstyle", "->"}})}};
        auto note =
            std::make_shared<OrvTextNote>("note0", w->getaxobject("ax0"),
                                          Value(ValueDict{{"model", "annotation"},
                                                          {"eventsite", Value::list({0.3, 0.7})},
                                                          {"value", Value(value)}}));
        note->create();
        w->addartist("ax0", note->name, note);
        // Taken after the note is registered, so any widget that appears in the later list can
        // only come from the double click.
        const auto before = w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        w->figtree->setCurrentItem(item(*w, "ax0", "note0"));
        w->on_item_double_clicked();
        QCOMPARE(asker.texts, QStringList());
        QCOMPARE(w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly), before);
        QVERIFY(!w->axediter);
    }

    void figureTextAddedAndEditedOnTheCanvas()
    {
        Fig2DCore::Dialogs dialogs;
        // Acts as a user who fills in the text dialog: it keeps the record it was given, which
        // carries the place of the double click as "eventsite", and puts the text's anchor there.
        dialogs.text = [](const ValueDict &parm, QWidget *) -> std::optional<ValueDict> {
            ValueDict r = parm;
            r.set("model", "text");
            r.set("value", ValueDict{{"text", "Title"},
                                     {"xy", parm.at("eventsite")},
                                     {"fontdict", ValueDict{{"family", "DejaVu Sans"},
                                                            {"style", "normal"},
                                                            {"weight", "bold"},
                                                            {"size", 14}}},
                                     {"color", "black"},
                                     {"rotation", 0},
                                     {"ha", "left"},
                                     {"va", "bottom"}});
            return r;
        };
        auto w = lineFigure(std::move(dialogs));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Twelve pixels below the top edge, above the axes, so the double click falls on the bare
        // figure and makes a figure text, not a note of an axes.
        const QPointF at(w->canvas->width() * 0.4, 12);
        QTest::mouseDClick(w->canvas, Qt::LeftButton, {}, at.toPoint());
        QCOMPARE(w->setupio->text.size(), size_t(1));
        auto figtext = std::dynamic_pointer_cast<OrvFigText>(w->setupio->text.begin()->second);
        QVERIFY(figtext);
        // The new text can only be picked after a draw has put it on the canvas.
        w->canvas->redraw();
        const auto onText = findPick(w->canvas, [&](const plot::FigureView::Pick &p) {
            return p.artist == figtext->artist();
        });
        QVERIFY(onText);
        // A double click on the text opens the pop-up editor; leaving it applies the text.
        QTest::mouseDClick(w->canvas, Qt::LeftButton, {}, onText->toPoint());
        QVERIFY(w->textboxWidget());
        w->textboxWidget()->edit->setPlainText("Event statistics");
        // Leaving the editor with the mouse is what commits the text. The event is sent directly,
        // so the test does not depend on where the real pointer is.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(w->textboxWidget(), &leave);
        QCOMPARE(figtext->artist()->text, std::string("Event statistics"));
        QCOMPARE(figtext->plotparm().dict().at("value").dict().at("text").text(),
                 std::string("Event statistics"));
        // The double clicks also pressed the button on the text; nothing may remain held from
        // them, or the next move would drag it.
        QVERIFY(!w->dragged);
        // Dragging moves its anchor to the pointer in figure fractions.
        w->canvas->redraw();
        const auto grip = findPick(w->canvas, [&](const plot::FigureView::Pick &p) {
            return p.artist == figtext->artist();
        });
        QVERIFY(grip);
        const QPointF to = *grip + QPointF(30, 40);
        drag(w->canvas, *grip, to);
        // The anchor goes to the pointer itself, whatever part of the text was gripped. Figure
        // fractions run upwards while pixels run down, hence 1 - y: on a 472 x 393 canvas the
        // point (200, 60) gives about 0.424 and 0.847.
        QVERIFY(std::abs(figtext->artist()->x - to.x() / w->canvas->width()) < 1e-9);
        QVERIFY(std::abs(figtext->artist()->y - (1 - to.y() / w->canvas->height())) < 1e-9);
        // The stored settings must follow the drawn text, or saving the figure would put the text
        // back at its old place.
        const Value xy = figtext->plotparm().dict().at("value").dict().at("xy");
        QVERIFY(std::abs(xy.items()[0].toDouble() - to.x() / w->canvas->width()) < 1e-9);
        QVERIFY(!w->dragged);
        // Delete while held removes the text from the figure and the model.
        w->canvas->redraw();
        // After the drag the anchor, the lower left corner of the text, lies at `to`, so a press
        // there takes hold of it again.
        sendMouse(w->canvas, QEvent::MouseButtonPress, to, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(w->dragged);
        QTest::keyClick(w->canvas, Qt::Key_Delete);
        QVERIFY(w->setupio->text.empty());
        // The button is still down after the deletion; this release has to pass with nothing held.
        sendMouse(w->canvas, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    // The pop-up editor opens over the drawn text whatever anchors it: its left edge at the
    // text's left, as far above the pointer as the pointer is above the text's lower edge.
    void textEditorOpensAtTheTextsLowerLeft()
    {
        auto w = lineFigure();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const ValueDict font{
            {"family", "DejaVu Sans"}, {"style", "normal"}, {"weight", "normal"}, {"size", 14}};
        // Anchored at its upper right corner, so the drawn left and lower edges are both away from
        // `xy`. An editor placed by the anchor alone would miss them.
        auto figtext = std::make_shared<OrvFigText>(
            "text0", w->setupio->fig,
            Value(ValueDict{{"model", "text"},
                            {"eventsite", Value::list({0.6, 0.5})},
                            {"value", ValueDict{{"text", "Right top"},
                                                {"xy", Value::list({0.6, 0.5})},
                                                {"fontdict", font},
                                                {"color", "black"},
                                                {"rotation", 0},
                                                {"ha", "right"},
                                                {"va", "top"}}}}));
        figtext->create();
        // Entered into the model directly, past the text dialog, since only the editor matters
        // here.
        w->setupio->text.set("text0", figtext);
        auto note = std::make_shared<OrvTextNote>(
            "note0", w->getaxobject("ax0"),
            Value(
                ValueDict{{"model", "annotation"},
                          {"eventsite", Value::list({0.3, 0.3})},
                          {"value", ValueDict{{"text", "centred note"},
                                              {"xy", Value::tuple({0.3, 0.3})},
                                              {"xytext", Value::tuple({0.2, 0.2})},
                                              {"color", "#000000ff"},
                                              {"fontdict", font},
                                              {"rotation", 0},
                                              {"ha", "center"},
                                              {"va", "center"},
                                              {"arrowprops", ValueDict{{"arrowstyle", "->"}}}}}}));
        note->create();
        w->addartist("ax0", note->name, note);
        const plot::Artist *texts[] = {figtext->artist(), note->artist()};
        // Both kinds take the same path: a figure text anchored right and top, and a note of an
        // axes anchored at its centre.
        for (const plot::Artist *text : texts) {
            w->canvas->redraw();
            // The box actually drawn, in canvas pixels, found by looking for the plottable that
            // shows this artist. It is looked up anew after each redraw.
            std::optional<QRectF> drawn;
            for (int i = 0; i < w->canvas->plottableCount(); ++i)
                if (auto *pl = qobject_cast<plot::ArtistPlottable *>(w->canvas->plottable(i)))
                    if (pl->artist() == text)
                        drawn = pl->pickBox();
            QVERIFY(drawn);
            const auto on = findPick(
                w->canvas, [&](const plot::FigureView::Pick &p) { return p.artist == text; });
            QVERIFY(on);
            const QPoint click = on->toPoint();
            QTest::mouseDClick(w->canvas, Qt::LeftButton, {}, click);
            QVERIFY(w->textboxWidget());
            const QPoint cursor = QCursor::pos();
            // The offset inside the canvas is carried over to the screen. With the cursor at (500,
            // 300), the click at (120, 40) and a box whose left is 110 and bottom 52, the editor
            // opens at (500 - 10, 300 - 12) = (490, 288).
            QCOMPARE(w->textboxWidget()->pos(),
                     QPoint(int(cursor.x() - (click.x() - drawn->left())),
                            int(cursor.y() - (drawn->bottom() - click.y()))));
            // Closes the editor, so the next text starts without one open.
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(w->textboxWidget(), &leave);
        }
    }

    void legendDragIsStored()
    {
        auto w = lineFigure();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        ValueDict rec = w->parm().at("axesparm").dict().at("ax0").dict();
        ValueDict face = rec.at("faceparm").dict();
        face.set("lengedShow", true);
        // Starts from a numbered place; the drag has to turn this into a pair of coordinates,
        // which the tuple check below tells apart.
        face.set("lengedloc", 1);
        rec.set("faceparm", face);
        w->setupio->axsetter(rec, "ax0");
        w->canvas->redraw();
        const auto onLegend =
            findPick(w->canvas, [](const plot::FigureView::Pick &p) { return p.legend; });
        QVERIFY(onLegend);
        drag(w->canvas, *onLegend, *onLegend + QPointF(-60, 80));
        const Value loc =
            w->parm().at("axesparm").dict().at("ax0").dict().at("faceparm").dict().at("lengedloc");
        QVERIFY2(loc.isTuple(), loc.repr().c_str());
        QVERIFY(!w->dragged);
        // The stored place is what a read of the axes gives back.
        QCOMPARE(w->setupio->get_axfaceparm("ax0").at("lengedloc").repr(), loc.repr());
    }

    void referenceLineAddedDraggedAndDeleted()
    {
        Fig2DCore::Dialogs dialogs;
        // A vertical line at x = 1.0 over the full height of the axes, given each time the window
        // asks.
        dialogs.line = [](QWidget *) -> std::optional<ValueDict> {
            return ValueDict{{"linetype", "VLine"}, {"pos", 1.0}, {"min", 0.0}, {"max", 1.0}};
        };
        auto w = lineFigure(std::move(dialogs));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Outside every axes the menu entry adds nothing.
        sendMouse(w->canvas, QEvent::MouseMove, QPointF(2, 2), Qt::NoButton, Qt::NoButton);
        QVERIFY(!w->current_axobname);
        // The dialog would deliver a line, so the unchanged count shows that the missing axes
        // stops it.
        w->addinfline();
        QCOMPARE(w->setupio->ax_artistlist("ax0").size(), size_t(2));
        QCPAxisRect *rect = w->canvas->axisRectFor(w->getaxobject("ax0"));
        sendMouse(w->canvas, QEvent::MouseMove, rect->rect().center(), Qt::NoButton, Qt::NoButton);
        QCOMPARE(w->current_axobname.value_or(""), std::string("ax0"));
        w->addinfline();
        auto line = std::dynamic_pointer_cast<OrvInfLine>(w->setupio->getartist("ax0", "infline1"));
        QVERIFY(line);
        // Every draw builds new axis rects.
        w->canvas->redraw();
        // Fetched again after the redraw, since the rect used above no longer belongs to the
        // canvas.
        rect = w->canvas->axisRectFor(w->getaxobject("ax0"));
        QCPAxis *xa = rect->axis(QCPAxis::atBottom);
        // The line stands at x = 1.0 in data units; coordToPixel() turns that into the canvas
        // column to grab. Any height inside the axes would do.
        const QPointF on(xa->coordToPixel(1.0), rect->rect().center().y());
        // A vertical line follows only the horizontal part of the drag: the 40 pixels move it, the
        // 10 downwards do not count. The expected position is therefore the data value at `to.x()`
        // alone.
        const QPointF to = on + QPointF(40, 10);
        drag(w->canvas, on, to);
        QVERIFY(std::abs(line->drawparm().dict().at("pos").toDouble() - xa->pixelToCoord(to.x())) <
                1e-9);
        // Delete while held removes it; the next line takes the next number.
        w->canvas->redraw();
        sendMouse(w->canvas, QEvent::MouseButtonPress, to, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(w->dragged);
        QTest::keyClick(w->canvas, Qt::Key_Delete);
        QVERIFY(!w->setupio->figureArtists().at("ax0").contains("infline1"));
        QVERIFY(!w->dragged);
        sendMouse(w->canvas, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        // Deleting does not return the number, so the new line is "infline2" although "infline1"
        // is free again.
        w->addinfline();
        QVERIFY(w->setupio->figureArtists().at("ax0").contains("infline2"));
    }

    void toolbarViewsAndModes()
    {
        auto w = lineFigure();
        plot::Axes *ax = w->getaxobject("ax0");
        const auto home = ax->get_xlim();
        // Two views are stored, the original limits and (1, 2). back() returns to the first,
        // forward() to the second, and home() to the first again.
        w->toolbar->push_current();
        ax->set_xlim(1.0, 2.0);
        w->toolbar->push_current();
        w->toolbar->back();
        QCOMPARE(ax->get_xlim(), home);
        w->toolbar->forward();
        QCOMPARE(ax->get_xlim(), (std::pair<double, double>{1.0, 2.0}));
        w->toolbar->home();
        QCOMPARE(ax->get_xlim(), home);
        // The two modes exclude each other and follow their checked actions.
        w->action("Pan")->trigger();
        QVERIFY(w->action("Pan")->isChecked());
        QCOMPARE(w->canvas->mode(), FigureCanvas::Mode::Pan);
        w->action("Zoom")->trigger();
        QVERIFY(!w->action("Pan")->isChecked() && w->action("Zoom")->isChecked());
        QCOMPARE(w->canvas->mode(), FigureCanvas::Mode::Zoom);
        // With a mode on the canvas opens no menu (the call returns without showing one).
        w->figcustomMenu();
        // Triggering the checked mode again switches it off and leaves the canvas without a mode.
        w->action("Zoom")->trigger();
        QCOMPARE(w->canvas->mode(), FigureCanvas::Mode::None);
        // The margins dialog moves the axes as its values change.
        SubplotToolDialog dlg(w->canvas, nullptr);
        dlg.boxes.at("left")->setValue(0.3);
        QCOMPARE(w->fig->subplotpars().left, 0.3);
        // The left margin must stay below the right one. The figure keeps 0.3 although the box
        // itself was set to 1.0.
        dlg.boxes.at("left")->setValue(1.0); // past "right": refused
        QCOMPARE(w->fig->subplotpars().left, 0.3);
        // The save dialog writes through the plot layer.
        QTemporaryDir dir;
        QVERIFY(w->toolbar->saveFigureAs(ValueDict{{"fname", dir.filePath("fig.svg").toStdString()},
                                                   {"dpi", 300},
                                                   {"transparent", false}}));
        QTRY_VERIFY(QFile::exists(dir.filePath("fig.svg")));
        // Waits for the export worker to finish as well, since the temporary folder is removed at
        // the end of this test.
        QTRY_COMPARE(plot::exportsRunning(), 0);
    }

    void settingsPastedBetweenWindows()
    {
        auto a = lineFigure();
        auto b = lineFigure();
        titledAx1(*a, "From A");
        a->copyallfigprops();
        // Copy, close the source, paste: the settings still arrive.
        a->closewithoutconfirm = true;
        a->close();
        // The source window is gone before the paste, so the copied settings must not depend on
        // it.
        a.reset();
        b->pasteallfigsetup();
        QCOMPARE(b->getaxobject("ax1")->get_title(), std::string("From A"));
        // The copied settings belong to the process; emptied so that the next test starts without
        // any.
        config::glfigprops().clear();
    }

    // Onto axes without major ticks (a pie's): the axes take the rest, their axes no tick style.
    void settingsPastedOntoAxesWithoutTicks()
    {
        auto a = lineFigure();
        auto b = lineFigure();
        plot::Axes *pie = b->getaxobject("ax1");
        // A fixed locator with an empty list never gives a tick, which is the state a pie leaves
        // its axes in.
        pie->xaxis.majorLocator = std::make_unique<plot::FixedLocator>(std::vector<double>{});
        pie->yaxis.majorLocator = std::make_unique<plot::FixedLocator>(std::vector<double>{});
        titledAx1(*a, "From A");
        a->copyallfigprops();
        // Goes through the menu action, as a user does, so the action's own error handling is part
        // of the test.
        b->action("actionpasteallsetup")->trigger();
        QVERIFY2(asker.texts.isEmpty(), qPrintable(asker.texts.join('\n')));
        QCOMPARE(pie->get_title(), std::string("From A"));
        QVERIFY(pie->get_xticks().empty());
        QVERIFY(pie->get_yticks().empty());
        config::glfigprops().clear();
    }

    // "paste all setup" between figures with twins, the source's never read: its settings are
    // read (the copy keeps none) and pasted with the rest, figure settings included. A paste
    // refused part way changes nothing, in the settings or the drawing.
    void pasteAllSetupIsWholeOrNothing()
    {
        auto a = lineFigure();
        auto b = lineFigure();
        for (Fig2DCore *w : {a.get(), b.get()}) {
            w->figtree->setCurrentItem(item(*w, "ax0"));
            w->add_twinxaxis();
        }
        // Set on the drawn axes only, not in the model. The isNone() check further down confirms
        // that the twin's settings have not been read, so the paste has to fetch the label from
        // the axes itself.
        a->getaxobject("ax0_twinx")->set_ylabel("twin of A");
        ValueDict rec = titledAx1(*a, "From A");
        ValueDict face = rec.at("faceparm").dict();
        ValueDict fp = a->parm().at("figprops").dict();
        // Given in centimetres; the pasted figure is later expected at 15 / 2.54, about 5.91
        // inches.
        fp.set("figsize", Value::tuple({15.0, 10.0}));
        a->setupio->setFigprops(fp);
        ValueDict line = a->setupio->getartist("ax0", "line0")->plotparm().dict();
        line.set("linewidth", 4.5);
        a->setupio->getartist("ax0", "line0")->setPlotparm(Value(line));
        QVERIFY(a->parm().at("axesparm").dict().at("ax0_twinx").isNone());
        a->copyallfigprops();
        b->action("actionpasteallsetup")->trigger();
        QVERIFY2(asker.texts.isEmpty(), qPrintable(asker.texts.join('\n')));
        QCOMPARE(b->getaxobject("ax0_twinx")->get_ylabel(), std::string("twin of A"));
        QCOMPARE(b->getaxobject("ax1")->get_title(), std::string("From A"));
        QCOMPARE(b->setupio->fig->get_size_inches().first, 15.0 / 2.54);
        QCOMPARE(b->setupio->getartist("ax0", "line0")->plotparm().dict().at("linewidth"),
                 Value(4.5));
        // Reading the twin for the paste must not leave its settings behind in the source's model.
        QVERIFY(a->parm().at("axesparm").dict().at("ax0_twinx").isNone());

        // The source's second axes carries a colour nothing draws: the first axes, the artists
        // and the canvas, applied before it, go back too.
        auto c = lineFigure();
        c->figtree->setCurrentItem(item(*c, "ax0"));
        c->add_twinxaxis();
        ValueDict badFace = face;
        badFace.set("titleColor", "no colour");
        rec.set("faceparm", badFace);
        // There is no second copy after this: the paste that follows meets the bad colour because
        // it reads the copied window's model as it is at that moment.
        a->setupio->addaxparm("ax1", rec);
        const QImage before = drawing(*c);
        const std::string settings = everySetting(*c);
        c->action("actionpasteallsetup")->trigger();
        QCOMPARE(asker.texts.size(), 1);
        asker.texts.clear();
        QCOMPARE(everySetting(*c), settings);
        // The settings alone would not show a change that reached only the artists on the canvas,
        // so the pictures are compared as well.
        QCOMPARE(changedPixels(before, drawing(*c)), 0L);
        config::glfigprops().clear();
    }

    // "square" then "auto" on an axes through its settings gives the first picture back, and
    // an unchanged apply of "square" moves no pixel.
    void squareAspectAndBackDrawsTheFirstPicture()
    {
        auto w = lineFigure();
        const QImage first = drawing(*w);
        ValueDict rec = w->parm().at("axesparm").dict().at("ax0").dict();
        ValueDict face = rec.at("faceparm").dict();
        face.set("aspecttype", "square");
        rec.set("faceparm", face);
        w->setupio->axsetter(rec, "ax0");
        const QImage square = drawing(*w);
        QVERIFY(changedPixels(first, square) > 0);
        // As the dialog reads it: the limits as they stand.
        w->setupio->updateaxlim("ax0");
        rec = w->parm().at("axesparm").dict().at("ax0").dict();
        w->setupio->setaxparm("ax0", rec, Value());
        QCOMPARE(changedPixels(square, drawing(*w)), 0L);
        face = rec.at("faceparm").dict();
        face.set("aspecttype", "auto");
        rec.set("faceparm", face);
        w->setupio->axsetter(rec, "ax0");
        QCOMPARE(changedPixels(first, drawing(*w)), 0L);
    }

    // A figure whose numeric aspect makes its layout depend on where a pass starts, saved
    // and reopened: the canvas settings applied unchanged lay it out as it was drawn, from the
    // margins a fresh figure starts from and not from those it was reopened with.
    void reopenedAspectFigureKeepsItsLayoutThroughAnUnchangedCanvasApply()
    {
        auto w = lineFigure();
        ValueDict rec = w->parm().at("axesparm").dict().at("ax0").dict();
        ValueDict face = rec.at("faceparm").dict();
        // "customed" takes its ratio from "aspectvalue".
        face.set("aspecttype", "customed");
        face.set("aspectvalue", 4.0);
        rec.set("faceparm", face);
        w->setupio->axsetter(rec, "ax0");
        // Drawn before the export, so the file is written with the layout of this very picture.
        const QImage before = drawing(*w);
        QTemporaryDir dir;
        const std::string path = dir.filePath("Aspect.orvfig").toStdString();
        w->exportorvfig(path);
        Fig2DCore again;
        {
            // The inner scope closes the file as soon as the figure is loaded; the checks after it
            // work on the window alone.
            h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
            again.loadfig(hf, figureGroups(hf).front().second);
        }
        QCOMPARE(changedPixels(before, drawing(again)), 0L);
        again.setupio->setFigprops(again.parm().at("figprops").dict());
        QCOMPARE(changedPixels(before, drawing(again)), 0L);
    }

    // The layout a figure was drawn with is derived: damaged, the figure still opens, laid out
    // anew as a fresh figure is, and the log says so.
    void damagedDrawnLayoutIsLaidOutAfresh()
    {
        auto w = lineFigure();
        QTemporaryDir dir;
        const std::string path = dir.filePath("Layout.orvfig").toStdString();
        w->exportorvfig(path);
        std::string group;
        {
            // Only the path of the figure's group is kept. The store has to be closed again before
            // the same file is opened for writing below.
            h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
            group = figureGroups(hf).front().second.path();
        }
        // Three kinds of damage: not a dictionary, a dictionary with entries missing, and a
        // complete one whose left margin of 0.9 lies beyond its right one of 0.2.
        const Value damaged[] = {
            Value("not a layout"),
            Value(ValueDict{{"left", 0.1}, {"bottom", 0.1}}),
            Value(ValueDict{{"left", 0.9},
                            {"bottom", 0.1},
                            {"right", 0.2},
                            {"top", 0.9},
                            {"wspace", 0.2},
                            {"hspace", 0.2}}),
        };
        for (const Value &bad : damaged) {
            {
                h5::File f = h5::File::open(path, true);
                // The group path starts with "/", which is cut off because the lookup already
                // begins at the root.
                f.root().group(group.substr(1)).setAttribute("drawnlayout", bad);
                f.close();
            }
            // A new capture for each case, so the single expected log line belongs to this load.
            test::LogCapture log;
            Fig2DCore again;
            {
                h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
                again.loadfig(hf, figureGroups(hf).front().second);
            }
            QCOMPARE(again.setupio->ax_artistlist("ax0").size(), size_t(2));
            // An active layout engine means the next pass lays the figure out itself and does not
            // keep fixed margins.
            QVERIFY(again.fig->get_layout_engine() != "none");
            QVERIFY2(log.lines.filter("drawnlayout").filter("laid out afresh").size() == 1,
                     qPrintable(log.lines.join('\n')));
        }
    }

    // The export gives the file it wrote, or nothing when the dialog was cancelled; one that
    // cannot be written names its file once.
    void figureFileExportGivesTheFileWritten()
    {
        auto w = lineFigure();
        QTemporaryDir dir;
        QCOMPARE(w->exportorvfig(), std::string());
        // The filter is recorded although the dialog was cancelled, which shows that the dialog
        // was asked.
        QCOMPARE(asker.saveFilter, QStringList{"Orvane Figure File (*.orvfig)"});
        asker.saveName = dir.filePath("Chosen.orvfig");
        QCOMPARE(w->exportorvfig(), asker.saveName.toStdString());
        QVERIFY(QFile::exists(asker.saveName));
        const std::string given = dir.filePath("Given.orvfig").toStdString();
        QCOMPARE(w->exportorvfig(given), given);
        // The folder "gone" is never created, so the write has to fail.
        const std::string nowhere = dir.filePath("gone/Fig.orvfig").toStdString();
        try {
            w->exportorvfig(nowhere);
            QFAIL("a figure was written into a missing folder");
        } catch (const std::exception &e) {
            const QString text = e.what();
            // The cause reported from below may name the file too; the final message must not
            // repeat it.
            QCOMPARE(text.count(QString::fromStdString(nowhere)), 1);
            QVERIFY2(text.startsWith("could not save '" + QString::fromStdString(nowhere) + "': "),
                     e.what());
        }
    }

    void clipboardExports()
    {
        auto w = lineFigure();
        // Emptied first, so that neither wait below can be satisfied by older clipboard content.
        QGuiApplication::clipboard()->clear();
        w->copytoAi();
        // Written on a worker as well: the clipboard takes the text once it is done.
        QTRY_VERIFY(QGuiApplication::clipboard()->text().contains("</svg>"));
        const QString svg = QGuiApplication::clipboard()->text();
        QVERIFY(svg.contains("<svg"));
        QVERIFY(svg.trimmed().endsWith("</svg>"));
        QGuiApplication::clipboard()->clear();
        w->copyasbitmap();
        // Drawn on a worker: the clipboard takes the image once it is done.
        QTRY_VERIFY(!QGuiApplication::clipboard()->image().isNull());
        // The figure's whole pixels, as Agg's canvas takes them.
        QCOMPARE(QGuiApplication::clipboard()->image().width(), int(12 / 2.54 * 600));
    }

    // A kind registered from outside draws, is saved and read back through its record, and
    // opens the panel its record names.
    void aRegisteredWrapperKindDrawsSavesLoadsAndOpensItsPanel()
    {
        // Makes the kind known to the loader and names "Line2d" as its panel, which is why a
        // Linestyler is expected at the end. It must precede the load, and the registration stays
        // for the rest of the run.
        Artistobj::registerKind(wrapperKind<ToyLevel>("ToyLevel", "Line2d"));
        auto w = lineFigure();
        w->tag = ValueDict{{"widgettype", "figure"}, {"figtype", "line"}};
        auto toy = std::make_shared<ToyLevel>("level0", w->getaxobject("ax1"), 0.5);
        toy->create();
        w->addartist("ax1", toy->name, toy);
        QCOMPARE(toy->line()->ydata, (std::vector<double>{0.5, 0.5}));
        ValueDict style = toy->plotparm().dict();
        // A colour the line did not have before, so finding it after the reload proves that the
        // style came from the file.
        style.set("color", "#ff0000ff");
        toy->setPlotparm(Value(style));

        QTemporaryDir dir;
        const std::string path = dir.filePath("Toy.orvfig").toStdString();
        w->exportorvfig(path);
        Fig2DCore again;
        {
            h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
            again.loadfig(hf, figureGroups(hf).front().second);
        }
        // The cast succeeds only if the loader built this very class from the stored record.
        auto back = std::dynamic_pointer_cast<ToyLevel>(again.setupio->getartist("ax1", "level0"));
        QVERIFY(back);
        QCOMPARE(back->line()->ydata, (std::vector<double>{0.5, 0.5}));
        QCOMPARE(back->plotparm().dict().at("color"), Value("#ff0000ff"));

        back->setterwidget(&again);
        ArtistParmSetter *dlg = again.findChild<ArtistParmSetter *>();
        QVERIFY(dlg);
        QCOMPARE(dlg->windowTitle(), QString("level0 Parameter Setting"));
        QVERIFY(qobject_cast<Linestyler *>(dlg->setwidget));
        // Deleted while the artist and the window it belongs to are both alive.
        delete dlg;
    }

    void closeAsksAndSaveReopensTheSameSettings()
    {
        auto w = lineFigure();
        w->tag = ValueDict{{"widgettype", "figure"}, {"figtype", "line"}};
        QSignalSpy closed(w.get(), &Fig2DCore::closeSignal);
        // A refused close must leave everything as it was: no signal is sent and the window keeps
        // its settings model.
        asker.answer = QMessageBox::No;
        QVERIFY(!w->close());
        QCOMPARE(closed.count(), 0);
        QVERIFY(w->setupio);
        QTemporaryDir dir;
        const std::string path = dir.filePath("Line1.orvfig").toStdString();
        w->exportorvfig(path);
        // A copy taken while the window lives, to compare with the reopened figure after the
        // original is gone.
        const ValueDict before = w->parm();
        asker.answer = QMessageBox::Yes;
        QVERIFY(w->close());
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.at(0).at(1).toString(), QString("Line1"));
        w.reset();

        Fig2DCore again;
        h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
        const auto groups = figureGroups(hf);
        QCOMPARE(groups.size(), size_t(1));
        again.loadfig(hf, groups.front().second);
        QCOMPARE(again.setupio->ax_artistlist("ax0").size(), size_t(2));
        // Compared as text, which covers every entry and also their order.
        QCOMPARE(Value(again.parm().at("axesparm")).repr(), Value(before.at("axesparm")).repr());
        QCOMPARE(Value(again.parm().at("figprops")).repr(), Value(before.at("figprops")).repr());
        QCOMPARE(again.figtree->topLevelItem(0)->childCount(), 2);
    }

    // Each wrapper keeps the dialog it opened last and the panel it built last, null before
    // the first call and once that widget is gone: a line, a bar set and a 3-D scatter.
    void artistKeepsItsLastDialogAndPanel_data()
    {
        // Each row runs the test once. `row` selects the figure to build and `panelClass` is the
        // class name expected without its namespace.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("panelClass");
        QTest::newRow("line") << 0 << "Linestyler";
        QTest::newRow("bars") << 1 << "BarPatchSetsEditer";
        QTest::newRow("scatter3d") << 2 << "Scatterstyler";
    }
    void artistKeepsItsLastDialogAndPanel()
    {
        QFETCH(int, row);
        QFETCH(QString, panelClass);
        std::unique_ptr<Fig2DCore> w;
        std::shared_ptr<FigArtist> a;
        if (row == 0) {
            w = lineFigure();
            a = w->setupio->getartist("ax0", "line0");
        } else if (row == 1) {
            w = lineFigure();
            auto d = std::make_shared<BarData>();
            d->xcat = {"a", "b"};
            // One data series with a value for each of the two categories.
            d->y = {{1, 2}};
            a = std::make_shared<OrvBarpatch>("barpatch1", d, w->getaxobject("ax1"), false,
                                              "vertical", std::vector<std::string>{"A"},
                                              std::vector<std::string>{"Pore"});
            a->create();
            w->addartist("ax1", a->name, a);
        } else {
            auto s = std::make_unique<Scattering3D>();
            const auto col = [](std::vector<double> v, const char *n) {
                return OrvSeriers(frame::Series(frame::Column::float64(std::move(v))),
                                  ValueList{Value(n), Value(""), Value(""), Value("float64")});
            };
            s->_plot(PlotInput::fromRoles({{"X", {col({0, 1, 2}, "x")}},
                                           {"Y", {col({2, 1, 0}, "y")}},
                                           {"Z", {col({1, 1, 2}, "z")}}}));
            // The artist is taken while `s` still owns the window; after the move below `s` is
            // null.
            a = s->setupio->getartist("ax0", "sc3d0");
            w = std::move(s);
        }
        QVERIFY(a);
        QVERIFY(a->parmsetdialog().isNull());
        QVERIFY(a->editer().isNull());
        w->show();

        a->setterwidget(w.get());
        QPointer<QWidget> first = a->parmsetdialog();
        QVERIFY(qobject_cast<ArtistParmSetter *>(first.data()));
        QVERIFY(first->isVisible());
        // A second call opens another dialog and leaves the first one open; the artist tracks only
        // the newest.
        a->setterwidget(w.get());
        QPointer<QWidget> second = a->parmsetdialog();
        QVERIFY(second && second != first);
        QVERIFY(first);
        delete second.data();
        // Deleting the newest dialog gives null. The artist does not fall back to the first, which
        // still exists at this point.
        QVERIFY(a->parmsetdialog().isNull());
        delete first.data();

        // Parent for the panels; one not deleted below goes with it at the end of the test.
        QWidget holder;
        const QPointer<QWidget> panel = a->getuiparmsetter(&holder);
        QVERIFY(panel);
        // Keeps only what follows the last "::", so a class inside namespaces compares by its bare
        // name.
        QCOMPARE(QString(panel->metaObject()->className()).section("::", -1), panelClass);
        QCOMPARE(panel->parentWidget(), &holder);
        QCOMPARE(a->editer().data(), panel.data());
        // Optional pictures for inspection: with the variable set to a folder, the row "line"
        // writes artistpanel_line.png there. The checks do not depend on it.
        if (qEnvironmentVariableIsSet("ORVANE_SCREENSHOTS")) {
            panel->resize(panel->sizeHint());
            panel->grab().save(qEnvironmentVariable("ORVANE_SCREENSHOTS") + "/artistpanel_" +
                               QTest::currentDataTag() + ".png");
        }
        // As with the dialogs, a second panel replaces the first in editer() without deleting it.
        const QPointer<QWidget> again = a->getuiparmsetter(&holder);
        QVERIFY(panel && again != panel);
        QCOMPARE(a->editer().data(), again.data());
        delete again.data();
        QVERIFY(a->editer().isNull());
    }

private:
    // init() installs its address as the global asker, so it is a member that lives as long as the
    // test object and is detached in cleanup().
    RecordingAsker asker;
};

// Supplies main() with a QApplication, which the widgets need. The moc output has to be included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FigureCoreTest)
#include "figurecore_test.moc"
