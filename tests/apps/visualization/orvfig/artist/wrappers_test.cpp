/*
 * Tests the plot wrappers (histogram, scatter, lines, spans, notes, rasters and the dialog-driven
 * kinds) against a real axes and an in-memory figure store. Most tests follow one path: build a
 * wrapper on the axes, draw it with create(), hand it a new settings dict, then compare the drawn
 * artist with the dict the wrapper keeps. Values share their dict when copied, so comparing dict
 * addresses shows whether a wrapper kept or replaced its settings, and edits are made on a
 * deepCopy(). Two tests also write the store to a temporary figure file and load it into a second
 * store. The Fig fixture supplies the figure, the store, one axes named "ax0" and a redraw
 * counter.
 */
#include "apps/visualization/orvfig/artist/orvbox.h"
#include "apps/visualization/orvfig/artist/orvcontour.h"
#include "apps/visualization/orvfig/artist/orvcontourfill.h"
#include "apps/visualization/orvfig/artist/orvellipse.h"
#include "apps/visualization/orvfig/artist/orvevplot.h"
#include "apps/visualization/orvfig/artist/orvfigtext.h"
#include "apps/visualization/orvfig/artist/orvframedhist.h"
#include "apps/visualization/orvfig/artist/orvhist2d.h"
#include "apps/visualization/orvfig/artist/orvhistpatch.h"
#include "apps/visualization/orvfig/artist/orvimshow.h"
#include "apps/visualization/orvfig/artist/orvinfline.h"
#include "apps/visualization/orvfig/artist/orvinfspan.h"
#include "apps/visualization/orvfig/artist/orvkdepolygon.h"
#include "apps/visualization/orvfig/artist/orvlinewithfill.h"
#include "apps/visualization/orvfig/artist/orvpie.h"
#include "apps/visualization/orvfig/artist/orvscatter.h"
#include "apps/visualization/orvfig/artist/orvscatterkde.h"
#include "apps/visualization/orvfig/artist/orvstackpg.h"
#include "apps/visualization/orvfig/artist/orvstem.h"
#include "apps/visualization/orvfig/artist/orvtextnote.h"
#include "apps/visualization/orvfig/artist/orvviolin.h"
#include "apps/visualization/orvfig/base/figurefile.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// The text half of a note's settings. xy is a tuple here while updatepos() is later given lists,
// so a test can tell a stored original from a moved position by type as well as by number.
Value textValue()
{
    return Value(ValueDict{
        {"text", "peak"},
        {"xy", Value::tuple({0.3, 0.7})},
        {"xytext", Value::tuple({0.5, 0.5})},
        {"color", "#000000ff"},
        {"fontdict",
         Value(ValueDict{
             {"family", "DejaVu Sans"}, {"style", "normal"}, {"weight", "bold"}, {"size", 12}})},
        {"rotation", 0},
        {"ha", "left"},
        {"va", "center"},
        {"arrowprops", Value(ValueDict{{"facecolor", "#000000ff"},
                                       {"edgecolor", "#ff0000ff"},
                                       {"arrowstyle", "->"},
                                       {"connectionstyle", "arc3"},
                                       {"shrinkA", 5},
                                       {"shrinkB", 5}})}});
}

// eventsite repeats the xy of textValue(), 0.3 and 0.7, so the two records of the position agree
// at the start.
Value noteParm()
{
    return Value(ValueDict{
        {"model", "annotation"}, {"eventsite", Value::list({0.3, 0.7})}, {"value", textValue()}});
}

// min and max cover only the middle half, 0.25 to 0.75, so a drag that lost or reset the extent
// would show.
Value vline(double pos)
{
    return Value(ValueDict{{"linetype", "VLine"}, {"pos", pos}, {"min", 0.25}, {"max", 0.75}});
}

// The limits across the span come from the caller; ymin and ymax are integers, which matters
// because Value equality tells 1 from 1.0.
Value vspan(double lo, double hi)
{
    return Value(
        ValueDict{{"spantype", "vspan"}, {"xmin", lo}, {"xmax", hi}, {"ymin", 0}, {"ymax", 1}});
}

// Members are built in order and destroyed in reverse, so figure, whose address the store is
// given, exists before the store and outlives it.
struct Fig : ::testing::Test {
    plot::Figure figure;
    // The callback counts redraw requests. Tests compare draws before and after a call rather than
    // its absolute value, since earlier steps may have raised it.
    Figurestore store{&figure, [this] { ++draws; }};
    int draws = 0;
    plot::Axes *ax = nullptr;
    // The order matters: the grid must exist before a cell can be taken from it, and the axes
    // before it can be registered. Every later lookup by "ax0" depends on this registration, which
    // places it at row 0, column 0.
    void SetUp() override
    {
        store.gs = figure.add_gridspec(1, 1);
        ax = figure.add_subplot(store.gs->cell(0, 0));
        store.addaxs(
            ax, "ax0", {},
            Value(ValueDict{{"row", Value::tuple({0, 0})}, {"col", Value::tuple({0, 0})}}));
    }
    // Files the wrapper under its own name and hands it back, so a test can build, register and
    // keep the typed pointer in one expression. Names must differ within one test, because the
    // store looks artists up by name.
    template <typename W> std::shared_ptr<W> reg(std::shared_ptr<W> w)
    {
        store.addartist("ax0", w->name, w);
        return w;
    }
};

} // namespace

