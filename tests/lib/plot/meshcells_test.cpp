// The mesh cells of the field kinds: edges around centres (ends mirrored, a lone centre a unit
// cell), unit-cell centres, the transpose, category ticks, the text colour on a cell, and a
// table drawn as labelled unit cells with its values written in them.

#include "lib/plot/meshcells.h"

#include "lib/plot/figure.h"
#include "lib/plot/ticker.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane;
using namespace orvane::plot;

TEST(PlotMeshCells, edgesSurroundTheirCentres)
{
    const std::vector<std::pair<std::vector<double>, std::vector<double>>> cases = {
        {{}, {}},
        {{2}, {1.5, 2.5}},
        {{0, 1, 3}, {-0.5, 0.5, 2, 4}},
        {{3, 1}, {4, 2, 0}}, // descending centres keep their direction
    };
    for (const auto &[centres, edges] : cases)
        EXPECT_EQ(nearestEdges(centres), edges) << centres.size();
    EXPECT_EQ(cellCentres(3), (std::vector<double>{0.5, 1.5, 2.5}));
    // 2 x 3, row-major, turned into 3 x 2.
    EXPECT_EQ(transposed({1, 2, 3, 4, 5, 6}, 2, 3), (std::vector<double>{1, 4, 2, 5, 3, 6}));
}

TEST(PlotMeshCells, textsBecomeTickedCategoriesAndNumbersStay)
{
    Figure fig(4, 3);
    Axes *ax = fig.add_subplot();
    EXPECT_EQ(categoryPositions({Value(0.5), Value(int64_t(2))}, ax->xaxis),
              (std::vector<double>{0.5, 2}));
    EXPECT_EQ(dynamic_cast<FixedLocator *>(ax->xaxis.majorLocator.get()), nullptr);
    // One text makes the whole axis categorical; a number among texts is named by its str().
    EXPECT_EQ(categoryPositions({Value("a"), Value(int64_t(7)), Value("c")}, ax->yaxis),
              (std::vector<double>{0, 1, 2}));
    auto *fmt = dynamic_cast<FixedFormatter *>(ax->yaxis.majorFormatter.get());
    ASSERT_NE(fmt, nullptr);
    ASSERT_NE(dynamic_cast<FixedLocator *>(ax->yaxis.majorLocator.get()), nullptr);
    EXPECT_EQ((*fmt)(0, 0), "a");
    EXPECT_EQ((*fmt)(0, 1), "7");
    EXPECT_EQ((*fmt)(0, 2), "c");
}

TEST(PlotMeshCells, textReadsOnTheCell)
{
    const Rgba black{0, 0, 0, 1}, white{1, 1, 1, 1};
    const std::vector<std::pair<Rgba, Rgba>> cases = {
        {black, white},
        {white, black},
        {{1, 1, 0, 1}, black},       // yellow is light
        {{0, 0, 1, 1}, white},       // blue is dark
        {{0.5, 0.5, 0.5, 1}, white}, // mid grey: luminance 0.214, below the threshold
        {{0.8, 0.8, 0.8, 1}, black},
    };
    for (const auto &[cell, text] : cases)
        EXPECT_EQ(textColorOn(cell), text) << cell.r << " " << cell.g << " " << cell.b;
}

TEST(PlotMeshCells, tableCellsPutTheFirstRowOnTopAndWriteTheirValues)
{
    Figure fig(4, 3);
    Axes *ax = fig.add_subplot();
    // 2 rows x 3 columns; the NaN cell gets no text.
    const std::vector<double> v{0, 1, NAN, 3, 4, 5};
    QuadMesh *mesh = drawTableCells(*ax, v, {"a", "b", "c"}, {"r0", "r1"});
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(ax->get_xlim(), std::make_pair(0.0, 3.0));
    EXPECT_EQ(ax->get_ylim(), std::make_pair(2.0, 0.0));
    auto *xf = dynamic_cast<FixedFormatter *>(ax->xaxis.majorFormatter.get());
    auto *yf = dynamic_cast<FixedFormatter *>(ax->yaxis.majorFormatter.get());
    ASSERT_TRUE(xf && yf);
    EXPECT_EQ((*xf)(0, 2), "c");
    EXPECT_EQ((*yf)(0, 1), "r1");
    const std::vector<Text *> texts = annotateCells(*ax, *mesh, v, 2, 3, ".1f");
    // Column by column, rows within.
    std::vector<std::string> written;
    written.reserve(texts.size());
    for (const Text *t : texts)
        written.push_back(t->text);
    EXPECT_EQ(written, (std::vector<std::string>{"0.0", "3.0", "1.0", "4.0", "5.0"}));
    EXPECT_EQ(texts[0]->x, 0.5);
    EXPECT_EQ(texts[1]->y, 1.5);
    EXPECT_EQ(texts[0]->ha, "center");
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i]->color,
                  textColorOn(mesh->cellColor(size_t(texts[i]->y), size_t(texts[i]->x))));
}
