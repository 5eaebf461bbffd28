// Round trips through the real artists: an event table drawn as a histogram, kernel-density
// polygons, a stacked area, a shaded span, box plots, violins, a pie, a confidence ellipse
// and a bar set with error bars; its settings through the panel the registry
// names, back into the artist, and through a new panel again: equal to the type and the key
// order, and the drawing unchanged when nothing was edited. Then apply-to-all as
// "Figure Options" does it over five panels of a kind.
#include "apps/visualization/figureeditwidget/artistsetter/boxprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/histlinefitprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/histprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/polygonprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/violinprefs.h"
#include "apps/visualization/figureeditwidget/figpropssetter/artisteditlookup.h"
#include "apps/visualization/figureeditwidget/figpropssetter/propertysetters.h"
#include "apps/visualization/orvfig/artist/orvbarpatch.h"
#include "apps/visualization/orvfig/artist/orvbox.h"
#include "apps/visualization/orvfig/artist/orvellipse.h"
#include "apps/visualization/orvfig/artist/orvhistpatch.h"
#include "apps/visualization/orvfig/artist/orvinfspan.h"
#include "apps/visualization/orvfig/artist/orvkdepolygon.h"
#include "apps/visualization/orvfig/artist/orvpie.h"
#include "apps/visualization/orvfig/artist/orvstackpg.h"
#include "apps/visualization/orvfig/artist/orvviolin.h"
#include "apps/visualization/orvfig/base/figurestore.h"
#include "lib/frame/frame.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"

#include "ui_histstyler.h"

#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "support/qtestmain.h"
#include <memory>

// Each test starts from a Scene, which owns a one-plot figure and its store, and most of them take
// their artist from drawn(). panelFor() builds the panel for a registry kind from an artist's
// plotparm() and loads it, so readsetting() can be handed to applyset() and the figure rendered
// again. Dictionaries are compared as printed text through strict(), drawings as images. Where a
// panel is read, the order is fixed: create the artist, build the panel, call writesetting(), then
// edit, click or read.
Q_DECLARE_METATYPE(orvane::ValueDict)

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Five events of a recording: relative blockade, dwell time (ms), and a second level.
const std::vector<double> kBlockade{0.12345, 0.2071, 0.2533, 0.3148, 0.31902, 0.4127,
                                    0.4488,  0.5013, 0.5299, 0.6871, 0.71234, 0.9021};
// One dwell time per entry of kBlockade, in the same order. The two must stay equally long,
// because they become columns of one frame and the x and y of the ellipse.
const std::vector<double> kDwell{0.5, 1.25, 0.75, 2.0, 3.5, 1.0, 0.25, 4.0, 2.5, 1.5, 0.8, 6.0};

// Builds a new frame on each call, so artists made from it share no data with each other. The
// frame is const and held by a shared pointer, so it lives as long as its last user.
std::shared_ptr<const frame::Frame> eventTable()
{
    return std::make_shared<const frame::Frame>(
        frame::Frame::fromColumns({{Value("blockade"), frame::Column::float64(kBlockade)},
                                   {Value("dwell"), frame::Column::float64(kDwell)}}));
}

// Turns a dictionary into its printed form, where key order and value types count as well as the
// values. A plain look at the numbers would not tell 2 from 2.0.
std::string strict(const ValueDict &d)
{
    return Value(d).repr();
}

// The store is given the address of the figure member, so a copied or moved Scene would have a
// store that refers to another object's figure. The tests create it on the stack and pass it by
// reference.
struct Scene {
    plot::Figure figure;
    // Members are built in the order they are declared, so figure already exists when its address
    // is taken here, and it is destroyed after the store. Swapping the two lines would break both.
    // The callback does nothing.
    Figurestore store{&figure, [] {}};
    plot::Axes *ax = nullptr;
    Scene()
    {
        // The grid comes first, because the subplot takes its only cell, 0, 0, from it, and the
        // subplot must exist before addaxs() can register it. The name "ax0" given there is the
        // one drawn() files its artists under.
        store.gs = figure.add_gridspec(1, 1);
        ax = figure.add_subplot(store.gs->cell(0, 0));
        store.addaxs(
            ax, "ax0", {},
            Value(ValueDict{{"row", Value::tuple({0, 0})}, {"col", Value::tuple({0, 0})}}));
    }
    // Renders with the same setting on each call, so two images of an unchanged figure have the
    // same size and can be compared with QCOMPARE.
    QImage image() const { return plot::renderFigure(figure, 50); }
};

