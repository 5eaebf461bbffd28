/*
 * Draws a uniformly sampled trace on a QCustomPlot, plus a draggable line and a draggable
 * two-edged region. Samples live in a min/max pyramid; a frame maps the key axis range to sample
 * indices, reduces dense data to one vertical bar per pixel column, then draws the result as a
 * filled band, as cached strips stroked on the pool, or directly. Every change of samples first
 * cancels readahead and raises a version number, which keys the cached polyline. The line and
 * region turn mouse displacement into axis values, clamp them to optional bounds, then emit a
 * signal and queue a replot.
 */
#include "lib/plot/trace.h"

#include "lib/memory/hugemap.h"
#include "lib/memory/pages.h"
#include "lib/memory/readahead.h"
#include "lib/parallel/pool.h"
#include "lib/value/format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>

namespace orvane::plot {

void onCursorLayer(QCPLayerable *item, QCustomPlot *plot)
{
    // The first cursor on a plot creates the layer and later ones find it. Buffered mode gives the
    // layer a paint buffer of its own.
    if (!plot->layer("cursors")) {
        plot->addLayer("cursors", plot->layer("main"), QCustomPlot::limAbove);
        plot->layer("cursors")->setMode(QCPLayer::lmBuffered);
    }
    item->setLayer("cursors");
}

TracePlottable::TracePlottable(QCPAxis *keyAxis, QCPAxis *valueAxis)
    : QCPAbstractPlottable(keyAxis, valueAxis)
{
    // Opaque, solid, 1 pixel wide and not antialiased: a pen that passes the tests in
    // drawInStrips.
    setPen(QPen(QColor(31, 119, 180), 1.0));
    setBrush(Qt::NoBrush);
    setAntialiased(false);
}

namespace {

// Strip images of traces gone, for the next trace's frames: a preview's trace is a new one each
// time, and a fresh set of images costs its page faults in the frame the preview arrives in.
struct SpareStrips {
    // keepStrips checks this limit at each push, so the list never grows past 16 and
    // prepareSpareStrips can subtract its size without wrapping below zero.
    static constexpr size_t kMost = 16;
    std::mutex mutex;
    std::vector<QImage> images;
};

SpareStrips &spareStrips()
{
    static SpareStrips spares;
    return spares;
}

// The pixels returned are unspecified: a spare still holds its last stroke and a new image is
// uninitialised. The caller must clear the rows it uses, and must check for a null image in case
// allocation failed.
QImage stripImage(QSize size)
{
    SpareStrips &s = spareStrips();
    {
        std::lock_guard lock(s.mutex);
        // Only an exact size match is reused, since strip images are addressed by row and column
        // of the target. Strips ask for images from pool threads, hence the lock.
        const auto it = std::find_if(s.images.begin(), s.images.end(),
                                     [&](const QImage &img) { return img.size() == size; });
        if (it != s.images.end()) {
            QImage img = std::move(*it);
            s.images.erase(it);
            return img;
        }
    }
    // Allocated after the lock is released, so other strips do not wait for it.
    return QImage(size, QImage::Format_ARGB32_Premultiplied);
}

// Takes over the images and leaves the vector empty; null images and those beyond the limit are
// freed by the clear.
void keepStrips(std::vector<QImage> &images)
{
    SpareStrips &s = spareStrips();
    std::lock_guard lock(s.mutex);
    for (QImage &img : images)
        if (!img.isNull() && s.images.size() < SpareStrips::kMost)
            s.images.push_back(std::move(img));
    images.clear();
}

} // namespace

std::vector<QSize> TracePlottable::stripSizes() const
{
    std::vector<QSize> sizes;
    // Without a finished stroke the images may be missing or half replaced, so no sizes are
    // reported.
    if (m_strips.stroked)
        for (const QImage &img : m_strips.images)
            sizes.push_back(img.size());
    return sizes;
}

// Tops up the spares so that each requested size has its own image. Sizes come in the form
// stripSizes returns, repeats included.
void TracePlottable::prepareSpareStrips(const std::vector<QSize> &sizes)
try {
    SpareStrips &s = spareStrips();
    std::vector<QSize> missing;
    {
        std::lock_guard lock(s.mutex);
        // Each spare answers one request only. With sizes A, A, B and a single spare A, the first
        // A is taken and the missing list becomes A, B.
        std::vector<bool> taken(s.images.size(), false);
        for (const QSize &size : sizes) {
            size_t i = 0;
            while (i < s.images.size() && (taken[i] || s.images[i].size() != size))
                ++i;
            if (i < s.images.size())
                taken[i] = true;
            else
                missing.push_back(size);
        }
        // Images are made only for the room left: with 14 spares and 5 missing sizes, the first 2
        // are made.
        missing.resize(std::min(missing.size(), SpareStrips::kMost - s.images.size()));
    }
    // The images are made and filled without the lock. Other threads may add spares meanwhile,
    // which is why keepStrips checks the limit again.
    std::vector<QImage> made;
    for (const QSize &size : missing) {
        QImage img(size, QImage::Format_ARGB32_Premultiplied);
        if (img.isNull())
            break;
        // Writing every pixel touches the memory now, so the page faults are not paid in the frame
        // that first draws with the image.
        img.fill(Qt::transparent);
        made.push_back(std::move(img));
    }
    keepStrips(made);
} catch (const std::exception &) {
    // Only spares: the trace makes its own images when it draws.
}

TracePlottable::~TracePlottable()
{
    // The images outlive the trace as spares, up to the limit.
    keepStrips(m_strips.images);
}

// Must run before m_pyramid is replaced, because the readahead requests point into the current
// samples.
void TracePlottable::stopReading()
{
    if (m_readahead)
        m_readahead->cancel();
    // SIZE_MAX marks that no range has been read yet, so the next readAround neither matches it
    // nor takes it for a leftward move.
    m_readFirst = SIZE_MAX;
    m_readLast = 0;
}

// Asks for the pages of the view [i0, i1) and of one view width on either side, the side of
// movement first. It is const for the drawing path, yet updates the remembered range.
void TracePlottable::readAround(size_t i0, size_t i1) const
{
    // A repaint of an unchanged view asks for nothing new.
    if (i0 == m_readFirst && i1 == m_readLast)
        return;
    // Traces this short are held in memory or read whole by their pyramid's pass.
    constexpr size_t kWorthReading = size_t(64) << 20;
    // Has to be worked out before m_readFirst is overwritten. A first call, or a zoom that keeps
    // the left edge, counts as rightward.
    const bool leftward = m_readFirst != SIZE_MAX && i0 < m_readFirst;
    m_readFirst = i0;
    m_readLast = i1;
    std::visit(
        [&](const auto &p) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(p)>, std::monostate>) {
                const size_t n = p.size(), span = i1 - i0;
                const auto *d = p.samples().data();
                // The factor 3 covers the view and its two neighbours. For float samples the
                // request starts at a span of 5,592,406, where 3 * 4 * span passes 64 MiB.
                if (3 * span * sizeof(*d) < kWorthReading)
                    return;
                // At most an eighth of memory is asked for: a view over most of a recording
                // larger than memory would otherwise churn the whole page cache.
                size_t budget = size_t(memory::physicalMemoryBytes() / 8 / sizeof(*d));
                std::vector<memory::Stretch> stretches;
                auto add = [&](size_t a, size_t b, bool fromEnd) {
                    // Each stretch uses up the shared budget, so the order of the add calls is the
                    // order of priority. A stretch that does not fit is cut at the end away from
                    // the view: the left one keeps its last samples, the others their first.
                    const size_t m = std::min(b - a, budget);
                    budget -= m;
                    if (m > 0)
                        stretches.push_back(fromEnd ? memory::Stretch{{d + b - m, d + b}, true}
                                                    : memory::Stretch{{d + a, d + a + m}, false});
                };
                // The test guards an unsigned subtraction: with i0 = 30 and a span of 100 the left
                // stretch is [0, 30).
                auto left = [&] { add(i0 > span ? i0 - span : 0, i0, true); };
                auto right = [&] { add(i1, std::min(n, i1 + span), false); };
                // The view's own stretch first: a pan moves every column edge onto pages
                // between the ones this frame read. Then the side it is moving to.
                add(i0, i1, false);
                leftward ? left() : right();
                leftward ? right() : left();
                if (!m_readahead)
                    m_readahead = std::make_unique<memory::Readahead>();
                m_readahead->request(std::move(stretches));
            }
        },
        m_pyramid);
}

