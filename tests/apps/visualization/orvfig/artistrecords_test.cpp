#include "apps/visualization/orvfig/artistrecords.h"

#include <gtest/gtest.h>

#include <set>

using namespace orvane::visualization;

TEST(Artistrecords, holdsTheTwentyNineKindsExactly)
{
    const auto &kinds = Artistobj::obj();
    ASSERT_EQ(kinds.size(), 29u);
    std::set<std::string> keys, classes;
    for (const ArtistKind &k : kinds) {
        keys.insert(k.artisttype);
        classes.insert(k.className);
        EXPECT_EQ(&Artistobj::get(k.artisttype), &k);
    }
    EXPECT_EQ(keys.size(), 29u);
    EXPECT_EQ(classes.size(), 29u);

    // The kind table: each wrapper file registers its own row, and together they keep this
    // order and these names.
    const std::pair<const char *, const char *> table[] = {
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
    for (size_t i = 0; i < std::size(table); ++i) {
        EXPECT_EQ(kinds[i].artisttype, table[i].first) << i;
        EXPECT_EQ(kinds[i].className, table[i].second) << i;
        // The record's factory makes a wrapper of its own kind.
        EXPECT_EQ(kinds[i].create()->artisttype(), table[i].first);
    }
    // Only the reference marks borrow a panel: the line's and the polygon's.
    for (const ArtistKind &k : kinds) {
        const std::string expected = k.artisttype == "InfLine"   ? "Line2d"
                                     : k.artisttype == "InfSpan" ? "polygon"
                                                                 : k.artisttype;
        EXPECT_EQ(k.panelKind(), expected) << k.artisttype;
    }

    const std::pair<const char *, const char *> easilyConfused[] = {
        {"quadmesh", "OrvImshow"},        {"colormesh", "OrvColormesh"},
        {"histmesh", "OrvFrmeHist"},      {"heatmesh", "OrvHeatmap"},
        {"QuadContourSet", "OrvContour"}, {"QuadContourSetfill", "OrvContourfill"},
        {"Line2d", "OrvLine2d"},          {"ev", "OrvEvent"},
    };
    for (const auto &[key, cls] : easilyConfused)
        EXPECT_EQ(Artistobj::get(key).className, cls) << key;
    for (const char *notAKind : {"line2d", "Line2D", "scatterkde", "barpatch", "errorbar", ""})
        EXPECT_THROW(Artistobj::get(notAKind), std::out_of_range) << notAKind;
}

namespace {
struct Probe : FigArtist {
    std::string artisttype() const override { return "TextNote"; }
    void remove() override {}
};
} // namespace

TEST(Artistrecords, createsOnlyProvidedKinds)
{
    // Every kind comes with its wrapper; one taken out fails naming kind and class.
    for (const ArtistKind &k : Artistobj::obj())
        EXPECT_TRUE(k.factory) << k.artisttype;
    const auto surface = Artistobj::get("surface3d").factory;
    Artistobj::provide("surface3d", {});
    try {
        Artistobj::get("surface3d").create();
        ADD_FAILURE() << "a kind without its wrapper made one";
    } catch (const std::logic_error &e) {
        EXPECT_NE(std::string(e.what()).find("\"surface3d\" (OrvSurface)"), std::string::npos);
    }
    Artistobj::provide("surface3d", surface);
    EXPECT_EQ(Artistobj::get("surface3d").create()->artisttype(), "surface3d");
    // Built kinds come with their factory; a replacement is put back afterwards.
    EXPECT_EQ(Artistobj::get("TextNote").create()->artisttype(), "TextNote");
    const auto built = Artistobj::get("TextNote").factory;
    Artistobj::provide("TextNote", [] { return std::make_shared<Probe>(); });
    EXPECT_TRUE(std::dynamic_pointer_cast<Probe>(Artistobj::get("TextNote").create()));
    Artistobj::provide("TextNote", built);
    EXPECT_THROW(Artistobj::provide("note", {}), std::out_of_range);
}