// Builds one artist from fixed data, draws it and registers it with the scene's store. A kind that
// no branch names ends in the last else and gives a shaded span; "infspan" is reached that way.
// Each kind has its own artist name, so screenshots() can draw nine of them into one Scene.
std::shared_ptr<FigArtist> drawn(const QString &kind, Scene &s)
{
    std::shared_ptr<FigArtist> a;
    if (kind == "histpatch") {
        a = std::make_shared<OrvHistPatch>(
            "hist0", std::make_shared<HistData>(HistData{kBlockade, {}}), s.ax, "blockade");
    } else if (kind == "kdePolygon") {
        // The first label contains a comma, and throughTheArtist() depends on that: if the panel
        // joined and split labels at commas, these two would come back as three.
        a = std::make_shared<OrvKDEPolygons>("kde0", eventTable(), s.ax,
                                             std::vector<std::string>{"blockade, rel", "dwell"},
                                             std::vector<std::string>{"", "ms"});
    } else if (kind == "stackpolygon") {
        // Two layers of four values over x from 0 to 3, so each layer is as long as the x list.
        // Stacked, they reach 3, 3, 3 and 4.
        a = std::make_shared<OrvStackPg>(
            "pg0",
            std::make_shared<StackData>(StackData{{0, 1, 2, 3}, {{1, 2, 1, 3}, {2, 1, 2, 1}}}),
            s.ax);
    } else if (kind == "box") {
        a = std::make_shared<OrvBoxPatch>("box0", eventTable(), s.ax,
                                          std::vector<std::string>{"blockade", "dwell"});
    } else if (kind == "violin") {
        a = std::make_shared<OrvViolin>("violin0", eventTable(), s.ax, Value(),
                                        std::vector<std::string>{"blockade", "dwell"});
    } else if (kind == "pie") {
        // Events by how many levels they pass through.
        a = std::make_shared<OrvPie>(
            "pie0", std::make_shared<PieData>(PieData{{"one level", "two", "three"}, {7, 3, 2}}),
            s.ax, Value(),
            Value(ValueDict{{"explode", Value()},
                            {"autopct", "%1.1f%%"},
                            {"pctdistance", 0.6},
                            {"labeldistance", 1.1},
                            {"startangle", 90},
                            {"radius", 1},
                            {"shadow", false},
                            {"normalize", true}}));
    } else if (kind == "ellipse") {
        // Blockade is x and dwell is y, paired by position, so the first point is (0.12345, 0.5).
        a = std::make_shared<OrvEllipse>("ellipse0",
                                         std::make_shared<XYData>(XYData{kBlockade, kDwell}), s.ax,
                                         NamePair{"blockade", "dwell"}, NamePair{"", "ms"});
    } else if (kind == "barpatchsets") {
        // Mean dwell per blockade class, two recordings, the first with its spread.
        auto d = std::make_shared<BarData>();
        d->xcat = {"low", "mid", "high"};
        // One row per recording and one value per class in xcat: 1.9 is the "mid" bar of pore A
        // and 2.2 that of pore B.
        d->y = {{0.83, 1.9, 2.7}, {1.1, 2.2, 3.05}};
        // One row of errors against two rows of y. Its three values belong to the three bars of
        // the first row, and the second recording has none, so the case covers a mix of sets with
        // and without error bars.
        d->yerr = std::vector<std::vector<double>>{{0.35, 0.92, 1.6}};
        a = std::make_shared<OrvBarpatch>("barpatch0", d, s.ax, false, "vertical",
                                          std::vector<std::string>{"pore A", "pore B"},
                                          std::vector<std::string>{"class", "class"});
    } else {
        // Reached by "infspan". The span covers x from 0.2 to 0.4 and y from 0 to 1, and its
        // settings are edited by the "polygon" panel, not by one named after the artist.
        a = std::make_shared<OrvInfSpan>(
            "infspan0", s.ax,
            Value(ValueDict{
                {"spantype", "vspan"}, {"xmin", 0.2}, {"xmax", 0.4}, {"ymin", 0}, {"ymax", 1}}));
    }
    // The artist is drawn before it is returned, so callers can take plotparm() and a reference
    // image straight away.
    a->create();
    s.store.addartist("ax0", a->name, a);
    return a;
}

