#pragma once

#include "lib/expr/expr.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace orvane::expr {

// The expression languages that call functions: the two evaluator dialects and the fit
// parameters' constraint expressions (lib/fit/expression.h), which compute Python's math on
// floats. Bits, so one function may belong to several.
enum class Language : uint8_t { Numexpr = 1, Pandas = 2, Fit = 4 };

// One callable function of the expression languages.
struct Function {
    // How a call is compiled or evaluated.
    enum class Form : uint8_t {
        Elementwise, // value over cells of a float kind in [minKind, maxKind]
        Copy,        // the argument in the result kind (numexpr's copy)
        Conj,        // a copy for integer arrays; complex otherwise, which is refused
        Real,        // a float64 copy; bool has no opcode
        Imag,        // float64 zeros; bool has no opcode
        OnesLike,    // ones of the argument's kind
        Where,       // where(condition, x, y)
        Sum,         // numexpr's reductions, only as the outermost call
        Prod,
        Min,
        Max,
        Least,      // Python's min and max of one or more floats (fit)
        Greatest,   //
        Unsupported // named, so its refusal says why (complex numbers, byte strings)
    };
    using Value2 = double (*)(double x, double y);
    using Derivative = void (*)(double x, double y, double value, double &dx, double &dy);
    template <class T> using Loop = void (*)(const T *a, const T *b, T *out, size_t n);

    std::string_view name;
    Form form = Form::Elementwise;
    uint8_t languages = 0;        // Language bits
    int8_t pandasOrder = -1;      // place in pandas' list of math functions, -1 outside it
    int minArgs = 1, maxArgs = 1; // maxArgs -1: any number
    // The cell kinds numexpr has the function for; integer arguments compute in float64.
    Kind minKind = Kind::Float32, maxKind = Kind::Float64;
    Value2 value = nullptr;          // a unary function ignores y
    Derivative derivative = nullptr; // partial derivatives by x and y (fit gradients)
    Loop<float> loop32 = nullptr;    // value over arrays (b unused by unary functions)
    Loop<double> loop64 = nullptr;
    std::string_view refusal; // why an Unsupported function is refused

    bool in(Language language) const { return (languages & uint8_t(language)) != 0; }
    bool isReduction() const
    {
        return form == Form::Sum || form == Form::Prod || form == Form::Min || form == Form::Max;
    }
};

// Every function of every language, in numexpr's order, the fit expressions' own after.
std::span<const Function> functions();
// The function `name` of `language`, or null.
const Function *findFunction(std::string_view name, Language language);
// Function names of a language, in the order of its reference table (numexpr's
// expressions.functions, pandas' math operations, then the fit expressions' table order).
const std::vector<std::string> &functionNames(Language language);

// Whether `word` is one of Python's keywords, which no name of an expression may be.
bool isPythonKeyword(std::string_view word);

} // namespace orvane::expr
