#include "lib/plot/contour.h"

#include "lib/plot/ticker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <tuple>

namespace orvane::plot {

std::vector<double> contourLevels(double zmin, double zmax, int n, bool filled,
                                  const std::string &extend)
{
    MaxNLocator::Params p;
    p.nbins = n + 1;
    p.minNTicks = 1;
    const std::vector<double> lev = MaxNLocator(p).tickValues(zmin, zmax);
    // _autolev: trim to one level beyond the data on each side.
    size_t i0 = 0, i1 = lev.size();
    for (size_t i = 0; i < lev.size(); ++i)
        if (lev[i] < zmin)
            i0 = i;
    for (size_t i = 0; i < lev.size(); ++i)
        if (lev[i] > zmax) {
            i1 = i + 1;
            break;
        }
    if (extend == "min" || extend == "both")
        ++i0;
    if (extend == "max" || extend == "both")
        --i1;
    if (i1 < i0 + 3) {
        i0 = 0;
        i1 = lev.size();
    }
    std::vector<double> levels(lev.begin() + long(i0), lev.begin() + long(i1));
    if (!filled) {
        bool inside = false;
        for (double l : levels)
            inside = inside || (l > zmin && l < zmax);
        if (!inside)
            levels = {zmin};
    } else if (levels.size() < 2) {
        throw std::invalid_argument("Filled contours require at least 2 levels.");
    }
    return levels;
}

std::vector<ContourSegment> contourSegments(const std::vector<double> &x,
                                            const std::vector<double> &y,
                                            const std::vector<double> &z, double level)
{
    return contourSegments(x, y, z, level, 0, y.size());
}

namespace {

// Whether the nine nodes from `low` and from `up` (two rows' sides) are all one value, so that
// the eight cells between them lie wholly on one side.
template <class Side> bool eightCellsOnOneSide(const Side *low, const Side *up)
{
    static_assert(sizeof(Side) == 1);
    uint64_t a, b, u, w;
    std::memcpy(&a, low, 8);
    std::memcpy(&b, low + 1, 8);
    std::memcpy(&u, up, 8);
    std::memcpy(&w, up + 1, 8);
    return ((a ^ b) | (a ^ u) | (a ^ w)) == 0;
}

} // namespace

std::vector<ContourSegment> contourSegments(const std::vector<double> &x,
                                            const std::vector<double> &y,
                                            const std::vector<double> &z, double level,
                                            size_t rowFrom, size_t rowTo)
{
    const size_t cols = x.size(), rows = y.size();
    if (z.size() != rows * cols)
        throw std::invalid_argument("Shapes of x (" + std::to_string(cols) + "), y (" +
                                    std::to_string(rows) + ") and z (" + std::to_string(z.size()) +
                                    " values) do not match");
    std::vector<ContourSegment> out;
    if (rows < 2 || cols < 2)
        return out;
    auto at = [&](size_t r, size_t c) { return z[r * cols + c]; };
    // The crossing on the edge from node a to node b.
    auto cross = [&](double xa, double ya, double za, double xb, double yb, double zb) {
        const double t = (level - za) / (zb - za);
        return std::pair{xa + t * (xb - xa), ya + t * (yb - ya)};
    };
    // Each node above the level or not (2 where it is missing), once per row: most cells lie
    // wholly on one side and are passed over on these alone.
    std::vector<unsigned char> lower(cols), upper(cols);
    // Without branches, so that the loop runs on vectors.
    const auto sidesOf = [&](size_t r, std::vector<unsigned char> &s) {
        const double *v = z.data() + r * cols;
        unsigned char *out = s.data();
        for (size_t c = 0; c < cols; ++c)
            out[c] = std::fabs(v[c]) <= std::numeric_limits<double>::max()
                         ? static_cast<unsigned char>(v[c] > level)
                         : 2;
    };
    const size_t rowEnd = std::min(rows, rowTo + 1);
    if (rowFrom + 1 < rowEnd)
        sidesOf(rowFrom, upper);
    for (size_t r = rowFrom; r + 1 < rowEnd; ++r) {
        lower.swap(upper);
        sidesOf(r + 1, upper);
        const unsigned char *low = lower.data(), *up = upper.data();
        for (size_t c = 0; c + 1 < cols; ++c) {
            // Eight cells at once while all their corners lie on one side.
            for (; c + 9 <= cols && eightCellsOnOneSide(low + c, up + c); c += 8) {
            }
            if (c + 1 >= cols)
                break;
            const unsigned char s0 = low[c];
            if (s0 == low[c + 1] && s0 == up[c + 1] && s0 == up[c])
                continue;
            // Corners counter-clockwise from the lower left.
            const double z0 = at(r, c), z1 = at(r, c + 1), z2 = at(r + 1, c + 1), z3 = at(r + 1, c);
            // A missing corner (NaN or infinite, masked alike) leaves the cell out.
            if (!std::isfinite(z0) || !std::isfinite(z1) || !std::isfinite(z2) ||
                !std::isfinite(z3))
                continue;
            const int code =
                (z0 > level) | (z1 > level) << 1 | (z2 > level) << 2 | (z3 > level) << 3;
            if (code == 0 || code == 15)
                continue;
            const double xl = x[c], xr = x[c + 1], yb = y[r], yt = y[r + 1];
            // Edges: 0 bottom, 1 right, 2 top, 3 left. Each crossing is worked out from the
            // edge's left or lower node, so the two cells sharing an edge get the same point
            // to the bit and their segments join.
            auto edge = [&](int e) {
                switch (e) {
                case 0:
                    return cross(xl, yb, z0, xr, yb, z1);
                case 1:
                    return cross(xr, yb, z1, xr, yt, z2);
                case 2:
                    return cross(xl, yt, z3, xr, yt, z2);
                default:
                    return cross(xl, yb, z0, xl, yt, z3);
                }
            };
            auto seg = [&](int a, int b) {
                const auto p = edge(a), q = edge(b);
                out.push_back({p.first, p.second, q.first, q.second});
            };
            const bool centreAbove = (z0 + z1 + z2 + z3) / 4 > level;
            switch (code) {
            case 1:
            case 14:
                seg(3, 0);
                break;
            case 2:
            case 13:
                seg(0, 1);
                break;
            case 3:
            case 12:
                seg(3, 1);
                break;
            case 4:
            case 11:
                seg(1, 2);
                break;
            case 6:
            case 9:
                seg(0, 2);
                break;
            case 7:
            case 8:
                seg(3, 2);
                break;
            case 5:
                if (centreAbove)
                    seg(3, 2), seg(0, 1);
                else
                    seg(3, 0), seg(1, 2);
                break;
            case 10:
                if (centreAbove)
                    seg(3, 0), seg(1, 2);
                else
                    seg(3, 2), seg(0, 1);
                break;
            default:
                break;
            }
        }
    }
    return out;
}

std::vector<ContourLine> contourBand(const std::vector<double> &x, const std::vector<double> &y,
                                     const std::vector<double> &z, double lo, double hi)
{
    return contourBand(x, y, z, lo, hi, 0, y.size() > 1 ? y.size() - 1 : 0);
}

std::vector<ContourLine> contourBand(const std::vector<double> &x, const std::vector<double> &y,
                                     const std::vector<double> &z, double lo, double hi,
                                     size_t rowFrom, size_t rowTo)
{
    const size_t cols = x.size(), rows = y.size();
    if (z.size() != rows * cols)
        throw std::invalid_argument("Shapes of x (" + std::to_string(cols) + "), y (" +
                                    std::to_string(rows) + ") and z (" + std::to_string(z.size()) +
                                    " values) do not match");
    std::vector<ContourLine> out;
    if (rows < 2 || cols < 2)
        return out;
    rowTo = std::min(rowTo, rows - 1);
    using Point = std::pair<double, double>;
    const auto side = [&](double v) { return v <= lo ? -1 : v > hi ? 1 : 0; };
    // Each node's side once per row (2 where it is missing): most cells lie wholly on one
    // side or inside, and are passed over on these alone.
    std::vector<signed char> lower(cols), upper(cols);
    // Without branches, so that the loop runs on vectors: side() of each finite value.
    const auto sidesOf = [&](size_t r, std::vector<signed char> &s) {
        const double *v = z.data() + r * cols;
        signed char *out = s.data();
        for (size_t c = 0; c < cols; ++c) {
            const double w = v[c];
            const int below = w <= lo, above = w > hi;
            out[c] = std::fabs(w) <= std::numeric_limits<double>::max()
                         ? static_cast<signed char>((above & (below ^ 1)) - below)
                         : 2;
        }
    };
    if (rowFrom < rowTo)
        sidesOf(rowFrom, upper);
    // Worked out from the edge's left or lower node, so that two cells sharing an edge get the
    // same point to the bit.
    const auto cross = [](double level, Point a, double za, Point b, double zb) {
        const double t = (level - za) / (zb - za);
        return Point{a.first + t * (b.first - a.first), a.second + t * (b.second - a.second)};
    };
    struct Mark {
        Point p;
        int kind; // 0 a corner inside, 1 where the boundary enters the band, -1 where it leaves
        int gap;  // leaving: 1 above hi, -1 below lo
    };
    std::vector<Mark> ring;
    std::vector<size_t> arcStart;
    for (size_t r = rowFrom; r < rowTo; ++r) {
        lower.swap(upper);
        sidesOf(r + 1, upper);
        size_t runFrom = 0;
        bool inRun = false;
        const auto closeRun = [&](size_t end) {
            if (inRun)
                out.push_back({{x[runFrom], y[r]},
                               {x[end], y[r]},
                               {x[end], y[r + 1]},
                               {x[runFrom], y[r + 1]}});
            inRun = false;
        };
        const signed char *low = lower.data(), *up = upper.data();
        for (size_t c = 0; c + 1 < cols; ++c) {
            // Eight cells at once while their corners all lie on one side (the nodes of both
            // rows then all on that side): each would extend the run or close it alone.
            for (; c + 9 <= cols && eightCellsOnOneSide(low + c, up + c); c += 8) {
                if (low[c] == 0) {
                    if (!inRun)
                        runFrom = c;
                    inRun = true;
                } else {
                    closeRun(c);
                }
            }
            if (c + 1 >= cols)
                break;
            const signed char s0 = low[c];
            if (s0 == low[c + 1] && s0 == up[c + 1] && s0 == up[c]) {
                if (s0 == 0) {
                    if (!inRun)
                        runFrom = c;
                    inRun = true;
                } else {
                    closeRun(c);
                }
                continue;
            }
            // Corners counter-clockwise from the lower left, each edge with its left or lower
            // node first.
            const size_t node[4] = {r * cols + c, r * cols + c + 1, (r + 1) * cols + c + 1,
                                    (r + 1) * cols + c};
            const Point at[4] = {
                {x[c], y[r]}, {x[c + 1], y[r]}, {x[c + 1], y[r + 1]}, {x[c], y[r + 1]}};
            double zc[4];
            bool missing = false;
            for (int k = 0; k < 4; ++k) {
                zc[k] = z[node[k]];
                missing = missing || !std::isfinite(zc[k]);
            }
            int sides[4];
            for (int k = 0; k < 4; ++k)
                sides[k] = missing ? 2 : side(zc[k]);
            const bool whole = !missing && !sides[0] && !sides[1] && !sides[2] && !sides[3];
            if (whole) {
                if (!inRun)
                    runFrom = c;
                inRun = true;
                continue;
            }
            closeRun(c);
            if (missing)
                continue;
            ring.clear();
            for (int k = 0; k < 4; ++k) {
                const int n = (k + 1) % 4;
                if (!sides[k])
                    ring.push_back({at[k], 0, 0});
                if (sides[k] == sides[n])
                    continue;
                // Edges 0 and 1 run from their first node, 2 and 3 from their second.
                const bool forward = k < 2;
                const int a = forward ? k : n, b = forward ? n : k;
                const auto point = [&](double level) {
                    return cross(level, at[a], zc[a], at[b], zc[b]);
                };
                const int from = sides[k], to = sides[n];
                // Below to above, or back, passes through the band on the edge: in, then out.
                if (from != 0)
                    ring.push_back({point(from < 0 ? lo : hi), 1, 0});
                if (to != 0)
                    ring.push_back({point(to < 0 ? lo : hi), -1, to});
            }
            if (ring.empty())
                continue;
            // The arcs of the cell's boundary inside the band, each from where it enters to
            // where it leaves; between two arcs lies a gap above or below.
            const auto entry =
                std::find_if(ring.begin(), ring.end(), [](const Mark &m) { return m.kind == 1; });
            std::rotate(ring.begin(), entry, ring.end());
            arcStart.clear();
            for (size_t i = 0; i < ring.size(); ++i)
                if (ring[i].kind == 1)
                    arcStart.push_back(i);
            // At most one entry per edge: four arcs.
            const size_t arcs = arcStart.size();
            std::array<int, 4> gapOf{};
            for (size_t a = 0; a < arcs; ++a) {
                const size_t end = a + 1 < arcs ? arcStart[a + 1] : ring.size();
                gapOf[a] = ring[end - 1].gap;
            }
            // Two gaps on the side the cell's mean lies on meet through the middle: the arc
            // before one then continues after the other.
            const int middle = side((zc[0] + zc[1] + zc[2] + zc[3]) / 4);
            std::array<size_t, 4> next{};
            for (size_t a = 0; a < arcs; ++a)
                next[a] = (a + 1) % arcs;
            const auto gapsEnd = gapOf.begin() + long(arcs);
            if (middle != 0 && std::count(gapOf.begin(), gapsEnd, middle) == 2) {
                const size_t g0 = size_t(std::find(gapOf.begin(), gapsEnd, middle) - gapOf.begin());
                const size_t g1 = size_t(std::find(gapOf.begin() + long(g0) + 1, gapsEnd, middle) -
                                         gapOf.begin());
                std::swap(next[g0], next[g1]);
            }
            std::array<char, 4> used{};
            for (size_t a0 = 0; a0 < arcs; ++a0) {
                if (used[a0])
                    continue;
                ContourLine poly;
                poly.reserve(ring.size());
                for (size_t a = a0; !used[a]; a = next[a]) {
                    used[a] = 1;
                    const size_t end = a + 1 < arcs ? arcStart[a + 1] : ring.size();
                    for (size_t i = arcStart[a]; i < end; ++i)
                        poly.push_back(ring[i].p);
                }
                out.push_back(std::move(poly));
            }
        }
        closeRun(cols - 1);
    }
    return out;
}

std::vector<ContourLine> joinContourSegments(const std::vector<ContourSegment> &segments)
{
    // Neighbouring cells compute a shared crossing from the same edge, so ends meet exactly.
    // The ends (2 * segment + which end) are found by point in an open hash table; the ends at
    // one point are chained in the order the segments came, the first end before the second.
    using Point = std::pair<double, double>;
    constexpr size_t kNone = std::numeric_limits<size_t>::max();
    const size_t endCount = 2 * segments.size();
    const auto endAt = [&](size_t e) {
        const ContourSegment &s = segments[e / 2];
        return e % 2 ? Point{s.x1, s.y1} : Point{s.x0, s.y0};
    };
    // -0 and 0 are one point, as == has them; a NaN coordinate meets no other end.
    const auto hashOf = [](const Point &p) {
        const auto bits = [](double v) {
            uint64_t b;
            v = v == 0 ? 0.0 : v;
            std::memcpy(&b, &v, sizeof b);
            return b;
        };
        uint64_t h = bits(p.first) * 0x9E3779B97F4A7C15ULL ^ bits(p.second);
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ULL;
        return h ^ (h >> 32);
    };
    size_t slots = 16;
    while (slots < 2 * endCount)
        slots *= 2;
    struct Slot {
        size_t head, tail;
    };
    std::vector<Slot> table(slots, Slot{kNone, kNone});
    std::vector<size_t> nextAtPoint(endCount, kNone);
    const auto slotOf = [&](const Point &p) -> Slot & {
        for (size_t i = hashOf(p) & (slots - 1);; i = (i + 1) & (slots - 1))
            if (table[i].head == kNone || endAt(table[i].head) == p)
                return table[i];
    };
    for (size_t e = 0; e < endCount; ++e) {
        const Point p = endAt(e);
        if (std::isnan(p.first) || std::isnan(p.second))
            continue;
        Slot &slot = slotOf(p);
        if (slot.head == kNone)
            slot.head = e;
        else
            nextAtPoint[slot.tail] = e;
        slot.tail = e;
    }
    std::vector<char> used(segments.size(), 0);
    auto takeNext = [&](const Point &at) -> std::optional<Point> {
        if (std::isnan(at.first) || std::isnan(at.second))
            return std::nullopt;
        for (size_t e = slotOf(at).head; e != kNone; e = nextAtPoint[e]) {
            const size_t k = e / 2;
            if (used[k])
                continue;
            used[k] = 1;
            const ContourSegment &s = segments[k];
            return Point{s.x0, s.y0} == at ? Point{s.x1, s.y1} : Point{s.x0, s.y0};
        }
        return std::nullopt;
    };
    std::vector<ContourLine> lines;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (used[i])
            continue;
        used[i] = 1;
        ContourLine line{{segments[i].x0, segments[i].y0}, {segments[i].x1, segments[i].y1}};
        while (auto p = takeNext(line.back()))
            line.push_back(*p);
        if (line.front() != line.back()) {
            ContourLine head;
            while (auto p = takeNext(head.empty() ? line.front() : head.back()))
                head.push_back(*p);
            line.insert(line.begin(), head.rbegin(), head.rend());
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

namespace {

// numpy.interp over increasing xp: the end values outside.
double interp(double x, const std::vector<double> &xp, const std::vector<double> &fp)
{
    if (x <= xp.front())
        return fp.front();
    if (x >= xp.back())
        return fp.back();
    const size_t j = size_t(std::upper_bound(xp.begin(), xp.end(), x) - xp.begin());
    const double t = (x - xp[j - 1]) / (xp[j] - xp[j - 1]);
    return fp[j - 1] + t * (fp[j] - fp[j - 1]);
}

// numpy.interp with left/right = -1 over the vertex indices.
double indexAt(double x, const std::vector<double> &pl)
{
    if (x < pl.front() || x > pl.back())
        return -1;
    std::vector<double> idx(pl.size());
    std::iota(idx.begin(), idx.end(), 0.0);
    return interp(x, pl, idx);
}

bool closedLine(const ContourLine &l)
{
    auto close = [](double a, double b) {
        return std::fabs(a - b) <= 1e-13 + 1e-10 * std::fabs(b);
    };
    return close(l.front().first, l.back().first) && close(l.front().second, l.back().second);
}

} // namespace

bool contourLabelFits(const ContourLine &line, double width)
{
    if (double(line.size()) > 10 * width)
        return true;
    double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
    for (const auto &[x, y] : line)
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    return x1 - x0 > 1.2 * width || y1 - y0 > 1.2 * width;
}

ContourLabelPlace placeContourLabel(const ContourLine &line, double width,
                                    const std::vector<std::pair<double, double>> &placed,
                                    const ContourLine *dataLine, double spacing)
{
    // locate_label: blocks of int(width) vertices, the line cycled to fill the last one.
    const size_t n = line.size();
    const size_t blocks = width > 1 ? size_t(std::ceil(double(n) / width)) : 1;
    const size_t block = blocks == 1 ? n : size_t(width);
    auto at = [&](size_t b, size_t k) { return line[(b * block + k) % n]; };
    std::vector<double> dist(blocks);
    for (size_t b = 0; b < blocks; ++b) {
        const auto [xf, yf] = at(b, 0);
        const auto [xl, yl] = at(b, block - 1);
        const double l = std::hypot(xl - xf, yl - yf);
        double sum = 0;
        for (size_t k = 0; k < block; ++k) {
            const auto [x, y] = at(b, k);
            sum += std::fabs((yf - y) * (xl - xf) - (xf - x) * (yl - yf)) / l;
        }
        dist[b] = sum;
    }
    std::vector<size_t> order(blocks);
    std::iota(order.begin(), order.end(), size_t(0));
    // NaN (a block of one repeated point) sorts last, as in numpy.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (std::isnan(dist[a]) || std::isnan(dist[b]))
            return !std::isnan(dist[a]) && std::isnan(dist[b]);
        return dist[a] < dist[b];
    });
    order.push_back(order.front());
    const size_t half = block / 2;
    const double thresh = (1.2 * width) * (1.2 * width);
    size_t chosen = order.front();
    for (size_t b : order) {
        chosen = b;
        const std::pair<double, double> c = at(b, half);
        const bool tooClose = std::any_of(placed.begin(), placed.end(), [&](const auto &p) {
            const double dx = c.first - p.first, dy = c.second - p.second;
            return dx * dx + dy * dy < thresh;
        });
        if (!tooClose)
            break;
    }
    ContourLabelPlace out;
    std::tie(out.x, out.y) = at(chosen, half);
    size_t ind = (chosen * block + half) % n;
    out.index = ind;

    // calc_label_rot_and_inline: a closed line is turned to start at the label.
    const double hlw = width / 2;
    ContourLine slc = line, lc = dataLine ? *dataLine : ContourLine{};
    const bool closed = closedLine(line);
    auto rotate = [&](ContourLine &l) {
        ContourLine r(l.begin() + long(ind), l.end() - 1);
        r.insert(r.end(), l.begin(), l.begin() + long(ind) + 1);
        l = std::move(r);
    };
    if (closed) {
        rotate(slc);
        if (!lc.empty())
            rotate(lc);
        ind = 0;
    }
    std::vector<double> pl(slc.size(), 0.0), sx(slc.size()), sy(slc.size());
    for (size_t i = 0; i < slc.size(); ++i) {
        sx[i] = slc[i].first, sy[i] = slc[i].second;
        if (i > 0)
            pl[i] = pl[i - 1] + std::hypot(sx[i] - sx[i - 1], sy[i] - sy[i - 1]);
    }
    const double base = pl[ind];
    for (double &v : pl)
        v -= base;
    const double d0 = closed ? pl.back() : 0.0;
    const double dx = interp(hlw, pl, sx) - interp(d0 - hlw, pl, sx);
    const double dy = interp(hlw, pl, sy) - interp(d0 - hlw, pl, sy);
    const double rot = std::atan2(dy, dx) * 180 / M_PI;
    out.rotation = std::fmod(std::fmod(rot + 90, 180) + 180, 180) - 90;
    if (!lc.empty()) {
        const double a = d0 - hlw - spacing, b = hlw + spacing;
        const double ia = indexAt(a, pl), ib = indexAt(b, pl);
        const long i0 = long(std::floor(ia)), i1 = long(std::ceil(ib));
        std::vector<double> lx(lc.size()), ly(lc.size());
        for (size_t i = 0; i < lc.size(); ++i)
            lx[i] = lc[i].first, ly[i] = lc[i].second;
        const std::pair<double, double> xy1{interp(a, pl, lx), interp(a, pl, ly)};
        const std::pair<double, double> xy2{interp(b, pl, lx), interp(b, pl, ly)};
        if (closed) {
            if (i0 != -1 && i1 != -1) {
                ContourLine stretch{xy2};
                if (i1 <= i0)
                    stretch.insert(stretch.end(), lc.begin() + i1, lc.begin() + i0 + 1);
                stretch.push_back(xy1);
                out.stretches.push_back(std::move(stretch));
            }
        } else {
            if (i0 != -1) {
                ContourLine stretch(lc.begin(), lc.begin() + i0 + 1);
                stretch.push_back(xy1);
                out.stretches.push_back(std::move(stretch));
            }
            if (i1 != -1) {
                ContourLine stretch{xy2};
                stretch.insert(stretch.end(), lc.begin() + i1, lc.end());
                out.stretches.push_back(std::move(stretch));
            }
        }
    }
    return out;
}

} // namespace orvane::plot