// Covers the defaults filled in by create(), the density scaling, and which dicts count as a
// change.
TEST_F(Fig, histogramDefaultsWeightsAndRebuilds)
{
    // The empty second member means no weights, which selects the "sqrt" bin rule; the weighted
    // histogram further down gets 100 bins instead.
    auto data = std::make_shared<HistData>(HistData{{1, 2, 2, 3, 3, 3, 4, 4, 4, 4}, {}});
    auto h = std::make_shared<OrvHistPatch>("hist0", data, ax, "Dwell", "ms");
    h->create();
    // This reference reads the dict held at this moment. It is used only before parmsetter() swaps
    // in another dict.
    const ValueDict &p = h->plotparm().dict();
    EXPECT_EQ(p.at("bins"), Value("sqrt"));
    EXPECT_EQ(p.at("rwidth"), Value(1));
    EXPECT_EQ(p.at("range"), Value::tuple({1.0, 4.0}));
    EXPECT_EQ(ax->get_xlabel(), "Dwell/ms");
    EXPECT_EQ(ax->get_ylabel(), "Density");
    EXPECT_EQ(h->longnames(), std::vector<std::string>{"Dwell"});
    EXPECT_EQ(h->units(), std::vector<std::string>{"ms"});
    EXPECT_EQ(h->orientation(), "vertical");
    EXPECT_EQ(p.at("orientation"), Value(h->orientation()));
    // Ten values give sqrt(10) = 3.16, rounded up to 4 bins. Over the range 1 to 4 each bin is
    // 0.75 wide and they hold 1, 2, 3 and 4 values.
    ASSERT_EQ(h->heights().size(), 4u); // ceil(sqrt(10)) bins
    // Density bars must cover an area of 1. The heights are count / (10 * 0.75), so they sum to 10
    // / 7.5 = 1.333, and times the width 0.75 that gives 1. There is one more edge than there are
    // bars, which keeps edges()[i + 1] in range.
    double area = 0;
    for (size_t i = 0; i < h->heights().size(); ++i)
        area += h->heights()[i] * (h->edges()[i + 1] - h->edges()[i]);
    EXPECT_NEAR(area, 1.0, 1e-12);
    const Value fit = *h->fitobjdata();
    EXPECT_EQ(fit.items()[0].dict().at("name"), Value("bins"));
    EXPECT_EQ(fit.items()[1].dict().at("dtype"), Value("float64"));
    EXPECT_EQ(h->getfitdata()->repr(), fit.repr());

    // rwidth 1 -> 1.0 is a change: the bars are rebuilt, still one per bin.
    const size_t before = ax->artists().size();
    // The deep copy is needed because a plain copy would share the wrapper's dict, and the edit
    // would then change the kept settings before parmsetter() could compare them.
    Value changed = h->plotparm().deepCopy();
    changed.dict().set("rwidth", 1.0);
    h->parmsetter(changed);
    // An accepted dict is kept itself, not copied, so the caller's Value and the wrapper now share
    // it. The address check after the next call relies on this: an equal but separate dict must
    // not replace it.
    EXPECT_EQ(&h->plotparm().dict(), &changed.dict());
    EXPECT_EQ(ax->artists().size(), before);
    const int drawsBefore = draws;
    h->parmsetter(changed.deepCopy()); // equal: nothing happens
    EXPECT_EQ(&h->plotparm().dict(), &changed.dict());
    EXPECT_EQ(draws, drawsBefore);

    // Weights: 100 bins by default, negative weights count by their size.
    auto wdata = std::make_shared<HistData>(HistData{{0, 1}, std::vector<double>{-2, 2}});
    OrvHistPatch w("hw", wdata, ax);
    w.create();
    EXPECT_EQ(w.plotparm().dict().at("bins"), Value(100));
    // Both values weigh 2 by size, so the first and last bins get equal heights: 2 / (4 * 0.01) =
    // 50 each. With the sign kept, the weights -2 and 2 would sum to 0 and leave nothing to
    // normalise by.
    EXPECT_NEAR(w.heights().front(), w.heights().back(), 1e-9 * w.heights().front());
    // A named bin rule is refused when there are weights, and here the refusal reaches the caller
    // as an exception.
    Value bad = w.plotparm().deepCopy();
    bad.dict().set("bins", "auto");
    EXPECT_THROW(w.parmsetter(bad), std::invalid_argument);
}

