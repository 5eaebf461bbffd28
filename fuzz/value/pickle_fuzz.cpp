// Any byte string either reads to a value whose text forms and re-pickling work, or is refused
// by an UnpicklingError; nothing else may escape.
#include "lib/value/pickle.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const orvane::Value v =
            orvane::pickleLoads(std::string_view(reinterpret_cast<const char *>(data), size));
        (void)v.repr();
        for (int protocol : {0, 2, 5}) {
            const orvane::Value back = orvane::pickleLoads(orvane::pickleDumps(v, protocol));
            if (!(back == v) && v.repr() == v.repr())
                __builtin_trap();
        }
    } catch (const orvane::UnpicklingError &) {
    }
    return 0;
}
