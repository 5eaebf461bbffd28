// Refusals: every fault names its place, and no text reaches anything but the given arrays
// and the listed functions.
#include "lib/expr/expr.h"
#include "lib/expr/functions.h"
#include "support/testsupport.h"

#include <clocale>
#include <set>
#include <string>
#include <vector>

namespace orvane::expr {
namespace {

struct Names {
    std::vector<double> a{1, 2, 3};
    std::vector<double> b{4, 5, 6};
    ArrayMap map;
    Names()
    {
        map.set("A", Array::view(std::span<const double>(a)));
        map.set("B", Array::view(std::span<const double>(b)));
    }
};

ExprError failure(const std::string &text, Dialect dialect = Dialect::Pandas)
{
    Names n;
    try {
        evaluate(text, n.map, Options{dialect});
    } catch (const ExprError &e) {
        return e;
    }
    ADD_FAILURE() << "accepted: " << text;
    return ExprError("", "");
}

TEST(ExprErrors, messagesNameTheColumnOfTheFault)
{
    struct Case {
        const char *text;
        const char *kind;
        const char *what;
        int column;
    };
    const Case cases[] = {
        {"A + Q", "UndefinedVariableError", "name 'Q' is not defined at column 5", 5},
        {"A +", "SyntaxError", "unexpected end of expression at column 4", 4},
        {"A B", "SyntaxError", "invalid syntax at column 3", 3},
        {"A + (B", "SyntaxError", "unexpected end of expression at column 7", 7},
        {"A.real", "NotImplementedError", "attribute access is not supported at column 2", 2},
        {"A[0]", "NotImplementedError", "subscripts are not supported at column 2", 2},
        {"tan(A)", "ValueError", "\"tan\" is not a supported function at column 1", 1},
        {"'abc", "SyntaxError", "unterminated string literal at column 1", 1},
        {"A // B", "TypeError", "unsupported operand type(s) for // at column 3", 3},
        {"A > 1 $ 2", "SyntaxError", "invalid syntax at column 7", 7},
        {"A ^ B", "NotImplementedError", "operator '^' is not supported at column 3", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ExprError e = failure(c.text);
        EXPECT_EQ(e.kind(), c.kind);
        EXPECT_EQ(std::string(e.what()), c.what);
        EXPECT_EQ(e.column(), c.column);
    }
}

TEST(ExprErrors, caretPointsUnderTheFault)
{
    ExprError e = failure("A + Q");
    EXPECT_EQ(e.caret(), "A + Q\n    ^");
    // Several lines name the line too (only eval on a frame accepts them; the array
    // evaluator refuses the whole text before looking at lines).
    EXPECT_EQ(failure("A\nB").kind(), "ValueError");
}

TEST(ExprErrors, emptyTextIsRefused)
{
    for (const char *text : {"", "  ", "\n\n"})
        EXPECT_EQ(failure(text).kind(), "ValueError") << '"' << text << '"';
}

// Inputs that would run code in a Python evaluator: none gets past the grammar, and none
// names anything outside the arrays and the function table.
TEST(ExprErrors, codeExecutionAttemptsAreRefused)
{
    const char *attacks[] = {
        "__import__('os')",
        "__import__('os').system('true')",
        "open('x')",
        "eval('1')",
        "exec('import os')",
        "getattr(A, 'real')",
        "a.__class__",
        "A.__class__.__bases__",
        "().__class__.__bases__[0].__subclasses__()",
        "lambda: 0",
        "(lambda x: x)(1)",
        "[c for c in A]",
        "import os",
        "globals()",
        "__builtins__",
        "f'{A}'",
        "A if True else B",
        "A; B",
        "{'a': 1}",
        "A := 1",
        "sin.__globals__",
        "@__builtins__",
        "`__import__`('os')",
    };
    for (Dialect d : {Dialect::Pandas, Dialect::Numexpr}) {
        for (const char *text : attacks) {
            SCOPED_TRACE(text);
            Names n;
            EXPECT_THROW(evaluate(text, n.map, Options{d}), ExprError);
        }
    }
}

TEST(ExprErrors, deepNestingIsRefusedNotOverflowed)
{
    std::string deep(5000, '(');
    deep += "A";
    deep += std::string(5000, ')');
    EXPECT_EQ(failure(deep).kind(), "SyntaxError");
    std::string minus(5000, '-');
    EXPECT_EQ(failure(minus + "A").kind(), "SyntaxError");
}

// Long chains nest the tree without parentheses: past the limit they are refused where the
// nesting gets too deep. Flat chains (comparisons, and/or) are refused only when the whole
// expression grows too long, and literals of an in-list do not count.
TEST(ExprErrors, longChainsAreRefusedOrEvaluatedNeverOverflowed)
{
    const auto repeat = [](const std::string &head, const std::string &unit, int n,
                           const std::string &tail = "") {
        std::string t = head;
        for (int i = 0; i < n; ++i)
            t += unit;
        return t + tail;
    };
    const std::string deep = "expression is nested too deeply";
    const std::string longer = "expression is too long";
    const struct {
        std::string text;
        std::string refusal; // empty: evaluated
    } cases[] = {
        {repeat("A", "+A", 400), ""},
        {repeat("A", "+A", 100'000), deep},
        {repeat("A", "*2", 100'000), deep},
        {repeat("", "A**", 150, "A"), ""},
        {repeat("", "A**", 100'000, "A"), deep},
        {repeat("", "not ", 100'000, "A > 1"), deep},
        {repeat("", "~", 100'000, "A"), deep},
        {repeat("", "sin(", 50'000, "A") + std::string(50'000, ')'), deep},
        {repeat("", "[", 50'000, "A"), deep},
        {repeat("A", " < A", 1'500), ""},
        {repeat("A", " < A", 100'000), longer},
        {repeat("A > 1", " and A > 1", 600), ""},
        {repeat("A > 1", " and A > 1", 100'000), longer},
        {repeat("A in [", "1, -2.5, 'x', ", 10'000, "2]"), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.substr(0, 24) + "... (" + std::to_string(c.text.size()) + ")");
        Names n;
        try {
            const Array r = evaluate(c.text, n.map, Options{Dialect::Pandas});
            EXPECT_EQ(c.refusal, "");
            EXPECT_EQ(r.size(), 3u);
        } catch (const ExprError &e) {
            EXPECT_EQ(e.message(), c.refusal) << e.what();
            EXPECT_EQ(e.kind(), "SyntaxError");
            EXPECT_GT(e.column(), 0);
        }
    }
}

// A long expression over a long column reuses its temporaries' buffers; the result is the
// same as a short expression's.
TEST(ExprErrors, longExpressionsOverLongColumnsEvaluate)
{
    std::vector<double> a(100'000);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = double(i % 7);
    ArrayMap map;
    map.set("A", Array::view(std::span<const double>(a)));
    std::string text = "A";
    for (int i = 0; i < 450; ++i)
        text += i % 2 ? " - A" : " + A";
    const Array r = evaluate(text, map);
    ASSERT_EQ(r.size(), a.size());
    for (size_t i = 0; i < a.size(); i += 997)
        EXPECT_EQ(r.f64()[i], a[i]) << i;
}

// Decimal constants read the same whatever LC_NUMERIC the process runs under (Qt sets the
// user's locale); skipped where no comma-decimal locale is installed.
TEST(ExprErrors, constantsIgnoreTheProcessLocale)
{
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    const char *found = nullptr;
    for (const char *name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE"})
        if (std::setlocale(LC_NUMERIC, name)) {
            found = name;
            break;
        }
    if (!found)
        GTEST_SKIP() << "no comma-decimal locale installed";
    Names n;
    const Array r = evaluate("A * 1.5 + 2.5e-1", n.map);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(r.f64()[1], 3.25) << found;
}

TEST(ExprErrors, unequalLengthsAreRefused)
{
    std::vector<double> a{1, 2, 3}, b{1, 2};
    ArrayMap m;
    m.set("A", Array::view(std::span<const double>(a)));
    m.set("B", Array::view(std::span<const double>(b)));
    try {
        evaluate("A + B", m);
        FAIL();
    } catch (const ExprError &e) {
        EXPECT_EQ(e.kind(), "ValueError");
        EXPECT_NE(std::string(e.what()).find("(3,) (2,)"), std::string::npos) << e.what();
    }
}

TEST(ExprErrors, functionTablesFollowTheReferenceOrder)
{
    const auto &ne = functionNames(Dialect::Numexpr);
    ASSERT_EQ(ne.size(), 35u);
    EXPECT_EQ(ne.front(), "copy");
    EXPECT_EQ(ne[25], "where");
    EXPECT_EQ(ne.back(), "contains");
    const auto &pd = functionNames(Dialect::Pandas);
    EXPECT_EQ(pd.size(), 21u);
    EXPECT_EQ(pd.back(), "arctan2");
}

// The lists the windows offer are what a call accepts: every listed name compiles as a call
// (or is refused for its arguments, never as unknown), and a name only other languages know is
// refused as unknown, with the dialect's exception class.
TEST(ExprErrors, functionListsMatchWhatCallsAccept)
{
    std::set<std::string> everyName;
    for (const Function &f : functions())
        everyName.insert(std::string(f.name));
    for (Dialect d : {Dialect::Pandas, Dialect::Numexpr}) {
        const Language language = d == Dialect::Pandas ? Language::Pandas : Language::Numexpr;
        const auto &listed = functionNames(d);
        EXPECT_EQ(&listed, &functionNames(language));
        for (const std::string &name : everyName) {
            const Function *fn = findFunction(name, language);
            const bool isListed = std::find(listed.begin(), listed.end(), name) != listed.end();
            ASSERT_EQ(isListed, fn != nullptr) << name;
            std::string text = name + "(A";
            for (int i = 1; i < (fn ? fn->minArgs : 1); ++i)
                text += ", B";
            text += ")";
            Names n;
            try {
                evaluate(text, n.map, Options{d});
                EXPECT_TRUE(isListed) << "accepted: " << text;
            } catch (const ExprError &e) {
                if (isListed) {
                    EXPECT_EQ(e.message().find("is not a supported function"), std::string::npos)
                        << text << ": " << e.what();
                    EXPECT_NE(fn->form, Function::Form::Elementwise) << text << ": " << e.what();
                } else {
                    EXPECT_EQ(e.kind(), d == Dialect::Pandas ? "ValueError" : "TypeError");
                    EXPECT_EQ(e.message(), "\"" + name + "\" is not a supported function");
                }
            }
        }
    }
}

} // namespace
} // namespace orvane::expr

// The console's highlighter colours exactly Python's keywords (keyword.kwlist of 3.11):
// the parser's table, not the soft keywords nor the builtins.
TEST(ExprErrors, pythonKeywordsAreKeywordKwlist)
{
    for (const char *word :
         {"False", "None",     "True",  "and",    "as",   "assert", "async",  "await",    "break",
          "class", "continue", "def",   "del",    "elif", "else",   "except", "finally",  "for",
          "from",  "global",   "if",    "import", "in",   "is",     "lambda", "nonlocal", "not",
          "or",    "pass",     "raise", "return", "try",  "while",  "with",   "yield"})
        EXPECT_TRUE(orvane::expr::isPythonKeyword(word)) << word;
    for (const char *word : {"match", "case", "print", "self", "none", "", "if "})
        EXPECT_FALSE(orvane::expr::isPythonKeyword(word)) << word;
}
