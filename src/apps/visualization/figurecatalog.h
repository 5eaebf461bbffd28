#pragma once

#include <deque>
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

// One figure type: the window class that draws it, that class's module, and how to make the
// window. The windows live above this layer, so each type is registered with its window by
// provideBuiltFigures() (figureentry.h) before the first figure opens.
struct FigureClass {
    std::string figtype;
    std::string className;
    std::string module;
    std::function<OrvPlotter *()> make;
};

// The row of a type whose window class is T.
template <class T>
FigureClass windowKind(std::string figtype, std::string className, std::string module)
{
    return {std::move(figtype), std::move(className), std::move(module),
            []() -> OrvPlotter * { return new T; }};
}

// The 2-D (39 rows) and 3-D (5 rows) figure actions, in menu order.
const std::vector<FigureAction> &fig2Dpool();
const std::vector<FigureAction> &fig3Dpool();
// The row of an action object name, or null (the request then ends without a figure).
const FigureAction *figureAction(const std::string &action);

// Figure type -> window class: the 44 registered types, family by family. Three menu types
// have no class ("Linexyerror1ax", "psdplot", "Bar3D").
const std::deque<FigureClass> &figattrsnew();
// The class of a type; throws std::out_of_range "KeyError: '<type>'" when it has none.
const FigureClass &figureClass(const std::string &figtype);
// Adds a type, or replaces the row of the same type.
void registerFigureClass(FigureClass c);

// The figure types whose plot input is no role dictionary.
enum class DataKind { Roles, ColData, MeshData, SnsData };
const std::vector<std::string> &meshdataTypes();
const std::vector<std::string> &snsdataTypes();
// The data kind of a type, tested as the sheet window does: "colData" by being a part of
// the text "1DHist", then "meshdata", then "snsdata".
DataKind figuredatasetstype(const std::string &figtype);

} // namespace orvane::visualization
