// What the figure settings store applies is drawn: each face, axis and canvas key changed
// alone changes the rendered figure (or its row says why matplotlib draws nothing for it),
// reads back as applied, and an unchanged dictionary applied again changes no pixel. Places
// that matplotlib gives as numbers are compared with tools/oracles/figure_drawnplaces.py.
// The artist sweep takes its rows from the kind registry and each kind's own settings
// dictionary, so a new kind or key is swept without a new row. The figure sweep does the same
// for every face, axis and canvas key of every figure kind's window, drawn by the window's
// canvas after its layout pass: the change draws, an unchanged apply moves no pixel and the
// old value set back gives the first pixels. It runs a share of the kinds per CI entry
// (ORVANE_DRAWN_SHARD "i/N", or ORVANE_DRAWN_KINDS=Kind,Kind by hand).

#include "apps/visualization/figurecatalog.h"
#include "apps/visualization/figureentry.h"
#include "apps/visualization/orvfig/artist/orvbarpatch.h"
#include "apps/visualization/orvfig/artist/orvbox.h"
#include "apps/visualization/orvfig/artist/orvcolormesh.h"
#include "apps/visualization/orvfig/artist/orvcontour.h"
#include "apps/visualization/orvfig/artist/orvcontourfill.h"
#include "apps/visualization/orvfig/artist/orvellipse.h"
#include "apps/visualization/orvfig/artist/orvevplot.h"
#include "apps/visualization/orvfig/artist/orvfigtext.h"
#include "apps/visualization/orvfig/artist/orvframedhist.h"
#include "apps/visualization/orvfig/artist/orvheatmap.h"
#include "apps/visualization/orvfig/artist/orvhist2d.h"
#include "apps/visualization/orvfig/artist/orvhistpatch.h"
#include "apps/visualization/orvfig/artist/orvimshow.h"
#include "apps/visualization/orvfig/artist/orvinfline.h"
#include "apps/visualization/orvfig/artist/orvinfspan.h"
#include "apps/visualization/orvfig/artist/orvkdepolygon.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/orvlinewithfill.h"
#include "apps/visualization/orvfig/artist/orvpie.h"
#include "apps/visualization/orvfig/artist/orvscatter.h"
#include "apps/visualization/orvfig/artist/orvscatterkde.h"
#include "apps/visualization/orvfig/artist/orvstackpg.h"
#include "apps/visualization/orvfig/artist/orvstem.h"
#include "apps/visualization/orvfig/artist/orvtextnote.h"
#include "apps/visualization/orvfig/artist/orvviolin.h"
#include "apps/visualization/orvfig/artist3d/orvline3d.h"
#include "apps/visualization/orvfig/artist3d/orvscatter3d.h"
#include "apps/visualization/orvfig/artist3d/orvsurface.h"
#include "apps/visualization/orvfig/artist3d/orvwireframe.h"
#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "apps/visualization/orvfig/base/figurestore.h"
#include "apps/visualization/orvfig/base/tickerparm.h"
#include "apps/visualization/orvfig/base/utils.h"
#include "apps/visualization/plotterprotocol.h"
#include "apps/visualization/snsfig/figbase/figurestore.h"
#include "config/settingsstore.h"
#include "lib/frame/frame.h"
#include "lib/plot/axes3d.h"
#include "lib/plot/export.h"
#include "lib/value/json.h"

#include "support/testsupport.h"

#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Each index is written twice, as the two ends of a pair: cell(0, 1) gives row (0, 0) and col (1,
// 1), a record that covers one cell of the grid. Sample passes the same row and column here as to
// gridspec's cell(), so the two must be changed together.
Value cell(int r, int c)
{
    return Value(ValueDict{{"row", Value::tuple({r, r})}, {"col", Value::tuple({c, c})}});
}

// A 1x2 grid as the figure windows make it (laid out at each draw), "ax0" with a labelled
// line, titles, axis labels, a legend, and the three figure texts; every part read once.
struct Sample {
    // 12 by 9 centimetres in inches, about 4.72 by 3.54, which at 100 dpi is roughly 472 by 354
    // pixels. reopenedFigureDrawsTheSame() builds its second figure with the same numbers; with
    // another size changedPixels() would count the whole picture as changed.
    plot::Figure figure{12 / 2.54, 9 / 2.54, 100};
    // The store keeps working on the figure through this pointer, so it is declared after the
    // figure: members are built in order and destroyed in reverse, and the store goes first.
    Figurestore store{&figure};

    // The order counts. The line is created and registered before legend() is called, so there is
    // an artist to list. The reads at the end come after the titles, labels, legend and figure
    // texts are set, so they take those in; apply() later starts from the entries found in
    // store.parm and changes single keys of them.
    Sample()
    {
        figure.set_layout_engine("tight");
        store.gs = figure.add_gridspec(1, 2);
        // Both cells get the same content. The tests change "ax0" and leave "ax1" as it is, but
        // both share the grid, so a change that needs room on one can move the other as well.
        for (int c = 0; c < 2; ++c) {
            const std::string name = "ax" + std::to_string(c);
            plot::Axes *ax = figure.add_subplot(store.gs->cell(0, c));
            store.addaxs(ax, name, {}, cell(0, c));
            // Data and wrapper are made anew on each turn of the loop, so a setting applied to the
            // line of "ax0" cannot reach the one of "ax1" through a shared object.
            auto data = std::make_shared<XYData>(XYData{{0, 1, 2, 3}, {1.0, 0.2, 0.6, 0.9}});
            auto w = std::make_shared<OrvLine2d>("line0", data, ax, NamePair{"time", "trace"});
            w->create();
            store.addartist(name, w->name, w);
            ax->set_title("Blockades");
            ax->set_xlabel("time");
            ax->set_ylabel("current");
            ax->legend();
        }
        figure.suptitle("Run 1");
        figure.supxlabel("all times");
        figure.supylabel("all currents");
        for (const std::string name : {"ax0", "ax1"})
            store.get_axparm(name);
        store.getfigureparm();
    }

    // The layout runs before each render, so a change that takes more room, such as a larger label
    // pad, also moves the axes and counts as drawn. Two renders with no change between them must
    // come out alike, since the tests compare them pixel by pixel.
    QImage render()
    {
        figure.execute_layout();
        return plot::renderFigure(figure, figure.get_dpi());
    }
    ValueDict part(const std::string &name) const
    {
        return store.parm.at("axesparm").dict().at("ax0").dict().at(name).dict();
    }
    // Applies `changes` to one part of ax0 ("faceparm", "xaxisparm", "yaxisparm") or to the
    // canvas ("figprops") through the store's setters.
    void apply(const std::string &name, const ValueDict &changes)
    {
        // The canvas settings are one flat dictionary with a setter of their own, so they leave
        // here before the code that looks up an axes entry.
        if (name == "figprops") {
            // A deep copy, so the store's own record still holds the old values when the setter
            // runs. Keys not named in `changes` go back in as recorded.
            ValueDict p = store.parm.at("figprops").deepCopy().dict();
            for (const auto &[k, v] : changes)
                p.set(k, v);
            store.setFigprops(p);
            return;
        }
        // axsetter() takes the whole entry of the axes, so all of its parts are sent along and one
        // of them carries the change. The copy is deep because `d` below writes into a nested
        // dictionary, which would otherwise be the store's own.
        ValueDict entry = store.parm.at("axesparm").dict().at("ax0").deepCopy().dict();
        ValueDict &d = entry.at(name).dict();
        for (const auto &[k, v] : changes)
            d.set(k, v);
        store.axsetter(entry, "ax0");
    }
    // The store is asked to read the figure's state again instead of handing back what apply() was
    // given, so a value that a setter dropped or normalised shows up as a difference in the
    // caller.
    ValueDict readBack(const std::string &name)
    {
        if (name == "figprops")
            return store.getfigureparm();
        return store.get_axparm("ax0").at(name).dict();
    }
};

// Counts pixels that differ at all: there is no tolerance, and one step in one channel is enough.
// A result of 0 therefore means the same picture, which is what the tests of an unchanged apply
// ask for.
long changedPixels(const QImage &a, const QImage &b)
{
    // Pictures of different size cannot be compared pixel by pixel, so each pixel of the first
    // counts as changed: 400 by 300 against any other size gives 120000.
    if (a.size() != b.size())
        return long(a.width()) * a.height();
    // Both pictures are brought to one format with four bytes per pixel. The loop reads the scan
    // lines as QRgb, which would run over the wrong bytes in a format of another depth.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    long n = 0;
    for (int r = 0; r < x.height(); ++r) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(r));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(r));
        for (int c = 0; c < x.width(); ++c)
            n += p[c] != q[c];
    }
    return n;
}

// The text has to be a JSON object, since dict() is taken of the result straight away; "{}" gives
// an empty dictionary, which the rows use to say that nothing is given.
ValueDict dictOf(const char *json)
{
    return fromJson(json).dict();
}

// Compares two JSON trees from the outside in: numbers by value, lists element by element in
// order, objects key by key in any order, and what is left (texts, flags, null) by plain equality.
bool sameJson(const nlohmann::json &a, const nlohmann::json &b)
{
    // This comes before the type check because 20 and 20.0 are different JSON number types and
    // would be told apart there. The tolerance grows with the first number but stays at 1e-12
    // below 1: for 20 it is 2e-11, for 0.3 it is 1e-12.
    if (a.is_number() && b.is_number())
        return std::abs(a.get<double>() - b.get<double>()) <=
               1e-12 * std::max(1.0, std::abs(a.get<double>()));
    if (a.type() != b.type() || a.size() != b.size())
        return false;
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameJson(a[i], b[i]))
                return false;
        return true;
    }
    if (a.is_object()) {
        // The sizes were found equal above, so once each key of `a` is present in `b` there can be
        // no extra key in `b`, and one pass over `a` settles it.
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !sameJson(it.value(), b[it.key()]))
                return false;
        return true;
    }
    return a == b;
}

// Equal as the settings' JSON: a tuple as its list, 20 as 20.0, numbers to rounding.
bool sameSetting(const Value &a, const Value &b)
{
    // Writing both values as JSON text and parsing them again is what drops the difference between
    // tuple and list; the numbers then meet the tolerance in sameJson().
    return sameJson(nlohmann::json::parse(toJson(a)), nlohmann::json::parse(toJson(b)));
}

// Rows whose ink is darker than grey in column `col`.
std::vector<int> darkRows(const QImage &img, int col)
{
    // Rows are collected from the top down, so the list is in ascending order, and it is empty
    // when the column holds no dark pixel. A spine thicker than one pixel gives several
    // neighbouring rows.
    std::vector<int> rows;
    for (int r = 0; r < img.height(); ++r)
        if (qGray(img.pixel(col, r)) < 100)
            rows.push_back(r);
    return rows;
}

} // namespace

namespace {

// One kind drawn alone on a 4x3 inch figure at 50 dpi: a 3-D axes for the 3-D kinds.
struct KindFigure {
    // 4 by 3 inches at 50 dpi is 200 by 150 pixels, small enough to draw once for each key of each
    // kind. render() below repeats the 50, and both numbers have to agree.
    plot::Figure figure{4, 3, 50};
    // The drawing code of some kinds asks for options while it draws; here the answers come from a
    // script, so no dialog waits for a user. The scope refers to the asker and is declared after
    // it. On the way out the artist goes first, then the scope, the asker and the figure.
    ScriptedDrawAsker asker;
    DrawAskerScope scope{asker};
    std::shared_ptr<FigArtist> w;

