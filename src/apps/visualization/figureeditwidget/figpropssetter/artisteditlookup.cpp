/*
 * Maps the name of an artist kind to the factory of its settings panel. The rows of a static table
 * are turned once, on first use, into the registry, and both lookups scan that one list:
 * findPanelKind answers null for an unknown name, and panelKind builds on it to throw instead. A
 * row without a factory gets FallbackPanel, which shows the settings as a tree and needs
 * writesetting before its readsetting reports the tree's content.
 */
#include "apps/visualization/figureeditwidget/figpropssetter/artisteditlookup.h"

#include "apps/visualization/figureeditwidget/artistsetter/barpatchstyler.h"
#include "apps/visualization/figureeditwidget/artistsetter/barprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/boxprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/contourprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/ellipseprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/errorbarprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/eventprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/framedhistprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/hist2dprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/histprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/linefillprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/lineprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/pcmprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/pieprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/polygonprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/scatterprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/sckdeprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/snsdispprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/stemprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/violinprefs.h"
#include "apps/visualization/figureeditwidget/figpropssetter/figpropeditor.h"

#include <QVBoxLayout>

#include <stdexcept>

namespace orvane::visualization {

namespace {

SettingPanel *fallback(const ValueDict &settingparm, QWidget *parent)
{
    return new FallbackPanel(settingparm, parent);
}

std::optional<ValueDict> askDistribution(const ValueDict &setting, QWidget *parent)
{
    // The dialog is a temporary: it lives until getValue has returned and is destroyed at the end
    // of the statement.
    return SNSDISEditer(setting, parent).getValue();
}

template <class Panel> SettingPanel *make(const ValueDict &settingparm, QWidget *parent)
{
    // Each instantiation is a plain function whose address fits Row::make, so a class used here
    // needs a constructor taking the settings and a parent. The caller gets a raw pointer; with a
    // null parent no QObject owns the panel.
    return new Panel(settingparm, parent);
}

std::vector<PanelKind> table()
{
    // panelClass is text written by hand, not derived from the template argument: the "histmesh"
    // row says "FrameHiststyler" but builds a Framedhiststyler. A new row must set both.
    struct Row {
        const char *kind;
        const char *panelClass;
        bool needsHost;
        SettingPanel *(*make)(const ValueDict &, QWidget *) = nullptr; // none: fallback
        std::optional<ValueDict> (*ask)(const ValueDict &, QWidget *) = nullptr;
    };
    // Order is part of the registry: "Figure Options" and the tests walk it as listed.
    static const Row rows[] = {
        {"SNS_DIS", "SNSDISEditer", true, nullptr, askDistribution},
        {"Line2d_fill", "Linefillstyler", false, make<Linefillstyler>},
        {"Hist2d", "Hist2dstyler", false, make<Hist2dstyler>},
        {"Line2d", "Linestyler", false, make<Linestyler>},
        {"histpatch", "Histstyler", false, make<Histstyler>},
        {"Framedhist", "FrameHiststyler", false, make<Framedhiststyler>},
        {"polygon", "Polygonstyler", false, make<Polygonstyler>},
        {"polygonv2", "Polygonstyler2", false, make<Polygonstyler2>},
        {"kdePolygon", "KDEPolygonEditer", false, make<KDEPolygonstyler>},
        {"stackpolygon", "KDEPolygonEditer", false, make<KDEPolygonstyler>},
        {"histmesh", "FrameHiststyler", false, make<Framedhiststyler>},
        {"scatterkde", "SCEditer", false, make<SCEditer>},
        {"scatterkde2", "SCEditer2", false, make<SCEditer2>},
        {"scatter", "Scatterstyler", false, make<Scatterstyler>},
        {"barpatch", "Barpatchstyler", false, make<Barpatchstyler>},
        {"errorbar", "Errorbarstyler", false, make<Errorbarstyler>},
        {"barpatchsets", "BarPatchSetsEditer", false, make<BarPatchSetsEditer>},
        {"quadmesh", "Pcmstyler", false, make<Pcmstyler>},
        {"colormesh", "Pcmstyler", false, make<Pcmstyler>},
        {"heatmesh", "Pcmstyler", false, make<Pcmstyler>},
        {"QuadContourSet", "ContourEditer", false, make<ContourEditer>},
        {"QuadContourSetfill", "ContourEditer", false, make<ContourEditer>},
        {"violin", "Violinstyler", false, make<Violinstyler>},
        {"box", "Boxstyler", false, make<Boxstyler>},
        {"ellipse", "Ellipsestyler", true, make<Ellipsestyler>},
        {"ev", "EventEditer", false, make<EventEditer>},
        {"stem", "Stemstyler", false, make<Stemstyler>},
        {"pie", "Piestyler", false, make<Piestyler>},
        {"scatter3d", "Scatterstyler", false, make<Scatterstyler>},
        {"line3d", "Linestyler", false, make<Linestyler>},
        {"surface3d", "Pcmstyler", false, make<Pcmstyler>},
    };
    std::vector<PanelKind> out;
    out.reserve(std::size(rows));
    // Only the "SNS_DIS" row lacks a factory and has a dialog. The other kinds come out with an
    // empty ask, which must be tested before use, since calling an empty std::function throws
    // std::bad_function_call.
    for (const Row &r : rows)
        out.push_back({r.kind, r.panelClass, r.make ? r.make : fallback, r.needsHost,
                       r.ask ? PanelKind::Ask(r.ask) : PanelKind::Ask()});
    return out;
}

} // namespace

const std::vector<PanelKind> &artristparmEditer()
{
    // A function-local static is built on the first call, even when threads race for it. The
    // vector is const afterwards, so references and pointers to its rows stay valid until static
    // objects are destroyed at exit.
    static const std::vector<PanelKind> registry = table();
    return registry;
}

const PanelKind *findPanelKind(const std::string &kind)
{
    // The match is exact and case-sensitive, so "Stem" finds nothing; were a kind listed twice,
    // the earlier row would win.
    for (const PanelKind &k : artristparmEditer())
        if (k.kind == kind)
            return &k;
    return nullptr;
}

const PanelKind &panelKind(const std::string &kind)
{
    if (const PanelKind *k = findPanelKind(kind))
        return *k;
    throw std::out_of_range("artist kind \"" + kind + "\" has no settings panel");
}

FallbackPanel::FallbackPanel(const ValueDict &settingparm, QWidget *parent)
    : SettingPanel(settingparm, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The editor, like the layout, is a child of the panel and is deleted with it.
    editor = new ValueTreeEditor(this);
    layout->addWidget(editor);
}

void FallbackPanel::writesetting()
{
    editor->setRecord(settingparm);
    // Set after setRecord has returned: if a first load throws, the flag stays false and
    // readsetting still hands back settingparm.
    m_loaded = true;
}

ValueDict FallbackPanel::readsetting() const
{
    // Never loaded: the tree is empty, and reading it would drop every setting.
    return m_loaded ? editor->record() : settingparm;
}

} // namespace orvane::visualization
