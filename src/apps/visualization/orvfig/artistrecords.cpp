#include "apps/visualization/orvfig/artistrecords.h"

#include "apps/visualization/orvfig/artist/orvbarpatch.h"
#include "apps/visualization/orvfig/artist/orvbox.h"
#include "apps/visualization/orvfig/artist/orvcolormesh.h"
#include "apps/visualization/orvfig/artist/orvcontour.h"
#include "apps/visualization/orvfig/artist/orvellipse.h"
#include "apps/visualization/orvfig/artist/orvevplot.h"
#include "apps/visualization/orvfig/artist/orvfigtext.h"
#include "apps/visualization/orvfig/artist/orvframedhist.h"
#include "apps/visualization/orvfig/artist/orvheatmap.h"
#include "apps/visualization/orvfig/artist/orvhist2d.h"
#include "apps/visualization/orvfig/artist/orvhistpatch.h"
#include "apps/visualization/orvfig/artist/orvimshow.h"
#include "apps/visualization/orvfig/artist/orvinfline.h"
#include "apps/visualization/orvfig/artist/orvinfspan.h"
#include "apps/visualization/orvfig/artist/orvkdepolygon.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/orvlinewithfill.h"
#include "apps/visualization/orvfig/artist/orvpie.h"
#include "apps/visualization/orvfig/artist/orvscatter.h"
#include "apps/visualization/orvfig/artist/orvscatterkde.h"
#include "apps/visualization/orvfig/artist/orvstackpg.h"
#include "apps/visualization/orvfig/artist/orvstem.h"
#include "apps/visualization/orvfig/artist/orvtextnote.h"
#include "apps/visualization/orvfig/artist/orvviolin.h"
#include "apps/visualization/orvfig/artist3d/orvline3d.h"
#include "apps/visualization/orvfig/artist3d/orvscatter3d.h"
#include "apps/visualization/orvfig/artist3d/orvsurface.h"
#include "apps/visualization/orvfig/artist3d/orvwireframe.h"

#include <stdexcept>

namespace orvane::visualization {

std::shared_ptr<FigArtist> ArtistKind::create() const
{
    if (!factory)
        throw std::logic_error("the artist kind \"" + artisttype + "\" (" + className +
                               ") has no wrapper installed");
    return factory();
}

namespace {

template <typename W> void builtKind(std::vector<ArtistKind> &t)
{
    for (ArtistKind &k : t)
        if (k.artisttype == W::kArtisttype)
            k.factory = [] { return std::make_shared<W>(); };
}

// Every kind's wrapper.
void builtKinds(std::vector<ArtistKind> &t)
{
    builtKind<OrvLine2d>(t);
    builtKind<OrvHistPatch>(t);
    builtKind<OrvScatter>(t);
    builtKind<OrvInfLine>(t);
    builtKind<OrvInfSpan>(t);
    builtKind<OrvTextNote>(t);
    builtKind<OrvFigText>(t);
    // The heat map, kept apart from the kinds above so that additions do not collide.
    builtKind<OrvHeatmap>(t);
    // The line family.
    builtKind<OrvStem>(t);
    builtKind<OrvStackPg>(t);
    builtKind<OrvEvent>(t);
    builtKind<OrvLine2dfill>(t);
    // The distribution family.
    builtKind<OrvKDEPolygons>(t);
    // The field family.
    builtKind<OrvImshow>(t);
    builtKind<OrvContour>(t);
    builtKind<OrvContourfill>(t);
    builtKind<OrvColormesh>(t);
    builtKind<OrvScatterKDE>(t);
    builtKind<OrvHist2d>(t);
    builtKind<OrvBoxPatch>(t);
    builtKind<OrvViolin>(t);
    builtKind<OrvFrmeHist>(t);
    // Bars.
    builtKind<OrvBarpatch>(t);
    builtKind<OrvPie>(t);
    builtKind<OrvEllipse>(t);
    // The 3-D family.
    builtKind<OrvScatter3d>(t);
    builtKind<OrvLine3d>(t);
    builtKind<Orvwireframe>(t);
    builtKind<OrvSurface>(t);
}

} // namespace

std::vector<ArtistKind> &Artistobj::table()
{
    static std::vector<ArtistKind> kinds = [] {
        const std::pair<const char *, const char *> rows[] = {
            {"barpatchsets", "OrvBarpatch"},
            {"box", "OrvBoxPatch"},
            {"QuadContourSetfill", "OrvContourfill"},
            {"QuadContourSet", "OrvContour"},
            {"ellipse", "OrvEllipse"},
            {"ev", "OrvEvent"},
            {"histmesh", "OrvFrmeHist"},
            {"heatmesh", "OrvHeatmap"},
            {"Hist2d", "OrvHist2d"},
            {"Line2d", "OrvLine2d"},
            {"histpatch", "OrvHistPatch"},
            {"quadmesh", "OrvImshow"},
            {"kdePolygon", "OrvKDEPolygons"},
            {"Line2d_fill", "OrvLine2dfill"},
            {"colormesh", "OrvColormesh"},
            {"pie", "OrvPie"},
            {"scatterkde2", "OrvScatterKDE"},
            {"scatter", "OrvScatter"},
            {"stackpolygon", "OrvStackPg"},
            {"stem", "OrvStem"},
            {"violin", "OrvViolin"},
            {"InfLine", "OrvInfLine"},
            {"InfSpan", "OrvInfSpan"},
            {"FigText", "OrvFigText"},
            {"TextNote", "OrvTextNote"},
            {"scatter3d", "OrvScatter3d"},
            {"line3d", "OrvLine3d"},
            {"surface3d", "OrvSurface"},
            {"wireframe3d", "Orvwireframe"},
        };
        std::vector<ArtistKind> t;
        for (const auto &[key, cls] : rows)
            t.push_back({key, cls, {}});
        builtKinds(t);
        return t;
    }();
    return kinds;
}

const std::vector<ArtistKind> &Artistobj::obj()
{
    return table();
}

const ArtistKind &Artistobj::get(const std::string &name)
{
    for (const ArtistKind &k : table())
        if (k.artisttype == name)
            return k;
    throw std::out_of_range("KeyError: '" + name + "'");
}

void Artistobj::provide(const std::string &name, std::function<std::shared_ptr<FigArtist>()> f)
{
    const_cast<ArtistKind &>(get(name)).factory = std::move(f);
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
