/*
 * Turns columns of loosely typed cells into numbers, into nanosecond timestamps or into ordered
 * bins, following pandas' rules and error texts. Each conversion checks its options first, then
 * works on a whole column. Text cells go through small parsers that report failure by return
 * value, and the column loops alone decide whether a failure throws, becomes missing or hands back
 * the input column. The series versions convert the column and carry the index and name over.
 * Nothing is kept between calls, and the input columns are read but not written.
 */
#include "lib/frame/series.h"

#include "lib/frame/frame_p.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>

namespace orvane::frame {

using detail::isMissingValue;

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Days from 1970-01-01 to a Gregorian date, negative before it. The year is counted from March so
// that the leap day falls at its end, and is split into 400-year eras of 146097 days. For
// 1970-01-01 the year becomes 1969, era 4, year of era 369, day of year 306 and day of era 135080,
// and 584388 + 135080 - 719468 = 0. The date must already be valid.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d)
{
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool validDate(int64_t y, int64_t m, int64_t d)
{
    static const int mdays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month has to be checked before it indexes the table of month lengths.
    if (m < 1 || m > 12 || d < 1)
        return false;
    // 2000 is a leap year and 1900 is not. The flag adds one day to February only, in the
    // comparison below.
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= mdays[m - 1] + (m == 2 && leap);
}

// A read position in a text that the date parsers pass along. Each step moves `i` past what it
// accepted, and nothing moves it back, so a caller that gets false gives up or tries only a form
// that starts at the current position. The text is a view and must outlive the cursor.
struct Cursor {
    std::string_view s;
    size_t i = 0;
    bool done() const { return i >= s.size(); }
    // Reads as many digits as it can up to maxN and succeeds if there were at least minN. The
    // digits stay consumed on failure too. Callers that need to know how many were read compare
    // `i` before and after, as `out` can't tell "05" from "5".
    bool digits(size_t minN, size_t maxN, int64_t &out)
    {
        size_t b = i;
        out = 0;
        while (i < s.size() && i - b < maxN && isdigit((unsigned char)s[i]))
            out = out * 10 + (s[i++] - '0');
        return i - b >= minN;
    }
    bool eat(char c)
    {
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
};

const char *kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                         "jul", "aug", "sep", "oct", "nov", "dec"};

// Consumes the whole run of letters but compares only its first three, in any case, so "Mar",
// "MARCH" and "march" all give 3. Fewer than three letters fail, and `m` is written only on
// success.
bool monthName(Cursor &c, int64_t &m)
{
    size_t b = c.i;
    while (c.i < c.s.size() && isalpha((unsigned char)c.s[c.i]))
        ++c.i;
    std::string w;
    for (size_t k = b; k < c.i; ++k)
        w.push_back(char(tolower((unsigned char)c.s[k])));
    if (w.size() < 3)
        return false;
    for (int k = 0; k < 12; ++k)
        if (w.compare(0, 3, kMonths[k]) == 0) {
            m = k + 1;
            return true;
        }
    return false;
}

// Time of day after the date: HH:MM[:SS[.f...]], optional Z or +HH:MM (converted to UTC).
bool parseTime(Cursor &c, int64_t &ns)
{
    int64_t h = 0, mi = 0, se = 0, frac = 0;
    ns = 0;
    // A date without a time is midnight, so an empty rest is a success with ns = 0.
    if (c.done())
        return true;
    if (!(c.eat(' ') || c.eat('T')))
        return false;
    while (c.eat(' ')) {
    }
    if (c.done())
        return true;
    if (!c.digits(1, 2, h) || !c.eat(':') || !c.digits(2, 2, mi))
        return false;
    if (c.eat(':')) {
        if (!c.digits(2, 2, se))
            return false;
        if (c.eat('.') || c.eat(',')) {
            size_t b = c.i;
            int64_t f = 0;
            if (!c.digits(1, 9, f))
                return false;
            // The fraction is scaled to nanoseconds by its number of digits: ".25" reads as 25
            // after two digits and is multiplied by ten seven times, giving 250000000.
            for (size_t k = c.i - b; k < 9; ++k)
                f *= 10;
            frac = f;
            int64_t ignore;
            c.digits(0, 100, ignore);
        }
    }
    if (h > 23 || mi > 59 || se > 59)
        return false;
    while (c.eat(' ')) {
    }
    int64_t offset = 0;
    if (c.eat('Z')) {
    } else if (c.i < c.s.size() && (c.s[c.i] == '+' || c.s[c.i] == '-')) {
        bool neg = c.s[c.i] == '-';
        ++c.i;
        int64_t oh = 0, om = 0;
        if (!c.digits(2, 2, oh))
            return false;
        // The colon and the minutes of the offset are both optional, so "+02", "+0200" and
        // "+02:00" mean the same.
        c.eat(':');
        c.digits(0, 2, om);
        offset = (oh * 3600 + om * 60) * (neg ? -1 : 1);
    }
    // Leftover text after the time or zone makes the whole text unreadable, rather than being
    // ignored.
    if (!c.done())
        return false;
    // Local time minus the offset is UTC, so the result may be negative or exceed a day:
    // "01:00+02:00" gives -3600 seconds. The caller adds it to the date's midnight, which moves
    // the timestamp to the day before.
    ns = ((h * 3600 + mi * 60 + se) - offset) * 1000000000 + frac;
    return true;
}

// Joins a date and a time of day, in nanoseconds, into a timestamp. It is the one place where
// dates are checked, so the parsers pass on month and day numbers as they were read, such as month
// 13.
std::optional<int64_t> build(int64_t y, int64_t m, int64_t d, int64_t tns)
{
    if (!validDate(y, m, d))
        return std::nullopt;
    // pandas' nanosecond range: 1677-09-21 .. 2262-04-11.
    if (y < 1677 || y > 2262)
        return std::nullopt;
    // Computed in 128 bits because dates late in 2262 pass the year check but don't fit int64. The
    // exact limits are applied to the sum, time included. The smallest int64 is refused as well,
    // since pandas uses that value for NaT.
    __int128 v = (__int128)daysFromCivil(y, m, d) * 86400 * 1000000000 + tns;
    if (v <= (__int128)std::numeric_limits<int64_t>::min() ||
        v > (__int128)std::numeric_limits<int64_t>::max())
        return std::nullopt;
    return int64_t(v);
}

// Walks the format and the text together, strptime style. Fields the format doesn't name keep
// their defaults, so "05:06" with "%H:%M" is 1900-01-01 05:06. Characters outside a directive must
// match exactly, and a lone "%" at the end of the format counts as such a character.
std::optional<int64_t> parseWithFormat(std::string_view text, std::string_view fmt)
{
    Cursor c{text};
    int64_t y = 1900, m = 1, d = 1, h = 0, mi = 0, se = 0, frac = 0;
    for (size_t k = 0; k < fmt.size(); ++k) {
        if (fmt[k] != '%' || k + 1 == fmt.size()) {
            if (!c.eat(fmt[k]))
                return std::nullopt;
            continue;
        }
        char f = fmt[++k];
        bool ok = true;
        switch (f) {
        case 'Y':
            ok = c.digits(4, 4, y);
            break;
        case 'y':
            ok = c.digits(2, 2, y);
            // Two-digit years turn at 69: 68 becomes 2068 and 69 becomes 1969.
            y += y < 69 ? 2000 : 1900;
            break;
        case 'm':
            ok = c.digits(1, 2, m);
            break;
        case 'd':
            ok = c.digits(1, 2, d);
            break;
        case 'H':
            ok = c.digits(1, 2, h);
            break;
        case 'M':
            ok = c.digits(1, 2, mi);
            break;
        case 'S':
            ok = c.digits(1, 2, se);
            break;
        case 'f': {
            size_t b = c.i;
            ok = c.digits(1, 9, frac);
            // The digits are the leading ones of the fraction, so "5" is padded to 500000000
            // nanoseconds.
            for (size_t q = c.i - b; q < 9; ++q)
                frac *= 10;
            break;
        }
        case 'b':
        case 'B':
            ok = monthName(c, m);
            break;
        case '%':
            ok = c.eat('%');
            break;
        // An unknown directive, "%z" among them, fails the text like a mismatch does; it isn't
        // reported separately.
        default:
            return std::nullopt;
        }
        if (!ok)
            return std::nullopt;
    }
    if (!c.done() || h > 23 || mi > 59 || se > 59)
        return std::nullopt;
    return build(y, m, d, (h * 3600 + mi * 60 + se) * 1000000000 + frac);
}
} // namespace

// Reads one text as a UTC timestamp, or gives nullopt when it can't. With a format only that
// format is tried. Without one, the count of leading digits picks the layout: eight is a compact
// date, four a year, one or two a month or day, and none a month name. Other counts are refused.
std::optional<int64_t> parseDatetimeText(std::string_view text, std::string_view format)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;
    if (!format.empty())
        return parseWithFormat(text, format);
    Cursor c{text};
    int64_t a = 0, b = 0, y = 0, tns = 0;
    size_t start = c.i;
    // When the text starts with a letter this fails without moving the cursor, so the month name
    // branch at the end still starts from the first character.
    if (c.digits(1, 8, a)) {
        size_t na = c.i - start;
        if (na == 8 && (c.done() || c.s[c.i] == 'T' || c.s[c.i] == ' ')) {
            // YYYYMMDD
            if (!parseTime(c, tns))
                return std::nullopt;
            // 20210304 splits into 20210304 / 10000 = 2021, 202103 % 100 = 3 and 20210304 % 100 =
            // 4.
            return build(a / 10000, a / 100 % 100, a % 100, tns);
        }
        if (na == 4) {
            // Year first: YYYY-MM-DD, YYYY/MM/DD, YYYY.MM.DD, or YYYY-MM.
            char sep = c.done() ? 0 : c.s[c.i];
            if (sep != '-' && sep != '/' && sep != '.')
                return std::nullopt;
            ++c.i;
            if (!c.digits(1, 2, b))
                return std::nullopt;
            int64_t d = 1;
            // The second separator has to equal the first, so "2021-03/04" is refused. Without a
            // day the text must end here: "2021-03" is 1 March 2021, but "2021-03 05:06" is
            // refused.
            if (c.eat(sep)) {
                if (!c.digits(1, 2, d))
                    return std::nullopt;
            } else if (!c.done()) {
                return std::nullopt;
            }
            if (!parseTime(c, tns))
                return std::nullopt;
            return build(a, b, d, tns);
        }
        if (na <= 2) {
            // Month first as dateutil reads it: MM/DD/YYYY, MM-DD-YYYY, MM.DD.YYYY; a first field
            // above 12 is taken as the day.
            char sep = c.done() ? 0 : c.s[c.i];
            if (sep == ' ') {
                // "4 March 2021"
                ++c.i;
                int64_t m;
                if (!monthName(c, m) || !c.eat(' ') || !c.digits(4, 4, y) || !parseTime(c, tns))
                    return std::nullopt;
                return build(y, m, a, tns);
            }
            if (sep != '-' && sep != '/' && sep != '.')
                return std::nullopt;
            ++c.i;
            if (!c.digits(1, 2, b) || !c.eat(sep))
                return std::nullopt;
            size_t ys = c.i;
            if (!c.digits(2, 4, y))
                return std::nullopt;
            // The width of the year is taken from the cursor, and three digits are refused.
            if (c.i - ys == 2)
                y += y < 69 ? 2000 : 1900;
            else if (c.i - ys != 4)
                return std::nullopt;
            if (!parseTime(c, tns))
                return std::nullopt;
            int64_t m = a, d = b;
            // "25/03/2021" starts as month 25, day 3 and is swapped to 25 March, while
            // "03/04/2021" stays 4 March. With both fields above 12 nothing is swapped and build
            // refuses the month.
            if (m > 12 && d <= 12)
                std::swap(m, d);
            return build(y, m, d, tns);
        }
        return std::nullopt;
    }
    // "March 4 2021", "Mar 4, 2021"
    int64_t m;
    if (!monthName(c, m) || !c.eat(' ') || !c.digits(1, 2, a))
        return std::nullopt;
    c.eat(',');
    if (!c.eat(' ') || !c.digits(4, 4, y) || !parseTime(c, tns))
        return std::nullopt;
    return build(y, m, a, tns);
}

