#pragma once

#include "lib/plot/color.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::plot {

// A colour map as matplotlib's Colormap: N lookup colours plus the under, over and bad colours.
// Values are cheap to copy (the table is shared until changed).
class Colormap {
public:
    Colormap() = default;

    // ListedColormap(colors, name, N): N defaults to the number of colours; a shorter list
    // repeats, a longer one is cut, as matplotlib does.
    static Colormap listed(std::vector<Rgba> colors, std::string name = "from_list",
                           std::optional<int> n = {});
    // LinearSegmentedColormap.from_list: colours spaced evenly over 0..1 (or at the given
    // positions, increasing from 0 to 1), sampled at N points with `gamma`.
    static Colormap fromList(std::string name, const std::vector<Rgba> &colors, int n = 256,
                             double gamma = 1.0, const std::vector<double> &positions = {});

    // A map from tables: n RGB triples in 1/65535 steps and, optionally, their exact bytes.
    static Colormap fromTables(std::string name, bool listed, int n, const uint16_t *rgb16,
                               const uint8_t *rgb8 = nullptr);

    const std::string &name() const { return m_name; }
    int N() const { return int(m_lut.size()); }
    bool isListed() const { return m_listed; }
    const std::vector<Rgba> &lut() const { return m_lut; }

    // Colormap.__call__ for a float: 0..1 over the table, < 0 under, > 1 over, NaN bad.
    Rgba operator()(double x, std::optional<double> alpha = {}) const;
    // Colormap.__call__ for an integer index: < 0 under, >= N over.
    Rgba atIndex(int64_t index, std::optional<double> alpha = {}) const;
    // What a norm gave: with `indices` a colour index (a NaN, a missing value, is bad), else
    // a fraction as operator() takes it.
    Rgba ofNorm(double t, bool indices, std::optional<double> alpha = {}) const;
    // bytes=True: the table scaled by 255 and truncated, as matplotlib does.
    std::array<uint8_t, 4> bytes(double x) const;
    // The same of a table index (N = under, N+1 = over, N+2 = bad).
    std::array<uint8_t, 4> entryBytes(int index) const;

    Rgba getBad() const { return m_bad; }
    Rgba getUnder() const { return m_under.value_or(m_lut.front()); }
    Rgba getOver() const { return m_over.value_or(m_lut.back()); }
    void setBad(Rgba c) { m_bad = c; }
    void setUnder(Rgba c) { m_under = c; }
    void setOver(Rgba c) { m_over = c; }

    // The "_r" map: table, under and over swapped end for end.
    Colormap reversed(std::optional<std::string> name = {}) const;
    // The map with lutsize entries (get_cmap(name, lut)).
    Colormap resampled(int lutsize) const;

    // Premultiplied-free ARGB32 table of N + 3 entries (N colours, under, over, bad) for
    // image rendering; index with lookupIndex().
    std::vector<uint32_t> argb32() const;
    // The table index Colormap.__call__ picks for x (N = under, N+1 = over, N+2 = bad).
    int lookupIndex(double x) const;
    // The colour of a table index as Colormap.__call__ gives it, alpha applied.
    Rgba entry(int index, std::optional<double> alpha = {}) const;

private:
    std::string m_name;
    bool m_listed = true;
    std::vector<Rgba> m_lut;
    // Builtin maps keep matplotlib's exact byte table (the float table is quantised).
    std::vector<std::array<uint8_t, 4>> m_bytes;
    Rgba m_bad{0, 0, 0, 0};
    std::optional<Rgba> m_under, m_over;
    // For a segmented map: the colours and positions it interpolates, to resample exactly.
    std::vector<Rgba> m_nodes;
    std::vector<double> m_positions;
    double m_gamma = 1.0;
    bool m_fromNodes = false;
};

// Inline: image rendering looks up every pixel.
inline int Colormap::lookupIndex(double x) const
{
    const int n = N();
    if (std::isnan(x))
        return n + 2;
    double xa = x * n;
    if (xa < 0)
        return n;
    if (xa == n)
        xa = n - 1;
    if (xa > n)
        return n + 1;
    const int i = int(xa);
    return i > n - 1 ? n + 1 : i;
}

// Every registered colour map, "_r" forms included (matplotlib.colormaps). Throws
// std::invalid_argument naming the supported values for an unknown name.
const Colormap &colormap(std::string_view name);
// The map of `name` with `lut` entries (get_cmap(name, lut)); 0 or the map's own size give
// the registered map. Resampled maps are made once and kept.
const Colormap &colormap(std::string_view name, int lut);
bool hasColormap(std::string_view name);
// Names in matplotlib's registry order.
const std::vector<std::string> &colormapNames();

} // namespace orvane::plot
