#include "apps/visualization/figurecatalog.h"

#include <algorithm>
#include <stdexcept>

namespace orvane::visualization {

namespace {

using Roles = std::vector<std::string>;
const Roles XY{"X", "Y"}, Y{"Y"}, Z{"Z"}, XYE{"X", "Y", "yerr"};

std::vector<FigureClass> &classes()
{
    static std::vector<FigureClass> table = [] {
        const char *const t[][3] = {
            {"Linechart1ax", "Linechart", "linechart"},
            {"LineYoffset", "LineYoffsetplot", "lineoffsetstack"},
            {"2DScattering1ax", "Scattering", "scatterchart"},
            {"ConfidenceEllipse", "Confidenceellipsechart", "ellipsechart"},
            {"1DHist", "Histchart", "histchart"},
            {"1DHistweighted", "Histchartweighted", "histchartweighted"},
            {"Stackchart", "Stackchart", "stackchart"},
            {"Stemchart1ax", "Stemchart", "stemchart"},
            {"Pie", "Piechart", "piechart"},
            {"BarPlot1ax", "Barplot", "barhchart"},
            {"Barhchart1ax", "Barplot", "barhchart"},
            {"Barstackchart1ax", "Barplot", "barhchart"},
            {"Barhstackchart1ax", "Barplot", "barhchart"},
            {"Scatteringkde", "Scatteringkde", "scatterchartkde"},
            {"Lineerrorband1ax", "Lineerrorband", "lineerrorband"},
            {"Linetwinxy", "Linetwinxy", "linetwinaxes"},
            {"Linesharedx", "Linesharedx", "linesharedx"},
            {"Linehistcombo", "Linehistcombo", "linehistcombo"},
            {"Scattermargins", "Scattermargins", "scattermargins"},
            {"Scatternlabel", "ScatterNlabel", "scatterlabelled"},
            {"Framedhist", "Framedhist", "framedhist"},
            {"Hist2d", "Hist2dchart", "hist2dchart"},
            {"Histfitline1ax", "Histfitlinechart", "histfitlinechart"},
            {"Pcolormeshchart", "Pcolormeshchart", "pcolormeshchart"},
            {"Heatmap", "Heatmapchart", "heatmapchart"},
            {"Contourchart", "Contourchart", "contourchart"},
            {"Contourfillchart", "Contourfillchart", "contourfillchart"},
            {"Imshow", "Imshowchart", "imshowchart"},
            {"Violin", "Violinchart", "violinchart"},
            {"Box", "Boxchart", "boxchart"},
            {"Event", "Eventchart", "eventchart"},
            {"SNS_DIS", "Displot", "snsdischart"},
            {"SNS_PAIR", "Pairplot", "snspairchart"},
            {"SNS_Violin", "Snsviolinchart", "snsviolinchart"},
            {"SNS_regplot", "Snsregchart", "snsregchart"},
            {"Scatterkdehist", "Scatterkdehistchart", "scatterdensity"},
            {"Kdechart", "Kdechart", "kdechart"},
            {"TimeFreq", "Timefreqchart", "timefreqchart"},
            {"3DScattering", "Scattering3D", "scatter3dchart"},
            {"3DLine", "Line3D", "line3dchart"},
            {"Wireframe3D", "Wireframe3dchart", "wireframe3dchart"},
            {"Surface3D", "Surface3dchart", "surface3dchart"},
            {"nanoporeplot", "NanoporePlot", "poreinfofigure"},
            {"customplot", "CustomPlot", "userlayoutfigure"},
        };
        std::vector<FigureClass> out;
        for (const auto &row : t)
            out.push_back({row[0], row[1], row[2], {}});
        return out;
    }();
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

const FigureAction *figureAction(const std::string &action)
{
    for (const auto *pool : {&fig2Dpool(), &fig3Dpool()})
        for (const FigureAction &a : *pool)
            if (a.action == action)
                return &a;
    return nullptr;
}

const std::vector<FigureClass> &figattrsnew()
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

void provideFigureClass(const std::string &figtype, std::function<OrvPlotter *()> make)
{
    const_cast<FigureClass &>(figureClass(figtype)).make = std::move(make);
}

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
