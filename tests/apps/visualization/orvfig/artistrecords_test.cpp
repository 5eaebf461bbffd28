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
    EXPECT_EQ(kinds.front().artisttype, "barpatchsets");
    EXPECT_EQ(kinds.back().artisttype, "wireframe3d");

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