// Returns a panel that already shows the given settings. Despite its name, writesetting() fills
// the widgets from the dictionary; readsetting() goes the other way. The panel has no parent, so
// the unique_ptr is its only owner, and a caller may read from the temporary because the
// dictionary is kept by value.
std::unique_ptr<SettingPanel> panelFor(const std::string &kind, const Value &parm)
{
    std::unique_ptr<SettingPanel> p(panelKind(kind).make(parm.dict(), nullptr));
    p->writesetting();
    return p;
}

} // namespace

// Qt Test runs the private slots as test functions, and a slot whose name ends in _data supplies
// the rows for the one it is named after. A new artist kind needs a branch in drawn() as well as a
// row.
class DistRoundTripTest : public QObject {
    Q_OBJECT
private slots:
    void throughTheArtist_data();
    void throughTheArtist();
    void registryBuildsEachKind();
    void applyToAllAsTheHostDoes();
    void singleArtistHostAppliesTheRead();
    void screenshots();
};

void DistRoundTripTest::throughTheArtist_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("registryKind");
    for (const char *k : {"histpatch", "kdePolygon", "stackpolygon", "box", "violin", "pie",
                          "ellipse", "barpatchsets"})
        QTest::newRow(k) << QString(k) << QString(k);
    // The only row where the two columns differ: drawn() needs the artist kind, the registry the
    // panel kind. All other rows use one name for both.
    QTest::newRow("shaded span") << "infspan"
                                 << "polygon";
}

void DistRoundTripTest::throughTheArtist()
{
    QFETCH(QString, kind);
    QFETCH(QString, registryKind);
    Scene s;
    std::shared_ptr<FigArtist> a = drawn(kind, s);
    const std::string kindName = registryKind.toStdString();
    // Taken before any applyset(), as the reference for an unedited drawing.
    const QImage before = s.image();
    const ValueDict first = panelFor(kindName, a->plotparm())->readsetting();
    // Drawing with the untouched panel's settings changes nothing that shows, and a second
    // pass gives the same dictionary to the type.
    a->applyset(Value(first), false);
    const QImage settled = s.image();
    QCOMPARE(settled, before);
    // A second, new panel is loaded from what the artist reports after the apply. A value that
    // applyset() stored in another type, or a key it dropped or moved, would show up here as
    // different text.
    const ValueDict second = panelFor(kindName, a->plotparm())->readsetting();
    QCOMPARE(strict(second), strict(first));
    // Applying the second read must also leave the picture alone, so repeated OK clicks cannot
    // make it drift.
    a->applyset(Value(second), false);
    QCOMPARE(s.image(), settled);
    if (kind == "histpatch") {
        // The loaded range comes back to its last digit, the bins stay where they were.
        QCOMPARE(first.at("range").items()[0], Value(0.12345));
        // 0.12345 and 0.9021 are the smallest and largest entries of kBlockade. A panel that
        // rounded the range to three decimals would give 0.123 for the first and fail.
        QCOMPARE(first.at("range").items()[1], Value(0.9021));
    }
    if (kind == "kdePolygon") // a label holding a comma stays one label
        QCOMPARE(first.at("label").items().size(), size_t(2));
}

// Checks which class the registry makes for a kind and that it passes the parent on. The panels
// get an empty dictionary and are never loaded, so these kinds must be constructible without any
// settings. Two kinds, "kdePolygon" and "stackpolygon", share one class.
void DistRoundTripTest::registryBuildsEachKind()
{
    const std::vector<std::pair<std::string, const char *>> kinds{
        {"histpatch", "orvane::visualization::Histstyler"},
        {"box", "orvane::visualization::Boxstyler"},
        {"violin", "orvane::visualization::Violinstyler"},
        {"kdePolygon", "orvane::visualization::KDEPolygonstyler"},
        {"stackpolygon", "orvane::visualization::KDEPolygonstyler"},
        {"polygonv2", "orvane::visualization::Polygonstyler2"},
        {"polygon", "orvane::visualization::Polygonstyler"},
        {"barpatch", "orvane::visualization::Barpatchstyler"},
        {"barpatchsets", "orvane::visualization::BarPatchSetsEditer"},
        {"pie", "orvane::visualization::Piestyler"},
        {"ellipse", "orvane::visualization::Ellipsestyler"}};
    QWidget host;
    for (const auto &[kind, cls] : kinds) {
        // Both the unique_ptr and the parent would delete the panel. The pointer goes out of scope
        // at the end of each round, and the panel then takes itself off the host's child list, so
        // the host, which lives longer, finds nothing left to delete.
        std::unique_ptr<SettingPanel> p(panelKind(kind).make(ValueDict{}, &host));
        // className() gives the most derived class that has Q_OBJECT, namespace included. A panel
        // class without that macro would report its base class and fail here.
        QCOMPARE(p->metaObject()->className(), cls);
        QCOMPARE(p->parentWidget(), &host);
    }
}

