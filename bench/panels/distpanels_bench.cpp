// The distribution family's jobs of the panels benchmark: one job per artist kind, each
// building the kind's settings panel on a real artist's settings (or the kind's own dictionary
// where no artist carries it: "polygonv2", "barpatch"), loading it and reading it back, warm, best
// of 20. Ours only: no reference library has these panels. Run by bench_distpanels
// (distpanels_main.cpp); a panels program may call distpanelJobs() among its own.
// - <kind>_panel: construction + writesetting + readsetting;
// - box_panel_first: the first box panel, cold; the 38 marker pictures are drawn once per
//   process, by the line jobs' marker_pictures_first when those run before.

#include "apps/visualization/figureeditwidget/artistsetter/histlinefitprefs.h"
#include "apps/visualization/figureeditwidget/figpropssetter/artisteditlookup.h"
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
#include "lib/plot/figure.h"

#include "distpanels_bench.h"
#include "support/benchsupport.h"

#include <QWidget>

#include <chrono>
#include <memory>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Counts from the steady clock's own epoch, so a single value means nothing and only the
// difference of two calls is a time. A change of the system's wall clock during a run cannot bend
// a row.
double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The label font of the hand-written "barpatch" dictionary below, nested there under barlabelparm.
ValueDict font()
{
    return ValueDict{
        {"family", "DejaVu Sans"}, {"style", "normal"}, {"weight", "bold"}, {"size", 9}};
}

// The panel of `kind` built on `parm`, loaded and read back. The histogram with its fitted
// line has no registry row: its panel is built directly.
void openPanel(const std::string &kind, const ValueDict &parm, QWidget *host)
{
    // The unique_ptr destroys the panel on return, before the host goes. Without it, each of the
    // repeated runs would leave one more panel behind, and later runs would be timed with all the
    // earlier ones still alive.
    std::unique_ptr<SettingPanel> p(kind == "histfitline" ? new Histfitlinestyler(parm, host)
                                                          : panelKind(kind).make(parm, host));
    // Load first, then read back, so the read covers widgets that already hold `parm`. The result
    // is dropped because only its cost is wanted.
    p->writesetting();
    (void)p->readsetting();
}

} // namespace

