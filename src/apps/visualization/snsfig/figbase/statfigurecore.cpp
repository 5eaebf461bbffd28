#include "apps/visualization/snsfig/figbase/statfigurecore.h"

#include "apps/tools/unitconverter.h"
#include "apps/visualization/figureeditwidget/mpltool/figtoolbar.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/orvfig/base/figfileformat.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "config/globalsettings.h"
#include "config/settingsstore.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"
#include "lib/value/pickle.h"
#include "ui/stylesheet/mplresource/pictures.h"
#include "ui/stylesheet/theme.h"
#include "ui_canvas.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"
#include "widget/basewidget/orvqtwidget.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace orvane::visualization {

namespace {

double mplNumber(const char *key)
{
    config::ConfigSection *s = config::baseconfig()["matplotlib"];
    if (!s)
        throw std::out_of_range("settings section \"matplotlib\" is missing");
    if (!s->contains(key))
        throw std::out_of_range(std::string("setting matplotlib/") + key + " is missing");
    bool ok = false;
    const double v = QString::fromStdString(s->text(key)).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        throw std::invalid_argument(std::string("setting matplotlib/") + key +
                                    " is no number: " + s->text(key));
    return v;
}

// What a figure file written elsewhere pickles with its keywords: a colour norm object. It is
// read as inert records and turned into a norm setting; nothing of it is ever run.
const std::vector<std::string> &normRecords()
{
    static const std::vector<std::string> r = {"copyreg._reconstructor",
                                               "builtins.object",
                                               "matplotlib.colors.Normalize",
                                               "matplotlib.cbook.CallbackRegistry",
                                               "matplotlib.cbook._exception_printer",
                                               "itertools.count"};
    return r;
}

const Value *recordField(const ValueDict &d, const char *key)
{
    return d.find(key);
}

} // namespace

Value statNormSetting(const Value &v, const std::string &where)
{
    if (!v.isDict() || !v.dict().contains("__global__"))
        return v;
    const ValueDict &rec = v.dict();
    const Value *args = recordField(rec, "args");
    const Value *state = recordField(rec, "state");
    const bool normalize =
        rec.at("__global__") == Value("copyreg._reconstructor") && args && args->isSequence() &&
        !args->items().empty() && args->items()[0].isDict() &&
        args->items()[0].dict().find("__global__") &&
        *args->items()[0].dict().find("__global__") == Value("matplotlib.colors.Normalize");
    if (!normalize || !state || !state->isDict())
        throw figfile::FormatError(where + ": a stored object of kind " +
                                   rec.at("__global__").repr() + " is not read");
    ValueDict value;
    const ValueDict &st = state->dict();
    for (const auto &[from, to] :
         {std::pair{"_vmin", "vmin"}, std::pair{"_vmax", "vmax"}, std::pair{"_clip", "clip"}})
        if (const Value *x = st.find(from); x && (x->isNone() || x->isNumber()))
            value.set(to, *x);
    return Value(ValueDict{{"normtype", "Normalize"}, {"value", value}});
}

Fig2DCoreSNS::Fig2DCoreSNS(QWidget *parent) : OrvPlotter(parent, Form::Base)
{
    // The editable canvas the base made is replaced when a figure is adopted; until then it
    // must not edit anything.
    if (canvas)
        canvas->setEnabled(false);
}

Fig2DCoreSNS::~Fig2DCoreSNS() = default;

std::shared_ptr<plot::Figure> Fig2DCoreSNS::createfig() const
{
    const auto [w, h] = cmtoinch({mplNumber("figwidth"), mplNumber("figheight")});
    const double dpi = mplNumber("figdpi");
    if (dpi != std::floor(dpi) || dpi <= 0)
        throw std::invalid_argument("setting matplotlib/figdpi is no whole number");
    return std::make_shared<plot::Figure>(w, h, dpi);
}