    // One answer of each sort is queued whichever kind will be drawn, because the kind is not
    // known here. A kind that asks nothing leaves them unread.
    KindFigure()
    {
        // Without a layout engine the axes keep their place, so pixels that change come from the
        // artist and its own axes and not from a layout that found new room.
        figure.set_layout_engine("none");
        asker.boxes.push_back(ValueDict{{"notch", false}, {"showmeans", false}, {"vert", true}});
        asker.choices.push_back(std::string("horizontal"));
        asker.meshes.push_back(ValueDict{{"xlabel", "None"},
                                         {"ylabel", "RowIndex"},
                                         {"annot", false},
                                         {"fmt", ".2g"},
                                         {"trs", false}});
    }
    QImage render() { return plot::renderFigure(figure, 50); }
};

using KindBuilder = std::function<std::shared_ptr<FigArtist>(plot::Figure &)>;

// Two columns of eight values with repeats and different ranges (1 to 5 and 2 to 9), shared as
// const. A builder that needs a frame it may change makes a copy, as the heat map does.
std::shared_ptr<const frame::Frame> twoColumns()
{
    return std::make_shared<const frame::Frame>(frame::Frame::fromColumns(
        {{Value("a"), frame::Column::float64({1, 2, 2, 3, 5, 4, 3, 2.5})},
         {Value("b"), frame::Column::float64({2, 4, 4, 6, 9, 7, 5, 3})}}));
}

// Every kind of the artist registry with a small drawing of it; a kind registered without one
// fails the sweep, so a new kind is swept from its first day.
const std::map<std::string, KindBuilder> &kindBuilders()
{
    // The map is filled once, by a lambda called on the spot. The builders stored in it run much
    // later, when the helper lambdas below have gone out of scope, so they capture by value;
    // capturing by reference would leave them with dangling helpers.
    static const std::map<std::string, KindBuilder> builders = [] {
        // Each helper makes a new object on each call, so two figures drawn in the same run do not
        // share data that one of them might change.
        const auto xy = [] {
            return std::make_shared<XYData>(XYData{{0, 1, 2, 3, 4}, {1, 3, 2, 5, 4}});
        };
        // A 3 by 3 field given row by row: 0 1 2, then 1 3 1, then 2 1 0. It varies along both
        // axes and contains 0, which is why a logarithmic norm put on it alone is refused, as
        // sweptKeys() notes for its rows.
        const auto field = [] {
            return std::make_shared<const ZData>(ZData{3, 3, {0, 1, 2, 1, 3, 1, 2, 1, 0}});
        };
        const auto sheet = [] {
            return OrvArray::fromMatrix(std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, 3);
        };
        const auto xyz = [] {
            return std::make_shared<XYZData>(
                XYZData{{0, 1, 2, 3}, {1.5, -2, 4, 0}, {10, 20, 15, -5}});
        };
        const auto flat = [](plot::Figure &f) { return f.add_subplot(); };
        // The 3-D kinds need axes made with the "3d" projection; createscatter3d() and its
        // neighbours get their axes from here, the others from flat().
        const auto deep = [](plot::Figure &f) { return f.add_subplot(1, 1, 1, "3d"); };
        const std::vector<std::string> ab{"a", "b"};
        // The keys have to be spelled as the registry's artisttype, since everyKindIsSwept() and
        // artistKeyIsDrawn_data() look each registered kind up under that name. kindGiven(),
        // kindsNotSetThroughTheSetter() and sweptKeys() use the same spelling.
        std::map<std::string, KindBuilder> m;
        m["barpatchsets"] = [=](plot::Figure &f) -> std::shared_ptr<FigArtist> {
            return Artistobj::createbarpatch(std::make_shared<const BarData>(BarData{
                                                 false, {}, {"a", "b", "c"}, {{1, 2, 3}}, {}}),
                                             flat(f), {"Item"}, {"Count"});
        };
        m["box"] = [=](plot::Figure &f) { return Artistobj::createbox(twoColumns(), flat(f), ab); };
        m["QuadContourSetfill"] = [=](plot::Figure &f) {
            return Artistobj::createcontourfill(field(), flat(f));
        };
        m["QuadContourSet"] = [=](plot::Figure &f) -> std::shared_ptr<FigArtist> {
            auto c = std::make_shared<OrvContour>("qcs1", field(), flat(f));
            c->create();
            return c;
        };
        m["ellipse"] = [=](plot::Figure &f) {
            return Artistobj::createllipse(xy(), flat(f), {"X", "Y"}, {"", ""}, "ellipse3");
        };
        m["ev"] = [=](plot::Figure &f) {
            return Artistobj::createevent(
                std::make_shared<EventData>(EventData{{{1, 2, 4}, {3, 5}}}), flat(f), ab);
        };
        m["histmesh"] = [=](plot::Figure &f) {
            return Artistobj::createframedhist(twoColumns(), flat(f));
        };
        // The frame from twoColumns() is const and shared, so the heat map is handed a copy of its
        // own.
        m["heatmesh"] = [=](plot::Figure &f) {
            return Artistobj::createheatmap(std::make_shared<frame::Frame>(*twoColumns()), flat(f));
        };
        m["Hist2d"] = [=](plot::Figure &f) {
            return Artistobj::createhist2d(xy(), flat(f), {"Time", "Current"});
        };
        m["Line2d"] = [=](plot::Figure &f) {
            return Artistobj::createline2d(xy(), flat(f), {"X", "Y"}, {"s", "pA"});
        };
        m["histpatch"] = [=](plot::Figure &f) {
            return Artistobj::createhistpatch(
                std::make_shared<HistData>(HistData{{1, 2, 2, 3, 3, 3, 4}, {}}), flat(f), "Dwell",
                "ms");
        };
        m["quadmesh"] = [=](plot::Figure &f) { return Artistobj::createimshow(field(), flat(f)); };
        m["kdePolygon"] = [=](plot::Figure &f) {
            return Artistobj::createkde(twoColumns(), flat(f), ab, {"", ""});
        };
        m["Line2d_fill"] = [=](plot::Figure &f) {
            return Artistobj::createerrorband(
                std::make_shared<XYErrData>(
                    XYErrData{{0, 1, 2}, {1, 3, 2}, std::vector<double>{0.3, 0.5, 0.3}}),
                flat(f), {"X", "Y"}, {"", ""});
        };
        m["colormesh"] = [=](plot::Figure &f) { return Artistobj::createpcolor(sheet(), flat(f)); };
        m["pie"] = [=](plot::Figure &f) {
            // The options a user would give for a pie, written out in full. "explode" holds one
            // number per wedge, so its two zeros go with the two labels and the two values below.
            const ValueDict options{{"explode", Value::list({0, 0})},
                                    {"autopct", "%1.1f%%"},
                                    {"pctdistance", 0.6},
                                    {"labeldistance", 1.1},
                                    {"startangle", 90},
                                    {"radius", 1},
                                    {"shadow", false},
                                    {"normalize", true}};
            return Artistobj::createpie(
                std::make_shared<const PieData>(PieData{{"open", "shut"}, {3, 2}}), flat(f),
                Value(options));
        };
        m["scatterkde2"] = [=](plot::Figure &f) {
            return Artistobj::createkdescatter(std::make_shared<KdeScatterData>(KdeScatterData{
                                                   {0, 1, 2, 3, 4}, {1, 3, 2, 5, 4}, {}, {}}),
                                               flat(f), {"X", "Y"}, {"", ""});
        };
        m["scatter"] = [=](plot::Figure &f) {
            return Artistobj::createscatter(xy(), flat(f), {"X", "Y"}, {"", ""});
        };
        m["stackpolygon"] = [=](plot::Figure &f) {
            return Artistobj::createstack(
                Value(), std::make_shared<StackData>(StackData{{0, 1, 2}, {{1, 2, 3}, {2, 1, 0}}}),
                flat(f), {"open", "shut"});
        };
        m["stem"] = [=](plot::Figure &f) {
            return Artistobj::createstem(xy(), flat(f), {"X", "Y"}, {"", ""}, "C1-");
        };
        m["violin"] = [=](plot::Figure &f) {
            return Artistobj::createviolin(twoColumns(), flat(f), ab);
        };
        // A plain diagonal is plotted first to give the axes limits that reach from 0 to 4. The
        // vertical line at 2.5 then falls inside them, and a change of its position or of its ends
        // (0.25 and 0.75) can be seen.
        m["InfLine"] = [=](plot::Figure &f) -> std::shared_ptr<FigArtist> {
            plot::Axes *ax = flat(f);
            ax->plot({0, 4}, {0, 4});
            auto l = std::make_shared<OrvInfLine>(
                "infline1", ax,
                Value(
                    ValueDict{{"linetype", "VLine"}, {"pos", 2.5}, {"min", 0.25}, {"max", 0.75}}));
            l->create();
            return l;
        };
        // As for the line above, the diagonal sets the limits, so the band from 1 to 2 has an
        // inside and an outside on show, and moving either edge changes the picture.
        m["InfSpan"] = [=](plot::Figure &f) -> std::shared_ptr<FigArtist> {
            plot::Axes *ax = flat(f);
            ax->plot({0, 4}, {0, 4});
            auto s = std::make_shared<OrvInfSpan>(
                "infspan1", ax,
                Value(ValueDict{
                    {"spantype", "vspan"}, {"xmin", 1}, {"xmax", 2}, {"ymin", 0}, {"ymax", 1}}));
            s->create();
            return s;
        };
        // One set of text settings serves two kinds. It is a lambda returning a fresh dictionary,
        // because the figure text removes keys from its copy while the note on the axes needs them
        // all.
        const auto textValue = [] {
            return ValueDict{{"text", "peak"},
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
                             {"arrowprops", Value(ValueDict{{"facecolor", "#000000ff"},
                                                            {"edgecolor", "#ff0000ff"},
                                                            {"arrowstyle", "->"},
                                                            {"connectionstyle", "arc3"},
                                                            {"shrinkA", 5},
                                                            {"shrinkB", 5}})}};
        };
        m["FigText"] = [=](plot::Figure &f) -> std::shared_ptr<FigArtist> {
            // A figure text stands at one point of the figure with no arrow, so the second
            // position and the arrow's settings are taken out before the value is handed over.
            // Left in, they would appear as keys of the kind in the sweep.
            ValueDict v = textValue();
            v.erase("xytext");
            v.erase("arrowprops");
            auto t =
                std::make_shared<OrvFigText>("text1", &f,
                                             Value(ValueDict{{"model", "text"},
                                                             {"eventsite", Value::list({0.5, 0.5})},
                                                             {"value", Value(v)}}));
            t->create();
            return t;
        };
        m["TextNote"] = [=](plot::Figure &f) -> std::shared_ptr<FigArtist> {
            auto n = std::make_shared<OrvTextNote>(
                "note0", flat(f),
                Value(ValueDict{{"model", "annotation"},
                                {"eventsite", Value::list({0.3, 0.7})},
                                {"value", Value(textValue())}}));
            n->create();
            return n;
        };
        m["scatter3d"] = [=](plot::Figure &f) {
            return Artistobj::createscatter3d(xyz(), deep(f), {"X", "Y", "Z"}, {"", "", ""});
        };
        m["line3d"] = [=](plot::Figure &f) {
            return Artistobj::createline3d(xyz(), deep(f), {"X", "Y", "Z"}, {"", "", ""});
        };
        m["surface3d"] = [=](plot::Figure &f) {
            return Artistobj::createsurface(sheet(), deep(f));
        };
        m["wireframe3d"] = [=](plot::Figure &f) {
            return Artistobj::createwireframe(sheet(), deep(f));
        };
        return m;
    }();
    return builders;
}

// The leaves of a settings dictionary as slash-joined paths; a list is one leaf.
void leafPaths(const ValueDict &d, const std::string &prefix, std::vector<std::string> &out)
{
    // Depth first, in the order of the dictionary: {"a": {"b": 1}, "c": [1, 2]} gives "a/b" and
    // "c". An empty nested dictionary adds no path at all, so a locator without parameters, say,
    // brings no row into a sweep.
    for (const auto &[k, v] : d) {
        const std::string path = prefix.empty() ? k : prefix + "/" + k;
        if (v.isDict())
            leafPaths(v.dict(), path, out);
        else
            out.push_back(path);
    }
}

// The reverse of the joining in leafPaths(): "norm/value/clip" gives "norm", "value" and "clip". A
// path without a slash gives itself as the one key, and an empty path gives one empty key, so the
// result has at least one element and keys.back() may be used on it.
std::vector<std::string> splitPath(const std::string &path)
{
    std::vector<std::string> keys;
    size_t start = 0;
    // The condition both finds the next slash and tests it; the last piece has no slash after it
    // and is added once the loop is done.
    for (size_t at; (at = path.find('/', start)) != std::string::npos; start = at + 1)
        keys.push_back(path.substr(start, at - start));
    keys.push_back(path.substr(start));
    return keys;
}

// Walks down from `parm` and returns a pointer into it, not a copy. Writing through the pointer
// changes that very dictionary, so the callers that write pass a deep copy. The pointer holds as
// long as `parm` lives and the dictionaries on the way are not rebuilt.
Value *leafOf(Value &parm, const std::string &path)
{
    Value *v = &parm;
    for (const std::string &k : splitPath(path))
        v = &v->dict().at(k);
    return v;
}

// Values to try for a key by its name, first one that differs from the current one taken.
const std::map<std::string, std::vector<const char *>> &namedCandidates()
{
    // The candidates are JSON texts, which is why a name carries its own quotes inside the raw
    // string and a number does not. Two candidates are enough for most keys, as at least one of
    // them differs from the value now set: a "linestyle" of "--" gets ":". A key may carry its
    // parent's name, so that "cmap/name" and a plain "name" are kept apart.
    static const std::map<std::string, std::vector<const char *>> m{
        {"linestyle", {R"("--")", R"(":")"}},
        {"ls", {R"("--")", R"(":")"}},
        {"marker", {R"("s")", R"("o")"}},
        {"fillstyle", {R"("none")", R"("full")"}},
        {"drawstyle", {R"("steps-mid")", R"("default")"}},
        {"cmap", {R"("jet")", R"("viridis")"}},
        {"hatch", {R"("//")", R"("")"}},
        {"family", {R"("DejaVu Serif")", R"("DejaVu Sans")"}},
        {"style", {R"("italic")", R"("normal")"}},
        {"weight", {R"("bold")", R"("normal")"}},
        {"ha", {R"("right")", R"("left")"}},
        {"va", {R"("bottom")", R"("top")"}},
        {"orientation", {R"("horizontal")", R"("vertical")"}},
        {"histtype", {R"("step")", R"("bar")"}},
        {"align", {R"("left")", R"("mid")"}},
        {"arrowstyle", {R"("-|>")", R"("->")"}},
        {"connectionstyle", {R"("arc3,rad=0.3")", R"("arc3")"}},
        {"text", {R"("a longer text")"}},
        {"label", {R"("renamed")"}},
        {"fmt", {R"("%1.3f")", R"("%1.1f")"}},
        {"autopct", {R"("%1.0f")", R"("%1.1f%%")"}},
        {"shading", {R"("gouraud")", R"("flat")"}},
        {"interpolation", {R"("bilinear")", R"("nearest")"}},
        {"capstyle", {R"("round")", R"("butt")"}},
        {"joinstyle", {R"("round")", R"("miter")"}},
        {"solid_capstyle", {R"("round")", R"("butt")"}},
        {"solid_joinstyle", {R"("round")", R"("miter")"}},
        {"dash_capstyle", {R"("round")", R"("butt")"}},
        {"dash_joinstyle", {R"("round")", R"("miter")"}},
        {"extend", {R"("both")", R"("neither")"}},
        {"norm", {R"("log")", R"("linear")"}},
        {"bins", {R"(5)", R"(7)"}},
        {"alpha", {R"(0.5)", R"(1.0)"}},
        {"cmap/name", {R"("viridis")", R"("jet")"}},
        {"cmap/lut", {R"(2)", R"(256)"}},
        {"normtype", {R"("LogNorm")", R"("Normalize")"}},
        {"rwidth", {R"(0.5)", R"(0.8)"}},
        {"bw_method", {R"("silverman")", R"("scott")"}},
        {"location", {R"("left")", R"("right")"}},
        {"blloc", {R"("top")", R"("center")"}},
        {"ylocator", {R"("NullLocator")", R"("AutoLocator")"}},
        {"yfmt", {R"("PercentFormatter")", R"("ScalarFormatter")"}},
        {"markerstyle", {R"("s")", R"("o")"}},
        {"linestyles", {R"("dashed")", R"("solid")"}},
        {"label_type", {R"("edge")", R"("center")"}},
        {"lgcolor", {R"("#ff0000ff")", R"("black")"}},
        {"gridlc", {R"("#ff0000ff")", R"("grey")"}},
    };
    return m;
}

// Free texts: changed by adding to them.
bool isFreeText(const std::string &key)
{
    // "label" and "text" are in namedCandidates() too and are tried there first. They reach this
    // list when the current value already equals the one candidate, so a label that reads
    // "renamed" becomes "renamed 2".
    static const std::set<std::string> texts{"label",  "linelabel", "legend", "ylabel",
                                             "xlabel", "zlabel",    "title",  "text"};
    return texts.count(key) > 0;
}

// A changed value of the same kind: a colour another colour, a flag flipped, a number moved,
// each number of a list moved; none when no rule knows the key.
std::optional<Value> changedValue(const std::string &path, const Value &v)
{
    // The rules run from the most particular to the most general: names from the tables, then free
    // text, then the value's type. The first that gives something different wins. The rule for a
    // type must come after the names, because a linestyle or a font family is a text that may not
    // be altered freely.
    const std::vector<std::string> keys = splitPath(path);
    const std::string &key = keys.back();
    // The last two keys of the path, or the one key when there is no parent: "norm/value/clip"
    // gives "value/clip". This is the form under which namedCandidates() holds its rows with a
    // slash.
    const std::string parentKey = keys.size() > 1 ? keys[keys.size() - 2] + "/" + key : key;
    auto prefixed = [&](const char *prefix) { return key.rfind(prefix, 0) == 0; };
    const char *const *named = nullptr;
    static const char *const family[] = {R"("DejaVu Serif")", R"("DejaVu Sans")", nullptr};
    static const char *const style[] = {R"("italic")", R"("normal")", nullptr};
    static const char *const weight[] = {R"("bold")", R"("normal")", nullptr};
    // Font keys end in a tag for the text they style, as in fontname_tl or fontname_xl, so they
    // are told by their beginning and one short list serves all of them.
    if (prefixed("fontname"))
        named = family;
    else if (prefixed("fontstyle"))
        named = style;
    else if (prefixed("fontweight"))
        named = weight;
    std::vector<const char *> candidates;
    for (; named && *named; ++named)
        candidates.push_back(*named);
    // A row of namedCandidates() replaces the list found by prefix, and the row with the parent's
    // name is tried before the plain one. For "cmap/name" this gives the row of colour map names.
    for (const std::string &k : {parentKey, key})
        if (const auto it = namedCandidates().find(k); it != namedCandidates().end()) {
            candidates = it->second;
            break;
        }
    // A list or tuple skips the candidates here, because a single name is no replacement for it.
    // Its items come back through this function with the same path at the end, and each is then
    // matched against the candidates by itself.
    for (const char *c : v.isSequence() ? std::vector<const char *>{} : candidates) {
        const Value candidate = fromJson(c);
        if (!sameSetting(candidate, v))
            return candidate;
    }
    if (v.isText() && isFreeText(key))
        return Value(v.text() + " 2");
    if (v.isBool())
        return Value(!v.toBool());
    if (v.isInt()) {
        // Doubling leaves 0 where it is, so 0 becomes 3 instead; 5 becomes 10 and -2 becomes -4.
        const int64_t i = v.toInt();
        return Value(i == 0 ? int64_t(3) : i * 2);
    }
    if (v.isFloat()) {
        // Numbers above 0 and up to 1 are halved so that fractions such as an alpha stay in range:
        // 0.8 gives 0.4 and 1.0 gives 0.5. Others are doubled, 2.0 to 4.0 and -1.5 to -3.0, and 0
        // becomes 0.3.
        const double d = v.toDouble();
        return Value(d == 0 ? 0.3 : d > 0 && d <= 1 ? d / 2 : d * 2);
    }
    if (v.isText()) {
        const std::string &t = v.text();
        // A text that begins with "#" is taken as a colour and becomes magenta, or green when it
        // is magenta already, whatever its alpha. Any other text that no rule above knows falls
        // through to the end and gives no value.
        if (!t.empty() && t[0] == '#')
            return Value(t.rfind("#ff00ff", 0) == 0 ? "#00aa00ff" : "#ff00ffff");
    }
    // Each item is changed by itself and the kind of sequence is kept: the tuple (0.5, 0.98)
    // becomes (0.25, 0.49). One item without a rule gives up the whole list, and so does an empty
    // list, which has nothing to move.
    if (v.isSequence() && !v.items().empty()) {
        ValueList items;
        for (const Value &item : v.items()) {
            const std::optional<Value> c = changedValue(path, item);
            if (!c)
                return std::nullopt;
            items.push_back(*c);
        }
        return v.isTuple() ? Value::tuple(std::move(items)) : Value::list(std::move(items));
    }
    // No rule applied. The sweeps treat this as a failure unless the key is excused, so a new
    // setting with an unfamiliar value is noticed and not passed over.
    return std::nullopt;
}

// Settings applied before the sweep so that what a key styles is on show: markers on the
// lines, edges on the bars and stacks, labels on the bars, colour bars on the heat map. The
// bars' and the histogram's edges are black: a hatch takes the edge colour, which is the face's
// by default, and matplotlib's then shows nothing.
const std::map<std::string, std::vector<std::pair<const char *, const char *>>> &kindGiven()
{
    // Each row is a path and a JSON value. drawKind() writes through leafOf(), so a path has to
    // exist in the kind's dictionary as first drawn. Both the picture before and the picture after
    // a change carry these settings.
    static const std::map<std::string, std::vector<std::pair<const char *, const char *>>> m{
        {"Line2d", {{"markerstyle", R"("o")"}, {"markersize", "8.0"}}},
        {"line3d", {{"markerstyle", R"("o")"}, {"markersize", "8.0"}}},
        {"InfLine", {{"markerstyle", R"("o")"}, {"markersize", "8.0"}}},
        {"Line2d_fill", {{"lineparm/markerstyle", R"("o")"}, {"lineparm/markersize", "8.0"}}},
        {"barpatchsets",
         {{"rect0/barparm/linewidth", "2.0"},
          {"rect0/barparm/egcolor", R"("#000000ff")"},
          {"rect0/barlabelparm/exist", "true"}}},
        {"histpatch", {{"edgecolor", R"("#000000ff")"}}},
        {"heatmesh", {{"barvis", "true"}, {"annot", "true"}, {"ylabel", R"("count")"}}},
        {"scatterkde2", {{"ylabel", R"("density")"}}},
        {"stackpolygon", {{"edgewidth", "2.0"}}},
    };
    return m;
}

// Kinds whose settings dictionary is not applied through the setter at all.
const std::map<std::string, const char *> &kindsNotSetThroughTheSetter()
{
    // For these kinds artistKeyIsDrawn() lets pass a key without a known changed value, a setter
    // that refuses the value and one that does not keep it. It still requires that no pixel moves.
    static const std::map<std::string, const char *> m{
        {"FigText", "the text editor redraws the text from its own dialog"},
        {"TextNote", "the text editor redraws the note from its own dialog"},
    };
    return m;
}

// The kind drawn on `f` with its given settings.
std::shared_ptr<FigArtist> drawKind(KindFigure &f, const std::string &kind)
{
    // Builds, adds the legend, then applies the kind's given settings in a single setter call, so
    // settings that depend on one another, such as a bar's edge width and edge colour, arrive
    // together. The caller has to keep `f` alive as long as it uses the artist.
    std::shared_ptr<FigArtist> w = kindBuilders().at(kind)(f.figure);
    // Labels are drawn in a legend.
    if (plot::Axes *ax = w->ax())
        ax->legend();
    if (const auto it = kindGiven().find(kind); it != kindGiven().end()) {
        // The setter gets an edited deep copy; the artist's own dictionary stays as it was until
        // the setter has run.
        Value p = w->plotparm().deepCopy();
        for (const auto &[path, value] : it->second)
            *leafOf(p, path) = fromJson(value);
        w->parmsetter(p);
    }
    return w;
}

struct SweptKey {
    const char *value; // the changed value (JSON); empty: changedValue()
    // Any text here both loosens and tightens the test: the setter may refuse the value or not
    // keep it, but the picture then has to stay the same to the pixel. A key that starts to draw
    // makes its row fail, and the reason must go. An empty text asks for the ordinary result, a
    // value kept and a changed picture.
    const char *unchangedBecause;
};

constexpr const char *kLogNormAlone =
    "switched alone to \"LogNorm\", the limits (0 among them) are refused; the norm editor "
    "writes the kind with its limits";

// Keys given a value by hand, or that may leave the drawing alone, and why.
const std::map<std::string, SweptKey> &sweptKeys()
{
    // "*:" rows hold for every kind carrying the key.
    static const std::map<std::string, SweptKey> m{
        {"QuadContourSetfill:norm/normtype", {"", kLogNormAlone}},
        {"QuadContourSet:norm/normtype", {"", kLogNormAlone}},
        {"histmesh:norm/normtype", {"", kLogNormAlone}},
        {"Hist2d:norm/normtype", {"", kLogNormAlone}},
        {"quadmesh:norm/normtype", {"", kLogNormAlone}},
        {"scatterkde2:norm/normtype", {"", kLogNormAlone}},
        {"QuadContourSetfill:legend", {"", "a label starting with \"_\" stays out of the legend"}},
        {"QuadContourSet:legend", {"", "a contour set has no legend entry"}},
        {"heatmesh:fmt", {R"(".1f")", ""}},
        {"heatmesh:norm/value/clip", {"", "every value lies within the limits"}},
        // Doubled, 10 still ticks every level.
        {"QuadContourSetfill:ylctvalue/nbins", {"2", ""}},
        {"scatterkde2:ishc", {"", "kept for the file; the panel does not offer it"}},
        {"barpatchsets:rect0/barparm/label",
         {"", "the series' name as drawn: shown in the panel, never applied"}},
        {"InfLine:drawstyle", {"", "steps between the two ends of a straight line draw the line"}},
        {"Line2d_fill:fillparm/exist",
         {"", "says whether the line has a band when read; applying never reads it"}},
    };
    return m;
}

} // namespace

// ---- Every face, axis and canvas key on every figure kind, through the kind's window ----

namespace {

// A column as the data windows hand it to a plotter: the numbers with their name, and a list of
// four values beside it whose first repeats the name and whose last names the number type. The
// second is "X" for each column made here, also for those used as "Y" or "yerr"; the role comes
// from the key they are filed under in fromRoles().
OrvSeriers sweepColumn(const std::string &name, std::vector<double> v)
{
    return OrvSeriers(frame::Series(frame::Column::float64(std::move(v)), Value(name)),
                      ValueList{Value(name), Value("X"), Value("pA"), Value("float64")});
}

// A smooth field of 5 rows and 4 columns that differs along both axes, so rows, columns, contours
// and colours all have something to show. The outer loop runs over rows, so cell (r, c) lies at r
// * 4 + c, the order fromMatrix() is given with 5 and 4. The first column is 0.1 * r, from 0 to
// 0.4.
PlotInput sweepField()
{
    std::vector<double> cells;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c)
            cells.push_back(std::sin(0.6 * c) * std::cos(0.5 * r) + 0.1 * r);
    return PlotInput::fromBlock(OrvArray::fromMatrix(cells, 5, 4));
}

// One X column with two Y columns. A kind that draws an artist for each Y column then has two
// legend entries, and figureKeyIsDrawn() can see the legend's column count change, which a legend
// of one entry would not show.
PlotInput sweepXY()
{
    return PlotInput::fromRoles(
        {{"X", {sweepColumn("t", {0, 1, 2, 3})}},
         {"Y", {sweepColumn("a", {1, 3, 2, 4}), sweepColumn("b", {2, 1, 4, 3})}}});
}

// The errors differ from point to point (0.5, 0.25, 1, 0.5), so a band or bar drawn from them has
// no constant width. There is one error column for the two Y columns.
PlotInput sweepXYErr()
{
    return PlotInput::fromRoles(
        {{"X", {sweepColumn("t", {0, 1, 2, 3})}},
         {"Y", {sweepColumn("a", {1, 3, 2, 4}), sweepColumn("b", {2, 1, 4, 3})}},
         {"yerr", {sweepColumn("ea", {0.5, 0.25, 1, 0.5})}}});
}

// Four named categories on X instead of numbers, so these kinds have text tick labels. The column
// is built from values and described as "object", unlike those from sweepColumn().
PlotInput sweepBars()
{
    const frame::Series pores(
        frame::Column::fromValues({Value("p1"), Value("p2"), Value("p3"), Value("p4")}),
        Value("Pore"));
    return PlotInput::fromRoles(
        {{"X",
          {OrvSeriers(pores, ValueList{Value("Pore"), Value("X"), Value(""), Value("object")})}},
         {"Y", {sweepColumn("a", {1, 3, 2, 4}), sweepColumn("b", {2, 1, 4, 3})}},
         {"yerr", {sweepColumn("e", {1, 1, 1, 1})}}});
}

PlotInput sweepXYZ()
{
    return PlotInput::fromRoles({{"X", {sweepColumn("t", {0, 1, 2, 3})}},
                                 {"Y", {sweepColumn("a", {3, 1, 2, 0})}},
                                 {"Z", {sweepColumn("d", {5, 6, 4, 1})}}});
}

// Every figure kind with an editable settings store, with a small input for it.
const std::map<std::string, std::function<PlotInput()>> &sweptFigureKinds()
{
    // The keys are the figtype names that everyFigureKindIsSwept() checks against the figure
    // registry. The map keeps them sorted, and kindsToSweep() deals out its shares in that order;
    // a name added in the middle moves the kinds after it to another share.
    static const std::map<std::string, std::function<PlotInput()>> m{
        {"Linechart1ax", sweepXY},
        {"Stemchart1ax", sweepXY},
        {"Stackchart", sweepXY},
        {"LineYoffset", sweepXY},
        {"2DScattering1ax", sweepXY},
        {"ConfidenceEllipse", sweepXY},
        {"Scattermargins", sweepXY},
        {"Scatternlabel",
         [] {
             return PlotInput::fromRoles(
                 {{"X", {sweepColumn("t", {1, 2, 3, 4})}},
                  {"Y", {sweepColumn("a", {4, 2, 3, 1})}},
                  {"label",
                   {OrvSeriers(
                       frame::Series(frame::Column::int64({0, 0, 1, 1})),
                       ValueList{Value("label"), Value("label"), Value(""), Value("int64")})}}});
         }},
        {"Event",
         [] {
             return PlotInput::fromBlock(
                 OrvArray::fromMatrix(std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, 3));
         }},
        {"Kdechart",
         [] {
             const std::vector<double> cells{1.0, 0.1, 2.0, 0.4, 3.0, 0.2, 4.0, 0.9, 3.5, 0.3};
             return PlotInput::fromBlock(OrvArray::fromMatrix(cells, 5, 2));
         }},
        {"Scatteringkde",
         [] {
             return PlotInput::fromRoles({{"X", {sweepColumn("t", {0, 1, 2, 3, 4, 6})}},
                                          {"Y", {sweepColumn("a", {1, 3, 2, 5, 4, 7})}},
                                          {"color", {sweepColumn("c", {6, 5, 4, 3, 2, 1})}}});
         }},
        {"Scatterkdehist",
         [] {
             return PlotInput::fromRoles({{"X", {sweepColumn("t", {0, 1, 2, 3, 4, 6})}},
                                          {"Y", {sweepColumn("a", {1, 3, 2, 5, 4, 7})}}});
         }},
        {"1DHist",
         [] {
             return PlotInput::fromRoles({{"Y", {sweepColumn("a", {1, 3, 2, 4, 3})}}});
         }},
        {"1DHistweighted",
         [] {
             return PlotInput::fromRoles({{"Y", {sweepColumn("a", {1, 3, 2, 4, 3})}},
                                          {"weights", {sweepColumn("w", {1, 2, 1, 1, 1})}}});
         }},
        {"Pie",
         [] {
             return PlotInput::fromRoles({{"X", {sweepColumn("n", {1, 2, 3, 4})}},
                                          {"Y", {sweepColumn("a", {1, 3, 2, 4})}}});
         }},
        {"BarPlot1ax", sweepBars},
        {"Barhchart1ax", sweepBars},
        {"Barstackchart1ax", sweepBars},
        {"Barhstackchart1ax", sweepBars},
        {"Lineerrorband1ax", sweepXYErr},
        {"Linetwinxy", sweepXYErr},
        {"Linesharedx", sweepXYErr},
        {"Linehistcombo", sweepXYErr},
        {"Framedhist", sweepField},
        {"Hist2d",
         [] {
             return PlotInput::fromRoles({{"X", {sweepColumn("t", {0, 1, 2, 3, 5})}},
                                          {"Y", {sweepColumn("a", {1, 3, 2, 4, 3})}}});
         }},
        {"Histfitline1ax",
         [] {
             // Both roles get the same column twice, so each of the two X columns has a Y column
             // of the same length to go with it.
             OrvSeriers current = sweepColumn("Current", {1, 2, 3, 4});
             OrvSeriers density = sweepColumn("Density", {0.1, 0.4, 0.3, 0.2});
             return PlotInput::fromRoles({{"X", {current, current}}, {"Y", {density, density}}});
         }},
        {"Pcolormeshchart", sweepField},
        {"Heatmap", sweepField},
        {"Contourchart", sweepField},
        {"Contourfillchart", sweepField},
        {"Imshow", sweepField},
        {"Violin", sweepField},
        {"Box", sweepField},
        {"TimeFreq",
         [] {
             // This kind takes a list of separate items and neither a block nor roles, so the
             // input is put together by hand: a field of 2 rows and 3 columns, a tuple of four
             // numbers, a trace of four points and a single number. The kind has to be set along
             // with the items.
             PlotInput p;
             p.kind = PlotInput::Kind::Items;
             p.items = {Value::list({Value::list({1.0, 2.0, 3.0}), Value::list({6.0, 5.0, 4.0})}),
                        Value::tuple({0.0, 0.3, 10.0, 20.0}), Value::list({1.0, 3.0, 2.0, 4.0}),
                        Value(10.0)};
             return p;
         }},
        {"3DScattering", sweepXYZ},
        {"3DLine", sweepXYZ},
        {"Wireframe3D", sweepField},
        {"Surface3D", sweepField},
    };
    return m;
}

// One kind's window, drawn at its dialogs' first answers; kept from row to row while every
// row gives its pixels back.
struct SweptWindow {
    // The scripted asker stays in place for the whole life of the window and not just for the
    // first draw. The destructor's body runs before any member is destroyed, so the window is
    // closed and deleted while the asker still answers.
    ScriptedDrawAsker asker;
    DrawAskerScope scope{asker};
    std::string figtype;
    std::unique_ptr<Visual2D> entry;
    // A guarded pointer: it turns null if the window is deleted elsewhere, and the destructor
    // looks at it before closing.
    QPointer<OrvPlotter> win;
    std::string axname;
    // The parts that can be read on this window, found out in the constructor. The sweeps take
    // their rows from this list, and has() tells readAxes() which parts to ask for.
    std::vector<std::string> parts;
    // The window's picture with nothing changed. It is null until the first row renders it, and
    // figureKeyIsDrawn() then compares row after row with it instead of drawing it again.
    QImage base;

    // The axes `axes` names (the first one when empty), its grid shown when `grid`.
    bool grid = false;
    // The axes' name as it was passed in, empty for the first axes. is() compares with this one,
    // since axname already holds the name that was found.
    std::string asked;

    // Draws the kind and works out what can be swept on it. If the kind cannot be drawn it throws
    // with the kind's name and the message from draw(), so the failure names its cause before any
    // setting is touched.
    explicit SweptWindow(const std::string &kind, const std::string &axes = {}, bool gridOn = false)
        : figtype(kind), grid(gridOn), asked(axes)
    {
        // Four empty answers stand ready for kinds that ask for a choice. Where a kind needs a
        // definite answer it is pushed to the front below, ahead of the empty ones.
        asker.choices.assign(4, std::nullopt);
        if (kind == "Event")
            asker.choices.push_front("horizontal");
        if (kind == "Linetwinxy")
            asker.choices.push_front("y");
        if (kind == "Pie")
            asker.pies.push_back(ValueDict{{"explode", Value()}, {"autopct", "%1.1f%%"}});
        if (kind == "Box")
            asker.boxes.push_back(
                ValueDict{{"notch", false}, {"showmeans", false}, {"vert", true}});
        if (kind == "Pcolormeshchart" || kind == "Wireframe3D" || kind == "Surface3D")
            asker.meshes.push_back(ValueDict{{"xlabel", "None"},
                                             {"ylabel", "RowIndex"},
                                             {"annot", false},
                                             {"fmt", ".2g"},
                                             {"trs", false}});
        entry =
            std::make_unique<Visual2D>(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, kind);
        // The data goes in before draw(), which works from what the entry holds.
        entry->loaddata(sweptFigureKinds().at(kind)());
        std::string message;
        auto [ok, drawn] = entry->draw(&message);
        if (!ok)
            throw std::runtime_error(kind + ": " + message);
        win = drawn;
        win->show();
        // With no name given, the first axes in the store's order. A twin is passed by the name
        // that twins() found on an earlier window of the same kind.
        axname = axes.empty() ? store().axs.keys().front() : axes;
        // A twin's record holds its own axis only (the shared one is its base's, hidden); its
        // face is swept for its spines.
        std::set<std::string> recorded;
        if (!axes.empty())
            for (const auto &[part, v] : store().parm.at("axesparm").dict().at(axname).dict())
                recorded.insert(part);
        // The parts the axes can read: an axis without major ticks (a pie's) has no tick
        // style to read and its part is not offered.
        const std::pair<const char *, std::function<void()>> readers[] = {
            {"faceparm", [&] { store().get_axfaceparm(axname); }},
            {"xaxisparm", [&] { store().get_xaxisparm(axname); }},
            {"yaxisparm", [&] { store().get_yaxisparm(axname); }},
            {"zaxisparm", [&] { store().get_zaxisparm(axname); }}};
        // Each reader is tried once, and a part joins the list after its reader has returned
        // without throwing. The order of the table is the order in which the parts' rows appear in
        // the sweep.
        for (const auto &[part, reader] : readers) {
            // The z axis is left out on flat axes, where there is none to read.
            if (part == std::string("zaxisparm") && !is3d())
                continue;
            if (!axes.empty() && part != std::string("faceparm") && !recorded.count(part))
                continue;
            try {
                reader();
                parts.push_back(part);
            } catch (const std::out_of_range &) {
            }
        }
        // With the list of parts settled, all of them are read in one call. apply() copies the
        // axes' entry from the store's record and replaces one part of it.
        readAxes();
        if (!axes.empty() || grid) {
            // The canvas keys are swept once, with the first axes as drawn.
            if (grid && has("faceparm")) {
                // The grid is switched on through the ordinary setter, as a user would do it,
                // before any picture is taken. The grid's style keys are then swept with lines on
                // show from the start.
                ValueDict face = read("faceparm");
                face.set("gridshow", true);
                apply("faceparm", face);
            }
            return;
        }
        parts.push_back("figprops");
    }
    bool has(const char *part) const
    {
        return std::find(parts.begin(), parts.end(), part) != parts.end();
    }
    // A held window is reused when the kind, the axes asked for and the state of the grid all
    // agree. If one differs the rows would compare with a picture of something else.
    bool is(const std::string &kind, const std::string &axes, bool gridOn) const
    {
        return figtype == kind && asked == axes && grid == gridOn;
    }
    // The twins the kind draws, by name.
    std::vector<std::string> twins()
    {
        // A twin is told by the link its record holds to another axes. The names come in the
        // store's order, and figureKeyIsDrawn_data() makes one pass for each.
        std::vector<std::string> out;
        for (const std::string &n : store().axs.keys())
            if (store().axs.at(n).twinedax)
                out.push_back(n);
        return out;
    }
    ValueDict readAxes()
    {
        // Asks for the parts that were found readable and leaves out the others, because a part
        // such as a pie's axis throws when its tick style is read.
        return store().get_axparm(axname, false, has("faceparm"), has("xaxisparm"),
                                  has("yaxisparm"), has("zaxisparm"));
    }
    ~SweptWindow()
    {
        // The flag is set before close(), so that closing does not stop at a question to the user.
        // The window is then deleted at once and not left to the event loop, before the next
        // kind's window is used.
        if (win) {
            win->closewithoutconfirm = true;
            win->close();
            delete win.data();
        }
    }
    Figurestore &store() { return *win->setupio; }
    bool is3d() const { return win->setupio->axs.at(axname).axtype == "3d"; }
    // What the window's canvas shows after it lays out and redraws.
    QImage render()
    {
        // Events are processed between the redraw and the grab, so that what the redraw posted has
        // been carried out. The format is the one changedPixels() compares in.
        win->canvas->redraw();
        QCoreApplication::processEvents();
        return win->canvas->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }
    // Reads from the figure again on each call, and for an axes part reads all readable parts
    // together. The dictionary returned can be applied as it is.
    ValueDict read(const std::string &part)
    {
        if (part == "figprops")
            return store().getfigureparm();
        return readAxes().at(part).dict();
    }
    // Through the setters the settings editor uses.
    void apply(const std::string &part, const ValueDict &d)
    {
        if (part == "figprops") {
            store().setFigprops(d);
            return;
        }
        // Takes the axes' whole entry from the store's record, replaces one part of it and hands
        // it to axsetter(). The other parts go back as last recorded.
        ValueDict e = store().parm.at("axesparm").dict().at(axname).deepCopy().dict();
        e.set(part, d);
        store().axsetter(e, axname);
    }
    // The part applied unchanged, straight to its setter.
    void applyUnchanged(const std::string &part)
    {
        // Reads the part and sends it straight to that part's own setter, past axsetter() and its
        // entry for the whole axes. A pixel that moves is then due to this one setter and to what
        // its reader gave it.
        const ValueDict d = read(part);
        if (part == "figprops")
            store().setFigprops(d);
        else if (part == "faceparm")
            store().setaxfaceparm(axname, d);
        else if (part == "xaxisparm")
            store().setxaxisparm(axname, d);
        else if (part == "yaxisparm")
            store().setyaxisparm(axname, d);
        else
            store().setzaxisparm(axname, d);
    }
};

// The key with its axis letter written "@" ("pad_xl" -> "pad_@l"), so one row holds for
// every axis.
std::string neutralKey(const std::string &part, const std::string &path)
{
    // Axis parts are told by their name after the first letter: "xaxisparm", "yaxisparm" and
    // "zaxisparm" qualify. Keys of the face and the canvas are returned as they are, since a
    // letter such as the "t" of "title" says nothing about an axis there.
    if (part.size() < 2 || part.substr(1) != "axisparm")
        return path;
    const char L = part[0];
    std::string k = path;
    // Covers keys that begin with the letter: for the x axis "xlabel" becomes "@label",
    // "xticks/labels" becomes "@ticks/labels" and "xmlocator" becomes "@mlocator".
    if (!k.empty() && k[0] == L)
        k[0] = '@';
    // Covers keys with the letter further in, after an underscore or after "major" or "minor". It
    // is replaced at the end of the key or before an "l" or a "t": "prefix_xtl" gives "prefix_@tl"
    // and "length_majorxt" gives "length_major@t". The condition keeps a letter that merely begins
    // a longer word as it is.
    for (const std::string from : {"_", "major", "minor"}) {
        const size_t at = k.find(from + L);
        if (at != std::string::npos && at + from.size() + 1 <= k.size() &&
            (at + from.size() + 1 == k.size() || k[at + from.size() + 1] == 'l' ||
             k[at + from.size() + 1] == 't'))
            k[at + from.size()] = '@';
    }
    return k;
}

// The way back from neutralKey(), used on keys and on whole JSON texts alike. Each "@" is
// replaced, so those texts cannot use the sign for anything else.
std::string withLetter(std::string k, char L)
{
    for (char &c : k)
        if (c == '@')
            c = L;
    return k;
}

// What a key needs shown before its change can draw (JSON with "@" for the axis letter).
const std::map<std::string, const char *> &sweepGiven()
{
    // The rows go by the neutral key alone, whatever the kind or part. Their values are laid over
    // the part as just read, and when the part already holds them nothing is applied. The minor
    // tick rows ask for 20 bins to get ticks between the major ones, and the margins need the
    // automatic layout off, which would set them itself.
    static const std::map<std::string, const char *> m{
        {"titleColor", R"({"title": "Blockades"})"},
        {"fontname_tl", R"({"title": "Blockades"})"},
        {"fontstyle_tl", R"({"title": "Blockades"})"},
        {"fontweight_tl", R"({"title": "Blockades"})"},
        {"fontsize_tl", R"({"title": "Blockades"})"},
        {"pad_@l", R"({"@label": "current"})"},
        {"fontname_@l", R"({"@label": "current"})"},
        {"fontstyle_@l", R"({"@label": "current"})"},
        {"fontweight_@l", R"({"@label": "current"})"},
        {"fontsize_@l", R"({"@label": "current"})"},
        {"fontcolor_@l", R"({"@label": "current"})"},
        {"lengedloc", R"({"lengedShow": true})"},
        {"lgframeon", R"({"lengedShow": true})"},
        {"fontname_lg", R"({"lengedShow": true})"},
        {"fontstyle_lg", R"({"lengedShow": true})"},
        {"fontweight_lg", R"({"lengedShow": true})"},
        {"fontsize_lg", R"({"lengedShow": true})"},
        {"lgcolor", R"({"lengedShow": true})"},
        {"lgncol", R"({"lengedShow": true})"},
        {"@labelloc", R"({"@label": "current"})"},
        {"gridlw", R"({"gridshow": true})"},
        {"gridls", R"({"gridshow": true})"},
        {"gridlc", R"({"gridshow": true})"},
        {"aspectvalue", R"({"aspecttype": "customed"})"},
        {"direction_minor@t", R"({"@mlocator": "MaxNLocator", "@mlctvalue": {"nbins": 20}})"},
        {"length_minor@t", R"({"@mlocator": "MaxNLocator", "@mlctvalue": {"nbins": 20}})"},
        {"width_minor@t", R"({"@mlocator": "MaxNLocator", "@mlctvalue": {"nbins": 20}})"},
        {"color_minor@t", R"({"@mlocator": "MaxNLocator", "@mlctvalue": {"nbins": 20}})"},
        {"prefix_@tl", R"({"@fmt": "FuncFormatter", "@fmtvalue": {"func": "Scale Factor",
                           "parm": {"scalfactor": 2}}})"},
        {"suffix_@tl", R"({"@fmt": "FuncFormatter", "@fmtvalue": {"func": "Scale Factor",
                           "parm": {"scalfactor": 2}}})"},
        {"left", R"({"autolayout": false})"},
        {"right", R"({"autolayout": false})"},
        {"top", R"({"autolayout": false})"},
        {"bottom", R"({"autolayout": false})"},
        {"hspace", R"({"autolayout": false})"},
        {"wspace", R"({"autolayout": false})"},
    };
    return m;
}

// Keys whose change is several keys at once (JSON with "@"), by what the key holds now.
std::optional<ValueDict> sweepChange(const std::string &part, const std::string &key,
                                     const Value &now, bool threeD)
{
    // Returns the keys to set together, or nothing, in which case the caller falls back on
    // changedValue(). It is needed where a name goes with a dictionary of parameters, or where the
    // words allowed depend on the axis. Keys in the result carry the real axis letter again.
    const char L = part[0];
    auto of = [&](const std::string &json) { return fromJson(withLetter(json, L)).dict(); };
    const bool isText = now.isText();
    const std::string t = isText ? now.text() : "";
    // The locator's name and its parameters change in one step, because the parameters of one
    // locator do not fit another. An automatic locator becomes MaxNLocator with 3 bins, and a
    // MaxNLocator becomes LinearLocator with 3 ticks, so the tick places have cause to move either
    // way.
    if (key == "@locator")
        return t == "MaxNLocator" ? of(R"({"@locator": "LinearLocator",
                                          "@lctvalue": {"numticks": 3}})")
                                  : of(R"({"@locator": "MaxNLocator",
                                          "@lctvalue": {"nbins": 3, "integer": false}})");
    // A minor axis without ticks gets up to 20 bins; any other minor locator is taken away. Either
    // way minor ticks appear or disappear, which is easier to see than a shift.
    if (key == "@mlocator")
        return t == "NullLocator"
                   ? of(R"({"@mlocator": "MaxNLocator", "@mlctvalue": {"nbins": 20}})")
                   : of(R"({"@mlocator": "NullLocator", "@mlctvalue": {}})");
    if (key == "@fmt")
        return t == "PercentFormatter" ? of(R"({"@fmt": "ScalarFormatter", "@fmtvalue": {}})")
                                       : of(R"({"@fmt": "PercentFormatter",
                           "@fmtvalue": {"xmax": 100, "decimals": 1}})");
    auto one = [&](const char *json) { return ValueDict{{withLetter(key, L), fromJson(json)}}; };
    // A centred label moves to one end, "left" on the x axis and "top" on the others; a label
    // anywhere else goes back to the centre.
    if (key == "@labelloc")
        return one(t == "center" ? (L == 'x' ? R"("left")" : R"("top")") : R"("center")");
    // The side offered depends on the axis: "right" for the y axis of a flat axes and "top"
    // otherwise. 3-D axes take the x axis' words for all three letters, hence the extra flag.
    if (key == "@axisPos")
        return one(t == "top" || t == "right" ? R"("default")"
                                              : (L == 'y' && !threeD ? R"("right")" : R"("top")"));
    if (key == "direction_major@t" || key == "direction_minor@t")
        return one(t == "in" ? R"("out")" : R"("in")");
    if (key == "prefix_@tl")
        return one(R"("~")");
    if (key == "suffix_@tl")
        return one(R"("s")");
    // Just the first ratio is doubled, so (1, 1) becomes [2, 1]. Doubling all of them, as
    // changedValue() would, leaves the proportions as they were and draws the same grid. A single
    // ratio has nothing to be compared with and is left to the caller.
    if ((key == "height_ratios" || key == "width_ratios") && now.isSequence() &&
        now.items().size() > 1) {
        ValueList r = now.items();
        r[0] = Value(r[0].toDouble() * 2);
        return ValueDict{{key, Value::list(std::move(r))}};
    }
    // The number is read with the type "customed", so the two are set together. A ratio of 1
    // becomes 2, and any other becomes 1.
    if (key == "aspectvalue")
        return ValueDict{{"aspecttype", "customed"}, {key, now.toDouble() == 1 ? 2.0 : 1.0}};
    if (key == "gridls")
        return ValueDict{{key, fromJson(t == ":" ? R"("-")" : R"(":")")}};
    if (key == "aspecttype")
        return ValueDict{{key, fromJson(t == "square" ? R"("auto")" : R"("square")")}};
    // The place of a spine, such as "bottomloc", held as a pair of a kind and a number. It moves
    // 10 outward whatever it was. The legend's place also ends in "loc" but is no such pair, so it
    // is kept out by name.
    if (key.size() > 3 && key.substr(key.size() - 3) == "loc" && key != "lengedloc" &&
        now.isSequence())
        return ValueDict{{key, Value::tuple({"outward", 10.0})}};
    // Each tick label gets an "x" at its end and the number of labels stays the same, so the list
    // still matches the tick positions stored beside it.
    if (key == "@ticks/labels" && now.isSequence()) {
        ValueList l;
        for (const Value &v : now.items())
            l.emplace_back(v.text() + "x");
        return ValueDict{{withLetter(key, L), Value::list(std::move(l))}};
    }
    // No special rule for this key; the caller then tries changedValue() on the leaf.
    return std::nullopt;
}

// Rows whose change matplotlib draws as nothing, and why: "<kind>:<part>/<key>" with "*" for
// every kind and "@" for every axis letter.
const std::map<std::string, const char *> &sweepUnchanged()
{
    // A row here turns the check round: figureKeyIsDrawn() reports the key if its change does
    // draw. Rows shared by several sides, keys or kinds are added in loops. emplace() leaves a row
    // that is already there as it is, so the first reason given for a key stays.
    static const std::map<std::string, const char *> m = [] {
        std::map<std::string, const char *> t{
            {"*:figprops/autolayout",
             "the margins read back are the ones the layout drew, which then hold as set"},
            {"Linetwinxy@ax1:faceparm/axfc", "a twin's face is hidden: its base shows through"},
            {"Scatterkdehist:xaxisparm/@locator",
             "MaxNLocator(3) puts the ticks where the automatic locator put them"},
        };
        // A twin's spines and its base's are antialiased, as matplotlib's: either one's change
        // shows in the fringe beside the other.
        for (const char *side : {"bottom", "top", "left", "right"})
            for (const char *k : {"Vis", "color", "width", "loc"}) {
                const std::string key = std::string("faceparm/") + side + k;
                t.emplace("3d:" + key, "mplot3d draws no spines");
                t.emplace("Pie:" + key, "the pie's frame is off: no spines");
            }
        for (const char *k : {"gridshow", "gridlw", "gridls", "gridlc"})
            t.emplace(std::string("Pie:faceparm/") + k, "the pie's axes are switched off: no grid");
        t.emplace("Pie:faceparm/axfc", "the pie's frame is off: no face");
        t.emplace("3d:faceparm/gridls", "mplot3d 3.6 takes the grid's line style from rcParams");
        t.emplace("3d:faceparm/aspectvalue", "mplot3d 3.6 refuses a numeric aspect");
        for (const char *kind : {"Framedhist", "Pcolormeshchart", "Heatmap", "Imshow", "Hist2d"})
            t.emplace(std::string(kind) + ":faceparm/axfc", "the mesh or image covers the face");
        // matplotlib's filled contours of the field span the axes' limits: its face shows nowhere.
        t.emplace("Contourfillchart:faceparm/axfc", "the filled contours cover the face");
        for (const char *k : {"color_@tl", "fontname_@tl", "fontstyle_@tl", "fontweight_@tl",
                              "pad_major@t", "@tl_deg"})
            t.emplace(std::string("TimeFreq:xaxisparm/") + k,
                      "the strip's x tick labels are hidden: the spectrogram below labels the "
                      "times they share");
        for (const char *k : {"direction_major@t", "length_major@t", "@labelloc"})
            for (const char *part : {"xaxisparm", "yaxisparm", "zaxisparm"})
                t.emplace(std::string("3d:") + part + "/" + k,
                          "mplot3d 3.6 sizes and places its ticks and labels from the axis' "
                          "own factors");
        for (const char *part : {"xaxisparm", "yaxisparm", "zaxisparm"}) {
            for (const char *k : {"direction_minor@t", "length_minor@t"})
                t.emplace(std::string("3d:") + part + "/" + k,
                          "mplot3d 3.6 sizes and places its ticks and labels from the axis' "
                          "own factors");
            for (const char *k : {"width_major@t", "width_minor@t"})
                t.emplace(std::string("3d:") + part + "/" + k,
                          "mplot3d 3.6 draws its tick lines in the widths rc gave the axis");
        }
        return t;
    }();
    return m;
}

// Rows that fail until a mend lands, and why (expected failures: a row that starts to pass
// fails until it leaves this table). "<kind>:<part>/<key>" with "3d" for the 3-D kinds.
const std::map<std::string, const char *> &sweepPending()
{
    static const std::map<std::string, const char *> m; // none pending
    return m;
}

// A row's kind is looked up as "<kind>@<axes>" for a twin and "<kind>+grid" (then "<kind>")
// with the grid shown.
const char *sweepLookup(const std::map<std::string, const char *> &table, const std::string &kind,
                        const std::string &part, const std::string &key, bool threeD)
{
    // Tries the row's name from the most exact tag to the widest and takes the first hit.
    // "Pie+grid" is looked up as "Pie+grid", "Pie", "2d" and "*". A twin's name is not cut at its
    // "@", so a row for the kind's first axes does not excuse its twin.
    std::vector<std::string> tags{kind};
    if (const size_t plus = kind.find("+grid"); plus != std::string::npos)
        tags.push_back(kind.substr(0, plus));
    tags.push_back(threeD ? "3d" : "2d");
    tags.push_back("*");
    for (const std::string &k : tags)
        if (const auto it = table.find(k + ":" + part + "/" + key); it != table.end())
            return it->second;
    // A null result means that the key has no row and has to draw.
    return nullptr;
}

std::unique_ptr<SweptWindow> &sweptWindow()
{
    // One window is held between rows, since drawing a figure window for each key would cost far
    // more than the change itself. cleanupTestCase() empties the holder: a function static would
    // otherwise be destroyed after main() has returned, when the application object that widgets
    // need is gone.
    static std::unique_ptr<SweptWindow> w;
    return w;
}

// The kinds this run sweeps: those ORVANE_DRAWN_KINDS names (comma-separated), or every
// N-th one from the i-th on for ORVANE_DRAWN_SHARD "i/N" (CI runs the shards as entries of
// their own).
std::vector<std::string> kindsToSweep()
{
    // Both variables may be set, and the named kinds then come before those of the shard. With
    // neither set the result is empty and the sweep is skipped. Names are trimmed but not checked
    // here; an unknown one gets a row that fails.
    std::vector<std::string> out;
    const QString names = qEnvironmentVariable("ORVANE_DRAWN_KINDS");
    for (const QString &n : names.split(',', Qt::SkipEmptyParts))
        out.push_back(n.trimmed().toStdString());
    const QStringList shard = qEnvironmentVariable("ORVANE_DRAWN_SHARD").split('/');
    // The shard counts from 0: "1/4" takes the kinds at places 1, 5, 9 and so on of the sorted
    // map, and "0/1" takes them all. A text without a slash, or with a second number that is not
    // above 0, selects nothing.
    if (shard.size() == 2 && shard[1].toInt() > 0) {
        const int at = shard[0].toInt(), of = shard[1].toInt();
        int i = 0;
        for (const auto &[kind, input] : sweptFigureKinds())
            if (i++ % of == at)
                out.push_back(kind);
    }
    return out;
}

} // namespace

// Qt Test runs the slots in the order declared and takes the rows of a test from the slot of the
// same name ending in _data. Some tests share the window held by sweptWindow(). Each asks is()
// whether it fits or resets it before building its own, so a new test that uses the holder must do
// the same.
class DrawnSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void keyIsDrawn_data();
    void keyIsDrawn();
    void unchangedApplyChangesNoPixel_data();
    void unchangedApplyChangesNoPixel();
    void placesFollowMatplotlib();
    void colorbarLabelPlacesFollowMatplotlib();
    void reopenedFigureDrawsTheSame();
    void lockedLocatorSwitchesToAuto();
    void everyOfferedTickerIsAccepted();
    void gridWithoutMajorTicksReadsDefaults();
    void symmetricalLogLocatorIsBuiltFromItsParameters();
    void threeDLabelFontsAndPadsAreDrawn_data();
    void threeDLabelFontsAndPadsAreDrawn();
    void threeDSquareSetsTheLimitsAsMatplotlib();
    void everyKindIsSwept();
    void artistKeyIsDrawn_data();
    void artistKeyIsDrawn();
    void statFigureKeyIsDrawn_data();
    void statFigureKeyIsDrawn();
    void legendHandleFollowsItsArtist_data();
    void legendHandleFollowsItsArtist();
    void everyFigureKindIsSwept();
    void figureKeyIsDrawn_data();
    void figureKeyIsDrawn();
    void twinTitleClearsTheTwinsTopAxis();
    void optionsTitleStaysOnTheCanvas_data();
    void optionsTitleStaysOnTheCanvas();
    void unchangedApplyAt120DpiChangesNoPixel_data();
    void unchangedApplyAt120DpiChangesNoPixel();
    void artistRoundTripOnTheWindow_data();
    void artistRoundTripOnTheWindow();
    void refusedHistogramApplyChangesNoPixel();
    // Runs after the last test, while the application object still exists, and closes the window
    // that the sweeps may have left in the holder.
    void cleanupTestCase() { sweptWindow().reset(); }
};

// Each row is written as JSON texts, so a change reads as it would in a settings dictionary.
// keyIsDrawn() applies "given", renders, applies "changes", renders again and compares.
void DrawnSettingsTest::keyIsDrawn_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("given");    // applied before the first render (JSON)
    QTest::addColumn<QString>("changes");  // applied before the second (JSON)
    QTest::addColumn<QString>("readBack"); // what the keys read back, when not as applied
    QTest::addColumn<QString>("unchangedBecause");

