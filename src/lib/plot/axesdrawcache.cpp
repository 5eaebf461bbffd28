#include "lib/plot/axesdrawcache_p.h"

#include "lib/plot/artistview.h"
#include "lib/plot/reusedimage_p.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <unordered_map>

namespace orvane::plot {

namespace {

// The device's pixels in `r` (a raster device at one pixel a pixel, checked by the caller), in
// its own format. Read at every drawing: into a buffer an earlier read released, since a fresh
// one of this size faults all its pages in again.
QImage readRegion(QPaintDevice *dev, const QRect &r)
{
    if (dev->devType() == QInternal::Image) {
        const QImage &src = *static_cast<QImage *>(dev);
        if (src.depth() % 8 != 0 || src.colorCount() > 0 || !src.rect().contains(r))
            return src.copy(r);
        QImage out = reusedImage(r.size(), src.format());
        if (out.isNull())
            return src.copy(r);
        const size_t bpp = size_t(src.depth()) / 8, bytes = size_t(r.width()) * bpp;
        for (int y = 0; y < r.height(); ++y)
            std::memcpy(out.scanLine(y), src.constScanLine(r.top() + y) + size_t(r.left()) * bpp,
                        bytes);
        out.setDotsPerMeterX(src.dotsPerMeterX());
        out.setDotsPerMeterY(src.dotsPerMeterY());
        out.setDevicePixelRatio(src.devicePixelRatio());
        out.setColorSpace(src.colorSpace());
        return out;
    }
    const QPixmap &src = *static_cast<QPixmap *>(dev);
    // The format a copy of the pixmap has, from one pixel of it.
    const QImage probe = src.copy(QRect(r.topLeft(), QSize(1, 1))).toImage();
    QImage out = probe.depth() % 8 == 0 && probe.colorCount() == 0
                     ? reusedImage(r.size(), probe.format())
                     : QImage();
    if (out.isNull())
        return src.copy(r).toImage();
    out.setDevicePixelRatio(probe.devicePixelRatio());
    // A plain copy: same format, whole pixels, no blending.
    QPainter q(&out);
    q.setCompositionMode(QPainter::CompositionMode_Source);
    q.drawPixmap(QPoint(0, 0), src, r);
    q.end();
    out.setDotsPerMeterX(probe.dotsPerMeterX());
    out.setDotsPerMeterY(probe.dotsPerMeterY());
    out.setColorSpace(probe.colorSpace());
    return out;
}

// Reads every call and state change a painter sends into one 64-bit digest and draws nothing.
// Equal digests on equal pixels beneath give equal pixels: the plottables' drawing depends on
// the model only through these calls. It is no raster engine, so the views take their portable
// roads here, which are calls as complete as their raster ones. It also bounds, generously,
// the device pixels the calls can change: pixels beneath outside that box do not matter.
class DigestEngine final : public QPaintEngine {
public:
    DigestEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    size_t digest = 0;
    // What the calls so far can reach, in device pixels; `everywhere` for calls not bounded
    // here (text).
    QRectF reach;
    bool everywhere = false;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &st) override
    {
        const QPaintEngine::DirtyFlags f = st.state();
        add(int(f));
        if (f & DirtyPen) {
            add(st.pen());
            m_pen = st.pen();
        }
        if (f & DirtyBrush)
            add(st.brush());
        if (f & DirtyBrushOrigin)
            add(st.brushOrigin());
        if (f & DirtyBackground)
            add(st.backgroundBrush());
        if (f & DirtyBackgroundMode)
            add(int(st.backgroundMode()));
        if (f & DirtyFont)
            add(st.font().key());
        if (f & DirtyTransform) {
            add(st.transform());
            m_transform = st.transform();
        }
        if (f & DirtyClipEnabled)
            add(int(st.isClipEnabled()));
        if (f & DirtyClipRegion) {
            add(int(st.clipOperation()));
            for (const QRect &r : st.clipRegion())
                add(QRectF(r));
        }
        if (f & DirtyClipPath) {
            add(int(st.clipOperation()));
            add(st.clipPath());
        }
        if (f & DirtyHints)
            add(int(st.renderHints()));
        if (f & DirtyCompositionMode)
            add(int(st.compositionMode()));
        if (f & DirtyOpacity)
            add(st.opacity());
    }
    void drawPath(const QPainterPath &path) override
    {
        add(1);
        add(path);
        stroked(path.controlPointRect());
    }
    void drawPolygon(const QPointF *pts, int n, PolygonDrawMode mode) override
    {
        add(2 + int(mode));
        addBits(pts, size_t(n) * sizeof(QPointF));
        stroked(boundsOf(pts, n));
    }
    void drawPolygon(const QPoint *pts, int n, PolygonDrawMode mode) override
    {
        add(8 + int(mode));
        addBits(pts, size_t(n) * sizeof(QPoint));
        stroked(boundsOf(pts, n));
    }
    void drawLines(const QLineF *lines, int n) override
    {
        add(13);
        addBits(lines, size_t(n) * sizeof(QLineF));
        stroked(boundsOf(reinterpret_cast<const QPointF *>(lines), 2 * n));
    }
    void drawLines(const QLine *lines, int n) override
    {
        add(14);
        addBits(lines, size_t(n) * sizeof(QLine));
        stroked(boundsOf(reinterpret_cast<const QPoint *>(lines), 2 * n));
    }
    void drawRects(const QRectF *rects, int n) override
    {
        add(15);
        addBits(rects, size_t(n) * sizeof(QRectF));
        for (int i = 0; i < n; ++i)
            stroked(rects[i].normalized());
    }
    void drawRects(const QRect *rects, int n) override
    {
        add(16);
        addBits(rects, size_t(n) * sizeof(QRect));
        for (int i = 0; i < n; ++i)
            stroked(QRectF(rects[i]).normalized());
    }
    void drawEllipse(const QRectF &r) override
    {
        add(17);
        add(r);
        stroked(r.normalized());
    }
    void drawEllipse(const QRect &r) override { drawEllipse(QRectF(r)); }
    void drawPoints(const QPointF *pts, int n) override
    {
        add(18);
        addBits(pts, size_t(n) * sizeof(QPointF));
        stroked(boundsOf(pts, n));
    }
    void drawPoints(const QPoint *pts, int n) override
    {
        add(19);
        addBits(pts, size_t(n) * sizeof(QPoint));
        stroked(boundsOf(pts, n));
    }
    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override
    {
        add(20);
        add(r);
        add(sr);
        add(pm.toImage());
        covered(r.normalized());
    }
    void drawTiledPixmap(const QRectF &r, const QPixmap &pm, const QPointF &s) override
    {
        add(21);
        add(r);
        add(s);
        add(pm.toImage());
        covered(r.normalized());
    }
    void drawImage(const QRectF &r, const QImage &img, const QRectF &sr,
                   Qt::ImageConversionFlags flags) override
    {
        add(22);
        add(r);
        add(sr);
        add(int(flags));
        add(img);
        covered(r.normalized());
    }
    void drawTextItem(const QPointF &pos, const QTextItem &item) override
    {
        everywhere = true;
        add(23);
        add(pos);
        add(item.font().key());
        add(item.text());
        add(int(item.renderFlags()));
        add(item.descent());
        add(item.ascent());
        add(item.width());
    }

private:
    std::unordered_map<qint64, size_t> m_images;
    QPen m_pen;
    QTransform m_transform;

