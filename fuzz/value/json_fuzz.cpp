// Any text either reads to a value that writes back to the same value in every layout and
// survives the trip through QVariant, or is refused by std::invalid_argument.
#include "lib/value/json.h"
#include "lib/value/qvariant.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Value v;
    try {
        v = fromJson(std::string_view(reinterpret_cast<const char *>(data), size));
    } catch (const std::invalid_argument &) {
        return 0;
    }
    JsonWriteOptions indented;
    indented.indent = 2;
    JsonWriteOptions unicode;
    unicode.ensureAscii = false;
    for (const JsonWriteOptions &o : {JsonWriteOptions{}, indented, unicode})
        if (!(fromJson(toJson(v, o)) == v))
            __builtin_trap();
    if (!(toValue(toVariant(v)) == v))
        __builtin_trap();
    return 0;
}