void Fig2DCoreSNS::buildui(std::shared_ptr<plot::Figure> drawn)
{
    if (!drawn)
        throw std::invalid_argument("buildui: no figure");
    // The base's editing canvas, tool bar, menu and actions go; only ours stay.
    for (auto &[name, a] : actioncontainer)
        delete a;
    actioncontainer.clear();
    delete toolbar;
    toolbar = nullptr;
    fig = std::move(drawn);
    canvas = new FigureCanvas(fig, this);
    watchCanvas();
    canvasArea->setWidget(canvas); // deletes the previous canvas and its menu
    figmenu = new QMenu(canvas);
    toolbar = new FigToolbar(canvas, this);
    barColumn->insertWidget(0, toolbar);
    addfigction();
    addtoolbaraction();
    toolbar->addlocallabel();
    connectsignal();
    _initparm();
    // Each grid cell is known by name, as on every figure window; it holds no wrappers.
    std::vector<plot::Axes *> cells;
    for (const auto &ax : fig->get_axes())
        cells.push_back(ax.get());
    for (size_t i = 0; i < cells.size(); ++i)
        Fig2DCore::addaxs(cells[i], "ax" + std::to_string(i));
}

void Fig2DCoreSNS::connectsignal()
{
    cid = canvas->mpl_connect("button_press_event", [this](const CanvasEvent &e) {
        gui::guarded(this, QT_TRANSLATE_NOOP("Barrier", "Figure press"), [&] { onclick(e); });
    });
    canvas->setFocusPolicy(Qt::ClickFocus);
    canvas->setFocus();
}

void Fig2DCoreSNS::_initparm()
{
    QPointer<FigureCanvas> cv = canvas;
    m_store = std::make_unique<sns::Figurestore>(fig.get(), [cv] {
        if (cv) {
            cv->fitToFigure();
            cv->draw_idle();
        }
    });
    // The base's settings model follows the adopted figure, so its exports see it.
    setupio = std::make_shared<Figurestore>(fig.get(), [cv] {
        if (cv)
            cv->draw_idle();
    });
    setupio->parent = this;
    // The plotter laid the figure out once; its settings hold those margins, so applying them
    // back does not lay it out again by other rules.
    ValueDict held = setupio->subplotsparm();
    held.set("autolayout", false);
    setupio->setSubplotsparm(held);
}

void Fig2DCoreSNS::addfigction()
{
    addActions(copyMenuRows(), false);
    addActions({{"actionrefreash",
                 QT_TRANSLATE_NOOP("Fig2DCore", "refreash"),
                 figmenu,
                 false,
                 [this] { reset(); },
                 {},
                 "reflash"},
                {"actionexportorvfig",
                 QT_TRANSLATE_NOOP("Fig2DCore", "export fig"),
                 figmenu,
                 false,
                 [this] { exportorvfig(); },
                 {},
                 nullptr}},
               false);
}

void Fig2DCoreSNS::addtoolbaraction()
{
    // No settings dialog here: the figure is drawn whole from its keywords.
    FigToolbar *tb = toolbar;
    toolbaractions = toolbarRows(tb);
    toolbaractions.push_back({"actionautoscale",
                              QT_TRANSLATE_NOOP("Fig2DCore", "autoscale"),
                              tb,
                              false,
                              [this] { autoscale(); },
                              {},
                              "scale"});
    addActions(toolbaractions, true);
}

namespace {

std::optional<std::string> infoEntry(const ValueDict &info, const char *key)
{
    const Value *v = info.find(key);
    if (!v || v->isNone())
        return std::nullopt;
    return v->text();
}

} // namespace

std::optional<std::string> Fig2DCoreSNS::rootitem() const
{
    return infoEntry(info, "rootitem");
}

std::optional<std::string> Fig2DCoreSNS::childitem() const
{
    return infoEntry(info, "childitem");
}

std::optional<std::string> Fig2DCoreSNS::itemname() const
{
    return infoEntry(info, "itemname");
}

