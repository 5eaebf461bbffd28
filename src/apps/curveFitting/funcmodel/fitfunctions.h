#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The library of curve-fitting functions and the ready-made models built on them. Every
// model is evaluated element by element on the independent variable, following IEEE rules
// without raising (overflow gives inf, 0/0 NaN, a negative base to a non-integer power NaN).
namespace orvane::fitfunctions {

using Samples = std::vector<double>;
using X = std::span<const double>;

// The smallest magnitude the guards let through.
constexpr double tiny = 1e-15;

// A value with magnitude at least `tiny`, keeping its sign (NaN gives +-tiny).
double not_zero(double value);
// As not_zero, after a negative value has been replaced by 0.
double positive_not_zero(double value);

Samples heaviside(X t);
Samples stepfittingFunc(X t, double tau1, double tau2, double mu1, double mu2, double a, double b);
Samples multiStateFunc(X t, double tau, double mu, double a);
// The constant itself, whatever t is.
double baseline(X t, double c = 0.0);
Samples gaussianAmp(X x, double y0, double amplitude, double center, double sigma);
Samples asymptotic1(X x, double a, double b, double c);
Samples belehradek(X x, double a, double b, double c);
Samples bet(X x, double a, double b);
Samples beta(X x, double y0, double xc, double A, double w1, double w2, double w3);
Samples allometric1(X x, double a, double b);
Samples boltzman(X x, double A1, double A2, double x0, double dx);
Samples dhyperbl(X x, double P1, double P2, double P3, double P4, double P5);
Samples hyperbl(X x, double P1, double P2);
Samples expassoc(X x, double y0, double A1, double t1, double A2, double t2);
Samples expdec1(X x, double y0, double a, double t);
Samples expdec2(X x, double y0, double A1, double t1, double A2, double t2);
Samples expdec3(X x, double y0, double A1, double t1, double A2, double t2, double A3, double t3);
Samples expdecay1(X x, double y0, double x0, double a, double t);
Samples expgrow1(X x, double y0, double x0, double A1, double t1);
Samples expgrow2(X x, double y0, double x0, double A1, double t1, double A2, double t2);
Samples gauss(X x, double y0, double xc, double w, double A);
Samples gaussamp(X x, double y0, double xc, double w, double A);
Samples logistic(X x, double A1, double A2, double x0, double p);
Samples lognormal(X x, double y0, double xc, double w, double A);
Samples lorentz(X x, double y0, double xc, double w, double A);
Samples poisson(X x, double y0, double r);

// One function of the library by name, for callers that hold parameters by name: its
// parameter names after the independent variable, in argument order, and a call taking the
// values in that order.
struct Function {
    std::string name;
    std::vector<std::string> args;
    Samples (*call)(X x, std::span<const double> values);
};
// The 26 array-valued functions in the library's order (the guards and baseline, which
// return one number, are left out). Unknown: nullptr.
const std::vector<Function> &functions();
const Function *function(const std::string &name);

// One ready-made model: the function, the start values (with an optional lower bound) in
// the model's own order, and derived quantities as expressions over the parameters.
struct ModelParam {
    std::string name;
    double value;
    std::optional<double> min;
};
struct ModelHint {
    std::string name;
    std::string expr;
};
struct ModelDefinition {
    std::string displayName;
    const Function *func;
    std::vector<ModelParam> parms;
    std::vector<ModelHint> hint; // empty for the models without derived quantities
};

// The seventeen ready-made models, in their table order.
const std::vector<ModelDefinition> &originlabfunclist();
const ModelDefinition *originlabfunc(const std::string &displayName);

} // namespace orvane::fitfunctions