// Artists are built outside every timed span: a row covers the panel, not the drawing object
// behind it. They all share one axes, and each has create() called before its plotparm() is read.
// The box comes first because its opening panel must be the first one this function makes; the
// other kinds are then gathered in `jobs` and timed in one loop at the end.
void distpanelJobs()
{
    // Declared ahead of the artists and so destroyed after them; they are handed `ax`, a raw
    // pointer obtained from this figure.
    plot::Figure figure;
    Figurestore store(&figure);
    store.gs = figure.add_gridspec(1, 1);
    plot::Axes *ax = figure.add_subplot(store.gs->cell(0, 0));
    // Files the axes as "ax0" at row 0 to 0 and column 0 to 0, the single cell of the 1x1 grid.
    store.addaxs(ax, "ax0", {},
                 Value(ValueDict{{"row", Value::tuple({0, 0})}, {"col", Value::tuple({0, 0})}}));
    std::vector<double> blockade;
    // Scattered but identical on every run: 7919 shares no factor with 1000, so each remainder
    // turns up five times in 5000 rows. Row 1 gives 919, hence 0.1 + 0.8 * 0.919 = 0.8352; the
    // values stay within 0.1 and 0.8992.
    for (int i = 0; i < 5000; ++i)
        blockade.push_back(0.1 + 0.8 * double((i * 7919) % 1000) / 1000.0);

    std::vector<double> dwell;
    // As above, from 0.05 to 6.044: row 1 gives 729, hence 4.424. The product is an int and peaks
    // near 5.2e8 here; past 20506 rows it would overflow.
    for (int i = 0; i < 5000; ++i)
        dwell.push_back(0.05 + 6.0 * double((i * 104729) % 1000) / 1000.0);
    const auto events = std::make_shared<const frame::Frame>(
        frame::Frame::fromColumns({{Value("blockade"), frame::Column::float64(blockade)},
                                   {Value("dwell"), frame::Column::float64(dwell)}}));
    // These pick columns of `events` by label, so they must match the labels given to the frame.
    const std::vector<std::string> names{"blockade", "dwell"};

    QWidget host;
    auto box = std::make_shared<OrvBoxPatch>("box0", events, ax, names);
    box->create();
    // The clock starts after create(), but the plotparm().dict() call on the next line falls
    // inside the span. The warm rows differ there, since their dictionaries are made beforehand.
    const double first = seconds();
    openPanel("box", box->plotparm().dict(), &host);
    bench::report("box_panel_first", seconds() - first, std::nullopt,
                  "(cold; marker pictures made once per process)");

    // The string serves twice, as the kind openPanel() looks up and as the start of the row's
    // name; rows are reported in this order.
    std::vector<std::pair<std::string, ValueDict>> jobs;
    auto hist = std::make_shared<OrvHistPatch>(
        "hist0", std::make_shared<HistData>(HistData{blockade, {}}), ax, "blockade");
    hist->create();
    jobs.emplace_back("histpatch", hist->plotparm().dict());
    jobs.emplace_back("box", box->plotparm().dict());
    auto violin = std::make_shared<OrvViolin>("violin0", events, ax, Value(), names);
    violin->create();
    jobs.emplace_back("violin", violin->plotparm().dict());
    auto kde = std::make_shared<OrvKDEPolygons>(
        "kde0",
        std::make_shared<const frame::Frame>(
            frame::Frame::fromColumns({{Value("blockade"), frame::Column::float64(blockade)}})),
        ax, std::vector<std::string>{"blockade"}, std::vector<std::string>{""});
    kde->create();
    jobs.emplace_back("kdePolygon", kde->plotparm().dict());
    // Four x positions and two layers, each with one value per position.
    auto stack = std::make_shared<OrvStackPg>(
        "pg0", std::make_shared<StackData>(StackData{{0, 1, 2, 3}, {{1, 2, 1, 3}, {2, 1, 2, 1}}}),
        ax);
    stack->create();
    jobs.emplace_back("stackpolygon", stack->plotparm().dict());
    auto span = std::make_shared<OrvInfSpan>(
        "infspan0", ax,
        Value(ValueDict{
            {"spantype", "vspan"}, {"xmin", 0.2}, {"xmax", 0.4}, {"ymin", 0}, {"ymax", 1}}));
    span->create();
    // The span's settings go to the "polygon" panel, so its row is polygon_panel.
    jobs.emplace_back("polygon", span->plotparm().dict());
    // Keys differ between kinds: the face colour is pygonfc here but fccolor in the bar
    // dictionaries.
    jobs.emplace_back("polygonv2", ValueDict{{"label", "pore"},
                                             {"pygonfc", "#2ca02cff"},
                                             {"edgewidth", 1.0},
                                             {"edgecolor", "#000000ff"}});
    jobs.emplace_back("barpatch", ValueDict{{"barparm", ValueDict{{"label", "events"},
                                                                  {"linewidth", 1.0},
                                                                  {"linestyle", "-"},
                                                                  {"egcolor", "#000000ff"},
                                                                  {"fccolor", "#1f77b4ff"},
                                                                  {"hatch", Value()},
                                                                  {"fill", true},
                                                                  {"width", 0.8}}},
                                            {"barlabelparm", ValueDict{{"exist", true},
                                                                       {"label_type", "edge"},
                                                                       {"padding", 3.0},
                                                                       {"fontdict", font()},
                                                                       {"color", "#000000ff"},
                                                                       {"fmt", "%g"}}}});
    // With normalize on, 7, 3 and 2 are shares of 12, which autopct's format writes as 58.3%,
    // 25.0% and 16.7%.
    auto pie = std::make_shared<OrvPie>(
        "pie0", std::make_shared<PieData>(PieData{{"one level", "two", "three"}, {7, 3, 2}}), ax,
        Value(),
        Value(ValueDict{{"explode", Value()},
                        {"autopct", "%1.1f%%"},
                        {"pctdistance", 0.6},
                        {"labeldistance", 1.1},
                        {"startangle", 90},
                        {"radius", 1},
                        {"shadow", false},
                        {"normalize", true}}));
    pie->create();
    jobs.emplace_back("pie", pie->plotparm().dict());
    auto ellipse =
        std::make_shared<OrvEllipse>("ellipse0", std::make_shared<XYData>(XYData{blockade, dwell}),
                                     ax, NamePair{"blockade", "dwell"}, NamePair{"", "ms"});
    ellipse->create();
    jobs.emplace_back("ellipse", ellipse->plotparm().dict());
    // Mean dwell per blockade class for two recordings, the first with its spread.
    auto barData = std::make_shared<BarData>();
    barData->xcat = {"low", "mid", "high"};
    // The outer index is the recording and the inner one the class in xcat's order: y[1][2], 3.05,
    // is pore B's mean for "high".
    barData->y = {{0.83, 1.9, 2.7}, {1.1, 2.2, 3.05}};
    barData->yerr = std::vector<std::vector<double>>{{0.35, 0.92, 1.6}};
    auto bars = std::make_shared<OrvBarpatch>("barpatch0", barData, ax, false, "vertical",
                                              std::vector<std::string>{"pore A", "pore B"},
                                              std::vector<std::string>{"class", "class"});
    bars->create();
    // A kind of its own, apart from the "barpatch" dictionary above, although the artist is named
    // barpatch0.
    jobs.emplace_back("barpatchsets", bars->plotparm().dict());
    // openPanel() compares against this exact string to bypass the registry, so a new name has to
    // be changed in both places.
    jobs.emplace_back("histfitline",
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
    for (const auto &[kind, parm] : jobs) {
        // Pays the kind's one-time costs outside the clock. Each kind is therefore opened 21 times
        // here, and the box once more in the cold run.
        openPanel(kind, parm, &host); // warm
        const double t = bench::timeBest([&] { openPanel(kind, parm, &host); }, 20);
        // The target is only text in the row; a slower panel is still reported and the loop goes
        // on.
        bench::report(kind + "_panel", t, std::nullopt, "(target 0.005 s)");
    }
}
