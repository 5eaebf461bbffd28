/*
 * Draws one line from a series of x and y values and moves style settings between that line and a
 * settings dict. plot() has the axes make the line and keeps the pointer in m_artist, through
 * which the other methods read, restyle and remove it. parmgetter(), setline2dparm() and remove()
 * therefore throw std::logic_error before plot() has run and again after remove().
 */
#include "apps/visualization/orvfig/artist/orvline2d.h"

#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"

#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvline2d, "orvane.apps.visualization.orvfig.artist.orvline2d")

namespace orvane::visualization {

OrvLine2d::OrvLine2d(std::string name_, std::shared_ptr<const XYData> data, plot::Axes *ax,
                     NamePair longnames, NamePair units, Value plotparm)
    : XYArtist(std::move(name_), std::move(data), ax, std::move(longnames), std::move(units),
               plotparm)
{
}

void OrvLine2d::plot()
{
    if (!m_ax)
        throw std::logic_error(name + ": the line has no axes to draw on");
    const auto &x = xdata(), &y = ydata();
    if (x.size() != y.size())
        throw std::invalid_argument("ValueError: x and y must have same first dimension, but "
                                    "have shapes (" +
                                    std::to_string(x.size()) + ",) and (" +
                                    std::to_string(y.size()) + ",)");
    // The line holds the wrapper's own arrays: XYData never changes once shared.
    m_artist =
        m_ax->plot(plot::SharedArray(std::shared_ptr<const std::vector<double>>(m_data, &x)),
                   plot::SharedArray(std::shared_ptr<const std::vector<double>>(m_data, &y)));
    m_artist->set_picker(5.0);
    m_artist->set_label(legendLabel(yname(), name));
}

// The new wrapper shares m_data with this one instead of copying the arrays. It is returned
// undrawn and without settings, so the caller still has to draw it on its axes.
std::shared_ptr<FigArtist> OrvLine2d::twin(std::optional<std::string> newName, plot::Axes *ax)
{
    auto line =
        std::make_shared<OrvLine2d>(newName.value_or("line0"), m_data, ax, m_longnames, m_units);
    return line;
}

void OrvLine2d::remove()
{
    if (!m_artist)
        throw std::logic_error(name + ": the line was never drawn");
    m_ax->remove_artist(m_artist);
    // Cleared so that later calls hit the null checks instead of using a line the axes have given
    // up.
    m_artist = nullptr;
}

Value OrvLine2d::parmgetter()
{
    if (!m_artist)
        throw std::logic_error(name + ": the line was never drawn");
    return getline2dparm(*m_artist);
}

void OrvLine2d::setline2dparm(const Value &parm)
{
    if (!m_artist)
        throw std::logic_error(name + ": the line was never drawn");
    // Styling comes before storing: if it throws, m_plotparm still holds the previous dict.
    applyLineStyle(*m_artist, parm);
    m_plotparm = parm;
}

void OrvLine2d::parmsetter(const Value &newparm)
{
    applyWithFallback(
        newparm, [this](const Value &p) { setline2dparm(p); }, lcOrvline2d);
}

std::optional<Value> OrvLine2d::fitobjdata() const
{
    return Value::list({fitEntry(xname(), xdata()), fitEntry(yname(), ydata())});
}

void registerLine2dKinds(ArtistKindAdder add)
{
    add(wrapperKind<OrvLine2d>("OrvLine2d"));
}

} // namespace orvane::visualization