    // The defaults stand for the plain case: nothing given first, the keys read back as applied,
    // and a visible change expected. A text in the last column turns that round and requires the
    // same picture.
    auto row = [](const char *name, const char *part, const char *changes, const char *given = "{}",
                  const char *readBack = "", const char *unchangedBecause = "") {
        QTest::newRow(name) << part << given << changes << readBack << unchangedBecause;
    };
    // Axes face.
    row("title family", "faceparm", R"({"fontname_tl": "DejaVu Serif"})");
    row("title generic family", "faceparm", R"({"fontname_tl": "monospace"})");
    row("title style", "faceparm", R"({"fontstyle_tl": "italic"})");
    row("title weight", "faceparm", R"({"fontweight_tl": "bold"})");
    row("title numeric weight", "faceparm", R"({"fontweight_tl": 200})");
    row("title missing family", "faceparm", R"({"fontname_tl": "Times New Roman"})", "{}", "",
        "matplotlib falls back to DejaVu Sans for a family no font carries");
    row("legend family", "faceparm", R"({"fontname_lg": "DejaVu Serif"})");
    row("legend style", "faceparm", R"({"fontstyle_lg": "oblique"})");
    row("legend weight", "faceparm", R"({"fontweight_lg": "bold"})");
    row("legend colour", "faceparm", R"({"lgcolor": "red"})");
    // A spine moved by whole numbers reads back in floating point. The expected value is spelled
    // out for that reason, though sameSetting() would accept either form.
    row("spine outward", "faceparm", R"({"bottomloc": ["outward", 20]})", "{}",
        R"({"bottomloc": ["outward", 20.0]})");
    row("spine axes", "faceparm", R"({"leftloc": ["axes", 0.5]})");
    row("spine data", "faceparm", R"({"bottomloc": ["data", 0.5]})");
    // The word "center" is stored as the pair it stands for, halfway along the axes, so what is
    // read back differs from what was applied.
    row("spine center", "faceparm", R"({"toploc": "center"})", "{}",
        R"({"toploc": ["axes", 0.5]})");
    row("right spine outward", "faceparm", R"({"rightloc": ["outward", 10]})", "{}",
        R"({"rightloc": ["outward", 10.0]})");
    // "customed" is given beforehand, so the picture already has a fixed aspect and what changes
    // it is the number alone. The next row leaves it out, and the number then neither draws nor is
    // kept: 3 is applied and 1 is read.
    row("aspect value", "faceparm", R"({"aspectvalue": 2.0})", R"({"aspecttype": "customed"})");
    row("aspect value unused", "faceparm", R"({"aspectvalue": 3})", "{}", R"({"aspectvalue": 1})",
        "read only with \"customed\"");
    // x axis.
    row("x label family", "xaxisparm", R"({"fontname_xl": "DejaVu Serif"})");
    row("x label style", "xaxisparm", R"({"fontstyle_xl": "italic"})");
    row("x label weight", "xaxisparm", R"({"fontweight_xl": "bold"})");
    row("x label pad", "xaxisparm", R"({"pad_xl": 20.0})");
    row("x label left", "xaxisparm", R"({"xlabelloc": "left"})");
    row("x label right", "xaxisparm", R"({"xlabelloc": "right"})");
    row("x tick family", "xaxisparm", R"({"fontname_xtl": "DejaVu Serif"})");
    row("x tick style", "xaxisparm", R"({"fontstyle_xtl": "italic"})");
    row("x tick weight", "xaxisparm", R"({"fontweight_xtl": "bold"})");
    row("x ticks top", "xaxisparm", R"({"xaxisPos": "top"})");
    row("x ticks both", "xaxisparm", R"({"xaxisPos": "both"})");
    row("x ticks none", "xaxisparm", R"({"xaxisPos": "none"})");
    // 40 bins asks for far more ticks than the major axis has, so there are minor ticks that do
    // not coincide with major ones.
    row("x minor locator", "xaxisparm",
        R"({"xmlocator": "MaxNLocator", "xmlctvalue": {"nbins": 40}})");
    row("x minor linear", "xaxisparm",
        R"({"xmlocator": "LinearLocator", "xmlctvalue": {"numticks": 9}})");
    row("x minor auto", "xaxisparm", R"({"xmlocator": "AutoLocator"})", "{}", "",
        "its ticks fall on the major ticks, which matplotlib draws instead");
    // Direction and colour need minor ticks to act on, so a locator for them is given first. The
    // row "x minor direction alone" shows the other case, the same change with no ticks to draw.
    row("x minor direction", "xaxisparm", R"({"direction_minorxt": "in"})",
        R"({"xmlocator": "MaxNLocator", "xmlctvalue": {"nbins": 40}})");
    row("x minor colour", "xaxisparm", R"({"color_minorxt": "#ff0000ff"})",
        R"({"xmlocator": "MaxNLocator", "xmlctvalue": {"nbins": 40}})");
    row("x minor direction alone", "xaxisparm", R"({"direction_minorxt": "in"})", "{}", "",
        "no minor ticks are drawn");
    row("x prefix", "xaxisparm", R"({"prefix_xtl": "~"})",
        R"({"xfmt": "FuncFormatter", "xfmtvalue": {"func": "Scale Factor",
            "parm": {"scalfactor": 2}}})");
    row("x suffix", "xaxisparm", R"({"suffix_xtl": "s"})",
        R"({"xfmt": "FuncFormatter", "xfmtvalue": {"func": "Scale Factor",
            "parm": {"scalfactor": 2}}})");
    row("x prefix plain", "xaxisparm", R"({"prefix_xtl": "~"})", "{}", "",
        "only the Scale Factor labels carry a prefix");
    row("x symlog", "xaxisparm",
        R"({"xlocator": "SymmetricalLogLocator",
            "xlctvalue": {"base": 10, "linthresh": 0.5, "numticks": 15}})",
        "{}", R"({"xlctvalue": {"base": 10.0, "linthresh": 0.5, "numticks": 15}})");
    // y axis.
    row("y label weight", "yaxisparm", R"({"fontweight_yl": "bold"})");
    row("y label pad", "yaxisparm", R"({"pad_yl": 15.0})");
    row("y label top", "yaxisparm", R"({"ylabelloc": "top"})");
    row("y tick style", "yaxisparm", R"({"fontstyle_ytl": "italic"})");
    row("y ticks right", "yaxisparm", R"({"yaxisPos": "right"})");
    // Canvas.
    row("suptitle colour", "figprops",
        R"({"suptitle": {"label": "Run 1", "font": {"family": "DejaVu Sans", "style": "normal",
            "weight": "normal", "size": 12.0}, "ha": "center", "va": "top",
            "pos": [0.5, 0.98], "color": "#ff0000ff"}})");
    // apply() replaces the whole dictionary of a figure text, so a row has to spell out each
    // field, also those it leaves alone. The label, place and colour here are there so that the
    // font is what differs.
    row("suptitle font", "figprops",
        R"({"suptitle": {"label": "Run 1", "font": {"family": "DejaVu Serif", "style": "italic",
            "weight": "bold", "size": 20.0}, "ha": "center", "va": "top",
            "pos": [0.5, 0.98], "color": "#000000ff"}})");
    row("suptitle place", "figprops",
        R"({"suptitle": {"label": "Run 1", "font": {"family": "DejaVu Sans", "style": "normal",
            "weight": "normal", "size": 12.0}, "ha": "left", "va": "top",
            "pos": [0.1, 0.9], "color": "#000000ff"}})");
    row("supxlabel", "figprops",
        R"({"supxlabel": {"label": "all the times", "font": {"family": "DejaVu Sans",
            "style": "normal", "weight": "bold", "size": 12.0}, "ha": "center",
            "va": "bottom", "pos": [0.5, 0.01], "color": "#0000ffff"}})");
    row("supylabel", "figprops",
        R"({"supylabel": {"label": "all the currents", "font": {"family": "DejaVu Sans",
            "style": "normal", "weight": "normal", "size": 14.0}, "ha": "left",
            "va": "center", "pos": [0.02, 0.5], "color": "#008000ff"}})");
    // The automatic layout is switched off in the same step, because it would work out the margins
    // itself and the 0.2 would not be seen.
    row("margins", "figprops", R"({"autolayout": false, "left": 0.2})");
}

