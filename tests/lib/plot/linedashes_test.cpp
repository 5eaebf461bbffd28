// Dashed lines of any length and order: the line simplified as the renderers simplify it, the
// pattern running along its length from its start across every vertex, as Agg dashes it, and a
// million points drawn and exported with what is built bounded by the data.

#include "lib/parallel/pool.h"
#include "lib/plot/artistview.h"
#include "lib/plot/deferredfills_p.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "lib/plot/figureview.h"
#include "lib/plot/lineviews_p.h"

#include "fixture_p.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <tuple>

using namespace orvane::plot;

namespace {

// Sanitized builds (address or thread) reserve shadow memory and hold freed blocks in
// quarantine or history, so a memory bound knows every one of them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A line of /proc/self/status in bytes ("VmHWM": the resident peak since the last reset).
size_t statusBytes(const char *key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string want = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(want, 0) == 0)
            return size_t(std::strtoull(line.c_str() + want.size(), nullptr, 10)) << 10;
    return 0;
}

// The resident peak that `job` raises above what was resident before it, under a ceiling on
// the data segment (not under the address sanitizer, which reserves far more than it uses), so
// that a road that builds without bound ends in bad_alloc instead of taking the machine.
size_t peakGrowth(const std::function<void()> &job)
{
    std::ofstream("/proc/self/clear_refs") << "5";
    const size_t before = statusBytes("VmRSS");
    rlimit old{};
    const bool limited = !kSanitized && getrlimit(RLIMIT_DATA, &old) == 0;
    if (limited) {
        rlimit lim = old;
        lim.rlim_cur = statusBytes("VmData") + (size_t(2) << 30);
        setrlimit(RLIMIT_DATA, &lim);
    }
    try {
        job();
    } catch (const std::bad_alloc &) {
        if (limited)
            setrlimit(RLIMIT_DATA, &old);
        return SIZE_MAX;
    }
    if (limited)
        setrlimit(RLIMIT_DATA, &old);
    const size_t high = statusBytes("VmHWM");
    return high > before ? high - before : 0;
}

// The points of a fixture case, as tools/oracles/plot_linedashes.py makes them.
std::pair<std::vector<double>, std::vector<double>> casePoints(const std::string &order, size_t n,
                                                               uint32_t seed)
{
    std::vector<double> x(n), y(n);
    uint32_t s = seed;
    const auto next = [&] {
        s = 1664525u * s + 1013904223u;
        return double(s) / 4294967296.0;
    };
    if (order == "oneline") {
        for (size_t i = 0; i < n; ++i) {
            x[i] = 0.1 + 0.8 * next();
            y[i] = 0.25 + 0.5 * x[i];
        }
        return {x, y};
    }
    if (order == "random") {
        for (size_t i = 0; i < n; ++i) {
            x[i] = 0.05 + 0.9 * next();
            y[i] = 0.05 + 0.9 * next();
        }
        return {x, y};
    }
    for (size_t i = 0; i < n; ++i) {
        x[i] = 0.95 - 0.9 * double(i) / double(n - 1);
        y[i] = 0.5 + 0.4 * std::sin(9 * x[i]) * std::sin(2.3 * x[i] + 0.4);
    }
    if (order == "reversed")
        return {x, y};
    std::vector<double> zx(n), zy(n);
    for (size_t k = 0; k < n; ++k) {
        const size_t row = k % 2 ? n - 1 - k / 2 : k / 2;
        zx[k] = x[n - 1 - row];
        zy[k] = y[n - 1 - row];
    }
    return {zx, zy};
}

