// Frames, ticks and grid lines where Agg draws them: snapped onto its pixel grid from the axes'
// unrounded box, bar edges, event segments, reference lines, default scatters' edges, a line's
// markers and a scatter's (rounded to pixels or at their exact points, as matplotlib's two routes
// put them), against matplotlib's pictures of the same figures without text; and a PDF page as
// large as the figure to the fraction of a point.

#include "lib/plot/export.h"
#include "lib/plot/figure.h"

#include "fixture_p.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <functional>
#include <map>
#include <tuple>

using namespace orvane::plot;

namespace {

Axes *frame(Figure &fig)
{
    Axes *ax = fig.add_subplot();
    ax->set_xlim(-0.1, 1);
    ax->set_ylim(0, 1);
    return ax;
}

using Marked = std::tuple<std::string, std::vector<double>, std::vector<double>>;

// The marker kinds and places of the markers and scatters cases.
const std::vector<Marked> &marked()
{
    static const std::vector<Marked> places{{"s", {0.37, 1.21, 2.66}, {0.55, 1.37, 2.18}},
                                            {"+", {0.83, 1.66, 3.07}, {2.41, 0.93, 1.62}},
                                            {"o", {0.52, 2.12, 3.43}, {1.83, 2.62, 0.41}}};
    return places;
}

// The figures of tools/oracles/plot_pixelgrid.py.
const std::map<std::string, std::function<Axes *(Figure &)>> &cases()
{
    static const std::map<std::string, std::function<Axes *(Figure &)>> made{
        {"frame", frame},
        {"grid",
         [](Figure &fig) {
             Axes *ax = frame(fig);
             ax->grid(true);
             return ax;
         }},
        {"inticks",
         [](Figure &fig) {
             Axes *ax = fig.add_axes(Bbox::fromBounds(0.1234, 0.1567, 0.7, 0.65));
             ax->set_xlim(0, 3);
             ax->set_ylim(-1, 2);
             for (Spine &s : ax->spines)
                 s.linewidth = 2.0;
             for (Axis *a : {&ax->xaxis, &ax->yaxis}) {
                 a->tickDirection = "in";
                 a->majorTickLength = 6;
                 a->majorTickWidth = 1.5;
             }
             return ax;
         }},
        {"bars",
         [](Figure &fig) {
             Axes *ax = fig.add_axes(Bbox::fromBounds(0.1, 0.1, 0.8, 0.8));
             for (Rectangle *r : ax->bar({0.3, 1.37, 2.61}, {1.23, 2.71, 1.9}, 0.55, {}, "center",
                                         toRgba("0.6"))) {
                 r->edgecolor = toRgba("k");
                 r->linewidth = 1.0;
             }
             ax->bar({3.5}, {2.2}, 0.43, {}, "center", toRgba("0.3"));
             ax->set_xlim(0, 4);
             ax->set_ylim(0, 3);
             return ax;
         }},
        {"events",
         [](Figure &fig) {
             Axes *ax = fig.add_axes(Bbox::fromBounds(0.1, 0.1, 0.8, 0.8));
             ax->eventplot({{0.37, 1.21, 2.66}}, "horizontal", {1.5}, {1.3}, {toRgba("k")});
             ax->eventplot({{0.77, 2.33}}, "vertical", {3.1}, {1.1}, {toRgba("k")});
             ax->set_xlim(0, 4);
             ax->set_ylim(0, 3);
             return ax;
         }},
        {"markers",
         [](Figure &fig) {
             Axes *ax = fig.add_axes(Bbox::fromBounds(0.1, 0.1, 0.8, 0.8));
             for (const auto &[marker, x, y] : marked()) {
                 Line2D *l = ax->plot(x, y);
                 l->marker = marker;
                 l->linestyle = "None";
                 l->color = toRgba("k");
             }
             ax->set_xlim(0, 4);
             ax->set_ylim(0, 3);
             return ax;
         }},
        {"scatters",
         [](Figure &fig) {
             Axes *ax = fig.add_axes(Bbox::fromBounds(0.1, 0.1, 0.8, 0.8));
             const std::vector<Rgba> shades{toRgba("k"), toRgba("0.4"), toRgba("0.7")};
             const std::pair<const char *, std::vector<Rgba>> looks[] = {
                 {"o", {toRgba("k")}}, {"o", shades}, {"s", shades}};
             for (size_t k = 0; k < 3; ++k) {
                 const auto &[ignored, x, y] = marked()[k];
                 Scatter *sc = ax->scatter(x, y, {30.0});
                 sc->marker = looks[k].first;
                 sc->facecolors = looks[k].second;
                 sc->edgecolors = {Rgba{0, 0, 0, 0}};
             }
             ax->set_xlim(0, 4);
             ax->set_ylim(0, 3);
             return ax;
         }},
        {"edged",
         [](Figure &fig) {
             Axes *ax = fig.add_axes(Bbox::fromBounds(0.1, 0.1, 0.8, 0.8));
             ax->scatter(std::get<1>(marked()[0]), std::get<2>(marked()[0]))->facecolors = {
                 toRgba("0.3")};
             ax->scatter(std::get<1>(marked()[2]), std::get<2>(marked()[2]), {}, {0.1, 0.5, 0.9},
                         "gray");
             ax->set_xlim(0, 4);
             ax->set_ylim(0, 3);
             return ax;
         }},
        {"reflines",
         [](Figure &fig) {
             Axes *ax = fig.add_axes(Bbox::fromBounds(0.1, 0.1, 0.8, 0.8));
             ax->axhline(1.37, 0, 1, toRgba("k"))->linewidth = 1.0;
             ax->axvline(2.61, 0, 1, toRgba("k"))->linewidth = 1.0;
             ax->axhline(0.55, 0.2, 0.7, toRgba("k"))->linewidth = 2.0;
             ax->axvline(1.21, 0, 1, toRgba("0.4"))->linewidth = 1.5;
             ax->set_xlim(0, 4);
             ax->set_ylim(0, 3);
             return ax;
         }},
    };
    return made;
}

// The mean and largest difference of two grey pictures, in levels.
std::pair<double, int> difference(const QImage &ours, const QImage &want)
{
    qint64 sum = 0;
    int most = 0;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) {
            const int d = std::abs(qGray(ours.pixel(x, y)) - qGray(want.pixel(x, y)));
            sum += d;
            most = std::max(most, d);
        }
    return {double(sum) / (double(want.width()) * want.height()), most};
}