// A refused apply leaves the figure as it was: the same bars where they stood in the drawing
// order, the same limits, the same stored dict; a good apply after it takes the old place.
TEST_F(Fig, refusedHistogramSettingsChangeNothing)
{
    auto data = std::make_shared<HistData>(HistData{{1, 2, 2, 3, 3, 3, 4, 4, 4, 4}, {}});
    auto h = std::make_shared<OrvHistPatch>("hist0", data, ax, "Dwell", "ms");
    h->create();
    // The line gives the bars something to stand beneath. Without a second artist, a rebuild that
    // appended its bars at the end of the drawing order would go unnoticed.
    ax->plot({0, 5}, {0, 1}); // drawn over the bars
    // Each entry spoils one key of an otherwise valid dict: a reversed range, unknown words, a
    // zero bin count, or a value of the wrong type or form.
    const std::pair<const char *, Value> refused[] = {
        {"range", Value::tuple({4.0, 1.0})},
        {"bins", "sqrt probe"},
        {"histtype", "barstacked probe"},
        {"bins", 0},
        {"orientation", "diagonal"},
        {"facecolor", "not a colour"},
        {"linewidth", "thick"},
        {"zorder", 3},
    };
    for (const auto &[key, value] : refused) {
        // The inner parentheses build a std::string first; key + " " alone would try to add two
        // char pointers.
        SCOPED_TRACE(key + (" " + value.repr()));
        // was shares the kept dict and serves the address check, while copy is independent and
        // serves the content check. Together they catch both a replaced dict and one edited in
        // place.
        const Value was = h->plotparm();
        const Value copy = was.deepCopy();
        // Raw pointers are enough because they are only compared, never followed. Equal lists mean
        // that the same artist objects stand in the same order, not merely equally many.
        std::vector<const plot::Artist *> order;
        for (const auto &a : ax->artists())
            order.push_back(a.get());
        const auto bars = h->artist();
        const auto xlim = ax->get_xlim(), ylim = ax->get_ylim();
        Value bad = was.deepCopy();
        bad.dict().set(key, value);
        // The kind of exception is left open, since the entries may fail in different places; only
        // the refusal and the untouched state are required.
        EXPECT_ANY_THROW(h->parmsetter(bad));
        EXPECT_EQ(&h->plotparm().dict(), &was.dict());
        EXPECT_EQ(h->plotparm(), copy);
        EXPECT_EQ(h->artist(), bars);
        std::vector<const plot::Artist *> now;
        for (const auto &a : ax->artists())
            now.push_back(a.get());
        EXPECT_EQ(now, order);
        EXPECT_EQ(ax->get_xlim(), xlim);
        EXPECT_EQ(ax->get_ylim(), ylim);
    }
    // After all the refusals a valid change must still work. The six new bars must start at the
    // front of the list with the line still last, so a rebuild takes over the old position instead
    // of appending.
    Value wider = h->plotparm().deepCopy();
    wider.dict().set("bins", 6);
    h->parmsetter(wider);
    EXPECT_EQ(h->artist().size(), 6u);
    EXPECT_EQ(ax->artists().front().get(), h->artist().front());
    EXPECT_EQ(ax->artists().back()->kind(), plot::Artist::Kind::Line);
}

// Unlike the histogram, a scatter applies settings one after another without undoing them. When a
// key is missing it keeps the old dict and does not throw, yet the marker already has the new
// size, so the drawing and the dict can differ.
TEST_F(Fig, scatterKeepsWhatAppliedBeforeAFailure)
{
    auto data = std::make_shared<XYData>(XYData{{1, 2}, {3, 4}});
    auto s = std::make_shared<OrvScatter>("sc0", data, ax, NamePair{"Current", "Time"},
                                          NamePair{"pA", "ms"});
    s->create();
    EXPECT_EQ(ax->get_xlabel(), "Current/pA");
    EXPECT_EQ(s->plotparm().dict().size(), 7u);
    EXPECT_EQ(s->artist()->linestyle, "None");
    // A scatter offers no data for fitting, which is why "sc0" is absent from the fitting keys in
    // the figure file test below.
    EXPECT_FALSE(s->fitobjdata());
    const Value old = s->plotparm();
    Value p = old.deepCopy();
    p.dict().erase("fillstyle");
    p.dict().set("markersize", 11.0);
    s->parmsetter(p);
    EXPECT_EQ(&s->plotparm().dict(), &old.dict());
    EXPECT_EQ(s->artist()->markersize, 11.0); // not rolled back
    // Copying with an empty name keeps the source's name.
    EXPECT_EQ(s->copy({}, ax)->name, "sc0");
}