// The points of a simplification case, as tools/oracles/plot_simplify.py makes them.
QPolygonF simplifyCase(const std::string &kind, int n, uint32_t seed)
{
    uint32_t s = seed;
    const auto draw = [&] { return s = 1664525u * s + 1013904223u; };
    QPolygonF pts;
    if (kind == "reversed" || kind == "zigzag") {
        for (int i = 0; i < n; ++i)
            pts << QPointF((n - 1 - i) / 4.0, double(i) * (n - i) / 4096 + (draw() % 64) / 256.0);
        if (kind == "zigzag") {
            QPolygonF z;
            for (int k = 0; k < n; ++k)
                z << pts[k % 2 ? n - 1 - k / 2 : k / 2];
            pts = z;
        }
    } else if (kind == "folding") {
        for (int i = 0; i < n; ++i)
            pts << QPointF(i / 64.0, 100 + (draw() % 2048) / 64.0);
    } else if (kind == "oneline") {
        for (int i = 0; i < n; ++i) {
            const double x = 10 + (draw() % 1000) / 8.0;
            pts << QPointF(x, 20 + x / 2);
        }
    } else if (kind == "random") {
        for (int i = 0; i < n; ++i) {
            const double x = (draw() % 65536) / 128.0;
            pts << QPointF(x, (draw() % 65536) / 128.0);
        }
    } else if (kind == "lines") {
        // Runs of a few to a few dozen points back and forth along one line each.
        QPointF at(300, 300);
        while (pts.size() < n) {
            const double angle = (draw() % 6283) / 1000.0;
            const QPointF dir(std::cos(angle), std::sin(angle));
            const int count = 3 + int(draw() % 40);
            for (int k = 0; k < count; ++k)
                pts << at + dir * ((draw() % 4096) / 64.0 - 16);
            at = pts.back();
        }
    } else if (kind == "stairs") {
        for (int i = 0; i < n; ++i) {
            const double x = i / 2 + (i % 2 ? (draw() % 4) / 8.0 : 0.0);
            pts << QPointF(x, (i + 1) / 2 * 3 / 4.0);
            if (i % 97 == 0)
                pts << pts.back();
        }
    }
    return pts;
}

// The oracles' random walk: s = 1664525 s + 1013904223 (mod 2^32) from the seed, x = i, y the
// running sum of s / 2^32 - 0.5.
std::pair<std::vector<double>, std::vector<double>> seededWalk(size_t n, uint32_t s)
{
    std::vector<double> x(n), y(n);
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        s = 1664525u * s + 1013904223u;
        sum += double(s) / 4294967296.0 - 0.5;
        x[i] = double(i);
        y[i] = sum;
    }
    return {std::move(x), std::move(y)};
}

// The oracles' axes around a walk of n points: axis off, x 2 % past either end, y 5 % of its
// span past its extremes.
Axes *walkAxes(Figure &fig, const std::vector<double> &box, const std::vector<double> &y)
{
    const auto [lo, hi] = std::minmax_element(y.begin(), y.end());
    const double d = *hi - *lo, n = double(y.size());
    Axes *ax = fig.add_axes(Bbox::fromBounds(box[0], box[1], box[2], box[3]));
    ax->set_axis_off();
    ax->set_xlim(-0.02 * (n - 1), 1.02 * (n - 1));
    ax->set_ylim(*lo - 0.05 * d, *hi + 0.05 * d);
    return ax;
}

// Two pictures the same but for antialiased edges a few levels of coverage apart (as the other
// dense-line roads are held to).
bool nearlyEqual(const QImage &ours, const QImage &want, const std::string &name)
{
    qint64 sum = 0, off = 0, far = 0;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) {
            const int d = std::abs(qGray(ours.pixel(x, y)) - qGray(want.pixel(x, y)));
            sum += d;
            off += d > 32;
            far += d > 96;
        }
    const qint64 pixels = qint64(want.width()) * want.height();
    qInfo("%s: %.3f mean, %lld off by more than 32, %lld by more than 96", name.c_str(),
          double(sum) / double(pixels), off, far);
    return sum < 3 * pixels && off * 50 < pixels && far * 200 < pixels;
}

} // namespace