void DrawnSettingsTest::keyIsDrawn()
{
    QFETCH(QString, part);
    QFETCH(QString, given);
    QFETCH(QString, changes);
    QFETCH(QString, readBack);
    QFETCH(QString, unchangedBecause);
    const std::string name = part.toStdString();
    Sample s;
    // Applied even when it is "{}", so the first picture has been through the setters once too.
    // The comparison below then shows the effect of the change and not of a first trip through the
    // setter.
    s.apply(name, dictOf(given.toUtf8().constData()));
    const QImage before = s.render();
    const ValueDict applied = dictOf(changes.toUtf8().constData());
    s.apply(name, applied);
    const long changed = changedPixels(before, s.render());
    if (unchangedBecause.isEmpty())
        QVERIFY2(changed > 0, "nothing drawn changed");
    else
        QCOMPARE(changed, 0L);

    // Starts from the values applied and lets the row's "readBack" replace some of them. Keys
    // named there and not in the change are checked as well.
    ValueDict expected = applied;
    if (!readBack.isEmpty())
        for (const auto &[k, v] : dictOf(readBack.toUtf8().constData()))
            expected.set(k, v);
    // Checks the keys the row names, not the whole part, so a side effect on other keys does not
    // fail here.
    const ValueDict read = s.readBack(name);
    for (const auto &[k, v] : expected)
        QVERIFY2(sameSetting(read.at(k), v), (k + " reads " + read.at(k).repr()).c_str());
}

