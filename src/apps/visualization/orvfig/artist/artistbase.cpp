/*
 * Gives artist wrappers their common course of drawing, saving, loading, copying and restyling,
 * with hooks for the kinds to fill in. A save collects tables and an info dict in a StoredForm; a
 * load checks the info, reads the data, draws, and only then puts the stored settings back.
 * m_plotparm links these paths: saving and copying read it, create() and restyling replace it. The
 * window is reached through a weakly held host, so a wrapper also works without one.
 */
#include "apps/visualization/orvfig/artist/artistbase.h"

#include "apps/visualization/orvfig/artist/artistdata.h"
#include "apps/visualization/orvfig/artist/storedform.h"
#include "lib/frame/frame.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"

#include <QLoggingCategory>

#include <cstdio>
#include <stdexcept>
#include <utility>

Q_LOGGING_CATEGORY(lcArtistbase, "orvane.apps.visualization.orvfig.artist.artistbase")

namespace orvane::visualization {

void printMessage(const std::string &s)
{
    std::fprintf(stdout, "%s\n", s.c_str());
    std::fflush(stdout);
}

void putNumberedColumns(StoredForm &hf, const std::string &key, const frame::Frame &block)
{
    // The block's columns shared, labelled as Frame::fromColumns labels them.
    std::vector<std::shared_ptr<const frame::Column>> cols;
    ValueList labels;
    for (size_t j = 0; j < block.columnCount(); ++j) {
        cols.push_back(block.columnPtr(j));
        labels.emplace_back(int64_t(j));
    }
    // Without columns the frame gets an empty row index; otherwise the rows are renumbered from 0,
    // so the block's row labels are dropped too.
    const size_t rows = cols.empty() ? 0 : block.rowCount();
    hf.put(key, frame::Frame(std::move(cols), frame::Index(std::move(labels)),
                             frame::Index::range(rows)));
}

void putLabelledBlock(StoredForm &hf, const std::string &key, const frame::Frame &block)
{
    // Repeated labels cannot be stored in fixed format: numbered, the block still saves.
    if (!block.columns().isUnique()) {
        putNumberedColumns(hf, key, block);
        return;
    }
    hf.put(key, block);
}

FigArtist::FigArtist(std::string name_, plot::Axes *ax, const Value &plotparm)
    : name(std::move(name_)), m_ax(ax), m_plotparm(checkedParm(plotparm))
{
}

// plot() has to come first, since parmgetter() reads the drawn artist. A kind that keeps the base
// parmgetter() ends up with no settings here, even if it was built with some.
void FigArtist::create()
{
    plot();
    m_plotparm = parmgetter();
}

void FigArtist::plot()
{
    throw std::logic_error("the artist kind \"" + artisttype() + "\" cannot draw itself");
}

// The form is filled completely before the store is touched, so a throw while collecting, such as
// for an axes name not yet set, leaves the store as it was.
bool FigArtist::save(h5::HDFStore &hf, h5::Group &artistgroup)
{
    StoredForm form(artistgroup.path());
    StoredGroup g = form.root();
    const bool saved = save(form, g);
    form.write(hf, artistgroup);
    return saved;
}

bool FigArtist::save(StoredForm &hf, StoredGroup &artistgroup)
{
    const InfoLayout layout = infoLayout();
    if (layout == InfoLayout::BeforeData)
        writeInfo(artistgroup);
    saveData(hf, artistgroup);
    if (layout == InfoLayout::AfterData)
        writeInfo(artistgroup);
    else if (layout == InfoLayout::AfterDataInTwoSteps)
        writeInfoInTwoSteps(artistgroup);
    return true;
}

std::vector<std::string> FigArtist::savedKeys() const
{
    return {"objtype", "name", "plotparm", "axobname"};
}

void FigArtist::writeInfo(StoredGroup &artistgroup) const
{
    ValueDict own;
    saveOwn(own);
    ValueDict info;
    for (const std::string &k : savedKeys()) {
        // The kind's own value wins over the common one, in the position savedKeys() gives. With
        // the default keys and own entries {"name": "b", "color": "red"}, the dict runs objtype,
        // name "b", plotparm, axobname, then color from the loop below.
        if (const Value *v = own.find(k))
            info.set(k, *v);
        else if (k == "objtype")
            info.set(k, artisttype());
        else if (k == "name")
            info.set(k, name);
        else if (k == "plotparm")
            info.set(k, m_plotparm);
        else if (k == "axobname")
            info.set(k, axobname());
        else
            throw std::logic_error("the artist kind \"" + artisttype() + "\" gives no \"" + k +
                                   "\" to save");
    }
    for (const auto &[k, v] : own)
        if (!info.contains(k))
            info.set(k, v);
    // Set last: a key without a source throws above and leaves both attributes untouched.
    artistgroup.setAttribute("artistinfo", Value(std::move(info)));
    artistgroup.setAttribute("artisttype", artisttype());
}

// savedKeys() is not consulted here: the common keys come from saveInfo(), and an own entry of the
// same name overwrites the common value.
void FigArtist::writeInfoInTwoSteps(StoredGroup &artistgroup) const
{
    saveInfo(artistgroup);
    ValueDict info = artistgroup.attribute("artistinfo").dict();
    ValueDict own;
    saveOwn(own);
    info.update(own);
    artistgroup.setAttribute("artistinfo", Value(std::move(info)));
}

bool FigArtist::load(plot::Axes *ax, h5::HDFStore &hf, const h5::Group &artistgroup)
{
    m_ax = ax;
    const ValueDict info = loadInfo(artistgroup);
    // Checked before the name or data change, so a refused group alters only m_ax.
    for (const std::string &k : requiredKeys())
        if (!info.contains(k))
            throw std::invalid_argument(artistgroup.path() + ": \"artistinfo\" lacks \"" + k +
                                        "\"");
    name = info.at("name").text();
    loadOwn(hf, artistgroup, info);
    plot();
    restore(info);
    return true;
}

void FigArtist::restore(const ValueDict &info)
{
    takeSettings(info.at("plotparm"));
}

// Nothing is rolled back: `apply` itself must leave the drawn look in place when it throws.
// Swallowing the error lets the load go on.
void FigArtist::restoreOrKeepDefaults(const std::function<void()> &apply,
                                      const QLoggingCategory &(*category)())
{
    try {
        apply();
    } catch (const std::exception &e) {
        printMessage(std::string(e.what()));
        qCWarning(category, "%s: stored settings refused, defaults kept: %s", name.c_str(),
                  e.what());
    }
}

// Only `check` is guarded. It has to refuse anything but a dict, as own.dict() is taken untested,
// and an exception from `apply` reaches the caller with the old settings still stored.
void FigArtist::applyCheckedCopy(const Value &newparm,
                                 const std::function<void(const Value &)> &check,
                                 const std::function<void(const ValueDict &)> &apply,
                                 const QLoggingCategory &(*category)())
{
    try {
        check(newparm);
    } catch (const std::exception &e) {
        printMessage(e.what());
        qCCritical(category, "newparm has error, return old parm");
        return;
    }
    // The wrapper's own dict: later edits of the caller's never reach the drawing.
    Value own = newparm.deepCopy();
    apply(own.dict());
    m_plotparm = std::move(own);
    drawIdle();
}

void FigArtist::restoreOverDefaults(const Value &stored)
{
    m_plotparm = parmgetter();
    parmsetter(stored);
}

std::shared_ptr<FigArtist> FigArtist::copyOverDefaults(std::shared_ptr<FigArtist> twin) const
{
    twin->plot();
    twin->m_plotparm = twin->parmgetter();
    if (m_plotparm.isDict())
        twin->parmsetter(m_plotparm.deepCopy());
    return twin;
}

std::shared_ptr<FigArtist> FigArtist::copy(std::optional<std::string> newName, plot::Axes *ax)
{
    std::shared_ptr<FigArtist> w = twin(std::move(newName), ax);
    if (!w)
        throw std::logic_error("the artist kind \"" + artisttype() + "\" cannot be copied");
    w->plot();
    // A keyword-driven twin already holds its settings and drew from them in plot(). No host or
    // axes name is set here; that is left to whoever registers the copy.
    if (regime() == Regime::PropertyDriven)
        w->takeSettings(m_plotparm);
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

// Stores the caller's dict itself, without drawing or asking for a redraw.
void FigArtist::parmsetter(const Value &newparm)
{
    m_plotparm = newparm;
}

// plotparm() hands out the stored dict, so one edited in place equals itself and nothing is
// applied; pass an edited deep copy to get a change drawn.
void FigArtist::applyset(const Value &parms, bool)
{
    if (!(parms == m_plotparm))
        parmsetter(parms);
}

void FigArtist::setterwidget(QWidget *parent)
{
    if (const auto host = m_host.lock(); host && host->settings) {
        m_parmsetdialog = host->settings(*this, parent);
        return;
    }
    // No window shows this figure: there is nobody to show a dialog to.
    qCWarning(lcArtistbase, "no settings dialog for \"%s\"", name.c_str());
    printMessage("No window shows the \"" + artisttype() +
                 "\" artist: its settings cannot be edited.");
}

QPointer<QWidget> FigArtist::getuiparmsetter(QWidget *parent)
{
    const auto host = m_host.lock();
    // Without a panel m_editer becomes null, so editer() does not return the panel of an earlier
    // call.
    m_editer = host && host->panel ? host->panel(*this, parent) : QPointer<QWidget>();
    return m_editer;
}

// An empty name means not yet registered; saving the common keys fails until setAxobname() is
// called.
const std::string &FigArtist::axobname() const
{
    if (m_axobname.empty())
        throw std::logic_error("AttributeError: 'Axes' object has no attribute 'obname'");
    return m_axobname;
}

void FigArtist::saveInfo(StoredGroup &artistgroup) const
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

// `apply` may fail halfway. Given {"linewidth": 3, "color": "bad"}, the width could be changed
// before the colour throws; m_plotparm still holds the old dict, and applying it whole puts the
// width back.
void FigArtist::applyWithFallback(const Value &newparm,
                                  const std::function<void(const Value &)> &apply,
                                  const QLoggingCategory &(*category)())
{
    if (!applyOrKeep(newparm, apply, category))
        apply(m_plotparm);
}

bool FigArtist::applyOrKeep(const Value &newparm, const std::function<void(const Value &)> &apply,
                            const QLoggingCategory &(*category)())
{
    try {
        apply(newparm);
        drawIdle();
        // Kept last, so a throw from `apply` or drawIdle() leaves the old dict. It is the caller's
        // dict, not a deep copy.
        m_plotparm = newparm;
        return true;
    } catch (const std::exception &e) {
        printMessage(e.what());
        qCCritical(category, "newparm has error, return old parm");
        return false;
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