// The pyramid keeps giving access to the samples through samples(), which drawing reads later. The
// sample at index i lies at x0 + i * dt.
void TracePlottable::setSamples(std::span<const float> s, double x0, double dt, size_t threads,
                                const MinMaxPyramid<float>::Read &read)
{
    stopReading();
    // The version is part of the polyline key, so the cached polyline stops matching even when the
    // new samples have the same count and position.
    ++m_samplesVersion;
    // emplace destroys the previous pyramid before it builds the new one, so the two are not held
    // at once.
    m_pyramid.emplace<MinMaxPyramid<float>>(s, threads, read);
    m_x0 = x0;
    // A zero, negative or NaN step becomes 1, because index calculations divide by m_dt and expect
    // it to be positive.
    m_dt = dt > 0 ? dt : 1;
}

void TracePlottable::setSamples(std::span<const double> s, double x0, double dt, size_t threads,
                                const MinMaxPyramid<double>::Read &read)
{
    stopReading();
    ++m_samplesVersion;
    m_pyramid.emplace<MinMaxPyramid<double>>(s, threads, read);
    m_x0 = x0;
    m_dt = dt > 0 ? dt : 1;
}

// Takes a pyramid that is already built, so the cost here is a move and not a pass over the
// samples.
void TracePlottable::setSamples(TracePyramid &&pyramid, double x0, double dt)
{
    stopReading();
    ++m_samplesVersion;
    m_pyramid = std::move(pyramid.levels);
    m_x0 = x0;
    m_dt = dt > 0 ? dt : 1;
}

// Swaps in new samples while m_x0 and m_dt stay as they are. If the old pyramid has the same
// sample type, the new one is built from it and the range [first, last); otherwise it is built
// from the samples alone.
template <typename T>
void TracePlottable::replaceTyped(std::span<const T> samples, size_t first, size_t last)
{
    stopReading();
    ++m_samplesVersion;
    if (const auto *old = std::get_if<MinMaxPyramid<T>>(&m_pyramid)) {
        // Built in a local first, since its constructor reads the old pyramid that lives inside
        // m_pyramid. Emplacing directly would destroy that source too early.
        MinMaxPyramid<T> next(samples, *old, first, last);
        m_pyramid = std::move(next);
    } else {
        m_pyramid.emplace<MinMaxPyramid<T>>(samples);
    }
}

void TracePlottable::replaceSamples(std::span<const float> s, size_t first, size_t last)
{
    replaceTyped(s, first, last);
}

void TracePlottable::replaceSamples(std::span<const double> s, size_t first, size_t last)
{
    replaceTyped(s, first, last);
}

size_t TracePlottable::sampleCount() const
{
    return std::visit(
        [](const auto &p) -> size_t {
            if constexpr (std::is_same_v<std::decay_t<decltype(p)>, std::monostate>)
                return 0;
            else
                return p.size();
        },
        m_pyramid);
}

// The index is not checked: i must be below sampleCount(). With no samples set, std::get throws.
double TracePlottable::sample(size_t i) const
{
    if (const auto *f = std::get_if<MinMaxPyramid<float>>(&m_pyramid))
        return f->samples()[i];
    return std::get<MinMaxPyramid<double>>(m_pyramid).samples()[i];
}

// NaN stands for no mean, both before any samples are set and for an empty trace, which also
// avoids dividing by zero.
double TracePlottable::sampleMean() const
{
    return std::visit(
        [](const auto &p) -> double {
            if constexpr (std::is_same_v<std::decay_t<decltype(p)>, std::monostate>)
                return std::numeric_limits<double>::quiet_NaN();
            else
                return p.size() ? p.sum() / double(p.size())
                                : std::numeric_limits<double>::quiet_NaN();
        },
        m_pyramid);
}

