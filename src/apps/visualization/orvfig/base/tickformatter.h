#pragma once

#include "lib/plot/detachedformatter.h"
#include "lib/plot/ticker.h"
#include "lib/value/value.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane::visualization {

// Parameters of the "Scale Factor" tick labels; one holder for the whole process, read at
// every label of a figure on screen so that a new factor shows at the next redraw. Read and
// written on the GUI thread only: a figure snapshot (what an export draws on its worker) holds
// a copy taken when it was made, and nothing off the GUI thread reads the holder.
struct funcformater {
    Value scalfactor = 1;
    std::string prefix;
    std::string suffix;
};
funcformater &funcparm();

// prefix + str(x * scalfactor) + suffix, with Python's number arithmetic and str(); throws
// std::invalid_argument when the factor is not a number. The first reads funcparm() (GUI
// thread), the second only `p` (any thread).
std::string scalling(const Value &x);
std::string scalling(const Value &x, const funcformater &p);

// The "Scale Factor" formatter. As installed on an axis, and every clone of it, it reads
// funcparm() at each label: GUI thread only. detached() (Figure::snapshot, GUI thread) gives
// one holding the parameters as they are then; it, and its clones, may label on any thread.
class ScaleFactorFormatter final : public plot::FuncFormatter, public plot::DetachedFormatter {
public:
    ScaleFactorFormatter();
    std::unique_ptr<plot::Formatter> clone() const override
    {
        return std::make_unique<ScaleFactorFormatter>(*this);
    }
    std::unique_ptr<plot::Formatter> detached() const override;
    std::string operator()(double x, std::optional<int> pos = {}) const override;
    // The parameters a detached formatter holds; none for one that reads funcparm().
    const std::optional<funcformater> &held() const { return m_held; }

private:
    std::optional<funcformater> m_held;
};

// Display name -> formatter to install as an axis' major formatter; one entry,
// "Scale Factor" (a ScaleFactorFormatter that reads funcparm()).
const std::vector<std::pair<std::string, std::shared_ptr<const plot::FuncFormatter>>> &
orvfuncformater();

} // namespace orvane::visualization