TEST_F(Fig, referenceLinesAndSpansFollowDrags)
{
    auto l = reg(std::make_shared<OrvInfLine>("infline1", ax, vline(2.5)));
    l->create();
    EXPECT_EQ(l->plotparm().dict().at("linecolor"), Value("#ff0000ff"));
    EXPECT_EQ(l->plotparm().dict().at("linelabel"), Value("infline1"));
    // The copy is taken before the drag, so it must still say 2.5 afterwards while the source
    // moves to 3.0. No create() call follows, yet its artist is used below: copy() has already
    // drawn it.
    auto c = std::dynamic_pointer_cast<OrvInfLine>(l->copy({}, ax));
    l->updatepos(Value::list({3.0, 3.0}));
    EXPECT_EQ(l->drawparm().dict().at("pos"), Value(3.0));
    EXPECT_EQ(l->drawparm().dict().at("min"), Value(0.25));
    EXPECT_EQ(c->drawparm().dict().at("pos"), Value(2.5)); // the copy's record stays
    c->setName("infline9");
    EXPECT_EQ(c->artist()->get_gid(), "infline9");

    Value slope(ValueDict{{"linetype", "slopeline"},
                          {"tansform", "data"},
                          {"by", "slope"},
                          {"xy1", Value::tuple({1, 2})},
                          {"slope", 0.5}});
    // The line is described by one point and a slope, so the drawn ends are not known in advance.
    // The test recovers the slope from the two ends, then extends the line to x = 1 and expects y
    // = 2; an end at (0, 1.5), for example, gives 1.5 + 1 * 0.5 = 2.
    OrvInfLine s("infline2", ax, slope);
    s.create();
    const auto &line = static_cast<plot::Line2D &>(*s.artist());
    const double k = (line.ydata[1] - line.ydata[0]) / (line.xdata[1] - line.xdata[0]);
    EXPECT_NEAR(k, 0.5, 1e-12);
    EXPECT_NEAR(line.ydata[0] + (1 - line.xdata[0]) * k, 2.0, 1e-6);

    auto sp = reg(std::make_shared<OrvInfSpan>("infspan1", ax, vspan(2, 4)));
    sp->create();
    // A drag centres the span on the pointer and keeps its width: 2 to 4 is 2 wide, so x = 10
    // gives 9 to 11. The 123 is ignored because a vertical span moves only along x, and ymax stays
    // 1.
    sp->updatepos(Value::tuple({10, 123}));
    EXPECT_EQ(sp->drawparm().dict().at("xmin"), Value(9.0));
    EXPECT_EQ(sp->drawparm().dict().at("xmax"), Value(11.0));
    EXPECT_EQ(sp->drawparm().dict().at("ymax"), Value(1));
    EXPECT_EQ(sp->plotparm().dict().at("alpha"), Value(0.5));
    const Value old = sp->plotparm();
    // The dict has only a face colour. That colour is applied, but since the dict is incomplete
    // the wrapper goes on keeping the old one.
    sp->parmsetter(Value(ValueDict{{"fc", "#ff0000ff"}}));
    EXPECT_EQ(&sp->plotparm().dict(), &old.dict());
    EXPECT_EQ(sp->artist()->facecolor, plot::toRgba("red"));
    EXPECT_THROW(OrvInfSpan("bad", ax, Value(ValueDict{{"spantype", "x"}})).plot(),
                 std::invalid_argument);
}

