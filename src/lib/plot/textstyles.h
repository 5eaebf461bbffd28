#pragma once

#include "lib/plot/artist.h"
#include "lib/value/value.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane::plot {

// matplotlib's style registries of texts and annotations, in the order
// ArrowStyle/BoxStyle/ConnectionStyle.get_styles() give them.
const std::vector<std::string> &arrowStyleNames();
const std::vector<std::string> &boxStyleNames();
const std::vector<std::string> &connectionStyleNames();

// A style text as matplotlib reads it: "name,key=value,..." with blanks ignored and the name
// in any case. Every parameter of the family is present, the family's default where the text
// gives none; a parameter whose default is None stays empty until given.
struct StyleSpec {
    std::string name;
    std::vector<std::pair<std::string, std::optional<double>>> params;

    std::optional<double> get(const std::string &key) const;
    // The parameter, or `fallback` when it is None.
    double value(const std::string &key, double fallback = 0) const;
};

// Each throws std::invalid_argument naming the text for an unknown style, a key the style does
// not take or a value that is no number.
StyleSpec parseArrowStyle(const std::string &style);
StyleSpec parseBoxStyle(const std::string &style);
StyleSpec parseConnectionStyle(const std::string &style);

// Text.set_bbox(): the box a bbox dictionary asks for. Keys: "boxstyle" (default "square",
// then padded by 4 points), "pad", "fc"/"facecolor", "ec"/"edgecolor", "lw"/"linewidth";
// other patch settings ("alpha", "linestyle", "hatch", ...) are taken and not drawn. Throws
// std::invalid_argument naming a key it does not know or a value it refuses.
Text::Box textBox(const ValueDict &bbox, double fontsize);
// The box as a dictionary that textBox() takes back unchanged.
ValueDict textBoxValue(const Text::Box &box);

} // namespace orvane::plot
