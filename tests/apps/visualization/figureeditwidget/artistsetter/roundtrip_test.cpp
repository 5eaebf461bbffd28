// Round trips through the real artists: a wrapper drawn from an event table, its settings
// loaded into its panel, read back, applied, read from the wrapper again into a new panel and
// read back: equal type for type and in key order, equal to what the wrapper gave, and the
// drawing pixel for pixel unchanged. Kinds without a wrapper here go round from their own
// dictionaries. Then "apply to all" as Figure Options does it over five panels of a kind.
#include "apps/visualization/figureeditwidget/artistsetter/errorbarprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/eventprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/histlinefitprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/linefillprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/lineprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/linexyerrorprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/lineyoffsetprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/stemprefs.h"
#include "apps/visualization/figureeditwidget/figpropssetter/artisteditlookup.h"
#include "apps/visualization/figureeditwidget/mpltool/linestyledialog.h"
#include "apps/visualization/orvfig/artist/orvevplot.h"
#include "apps/visualization/orvfig/artist/orvinfline.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/orvlinewithfill.h"
#include "apps/visualization/orvfig/artist/orvstem.h"
#include "apps/visualization/orvfig/artist3d/orvline3d.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "widget/basewidget/asker.h"

#include <QDoubleSpinBox>
#include <QTest>

#include "support/qtestmain.h"
#include <functional>
#include <memory>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// A small event table: per event its dwell time (ms), blockade (pA) and level count.
struct EventTable {
    // The columns are parallel: index i is the same event in each, so all three keep eight values
    // and an event is added or removed in all of them at once. The spread in bandArtist has to
    // match this length too.
    std::vector<double> dwell{0.42, 1.8, 0.95, 3.2, 0.27, 2.4, 1.1, 0.66};
    std::vector<double> blockade{182.5, 240.1, 201.7, 265.3, 176.0, 251.9, 215.4, 190.2};
    std::vector<double> levels{1, 2, 1, 3, 1, 2, 2, 1};
};

// repr keeps integers and floats apart and follows the key order, so this is stricter than
// comparing the values.
bool same(const Value &a, const Value &b)
{
    return a.repr() == b.repr();
}

// Holds one figure, its axes and the wrapper under test. figure must come before ax, whose
// initialiser calls into it; members are destroyed in reverse, so the hold on the wrapper is
// released before the figure goes away. Tests that keep their own pointer to the wrapper declare
// it after the Trip, so that one goes first as well.
struct Trip {
    plot::Figure figure;
    plot::Axes *ax = figure.add_subplot();
    std::shared_ptr<FigArtist> artist;
};

// The drawing of the figure, for comparing before and after.
QImage drawn(const plot::Figure &f)
{
    return plot::renderFigure(f, 60);
}

// Equal key by key, type for type, whatever the order.
bool sameEntries(const ValueDict &a, const ValueDict &b)
{
    // Without the size check, extra keys in b would pass, since the loop looks only at the keys of
    // a: {x: 1} against {x: 1, y: 2} would find no difference.
    if (a.size() != b.size())
        return false;
    for (const auto &[k, v] : a)
        if (!b.contains(k) || !same(v, b.at(k)))
            return false;
    return true;
}

// Loads the wrapper's settings into the kind's panel from the registry, reads them back,
// applies the read-back, and does the same again on what the wrapper then holds. The panel
// gives its keys in its own order; `wrapperOrder` when that is the wrapper's too.
void roundTrip(Trip &t, const std::string &kind, bool wrapperOrder = true)
{
    // The picture is taken before anything is applied, so a change that applyset makes to the
    // drawing shows in the last check.
    const QImage before = drawn(t.figure);
    const ValueDict given = t.artist->plotparm().dict();
    // make is given no parent, so the unique_ptr is the panel's only owner and deletes it.
    std::unique_ptr<SettingPanel> first(panelKind(kind).make(given, nullptr));
    first->writesetting();
    const ValueDict read = first->readsetting();
    // With wrapperOrder false the order is ignored at the top level only: each value is still
    // compared by repr, the key order of nested dictionaries included.
    QVERIFY2(wrapperOrder ? same(Value(read), Value(given)) : sameEntries(read, given),
             (Value(read).repr() + "\n != \n" + Value(given).repr()).c_str());
    t.artist->applyset(Value(read), true);
    // The second panel starts from what the wrapper holds after applyset, not from read, so a key
    // that the wrapper drops or converts is caught here. Both sides now come from a panel, so the
    // key order must agree whatever wrapperOrder says.
    std::unique_ptr<SettingPanel> second(
        panelKind(kind).make(t.artist->plotparm().dict(), nullptr));
    second->writesetting();
    QVERIFY(same(Value(second->readsetting()), Value(read)));
    QCOMPARE(drawn(t.figure), before);
}