void Fig2DCoreSNS::addparm(const std::string &key, const Value &value)
{
    if (!m_store)
        throw std::logic_error("addparm: the window has no figure yet");
    m_store->parm.set(key, value);
}

// Both draw the figure as it stands: no change.
void Fig2DCoreSNS::reset()
{
    if (canvas) {
        const QSignalBlocker quiet(canvas);
        canvas->fitToFigure();
        canvas->draw_idle();
    }
}

void Fig2DCoreSNS::autoscale()
{
    if (canvas) {
        const QSignalBlocker quiet(canvas);
        canvas->draw_idle();
    }
}

void Fig2DCoreSNS::onclick(const CanvasEvent &event)
{
    // Only a single right press opens the menu; nothing on the canvas is editable.
    if (!event.dblclick && event.button == 3)
        figcustomMenu();
}

std::string Fig2DCoreSNS::exportorvfig(const std::string &fname)
{
    return Fig2DCore::exportorvfig(fname);
}

OrvFigureWindow::Writer Fig2DCoreSNS::storedFigure(const std::string &figgroupPath)
{
    if (!m_store || !data)
        throw std::logic_error("the statistical figure has not been drawn, so it cannot be saved");
    auto form = std::make_shared<StoredForm>(figgroupPath);
    StoredGroup figgroup = form->root();
    figgroup.setAttribute("figtype", tag.contains("figtype") ? tag.at("figtype") : Value(""));
    figgroup.setAttribute("figbackend", figbackend);
    figgroup.setAttribute("figobjtype", figobjtype);
    figgroup.setAttribute("figurecatalog", Value(info));
    figgroup.setAttribute("plotparm", Value(m_store->parm));
    // Copies of the sheet's frames, which share its columns until the sheet writes them.
    form->put(figgroupPath + "/data", data->data());
    form->put(figgroupPath + "/htinfo", data->htinfo());
    return formWriter(std::move(form));
}

std::pair<ValueDict, ValueDict> storedStatParm(const Value &plotparm, const std::string &where)
{
    if (!plotparm.isDict())
        throw figfile::FormatError(where + ": \"plotparm\" is a " + plotparm.typeName() +
                                   ", not a dict");
    const auto entry = [&](const char *key) {
        const Value *v = plotparm.dict().find(key);
        if (!v)
            throw figfile::FormatError(where + ": \"plotparm\" has no \"" + key + "\"");
        if (!v->isDict())
            throw figfile::FormatError(where + ": \"plotparm\"[\"" + key + "\"] is a " +
                                       v->typeName() + ", not a dict");
        return v->dict();
    };
    return {entry("initdrawparm"), entry("figprops")};
}

void Fig2DCoreSNS::loadfig(h5::HDFStore &hf, const h5::Group &figgroup)
{
    const std::string &where = figgroup.path();
    // Everything is read and checked before drawing, so a damaged group draws nothing.
    Value plotparm;
    try {
        plotparm = figgroup.attribute("plotparm");
    } catch (const std::exception &) {
        // Written elsewhere with a norm object among the keywords: read it inert.
        plotparm = pickleLoadsRecords(figgroup.textAttribute("plotparm"), normRecords());
    }
    auto [initdrawparm, figprops] = storedStatParm(plotparm, where);
    for (auto &[key, v] : initdrawparm) {
        std::string at = where;
        at += ": \"initdrawparm\"[\"";
        at += key;
        at += "\"]";
        v = statNormSetting(v, at);
    }
    frame::Frame frame = hf.get(where + "/data");
    frame::Frame htinfo = hf.get(where + "/htinfo");
    auto sheet = std::make_shared<OrvArray>(std::move(frame), HeaderSource(std::move(htinfo)));
    drawparm = std::move(initdrawparm);
    _plot(PlotInput::fromBlock(sheet, PlotInput::Kind::Sheet));
    m_store->setFigprops(figprops);
}

} // namespace orvane::visualization