// "Figure Options" merges what one panel emits into its siblings' settings and reloads them.
void DistRoundTripTest::applyToAllAsTheHostDoes()
{
    Scene s;
    std::vector<std::shared_ptr<FigArtist>> hists;
    std::vector<std::unique_ptr<SettingPanel>> panels;
    // Five artists with the same data in one plot, each with its own panel, named hist0 to hist4.
    for (int i = 0; i < 5; ++i) {
        auto h = std::make_shared<OrvHistPatch>(
            "hist" + std::to_string(i), std::make_shared<HistData>(HistData{kDwell, {}}), s.ax);
        h->create();
        hists.push_back(h);
        std::unique_ptr<SettingPanel> p(panelKind("histpatch").make(h->plotparm().dict(), nullptr));
        // The name sent with applyall is the panel's object name, so it is set before anything is
        // clicked; the slot below expects "hist2".
        p->setObjectName(QString::fromStdString(h->name));
        p->writesetting();
        panels.push_back(std::move(p));
    }
    int emits = 0;
    // Each panel is connected, as any of them could be the sender. The sender's pointer is copied
    // into the lambda, because the loop variable p is gone by the time of the click; the panels
    // and the counter are captured by reference and outlive it.
    for (auto &p : panels)
        connect(p.get(), &SettingPanel::applyall, this,
                [&, sender = p.get()](const QString &name, const ValueDict &parm) {
                    ++emits;
                    // A failed comparison in here returns from the lambda only. The test function
                    // goes on, but is still reported as failed.
                    QCOMPARE(name, QString("hist2"));
                    for (auto &other : panels) {
                        if (other.get() == sender)
                            continue;
                        // update() merges, so keys the sender did not emit keep the sibling's own
                        // values. Changing settingparm does not touch the widgets; writesetting()
                        // has to follow to show the result.
                        other->settingparm.update(parm);
                        other->writesetting();
                    }
                });
    // The cast holds because the registry makes a Histstyler for "histpatch", which
    // registryBuildsEachKind() checks. It is needed to reach the form's widgets.
    auto *source = static_cast<Histstyler *>(panels[2].get());
    source->form()->histlabeledit->setText("all events");
    source->form()->binnum->setValue(7);
    source->form()->bincheck->setChecked(false);
    source->form()->pbt_applytoall->click();
    // One click gives one signal: reloading the four siblings must not make them emit in turn, or
    // the slot would run again for each.
    QCOMPARE(emits, 1);
    for (auto &p : panels) {
        const ValueDict back = p->readsetting();
        QCOMPARE(back.at("label"), Value("all events"));
        QCOMPARE(back.at("bins"), Value(7));
        // The loop includes the sender. With equal data behind all five, the whole dictionaries
        // must match, not just the two edited settings.
        QCOMPARE(strict(back), strict(source->readsetting()));
    }
}

// The single-artist dialog: the panel of the kind inside it, loaded, and OK hands the artist
// what the untouched panel reads, which draws the same bars.
void DistRoundTripTest::singleArtistHostAppliesTheRead()
{
    Scene s;
    std::shared_ptr<FigArtist> hist = drawn("histpatch", s);
    const QImage before = s.image();
    QWidget window;
    window.show();
    // The dialog deletes itself after OK, so it is created with new and watched by a QPointer,
    // which turns null at that moment. Until then the window is its parent and would clean it up
    // if the test ended early.
    QPointer<ArtistParmSetter> host =
        new ArtistParmSetter(hist->plotparm().dict(), "histpatch", &window);
    QCOMPARE(host->setwidget->metaObject()->className(), "orvane::visualization::Histstyler");
    QCOMPARE(host->setwidget->parentWidget(), host.data());
    std::vector<ValueDict> sent;
    // The dictionary is copied into the vector, so it can still be used after the dialog is gone.
    connect(host, &ArtistParmSetter::parmSignal, this,
            [&](const ValueDict &p, bool) { sent.push_back(p); });
    // Loads the inner panel. Without this call OK would send what the empty widgets hold, not the
    // artist's settings.
    host->writesetting();
    host->show();
    host->findChild<QPushButton *>("bt_ok")->click();
    QCOMPARE(sent.size(), size_t(1));
    QCOMPARE(sent[0].size(), size_t(12));
    // The dialog only sends a signal, so the test applies the settings itself, as the receiver
    // would.
    hist->applyset(Value(sent[0]), false);
    QCOMPARE(s.image(), before);
    // The deletion may need the event loop. QTRY_VERIFY keeps processing events until the pointer
    // is null, or fails after its timeout.
    QTRY_VERIFY(!host);
}