// Types and key order are those the line panel gives back, because kindsWithoutAWrapper compares
// by repr: 1.5 and 6.0 are floats, marker 5 is an integer. Another order, or 6 in place of 6.0,
// would fail there. The one colour goes to both the line and the marker edge.
ValueDict lineKeys(const char *color)
{
    return ValueDict{
        {"linelabel", "mean"},       {"linewidth", 1.5},       {"linestyle", "-."},
        {"drawstyle", "steps-post"}, {"linecolor", color},     {"markerstyle", 5},
        {"markersize", 6.0},         {"markeredgewidth", 1.0}, {"markeredgecolor", color},
        {"markerfacecolor", "none"}, {"fillstyle", "top"}};
}

// The style parts are filled in even when exist is false, so the "no error bars" row also checks
// that switched-off bars keep their line and marker settings.
ValueDict errorPart(bool exist)
{
    return ValueDict{
        {"exist", exist},
        {"errorline",
         ValueDict{{"linewidth", 1.0}, {"linestyle", "-"}, {"linecolor", "#2ca02cff"}}},
        {"errormarker", ValueDict{{"markerstyle", "_"},
                                  {"markersize", 8.0},
                                  {"markeredgewidth", 1.0},
                                  {"markeredgecolor", "#2ca02cff"},
                                  {"markerfacecolor", "#2ca02cff"},
                                  {"fillstyle", "full"}}}};
}

} // namespace

class RoundTripTest : public QObject {
    Q_OBJECT
private slots:
    void lineArtist();
    void referenceLine();
    void line3dArtist();
    void bandArtist();
    void stemArtist();
    void eventRaster();
    void kindsWithoutAWrapper_data();
    void kindsWithoutAWrapper();
    void applyToAllAsFigureOptionsDoes();
    void screenshots();
};

void RoundTripTest::lineArtist()
{
    const EventTable ev;
    Trip t;
    auto data = std::make_shared<XYData>(XYData{ev.dwell, ev.blockade});
    auto w = std::make_shared<OrvLine2d>("line0", data, t.ax, NamePair{"Dwell", "Blockade"},
                                         NamePair{"ms", "pA"});
    w->create();
    t.artist = w;
    roundTrip(t, "Line2d");
    // With markers and a style the panel must carry back.
    ValueDict styled = lineKeys("#d62728ff");
    // lineKeys brings the label "mean"; it is replaced by the name the wrapper was built with.
    styled.set("linelabel", "line0");
    w->applyset(Value(styled), true);
    roundTrip(t, "Line2d");
    roundTrip(t, "line3d"); // the same panel
}

void RoundTripTest::line3dArtist()
{
    const EventTable ev;
    Trip t;
    // Trip starts with the axes of a plain add_subplot. They are removed first and t.ax is set to
    // the new 3D ones, so the wrapper below is not built on the old pointer.
    t.figure.delaxes(t.ax);
    t.ax = t.figure.add_subplot(1, 1, 1, "3d");
    auto data = std::make_shared<XYZData>(XYZData{ev.dwell, ev.blockade, ev.levels});
    auto w = std::make_shared<OrvLine3d>("line3d0", data, t.ax,
                                         NameTriple{"Dwell", "Blockade", "Levels"},
                                         NameTriple{"ms", "pA", ""});
    w->create();
    t.artist = w;
    roundTrip(t, "line3d");
    ValueDict styled = lineKeys("#17becfff");
    styled.set("linelabel", "line3d0");
    w->applyset(Value(styled), true);
    roundTrip(t, "line3d");
}

void RoundTripTest::referenceLine()
{
    Trip t;
    auto w = std::make_shared<OrvInfLine>(
        "infline0", t.ax,
        Value(ValueDict{{"linetype", "HLine"}, {"pos", 201.7}, {"min", 0.0}, {"max", 1.0}}));
    w->create();
    t.artist = w;
    roundTrip(t, "Line2d"); // the reference line opens the line's panel
}

