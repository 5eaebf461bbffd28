/*
 * Runs formatValue, formatString and percentFormat over cases from one JSON fixture and compares
 * each result with the recorded Python one. Results and errors both travel as plain text: outcome
 * turns a thrown std::invalid_argument into "error: ..." and expectedOutcome builds the same form
 * from the fixture, so one string comparison covers success, refusal and the message. The last
 * test has no fixture and spells out its inputs and errors.
 */
#include "lib/value/format.h"

#include "support/testsupport.h"
#include "tagged.h"

using namespace orvane;

namespace {

// Parsed on the first call and kept for the process, so the tests share one read-only document.
const nlohmann::json &oracle()
{
    static const nlohmann::json j =
        test::loadJson(test::readFile(test::dataPath("value/format.json")));
    return j;
}

// Runs `f`; the result text, or "error: <message>" when it throws std::invalid_argument.
template <typename F> std::string outcome(F f)
{
    // An exception of another type is not turned into text: it leaves the test body and fails the
    // test.
    try {
        return f();
    } catch (const std::invalid_argument &e) {
        return std::string("error: ") + e.what();
    }
}

// Success is stored under "r" or "result" and failure under "e" or "error", so {"e": "x"} becomes
// "error: x".
std::string expectedOutcome(const nlohmann::json &c)
{
    if (c.contains("r"))
        return c["r"].get<std::string>();
    if (c.contains("result"))
        return c["result"].get<std::string>();
    return "error: " + c[c.contains("e") ? "e" : "error"].get<std::string>();
}

} // namespace

// format(value, specifier) for ints, bools, floats, texts and others, against CPython 3.11.
TEST(Format, specMiniLanguageMatchesPython)
{
    int failures = 0;
    for (const auto &c : oracle()["specifier"]) {
        const Value v = test::fromTagged(c[0]);
        const std::string specifier = c[1];
        const std::string want = expectedOutcome(c[2]);
        const std::string got = outcome([&] { return formatValue(v, specifier); });
        // The count goes up on each mismatch, but just the first 39 are printed; the check after
        // the loop reports the full number.
        if (got != want && ++failures < 40)
            ADD_FAILURE() << "format(" << v.repr() << ", '" << specifier << "')\n got " << got
                          << "\nwant " << want;
    }
    EXPECT_EQ(failures, 0);
}

TEST(Format, strFormatMatchesPython)
{
    // One set of positional and keyword arguments serves all the format strings of this group.
    const ValueList args = test::fromTagged(oracle()["args"]).items();
    const ValueDict kwargs = test::fromTagged(oracle()["kwargs"]).dict();
    for (const auto &c : oracle()["format"]) {
        const std::string fmt = c["format"];
        std::string want = expectedOutcome(c);
        if (fmt == "{0.real}") // attributes are not looked up
            want = "error: attribute access ('.real') is not supported in format fields";
        EXPECT_EQ(outcome([&] { return formatString(fmt, args, kwargs); }), want)
            << "'" << fmt << "'.format(...)";
    }
}

TEST(Format, percentMatchesPython)
{
    for (const auto &c : oracle()["percent"]) {
        const std::string fmt = c["format"];
        const Value args = test::fromTagged(c["args"]);
        EXPECT_EQ(outcome([&] { return percentFormat(fmt, args); }), expectedOutcome(c))
            << "'" << fmt << "' % " << args.repr();
    }
}

// User text is data, never a format for printf; sizes Python would try to allocate are refused.
TEST(Format, hostileTextStaysText)
{
    EXPECT_EQ(percentFormat("%s", Value::tuple({"%n%n%s%x"})), "%n%n%s%x");
    EXPECT_EQ(formatString("{}", {Value("{0}%s")}), "{0}%s");
    // The lambdas capture nothing, so they convert to plain function pointers and fit in one
    // table.
    const struct {
        std::string (*run)();
        const char *want;
    } refused[] = {
        {[] { return formatValue(Value(1.0), ".100000000f"); }, "error: precision too big"},
        {[] { return formatValue(Value(1), "1000000000"); }, "error: width 1000000000 is too big"},
        {[] { return formatValue(Value("a"), "<9223372036854775807"); },
         "error: width 9223372036854775807 is too big"},
        {[] {
             // The inner {} takes its width from the second argument, 2^40 = 1099511627776, so the
             // limit must also hold for widths that arrive as values.
             return formatString("{:>{}}", {Value(1), Value(int64_t(1) << 40)});
         },
         "error: width 1099511627776 is too big"},
        {[] { return percentFormat("%999999999d", Value(1)); }, "error: width too big"},
        {[] {
             return percentFormat("%*d", Value::tuple({int64_t(1) << 40, 1}));
         },
         "error: width too big"},
        {[] {
             return percentFormat("%.*f", Value::tuple({int64_t(1) << 40, 1.0}));
         },
         "error: precision too big"},
    };
    for (const auto &r : refused)
        EXPECT_EQ(outcome(r.run), r.want);
}