// The artists are changed first, saved, loaded into an empty store and compared by name. The note
// is moved and retexted before saving so that the file has to carry the edited state, not the
// values it was built with.
TEST_F(Fig, everyKindSurvivesTheFigureFile)
{
    auto line = reg(std::make_shared<OrvLine2d>(
        "line0", std::make_shared<XYData>(XYData{{0, 1, 2}, {2, 1, 0}}), ax));
    line->create();
    auto hist = reg(std::make_shared<OrvHistPatch>(
        "hist0",
        std::make_shared<HistData>(HistData{{1, 2, 2, 5}, std::vector<double>{1, 1, 2, 1}}), ax));
    hist->create();
    auto sc = reg(
        std::make_shared<OrvScatter>("sc0", std::make_shared<XYData>(XYData{{0, 1}, {1, 0}}), ax));
    sc->create();
    auto il = reg(std::make_shared<OrvInfLine>("infline1", ax, vline(1.0)));
    il->create();
    auto is = reg(std::make_shared<OrvInfSpan>("infspan1", ax, vspan(0.5, 1.5)));
    is->create();
    auto note = reg(std::make_shared<OrvTextNote>("note0", ax, noteParm()));
    note->create();
    note->updatepos(Value::list({0.4, 0.6}));
    note->updatetext("moved");
    // Both round-trip tests make these two calls after the last change to the artists and before
    // the save; their results are not used.
    store.get_axparm("ax0");
    store.getfigureparm();

    QTemporaryDir dir;
    const std::string path = dir.filePath("all.orvfig").toStdString();
    writeOrvfig(path, "1", "all",
                [this](h5::HDFStore &hf, h5::Group &g) { getsavefigIO(hf, g, store, "Line", {}); });
    // The file is opened for reading only after writeOrvfig() has returned. hf is declared after
    // dir and so is destroyed before dir deletes the file.
    h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
    plot::Figure f2;
    Figurestore back(&f2);
    StoreHost host(back);
    // Load problems are printed rather than thrown, so the captured output must be empty.
    // Otherwise an artist that failed to load would show up only as a missing name.
    testing::internal::CaptureStdout();
    loadfig(hf, figureGroups(hf).at(0).second, host);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ""); // every artist loaded
    // Names and their order are compared before the loop looks each one up in both stores.
    EXPECT_EQ(back.ax_artistlist("ax0"), store.ax_artistlist("ax0"));
    for (const std::string &name : store.ax_artistlist("ax0")) {
        auto a = store.getartist("ax0", name), b = back.getartist("ax0", name);
        EXPECT_EQ(b->artisttype(), a->artisttype()) << name;
        EXPECT_EQ(b->plotparm(), a->plotparm()) << name;
    }
    auto h2 = std::dynamic_pointer_cast<OrvHistPatch>(back.getartist("ax0", "hist0"));
    EXPECT_EQ(h2->heights(), hist->heights());
    EXPECT_EQ(*h2->data()->weight, *hist->data()->weight);
    auto n2 = std::dynamic_pointer_cast<OrvTextNote>(back.getartist("ax0", "note0"));
    EXPECT_EQ(n2->artist()->text, "moved");
    EXPECT_DOUBLE_EQ(n2->artist()->x, 0.4);
    auto s2 = std::dynamic_pointer_cast<OrvInfSpan>(back.getartist("ax0", "infspan1"));
    EXPECT_EQ(s2->drawparm(), is->drawparm());
    // Keys join the axes name and the artist name. Of the six artists only the line and the
    // histogram supply fitting data.
    EXPECT_EQ(getfittingdata(back).keys(), (std::vector<std::string>{"ax0_line0", "ax0_hist0"}));
}

namespace {

// One drawn wrapper of every kind whose settings come from a dialog, with whether OK or Apply
// with an unchanged dict applies it again, and the module its logger is named after.
struct KindCase {
    // module is the last part of the logger name: "orvstem" is appended to the common artist
    // prefix when the expected log entry is built.
    const char *kind, *module;
    std::shared_ptr<FigArtist> w;
    bool applied;
};

// Returns fresh, undrawn wrappers on each call; the caller runs create(). All names are distinct
// because both callers register the whole set under "ax0". A new kind needs its own name and the
// right applied flag.
std::vector<KindCase> dialogKinds(plot::Axes *ax)
{
    const auto xy = std::make_shared<XYData>(XYData{{0, 1, 2, 3, 4}, {1, 3, 2, 5, 4}});
    // The column keys "a" and "b" must match the names list below, which is passed to the wrappers
    // that take column names.
    const auto block = std::make_shared<const frame::Frame>(
        frame::Frame::fromColumns({{Value("a"), frame::Column::float64({1, 2, 2, 3, 5})},
                                   {Value("b"), frame::Column::float64({2, 4, 4, 6, 9})}}));
    const std::vector<std::string> names{"a", "b"};
    const ValueDict pieOptions{{"explode", Value::list({0, 0})},
                               {"autopct", "%1.1f%%"},
                               {"pctdistance", 0.6},
                               {"labeldistance", 1.1},
                               {"startangle", 90},
                               {"radius", 1},
                               {"shadow", false},
                               {"normalize", true}};
    const ValueDict boxOptions{{"notch", false}, {"showmeans", false}, {"vert", true}};
    auto event = std::make_shared<OrvEvent>(
        "ev1", std::make_shared<EventData>(EventData{{{1, 2}, {3}}}), ax);
    // The orientation is set before create(), as in the other raster tests that draw.
    event->setOrientation("horizontal");
    // Three rows by three columns need nine values. The grid is symmetric (0 1 2, 1 3 1, 2 1 0),
    // so it reads the same by rows or by columns.
    const auto field = std::make_shared<const ZData>(ZData{3, 3, {0, 1, 2, 1, 3, 1, 2, 1, 0}});
    return {
        {"Line2d", "orvline2d", std::make_shared<OrvLine2d>("line0", xy, ax), false},
        {"Line2d_fill", "orvlinewithfill",
         std::make_shared<OrvLine2dfill>(
             "errfill0", std::make_shared<XYErrData>(XYErrData{xy->x, xy->y, std::nullopt}), ax),
         true},
        {"stem", "orvstem", std::make_shared<OrvStem>("stem0", xy, ax), false},
        {"ev", "orvevplot", event, true},
        {"stackpolygon", "orvstackpg",
         std::make_shared<OrvStackPg>("stack0",
                                      std::make_shared<StackData>(StackData{xy->x, {xy->y}}), ax),
         false},
        {"box", "orvbox",
         std::make_shared<OrvBoxPatch>("box1", block, ax, names, Value(), Value(boxOptions)), true},
        {"histmesh", "orvframedhist", std::make_shared<OrvFrmeHist>("qm1", block, ax), false},
        {"violin", "orvviolin", std::make_shared<OrvViolin>("violin0", block, ax, Value(), names),
         false},
        {"kdePolygon", "orvkdepolygon", std::make_shared<OrvKDEPolygons>("kde1", block, ax, names),
         true},
        {"ellipse", "orvellipse", std::make_shared<OrvEllipse>("ellipse1", xy, ax), true},
        {"pie", "orvpie",
         std::make_shared<OrvPie>("pie0",
                                  std::make_shared<PieData>(PieData{{"open", "shut"}, {3, 2}}), ax,
                                  Value(), Value(pieOptions)),
         false},
        {"quadmesh", "orvimshow", std::make_shared<OrvImshow>("image1", field, ax), false},
        {"Hist2d", "orvhist2d", std::make_shared<OrvHist2d>("histmesh1", xy, ax), false},
        {"QuadContourSet", "orvcontour", std::make_shared<OrvContour>("qcs1", field, ax), true},
        {"QuadContourSetfill", "orvcontourfill",
         std::make_shared<OrvContourfill>("qscf1", field, ax), true},
        {"scatterkde2", "orvscatterkde",
         std::make_shared<OrvScatterKDE>("sckde0",
                                         std::make_shared<KdeScatterData>(KdeScatterData{
                                             {0, 1, 2, 3, 4}, {1, 3, 2, 5, 4}, {}, {}}),
                                         ax),
         true},
    };
}

} // namespace