void RoundTripTest::bandArtist()
{
    const EventTable ev;
    // The mean blockade with its spread as a band, and the same line drawn without one.
    for (const bool banded : {true, false}) {
        // A new Trip for each pass keeps the first band out of the second figure, whose picture
        // must show the line alone.
        Trip t;
        // Left empty, the optional tells the wrapper that there is no band; the settings then
        // carry exist as false, which is checked below.
        std::optional<std::vector<double>> spread;
        if (banded)
            spread = std::vector<double>{12.1, 30.4, 18.9, 41.0, 9.7, 27.3, 22.8, 15.5};
        auto data = std::make_shared<XYErrData>(XYErrData{ev.dwell, ev.blockade, spread});
        auto w =
            std::make_shared<OrvLine2dfill>(banded ? "errfill0" : "errfill1", data, t.ax,
                                            NamePair{"Dwell", "Blockade"}, NamePair{"ms", "pA"});
        w->create();
        t.artist = w;
        if (banded) {
            roundTrip(t, "Line2d_fill");
            continue;
        }
        // Without a band the panel gives what a band would be drawn with, opacity first; the
        // line part and the drawing come back unchanged.
        const QImage before = drawn(t.figure);
        const ValueDict given = w->plotparm().dict();
        std::unique_ptr<SettingPanel> first(panelKind("Line2d_fill").make(given, nullptr));
        first->writesetting();
        const ValueDict read = first->readsetting();
        QVERIFY(same(read.at("lineparm"), given.at("lineparm")));
        QVERIFY(same(read.at("fillparm").dict().at("exist"), Value(false)));
        // roundTrip cannot be used for this pass: it ignores the order only at the top level,
        // while the order that differs here sits two levels down, in pgparm.
        QVERIFY(sameEntries(read.at("fillparm").dict().at("pgparm").dict(),
                            given.at("fillparm").dict().at("pgparm").dict()));
        w->applyset(Value(read), true);
        std::unique_ptr<SettingPanel> second(
            panelKind("Line2d_fill").make(w->plotparm().dict(), nullptr));
        second->writesetting();
        QVERIFY(same(Value(second->readsetting()), Value(read)));
        QCOMPARE(drawn(t.figure), before);
    }
}

void RoundTripTest::stemArtist()
{
    const EventTable ev;
    Trip t;
    auto data = std::make_shared<XYData>(XYData{ev.dwell, ev.levels});
    auto w = std::make_shared<OrvStem>("stem0", data, t.ax, NamePair{"Dwell", "Levels"},
                                       NamePair{"ms", ""}, Value(), "C2-.");
    w->create();
    t.artist = w;
    roundTrip(t, "stem");
}

void RoundTripTest::eventRaster()
{
    const EventTable ev;
    Trip t;
    auto data = std::make_shared<EventData>(EventData{{ev.dwell, ev.levels}});
    auto w =
        std::make_shared<OrvEvent>("ev1", data, t.ax, std::vector<std::string>{"Dwell", "Levels"});
    // Set before create, so that the first drawing already has this orientation.
    w->setOrientation("horizontal");
    w->create();
    t.artist = w;
    // The raster keeps its width last, the panel second.
    roundTrip(t, "ev", false);
}

