// The statistical figures from a sheet to their first frame (drawn, laid out, rendered at
// 100 dpi), against the same seaborn call drawn by matplotlib's Agg canvas in the same run:
// displot on 1e5 rows with a three-level hue (histogram with KDE, KDE, ECDF) and an
// 8-column violinplot on 1e6 rows, a regplot of 1e4 points with its 1000-resample band; and
// a restyle (face colour, super title) with its new
// frame against matplotlib's set_facecolor, suptitle and draw; a hued pair plot of three
// columns and joint plots (scatter, hex, hist) on 1e5 rows, and a KDE joint plot on 1e4.
// Numeric arguments are the sizes; a name ("jointplot_hex" or "jointplot_hex_100000") runs
// that job alone, its reference too, a pair or joint figure as the median of five.
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/snsfig/ploter/snsdischart.h"
#include "apps/visualization/snsfig/ploter/snsjointchart.h"
#include "apps/visualization/snsfig/ploter/snspairchart.h"
#include "apps/visualization/snsfig/ploter/snsregchart.h"
#include "apps/visualization/snsfig/ploter/snsviolinchart.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "support/benchsupport.h"

#include <QApplication>

#include <random>
#include <string>
#include <vector>

using namespace orvane;
using namespace orvane::visualization;

namespace {

OrvArrayPtr sheet(size_t n)
{
    std::mt19937_64 rng(7);
    std::normal_distribution<double> normal;
    std::vector<ValueList> rows;
    rows.reserve(n);
    const char *levels[] = {"open", "blocked", "partial"};
    for (size_t i = 0; i < n; ++i) {
        const size_t g = i % 3;
        rows.push_back({Value(double(g) * 2.0 + normal(rng)), Value(levels[g])});
    }
    OrvArrayPtr s = OrvArray::fromRows(rows);
    s->setNames(std::vector<std::string>{"Current", "state"});
    return s;
}

OrvArrayPtr pairSheet(size_t n)
{
    std::mt19937_64 rng(5);
    std::normal_distribution<double> normal;
    std::vector<ValueList> rows;
    rows.reserve(n);
    const char *levels[] = {"open", "blocked", "partial"};
    for (size_t i = 0; i < n; ++i) {
        const double a = normal(rng);
        rows.push_back(
            {Value(a), Value(0.6 * a + normal(rng)), Value(a - normal(rng)), Value(levels[i % 3])});
    }
    OrvArrayPtr s = OrvArray::fromRows(rows);
    s->setNames(std::vector<std::string>{"a", "b", "c", "state"});
    return s;
}

// The job asked for, by its full name or its name less the trailing size; none: all.
bool wanted(const std::string &only, const std::string &job)
{
    return only.empty() || job == only || job.rfind(only + "_", 0) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<std::string> sizes;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (!a.empty() && a.find_first_not_of("0123456789") == std::string::npos)
            sizes.push_back(a);
        else
            only = a;
    }
    const auto size = [&](size_t i, size_t fallback) {
        return i < sizes.size() ? std::stoul(sizes[i]) : fallback;
    };
    // The reference script takes the same name and runs only that job.
    const std::string onlyArg = only.empty() ? "" : " '" + only + "'";
    const size_t n = size(0, 100'000);
    const OrvArrayPtr data = sheet(n);
    const std::string rows = std::to_string(n);
    struct Job {
        std::string name;
        ValueDict kw;
    };
    const std::vector<Job> jobs = {
        {"displot_hist_kde_" + rows,
         {{"x", "Current"},
          {"hue", "state"},
          {"kind", "hist"},
          {"kde", true},
          {"stat", "density"}}},
        {"displot_kde_" + rows, {{"x", "Current"}, {"hue", "state"}, {"kind", "kde"}}},
        {"displot_ecdf_" + rows, {{"x", "Current"}, {"hue", "state"}, {"kind", "ecdf"}}},
    };
    for (const Job &job : jobs) {
        if (!wanted(only, job.name) && !wanted(only, "restyle_" + job.name))
            continue;
        std::unique_ptr<Displot> w;
        const double first = bench::timeBest(
            [&] {
                w = std::make_unique<Displot>();
                w->closewithoutconfirm = true;
                w->drawparm = job.kw;
                w->_plot(PlotInput::fromBlock(data->deepCopy(), PlotInput::Kind::Sheet));
                if (plot::renderFigure(*w->fig, 100).isNull())
                    throw std::runtime_error("no frame");
            },
            3);
        const double drawOnly = bench::timeBest(
            [&] {
                auto v = std::make_unique<Displot>();
                v->closewithoutconfirm = true;
                v->drawparm = job.kw;
                v->_plot(PlotInput::fromBlock(data->deepCopy(), PlotInput::Kind::Sheet));
            },
            1);
        std::printf("  (drawing without the frame: %.4f s)\n", drawOnly);
        bench::report(
            job.name, first,
            bench::referenceSeconds(ORVANE_STATFIGURES_REFERENCE, job.name, rows + onlyArg));
        int k = 0;
        const double restyle = bench::timeBest(
            [&] {
                w->statstore()->setFigprops(
                    ValueDict{{"facecolor", ++k % 2 ? "#f0f0f0ff" : "#ffffffff"},
                              {"suptitle", "run " + std::to_string(k)}});
                if (plot::renderFigure(*w->fig, 100).isNull())
                    throw std::runtime_error("no frame");
            },
            5);
        bench::report("restyle_" + job.name, restyle,
                      bench::referenceSeconds(ORVANE_STATFIGURES_REFERENCE, "restyle_" + job.name,
                                              rows + onlyArg));
    }
    // Eight numeric columns side by side.
    const size_t m = size(1, 1'000'000);
    std::mt19937_64 rng(11);
    std::normal_distribution<double> normal;
    const size_t r = size(2, 10'000);
    const std::string regJob = "regplot_" + std::to_string(r);
    // The regression's points come from the same stream after the cells.
    std::vector<double> cells;
    if (const std::string job = "violin_8x" + std::to_string(m);
        wanted(only, job) || wanted(only, regJob)) {
        cells.resize(m * 8);
        for (size_t i = 0; i < cells.size(); ++i)
            cells[i] = double(i % 8) + normal(rng);
    }
    if (const std::string job = "violin_8x" + std::to_string(m); wanted(only, job)) {
        const OrvArrayPtr wide = OrvArray::fromMatrix(cells, m, 8);
        std::unique_ptr<Snsviolinchart> v;
        const double first = bench::timeBest(
            [&] {
                v = std::make_unique<Snsviolinchart>();
                v->closewithoutconfirm = true;
                v->drawparm = ValueDict{{"inner", "box"}};
                v->_plot(PlotInput::fromBlock(wide->deepCopy(), PlotInput::Kind::Sheet));
                if (plot::renderFigure(*v->fig, 100).isNull())
                    throw std::runtime_error("no frame");
            },
            1);
        bench::report(job, first,
                      bench::referenceSeconds(ORVANE_STATFIGURES_REFERENCE, job,
                                              rows + " " + std::to_string(m) + onlyArg));
    }
    // One regression line with its seeded band.
    if (wanted(only, regJob)) {
        std::vector<double> rx(r), ry(r);
        for (size_t i = 0; i < r; ++i) {
            rx[i] = double(i) / double(r) * 10;
            ry[i] = 0.5 * rx[i] + normal(rng);
        }
        const auto column = [](const char *name, std::vector<double> v) {
            return OrvSeriers(frame::Series(frame::Column::float64(std::move(v)), Value(name)),
                              ValueList{Value(name), Value("Y"), Value(""), Value("float64")});
        };
        const PlotInput regInput =
            PlotInput::fromRoles({{"X", {column("x", rx)}}, {"Y", {column("y", ry)}}});
        std::unique_ptr<Snsregchart> g;
        const double regFirst = bench::timeBest(
            [&] {
                g = std::make_unique<Snsregchart>();
                g->closewithoutconfirm = true;
                g->drawparm = ValueDict{{"order", 1}, {"ci", 95}, {"n_boot", 1000}, {"seed", 0}};
                g->_plot(regInput);
                if (plot::renderFigure(*g->fig, 100).isNull())
                    throw std::runtime_error("no frame");
            },
            1);
        bench::report(regJob, regFirst,
                      bench::referenceSeconds(ORVANE_STATFIGURES_REFERENCE, regJob,
                                              rows + " " + std::to_string(m) + " " +
                                                  std::to_string(r) + onlyArg));
    }
    // Pair and joint figures.
    const size_t p = size(3, 100'000);
    const size_t q = size(4, 10'000);
    const std::string refArgs =
        rows + " 0 0 " + std::to_string(p) + " " + std::to_string(q) + onlyArg;
    const ValueDict pairKw{{"x_vars", Value()},   {"y_vars", Value()},  {"vars", Value()},
                           {"hue", Value()},      {"palette", "tab10"}, {"kind", "scatter"},
                           {"diag_kind", "auto"}, {"height", 2.5},      {"aspect", 1.0},
                           {"corner", false},     {"dropna", false}};
    const auto figureJob = [&](const std::string &name, OrvArrayPtr sheet, ValueDict kw,
                               bool joint) {
        if (!wanted(only, name))
            return;
        const auto draw = [&](const OrvArrayPtr &from) {
            std::unique_ptr<Pairplot> w =
                joint ? std::make_unique<JointPlot>() : std::make_unique<Pairplot>();
            w->closewithoutconfirm = true;
            w->drawparm = kw;
            w->_plot(PlotInput::fromBlock(from->deepCopy(), PlotInput::Kind::Sheet));
            if (plot::renderFigure(*w->fig, 100).isNull())
                throw std::runtime_error("no frame");
        };
        // Alone, the job would also pay for the fonts and caches the earlier jobs load; a
        // small figure of its kind loads them first, as the reference does.
        if (!only.empty())
            draw(pairSheet(1000));
        // Alone, both sides take the median of five: one figure's time swings with the load.
        const double secs = only.empty() ? bench::timeBest([&] { draw(sheet); }, 1)
                                         : bench::timeMedian([&] { draw(sheet); }, 5);
        bench::report(name, secs,
                      bench::referenceSeconds(ORVANE_STATFIGURES_REFERENCE, name, refArgs));
    };
    const OrvArrayPtr pairs = pairSheet(p);
    ValueDict hued = pairKw;
    hued.set("hue", "state");
    figureJob("pairplot_hue_" + std::to_string(p), pairs, hued, false);
    for (const char *kind : {"scatter", "hex", "hist"}) {
        ValueDict kw = pairKw;
        kw.set("x_vars", "a");
        kw.set("y_vars", "b");
        kw.set("kind", kind);
        kw.set("height", 6.0);
        figureJob(std::string("jointplot_") + kind + "_" + std::to_string(p), pairs, kw, true);
    }
    ValueDict kde = pairKw;
    kde.set("x_vars", "a");
    kde.set("y_vars", "b");
    kde.set("kind", "kde");
    kde.set("height", 6.0);
    figureJob("jointplot_kde_" + std::to_string(q), pairSheet(q), kde, true);
    return 0;
}