// ---------------------------------------------------------------- to_numeric

namespace {
// pandas' number grammar for to_numeric: surrounding spaces, sign, digits, point, exponent,
// "inf"/"infinity"; nothing else ("nan" is no number there, "" is missing).
enum class Parsed { Int, Float, Empty, Bad };

// Classifies one text, setting `iv` only for Int and `dv` only for Float. An empty text is Empty,
// while one of spaces alone is Bad, which is why the untrimmed text is tested first.
Parsed parseNumeric(std::string_view text, int64_t &iv, double &dv)
{
    std::string_view s = text;
    while (!s.empty() && isspace((unsigned char)s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isspace((unsigned char)s.back()))
        s.remove_suffix(1);
    if (text.empty())
        return Parsed::Empty;
    if (s.empty())
        return Parsed::Bad;
    std::string_view body = s;
    bool neg = false;
    // The sign is taken off here because std::from_chars doesn't accept a leading "+". It is put
    // back on the result below.
    if (body[0] == '+' || body[0] == '-') {
        neg = body[0] == '-';
        body.remove_prefix(1);
    }
    std::string low;
    for (char ch : body)
        low.push_back(char(tolower((unsigned char)ch)));
    if (low == "inf" || low == "infinity") {
        dv = neg ? -INFINITY : INFINITY;
        return Parsed::Float;
    }
    size_t i = 0, digits = 0;
    bool isInt = true;
    while (i < body.size() && isdigit((unsigned char)body[i]))
        ++i, ++digits;
    if (i < body.size() && body[i] == '.') {
        isInt = false;
        ++i;
        while (i < body.size() && isdigit((unsigned char)body[i]))
            ++i, ++digits;
    }
    // Digits on both sides of the point count together, so "5." and ".5" are numbers, while "."
    // and "nan" are not.
    if (digits == 0)
        return Parsed::Bad;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        isInt = false;
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-'))
            ++i;
        size_t e0 = i;
        while (i < body.size() && isdigit((unsigned char)body[i]))
            ++i;
        // An exponent needs digits of its own. std::from_chars would otherwise stop after the 1 of
        // "1e" and report success.
        if (i == e0)
            return Parsed::Bad;
    }
    if (i != body.size())
        return Parsed::Bad;
    if (isInt) {
        uint64_t u;
        auto r = std::from_chars(body.data(), body.data() + body.size(), u);
        // The negative side reaches one further than the positive one. For "-9223372036854775808"
        // u is 2^63, and negating it while still unsigned avoids the signed overflow that negating
        // an int64 would cause.
        if (r.ec == std::errc() && (neg ? u <= (uint64_t(1) << 63) : u <= uint64_t(INT64_MAX))) {
            iv = neg ? int64_t(0 - u) : int64_t(u);
            return Parsed::Int;
        }
        // Beyond int64 pandas gives uint64 or float64; columns here have float64.
    }
    double v;
    auto r = std::from_chars(body.data(), body.data() + body.size(), v);
    if (r.ec != std::errc())
        return Parsed::Bad; // overflow is refused as pandas' xstrtod does
    dv = neg ? -v : v;
    return Parsed::Float;
}

// maybe_downcast_numeric to float32: kept when allclose(f32, x, rtol=0, atol=5e-4, equal_nan);
// otherwise the next candidate, float64, always fits.
Column downcastFloat(const Column &c)
{
    if (c.dtype() == DType::Bool || c.dtype() == DType::Float32)
        return c;
    std::vector<double> d = c.toDoubles();
    std::vector<float> f(d.size());
    bool close = true;
    // The tolerance is absolute, so large values fail sooner: 16777217 becomes 16777216 in
    // float32, which is off by 1, and the whole column then stays float64.
    for (size_t i = 0; i < d.size(); ++i) {
        f[i] = float(d[i]);
        double a = f[i], b = d[i];
        // NaN and infinity are compared separately because a difference involving them is NaN or
        // infinite and would fail the tolerance even for equal infinities. A missing cell thus
        // doesn't prevent float32.
        if (std::isnan(a) || std::isnan(b))
            close &= std::isnan(a) && std::isnan(b);
        else if (std::isinf(a) || std::isinf(b))
            close &= a == b;
        else
            close &= std::fabs(a - b) <= 5e-4;
    }
    if (close)
        return Column::float32(std::move(f));
    // An int64 column that doesn't fit float32 still changes dtype here, to float64.
    return c.dtype() == DType::Float64 ? c : Column::float64(std::move(d));
}

// maybe_downcast_numeric to an integer type: the truncated values replace the floats when
// allclose(trunc, x, rtol=0, atol=1e-8) holds for all and none is missing.
Column downcastInteger(const Column &c)
{
    if (c.dtype() == DType::Int64 || c.dtype() == DType::Bool)
        return c;
    std::vector<double> d = c.toDoubles();
    std::vector<int64_t> out(d.size());
    for (size_t i = 0; i < d.size(); ++i) {
        // The range test comes before the cast, since converting a double outside int64 is
        // undefined. The bound is 2^63. One unfit cell returns the column as it came.
        if (!std::isfinite(d[i]) || std::fabs(d[i]) >= 9.2233720368547758e18)
            return c;
        double t = std::trunc(d[i]);
        // The value is truncated, not rounded: 2.000000001 is accepted as 2, but 1.999999999
        // truncates to 1 and is refused.
        if (std::fabs(t - d[i]) > 1e-8)
            return c;
        out[i] = int64_t(t);
    }
    return Column::int64(std::move(out));
}
} // namespace