void DrawnSettingsTest::unchangedApplyChangesNoPixel_data()
{
    QTest::addColumn<QString>("part");
    for (const char *p : {"faceparm", "xaxisparm", "yaxisparm", "figprops"})
        QTest::newRow(p) << p;
}

void DrawnSettingsTest::unchangedApplyChangesNoPixel()
{
    // Settles the figure with some settings away from their defaults, takes a picture, and sends
    // the part back to its setter just as it was read. Reading and writing have to be exact
    // inverses in what they draw, or opening the settings editor and accepting it would alter the
    // figure.
    QFETCH(QString, part);
    const std::string name = part.toStdString();
    Sample s;
    // Changed once, so the dictionaries hold more than the defaults.
    s.apply("faceparm", dictOf(R"({"fontweight_tl": "bold", "bottomloc": ["outward", 10]})"));
    s.apply("xaxisparm", dictOf(R"({"pad_xl": 10.0, "xmlocator": "MaxNLocator",
                                     "xmlctvalue": {"nbins": 30}})"));
    s.apply("yaxisparm", dictOf(R"({"yaxisPos": "right"})"));
    const QImage before = s.render();
    const ValueDict d = s.readBack(name);
    // The part goes to its own setter here and not through apply(), which would send the axes'
    // other parts along and could hide which setter moved something.
    if (name == "figprops")
        s.store.setFigprops(d);
    else if (name == "faceparm")
        s.store.setaxfaceparm("ax0", d);
    else if (name == "xaxisparm")
        s.store.setxaxisparm("ax0", d);
    else
        s.store.setyaxisparm("ax0", d);
    QCOMPARE(changedPixels(before, s.render()), 0L);
    // The part is read a second time: besides leaving the picture alone, the setter must leave the
    // values as they were, so that repeated applies do not drift.
    QVERIFY2(sameSetting(Value(s.readBack(name)), Value(d)),
             (Value(s.readBack(name)).repr() + "\n" + Value(d).repr()).c_str());
}

// The spine's row and the label's move against matplotlib's, on a figure laid out as the
// oracle's (fixed margins).
void DrawnSettingsTest::placesFollowMatplotlib()
{
    // Positions taken from matplotlib and stored as numbers, for a figure built the same way: 4 by
    // 3 inches at 100 dpi with fixed margins. The figure below must keep to that geometry or the
    // numbers do not apply.
    const nlohmann::json &oracle =
        nlohmann::json::parse(test::readFile(test::dataPath("figure/drawnplaces.json")));
    auto figureWith = [](const ValueDict &face, const ValueDict &xaxis) {
        auto fig = std::make_unique<plot::Figure>(4, 3, 100);
        fig->subplots_adjust(0.2, 0.25, 0.9, 0.85);
        plot::Axes *ax = fig->add_subplot();
        ax->plot({0, 1, 2}, {1, 0, 1});
        ax->set_ylim(0, 1);
        ax->set_xlabel("time");
        Figurestore store(fig.get());
        store.addaxs(ax, "ax0");
        // The complete dictionaries are read first and the changes laid over them, so the setters
        // get every key they expect and the rest stays as drawn.
        ValueDict f = store.get_axfaceparm("ax0"), x = store.get_xaxisparm("ax0");
        f.update(face);
        x.update(xaxis);
        store.setaxfaceparm("ax0", f);
        store.setxaxisparm("ax0", x);
        return plot::renderFigure(*fig, 100).convertToFormat(QImage::Format_RGB32);
    };
    // Column 0.3 of the way along the axes: clear of ticks and of the line's corners.
    const int col = int(0.2 * 400 + 0.3 * 0.7 * 400);
    const std::pair<const char *, Value> spines[] = {{"default", Value::tuple({"outward", 0.0})},
                                                     {"outward20", Value::tuple({"outward", 20.0})},
                                                     {"axes05", Value::tuple({"axes", 0.5})},
                                                     {"data05", Value::tuple({"data", 0.5})}};
    for (const auto &[key, pos] : spines) {
        // The top spine is hidden so that it cannot be among the dark rows found in the column and
        // be taken for the bottom one.
        const QImage img = figureWith(ValueDict{{"bottomloc", pos}, {"topVis", false}}, {});
        const std::vector<int> rows = darkRows(img, col);
        // Rows are whole numbers while matplotlib's place is a fraction counted from the top edge,
        // so the middle of a row, r + 0.5, is compared. For a place at 225.0 the rows 224 and 225
        // are both half a pixel off.
        const double want = oracle["spine"][key].get<double>();
        // The spine's line, 0.8 points wide, covers the row matplotlib's path lies on.
        QVERIFY2(std::any_of(rows.begin(), rows.end(),
                             [&](int r) { return std::abs(r + 0.5 - want) <= 1.5; }),
                 key);
    }
    // The label moves down by the pad's difference (its lowest ink, below the tick labels).
    auto labelBottom = [&](double pad) {
        // Searches from the bottom of the picture upwards, in a band of 40 columns around the
        // middle of the axes (column 220), and returns the first row with ink. It stops above row
        // 236 so that the axis and tick labels, which lie higher, are not taken for the label.
        // Without ink it returns -1.
        const QImage img = figureWith({}, ValueDict{{"pad_xl", pad}});
        const int mid = int(0.2 * 400 + 0.5 * 0.7 * 400);
        for (int r = img.height() - 1; r > 236; --r)
            for (int c = mid - 20; c < mid + 20; ++c)
                if (qGray(img.pixel(c, r)) < 128)
                    return r;
        return -1;
    };
    // The difference of two positions is compared and not the positions themselves, so the fonts'
    // own heights cancel out. From a pad of 4 to one of 20 are 16 points, about 22 pixels at 100
    // dpi.
    const double want =
        oracle["labeltop"]["20"].get<double>() - oracle["labeltop"]["4"].get<double>();
    const int moved = labelBottom(20) - labelBottom(4);
    QVERIFY2(std::abs(moved - want) <= 1.5, std::to_string(moved).c_str());
}

