/*
 * Turns the oracles' JSON into Value objects by recursion. Null, booleans, integers, strings and
 * arrays map directly, while an object's tag key picks a kind that plain JSON cannot express, such
 * as a tuple, bytes or an exact float. Callers parse text with loadJson and pass its nodes to
 * fromTagged, which throws on a node that matches no form.
 */
#pragma once

// Builds values from the tagged JSON the value oracles write (tools/oracles/value_common.py).

#include "lib/value/value.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <stdexcept>
#include <string>

namespace orvane::test {

inline std::string fromHex(const std::string &hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

inline double fromFloatHex(std::string s)
{
    if (s == "inf")
        return INFINITY;
    if (s == "-inf")
        return -INFINITY;
    if (s == "nan")
        return NAN;
    bool neg = false;
    if (s[0] == '-') {
        neg = true;
        s.erase(0, 1);
    }
    // from_chars with the hex format takes no 0x prefix, and the sign must be gone before the
    // prefix can be cut. "-0x1.8p+1" becomes "1.8p+1", reads as 3 and is negated to -3; negating
    // last also keeps -0.0.
    s.erase(0, 2); // 0x
    double d = 0;
    std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::hex);
    return neg ? -d : d;
}

inline Value fromTagged(const nlohmann::json &j)
{
    if (j.is_null())
        return Value();
    if (j.is_boolean())
        return Value(j.get<bool>());
    if (j.is_number_integer())
        return Value(j.get<int64_t>());
    if (j.is_string())
        return Value(j.get<std::string>());
    if (j.is_array()) {
        ValueList items;
        for (const auto &x : j)
            items.push_back(fromTagged(x));
        return Value(std::move(items));
    }
    if (j.contains("f"))
        return Value(fromFloatHex(j["f"].get<std::string>()));
    if (j.contains("b"))
        return Value::bytes(fromHex(j["b"].get<std::string>()));
    if (j.contains("tuple"))
        return Value::tuple(fromTagged(j["tuple"]).items());
    if (j.contains("dict")) {
        ValueDict d;
        // Entries are [key, value] pairs, so the dict keeps the order of the file; a parsed JSON
        // object would give its keys back sorted.
        for (const auto &kv : j["dict"])
            d.set(kv[0].get<std::string>(), fromTagged(kv[1]));
        return Value(std::move(d));
    }
    if (j.contains("array")) {
        const auto &a = j["array"];
        NdArray arr;
        arr.dtype = a["dtype"].get<std::string>();
        arr.shape = a["shape"].get<std::vector<int64_t>>();
        if (a.contains("objects"))
            arr.objects = fromTagged(a["objects"]).items();
        else
            arr.bytes = fromHex(a["bytes"].get<std::string>());
        return Value(std::move(arr));
    }
    throw std::invalid_argument("unknown tagged value " + j.dump());
}

inline nlohmann::json loadJson(const std::string &text)
{
    return nlohmann::json::parse(text);
}

} // namespace orvane::test
