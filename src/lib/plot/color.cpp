/*
 * Reads colour specifications into Rgba and writes Rgba as hex text. toRgba on text tries the
 * forms in a fixed order, cycle reference, "none", name, hex digits, grey level, and throws when
 * none fits. The Value overload hands text to it and sends number sequences through fromSequence,
 * which checks their range. isColorLike runs the same path and takes the exception as a no. The
 * name map and the default cycle are built on first use and shared from then on.
 */
#include "lib/plot/color.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <unordered_map>

namespace orvane::plot {

namespace {

struct NamedColor {
    const char *name;
    double r, g, b;
};

const NamedColor kNamed[] = {
#include "lib/plot/colordata.inc"
};

// The keys view the names in kNamed, which lasts as long as the program. emplace keeps the first
// entry when a name occurs twice.
const std::unordered_map<std::string_view, const NamedColor *> &namedMap()
{
    static const auto map = [] {
        std::unordered_map<std::string_view, const NamedColor *> m;
        for (const NamedColor &c : kNamed)
            m.emplace(c.name, &c);
        return m;
    }();
    return map;
}

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char &ch : out)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

[[noreturn]] void invalid(const std::string &message)
{
    throw std::invalid_argument(message);
}

std::string reprOf(std::string_view s)
{
    return pythonTextRepr(s);
}

// Python's float(text) for the grey-level form: surrounding whitespace allowed.
std::optional<double> parseFloat(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    if (b == e)
        return std::nullopt;
    std::string t(s.substr(b, e - b));
    for (char c : t)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' ||
              c == '+' || c == '-' || std::isalpha(static_cast<unsigned char>(c))))
            return std::nullopt;
    const std::string l = lower(t);
    const std::string_view body =
        (l[0] == '+' || l[0] == '-') ? std::string_view(l).substr(1) : std::string_view(l);
    // nan and inf are returned as numbers, so toRgba refuses them with the grayscale message and
    // not the general one.
    if (body == "nan")
        return std::nan("");
    if (body == "inf" || body == "infinity")
        return l[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    // strtod would also read hexadecimal such as "0x1"; refusing letters other than e keeps to
    // decimal text.
    for (char c : body)
        if (std::isalpha(static_cast<unsigned char>(c)) && c != 'e')
            return std::nullopt;
    char *end = nullptr;
    errno = 0;
    const double v = std::strtod(t.c_str(), &end);
    // Text read only in part is refused: "1e" stops after the 1.
    if (end != t.c_str() + t.size())
        return std::nullopt;
    return v;
}