// Minimum and maximum of the samples whose keys lie in [k0, k1]. A pair with min above max means
// there is none, and callers test for that.
std::pair<double, double> TracePlottable::extent(double k0, double k1) const
{
    const size_t n = sampleCount();
    if (n == 0 || k1 < k0)
        return {HUGE_VAL, -HUGE_VAL};
    // Rounds inwards, to samples truly inside the interval, and makes the end exclusive. With x0 =
    // 0 and dt = 0.5, keys 0.6 to 2.0 give a = 2 and b = 5, so samples 2 to 4; keys 0.6 to 0.9
    // give the empty [2, 2).
    const double a = std::ceil((k0 - m_x0) / m_dt), b = std::floor((k1 - m_x0) / m_dt) + 1;
    // Clamped while still a double, because converting a negative or huge value to size_t is
    // undefined.
    const size_t i0 = size_t(std::clamp(a, 0.0, double(n)));
    const size_t i1 = size_t(std::clamp(b, 0.0, double(n)));
    return std::visit(
        [&](const auto &p) -> std::pair<double, double> {
            if constexpr (std::is_same_v<std::decay_t<decltype(p)>, std::monostate>) {
                return {HUGE_VAL, -HUGE_VAL};
            } else {
                const auto e = p.range(i0, i1);
                return {double(e.min), double(e.max)};
            }
        },
        m_pyramid);
}

// Gathers what the dense polyline is computed from: sample version, position and step, and range,
// pixel rectangle, scale and direction of both axes. Anything new that affects the points must be
// added here, or a stale polyline is drawn. Both axes must be non-null.
TracePlottable::PolylineKey TracePlottable::polylineKey() const
{
    auto state = [](const QCPAxis *a) {
        const QCPRange r = a->range();
        return AxisState{r.lower,
                         r.upper,
                         a->axisRect() ? a->axisRect()->rect() : QRect(),
                         int(a->axisType()),
                         int(a->scaleType()),
                         a->rangeReversed()};
    };
    return {m_samplesVersion, m_x0, m_dt, state(keyAxis()), state(valueAxis())};
}

// Returns pixel points for the visible samples: one per sample when sparse, a min and a max per
// column when dense. A NaN point marks a break in the line.
QPolygonF TracePlottable::visiblePolyline() const
{
    QPolygonF poly;
    const size_t n = sampleCount();
    if (n == 0 || !keyAxis() || !valueAxis())
        return poly;
    QCPAxis *ka = keyAxis(), *va = valueAxis();
    const QCPRange range = ka->range();
    // Rounds outwards, unlike extent, so the line runs on to the neighbouring sample beyond each
    // edge of the plot.
    const double first = std::floor((range.lower - m_x0) / m_dt);
    const double last = std::ceil((range.upper - m_x0) / m_dt);
    // Both ends are clamped to real samples and i1 is then exclusive, so at least one sample
    // remains even when the view lies wholly beside the trace.
    const size_t i0 = size_t(std::clamp(first, 0.0, double(n - 1)));
    const size_t i1 = size_t(std::clamp(last, 0.0, double(n - 1))) + 1;
    if (i1 <= i0)
        return poly;
    const QRect r = ka->axisRect()->rect();
    const int width = std::max(1, r.width());
    const double perColumn = double(i1 - i0) / width;
    // Up to four samples per column are drawn as they are. 3200 samples over 800 columns still
    // take this path; 3201 do not.
    if (perColumn <= 4) {
        poly.reserve(int(i1 - i0));
        for (size_t i = i0; i < i1; ++i) {
            const double v = sample(i);
            if (std::isnan(v))
                poly << QPointF(qQNaN(), qQNaN());
            else
                poly << QPointF(ka->coordToPixel(m_x0 + double(i) * m_dt), va->coordToPixel(v));
        }
        // Asked for after the loop, so that the samples this frame needs are read first.
        readAround(i0, i1);
        return poly;
    }
    // Only the dense path is cached. The key is taken before the work and stored after it.
    const PolylineKey key = polylineKey();
    if (m_polyKey && *m_polyKey == key) {
        readAround(i0, i1);
        return m_poly;
    }
    // Cleared before the work, so an exception on the way cannot leave a key that vouches for
    // points never finished.
    m_polyKey.reset();
    poly.reserve(2 * width + 2);
    // One min/max bar per column; columns follow the samples, not the pixels, so a bar always
    // covers whole samples. The columns' pyramid walks run on the pool.
    auto columnSpan = [&](int c) {
        // Neighbouring columns share their boundary expression, so no sample is skipped or counted
        // twice. At 4.5 samples per column the first three columns are [0, 4), [4, 9) and [9, 13),
        // relative to i0.
        const size_t a = i0 + size_t(std::floor(c * perColumn));
        const size_t b = std::min(i1, i0 + size_t(std::floor((c + 1) * perColumn)));
        return std::pair(a, b);
    };
    // Far out, each column reads the raw samples at its two edges (under one pyramid block
    // each), scattered over the trace. Their pages are asked for together before the walk, so
    // a mapped recording the page cache does not hold waits for the disk once per chunk of
    // columns, not once per column edge.
    auto prefetchColumnEdges = [&](size_t c0, size_t c1) {
        constexpr size_t base = MinMaxPyramid<float>::kBase;
        // With few blocks per column the edges make up much of the data, so asking for them
        // separately is left out.
        if (perColumn < 4 * base)
            return;
        std::visit(
            [&](const auto &p) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(p)>, std::monostate>) {
                    const auto *data = p.samples().data();
                    std::vector<memory::ByteRun> runs;
                    runs.reserve(2 * (c1 - c0));
                    auto add = [&](size_t from, size_t to) {
                        if (to > from)
                            runs.push_back({data + from, data + to});
                    };
                    for (size_t c = c0; c < c1; ++c) {
                        const auto [a, b] = columnSpan(int(c));
                        if (b <= a)
                            continue;
                        // From a up to the next block boundary, and below from the last boundary
                        // up to b. With a base of 100, say, column [250, 1030) asks for [250, 300)
                        // and [1000, 1030). The min and max keep both runs inside the column.
                        add(a, std::min(b, (a + base - 1) / base * base));
                        add(std::max(a, b / base * base), b);
                    }
                    // As much as a page fault's read-around would read.
                    memory::adviseWillNeed(runs, size_t(128) << 10);
                }
            },
            m_pyramid);
    };
    std::vector<std::pair<double, double>> extents(static_cast<size_t>(width));
    // Each column writes only its own slot of extents, so the chunks need no lock. Pixel
    // conversion and building the polygon stay on the calling thread.
    parallel::forChunks(size_t(width), 256, [&](size_t c0, size_t c1) {
        prefetchColumnEdges(c0, c1);
        for (size_t c = c0; c < c1; ++c) {
            const auto [a, b] = columnSpan(int(c));
            if (b <= a)
                continue;
            if (const auto *f = std::get_if<MinMaxPyramid<float>>(&m_pyramid)) {
                const auto e = f->range(a, b);
                extents[c] = {e.min, e.max};
            } else {
                const auto e = std::get<MinMaxPyramid<double>>(m_pyramid).range(a, b);
                extents[c] = {e.min, e.max};
            }
        }
    });
    for (int c = 0; c < width; ++c) {
        // Must skip the same columns as the parallel loop, whose slots for them still hold zeros.
        const auto [a, b] = columnSpan(c);
        if (b <= a)
            continue;
        const auto [mn, mx] = extents[size_t(c)];
        // Min above max is the mark of a column without values. It becomes a NaN point, so no line
        // is drawn across the gap.
        if (mn > mx) {
            poly << QPointF(qQNaN(), qQNaN());
            continue;
        }
        // The bar stands at the middle of its first and last sample: column [4, 9) lies at index
        // 6. Both points share this x, which makes the bar vertical.
        const double x = ka->coordToPixel(m_x0 + (double(a) + double(b - 1)) / 2 * m_dt);
        poly << QPointF(x, va->coordToPixel(mn)) << QPointF(x, va->coordToPixel(mx));
    }
    m_poly = poly;
    m_polyKey = key;
    // After this frame's own reads, which come first.
    readAround(i0, i1);
    return poly;
}

