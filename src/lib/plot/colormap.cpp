/*
 * Builds colour lookup tables and maps numbers to colours through them. A table comes from
 * compiled-in data, a plain list, or interpolation between colour nodes. Floats pass through
 * lookupIndex() to a table index, where N, N+1 and N+2 mean under, over and bad; entry(),
 * entryBytes() and argb32() share that layout. The compiled-in maps are built on first use into a
 * registry that is not changed afterwards, while resampled ones go into a separate cache behind a
 * mutex.
 */
#include "lib/plot/colormap.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace orvane::plot {

namespace {

// lut must hold 3 * n values, since fromTables() reads it through a raw pointer with no length.
struct BuiltinMap {
    const char *name;
    bool listed;
    int n;
    std::vector<uint16_t> lut;
    std::vector<uint8_t> bytes;
};

const std::vector<BuiltinMap> &builtinData()
{
    static const std::vector<BuiltinMap> maps = {
#include "lib/plot/colormapdata.inc"
    };
    return maps;
}

// names keeps the order of the data, which the sorted map loses. std::less<> lets find() and
// count() take a string_view without building a string.
struct Registry {
    std::vector<std::string> names;
    std::map<std::string, Colormap, std::less<>> maps;
};

const Registry &registry()
{
    // A function-local static is initialised once even when threads race to the first call, so
    // later reads need no lock.
    static const Registry reg = [] {
        Registry r;
        for (const BuiltinMap &b : builtinData()) {
            Colormap cm = Colormap::fromTables(b.name, b.listed, b.n, b.lut.data(), b.bytes.data());
            r.names.emplace_back(b.name);
            r.maps.emplace(b.name, std::move(cm));
        }
        return r;
    }();
    return reg;
}

// matplotlib's _create_lookup_table for linear-segment data on one channel
// (from_list gives y0 == y1 at every node).
std::vector<double> mappingArray(int n, const std::vector<double> &xs, const std::vector<double> &y,
                                 double gamma)
{
    // A one-entry table takes the last node's value; the general path would divide by n - 1 = 0.
    if (n == 1)
        return {std::clamp(y.back(), 0.0, 1.0)};
    std::vector<double> x(xs.size());
    // Node positions become table index units: with n = 5, position 0.5 becomes 2.
    for (size_t i = 0; i < xs.size(); ++i)
        x[i] = xs[i] * (n - 1);
    std::vector<double> lut(static_cast<size_t>(n));
    // The end entries are copied, not interpolated, so they match the end nodes whatever gamma is.
    lut.front() = y.front();
    lut.back() = y.back();
    const double step = 1.0 / double(n - 1);
    for (int i = 1; i < n - 1; ++i) {
        // Gamma bends where the nodes are sampled, not the colour values: n = 5, gamma = 2, i = 2
        // gives xi = 4 * 0.25 = 1.
        const double xi = (n - 1) * std::pow(i * step, gamma);
        // lower_bound gives x[ind - 1] < xi <= x[ind], so repeated node positions never cause a
        // division by zero. Nodes at 0 and 4 with values 0 and 1 give 0.25 at xi = 1.
        const size_t ind = size_t(std::lower_bound(x.begin(), x.end(), xi) - x.begin());
        const double distance = (xi - x[ind - 1]) / (x[ind] - x[ind - 1]);
        lut[size_t(i)] = distance * (y[ind] - y[ind - 1]) + y[ind - 1];
    }
    for (double &v : lut)
        v = std::clamp(v, 0.0, 1.0);
    return lut;
}

} // namespace

Colormap Colormap::fromTables(std::string name, bool listed, int n, const uint16_t *rgb16,
                              const uint8_t *rgb8)
{
    std::vector<Rgba> colors;
    colors.reserve(size_t(n));
    for (size_t i = 0; i < size_t(n); ++i)
        colors.push_back(
            {rgb16[3 * i] / 65535.0, rgb16[3 * i + 1] / 65535.0, rgb16[3 * i + 2] / 65535.0, 1.0});
    // A segmented map resamples by interpolating its own table.
    Colormap cm = listed ? Colormap::listed(colors, name) : fromList(name, colors, n);
    // The exact bytes sit beside the float table because entryBytes() prefers them to scaling and
    // truncating the floats.
    if (rgb8) {
        cm.m_bytes.resize(size_t(n));
        for (size_t i = 0; i < size_t(n); ++i)
            cm.m_bytes[i] = {rgb8[3 * i], rgb8[3 * i + 1], rgb8[3 * i + 2], 255};
    }
    return cm;
}

