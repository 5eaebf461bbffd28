/*
 * Builds curve models as ordered sums of terms, evaluates them over x and fits them to data
 * through a Minimizer. Parameter names become positions once, in resolve; evalTerms then adds the
 * terms from left to right but leaves the last step open in a Pending, which evalInto finishes
 * into a curve and residualsOf into residuals. During a fit the initial curve, the objective, the
 * sum of squares and the best curve share one TermCache, built after the points to fit are
 * settled. residualSquares takes the same additions a part at a time where the terms allow it.
 * evalUncertainty works on a finished result and moves the fitted parameters one by one to get the
 * width of the band.
 */
#include "lib/fit/model.h"
#include "lib/fit/vecmath.h"
#include "lib/numpy/sum.h"

#include <boost/math/distributions/students_t.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

namespace orvane::fit {

namespace {

// Floor of the denominator of rsquared: data that are all equal have no spread, and the quotient
// would otherwise divide by zero.
constexpr double kTiny = 1.0e-15;

// The most points of a pointwise model evaluated at once for a sum of squares: the part's x,
// data, model and term values stay in the first-level cache.
constexpr size_t kPart = 1024;

// The most memory a fit keeps of its terms' values.
constexpr size_t kTermCacheBytes = size_t(16) << 20;

// out[i] = model[i] + values[i]; out may be model.
void addTerm(std::span<const double> model, std::span<const double> values, std::span<double> out)
{
    // The length comes from `values`, so the other two spans must be at least as long; empty
    // `values` write nothing, not even a copy of the model.
    for (size_t i = 0; i < values.size(); ++i)
        out[i] = model[i] + values[i];
}

// out[i] = s * shape[i]; out may be shape.
void scaleInto(double s, std::span<const double> shape, std::span<double> out)
{
    for (size_t i = 0; i < shape.size(); ++i)
        out[i] = s * shape[i];
}

// Thrown by both the objective in fit and residualSquares, so the two routes report a non-finite
// model alike.
const char *kModelNanMessage =
    "The model function generated NaN values and the fit aborted! Please check your model "
    "function and/or set boundaries on parameters where applicable. In cases like this, using "
    "\"nan_policy='omit'\" will probably not work.";

} // namespace

// Makes a model of a single term; sums come from operator+ alone. The checks read the name and the
// parameter names, so they must stay ahead of the moves into the term.
Model::Model(std::string name, std::vector<std::string> paramNames, ModelFunction function,
             std::string prefix, std::vector<double> defaults, NanPolicy nanPolicy)
    : m_nanPolicy(nanPolicy)
{
    // An empty std::function would otherwise throw only when the model is first evaluated, without
    // the model's name.
    if (!function)
        throw std::invalid_argument("model '" + name + "' has no function");
    // NaN marks a parameter without a default; makeParams turns it into -kInf unless a hint or a
    // given value replaces it.
    if (defaults.empty())
        defaults.assign(paramNames.size(), std::numeric_limits<double>::quiet_NaN());
    if (defaults.size() != paramNames.size())
        throw std::invalid_argument("model '" + name + "': " + std::to_string(defaults.size()) +
                                    " defaults for " + std::to_string(paramNames.size()) +
                                    " parameters");
    Term term;
    term.name = std::move(name);
    term.prefix = std::move(prefix);
    term.paramNames = std::move(paramNames);
    term.defaults = std::move(defaults);
    term.function = std::move(function);
    m_terms.push_back(std::move(term));
}

// The function fills a whole array, so the term also works where an array is needed, as the first
// or a middle term of a sum. The flag set below lets a last term be added as a plain number
// instead.
Model Model::constant(std::string name, std::string paramName, std::string prefix,
                      std::vector<double> defaults, NanPolicy nanPolicy)
{
    Model m(
        std::move(name), {std::move(paramName)},
        [](std::span<const double> x, std::span<const double> p, std::span<double> out) {
            std::fill_n(out.begin(), x.size(), p[0]);
        },
        std::move(prefix), std::move(defaults), nanPolicy);
    // Besides the shortcut for a last term, the flag keeps the term out of the cache and lets
    // residualSquares split the points whatever `pointwise` says.
    m.m_terms.front().constant = true;
    return m;
}

// `shape` computes the values without their factor; the term's value is scale(p) * shape.
// `shapeParams` are positions in `paramNames` and must name every parameter the shape reads,
// because the cache compares only those. With parameters (height, centre, width) and shapeParams
// {1, 2}, a new height reuses the kept shape, a new centre does not.
Model Model::scaled(std::string name, std::vector<std::string> paramNames, ModelFunction shape,
                    std::function<double(std::span<const double> p)> scale,
                    std::vector<size_t> shapeParams, std::string prefix,
                    std::vector<double> defaults, NanPolicy nanPolicy)
{
    if (!scale)
        throw std::invalid_argument("model '" + name + "' has no scale");
    // setKey later indexes the parameter values with these positions unchecked. With 3 parameters,
    // position 2 passes and 3 is refused.
    for (size_t i : shapeParams)
        if (i >= paramNames.size())
            throw std::invalid_argument("model '" + name + "': shape parameter " +
                                        std::to_string(i) + " of " +
                                        std::to_string(paramNames.size()));
    Model m(std::move(name), std::move(paramNames), std::move(shape), std::move(prefix),
            std::move(defaults), nanPolicy);
    m.m_terms.front().scale = std::move(scale);
    m.m_terms.front().shapeParams = std::move(shapeParams);
    return m;
}

void Model::Term::evaluate(std::span<const double> x, std::span<const double> p,
                           std::span<double> out) const
{
    // The function writes the bare shape into `out`, which is then scaled in place; `out` must
    // hold at least x.size() values.
    function(x, p, out);
    if (scale)
        scaleInto(scale(p), out.first(x.size()), out);
}

// Pointwise means that a value depends on its own x alone, so the function may be called on a
// stretch of x. The flag goes to the terms present now; terms added later by + bring their own.
// One term that is neither pointwise nor constant makes residualSquares work on whole arrays.
void Model::setPointwise(bool pointwise)
{
    for (auto &t : m_terms)
        t.pointwise = pointwise;
}

// The sum copies the terms with their hints and flags, and takes the NaN policy of the left
// operand.
Model Model::operator+(const Model &other) const
{
    Model out = *this;
    const auto mine = paramNames();
    // Full names are compared, prefix included: "a_x" and "b_x" may stand together, while prefix
    // "a" with "bc" clashes with prefix "ab" with "c".
    for (const auto &n : other.paramNames())
        for (const auto &m : mine)
            if (n == m)
                throw std::invalid_argument("two models have parameters named '" + n +
                                            "'; give them different prefixes");
    // The order of the terms is the order of the floating-point additions, so a + b + c and c + b
    // + a may differ in the last bits.
    out.m_terms.insert(out.m_terms.end(), other.m_terms.begin(), other.m_terms.end());
    return out;
}

std::string Model::repr() const
{
    std::string out;
    // Terms a, b and c give "Model(a)", then "(Model(a) + Model(b))", then "((Model(a) + Model(b))
    // + Model(c))".
    for (size_t i = 0; i < m_terms.size(); ++i) {
        const Term &t = m_terms[i];
        std::string one = "Model(" + t.name;
        if (!t.prefix.empty())
            one += ", prefix='" + t.prefix + "'";
        one += ")";
        // a sum nests to the left, as the + operator builds it
        out = i == 0 ? one : "(" + out + " + " + one + ")";
    }
    return out;
}

std::vector<std::string> Model::paramNames() const
{
    std::vector<std::string> out;
    for (const auto &t : m_terms)
        for (const auto &n : t.paramNames)
            out.push_back(t.prefix + n);
    return out;
}

// Hints are kept in their term under the name without prefix. A model of one term takes the name
// with or without its prefix; in a sum the prefix picks the term, so a term with an empty prefix
// cannot be reached there.
void Model::setParamHint(const ParamHint &hint)
{
    Term *term = &m_terms.front();
    ParamHint h = hint;
    if (m_terms.size() > 1) {
        term = nullptr;
        // The first match wins, so the order of the terms decides when one prefix begins with
        // another.
        for (auto &t : m_terms)
            if (!t.prefix.empty() && h.name.compare(0, t.prefix.size(), t.prefix) == 0) {
                term = &t;
                break;
            }
        if (!term)
            throw std::invalid_argument("no part of the model has the prefix of '" + h.name + "'");
    }
    if (!term->prefix.empty() && h.name.compare(0, term->prefix.size(), term->prefix) == 0)
        h.name = h.name.substr(term->prefix.size());
    // A second hint for the same name is merged: only the fields it sets replace the old ones.
    // Setting min 0 and later value 2 leaves both in force. An empty expression counts as not set,
    // so it does not clear an earlier one.
    for (auto &old : term->hints)
        if (old.name == h.name) {
            if (h.value)
                old.value = h.value;
            if (h.min)
                old.min = h.min;
            if (h.max)
                old.max = h.max;
            if (h.vary)
                old.vary = h.vary;
            if (!h.expr.empty())
                old.expr = h.expr;
            return;
        }
    term->hints.push_back(h);
}

// Values are settled in rising priority: the term's default, its hint, then `values`. With default
// 1, hint 2 and a given 3 the parameter starts at 3; bounds, vary and expression come from the
// hint alone.
Parameters Model::makeParams(const std::vector<std::pair<std::string, double>> &values) const
{
    Parameters params;
    // Two passes let the full name win over the base name wherever they stand in `values`; among
    // repeats of one name the last wins. A base name reaches every term that has it: "centre" sets
    // both "a_centre" and "b_centre". `v` keeps its value when neither name is given.
    const auto given = [&](const std::string &base, const std::string &full, double &v) -> bool {
        bool found = false;
        for (const auto &[k, val] : values)
            if (k == base) {
                v = val;
                found = true;
            }
        for (const auto &[k, val] : values)
            if (k == full) {
                v = val;
                found = true;
            }
        return found;
    };
    const auto findHint = [](const Term &t, const std::string &base) -> const ParamHint * {
        for (const auto &h : t.hints)
            if (h.name == base)
                return &h;
        return nullptr;
    };
    for (const auto &t : m_terms) {
        for (size_t i = 0; i < t.paramNames.size(); ++i) {
            const std::string &base = t.paramNames[i];
            const std::string full = t.prefix + base;
            // -kInf stands for a parameter that still has no starting value.
            double value = std::isnan(t.defaults[i]) ? -kInf : t.defaults[i];
            double min = -kInf, max = kInf;
            bool vary = true;
            std::string expr;
            if (const ParamHint *h = findHint(t, base)) {
                value = h->value.value_or(value);
                min = h->min.value_or(min);
                max = h->max.value_or(max);
                vary = h->vary.value_or(vary);
                expr = h->expr;
            }
            given(base, full, value);
            params.add(full, value, vary, min, max, expr);
        }
    }
    // Hints for names that are not model parameters become parameters of their own, for instance
    // one defined by an expression. They are added after all the model's parameters, and `values`
    // does not reach them.
    for (const auto &t : m_terms)
        for (const auto &h : t.hints) {
            const std::string full = t.prefix + h.name;
            // Hints of real model parameters were already used in the loop above.
            if (params.contains(full))
                continue;
            params.add(full, h.value.value_or(-kInf), h.vary.value_or(true), h.min.value_or(-kInf),
                       h.max.value_or(kInf), h.expr);
        }
    return params;
}

// Each term's values at its last few parameter sets over one x, for one fit (a scaled term's
// shape, by its shape parameters). A model function's values depend on x and its parameters
// alone, so a set seen again takes the kept values, bit for bit: the Jacobian's columns of the
// other terms' parameters (and of a scaled term's amplitude), the fit's first evaluation after
// the initial model, the best fit after the final residual.
struct Model::TermCache {
    struct Slot {
        // Bits of the parameter values that produced `values`; for a scaled term those of its
        // shape parameters, in shapeParams order.
        std::vector<double> key;
        std::unique_ptr<double[]> values; // n, written by the function before any read
        uint64_t used = 0;                // 0: holds nothing
    };
    // One evaluation's use of a term by residualSquares' parts: kept values to read, or a slot
    // to fill, and the scale.
    struct Use {
        // At most one of `kept` and `filling` is set; with neither, the term is computed into a
        // work buffer.
        const double *kept = nullptr;
        Slot *filling = nullptr;
        // Worked out once per evaluation, so the parts need not call the term's scale again; it
        // stays 1 for an unscaled term.
        double scale = 1;
    };
    std::vector<std::vector<Slot>> terms; // no slots: the term is evaluated every time
    std::vector<Use> uses;
    // setKey must run before find or claim, which both read it.
    std::vector<double> key; // the key being looked up
    uint64_t clock = 0;
    size_t n = 0;

