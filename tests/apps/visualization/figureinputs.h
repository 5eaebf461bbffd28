/*
 * Supplies literal numbers and scripted answers so that a test can draw a figure kind without data
 * files or a person at the dialogs. The column helpers feed the role-based builders, the builders
 * fill the table behind inputs(), and a test looks a type up there, calls the stored function and
 * loads the result. answer() has to run before each draw, because it refills the queues of the
 * test's ScriptedDrawAsker for that one type. DefaultAsker and answerCustomLayout() are set up
 * once for a whole run. Table and scripts use the same type strings as keys, so a new type needs
 * an input and, if it asks something, a script as well.
 */
#pragma once

// One small input per creatable figure kind, shared by the tests that draw every kind.

#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/plotterprotocol.h"
#include "apps/visualization/specialfig/userlayoutfigure.h"
#include "utils/orvbase/orvarray.h"
#include "widget/basewidget/asker.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orvane::visualization::figureinputs {

// The header's second entry is "X" for every column made here, even one filed under "Y" or "yerr";
// the role comes from the key the column is given in fromRoles.
inline OrvSeriers column(const std::string &name, std::vector<double> v)
{
    return OrvSeriers(frame::Series(frame::Column::float64(std::move(v)), Value(name)),
                      ValueList{Value(name), Value("X"), Value("pA"), Value("float64")});
}

// The series itself gets no name, unlike those of column(); "label" appears only in the header.
inline OrvSeriers labels(std::vector<int64_t> v)
{
    return OrvSeriers(frame::Series(frame::Column::int64(std::move(v))),
                      ValueList{Value("label"), Value("label"), Value(""), Value("int64")});
}

// Takes Values instead of doubles, so strings such as "p1" can stand on the X axis of the bar
// types; the header's last entry is "object" to match.
inline OrvSeriers names(ValueList v)
{
    return OrvSeriers(frame::Series(frame::Column::fromValues(std::move(v)), Value("Pore")),
                      ValueList{Value("Pore"), Value("X"), Value(""), Value("object")});
}

inline PlotInput field()
{
    // Filled row by row to match the 5 x 4 shape passed below. In column 0 the sine is 0, which
    // leaves 0.1 * r, so that column reads 0, 0.1, 0.2, 0.3, 0.4.
    std::vector<double> cells;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c)
            cells.push_back(std::sin(0.6 * c) * std::cos(0.5 * r) + 0.1 * r);
    return PlotInput::fromBlock(OrvArray::fromMatrix(cells, 5, 4));
}

inline PlotInput y()
{
    // Y alone, without X. The value 3 occurs twice, so the histogram drawn from it has a repeated
    // value to count.
    return PlotInput::fromRoles({{"Y", {column("a", {1, 3, 2, 4, 3})}}});
}

inline PlotInput xyerr()
{
    // Two Y columns share one yerr column. All the columns have four entries; keep their lengths
    // equal when changing one.
    return PlotInput::fromRoles({{"X", {column("t", {0, 1, 2, 3})}},
                                 {"Y", {column("a", {1, 3, 2, 4}), column("b", {2, 1, 4, 3})}},
                                 {"yerr", {column("ea", {0.5, 0.25, 1, 0.5})}}});
}

inline PlotInput bars()
{
    // The same roles as xyerr(), but X holds strings, so it suits the types that draw categories
    // and not those that need numeric X.
    return PlotInput::fromRoles(
        {{"X", {names({Value("p1"), Value("p2"), Value("p3"), Value("p4")})}},
         {"Y", {column("a", {1, 3, 2, 4}), column("b", {2, 1, 4, 3})}},
         {"yerr", {column("e", {1, 1, 1, 1})}}});
}

inline PlotInput xyz()
{
    return PlotInput::fromRoles({{"X", {column("t", {0, 1, 2, 3})}},
                                 {"Y", {column("a", {3, 1, 2, 0})}},
                                 {"Z", {column("d", {5, 6, 4, 1})}}});
}

inline PlotInput xy()
{
    return PlotInput::fromRoles({{"X", {column("t", {0, 1, 2, 3})}},
                                 {"Y", {column("a", {1, 3, 2, 4}), column("b", {2, 1, 4, 3})}}});
}

