/*
 * Holds the tables that lead from a menu action to a figure type, and from the type to its window
 * class and kind of plot input. The action rows are fixed, while the class table starts empty and
 * is filled through registerFigureClass(). A request goes from figureAction() to the row's
 * figtype, which is then the key for figureClass() and figuredatasetstype(). The names are matched
 * as exact text, but for the one substring test in figuredatasetstype().
 */
#include "apps/visualization/figurecatalog.h"

#include <algorithm>
#include <deque>
#include <stdexcept>

namespace orvane::visualization {

namespace {

using Roles = std::vector<std::string>;
// Role lists that several rows share; each row holds its own copy.
const Roles XY{"X", "Y"}, Y{"Y"}, Z{"Z"}, XYE{"X", "Y", "yerr"};

// A deque: a type added later leaves the references figureClass() handed out valid.
std::deque<FigureClass> &classes()
{
    static std::deque<FigureClass> table;
    return table;
}

} // namespace

const std::vector<FigureAction> &fig2Dpool()
{
    static const std::vector<FigureAction> rows = {
        {"actionLinechart", "Linechart1ax", XY, "s"},
        {"actionStemchart", "Stemchart1ax", XY, "s"},
        {"actionStackchart", "Stackchart", XY, "s"},
        {"actionLineyoffset", "LineYoffset", XY, "s"},
        {"actionConfidenceellipsechart", "ConfidenceEllipse", XY, "s"},
        {"actionViolinchart", "Violin", Y, "s"},
        {"actionBoxchart", "Box", Y, "s"},
        {"actionEventchart", "Event", Y, "s"},
        {"actionScattering", "2DScattering1ax", XY, "s"},
        {"actionHistchart", "1DHist", Y, "m"},
        {"actionHistweightsPlot", "1DHistweighted", {"Y", "weights"}, "m"},
        {"actionPiechart", "Pie", XY, "m"},
        {"actionBarPlot", "BarPlot1ax", XYE, "s"},
        {"actionBarhchart", "Barhchart1ax", XYE, "s"},
        {"actionBarstackchart", "Barstackchart1ax", XYE, "s"},
        {"actionBarhstackchart", "Barhstackchart1ax", XYE, "s"},
        {"actionScatterkde", "Scatteringkde", {"X", "Y", "color", "size"}, "m"},
        {"actionScatterlabel", "Scatternlabel", {"X", "Y", "label"}, "m"},
        {"actionLineXYerror", "Linexyerror1ax", {"X", "Y", "xerr", "yerr"}, "s"},
        {"actionLineerrorband", "Lineerrorband1ax", XYE, "s"},
        {"actionLinetwinxy", "Linetwinxy", XYE, "s"},
        {"actionLinesharedx", "Linesharedx", XYE, "m"},
        {"actionLinehistcombo", "Linehistcombo", XYE, "s"},
        {"actionScatterDist", "Scatterkdehist", {"X", "Y", "color"}, "s"},
        {"actionScHist", "Scattermargins", XY, "s"},
        {"actionHist2d", "Hist2d", XY, "m"},
        {"actionKdechart", "Kdechart", Z, "s"},
        {"actionPcolorMesh", "Pcolormeshchart", Z, "s"},
        {"actionHeatmap", "Heatmap", Z, "s"},
        {"actionFramedhist", "Framedhist", Z, "s"},
        {"actionContour", "Contourchart", Z, "s"},
        {"actionContourfill", "Contourfillchart", Z, "s"},
        {"actionImshow", "Imshow", Z, "s"},
        {"actionsnsdisp", "SNS_DIS", Y, "s"},
        {"actionsnspair", "SNS_PAIR", Y, "m"},
        {"actionsnsviolin", "SNS_Violin", XY, "s"},
        {"actionsnsregchart", "SNS_regplot", XY, "s"},
        {"actionpsdform", "psdplot", Y, "s"},
        {"actioncustomplot", "customplot", Y, "s"},
    };
    return rows;
}

const std::vector<FigureAction> &fig3Dpool()
{
    static const std::vector<FigureAction> rows = {
        {"action3dLine", "3DLine", {"X", "Y", "Z"}, "s"},
        {"action3dScatter", "3DScattering", {"X", "Y", "Z"}, "s"},
        {"action3dwireframe", "Wireframe3D", Z, "s"},
        {"action3dsurface", "Surface3D", Z, "s"},
        {"actionBar3D", "Bar3D", XY, "s"},
    };
    return rows;
}

// Searches the 2-D rows before the 3-D ones and returns the first exact match. The pointer stays
// valid because both tables are constant statics.
const FigureAction *figureAction(const std::string &action)
{
    for (const auto *pool : {&fig2Dpool(), &fig3Dpool()})
        for (const FigureAction &a : *pool)
            if (a.action == action)
                return &a;
    return nullptr;
}

// The live table, not a copy. A registration that appends a row invalidates iterators over it,
// though not references to its rows.
const std::deque<FigureClass> &figattrsnew()
{
    return classes();
}

const FigureClass &figureClass(const std::string &figtype)
{
    for (const FigureClass &c : classes())
        if (c.figtype == figtype)
            return c;
    throw std::out_of_range("KeyError: '" + figtype + "'");
}

void registerFigureClass(FigureClass c)
{
    // A known type is overwritten in its place, so the order of the table stays and a reference
    // taken earlier shows the new row.
    for (FigureClass &k : classes())
        if (k.figtype == c.figtype) {
            k = std::move(c);
            return;
        }
    classes().push_back(std::move(c));
}

// A type can stand here although its menu row names roles: "Violin" lists Y there and is still
// MeshData.
const std::vector<std::string> &meshdataTypes()
{
    static const std::vector<std::string> t = {
        "Pcolormeshchart", "Contourchart", "Contourfillchart", "Imshow", "Framedhist",
        "Heatmap",         "Kdechart",     "Violin",           "Box",    "Wireframe3D",
        "Surface3D",       "Event"};
    return t;
}

const std::vector<std::string> &snsdataTypes()
{
    static const std::vector<std::string> t = {"SNS_DIS", "SNS_PAIR", "SNS_Violin"};
    return t;
}

// The tests run in order and the first match decides. The first asks whether the type is part of
// "1DHist", so "1DHist" gives ColData, while "1DHistweighted" is longer than that text and falls
// through to Roles. The empty name is kept out because find() would match it at position 0; it
// ends as Roles too.
DataKind figuredatasetstype(const std::string &figtype)
{
    // "colData" holds one text, so membership is being a part of it.
    if (!figtype.empty() && std::string("1DHist").find(figtype) != std::string::npos)
        return DataKind::ColData;
    const auto in = [&figtype](const std::vector<std::string> &v) {
        return std::find(v.begin(), v.end(), figtype) != v.end();
    };
    if (in(meshdataTypes()))
        return DataKind::MeshData;
    if (in(snsdataTypes()))
        return DataKind::SnsData;
    return DataKind::Roles;
}

} // namespace orvane::visualization
