// Colour-mapped images drawn as matplotlib draws them: each cell's colour from the map's byte
// table (truncated, not rounded), after the resampler's scaling of the values to 0.1..0.9 and
// back, each pixel the cell under its centre over the box stretched to whole pixels, against
// matplotlib's pictures of cells on the colour boundaries, under, over and bad. Infinite values
// are masked as NaN is: the norm scaled from the finite ones, the cell the bad colour.

#include "lib/plot/bandpixels_p.h"
#include "lib/plot/contour.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"

#include "fixture_p.h"

#include <QPainter>
#include <QPainterPath>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

using namespace orvane::plot;

class MappedViewsTest : public QObject {
    Q_OBJECT
private slots:
    void imagesTakeMatplotlibsBytes();
    void cellEdgesFallWhereAggPutsThem();
    void infiniteValuesAreMasked();
    void infiniteFieldPointsAreMissing();
    void scatterPointsOfNoFiniteValueAreLeftOut();
    void bandPixelsAreThoseOfOneFillOfTheBand();
    void apartGroupsJoinAsTheWholeBandDoes();
};

namespace {

// Pixels whose colour differs from the fixture's, and by how much at the most.
std::pair<int, int> pixelsOff(const QImage &ours, const QImage &want)
{
    int off = 0, most = 0;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) {
            const QRgb a = ours.pixel(x, y), b = want.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            off += d > 0;
            most = std::max(most, d);
        }
    return {off, most};
}

} // namespace

// Every pixel equal: a rounded table is a level off in most cells, an unscaled value a colour
// off in a few on the boundaries.
void MappedViewsTest::imagesTakeMatplotlibsBytes()
{
    const nlohmann::json &fx = orvane::test::plotFixture("imshow.json");
    std::vector<double> values;
    for (const nlohmann::json &v : fx["values"])
        values.push_back(v.is_null() ? std::numeric_limits<double>::quiet_NaN() : v.get<double>());
    std::string failed;
    for (const nlohmann::json &c : fx["cases"]) {
        const std::string name = c["name"].get<std::string>();
        Figure fig(fx["inches"][0].get<double>(), fx["inches"][1].get<double>(),
                   fx["dpi"].get<double>());
        const std::vector<double> at = c["axes"].get<std::vector<double>>();
        Axes *ax = fig.add_axes(Bbox::fromBounds(at[0], at[1], at[2], at[3]));
        const auto limit = [&](const char *key) {
            return c[key].is_null() ? std::optional<double>() : c[key].get<double>();
        };
        AxesImage *im = ax->imshow(fx["rows"].get<int>(), fx["cols"].get<int>(), values,
                                   c["cmap"].get<std::string>(),
                                   std::make_shared<Normalize>(limit("vmin"), limit("vmax")),
                                   "upper", std::nullopt, "auto");
        im->lut = c["lut"].get<int>();
        ax->set_axis_off();
        const QImage ours = renderFigure(fig, fx["dpi"].get<double>());
        const QImage want(
            QString::fromStdString(orvane::test::dataPath("plot/imshow/" + name + ".png")));
        QCOMPARE(ours.size(), want.size());
        if (const char *shots = std::getenv("ORVANE_SHOTS"))
            ours.save(QString("%1/imshow-%2.png").arg(shots, name.c_str()));
        const auto [off, most] = pixelsOff(ours, want);
        qInfo("%s: %d pixels off, by up to %d", name.c_str(), off, most);
        if (off)
            failed += " " + name;
    }
    QVERIFY2(failed.empty(), failed.c_str());
}

