// DataFrame.eval / DataFrame.query on frames, the channel evaluator, and the chunked,
// threaded evaluation of long columns.
#include "lib/expr/frameexpr.h"
#include "support/testsupport.h"

#include <cmath>
#include <random>

namespace orvane::expr {
namespace {

using frame::Column;
using frame::Frame;
using frame::Index;

Frame sheet()
{
    return Frame({Column::int64({1, 2, 3, 4}), Column::float64({0.5, NAN, 2.5, -1.0}),
                  Column::object({Value("a"), Value("b"), Value(), Value("a")})},
                 Index::texts({"A", "B", "C"}));
}

TEST(FrameExpr, inplaceAssignmentReplacesInPlaceOrAppends)
{
    Frame df = sheet();
    EXPECT_FALSE(eval(df, "A = A * 2", true).frame.has_value());
    ASSERT_EQ(df.columnCount(), 3u);
    EXPECT_EQ(df.columnAt(0).dtypeName(), "int64");
    EXPECT_EQ(df.columnAt(0).get(3).toInt(), 8);

    eval(df, "A = A / 2", true);
    EXPECT_EQ(df.columnAt(0).dtypeName(), "float64");
    EXPECT_EQ(df.columns().at(0).text(), "A"); // stays first

    eval(df, "ratio = A / B", true);
    ASSERT_EQ(df.columnCount(), 4u);
    EXPECT_EQ(df.columns().at(3).text(), "ratio");
    EXPECT_TRUE(std::isnan(df.columnAt(3).get(1).toDouble()));
}

TEST(FrameExpr, laterLinesSeeEarlierAssignments)
{
    Frame df = sheet();
    EvalResult r = eval(df, "D = A + 1\nE = D * 10", false);
    ASSERT_TRUE(r.frame.has_value());
    EXPECT_EQ(df.columnCount(), 3u); // the input is left as it was
    EXPECT_EQ(r.frame->columnAt(4).get(0).toInt(), 20);
}

TEST(FrameExpr, evalWithoutAssignmentGivesTheColumn)
{
    Frame df = sheet();
    EvalResult r = eval(df, "A > 2");
    ASSERT_TRUE(r.column.has_value());
    EXPECT_EQ(r.column->dtypeName(), "bool");
    EXPECT_THROW(eval(df, "A > 2", true), ExprError);         // inplace needs an assignment
    EXPECT_THROW(eval(df, "D = A\nA + 1", false), ExprError); // so does every line
    EXPECT_THROW(eval(df, "D = nothere + 1", true), ExprError);
    EXPECT_EQ(df.columnCount(), 3u);
}

TEST(FrameExpr, queryKeepsRowsAndTheirLabels)
{
    Frame df = sheet();
    Frame q = query(df, "A > 1 & C == 'a'");
    ASSERT_EQ(q.rowCount(), 1u);
    EXPECT_EQ(q.index().int64Values(), std::vector<int64_t>({3}));
    EXPECT_EQ(query(df, "A > 10").rowCount(), 0u);
    EXPECT_EQ(query(df, "index >= 2").rowCount(), 2u);
    EXPECT_THROW(query(df, "A + 1"), ExprError); // not a filter
    EXPECT_THROW(query(df, "Z > 1"), ExprError);
}

// Names resolve on demand: a column shadows the index, the index answers to its own name,
// and both stay usable in one expression.
TEST(FrameExpr, queryResolvesColumnsBeforeTheIndex)
{
    Frame named({Column::int64({5, 6, 7})}, Index::texts({"A"}));
    named.setIndex(Index(std::vector<int64_t>{10, 20, 30}, Value("t")));
    EXPECT_EQ(queryMask(named, "t > 15 and index < 30 and A > 0"), std::vector<uint8_t>({0, 1, 0}));
    Frame shadow({Column::int64({3, 2, 1})}, Index::texts({"index"}));
    EXPECT_EQ(queryMask(shadow, "index > 1"), std::vector<uint8_t>({1, 1, 0}));
    EXPECT_THROW(queryMask(named, "u > 1"), ExprError);
    // Float labels (a pivot over float keys) compare as floats; NaN fails every comparison.
    named.setIndex(Index::float64({2.0, std::nan(""), 0.5}, Value("Level")));
    EXPECT_EQ(queryMask(named, "Level > 0.75 or index != index"), std::vector<uint8_t>({1, 1, 0}));
}

// A query makes its mask a range of rows at a time (on one thread when it compares Python
// values); the rows kept must be those of the whole mask, across range ends and a ragged
// tail, and an error in any range must reach the caller.
TEST(FrameExpr, queryKeepsTheRowsOfItsWholeMask)
{
    for (size_t n : {size_t(70001), size_t(300007)}) {
        std::mt19937_64 gen(n);
        std::vector<double> x(n);
        std::vector<int64_t> k(n);
        ValueList tag(n);
        for (size_t i = 0; i < n; ++i) {
            const uint64_t z = gen();
            x[i] = z % 97 == 0 ? NAN : double(z % 1000) / 10;
            k[i] = int64_t(z >> 50);
            tag[i] = z % 3 == 0 ? Value() : Value(z % 3 == 1 ? "p" : "q");
        }
        Frame df({Column::float64(x), Column::int64(k), Column::object(tag)},
                 Index::texts({"x", "k", "tag"}));
        df.setIndex(Index::range(7, 7 + 2 * int64_t(n), 2));
        for (const char *e :
             {"x > 50 and k % 3 == 1", "tag >= 'q' or x < 1", "x != x", "index > 0", "k < 0"}) {
            SCOPED_TRACE(std::to_string(n) + " rows: " + e);
            const Frame got = query(df, e), want = df.filter(queryMask(df, e));
            ASSERT_EQ(got.rowCount(), want.rowCount());
            EXPECT_TRUE(got.index() == want.index());
            for (size_t c = 0; c < df.columnCount(); ++c)
                EXPECT_TRUE(got.columnAt(c).equals(want.columnAt(c))) << c;
        }
        EXPECT_THROW(query(df, "tag > 1"), ExprError); // str against int, in the first range
        const Frame none = df.filter(std::vector<uint8_t>(n, 0));
        EXPECT_EQ(query(none, "x > 1 or tag >= 'q'").rowCount(), 0u);
    }
}

// Channels: numexpr's own grammar over named sample arrays.
TEST(FrameExpr, channelExpressionsUseNumexprGrammar)
{
    std::vector<double> i{1.0, 2.0, 4.0}, v{0.5, 0.25, 2.0};
    ArrayMap ch;
    ch.set("Vm", Array::view(std::span<const double>(v)));
    ch.set("Im", Array::view(std::span<const double>(i)));
    Array g = evaluate("where(Vm > 0.3, Im / Vm, 0)", ch, Options{Dialect::Numexpr});
    EXPECT_EQ(g.toDoubles(), std::vector<double>({2.0, 0.0, 2.0}));
    Array s = evaluate("sum(Im)", ch, Options{Dialect::Numexpr});
    EXPECT_TRUE(s.isScalar());
    EXPECT_EQ(s.f64()[0], 7.0);
    EXPECT_THROW(evaluate("Im > 1 and Vm > 1", ch, Options{Dialect::Numexpr}), ExprError);
}

// Long columns run in chunks on several threads; chunk edges and the tail must agree with
// a plain loop.
TEST(FrameExpr, chunkedThreadedEvaluationMatchesPlainLoop)
{
    const size_t n = 1'000'003;
    std::mt19937_64 rng(7);
    std::normal_distribution<double> dist;
    std::vector<double> a(n), b(n);
    for (size_t k = 0; k < n; ++k) {
        a[k] = dist(rng);
        b[k] = k % 97 == 0 ? NAN : dist(rng);
    }
    ArrayMap m;
    m.set("A", Array::view(std::span<const double>(a)));
    m.set("B", Array::view(std::span<const double>(b)));
    Array r = evaluate("A * 2 - B ** 2 > 0.5 | B != B", m);
    Array x = evaluate("sqrt(abs(A)) + A % 0.75", m);
    auto mask = r.b8();
    auto vals = x.f64();
    ASSERT_EQ(mask.size(), n);
    for (size_t k = 0; k < n; ++k) {
        bool want = (a[k] * 2 - b[k] * b[k] > 0.5) || std::isnan(b[k]);
        ASSERT_EQ(bool(mask[k]), want) << k;
        double w = std::sqrt(std::fabs(a[k])) + (a[k] - std::floor(a[k] / 0.75) * 0.75);
        ASSERT_EQ(vals[k], w) << k;
    }
}

// Float compares run eight cells at a time with a scalar tail: every operator, against a
// column and a constant, over NaN, signed zeros and infinities, on a length past a multiple
// of eight, gives what the scalar compare gives.
TEST(FrameExpr, floatComparisonsGiveTheScalarAnswer)
{
    const double special[] = {NAN, -0.0, 0.0, 1.0, -1.0, INFINITY, -INFINITY, 0.5};
    const size_t n = 8 * 125 + 5;
    std::mt19937_64 rng(11);
    std::vector<double> a(n), b(n);
    for (size_t k = 0; k < n; ++k) {
        a[k] = special[rng() % 8];
        b[k] = special[rng() % 8];
    }
    ArrayMap m;
    m.set("A", Array::view(std::span<const double>(a)));
    m.set("B", Array::view(std::span<const double>(b)));
    struct Case {
        const char *op;
        bool (*want)(double, double);
    };
    const Case cases[] = {
        {">", [](double x, double y) { return x > y; }},
        {">=", [](double x, double y) { return x >= y; }},
        {"<", [](double x, double y) { return x < y; }},
        {"<=", [](double x, double y) { return x <= y; }},
        {"==", [](double x, double y) { return x == y; }},
        {"!=", [](double x, double y) { return x != y; }},
    };
    for (const Case &c : cases) {
        for (bool constant : {false, true}) {
            const std::string e = std::string("A ") + c.op + (constant ? " 0.0" : " B");
            SCOPED_TRACE(e);
            const Array r = evaluate(e, m);
            auto mask = r.b8();
            ASSERT_EQ(mask.size(), n);
            for (size_t k = 0; k < n; ++k)
                ASSERT_EQ(bool(mask[k]), c.want(a[k], constant ? 0.0 : b[k])) << k;
        }
    }
}

} // namespace
} // namespace orvane::expr
