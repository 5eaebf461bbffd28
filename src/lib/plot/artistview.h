#pragma once

#include "lib/plot/artistkind.h"
#include "lib/plot/figure.h"

#include <qcustomplot.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::plot {

// One model artist drawn in its axes' coordinates; what it draws comes from its kind's view
// record, read from the model at every replot.
class AxesDrawCache;
class DeferredFills;

class ArtistPlottable : public QCPAbstractPlottable {
    Q_OBJECT
public:
    ArtistPlottable(QCPAxis *keyAxis, QCPAxis *valueAxis, const Axes *axes, const Artist *artist,
                    double pixelsPerPoint);
    // A run of artists drawn one after another in this one plottable, each exactly as a
    // plottable of its own would draw it: thousands of patches (a hexbin's cells) cost one
    // QCustomPlot object instead of thousands. Raster devices only (a vector engine would see
    // other state changes).
    ArtistPlottable(QCPAxis *keyAxis, QCPAxis *valueAxis, const Axes *axes,
                    std::vector<const Artist *> run, double pixelsPerPoint);
    // The artist drawn; in a run, the one being drawn or hit-tested, the first otherwise.
    const Artist *artist() const { return m_artist; }
    const Axes *axes() const { return m_axes; }
    // The artists drawn, in order: the one artist, or the run.
    const std::vector<const Artist *> &members() const { return m_members; }
    // The artist's revision when this plottable was made.
    uint64_t builtRevision() const { return m_revision; }
    // Every member at the revision it was drawn from when this plottable was made.
    bool upToDate() const;
    // The topmost visible member within `radius` pixels of `pos` (the nearest; on a tie the one
    // drawn later), with its distance; none: null.
    std::pair<const Artist *, double> hitMember(const QPointF &pos, double radius) const;
    // Takes up the label and the axes' scales again (both read once, not at each replot).
    void refresh();
    double pixelsPerPoint() const { return m_ppp; }
    // A point in widget pixels; axes and figure coordinates are fractions of their boxes.
    QPointF toPixel(double x, double y, Coords xc = Coords::Data, Coords yc = Coords::Data) const;
    // Data points (x[i], y[i]) into out[0..n), each as toPixel maps it; long runs on the pool.
    void toPixels(const double *x, const double *y, size_t n, QPointF *out) const;
    // Whether the axes run through a symlog or logit transform QCustomPlot does not know.
    bool transformedX() const { return m_tx.has_value(); }
    bool transformedY() const { return m_ty.has_value(); }
    // Where drawing shows: the axis rect, or the whole viewport for unclipped artists.
    QRect visibleRect() const { return clipRect(); }
    // A box picked before any data artist (texts), in widget pixels; none for the others.
    std::optional<QRectF> pickBox() const;
    // The kept pixels of the axes this plottable draws in, shared by its plottables.
    void setDrawCache(std::shared_ptr<AxesDrawCache> cache) { m_cache = std::move(cache); }
    // The view's fills on a worker (deferredfills_p.h), which outlive its plottables.
    void setDeferredFills(DeferredFills *fills) { m_fills = fills; }
    // Fills the current member's long outline through them: true when they took it.
    bool fillLater(QPainter *p, const QPolygonF &outline) const;
    // Whether long runs drawn now may be left to them (the view's own paint).
    bool deferring() const;
    // Whether this artist waits for a later pass of the view's paint
    // (DeferredFills::leaveForLaterPass).
    bool leaveForLaterPass() const;
    // Strokes its long run with p's pen through them in the same way; `simplify`: the worker
    // simplifies the run first, as mergedAlongDirections does.
    bool strokeLater(QPainter *p, const QPolygonF &run, bool simplify = false) const;
    // Strokes the runs of a line cut by gaps through them (DeferredFills::strokeRuns).
    bool strokeRunsLater(QPainter *p, std::vector<QPolygonF> runs, bool strips) const;
    // Draws the artist if visible; a failure is logged unless quiet, and never thrown.
    void paintArtist(QCPPainter *p, bool quiet = false) const;