namespace {

// A wide pen over more points than pixel columns: stroking thousands of wide segments costs
// tens of milliseconds, while the stroke covers, column by column, the span of the points
// widened by half the pen. Draws that band as filled polygons (one per run of columns).
bool drawWideBand(QCPPainter *painter, const QPolygonF &poly, const QPen &pen)
{
    const double w = pen.widthF();
    // Thin pens and dashed styles are left to the ordinary stroke, since a filled band has no
    // dashes.
    if (w <= 1.5 || pen.style() != Qt::SolidLine || poly.size() < 4)
        return false;
    double left = INFINITY, right = -INFINITY;
    for (const QPointF &p : poly)
        if (!std::isnan(p.x())) {
            left = std::min(left, p.x());
            right = std::max(right, p.x());
        }
    // Needs at least two points per pixel column, so 800 columns take 1600 points. The negated
    // comparison also rejects a polyline with no valid x at all.
    if (!(right > left) || double(poly.size()) < 2 * (right - left))
        return false;
    // One more than the width rounded up, so that the rounded index of the rightmost point still
    // fits.
    const int cols = int(std::ceil(right - left)) + 1;
    std::vector<double> lo(size_t(cols), INFINITY), hi(size_t(cols), -INFINITY);
    for (int i = 0; i < poly.size(); ++i) {
        const QPointF &p = poly[i];
        if (std::isnan(p.x()) || std::isnan(p.y()))
            continue;
        // Columns count from the leftmost point: with left = 10.2, a point at x = 12.9 falls in
        // column 3.
        const size_t c = size_t(std::lround(p.x() - left));
        lo[c] = std::min(lo[c], p.y());
        hi[c] = std::max(hi[c], p.y());
        // The segment to the next point covers the columns between them too.
        if (i + 1 < poly.size() && !std::isnan(poly[i + 1].x())) {
            const size_t d = size_t(std::lround(poly[i + 1].x() - left));
            const double y = poly[i + 1].y();
            // Columns strictly between the two points get the full height of the segment. Taking
            // min and max of the indices makes this work for either direction of the key axis.
            for (size_t k = std::min(c, d) + 1; k < std::max(c, d); ++k) {
                lo[k] = std::min({lo[k], p.y(), y});
                hi[k] = std::max({hi[k], p.y(), y});
            }
        }
    }
    // Each column takes the extremes of its neighbours within half a pen. A width of 3 looks two
    // columns to each side and moves the edges out by 1.5.
    const int half = int(std::ceil(w / 2));
    std::vector<double> top(size_t(cols), INFINITY), bottom(size_t(cols), -INFINITY);
    for (int c = 0; c < cols; ++c)
        for (int k = std::max(0, c - half); k <= std::min(cols - 1, c + half); ++k) {
            top[size_t(c)] = std::min(top[size_t(c)], lo[size_t(k)] - w / 2);
            bottom[size_t(c)] = std::max(bottom[size_t(c)], hi[size_t(k)] + w / 2);
        }
    painter->setPen(Qt::NoPen);
    painter->setBrush(pen.color());
    int c = 0;
    while (c < cols) {
        // A column left at infinity has no points within reach of the pen, so it ends one polygon
        // and the next starts after it.
        if (!std::isfinite(top[size_t(c)])) {
            ++c;
            continue;
        }
        int e = c;
        while (e < cols && std::isfinite(top[size_t(e)]))
            ++e;
        QPolygonF band;
        // The upper edge runs left to right and the lower edge back again, so the outline closes
        // without crossing itself.
        for (int k = c; k < e; ++k)
            band << QPointF(left + k, top[size_t(k)]);
        for (int k = e - 1; k >= c; --k)
            band << QPointF(left + k + 1, bottom[size_t(k)]);
        painter->drawPolygon(band);
        c = e;
    }
    return true;
}

// Points [first, last) of the polyline as runs split at NaN points; a run of one point draws
// nothing.
void strokeRuns(QPainter *painter, const QPolygonF &poly, int first, int last)
{
    int start = first;
    for (int i = first; i <= last; ++i) {
        // Testing i == last first keeps poly[i] from being read past the end when last is the
        // polygon's size.
        if (i == last || std::isnan(poly[i].x())) {
            // With five points and a NaN at index 2, this draws [0, 2) and then [3, 5).
            if (i - start > 1)
                painter->drawPolyline(poly.constData() + start, i - start);
            start = i + 1;
        }
    }
}

// Bitwise, unlike QPolygonF's fuzzy ==: a cached stroke is reused only for the same points.
bool samePoints(const QPolygonF &a, const QPolygonF &b)
{
    // Comparing bytes also lets equal NaN break points match, which a comparison of values would
    // never do.
    return a.size() == b.size() &&
           std::memcmp(a.constData(), b.constData(), sizeof(QPointF) * size_t(a.size())) == 0;
}

} // namespace

