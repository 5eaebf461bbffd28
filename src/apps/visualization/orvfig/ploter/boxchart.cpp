#include "apps/visualization/orvfig/ploter/boxchart.h"

#include "apps/visualization/countguard.h"

#include "apps/visualization/orvfig/artist/orvbox.h"
#include "apps/visualization/orvfig/artist/orvframedhist.h"
#include "apps/visualization/orvfig/artist/orvviolin.h"
#include "apps/visualization/orvfig/ploter/linechart.h"
#include "lib/plot/figure.h"

#include <stdexcept>

namespace orvane::visualization {

namespace {

// `what`: the artists made one per selected column (none: one artist for the block).
void requireBlock(const PlotInput &data, const char *figure, const char *what = nullptr)
{
    if (data.kind != PlotInput::Kind::Block || !data.block)
        throw std::invalid_argument(std::string(figure) + ": select the block of columns to draw");
    if (what)
        checkCount(figure, data.block->data().columnCount(), "columns selected", kMostGroups, what);
}

} // namespace

Boxchart::Boxchart(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/boxchart_blue.svg", "Box", false, "Box");
}

void Boxchart::_plot(const PlotInput &data)
{
    requireBlock(data, "Boxchart", "boxes");
    auto block = std::make_shared<const frame::Frame>(data.block->data());
    buildgridspec(1, 1, false);
    plot::Axes *ax = setupio->fig->add_subplot(setupio->gs->cell(0, 0));
    addaxs(ax, "ax0", std::nullopt, cellIndex(0, 0));
    auto box = std::make_shared<OrvBoxPatch>("box1", block, ax, data.block->names());
    box->create();
    addartist(ax, box->name, box);
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

Violinchart::Violinchart(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/histogram_blue.svg", "Violin", false, "Violin");
}

void Violinchart::_plot(const PlotInput &data)
{
    requireBlock(data, "Violinchart", "violins");
    auto block = std::make_shared<const frame::Frame>(data.block->data());
    buildgridspec(1, 1, false);
    plot::Axes *ax = setupio->fig->add_subplot(setupio->gs->cell(0, 0));
    addaxs(ax, "ax0", std::nullopt, cellIndex(0, 0));
    auto violin = std::make_shared<OrvViolin>("violin0", block, ax, Value(), data.block->names());
    violin->create();
    addartist(ax, violin->name, violin);
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

Framedhist::Framedhist(QWidget *parent) : OrvPlotter(parent)
{
    setProtocol(":/blue/hist2d_blue.svg", "Framedhist", false, "Framedhist");
}

void Framedhist::_plot(const PlotInput &data)
{
    requireBlock(data, "Framedhist");
    auto block = std::make_shared<const frame::Frame>(data.block->data());
    buildgridspec(1, 1, false);
    plot::Axes *ax = setupio->fig->add_subplot(setupio->gs->cell(0, 0));
    addaxs(ax, "ax0", std::nullopt, cellIndex(0, 0));
    auto hist = std::make_shared<OrvFrmeHist>("qm1", block, ax);
    hist->create();
    addartist(ax, hist->name, hist);
    setupio->get_axparm(axobnameOf(ax));
    getfigprops();
}

} // namespace orvane::visualization