// Converts in two stages: the cells first become bool, int64 or float64, the narrowest that holds
// them all, and then `downcast` may narrow that result. Columns that are numeric already skip the
// first stage. Invalid option names throw even for an empty column.
Column toNumeric(const Column &values, std::string_view errors, std::string_view downcast)
{
    if (downcast != "" && downcast != "integer" && downcast != "signed" && downcast != "unsigned" &&
        downcast != "float")
        throw std::invalid_argument("invalid downcasting method provided");
    if (errors != "ignore" && errors != "raise" && errors != "coerce")
        throw std::invalid_argument("invalid error value specified");
    Column result = values;
    if (values.dtype() == DType::DateTime64) {
        // Timestamps become their stored nanosecond counts, with NaT cells copied as the integer
        // that stands for them.
        auto t = values.dt();
        result = Column::int64(std::vector<int64_t>(t.begin(), t.end()));
    } else if (!isNumeric(values.dtype())) {
        Column o = values.astype(DType::Object);
        auto s = o.obj();
        size_t n = s.size();
        // Both arrays are filled side by side because the dtype is known only after the last cell.
        // For 1, "2.5", True the floats hold 1, 2.5, 1 and are used, and the integers are dropped.
        std::vector<double> d(n);
        std::vector<int64_t> iv(n);
        // An empty column must not count as all bool or all int, hence the tests on n, and it
        // comes out as float64.
        bool allInt = true, allBool = n > 0, failed = false;
        for (size_t i = 0; i < n && !failed; ++i) {
            const Value &v = s[i];
            // A bool clears neither flag, so True next to 3 gives int64 cells 1 and 3, while bools
            // alone stay bool.
            if (v.isBool()) {
                iv[i] = v.toInt();
                d[i] = double(iv[i]);
                continue;
            }
            allBool = false;
            if (v.isInt()) {
                iv[i] = v.toInt();
                d[i] = double(iv[i]);
            } else if (v.isFloat()) {
                d[i] = v.toDouble();
                allInt = false;
            } else if (v.isNone()) {
                // Each branch that leaves iv[i] unset also clears allInt, so the integer array is
                // used only when every cell was written. A new branch has to keep to this.
                d[i] = kNaN;
                allInt = false;
            } else if (v.isText()) {
                int64_t x = 0;
                double y = 0;
                switch (parseNumeric(v.text(), x, y)) {
                case Parsed::Int:
                    iv[i] = x;
                    d[i] = double(x);
                    break;
                case Parsed::Float:
                    d[i] = y;
                    allInt = false;
                    break;
                case Parsed::Empty:
                    d[i] = kNaN;
                    allInt = false;
                    break;
                case Parsed::Bad:
                    if (errors == "coerce") {
                        d[i] = kNaN;
                        allInt = false;
                        break;
                    }
                    if (errors == "ignore") {
                        // The break leaves only the switch; it is `failed` in the loop condition
                        // that ends the scan.
                        failed = true;
                        break;
                    }
                    throw std::invalid_argument("Unable to parse string \"" + v.text() +
                                                "\" at position " + std::to_string(i));
                }
            } else {
                if (errors == "coerce") {
                    d[i] = kNaN;
                    allInt = false;
                } else if (errors == "ignore") {
                    failed = true;
                } else {
                    throw std::invalid_argument("Invalid object type at position " +
                                                std::to_string(i));
                }
            }
        }
        // With "ignore" a single unreadable cell gives back the whole input, with no cell
        // converted and no downcast applied.
        if (failed)
            return values;
        if (allBool) {
            std::vector<uint8_t> b(n);
            for (size_t i = 0; i < n; ++i)
                b[i] = uint8_t(iv[i]);
            result = Column::boolean(std::move(b));
        } else if (allInt && n > 0) {
            result = Column::int64(std::move(iv));
        } else {
            result = Column::float64(std::move(d));
        }
    }
    if (downcast == "float")
        return downcastFloat(result);
    if (downcast == "integer" || downcast == "signed")
        return downcastInteger(result);
    if (downcast == "unsigned") {
        auto d = result.toDoubles();
        // NaN >= 0 is false, so a missing cell counts against the column as a negative one does,
        // and it is returned as it is. Columns that pass become int64, as there is no unsigned
        // dtype.
        bool nonneg = std::all_of(d.begin(), d.end(), [](double x) { return x >= 0; });
        return nonneg ? downcastInteger(result) : result;
    }
    return result;
}