// A colour bar's label at either end of the bar, set through the bar's settings: its ink
// along the bar starts and ends where matplotlib's does.
void DrawnSettingsTest::colorbarLabelPlacesFollowMatplotlib()
{
    const nlohmann::json oracle = nlohmann::json::parse(
        test::readFile(test::dataPath("figure/drawnplaces.json")))["cbarlabel"];
    for (const std::string orientation : {"vertical", "horizontal"})
        for (const auto &[loc, want] : oracle[orientation].items()) {
            // Names the combination in a failure message, since one test runs through both
            // orientations and all the places the stored numbers hold for them.
            const std::string what = orientation + " " + loc;
            plot::Figure fig(4, 3, 100);
            fig.subplots_adjust(0.2, 0.25, 0.9, 0.85);
            plot::Axes *ax = fig.add_subplot();
            ax->plot({0, 1, 2}, {1, 0, 1});
            ax->set_ylim(0, 1);
            ax->set_xlabel("time");
            std::vector<double> z;
            // Twelve values from 0 to 1 for a mesh of 4 by 3 cells, whose edges are given as 5 and
            // 4 numbers. The bar thus covers a plain range from 0 to 1.
            for (int i = 0; i < 12; ++i)
                z.push_back(i / 11.0);
            const plot::QuadMesh *mesh = ax->pcolormesh({0, 1, 2, 3, 4}, {0, 1, 2, 3}, z);
            plot::ColorbarOptions o;
            o.orientation = orientation;
            plot::Colorbar &cb = fig.colorbar(*mesh, ax, o);
            // Reads the bar's settings, changes the text and its place and writes the dictionary
            // back, the way the settings editor goes, instead of calling the bar directly.
            ValueDict d = getcolorbarparm(cb);
            d.set("ylabel", "Current (pA)");
            d.set("blloc", loc);
            setcolorbarparm(cb, d);
            QCOMPARE(getcolorbarparm(cb).at("blloc"), Value(loc));
            const QImage img = plot::renderFigure(fig, 100).convertToFormat(QImage::Format_RGB32);
            const bool vertical = orientation == "vertical";
            // The strip of pixels across the bar's direction in which matplotlib's label lies. The
            // search widens it by one pixel on each side and looks nowhere else, so the bar and
            // its tick labels outside the strip do not count as the label's ink.
            const int across0 = want["across"][0], across1 = want["across"][1];
            int first = -1, last = -1;
            // "Along" runs down the rows for a vertical bar and over the columns for a horizontal
            // one, and the first and last position with ink are kept. With no ink both stay at -1.
            for (int along = 0; along < (vertical ? img.height() : img.width()); ++along)
                for (int a = across0 - 1; a <= across1 + 1; ++a)
                    if (qGray(vertical ? img.pixel(a, along) : img.pixel(along, a)) < 128) {
                        first = first < 0 ? along : first;
                        last = along;
                    }
            const int ink0 = want["ink"][0], ink1 = want["ink"][1];
            QVERIFY2(std::abs(first - ink0) <= 1.5 && std::abs(last - ink1) <= 1.5,
                     (what + ": ink " + std::to_string(first) + ".." + std::to_string(last) +
                      ", matplotlib " + std::to_string(ink0) + ".." + std::to_string(ink1))
                         .c_str());
        }
}

// A figure whose settings were changed is saved and reopened: the same pixels.
void DrawnSettingsTest::reopenedFigureDrawsTheSame()
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("drawn.orvfig").toStdString();
    Sample s;
    s.apply("faceparm", dictOf(R"({"fontweight_tl": "bold", "fontname_lg": "DejaVu Serif",
                                    "lgcolor": "#ff0000ff", "bottomloc": ["outward", 15]})"));
    s.apply("xaxisparm", dictOf(R"({"pad_xl": 12.0, "xlabelloc": "right",
                                     "fontstyle_xtl": "italic"})"));
    // The figure text is changed in every field at once: label, font, alignment, place and colour.
    // A field lost on the way through the file would show in the picture.
    s.apply("figprops", dictOf(R"({"suptitle": {"label": "Run 2", "font": {"family": "DejaVu Serif",
                "style": "normal", "weight": "bold", "size": 16.0}, "ha": "left", "va": "top",
                "pos": [0.05, 0.97], "color": "#aa0000ff"}})"));
    // Taken before the file is written, so it is the picture of the figure as the settings left
    // it.
    const QImage before = s.render();
    writeOrvfig(path, "1.0", "Figure 1", [&](h5::HDFStore &hf, h5::Group &g) {
        getsavefigIO(hf, g, s.store, "Line", Value(ValueDict{{"itemname", "f1"}}));
    });
    h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
    // Size, resolution and layout engine repeat those of Sample. They have to agree, because the
    // two pictures are compared pixel by pixel and a difference in size alone counts as a change
    // of the whole.
    plot::Figure figure(12 / 2.54, 9 / 2.54, 100);
    figure.set_layout_engine("tight");
    Figurestore back(&figure);
    StoreHost host(back);
    // The file holds one figure here, so its first group is the one just written. The host gives
    // the loader the new store to fill in place of a window.
    loadfig(hf, figureGroups(hf).at(0).second, host);
    // The layout pass that Sample::render() makes as well; without it the axes would still stand
    // where they were before the titles and labels were fitted in.
    figure.execute_layout();
    QCOMPARE(changedPixels(before, plot::renderFigure(figure, 100)), 0L);
}

// A fixed-tick axis switched to AutoLocator with the fixed locator's parameters still in
// the dictionary: AutoLocator takes none of them.
void DrawnSettingsTest::lockedLocatorSwitchesToAuto()
{
    Sample s;
    plot::Axes *ax = s.store.axs.at("ax0").ax;
    // The locator is exchanged on the axis itself, behind the store's back, as happens when a
    // figure arrives with fixed ticks. The dictionary read next therefore names it and holds its
    // parameters.
    ax->xaxis.majorLocator = std::make_unique<plot::FixedLocator>(std::vector<double>{0, 1, 2});
    ValueDict x = s.store.get_xaxisparm("ax0");
    QCOMPARE(x.at("xlocator"), Value("FixedLocator"));
    x.set("xlocator", "AutoLocator");
    s.store.setxaxisparm("ax0", x);
    QCOMPARE(ax->xaxis.majorLocator->name(), std::string("AutoLocator"));
    // The parameters of the old locator are gone from what is read, so a later apply does not
    // carry them along.
    QCOMPARE(s.store.get_xaxisparm("ax0").at("xlctvalue"), Value(ValueDict{}));
}

// Every locator and formatter name the axis panels offer (they list the plot layer's names),
// with the parameters the axes editor writes for it, is accepted as major and as minor
// locator and as formatter.
void DrawnSettingsTest::everyOfferedTickerIsAccepted()
{
    // Parameters for the names that take some; a name without a row gets an empty dictionary.
    // Minor locators have a shorter table of their own because fewer of them have parameters
    // written for them.
    const std::map<std::string, const char *> locatorParams{
        {"LinearLocator", R"({"numticks": 5})"},
        {"MultipleLocator", R"({"base": 0.5})"},
        {"MaxNLocator", R"({"nbins": 5, "integer": false})"},
        {"LogLocator", R"({"numticks": 5, "base": 10})"},
        {"SymmetricalLogLocator", R"({"numticks": 15, "base": 10, "linthresh": 1.0})"},
        {"FixedLocator", R"({"nbins": null})"}};
    const std::map<std::string, const char *> minorParams{{"LinearLocator", R"({"numticks": 5})"},
                                                          {"MaxNLocator", R"({"nbins": 5})"}};
    const std::map<std::string, const char *> formatterParams{
        {"StrMethodFormatter", R"({"fmt": "{x:.1f}"})"},
        {"EngFormatter", R"({"unit": "A", "sep": " "})"},
        {"PercentFormatter", R"({"xmax": 100, "decimals": 1})"},
        {"LogFormatterSciNotation", R"({"base": 10})"},
        {"LogFormatterMathtext", R"({"base": 10})"},
        {"LogFormatterExponent", R"({"base": 10})"},
        {"FuncFormatter", R"({"func": "Scale Factor", "parm": {"scalfactor": 2.0}})"}};
    auto params = [](const std::map<std::string, const char *> &m, const std::string &name) {
        const auto it = m.find(name);
        return it == m.end() ? ValueDict{} : dictOf(it->second);
    };
    // A new figure for each name, so that one locator's ticks or parameters are not left over when
    // the next is tried.
    for (const std::string &name : Figurestore::orvlocator()) {
        Sample s;
        ValueDict x = s.store.get_xaxisparm("ax0");
        x.set("xlocator", name);
        x.set("xlctvalue", params(locatorParams, name));
        // A fixed major locator needs its positions, which are kept apart from the parameters,
        // with one label for each of the three ticks.
        if (name == "FixedLocator")
            x.set("xticks", dictOf(R"({"ticks": [0, 1, 2], "labels": ["a", "b", "c"]})"));
        x.set("xmlocator", name);
        x.set("xmlctvalue", params(minorParams, name));
        // Major and minor are applied in one call, so the handler has to find out which was
        // refused. For any other name a refusal fails the test. For the fixed locator the minor
        // one is taken out and the apply repeated, outside the try, so a refusal of the major one
        // still surfaces.
        try {
            s.store.setxaxisparm("ax0", x);
        } catch (const std::exception &e) {
            // A fixed minor locator needs its ticks, which the editor does not record.
            if (name != "FixedLocator")
                QFAIL((name + ": " + e.what()).c_str());
            x.set("xmlocator", "NullLocator");
            s.store.setxaxisparm("ax0", x);
        }
        // Drawing is part of the check: a locator may be accepted with its parameters and still
        // throw when it is first asked for ticks.
        s.render();
    }
    for (const std::string &name : Figurestore::orvformatter()) {
        Sample s;
        ValueDict x = s.store.get_xaxisparm("ax0");
        x.set("xfmt", name);
        x.set("xfmtvalue", params(formatterParams, name));
        try {
            s.store.setxaxisparm("ax0", x);
        } catch (const std::exception &e) {
            QFAIL((name + ": " + e.what()).c_str());
        }
        s.render();
    }
}

// With no major ticks there are no grid lines to read: the grid reads its defaults.
void DrawnSettingsTest::gridWithoutMajorTicksReadsDefaults()
{
    // The grid is first given a look far from the defaults, solid red lines of width 2. If the
    // reader answered from a remembered setting instead of the missing lines, the values below
    // would show it.
    Sample s;
    s.apply("faceparm", dictOf(R"({"gridshow": true, "gridlw": 2.0, "gridls": "-",
                                    "gridlc": "#ff0000ff"})"));
    s.store.axs.at("ax0").ax->xaxis.majorLocator = std::make_unique<plot::NullLocator>();
    const ValueDict f = s.store.get_axfaceparm("ax0");
    QCOMPARE(f.at("gridshow"), Value(false));
    QCOMPARE(f.at("gridlw"), Value(1));
    QCOMPARE(f.at("gridls"), Value("--"));
    QCOMPARE(f.at("gridlc"), Value("grey"));
}

// The colour-bar and axis settings name it with the parameters they read from it.
void DrawnSettingsTest::symmetricalLogLocatorIsBuiltFromItsParameters()
{
    const ValueDict kw = dictOf(R"({"base": 10, "linthresh": 0.5, "numticks": 9})");
    const std::unique_ptr<plot::Locator> loc = makeLocator("SymmetricalLogLocator", kw);
    // A cast to a reference throws when the locator is of another class, so a wrong type ends the
    // test here and the calls below can rely on it.
    const auto &sl = dynamic_cast<const plot::SymmetricalLogLocator &>(*loc);
    QCOMPARE(sl.linthresh(), 0.5);
    QCOMPARE(sl.numticks(), 9);
    // What locatorParams() reads from the locator has to be enough to build it again, since the
    // settings store goes back and forth between the two.
    QCOMPARE(Value(locatorParams(*loc)), Value(dictOf(R"({"base": 10.0, "linthresh": 0.5,
                                                          "numticks": 9})")));
    // With a parameter missing the builder refuses and makes no guess; "linthresh" and "numticks"
    // are both left out here.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             makeLocator("SymmetricalLogLocator", dictOf(R"({"base": 10})")));
}

void DrawnSettingsTest::threeDLabelFontsAndPadsAreDrawn_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QString>("unchangedBecause");
    // The last column is empty for a row that has to change the picture; a text there says why it
    // may not.
    auto row = [](const std::string &name, const std::string &part, const QString &changes,
                  const char *unchangedBecause = "") {
        QTest::newRow(name.c_str())
            << QString::fromStdString(part) << changes << QString(unchangedBecause);
    };
    row("z label weight", "zaxisparm", R"({"fontweight_zl": "bold"})");
    row("z label family", "zaxisparm", R"({"fontname_zl": "DejaVu Serif"})");
    row("z label pad", "zaxisparm", R"({"pad_zl": 20.0})");
    row("x tick style", "xaxisparm", R"({"fontstyle_xtl": "italic"})");
    row("y tick weight", "yaxisparm", R"({"fontweight_ytl": "bold"})");
    // Each 3-D axis takes an x axis' sides; matplotlib 3.6 puts the ticks where the view
    // does and redraws their lines whatever the side, so only "top" (the second labels, set
    // on their points) draws otherwise.
    for (const std::string letter : {"x", "y", "z"}) {
        // Puts the JSON together from the axis letter and the side: for "x" and "top" it gives
        // {"xaxisPos": "top"}.
        auto side = [&](const char *value) {
            return QString::fromStdString(R"({")" + letter + R"(axisPos": ")" + value + R"("})");
        };
        row(letter + " ticks top", letter + "axisparm", side("top"));
        for (const char *same : {"both", "none", "default"})
            row(letter + " ticks " + same, letter + "axisparm", side(same),
                "matplotlib 3.6 draws mplot3d's ticks and labels alike for this side");
    }
}

void DrawnSettingsTest::threeDLabelFontsAndPadsAreDrawn()
{
    QFETCH(QString, part);
    QFETCH(QString, changes);
    QFETCH(QString, unchangedBecause);
    // The 3-D axes are built here and not in Sample, whose axes are flat. The z label can be
    // reached after the cast to Axes3D and has to be set before the settings are read, so that its
    // keys have a text to act on.
    plot::Figure figure(4, 3, 100);
    Figurestore store(&figure);
    plot::Axes *ax = figure.add_subplot(1, 1, 1, "3d");
    store.addaxs(ax, "ax0", "3d");
    dynamic_cast<plot::Axes3D &>(*ax).plot({1, 2, 3}, {4, 5, 6}, {0.5, 2.5, 1.0});
    ax->set_xlabel("x");
    ax->set_ylabel("y");
    dynamic_cast<plot::Axes3D &>(*ax).set_zlabel("height");
    // The flags ask for the face and all three axes. The whole part, with one change laid over it,
    // then goes to that axis' setter.
    const ValueDict entry = store.get_axparm("ax0", false, true, true, true, true);
    const QImage before = plot::renderFigure(figure, 100);
    ValueDict d = entry.at(part.toStdString()).dict();
    const ValueDict changed = dictOf(changes.toUtf8().constData());
    for (const auto &[k, v] : changed)
        d.set(k, v);
    if (part == "zaxisparm")
        store.setzaxisparm("ax0", d);
    else if (part == "xaxisparm")
        store.setxaxisparm("ax0", d);
    else
        store.setyaxisparm("ax0", d);
    // Read again from the figure, so the comparison shows what the setter kept. The keys of the
    // row are compared, and exactly, not to rounding.
    const ValueDict back =
        store.get_axparm("ax0", false, true, true, true, true).at(part.toStdString()).dict();
    for (const auto &[k, v] : changed)
        QCOMPARE(back.at(k), v);
    // One comparison covers both kinds of row: whether any pixel changed has to equal whether the
    // row gives no excuse.
    QCOMPARE(changedPixels(before, plot::renderFigure(figure, 100)) > 0,
             unchangedBecause.isEmpty());
}