void RoundTripTest::kindsWithoutAWrapper_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<ValueDict>("settings");
    // The opacity agrees with the colour: the byte 33 is 51, and 51 / 255 is 0.2, so neither value
    // changes on the way.
    QTest::newRow("band") << "Line2d_fill"
                          << ValueDict{
                                 {"lineparm", lineKeys("#1f77b4ff")},
                                 {"fillparm", ValueDict{{"exist", true},
                                                        {"pgparm", ValueDict{{"fc", "#1f77b433"},
                                                                             {"alpha", 0.2}}}}}};
    // Without a band the colour's ff byte does not override the opacity: 0.2 must come back, not
    // 1.0. alpha stands before fc because that is the order the panel gives in this case, and the
    // comparison is by repr.
    QTest::newRow("band without a band")
        << "Line2d_fill"
        << ValueDict{
               {"lineparm", lineKeys("#1f77b4ff")},
               {"fillparm", ValueDict{{"exist", false},
                                      {"pgparm", ValueDict{{"alpha", 0.2}, {"fc", "#1f77b4ff"}}}}}};
    QTest::newRow("error bars") << "errorbar" << errorPart(true);
    QTest::newRow("no error bars") << "errorbar" << errorPart(false);
    // One direction is off and the other on, so swapped or shared x and y settings would show.
    QTest::newRow("line with error bars")
        << "LineXYerrEditer"
        << ValueDict{
               {"lineparm", lineKeys("#9467bdff")},
               {"errorparm", ValueDict{{"xerr", errorPart(false)}, {"yerr", errorPart(true)}}}};
    ValueDict offset = lineKeys("#8c564bff");
    // An offset this small is lost if a field rounds it to a few decimals; the comparison by repr
    // demands every digit.
    offset.set("yoffset", -12.5e-12);
    QTest::newRow("offset line") << "Lineyoffsetstyler" << offset;
    QTest::newRow("line dialog") << "FigLineprefs" << lineKeys("#e377c2ff");
    const ValueDict font{
        {"family", "DejaVu Sans"}, {"style", "normal"}, {"weight", "bold"}, {"size", 9}};
    // The font size is the integer 9, while the widths and the padding are floats; a panel that
    // returned 9.0 would fail.
    QTest::newRow("bars") << "barpatch"
                          << ValueDict{{"barparm", ValueDict{{"label", "events"},
                                                             {"linewidth", 1.0},
                                                             {"linestyle", "--"},
                                                             {"fccolor", "#1f77b4ff"},
                                                             {"egcolor", "#000000ff"},
                                                             {"hatch", "x*"},
                                                             {"fill", true},
                                                             {"width", 0.8}}},
                                       {"barlabelparm", ValueDict{{"exist", true},
                                                                  {"label_type", "center"},
                                                                  {"padding", 3.0},
                                                                  {"color", "#000000ff"},
                                                                  {"fontdict", font},
                                                                  {"fmt", "%.2f"}}}};
    QTest::newRow("polygon with outline") << "polygonv2"
                                          << ValueDict{{"label", "pore"},
                                                       {"pygonfc", "#2ca02c80"},
                                                       {"edgewidth", 1.0},
                                                       {"edgecolor", "#000000ff"}};
    // This bar part has no width key, unlike the one of "bars", and the panel must not add one on
    // reading.
    QTest::newRow("histogram with its fit")
        << "Histfitlinestyler"
        << ValueDict{{"barparm", ValueDict{{"label", "dwell"},
                                           {"linewidth", 0.5},
                                           {"linestyle", "-"},
                                           {"fccolor", "#1f77b480"},
                                           {"egcolor", "#000000ff"},
                                           {"hatch", "/o"},
                                           {"fill", true}}},
                     {"lineparm", lineKeys("#d62728ff")}};
}

void RoundTripTest::kindsWithoutAWrapper()
{
    QFETCH(QString, kind);
    QFETCH(ValueDict, settings);
    // Builds a new panel on each call, so nothing is left over between the two passes. Four kinds
    // are built directly from their own classes; the rest come from the registry.
    const auto readOnce = [&](const ValueDict &d) -> ValueDict {
        if (kind == "LineXYerrEditer") {
            LineXYerrEditer p(d);
            p.writesetting();
            return p.readsetting();
        }
        if (kind == "Lineyoffsetstyler") {
            Lineyoffsetstyler p(d);
            p.writesetting();
            return p.readsetting();
        }
        if (kind == "Histfitlinestyler") {
            Histfitlinestyler p(d);
            p.writesetting();
            return p.readsetting();
        }
        // FigLineprefs is read straight after construction, with no writesetting: its constructor
        // must already have filled the fields.
        if (kind == "FigLineprefs")
            return FigLineprefs(d).readsetting();
        std::unique_ptr<SettingPanel> p(panelKind(kind.toStdString()).make(d, nullptr));
        p->writesetting();
        return p->readsetting();
    };
    const ValueDict once = readOnce(settings);
    QVERIFY2(same(Value(once), Value(settings)),
             (Value(once).repr() + "\n != \n" + Value(settings).repr()).c_str());
    // The second pass feeds the result back in: reading must have settled after one pass.
    QVERIFY(same(Value(readOnce(once)), Value(once)));
}

// Five line panels as Figure Options builds them: one offers its settings, the host puts
// them into the others' settings in place and reloads them.
void RoundTripTest::applyToAllAsFigureOptionsDoes()
{
    std::vector<std::unique_ptr<SettingPanel>> panels;
    for (int i = 0; i < 5; ++i) {
        ValueDict d = lineKeys("#1f77b4ff");
        // Each panel starts with a label of its own, so the final check can tell that the sender's
        // label replaced the others.
        d.set("linelabel", "line" + std::to_string(i));
        panels.emplace_back(panelKind("Line2d").make(d, nullptr));
        // The names must be unique, because the handler recognises the sender by its name alone.
        panels.back()->setObjectName(QString("ax0/line%1").arg(i));
        panels.back()->writesetting();
    }
    int reloads = 0;
    for (auto &p : panels)
        gui::connectGuarded(p.get(), &SettingPanel::applyall, p.get(), "Figure Options",
                            [&](const QString &from, const ValueDict &parts) {
                                for (auto &other : panels) {
                                    // The sender already shows these values and is left out, which
                                    // is why five panels give four reloads.
                                    if (other->objectName() == from)
                                        continue;
                                    // update changes only the stored settings; writesetting then
                                    // brings them into the fields, which would otherwise still
                                    // show the old width of 1.5.
                                    other->settingparm.update(parts);
                                    other->writesetting();
                                    ++reloads;
                                }
                            });
    panels[2]->findChild<QDoubleSpinBox *>("linewidth")->setValue(4.25);
    panels[2]->applytoall();
    // Counted directly after applytoall, with no event loop in between, so the handler has to run
    // synchronously. More than four would mean that a reload sends the signal again.
    QCOMPARE(reloads, 4);
    for (auto &p : panels) {
        const ValueDict back = p->readsetting();
        QCOMPARE(back.at("linewidth"), Value(4.25));
        // Every key travels, the label too, as the protocol has it.
        QCOMPARE(back.at("linelabel"), Value("line2"));
    }
}