// With ORVANE_SHOT_DIR set, saves each panel loaded from a real artist's settings (or the
// kind's own dictionary) as <kind>.png there, to be looked at against the forms.
void DistRoundTripTest::screenshots()
{
    // Read first, so that a normal run is skipped before anything is drawn.
    const QByteArray dir = qgetenv("ORVANE_SHOT_DIR");
    if (dir.isEmpty())
        QSKIP("ORVANE_SHOT_DIR not set");
    // All artists pile up in one plot. That does no harm here, since only their settings are used
    // and the figure is never rendered.
    Scene s;
    std::vector<std::pair<std::string, ValueDict>> shots;
    for (const char *k : {"histpatch", "kdePolygon", "stackpolygon", "box", "violin", "pie",
                          "ellipse", "barpatchsets"})
        shots.emplace_back(k, drawn(k, s)->plotparm().dict());
    shots.emplace_back("polygon", drawn("infspan", s)->plotparm().dict());
    shots.emplace_back("polygonv2", ValueDict{{"label", "pore"},
                                              {"pygonfc", "#2ca02c80"},
                                              {"edgewidth", 1.0},
                                              {"edgecolor", "#000000ff"}});
    // Used as a nested dictionary in the bar label settings below.
    const ValueDict font{
        {"family", "DejaVu Sans"}, {"style", "normal"}, {"weight", "bold"}, {"size", 9}};
    shots.emplace_back("barpatch", ValueDict{{"barparm", ValueDict{{"label", "events"},
                                                                   {"linewidth", 1.0},
                                                                   {"linestyle", "--"},
                                                                   {"egcolor", "#000000ff"},
                                                                   {"fccolor", "#1f77b4ff"},
                                                                   {"hatch", "x*"},
                                                                   {"fill", true},
                                                                   {"width", 0.8}}},
                                             {"barlabelparm", ValueDict{{"exist", true},
                                                                        {"label_type", "center"},
                                                                        {"padding", 3.0},
                                                                        {"fontdict", font},
                                                                        {"color", "#000000ff"},
                                                                        {"fmt", "%.2f"}}}});
    // This kind does not go through the registry: the loop below creates its panel directly, by
    // comparing the name.
    shots.emplace_back("histfitline",
                       ValueDict{{"barparm", ValueDict{{"label", "dwell"},
                                                       {"linewidth", 0.5},
                                                       {"linestyle", "-"},
                                                       {"fccolor", "#1f77b480"},
                                                       {"egcolor", "#000000ff"},
                                                       {"hatch", "/o"},
                                                       {"fill", true}}},
                                 {"lineparm", ValueDict{{"linelabel", "exponential fit"},
                                                        {"linewidth", 2.0},
                                                        {"linestyle", "--"},
                                                        {"drawstyle", "default"},
                                                        {"linecolor", "#d62728ff"},
                                                        {"markerstyle", "o"},
                                                        {"markersize", 4.5},
                                                        {"markeredgewidth", 1.0},
                                                        {"markeredgecolor", "#d62728ff"},
                                                        {"markerfacecolor", "#ffffffff"},
                                                        {"fillstyle", "full"}}}});
    for (const auto &[kind, parm] : shots) {
        // The layout and the panel become children of this host and are deleted with it at the end
        // of each round, so neither needs an owner of its own.
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        SettingPanel *p = kind == "histfitline" ? new Histfitlinestyler(parm, &host)
                                                : panelKind(kind).make(parm, &host);
        layout->addWidget(p);
        p->writesetting();
        host.show();
        // Waits until the window is really on screen, so that the grab shows the final layout. A
        // timeout fails the test.
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // save() does not create directories and returns false if it cannot write, so a wrong
        // ORVANE_SHOT_DIR fails here instead of passing without pictures.
        QVERIFY(
            host.grab().save(QString::fromUtf8(dir) + "/" + QString::fromStdString(kind) + ".png"));
    }
}

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included at the end,
// after the class is complete.
ORVANE_QTEST_MAIN(DistRoundTripTest)
#include "distroundtrip_test.moc"