// "square" and "equal" on a 3-D axes: the limits matplotlib 3.6 gives them
// (tools/oracles/figure_square3d.py), read back as given, and "auto" gives the first picture
// back.
void DrawnSettingsTest::threeDSquareSetsTheLimitsAsMatplotlib()
{
    const nlohmann::json oracle =
        nlohmann::json::parse(test::readFile(test::dataPath("figure/square3d.json")));
    // Each mode gets a figure of its own, so the limits set by "square" are not the starting point
    // of "equal".
    for (const std::string mode : {"square", "equal"}) {
        plot::Figure figure(4, 3, 100);
        Figurestore store(&figure);
        auto &ax = dynamic_cast<plot::Axes3D &>(*figure.add_subplot(1, 1, 1, "3d"));
        store.addaxs(&ax, "ax0", "3d");
        ax.plot({0, 1, 2, 3}, {3, 1, 2, 0}, {5, 6, 4, 1});
        const auto limits = [&] { return std::array{ax.get_xlim(), ax.get_ylim(), ax.get_zlim()}; };
        // Compares the three pairs of limits with matplotlib's numbers to 1e-9, in the order x, y,
        // z that limits() returns them in.
        const auto near = [&](const std::array<std::pair<double, double>, 3> &have,
                              const nlohmann::json &want) {
            const char *keys[] = {"xlim", "ylim", "zlim"};
            for (size_t i = 0; i < 3; ++i)
                if (std::abs(have[i].first - want[keys[i]][0].get<double>()) > 1e-9 ||
                    std::abs(have[i].second - want[keys[i]][1].get<double>()) > 1e-9)
                    return false;
            return true;
        };
        // The limits before any change are kept and checked first. If autoscaling already
        // differed, the later comparisons would fail for a reason that has nothing to do with the
        // aspect.
        const auto first = limits();
        QVERIFY2(near(first, oracle[mode]["before"]), "the autoscaled limits differ");
        const QImage firstPicture = plot::renderFigure(figure, 100);
        ValueDict face = store.get_axfaceparm("ax0");
        face.set("aspecttype", mode);
        store.setaxfaceparm("ax0", face);
        QVERIFY2(near(limits(), oracle[mode]), mode.c_str());
        // matplotlib reads both back as "equal"; the mode given is kept so that an unchanged
        // apply keeps it.
        QCOMPARE(oracle[mode]["aspect"].get<std::string>(), "equal");
        QCOMPARE(store.get_axfaceparm("ax0").at("aspecttype"), Value(mode));
        // Applies the face as read, in the new mode. A setter that worked from the limits it
        // finds, and not from the original ones, would widen them a second time here.
        store.setaxfaceparm("ax0", store.get_axfaceparm("ax0"));
        QVERIFY2(near(limits(), oracle[mode]), mode.c_str());
        face.set("aspecttype", "auto");
        store.setaxfaceparm("ax0", face);
        QVERIFY2(near(limits(), oracle[mode]["auto"]), mode.c_str());
        // The limits must equal the first ones bit for bit, without the tolerance used above:
        // going back to "auto" has to bring back the old numbers. The picture is held to the same
        // rule.
        QVERIFY(limits() == first);
        QCOMPARE(changedPixels(firstPicture, plot::renderFigure(figure, 100)), 0L);
    }
}

void DrawnSettingsTest::everyKindIsSwept()
{
    // Runs over the registry and not over the builders, so a kind that was registered and has no
    // drawing is reported by name.
    for (const ArtistKind &k : Artistobj::obj())
        QVERIFY2(kindBuilders().count(k.artisttype),
                 (k.artisttype + " has no drawing in the sweep").c_str());
}

void DrawnSettingsTest::artistKeyIsDrawn_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("path");
    for (const ArtistKind &k : Artistobj::obj()) {
        // A kind without a drawing gets no rows and is passed over, since everyKindIsSwept()
        // already reports it.
        const auto b = kindBuilders().find(k.artisttype);
        if (b == kindBuilders().end())
            continue;
        // Each kind is drawn once just to learn its keys; the figure is dropped at the end of the
        // turn and the test draws a new one for each row. The given settings are applied here as
        // well, so that the keys listed match the dictionary the test will see.
        KindFigure f;
        const std::shared_ptr<FigArtist> w = drawKind(f, k.artisttype);
        std::vector<std::string> paths;
        // A kind whose settings are no dictionary has no leaves and brings no rows.
        if (w->plotparm().isDict())
            leafPaths(w->plotparm().dict(), "", paths);
        for (const std::string &p : paths)
            QTest::newRow((k.artisttype + ":" + p).c_str())
                << QString::fromStdString(k.artisttype) << QString::fromStdString(p);
    }
}

// Each leaf of each kind's settings changed alone, applied through the wrapper's setter: the
// setter keeps it and the drawing changes, or the table says why it may not.
void DrawnSettingsTest::artistKeyIsDrawn()
{
    QFETCH(QString, kind);
    QFETCH(QString, path);
    // A row for this kind and key is looked for first, and after that one for the key in any kind.
    auto swept = sweptKeys().find(kind.toStdString() + ":" + path.toStdString());
    if (swept == sweptKeys().end())
        swept = sweptKeys().find("*:" + path.toStdString());
    KindFigure f;
    // The artist is kept in the fixture, so it lives until the last render and is released before
    // the figure it draws on.
    f.w = drawKind(f, kind.toStdString());
    const QImage before = f.render();
    const auto notSet = kindsNotSetThroughTheSetter().find(kind.toStdString());
    Value changed = f.w->plotparm().deepCopy();
    Value *leaf = leafOf(changed, path.toStdString());
    std::optional<Value> to;
    // A value given by hand goes before the rules, for keys where the general change would be
    // hidden: a count of 10 doubled to 20 still ticks every level, while 2 does not.
    if (swept != sweptKeys().end() && *swept->second.value)
        to = fromJson(swept->second.value);
    else
        to = changedValue(path.toStdString(), *leaf);
    // Ends the row as passed: these kinds may hold values that no rule covers, and their setter
    // would not apply them in any case. For other kinds a missing value is a failure.
    if (!to && notSet != kindsNotSetThroughTheSetter().end())
        return;
    QVERIFY2(to, ("no changed value known for " + leaf->repr()).c_str());
    *leaf = *to;
    // True when the table gives a reason for the key or when the kind's settings do not go through
    // the setter at all. It excuses a refusal and a value not kept, and it then requires an
    // unchanged picture.
    const bool mayStay = (swept != sweptKeys().end() && *swept->second.unchangedBecause) ||
                         notSet != kindsNotSetThroughTheSetter().end();
    // A refusal does not end the row when it is excused. The checks below still run, and so also
    // show that the refused value left nothing behind in the drawing.
    try {
        f.w->parmsetter(changed);
    } catch (const std::exception &e) {
        QVERIFY2(mayStay, (to->repr() + " refused: " + e.what()).c_str());
    }
    // Read from the artist after the setter, so a value that the setter ignored or replaced is
    // found even if something was drawn.
    Value kept = f.w->plotparm();
    const bool stored = sameSetting(*leafOf(kept, path.toStdString()), *to);
    QVERIFY2(stored || mayStay, ("the setter did not keep " + to->repr()).c_str());
    const long n = changedPixels(before, f.render());
    if (mayStay)
        QCOMPARE(n, 0L);
    else
        QVERIFY2(n > 0, ("nothing drawn changed for " + to->repr()).c_str());
}

void DrawnSettingsTest::statFigureKeyIsDrawn_data()
{
    QTest::addColumn<QString>("key");
    plot::Figure figure(4, 3, 50);
    sns::Figurestore store(&figure);
    // The rows come from the settings of a store on an empty figure, so a key added to the store
    // is swept without a new row.
    for (const auto &[k, v] : store.getfigprops())
        QTest::newRow(k.c_str()) << QString::fromStdString(k);
}

// The statistical figures keep only figure-level settings; each changed alone is drawn.
void DrawnSettingsTest::statFigureKeyIsDrawn()
{
    QFETCH(QString, key);
    plot::Figure figure(4, 3, 50);
    // Diagonal cells, so that both spacings move an axes.
    figure.add_subplot(2, 2, 1)->plot({0, 1, 2}, {1, 0, 1});
    figure.add_subplot(2, 2, 4)->plot({0, 1, 2}, {0, 1, 0});
    sns::Figurestore store(&figure);
    // The three texts are set before the first picture, so that each has something to show when it
    // is changed. A call may name some of the keys and leave the rest.
    store.setFigprops(ValueDict{{"suptitle", "Run"}, {"supxlabel", "time"}, {"supylabel", "pA"}});
    const QImage before = plot::renderFigure(figure, 50);
    const std::string k = key.toStdString();
    const Value was = store.getfigprops().at(k);
    // Any text gets " 2" added, which suits the three titles. The face colour is a text as well
    // and would no longer be a colour, so it gets one of its own below.
    std::optional<Value> to = was.isText() ? Value(was.text() + " 2") : changedValue(k, was);
    if (k == "facecolor")
        to = Value("#ffee00ff");
    QVERIFY(to);
    store.setFigprops(ValueDict{{k, *to}});
    QVERIFY2(sameSetting(store.getfigprops().at(k), *to), store.getfigprops().at(k).repr().c_str());
    QVERIFY(changedPixels(before, plot::renderFigure(figure, 50)) > 0);
}

void DrawnSettingsTest::legendHandleFollowsItsArtist_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("given"); // {path: value} applied first
    QTest::newRow("line marker") << "Line2d"
                                 << "markerstyle"
                                 << R"("s")"
                                 << "{}";
    QTest::newRow("axis line marker") << "InfLine"
                                      << "markerstyle"
                                      << R"("s")"
                                      << "{}";
    QTest::newRow("axis line style") << "InfLine"
                                     << "linestyle"
                                     << R"(":")"
                                     << "{}";
    // A bar's edge is first made red and 3 wide. With an edge in the face's colour a dashed line
    // could not be told from a solid one, in the bar or in its handle.
    QTest::newRow("bar edge style")
        << "barpatchsets"
        << "rect0/barparm/linestyle"
        << R"("--")"
        << R"({"rect0/barparm/egcolor": "#ff0000ff", "rect0/barparm/linewidth": 3.0})";
    QTest::newRow("bar edge colour") << "barpatchsets"
                                     << "rect0/barparm/egcolor"
                                     << R"("#ff0000ff")"
                                     << "{}";
}

// matplotlib's handle is drawn as its artist (a line with its style and one marker, a patch with
// its face and edge): a change of the artist's style changes the handle, in a legend placed
// clear of the data.
void DrawnSettingsTest::legendHandleFollowsItsArtist()
{
    QFETCH(QString, kind);
    QFETCH(QString, path);
    QFETCH(QString, value);
    QFETCH(QString, given);
    KindFigure f;
    f.w = drawKind(f, kind.toStdString());
    // The row's given settings are applied before the first picture, also when there are none, so
    // both pictures come from an artist that went through its setter.
    Value first = f.w->plotparm().deepCopy();
    const Value shown = fromJson(given.toStdString());
    for (const auto &[at, v] : shown.dict())
        *leafOf(first, at) = v;
    f.w->parmsetter(first);
    plot::Axes *ax = f.w->ax();
    ax->legend(2);
    // Three pictures are needed: with the legend, without it, and with it after the change. The
    // first two give the legend's place, the first and the last give the difference inside it.
    const QImage before = f.render();
    // The legend's pixels: where the figure without it differs.
    ax->remove_legend();
    const QImage bare = f.render();
    // The legend is put back with the same argument, so that it stands in the same place for the
    // picture after the change.
    ax->legend(2);
    // Starts as a null rectangle and grows by each pixel that differs, which gives the smallest
    // box around the legend. It stays empty when no legend was drawn, and that is caught before
    // the box is used.
    QRect legend;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != bare.pixel(x, y))
                legend |= QRect(x, y, 1, 1);
    QVERIFY2(!legend.isEmpty(), "no legend drawn");
    Value p = f.w->plotparm().deepCopy();
    *leafOf(p, path.toStdString()) = fromJson(value.toStdString());
    f.w->parmsetter(p);
    const QImage after = f.render();
    QCOMPARE(after.size(), before.size());
    long n = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence the "<=". Pixels
    // outside the box are left out, because the artist itself changes as well and would make the
    // test pass without its handle.
    for (int y = legend.top(); y <= legend.bottom(); ++y)
        for (int x = legend.left(); x <= legend.right(); ++x)
            n += before.pixel(x, y) != after.pixel(x, y);
    QVERIFY2(n > 0, "the handle did not change");
}

void DrawnSettingsTest::everyFigureKindIsSwept()
{
    // Registers the figure kinds; the list read below is filled by this, so it comes first.
    provideBuiltFigures();
    // Windows without a settings store of their own.
    static const std::set<std::string> storeless{"customplot", "nanoporeplot"};
    // The statistical figures, whose names begin with "SNS_", are left out: they have a store of
    // their own that statFigureKeyIsDrawn() sweeps.
    for (const FigureClass &c : figattrsnew())
        if (c.figtype.rfind("SNS_", 0) != 0 && !storeless.count(c.figtype))
            QVERIFY2(sweptFigureKinds().count(c.figtype),
                     (c.figtype + " has no input in the sweep").c_str());
}

// Every kind's first axes with its grid hidden (as drawn) and shown ("<kind>+grid"), and each
// twin it draws ("<kind>@<twin>").
void DrawnSettingsTest::figureKeyIsDrawn_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("axes");
    QTest::addColumn<bool>("grid");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("path");
    provideBuiltFigures();
    const std::vector<std::string> kinds = kindsToSweep();
    // Leaves one row with empty fields when no kinds are chosen, which the test turns into a skip
    // that names the variables to set.
    if (kinds.empty())
        QTest::newRow("none") << QString() << QString() << false << QString() << QString();
    for (const std::string &kind : kinds) {
        // A kind that was asked for and has no input gets a row with an empty part, and
        // figureKeyIsDrawn() fails on that. A misspelt name is thus reported and does not pass as
        // an empty sweep.
        if (!sweptFigureKinds().count(kind)) {
            QTest::newRow(kind.c_str())
                << QString::fromStdString(kind) << QString() << false << QString() << QString();
            continue;
        }
        sweptWindow().reset();
        sweptWindow() = std::make_unique<SweptWindow>(kind);
        // The first window is drawn with its first axes and no grid, and it also tells which twins
        // there are. Each further pass gets a window of its own, because the parts and keys on
        // offer may differ.
        std::vector<std::pair<std::string, bool>> passes{{"", false}, {"", true}};
        for (const std::string &t : sweptWindow()->twins())
            passes.emplace_back(t, false);
        for (const auto &[axes, grid] : passes) {
            if (!axes.empty() || grid) {
                sweptWindow().reset();
                sweptWindow() = std::make_unique<SweptWindow>(kind, axes, grid);
            }
            SweptWindow &w = *sweptWindow();
            // The name seen in the test's output, for instance "Linetwinxy@ax1:faceparm/axfc".
            // figureKeyIsDrawn() builds the same tag for its table lookups, so a failing row can
            // be copied into a table as it reads, apart from the axis letter.
            const std::string tag = kind + (grid ? "+grid" : "") + (axes.empty() ? "" : "@" + axes);
            for (const std::string &part : w.parts) {
                std::vector<std::string> paths;
                // The paths come from the dictionary as read on this window, so a kind with more
                // parameters, such as those of its locator, brings more rows.
                leafPaths(w.read(part), "", paths);
                for (const std::string &p : paths)
                    QTest::newRow((tag + ":" + part + "/" + p).c_str())
                        << QString::fromStdString(kind) << QString::fromStdString(axes) << grid
                        << QString::fromStdString(part) << QString::fromStdString(p);
            }
        }
        // All rows of the sweep are listed before the first one runs, so the window is let go here
        // and does not stay open while the next kinds are drawn.
        sweptWindow().reset();
    }
}