// The input each window class draws from; a type missing here fails the test by name.
inline const std::map<std::string, std::function<PlotInput()>> &inputs()
{
    // Built on the first call and kept for the process. The entries are functions and not finished
    // inputs, so each call builds a new PlotInput and one test cannot alter what the next one
    // loads.
    static const std::map<std::string, std::function<PlotInput()>> table{
        {"Linechart1ax", xy},
        {"Stemchart1ax", xy},
        {"Stackchart", xy},
        {"LineYoffset", xy},
        {"Scatternlabel",
         [] {
             // One label per point: the first two points carry 0, the last two carry 1.
             return PlotInput::fromRoles({{"X", {column("t", {1, 2, 3, 4})}},
                                          {"Y", {column("a", {4, 2, 3, 1})}},
                                          {"label", {labels({0, 0, 1, 1})}}});
         }},
        {"Event",
         [] {
             const std::vector<double> cells{1, 2, 3, 4, 5, 6, 7, 8, 9};
             return PlotInput::fromBlock(OrvArray::fromMatrix(cells, 3, 3));
         }},
        {"Kdechart",
         [] {
             // Read as five rows of two, so the first row is (1.0, 0.1) and the columns are 1, 2,
             // 3, 4, 3.5 and 0.1, 0.4, 0.2, 0.9, 0.3.
             const std::vector<double> cells{1.0, 0.1, 2.0, 0.4, 3.0, 0.2, 4.0, 0.9, 3.5, 0.3};
             return PlotInput::fromBlock(OrvArray::fromMatrix(cells, 5, 2));
         }},
        {"nanoporeplot",
         [] {
             // Passed as a table, with the columns found by the names "Current" and "Time" and not
             // by role. The times are not in ascending order.
             return PlotInput::fromTable(frame::Frame::fromColumns(
                 {{Value("Current"), frame::Column::float64({100, 120, 90, 110, 105, 98})},
                  {Value("Time"), frame::Column::float64({1, 2, 1.5, 3, 2.2, 1.1})}}));
         }},
        {"customplot", [] { return PlotInput{}; }},
        {"2DScattering1ax", xy},
        {"ConfidenceEllipse", xy},
        {"Scatteringkde",
         [] {
             return PlotInput::fromRoles({{"X", {column("t", {0, 1, 2, 3, 4, 6})}},
                                          {"Y", {column("a", {1, 3, 2, 5, 4, 7})}},
                                          {"color", {column("c", {6, 5, 4, 3, 2, 1})}}});
         }},
        {"1DHist", y},
        {"1DHistweighted",
         [] {
             // One weight per Y value, by position: the two 3s weigh 2 and 1, so together they
             // count 3 of a total of 6.
             return PlotInput::fromRoles({{"Y", {column("a", {1, 3, 2, 4, 3})}},
                                          {"weights", {column("w", {1, 2, 1, 1, 1})}}});
         }},
        {"Pie",
         [] {
             return PlotInput::fromRoles(
                 {{"X", {column("n", {1, 2, 3, 4})}}, {"Y", {column("a", {1, 3, 2, 4})}}});
         }},
        {"BarPlot1ax", bars},
        {"Barhchart1ax", bars},
        {"Barstackchart1ax", bars},
        {"Barhstackchart1ax", bars},
        {"Lineerrorband1ax", xyerr},
        {"Linetwinxy", xyerr},
        {"Linesharedx", xyerr},
        {"Linehistcombo", xyerr},
        {"Scattermargins", xy},
        {"Framedhist", field},
        {"Hist2d",
         [] {
             return PlotInput::fromRoles(
                 {{"X", {column("t", {0, 1, 2, 3, 5})}}, {"Y", {column("a", {1, 3, 2, 4, 3})}}});
         }},
        {"Histfitline1ax",
         [] {
             // Each role gets the same series twice, which gives two X and two Y columns with
             // repeated names.
             OrvSeriers current = column("Current", {1, 2, 3, 4});
             OrvSeriers density = column("Density", {0.1, 0.4, 0.3, 0.2});
             return PlotInput::fromRoles({{"X", {current, current}}, {"Y", {density, density}}});
         }},
        {"Pcolormeshchart", field},
        {"Heatmap", field},
        {"Contourchart", field},
        {"Contourfillchart", field},
        {"Imshow", field},
        {"Violin", field},
        {"Box", field},
        {"3DScattering", xyz},
        {"3DLine", xyz},
        {"Wireframe3D", field},
        {"Surface3D", field},
        {"Scatterkdehist",
         [] {
             return PlotInput::fromRoles({{"X", {column("t", {0, 1, 2, 3, 4, 6})}},
                                          {"Y", {column("a", {1, 3, 2, 5, 4, 7})}}});
         }},
        {"TimeFreq",
         [] {
             // This kind takes loose items instead of columns, so kind and items are set by hand
             // and the order of the four items matters. The first is a 2 x 3 nested list with a
             // -INFINITY cell, so a non-finite value also goes through drawing, saving and
             // reopening.
             PlotInput p;
             p.kind = PlotInput::Kind::Items;
             p.items = {
                 Value::list({Value::list({1.0, 2.0, 3.0}), Value::list({-INFINITY, 5.0, 4.0})}),
                 Value::tuple({0.0, 0.3, 10.0, 20.0}), Value::list({1.0, 3.0, 2.0, 4.0}),
                 Value(10.0)};
             return p;
         }},
        {"SNS_regplot", xy},
        {"SNS_Violin",
         [] {
             // The same numbers as for Kdechart, but marked Kind::Sheet.
             const std::vector<double> cells{1.0, 0.1, 2.0, 0.4, 3.0, 0.2, 4.0, 0.9, 3.5, 0.3};
             return PlotInput::fromBlock(OrvArray::fromMatrix(cells, 5, 2), PlotInput::Kind::Sheet);
         }},
        {"SNS_PAIR",
         [] {
             const std::vector<double> cells{1.0, 0.1, 2.0, 0.4, 3.0, 0.2, 4.0, 0.9, 3.5, 0.3};
             return PlotInput::fromBlock(OrvArray::fromMatrix(cells, 5, 2), PlotInput::Kind::Sheet);
         }},
        {"SNS_DIS",
         [] {
             const std::vector<double> cells{1.0, 0.1, 2.0, 0.4, 3.0, 0.2, 4.0, 0.9, 3.5, 0.3};
             return PlotInput::fromBlock(OrvArray::fromMatrix(cells, 5, 2), PlotInput::Kind::Sheet);
         }},
    };
    return table;
}

