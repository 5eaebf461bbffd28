// The configobj dialect: what a file says is what is read, and a rewrite keeps its layout.
#include "config/configobj.h"

#include <gtest/gtest.h>

using namespace orvane;
using orvane::config::ConfigError;
using orvane::config::ConfigObj;
using orvane::config::ConfigSection;

namespace {
// Builds a list of texts. L({"x"}) is a list of one and differs from Value("x"), a difference the
// tests below depend on.
Value L(std::initializer_list<const char *> items)
{
    ValueList out;
    for (const char *s : items)
        out.emplace_back(s);
    return Value(std::move(out));
}
} // namespace

TEST(ConfigObj, readsValuesListsQuotesAndComments)
{
    // One entry for each reading rule. Commas split and blanks around items go (b); a trailing
    // comma makes a list of one (c) and a lone comma an empty list (d). Quotes keep a comma as
    // text (e), and a # after the closing quote starts a comment (f). Nothing after the equals
    // sign is empty text (g), triple quotes may span lines (h), and a key may be quoted too.
    const ConfigObj c = ConfigObj::parse("# head\n"
                                         "\n"
                                         "[General]\n"
                                         "a = plain text\n"
                                         "b = x, y ,z\n"
                                         "c = one,\n"
                                         "d = ,\n"
                                         "e = \"a, b\"\n"
                                         "f = 'say \"hi\"'  # note\n"
                                         "g = \n"
                                         "h = \"\"\"two\nlines\"\"\"\n"
                                         "\"k q\" = 1\n"
                                         "[[Inner]]\n"
                                         "z = \xe4\xb8\xad\xe6\x96\x87\n"
                                         "[Other]\n");
    const ConfigSection *g = c.root().section("General");
    // An assertion that stops the test, because g is dereferenced from here on.
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(*g->get("a"), Value("plain text"));
    EXPECT_EQ(*g->get("b"), L({"x", "y", "z"}));
    EXPECT_EQ(*g->get("c"), L({"one"}));
    EXPECT_EQ(*g->get("d"), L({}));
    EXPECT_EQ(*g->get("e"), Value("a, b"));
    EXPECT_EQ(*g->get("f"), Value("say \"hi\""));
    EXPECT_EQ(*g->get("g"), Value(""));
    EXPECT_EQ(*g->get("h"), Value("two\nlines"));
    EXPECT_EQ(*g->get("k q"), Value("1"));
    ASSERT_NE(g->section("Inner"), nullptr);
    EXPECT_EQ(g->section("Inner")->text("z"), "\xe4\xb8\xad\xe6\x96\x87");
    // Only direct children are listed: Inner belongs to General and is absent here.
    EXPECT_EQ(c.root().sectionNames(), (std::vector<std::string>{"General", "Other"}));
    EXPECT_EQ(g->keys().front(), "a");
}

TEST(ConfigObj, rewriteKeepsLayoutAndRoundTrips)
{
    const std::string text =
        "# head\n\n[A]\n# about k\nk = v # c\nl = a, b\n[[B]]\nz = 1\n[C]\n# end\n";
    const ConfigObj c = ConfigObj::parse(text);
    // Comments, blank lines and order survive, but the blank before an inline comment does not: "v
    // # c" is written "v# c". The second parse shows that this still reads as the value v.
    EXPECT_EQ(c.serialize(),
              "# head\n\n[A]\n# about k\nk = v# c\nl = a, b\n[[B]]\nz = 1\n[C]\n# end\n");
    const ConfigObj again = ConfigObj::parse(c.serialize());
    EXPECT_EQ(again.root(), c.root());
}

TEST(ConfigObj, quotesWhatWouldNotReadBack)
{
    // Quotes appear only where the bare text would be read differently. An apostrophe inside a
    // word stays bare, text holding double quotes is put in single ones, and a line break needs
    // triple quotes. A list of one keeps a trailing comma, or it would come back as plain text.
    struct Case {
        Value value;
        const char *written;
    } cases[] = {
        {Value(""), "\"\""},
        {Value("a,b"), "\"a,b\""},
        {Value("a#b"), "\"a#b\""},
        {Value(" lead"), "\" lead\""},
        {Value("it's"), "it's"},
        {Value("say \"x\""), "'say \"x\"'"},
        {Value(12), "12"},
        {Value(true), "True"},
        {L({}), ","},
        {L({"x"}), "x,"},
        {L({"a", "b c"}), "a, b c"},
        {Value("l1\nl2"), "\"\"\"l1\nl2\"\"\""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(config::quoteConfigValue(c.value), c.written) << c.written;
        ConfigSection s;
        s.set("k", c.value);
        ConfigObj obj;
        obj.root().setSection("S", s);
        const ConfigObj back = ConfigObj::parse(obj.serialize());
        // The file holds text only, so texts and lists return as they were, while 12 returns as
        // "12" and true as "True".
        const Value expect =
            c.value.isText() || c.value.isSequence() ? c.value : Value(c.value.str());
        EXPECT_EQ(*back.root().section("S")->get("k"), expect) << c.written;
    }
}

TEST(ConfigObj, errorsNameFileAndLine)
{
    // The fragment is the part of the message that tells one error from another. In the nesting
    // case [[[B]]] jumps from level one to level three.
    struct Case {
        const char *text;
        const char *fragment;
    } cases[] = {
        {"[A]\nno equals sign here\n", "line 2"},  {"[A]\nk = 1\nk = 2\n", "Duplicate keyword"},
        {"[A]\n[A]\n", "Duplicate section"},       {"[A]\n[[[B]]]\n", "too nested"},
        {"[A]\nk = \"\"\"open\n", "unterminated"}, {"[A]\nk = \xff\n", "UTF-8"},
    };
    for (const Case &c : cases) {
        try {
            // The text is parsed from memory; the path serves only to be named in the message.
            ConfigObj::parse(c.text, "/x/sysconfig.ini");
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.text;
        } catch (const ConfigError &e) {
            EXPECT_NE(std::string(e.what()).find("/x/sysconfig.ini"), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}