// With ORVANE_SHOT_DIR set, saves every panel of the line family on real settings.
void RoundTripTest::screenshots()
{
    const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR");
    // Pictures are made only on request; without the variable the test is reported as skipped, not
    // as passed.
    if (dir.isEmpty())
        QSKIP("ORVANE_SHOT_DIR not set");
    const EventTable ev;
    Trip t;
    auto xy = std::make_shared<XYData>(XYData{ev.dwell, ev.blockade});
    OrvLine2d line("line0", xy, t.ax, {"Dwell", "Blockade"}, {"ms", "pA"});
    line.create();
    OrvStem stem("stem0", xy, t.ax, {"Dwell", "Blockade"}, {"ms", "pA"}, Value(), "C1-");
    stem.create();
    OrvEvent raster("ev1", std::make_shared<EventData>(EventData{{ev.dwell, ev.levels}}), t.ax,
                    {"Dwell", "Levels"});
    raster.setOrientation("horizontal");
    raster.create();
    const ValueDict lineParm = line.plotparm().dict();
    ValueDict offset = lineParm;
    offset.set("yoffset", 2.5e-11);
    std::vector<std::pair<QString, std::unique_ptr<QWidget>>> shots;
    // Hands the panel over as a QWidget, so that the registry's panels and the classes built by
    // hand below fit in one list; QWidget's virtual destructor makes deleting them through this
    // type correct.
    const auto panel = [](const std::string &kind, const ValueDict &d) {
        SettingPanel *p = panelKind(kind).make(d, nullptr);
        p->writesetting();
        return std::unique_ptr<QWidget>(p);
    };
    shots.emplace_back("lineprefs", panel("Line2d", lineParm));
    OrvLine2dfill band("errfill0",
                       std::make_shared<XYErrData>(XYErrData{
                           ev.dwell, ev.blockade,
                           std::vector<double>{12.1, 30.4, 18.9, 41.0, 9.7, 27.3, 22.8, 15.5}}),
                       t.ax, {"Dwell", "Blockade"}, {"ms", "pA"});
    band.create();
    shots.emplace_back("linefillprefs", panel("Line2d_fill", band.plotparm().dict()));
    shots.emplace_back("stemprefs", panel("stem", stem.plotparm().dict()));
    shots.emplace_back("eventprefs", panel("ev", raster.plotparm().dict()));
    shots.emplace_back("errorbarprefs", panel("errorbar", errorPart(true)));
    auto xyerr = std::make_unique<LineXYerrEditer>(
        ValueDict{{"lineparm", lineParm},
                  {"errorparm", ValueDict{{"xerr", errorPart(true)}, {"yerr", errorPart(true)}}}});
    // Built without the helper, so writesetting must be called here before the panel is moved into
    // the list.
    xyerr->writesetting();
    shots.emplace_back("linexyerrorprefs", std::move(xyerr));
    auto off = std::make_unique<Lineyoffsetstyler>(offset);
    off->writesetting();
    shots.emplace_back("lineyoffsetprefs", std::move(off));
    shots.emplace_back("linestyledialog", std::make_unique<FigLineprefs>(lineParm));
    for (auto &[name, w] : shots) {
        w->show();
        // A grab taken before the window is exposed can miss the final layout; the 50 ms that
        // follow run the event loop for outstanding paints.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTest::qWait(50);
        // save returns false when the folder does not exist, so a wrong ORVANE_SHOT_DIR fails the
        // test.
        QVERIFY(w->grab().save(dir + "/" + name + ".png"));
    }
}

ORVANE_QTEST_MAIN(RoundTripTest)
#include "roundtrip_test.moc"
