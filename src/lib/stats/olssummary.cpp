// The summary report laid out as statsmodels' SimpleTable does (iolib/table.py with the formats
// of iolib/tableformatting.py), so the text matches character for character.
#include "lib/stats/ols.h"
#include "lib/stats/ols_p.h"

#include <boost/math/distributions/chi_squared.hpp>

#include <cmath>
#include <ctime>
#include <limits>
#include <optional>

namespace orvane::stats {

namespace {

// Renders a fitted result as the regression report, in plain text or HTML. Both entry points first
// require the stored fit, then have summaryTables compute the residual diagnostics, turn the
// numbers into strings and return the tables together with the numbered notes. The renderers only
// pad, join and decorate those strings. Column widths are measured on the finished cell text, so
// number formatting has to be settled before layout. The text path merges neighbouring tables by
// dropping a closing rule, while the HTML path keeps them as separate elements.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Python's len(): code points, so non-ASCII names line up as they do there.
size_t textLength(const std::string &s)
{
    size_t n = 0;
    // UTF-8 continuation bytes have 10 as their top bits and are skipped: "é" is the two bytes C3
    // A9, and only C3 is counted, giving 1.
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// Padding never cuts: text that already reaches the width comes back whole.
std::string ljust(const std::string &s, size_t width)
{
    const size_t len = textLength(s);
    return len >= width ? s : s + std::string(width - len, ' ');
}

std::string rjust(const std::string &s, size_t width)
{
    const size_t len = textLength(s);
    return len >= width ? s : std::string(width - len, ' ') + s;
}

// str.center: CPython puts the odd space on the left when the width is odd.
std::string center(const std::string &s, size_t width)
{
    const size_t len = textLength(s);
    if (len >= width)
        return s;
    const size_t marg = width - len;
    // With "ab" in width 5 the margin is 3 and both are odd, so the left side gets 1 + 1 = 2
    // spaces and the right 1. With "a" in width 4 the margin is also 3, but the width is even, so
    // the split is 1 and 2.
    const size_t left = marg / 2 + (marg & width & 1);
    return std::string(left, ' ') + s + std::string(marg - left, ' ');
}

std::string pad(const std::string &s, size_t width, char align)
{
    if (align == 'l')
        return ljust(s, width);
    if (align == 'r')
        return rjust(s, width);
    return center(s, width);
}

// Python's "%[#]W.Pf|g" % value; non-finite values print as Python spells them.
std::string pyFormat(const char *spec, double v)
{
    // The word bypasses snprintf, so the width is read back from the spec by hand: in "%#8.4g" the
    // '#' is passed over, 8 is collected and the point ends the scan. NaN then prints as "nan"
    // behind five spaces and the columns still line up.
    if (!std::isfinite(v)) {
        int width = 0;
        for (const char *p = spec + 1; *p; ++p) {
            if (*p >= '0' && *p <= '9')
                width = width * 10 + (*p - '0');
            else if (*p == '.')
                break;
        }
        const std::string word = std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
        return rjust(word, size_t(width));
    }
    // The spec has to consume exactly one double. snprintf bounds the write, so a longer result is
    // cut at 63 characters.
    char buf[64];
    std::snprintf(buf, sizeof buf, spec, v);
    return buf;
}

// statsmodels' forg: fixed notation unless the magnitude is very large or small.
std::string forg(double x, int prec)
{
    // Zero falls under the lower limit and prints as a bare "0" through the g format. 12345.678 at
    // precision 4 is above the upper one and gives "1.235e+04". NaN fails both comparisons, takes
    // the fixed spec and is handled by pyFormat.
    const bool general = std::fabs(x) >= 1e4 || std::fabs(x) < 1e-4;
    if (prec == 3)
        return pyFormat(general ? "%9.3g" : "%9.3f", x);
    return pyFormat(general ? "%10.4g" : "%10.4f", x);
}

// statsmodels' d_or_f: counts print as integers, fractional ones with two decimals.
std::string dOrF(double x)
{
    if (std::isnan(x))
        return "   NaN";
    // 98.0 becomes "98" in six columns and 97.5 becomes "97.50" in eight. Infinity must not enter
    // this branch although its floor equals itself; it goes on to pyFormat.
    if (std::isfinite(x) && std::floor(x) == x) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%6.0f", x);
        return buf;
    }
    return pyFormat("%#8.2f", x);
}

// ---- a small SimpleTable -------------------------------------------------------------------

enum class CellKind { Data, Header, Stub, Empty };

// The text is already formatted when it gets here; the kind decides alignment, HTML tag and
// whether a data format is applied.
struct Cell {
    std::string data;
    CellKind kind = CellKind::Data;
    int index = 0; // position in data_fmts / data_aligns
};

// The flag makes asText draw a rule under the row. asHtml does not consult it; there the header
// look comes from the cell kinds.
struct Row {
    std::vector<Cell> cells;
    bool header = false;
};

// Only the first character of each rule string is used, repeated over the row length, and an empty
// string leaves that rule out. colwidths is a minimum, so longer cells widen their column.
struct TextFormat {
    std::vector<std::string> dataFmts{"%s"}; // only "%s" and "%Ns" occur
    size_t colwidths = 10;
    std::string colsep = " ";
    std::string tableDecAbove = "=";
    std::string tableDecBelow = "=";
    std::string headerDecBelow = "-";
};

struct Table {
    std::string title;
    TextFormat fmt;
    std::vector<Row> rows;
};

// For "%18s" the substring between the percent sign and the final s is "18". Any other form of
// spec would make std::stoi throw or misread the width.
std::string applyStringFormat(const std::string &f, const std::string &data)
{
    if (f == "%s")
        return data;
    // "%Ns": right-justified to N
    return rjust(data, size_t(std::stoi(f.substr(1, f.size() - 2))));
}

std::string cellText(const Table &t, const Cell &c)
{
    switch (c.kind) {
    case CellKind::Data:
        // The index wraps around the format list, so a table with the single default format can
        // hold data cells of any non-negative index.
        return applyStringFormat(t.fmt.dataFmts[c.index % t.fmt.dataFmts.size()], c.data);
    case CellKind::Header:
    case CellKind::Stub:
        return c.data;
    case CellKind::Empty:
        return {};
    }
    return {};
}

char textAlign(const Cell &c)
{
    switch (c.kind) {
    case CellKind::Data:
        return 'r';
    case CellKind::Stub:
        return 'l';
    case CellKind::Header:
        return 'r'; // header_align of the summary formats
    case CellKind::Empty:
        return 'c';
    }
    return 'c';
}

std::string cellHtml(const Cell &c)
{
    switch (c.kind) {
    case CellKind::Data:
        return "<td>" + c.data + "</td>";
    case CellKind::Header:
    case CellKind::Stub:
        return "<th>" + c.data + "</th>";
    case CellKind::Empty:
        return "<td></td>";
    }
    return {};
}

char htmlAlign(const Cell &c)
{
    return c.kind == CellKind::Stub ? 'l' : 'c';
}

// Each width is the longest rendered cell of the column, but at least `request`. The callback has
// to return exactly the string that is padded later: the text with its data format applied, or the
// HTML including its tags. Otherwise the padding would not match the measured widths.
template <class TextOf>
std::vector<size_t> columnWidths(const Table &t, size_t request, TextOf textOf)
{
    size_t ncols = t.rows.empty() ? 0 : t.rows[0].cells.size();
    for (const Row &r : t.rows)
        ncols = std::min(ncols, r.cells.size()); // zip(*rows) stops at the shortest row
    std::vector<size_t> widths(ncols, request);
    for (const Row &r : t.rows)
        for (size_t j = 0; j < ncols; ++j)
            widths[j] = std::max(widths[j], textLength(textOf(r.cells[j])));
    return widths;
}

// Needs at least one row, because the length of the last line sets the length of the outer rules
// and the centring of the title.
std::string asText(const Table &t)
{
    const auto widths =
        columnWidths(t, t.fmt.colwidths, [&](const Cell &c) { return cellText(t, c); });
    std::vector<std::string> lines;
    std::string last;
    for (const Row &r : t.rows) {
        std::string line;
        for (size_t j = 0; j < r.cells.size() && j < widths.size(); ++j) {
            if (j)
                line += t.fmt.colsep;
            line += pad(cellText(t, r.cells[j]), widths[j], textAlign(r.cells[j]));
        }
        if (r.header && !t.fmt.headerDecBelow.empty()) {
            // The rule is appended to the same entry as the header text, so one entry holds two
            // printed lines. The length is taken first, before the newline and dashes are added.
            const size_t len = textLength(line);
            line += "\n" + std::string(len, t.fmt.headerDecBelow[0]);
        }
        lines.push_back(line);
    }
    const size_t rowlen = textLength(lines.back());
    std::string out;
    if (!t.title.empty())
        out += center(t.title, rowlen) + "\n";
    if (!t.fmt.tableDecAbove.empty())
        out += std::string(rowlen, t.fmt.tableDecAbove[0]) + "\n";
    for (size_t i = 0; i < lines.size(); ++i)
        out += lines[i] + (i + 1 < lines.size() ? "\n" : "");
    if (!t.fmt.tableDecBelow.empty())
        out += "\n" + std::string(rowlen, t.fmt.tableDecBelow[0]);
    return out;
}

// A requested width of 0 leaves the widest tagged cell in charge. The spaces added by pad fall
// outside the td and th tags, so they align the source text and are not part of the cell contents.
std::string asHtml(const Table &t)
{
    const auto widths = columnWidths(t, 0, cellHtml);
    std::string out = "<table class=\"simpletable\">";
    if (!t.title.empty())
        out += "\n<caption>" + t.title + "</caption>";
    for (const Row &r : t.rows) {
        out += "\n<tr>\n  ";
        for (size_t j = 0; j < r.cells.size() && j < widths.size(); ++j) {
            if (j)
                out += " ";
            out += pad(cellHtml(r.cells[j]), widths[j], htmlAlign(r.cells[j]));
        }
        out += "\n</tr>";
    }
    return out + "\n</table>";
}

using Items = std::vector<std::pair<std::string, std::string>>;

// summary_top: a left and a right stub/value table joined side by side.
Table twoColumnTable(const std::string &title, Items left, Items right)
{
    if (right.size() < left.size())
        right.resize(left.size(), {" ", " "});
    else if (left.size() < right.size())
        left.resize(right.size(), {" ", " "});
    Table t;
    t.title = title;
    t.fmt.dataFmts = {"%18s", "-%19s", "%18s", "%19s"};
    t.fmt.colwidths = 18;
    for (size_t i = 0; i < left.size(); ++i) {
        Row r;
        // Both value cells carry index 0 and so share the format "%18s". With short names and a
        // constant in the model the columns are 18, 18, 21 and 18 wide, which with three
        // separators makes a line of 78 characters.
        r.cells.push_back({left[i].first, CellKind::Stub, 0});
        r.cells.push_back({left[i].second, CellKind::Data, 0});
        r.cells.push_back({ljust("  " + right[i].first, 21), CellKind::Stub, 0});
        r.cells.push_back({right[i].second, CellKind::Data, 0});
        t.rows.push_back(std::move(r));
    }
    return t;
}

// scipy.stats._moment about a given mean, with its squaring order.
double centralMoment(const std::vector<double> &a, double mean, int order)
{
    // Divides by the row count, not by n - 1, and needs a non-empty vector. Orders other than 2
    // and 3 are all computed as the fourth power.
    double s = 0.0;
    for (double v : a) {
        const double d = v - mean;
        double p;
        if (order == 2)
            p = d * d;
        else if (order == 3)
            p = (d * d) * d;
        else
            p = (d * d) * (d * d);
        s += p;
    }
    return s / double(a.size());
}

// Everything starts as NaN, so a statistic that is not computed for a small sample prints as "nan"
// without further checks.
struct Diagnostics {
    double jb = kNaN, jbpv = kNaN, skew = kNaN, kurtosis = kNaN;
    double omni = kNaN, omnipv = kNaN, dw = kNaN;
};

// With two degrees of freedom this upper tail equals exp(-x / 2), so 5.99 gives about 0.05. The
// special cases come first because Boost's default policy throws on a non-finite argument, where
// the report needs a plain number.
double chi2Survival2(double x)
{
    if (std::isnan(x))
        return kNaN;
    if (std::isinf(x))
        return x > 0 ? 0.0 : 1.0;
    if (x <= 0)
        return 1.0;
    return boost::math::cdf(boost::math::complement(boost::math::chi_squared(2.0), x));
}

Diagnostics diagnostics(const std::vector<double> &resid)
{
    // Fewer than two residuals return with every field still NaN.
    Diagnostics d;
    const size_t n = resid.size();
    const double nd = double(n);
    if (n < 2)
        return d;
    double mean = 0.0;
    for (double v : resid)
        mean += v;
    mean /= nd;
    const double m2 = centralMoment(resid, mean, 2);
    const double m3 = centralMoment(resid, mean, 3);
    const double m4 = centralMoment(resid, mean, 4);
    const double tiny = 1e-15 * mean; // numpy's float64 resolution times the mean
    // Residuals that are all equal have m2 = 0 and are caught even when the mean is 0, since the
    // comparison includes equality. Skew and kurtosis then become NaN instead of a division by
    // zero, and the NaN carries on into the Jarque-Bera and omnibus values.
    const bool zero = m2 <= tiny * tiny;
    d.skew = zero ? kNaN : m3 / std::pow(m2, 1.5);
    const double b2 = zero ? kNaN : m4 / (m2 * m2);
    // This is the plain kurtosis, 3 for a normal distribution, not the excess; the 3 is subtracted
    // in the next statement. With n = 60, skew 1 and kurtosis 4, jb is 10 * (1 + 0.25) = 12.5.
    d.kurtosis = b2;
    d.jb = (nd / 6.0) * (d.skew * d.skew + 0.25 * (b2 - 3.0) * (b2 - 3.0));
    d.jbpv = chi2Survival2(d.jb);

    // Below eight residuals omni and omnipv keep their NaN, while the other statistics are still
    // reported.
    if (n >= 8) {
        // D'Agostino's skew test and Anscombe-Glynn's kurtosis test, as scipy writes them
        double y = d.skew * std::sqrt(((nd + 1) * (nd + 3)) / (6.0 * (nd - 2)));
        const double beta2 = (3.0 * (nd * nd + 27 * nd - 70) * (nd + 1) * (nd + 3) /
                              ((nd - 2.0) * (nd + 5) * (nd + 7) * (nd + 9)));
        const double w2 = -1 + std::sqrt(2 * (beta2 - 1));
        const double delta = 1 / std::sqrt(0.5 * std::log(w2));
        const double alpha = std::sqrt(2.0 / (w2 - 1));
        // A skew of exactly zero is replaced by 1 before the transform, as scipy does, so zs is
        // then small but not zero. Dropping this step would change the omnibus value for perfectly
        // symmetric residuals.
        if (y == 0)
            y = 1;
        const double zs = delta * std::log(y / alpha + std::sqrt((y / alpha) * (y / alpha) + 1));

        // The kurtosis expected from a normal sample of this size, which is below 3: for n = 11 it
        // is 30 / 12 = 2.5.
        const double e = 3.0 * (nd - 1) / (nd + 1);
        const double varb2 =
            24.0 * nd * (nd - 2) * (nd - 3) / ((nd + 1) * (nd + 1.) * (nd + 3) * (nd + 5));
        const double x = (b2 - e) / std::sqrt(varb2);
        const double sqrtbeta1 =
            6.0 * (nd * nd - 5 * nd + 2) / ((nd + 7) * (nd + 9)) *
            std::sqrt((6.0 * (nd + 3) * (nd + 5)) / (nd * (nd - 2) * (nd - 3)));
        const double a = 6.0 + 8.0 / sqrtbeta1 *
                                   (2.0 / sqrtbeta1 + std::sqrt(1 + 4.0 / (sqrtbeta1 * sqrtbeta1)));
        const double term1 = 1 - 2 / (9.0 * a);
        const double denom = 1 + x * std::sqrt(2 / (a - 4.0));
        // The cube root is taken of the absolute value and the sign put back afterwards, because
        // std::pow returns NaN for a negative base with a fractional exponent. A zero denominator
        // gives NaN, which passes through zk into omni and its probability.
        const double term2 = denom == 0.0 ? kNaN
                                          : (denom > 0 ? 1.0 : -1.0) *
                                                std::pow((1 - 2.0 / a) / std::fabs(denom), 1 / 3.0);
        const double zk = (term1 - term2) / std::sqrt(2 / (9.0 * a));
        // The sum of two squared normal scores, one for skew and one for kurtosis, which is why it
        // is compared with a chi-squared distribution of two degrees of freedom.
        d.omni = zs * zs + zk * zk;
        d.omnipv = chi2Survival2(d.omni);
    }

    // Row order matters here, unlike in the moments. Residuals 1, -1, 1 give (4 + 4) / 3 = 2.67;
    // values near 2 mean little correlation between neighbours. If all residuals are zero the
    // quotient is NaN.
    double num = 0.0, den = 0.0;
    for (size_t i = 0; i < n; ++i) {
        if (i)
            num += (resid[i] - resid[i - 1]) * (resid[i] - resid[i - 1]);
        den += resid[i] * resid[i];
    }
    d.dw = num / den;
    return d;
}

// Python's time.strftime("%a, %d %b %Y") / ("%H:%M:%S") of the local time.
std::string nowText(const char *format)
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    // localtime_r fills a caller-owned struct, so concurrent reports do not share the static
    // buffer of std::localtime.
    localtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

// Callers have to check m_state and pass an empty `notes`, since the numbering at the end runs
// over every entry in it.
std::vector<Table> summaryTables(const OlsResult &r, const std::string &date,
                                 const std::string &time, std::vector<std::string> &notes)
{
    const detail::OlsState &st = *r.m_state;
    // Uses the residuals of the fitted rows. The public resid vector has NaN at dropped rows,
    // which would turn every statistic into NaN.
    const Diagnostics d = diagnostics(st.resid);
    const std::string rsqType = r.kConstant ? "" : " (uncentered)";

    Items topLeft = {{"Dep. Variable:", r.endogName},
                     {"Model:", "OLS"},
                     {"Method:", "Least Squares"},
                     {"Date:", date.empty() ? nowText("%a, %d %b %Y") : date},
                     {"Time:", time.empty() ? nowText("%H:%M:%S") : time},
                     {"No. Observations:", dOrF(r.nobs)},
                     {"Df Residuals:", dOrF(r.dfResid)},
                     {"Df Model:", dOrF(r.dfModel)},
                     {"Covariance Type:", "nonrobust"}};
    // The '#' in these formats keeps trailing zeros and the decimal point, so 12.5 under "%#8.4g"
    // prints as "12.50" and not "12.5".
    Items topRight = {{"R-squared" + rsqType + ":", pyFormat("%#8.3f", r.rsquared)},
                      {"Adj. R-squared" + rsqType + ":", pyFormat("%#8.3f", r.rsquaredAdj)},
                      {"F-statistic:", pyFormat("%#8.4g", r.fvalue)},
                      {"Prob (F-statistic):", pyFormat("%#6.3g", r.fPvalue)},
                      {"Log-Likelihood:", pyFormat("%#8.5g", r.llf)},
                      {"AIC:", pyFormat("%#8.4g", r.aic)},
                      {"BIC:", pyFormat("%#8.4g", r.bic)}};

    std::vector<Table> tables;
    tables.push_back(twoColumnTable("OLS Regression Results", topLeft, topRight));

    Table params;
    // One format per data column, chosen by the cell index set below. With short names the widths
    // come to 10 for the first five columns and 11 for the two bounds, so with six separators this
    // table is also 78 wide.
    params.fmt.dataFmts = {"%s", "%s", "%8s", "%s", "%11s", "%11s"};
    Row head;
    head.header = true;
    head.cells.push_back({"", CellKind::Empty, 0});
    for (const char *h : {"coef", "std err", "t", "P>|t|", "[0.025", "0.975]"})
        head.cells.push_back({h, CellKind::Header, 0});
    params.rows.push_back(head);
    for (size_t j = 0; j < r.params.size(); ++j) {
        Row row;
        row.cells.push_back({r.exogNames[j], CellKind::Stub, 0});
        const std::string cells[] = {forg(r.params[j], 4),       forg(r.bse[j], 3),
                                     forg(r.tvalues[j], 3),      pyFormat("%#6.3f", r.pvalues[j]),
                                     forg(r.confIntLower[j], 3), forg(r.confIntUpper[j], 3)};
        for (int c = 0; c < 6; ++c)
            row.cells.push_back({cells[c], CellKind::Data, c});
        params.rows.push_back(std::move(row));
    }
    tables.push_back(std::move(params));

    Items diagLeft = {{"Omnibus:", pyFormat("%#6.3f", d.omni)},
                      {"Prob(Omnibus):", pyFormat("%#6.3f", d.omnipv)},
                      {"Skew:", pyFormat("%#6.3f", d.skew)},
                      {"Kurtosis:", pyFormat("%#6.3f", d.kurtosis)}};
    Items diagRight = {{"Durbin-Watson:", pyFormat("%#8.3f", d.dw)},
                       {"Jarque-Bera (JB):", pyFormat("%#8.3f", d.jb)},
                       {"Prob(JB):", pyFormat("%#8.3g", d.jbpv)},
                       {"Cond. No.", pyFormat("%#8.3g", r.condNo)}};
    tables.push_back(twoColumnTable("", diagLeft, diagRight));

    if (!r.kConstant)
        notes.push_back("R\u00b2 is computed without centering (uncentered) since the model "
                        "does not contain a constant.");
    notes.push_back("Standard Errors assume that the covariance matrix of the errors is "
                    "correctly specified.");
    // Compares the rows actually fitted with the number of coefficients, so dropped rows count
    // against the sample.
    if (st.rows.size() < r.params.size())
        notes.push_back("The input rank is higher than the number of observations.");
    // At most one of these two notes appears: a nearly singular X'X takes precedence over a large
    // condition number. The line break inside each text is kept in the text report and becomes a
    // br tag in HTML.
    if (st.minEigenvalue < 1e-10)
        notes.push_back("The smallest eigenvalue is " + pyFormat("%6.3g", st.minEigenvalue) +
                        ". This might indicate that there are\nstrong multicollinearity "
                        "problems or that the design matrix is singular.");
    else if (r.condNo > 1000)
        notes.push_back("The condition number is large, " + pyFormat("%6.3g", r.condNo) +
                        ". This might indicate that there are\nstrong multicollinearity or "
                        "other numerical problems.");
    // Numbers are added only after the optional notes are settled, so they run without gaps, and
    // the heading is inserted last so that it gets none.
    for (size_t i = 0; i < notes.size(); ++i)
        notes[i] = "[" + std::to_string(i + 1) + "] " + notes[i];
    notes.insert(notes.begin(), "Notes:");
    return tables;
}

std::string joinLines(const std::vector<std::string> &lines, const std::string &sep)
{
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i)
        out += (i ? sep : "") + lines[i];
    return out;
}

} // namespace