// A case's figure, tick labels left out.
std::unique_ptr<Figure> caseFigure(const nlohmann::json &fx, const std::string &name)
{
    auto fig = std::make_unique<Figure>(fx["inches"][0].get<double>(),
                                        fx["inches"][1].get<double>(), fx["dpi"].get<double>());
    Axes *ax = cases().at(name)(*fig);
    ax->xaxis.majorFormatter = std::make_unique<NullFormatter>();
    ax->yaxis.majorFormatter = std::make_unique<NullFormatter>();
    return fig;
}

} // namespace

class PixelGridTest : public QObject {
    Q_OBJECT
private slots:
    void framesAndTicksLieOnAggsPixels();
    void pdfMarksLieWhereMatplotlibsDo();
    void pdfPageIsTheFiguresSizeInPoints();
    void svgMarkersStandAtTheirExactPoints();
};

// Each picture within a fraction of a level of matplotlib's on average and nowhere a line's
// width apart: a spine, tick or edge a pixel off differs by the full ink of a line, where the
// two rasterisers' rims of a circle differ by up to 30 levels.
void PixelGridTest::framesAndTicksLieOnAggsPixels()
{
    const nlohmann::json &fx = orvane::test::plotFixture("pixelgrid.json");
    const double dpi = fx["dpi"].get<double>();
    std::string failed;
    for (const nlohmann::json &c : fx["cases"]) {
        const std::string name = c["name"].get<std::string>();
        const QImage ours = renderFigure(*caseFigure(fx, name), dpi);
        const QImage want(
            QString::fromStdString(orvane::test::dataPath("plot/pixelgrid/" + name + ".png")));
        QCOMPARE(ours.size(), want.size());
        if (const char *shots = std::getenv("ORVANE_SHOTS"))
            ours.save(QString("%1/pixelgrid-%2.png").arg(shots, name.c_str()));
        const auto [mean, most] = difference(ours, want);
        qInfo("%s: %.3f mean, %d most", name.c_str(), mean, most);
        // A stroked circle's rim (the edged scatters) differs by up to 35.
        if (mean > 0.15 || most > (name == "edged" ? 36 : 32))
            failed += " " + name;
    }
    QVERIFY2(failed.empty(), failed.c_str());
}

// The same figures' PDFs, both drawn by poppler at 100 dpi (which itself snaps thin strokes to
// whole pixels, so a line a tenth of a point off may move a whole row). The frame, ticks,
// grid, reference lines and markers stand where matplotlib's do; the bars' data still map to
// the rect's whole points, up to a third of a point off at the far side, which the wider bound
// allows for.
void PixelGridTest::pdfMarksLieWhereMatplotlibsDo()
{
    const nlohmann::json &fx = orvane::test::plotFixture("pixelgrid.json");
    const int dpi = int(fx["dpi"].get<double>());
    QTemporaryDir dir;
    std::string failed;
    for (const nlohmann::json &c : fx["cases"]) {
        const std::string name = c["name"].get<std::string>();
        const QString pdf = dir.filePath(QString::fromStdString(name) + ".pdf");
        const ExportResult done = saveFigure(*caseFigure(fx, name), pdf.toStdString());
        QVERIFY2(done.success, done.message.c_str());
        QProcess proc;
        proc.start("pdftoppm", {"-r", QString::number(dpi), "-gray", "-png", "-singlefile", pdf,
                                dir.filePath("page")});
        QVERIFY2(proc.waitForFinished(60000) && proc.exitCode() == 0,
                 proc.readAllStandardError().constData());
        const QImage ours(dir.filePath("page.png"));
        const QImage want(
            QString::fromStdString(orvane::test::dataPath("plot/pixelgrid/" + name + "-pdf.png")));
        QCOMPARE(ours.size(), want.size());
        if (const char *shots = std::getenv("ORVANE_SHOTS"))
            ours.save(QString("%1/pixelgrid-%2-pdf.png").arg(shots, name.c_str()));
        const auto [mean, most] = difference(ours, want);
        qint64 far = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                far += std::abs(qGray(ours.pixel(x, y)) - qGray(want.pixel(x, y))) > 64;
        qInfo("%s pdf: %.3f mean, %d most, %lld pixels off by more than 64", name.c_str(), mean,
              most, far);
        const bool dataMapped = name == "bars";
        if (dataMapped ? mean > 1.5 : mean > 0.05 || far > 8)
            failed += " " + name;
    }
    QVERIFY2(failed.empty(), failed.c_str());
}

