#include "lib/fit/report.h"
#include "lib/value/value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orvane::fit {

namespace {

// printf as Python's format spec prints it: NaN without a sign.
std::string pyFormat(const char *spec, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, spec, std::isnan(v) ? std::fabs(v) : v);
    return buf;
}

std::string percent(double v)
{
    return pyFormat("%.2f", v * 100.0) + "%";
}

// np.allclose for two scalars: equal infinities count as close.
bool allclose(double a, double b)
{
    if (std::isinf(a) || std::isinf(b))
        return a == b;
    return std::fabs(a - b) <= 1e-8 + 1e-5 * std::fabs(b);
}

std::string getfloat(double v)
{
    std::string s = gformat(v);
    const auto b = s.find_first_not_of(' ');
    return b == std::string::npos ? s : s.substr(b);
}

struct Correl {
    std::string a, b;
    double value;
};

// The correlations above `minCorrel`, the largest first; ties keep Python's sort-then-reverse
// order.
std::vector<Correl> sortedCorrelations(const Parameters &params, double minCorrel)
{
    std::vector<Correl> out;
    for (size_t i = 0; i < params.size(); ++i) {
        const Parameter &p = params[i];
        if (!p.vary())
            continue;
        for (size_t j = i + 1; j < params.size(); ++j)
            for (const auto &[name, c] : p.correl)
                if (name == params[j].name() && std::fabs(c) > minCorrel)
                    out.push_back({p.name(), name, c});
    }
    std::stable_sort(out.begin(), out.end(), [](const Correl &x, const Correl &y) {
        return std::fabs(x.value) < std::fabs(y.value);
    });
    std::reverse(out.begin(), out.end());
    return out;
}

std::string stderrText(const Parameter &p, std::string &relative)
{
    // Python's division by a zero value raises, and lmfit leaves the cell empty then
    relative.clear();
    if (p.value() != 0.0)
        relative = "(" + percent(std::fabs(*p.stdErr / p.value())) + ")";
    return gformat(*p.stdErr);
}

std::string initRepr(const Parameter &p)
{
    return std::isnan(p.initValue) ? "None" : pythonFloatRepr(p.initValue);
}

} // namespace

std::string gformat(double val, int length)
{
    int expon = 0;
    const double l = std::log10(std::fabs(val));
    if (std::isfinite(l))
        expon = int(l); // truncates toward zero, as Python's int()
    length = std::max(length, 7);
    char form = 'e';
    int prec = length - 7;
    if (std::abs(expon) > 99)
        prec -= 1;
    else if ((expon > 0 && expon < prec + 4) || (expon <= 0 && -expon < prec - 1)) {
        form = 'f';
        prec += 4;
        if (expon > 0)
            prec -= expon;
    }
    const std::string spec = "%" + std::to_string(length) + "." + std::to_string(prec) + form;
    return pyFormat(spec.c_str(), val);
}

std::string fitReport(const MinimizerResult &r, std::optional<double> rsquared, double minCorrel)
{
    const Parameters &params = r.params;
    size_t namelen = 0;
    for (const auto &p : params)
        namelen = std::max(namelen, p.name().size());
    std::vector<std::string> lines;
    const auto add = [&](std::string s) { lines.push_back(std::move(s)); };
    add("[[Fit Statistics]]");
    add("    # fitting method   = " + r.method);
    add("    # function evals   = " + std::to_string(r.nfev));
    add("    # data points      = " + std::to_string(r.ndata));
    add("    # variables        = " + std::to_string(r.nvarys));
    add("    chi-square         = " + getfloat(r.chisqr));
    add("    reduced chi-square = " + getfloat(r.redchi));
    add("    Akaike info crit   = " + getfloat(r.aic));
    add("    Bayesian info crit = " + getfloat(r.bic));
    if (rsquared)
        add("    R-squared          = " + getfloat(*rsquared));
    if (!r.errorbars) {
        add("##  Warning: uncertainties could not be estimated:");
        if (r.method == "leastsq" || r.method == "least_squares") {
            for (const auto &p : params) {
                if (!p.vary())
                    continue;
                const std::string space(namelen - p.name().size(), ' ');
                if (p.initValue != 0.0 && allclose(p.value(), p.initValue))
                    add("    " + p.name() + ":" + space + "  at initial value");
                if (allclose(p.value(), p.min()) || allclose(p.value(), p.max()))
                    add("    " + p.name() + ":" + space + "  at boundary");
            }
        } else {
            // lmfit's own words: its uncertainties for these methods need numdifftools
            add("    this fitting method does not natively calculate uncertainties");
            add("    and numdifftools is not installed for lmfit to do this. Use");
            add("    `pip install numdifftools` for lmfit to estimate uncertainties");
            add("    with this fitting method.");
        }
    }
    add("[[Variables]]");
    for (const auto &p : params) {
        const std::string nout = p.name() + ":" + std::string(namelen - p.name().size(), ' ');
        const std::string inval = std::isnan(p.initValue)
                                      ? "(init = ?)"
                                      : "(init = " + pyFormat("%.7g", p.initValue) + ")";
        std::string sval = gformat(p.value());
        if (p.stdErr) {
            std::string rel;
            const std::string serr = stderrText(p, rel);
            sval += " +/-" + serr + " " + rel;
        }
        if (p.vary())
            add("    " + nout + " " + sval + " " + inval);
        else if (!p.expr().empty())
            add("    " + nout + " " + sval + " == '" + p.expr() + "'");
        else
            add("    " + nout + " " + pyFormat("% .7g", p.value()) + " (fixed)");
    }
    const auto correls = sortedCorrelations(params, minCorrel);
    if (!correls.empty()) {
        add("[[Correlations]] (unreported correlations are < " + pyFormat("%.3f", minCorrel) + ")");
        size_t maxlen = 0;
        for (const auto &c : correls)
            maxlen = std::max(maxlen, c.a.size() + 2 + c.b.size());
        for (const auto &c : correls) {
            const std::string name = c.a + ", " + c.b;
            const size_t lspace = std::min<size_t>(30, maxlen - name.size());
            add("    C(" + name + ")" + std::string(lspace, ' ') + " = " +
                pyFormat("%.3f", c.value));
        }
    }
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i)
        out += (i ? "\n" : "") + lines[i];
    return out;
}