std::string OlsResult::summary(const std::string &date, const std::string &time) const
{
    // A default-constructed result has no state, and summaryTables dereferences it
    // unconditionally.
    if (!m_state)
        throw std::logic_error("OLS result holds no fit");
    std::vector<std::string> notes;
    const auto tables = summaryTables(*this, date, time, notes);
    std::string out;
    for (size_t i = 0; i < tables.size(); ++i) {
        std::string text = asText(tables[i]);
        // Cuts the last line of every table but the final one, so the opening rule of the next
        // table serves as the divider between the two.
        if (i + 1 < tables.size())
            text = text.substr(0, text.rfind('\n')) + "\n"; // the closing rule gives way
        out += text;
    }
    std::string extra = joinLines(notes, "\n");
    return out + "\n\n" + extra;
}

std::string OlsResult::summaryHtml(const std::string &date, const std::string &time) const
{
    if (!m_state)
        throw std::logic_error("OLS result holds no fit");
    std::vector<std::string> notes;
    const auto tables = summaryTables(*this, date, time, notes);
    std::vector<std::string> parts;
    for (const Table &t : tables)
        parts.push_back(asHtml(t));
    std::string extra = joinLines(notes, "\n");
    std::string html;
    // Runs over the joined notes, so breaks between notes and those inside a note are converted
    // alike.
    for (char c : extra)
        html += c == '\n' ? std::string("<br/>") : std::string(1, c);
    return joinLines(parts, "\n") + "<br/><br/>" + html;
}

} // namespace orvane::stats
