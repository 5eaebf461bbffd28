/*
 * Checks fromJson and toJson against results recorded from Python, then against hand-written
 * inputs for round trips and nesting. Fixture cases pass through outcome, which turns
 * std::invalid_argument into "error: ..." text, so values and refusals are compared as strings.
 * The writer is exercised with default options and with variants that change one option each:
 * indent, ensureAscii or allowNan. The nesting test covers both directions, because reader and
 * writer each have to stop at a depth limit.
 */
#include "lib/value/json.h"

#include "support/testsupport.h"
#include "tagged.h"

#include <map>

using namespace orvane;

namespace {

// Cases from tools/oracles/value_json.py (CPython 3.11's json module).
const nlohmann::json &oracle()
{
    static const nlohmann::json j =
        test::loadJson(test::readFile(test::dataPath("value/json.json")));
    return j;
}

template <typename F> std::string outcome(F f)
{
    try {
        return f();
    } catch (const std::invalid_argument &e) {
        return std::string("error: ") + e.what();
    }
}

// "r" must hold a string here: a null "r" would make get throw, which is why the caller tests for
// null first.
std::string expected(const nlohmann::json &c)
{
    return c.contains("r") ? c["r"].get<std::string>() : "error: " + c["e"].get<std::string>();
}

JsonWriteOptions indented(int n)
{
    JsonWriteOptions o;
    o.indent = n;
    return o;
}

JsonWriteOptions unicode()
{
    JsonWriteOptions o;
    o.ensureAscii = false;
    return o;
}

} // namespace

// Parsed values, their repr and their re-dumped text, or the error with Python's position.
TEST(Json, readMatchesPython)
{
    // Texts Python keeps that have no 64-bit or UTF-8 form here.
    const std::map<std::string, std::string> refused = {
        {"9223372036854775808", "error: Integer 9223372036854775808 does not fit a 64-bit int: "
                                "line 1 column 1 (char 0)"},
        {"[-123456789012345678901234567890]",
         "error: Integer -123456789012345678901234567890 does not fit a 64-bit int: line 1 "
         "column 2 (char 1)"},
        {"\"\\ud800\"",
         "error: Lone surrogate \\ud800 cannot be kept in UTF-8 text: line 1 column 2 (char 1)"},
        {"\"\\ud83d\\u0041\"",
         "error: Lone surrogate \\ud83d cannot be kept in UTF-8 text: line 1 column 2 (char 1)"},
        {"[\"a\\udbff\"]",
         "error: Lone surrogate \\udbff cannot be kept in UTF-8 text: line 1 column 4 (char 3)"},
    };
    for (const auto &c : oracle()["read"]) {
        const std::string text = c["text"];
        SCOPED_TRACE("json.loads(" + pythonTextRepr(text) + ")");
        // These texts are looked up before the recorded outcome is read, because Python accepts
        // them and its result would be the wrong expectation.
        if (const auto it = refused.find(text); it != refused.end()) {
            EXPECT_EQ(outcome([&] { return fromJson(text).repr(); }), it->second);
            continue;
        }
        // Comparing the whole message also pins the line, column and character offset of the
        // error.
        if (c.contains("e")) {
            EXPECT_EQ(outcome([&] { return fromJson(text).repr(); }),
                      "error: " + c["e"].get<std::string>());
            continue;
        }
        const Value v = fromJson(text);
        EXPECT_EQ(v.repr(), c["repr"].get<std::string>());
        EXPECT_EQ(toJson(v), c["dumps"].get<std::string>());
        EXPECT_EQ(toJson(v, indented(2)), c["indent2"].get<std::string>());
        // A null entry means there is no recorded text for output without ASCII escaping, so that
        // comparison is left out.
        if (!c["unicode"].is_null()) {
            EXPECT_EQ(toJson(v, unicode()), c["unicode"].get<std::string>());
        }
    }
}

