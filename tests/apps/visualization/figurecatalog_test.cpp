/*
 * Checks the lookups that turn action names and figure types into catalog entries and kinds of
 * input, and the rule that pairs X columns with Y columns. The lookups need no window, and the
 * pairing is fed small inputs built by role.
 */
#include "apps/visualization/figurecatalog.h"
#include "apps/visualization/plotinput.h"

#include <gtest/gtest.h>

#include <set>

using namespace orvane;
using namespace orvane::visualization;

TEST(FigureCatalog, tablesAndLookups)
{
    EXPECT_EQ(fig2Dpool().size(), 39u);
    EXPECT_EQ(fig3Dpool().size(), 5u);
    // The window classes register from the window layer (figuretypes_test checks them).
    EXPECT_EQ(figureAction("actionBarPlot")->figtype, "BarPlot1ax");
    // An unknown action gives a null pointer rather than an exception, so a caller has to test the
    // result.
    EXPECT_EQ(figureAction("actionNope"), nullptr);
    EXPECT_EQ(figureAction("action3dsurface")->figtype, "Surface3D");
    EXPECT_EQ(figuredatasetstype("1DHist"), DataKind::ColData);
    EXPECT_EQ(figuredatasetstype("1DHistweighted"), DataKind::Roles);
    EXPECT_EQ(figuredatasetstype("Box"), DataKind::MeshData);
    EXPECT_EQ(figuredatasetstype("SNS_PAIR"), DataKind::SnsData);
    EXPECT_EQ(figuredatasetstype("3DLine"), DataKind::Roles);
}

TEST(FigureCatalog, xyPairingRule)
{
    auto col = [](double v) { return OrvSeriers({Value(v)}, {"n", "X", "", "float64"}); };
    PlotInput none;
    EXPECT_THROW(pairXY(none), std::invalid_argument);
    PlotInput noX = PlotInput::fromRoles({{"Y", {col(1)}}});
    // A missing X role and an X role without columns are told apart: each has its own exact
    // message.
    try {
        pairXY(noX);
        FAIL();
    } catch (const std::invalid_argument &e) {
        EXPECT_EQ(std::string(e.what()), "No selected column is labelled 'X'; set a "
                                         "column's label to 'X' with Set Label As");
    }
    PlotInput emptyX = PlotInput::fromRoles({{"X", {}}, {"Y", {col(1)}}});
    try {
        pairXY(emptyX);
        FAIL();
    } catch (const std::invalid_argument &e) {
        EXPECT_EQ(std::string(e.what()), "one X and Y must be selected at least!");
    }
    const auto pairs =
        pairXY(PlotInput::fromRoles({{"X", {col(1)}}, {"Y", {col(2), col(3), col(4)}}}));
    // A single X is shared by each Y in order, so three Y columns give three pairs and the last
    // holds 1 and 4.
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(numbers(pairs[2].first), std::vector<double>{1});
    EXPECT_EQ(numbers(pairs[2].second), std::vector<double>{4});
}