// The dialog's OK or Apply with the dict the wrapper already holds: some kinds skip an equal
// dict, the others apply it again and request a redraw.
TEST_F(Fig, applysetWithTheKeptDictByKind)
{
    for (const KindCase &c : dialogKinds(ax)) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.w->artisttype(), c.kind);
        testing::internal::CaptureStdout();
        c.w->create();
        testing::internal::GetCapturedStdout();
        reg(c.w);
        // Counted after create() and registration, so only the redraw requested by applyset() is
        // measured. The deep copy makes the dict equal but not identical, which means a kind that
        // skips it must be comparing contents.
        const int before = draws;
        c.w->applyset(c.w->plotparm().deepCopy(), true);
        EXPECT_EQ(draws - before, c.applied ? 1 : 0);
    }
}

namespace {

// Qt takes a plain function pointer as its message handler, which cannot capture anything, so the
// destination has to be a global. It is null except while one refusal is being recorded.
std::vector<std::pair<std::string, std::string>> *criticals = nullptr;

// Messages below critical are dropped, as is everything while no list is set. The category may be
// null, and building a std::string from a null pointer is undefined, hence the fallback.
void keepCriticals(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg && criticals)
        criticals->emplace_back(context.category ? context.category : "", message.toStdString());
}

} // namespace

// A refused dict is logged once, in these words, on the logger named after the kind's module,
// and the kept dict stays.
TEST_F(Fig, aRefusedDictIsLoggedOnTheKindsModuleLogger)
{
    for (const KindCase &c : dialogKinds(ax)) {
        // The density curves refuse a dict without their keys to the caller instead.
        if (std::string(c.kind) == "kdePolygon")
            continue;
        SCOPED_TRACE(c.kind);
        testing::internal::CaptureStdout();
        c.w->create();
        reg(c.w);
        const Value kept = c.w->plotparm();
        std::vector<std::pair<std::string, std::string>> logged;
        criticals = &logged;
        // The handler is in place only around parmsetter(), so messages from create() cannot enter
        // the list. An exception is held as text instead of escaping, so that the old handler is
        // put back before any check runs.
        const QtMessageHandler previous = qInstallMessageHandler(keepCriticals);
        std::string raised;
        try {
            c.w->parmsetter(Value(ValueDict{}));
        } catch (const std::exception &e) {
            raised = e.what();
        }
        qInstallMessageHandler(previous);
        // Cleared after the handler is removed and before logged goes out of scope, so the global
        // is never left pointing at a dead local.
        criticals = nullptr;
        // Capturing ends before the checks, so that their failure messages reach the console.
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(raised, "");
        const std::vector<std::pair<std::string, std::string>> want{
            {std::string("orvane.apps.visualization.orvfig.artist.") + c.module,
             "newparm has error, return old parm"}};
        // Comparing whole lists requires exactly one entry, with both its category and its
        // wording; a second log line would fail too.
        EXPECT_EQ(logged, want);
        EXPECT_EQ(&c.w->plotparm().dict(), &kept.dict());
    }
}

