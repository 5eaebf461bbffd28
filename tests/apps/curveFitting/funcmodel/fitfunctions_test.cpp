// The curve-fitting function library against numpy on the same formulas (made by
// tools/oracles/fit_functions.py), its guards, and the ready-made model table.
#include "apps/curveFitting/funcmodel/fitfunctions.h"
#include "lib/fit/expression.h"

#include "lib/value/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

using namespace orvane::fitfunctions;

namespace {

// The fixture holds NaN and infinities, which Python's JSON writes and our reader takes.
orvane::Value fixture()
{
    // The stream is drained into one string because fromJson parses text, not a stream.
    std::ifstream in(std::string(ORVANE_TEST_DATA_DIR) + "/fit/fitfunctions.json");
    std::stringstream text;
    text << in.rdbuf();
    return orvane::fromJson(text.str());
}

std::vector<double> doubles(const orvane::Value &list)
{
    std::vector<double> out;
    for (const orvane::Value &v : list.items())
        out.push_back(v.toDouble());
    return out;
}

// Evaluates one derived-quantity hint of a model at the model's default parameter values. The hint
// name must match exactly, spaces included; a name that is not found throws, and so does an
// identifier that is neither a parameter nor a built-in constant.
double evalHint(const ModelDefinition &d, const std::string &name)
{
    for (const ModelHint &h : d.hint)
        if (h.name == name) {
            orvane::fit::Expression e(h.expr);
            // The expression asks for values by index into its own names() list, so each index is
            // turned back into a name first. Parameters are searched before constants, so a
            // parameter that shares a constant's name wins.
            return e.evaluate([&](size_t i) {
                const std::string &n = e.names()[i];
                for (const ModelParam &p : d.parms)
                    if (p.name == n)
                        return p.value;
                double c = 0;
                if (orvane::fit::Expression::builtinConstant(n, c))
                    return c;
                throw std::runtime_error("unknown name " + n);
            });
        }
    throw std::runtime_error("no hint " + name);
}

} // namespace

TEST(FitFunctions, everyFunctionAgreesWithNumpy)
{
    const orvane::Value data = fixture();
    const std::vector<double> x = doubles(data.dict().at("x"));
    ASSERT_EQ(functions().size(), data.dict().at("functions").dict().size());
    for (const Function &f : functions()) {
        const orvane::ValueDict &ref = data.dict().at("functions").dict().at(f.name).dict();
        const std::vector<double> params = doubles(ref.at("params"));
        // Fatal on purpose: calling f with the wrong number of parameters would make the
        // comparison below meaningless.
        ASSERT_EQ(params.size(), f.args.size()) << f.name;
        const Samples y = f.call(x, params);
        const std::vector<double> wanted = doubles(ref.at("y"));
        for (size_t i = 0; i < x.size(); ++i) {
            const double want = wanted[i];
            // NaN never equals itself and the difference of two equal infinities is NaN, so both
            // need their own check before the tolerance test.
            if (std::isnan(want)) {
                EXPECT_TRUE(std::isnan(y[i])) << f.name << " at x=" << x[i];
            } else if (std::isinf(want)) {
                EXPECT_EQ(y[i], want) << f.name << " at x=" << x[i];
            } else {
                // The tolerance is absolute up to magnitude 1 and relative above it: a wanted 0.01
                // allows 4e-15, a wanted 100 allows 4e-13.
                EXPECT_NEAR(y[i], want, 4e-15 * std::max(1.0, std::fabs(want)))
                    << f.name << " at x=" << x[i];
            }
        }
    }
}

TEST(FitFunctions, guardsKeepValuesAwayFromZero)
{
    // not_zero lifts the magnitude to at least 1e-15 and keeps the sign: 2e-16 becomes 1e-15,
    // -1e-20 becomes -1e-15, while -3 passes unchanged.
    EXPECT_EQ(not_zero(0), 1e-15);
    EXPECT_EQ(not_zero(2e-16), 1e-15);
    EXPECT_EQ(not_zero(-1e-20), -1e-15);
    EXPECT_EQ(not_zero(-3), -3.0);
    // Here the sign is not kept: -5 and 0 both land on 1e-15.
    EXPECT_EQ(positive_not_zero(-5), 1e-15);
    EXPECT_EQ(positive_not_zero(0), 1e-15);
    EXPECT_EQ(positive_not_zero(0.5), 0.5);
    // NaN is also replaced by the small value; fabs leaves open which sign it gets.
    EXPECT_EQ(std::fabs(not_zero(std::nan(""))), 1e-15);
}

