/*
 * Turns a selected block of sheet columns into one row-major field and shows it as an image. The
 * checks are layered: checkSheetBlock demands a non-empty block, checkBlock adds that no column
 * holds text, categories or dates, and blockField converts what passes. _plot finishes that
 * conversion before it makes the axes, so refused input leaves the window without one.
 */
#include "apps/visualization/orvfig/ploter/imshowchart.h"

#include "apps/visualization/orvfig/artist/orvimshow.h"
#include "apps/visualization/orvfig/ploter/linechart.h"

#include <algorithm>
#include <stdexcept>

namespace orvane::visualization {

const frame::Frame &checkSheetBlock(const PlotInput &data, const std::string &figure)
{
    if (data.kind != PlotInput::Kind::Block || !data.block)
        throw std::invalid_argument("select the block of columns to draw (" + figure + ")");
    // The reference is handed on to the caller and points into the block, so the input has to
    // outlive its use.
    const frame::Frame &f = data.block->data();
    if (f.rowCount() == 0 || f.columnCount() == 0)
        throw std::invalid_argument("the selected block is empty (" + figure + ")");
    return f;
}

const frame::Frame &checkBlock(const PlotInput &data, const std::string &figure)
{
    const frame::Frame &f = checkSheetBlock(data, figure);
    for (size_t c = 0; c < f.columnCount(); ++c) {
        const frame::Column &col = f.columnAt(c);
        if (col.dtype() == frame::DType::Object || col.dtype() == frame::DType::Category ||
            col.dtype() == frame::DType::DateTime64) {
            // A column label need not be text; a numeric one is put in the message by its repr.
            const Value label = f.columns().at(c);
            throw std::invalid_argument("column " + (label.isText() ? label.text() : label.repr()) +
                                        " is " + col.dtypeName() + ", not numeric: " + figure +
                                        " draws numbers only");
        }
    }
    return f;
}

std::shared_ptr<ZData> blockField(const PlotInput &data, const std::string &figure)
{
    const frame::Frame &f = checkBlock(data, figure);
    auto z = std::make_shared<ZData>();
    const size_t rows = f.rowCount(), cols = f.columnCount();
    z->rows = rows;
    z->cols = cols;
    z->values.resize(rows * cols);
    // Columns are turned into rows a few at a time, so that the writes stay in the cache.
    constexpr size_t kColumns = 16;
    std::vector<std::vector<double>> converted;
    std::vector<const double *> from(kColumns);
    // With 40 columns the passes start at 0, 16 and 32 and take 16, 16 and 8 columns.
    for (size_t c0 = 0; c0 < cols; c0 += kColumns) {
        const size_t n = std::min(kColumns, cols - c0);
        converted.clear();
        for (size_t k = 0; k < n; ++k) {
            const frame::Column &col = f.columnAt(c0 + k);
            if (col.dtype() == frame::DType::Float64) {
                // A Float64 column is read in place, without a copy.
                from[k] = col.f64().data();
            } else {
                converted.push_back(col.toDoubles());
                // The pointer stays good while converted grows, because moving a vector keeps its
                // buffer. It lapses at the clear() of the next pass, when from[k] is set anew.
                from[k] = converted.back().data();
            }
        }
        for (size_t r = 0; r < rows; ++r) {
            // Row r of this pass starts at r * cols + c0: with 40 columns, row 2 of the pass at 16
            // starts at index 96.
            double *to = z->values.data() + r * cols + c0;
            for (size_t k = 0; k < n; ++k)
                to[k] = from[k][r];
        }
    }
    return z;
}

Imshowchart::Imshowchart(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/hist2d_blue.svg", "Imshow", false, "imageshow");
}

void Imshowchart::_plot(const PlotInput &data)
{
    auto z = blockField(data, "Imshow");
    plot::Axes *ax = creatax();
    creatartist(std::move(z), ax);
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

plot::Axes *Imshowchart::creatax(int rows, int cols, bool build)
{
    return visualization::creatax(*this, rows, cols, build);
}

void Imshowchart::creatartist(std::shared_ptr<const ZData> plotdata, plot::Axes *ax)
{
    auto w = std::make_shared<OrvImshow>("image1", std::move(plotdata), ax);
    w->create();
    addartist(ax, w->name, w);
}

} // namespace orvane::visualization