    // A term of k parameters (a scaled one: k shape parameters) is kept at k + 1 sets, as
    // many as a difference Jacobian moves them away from a point and back; constant terms are
    // not kept.
    TermCache(const std::vector<Term> &all, size_t points)
        : terms(all.size()), uses(all.size()), n(points)
    {
        size_t kept = 0;
        for (const Term &t : all)
            kept += !t.constant;
        // With 1000 points a slot takes 8000 bytes, and 16 MiB holds 2097 of them. Three kept
        // terms may have 699 each, so a term of 3 parameters gets min(699, 4) = 4 slots. With a
        // million points the share is 2 / 3 = 0 and no term is kept. The max avoids a division by
        // zero for empty x.
        const size_t slotBytes = std::max<size_t>(points, 1) * sizeof(double);
        const size_t each = kept ? kTermCacheBytes / slotBytes / kept : 0;
        for (size_t k = 0; k < all.size(); ++k)
            if (!all[k].constant)
                terms[k].resize(std::min(
                    each,
                    (all[k].scale ? all[k].shapeParams.size() : all[k].paramNames.size()) + 1));
    }

    bool keeps(size_t k) const { return !terms[k].empty(); }

    void setKey(const Term &term, std::span<const double> p)
    {
        key.clear();
        if (term.scale)
            for (size_t i : term.shapeParams)
                key.push_back(p[i]);
        else
            key.assign(p.begin(), p.end());
    }