Series toNumeric(const Series &values, std::string_view errors, std::string_view downcast)
{
    return Series(std::make_shared<Column>(toNumeric(values.column(), errors, downcast)),
                  values.indexPtr(), values.name());
}

// ---------------------------------------------------------------- to_datetime

Column toDatetime(const Column &values, std::string_view errors, std::string_view format)
{
    if (errors != "raise" && errors != "coerce" && errors != "ignore")
        throw std::invalid_argument("invalid error value specified");
    if (values.dtype() == DType::DateTime64)
        return values;
    size_t n = values.size();
    // Cells start as NaT, so the loop below marks a cell missing simply by skipping it.
    std::vector<int64_t> out(n, NaT);
    if (isNumeric(values.dtype()) && values.dtype() != DType::Bool) {
        // Numbers are nanoseconds since the epoch (unit "ns").
        auto d = values.toDoubles();
        for (size_t i = 0; i < n; ++i)
            out[i] = fitsInt64(d[i]) ? int64_t(d[i]) : NaT;
        return Column::datetime64(std::move(out));
    }
    Column o = values.astype(DType::Object);
    auto s = o.obj();
    for (size_t i = 0; i < n; ++i) {
        const Value &v = s[i];
        if (isMissingValue(v))
            continue;
        std::optional<int64_t> t;
        if (v.isText()) {
            // Empty and NaT texts are missing values, not parse failures, so they don't throw even
            // under "raise".
            if (v.text().empty() || v.text() == "NaT" || v.text() == "nat")
                continue;
            t = parseDatetimeText(v.text(), format);
        } else if (v.isInt()) {
            t = v.toInt();
        } else if (v.isFloat()) {
            if (fitsInt64(v.toDouble()))
                t = int64_t(v.toDouble());
            else if (errors == "raise")
                throw std::invalid_argument("Out of bounds nanosecond timestamp");
        }
        // An empty `t` means the cell couldn't be read, whatever its type, and the checks below
        // handle all such cases by `errors`. Only a float out of range under "raise" has thrown
        // its own message before this point.
        if (t) {
            out[i] = *t;
            continue;
        }
        if (errors == "coerce")
            continue;
        // The input column is returned whole, and timestamps already read from earlier cells are
        // discarded.
        if (errors == "ignore")
            return values;
        if (!format.empty())
            throw std::invalid_argument("time data " + v.repr() + " does not match format '" +
                                        std::string(format) + "' (match)");
        throw std::invalid_argument("Unknown string format: " + v.str() + " present at position " +
                                    std::to_string(i));
    }
    return Column::datetime64(std::move(out));
}

