/*
 * Turns a figure type name into an open window, drawn from fresh input or loaded from a stored
 * group. Both roads go through windowClass(), which fills the catalog before it looks the type up,
 * and both tag the window with its type and give it an info dict. A Visual2D makes the window at
 * construction, takes the input through loaddata() and draws in draw(). It only watches the window
 * afterwards, so later calls have to allow for one that is gone.
 */
#include "apps/visualization/figureentry.h"

#include "apps/visualization/dialogdrawasker.h"
#include "apps/visualization/figurecatalog.h"
#include "apps/visualization/orvfig/base/figfileformat.h"
#include "apps/visualization/orvfig/ploter/plotters.h"
#include "apps/visualization/orvfig/ploter/scatterlabelled.h"
#include "apps/visualization/plotterprotocol.h"
#include "apps/visualization/snsfig/ploter/statplotters.h"
#include "apps/visualization/specialfig/poreinfofigure.h"
#include "apps/visualization/specialfig/userlayoutfigure.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace orvane::visualization {

// The initialiser of the local static runs on the first call, and concurrent first callers wait
// for it. If a registration throws, the static stays unset and the next call runs the whole list
// again.
void provideBuiltFigures()
{
    static const bool once = [] {
        registerFigureClass(
            windowKind<NanoporePlot>("nanoporeplot", "NanoporePlot", "poreinfofigure"));
        registerFigureClass(windowKind<CustomPlot>("customplot", "CustomPlot", "userlayoutfigure"));
        registerFigureClass(
            windowKind<ScatterNlabel>("Scatternlabel", "ScatterNlabel", "scatterlabelled"));
        provideLineFigures();
        provideDistFigures();
        provideFieldFigures();
        provide3dFigures();
        provideStatFigures();
        installDialogDrawAsker();
        return true;
    }();
    (void)once;
}

namespace {

// The catalog row of a type with its window class installed; KeyError for an unknown type.
const FigureClass &windowClass(const std::string &figtype)
{
    provideBuiltFigures();
    const FigureClass &c = figureClass(figtype);
    // A row may exist without a maker; testing here lets both callers use make() unchecked.
    if (!c.make)
        throw std::logic_error("the figure type \"" + figtype + "\" has no window class installed");
    return c;
}

} // namespace

Visual2D::Visual2D(ValueDict info, std::string figtype, std::string style,
                   const ValueDict &figkwargs)
    : m_figtype(std::move(figtype)), m_info(std::move(info))
{
    (void)style;
    // Held by unique_ptr until the keywords have passed, so a refused one deletes the window.
    // `figtype` has been moved from by now, hence m_figtype.
    std::unique_ptr<OrvPlotter> window(windowClass(m_figtype).make());
    for (const auto &[key, value] : figkwargs) {
        if (key != "figsize")
            throw std::invalid_argument("Visual2D: the window of the figure type \"" + m_figtype +
                                        "\" takes no keyword \"" + key + "\"");
        if (!value.isSequence() || value.items().size() != 2 ||
            !std::all_of(value.items().begin(), value.items().end(),
                         [](const Value &v) { return v.isInt() || v.isFloat(); }))
            throw std::invalid_argument("Visual2D: \"figsize\" must be a pair of numbers (width, "
                                        "height in cm), not " +
                                        value.repr());
        const double w = value.items()[0].toDouble(), h = value.items()[1].toDouble();
        // Written as !(w > 0) because NaN compares false with 0: a test for w <= 0 would let it
        // through. (12, 8.5) passes, (0, 8) and (inf, 8) do not.
        if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
            throw std::invalid_argument("Visual2D: \"figsize\" must be positive and finite, not " +
                                        value.repr());
        window->setFigsize({w, h});
    }
    // From here the QPointer owns nothing; it turns null when the window is deleted.
    m_figobj = window.release();
    m_figobj->info = m_info;
    m_figobj->tag.set("figtype", m_figtype);
}

// The reference points into the window while that lives, so fetch it anew instead of keeping it
// past a close.
ValueDict &Visual2D::info()
{
    return m_figobj ? m_figobj->info : m_info;
}

std::pair<bool, OrvPlotter *> Visual2D::draw(std::string *message)
{
    if (!m_figobj) {
        if (message)
            *message = "the figure window is gone";
        return {false, nullptr};
    }
    try {
        m_figobj->_plot(m_data);
        // A missing label counts as a failed draw: the throw lands in the catch below and the
        // window closes, though _plot() returned normally.
        const Value *label = m_figobj->tag.find("figlabel");
        if (!label)
            throw std::out_of_range("KeyError: 'figlabel'");
        m_figobj->setWindowTitle(
            QString::fromStdString(label->str() + std::to_string(m_figobj->figureNumber())));
        return {true, m_figobj};
    } catch (const std::exception &e) {
        std::fprintf(stdout, "%s: %s\n", m_figtype.c_str(), e.what());
        std::fflush(stdout);
        if (message)
            *message = e.what();
        // Set before close(), which would otherwise put its question to the user.
        m_figobj->closewithoutconfirm = true;
        m_figobj->close();
        return {false, nullptr};
    }
}

QString drawFailureText(const std::string &message)
{
    return message == "Cancel plot" ? QCoreApplication::translate("Visual2D", "Cancel plot")
                                    : QString::fromStdString(message);
}

OrvPlotter *openStoredFigure(h5::HDFStore &hf, const h5::Group &figgroup)
{
    const std::string &where = figgroup.path();
    const std::string figtype =
        figfile::requireText(figgroup.attribute("figtype"), where, "figtype");
    const Value catalog = figgroup.attribute("figurecatalog");
    if (!catalog.isDict())
        throw figfile::FormatError(where + ": \"figurecatalog\" is a " + catalog.typeName() +
                                   ", not a dict");
    // Type and catalog are checked first, so a malformed group makes no window; from here the
    // unique_ptr deletes it if loadfig() throws.
    std::unique_ptr<OrvPlotter> window(windowClass(figtype).make());
    window->closewithoutconfirm = true;
    window->tag.set("figtype", figtype);
    window->info = catalog.dict();
    window->loadfig(hf, figgroup);
    window->closewithoutconfirm = false;
    return window.release();
}

} // namespace orvane::visualization
