// Any text either compiles to an expression that evaluates (with its value and gradient) or is
// refused with std::invalid_argument; nothing else may escape.
#include "lib/fit/expression.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const orvane::fit::Expression e(std::string(reinterpret_cast<const char *>(data), size));
        (void)e.evaluate([](size_t i) { return 1.5 + double(i); });
        std::vector<double> g;
        (void)e.evaluateGradient(
            2,
            [](size_t i, std::vector<double> &gi) {
                gi.assign(2, 0.0);
                gi[i % 2] = 1.0;
                return 1.5 + double(i);
            },
            g);
    } catch (const std::invalid_argument &) {
    }
    return 0;
}