Colormap Colormap::listed(std::vector<Rgba> colors, std::string name, std::optional<int> n)
{
    if (colors.empty())
        throw std::invalid_argument("ListedColormap needs at least one colour");
    Colormap cm;
    cm.m_name = std::move(name);
    cm.m_listed = true;
    const size_t count = size_t(n.value_or(int(colors.size())));
    if (count == 0)
        throw std::invalid_argument("ListedColormap: N must be positive");
    cm.m_lut.resize(count);
    // Three colours with N = 5 give entries 0, 1, 2, 0, 1.
    for (size_t i = 0; i < count; ++i)
        cm.m_lut[i] = colors[i % colors.size()];
    return cm;
}

Colormap Colormap::fromList(std::string name, const std::vector<Rgba> &colors, int n, double gamma,
                            const std::vector<double> &positions)
{
    if (colors.empty())
        throw std::invalid_argument("from_list needs at least one colour");
    if (n < 1)
        throw std::invalid_argument("from_list: N must be positive");
    std::vector<double> x = positions;
    // Default positions are even: three colours sit at 0, 0.5 and 1.
    if (x.empty()) {
        for (size_t i = 0; i < colors.size(); ++i)
            x.push_back(colors.size() == 1 ? 0.0 : double(i) / double(colors.size() - 1));
    }
    if (x.size() != colors.size())
        throw std::invalid_argument("from_list: positions and colours differ in length");
    // The exact comparison suits the default positions, whose last one is k / k = 1.
    // mappingArray() needs both ends so that its search finds a node on either side of a sample.
    if (x.front() != 0.0 || x.back() != 1.0)
        throw std::invalid_argument("data mapping points must start with x=0 and end with x=1");
    // Equal neighbours pass this test, and they make a hard colour step.
    if (!std::is_sorted(x.begin(), x.end()))
        throw std::invalid_argument("data mapping points must have x in increasing order");
    Colormap cm;
    cm.m_name = std::move(name);
    cm.m_listed = false;
    cm.m_nodes = colors;
    cm.m_positions = x;
    cm.m_gamma = gamma;
    cm.m_fromNodes = true;
    std::vector<double> ch[4];
    for (int c = 0; c < 4; ++c) {
        std::vector<double> y;
        for (const Rgba &col : colors)
            y.push_back(c == 0 ? col.r : c == 1 ? col.g : c == 2 ? col.b : col.a);
        // matplotlib builds the alpha channel without gamma.
        ch[c] = mappingArray(n, x, y, c == 3 ? 1.0 : gamma);
    }
    cm.m_lut.resize(size_t(n));
    for (size_t i = 0; i < size_t(n); ++i)
        cm.m_lut[i] = {ch[0][i], ch[1][i], ch[2][i], ch[3][i]};
    return cm;
}

Rgba Colormap::atIndex(int64_t index, std::optional<double> alpha) const
{
    Rgba c = index < 0 ? getUnder() : index >= N() ? getOver() : m_lut[size_t(index)];
    if (alpha)
        c.a = std::clamp(*alpha, 0.0, 1.0);
    return c;
}

// With indices and N = 256, -0.5 truncates to 0 and takes the first colour, -1 takes under and 256
// takes over.
Rgba Colormap::ofNorm(double t, bool indices, std::optional<double> alpha) const
{
    // A NaN index goes through operator(), because atIndex() has no value that means bad.
    if (!indices || std::isnan(t))
        return (*this)(t, alpha);
    // Truncated as before; far past the table either way, under or over without overflowing
    // the conversion.
    return atIndex(t <= -1 ? -1 : t >= double(N()) ? int64_t(N()) : int64_t(t), alpha);
}

Rgba Colormap::operator()(double x, std::optional<double> alpha) const
{
    return entry(lookupIndex(x), alpha);
}

// The index must not be negative, as only the upper end is tested; lookupIndex() meets this.
Rgba Colormap::entry(int i, std::optional<double> alpha) const
{
    const int n = N();
    Rgba c = i < n ? m_lut[size_t(i)] : i == n ? getUnder() : i == n + 1 ? getOver() : m_bad;
    if (alpha) {
        c.a = std::clamp(*alpha, 0.0, 1.0);
        // An all-zero bad colour stays transparent whatever alpha is asked.
        if (i == n + 2 && m_bad == Rgba{0, 0, 0, 0})
            c = Rgba{0, 0, 0, 0};
    }
    return c;
}

std::array<uint8_t, 4> Colormap::bytes(double x) const
{
    return entryBytes(lookupIndex(x));
}