bool isNthColor(std::string_view s)
{
    if (s.size() < 2 || s[0] != 'C')
        return false;
    for (size_t i = 1; i < s.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

Rgba withAlpha(Rgba c, std::optional<double> alpha)
{
    if (alpha)
        c.a = *alpha;
    return c;
}

Rgba fromSequence(const std::vector<double> &v, std::optional<double> alpha)
{
    if (v.size() != 3 && v.size() != 4)
        invalid("RGBA sequence should have length 3 or 4");
    Rgba c{v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0};
    // The override goes in before the range check, so it is checked itself and the fourth value it
    // replaces is not.
    c = withAlpha(c, alpha);
    for (double x : {c.r, c.g, c.b, c.a})
        if (x < 0 || x > 1)
            invalid("RGBA values should be within 0-1 range");
    return c;
}

} // namespace

const std::vector<Rgba> &defaultColorCycle()
{
    static const std::vector<Rgba> cycle = [] {
        std::vector<Rgba> c;
        // None of these names has the C<n> form, so toRgba does not come back here while the
        // static is still being built.
        for (const char *n : {"tab:blue", "tab:orange", "tab:green", "tab:red", "tab:purple",
                              "tab:brown", "tab:pink", "tab:gray", "tab:olive", "tab:cyan"})
            c.push_back(toRgba(n));
        return c;
    }();
    return cycle;
}

Rgba toRgba(std::string_view color, std::optional<double> alpha, const std::vector<Rgba> *cycle)
{
    if (isNthColor(color)) {
        // An empty cycle counts as no cycle, which also keeps the remainder below from dividing by
        // zero.
        const std::vector<Rgba> &colors = cycle && !cycle->empty() ? *cycle : defaultColorCycle();
        const std::string digits(color.substr(1));
        // Huge indices still select by remainder, as Python's big ints do.
        size_t rem = 0;
        // "C12" with the ten default colours goes 1, then 12 % 10 = 2, which is tab:green.
        for (char d : digits)
            rem = (rem * 10 + size_t(d - '0')) % colors.size();
        return withAlpha(colors[rem], alpha);
    }
    const std::string low = lower(color);
    if (low == "none")
        return {0, 0, 0, 0};
    const auto &named = namedMap();
    auto it = named.find(color);
    // One-character names must match as written, so "R" is not taken for "r"; longer ones get a
    // second try in lower case.
    if (it == named.end() && color.size() != 1)
        it = named.find(low);
    if (it != named.end())
        return withAlpha({it->second->r, it->second->g, it->second->b, 1.0}, alpha);

    if (!color.empty() && color[0] == '#') {
        const std::string_view h = color.substr(1);
        bool allHex = !h.empty();
        for (char c : h)
            allHex = allHex && hexDigit(c) >= 0;
        // Other lengths fall through to parseFloat, which refuses the '#', and so end in the
        // general error.
        if (allHex && (h.size() == 3 || h.size() == 4 || h.size() == 6 || h.size() == 8)) {
            const bool shortForm = h.size() <= 4;
            const size_t n = shortForm ? h.size() : h.size() / 2;
            double ch[4] = {0, 0, 0, 1};
            for (size_t i = 0; i < n; ++i) {
                // Times 17 doubles a short digit: 8 becomes 136, which is 0x88, so "#f80" equals
                // "#ff8800". With three channels ch[3] keeps its 1.
                const int v = shortForm ? hexDigit(h[i]) * 17
                                        : hexDigit(h[2 * i]) * 16 + hexDigit(h[2 * i + 1]);
                ch[i] = v / 255.0;
            }
            return withAlpha({ch[0], ch[1], ch[2], ch[3]}, alpha);
        }
    }
    if (const auto grey = parseFloat(color)) {
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        if (!(*grey >= 0 && *grey <= 1))
            invalid("Invalid string grayscale value " + reprOf(color) +
                    ". Value must be within 0-1 range");
        return {*grey, *grey, *grey, alpha ? *alpha : 1.0};
    }
    invalid("Invalid RGBA argument: " + reprOf(color));
}

Rgba toRgba(const Value &color, std::optional<double> alpha, const std::vector<Rgba> *cycle)
{
    if (color.isText())
        return toRgba(std::string_view(color.text()), alpha, cycle);
    if (color.isArray() || !color.isSequence())
        invalid("Invalid RGBA argument: " + color.repr());
    const ValueList &items = color.items();
    if (items.size() != 3 && items.size() != 4)
        invalid("RGBA sequence should have length 3 or 4");
    std::vector<double> v;
    for (const Value &x : items) {
        if (!x.isNumber())
            invalid("Invalid RGBA argument: " + color.repr());
        v.push_back(x.toDouble());
    }
    return fromSequence(v, alpha);
}

std::string toHex(const Rgba &c, bool keepAlpha)
{
    static const char digits[] = "0123456789abcdef";
    std::string out = "#";
    const double ch[4] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < (keepAlpha ? 4 : 3); ++i) {
        // Python's round() is half-to-even, as nearbyint is in the default mode.
        const int v = int(std::nearbyint(ch[i] * 255));
        // 0.5 becomes 127.5, rounds to the even 128 and prints as "80".
        out += digits[(v >> 4) & 15];
        out += digits[v & 15];
    }
    return out;
}

std::string toHex(const Value &color, bool keepAlpha)
{
    return toHex(toRgba(color), keepAlpha);
}

bool isColorLike(const Value &color)
{
    // Only std::invalid_argument means no; other exceptions pass to the caller.
    try {
        toRgba(color);
        return true;
    } catch (const std::invalid_argument &) {
        return false;
    }
}

std::vector<std::string> namedColors()
{
    std::vector<std::string> out;
    for (const NamedColor &c : kNamed)
        out.emplace_back(c.name);
    return out;
}

} // namespace orvane::plot
