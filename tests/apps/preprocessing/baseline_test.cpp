// The baseline engine: table order, chunk boundaries and x values per chunk, failures, and
// what run() leaves of the caller's parameter dictionary.
#include "apps/preprocessing/baseline.h"
#include "lib/baseline/baseline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

using orvane::Value;
using orvane::ValueDict;

// An engine with one extra family: "echo" returns the x values it was given (or -1 when
// it was given none), "fail" throws on a chunk that holds the sample value 99.
class ProbeEngine : public Orvbaseline {
public:
    using Orvbaseline::Orvbaseline;
    MethodTable fitfunc() const override
    {
        MethodTable table = Orvbaseline::fitfunc();
        Family probe;
        probe.emplace_back("echo", Method{[](auto y, auto x, const ValueDict &) {
                                              orvane::baseline::Fit f;
                                              f.baseline.assign(y.size(), -1.0);
                                              if (!x.empty())
                                                  f.baseline.assign(x.begin(), x.end());
                                              return f;
                                          },
                                          true});
        probe.emplace_back("nox", Method{[](auto y, auto x, const ValueDict &) {
                                             orvane::baseline::Fit f;
                                             f.baseline.assign(y.size(), x.empty() ? -1.0 : 1.0);
                                             return f;
                                         },
                                         false});
        probe.emplace_back(
            "fail", Method{[](auto y, auto, const ValueDict &) {
                               for (double v : y)
                                   if (v == 99)
                                       throw std::runtime_error("chunk failed at " +
                                                                std::to_string(int(y[0])));
                               return orvane::baseline::Fit{std::vector<double>(y.size(), 0.0), {}};
                           },
                           true});
        table.emplace_back("probe", std::move(probe));
        return table;
    }
};

struct Outcome {
    int emitted = 0;
    QVariantList result;
};

Outcome runEngine(Orvbaseline &engine)
{
    Outcome out;
    QObject::connect(&engine, &Orvbaseline::resultsignal, [&](const QVariantList &r) {
        ++out.emitted;
        out.result = r;
    });
    engine.run();
    return out;
}

Value params(const char *family, const char *func, int64_t segment)
{
    return Value(ValueDict{{"segment", Value(segment)},
                           {"method", Value(family)},
                           {"func", Value(func)},
                           {"lam", Value(1e5)}});
}

std::vector<double> iota(size_t n, double start = 0)
{
    std::vector<double> v(n);
    std::iota(v.begin(), v.end(), start);
    return v;
}

TEST(Orvbaseline, tableHasSixFamiliesInOrderAndNoMisc)
{
    const auto table = Orvbaseline::funcs();
    std::vector<std::string> families;
    for (const auto &[key, members] : table)
        families.push_back(key);
    EXPECT_EQ(families, (std::vector<std::string>{"poly", "whittaker", "morphological", "spline",
                                                  "smooth", "classification"}));
    const std::vector<std::vector<std::string>> names = {
        {"poly", "modpoly", "imodpoly", "penalized_poly", "loess", "quant_reg", "goldindec"},
        {"asls", "iasls", "airpls", "arpls", "drpls", "iarpls", "aspls", "psalsa", "derpsalsa"},
        {"mpls", "mor", "imor", "mormol", "amormol", "rolling_ball", "mwmv", "tophat", "mpspline",
         "jbcd"},
        {"mixture_model", "irsqr", "corner_cutting", "pspline_asls", "pspline_iasls",
         "pspline_airpls", "pspline_arpls", "pspline_drpls", "pspline_iarpls", "pspline_aspls",
         "pspline_psalsa", "pspline_derpsalsa"},
        {"noise_median", "snip", "swima", "ipsa", "ria"},
        {"dietrich", "golotvin", "std_distribution", "fastchrom", "cwt_br", "fabc"}};
    for (size_t f = 0; f < table.size(); ++f) {
        std::vector<std::string> got;
        for (const auto &[name, m] : table[f].second) {
            got.push_back(name);
            // every method of the dialog's table runs
            EXPECT_TRUE(orvane::baseline::findMethod(name)->fn) << name;
        }
        EXPECT_EQ(got, names[f]) << table[f].first;
    }
    const auto misc = Orvbaseline().misc_baseline();
    ASSERT_EQ(misc.size(), 1u);
    EXPECT_EQ(misc[0].first, "beads");
}

// Chunk sizes for the boundary cases around twice the segment.
TEST(Orvbaseline, splitsOnlyBeyondTwiceTheSegment)
{
    struct Case {
        size_t n;
        int64_t segment;
        std::vector<size_t> chunks; // empty: fitted whole
    };
    const std::vector<Case> cases = {
        {20, 10, {}},
        {21, 10, {10, 11}},
        {30, 10, {10, 20}},
        {31, 10, {10, 10, 11}},
        {100, 10, {10, 10, 10, 10, 10, 10, 10, 10, 20}},
        {500, 0, {}},
        {3, 1, {1, 2}},
    };
    for (const Case &c : cases) {
        auto x = SampleView::owning(iota(c.n, 1000));
        auto y = SampleView::owning(iota(c.n));
        ProbeEngine engine(x, y, params("probe", "echo", c.segment));
        Outcome out = runEngine(engine);
        ASSERT_EQ(out.emitted, 1);
        ASSERT_TRUE(out.result[0].toBool()) << out.result[1].toString().toStdString();
        // Every chunk received exactly the x values over its own boundaries.
        QList<double> expected;
        for (double v : iota(c.n, 1000))
            expected.append(v);
        EXPECT_EQ(out.result[1].value<QList<double>>(), expected);
        if (!c.chunks.empty()) {
            auto [xs, ys] = engine.splitgroup();
            std::vector<size_t> sizes;
            for (size_t i = 0; i < ys.size(); ++i) {
                sizes.push_back(ys[i].size());
                EXPECT_EQ(xs[i].size(), ys[i].size());
                std::vector<double> bx, by;
                EXPECT_EQ(xs[i].toDouble(bx)[0], 1000 + ys[i].toDouble(by)[0]);
            }
            EXPECT_EQ(sizes, c.chunks) << c.n;
        }
    }
}