// A dense min/max polyline spans the plot's height in every column, so a thin pen strokes
// millions of pixels one at a time, most of a pan's frame. Vertical strips are stroked on the
// pool, each into its own image, and laid over the target in turn. Every pixel comes out as
// the direct stroke's: a strip's image reaches kMargin columns past the strip on both sides
// and holds every segment that touches the strip plus the one before it, so the rasterizer
// walks each of those segments from the same ends, with the same joins and the same clip
// rows, and only the strip's own columns are laid over. Opaque pen, no antialiasing: the
// overlay then copies stroked pixels and leaves the rest.
bool TracePlottable::drawInStrips(QCPPainter *painter, const QPolygonF &poly, const QPen &pen)
{
    constexpr int kStrip = 128, kMargin = 8;
    // Segments wider than this (in pixels) could reach past a strip's margin.
    constexpr double kMaxStep = 2;
    // Each test guards the claim that copied pixels equal a direct stroke. Blending, scaling or a
    // translucent pen would break that, and short polylines or a single thread gain nothing from
    // strips.
    if (poly.size() < 4 * kStrip || parallel::threadCount() < 2 || pen.style() != Qt::SolidLine ||
        pen.widthF() > 1 || pen.color().alpha() != 255 || pen.brush().style() != Qt::SolidPattern ||
        painter->testRenderHint(QPainter::Antialiasing) || painter->opacity() != 1 ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter->transform().type() != QTransform::TxNone || !painter->hasClipping() ||
        !painter->device() || painter->paintEngine()->type() != QPaintEngine::Raster)
        return false;
    // The strips reproduce the clip as one rectangle, so a clip made of several is left to the
    // direct stroke.
    const QRegion clipRegion = painter->clipRegion();
    if (clipRegion.rectCount() != 1)
        return false;
    const QRect clip = clipRegion.boundingRect() &
                       QRect(0, 0, painter->device()->width(), painter->device()->height());
    if (clip.isEmpty())
        return false;
    double lastX = NAN;
    for (const QPointF &p : poly) {
        if (std::isnan(p.x()))
            continue;
        // Valid x values must not decrease, nor jump by more than two pixels, even across a NaN
        // gap. The search for a strip's points relies on this order, and a reversed key axis
        // therefore takes the direct path.
        if (!std::isnan(lastX) && !(p.x() >= lastX && p.x() - lastX <= kMaxStep))
            return false;
        lastX = p.x();
    }
    // Rounded up: a clip 1000 pixels wide gives 8 strips, the last 104 columns wide in an image of
    // 120.
    const int strips = (clip.width() + kStrip - 1) / kStrip;
    const int height = painter->device()->height();
    std::vector<QImage> &images = m_strips.images;
    auto stripSize = [&](int k) {
        // clip.right() is the last column inside the rectangle, hence the + 1 for an exclusive
        // end.
        const int a = clip.left() + k * kStrip, b = std::min(clip.right() + 1, a + kStrip);
        // The image is as tall as the whole device, so a row has the same number in the strip and
        // in the target.
        return QSize(b - a + 2 * kMargin, height);
    };
    // When points, pen, clip and sizes are unchanged, the images of the last frame are laid over
    // again without stroking.
    bool same = m_strips.stroked && clip == m_strips.clip && pen == m_strips.pen &&
                images.size() == size_t(strips) && samePoints(poly, m_strips.poly);
    for (int k = 0; same && k < strips; ++k)
        same = images[size_t(k)].size() == stripSize(k);
    if (!same) {
        // Lowered before any image is touched and raised only once all strips are done, so a
        // failure in between leaves no cache that looks valid.
        m_strips.stroked = false;
        images.resize(size_t(strips));
        // Top 0 and bottom -1 is an empty range. A strip that returns early keeps it and is not
        // laid over.
        m_strips.rows.assign(size_t(strips), {0, -1});
        parallel::run(size_t(strips), [&](size_t k) {
            const int a = clip.left() + int(k) * kStrip, b = std::min(clip.right() + 1, a + kStrip);
            const int left = a - kMargin;
            // Runs of the polyline near [a, b): from the point before the first one at or past
            // a - kMargin / 2 to the first one past b + kMargin / 2.
            int first = 0;
            // Written as a negated comparison so that NaN points are stepped over. For the strip
            // [128, 256) the search stops at the first x of 124 or more, and the one below at the
            // first x above 260.
            while (first < poly.size() && !(poly[first].x() >= a - kMargin / 2))
                ++first;
            first = std::max(0, first - 1);
            int last = first;
            while (last < poly.size() && !(poly[last].x() > b + kMargin / 2))
                ++last;
            // The end is exclusive, so 1 is added to include the point found, without going past
            // the polygon.
            last = std::min(int(poly.size()), last + 1);
            QImage &img = images[k];
            if (img.size() != stripSize(int(k)))
                img = stripImage(stripSize(int(k)));
            if (img.isNull())
                return;
            // A thin unantialiased stroke stays within a pixel of its points' rows, and only
            // those rows are laid over: the rest of the image need not be cleared.
            double lo = INFINITY, hi = -INFINITY;
            for (int i = first; i < last; ++i)
                if (!std::isnan(poly[i].x()) && !std::isnan(poly[i].y())) {
                    lo = std::min(lo, poly[i].y());
                    hi = std::max(hi, poly[i].y());
                }
            if (!(lo <= hi))
                return;
            // Two rows of slack on each side. The clamp comes before the conversion because a far
            // off-screen value would not fit an int.
            const int top = std::max(clip.top(), int(std::clamp(std::floor(lo) - 2, -1e9, 1e9)));
            const int bottom =
                std::min(clip.bottom(), int(std::clamp(std::ceil(hi) + 2, -1e9, 1e9)));
            if (top > bottom)
                return;
            // Zero is transparent in this pixel format. A reused image holds older strokes, and
            // these rows are exactly the ones copied later.
            std::memset(img.scanLine(top), 0,
                        size_t(img.bytesPerLine()) * size_t(bottom - top + 1));
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing, false);
            // Moves target column left to image column 0. The clip set next is in target
            // coordinates, so the order of the two calls matters.
            p.translate(-left, 0);
            p.setClipRect(clip);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            strokeRuns(&p, poly, first, last);
            p.end();
            m_strips.rows[k] = {top, bottom};
        });
        // Nothing has been laid over the target yet, so the caller can still stroke the whole line
        // directly.
        for (const QImage &img : images)
            if (img.isNull()) {
                images.clear();
                return false;
            }
        m_strips.poly = poly;
        m_strips.pen = pen;
        m_strips.clip = clip;
        m_strips.stroked = true;
    }
    // Only the rows a strip's stroke reached are laid over: the rest would leave the target
    // as it is.
    for (int k = 0; k < strips; ++k) {
        const int a = clip.left() + k * kStrip, b = std::min(clip.right() + 1, a + kStrip);
        const auto [top, bottom] = m_strips.rows[size_t(k)];
        // Skips the kMargin columns on the left of the image and stops before those on the right,
        // so neighbouring strips meet without overlapping.
        if (top <= bottom)
            painter->drawImage(QPoint(a, top), images[size_t(k)],
                               QRect(kMargin, top, b - a, bottom - top + 1));
    }
    return true;
}

