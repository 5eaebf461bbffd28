#include "apps/visualization/orvfig/artist/artistbase.h"

#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"

#include <QLoggingCategory>

#include <cstdio>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcArtistbase, "orvane.apps.visualization.orvfig.artist.artistbase")

namespace orvane::visualization {

void printMessage(const std::string &s)
{
    std::fprintf(stdout, "%s\n", s.c_str());
    std::fflush(stdout);
}

void FigArtist::create()
{
    plot();
    m_plotparm = parmgetter();
}

void FigArtist::plot()
{
    throw std::logic_error("the artist kind \"" + artisttype() + "\" cannot draw itself");
}

bool FigArtist::save(h5::HDFStore &, h5::Group &artistgroup)
{
    saveInfo(artistgroup);
    return true;
}

bool FigArtist::load(plot::Axes *, h5::HDFStore &, const h5::Group &artistgroup)
{
    throw std::logic_error("the artist kind \"" + artisttype() + "\" cannot be read from " +
                           artistgroup.path());
}

std::shared_ptr<FigArtist> FigArtist::copy(std::optional<std::string> newName, plot::Axes *ax)
{
    std::shared_ptr<FigArtist> w = twin(std::move(newName), ax);
    if (!w)
        throw std::logic_error("the artist kind \"" + artisttype() + "\" cannot be copied");
    w->plot();
    if (regime() == Regime::PropertyDriven)
        w->parmsetter(m_plotparm);
    return w;
}

std::shared_ptr<FigArtist> FigArtist::twin(std::optional<std::string>, plot::Axes *)
{
    return nullptr;
}

void FigArtist::remove() {}

void FigArtist::setPlotparm(const Value &newparm)
{
    if (!newparm.isDict())
        throw std::invalid_argument("TypeError: newparm must be a dict, not " + newparm.typeName());
    parmsetter(newparm);
}

Value FigArtist::parmgetter()
{
    return {};
}

void FigArtist::parmsetter(const Value &newparm)
{
    m_plotparm = newparm;
}

void FigArtist::applyset(const Value &parms, bool)
{
    if (!(parms == m_plotparm))
        parmsetter(parms);
}

void FigArtist::setterwidget(QWidget *parent)
{
    if (const auto host = m_host.lock(); host && host->settings) {
        host->settings(*this, parent);
        return;
    }
    // No window shows this figure: there is nobody to show a dialog to.
    qCWarning(lcArtistbase, "no settings dialog for \"%s\"", name.c_str());
    printMessage("No window shows the \"" + artisttype() +
                 "\" artist: its settings cannot be edited.");
}

QWidget *FigArtist::getuiparmsetter(QWidget *parent)
{
    const auto host = m_host.lock();
    return host && host->panel ? host->panel(*this, parent) : nullptr;
}

const std::string &FigArtist::axobname() const
{
    if (m_axobname.empty())
        throw std::logic_error("AttributeError: 'Axes' object has no attribute 'obname'");
    return m_axobname;
}

void FigArtist::saveInfo(h5::Group &artistgroup) const
{
    ValueDict info{{"objtype", artisttype()},
                   {"name", name},
                   {"plotparm", m_plotparm},
                   {"axobname", axobname()}};
    artistgroup.setAttribute("artistinfo", Value(std::move(info)));
    artistgroup.setAttribute("artisttype", artisttype());
}

ValueDict FigArtist::loadInfo(const h5::Group &artistgroup)
{
    const Value info = artistgroup.attribute("artistinfo");
    if (!info.isDict())
        throw std::runtime_error(artistgroup.path() + ": \"artistinfo\" is a " + info.typeName() +
                                 ", not a dict");
    const Value *n = info.dict().find("name");
    if (!n || !n->isText())
        throw std::runtime_error(artistgroup.path() + ": \"artistinfo\" has no text \"name\"");
    return info.dict();
}

void FigArtist::applyWithFallback(const Value &newparm,
                                  const std::function<void(const Value &)> &apply,
                                  const QLoggingCategory &(*category)())
{
    try {
        apply(newparm);
        drawIdle();
        m_plotparm = newparm;
    } catch (const std::exception &e) {
        printMessage(e.what());
        qCCritical(category, "newparm has error, return old parm");
        apply(m_plotparm);
    }
}

void FigArtist::drawIdle() const
{
    if (!m_ax)
        return;
    if (const auto host = m_host.lock(); host && host->drawIdle)
        host->drawIdle();
}

} // namespace orvane::visualization