// The position and text sit in a dict nested under "value". A copy that duplicated only the outer
// dict would share that inner one, and moving the copy would then move the source's record as
// well.
TEST_F(Fig, movingOrRetextingACopiedNoteLeavesTheSourceAsStored)
{
    auto note = std::make_shared<OrvTextNote>("note0", ax, noteParm());
    note->plot();
    auto copy = std::dynamic_pointer_cast<OrvTextNote>(note->copy(std::nullopt, ax));
    ASSERT_TRUE(copy);
    copy->updatepos(Value::list({0.1, 0.2}));
    copy->updatetext(Value("copied"));
    const ValueDict &source = note->plotparm().dict().at("value").dict();
    EXPECT_EQ(source.at("xy"), Value::tuple({0.3, 0.7}));
    EXPECT_EQ(source.at("text"), Value("peak"));
    EXPECT_EQ(copy->plotparm().dict().at("value").dict().at("xy"), Value::list({0.1, 0.2}));
}

// The raster's block is its data's own, one list per row; a bare raster has none.
TEST_F(Fig, rasterAnswersItsBlockUncopied)
{
    auto data = std::make_shared<EventData>(EventData{{{1, 2}, {3}, {}}});
    OrvEvent ev("ev1", data, ax);
    // Equal addresses prove that zdata() hands out the data's own rows. The empty third row still
    // counts, so colcount() is 3.
    EXPECT_EQ(&ev.zdata(), &data->columns);
    EXPECT_EQ(ev.zdata().size(), ev.colcount());
    // A default-built raster has no data object, so both calls must answer without one: an empty
    // block and a count of 0.
    const OrvEvent bare;
    EXPECT_TRUE(bare.zdata().empty());
    EXPECT_EQ(bare.colcount(), 0u);
}

// setevparm() throws its refusals to the caller, whereas parmsetter() on the same kind logs them
// and returns.
TEST_F(Fig, rasterRefusalsNameTheSettingAndLeaveTheRows)
{
    OrvEvent ev("ev1", std::make_shared<EventData>(EventData{{{1, 2}, {3}}}), ax);
    ev.setOrientation("horizontal");
    ev.create();
    const Value kept = ev.plotparm().deepCopy();
    // Takes one y position and the red component from each row's collection as a brief record of
    // the drawing. front() needs at least one tick per row, so the data of this test must not have
    // empty rows.
    auto rows = [&] {
        std::vector<std::pair<double, double>> out;
        for (const plot::LineCollection *c : ev.artist())
            out.emplace_back(c->segments.front().y0, c->color.r);
        return out;
    };
    const auto drawn = rows();
    using Edit = std::function<void(ValueDict &)>;
    // The key and value are captured by copy because the returned function outlives the call that
    // made it.
    auto set = [](const char *key, Value v) -> Edit {
        return [key, v](ValueDict &d) { d.set(key, v); };
    };
    // Replaces one entry inside a nested list. This reaches below the top dict, so the target must
    // be a deep copy or the change would leak into kept and spoil the later cases.
    auto setAt = [](const char *key, size_t i, Value v) -> Edit {
        return [key, i, v](ValueDict &d) { d.at(key).items()[i] = v; };
    };
    struct Bad {
        const char *what;
        std::vector<Edit> edits;
        const char *message; // its start, for the library's own words
    };
    // The last two cases hold two bad settings each, so the message shows which check runs first.
    // In the final one the length in row 0 is reported before the colour in row 1.
    const Bad bads[] = {
        {"missing style",
         {[](ValueDict &d) { d.erase("linestyles"); }},
         "raster settings: KeyError: 'linestyles'"},
        {"style", {set("linestyles", "zz")}, "'zz' is not a valid value for ls"},
        {"width", {set("linewidths", -1.0)}, "linewidths must be a finite number >= 0, not -1.0"},
        {"short colours",
         {set("colors", Value::list({"red"}))},
         "raster settings: \"colors\" holds 1 entries for 2 rows"},
        {"offsets no list",
         {set("lineoffsets", 2.0)},
         "raster settings: \"lineoffsets\" must be a list, not float"},
        {"colour entry", {setAt("colors", 1, "nocolour")}, "raster settings: \"colors\"[1]: "},
        {"offset entry", {setAt("lineoffsets", 0, "a")}, "lineoffsets must be a number, not str"},
        {"length entry",
         {setAt("linelengths", 1, -2)},
         "linelengths must be a finite number >= 0, not -2"},
        // The values and lists come first, then the entries row by row.
        {"width before lists",
         {set("colors", Value::list({"red"})), set("linewidths", "x")},
         "linewidths must be a number, not str"},
        {"first row first",
         {setAt("colors", 1, "nocolour"), setAt("linelengths", 0, -1)},
         "linelengths must be a finite number >= 0, not -1"},
    };
    for (const Bad &b : bads) {
        SCOPED_TRACE(b.what);
        Value t = kept.deepCopy();
        for (const Edit &e : b.edits)
            e(t.dict());
        try {
            ev.setevparm(t);
            ADD_FAILURE() << "accepted";
        } catch (const std::exception &e) {
            // rfind() starting at position 0 can match only at the beginning, so this is a
            // starts-with test and the rest of the message may vary.
            EXPECT_EQ(std::string(e.what()).rfind(b.message, 0), 0u) << e.what();
        }
        EXPECT_EQ(rows(), drawn);
    }
    // Something other than a dict has its own fixed message, compared in full and expected as
    // std::invalid_argument.
    try {
        ev.setevparm(Value("solid"));
        ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "raster settings must be a dictionary, not str");
    }
}