void TracePlottable::draw(QCPPainter *painter)
{
    // Tries the cheaper ways first: the band for wide pens, then strips, then a plain stroke. The
    // first two return false without drawing when they do not apply.
    const QPolygonF poly = visiblePolyline();
    m_lastPoints = size_t(poly.size());
    applyDefaultAntialiasingHint(painter);
    if (drawWideBand(painter, poly, mPen))
        return;
    painter->setPen(mPen);
    painter->setBrush(Qt::NoBrush);
    // Passes the pen read back from the painter, which is the one a direct stroke would use.
    if (m_stripDraw && drawInStrips(painter, poly, painter->pen()))
        return;
    // NaN points split the polyline into runs.
    strokeRuns(painter, poly, 0, int(poly.size()));
}

void TracePlottable::drawLegendIcon(QCPPainter *painter, const QRectF &rect) const
{
    painter->setPen(mPen);
    painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
}

// Returns the vertical distance in pixels from the pointer to the trace, 0 when it lies within the
// trace's span, and -1 for no hit.
double TracePlottable::selectTest(const QPointF &pos, bool onlySelectable, QVariant *) const
{
    if ((onlySelectable && mSelectable == QCP::stNone) || !keyAxis() || !valueAxis() ||
        sampleCount() == 0)
        return -1;
    // The trace's extent under the pointer's column (one pixel either side).
    const double k0 = keyAxis()->pixelToCoord(pos.x() - 1),
                 k1 = keyAxis()->pixelToCoord(pos.x() + 1);
    // A reversed key axis turns k0 and k1 around, and extent treats k1 below k0 as empty, so they
    // are sorted first.
    const auto [mn, mx] = extent(std::min(k0, k1), std::max(k0, k1));
    if (mn > mx)
        return -1;
    const double y0 = valueAxis()->coordToPixel(mn), y1 = valueAxis()->coordToPixel(mx);
    // Pixel rows usually grow downwards while values grow upwards, so the larger value often has
    // the smaller y.
    const double lo = std::min(y0, y1), hi = std::max(y0, y1);
    return pos.y() < lo ? lo - pos.y() : pos.y() > hi ? pos.y() - hi : 0.0;
}

QCPRange TracePlottable::getKeyRange(bool &found, QCP::SignDomain) const
{
    const size_t n = sampleCount();
    found = n > 0;
    // The last key is n - 1 steps from the first. A single sample gives a range of zero width.
    return found ? QCPRange(m_x0, m_x0 + double(n - 1) * m_dt) : QCPRange();
}

QCPRange TracePlottable::getValueRange(bool &found, QCP::SignDomain, const QCPRange &keys) const
{
    const size_t n = sampleCount();
    std::pair<double, double> e{HUGE_VAL, -HUGE_VAL};
    if (n > 0) {
        // A default QCPRange is 0 to 0 and stands for no restriction, so the whole trace is
        // measured.
        const bool all = keys.lower == 0 && keys.upper == 0;
        e = all ? extent(m_x0, m_x0 + double(n - 1) * m_dt) : extent(keys.lower, keys.upper);
    }
    // The empty pair has min above max, so this also reports false when no sample lies in the
    // given keys.
    found = e.first <= e.second;
    return found ? QCPRange(e.first, e.second) : QCPRange();
}

// ---- InfiniteLine ----

InfiniteLine::InfiniteLine(QCustomPlot *plot, QCPAxisRect *rect, Orientation o, double pos)
    : QCPAbstractItem(plot), m_orientation(o), m_pos(pos), m_pen(QColor(255, 255, 0), 1.0)
{
    onCursorLayer(this, plot);
    setClipAxisRect(rect);
    setClipToAxisRect(true);
    setSelectable(true);
}