// A checkerboard's cell edges along the middle row and column, cells of whole pixels among
// them, on the columns and rows matplotlib's resampler puts them.
void MappedViewsTest::cellEdgesFallWhereAggPutsThem()
{
    const nlohmann::json &fx = orvane::test::plotFixture("imshow.json");
    constexpr int n = 20;
    std::vector<double> board;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            board.push_back((r + c) % 2);
    std::string failed;
    int index = 0;
    for (const nlohmann::json &e : fx["edges"]) {
        const std::vector<double> inches = e["inches"].get<std::vector<double>>();
        const std::vector<double> at = e["axes"].get<std::vector<double>>();
        Figure fig(inches[0], inches[1], 100);
        Axes *ax = fig.add_axes(Bbox::fromBounds(at[0], at[1], at[2], at[3]));
        ax->imshow(n, n, board, "gray", {}, "upper", std::nullopt, "auto");
        ax->set_axis_off();
        const QImage ours = renderFigure(fig, 100);
        if (const char *shots = std::getenv("ORVANE_SHOTS"))
            ours.save(QString("%1/imshow-edges-%2.png").arg(shots).arg(index));
        ++index;
        std::vector<int> columns, rows;
        const int midRow = ours.height() / 2, midColumn = ours.width() / 2;
        for (int x = 1; x < ours.width(); ++x)
            if (ours.pixel(x, midRow) != ours.pixel(x - 1, midRow))
                columns.push_back(x);
        for (int y = 1; y < ours.height(); ++y)
            if (ours.pixel(midColumn, y) != ours.pixel(midColumn, y - 1))
                rows.push_back(y);
        const QString name =
            QString("%1x%2 in at %3,%4").arg(inches[0]).arg(inches[1]).arg(at[0]).arg(at[1]);
        if (columns != e["columns"].get<std::vector<int>>() ||
            rows != e["rows"].get<std::vector<int>>()) {
            QString got;
            for (int x : columns)
                got += QString(" %1").arg(x);
            got += ", rows";
            for (int y : rows)
                got += QString(" %1").arg(y);
            qInfo("%s: columns%s", qPrintable(name), qPrintable(got));
            failed += " " + name.toStdString();
        }
    }
    QVERIFY2(failed.empty(), failed.c_str());
}

// An image and meshes over inf, -inf and NaN, the norm scaled from the data or half given: the
// image's every pixel and each mesh cell's colour as matplotlib's. Unmasked, an infinite vmax
// leaves every finite cell the first colour.
void MappedViewsTest::infiniteValuesAreMasked()
{
    const nlohmann::json &fx = orvane::test::plotFixture("masked.json");
    const std::vector<double> values = orvane::test::fixtureValues(fx["values"]);
    const std::vector<double> edges{0, 1, 2.25, 3, 4};
    std::string failed;
    for (const char *name : {"image", "mesh", "mesh-vmax"}) {
        const double dpi = fx["dpi"].get<double>();
        Figure fig(fx["inches"][0].get<double>(), fx["inches"][1].get<double>(), dpi);
        const std::vector<double> at = fx["axes"].get<std::vector<double>>();
        Axes *ax = fig.add_axes(Bbox::fromBounds(at[0], at[1], at[2], at[3]));
        if (std::string(name) == "image")
            ax->imshow(4, 4, values, "viridis", {}, "upper", std::nullopt, "auto");
        else if (std::string(name) == "mesh")
            ax->pcolormesh(edges, edges, values, "viridis");
        else
            ax->pcolormesh(edges, edges, values, "plasma", std::make_shared<Normalize>(2.0));
        ax->set_axis_off();
        const QImage ours = renderFigure(fig, dpi);
        const QImage want(QString::fromStdString(
            orvane::test::dataPath(std::string("plot/masked/") + name + ".png")));
        QCOMPARE(ours.size(), want.size());
        if (const char *shots = std::getenv("ORVANE_SHOTS"))
            ours.save(QString("%1/masked-%2.png").arg(shots, name));
        if (std::string(name) == "image") {
            const auto [off, most] = pixelsOff(ours, want);
            qInfo("%s: %d pixels off, by up to %d", name, off, most);
            if (off)
                failed += std::string(" ") + name;
            continue;
        }
        // A mesh's cells at their centres: Agg places the quads' edges its own way.
        const double width = at[2] * ours.width(), height = at[3] * ours.height();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                const int px = int(at[0] * ours.width() + (edges[c] + edges[c + 1]) / 8 * width);
                const int py = int(ours.height() - at[1] * ours.height() -
                                   (edges[r] + edges[r + 1]) / 8 * height);
                if (ours.pixel(px, py) != want.pixel(px, py))
                    failed += QString(" %1[%2,%3]").arg(name).arg(r).arg(c).toStdString();
            }
    }
    QVERIFY2(failed.empty(), failed.c_str());
}