void PixelGridTest::pdfPageIsTheFiguresSizeInPoints()
{
    const nlohmann::json &pdf = orvane::test::plotFixture("pixelgrid.json")["pdf"];
    Figure fig(pdf["inches"][0].get<double>(), pdf["inches"][1].get<double>(), 100);
    frame(fig);
    QTemporaryDir dir;
    const QString path = dir.filePath("page.pdf");
    const ExportResult done = saveFigure(fig, path.toStdString());
    QVERIFY2(done.success, done.message.c_str());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch m = QRegularExpression(R"(/MediaBox \[([-0-9. ]+)\])")
                                          .match(QString::fromLatin1(file.readAll()));
    QVERIFY(m.hasMatch());
    const QStringList box = m.captured(1).split(' ', Qt::SkipEmptyParts);
    QCOMPARE(box.size(), 4);
    for (int i = 0; i < 4; ++i)
        QVERIFY2(std::abs(box[i].toDouble() - pdf["mediabox"][size_t(i)].get<double>()) < 1e-3,
                 qPrintable(m.captured(1)));
}

// matplotlib writes each marker of an SVG at its exact point; a place rounded to whole points
// stands up to a point off.
void PixelGridTest::svgMarkersStandAtTheirExactPoints()
{
    const nlohmann::json &fx = orvane::test::plotFixture("pixelgrid.json");
    const nlohmann::json &svg = fx["svg"];
    Figure fig(fx["inches"][0].get<double>(), fx["inches"][1].get<double>(),
               fx["dpi"].get<double>());
    Axes *ax = fig.add_axes(Bbox::fromBounds(0.1, 0.1, 0.8, 0.8));
    const std::vector<double> x = svg["x"].get<std::vector<double>>();
    std::vector<double> y = svg["y"].get<std::vector<double>>();
    Line2D *l = ax->plot(x, y, "o");
    l->color = toRgba("k");
    for (double &v : y)
        v = 3 - v;
    ax->scatter(x, y, {20.0})->facecolors = {toRgba("0.5")};
    ax->set_xlim(0, 4);
    ax->set_ylim(0, 3);
    QTemporaryDir dir;
    const QString path = dir.filePath("marks.svg");
    const ExportResult done = saveFigure(fig, path.toStdString());
    QVERIFY2(done.success, done.message.c_str());
    if (const char *shots = std::getenv("ORVANE_SHOTS"))
        QFile::copy(path, QString("%1/pixelgrid-marks.svg").arg(shots));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Each <use> where it lands: its x, y moved by its group's shift.
    std::map<QString, std::vector<QPointF>> uses;
    QPointF shift;
    QRegularExpressionMatchIterator it =
        QRegularExpression(
            R"re(transform="matrix\(1,0,0,1,([-0-9.e]+),([-0-9.e]+)\)"|<use xlink:href="#([^"]+)" x="([-0-9.e]+)" y="([-0-9.e]+)")re")
            .globalMatch(QString::fromUtf8(file.readAll()));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength(3) == 0)
            shift = QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
        else
            uses[m.captured(3)].push_back(
                QPointF(m.captured(4).toDouble(), m.captured(5).toDouble()) + shift);
    }
    QCOMPARE(uses.size(), size_t(2));
    double worst = 0;
    // The scatter (a collection) is drawn first.
    for (const auto &[want, id] : {std::pair{"scatter", "mk0"}, std::pair{"line", "mk1"}}) {
        const std::vector<QPointF> &got = uses[id];
        QCOMPARE(got.size(), svg[want].size());
        for (size_t i = 0; i < got.size(); ++i)
            worst = std::max({worst, std::abs(got[i].x() - svg[want][i][0].get<double>()),
                              std::abs(got[i].y() - svg[want][i][1].get<double>())});
    }
    QVERIFY2(worst < 0.01, qPrintable(QString("a marker %1 pt off").arg(worst)));
}

QTEST_MAIN(PixelGridTest)
#include "pixelgrid_test.moc"