// The answers a type asks for while drawing, beyond Cancel.
inline void answer(ScriptedDrawAsker &a, const std::string &figtype)
{
    // Every queue is emptied first, since an answer left over from the previous type would
    // otherwise be handed to this one.
    a.integers.clear();
    // Four empty entries, each standing for Cancel, are queued for types that ask for a choice.
    a.choices.assign(4, std::nullopt);
    a.pies.clear();
    a.boxes.clear();
    a.meshes.clear();
    a.drawparms.clear();
    a.asked.clear();
    if (figtype == "Pie")
        a.pies.push_back(ValueDict{{"explode", Value()}, {"autopct", "%1.1f%%"}});
    if (figtype == "Box")
        a.boxes.push_back(ValueDict{{"notch", false}, {"showmeans", false}, {"vert", false}});
    // These three types get the same mesh settings; Heatmap, also drawn from field(), gets none.
    if (figtype == "Pcolormeshchart" || figtype == "Wireframe3D" || figtype == "Surface3D")
        a.meshes.push_back(ValueDict{{"xlabel", "None"},
                                     {"ylabel", "RowIndex"},
                                     {"annot", false},
                                     {"fmt", ".2g"},
                                     {"trs", true}});
    // Put in front of the four Cancels, so the queue holds five entries with "y" first.
    if (figtype == "Linetwinxy")
        a.choices.push_front("y");
    if (figtype == "SNS_Violin")
        a.drawparms.push_back(ValueDict{
            {"x", Value()}, {"y", Value()}, {"hue", Value()}, {"bw", "scott"}, {"inner", "box"}});
    if (figtype == "SNS_PAIR")
        a.drawparms.push_back(ValueDict{{"x_vars", Value()},
                                        {"y_vars", Value()},
                                        {"vars", Value()},
                                        {"hue", Value()},
                                        {"palette", "tab10"},
                                        {"kind", "scatter"},
                                        {"diag_kind", "auto"},
                                        {"height", 2.5},
                                        {"aspect", 1.0},
                                        {"corner", false},
                                        {"dropna", false}});
    // "col0" is also the column that Displot proposes by itself for a plain matrix.
    if (figtype == "SNS_DIS")
        a.drawparms.push_back(ValueDict{
            {"x", "col0"}, {"kind", "hist"}, {"bins", 4}, {"stat", "density"}, {"kde", true}});
}

// Picks the offered default of every question a figure asks while it draws.
struct DefaultAsker : gui::Asker {
    std::optional<QString> item(QWidget *, const QString &, const QString &,
                                const QStringList &items, int current, bool) override
    {
        // QStringList::value() gives an empty string when the index is out of range, so this
        // returns an answer in every case and never a cancel.
        return items.value(current);
    }
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &,
                                        const QString &, QMessageBox::StandardButtons) override
    {
        // Ok is returned whichever buttons were offered.
        return QMessageBox::Ok;
    }
};

// The custom layout's answer: two axes, one above the other, on a 16 x 8 canvas.
inline void answerCustomLayout()
{
    // askLayout belongs to the class and not to one window, so this answer stays in force for
    // every CustomPlot drawn afterwards.
    CustomPlot::askLayout = [](QWidget *) {
        // In each axes entry the first pair spans columns and the second rows: both lie in column
        // 0, "ax0" in row 0 and "ax1" in row 1, on a grid of 1 column by 2 rows.
        CustomPlot::Answer a{{{"ax0", {0, 0}, {0, 0}}, {"ax1", {0, 0}, {1, 1}}},
                             {"default", "default"},
                             {1, 2},
                             {16.0, 8.0}};
        return std::pair<bool, std::optional<CustomPlot::Answer>>{true, a};
    };
}

} // namespace orvane::visualization::figureinputs
