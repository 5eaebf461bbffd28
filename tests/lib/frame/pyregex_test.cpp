// Regular expressions with Python's re results: tables of tools/oracles/frame_regex.py in
// tests/data/frame/regex.json, and long cells that once overflowed the stack.

#include "lib/frame/frame.h"
#include "lib/frame/pyregex.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using orvane::Value;
using orvane::frame::Column;
using orvane::frame::Frame;
using orvane::frame::PyRegex;
using orvane::frame::RegexError;
using Json = nlohmann::json;

namespace {

// Parsed on the first call and kept until the program ends, so the tests may hold references into
// it across loops. The tests share this one object and read it through const access, where a key
// must exist.
const Json &table()
{
    static const Json j =
        Json::parse(orvane::test::readFile(orvane::test::dataPath("frame/regex.json")));
    return j;
}

// Runs f and gives the Python-style text of a RegexError. Another exception type passes through
// and fails the test, and a call that throws nothing yields "(no error)", so a missing error shows
// up as a plain text difference.
std::string errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const RegexError &e) {
        return e.pythonText();
    }
    return "(no error)";
}

} // namespace

TEST(PyRegex, SubSearchAndSpansMatchPython)
{
    for (const Json &c : table()["cases"]) {
        const std::string pat = c["pattern"];
        const std::string text = c["text"];
        SCOPED_TRACE(pat + " on " + text);
        PyRegex rx(pat, c["ignorecase"].get<bool>());
        EXPECT_EQ(rx.sub(c["template"].get<std::string>(), text, c["count"].get<int>()),
                  c["sub"].get<std::string>());
        EXPECT_EQ(rx.contains(text), c["search"].get<bool>());
        const auto found = rx.finditer(text);
        // Has to stop the test on a mismatch, because the loops below index the expected spans by
        // the number of matches found.
        ASSERT_EQ(found.size(), c["spans"].size());
        // Span 0 is the whole match, so a pattern with two groups has three spans per match.
        // Without matches the expected width is 1, so a case that finds nothing must use a pattern
        // without groups.
        ASSERT_EQ(size_t(rx.groupCount() + 1), c["spans"].empty() ? 1 : c["spans"][0].size());
        for (size_t m = 0; m < found.size(); ++m)
            for (size_t g = 0; g < found[m].spans.size(); ++g) {
                // Python reports -1, -1 for a group that took no part in a match, so the ends are
                // read as signed numbers.
                EXPECT_EQ(found[m].spans[g].first, c["spans"][m][g][0].get<long long>());
                EXPECT_EQ(found[m].spans[g].second, c["spans"][m][g][1].get<long long>());
            }
    }
}

TEST(PyRegex, SplitAndFullmatchMatchPython)
{
    for (const Json &c : table()["splits"]) {
        SCOPED_TRACE(c["pattern"].get<std::string>());
        const auto parts = PyRegex(c["pattern"].get<std::string>())
                               .split(c["text"].get<std::string>(), c["maxsplit"].get<int>());
        ASSERT_EQ(parts.size(), c["parts"].size());
        for (size_t k = 0; k < parts.size(); ++k) {
            // Python's split puts None where a captured group took no part. That must come back as
            // an absent part, which is distinct from an empty string.
            if (c["parts"][k].is_null()) {
                EXPECT_FALSE(parts[k].has_value()) << k;
            } else {
                // The fallback text turns an unexpectedly absent part into a readable mismatch.
                EXPECT_EQ(parts[k].value_or("(none)"), c["parts"][k].get<std::string>()) << k;
            }
        }
    }
    for (const Json &c : table()["full"]) {
        SCOPED_TRACE(c["pattern"].get<std::string>());
        const auto m = PyRegex(c["pattern"].get<std::string>()).fullmatch(c["text"].get<std::string>());
        ASSERT_EQ(m.has_value(), !c["span"].is_null());
        if (m) {
            // A full match starts at 0 by definition, which leaves the end as the value worth
            // comparing.
            EXPECT_EQ(m->spans[0].second, c["span"][1].get<long long>());
        }
    }
}