std::string fitReport(const ModelResult &result, double minCorrel)
{
    const std::string name = result.model ? result.model->repr() : "Model()";
    return "[[Model]]\n    " + name + "\n" +
           fitReport(static_cast<const MinimizerResult &>(result), result.rsquared, minCorrel);
}

std::string paramsHtmlTable(const Parameters &params)
{
    bool hasErr = false, hasExpr = false;
    for (const auto &p : params) {
        hasErr = hasErr || p.stdErr.has_value();
        hasExpr = hasExpr || !p.expr().empty();
    }
    std::string html = "<table><tr>";
    const auto cell = [&](const std::string &x, const char *cat = "td") {
        html += std::string("<") + cat + "> " + x + " </" + cat + ">";
    };
    std::vector<std::string> headers{"name", "value"};
    if (hasErr)
        headers.insert(headers.end(), {"standard error", "relative error"});
    headers.insert(headers.end(), {"initial value", "min", "max", "vary"});
    if (hasExpr)
        headers.push_back("expression");
    for (const auto &h : headers)
        cell(h, "th");
    html += "</tr>";
    for (const auto &p : params) {
        std::vector<std::string> row{p.name(), gformat(p.value())};
        if (hasErr) {
            std::string serr, rel;
            if (p.stdErr)
                serr = stderrText(p, rel);
            row.push_back(serr);
            row.push_back(rel);
        }
        row.insert(row.end(),
                   {initRepr(p), gformat(p.min()), gformat(p.max()), p.vary() ? "True" : "False"});
        if (hasExpr)
            row.push_back(p.expr());
        html += "<tr>";
        for (const auto &c : row)
            cell(c);
        html += "</tr>";
    }
    html += "</table>";
    return html;
}

std::string reprHtml(const ModelResult &r, double minCorrel)
{
    std::string html = "<h2>Fit Statistics</h2><table>";
    const auto row = [&](const std::string &label, const std::string &v,
                         const std::string &v2 = {}) {
        html += "<tr><td>" + label + "</td><td>" + v + "</td><td>" + v2 + "</td></tr>";
    };
    row("fitting method", r.method);
    row("# function evals", std::to_string(r.nfev));
    row("# data points", std::to_string(r.ndata));
    row("# variables", std::to_string(r.nvarys));
    row("chi-square", gformat(r.chisqr));
    row("reduced chi-square", gformat(r.redchi));
    row("Akaike info crit.", gformat(r.aic));
    row("Bayesian info crit.", gformat(r.bic));
    row("R-squared", gformat(r.rsquared));
    html += "</table><h2>Variables</h2>" + paramsHtmlTable(r.params);
    const auto correls = sortedCorrelations(r.params, minCorrel);
    if (!correls.empty()) {
        html += "<h2>Correlations (unreported correlations are < " + pyFormat("%.3f", minCorrel) +
                ")</h2><table>";
        for (const auto &c : correls)
            row(c.a, c.b, pyFormat("%.4f", c.value));
        html += "</table>";
    }
    const std::string name = r.model ? r.model->repr() : "Model()";
    return "<h2> Model</h2> " + name + " " + html;
}

} // namespace orvane::fit