std::array<uint8_t, 4> Colormap::entryBytes(int i) const
{
    if (!m_bytes.empty()) {
        if (i < N())
            return m_bytes[size_t(i)];
        // Without an explicit under or over colour, the table's end bytes serve; one that was set
        // is converted from its floats below.
        if (i == N() && !m_under)
            return m_bytes.front();
        if (i == N() + 1 && !m_over)
            return m_bytes.back();
    }
    const Rgba c = i < N()        ? m_lut[size_t(i)]
                   : i == N()     ? getUnder()
                   : i == N() + 1 ? getOver()
                                  : m_bad;
    // Truncates where argb32() rounds: 0.999 * 255 = 254.745 gives 254 here and 255 there.
    auto b = [](double v) { return uint8_t(v * 255.0); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

Colormap Colormap::reversed(std::optional<std::string> name) const
{
    Colormap cm = *this;
    cm.m_name = name ? *name : m_name + "_r";
    std::reverse(cm.m_lut.begin(), cm.m_lut.end());
    std::reverse(cm.m_bytes.begin(), cm.m_bytes.end());
    // Reading from this object, not the copy, makes the swap work without a temporary. An unset
    // colour stays unset and follows the new end of the table.
    cm.m_under = m_over;
    cm.m_over = m_under;
    if (m_fromNodes) {
        std::reverse(cm.m_nodes.begin(), cm.m_nodes.end());
        // Mirroring and then reversing keeps positions increasing from 0 to 1, as fromList()
        // demands on a later resample: 0, 0.2, 1 becomes 1, 0.8, 0 and then 0, 0.8, 1.
        for (double &p : cm.m_positions)
            p = 1.0 - p;
        std::reverse(cm.m_positions.begin(), cm.m_positions.end());
    }
    return cm;
}

Colormap Colormap::resampled(int lutsize) const
{
    if (lutsize < 1)
        throw std::invalid_argument("lut must be a positive integer, not " +
                                    std::to_string(lutsize));
    Colormap cm;
    if (m_fromNodes) {
        // matplotlib's resampled() drops gamma.
        cm = fromList(m_name, m_nodes, lutsize, 1.0, m_positions);
    } else {
        // ListedColormap._resample samples itself at lutsize evenly spaced points.
        std::vector<Rgba> colors;
        // Going from 256 entries to 3 samples 0, 0.5 and 1, which pick entries 0, 128 and 255.
        for (int i = 0; i < lutsize; ++i)
            colors.push_back((*this)(lutsize == 1 ? 0.0 : double(i) / double(lutsize - 1)));
        cm = listed(std::move(colors), m_name);
    }
    // Both factories start from default special colours, so these must be carried over. The byte
    // table is not, as its size belongs to the old table.
    cm.m_bad = m_bad;
    cm.m_under = m_under;
    cm.m_over = m_over;
    return cm;
}

std::vector<uint32_t> Colormap::argb32() const
{
    auto pack = [](const Rgba &c) {
        auto ch = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
        return (ch(c.a) << 24) | (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
    };
    std::vector<uint32_t> out;
    out.reserve(m_lut.size() + 3);
    for (const Rgba &c : m_lut)
        out.push_back(pack(c));
    // The order under, over, bad must match lookupIndex(), whose result indexes this table
    // directly.
    out.push_back(pack(getUnder()));
    out.push_back(pack(getOver()));
    out.push_back(pack(m_bad));
    return out;
}

const Colormap &colormap(std::string_view name)
{
    const Registry &r = registry();
    const auto it = r.maps.find(name);
    if (it == r.maps.end()) {
        // Sorts a copy, since the registry's own order is what colormapNames() returns.
        std::vector<std::string> sorted = r.names;
        std::sort(sorted.begin(), sorted.end());
        std::string list;
        for (const std::string &n : sorted)
            list += (list.empty() ? "" : ", ") + pythonTextRepr(n);
        throw std::invalid_argument(pythonTextRepr(name) +
                                    " is not a valid value for name; supported values are " + list);
    }
    return it->second;
}

const Colormap &colormap(std::string_view name, int lut)
{
    const Colormap &base = colormap(name);
    if (lut == 0 || lut == base.N())
        return base;
    // Entries are never erased or replaced, and each map has its own allocation, so returned
    // references stay valid as the cache grows.
    static std::mutex guard;
    static std::map<std::pair<std::string, int>, std::unique_ptr<Colormap>> resampled;
    const std::lock_guard lock(guard);
    // Operator[] inserts a null pointer for a new key. If resampled() throws, as for a negative
    // lut, the null stays and the next call tries again.
    std::unique_ptr<Colormap> &cm = resampled[{std::string(name), lut}];
    if (!cm)
        cm = std::make_unique<Colormap>(base.resampled(lut));
    return *cm;
}

bool hasColormap(std::string_view name)
{
    return registry().maps.count(name) > 0;
}

const std::vector<std::string> &colormapNames()
{
    return registry().names;
}

} // namespace orvane::plot
