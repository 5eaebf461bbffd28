/*
 * Draws a signal trace above its time-frequency image from four input items. itemArray turns
 * arrays or nested lists into row-major doubles, and _plot checks all four items with it before it
 * touches the figure. The trace and the image then go on two axes with a common time axis, and
 * loadfig restores the look of the upper one after the base class has loaded the figure.
 */
#include "apps/visualization/orvfig/ploter/timefreqchart.h"

#include "apps/visualization/orvfig/artist/orvimshow.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "lib/plot/figure.h"
#include "lib/plot/ticker.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace orvane::visualization {

namespace {

// Converts n packed elements of type T to doubles. The byte count must match exactly: 3 float32
// elements need 12 bytes. Integers beyond 2^53 are rounded.
template <typename T> std::vector<double> rawValues(const NdArray &a, size_t n)
{
    if (a.bytes.size() != n * sizeof(T))
        throw std::invalid_argument("holds " + std::to_string(a.bytes.size()) + " bytes for " +
                                    std::to_string(n) + " elements");
    std::vector<double> out(n);
    for (size_t i = 0; i < n; ++i) {
        T v;
        // Copying the bytes avoids reading a T through a pointer that may not be aligned for it.
        std::memcpy(&v, a.bytes.data() + i * sizeof(T), sizeof(T));
        out[i] = double(v);
    }
    return out;
}

double numberOf(const Value &v, const std::string &what)
{
    if (!v.isNumber())
        throw std::invalid_argument(what + " holds " + v.repr() + ", not a number");
    return v.toDouble();
}

// The trace strip's line: its names label the strip's axes.
const NamePair kStripNames{"time", "signal (a.u.)"};
const NamePair kStripUnits{"s", ""};

} // namespace

// The result holds rows * cols values, with element (r, c) at r * cols + c. Input of the wrong
// shape or type throws, with `what` at the start of the message.
ItemArray itemArray(const Value &item, const std::string &what)
{
    ItemArray out;
    if (item.isArray()) {
        const NdArray &a = item.array();
        if (a.shape.empty() || a.shape.size() > 2)
            throw std::invalid_argument(what + " must be a 1-D or 2-D array, not one of " +
                                        std::to_string(a.shape.size()) + " dimensions");
        out.rows = a.shape.size() == 2 ? size_t(a.shape[0]) : 1;
        // The last dimension is the column count in both cases: shape {3, 4} gives 3 rows of 4,
        // shape {5} gives 1 row of 5.
        out.cols = size_t(a.shape.back());
        const size_t n = out.rows * out.cols;
        try {
            // Both spellings of each type are accepted. A big-endian type such as ">f8" falls
            // through to the refusal, as the bytes are copied without swapping.
            if (a.dtype == "float64" || a.dtype == "<f8")
                out.values = rawValues<double>(a, n);
            else if (a.dtype == "float32" || a.dtype == "<f4")
                out.values = rawValues<float>(a, n);
            else if (a.dtype == "int64" || a.dtype == "<i8")
                out.values = rawValues<int64_t>(a, n);
            else if (a.dtype == "int32" || a.dtype == "<i4")
                out.values = rawValues<int32_t>(a, n);
            else
                throw std::invalid_argument("has the dtype " + a.dtype + ", not a number type");
        } catch (const std::invalid_argument &e) {
            // The inner messages have no subject, so it is added here: a 2 x 3 float64 array of 40
            // bytes reports "<what> holds 40 bytes for 6 elements".
            throw std::invalid_argument(what + " " + e.what());
        }
        if (a.shape.size() == 1)
            out.rows = 1;
        return out;
    }
    if (!item.isSequence())
        throw std::invalid_argument(what + " must be an array, not " + item.repr());
    const ValueList &rows = item.items();
    // The first element alone decides between a flat list and a list of rows. An empty list counts
    // as flat and gives 1 row of 0 columns.
    const bool nested = !rows.empty() && rows.front().isSequence();
    if (!nested) {
        out.rows = 1;
        out.cols = rows.size();
        for (const Value &v : rows)
            out.values.push_back(numberOf(v, what));
        return out;
    }
    out.rows = rows.size();
    out.cols = rows.front().items().size();
    for (size_t r = 0; r < rows.size(); ++r) {
        // The first row sets the width: [[1, 2], [3]] is refused at row 1 for not having 2
        // numbers.
        if (!rows[r].isSequence() || rows[r].items().size() != out.cols)
            throw std::invalid_argument(what + ": row " + std::to_string(r) + " is not a row of " +
                                        std::to_string(out.cols) + " numbers");
        for (const Value &v : rows[r].items())
            out.values.push_back(numberOf(v, what));
    }
    return out;
}

Timefreqchart::Timefreqchart(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/hist2d_blue.svg", "TimeFreq", false, "TimeFreq");
}

