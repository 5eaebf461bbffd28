/*
 * Builds two lists of benchmark jobs, one drawn from the event table and one from a computed
 * square block. Each job pairs a factory for a plot window with a function that makes the plot
 * input; timeJob calls the input function before its clock starts, so filling a million cells is
 * not timed, and calls the factory inside the timed run. The colour mesh goes through a subclass
 * that supplies fixed dialog answers while it draws.
 */
#include "figures_support.h"

#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/ploter/contourchart.h"
#include "apps/visualization/orvfig/ploter/contourfillchart.h"
#include "apps/visualization/orvfig/ploter/ellipsechart.h"
#include "apps/visualization/orvfig/ploter/heatmapchart.h"
#include "apps/visualization/orvfig/ploter/imshowchart.h"
#include "apps/visualization/orvfig/ploter/pcolormeshchart.h"
#include "apps/visualization/orvfig/ploter/scatterchart.h"
#include "apps/visualization/orvfig/ploter/scatterchartkde.h"
#include "utils/orvbase/orvarray.h"

#include <cmath>

namespace orvane::bench {

namespace {

using namespace orvane::visualization;

// The field block of figures_reference_field.py: z[r][c] = sin(0.01 r) cos(0.013 c) + r c 1e-6.
PlotInput fieldBlock()
{
    const size_t n = kFieldSide;
    std::vector<double> cells(n * n);
    // Cells are stored row by row: r = 2, c = 3 lands at 2 * 1000 + 3 = 2003.
    for (size_t r = 0; r < n; ++r)
        for (size_t c = 0; c < n; ++c)
            cells[r * n + c] = std::sin(0.01 * double(r)) * std::cos(0.013 * double(c)) +
                               double(r) * double(c) * 1e-6;
    return PlotInput::fromBlock(OrvArray::fromMatrix(cells, n, n));
}

// The colour mesh's "Colormesh Init" answered as the dialog's defaults would be.
class MeshAnswers : public DrawAsker {
public:
    std::optional<ValueDict> colormeshParams(QObject *) override
    {
        return ValueDict{{"xlabel", "None"},
                         {"ylabel", "RowIndex"},
                         {"annot", false},
                         {"fmt", ".2g"},
                         {"trs", false}};
    }
};

class AnsweredPcolormesh : public Pcolormeshchart {
public:
    void _plot(const PlotInput &data) override
    {
        // Declared before the scope so that it outlives it: locals are destroyed in reverse order,
        // also when _plot throws.
        MeshAnswers answers;
        DrawAskerScope scope(answers);
        Pcolormeshchart::_plot(data);
    }
};

template <class T> std::function<OrvPlotter *()> maker()
{
    // Each call allocates a new window that the caller owns; timeJob holds it in a unique_ptr.
    return [] { return static_cast<OrvPlotter *>(new T); };
}

} // namespace

std::vector<FigureJob> fieldJobs()
{
    auto pair = [](const EventTable &t) {
        return PlotInput::fromRoles({{"X", records(t, {1})}, {"Y", records(t, {2})}});
    };
    return {
        {"2DScattering1ax", maker<Scattering>(), pair},
        {"Scatteringkde", maker<Scatteringkde>(), pair},
        {"ConfidenceEllipse", maker<Confidenceellipsechart>(), pair},
    };
}

std::vector<FigureJob> fieldBlockJobs()
{
    // The table must stay unread: bench_figures passes one without columns to these jobs.
    auto block = [](const EventTable &) { return fieldBlock(); };
    return {
        {"Contourchart", maker<Contourchart>(), block},
        {"Contourfillchart", maker<Contourfillchart>(), block},
        {"Imshow", maker<Imshowchart>(), block},
        {"Pcolormeshchart", maker<AnsweredPcolormesh>(), block},
        {"Heatmap", maker<Heatmapchart>(), block},
    };
}

} // namespace orvane::bench