namespace {
// The axis a cursor's position is on: the key axis for a vertical one.
QCPAxis *cursorAxis(QCPAxisRect *rect, InfiniteLine::Orientation o)
{
    // Callers treat a null axis as a reason to do nothing.
    if (!rect)
        return nullptr;
    return o == InfiniteLine::Orientation::Vertical ? rect->axis(QCPAxis::atBottom)
                                                    : rect->axis(QCPAxis::atLeft);
}
} // namespace

QCPAxis *InfiniteLine::axis() const
{
    return cursorAxis(clipAxisRect(), m_orientation);
}

void InfiniteLine::setBounds(std::optional<double> lo, std::optional<double> hi)
{
    m_lo = lo;
    m_hi = hi;
    // Applies the new bounds to the current position, which emits positionChanged if the line has
    // to move.
    setValue(m_pos);
}

// All moves of the line after construction go through here. With bounds 0 and 10, a value of 12
// becomes 10; should the bounds cross, the upper one wins because it is applied last.
void InfiniteLine::setValue(double v)
{
    if (m_lo)
        v = std::max(v, *m_lo);
    if (m_hi)
        v = std::min(v, *m_hi);
    // Stops repeated signals and replots, for example while a drag pushes against a bound. It also
    // ends a loop in which a slot sets the same value again.
    if (v == m_pos)
        return;
    m_pos = v;
    emit positionChanged(v);
    if (mParentPlot)
        mParentPlot->replot(QCustomPlot::rpQueuedReplot);
}

QString InfiniteLine::labelText() const
{
    if (m_labelFormat.empty())
        return {};
    // A bad format string shows its error text as the label, so the exception does not leave the
    // paint code.
    try {
        ValueDict kw;
        kw.set("value", Value(m_pos));
        return QString::fromStdString(formatString(m_labelFormat, {}, kw));
    } catch (const std::exception &e) {
        return QString::fromStdString(std::string("label format: ") + e.what());
    }
}

void InfiniteLine::draw(QCPPainter *painter)
{
    QCPAxis *a = axis();
    if (!a)
        return;
    const QRect r = clipAxisRect()->rect();
    const double p = a->coordToPixel(m_pos);
    painter->setPen(m_pen);
    if (m_orientation == Orientation::Vertical)
        painter->drawLine(QLineF(p, r.top(), p, r.bottom()));
    else
        painter->drawLine(QLineF(r.left(), p, r.right(), p));
    const QString label = labelText();
    if (!label.isEmpty()) {
        painter->setPen(m_pen.color());
        if (m_orientation == Orientation::Vertical)
            painter->drawText(QPointF(p + 3, r.top() + painter->fontMetrics().ascent() + 2), label);
        else
            painter->drawText(QPointF(r.left() + 3, p - 3), label);
    }
}

double InfiniteLine::selectTest(const QPointF &pos, bool onlySelectable, QVariant *) const
{
    if ((onlySelectable && !mSelectable) || !axis())
        return -1;
    const QRect r = clipAxisRect()->rect();
    // Outside the axis rectangle the line is clipped away, so it cannot be hit there either.
    if (!r.contains(pos.toPoint()))
        return -1;
    const double p = axis()->coordToPixel(m_pos);
    return m_orientation == Orientation::Vertical ? std::fabs(pos.x() - p) : std::fabs(pos.y() - p);
}

void InfiniteLine::mousePressEvent(QMouseEvent *event, const QVariant &)
{
    if (!m_movable || event->button() != Qt::LeftButton) {
        // An ignored press is offered by QCustomPlot to the next item under the pointer.
        event->ignore();
        return;
    }
    m_dragging = true;
    m_dragStartValue = m_pos;
    event->accept();
}

void InfiniteLine::mouseMoveEvent(QMouseEvent *event, const QPointF &startPos)
{
    QCPAxis *a = axis();
    if (!m_dragging || !a)
        return;
    const QPointF now = event->position();
    // The line follows the pointer's displacement in data units, so grabbing it off-centre
    // does not make it jump.
    const double d = m_orientation == Orientation::Vertical
                         ? a->pixelToCoord(now.x()) - a->pixelToCoord(startPos.x())
                         : a->pixelToCoord(now.y()) - a->pixelToCoord(startPos.y());
    // Added to the value at the press and not to the current one, so clamping does not build up.
    // With an upper bound of 10 and a start at 8, a drag of 5 gives 10, and moving back to 1 gives
    // 9.
    setValue(m_dragStartValue + d);
}

void InfiniteLine::mouseReleaseEvent(QMouseEvent *, const QPointF &)
{
    // A release without a drag stays silent, so each dragFinished belongs to an accepted press.
    if (m_dragging) {
        m_dragging = false;
        emit dragFinished(m_pos);
    }
}

// ---- LinearRegion ----

LinearRegion::LinearRegion(QCustomPlot *plot, QCPAxisRect *rect, InfiniteLine::Orientation o,
                           double from, double to)
    : QCPAbstractItem(plot), m_orientation(o), m_from(std::min(from, to)), m_to(std::max(from, to))
{
    onCursorLayer(this, plot);
    setClipAxisRect(rect);
    setClipToAxisRect(true);
    setSelectable(true);
    // The plot hands items no hover: the region follows the plot's own mouse moves.
    connect(plot, &QCustomPlot::mouseMove, this, [this](QMouseEvent *event) {
        Hover h = Hover::None;
        // Hover is tested only while no button is down. Pressing and moving elsewhere on the plot
        // clears the highlight, while a drag of the region itself keeps the one it began with.
        if (m_grab == Grab::None && event->buttons() == Qt::NoButton && visible()) {
            QVariant details;
            // Inside the region the distance is 0; just outside, an edge within tolerance still
            // counts through the details. Edges go before the body.
            if (selectTest(event->position(), false, &details) == 0.0 || details.toInt() != 0)
                h = details.toInt() == 1   ? Hover::From
                    : details.toInt() == 2 ? Hover::To
                                           : Hover::Body;
        } else if (m_grab != Grab::None) {
            h = m_hover;
        }
        // Replots only when the highlight changes, not at every mouse move.
        if (h != m_hover) {
            m_hover = h;
            if (mParentPlot)
                mParentPlot->replot(QCustomPlot::rpQueuedReplot);
        }
    });
}

