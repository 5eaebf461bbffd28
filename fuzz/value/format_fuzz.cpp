// Format texts from outside: the first byte picks format(value, specifier), str.format or
// printf-style %, the rest is the text. A result or std::invalid_argument, nothing else.
#include "lib/value/format.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Without this check data[0] would be read out of range and size - 1 would wrap to a huge
    // length.
    if (size == 0)
        return 0;
    // The int64 minimum is written as a subtraction because 9223372036854775808 does not fit the
    // type; "a\xff" is text that is not valid UTF-8, and 5e-324 is the smallest positive double.
    static const ValueList values{Value(),
                                  Value(true),
                                  Value(int64_t(-9223372036854775807 - 1)),
                                  Value(255),
                                  Value(-0.0),
                                  Value(1e300),
                                  Value(NAN),
                                  Value(-INFINITY),
                                  Value(5e-324),
                                  Value("é中x"),
                                  Value(std::string("a\xff", 2)),
                                  Value::bytes("b"),
                                  Value(ValueList{1, "a"}),
                                  Value::tuple({2, 3.5}),
                                  Value(ValueDict{{"k", ValueList{1.5}}, {"w", 8}})};
    static const ValueDict kwargs{{"name", "pore"}, {"w", 8}, {"p", 3}, {"d", ValueDict{{"a", 1}}}};
    const char mode = char(data[0]);
    const std::string_view text(reinterpret_cast<const char *>(data) + 1, size - 1);
    // Each call gets its own try, so a refusal for one value does not keep the next from being
    // tried.
    const auto attempt = [](auto f) {
        try {
            (void)f();
        } catch (const std::invalid_argument &) {
        }
    };
    // Input "s{}" gives mode 's' and text "{}"; a first byte other than 'f', 'i' or 's' falls
    // through to the percent style.
    if (mode == 'f' || mode == 'i') {
        for (const Value &v : values)
            attempt([&] { return formatValue(v, text); });
    } else if (mode == 's') {
        attempt([&] { return formatString(text, values, kwargs); });
    } else {
        // The same text meets three kinds of right-hand operand: a tuple of all values, a dict for
        // named keys, and the lone integer 255.
        attempt([&] { return percentFormat(text, Value::tuple(values)); });
        attempt([&] { return percentFormat(text, Value(kwargs)); });
        attempt([&] { return percentFormat(text, values[3]); });
    }
    return 0;
}
