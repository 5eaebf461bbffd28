#include "apps/visualization/orvfig/ploter3d/scatter3dchart.h"

#include "apps/visualization/orvfig/artist3d/orvscatter3d.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "utils/qtext.h"

#include <cmath>
#include <stdexcept>

namespace orvane::visualization {

namespace {

// Coordinates are numbers: a column holding text would silently become NaN points.
std::vector<double> coordinates(const OrvSeriers &column, const char *role)
{
    const frame::Column &c = column.data().column();
    auto refuse = [&]() {
        const std::string n = textOf(column.data().name());
        return std::invalid_argument("The " + std::string(role) + " column \"" +
                                     (n.empty() ? textOf(column.longname()) : n) +
                                     "\" holds text, not coordinates");
    };
    std::vector<double> v;
    try {
        v = c.toDoubles();
    } catch (const std::exception &) {
        throw refuse();
    }
    if (c.dtype() == frame::DType::Object || c.dtype() == frame::DType::Category)
        for (double d : v)
            if (std::isnan(d))
                throw refuse();
    return v;
}

} // namespace

plot::Axes *Plot3dBase::creatax(int rows, int cols, bool build)
{
    buildgridspec(rows, cols, build);
    plot::Axes *ax = setupio->fig->add_subplot(setupio->gs->cell(0, 0), "3d");
    addaxs(ax, "ax0", std::string("3d"), cellIndex(0, 0));
    return ax;
}

std::vector<Plot3dBase::Triple> Plot3dBase::triples(const PlotInput &data)
{
    const std::vector<OrvSeriers> &xs = data.role("X");
    const std::vector<OrvSeriers> &ys = data.role("Y");
    const std::vector<OrvSeriers> &zs = data.role("Z");
    std::vector<Triple> out;
    for (size_t i = 0; i < xs.size() && i < ys.size() && i < zs.size(); ++i) {
        Triple t;
        t.data = std::make_shared<XYZData>(
            XYZData{coordinates(xs[i], "X"), coordinates(ys[i], "Y"), coordinates(zs[i], "Z")});
        t.longnames = {textOf(xs[i].longname()), textOf(ys[i].longname()),
                       textOf(zs[i].longname())};
        t.units = {textOf(xs[i].unit()), textOf(ys[i].unit()), textOf(zs[i].unit())};
        out.push_back(std::move(t));
    }
    return out;
}

Scattering3D::Scattering3D(QWidget *parent) : Plot3dBase(parent)
{
    setProtocol(":/blue/scatter3d_blue.svg", "3DScattering", false, "Scatter3D");
}

void Scattering3D::_plot(const PlotInput &data)
{
    // Every column is checked before the axes exist: a refused input draws nothing.
    const auto ts = triples(data);
    plot::Axes *ax = creatax();
    for (size_t i = 0; i < ts.size(); ++i) {
        auto sc = Artistobj::createscatter3d(ts[i].data, ax, ts[i].longnames, ts[i].units,
                                             "sc3d" + std::to_string(i));
        addartist(ax, sc->name, sc);
    }
    setupio->get_axparm(axobnameOf(ax), false, true, true, true, true);
    getfigprops();
    // Laid out now, and at every draw as the window's other figures are: a title or label
    // given later is fitted by the first drawing as applying the figure settings fits it.
    setupio->fig->tight_layout();
    setupio->fig->set_layout_engine("tight");
}

} // namespace orvane::visualization
