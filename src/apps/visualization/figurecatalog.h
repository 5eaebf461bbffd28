#pragma once

#include <functional>
#include <string>
#include <vector>

namespace orvane::visualization {

class OrvPlotter;

// One figure action of the main window's menus: its figure type, the data roles its plot
// input may carry, and whether it has one ("s") or several ("m") axes.
struct FigureAction {
    std::string action;
    std::string figtype;
    std::vector<std::string> datalabel;
    std::string axesgrid;
};

// One figure type and the window class that draws it. The windows live above this layer, so
// `make` is installed by provideBuiltFigures() (figureentry.h) before the first figure opens.
struct FigureClass {
    std::string figtype;
    std::string className;
    std::string module;
    std::function<OrvPlotter *()> make;
};

// The 2-D (39 rows) and 3-D (5 rows) figure actions, in menu order.
const std::vector<FigureAction> &fig2Dpool();
const std::vector<FigureAction> &fig3Dpool();
// The row of an action object name, or null (the request then ends without a figure).
const FigureAction *figureAction(const std::string &action);

// Figure type -> window class, 44 entries in table order. Three menu types have no class
// ("Linexyerror1ax", "psdplot", "Bar3D").
const std::vector<FigureClass> &figattrsnew();
// The class of a type; throws std::out_of_range "KeyError: '<type>'" when it has none.
const FigureClass &figureClass(const std::string &figtype);
// Installs the window class of a listed type once it is built; std::out_of_range otherwise.
void provideFigureClass(const std::string &figtype, std::function<OrvPlotter *()> make);

// The figure types whose plot input is no role dictionary.
enum class DataKind { Roles, ColData, MeshData, SnsData };
const std::vector<std::string> &meshdataTypes();
const std::vector<std::string> &snsdataTypes();
// The data kind of a type, tested as the sheet window does: "colData" by being a part of
// the text "1DHist", then "meshdata", then "snsdata".
DataKind figuredatasetstype(const std::string &figtype);

} // namespace orvane::visualization