class LineDashesTest : public QObject {
    Q_OBJECT
private slots:
    void linesInAnyOrderDashAsMatplotlibs();
    void longWalksLieWhereMatplotlibsDo();
    void longPathsSimplifyAsMatplotlibs();
    void longSolidLinesExportMatplotlibsVertices();
    void dashesRunOnAcrossManyVertices_data();
    void dashesRunOnAcrossManyVertices();
    void millionPointDashedLinesDrawAndExportInBounds();
};

namespace {

// Every polyline's points of an SVG, moved by its group's shift.
std::vector<QPointF> svgVertices(const QByteArray &file)
{
    std::vector<QPointF> svg;
    QPointF shift;
    static const QRegularExpression token(
        R"re(transform="matrix\(1,0,0,1,([-0-9.e]+),([-0-9.e]+)\)"|<polyline[^>]*points="([^"]*)")re");
    for (auto it = token.globalMatch(QString::fromUtf8(file)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength(3) == 0) {
            shift = QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
            continue;
        }
        for (const QString &pair : m.captured(3).split(' ', Qt::SkipEmptyParts)) {
            const QStringList xy = pair.split(',');
            svg.push_back(QPointF(xy[0].toDouble(), xy[1].toDouble()) + shift);
        }
    }
    return svg;
}

// The longest subpath of a PDF's inflated streams (the page is y down, as the SVG).
std::vector<QPointF> pdfVertices(const QByteArray &file)
{
    std::vector<QPointF> pdf;
    static const QRegularExpression subpath(R"(\S+ \S+ m\s+(?:\S+ \S+ l\s+)*)");
    static const QRegularExpression vertex(R"((\S+) (\S+) [ml])");
    for (qsizetype at = 0; (at = file.indexOf("stream\n", at)) >= 0;) {
        at += 7;
        const qsizetype end = file.indexOf("endstream", at);
        const qsizetype dict = file.lastIndexOf("<<", at);
        if (!file.mid(dict, at - dict).contains("/FlateDecode"))
            continue;
        QByteArray packed = file.mid(at, end - at);
        const quint32 room = quint32(packed.size()) * 16;
        const char size[4] = {char(room >> 24), char(room >> 16 & 255), char(room >> 8 & 255),
                              char(room & 255)};
        packed.prepend(size, 4);
        const QString ops = QString::fromLatin1(qUncompress(packed));
        for (auto it = subpath.globalMatch(ops); it.hasNext();) {
            std::vector<QPointF> pts;
            for (auto v = vertex.globalMatch(it.next().captured()); v.hasNext();) {
                const QRegularExpressionMatch m = v.next();
                pts.push_back(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()));
            }
            if (pts.size() > pdf.size())
                pdf = std::move(pts);
        }
    }
    return pdf;
}

} // namespace

// Lines of a thousand points and more in random, reversed and zig-zag order and back and forth
// along one line, dashed, dotted and dash-dotted, and one solid, against matplotlib's Agg
// pictures of the same figures.
void LineDashesTest::linesInAnyOrderDashAsMatplotlibs()
{
    const nlohmann::json &fx = orvane::test::plotFixture("linedashes.json");
    const double dpi = fx["dpi"].get<double>();
    std::string failed;
    for (const nlohmann::json &c : fx["cases"]) {
        const std::string name = c["name"].get<std::string>();
        const auto [x, y] = casePoints(c["order"].get<std::string>(), c["points"].get<size_t>(),
                                       c["seed"].get<uint32_t>());
        Figure fig(c["inches"][0].get<double>(), c["inches"][1].get<double>(), dpi);
        Axes *ax = fig.add_axes(Bbox::fromBounds(0, 0, 1, 1));
        ax->set_xlim(0, 1);
        ax->set_ylim(0, 1);
        ax->set_axis_off();
        Line2D *line = ax->plot(x, y);
        line->color = toRgba("k");
        line->linestyle = c["linestyle"].get<std::string>();
        line->linewidth = c["linewidth"].get<double>();
        const QImage ours = renderFigure(fig, dpi);
        const QImage want(
            QString::fromStdString(orvane::test::dataPath("plot/linedashes/" + name + ".png")));
        QCOMPARE(ours.size(), want.size());
        if (const char *shots = std::getenv("ORVANE_SHOTS"))
            ours.save(QString("%1/linedashes-%2.png").arg(shots, name.c_str()));
        if (!nearlyEqual(ours, want, name))
            failed += " " + name;
    }
    QVERIFY2(failed.empty(), failed.c_str());
}

// Long thick random walks, dashed, dotted and solid, against Agg's pictures of them where Agg
// itself puts them: half a pixel off costs a few levels over the whole picture, where the
// strokes alone differ by a fraction of one. The longest is also shown, stroked by the worker.
// In a box whose edges fall between pixels the dashes keep to the box's exact height: on the
// whole pixels the rect is laid out on, they drifted along the walk.
void LineDashesTest::longWalksLieWhereMatplotlibsDo()
{
    const nlohmann::json &fx = orvane::test::plotFixture("walkdashes.json");
    const double dpi = fx["dpi"].get<double>();
    std::string failed;
    for (const nlohmann::json &c : fx["cases"]) {
        const std::string name = c["name"].get<std::string>();
        const size_t n = c["points"].get<size_t>();
        const auto [x, y] = seededWalk(n, c["seed"].get<uint32_t>());
        auto fig = std::make_shared<Figure>(fx["inches"][0].get<double>(),
                                            fx["inches"][1].get<double>(), dpi);
        Axes *ax = walkAxes(*fig, c["box"].get<std::vector<double>>(), y);
        Line2D *line = ax->plot(x, y);
        line->color = toRgba("k");
        line->linestyle = c["linestyle"].get<std::string>();
        line->linewidth = fx["linewidth"].get<double>();
        std::vector<std::pair<std::string, QImage>> pictures{{name, renderFigure(*fig, dpi)}};
        if (n >= size_t(DeferredFills::kFewestStrokeVertices)) {
            // Shown, the view strokes the run on its worker.
            FigureView view;
            view.resize(fig->widthPixels(), fig->heightPixels());
            view.setFigure(fig);
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            view.rebuild();
            view.repaint();
            const auto *fills = view.findChild<DeferredFills *>();
            QVERIFY(fills && fills->leftOut() > 0);
            QVERIFY(QTest::qWaitFor([&] { return !DeferredFills::busyIn(view); }, 60000));
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            pictures.emplace_back(name + " shown", view.grab().toImage());
        }
        const QImage want(
            QString::fromStdString(orvane::test::dataPath("plot/walkdashes/" + name + ".png")));
        for (const auto &[what, ours] : pictures) {
            QCOMPARE(ours.size(), want.size());
            if (const char *shots = std::getenv("ORVANE_SHOTS"))
                ours.save(QString("%1/walkdashes-%2.png").arg(shots, what.c_str()));
            qint64 levels = 0;
            for (int py = 0; py < want.height(); ++py)
                for (int px = 0; px < want.width(); ++px)
                    levels += std::abs(qGray(ours.pixel(px, py)) - qGray(want.pixel(px, py)));
            if (!nearlyEqual(ours, want, what) || levels > qint64(want.width()) * want.height())
                failed += " " + what;
        }
    }
    QVERIFY2(failed.empty(), failed.c_str());
}

// The vertices kept of long lines folding, going back and forth along one line, in random and
// zig-zag order, with repeated points: the same as matplotlib keeps, in the same order.
void LineDashesTest::longPathsSimplifyAsMatplotlibs()
{
    const nlohmann::json &fx = orvane::test::plotFixture("simplify.json");
    QCOMPARE(fx["threshold"].get<double>(), kPathSimplifyThreshold);
    for (const nlohmann::json &c : fx["cases"]) {
        const std::string kind = c["kind"].get<std::string>();
        const QPolygonF kept = mergedAlongDirections(
            simplifyCase(kind, c["points"].get<int>(), c["seed"].get<uint32_t>()));
        const auto want = c["kept"].get<std::vector<std::pair<double, double>>>();
        QVERIFY2(size_t(kept.size()) == want.size(), qPrintable(QString("%1: %2 kept, %3 wanted")
                                                                    .arg(kind.c_str())
                                                                    .arg(kept.size())
                                                                    .arg(want.size())));
        for (size_t i = 0; i < want.size(); ++i)
            QVERIFY2(kept[qsizetype(i)] == QPointF(want[i].first, want[i].second),
                     qPrintable(QString("%1: vertex %2").arg(kind.c_str()).arg(i)));
    }
    // A long line is merged in parts on the pool: the same vertices as one pass in order.
    for (const char *kind : {"folding", "zigzag", "oneline", "random", "lines"}) {
        const QPolygonF run = simplifyCase(kind, 600000, 17);
        QPolygonF inOrder;
        orvane::parallel::run(1, [&](size_t) { inOrder = mergedAlongDirections(run); });
        const QPolygonF inParts = mergedAlongDirections(run);
        QVERIFY2(inParts.size() == inOrder.size(), kind);
        QVERIFY2(std::memcmp(inParts.constData(), inOrder.constData(),
                             size_t(inOrder.size()) * sizeof(QPointF)) == 0,
                 kind);
    }
}

void LineDashesTest::longSolidLinesExportMatplotlibsVertices()
{
    // A vector file lists every vertex: a long solid line holds the ones matplotlib writes.
    const nlohmann::json &fx = orvane::test::plotFixture("vectorlines.json");
    const double dpi = fx["dpi"].get<double>();
    QTemporaryDir dir;
    for (const nlohmann::json &c : fx["cases"]) {
        const std::string name = c["name"].get<std::string>();
        const size_t n = c["points"].get<size_t>();
        const auto [x, y] = seededWalk(n, c["seed"].get<uint32_t>());
        Figure fig(fx["inches"][0].get<double>(), fx["inches"][1].get<double>(), dpi);
        Axes *ax = walkAxes(fig, {0, 0, 1, 1}, y);
        Line2D *line = ax->plot(x, y);
        line->color = toRgba("k");
        line->linewidth = fx["linewidth"].get<double>();
        auto written = [&](const char *format) {
            const QString path = dir.filePath(QString("%1.%2").arg(name.c_str(), format));
            const ExportResult r = saveFigure(fig, path.toStdString());
            QFile f(path);
            if (!r.success || !f.open(QIODevice::ReadOnly))
                qFatal("cannot write %s: %s", qPrintable(path), r.message.c_str());
            return f.readAll();
        };
        const std::vector<QPointF> svg = svgVertices(written("svg"));
        const std::vector<QPointF> pdf = pdfVertices(written("pdf"));
        const nlohmann::json &want = c["vertices"];
        // The PDF writes thousandths of a point.
        for (const auto &[format, ours, within] :
             {std::tuple{"svg", &svg, 1e-4}, std::tuple{"pdf", &pdf, 6e-4}}) {
            const QString what = QString("%1 %2").arg(name.c_str(), format);
            QVERIFY2(ours->size() == want.size(),
                     qPrintable(QString("%1: %2 vertices, matplotlib %3")
                                    .arg(what)
                                    .arg(ours->size())
                                    .arg(want.size())));
            for (size_t i = 0; i < ours->size(); ++i) {
                const QPointF q = (*ours)[i];
                const double wx = want[i][0].get<double>(), wy = want[i][1].get<double>();
                QVERIFY2(std::abs(q.x() - wx) < within && std::abs(q.y() - wy) < within,
                         qPrintable(QString("%1: vertex %2 at (%3, %4), matplotlib (%5, %6)")
                                        .arg(what)
                                        .arg(i)
                                        .arg(q.x(), 0, 'g', 10)
                                        .arg(q.y(), 0, 'g', 10)
                                        .arg(wx, 0, 'g', 10)
                                        .arg(wy, 0, 'g', 10)));
            }
        }
    }
}

// A long run in any order, then a straight stretch along the row y = 400 from x = 20: there each
// column of the row's coverage is the share of it under the pattern's dashes, the pattern
// going on from the length of all that came before (after a gap, from the stretch's start).
void LineDashesTest::dashesRunOnAcrossManyVertices_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QVector<qreal>>("pattern");
    QTest::addColumn<qreal>("offset");
    QTest::addColumn<bool>("gap");
    const QVector<qreal> dashed = dashPattern("--"), dotted = dashPattern(":");
    QTest::newRow("random, dashed") << "random" << dashed << 0.0 << false;
    QTest::newRow("zig-zag, dotted") << "zigzag" << dotted << 0.0 << false;
    QTest::newRow("small steps, custom with an offset")
        << "steps" << QVector<qreal>{5, 2, 1, 2, 0.5, 3} << 1.3 << false;
    QTest::newRow("random, dash-dot, after a gap") << "random" << dashPattern("-.") << 0.0 << true;
}