TEST(Json, writeMatchesPython)
{
    for (const auto &c : oracle()["write"]) {
        const Value v = test::fromTagged(c["value"]);
        SCOPED_TRACE("json.dumps(" + v.repr() + ")");
        EXPECT_EQ(outcome([&] { return toJson(v); }), expected(c["dumps"]));
        EXPECT_EQ(outcome([&] { return toJson(v, indented(2)); }), expected(c["indent2"]));
        EXPECT_EQ(outcome([&] { return toJson(v, indented(0)); }), expected(c["indent0"]));
        // Skips just a result recorded as null; a recorded error has no "r" and is still compared.
        // The contains test has to come first, since indexing a const object with an absent key is
        // not allowed.
        if (!c["unicode"].contains("r") || !c["unicode"]["r"].is_null()) {
            EXPECT_EQ(outcome([&] { return toJson(v, unicode()); }), expected(c["unicode"]));
        }
    }
    JsonWriteOptions strict;
    // Just this group turns allowNan off; the calls above leave it at its default.
    strict.allowNan = false;
    for (const auto &c : oracle()["strict"]) {
        const Value v = test::fromTagged(c["value"]);
        EXPECT_EQ(outcome([&] { return toJson(v, strict); }), expected(c)) << v.repr();
    }
}

// Order, int against float, tuple as array and undecodable bytes survive a round trip.
TEST(Json, roundTripKeepsWhatJsonCanHold)
{
    ValueDict d{{"z", 1}, {"a", 1.0}, {"m", Value::tuple({Value(), true, "é"})}};
    d.set("raw", std::string("a\x80\xff", 3));
    const std::string text = toJson(Value(d));
    EXPECT_EQ(text, R"({"z": 1, "a": 1.0, "m": [null, true, "\u00e9"], "raw": "a\udc80\udcff"})");
    const Value back = fromJson(text);
    // Keys come back in insertion order, with "z" ahead of "a", so a sorted dictionary would fail
    // here.
    EXPECT_EQ(back.dict().keys(), (std::vector<std::string>{"z", "a", "m", "raw"}));
    EXPECT_TRUE(back.dict().at("z").isInt());
    // 1.0 has to be written with its fraction: as plain 1 it would come back as an int.
    EXPECT_TRUE(back.dict().at("a").isFloat());
    EXPECT_TRUE(back.dict().at("m").isList());
    EXPECT_EQ(back.dict().at("raw").text(), std::string("a\x80\xff", 3));
    // Without ensureAscii the bytes stay escaped, so the output is still valid UTF-8.
    EXPECT_EQ(toJson(Value(d), unicode()),
              R"({"z": 1, "a": 1.0, "m": [null, true, "é"], "raw": "a\udc80\udcff"})");
}

// Deep or self-holding input ends in an error, never in a stack overflow.
TEST(Json, nestingIsBounded)
{
    const auto nested = [](int n) {
        return std::string(size_t(n), '[') + std::string(size_t(n), ']');
    };
    // The limit is inclusive: 1000 levels parse, and the next opening bracket, at offset 1000 and
    // so column 1001, is the one refused.
    EXPECT_NO_THROW(fromJson(nested(kJsonMaxDepth)));
    EXPECT_EQ(outcome([&] { return fromJson(nested(kJsonMaxDepth + 1)).repr(); }),
              "error: Nesting deeper than 1000 levels: line 1 column 1001 (char 1000)");
    // This fails at the second character, where a key is due, so the braces never nest; just the
    // first 30 characters are compared, which leaves the position out. The run of '[' below does
    // nest and meets the depth limit.
    EXPECT_EQ(outcome([&] { return fromJson(std::string(1'000'000, '{')).repr(); }).substr(0, 30),
              "error: Expecting property name");
    EXPECT_EQ(outcome([&] { return fromJson(std::string(1'000'000, '[')).repr(); }).substr(0, 27),
              "error: Nesting deeper than ");

    // The innermost empty list is one level and the loop wraps it 1005 times, giving 1006 levels,
    // past the writer's limit of 1000.
    Value deep = ValueList{};
    for (int i = 0; i < kJsonMaxDepth + 5; ++i)
        deep = ValueList{deep};
    EXPECT_EQ(outcome([&] { return toJson(deep); }),
              "error: Nesting deeper than 1000 levels is not written as JSON");

    Value loop = ValueList{1};
    // Copying a Value shares its list, so this puts the list inside itself. The writer must report
    // the cycle as such and not as excessive depth.
    loop.items().push_back(loop);
    EXPECT_EQ(outcome([&] { return toJson(loop); }), "error: Circular reference detected");
    loop.items().clear(); // the cycle would keep the list alive for good
    // The same list twice is no cycle.
    const Value shared = ValueList{1};
    // Would fail if the writer took any list it had met before for a cycle; a list counts as
    // circular only while it is still being written.
    EXPECT_EQ(toJson(Value(ValueList{shared, shared})), "[[1], [1]]");
}
