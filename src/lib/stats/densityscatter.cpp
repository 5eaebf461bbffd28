/*
 * Colours a point cloud by its own density and puts the points in the order they are drawn.
 * colourByDensity checks the column lengths, gets one permutation from densityOrder and applies it
 * to x, y and size, so that the rows stay together. densityOrder sorts through stableOrder, which
 * takes a comparison or a radix sort by the size and content of the input, with the same result.
 */
#include "lib/stats/densityscatter.h"

#include "lib/stats/gaussiankde2d.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <utility>

namespace orvane::stats {

std::vector<std::string> DensityScatter::columnNames() const
{
    std::vector<std::string> n{"x", "y", "color"};
    if (!size.empty())
        n.push_back("size");
    return n;
}

std::vector<double> *DensityScatter::column(const std::string &name)
{
    return name == "x"       ? &x
           : name == "y"     ? &y
           : name == "color" ? &color
           : name == "size"  ? &size
                             : nullptr;
}

std::vector<double> DensityScatter::areas(double s) const
{
    // Without sizes the result holds one area, not one per point.
    std::vector<double> a = size.empty() ? std::vector<double>{1.0} : size;
    for (double &v : a)
        v = s * std::abs(v);
    return a;
}

void colourByDensity(DensityScatter &p)
{
    if (p.x.size() != p.y.size())
        throw std::length_error("x holds " + std::to_string(p.x.size()) + " values and y " +
                                std::to_string(p.y.size()));
    // Both columns are checked before the early return below, so a caller's own colour column is
    // held to the same length.
    for (const auto &[v, what] : {std::pair{&p.size, "size"}, std::pair{&p.color, "colour"}})
        if (!v->empty() && v->size() != p.x.size())
            throw std::length_error("the " + std::string(what) + " column holds " +
                                    std::to_string(v->size()) + " values for " +
                                    std::to_string(p.x.size()) + " points");
    if (!p.color.empty())
        return;
    // This may throw, so it runs before any column is permuted.
    DensityOrder d = densityOrder(p.x, p.y);
    for (std::vector<double> *v : {&p.x, &p.y, &p.size})
        reorder(*v, d.order);
    p.color = std::move(d.scaled);
}

namespace {

// The stable ascending order of `v`, as std::stable_sort with `<` gives it. Large clouds are
// radix-sorted on the bits of the values (a comparison sort of a million points costs more
// than their density): a finite value's bits, sign-folded, order as the value does, and -0
// is taken as 0 so that the two keep their order, as `<` keeps them.
std::vector<size_t> stableOrder(const std::vector<double> &v)
{
    std::vector<size_t> order(v.size());
    std::iota(order.begin(), order.end(), 0);
    const bool finite = std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
    // The radix sort keeps the row in 32 bits and clears 65536 counters per pass, which does not
    // pay on short input.
    if (v.size() < 4096 || !finite || v.size() > UINT32_MAX) {
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return v[a] < v[b]; });
        return order;
    }
    struct Item {
        uint64_t key;
        uint32_t at;
    };
    std::vector<Item> a(v.size()), b(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const double d = v[i] == 0 ? 0.0 : v[i];
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        // A negative value has all its bits flipped, so larger magnitudes sort lower; the others
        // get the top bit set and land above. So -1.0 gives 0x400FFFFFFFFFFFFF and 1.0 gives
        // 0xBFF0000000000000.
        a[i] = {bits >> 63 ? ~bits : bits | (uint64_t(1) << 63), uint32_t(i)};
    }
    constexpr int kDigit = 16;
    std::vector<size_t> count(size_t(1) << kDigit);
    // The lowest digit goes first, which works only because every pass keeps the order of equal
    // digits.
    for (int shift = 0; shift < 64; shift += kDigit) {
        std::fill(count.begin(), count.end(), 0);
        for (const Item &it : a)
            ++count[(it.key >> shift) & 0xffff];
        // A digit all keys share leaves the order as it is.
        if (count[(a[0].key >> shift) & 0xffff] == a.size())
            continue;
        // Counts become start positions: 2, 0, 3 turn into 0, 2, 2.
        size_t sum = 0;
        for (size_t &c : count)
            sum += std::exchange(c, sum);
        for (const Item &it : a)
            b[count[(it.key >> shift) & 0xffff]++] = it;
        a.swap(b);
    }
    for (size_t i = 0; i < a.size(); ++i)
        order[i] = a[i].at;
    return order;
}

} // namespace

DensityOrder densityOrder(const std::vector<double> &x, const std::vector<double> &y)
{
    std::vector<double> density = kdeAtPoints(x, y);
    DensityOrder d;
    d.order = stableOrder(density);
    reorder(density, d.order);
    // The densities are ascending by now, so the ends are the extremes; 2, 3, 6 scale to 0, 0.25,
    // 1.
    const double lo = density.front(), hi = density.back();
    d.scaled.resize(density.size());
    for (size_t i = 0; i < density.size(); ++i)
        d.scaled[i] = hi > lo ? (density[i] - lo) / (hi - lo) : 1.0;
    return d;
}

void reorder(std::vector<double> &v, const std::vector<size_t> &order)
{
    if (v.empty())
        return;
    std::vector<double> out(v.size());
    for (size_t i = 0; i < order.size(); ++i)
        out[i] = v[order[i]];
    v.swap(out);
}

} // namespace orvane::stats