void LineDashesTest::dashesRunOnAcrossManyVertices()
{
    QFETCH(QString, order);
    QFETCH(QVector<qreal>, pattern);
    QFETCH(qreal, offset);
    QFETCH(bool, gap);
    const double width = 3;
    QPolygonF lead, stretch;
    uint32_t s = 3;
    const auto draw = [&] { return (s = 1664525u * s + 1013904223u) / 4294967296.0; };
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        if (order == "random")
            lead << QPointF(20 + 600 * draw(), 20 + 280 * draw());
        else if (order == "zigzag")
            lead << QPointF(i % 2 ? 620 : 20, 20 + 280.0 * i / n);
        else
            lead << QPointF(320 + 250 * std::cos(i * 1e-4), 160 + 130 * std::sin(i * 1e-4));
    }
    // Uneven steps along the row.
    for (double x = 20; x < 620; x += 0.05 + 0.5 * draw())
        stretch << QPointF(x, 400);
    stretch << QPointF(620, 400);
    QPolygonF run = gap ? stretch : lead + stretch;
    double before = 0;
    if (!gap)
        for (qsizetype i = 1; i < lead.size() + 1; ++i)
            before += std::hypot(run[i].x() - run[i - 1].x(), run[i].y() - run[i - 1].y());
    QImage img(640, 480, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(Qt::black, width);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setDashPattern(pattern);
        pen.setDashOffset(offset);
        p.setPen(pen);
        QVERIFY(gap ? strokeCoverage(&p, pen, lead) : true);
        QVERIFY(strokeCoverage(&p, pen, run));
    }
    double period = 0;
    for (qreal d : pattern)
        period += d * width;
    // Whether the point `along` the run is under a dash.
    const auto dashedAt = [&](double along) {
        double t = std::fmod(along + offset * width, period);
        for (qsizetype k = 0; k < pattern.size(); ++k) {
            t -= pattern[k] * width;
            if (t < 0)
                return k % 2 == 0;
        }
        return false;
    };
    // Row 399 lies wholly inside the stroke's width; the columns near the stretch's start are
    // left to the join there.
    const int steps = 512;
    for (int c = 40; c < 600; ++c) {
        double share = 0;
        for (int k = 0; k < steps; ++k)
            share += dashedAt(before + (c + (k + 0.5) / steps - 20)) ? 1.0 / steps : 0.0;
        const double got = (255 - qGray(img.pixel(c, 399))) / 255.0;
        QVERIFY2(
            std::fabs(got - share) <= 0.1,
            qPrintable(
                QString("column %1: %2 covered, %3 under the dashes").arg(c).arg(got).arg(share)));
    }
}