// Contours over a field with infinite points: matplotlib's levels, from the finite points, and
// the cells about an infinite point left out as about a NaN, lines and filled bands alike.
void MappedViewsTest::infiniteFieldPointsAreMissing()
{
    const nlohmann::json &fx = orvane::test::plotFixture("masked.json");
    const std::vector<double> x = fx["x"].get<std::vector<double>>();
    const std::vector<double> y = fx["y"].get<std::vector<double>>();
    const std::vector<double> z = orvane::test::fixtureValues(fx["z"]);
    std::vector<double> nans = z;
    for (double &v : nans)
        if (!std::isfinite(v))
            v = std::numeric_limits<double>::quiet_NaN();
    const auto drawn = [&](const std::vector<double> &field, bool filled,
                           std::vector<double> &levels) {
        Figure fig(3, 2.5, 100);
        Axes *ax = fig.add_subplot(1, 1, 1);
        if (filled)
            levels = ax->contourf(x, y, field)->levels;
        else
            levels = ax->contour(x, y, field);
        ax->set_axis_off();
        return renderFigure(fig, 100);
    };
    for (const bool filled : {false, true}) {
        std::vector<double> levels, masked;
        const QImage ours = drawn(z, filled, levels), want = drawn(nans, filled, masked);
        const std::vector<double> wanted =
            fx[filled ? "contourfLevels" : "contourLevels"].get<std::vector<double>>();
        QCOMPARE(levels.size(), wanted.size());
        for (size_t i = 0; i < levels.size(); ++i)
            QVERIFY(std::fabs(levels[i] - wanted[i]) <= 1e-12 * (1 + std::fabs(wanted[i])));
        const auto [off, most] = pixelsOff(ours, want);
        qInfo("%s: %d pixels off the NaN field's, by up to %d", filled ? "contourf" : "contour",
              off, most);
        QCOMPARE(off, 0);
    }
}

// matplotlib masks a scatter point whose mapped value or size is not finite, with its
// coordinates: it is not drawn and takes no part in the data limits.
void MappedViewsTest::scatterPointsOfNoFiniteValueAreLeftOut()
{
    const double inf = std::numeric_limits<double>::infinity();
    for (const bool bySize : {false, true}) {
        Figure fig(3, 3, 100);
        Axes *ax = fig.add_subplot();
        const std::vector<double> x{0, 1, 2, 9}, y{0, 1, 2, 9};
        if (bySize)
            ax->scatter(x, y, {400, std::nan(""), 400, inf}, {0, 1, 2, 3});
        else
            ax->scatter(x, y, {400}, {0, inf, 2, -inf});
        QVERIFY2(ax->get_xlim().second < 3, qPrintable(QString::number(ax->get_xlim().second)));
        QVERIFY(ax->get_ylim().second < 3);
        const QImage img = renderFigure(fig, 100);
        const auto at = [&](double px, double py) {
            const auto [lo, hi] = ax->get_xlim();
            const auto [blo, bhi] = ax->get_ylim();
            const Bbox box = ax->get_position();
            return img.pixelColor(
                int(img.width() * (box.x0 + box.width() * (px - lo) / (hi - lo))),
                int(img.height() * (1 - (box.y0 + box.height() * (py - blo) / (bhi - blo)))));
        };
        QVERIFY(at(0, 0) != QColor(Qt::white));
        QCOMPARE(at(1, 1), QColor(Qt::white));
        QVERIFY(at(2, 2) != QColor(Qt::white));
    }
}