// The file holds a rectangular block, the raster rows of any lengths: each reads back as it
// was drawn, with no tick added or lost.
TEST_F(Fig, rasterRowsOfUnequalLengthsSurviveTheFigureFile)
{
    using Rows = std::vector<std::vector<double>>;
    // In the gap case the rows hold 3 and 1 ticks, so a rectangular block needs two fillers in the
    // second row. Those must vanish on loading, while the NaN within the first row must stay.
    const struct {
        const char *what;
        Rows rows;
    } cases[] = {
        {"last row shorter", {{1, 2, 4}, {3}}},
        {"last row longer", {{3}, {1, 2, 5}, {0.5, 7}}},
        {"an empty row", {{}, {1, 2}}},
        {"a gap inside a row", {{1, std::nan(""), 3}, {2}}},
    };
    // Each case builds its own figure and store, so "ax0" and "ev1" are free again and nothing is
    // carried over from the case before.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        plot::Figure f1;
        Figurestore s1(&f1);
        s1.gs = f1.add_gridspec(1, 1);
        plot::Axes *a1 = f1.add_subplot(s1.gs->cell(0, 0));
        s1.addaxs(a1, "ax0", {},
                  Value(ValueDict{{"row", Value::tuple({0, 0})}, {"col", Value::tuple({0, 0})}}));
        // Three names are passed in every case, although only one case has three rows, so the name
        // list may be longer than the data.
        auto ev = std::make_shared<OrvEvent>("ev1", std::make_shared<EventData>(EventData{c.rows}),
                                             a1, std::vector<std::string>{"open", "shut", "gap"});
        ev->setOrientation("horizontal");
        ev->create();
        s1.addartist("ax0", ev->name, ev);
        s1.get_axparm("ax0");
        s1.getfigureparm();
        QTemporaryDir dir;
        const std::string path = dir.filePath("raster.orvfig").toStdString();
        writeOrvfig(path, "1", "raster",
                    [&](h5::HDFStore &hf, h5::Group &g) { getsavefigIO(hf, g, s1, "Event", {}); });
        h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
        plot::Figure f2;
        Figurestore back(&f2);
        StoreHost host(back);
        testing::internal::CaptureStdout();
        loadfig(hf, figureGroups(hf).at(0).second, host);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        auto ev2 = std::dynamic_pointer_cast<OrvEvent>(back.getartist("ax0", "ev1"));
        ASSERT_TRUE(ev2);
        const Rows &got = ev2->data()->columns;
        // The size checks are ASSERTs because the loops below index both sides. A failed one ends
        // the whole test, including the cases still to come.
        ASSERT_EQ(got.size(), c.rows.size());
        for (size_t r = 0; r < got.size(); ++r) {
            ASSERT_EQ(got[r].size(), c.rows[r].size()) << "row " << r;
            for (size_t k = 0; k < got[r].size(); ++k) {
                // NaN never compares equal to itself, so a gap has to be checked with isnan.
                if (std::isnan(c.rows[r][k]))
                    EXPECT_TRUE(std::isnan(got[r][k])) << "row " << r << " tick " << k;
                else
                    EXPECT_EQ(got[r][k], c.rows[r][k]) << "row " << r << " tick " << k;
            }
            // The drawing is checked as well as the data: each tick has a segment, even a NaN one,
            // and an empty row has none.
            EXPECT_EQ(ev2->artist()[r]->segments.size(), c.rows[r].size()) << "row " << r;
        }
        EXPECT_EQ(ev2->plotparm(), ev->plotparm());
    }
}