// A dashed line of a million points in random order: the mask strokes it, the shown view
// leaves it to its worker and draws it when it lands, and PNG, SVG and PDF exports write it,
// each raising the resident peak by a small multiple of the data at most, and the vector files
// hold the path once with its dash array (the viewer dashes it).
void LineDashesTest::millionPointDashedLinesDrawAndExportInBounds()
{
    const size_t n = 1000000;
    std::vector<double> x(n), y(n);
    uint32_t s = 11;
    for (size_t i = 0; i < n; ++i) {
        s = 1664525u * s + 1013904223u;
        x[i] = double(s % n) * 1e-4;
        y[i] = std::sin(x[i]) + 0.1 * std::sin(double(s % n) * 0.37);
    }
    // Data: two doubles a point. Sanitized builds hold freed blocks in quarantine.
    const size_t data = n * 2 * sizeof(double);
    const size_t bound = 12 * data + (kSanitized ? size_t(1) << 30 : 0);
    // The message owns its bytes: a pointer into a temporary would dangle by the time
    // QVERIFY2 reads it.
    const auto within = [&](size_t grew, const char *what) {
        return QString("%1 raised the resident peak by %2 MB")
            .arg(what)
            .arg(grew == SIZE_MAX ? -1.0 : double(grew) / 1e6)
            .toLocal8Bit();
    };
    {
        // The mask takes the dashed run, whatever its order.
        QImage img(320, 240, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(QColor(31, 119, 180), 2.08);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setDashPattern(dashPattern("--"));
        p.setPen(pen);
        QPolygonF run(static_cast<qsizetype>(n));
        for (size_t i = 0; i < n; ++i)
            run[qsizetype(i)] = QPointF(30 + 26 * x[i], 120 - 90 * y[i]);
        QVERIFY(strokeCoverage(&p, pen, run));
    }
    auto fig = std::make_shared<Figure>(4, 3, 80);
    Axes *ax = fig->subplots(1, 1).front();
    ax->plot(x, y, "--");
    ax->set_axis_off();
    // Shown: the view leaves the line to its worker and draws it once it lands.
    size_t grew = peakGrowth([&] {
        FigureView view;
        view.resize(fig->widthPixels(), fig->heightPixels());
        view.setFigure(fig);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.rebuild();
        view.repaint();
        const auto *fills = view.findChild<DeferredFills *>();
        QVERIFY(fills && fills->leftOut() > 0);
        QVERIFY(QTest::qWaitFor([&] { return !DeferredFills::busyIn(view); }, 60000));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QImage shot = view.grab().toImage();
        qsizetype inked = 0;
        for (int py = 0; py < shot.height(); ++py)
            for (int px = 0; px < shot.width(); ++px)
                inked += qGray(shot.pixel(px, py)) < 200;
        QVERIFY(inked * 4 > qsizetype(shot.width()) * shot.height());
    });
    QVERIFY2(grew < bound, within(grew, "the shown view").constData());
    QTemporaryDir dir;
    for (const char *format : {"png", "svg", "pdf"}) {
        const QString path = dir.filePath(QString("line.") + format);
        ExportResult r;
        grew = peakGrowth([&] { r = saveFigure(*fig, path.toStdString()); });
        QVERIFY2(r.success, r.message.c_str());
        QVERIFY2(grew < bound, within(grew, format).constData());
        // Some 20 bytes of text a point: the path written once.
        if (std::strcmp(format, "png") != 0)
            QVERIFY2(QFileInfo(path).size() < qint64(32 * n),
                     qPrintable(QString("%1: %2 bytes").arg(format).arg(QFileInfo(path).size())));
    }
}

QTEST_MAIN(LineDashesTest)
#include "linedashes_test.moc"