    // The slot holding `key`, or null.
    Slot *find(size_t k)
    {
        // Counting before the search makes the first stamp 1, so 0 can go on meaning an empty
        // slot.
        ++clock;
        // Keys are compared by their bits: 0.0 and -0.0 count as different, since a function may
        // tell them apart, and a NaN matches the same NaN, which == would refuse.
        for (Slot &s : terms[k])
            if (s.used &&
                std::equal(key.begin(), key.end(), s.key.begin(), s.key.end(),
                           [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; })) {
                s.used = clock;
                return &s;
            }
        return nullptr;
    }

    // The least recently used slot, emptied for `key` until filled() is called.
    Slot *claim(size_t k)
    {
        // Needs at least one slot, so callers ask keeps(k) first. Empty slots have `used` 0 and
        // are therefore taken before any filled one.
        Slot *oldest = &terms[k].front();
        for (Slot &s : terms[k])
            if (s.used < oldest->used)
                oldest = &s;
        // The slot is invalid while it is being written: if the model function throws, find will
        // not return half-written values.
        oldest->used = 0;
        oldest->key = key;
        if (!oldest->values)
            oldest->values = std::make_unique_for_overwrite<double[]>(n);
        return oldest;
    }

    void filled(Slot *s) { s->used = ++clock; }