TEST(PyRegex, BadPatternsAndTemplatesGivePythonsErrors)
{
    for (const Json &c : table()["bad_patterns"]) {
        const std::string pat = c["pattern"];
        EXPECT_EQ(errorOf([&] { PyRegex rx(pat); }), c["error"].get<std::string>()) << pat;
    }
    for (const Json &c : table()["bad_templates"]) {
        const std::string tmpl = c["template"];
        // Compiled outside the lambda, so that an error in the pattern itself is not mistaken for
        // the template error under test.
        PyRegex rx(c["pattern"].get<std::string>());
        EXPECT_EQ(errorOf([&] { rx.sub(tmpl, "a"); }), c["error"].get<std::string>()) << tmpl;
    }
    // Catching the base class checks that callers who know nothing of RegexError can still handle
    // it, and that what() carries the "error: " prefix.
    try {
        PyRegex rx("(a");
        FAIL();
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "error: missing ), unterminated subpattern at position 0");
    }
}

TEST(PyRegex, LongCellsNeitherCrashNorPassOffAFailureAsAMiss)
{
    // The loop makes 2^19 copies of "ab", which is 1,048,576 characters, and the group in the
    // pattern repeats once for each of them.
    std::string cell;
    for (int i = 0; i < (1 << 19); ++i)
        cell += "ab";
    PyRegex rx("(a|b)*");
    const auto m = rx.search(cell);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->spans[0].second, (long long)cell.size());
    // The first match takes the whole cell, then an empty match at its end is replaced too, hence
    // two x's.
    EXPECT_EQ(rx.sub("x", cell), "xx");
    EXPECT_EQ(PyRegex("(a|b)*c").contains(cell), false);
    // Runaway backtracking stops at PCRE2's match limit with an error, not a wrong "no".
    const std::string runaway = std::string(40, 'a') + "b";
    // The 40 a's can be divided among the repeats in 2^39 ways, and $ fails before the b in each
    // of them.
    EXPECT_NE(errorOf([&] { PyRegex("(a+)+$").contains(runaway); }), "(no error)");
}

TEST(PyRegex, FrameSplitAndReplaceMatchPandas)
{
    const Json &f = table()["frame"];
    orvane::ValueList texts;
    for (const auto &t : f["texts"])
        texts.push_back(Value(t.get<std::string>()));
    const orvane::frame::Series series(Column::object(texts));
    for (const Json &c : f["splits"]) {
        SCOPED_TRACE(c["pattern"].get<std::string>());
        const Frame parts = orvane::frame::strSplit(series, c["pattern"].get<std::string>(),
                                                    c["n"].get<int>());
        // Rows that split into fewer parts are filled with null in the table, so the first row
        // already has the full width.
        ASSERT_EQ(parts.columnCount(), c["rows"][0].size());
        for (size_t r = 0; r < texts.size(); ++r)
            for (size_t k = 0; k < parts.columnCount(); ++k) {
                const Json &want = c["rows"][r][k];
                const Value got = parts.columnAt(k).get(r);
                if (want.is_null())
                    EXPECT_TRUE(got.isNone()) << r << "," << k;
                else
                    EXPECT_EQ(got.isText() ? got.text() : "(not text)", want.get<std::string>())
                        << r << "," << k;
            }
    }
    const Frame base({Column::object(texts)}, orvane::frame::Index::range(1),
                     orvane::frame::Index::range(texts.size()));
    for (const Json &c : f["replaces"]) {
        SCOPED_TRACE(c["pattern"].get<std::string>());
        const Frame got = base.replace(Value(c["pattern"].get<std::string>()),
                                       Value(c["template"].get<std::string>()), true);
        for (size_t r = 0; r < texts.size(); ++r)
            EXPECT_EQ(got.columnAt(0).get(r).text(), c["column"][r].get<std::string>()) << r;
    }
    // Both kinds of error must leave replace as RegexError: a pattern that does not compile, then
    // a template naming group 2 where the pattern has one group.
    EXPECT_THROW(base.replace(Value("(a"), Value("x"), true), RegexError);
    EXPECT_THROW(base.replace(Value("(a)"), Value("\\2"), true), RegexError);
}