Series toDatetime(const Series &values, std::string_view errors, std::string_view format)
{
    return Series(std::make_shared<Column>(toDatetime(values.column(), errors, format)),
                  values.indexPtr(), values.name());
}

// ---------------------------------------------------------------- cut

namespace {
// numpy's around: round half to even at `digits` decimals.
double npAround(double x, int digits)
{
    if (digits >= 0) {
        double f = std::pow(10.0, digits);
        // In the default rounding mode nearbyint sends ties to the even neighbour: 0.125 at 2
        // digits scales to 12.5, rounds to 12 and gives 0.12.
        return std::nearbyint(x * f) / f;
    }
    double f = std::pow(10.0, -digits);
    return std::nearbyint(x / f) * f;
}

// Rounds a bin edge for its label. With a whole part, `precision` counts decimals, so 12.3456 at 3
// gives 12.346. Below 1 it counts from the first nonzero digit: 0.001234 has floor(log10) = -3, so
// 3 - 1 + 3 = 5 decimals give 0.00123. Zero returns early because its logarithm is infinite.
double roundFrac(double x, int precision)
{
    if (!std::isfinite(x) || x == 0)
        return x;
    double whole;
    double frac = std::modf(x, &whole);
    int digits =
        whole == 0 ? -int(std::floor(std::log10(std::fabs(frac)))) - 1 + precision : precision;
    return npAround(x, digits);
}

// numpy's repr of a float array, enough for the error text ("array([-1.,  2.,  2., 10.])").
std::string numpyFloatArrayRepr(const std::vector<double> &v)
{
    std::vector<std::string> intPart, fracPart;
    size_t wi = 0, wf = 0;
    for (double x : v) {
        std::string s = formatFloat(x);
        if (s.find('e') != std::string::npos || s == "nan" || s == "inf" || s == "-inf") {
            intPart.push_back(s);
            fracPart.push_back("");
        } else {
            auto dot = s.find('.');
            std::string ip = s.substr(0, dot), fp = s.substr(dot + 1);
            if (fp == "0")
                fp = "";
            intPart.push_back(ip);
            fracPart.push_back(fp);
        }
        // The widths must be known before anything is written, hence two passes. Whole parts are
        // padded on the left and fractions on the right, which lines up the points.
        wi = std::max(wi, intPart.back().size());
        wf = std::max(wf, fracPart.back().size());
    }
    std::string out = "array([";
    for (size_t i = 0; i < v.size(); ++i) {
        if (i)
            out += ", ";
        std::string cell = std::string(wi - intPart[i].size(), ' ') + intPart[i] + ".";
        cell += fracPart[i] + std::string(wf - fracPart[i].size(), ' ');
        out += cell;
    }
    // numpy drops the padding after the last element.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out + "])";
}
} // namespace