// Each key of the first axes' face and axes and of the canvas changed alone on each kind's
// window, laid out as the window lays out: the change draws (or the table says why matplotlib
// draws nothing), the part applied unchanged moves no pixel, and the old value set back gives
// the first pixels.
void DrawnSettingsTest::figureKeyIsDrawn()
{
    QFETCH(QString, kind);
    QFETCH(QString, axes);
    QFETCH(bool, grid);
    QFETCH(QString, part);
    QFETCH(QString, path);
    if (kind.isEmpty())
        QSKIP("ORVANE_DRAWN_SHARD or ORVANE_DRAWN_KINDS names the kinds to sweep");
    QVERIFY2(!part.isEmpty(), "no input for this kind in the sweep");
    const std::string k = kind.toStdString(), p = part.toStdString(), leafPath = path.toStdString();
    const std::string axesName = axes.toStdString();
    const std::string tag = k + (grid ? "+grid" : "") + (axesName.empty() ? "" : "@" + axesName);
    std::unique_ptr<SweptWindow> &held = sweptWindow();
    // Rows for the same kind, axes and grid follow one another, so one window serves them all. A
    // new one is made at the first of them and after a row that left its window altered.
    if (!held || !held->is(k, axesName, grid))
        held = std::make_unique<SweptWindow>(k, axesName, grid);
    SweptWindow &w = *held;
    // The letter that replaces "@" in the tables' texts. For the face and the canvas it is an "f",
    // which does no harm: their rows contain no "@".
    const char L = p[0];
    const std::string key = neutralKey(p, leafPath);
    const bool threeD = w.is3d();
    const char *unchangedBecause = sweepLookup(sweepUnchanged(), tag, p, key, threeD);
    // Whether a gap or ratio can show depends on the grid this kind has, which the tables do not
    // know, so it is looked up on the window. A kind without a grid counts as one row and one
    // column. The reason is then used like one from the table.
    if (!unchangedBecause && p == "figprops") {
        const auto [rows, cols] = w.store().isgrid() ? w.store().axgs() : std::pair<int, int>{1, 1};
        if ((key == "hspace" || key.rfind("height_ratios", 0) == 0) && rows == 1)
            unchangedBecause = "a grid of one row has one height and no space between rows";
        if ((key == "wspace" || key.rfind("width_ratios", 0) == 0) && cols == 1)
            unchangedBecause = "a grid of one column has one width and no space between columns";
    }
    const char *pending = sweepLookup(sweepPending(), tag, p, key, threeD);
    static const std::set<std::string> legendKeys{"lengedShow",  "lengedloc",    "lgframeon",
                                                  "fontname_lg", "fontstyle_lg", "fontweight_lg",
                                                  "fontsize_lg", "lgcolor",      "lgncol"};
    // The number of labelled artists decides what the legend's keys can show: with none there is
    // no legend to draw, and with one the column count makes no difference.
    const size_t entries = w.store().axs.at(w.axname).ax->legendHandles().size();
    if (!unchangedBecause && legendKeys.count(key) && entries == 0)
        unchangedBecause = "no artist of the kind is labelled for a legend";
    if (!unchangedBecause && key == "lgncol" && entries < 2)
        unchangedBecause = "a legend of one entry is one column whatever the count";
    // Faults are collected and reported at the end. A check that returned at once would leave the
    // window changed, and the following rows would be compared with the wrong picture.
    QStringList faults;
    auto fault = [&](const std::string &s) { faults << QString::fromStdString(s); };

    const ValueDict first = w.read(p);
    bool given = false;
    if (const auto g = sweepGiven().find(key); g != sweepGiven().end()) {
        // The settings the key needs are laid over a copy of the part and applied when they differ
        // from what is there. `given` records that they have to be taken back at the end of the
        // row.
        ValueDict d = Value(first).deepCopy().dict();
        const Value shown = fromJson(withLetter(g->second, L));
        for (const auto &[gk, gv] : shown.dict())
            d.set(gk, gv);
        if (!sameSetting(Value(d), Value(first))) {
            w.apply(p, d);
            given = true;
        }
    }
    // The picture is drawn again when there is none or when the given settings changed it.
    // Otherwise the last row's start still holds, because a row that did not bring its pixels back
    // drops the window.
    if (w.base.isNull() || given)
        w.base = w.render();
    const QImage before = w.base;

    // Done before the change, on the part as it stands with its given settings. If this already
    // moved something, a difference after the change would prove nothing about the key.
    w.applyUnchanged(p);
    if (const long n = changedPixels(before, w.render()))
        fault("the part applied unchanged moved " + std::to_string(n) + " px");

    // Read after the given settings and the unchanged apply. This is the dictionary set back
    // later, so it must hold what the window shows now.
    const ValueDict was = w.read(p);
    Value changed = Value(was).deepCopy();
    Value *leaf = leafOf(changed, leafPath);
    std::string what;
    // Several keys at once are tried before the general rules, because for these keys the general
    // change would be no valid setting or would draw nothing.
    if (const std::optional<ValueDict> several = sweepChange(p, key, *leaf, threeD)) {
        // A key with a path ("xticks/labels") changes the leaf inside its dictionary.
        for (const auto &[ck, cv] : *several)
            if (ck.find('/') != std::string::npos)
                *leafOf(changed, ck) = cv;
            else
                changed.dict().set(ck, cv);
        what = Value(*several).repr();
    } else if (const std::optional<Value> to = changedValue(leafPath, *leaf)) {
        *leaf = *to;
        what = to->repr();
    } else if (leaf->isNone()) {
        // A locator's unused parameter (a fixed locator's nbins): nothing to change.
        unchangedBecause = "an unused parameter, read as none";
    } else {
        QFAIL(("no changed value known for " + leaf->repr()).c_str());
    }
    try {
        w.apply(p, changed.dict());
        const QImage after = w.render();
        const long n = changedPixels(before, after);
        // A reason in the table is held to as strictly as its absence: a key that is said to draw
        // nothing must leave each pixel alone.
        if (unchangedBecause && n)
            fault(what + " drew " + std::to_string(n) +
                  " px, though the table says: " + unchangedBecause);
        if (!unchangedBecause && !n)
            fault(what + ": nothing drawn changed");
        // A spine shown, hidden or recoloured changes along its whole side, not elsewhere.
        static const std::vector<std::string> sides{"left", "right", "bottom", "top"};
        // For the keys that show, hide or recolour a spine, it is also checked where the change
        // lies. Some changed pixel somewhere would satisfy the test above even if the line were
        // altered over a short stretch.
        for (size_t side = 0; side < sides.size() && !unchangedBecause && n; ++side) {
            if (key != sides[side] + "Vis" && key != sides[side] + "color")
                continue;
            // The axes' place in fractions of the figure, with y counted from the bottom. Picture
            // rows count from the top, hence the 1 - y below.
            const plot::Bbox at = w.store().axs.at(w.axname).ax->get_position();
            const double W = after.width(), H = after.height();
            const bool vertical = side < 2;
            const int across = int(std::lround(vertical ? (side == 0 ? at.x0 : at.x1) * W
                                                        : (1 - (side == 2 ? at.y0 : at.y1)) * H));
            // Three pixels are cut off at each end, where the neighbouring spines meet this one.
            // An axes from 0.1 to 0.9 of a width of 500 is checked from 53 to 447.
            const int from = int(vertical ? (1 - at.y1) * H : at.x0 * W) + 3;
            const int to = int(vertical ? (1 - at.y0) * H : at.x1 * W) - 3;
            int moved = 0;
            for (int along = from; along < to; ++along) {
                bool here = false;
                // Looks at four pixels across the line, from two before to one after, since the
                // rounded position can be off by a pixel and a line's edge is blended over its
                // neighbours.
                for (int d = -2; d <= 1 && !here; ++d) {
                    const int x = vertical ? across + d : along, y = vertical ? along : across + d;
                    here = x >= 0 && y >= 0 && x < after.width() && y < after.height() &&
                           before.pixel(x, y) != after.pixel(x, y);
                }
                moved += here;
            }
            // At least half of the length has to have changed: 197 of the 394 pixels in the
            // example above. That leaves room for stretches where ticks or data cover the line in
            // both pictures.
            if (moved < (to - from) / 2)
                fault(what + ": the " + sides[side] + " spine changed along " +
                      std::to_string(moved) + " of " + std::to_string(to - from) + " px");
        }
    } catch (const std::exception &e) {
        // A setting the store refuses is a fault, but the row goes on to set the old value back.
        fault(what + " refused: " + e.what());
    }

    try {
        // The whole part goes back as it was read, so all keys of a change to several keys are
        // undone together.
        w.apply(p, was);
        if (const long n = changedPixels(before, w.render()))
            fault("the old value set back leaves " + std::to_string(n) + " px");
        // The given settings are undone last, and the starting picture is drawn again for the next
        // row, which expects the window as it was before any of this.
        if (given) {
            w.apply(p, first);
            w.base = w.render();
        }
    } catch (const std::exception &e) {
        fault(std::string("the old value set back was refused: ") + e.what());
    }
    // The next row starts from a fresh window when this one did not come back.
    if (!faults.isEmpty())
        held.reset();
    // An expected failure has to be announced just before the check it belongs to, so nothing that
    // verifies may come between the two.
    if (pending)
        QEXPECT_FAIL("", pending, Continue);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

// The base's title, and the twin's own, stand above the twin's top tick labels and axis
// label, where matplotlib puts them.
void DrawnSettingsTest::twinTitleClearsTheTwinsTopAxis()
{
    const nlohmann::json &oracle =
        nlohmann::json::parse(test::readFile(test::dataPath("figure/drawnplaces.json")));
    // The axes end at 0.6 of the height, which leaves room above for the twin's tick labels, its
    // axis label and the title. `own` chooses which of the two axes carries the title.
    auto render = [](const std::string &title, bool own) {
        plot::Figure fig(4, 3, 100);
        fig.subplots_adjust(0.2, 0.25, 0.9, 0.6);
        plot::Axes *ax = fig.add_subplot();
        ax->plot({0, 1, 2}, {1, 0, 1});
        ax->set_ylim(0, 1);
        ax->set_xlabel("time");
        plot::Axes *twin = ax->twiny();
        twin->plot({0, 4}, {0, 1});
        twin->set_xlabel("time2");
        (own ? twin : ax)->set_title(title);
        return plot::renderFigure(fig, 100).convertToFormat(QImage::Format_RGB32);
    };
    // The same figure with an empty title. Whatever differs from it is the title's ink, so the
    // labels next to it need not be told apart by place or colour.
    const QImage without = render("", false);
    for (const bool own : {false, true}) {
        const QImage with = render("Blockades", own);
        // Rows are visited from the top, so the last one stored is the lowest row the title
        // reaches. It stays at -1 when the title drew nothing.
        int lowest = -1;
        for (int r = 0; r < with.height(); ++r)
            for (int c = 0; c < with.width(); ++c)
                if (with.pixel(c, r) != without.pixel(c, r))
                    lowest = r;
        const int want = oracle["twintitle"][own ? "owninkbottom" : "inkbottom"].get<int>();
        // The twin's label stands 3 px higher than matplotlib's and Qt's text box is taller:
        // within 8 px, where on the tick labels it was 40 px low.
        QVERIFY2(std::abs(lowest - want) <= 8,
                 (std::to_string(own) + ": " + std::to_string(lowest)).c_str());
    }
}

void DrawnSettingsTest::optionsTitleStaysOnTheCanvas_data()
{
    QTest::addColumn<QString>("kind");
    for (const auto &[kind, input] : sweptFigureKinds())
        QTest::newRow(kind.c_str()) << QString::fromStdString(kind);
}

// A title set on the face of a window laid out automatically stands whole on the canvas: the
// layout leaves the room its ink takes above the axes.
void DrawnSettingsTest::optionsTitleStaysOnTheCanvas()
{
    QFETCH(QString, kind);
    // A window of its own and not the held one, because the title stays on it and would spoil the
    // picture the sweep compares with.
    SweptWindow w(kind.toStdString());
    if (!w.has("faceparm"))
        QSKIP("no face to title");
    ValueDict face = w.read("faceparm");
    face.set("title", "Blockades");
    face.set("fontsize_tl", 24);
    face.set("fontweight_tl", "bold");
    face.set("fontname_tl", "Times New Roman");
    w.apply("faceparm", face);
    const QImage img = w.render();
    // Looks for the first row from the top that holds dark ink; the outer loop ends as soon as it
    // is found.
    int top = img.height();
    for (int r = 0; r < img.height() && top == img.height(); ++r)
        for (int c = 0; c < img.width(); ++c)
            if (qGray(img.pixel(c, r)) < 128) {
                top = r;
                break;
            }
    // Writes the pictures to a folder for looking at by hand when the variable is set; the result
    // of the test does not depend on it.
    if (qEnvironmentVariableIsSet("ORVANE_PLOT_SHOTS"))
        img.save(qEnvironmentVariable("ORVANE_PLOT_SHOTS") + "/title-" + kind + ".png");
    // A title cut off by the canvas would have ink in the very first rows. Three clear rows above
    // show that it stands whole.
    QVERIFY2(top >= 3, qPrintable(QString("ink from row %1").arg(top)));
}

void DrawnSettingsTest::unchangedApplyAt120DpiChangesNoPixel_data()
{
    // The same rows, one for each figure kind.
    optionsTitleStaysOnTheCanvas_data();
}

// At 120 dpi a 12 x 10 cm window is 566.93 x 472.44 pixels: an axes' exact edges fall where
// its rounded rect does not. With a title and axis labels shown, each part applied unchanged
// moves no pixel (an image's column beside the right spine, kept to the rounded rect, was
// laid over as the face).
void DrawnSettingsTest::unchangedApplyAt120DpiChangesNoPixel()
{
    QFETCH(QString, kind);
    config::ConfigSection &mpl = *config::baseconfig()["matplotlib"];
    const Value was = *mpl.get("figdpi");
    mpl.set("figdpi", 120);
    // Puts the old resolution back however the test ends, also when a check returns early or
    // drawing throws. Otherwise the windows of the tests after it would be drawn at 120 dpi.
    struct Restore {
        config::ConfigSection &s;
        Value v;
        ~Restore() { s.set("figdpi", v); }
    } restore{mpl, was};
    // The held window was drawn at the earlier resolution and is dropped first. The window below
    // is made after the setting has changed, and being declared after `restore` it is also gone
    // before the old value returns.
    sweptWindow().reset();
    SweptWindow w(kind.toStdString());
    if (w.has("faceparm")) {
        ValueDict face = w.read("faceparm");
        face.set("title", "Blockades");
        w.apply("faceparm", face);
    }
    for (const char *part : {"xaxisparm", "yaxisparm"})
        if (w.has(part)) {
            ValueDict d = w.read(part);
            // The label's key is the axis letter and "label", so the first letter of the part's
            // name gives it: "xaxisparm" leads to "xlabel".
            d.set(std::string(1, part[0]) + "label", "current");
            w.apply(part, d);
        }
    const QImage before = w.render();
    QStringList moved;
    // Each part is compared with the one picture taken before the loop. A shift that one part
    // leaves behind can therefore show under the parts after it too, and the first one listed is
    // where to look.
    for (const std::string &part : w.parts) {
        w.applyUnchanged(part);
        if (const long n = changedPixels(before, w.render()))
            moved << QString("%1: %2 px").arg(QString::fromStdString(part)).arg(n);
    }
    QVERIFY2(moved.isEmpty(), qPrintable(moved.join("; ")));
}

void DrawnSettingsTest::artistRoundTripOnTheWindow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("axes");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("path");
    provideBuiltFigures();
    for (const std::string kind : {"Scattermargins"}) {
        SweptWindow w(kind);
        for (const std::string &axes : w.store().axs.keys())
            for (const std::string &name : w.store().ax_artistlist(axes)) {
                const Value parm = w.store().getartist(axes, name)->plotparm();
                std::vector<std::string> paths;
                if (parm.isDict())
                    leafPaths(parm.dict(), "", paths);
                // leafOf() hands out a pointer for writing, so it needs a value that is not const;
                // nothing is written to this copy.
                Value copy = parm.deepCopy();
                for (const std::string &p : paths)
                    if (changedValue(p, *leafOf(copy, p)))
                        QTest::newRow((kind + ":" + axes + "/" + name + ":" + p).c_str())
                            << QString::fromStdString(kind) << QString::fromStdString(axes)
                            << QString::fromStdString(name) << QString::fromStdString(p);
            }
    }
}

// Each setting of each artist on a window of several axes changed alone through its setter,
// then set back: the first pixels come back, the artist drawn where it stood in the order.
void DrawnSettingsTest::artistRoundTripOnTheWindow()
{
    QFETCH(QString, kind);
    QFETCH(QString, axes);
    QFETCH(QString, artist);
    QFETCH(QString, path);
    // Shares the held window with the sweep, under the same condition: same kind, first axes, no
    // grid. The artists of all its axes are reached through the store.
    std::unique_ptr<SweptWindow> &held = sweptWindow();
    if (!held || !held->is(kind.toStdString(), "", false))
        held = std::make_unique<SweptWindow>(kind.toStdString());
    SweptWindow &w = *held;
    const std::shared_ptr<FigArtist> a =
        w.store().getartist(axes.toStdString(), artist.toStdString());
    const QImage before = w.render();
    // A deep copy taken before the change, so that it still holds the first values after the
    // setter has worked on the artist.
    const Value was = a->plotparm().deepCopy();
    Value changed = was.deepCopy();
    Value *leaf = leafOf(changed, path.toStdString());
    *leaf = *changedValue(path.toStdString(), *leaf);
    // What the change draws is not looked at here; it is rendered so that any redrawing it causes
    // has happened before the old values return.
    try {
        a->parmsetter(changed);
        w.render();
    } catch (const std::exception &) {
        // a value refused is set back all the same
    }
    // The artist gets a copy of the old values even after a refusal, since a setter that threw may
    // have got part of the way.
    a->parmsetter(was.deepCopy());
    const long left = changedPixels(before, w.render());
    // The window is dropped before the check, which returns on failure. The next row then starts
    // with a fresh one and does not inherit the difference.
    if (left)
        held.reset();
    QCOMPARE(left, 0L);
}

// A histogram apply the histogram call refuses moves no pixel of the window and keeps the
// settings: neither the refusal nor the first settings put back after it (on the marginal
// histograms of the twin axes, where a histogram drawn anew went over the other one).
void DrawnSettingsTest::refusedHistogramApplyChangesNoPixel()
{
    sweptWindow().reset();
    SweptWindow w("Scattermargins");
    // Three values a histogram cannot be drawn with: a range whose upper end lies below its lower
    // one, and two names that stand for no rule and no type. They reach the setter in an otherwise
    // complete dictionary.
    const std::pair<const char *, Value> refused[] = {{"range", Value::tuple({5.0, 1.0})},
                                                      {"bins", "sqrt probe"},
                                                      {"histtype", "barstacked probe"}};
    int swept = 0;
    for (const std::string &axes : w.store().axs.keys())
        for (const std::string &name : w.store().ax_artistlist(axes)) {
            const std::shared_ptr<FigArtist> a = w.store().getartist(axes, name);
            // Other artists on the same axes, such as the scatter, take other settings and are
            // passed over.
            if (a->artisttype() != "histpatch")
                continue;
            for (const auto &[key, value] : refused) {
                const std::string row = axes + "/" + name + ": " + key;
                const QImage before = w.render();
                const Value was = a->plotparm();
                // Compared with after the refusal. It has to be a deep copy, since a setter that
                // wrote into the artist's own dictionary before throwing would otherwise change
                // the expected value along with it.
                const Value copy = was.deepCopy();
                Value bad = copy.deepCopy();
                bad.dict().set(key, value);
                QVERIFY_THROWS_EXCEPTION(std::exception, a->parmsetter(bad));
                // Checked before the picture, because settings and drawing can part: the old
                // picture might still stand while the dictionary already holds the refused value.
                QVERIFY2(a->plotparm() == copy, row.c_str());
                QCOMPARE(changedPixels(before, w.render()), 0L);
                // Sets the first values again after the refusal, as a user would who takes the
                // change back. This goes through the full redraw, so the order in which the
                // artists lie on one another is tested too.
                a->parmsetter(copy.deepCopy());
                QCOMPARE(changedPixels(before, w.render()), 0L);
                ++swept;
            }
        }
    // the marginal histograms of both twins
    QVERIFY2(swept >= 3 * 2, std::to_string(swept).c_str());
}

QTEST_MAIN(DrawnSettingsTest)
#include "drawnsettings_test.moc"
