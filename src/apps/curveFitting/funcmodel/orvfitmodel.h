#pragma once

#include "lib/fit/model.h"

#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// The registry of built-in fit models the curve-fitting window offers: each name gives a
// constructor (nan_policy, prefix and, for "Polynomial", the degree) of a model of one
// independent variable x with a guess of its start values, and a formula as math text.
namespace orvane::orvfitmodel {

// A built-in model with its start-value guess: for the classic models the guess gives the
// start values lmfit's guess gives on the same data; for the ready-made models of the
// function library it gives their tabled start values and bounds.
class FitModel {
public:
    using Guess = std::function<fit::Parameters(
        const fit::Model &model, std::span<const double> data, std::span<const double> x)>;
    FitModel(fit::Model model, Guess guess) : m_model(std::move(model)), m_guess(std::move(guess))
    {
    }

    const fit::Model &model() const { return m_model; }
    fit::Model &model() { return m_model; }
    // Throws std::invalid_argument when data and x differ in length or are empty.
    fit::Parameters guess(std::span<const double> data, std::span<const double> x) const;

private:
    fit::Model m_model;
    Guess m_guess;
};

struct ModelOptions {
    fit::NanPolicy nan_policy = fit::NanPolicy::Raise;
    std::string prefix;
    int degree = 3; // "Polynomial" only, 1 to 7
};

using Constructor = std::function<FitModel(const ModelOptions &options)>;

// Model names and constructors in the order the window lists them.
const std::vector<std::pair<std::string, Constructor>> &getallmodel();
// The same names, in the same order, with each model's formula as math text.
const std::vector<std::pair<std::string, std::string>> &getallmodelstr();
// The constructor of `name`; throws std::invalid_argument naming it when unknown.
const Constructor &modelConstructor(const std::string &name);

// numpy's polyfit: least-squares coefficients, highest power first.
std::vector<double> polyfit(std::span<const double> x, std::span<const double> y, int degree);

} // namespace orvane::orvfitmodel
