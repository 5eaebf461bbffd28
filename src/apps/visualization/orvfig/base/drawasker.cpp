/*
 * Routes the questions asked while drawing through one process-wide pointer to the current asker.
 * The ask functions fetch that asker on every call, substitute a default when the answer is empty,
 * and then derive or check the result. The pointer starts at a base object that answers nothing,
 * so drawing code can ask before setDrawAsker has been called. The scripted asker and the scope
 * class swap in queued answers and put the earlier asker back.
 */
#include "apps/visualization/orvfig/base/drawasker.h"

#include <stdexcept>

namespace orvane::visualization {

namespace {

DrawAsker &baseAsker()
{
    static DrawAsker base;
    return base;
}

// Returns a reference to the pointer itself, so setDrawAsker can reseat it by assignment.
DrawAsker *&current()
{
    static DrawAsker *in = &baseAsker();
    return in;
}

template <class T> std::optional<T> takeFront(std::deque<std::optional<T>> &q)
{
    // Swapping moves the front entry out before it is popped. A queued nullopt and an empty queue
    // both give an empty result, but the queued one is used up.
    std::optional<T> v;
    if (!q.empty()) {
        v.swap(q.front());
        q.pop_front();
    }
    return v;
}

std::string checkedChoice(const std::optional<std::string> &answer, const DrawChoice &q,
                          const std::string &what)
{
    // The preselected item is looked up even when an answer exists, so q.current must always be a
    // valid index; at() throws std::out_of_range otherwise.
    const std::string a = answer.value_or(q.items.at(size_t(q.current)));
    for (const std::string &item : q.items)
        if (a == item)
            return a;
    std::string allowed;
    for (const std::string &item : q.items)
        allowed += (allowed.empty() ? "'" : ", '") + item + "'";
    throw std::invalid_argument(what + ": '" + a + "' is not one of " + allowed);
}

} // namespace

std::optional<int> DrawAsker::integer(QObject *, const std::string &, const std::string &, int, int,
                                      int)
{
    return std::nullopt;
}

std::optional<std::string> DrawAsker::choice(QObject *, const DrawChoice &)
{
    return std::nullopt;
}

std::optional<ValueDict> DrawAsker::pieParams(QObject *, int)
{
    return std::nullopt;
}

std::optional<ValueDict> DrawAsker::colormeshParams(QObject *)
{
    return std::nullopt;
}

std::optional<ValueDict> DrawAsker::boxParams(QObject *)
{
    return std::nullopt;
}

std::optional<ValueDict> DrawAsker::drawparm(QObject *, const std::string &, const ValueDict &)
{
    return std::nullopt;
}

DrawAsker &drawAsker()
{
    return *current();
}

void setDrawAsker(DrawAsker *replacement)
{
    // Mapping null to the base asker keeps the pointer non-null, which drawAsker() relies on when
    // it dereferences it. The replacement is not owned and must outlive its use here.
    current() = replacement ? replacement : &baseAsker();
}

std::pair<int, int> askColumnGrid(QObject *parent, int nums)
{
    if (nums <= 1)
        return {nums <= 0 ? 0 : 1, 1};
    const int cols =
        drawAsker().integer(parent, "Set columns", "Enter colum num:", 2, 0, nums).value_or(2);
    if (cols < 0)
        throw std::invalid_argument("column count: " + std::to_string(cols) +
                                    " is negative; give 0 (all on one axes) or more");
    if (cols == 0)
        return {1, 1};
    // Integer ceiling: 5 plots in 2 columns give (5 + 2 - 1) / 2 = 3 rows. Zero columns must have
    // returned already, or this would divide by zero.
    return {(nums + cols - 1) / cols, cols};
}

std::string askTwinAxis(QObject *parent)
{
    // The field is editable: a typed text is kept as given, and any text but "x" twins y.
    const DrawChoice q{"Set twin x or y", "twin:", {"x", "y"}, 0, true};
    return drawAsker().choice(parent, q).value_or("x");
}

std::string askRasterOrientation(QObject *parent)
{
    const DrawChoice q{
        "Set Plot orientation", "orientation:", {"horizontal", "vertical"}, 0, false};
    return checkedChoice(drawAsker().choice(parent, q), q, "orientation");
}

std::optional<int> ScriptedDrawAsker::integer(QObject *, const std::string &title,
                                              const std::string &label, int, int, int)
{
    asked.push_back(title + "|" + label);
    return takeFront(integers);
}

std::optional<std::string> ScriptedDrawAsker::choice(QObject *, const DrawChoice &q)
{
    asked.push_back(q.title + "|" + q.label);
    return takeFront(choices);
}

std::optional<ValueDict> ScriptedDrawAsker::pieParams(QObject *, int wedges)
{
    asked.push_back("pie");
    // Recorded even when no answer is queued, so entries line up with the "pie" entries in asked.
    pieWedges.push_back(wedges);
    return takeFront(pies);
}

std::optional<ValueDict> ScriptedDrawAsker::colormeshParams(QObject *)
{
    asked.push_back("colormesh");
    return takeFront(meshes);
}

std::optional<ValueDict> ScriptedDrawAsker::boxParams(QObject *)
{
    asked.push_back("box");
    return takeFront(boxes);
}

std::optional<ValueDict> ScriptedDrawAsker::drawparm(QObject *, const std::string &kind,
                                                     const ValueDict &)
{
    asked.push_back("drawparm|" + kind);
    return takeFront(drawparms);
}

// The previous asker is saved in the initializer list, before the body replaces it. Nested scopes
// must therefore end in reverse order.
DrawAskerScope::DrawAskerScope(DrawAsker &a) : m_previous(&drawAsker())
{
    setDrawAsker(&a);
}

DrawAskerScope::~DrawAskerScope()
{
    setDrawAsker(m_previous);
}

} // namespace orvane::visualization