void Timefreqchart::_plot(const PlotInput &data)
{
    if (data.kind != PlotInput::Kind::Items)
        throw std::invalid_argument(
            "TimeFreq: the input must be the four items (ampls, extent, y, fs)");
    if (data.items.size() != 4)
        throw std::invalid_argument("TimeFreq: expected 4 items (ampls, extent, y, fs), got " +
                                    std::to_string(data.items.size()));
    // Everything is read before any axes exists: a refused input draws nothing.
    const ItemArray ampls = itemArray(data.items[0], "TimeFreq: \"ampls\"");
    const ItemArray extent = itemArray(data.items[1], "TimeFreq: \"extent\"");
    // Only the count is checked, so a 2 x 2 array passes too and is read row by row.
    if (extent.values.size() != 4)
        throw std::invalid_argument("TimeFreq: \"extent\" must hold 4 numbers (left, right, "
                                    "bottom, top), not " +
                                    std::to_string(extent.values.size()));
    const ItemArray trace = itemArray(data.items[2], "TimeFreq: \"y\"");
    // A 2-D array with a single row still passes as one trace.
    if (trace.rows > 1)
        throw std::invalid_argument("TimeFreq: \"y\" must be one trace, not " +
                                    std::to_string(trace.rows) + " rows");
    if (!data.items[3].isNumber() || data.items[3].isBool())
        throw std::invalid_argument("TimeFreq: \"fs\" must be a number, not " +
                                    data.items[3].repr());
    const double fs = data.items[3].toDouble();
    // Written as !(fs > 0) so that NaN is refused as well; the sample times below are divided by
    // fs.
    if (!(fs > 0) || !std::isfinite(fs))
        throw std::invalid_argument("TimeFreq: \"fs\" must be a positive sampling rate, not " +
                                    data.items[3].repr());

    plot::GridSpec::Params grid;
    grid.heightRatios = {1, 3};
    setupio->gs = setupio->fig->add_gridspec(2, 1, grid);
    plot::Axes *ax1 = setupio->fig->add_subplot(setupio->gs->cell(1, 0));
    plot::Axes *ax0 = setupio->fig->add_subplot(setupio->gs->cell(0, 0));
    // The image's axes is made first because the strip shares its x axis.
    ax0->sharex(ax1);
    const std::string top = addaxs(ax0, "ax0", std::nullopt, cellIndex(0, 0));
    const std::string bottom = addaxs(ax1, "ax1", std::nullopt, cellIndex(1, 0));

    auto line = std::make_shared<XYData>();
    line->y = trace.values;
    line->x.resize(line->y.size());
    // Sample i lies at i / fs seconds, so at 250 Hz sample 500 lies at 2 s. Time starts at 0, and
    // the extent must use the same origin for trace and map to line up.
    for (size_t i = 0; i < line->x.size(); ++i)
        line->x[i] = double(i) / fs;
    creatlineartist("line0", std::move(line), ax0, kStripNames, kStripUnits);

    const auto &e = extent.values;
    creatimageartist(std::make_shared<ZData>(ZData{ampls.rows, ampls.cols, ampls.values}), ax1,
                     {e[0], e[1], e[2], e[3]});
    // The image labels its axes in pixels; these are seconds and hertz.
    ax1->set_xlabel("time (s)");
    // Both labels must follow creatimageartist, or the image's own labels would replace them.
    ax1->set_ylabel("frequency (Hz)");
    ax1->margins(0.0, 0.0);

    // The strip shares the map's time axis: its own tick labels would repeat it.
    hideSharedTickLabels(ax0->xaxis);
    // The flags are those of an axes that shares x.
    setupio->get_axparm(top, false, true, false, true);
    setupio->get_axparm(bottom);
    getfigprops();
}

void Timefreqchart::creatlineartist(const std::string &name, std::shared_ptr<XYData> plotdata,
                                    plot::Axes *ax, NamePair longnames, NamePair units)
{
    auto l = Artistobj::createline2d(std::move(plotdata), ax, std::move(longnames),
                                     std::move(units), name);
    addartist(ax, l->name, l);
}

void Timefreqchart::creatimageartist(std::shared_ptr<const ZData> plotdata, plot::Axes *ax,
                                     const OrvImshow::Extent &extent)
{
    auto image = std::make_shared<OrvImshow>("image1", std::move(plotdata), ax, Value(), extent);
    image->create();
    addartist(ax, image->name, image);
}

void Timefreqchart::loadfig(h5::HDFStore &hf, const h5::Group &figgroup)
{
    OrvPlotter::loadfig(hf, figgroup);
    // The strip's x axis part is not in the file: its look is the one the line gave it.
    if (const FigAxes *strip = setupio->axs.find("ax0"); strip && strip->ax->sharedX()) {
        // Reached only when the loaded figure has an "ax0" that shares its x axis; otherwise the
        // figure stays as loaded.
        hideSharedTickLabels(strip->ax->xaxis);
        strip->ax->set_xlabel(axisLabel(kStripNames.first, kStripUnits.first));
    }
}

} // namespace orvane::visualization