void LinearRegion::setBounds(std::optional<double> lo, std::optional<double> hi)
{
    m_lo = lo;
    m_hi = hi;
    setRegion(m_from, m_to);
}

QCPAxis *LinearRegion::axis() const
{
    return cursorAxis(clipAxisRect(), m_orientation);
}

// Needs a non-null axis, which draw and selectTest check before they call it.
double LinearRegion::pixel(double v) const
{
    return axis()->coordToPixel(v);
}

// Keeps m_from at or below m_to whatever order the arguments come in, so an edge dragged across
// the other simply swaps roles.
void LinearRegion::setRegion(double from, double to)
{
    if (from > to)
        std::swap(from, to);
    // Each edge is clamped by itself, so a region wholly below a lower bound of 0 collapses to 0
    // to 0.
    for (double *edge : {&from, &to}) {
        if (m_lo)
            *edge = std::max(*edge, *m_lo);
        if (m_hi)
            *edge = std::min(*edge, *m_hi);
    }
    if (from == m_from && to == m_to)
        return;
    m_from = from;
    m_to = to;
    emit regionChanged(from, to);
    if (mParentPlot)
        mParentPlot->replot(QCustomPlot::rpQueuedReplot);
}

void LinearRegion::draw(QCPPainter *painter)
{
    if (!axis())
        return;
    const QRect r = clipAxisRect()->rect();
    const double a = pixel(m_from), b = pixel(m_to);
    const QRectF area = m_orientation == InfiniteLine::Orientation::Vertical
                            ? QRectF(QPointF(a, r.top()), QPointF(b, r.bottom()))
                            : QRectF(QPointF(r.left(), a), QPointF(r.right(), b));
    painter->setPen(Qt::NoPen);
    // Works on a copy, so the doubled opacity of the hovered body does not stay in m_brush.
    QBrush fill = m_brush;
    if (m_hover == Hover::Body) {
        QColor c = fill.color();
        c.setAlpha(std::min(255, c.alpha() * 2));
        fill.setColor(c);
    }
    painter->setBrush(fill);
    // Normalised because a vertical value axis or a reversed axis can give a rectangle of negative
    // height or width.
    painter->drawRect(area.normalized());
    // Without a pen the region is only its fill, and its edges show no hover colour.
    if (m_pen.style() == Qt::NoPen)
        return;
    QPen hovered = m_pen;
    hovered.setColor(QColor(255, 0, 0));
    const auto edge = [&](double at, bool hot) {
        painter->setPen(hot ? hovered : m_pen);
        if (m_orientation == InfiniteLine::Orientation::Vertical)
            painter->drawLine(QLineF(at, r.top(), at, r.bottom()));
        else
            painter->drawLine(QLineF(r.left(), at, r.right(), at));
    };
    edge(a, m_hover == Hover::From);
    edge(b, m_hover == Hover::To);
}

// Returns 0 inside the region and otherwise the pixel distance to the nearer edge. The details
// carry the part hit: 1 for from, 2 for to, 0 for neither. Hover and mousePressEvent depend on
// these numbers.
double LinearRegion::selectTest(const QPointF &pos, bool onlySelectable, QVariant *details) const
{
    if ((onlySelectable && !mSelectable) || !axis())
        return -1;
    const double p = m_orientation == InfiniteLine::Orientation::Vertical ? pos.x() : pos.y();
    const double a = pixel(m_from), b = pixel(m_to);
    const double lo = std::min(a, b), hi = std::max(a, b);
    if (details) {
        // The from edge is tested first, so it wins when both are near: with edges at 100 and 110
        // and a tolerance of 8, a pointer at 105 takes from.
        const double tol = mParentPlot ? mParentPlot->selectionTolerance() : 8;
        *details = std::fabs(p - a) <= tol ? 1 : std::fabs(p - b) <= tol ? 2 : 0;
    }
    return p >= lo && p <= hi ? 0.0 : std::min(std::fabs(p - lo), std::fabs(p - hi));
}

void LinearRegion::mousePressEvent(QMouseEvent *event, const QVariant &details)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int which = details.toInt();
    m_grab = which == 1 ? Grab::From : which == 2 ? Grab::To : Grab::Body;
    // Both edges are remembered, since every move is computed from the state at the press.
    m_startFrom = m_from;
    m_startTo = m_to;
    event->accept();
}

void LinearRegion::mouseMoveEvent(QMouseEvent *event, const QPointF &startPos)
{
    QCPAxis *a = axis();
    if (m_grab == Grab::None || !a)
        return;
    const bool v = m_orientation == InfiniteLine::Orientation::Vertical;
    const double d = a->pixelToCoord(v ? event->position().x() : event->position().y()) -
                     a->pixelToCoord(v ? startPos.x() : startPos.y());
    // With bounds 0 to 10 and a start of 6 to 9, moving the body by 3 gives 9 to 10, and moving
    // back restores 6 to 9. Dragging the from edge of 2 to 5 by 4 gives 5 to 6 after the swap.
    if (m_grab == Grab::Body)
        setRegion(m_startFrom + d, m_startTo + d);
    else if (m_grab == Grab::From)
        setRegion(m_startFrom + d, m_startTo);
    else
        setRegion(m_startFrom, m_startTo + d);
}

void LinearRegion::mouseReleaseEvent(QMouseEvent *, const QPointF &)
{
    if (m_grab != Grab::None) {
        // The grab is released before the signal, so a slot already sees the drag as over.
        m_grab = Grab::None;
        emit dragFinished(m_from, m_to);
    }
}

} // namespace orvane::plot
