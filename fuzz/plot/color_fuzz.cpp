// The input is colour text as a settings file or figure editor hands it over, then a format
// string for the tick formatters and a plot format shorthand. Only std::invalid_argument may
// escape; a crash or any other exception is a fault.
#include "lib/plot/color.h"
#include "lib/plot/colormap.h"
#include "lib/plot/figure.h"
#include "lib/plot/ticker.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    try {
        const orvane::plot::Rgba c = orvane::plot::toRgba(text);
        orvane::plot::toHex(c, true);
    } catch (const std::invalid_argument &) {
    }
    try {
        orvane::plot::colormap(text);
    } catch (const std::invalid_argument &) {
    }
    try {
        orvane::plot::parsePlotFormat(text);
    } catch (const std::invalid_argument &) {
    }
    try {
        orvane::plot::FormatStrFormatter{text}(1.5);
    } catch (const std::invalid_argument &) {
    }
    try {
        orvane::plot::StrMethodFormatter{text}(-2.25, 3);
    } catch (const std::invalid_argument &) {
    }
    return 0;
}
