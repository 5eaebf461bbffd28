/*
 * Turns an axis scale given by name into the parts an axis needs: the transform, the usable range,
 * and the default tick locators and formatters. Each function picks by name on its own and shares
 * no state with the others. Names that match no branch get the linear parts, so a misspelt name is
 * caught only by validateScale, which has to run first.
 */
#include "lib/plot/scale.h"

#include "lib/plot/check_p.h"

#include <cmath>
#include <stdexcept>

namespace orvane::plot {

// An empty nonpositive passes, as it stands for the scale's own default.
void validateScale(const ScaleSpec &s)
{
    if (s.name != "linear" && s.name != "log" && s.name != "symlog" && s.name != "logit")
        notInList(s.name, "scale", {"linear", "log", "symlog", "logit"});
    if (s.name == "log" && !s.nonpositive.empty() && s.nonpositive != "clip" &&
        s.nonpositive != "mask")
        notInList(s.nonpositive, "nonpositive", {"clip", "mask"});
    if (s.name == "logit" && !s.nonpositive.empty() && s.nonpositive != "clip" &&
        s.nonpositive != "mask")
        notInList(s.nonpositive, "nonpositive", {"mask", "clip"});
    // Called only for the checks made while building the transform; the result is dropped.
    scaleTransform(s); // base, linthresh and linscale checks
}

ScaleTransform scaleTransform(const ScaleSpec &s)
{
    // The two comparisons differ so that an empty nonpositive means clipping for log and masking
    // for logit.
    if (s.name == "log")
        return ScaleTransform::log(s.base, s.nonpositive != "mask");
    if (s.name == "symlog")
        return ScaleTransform::symlog(s.base, s.linthresh, s.linscale);
    if (s.name == "logit")
        return ScaleTransform::logit(s.nonpositive == "clip");
    return ScaleTransform::linear();
}

std::pair<double, double> limitRangeForScale(const ScaleSpec &s, double vmin, double vmax,
                                             double minpos)
{
    if (s.name == "log") {
        if (!std::isfinite(minpos))
            minpos = 1e-300;
        return {vmin <= 0 ? minpos : vmin, vmax <= 0 ? minpos : vmax};
    }
    if (s.name == "logit") {
        if (!std::isfinite(minpos))
            minpos = 1e-7;
        return {vmin <= 0 ? minpos : vmin, vmax >= 1 ? 1 - minpos : vmax};
    }
    return {vmin, vmax};
}

std::unique_ptr<Locator> defaultMajorLocator(const ScaleSpec &s)
{
    if (s.name == "log") {
        LogLocator::Params p;
        p.base = s.base;
        return std::make_unique<LogLocator>(p);
    }
    if (s.name == "symlog")
        return std::make_unique<SymmetricalLogLocator>(s.linthresh, s.base);
    if (s.name == "logit")
        return std::make_unique<LogitLocator>();
    return std::make_unique<AutoLocator>();
}

// minorVisible matters for the linear scale alone; the other scales get a minor locator either
// way.
std::unique_ptr<Locator> defaultMinorLocator(const ScaleSpec &s, bool minorVisible)
{
    if (s.name == "log") {
        LogLocator::Params p;
        p.base = s.base;
        p.subs = s.subs; // none: 'auto'
        return std::make_unique<LogLocator>(p);
    }
    if (s.name == "symlog")
        return std::make_unique<SymmetricalLogLocator>(s.linthresh, s.base,
                                                       s.subs.value_or(std::vector<double>{}));
    if (s.name == "logit")
        return std::make_unique<LogitLocator>(true);
    if (minorVisible)
        return std::make_unique<AutoMinorLocator>();
    return std::make_unique<NullLocator>();
}

std::unique_ptr<Formatter> defaultMajorFormatter(const ScaleSpec &s)
{
    if (s.name == "log" || s.name == "symlog")
        return std::make_unique<LogFormatter>(LogFormatter::Style::SciNotation, s.base);
    if (s.name == "logit")
        return std::make_unique<LogitFormatter>();
    return std::make_unique<ScalarFormatter>();
}

// Symlog falls through to the empty formatter, so its minor ticks carry no labels by default. For
// log, the last argument is on only when the spec names its own subs.
std::unique_ptr<Formatter> defaultMinorFormatter(const ScaleSpec &s)
{
    if (s.name == "log")
        return std::make_unique<LogFormatter>(LogFormatter::Style::SciNotation, s.base,
                                              s.subs.has_value());
    if (s.name == "logit")
        return std::make_unique<LogitFormatter>(true);
    return std::make_unique<NullFormatter>();
}

} // namespace orvane::plot
