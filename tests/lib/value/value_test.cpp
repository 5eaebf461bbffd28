/*
 * Checks Value, ValueDict and the UTF-8 helpers: a table of expected texts read from a data file
 * covers printing, and small tables in the code cover equality, sharing, conversions and text
 * cuts. Most checks go through repr, which shows kind, order and content at once, so a change in
 * repr can fail tests about other behaviour too. Copies of a Value share their contents, and
 * several tests depend on that.
 */
#include "lib/value/characters.h"
#include "lib/value/utf8.h"
#include "lib/value/value.h"

#include "support/testsupport.h"
#include "tagged.h"

#include <cmath>

using namespace orvane;

// Every value of the oracle table prints as CPython 3.11 prints it.
TEST(Value, reprAndStrMatchPython)
{
    const auto j = test::loadJson(test::readFile(test::dataPath("value/repr.json")));
    for (const auto &c : j["cases"]) {
        const Value v = test::fromTagged(c["value"]);
        EXPECT_EQ(v.repr(), c["repr"].get<std::string>()) << c["value"].dump();
        EXPECT_EQ(v.str(), c["str"].get<std::string>()) << c["value"].dump();
        // A cut repr is the start of the whole one.
        for (size_t n : {0, 1, 7, 60})
            EXPECT_EQ(v.repr(n), leftCharacters(v.repr(), n)) << c["value"].dump();
    }
}

// A cut repr of a value that shares its parts 2^60 times over is made without the rest.
TEST(Value, cutReprOfSharedStructure)
{
    Value v;
    for (int i = 0; i < 60; ++i)
        v = Value::tuple({v, v});
    // Each of the 60 rounds adds one bracket around two references to the same tuple, so a full
    // text would be far too long to build. Twelve characters reach only the opening brackets.
    EXPECT_EQ(v.repr(12), "((((((((((((");
    Value wide = Value::list({Value("é")});
    for (int i = 0; i < 60; ++i)
        wide = Value::list({wide, wide});
    // The innermost list and 60 rounds give 61 brackets, and the nine characters after them make
    // 70. The é counts once although it takes two bytes, so the limit is in characters.
    EXPECT_EQ(wide.repr(70), std::string(61, '[') + "'é'], ['é");
}

// Strict equality compares kinds all the way down, while equalsNumerically lets bool, int and
// float match by value, also inside containers. Neither matches a tuple with a list, and dict
// order counts for neither.
TEST(Value, typesStayApart)
{
    struct Case {
        Value a, b;
        bool equal, numerically;
    } cases[] = {
        {Value(1), Value("1"), false, false},
        {Value(1), Value(1.0), false, true},
        {Value(true), Value(1), false, true},
        {Value(), Value(""), false, false},
        {Value::tuple({1, 2}), Value::list({1, 2}), false, false},
        {Value::list({1, 2.0}), Value::list({1.0, 2}), false, true},
        {Value(ValueDict{{"a", 1}, {"b", 2}}), Value(ValueDict{{"b", 2}, {"a", 1}}), true, true},
        {Value(ValueDict{{"a", 1}}), Value(ValueDict{{"a", 1.0}}), false, true},
        {Value(NAN), Value(NAN), true, true},
        {Value(int64_t(9007199254740993)), Value(9007199254740992.0), false, false},
        {Value::bytes("a"), Value("a"), false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.repr() << " vs " << c.b.repr();
        // The int 9007199254740993 is 2^53 + 1, which a double would round to 9007199254740992.
        // The expected false therefore demands a comparison that does not first turn the int into
        // a double.
        EXPECT_EQ(c.a.equalsNumerically(c.b), c.numerically) << c.a.repr() << " vs " << c.b.repr();
    }
    EXPECT_EQ(Value(1).typeName(), "int");
    EXPECT_EQ(Value().typeName(), "NoneType");
    EXPECT_EQ(Value::tuple({}).typeName(), "tuple");
}

TEST(Value, copiesShareUntilDeepCopied)
{
    Value a = Value::list({Value(ValueDict{{"k", 1}})});
    Value shared = a;
    Value deep = a.deepCopy();
    // The write goes through a, yet shared sees it, down to the nested dict; only deepCopy
    // separates the levels below the top.
    a.items()[0].dict().set("k", 2);
    a.items().push_back(3);
    EXPECT_EQ(shared.repr(), "[{'k': 2}, 3]");
    EXPECT_EQ(deep.repr(), "[{'k': 1}]");
}

TEST(Value, selfContainingListPrintsEllipsis)
{
    Value a = Value::list({1});
    // The pushed copy shares the list it is pushed into, so the list now contains itself and repr
    // has to notice that instead of recursing for ever.
    a.items().push_back(a);
    EXPECT_EQ(a.repr(), "[1, [...]]");
    a.items().clear(); // break the cycle
}

TEST(Value, accessorsNameTheTypes)
{
    EXPECT_EQ(Value(3.0).toInt(), 3);
    EXPECT_EQ(Value(true).toDouble(), 1.0);
    try {
        Value(2.5).toInt();
        FAIL();
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "expected an integral number, got float 2.5");
    }
    EXPECT_THROW(Value("x").toDouble(), std::runtime_error);
    EXPECT_THROW(Value(1).items(), std::runtime_error);
    EXPECT_FALSE(Value("").toBool());
    EXPECT_TRUE(Value::tuple({Value()}).toBool());
}