    template <typename P> static QRectF boundsOf(const P *pts, int n)
    {
        if (n <= 0)
            return {};
        double x0 = pts[0].x(), x1 = x0, y0 = pts[0].y(), y1 = y0;
        for (int i = 1; i < n; ++i) {
            x0 = std::min<double>(x0, pts[i].x());
            x1 = std::max<double>(x1, pts[i].x());
            y0 = std::min<double>(y0, pts[i].y());
            y1 = std::max<double>(y1, pts[i].y());
        }
        return QRectF(QPointF(x0, y0), QPointF(x1, y1));
    }
    // A logical box, and `pad` device pixels around it: antialiasing reaches a pixel beyond
    // an edge, two leave room for the rounding of aliased ones.
    void covered(const QRectF &box, double pad = 0)
    {
        const QRectF dev = m_transform.mapRect(box);
        const double m = pad + 2;
        if (!std::isfinite(dev.left()) || !std::isfinite(dev.right()) ||
            !std::isfinite(dev.top()) || !std::isfinite(dev.bottom()) || !std::isfinite(m)) {
            everywhere = true;
            return;
        }
        reach = reach.united(dev.adjusted(-m, -m, m, m));
    }
    // A box drawn with the current pen: joins reach up to the miter limit in pen widths,
    // square caps half a width times the square root of two.
    void stroked(const QRectF &box)
    {
        double pad = 0;
        if (m_pen.style() != Qt::NoPen) {
            double w = m_pen.widthF();
            if (w <= 0)
                w = 1;
            else if (!m_pen.isCosmetic()) // the entries' sum bounds the largest stretch
                w *= std::abs(m_transform.m11()) + std::abs(m_transform.m12()) +
                     std::abs(m_transform.m21()) + std::abs(m_transform.m22());
            pad = w * std::max(2.0, m_pen.miterLimit());
        }
        covered(box, pad);
    }