TEST(FitFunctions, stepsAndEdgeShapes)
{
    const std::vector<double> t = {-1, 0, 2};
    EXPECT_EQ(heaviside(t), (Samples{0, 0.5, 1}));
    EXPECT_TRUE(std::isnan(heaviside(std::vector<double>{std::nan("")})[0]));
    // baseline gives a single number whatever the length of t, with an offset that defaults to 0.
    EXPECT_EQ(baseline(t), 0.0);
    EXPECT_EQ(baseline(t, 3), 3.0);
    // Far before the first edge the exponential overflows; the pulse still sits at b.
    const std::vector<double> far = {-1e6, 0.0, 0.5, 10.0};
    const Samples s = stepfittingFunc(far, 1e-3, 1e-3, 0.0, 1.0, 2.0, 0.5);
    EXPECT_EQ(s[0], 0.5);
    EXPECT_EQ(s[1], 0.5);
    // Half a unit past the first edge the exponential is exp(-500), so the value is practically
    // 0.5 - 2 = -1.5; by x = 10 the second edge at 1 has brought it back to 0.5.
    EXPECT_NEAR(s[2], 0.5 - 2.0 * (1 - std::exp(-0.5 / 1e-3)), 1e-15);
    EXPECT_NEAR(s[3], 0.5, 1e-12);
    const Samples m = multiStateFunc(std::vector<double>{0.0, 2.0, -1e6}, 0.5, 1.0, 3.0);
    EXPECT_EQ(m[0], 0.0);
    EXPECT_DOUBLE_EQ(m[1], 3.0 * (1 - std::exp(-2.0)));
    // Unlike the pulse above, this function lets the far negative time come out as NaN, and the
    // test pins that.
    EXPECT_TRUE(std::isnan(m[2]));
    const Samples b = beta(std::vector<double>{2, 17}, 0, 8, 1, 15, 3, 4);
    // The curve reaches zero at both ends of its range: 8 - 15*2/5 = 2 and 8 + 15*3/5 = 17.
    EXPECT_NEAR(b[0], 0.0, 1e-15);
    EXPECT_NEAR(b[1], 0.0, 1e-15);
    // Here x lies beyond the left end and the exponent is no longer whole, and a fractional power
    // of a negative number is NaN.
    EXPECT_TRUE(std::isnan(beta(std::vector<double>{1.0}, 0, 8, 1, 15, 3.5, 4)[0]));
    const Samples p = poisson(std::vector<double>{0, 1, 2}, 0, 1);
    // With mean 1 the terms are exp(-1)/x!, so x = 0 and x = 1 agree and x = 2 is half of them.
    EXPECT_DOUBLE_EQ(p[0], std::exp(-1.0));
    EXPECT_DOUBLE_EQ(p[1], std::exp(-1.0));
    EXPECT_DOUBLE_EQ(p[2], std::exp(-1.0) / 2);
}

TEST(FitModelTable, seventeenModelsInOrderWithTheirParametersAndHints)
{
    const auto &table = originlabfunclist();
    ASSERT_EQ(table.size(), 17u);
    EXPECT_EQ(table.front().displayName, "Asymptotic1");
    EXPECT_EQ(table.back().displayName, "Poisson");
    int withMin = 0;
    for (const ModelDefinition &d : table) {
        ASSERT_TRUE(d.func) << d.displayName;
        std::vector<std::string> names;
        for (const ModelParam &p : d.parms) {
            names.push_back(p.name);
            withMin += p.min.has_value();
        }
        std::vector<std::string> args = d.func->args;
        // Both lists are sorted because a model may list its parameters in a different order from
        // its function's arguments; only the set of names has to match.
        std::sort(names.begin(), names.end());
        std::sort(args.begin(), args.end());
        EXPECT_EQ(names, args) << d.displayName;
    }
    EXPECT_EQ(withMin, 5); // Beta's three widths and Expassoc's two time constants
    EXPECT_EQ(originlabfunc("Lognormal")->parms.front().name, "A");
    // The trailing space belongs to the stored name, so a lookup for "sigma" without it would not
    // find this hint.
    EXPECT_EQ(originlabfunc("Lognormal")->hint[1].name, "sigma ");
    EXPECT_EQ(originlabfunc("Gauss")->hint[2].expr, " A / (w * sqrt(pi / 2))");
    EXPECT_EQ(originlabfunc("Boltzman")->hint[0].expr, "dx!=0");

    // The Beta defaults give the same end points, 2 and 17, at which the beta function was checked
    // to be zero above.
    EXPECT_DOUBLE_EQ(evalHint(*originlabfunc("Beta"), "x1"), 2.0);
    EXPECT_DOUBLE_EQ(evalHint(*originlabfunc("Beta"), "x2"), 17.0);
    EXPECT_DOUBLE_EQ(evalHint(*originlabfunc("ExpDec1"), "k"), 1.0);
    // ln 2 for a time constant of 1; the tolerance follows the six digits written here.
    EXPECT_NEAR(evalHint(*originlabfunc("ExpDec1"), "thalf"), 0.693147, 1e-6);
    EXPECT_NEAR(evalHint(*originlabfunc("Lorentz"), "Height"), 0.31831, 1e-5);
    EXPECT_EQ(originlabfunc("Nonexistent"), nullptr);
}