    // How matplotlib draws a set of markers in raster output: a line's marker routine (each
    // point rounded to a pixel, the outline snapped from the kind's size on); a scatter of one
    // look through the same routine, snapped only where every segment is axis-aligned; a
    // scatter of several colours, sizes or edges as a path collection, each marker at its
    // exact point.
    enum class MarkerRoute { Line, Scatter, Collection };
    // Shared drawing helpers of the kinds' records. A marker is a kept code (markercodes.h);
    // a half fill style fills its other half with altFace (matplotlib's default: none);
    // edgeIsFace strokes each marker in its own face colour (a scatter's "face" edges).
    void drawMarkers(QCPPainter *p, const std::vector<QPointF> &pts, const std::string &marker,
                     double sizePx, const std::vector<QColor> &faces, const QColor &edge,
                     double edgeWidthPx, const std::string &fillstyle = "full",
                     const QColor &altFace = Qt::transparent, bool edgeIsFace = false,
                     MarkerRoute route = MarkerRoute::Line) const;
    // drawMarkers' road for many markers of one shape: blits pre-rasterised stamps, one set a
    // face colour (marker i takes faces[i % size]; edgeIsFace strokes each in its face);
    // false (nothing drawn) where it does not apply.
    bool drawMarkerStamps(QCPPainter *p, const std::vector<QPointF> &pts, const QPainterPath &path,
                          bool filled, const std::vector<QColor> &faces, const QPen &pen,
                          bool edgeIsFace = false) const;
    void drawHatch(QCPPainter *p, const QPainterPath &outline, const std::string &hatch,
                   const QColor &colour) const;

    double selectTest(const QPointF &pos, bool onlySelectable,
                      QVariant *details = nullptr) const override;
    QCPRange getKeyRange(bool &foundRange,
                         QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool &foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange &inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter *painter) override;
    void drawLegendIcon(QCPPainter *painter, const QRectF &rect) const override;
    QRect clipRect() const override;

private:
    void paintOne(QCPPainter *p, bool quiet) const;
    // A long run of rectangles painted in bands of rows on Qt's pool; false where it cannot be.
    bool paintRectangleBands(QCPPainter *p, bool quiet) const;

    const Axes *m_axes;
    // The current member; the views read the artist through artist().
    mutable const Artist *m_artist;
    std::vector<const Artist *> m_members;
    std::vector<uint64_t> m_revisions;
    double m_ppp;
    uint64_t m_revision;
    // The scale transforms of symlog and logit axes, looked up once per plottable.
    std::optional<ScaleTransform> m_tx, m_ty;
    std::shared_ptr<AxesDrawCache> m_cache;
    DeferredFills *m_fills = nullptr;
};

// Where a drag in an editable view happens: the model axes, its QCustomPlot axes and the
// boxes axes and figure fractions are of, in widget pixels.
struct DragFrame {
    const Axes &axes;
    QCPAxis *x, *y;
    QRect axesBox, figureBox;
};

// The view half of an artist kind: drawing, hit test, legend icon, dragging.
class ArtistKindView {
public:
    virtual ~ArtistKindView() = default;
    // Draws a visible artist (the caller skips hidden ones).
    virtual void draw(const ArtistPlottable &pl, QCPPainter *p) const = 0;
    // Draws `a`, a member of pl, without making it pl's current artist, so that several
    // threads may draw members of one plottable at once; false where the kind cannot.
    virtual bool drawMember(const ArtistPlottable &, QCPPainter *, const Artist &) const
    {
        return false;
    }
    // Distance in pixels from `pos` to what is drawn, 0 inside; negative: no hit.
    virtual double hitTest(const ArtistPlottable &, const QPointF &) const { return -1; }
    // A legend entry's icon; by default a box in the colour legendColor gives.
    virtual void drawLegendIcon(const ArtistPlottable &pl, QCPPainter *p, const QRectF &rect) const;
    virtual std::optional<QRectF> pickBox(const ArtistPlottable &) const { return {}; }
    // What a left drag starts from (none: the artist stays put), and the artist moved by the
    // pointer's travel since then.
    virtual std::optional<std::pair<double, double>> dragStart(const Artist &) const { return {}; }
    virtual void dragTo(Artist &, const DragFrame &, std::pair<double, double>, QPointF) const {}

protected:
    static void drawLegendBox(const ArtistPlottable &pl, QCPPainter *p, const QRectF &rect,
                              const Rgba &colour);
};

