#pragma once

#include "lib/value/value.h"

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QObject;

namespace orvane::visualization {

// An item choice asked while drawing: the dialog's title and label, the items and the one
// preselected, and whether a typed text is accepted.
struct DrawChoice {
    std::string title, label;
    std::vector<std::string> items;
    int current = 0;
    bool editable = false;
};

// The questions plotters and artist wrappers ask while drawing (grid column count, twin
// axis, raster orientation, pie and box settings), through one face so that tests answer
// them. Every answer may be empty: the user cancelled. `parent` is the window asking, or null.
// The base class answers as a cancelled dialog would (no window shows); the workbench
// installs the one that shows the real dialogs.
class DrawAsker {
public:
    virtual ~DrawAsker() = default;
    virtual std::optional<int> integer(QObject *parent, const std::string &title,
                                       const std::string &label, int value, int minimum,
                                       int maximum);
    virtual std::optional<std::string> choice(QObject *parent, const DrawChoice &question);
    // The first-draw settings of a pie chart of `wedges` wedges, or of a box plot.
    virtual std::optional<ValueDict> pieParams(QObject *parent, int wedges = 0);
    virtual std::optional<ValueDict> boxParams(QObject *parent);
    // The "Colormesh Init" answers of a colour mesh: {"xlabel", "ylabel", "annot", "fmt",
    // "trs"}.
    virtual std::optional<ValueDict> colormeshParams(QObject *parent);
    // The drawing keywords (`drawparm`) of a statistical figure of kind `kind` ("SNS_DIS",
    // "SNS_PAIR", "SNS_VIOLIN"), asked with its settings {"baseparm", "datalist"}.
    virtual std::optional<ValueDict> drawparm(QObject *parent, const std::string &kind,
                                              const ValueDict &setting);
};

// The asker in use; setDrawAsker(nullptr) restores the base one.
DrawAsker &drawAsker();
void setDrawAsker(DrawAsker *replacement);

// The questions themselves, asked through drawAsker() and checked.
// The rows and columns of a grid of `nums` plots: one plot or none asks nothing ((1, 1) or
// (0, 1)); otherwise the column count is asked ("Set columns", preset 2, at most `nums`,
// Cancel gives 2); 0 overlays every plot on one axes (1, 1); rows are nums / columns rounded
// up. A negative count throws std::invalid_argument naming it.
std::pair<int, int> askColumnGrid(QObject *parent, int nums);
// The twin kind ("Set twin x or y", editable, "x" preselected; Cancel gives "x"): the text as
// the user left it.
std::string askTwinAxis(QObject *parent);
// "horizontal" or "vertical" ("Set Plot orientation"; Cancel gives "horizontal"); any other
// answer throws std::invalid_argument naming it.
std::string askRasterOrientation(QObject *parent);

// A test double: answers from queues (an empty queue answers as Cancel) and records every
// question as "title|label".
class ScriptedDrawAsker : public DrawAsker {
public:
    std::deque<std::optional<int>> integers;
    std::deque<std::optional<std::string>> choices;
    std::deque<std::optional<ValueDict>> pies, boxes, meshes, drawparms;
    std::vector<std::string> asked;

    std::optional<int> integer(QObject *, const std::string &title, const std::string &label, int,
                               int, int) override;
    std::optional<std::string> choice(QObject *, const DrawChoice &q) override;
    std::optional<ValueDict> pieParams(QObject *, int wedges = 0) override;
    // The wedge count of each pie question, in order.
    std::vector<int> pieWedges;
    std::optional<ValueDict> boxParams(QObject *) override;
    std::optional<ValueDict> colormeshParams(QObject *) override;
    std::optional<ValueDict> drawparm(QObject *, const std::string &kind,
                                      const ValueDict &setting) override;
};

// Installs a scripted asker for the scope of a test and restores the previous one.
class DrawAskerScope {
public:
    explicit DrawAskerScope(DrawAsker &a);
    ~DrawAskerScope();
    DrawAskerScope(const DrawAskerScope &) = delete;
    DrawAskerScope &operator=(const DrawAskerScope &) = delete;

private:
    DrawAsker *m_previous;
};

} // namespace orvane::visualization