    void addBits(const void *data, size_t bytes)
    {
        digest = qHashBits(data, bytes, digest);
        digest = qHashMulti(digest, bytes);
    }
    template <typename T> void add(const T &v)
    {
        if constexpr (std::is_arithmetic_v<T>)
            addBits(&v, sizeof v);
        else
            digest = qHashMulti(digest, v);
    }
    void add(const QPointF &p) { addBits(&p, sizeof p); }
    void add(const QRectF &r) { addBits(&r, sizeof r); }
    void add(const QTransform &t)
    {
        const qreal m[9] = {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(),
                            t.m23(), t.m31(), t.m32(), t.m33()};
        addBits(m, sizeof m);
    }
    void add(const QColor &c)
    {
        const QRgba64 v = c.rgba64();
        addBits(&v, sizeof v);
        add(int(c.spec()));
    }
    void add(const QImage &img)
    {
        // Marker stamps come as the same few images many times: their pixels are read once.
        const qint64 key = img.cacheKey();
        if (const auto it = m_images.find(key); it != m_images.end()) {
            add(it->second);
            return;
        }
        const size_t outer = digest;
        digest = 0;
        addPixels(img);
        m_images.emplace(key, digest);
        const size_t inner = digest;
        digest = outer;
        add(inner);
    }
    void addPixels(const QImage &img)
    {
        add(img.width());
        add(img.height());
        add(int(img.format()));
        for (int y = 0; y < img.height(); ++y)
            addBits(img.constScanLine(y), size_t(img.width()) * size_t(img.depth()) / 8);
        for (QRgb c : img.colorTable())
            add(c);
    }
    void add(const QBrush &b)
    {
        add(int(b.style()));
        add(b.color());
        add(b.transform());
        if (const QGradient *g = b.gradient()) {
            add(int(g->type()));
            add(int(g->spread()));
            add(int(g->coordinateMode()));
            for (const auto &[at, c] : g->stops()) {
                add(at);
                add(c);
            }
            if (g->type() == QGradient::LinearGradient) {
                const auto *l = static_cast<const QLinearGradient *>(g);
                add(l->start());
                add(l->finalStop());
            } else if (g->type() == QGradient::RadialGradient) {
                const auto *r = static_cast<const QRadialGradient *>(g);
                add(r->center());
                add(r->focalPoint());
                add(r->radius());
                add(r->focalRadius());
            } else if (g->type() == QGradient::ConicalGradient) {
                const auto *c = static_cast<const QConicalGradient *>(g);
                add(c->center());
                add(c->angle());
            }
        }
        if (b.style() == Qt::TexturePattern)
            add(b.textureImage());
    }
    void add(const QPen &p)
    {
        add(int(p.style()));
        add(p.widthF());
        add(int(p.capStyle()));
        add(int(p.joinStyle()));
        add(p.miterLimit());
        add(p.dashOffset());
        add(int(p.isCosmetic()));
        for (qreal d : p.dashPattern())
            add(d);
        add(p.brush());
    }
    void add(const QPainterPath &path)
    {
        add(int(path.fillRule()));
        const int n = path.elementCount();
        add(n);
        for (int i = 0; i < n; ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            const double v[3] = {e.x, e.y, double(e.type)};
            addBits(v, sizeof v);
        }
    }
};

// A device that paints nowhere, with the metrics of the device it stands in for (fonts and
// sizes come out as they would there).
class DigestDevice final : public QPaintDevice {
public:
    explicit DigestDevice(const QPaintDevice *like) : m_like(like) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    size_t digest() const { return m_engine.digest; }
    DigestEngine &engine() { return m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_like->width();
        case PdmHeight:
            return m_like->height();
        case PdmWidthMM:
            return m_like->widthMM();
        case PdmHeightMM:
            return m_like->heightMM();
        case PdmNumColors:
            return m_like->colorCount();
        case PdmDepth:
            return m_like->depth();
        case PdmDpiX:
            return m_like->logicalDpiX();
        case PdmDpiY:
            return m_like->logicalDpiY();
        case PdmPhysicalDpiX:
            return m_like->physicalDpiX();
        case PdmPhysicalDpiY:
            return m_like->physicalDpiY();
        case PdmDevicePixelRatio:
            return int(m_like->devicePixelRatio());
        case PdmDevicePixelRatioScaled:
            return int(m_like->devicePixelRatioF() * devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    const QPaintDevice *m_like;
    mutable DigestEngine m_engine;
};

// Whether two images of one size and format hold the same pixels in `r`.
bool samePixels(const QImage &a, const QImage &b, const QRect &r)
{
    const QRect in = r.intersected(a.rect());
    if (in.isEmpty())
        return true;
    if (a.depth() % 8 != 0)
        return a.copy(in) == b.copy(in);
    const size_t bpp = size_t(a.depth()) / 8;
    const size_t bytes = size_t(in.width()) * bpp;
    for (int y = in.top(); y <= in.bottom(); ++y)
        if (std::memcmp(a.constScanLine(y) + size_t(in.left()) * bpp,
                        b.constScanLine(y) + size_t(in.left()) * bpp, bytes) != 0)
            return false;
    return true;
}

} // namespace

std::atomic<size_t> AxesDrawCache::s_replays{0};
std::atomic<size_t> AxesDrawCache::s_digested{0};
std::atomic<uint64_t> AxesDrawCache::s_drawing{0};

size_t AxesDrawCache::replays()
{
    return s_replays;
}

size_t AxesDrawCache::digestedMembers()
{
    return s_digested;
}

std::vector<size_t> AxesDrawCache::digestsOf(QCPPainter *p, const QRect &region,
                                             std::vector<QRect> &reaches, size_t count) const
{
    DigestDevice device(p->device());
    DigestEngine &engine = device.engine();
    std::vector<size_t> out;
    count = std::min(count, m_members.size());
    out.reserve(count);
    reaches.clear();
    reaches.reserve(count);
    QCPPainter q(&device);
    // The marks between members send the state and draw nothing.
    const auto mark = [&] {
        const QRectF reach = engine.reach;
        q.drawPoint(QPointF(-1e9, -1e9));
        engine.reach = reach;
    };
    // The reach is found in world coordinates: where they are not the device's, it is not
    // bounded.
    engine.everywhere = p->worldTransform() != p->deviceTransform();
    q.setModes(p->modes());
    q.setAntialiasing(p->antialiasing());
    q.setRenderHints(p->renderHints());
    q.setWorldTransform(p->worldTransform());
    q.setClipRect(p->clipBoundingRect());
    q.setPen(p->pen());
    q.setBrush(p->brush());
    q.setFont(p->font());
    q.setOpacity(p->opacity());
    q.setCompositionMode(p->compositionMode());
    q.setBrushOrigin(p->brushOrigin());
    // The entry state counts even where no call follows it.
    mark();
    for (size_t i = 0; i < count; ++i) {
        const ArtistPlottable *pl = m_members[i];
        ++s_digested;
        q.save();
        pl->paintArtist(&q, true);
        q.restore();
        // A state change is sent with the next call: one more marks the end of this member.
        mark();
        out.push_back(device.digest());
        reaches.push_back(engine.everywhere ? region
                                            : engine.reach.toAlignedRect().intersected(region));
    }
    q.end();
    return out;
}

void AxesDrawCache::setMembers(std::vector<const ArtistPlottable *> members)
{
    // What is kept stays: the digests decide what of it still holds.
    m_members = std::move(members);
    m_active = false;
}

void AxesDrawCache::forget()
{
    m_active = false;
    m_digests.clear();
    m_before = QImage();
    m_reach = QRect();
    m_run = Kept();
    m_all = Kept();
    m_churnAt = size_t(-1);
    m_churns = 0;
    m_probing = false;
}

bool AxesDrawCache::eligible(const ArtistPlottable &first, QCPPainter *p, QRect &region) const
{
    // An export to an image paints through a vectorised painter too: the device decides, and
    // the modes are part of the key.
    QPaintDevice *dev = p->device();
    if (!dev || (dev->devType() != QInternal::Image && dev->devType() != QInternal::Pixmap) ||
        dev->devicePixelRatioF() != 1.0 || p->deviceTransform().type() > QTransform::TxTranslate ||
        !p->hasClipping())
        return false;
    // Every device pixel the clip lets through (antialiased painters are shifted half a pixel),
    // and two more each side: an image drawn nearest is clipped to the axes' exact box rounded
    // as Agg rounds it, which may pass the rounded rect by a pixel.
    region = p->deviceTransform()
                 .mapRect(p->clipBoundingRect())
                 .toAlignedRect()
                 .adjusted(-2, -2, 2, 2)
                 .intersected(QRect(0, 0, dev->width(), dev->height()));
    if (region.isEmpty())
        return false;
    // The kept pixels stand for the members only when nothing else draws between them and all
    // of them draw through the one clip.
    QCPLayer *layer = first.layer();
    if (!layer)
        return false;
    const QList<QCPLayerable *> &children = layer->children();
    const qsizetype at = children.indexOf(const_cast<ArtistPlottable *>(&first));
    if (at < 0 || at + qsizetype(m_members.size()) > children.size())
        return false;
    for (size_t i = 0; i < m_members.size(); ++i) {
        const ArtistPlottable *pl = m_members[i];
        if (children[at + qsizetype(i)] != pl || !pl->realVisibility() ||
            pl->keyAxis() != first.keyAxis() || pl->valueAxis() != first.valueAxis() ||
            pl->visibleRect() != first.visibleRect() ||
            pl->artist()->kind() >= Artist::Kind::FirstRegistered)
            return false;
    }
    return first.keyAxis() && first.valueAxis();
}

AxesDrawCache::Key AxesDrawCache::keyFor(const QRect &region, QCPPainter *p) const
{
    const ArtistPlottable &first = *m_members.front();
    Key k;
    k.region = region;
    k.axisRect = first.keyAxis()->axisRect()->rect();
    const QCPAxis *x = first.keyAxis(), *y = first.valueAxis();
    k.ranges[0] = x->range().lower;
    k.ranges[1] = x->range().upper;
    k.ranges[2] = y->range().lower;
    k.ranges[3] = y->range().upper;
    k.flags = int(x->rangeReversed()) | int(y->rangeReversed()) << 1 | int(x->scaleType()) << 2 |
              int(y->scaleType()) << 4 | int(p->renderHints()) << 8 | int(p->modes()) << 20;
    k.ppp = first.pixelsPerPoint();
    k.device = QSize(p->device()->width(), p->device()->height());
    k.shift = QPointF(p->deviceTransform().dx(), p->deviceTransform().dy());
    return k;
}

bool AxesDrawCache::skip(const ArtistPlottable &pl, QCPPainter *p)
{
    if (m_members.empty())
        return false;
    if (&pl == m_members.front()) {
        m_active = false;
        QRect region;
        if (!eligible(pl, p, region)) {
            forget();
            return false;
        }
        // Keeping costs two copies of the region and a digest of the calls; plottables that
        // draw faster than that are drawn each time.
        const double copyNs = 2.0 * double(region.width()) * double(region.height());
        const bool worth = m_drawNs < 0 || double(m_drawNs) > copyNs;
        Key key = keyFor(region, p);
        // A first drawing after a change of view (new limits, a new layout) is often the only
        // one: keeping starts when the axes draws twice alike.
        const bool stable = key == m_seenKey;
        m_seenKey = key;
        if (!(key == m_key))
            forget();
        const bool held = bool(m_all) || bool(m_run);
        m_drawFrom = 0;
        m_keepRunAt = size_t(-1);
        m_keeping = false;
        m_keepAll = false;
        QImage now;
        // Pixels beneath changed where the members reached last time (the figure's face under
        // the clip's edge, restyled): nothing kept holds, and keeping pays again only once they
        // stay. Drawn without a digest; the pixels are read to see whether they stay.
        if ((worth && stable) || held) {
            if (key == m_key && !m_reach.isEmpty() && m_before.size() == region.size()) {
                now = readRegion(p->device(), region);
                if (now.format() == m_before.format() &&
                    !samePixels(now, m_before, m_reach.translated(-region.topLeft()))) {
                    m_before = std::move(now);
                    m_run = Kept();
                    m_all = Kept();
                    m_digests.clear();
                    m_active = true;
                    m_next = 0;
                    m_timer.start();
                    return false;
                }
            }
        }
        if ((worth && stable) || held) {
            const size_t count = m_members.size();
            // A tail that keeps changing is digested again now and then, and on the drawing
            // after, to see whether it has settled.
            const bool wasComplete = m_digests.size() == count;
            size_t upTo = count;
            const bool probe = m_probing;
            m_probing = false;
            if (m_churns >= 2 && m_churnAt < count && !probe) {
                if (++m_sinceProbe % 8 == 0)
                    m_probing = true;
                else
                    upTo = m_churnAt;
            }
            std::vector<QRect> reaches;
            std::vector<size_t> digests = digestsOf(p, region, reaches, upTo);
            if (now.isNull())
                now = readRegion(p->device(), region);
            const bool sameView =
                key == m_key && now.size() == m_before.size() && now.format() == m_before.format();
            // Equal digests up to a member are the same calls, so the same reach, which lies
            // within the last digest's reach: the pixels beneath there were just found unchanged
            // (or that reach was empty). Pixels beneath matter only there: a restyle of what lies
            // around the members (the figure's face under the clip's edge) keeps them.
            const size_t n = digests.size();
            auto holds = [&](const Kept &k) {
                return k && k.last < n && k.last < m_digests.size() &&
                       digests[k.last] == m_digests[k.last] && sameView;
            };
            // The longest leading run drawn as last time.
            size_t common = 0;
            while (sameView && common < n && common < m_digests.size() &&
                   digests[common] == m_digests[common])
                ++common;
            // Counted only between two drawings whose tails were both digested: a stable lead
            // under a tail that differed, at the same member as the time before. A pass that
            // digested less than the one before leaves the count as it was.
            const bool compared = n == count && wasComplete;
            if (sameView && compared && common > 0 && common < count) {
                m_churns = common == m_churnAt ? m_churns + 1 : 1;
                m_churnAt = common;
            } else if (compared || !sameView || common < std::min(n, m_digests.size())) {
                m_churns = 0;
                m_churnAt = size_t(-1);
                m_sinceProbe = 0;
            }
            Kept use;
            if (holds(m_all) && m_all.last == count - 1)
                use = m_all;
            else if (holds(m_run))
                use = m_run;
            else if (holds(m_all))
                use = m_all;
            const Kept run = holds(m_run) ? m_run : Kept();
            if (use) {
                // Where the members reach, unclipped: outside the clip the kept pixels are the
                // ones beneath, which were just found unchanged.
                const QRect at = reaches[use.last];
                if (!at.isEmpty()) {
                    p->save();
                    p->resetTransform();
                    p->setClipping(false);
                    p->setCompositionMode(QPainter::CompositionMode_Source);
                    p->drawImage(at.topLeft(), use.pixels, at.translated(-region.topLeft()));
                    p->restore();
                }
                m_drawFrom = use.last + 1;
                if (!m_group || *m_group != s_drawing)
                    ++s_replays;
                if (m_group)
                    *m_group = s_drawing;
            }
            // What stays kept: the leading run that still holds, and the full pixels when they
            // were laid over whole (a pass that draws keeps them anew at its end, when every
            // member's digest was taken).
            m_run = use && use.last + 1 < count ? use : run;
            m_all = use && use.last == count - 1 ? use : Kept();
            m_keeping = worth;
            m_keepAll = worth && n == count;
            // A run drawn as last time but not kept yet is kept on the way.
            if (worth && common > 0 && common < count && common - 1 >= m_drawFrom)
                m_keepRunAt = common - 1;
            m_key = std::move(key);
            m_digests = std::move(digests);
            m_before = std::move(now);
            m_reach = reaches.empty() ? QRect() : reaches.back();
        }
        m_active = true;
        if (m_drawFrom > 0) {
            m_next = 1;
            m_active = m_next < m_members.size();
            return true;
        }
        m_next = 0;
        m_timer.start();
        return false;
    }
    if (!m_active || m_next >= m_members.size() || m_members[m_next] != &pl) {
        // Out of the order the members were given in: draw, and keep nothing of this pass.
        if (m_active)
            forget();
        return false;
    }
    if (m_next < m_drawFrom) {
        ++m_next;
        m_active = m_next < m_members.size();
        return true;
    }
    return false;
}

void AxesDrawCache::drawn(const ArtistPlottable &pl, QCPPainter *p)
{
    if (!m_active || m_next >= m_members.size() || m_members[m_next] != &pl) {
        if (m_active)
            forget();
        return;
    }
    const size_t i = m_next++;
    if (m_keeping && i == m_keepRunAt)
        m_run = Kept{i, readRegion(p->device(), m_key.region)};
    if (m_next < m_members.size())
        return;
    m_active = false;
    if (m_drawFrom == 0)
        m_drawNs = m_timer.nsecsElapsed();
    if (m_keepAll)
        m_all = Kept{i, readRegion(p->device(), m_key.region)};
}

} // namespace orvane::plot