    // The function's values (a scaled term's shape) at p.
    std::span<const double> values(size_t k, std::span<const double> p, const Term &term,
                                   std::span<const double> x)
    {
        // The returned span points into a slot and holds until that slot is claimed again. Each
        // term has its own slots, so looking up another term does not disturb it.
        setKey(term, p);
        if (const Slot *s = find(k))
            return {s->values.get(), n};
        Slot *s = claim(k);
        const std::span<double> out(s->values.get(), n);
        // Calls the bare function, not evaluate: a scaled term is kept without its factor.
        term.function(x, p, out);
        filled(s);
        return out;
    }
};

// index[k][j] is the position in `params` of parameter j of term k. It can be reused for other
// Parameters only if they hold the same parameters in the same order, as the copies made during a
// fit must.
std::vector<std::vector<int>> Model::resolve(const Parameters &params) const
{
    std::vector<std::vector<int>> index;
    for (const auto &t : m_terms) {
        std::vector<int> idx;
        for (const auto &n : t.paramNames) {
            const int i = params.indexOf(t.prefix + n);
            if (i < 0)
                throw std::out_of_range("model '" + t.name + "': no parameter named '" + t.prefix +
                                        n + "'");
            idx.push_back(i);
        }
        index.push_back(std::move(idx));
    }
    return index;
}

// Adds all terms but the last, which is left for the caller to join with its own pass over the
// points. For a + b + c, b is pending after the second round; the third puts a + b into `out` and
// leaves c pending. The spans returned point into `out`, `scratch` or the cache, so they must be
// used before any of these is written again.
Model::Pending Model::evalTerms(const Parameters &params,
                                const std::vector<std::vector<int>> &index,
                                std::span<const double> x, std::span<double> out,
                                std::vector<double> &scratch, TermCache *cache) const
{
    // The term's values ride behind the term's points in the scratch, which only grows: an
    // evaluation in a fit neither allocates nor clears.
    const size_t n = out.size();
    // A single term writes straight into `out` and needs no room for values. With 500 points and
    // two terms of 3 and 2 parameters, the scratch holds 500 values and then 3 parameters.
    const size_t values = m_terms.size() > 1 ? n : 0;
    size_t most = 0;
    for (const auto &idx : index)
        most = std::max(most, idx.size());
    // grown before the first term: a term left pending lives in it
    if (scratch.size() < values + most)
        scratch.resize(values + most);
    Pending pending;
    pending.model = out;
    for (size_t k = 0; k < m_terms.size(); ++k) {
        const std::vector<int> &idx = index[k];
        // Each term overwrites the parameters of the one before; this is why a pending constant is
        // copied out as a number.
        for (size_t j = 0; j < idx.size(); ++j)
            scratch[values + j] = params[size_t(idx[j])].value();
        const std::span<const double> p(scratch.data() + values, idx.size());
        const Term &term = m_terms[k];
        const bool kept = cache && cache->keeps(k);
        if (k == 0) {
            if (!kept) {
                term.evaluate(x, p, out);
            } else if (term.scale &&
                       (m_terms.size() == 1 || (m_terms.size() == 2 && m_terms[1].constant))) {
                // The factor can wait only when nothing but a constant follows: the final pass
                // then does scale * shape + constant in one go. In longer sums the product must
                // exist before the next term is added, so it goes into `out` at once.
                pending.model = cache->values(k, p, term, x);
                pending.scaled = true;
                pending.scale = term.scale(p);
            } else if (term.scale) {
                scaleInto(term.scale(p), cache->values(k, p, term, x), out);
            } else {
                // The model now lies in the cache and `out` has not been written; readers must go
                // through pending.model.
                pending.model = cache->values(k, p, term, x);
            }
            continue;
        }
        // The pending values may lie in the scratch that this term is about to fill, so they are
        // added first. In the second round there are none, since the first term is held in
        // pending.model.
        if (!pending.values.empty()) {
            addTerm(pending.model, pending.values, out);
            pending.model = out;
        }
        // Only a last constant is passed on as a number. One in the middle has no cache slots and
        // is evaluated as a filled array.
        if (k + 1 == m_terms.size() && term.constant) {
            pending.values = {};
            pending.isConstant = true;
            pending.constant = p[0];
            break;
        }
        const std::span<double> t(scratch.data(), n);
        if (!kept) {
            term.evaluate(x, p, t);
            pending.values = t;
        } else if (term.scale) {
            // The product goes to the scratch because the slot must keep the unscaled shape for
            // later lookups.
            scaleInto(term.scale(p), cache->values(k, p, term, x), t);
            pending.values = t;
        } else {
            pending.values = cache->values(k, p, term, x);
        }
    }
    return pending;
}

void Model::evalInto(const Parameters &params, const std::vector<std::vector<int>> &index,
                     std::span<const double> x, std::span<double> out, std::vector<double> &scratch,
                     TermCache *cache) const
{
    const Pending pending = evalTerms(params, index, x, out, scratch, cache);
    const std::span<const double> model = pending.model;
    // `scaled` never comes with pending values, so a constant is all that can be left to add. In
    // the unscaled cases below, a lone model is copied only if it lies in the cache; otherwise it
    // is already in `out`.
    if (pending.scaled) {
        scaleInto(pending.scale, model, out);
        if (pending.isConstant)
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = out[i] + pending.constant;
    } else if (pending.isConstant)
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = model[i] + pending.constant;
    else if (!pending.values.empty())
        addTerm(model, pending.values, out);
    else if (model.data() != out.data())
        std::copy(model.begin(), model.end(), out.begin());
}

// Returns whether the model values are finite, while `finite`, if given, receives the same for the
// weighted residuals. An empty span of last values means there is nothing more to add.
bool Model::residualsOf(const Pending &last, std::span<const double> data,
                        std::span<const double> weights, std::span<double> out, bool *finite)
{
    if (last.scaled)
        return last.isConstant
                   ? scaledResidualsInto(last.scale, last.model, last.constant, data, weights, out,
                                         finite)
                   : scaledResidualsInto(last.scale, last.model, std::span<const double>(), data,
                                         weights, out, finite);
    return last.isConstant ? residualsInto(last.model, last.constant, data, weights, out, finite)
                           : residualsInto(last.model, last.values, data, weights, out, finite);
}

// Gives the sum of squares without keeping the residuals. Up to kPart points, or with a term that
// needs all of x, it evaluates whole arrays; otherwise it goes through the points in parts.
SumOfSquares Model::residualSquares(const Parameters &params,
                                    const std::vector<std::vector<int>> &index,
                                    std::span<const double> x, std::span<const double> data,
                                    std::span<const double> weights, bool raise,
                                    std::vector<double> &values, std::vector<double> &scratch,
                                    TermCache *cache) const
{
    const size_t n = x.size();
    const bool pointwise = std::all_of(m_terms.begin(), m_terms.end(),
                                       [](const Term &t) { return t.pointwise || t.constant; });
    // whole arrays, as the objective evaluates them
    const auto whole = [&] {
        if (values.size() < n)
            values.resize(n);
        const std::span<double> out(values.data(), n);
        return std::pair(out, evalTerms(params, index, x, out, scratch, cache));
    };
    double sum = 0;
    if (!pointwise || n <= kPart) {
        const auto [out, last] = whole();
        if (last.scaled)
            sum = last.isConstant
                      ? scaledResidualSquares(last.scale, last.model, last.constant, data, weights)
                      : scaledResidualSquares(last.scale, last.model, std::span<const double>(),
                                              data, weights);
        else
            sum = last.isConstant ? fit::residualSquares(last.model, last.constant, data, weights)
                                  : fit::residualSquares(last.model, last.values, data, weights);
    } else {
        // every term's values, once: then a part at a time, each a node of the pairwise tree
        // that the sum of squares follows
        scratch.clear();
        // All parameters lie end to end in term order. With terms of 3, 2 and 1 parameters, the
        // third begins at 3 + 2 = 5. The list must be complete before spans are taken from it,
        // since growing it may move it.
        for (const auto &idx : index)
            for (int i : idx)
                scratch.push_back(params[size_t(i)].value());
        // The first kPart values hold the running model of a part, the second kPart the term being
        // added.
        if (values.size() < 2 * kPart)
            values.resize(2 * kPart);
        const size_t terms = m_terms.size();
        const auto termParams = [&](size_t k) {
            size_t at = 0;
            for (size_t j = 0; j < k; ++j)
                at += index[j].size();
            return std::span<const double>(scratch.data() + at, index[k].size());
        };
        // a kept term's values read from its slot, or written into one while the parts go
        if (cache)
            for (size_t k = 0; k < terms; ++k) {
                const Term &term = m_terms[k];
                TermCache::Use &use = cache->uses[k];
                // Clears what an earlier evaluation left, including a slot still marked for
                // filling because a function threw.
                use = {};
                if (term.constant)
                    continue;
                const auto p = termParams(k);
                // Set even for a term without slots, because scaleOf reads it from here whenever
                // there is a cache.
                if (term.scale)
                    use.scale = term.scale(p);
                if (!cache->keeps(k))
                    continue;
                cache->setKey(term, p);
                if (const TermCache::Slot *slot = cache->find(k))
                    use.kept = slot->values.get();
                else
                    use.filling = cache->claim(k);
            }
        // Sums the squares over the points lo to lo + len - 1; len must not exceed kPart, the size
        // of each work buffer.
        const auto part = [&](size_t lo, size_t len) {
            const auto xs = x.subspan(lo, len), d = data.subspan(lo, len);
            const auto w = weights.empty() ? weights : weights.subspan(lo, len);
            const std::span<double> m(values.data(), len), t(values.data() + kPart, len);
            // term k's values over the part (a scaled term's shape), in `into` unless kept
            const auto shapeOf = [&](size_t k, std::span<const double> p,
                                     std::span<double> into) -> std::span<const double> {
                const TermCache::Use *use = cache ? &cache->uses[k] : nullptr;
                if (use && use->kept)
                    return {use->kept + lo, len};
                if (use && use->filling) {
                    // Each part writes its own stretch of the slot, so after the last part the
                    // slot holds the term over the whole of x.
                    const std::span<double> slot(use->filling->values.get() + lo, len);
                    m_terms[k].function(xs, p, slot);
                    return slot;
                }
                m_terms[k].function(xs, p, into);
                return into;
            };
            const auto scaleOf = [&](size_t k, std::span<const double> p) {
                return cache ? cache->uses[k].scale : m_terms[k].scale(p);
            };
            // the first term's scale is left to the residual pass where it can be
            const auto p0 = termParams(0);
            std::span<const double> model = shapeOf(0, p0, m);
            bool scaledModel = bool(m_terms[0].scale);
            const double s0 = scaledModel ? scaleOf(0, p0) : 1.0;
            // the terms in evalTerms' order: each added in turn, the last in the residual pass
            for (size_t k = 1; k < terms; ++k) {
                const auto p = termParams(k);
                if (k + 1 == terms && m_terms[k].constant)
                    return scaledModel ? scaledResidualSquares(s0, model, p[0], d, w)
                                       : fit::residualSquares(model, p[0], d, w);
                std::span<const double> v = shapeOf(k, p, t);
                if (m_terms[k].scale) {
                    // Written to `t`, since `v` may be a cache slot that must stay unscaled.
                    scaleInto(scaleOf(k, p), v, t);
                    v = t;
                }
                if (k + 1 == terms)
                    return scaledModel ? scaledResidualSquares(s0, model, v, d, w)
                                       : fit::residualSquares(model, v, d, w);
                // Another term follows, so the first one's factor is applied now, before the
                // addition. This happens at most once per part.
                if (scaledModel) {
                    scaleInto(s0, model, m);
                    model = m;
                    scaledModel = false;
                }
                addTerm(model, v, m);
                model = m;
            }
            return scaledModel ? scaledResidualSquares(s0, model, {}, d, w)
                               : fit::residualSquares(model, {}, d, w);
        };
        // by reference: a copy of the lambda would be allocated at every evaluation
        sum = pairwiseParts(n, kPart, std::ref(part));
        // Slots become valid only here, when all parts are written. After an exception they stay
        // empty for the next lookup.
        if (cache)
            for (TermCache::Use &use : cache->uses)
                if (use.filling) {
                    cache->filled(use.filling);
                    use.filling = nullptr;
                }
    }
    // Squares cannot cancel each other, so one NaN or infinite residual is enough to make the sum
    // non-finite; a finite sum needs no further check.
    if (std::isfinite(sum))
        return {sum, true};
    // Rare: which check fails, the model's or the residuals', as the objective makes them
    // (finite residuals may also overflow the sum).
    const auto [out, last] = whole();
    // A residual of 1e200 is finite but its square overflows. The residuals themselves are
    // therefore checked, and such a case returns an infinite sum with `finite` true.
    const bool modelFinite = residualsOf(last, data, weights, out);
    if (!modelFinite && raise)
        throw std::runtime_error(kModelNanMessage);
    return {sum, modelFinite && allFinite(out)};
}

std::vector<double> Model::eval(const Parameters &params, std::span<const double> x) const
{
    std::vector<double> out(x.size()), scratch;
    // Names are looked up again at each call, and a missing one makes resolve throw
    // std::out_of_range. No cache is used.
    evalInto(params, resolve(params), x, out, scratch);
    return out;
}

ModelResult Model::fit(std::span<const double> data, const Parameters &params,
                       std::span<const double> x, const ModelFitOptions &options) const
{
    if (x.size() != data.size())
        throw std::invalid_argument("model fit: " + std::to_string(x.size()) + " values of x for " +
                                    std::to_string(data.size()) + " data points");
    if (!options.weights.empty() && options.weights.size() != data.size())
        throw std::invalid_argument("model fit: " + std::to_string(options.weights.size()) +
                                    " weights for " + std::to_string(data.size()) + " data points");
    std::vector<std::string> missing;
    // Collects every missing name for one message; resolve would stop at the first.
    for (const auto &n : paramNames())
        if (!params.contains(n))
            missing.push_back("'" + n + "'");
    if (!missing.empty()) {
        std::string list;
        for (size_t i = 0; i < missing.size(); ++i)
            list += (i ? ", " : "") + missing[i];
        throw std::invalid_argument("Assign each parameter an initial value by passing "
                                    "Parameters or keyword arguments to fit.\nMissing "
                                    "parameters: [" +
                                    list + "]");
    }
    // A policy given for this fit overrides the model's own.
    const NanPolicy policy = options.nanPolicy.value_or(m_nanPolicy);

    ModelResult res;
    std::vector<double> weights;
    if (policy != NanPolicy::Omit) {
        res.data.assign(data.begin(), data.end());
        res.x.assign(x.begin(), x.end());
        weights = options.weights;
    } else {
        // A NaN in the data drops the point with its x and weight, which keeps the arrays aligned:
        // data {1, NaN, 3} at x {0, 1, 2} become {1, 3} at {0, 2}. NaN in x or in the weights is
        // not looked for.
        for (size_t i = 0; i < data.size(); ++i) {
            if (std::isnan(data[i]))
                continue;
            res.data.push_back(data[i]);
            res.x.push_back(x[i]);
            if (!options.weights.empty())
                weights.push_back(options.weights[i]);
        }
    }
    const auto index = resolve(params);
    // Sized by the points that remain, so it must come after the dropping above. Its slots serve
    // this one x only.
    TermCache cache(m_terms, res.x.size());
    std::vector<double> scratch;
    res.initFit.resize(res.x.size());
    // Also fills the cache, so a first evaluation at the same values finds its terms ready.
    evalInto(params, index, res.x, res.initFit, scratch, &cache);

    const int n = int(res.data.size());
    // Written by the objective at each call and read by the minimizer through a pointer, so it is
    // declared before the minimizer and outlives it.
    bool residualsFinite = true;
    const Objective objective = [&](const Parameters &p, std::span<double> out) {
        const Pending last = evalTerms(p, index, res.x, out, scratch, &cache);
        // one pass: a kept shape's scale, a sum's last term, the check of the model values, the
        // residual and its weight, and the check of the residual
        const bool finite = residualsOf(last, res.data, weights, out, &residualsFinite);
        // Under the other policies non-finite model values pass on to the minimizer, which applies
        // the policy to the residuals.
        if (!finite && policy == NanPolicy::Raise)
            throw std::runtime_error(kModelNanMessage);
    };
    Minimizer minimizer(objective, params, n, policy, options.scaleCovar);
    minimizer.setResidualsChecked(&residualsFinite);
    // the scalar methods' penalty in one pass (under Omit the solver drops residuals, so the
    // sum follows them)
    if (policy != NanPolicy::Omit)
        minimizer.setSumOfSquares([&, values = std::vector<double>(),
                                   scratch = std::vector<double>()](const Parameters &p) mutable {
            // Uses buffers owned by the lambda and kept between calls, apart from the objective's
            // scratch; only the cache is shared.
            return residualSquares(p, index, res.x, res.data, weights, policy == NanPolicy::Raise,
                                   values, scratch, &cache);
        });
    // Assigns the base part alone, so the data, x and initial curve stored in `res` above survive.
    static_cast<MinimizerResult &>(res) = minimizer.minimize(options.method, options.fit);

    if (n > 1 && res.residual.size() > 1) {
        // For data 1, 2, 3 the mean is 2 and the squared deviations add up to 2; a residual sum of
        // 0.5 then gives 1 - 0.5 / 2 = 0.75. With fewer than two points rsquared keeps its initial
        // value.
        const double mean = numpy::bufferedSum(res.data) / double(n);
        std::vector<double> d2(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            d2[size_t(i)] = (res.data[size_t(i)] - mean) * (res.data[size_t(i)] - mean);
        res.rsquared = 1.0 - sumOfSquares(res.residual) / std::max(kTiny, numpy::bufferedSum(d2));
    }
    res.bestFit.resize(res.x.size());
    evalInto(res.params, index, res.x, res.bestFit, scratch, &cache);
    // The result owns a copy of the model, so evalUncertainty can use it after this object is
    // gone.
    res.model = std::make_shared<const Model>(*this);
    return res;
}

// Carries the covariance of the fit through the model's derivatives and returns the half-width of
// the confidence band at each x.
std::vector<double> evalUncertainty(const ModelResult &result, double sigma)
{
    if (!result.model)
        throw std::invalid_argument("eval_uncertainty needs the result of a model fit");
    const Model &model = *result.model;
    const size_t n = result.x.size();
    // One parameter without a standard error, varied or not, makes the whole band zero.
    for (const auto &p : result.params)
        if (!p.stdErr)
            return std::vector<double>(n, 0.0);
    const size_t nvarys = result.varNames.size();
    if (result.covar.size() != nvarys * nvarys)
        return std::vector<double>(n, 0.0);
    // The parameters are moved in a copy; the result stays as it is.
    Parameters pars = result.params;
    const auto index = model.resolve(pars);
    std::vector<double> scratch, up(n), down(n);
    std::vector<std::vector<double>> fjac(nvarys, std::vector<double>(n));
    // Rows of the derivatives follow varNames, the order the covariance is indexed by below.
    for (size_t i = 0; i < nvarys; ++i) {
        Parameter &p = pars.at(result.varNames[i]);
        const double val0 = p.value();
        // A third of the standard error is the step to each side: an error of 0.3 moves the value
        // by 0.1 up and down, and the difference of the curves is divided by 0.2.
        const double dval = *p.stdErr / 3.0;
        p.setValue(val0 + dval);
        // Parameters tied by expressions must follow the moved one before the model is evaluated.
        pars.updateConstraints();
        model.evalInto(pars, index, result.x, up, scratch);
        p.setValue(val0 - dval);
        pars.updateConstraints();
        model.evalInto(pars, index, result.x, down, scratch);
        // Put back before the next round, so each derivative has one varied parameter moved and
        // the others at their best values.
        p.setValue(val0);
        pars.updateConstraints();
        for (size_t k = 0; k < n; ++k)
            fjac[i][k] = (up[k] - down[k]) / (2 * dval);
    }
    std::vector<double> df2(n, 0.0);
    // Variance at each x, the sum of J_i * J_j * C_ij over all pairs. Derivatives 1 and 2 with
    // variances 0.04 and 0.09 and covariance 0.01 give 0.04 + 2 * 0.02 + 4 * 0.09 = 0.44; the
    // covariance enters twice because both orders of a pair are visited.
    for (size_t i = 0; i < nvarys; ++i)
        for (size_t j = 0; j < nvarys; ++j) {
            const double c = result.covar[i * nvarys + j];
            for (size_t k = 0; k < n; ++k)
                df2[k] += fjac[i][k] * fjac[j][k] * c;
        }
    // Below 1, sigma is taken as the probability itself; from 1 on as a number of standard
    // deviations, so 1 becomes about 0.683 and 2 about 0.954.
    const double prob = sigma < 1.0 ? sigma : std::erf(sigma / std::sqrt(2.0));
    const int dof = result.ndata - int(nvarys);
    // Without degrees of freedom the factor stays NaN, and so does the whole band.
    double scale = NAN;
    // The band has two sides, so a probability of 0.95 leaves 0.025 in each tail and takes the
    // quantile at (0.95 + 1) / 2 = 0.975.
    if (dof > 0)
        scale = boost::math::quantile(boost::math::students_t(double(dof)), (prob + 1) / 2.0);
    for (double &v : df2)
        v = scale * std::sqrt(v);
    return df2;
}

} // namespace orvane::fit
