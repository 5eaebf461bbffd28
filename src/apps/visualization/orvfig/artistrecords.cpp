#include "apps/visualization/orvfig/artistrecords.h"

#include "apps/visualization/orvfig/artist/orvcontour.h"
#include "apps/visualization/orvfig/artist/orvcontourfill.h"
#include "apps/visualization/orvfig/artist/orvellipse.h"
#include "apps/visualization/orvfig/artist/orvhistpatch.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/orvscatter.h"
#include "apps/visualization/orvfig/artist3d/orvline3d.h"
#include "apps/visualization/orvfig/artist3d/orvscatter3d.h"
#include "apps/visualization/orvfig/artist3d/orvsurface.h"
#include "apps/visualization/orvfig/artist3d/orvwireframe.h"

#include <deque>
#include <stdexcept>

namespace orvane::visualization {

std::shared_ptr<FigArtist> ArtistKind::create() const
{
    if (!factory)
        throw std::logic_error("the artist kind \"" + artisttype + "\" (" + className +
                               ") has no wrapper installed");
    return factory();
}

// The built-in kinds, each registered at the end of its wrapper's file. Called here rather
// than from static objects so that the linker keeps every one and the order stays fixed.
void registerBarpatchKinds(ArtistKindAdder add);
void registerBoxKinds(ArtistKindAdder add);
void registerContourfillKinds(ArtistKindAdder add);
void registerContourKinds(ArtistKindAdder add);
void registerEllipseKinds(ArtistKindAdder add);
void registerEventKinds(ArtistKindAdder add);
void registerFramedHistKinds(ArtistKindAdder add);
void registerHeatmapKinds(ArtistKindAdder add);
void registerHist2dKinds(ArtistKindAdder add);
void registerLine2dKinds(ArtistKindAdder add);
void registerHistPatchKinds(ArtistKindAdder add);
void registerImshowKinds(ArtistKindAdder add);
void registerKdePolygonKinds(ArtistKindAdder add);
void registerLineWithFillKinds(ArtistKindAdder add);
void registerColormeshKinds(ArtistKindAdder add);
void registerPieKinds(ArtistKindAdder add);
void registerScatterKdeKinds(ArtistKindAdder add);
void registerScatterKinds(ArtistKindAdder add);
void registerStackPolygonKinds(ArtistKindAdder add);
void registerStemKinds(ArtistKindAdder add);
void registerViolinKinds(ArtistKindAdder add);
void registerInfLineKinds(ArtistKindAdder add);
void registerInfSpanKinds(ArtistKindAdder add);
void registerFigTextKinds(ArtistKindAdder add);
void registerTextNoteKinds(ArtistKindAdder add);
void registerScatter3dKinds(ArtistKindAdder add);
void registerLine3dKinds(ArtistKindAdder add);
void registerSurfaceKinds(ArtistKindAdder add);
void registerWireframeKinds(ArtistKindAdder add);

namespace {

std::deque<ArtistKind> &kindTable()
{
    // A deque: a kind added later leaves the references get() handed out valid.
    static std::deque<ArtistKind> kinds;
    return kinds;
}

void install(ArtistKind kind)
{
    for (ArtistKind &k : kindTable())
        if (k.artisttype == kind.artisttype) {
            k = std::move(kind);
            return;
        }
    kindTable().push_back(std::move(kind));
}

} // namespace

std::deque<ArtistKind> &Artistobj::table()
{
    static const bool built = [] {
        const ArtistKindAdder add = install;
        registerBarpatchKinds(add);
        registerBoxKinds(add);
        registerContourfillKinds(add);
        registerContourKinds(add);
        registerEllipseKinds(add);
        registerEventKinds(add);
        registerFramedHistKinds(add);
        registerHeatmapKinds(add);
        registerHist2dKinds(add);
        registerLine2dKinds(add);
        registerHistPatchKinds(add);
        registerImshowKinds(add);
        registerKdePolygonKinds(add);
        registerLineWithFillKinds(add);
        registerColormeshKinds(add);
        registerPieKinds(add);
        registerScatterKdeKinds(add);
        registerScatterKinds(add);
        registerStackPolygonKinds(add);
        registerStemKinds(add);
        registerViolinKinds(add);
        registerInfLineKinds(add);
        registerInfSpanKinds(add);
        registerFigTextKinds(add);
        registerTextNoteKinds(add);
        registerScatter3dKinds(add);
        registerLine3dKinds(add);
        registerSurfaceKinds(add);
        registerWireframeKinds(add);
        return true;
    }();
    (void)built;
    return kindTable();
}

const std::deque<ArtistKind> &Artistobj::obj()
{
    return table();
}

const ArtistKind *Artistobj::find(const std::string &name)
{
    for (const ArtistKind &k : table())
        if (k.artisttype == name)
            return &k;
    return nullptr;
}

const ArtistKind &Artistobj::get(const std::string &name)
{
    if (const ArtistKind *k = find(name))
        return *k;
    throw std::out_of_range("KeyError: '" + name + "'");
}

void Artistobj::provide(const std::string &name, std::function<std::shared_ptr<FigArtist>()> f)
{
    const_cast<ArtistKind &>(get(name)).factory = std::move(f);
}

void Artistobj::registerKind(ArtistKind kind)
{
    table();
    install(std::move(kind));
}

std::shared_ptr<OrvLine2d> Artistobj::createline2d(std::shared_ptr<XYData> plotdata, plot::Axes *ax,
                                                   NamePair longnames, NamePair units,
                                                   std::string name)
{
    auto w = std::make_shared<OrvLine2d>(std::move(name), std::move(plotdata), ax,
                                         std::move(longnames), std::move(units));
    w->create();
    return w;
}

std::shared_ptr<OrvHistPatch> Artistobj::createhistpatch(std::shared_ptr<HistData> plotdata,
                                                         plot::Axes *ax, std::string longname,
                                                         std::string unit, std::string orientation,
                                                         std::string name)
{
    auto w = std::make_shared<OrvHistPatch>(std::move(name), std::move(plotdata), ax,
                                            std::move(longname), std::move(unit), Value(),
                                            std::move(orientation));
    w->create();
    return w;
}

std::shared_ptr<OrvScatter> Artistobj::createscatter(std::shared_ptr<XYData> plotdata,
                                                     plot::Axes *ax, NamePair longnames,
                                                     NamePair units, std::string name)
{
    auto w = std::make_shared<OrvScatter>(std::move(name), std::move(plotdata), ax,
                                          std::move(longnames), std::move(units));
    w->create();
    return w;
}

std::shared_ptr<OrvEllipse> Artistobj::createllipse(std::shared_ptr<const XYData> plotdata,
                                                    plot::Axes *ax, NamePair longnames,
                                                    NamePair units, std::string name)
{
    auto w = std::make_shared<OrvEllipse>(std::move(name), std::move(plotdata), ax,
                                          std::move(longnames), std::move(units));
    w->create();
    return w;
}

std::shared_ptr<OrvScatter3d> Artistobj::createscatter3d(std::shared_ptr<XYZData> plotdata,
                                                         plot::Axes *ax, NameTriple longnames,
                                                         NameTriple units, std::string name)
{
    auto w = std::make_shared<OrvScatter3d>(std::move(name), std::move(plotdata), ax,
                                            std::move(longnames), std::move(units));
    w->create();
    return w;
}

std::shared_ptr<OrvLine3d> Artistobj::createline3d(std::shared_ptr<XYZData> plotdata,
                                                   plot::Axes *ax, NameTriple longnames,
                                                   NameTriple units, std::string name)
{
    auto w = std::make_shared<OrvLine3d>(std::move(name), std::move(plotdata), ax,
                                         std::move(longnames), std::move(units));
    w->create();
    return w;
}

std::shared_ptr<Orvwireframe> Artistobj::createwireframe(OrvArrayPtr plotdata, plot::Axes *ax,
                                                         std::string name)
{
    auto w = std::make_shared<Orvwireframe>(std::move(name), std::move(plotdata), ax);
    w->create();
    return w;
}

std::shared_ptr<OrvSurface> Artistobj::createsurface(OrvArrayPtr plotdata, plot::Axes *ax,
                                                     std::string name)
{
    auto w = std::make_shared<OrvSurface>(std::move(name), std::move(plotdata), ax);
    w->create();
    return w;
}

std::shared_ptr<OrvContourfill> Artistobj::createcontourfill(std::shared_ptr<const ZData> plotdata,
                                                             plot::Axes *ax, std::string name)
{
    auto w = std::make_shared<OrvContourfill>(std::move(name), std::move(plotdata), ax);
    w->create();
    return w;
}

} // namespace orvane::visualization
