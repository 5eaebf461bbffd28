#pragma once

// Reading the pandas reference tables of tools/oracles/frame_reshape.py.

#include "lib/frame/frame.h"
#include "support/testsupport.h"

#include <nlohmann/json.hpp>

#include <string>

namespace orvane::frame::test {

using Json = nlohmann::json;

// Whole fixture tests/data/frame/<name>.
Json loadFixture(const std::string &name);

// A JSON scalar as a cell value (null -> none, "inf"/"-inf" in float columns -> infinities).
Value jsonValue(const Json &v);
// A label: one level as the value, several as a tuple.
Value jsonLabel(const Json &levels);
ValueList jsonList(const Json &v);
// One name or a list of names (pandas accepts both).
ValueList jsonNames(const Json &v);

Column jsonColumn(const Json &column);
// The frame written by frame_json (single-level column labels, rows 0..n-1).
Frame jsonFrame(const Json &frame);

// Same dtype name and cells (floats within rel, missing equals missing).
::testing::AssertionResult columnMatches(const Column &actual, const Json &expected, double rel);
// Row labels of a one-level result: pandas' index dtype where our Index has that kind
// (int64, float64, object), and each label (NaN as null, the sign of a zero kept).
::testing::AssertionResult rowLabelsMatch(const Index &actual, const Json &index);
// Labels, dtypes and cells of every column; row labels when `rowLevels` is given.
::testing::AssertionResult frameMatches(const Frame &actual, const Json &expected, double rel);

// Runs `f`; checks that it throws the C++ counterpart of the pandas error class and that
// the message holds pandas' text.
template <class F>::testing::AssertionResult throwsLikePandas(F &&f, const Json &c)
{
    const std::string error = c.at("error");
    const std::string message = c.at("message");
    try {
        f();
    } catch (const std::out_of_range &e) {
        if (error != "KeyError")
            return ::testing::AssertionFailure()
                   << "KeyError-like for " << error << ": " << e.what();
        if (std::string(e.what()).find(message) == std::string::npos)
            return ::testing::AssertionFailure()
                   << "message '" << e.what() << "' lacks " << message;
        return ::testing::AssertionSuccess();
    } catch (const std::invalid_argument &e) {
        if (error == "KeyError")
            return ::testing::AssertionFailure() << "ValueError-like for KeyError: " << e.what();
        if (std::string(e.what()).find(message) == std::string::npos)
            return ::testing::AssertionFailure()
                   << "message '" << e.what() << "' lacks " << message;
        return ::testing::AssertionSuccess();
    } catch (const std::exception &e) {
        return ::testing::AssertionFailure() << "unexpected exception: " << e.what();
    }
    return ::testing::AssertionFailure()
           << "no exception; pandas raised " << error << ": " << message;
}

} // namespace orvane::frame::test
