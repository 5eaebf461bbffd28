/*
 * Thin lookups by name into the plotting library's colour maps, one shared, one resampled.
 */
#include "ui/stylesheet/mplresource/mplcmap.h"

namespace orvane::mplcmap {

const plot::Colormap &get_cmap(std::string_view name)
{
    return plot::colormap(name);
}

plot::Colormap get_cmap(std::string_view name, int lut)
{
    return plot::colormap(name).resampled(lut);
}

} // namespace orvane::mplcmap
