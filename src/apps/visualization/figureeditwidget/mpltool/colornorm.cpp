/*
 * Turns keyword settings into one of the plot library's norm objects, checking them the way Python
 * checks a call. A settings dictionary goes through the one-argument makeNorm, which unpacks kind
 * and keywords, to the two-argument one, which picks the class by kind. There each branch first
 * builds a Kwargs from the names its class takes, so a stray keyword throws before a value is
 * read, and then draws the constructor arguments through it. No state is kept between calls.
 */
#include "apps/visualization/figureeditwidget/mpltool/colornorm.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace orvane::visualization {

const std::vector<std::string> &basenormalize()
{
    return plot::normNames();
}

namespace {

// Keyword access in Python's calling rules: only the listed names, required ones present.
class Kwargs {
public:
    // The whole dictionary is checked up front, and a single name outside `allowed` stops the
    // build: "clip" passes for PowerNorm but throws for TwoSlopeNorm, whose list lacks it.
    Kwargs(const std::string &kind, const ValueDict &value, std::vector<std::string> allowed)
        : m_kind(kind), m_value(value)
    {
        for (const auto &[key, v] : value)
            if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
                throw std::invalid_argument(
                    kind + ".__init__() got an unexpected keyword argument '" + key + "'");
    }
    // None counts as absent here, so {"linscale": None} makes numberOr return its fallback and
    // optNumber return nothing.
    const Value *get(const char *key) const
    {
        const Value *v = m_value.find(key);
        return v && !v->isNone() ? v : nullptr;
    }
    // Unlike get, this does not treat None as absent: the key only has to exist, and the caller's
    // own type check decides about the value.
    const Value &required(const char *key) const
    {
        const Value *v = m_value.find(key);
        if (!v)
            throw std::invalid_argument(m_kind + ".__init__() missing 1 required argument: '" +
                                        key + "'");
        return *v;
    }
    double number(const Value &v, const char *key) const
    {
        if (!v.isNumber())
            throw std::invalid_argument(m_kind + ": '" + key + "' must be a number, not " +
                                        v.typeName());
        return v.toDouble();
    }
    // An empty result tells the norm that no limit was given, which is different from a limit of
    // 0; a value that is present but not a number still throws.
    std::optional<double> optNumber(const char *key) const
    {
        const Value *v = get(key);
        return v ? std::optional<double>(number(*v, key)) : std::nullopt;
    }
    double numberOr(const char *key, double fallback) const
    {
        return optNumber(key).value_or(fallback);
    }
    // Absent and None both read as false. Other values go by toBool, with no type check of their
    // own.
    bool flag(const char *key) const
    {
        const Value *v = get(key);
        return v && v->toBool();
    }

private:
    // Held by reference, so a Kwargs must not outlive the kind and dictionary it was built from.
    // In makeNorm it is a local, and both arguments belong to the caller.
    const std::string &m_kind;
    const ValueDict &m_value;
};

// The match is exact and case-sensitive: "both" gives E::Both, while "Both" throws.
plot::BoundaryNorm::Extend extendOf(const std::string &e)
{
    using E = plot::BoundaryNorm::Extend;
    if (e == "neither")
        return E::Neither;
    if (e == "min")
        return E::Min;
    if (e == "max")
        return E::Max;
    if (e == "both")
        return E::Both;
    throw std::invalid_argument("BoundaryNorm: 'extend' must be one of 'neither', 'min', "
                                "'max', 'both', not '" +
                                e + "'");
}

} // namespace

std::unique_ptr<plot::Norm> makeNorm(const std::string &normtype, const ValueDict &value)
{
    if (normtype == "Normalize" || normtype == "LogNorm") {
        Kwargs kw(normtype, value, {"vmin", "vmax", "clip"});
        if (normtype == "Normalize")
            return std::make_unique<plot::Normalize>(kw.optNumber("vmin"), kw.optNumber("vmax"),
                                                     kw.flag("clip"));
        return std::make_unique<plot::LogNorm>(kw.optNumber("vmin"), kw.optNumber("vmax"),
                                               kw.flag("clip"));
    }
    if (normtype == "SymLogNorm") {
        // Only linthresh must be given: {"linthresh": 2} alone builds the norm with linscale 1.0,
        // base 10, no limits and clip off.
        Kwargs kw(normtype, value, {"linthresh", "linscale", "vmin", "vmax", "clip", "base"});
        return std::make_unique<plot::SymLogNorm>(
            kw.number(kw.required("linthresh"), "linthresh"), kw.numberOr("linscale", 1.0),
            kw.optNumber("vmin"), kw.optNumber("vmax"), kw.flag("clip"), kw.numberOr("base", 10));
    }
    if (normtype == "PowerNorm") {
        Kwargs kw(normtype, value, {"gamma", "vmin", "vmax", "clip"});
        return std::make_unique<plot::PowerNorm>(kw.number(kw.required("gamma"), "gamma"),
                                                 kw.optNumber("vmin"), kw.optNumber("vmax"),
                                                 kw.flag("clip"));
    }
    if (normtype == "CenteredNorm") {
        Kwargs kw(normtype, value, {"vcenter", "halfrange", "clip"});
        return std::make_unique<plot::CenteredNorm>(kw.numberOr("vcenter", 0),
                                                    kw.optNumber("halfrange"), kw.flag("clip"));
    }
    if (normtype == "TwoSlopeNorm") {
        Kwargs kw(normtype, value, {"vcenter", "vmin", "vmax"});
        return std::make_unique<plot::TwoSlopeNorm>(kw.number(kw.required("vcenter"), "vcenter"),
                                                    kw.optNumber("vmin"), kw.optNumber("vmax"));
    }
    if (normtype == "BoundaryNorm") {
        Kwargs kw(normtype, value, {"boundaries", "ncolors", "clip", "extend"});
        const Value &b = kw.required("boundaries");
        if (!b.isSequence())
            throw std::invalid_argument(
                "BoundaryNorm: 'boundaries' must be a list of numbers, not " + b.typeName());
        std::vector<double> bounds;
        // Each entry is checked on its own, so one text among the numbers throws with the name
        // 'boundaries' instead of being skipped, which would shift the colour intervals.
        for (const Value &x : b.items())
            bounds.push_back(kw.number(x, "boundaries"));
        const Value &n = kw.required("ncolors");
        // A real number such as 2.5 is refused here, where a plain conversion to int would quietly
        // cut it to 2.
        if (!n.isInt())
            throw std::invalid_argument("BoundaryNorm: 'ncolors' must be an int, not " +
                                        n.typeName());
        // Null when "extend" is missing or None; the call below then falls back to "neither".
        const Value *e = kw.get("extend");
        return std::make_unique<plot::BoundaryNorm>(std::move(bounds), int(n.toInt()),
                                                    kw.flag("clip"),
                                                    extendOf(e ? e->text() : "neither"));
    }
    // Reached only when no branch above matched, so a new name in the kind list also needs a
    // branch here before it can be built.
    throw std::invalid_argument("unknown colour normalisation kind '" + normtype + "'");
}

std::unique_ptr<plot::Norm> makeNorm(const ValueDict &normparm)
{
    const Value &kind = normparm.at("normtype");
    if (!kind.isText())
        throw std::invalid_argument("normparm: \"normtype\" must be a text, not " +
                                    kind.typeName());
    // Without "value" the keywords are empty. That is enough for Normalize, LogNorm and
    // CenteredNorm, but the other four kinds then throw for their first required argument.
    const Value *value = normparm.find("value");
    return makeNorm(kind.text(), value ? value->dict() : ValueDict{});
}

} // namespace orvane::visualization
