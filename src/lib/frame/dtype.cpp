/*
 * Maps the DType enumerators to their pandas names and back. parseDType accepts several spellings
 * per type, while dtypeName and shortDTypeName give one each, and both of those parse back to the
 * same type. isNumeric and isFloating sort the types into the classes callers branch on.
 */
#include "lib/frame/dtype.h"

#include <stdexcept>

namespace orvane::frame {

std::string dtypeName(DType type)
{
    switch (type) {
    case DType::Float64:
        return "float64";
    case DType::Float32:
        return "float32";
    case DType::Int64:
        return "int64";
    case DType::Bool:
        return "bool";
    case DType::Object:
        return "object";
    case DType::DateTime64:
        return "datetime64[ns]";
    case DType::Category:
        return "category";
    }
    // The switch has no default, so a compiler that checks enum switches can point out a newly
    // added type. A value outside the enumerators ends here.
    return "object";
}

std::string shortDTypeName(DType type)
{
    // Dates are the one type whose full name carries a unit, so the rest share dtypeName.
    return type == DType::DateTime64 ? "datetime64" : dtypeName(type);
}

DType parseDType(std::string_view name)
{
    struct Alias {
        std::string_view name;
        DType type;
    };
    // numpy's spellings that astype accepts; Python's type names map as numpy maps them.
    static constexpr Alias aliases[] = {
        {"float64", DType::Float64},
        {"float", DType::Float64},
        {"f8", DType::Float64},
        {"<f8", DType::Float64},
        {"double", DType::Float64},
        {"float_", DType::Float64},
        {"d", DType::Float64},
        {"float32", DType::Float32},
        {"f4", DType::Float32},
        {"<f4", DType::Float32},
        {"single", DType::Float32},
        {"f", DType::Float32},
        {"int64", DType::Int64},
        {"int", DType::Int64},
        {"i8", DType::Int64},
        {"<i8", DType::Int64},
        {"long", DType::Int64},
        {"int_", DType::Int64},
        {"l", DType::Int64},
        {"bool", DType::Bool},
        {"?", DType::Bool},
        {"bool_", DType::Bool},
        {"b1", DType::Bool},
        {"object", DType::Object},
        {"O", DType::Object},
        {"str", DType::Object},
        {"object_", DType::Object},
        {"datetime64[ns]", DType::DateTime64},
        {"datetime64", DType::DateTime64},
        {"M8[ns]", DType::DateTime64},
        {"<M8[ns]", DType::DateTime64},
        {"M8", DType::DateTime64},
        {"category", DType::Category},
    };
    // Names must match exactly, case included: "f8" gives Float64, but "Float64" falls through to
    // the throw.
    for (const auto &a : aliases) {
        if (a.name == name)
            return a.type;
    }
    throw std::invalid_argument("data type '" + std::string(name) + "' not understood");
}

bool isNumeric(DType type)
{
    // Bool counts as a number here, while dates, categories and objects do not.
    return type == DType::Float64 || type == DType::Float32 || type == DType::Int64 ||
           type == DType::Bool;
}

bool isFloating(DType type)
{
    return type == DType::Float64 || type == DType::Float32;
}

} // namespace orvane::frame