// The pixels a band touches, filled a few rows at a time, are those of one antialiased fill of
// the whole band cleared first (the way kept here), byte for byte: bands of random fields of up
// to thousands of cells, NaN cells among them, at scales from many cells a pixel to many pixels
// a cell, shifted by fractions, halves and whole pixels or not at all, some with every vertex
// on whole pixels (as snapped outlines are), some joined into outlines first.
void MappedViewsTest::bandPixelsAreThoseOfOneFillOfTheBand()
{
    const auto oneFill = [](const QPainterPath &path, const QTransform &device, QRgb colour) {
        TouchedPixels out;
        out.at = device.map(path).boundingRect().toAlignedRect();
        if (out.at.isEmpty())
            return out;
        out.image = QImage(out.at.size(), QImage::Format_ARGB32_Premultiplied);
        out.image.fill(Qt::transparent);
        {
            QPainter q(&out.image);
            q.setRenderHint(QPainter::Antialiasing);
            q.setTransform(device * QTransform::fromTranslate(-out.at.left(), -out.at.top()));
            q.fillPath(path, Qt::white);
        }
        for (int y = 0; y < out.image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(out.image.scanLine(y));
            for (int x = 0; x < out.image.width(); ++x)
                line[x] = qAlpha(line[x]) ? colour : 0;
        }
        return out;
    };
    uint64_t state = 5;
    const auto next = [&](uint64_t n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (state >> 33) % n;
    };
    const auto fraction = [&] { return double(next(1 << 20)) / double(1 << 20); };
    int compared = 0, failures = 0;
    for (int field = 0; field < 80; ++field) {
        const size_t cols = 3 + next(90), rows = 3 + next(70);
        std::vector<double> x(cols), y(rows), z(rows * cols);
        for (size_t c = 0; c < cols; ++c)
            x[c] = double(c);
        for (size_t r = 0; r < rows; ++r)
            y[r] = double(r);
        const double fr = 0.05 + 0.5 * fraction(), fc = 0.05 + 0.5 * fraction();
        for (size_t i = 0; i < z.size(); ++i) {
            z[i] = std::sin(fr * double(i / cols)) * std::cos(fc * double(i % cols));
            if (next(80) == 0)
                z[i] = NAN;
        }
        // Painter coordinates: many cells a pixel up to many pixels a cell, y down.
        const int kind = field % 4;
        const double scale = kind == 3 ? double(1 + next(6)) : std::exp(-3 + 6 * fraction());
        const double ox = kind == 3 ? double(next(20)) : 40 * fraction();
        const double oy = kind == 3 ? double(next(20)) : 40 * fraction();
        const double shifts[][2] = {
            {0, 0}, {-0.5, -0.5}, {7, 3}, {13 * fraction(), 9 * fraction()}};
        const double *shift = shifts[next(4)];
        const QTransform device = QTransform::fromTranslate(shift[0], shift[1]);
        for (const auto &[lo, hi] : std::vector<std::pair<double, double>>{
                 {-HUGE_VAL, -0.6}, {-0.6, -0.1}, {-0.1, 0.3}, {0.3, HUGE_VAL}}) {
            QPainterPath path;
            path.setFillRule(Qt::WindingFill);
            for (const ContourLine &poly : contourBand(x, y, z, lo, hi)) {
                for (size_t i = 0; i < poly.size(); ++i) {
                    QPointF at(ox + scale * poly[i].first,
                               oy + scale * (double(rows) - poly[i].second));
                    if (kind == 2)
                        at = QPointF(std::floor(at.x() + 0.5), std::ceil(at.y() - 0.5));
                    if (i == 0)
                        path.moveTo(at);
                    else
                        path.lineTo(at);
                }
                path.closeSubpath();
            }
            if (kind == 1 && path.elementCount() < 2000)
                path = path.simplified();
            // The view leaves an empty band out.
            if (path.isEmpty())
                continue;
            const QRgb colour = qPremultiply(qRgba(40, 90, 200, 160));
            const TouchedPixels want = oneFill(path, device, colour);
            const TouchedPixels got = touchedPixels(path, device, colour);
            ++compared;
            if (got.at != want.at || got.image != want.image) {
                ++failures;
                qWarning("field %d (%zu x %zu, kind %d, scale %g), band %g .. %g: %s", field, cols,
                         rows, kind, scale, lo, hi,
                         got.at != want.at ? "bounds differ" : "pixels differ");
            }
        }
    }
    QCOMPARE(failures, 0);
    QVERIFY(compared > 250);
}