TEST(ValueDict, keepsInsertionOrder)
{
    ValueDict d{{"b", 1}, {"a", 2}};
    d.set("c", 3);
    d.set("b", 4); // stays first
    // Reading a missing key with [] inserts it with None, unlike at(), which throws.
    d["d"];
    EXPECT_EQ(Value(d).repr(), "{'b': 4, 'a': 2, 'c': 3, 'd': None}");
    EXPECT_TRUE(d.erase("a"));
    EXPECT_FALSE(d.erase("a"));
    ValueDict other{{"d", 5}, {"e", 6}};
    // For a key already present, update replaces the value in its place and appends only new keys:
    // d stays third and e follows.
    d.update(other);
    EXPECT_EQ(Value(d).repr(), "{'b': 4, 'c': 3, 'd': 5, 'e': 6}");
    try {
        d.at("zz");
        FAIL();
    } catch (const std::out_of_range &e) {
        EXPECT_STREQ(e.what(), "key 'zz' is not in the dictionary");
    }
}

// Cuts of user text keep whole characters, as Python's text[:n] does.
TEST(LeftCharacters, cutsByCharacterNotByte)
{
    struct Case {
        std::string text;
        size_t n;
        std::string cut;
    };
    const std::vector<Case> cases{
        {"µA", 1, "µ"},
        {"电流电流电流电流电流电流电流电流电流电流电流", 20,
         "电流电流电流电流电流电流电流电流电流电流"},
        {"pA", 20, "pA"},
        {"a😀b", 2, "a😀"},
        {"", 3, ""},
        {"\xff\xfe"
         "b",
         2, "\xff\xfe"},
    };
    // A byte that is not valid UTF-8 counts as one character, so a cut of 2 keeps both \xff and
    // \xfe and drops the b.
    for (const Case &c : cases)
        EXPECT_EQ(leftCharacters(c.text, c.n), c.cut) << c.text;
}

// The first byte that breaks UTF-8 is found wherever it falls against the eight-byte ASCII
// steps, before, inside or after a run of them, and well-formed characters between are passed.
TEST(Utf8, invalidByteFoundWhereverItFalls)
{
    const std::string ascii = "abcdefghijklmnopq", two = "\xC3\xA9", four = "\xF0\x9F\x98\x80";
    const struct {
        std::string text;
        size_t at; // npos: valid
    } cases[] = {
        {"", std::string::npos},
        {ascii, std::string::npos},
        {ascii + two + ascii + four + ascii, std::string::npos},
        {"\xFF" + ascii, 0},
        {ascii.substr(0, 7) + "\x80" + ascii, 7},
        {ascii.substr(0, 8) + "\x80", 8},
        {ascii + two + "\xC3", 19},
        {two + ascii.substr(0, 9) + "\xED\xA0\x80", 11}, // an encoded surrogate
    };
    // The index is that of the first byte of the broken sequence: 17 ASCII bytes and a two-byte
    // character put the unfinished \xC3 at 19.
    for (const auto &c : cases)
        EXPECT_EQ(orvane::invalidUtf8At(c.text), c.at) << c.text;
}
