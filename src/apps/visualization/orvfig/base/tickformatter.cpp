/*
 * Labels ticks with a scaled value between a prefix and a suffix. An installed formatter has no
 * parameters of its own and goes through the one-argument scalling to the process-wide holder at
 * each label, while detached copies the holder into the new formatter, so later changes no longer
 * reach it. orvfuncformater offers one shared instance under its display name.
 */
#include "apps/visualization/orvfig/base/tickformatter.h"

#include <stdexcept>

namespace orvane::visualization {

funcformater &funcparm()
{
    static funcformater holder;
    return holder;
}

std::string scalling(const Value &x, const funcformater &p)
{
    const Value &f = p.scalfactor;
    if (!f.isNumber() || !x.isNumber())
        throw std::invalid_argument("Scale Factor: unsupported operand type(s) for *: '" +
                                    x.typeName() + "' and '" + f.typeName() + "'");
    // int * int stays int; anything with a float is a float, as in Python.
    const Value product = (x.isFloat() || f.isFloat()) ? Value(x.toDouble() * f.toDouble())
                                                       : Value(x.toInt() * f.toInt());
    // Ticks arrive as doubles, so with a factor of 2 the tick 3.0 reads "6.0", not "6".
    return p.prefix + product.str() + p.suffix;
}

std::string scalling(const Value &x)
{
    return scalling(x, funcparm());
}

ScaleFactorFormatter::ScaleFactorFormatter()
    : plot::FuncFormatter([](double x, std::optional<int>) { return scalling(x); })
{
}

std::unique_ptr<plot::Formatter> ScaleFactorFormatter::detached() const
{
    auto copy = std::make_unique<ScaleFactorFormatter>(*this);
    // Detaching an already detached formatter keeps the parameters it holds.
    if (!copy->m_held)
        copy->m_held = funcparm();
    return copy;
}

std::string ScaleFactorFormatter::operator()(double x, std::optional<int>) const
{
    return m_held ? scalling(x, *m_held) : scalling(x);
}

const std::vector<std::pair<std::string, std::shared_ptr<const plot::FuncFormatter>>> &
orvfuncformater()
{
    static const std::vector<std::pair<std::string, std::shared_ptr<const plot::FuncFormatter>>>
        table{{"Scale Factor", std::make_shared<ScaleFactorFormatter>()}};
    return table;
}

} // namespace orvane::visualization
