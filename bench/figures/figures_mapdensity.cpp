/*
 * Supplies the map and density jobs that read the event table, and a surface job that draws a
 * computed block instead. The table jobs take either a plain X/Y pair or a list of arrays and
 * numbers assembled by hand for the time-frequency figure. The surface window is a subclass that
 * installs fixed dialog answers around the base class's drawing.
 */
#include "figures_support.h"

#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/ploter/hist2dchart.h"
#include "apps/visualization/orvfig/ploter/scatterdensity.h"
#include "apps/visualization/orvfig/ploter/timefreqchart.h"
#include "apps/visualization/orvfig/ploter3d/surface3dchart.h"
#include "utils/orvbase/orvarray.h"

#include <cmath>
#include <cstring>

namespace orvane::bench {

namespace {

using namespace orvane::visualization;

// The shape must multiply out to v.size(): 256 x 1000 goes with 256,000 values, or 2,048,000
// bytes.
Value float64Array(const std::vector<double> &v, std::vector<int64_t> shape)
{
    NdArray a;
    a.dtype = "float64";
    a.shape = std::move(shape);
    a.bytes.resize(v.size() * sizeof(double));
    std::memcpy(a.bytes.data(), v.data(), a.bytes.size());
    return Value(std::move(a));
}

// The time-frequency input of figures_reference_mapdensity.py: the trace c1 at 10 kHz over a
// kMapRows x kMapCols map 10 ln|sin(0.05 f) cos(0.003 t)| (zeros give -inf cells).
PlotInput timefreqInput(const EventTable &t)
{
    // The whole row f = 0 is -inf, because sin(0) is 0 and its logarithm has no finite value.
    std::vector<double> map(kMapRows * kMapCols);
    for (size_t f = 0; f < kMapRows; ++f)
        for (size_t c = 0; c < kMapCols; ++c)
            map[f * kMapCols + c] =
                10 * std::log(std::abs(std::sin(0.05 * double(f)) * std::cos(0.003 * double(c))));
    const double fs = 1e4;
    PlotInput p;
    p.kind = PlotInput::Kind::Items;
    // The order of the items matters, as they carry no names: map, extent, trace, sampling rate.
    // The map keeps its size while the extent follows the table: 100,000 rows at 1e4 Hz span 0 to
    // 10 s and 0 to 5000 Hz. Column 1 must exist, so this input cannot take the empty table.
    p.items = {float64Array(map, {int64_t(kMapRows), int64_t(kMapCols)}),
               Value::tuple({0.0, double(t.rows()) / fs, 0.0, fs / 2}),
               float64Array(t.columns[1], {int64_t(t.rows())}), Value(fs)};
    return p;
}

// The surface block of the reference: z[r][c] = sin(0.01 r) cos(0.013 c) + r c 1e-6.
PlotInput surfaceBlock()
{
    // The r c term adds up to 999 * 999 * 1e-6, about 0.998, at the last cell.
    const size_t n = kFieldSide;
    std::vector<double> cells(n * n);
    for (size_t r = 0; r < n; ++r)
        for (size_t c = 0; c < n; ++c)
            cells[r * n + c] = std::sin(0.01 * double(r)) * std::cos(0.013 * double(c)) +
                               double(r) * double(c) * 1e-6;
    return PlotInput::fromBlock(OrvArray::fromMatrix(cells, n, n));
}

class SurfaceAnswers : public DrawAsker {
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

class AnsweredSurface : public Surface3dchart {
public:
    void _plot(const PlotInput &data) override
    {
        SurfaceAnswers answers;
        DrawAskerScope scope(answers);
        // The qualified name runs the base drawing; a plain _plot(data) would call this override
        // again without end. Both locals stay alive until it returns.
        Surface3dchart::_plot(data);
    }
};

template <class T> std::function<OrvPlotter *()> maker()
{
    return [] { return static_cast<OrvPlotter *>(new T); };
}

} // namespace

std::vector<FigureJob> mapDensityJobs()
{
    auto pair = [](const EventTable &t) {
        return PlotInput::fromRoles({{"X", records(t, {1})}, {"Y", records(t, {2})}});
    };
    return {
        {"TimeFreq", maker<Timefreqchart>(), timefreqInput},
        {"Hist2d", maker<Hist2dchart>(), pair},
        {"Scatterkdehist", maker<Scatterkdehistchart>(), pair},
    };
}

std::vector<FigureJob> surfaceBlockJobs()
{
    // Reads nothing from its argument, so the surface is the same for a table of any size.
    auto block = [](const EventTable &) { return surfaceBlock(); };
    return {{"Surface3D", maker<AnsweredSurface>(), block}};
}

} // namespace orvane::bench
