// The plotters that build one kind of artist: each one's creatartist, called on its own
// window with its own arguments, registers exactly its figure's wrapper under its name, and
// none of them inherits the line chart's builder.
#include "apps/visualization/orvfig/artist/orvbox.h"
#include "apps/visualization/orvfig/artist/orvcolormesh.h"
#include "apps/visualization/orvfig/artist/orvcontour.h"
#include "apps/visualization/orvfig/artist/orvcontourfill.h"
#include "apps/visualization/orvfig/artist/orvellipse.h"
#include "apps/visualization/orvfig/artist/orvevplot.h"
#include "apps/visualization/orvfig/artist/orvframedhist.h"
#include "apps/visualization/orvfig/artist/orvheatmap.h"
#include "apps/visualization/orvfig/artist/orvimshow.h"
#include "apps/visualization/orvfig/artist/orvkdepolygon.h"
#include "apps/visualization/orvfig/artist/orvstem.h"
#include "apps/visualization/orvfig/artist/orvviolin.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/ploter/boxchart.h"
#include "apps/visualization/orvfig/ploter/contourchart.h"
#include "apps/visualization/orvfig/ploter/contourfillchart.h"
#include "apps/visualization/orvfig/ploter/ellipsechart.h"
#include "apps/visualization/orvfig/ploter/eventchart.h"
#include "apps/visualization/orvfig/ploter/framedhist.h"
#include "apps/visualization/orvfig/ploter/heatmapchart.h"
#include "apps/visualization/orvfig/ploter/imshowchart.h"
#include "apps/visualization/orvfig/ploter/kdechart.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "apps/visualization/orvfig/ploter/pcolormeshchart.h"
#include "apps/visualization/orvfig/ploter/scatterchart.h"
#include "apps/visualization/orvfig/ploter/stackchart.h"
#include "apps/visualization/orvfig/ploter/stemchart.h"
#include "apps/visualization/orvfig/ploter/violinchart.h"

#include <QtTest>

#include "support/qtestmain.h"

#include <functional>
#include <typeindex>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Called on a line chart, the inherited builder would make a line: none may have it.
template <class... W> constexpr bool noneIsALinechart = (!std::is_base_of_v<Linechart, W> && ...);
// The fold joins one is_base_of_v test per class with &&, so a single plotter that derives from
// Linechart, even indirectly, stops the build here instead of failing a test at run time. A new
// plotter is covered only once it is added to this list.
static_assert(noneIsALinechart<Stemchart, Eventchart, Framedhist, Kdechart, Violinchart, Boxchart,
                               Confidenceellipsechart, Contourchart, Contourfillchart, Imshowchart,
                               Pcolormeshchart, Heatmapchart, Stackchart, Scattering>);

// Rows run in the outer loop, so cell (r, c) lands at index r * 3 + c: (1, 2) is the sixth value,
// sin(1.7) + 0.1, about 1.09. The 6 and 3 given to fromMatrix must match the loop bounds.
OrvArrayPtr sheet()
{
    std::vector<double> cells;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 3; ++c)
            cells.push_back(std::sin(0.7 * c + 0.3 * r) + 0.1 * r);
    return OrvArray::fromMatrix(cells, 6, 3);
}

// The temporary sheet lives until the end of the return expression, so its data is still there
// while the frame is constructed.
std::shared_ptr<const frame::Frame> frameOf()
{
    return std::make_shared<const frame::Frame>(sheet()->data());
}

std::shared_ptr<const ZData> field()
{
    return frameBlock(sheet()->data());
}

std::shared_ptr<const XYData> pair()
{
    return std::make_shared<const XYData>(XYData{{0, 1, 2, 3, 4}, {1, 3, 2, 5, 4}});
}

// One table row with the plotter and artist types erased. The kind is a type_index because a
// type_info cannot be copied, and the window and drawing are kept as functions, so no widget
// exists until a test row runs.
struct Case {
    const char *plotter;
    std::type_index kind;
    std::string name;
    std::function<std::unique_ptr<OrvPlotter>()> window;
    std::function<void(OrvPlotter &, plot::Axes *)> build;
};

// W is the plotter and A the wrapper class it must register. The static_cast has no run-time
// check; it holds because window and build come from the same W, so a Case must not pair the
// window of one plotter with the build of another.
template <class W, class A>
Case made(const char *plotter, std::string name, std::function<void(W &, plot::Axes *)> build)
{
    return {plotter, typeid(A), std::move(name), [] { return std::make_unique<W>(); },
            [build](OrvPlotter &w, plot::Axes *ax) { build(static_cast<W &>(w), ax); }};
}

