/*
 * Gives figure windows their number and identity, and lets code that knows only the figure host
 * register axes and artists on a window.
 */
#include "apps/visualization/plotterprotocol.h"

#include "apps/visualization/orvfig/base/figcanvas.h"
#include "ui/stylesheet/mplresource/pictures.h"

namespace orvane::visualization {

namespace {
// Counts up and is never lowered, so the number of a closed figure is not given out again.
int g_figures = 0;
}

OrvPlotter::OrvPlotter(QWidget *parent, Form form)
    : Fig2DCore(parent, {}, form), m_number(++g_figures)
{
}

// Replaces tag and info whole: entries set before this call are lost.
void OrvPlotter::setProtocol(const QString &icon, const std::string &figtype, bool fitenabled,
                             const std::string &figlabel)
{
    setWindowIcon(gui::pictureIcon(icon));
    tag = ValueDict{{"widgettype", "figure"},
                    {"figtype", figtype},
                    {"fitenabled", fitenabled},
                    {"figlabel", figlabel}};
    info = ValueDict{};
}

std::string WindowHost::addaxs(plot::Axes *ax, const std::string &name,
                               std::optional<std::string> axtype, const Value &gsindexing,
                               std::optional<std::pair<std::string, std::string>> twinedax)
{
    const std::string got = m_w.addaxs(ax, name, std::move(axtype), gsindexing);
    // The axes record exists only after registration and is looked up by the name that
    // registration returned.
    m_w.setupio->axs.at(got).twinedax = std::move(twinedax);
    return got;
}

std::string WindowHost::addartist(plot::Axes *ax, const std::string &name,
                                  std::shared_ptr<FigArtist> artist)
{
    // The shared pointer is moved away on the next line, so the name is read through this raw
    // pointer, which relies on the window keeping the artist.
    FigArtist *raw = artist.get();
    m_w.addartist(ax, name, std::move(artist));
    return raw->name;
}

void WindowHost::resizeCanvas(int w, int h)
{
    if (m_w.canvas)
        m_w.canvas->resize(w, h);
}

} // namespace orvane::visualization
