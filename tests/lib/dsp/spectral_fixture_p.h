/*
 * Loads the reference data once and turns its JSON values into signals, windows and plain vectors
 * for the tests. Signals and window samples both pass through the same null-to-NaN reading, and
 * the peak magnitude of a reference array sets the absolute tolerance in comparisons.
 */
#pragma once

// Shared reading of tests/data/dsp/spectral.json (made by tools/oracles/dsp_spectral.py).

#include "lib/dsp/windows.h"

#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace orvane::dsp::testing {

inline const nlohmann::json &spectralFixture()
{
    // Parsed on the first call only; later calls, from any thread, share this object.
    static const nlohmann::json j =
        nlohmann::json::parse(orvane::test::readFile(orvane::test::dataPath("dsp/spectral.json")));
    return j;
}

// Floats with null for NaN.
inline std::vector<double> floats(const nlohmann::json &j)
{
    std::vector<double> v;
    v.reserve(j.size());
    for (const auto &e : j)
        v.push_back(e.is_null() ? std::numeric_limits<double>::quiet_NaN() : e.get<double>());
    return v;
}

inline std::vector<double> signalOf(const std::string &name, size_t n = size_t(-1))
{
    std::vector<double> v = floats(spectralFixture()["signals"][name]);
    // The length only shortens: the default, the largest size_t, keeps the whole signal.
    if (n < v.size())
        v.resize(n);
    return v;
}

// The fixture's window form: text, number (Kaiser beta), [name, args...] or {"samples": [...]}.
inline Window windowOf(const nlohmann::json &j)
{
    if (j.is_string())
        return Window(j.get<std::string>());
    if (j.is_number())
        return Window::kaiserBeta(j.get<double>());
    if (j.is_object())
        return Window::fromSamples(floats(j["samples"]));
    std::vector<WindowArg> args;
    for (size_t i = 1; i < j.size(); ++i) {
        // A null keeps its place as monostate, so later arguments do not shift. Booleans need
        // their own branch because get<double>() throws on them.
        if (j[i].is_null())
            args.emplace_back(std::monostate{});
        else if (j[i].is_array())
            args.emplace_back(floats(j[i]));
        else if (j[i].is_boolean())
            args.emplace_back(j[i].get<bool>() ? 1.0 : 0.0);
        else
            args.emplace_back(j[i].get<double>());
    }
    return Window(j[0].get<std::string>(), std::move(args));
}

// Skips NaN and infinities, since an infinite peak would make the tolerance infinite: {-3, NaN, 2}
// gives 3, an empty vector 0.
inline double maxAbs(const std::vector<double> &v)
{
    double m = 0;
    for (double x : v)
        if (std::isfinite(x))
            m = std::max(m, std::fabs(x));
    return m;
}

} // namespace orvane::dsp::testing
