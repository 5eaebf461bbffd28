// Any text, in both grammars: an ExprError or a result, never a crash.
#include "lib/expr/expr.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace orvane;

// Runs the same text through both dialects against one fixed set of names; the text is copied with
// its length because the input has no terminating zero and may hold zero bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // All five arrays hold five elements, so an expression that mixes names meets equal lengths;
    // NAN, INFINITY and the int64 limits reach the arithmetic edge cases.
    static const std::vector<double> f{1.5, -2.0, 0.0, NAN, INFINITY};
    static const std::vector<int64_t> i{1, -7, 0, INT64_MAX, INT64_MIN};
    static const std::vector<float> h{1.5f, 2.0f, -0.3f, NAN, 0.0f};
    static const std::vector<uint8_t> b{1, 0, 1, 0, 1};
    static const ValueList s{Value("a"), Value(), Value("b"), Value(1.5), Value("a")};
    expr::ArrayMap names;
    names.set("F", expr::Array::view(std::span<const double>(f)));
    names.set("A", expr::Array::view(std::span<const int64_t>(i)));
    names.set("H", expr::Array::view(std::span<const float>(h)));
    names.set("T", expr::Array::viewBool(std::span<const uint8_t>(b)));
    names.set("S", expr::Array::view(std::span<const Value>(s)));
    const std::string text(reinterpret_cast<const char *>(data), size);
    for (expr::Dialect d : {expr::Dialect::Pandas, expr::Dialect::Numexpr}) {
        // The try sits inside the loop so that text refused by Pandas still reaches Numexpr.
        try {
            expr::evaluate(text, names, expr::Options{d, &names});
        } catch (const expr::ExprError &) {
        }
    }
    return 0;
}
