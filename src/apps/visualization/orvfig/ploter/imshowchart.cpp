#include "apps/visualization/orvfig/ploter/imshowchart.h"

#include "apps/visualization/orvfig/artist/orvimshow.h"

#include <stdexcept>

namespace orvane::visualization {

std::shared_ptr<ZData> blockField(const PlotInput &data, const std::string &figure)
{
    if (data.kind != PlotInput::Kind::Block || !data.block)
        throw std::invalid_argument("select the block of columns to draw (" + figure + ")");
    const frame::Frame &f = data.block->data();
    auto z = std::make_shared<ZData>();
    z->rows = f.rowCount();
    z->cols = f.columnCount();
    if (z->rows == 0 || z->cols == 0)
        throw std::invalid_argument("the selected block is empty (" + figure + ")");
    z->values.assign(z->rows * z->cols, 0.0);
    for (size_t c = 0; c < z->cols; ++c) {
        const frame::Column &col = f.columnAt(c);
        if (col.dtype() == frame::DType::Object || col.dtype() == frame::DType::Category ||
            col.dtype() == frame::DType::DateTime64) {
            const Value label = f.columns().at(c);
            throw std::invalid_argument("column " + (label.isText() ? label.text() : label.repr()) +
                                        " is " + col.dtypeName() + ", not numeric: " + figure +
                                        " draws numbers only");
        }
        const std::vector<double> d = col.toDoubles();
        for (size_t r = 0; r < z->rows; ++r)
            z->values[r * z->cols + c] = d[r];
    }
    return z;
}

Imshowchart::Imshowchart(QWidget *parent) : Linechart(parent)
{
    setProtocol(":/blue/hist2d_blue.svg", "Imshow", false, "imageshow");
}

void Imshowchart::_plot(const PlotInput &data)
{
    auto z = blockField(data, "Imshow");
    plot::Axes *ax = creatax();
    auto w = std::make_shared<OrvImshow>("image1", std::move(z), ax);
    w->create();
    addartist(ax, w->name, w);
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

} // namespace orvane::visualization