// The list is built on the first call and kept for the program's life. Its order therefore stays
// fixed, which lets the data function pass a bare index that the test looks up later.
const std::vector<Case> &cases()
{
    static const std::vector<Case> all{
        made<Stemchart, OrvStem>(
            "Stemchart", "stem3",
            [](Stemchart &w, plot::Axes *ax) {
                // Here the artist's name is an argument, so it must repeat the name expected in
                // the same row. Calls without a name argument check the name the plotter picks
                // itself.
                w.creatartist("stem3", pair(), ax, {"t", "I"}, {"s", "pA"}, "C3-");
            }),
        made<Eventchart, OrvEvent>("Eventchart", "ev1",
                                   [](Eventchart &w, plot::Axes *ax) {
                                       // The two event rows differ in length, three and two
                                       // entries, and two names are given for them.
                                       w.creatartist(std::make_shared<EventData>(
                                                         EventData{{{1, 2, 4}, {0.5, 3}}}),
                                                     ax, {"open", "shut"});
                                   }),
        made<Framedhist, OrvFrmeHist>(
            "Framedhist", "qm1",
            [](Framedhist &w, plot::Axes *ax) { w.creatartist(frameOf(), ax); }),
        made<Kdechart, OrvKDEPolygons>(
            "Kdechart", "kde1",
            [](Kdechart &w, plot::Axes *ax) {
                // The names and units line up with the sheet's three columns; the middle unit is
                // left empty.
                w.creatartist(frameOf(), ax, {"a", "b", "c"}, {"pA", "", "s"});
            }),
        made<Violinchart, OrvViolin>("Violinchart", "violin0",
                                     [](Violinchart &w, plot::Axes *ax) {
                                         w.creatartist(frameOf(), ax, {"a", "b", "c"});
                                     }),
        made<Boxchart, OrvBoxPatch>("Boxchart", "box1",
                                    [](Boxchart &w, plot::Axes *ax) {
                                        w.creatartist(frameOf(), ax, {"a", "b", "c"});
                                    }),
        made<Confidenceellipsechart, OrvEllipse>(
            "Confidenceellipsechart", "ellipse2",
            [](Confidenceellipsechart &w, plot::Axes *ax) {
                w.creatartist("ellipse2", pair(), ax, {"t", "I"}, {"s", "pA"});
            }),
        made<Contourchart, OrvContour>(
            "Contourchart", "qcs1",
            [](Contourchart &w, plot::Axes *ax) { w.creatartist(field(), ax); }),
        made<Contourfillchart, OrvContourfill>(
            "Contourfillchart", "qscf1",
            [](Contourfillchart &w, plot::Axes *ax) { w.creatartist(field(), ax); }),
        made<Imshowchart, OrvImshow>(
            "Imshowchart", "image1",
            [](Imshowchart &w, plot::Axes *ax) { w.creatartist(field(), ax); }),
        made<Pcolormeshchart, OrvColormesh>(
            "Pcolormeshchart", "mesh1",
            [](Pcolormeshchart &w, plot::Axes *ax) { w.creatartist(sheet(), ax); }),
        made<Heatmapchart, OrvHeatmap>("Heatmapchart", "qm1",
                                       [](Heatmapchart &w, plot::Axes *ax) {
                                           // This frame is not const, unlike the one from
                                           // frameOf(): a shared_ptr to const does not convert to
                                           // one without it. The name "qm1" is also used by the
                                           // Framedhist row, without a clash since each row has
                                           // its own window.
                                           w.creatartist(
                                               std::make_shared<frame::Frame>(sheet()->data()), ax);
                                       }),
    };
    return all;
}

} // namespace

class PlottersTest : public QObject {
    Q_OBJECT
private slots:
    void creatartistMakesTheFiguresOwnKind_data()
    {
        // Only the index travels through the test table, because a column's type must be known to
        // Qt's meta-type system and Case is not registered there.
        QTest::addColumn<int>("which");
        for (size_t i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].plotter) << int(i);
    }

    void creatartistMakesTheFiguresOwnKind()
    {
        QFETCH(int, which);
        const Case &c = cases()[size_t(which)];
        // The colour mesh asks its set-up; the others' questions answer as cancelled.
        ScriptedDrawAsker asker;
        asker.meshes.push_back(ValueDict{{"xlabel", "None"},
                                         {"ylabel", "RowIndex"},
                                         {"annot", false},
                                         {"fmt", ".2g"},
                                         {"trs", false}});
        // The scope is declared after the asker and before the window, so destruction runs in
        // reverse: the window goes first, then the scope, and the asker they may refer to goes
        // last.
        DrawAskerScope scope(asker);
        std::unique_ptr<OrvPlotter> w = c.window();
        w->closewithoutconfirm = true;
        plot::Axes *ax = creatax(*w);
        c.build(*w, ax);
        // Comparing the whole list catches both a missing artist and an extra one, for instance a
        // helper line registered beside the expected wrapper.
        QCOMPARE(w->setupio->ax_artistlist("ax0"), std::vector<std::string>{c.name});
        const std::shared_ptr<FigArtist> a = w->setupio->getartist("ax0", c.name);
        QVERIFY(a);
        // typeid gives the dynamic type only for an expression of the polymorphic class itself;
        // applied to the shared_ptr it would name the pointer type. The check above must come
        // first, as a null pointer cannot be dereferenced.
        const FigArtist &drawn = *a;
        // This asks for the exact class, so a wrapper derived from the expected one fails too,
        // which a dynamic_cast would let through.
        QCOMPARE(QString(typeid(drawn).name()), QString(c.kind.name()));
        QCOMPARE(a->ax(), ax);
    }
};

ORVANE_QTEST_MAIN(PlottersTest)
#include "plotters_test.moc"
