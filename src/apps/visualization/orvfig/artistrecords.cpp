#include "apps/visualization/orvfig/artistrecords.h"

#include "apps/visualization/orvfig/artist/orvheatmap.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"

#include <stdexcept>

namespace orvane::visualization {

std::shared_ptr<FigArtist> ArtistKind::create() const
{
    if (!factory)
        throw std::runtime_error("the artist kind \"" + artisttype + "\" (" + className +
                                 ") is not available in this build");
    return factory();
}

namespace {

template <typename W> void builtKind(std::vector<ArtistKind> &t)
{
    for (ArtistKind &k : t)
        if (k.artisttype == W::kArtisttype)
            k.factory = [] { return std::make_shared<W>(); };
}

// The kinds whose wrappers are built; the others stay empty until theirs land.
void builtKinds(std::vector<ArtistKind> &t)
{
    builtKind<OrvLine2d>(t);
    // The heat map, kept apart from the kinds above so that additions do not collide.
    builtKind<OrvHeatmap>(t);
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

} // namespace orvane::visualization