TEST(Orvbaseline, methodWithoutXGetsNone)
{
    ProbeEngine engine(SampleView::owning(iota(50)), SampleView::owning(iota(50)),
                       params("probe", "nox", 10));
    Outcome out = runEngine(engine);
    ASSERT_TRUE(out.result[0].toBool());
    for (double v : out.result[1].value<QList<double>>())
        EXPECT_EQ(v, -1.0);
}

TEST(Orvbaseline, failureOnLastChunkReportsOnlyTheError)
{
    auto y = iota(31);
    y[30] = 99;
    ProbeEngine engine(SampleView::owning(iota(31)), SampleView::owning(y),
                       params("probe", "fail", 10));
    Outcome out = runEngine(engine);
    ASSERT_EQ(out.emitted, 1);
    ASSERT_EQ(out.result.size(), 2);
    EXPECT_FALSE(out.result[0].toBool());
    EXPECT_EQ(out.result[1].toString().toStdString(), "chunk failed at 20");
}

// With chunks fitted in parallel, the error reported is that of the first failing chunk.
TEST(Orvbaseline, firstFailingChunkIsReported)
{
    auto y = iota(200);
    y[55] = y[150] = 99; // chunks 5 and 15 of 10 samples
    for (size_t threads : {size_t(1), size_t(0)}) {
        ProbeEngine engine(SampleView(), SampleView::owning(y), params("probe", "fail", 10));
        engine.setMaxThreads(threads);
        Outcome out = runEngine(engine);
        ASSERT_EQ(out.emitted, 1);
        EXPECT_FALSE(out.result[0].toBool());
        EXPECT_EQ(out.result[1].toString().toStdString(), "chunk failed at 50");
    }
}

TEST(Orvbaseline, runTakesThreeKeysAndIsSpentAfterwards)
{
    Value parm = params("probe", "echo", 0);
    ProbeEngine engine(SampleView(), SampleView::owning(iota(5)), parm);
    Outcome out = runEngine(engine);
    EXPECT_EQ(out.emitted, 1);
    EXPECT_EQ(parm.dict().keys(), std::vector<std::string>{"lam"});
    Outcome again = runEngine(engine);
    EXPECT_EQ(again.emitted, 0);
}

TEST(Orvbaseline, float32SamplesAreReadInPlace)
{
    std::vector<float> y(25, 2.5f);
    SampleView view{std::span<const float>(y)};
    EXPECT_EQ(view.slice(5, 10).data(), y.data() + 5);
    ProbeEngine engine(SampleView(), view, params("probe", "nox", 10));
    Outcome out = runEngine(engine);
    ASSERT_TRUE(out.result[0].toBool());
    EXPECT_EQ(out.result[1].value<QList<double>>().size(), 25);
}

// A real method over float32 samples: every chunk equals the method run on that chunk alone,
// whatever the number of threads, and the caller's samples stay as they were.
TEST(Orvbaseline, chunkedAslsEqualsChunkByChunkFits)
{
    std::vector<float> y(2500);
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = float(10 + 0.002 * double(i) + std::sin(double(i) / 40.0) + (i % 300 < 10 ? 5 : 0));
    const std::vector<float> before = y;
    for (size_t threads : {size_t(1), size_t(0)}) {
        Value parm(ValueDict{{"segment", Value(1000)},
                             {"method", Value("whittaker")},
                             {"func", Value("asls")},
                             {"lam", Value(1e5)}});
        Orvbaseline engine(SampleView(), SampleView(std::span<const float>(y)), parm);
        engine.setMaxThreads(threads);
        Outcome out = runEngine(engine);
        ASSERT_TRUE(out.result[0].toBool()) << out.result[1].toString().toStdString();
        const QList<double> got = out.result[1].value<QList<double>>();
        ASSERT_EQ(got.size(), 2500);
        const std::vector<std::pair<size_t, size_t>> chunks = {{0, 1000}, {1000, 2500}};
        for (const auto &[a, b] : chunks) {
            const std::vector<double> chunk(y.begin() + ptrdiff_t(a), y.begin() + ptrdiff_t(b));
            const auto direct =
                orvane::baseline::fit("asls", chunk, {}, ValueDict{{"lam", Value(1e5)}});
            for (size_t i = a; i < b; ++i)
                ASSERT_DOUBLE_EQ(got[qsizetype(i)], direct.baseline[i - a]) << i;
        }
    }
    EXPECT_EQ(y, before);
}

TEST(Orvbaseline, unbuiltOrUnknownMethodIsReported)
{
    ProbeEngine engine(SampleView(), SampleView::owning(iota(5)), params("poly", "nosuch", 0));
    Outcome out = runEngine(engine);
    ASSERT_EQ(out.emitted, 1);
    EXPECT_FALSE(out.result[0].toBool());
    EXPECT_NE(out.result[1].toString().indexOf("nosuch"), -1);
}

} // namespace