// A band's cells split into groups kept apart, each simplified on its own, give the rings and
// pixels of the whole band simplified (the way kept here): hand-made cells a hair apart, touching
// at a corner, far apart and an island in a ring's hole, then bands of random fields of many
// islands, NaN cells among them, at several scales and shifts.
void MappedViewsTest::apartGroupsJoinAsTheWholeBandDoes()
{
    const auto rings = [](const QPainterPath &path) {
        std::vector<std::vector<std::pair<double, double>>> out;
        for (const QPolygonF &poly : path.toSubpathPolygons()) {
            auto &ring = out.emplace_back();
            for (const QPointF &at : poly)
                ring.emplace_back(at.x(), at.y());
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    int compared = 0, split = 0, failures = 0;
    const auto compare = [&](const QPainterPath &cells, const QTransform &device, const char *what,
                             int groupsWanted) {
        const std::vector<QPainterPath> groups = apartGroups(cells);
        int elements = 0;
        std::vector<QPainterPath> outlines;
        for (const QPainterPath &g : groups) {
            elements += g.elementCount();
            outlines.push_back(g.simplified());
        }
        const QPainterPath whole = snappedOutline({cells.simplified()}, device);
        const QPainterPath parts = snappedOutline(outlines, device);
        const QRgb colour = qPremultiply(qRgba(200, 40, 90, 255));
        const TouchedPixels want = touchedPixels(whole, device, colour);
        const TouchedPixels got = touchedPixels(parts, device, colour);
        ++compared;
        split += groups.size() > 1;
        const bool off = elements != cells.elementCount() || rings(whole) != rings(parts) ||
                         got.at != want.at || got.image != want.image ||
                         (groupsWanted > 0 && int(groups.size()) != groupsWanted);
        if (off) {
            ++failures;
            qWarning("%s: %zu groups, %d of %d elements, rings %s, pixels %s", what, groups.size(),
                     elements, cells.elementCount(),
                     rings(whole) == rings(parts) ? "same" : "differ",
                     got.image == want.image ? "same" : "differ");
        }
    };
    const auto square = [](QPainterPath &path, double x, double y, double side) {
        path.addPolygon(QPolygonF({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}));
        path.closeSubpath();
    };
    struct Case {
        const char *what;
        std::vector<std::array<double, 3>> squares; // x, y, side
        int groups;
    } cases[] = {
        {"a hair apart", {{10, 10, 4}, {14 + 1e-13, 10, 4}, {10, 14 + 3e-12, 4}}, 1},
        {"touching at a corner", {{10, 10, 4}, {14, 14, 4}}, 1},
        {"far apart", {{10, 10, 4}, {30, 10, 4}, {10, 30.5, 4}}, 3},
        {"an island in a hole",
         {{10, 10, 2},
          {12, 10, 2},
          {14, 10, 2},
          {10, 12, 2},
          {14, 12, 2},
          {10, 14, 2},
          {12, 14, 2},
          {14, 14, 2},
          {12.5, 12.5, 1}},
         2},
    };
    for (const Case &c : cases) {
        QPainterPath cells;
        cells.setFillRule(Qt::WindingFill);
        for (const auto &[x, y, side] : c.squares)
            square(cells, x, y, side);
        compare(cells, QTransform::fromTranslate(0.25, -0.5), c.what, c.groups);
    }

    uint64_t state = 11;
    const auto next = [&](uint64_t n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (state >> 33) % n;
    };
    const auto fraction = [&] { return double(next(1 << 20)) / double(1 << 20); };
    for (int field = 0; field < 120; ++field) {
        const size_t cols = 4 + next(80), rows = 4 + next(60);
        std::vector<double> x(cols), y(rows), z(rows * cols);
        for (size_t c = 0; c < cols; ++c)
            x[c] = double(c);
        for (size_t r = 0; r < rows; ++r)
            y[r] = double(r);
        const double fr = 0.2 + 1.2 * fraction(), fc = 0.2 + 1.2 * fraction();
        for (size_t i = 0; i < z.size(); ++i) {
            z[i] = std::sin(fr * double(i / cols)) * std::cos(fc * double(i % cols));
            if (next(60) == 0)
                z[i] = NAN;
        }
        const int kind = field % 3;
        const double scale = kind == 2 ? double(1 + next(8)) : std::exp(-1 + 4 * fraction());
        const double ox = 40 * fraction(), oy = 40 * fraction();
        const double shifts[][2] = {
            {0, 0}, {-0.5, -0.5}, {7, 3}, {13 * fraction(), 9 * fraction()}};
        const double *shift = shifts[next(4)];
        const QTransform device = QTransform::fromTranslate(shift[0], shift[1]);
        for (const auto &[lo, hi] : std::vector<std::pair<double, double>>{
                 {-HUGE_VAL, -0.8}, {-0.5, -0.1}, {0.35, 0.7}, {0.8, HUGE_VAL}}) {
            QPainterPath path;
            path.setFillRule(Qt::WindingFill);
            for (const ContourLine &poly : contourBand(x, y, z, lo, hi)) {
                for (size_t i = 0; i < poly.size(); ++i) {
                    const QPointF at(ox + scale * poly[i].first,
                                     oy + scale * (double(rows) - poly[i].second));
                    if (i == 0)
                        path.moveTo(at);
                    else
                        path.lineTo(at);
                }
                path.closeSubpath();
            }
            if (path.isEmpty() || path.elementCount() > 8 * 1024)
                continue;
            compare(path, device, "a random field's band", 0);
        }
    }
    QCOMPARE(failures, 0);
    QVERIFY(compared > 300);
    QVERIFY(split > 150);
}

QTEST_MAIN(MappedViewsTest)
#include "mappedviews_test.moc"