// A view record for artists of class A: the casts done once.
template <typename A> class ArtistViewOf : public ArtistKindView {
public:
    void draw(const ArtistPlottable &pl, QCPPainter *p) const final { paint(pl, p, of(pl)); }
    bool drawMember(const ArtistPlottable &pl, QCPPainter *p, const Artist &a) const final
    {
        paint(pl, p, static_cast<const A &>(a));
        return true;
    }
    double hitTest(const ArtistPlottable &pl, const QPointF &pos) const final
    {
        return distance(pl, pos, of(pl));
    }
    void drawLegendIcon(const ArtistPlottable &pl, QCPPainter *p, const QRectF &rect) const final
    {
        icon(pl, p, rect, of(pl));
    }
    std::optional<QRectF> pickBox(const ArtistPlottable &pl) const final { return box(pl, of(pl)); }
    std::optional<std::pair<double, double>> dragStart(const Artist &a) const final
    {
        return startOf(static_cast<const A &>(a));
    }
    void dragTo(Artist &a, const DragFrame &f, std::pair<double, double> start,
                QPointF delta) const final
    {
        moveTo(static_cast<A &>(a), f, start, delta);
    }

protected:
    static const A &of(const ArtistPlottable &pl) { return static_cast<const A &>(*pl.artist()); }
    virtual void paint(const ArtistPlottable &, QCPPainter *, const A &) const = 0;
    virtual double distance(const ArtistPlottable &, const QPointF &, const A &) const
    {
        return -1;
    }
    virtual void icon(const ArtistPlottable &pl, QCPPainter *p, const QRectF &rect, const A &) const
    {
        ArtistKindView::drawLegendIcon(pl, p, rect);
    }
    virtual std::optional<QRectF> box(const ArtistPlottable &, const A &) const { return {}; }
    virtual std::optional<std::pair<double, double>> startOf(const A &) const { return {}; }
    virtual void moveTo(A &, const DragFrame &, std::pair<double, double>, QPointF) const {}
};

// The view record of a kind; throws std::out_of_range naming the kind when none is registered.
const ArtistKindView &artistKindView(Artist::Kind kind);
void registerArtistKindView(Artist::Kind kind, std::unique_ptr<ArtistKindView> view);
// Both halves of a kind added at run time, in one call.
void registerArtistKind(Artist::Kind kind, std::unique_ptr<ArtistKindModel> model,
                        std::unique_ptr<ArtistKindView> view);

// Helpers the kinds' records share.
// The distance from p to the segment a-b.
double segmentDistance(QPointF p, QPointF a, QPointF b);
// A data value moved by some pixels along its axis, through the axis's scale.
double movedAlong(const Axis &model, const QCPAxis *qa, double from, double pixels);

// QCustomPlot maps linear and log axes itself; symlog and logit axes run linear in the
// scale's transformed coordinate, and data pass through the transform on the way in and out.
bool transformedAxis(const Axis &axis);
double axisCoord(const Axis &axis, double value);
double dataCoord(const Axis &axis, double coord);

// matplotlib's dash pattern for a line style, in line widths (lines.scale_dashes).
QVector<qreal> dashPattern(const std::string &linestyle);
// Display text for a label: "$\mathdefault{10^{3}}$" becomes "10³", "\times" "×", minus kept.
QString displayText(const std::string &mathtext);
QColor toQColor(const Rgba &c, std::optional<double> alpha = {});

} // namespace orvane::plot