// Assigns each value to the interval between two neighbouring edges and returns an ordered
// categorical, or plain bin numbers with codesOnly. Values outside the edges and NaN are missing.
// A single edge bounds no interval, so every cell is then missing.
Series cut(const Series &values, std::vector<double> bins, const CutOptions &options)
{
    if (bins.empty())
        throw std::invalid_argument("bins must be given as edges");
    // Equal neighbours pass this test; the `duplicates` option decides about them below.
    for (size_t i = 1; i < bins.size(); ++i)
        if (bins[i] < bins[i - 1])
            throw std::invalid_argument("bins must increase monotonically.");
    std::vector<double> uniq;
    for (double b : bins)
        if (std::find(uniq.begin(), uniq.end(), b) == uniq.end())
            uniq.push_back(b);
    // Exactly two equal edges are exempt and stay as one bin from a value to itself, whatever
    // `duplicates` says. In a longer list "drop" keeps the first of each: 1, 2, 2, 3 becomes 1, 2,
    // 3.
    if (uniq.size() < bins.size() && bins.size() != 2) {
        if (options.duplicates == "raise")
            throw std::invalid_argument(
                "Bin edges must be unique: " + numpyFloatArrayRepr(bins) +
                ".\nYou can drop duplicate edges by setting the 'duplicates' kwarg");
        if (options.duplicates != "drop")
            throw std::invalid_argument(
                "invalid value for 'duplicates' parameter, valid options are: raise, drop");
        bins = uniq;
    }
    std::vector<double> x = values.column().toDoubles();
    // `nb` has to be read after repeated edges are dropped, since it marks the "past the last
    // edge" position and sets the number of labels.
    size_t n = x.size(), nb = bins.size();
    std::vector<int64_t> ids(n);
    std::vector<uint8_t> na(n);
    for (size_t i = 0; i < n; ++i) {
        // searchsorted side "left" for right-closed bins, "right" otherwise.
        auto it = options.right ? std::lower_bound(bins.begin(), bins.end(), x[i])
                                : std::upper_bound(bins.begin(), bins.end(), x[i]);
        // The position counts from 1 for the first bin. With edges 0, 10, 20 the value 10 gets 1
        // when bins are closed on the right, and 2 when closed on the left. Position 0 lies before
        // the first bin and 3, equal to nb, after the last.
        ids[i] = it - bins.begin();
        // In right-closed bins a value equal to the first edge gets position 0 and would be
        // missing; this moves it into the first bin.
        if (options.includeLowest && x[i] == bins[0])
            ids[i] = 1;
        na[i] = std::isnan(x[i]) || ids[i] == int64_t(nb) || ids[i] == 0;
    }
    // This returns before the labels are looked at, so their count and uniqueness aren't checked
    // here. Codes start at 0 and are int64 unless a cell is missing, which needs float64 for its
    // NaN.
    if (options.codesOnly) {
        bool hasNa = std::any_of(na.begin(), na.end(), [](uint8_t b) { return b != 0; });
        if (!hasNa) {
            std::vector<int64_t> codes(n);
            for (size_t i = 0; i < n; ++i)
                codes[i] = ids[i] - 1;
            return Series(std::make_shared<Column>(Column::int64(std::move(codes))),
                          values.indexPtr(), values.name());
        }
        std::vector<double> codes(n);
        for (size_t i = 0; i < n; ++i)
            codes[i] = na[i] ? kNaN : double(ids[i] - 1);
        return Series(std::make_shared<Column>(Column::float64(std::move(codes))),
                      values.indexPtr(), values.name());
    }
    Column cats;
    if (options.labels.empty()) {
        int precision = options.precision;
        // Raises the precision until the rounded edges are all distinct, so that labels don't
        // collapse: 0.12341 and 0.12342 are both 0.123 at 3 and first differ at 5. If nothing
        // below 20 separates them, the requested precision is kept.
        for (int p = options.precision; p < 20; ++p) {
            std::vector<double> lv;
            for (double b : bins) {
                double r = roundFrac(b, p);
                if (std::find(lv.begin(), lv.end(), r) == lv.end())
                    lv.push_back(r);
            }
            if (lv.size() == bins.size()) {
                precision = p;
                break;
            }
        }
        std::vector<double> br;
        for (double b : bins)
            br.push_back(roundFrac(b, precision));
        // The first label's open left edge is lowered by one unit of the chosen precision to show
        // that the lowest value is included: edges 0 and 10 at precision 3 give "(-0.001, 10.0]".
        // Only the text changes, as the cells were placed with the real edges.
        if (options.right && options.includeLowest)
            br[0] = br[0] - std::pow(10.0, -precision);
        ValueList labels;
        for (size_t i = 0; i + 1 < br.size(); ++i) {
            std::string l = options.right ? "(" : "[";
            l += formatFloat(br[i]) + ", " + formatFloat(br[i + 1]);
            l += options.right ? "]" : ")";
            labels.emplace_back(l);
        }
        cats = Column::object(std::move(labels));
    } else {
        // `nb` is at least 1 here because empty bins were refused above, so the unsigned
        // subtraction can't wrap.
        if (options.labels.size() != nb - 1)
            throw std::invalid_argument(
                "Bin labels must be one fewer than the number of bin edges");
        Column lab = Column::fromValues(options.labels);
        if (lab.unique().size() != lab.size())
            throw std::invalid_argument(
                "labels must be unique if ordered=True; pass ordered=False for duplicate labels");
        cats = lab;
    }
    std::vector<int32_t> codes(n);
    // Cells that aren't missing have positions 1 to nb - 1, so their codes run from 0 to nb - 2
    // and each one has a label. This keeps them within the range that Column::category demands.
    for (size_t i = 0; i < n; ++i)
        codes[i] = na[i] ? -1 : int32_t(ids[i] - 1);
    return Series(
        std::make_shared<Column>(Column::category(std::move(codes), std::move(cats), true)),
        values.indexPtr(), values.name());
}

} // namespace orvane::frame
