#pragma once

#include <string>
#include <vector>

namespace orvane::colorpalettes {

// A named palette: colour texts "#RRGGBB" (one "#RRGGBBAA"), stored exactly as written.
struct Palette {
    std::string name;
    std::vector<std::string> colours;
};

// The 77 named palettes in their defined order ("npg", "aaas", ... "isleofdogs2").
const std::vector<Palette> &all();

} // namespace orvane::colorpalettes
