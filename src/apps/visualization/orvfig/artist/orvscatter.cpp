#include "apps/visualization/orvfig/artist/orvscatter.h"

#include "apps/visualization/orvfig/artist/artiststyle.h"
#include "lib/plot/figure.h"

#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcOrvscatter, "orvane.apps.visualization.orvfig.artist.orvscatter")

namespace orvane::visualization {

OrvScatter::OrvScatter(std::string name, std::shared_ptr<XYData> data, plot::Axes *ax,
                       NamePair longnames, NamePair units, Value plotparm)
    : OrvLine2d(std::move(name), std::move(data), ax, std::move(longnames), std::move(units),
                std::move(plotparm))
{
}

void OrvScatter::plot()
{
    OrvLine2d::plot();
    artist()->linestyle = "None";
    artist()->marker = "o";
}

std::shared_ptr<FigArtist> OrvScatter::copy(std::optional<std::string> newName, plot::Axes *ax)
{
    auto sc =
        std::make_shared<OrvScatter>(newName.value_or(name), data(), ax, NamePair{xname(), yname()},
                                     NamePair{xunits(), yunits()});
    sc->plot();
    sc->parmsetter(m_plotparm);
    return sc;
}

Value OrvScatter::parmgetter()
{
    if (!artist())
        throw std::logic_error(name + ": the scatter was never drawn");
    const plot::Line2D &l = *artist();
    return Value(ValueDict{
        {"linelabel", l.get_label()},
        {"markerstyle", l.marker},
        {"markersize", l.markersize},
        {"markeredgewidth", l.markeredgewidth},
        {"markeredgecolor", reportedColor(l.markeredgecolor, l.color)},
        {"markerfacecolor", reportedColor(l.markerfacecolor, l.color)},
        {"fillstyle", l.fillstyle},
    });
}

void OrvScatter::setscatterparm(const Value &newparm)
{
    if (!artist())
        throw std::logic_error(name + ": the scatter was never drawn");
    if (!newparm.isDict())
        throw std::invalid_argument("TypeError: scatter settings must be a dict, not " +
                                    newparm.typeName());
    const ValueDict &p = newparm.dict();
    plot::Line2D &l = *artist();
    l.set_label(labelText(p.at("linelabel")));
    l.linestyle = "None";
    l.marker = markerCode(p.at("markerstyle"));
    l.markersize = pointSize(p.at("markersize"), "markersize");
    l.markeredgewidth = pointSize(p.at("markeredgewidth"), "markeredgewidth");
    l.markeredgecolor = plot::toRgba(p.at("markeredgecolor"));
    l.markerfacecolor = plot::toRgba(p.at("markerfacecolor"));
    l.fillstyle = fillStyle(p.at("fillstyle"));
    m_plotparm = newparm;
}

void OrvScatter::parmsetter(const Value &newparm)
{
    try {
        setscatterparm(newparm);
        drawIdle();
    } catch (const std::exception &e) {
        printMessage(e.what());
        qCCritical(lcOrvscatter, "newparm has error, return old parm");
    }
}

} // namespace orvane::visualization
