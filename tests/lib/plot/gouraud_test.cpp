// Gouraud-shaded meshes against matplotlib's Agg pictures of the same meshes
// (tools/oracles/plot_gouraud.py), in PNG and as the PDF's and SVG's own shadings, the
// shadings' grids as matplotlib reads them, and a mesh too large to draw refused before
// anything is made.

#include "lib/plot/export.h"
#include "lib/plot/figure.h"

#include "fixture_p.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

using namespace orvane::plot;

namespace {

std::vector<double> fixtureValues(const nlohmann::json &fx)
{
    std::vector<double> c;
    for (const nlohmann::json &row : fx["c"])
        for (const nlohmann::json &v : row)
            c.push_back(v.get<double>());
    return c;
}

// The mean and largest channel difference, in levels, and the pixels off by more than 8.
struct Difference {
    double mean = 0;
    int most = 0;
    qint64 far = 0;
};

Difference difference(const QImage &ours, const QImage &want)
{
    Difference r;
    qint64 sum = 0;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) {
            const QRgb a = ours.pixel(x, y), b = want.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            sum += d;
            r.most = std::max(r.most, d);
            r.far += d > 8;
        }
    r.mean = double(sum) / (double(want.width()) * want.height());
    return r;
}

} // namespace

class GouraudTest : public QObject {
    Q_OBJECT
private slots:
    void drawnAsAggDrawsIt();
    void vectorFilesHoldTheirShading_data();
    void vectorFilesHoldTheirShading();
    void manyTrianglesStayAnImage();
    void shadingsReadTheirGrids();
    void aZoomIntoOneCellDrawsIt();
};

// Within a level or two where Agg's fixed-point steps and ours round apart; a triangle out of
// place or a colour from the wrong corner costs tens.
void GouraudTest::drawnAsAggDrawsIt()
{
    const nlohmann::json &fx = orvane::test::plotFixture("gouraud.json");
    const std::vector<double> c = fixtureValues(fx);
    for (const nlohmann::json &k : fx["cases"]) {
        const std::string name = k["name"].get<std::string>();
        Figure fig(fx["inches"][0].get<double>(), fx["inches"][1].get<double>(),
                   fx["dpi"].get<double>());
        Axes *ax = fig.add_axes(Bbox::fromBounds(0.1, 0.1, 0.8, 0.8));
        ax->pcolormesh(fx["x"].get<std::vector<double>>(), fx["y"].get<std::vector<double>>(), c,
                       "jet", {}, "gouraud");
        if (!k["lims"].is_null()) {
            ax->set_xlim(k["lims"][0][0].get<double>(), k["lims"][0][1].get<double>());
            ax->set_ylim(k["lims"][1][0].get<double>(), k["lims"][1][1].get<double>());
        }
        ax->set_axis_off();
        const QImage ours = renderFigure(fig, fx["dpi"].get<double>());
        const QImage want(
            QString::fromStdString(orvane::test::dataPath("plot/gouraud/" + name + ".png")));
        QCOMPARE(ours.size(), want.size());
        if (const char *shots = std::getenv("ORVANE_SHOTS"))
            ours.save(QString("%1/gouraud-%2.png").arg(shots, name.c_str()));
        const Difference d = difference(ours, want);
        qInfo("%s: %.3f mean, %d most, %lld pixels off by more than 8", name.c_str(), d.mean,
              d.most, d.far);
        QVERIFY2(d.mean < 0.3 && d.far < 40, name.c_str());
    }
}

void GouraudTest::vectorFilesHoldTheirShading_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("shading");
    QTest::addColumn<double>("alpha"); // 1: against matplotlib's picture, else against ours
    QTest::newRow("pdf") << "pdf"
                         << "pdftoppm"
                         << "/ShadingType 4" << 1.0;
    QTest::newRow("svg") << "svg"
                         << "rsvg-convert"
                         << "<feImage" << 1.0;
    // Poppler paints a translucent shading opaque: the PDF keeps such a mesh an image.
    QTest::newRow("pdf, translucent") << "pdf"
                                      << "pdftoppm"
                                      << "/Subtype /Image" << 0.4;
    QTest::newRow("svg, translucent") << "svg"
                                      << "rsvg-convert"
                                      << "<feImage" << 0.4;
    QTest::newRow("eps") << "eps" << QString() << QString() << 1.0;
}

// The file holds the mesh as its own smooth shading, not an image, and a reader draws it as
// Agg does within a few levels: the triangles' edges are antialiased apart, a corner's colour
// gone astray or a triangle out of place costs tens over whole areas.
void GouraudTest::vectorFilesHoldTheirShading()
{
    QFETCH(QString, format);
    QFETCH(QString, tool);
    QFETCH(QString, shading);
    QFETCH(double, alpha);
    const nlohmann::json &fx = orvane::test::plotFixture("gouraud.json");
    const double dpi = fx["dpi"].get<double>();
    for (const nlohmann::json &k : fx["cases"]) {
        const std::string name = k["name"].get<std::string>();
        Figure fig(fx["inches"][0].get<double>(), fx["inches"][1].get<double>(), dpi);
        Axes *ax = fig.add_axes(Bbox::fromBounds(0.1, 0.1, 0.8, 0.8));
        QuadMesh *m =
            ax->pcolormesh(fx["x"].get<std::vector<double>>(), fx["y"].get<std::vector<double>>(),
                           fixtureValues(fx), "jet", {}, "gouraud");
        if (alpha < 1)
            m->set_alpha(alpha);
        if (!k["lims"].is_null()) {
            ax->set_xlim(k["lims"][0][0].get<double>(), k["lims"][0][1].get<double>());
            ax->set_ylim(k["lims"][1][0].get<double>(), k["lims"][1][1].get<double>());
        }
        ax->set_axis_off();
        QTemporaryDir dir;
        const QString path = dir.filePath("f." + format);
        const ExportResult r = saveFigure(fig, path.toStdString());
        QVERIFY2(r.success, r.message.c_str());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // pdftops cuts a shading into thousands of flat triangles (18 MB for these 48): an EPS
        // keeps the mesh an image (1.3 MB).
        if (format == "eps") {
            QVERIFY2(text.size() < 4000000, qPrintable(QString::number(text.size())));
            continue;
        }
        QVERIFY2(text.contains(shading.toLatin1()), name.c_str());
        if (shading != "/Subtype /Image")
            QVERIFY2(!text.contains("/Subtype /Image") && !text.contains("<image"), name.c_str());
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(qPrintable(tool + " is not installed"));
        QProcess proc;
        if (format == "pdf")
            proc.start(tool, {"-r", "100", "-png", "-singlefile", path, dir.filePath("page")});
        else
            proc.start(tool, {"-d", "100", "-p", "100", "-b", "white", path, "-o",
                              dir.filePath("page.png")});
        QVERIFY(proc.waitForFinished(60000) && proc.exitCode() == 0);
        const QImage drawn = QImage(dir.filePath("page.png")).convertToFormat(QImage::Format_RGB32);
        if (const char *shots = std::getenv("ORVANE_SHOTS")) {
            drawn.save(QString("%1/gouraud-%2-%3.png").arg(shots, name.c_str(), format));
            QFile::copy(path, QString("%1/gouraud-%2.%3").arg(shots, name.c_str(), format));
        }
        const QImage want = alpha < 1 ? renderFigure(fig, dpi).convertToFormat(QImage::Format_RGB32)
                                      : QImage(QString::fromStdString(orvane::test::dataPath(
                                            "plot/gouraud/" + name + ".png")));
        // librsvg makes the page's whole points of height a pixel taller at 100 dpi.
        QVERIFY(std::abs(drawn.width() - want.width()) <= 1 &&
                std::abs(drawn.height() - want.height()) <= 1);
        const QSize common = drawn.size().boundedTo(want.size());
        const Difference d =
            difference(drawn.copy(QRect(QPoint(), common)), want.copy(QRect(QPoint(), common)));
        qInfo("%s %s, alpha %g: %.3f mean, %d most, %lld pixels off by more than 8",
              qPrintable(format), name.c_str(), alpha, d.mean, d.most, d.far);
        // Agg's translucent triangles, each grown by half a pixel, blend twice where they
        // meet: those seams are not in the file.
        QVERIFY2(alpha < 1 ? d.mean < 3.5 : d.mean < 1.5 && d.far < 400, name.c_str());
    }
}

// Past the triangles an SVG holds comfortably, counted in the axes, the mesh is the image it
// was; the same mesh zoomed to a corner is few enough.
void GouraudTest::manyTrianglesStayAnImage()
{
    const size_t n = 81; // 80 x 80 cells: 25600 triangles
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = double(i);
    std::vector<double> v(n * n);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = std::sin(double(i) * 0.01);
    for (const bool zoomed : {false, true}) {
        Figure fig;
        Axes *ax = fig.add_subplot();
        ax->pcolormesh(x, x, v, "jet", {}, "gouraud");
        if (zoomed)
            ax->set_xlim(0, 40);
        QTemporaryDir dir;
        const QString path = dir.filePath("f.svg");
        QVERIFY(saveFigure(fig, path.toStdString()).success);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QCOMPARE(text.contains("<image"), !zoomed);
        QCOMPARE(text.contains("<feImage"), zoomed);
    }
}

void GouraudTest::shadingsReadTheirGrids()
{
    Figure fig;
    Axes *ax = fig.add_subplot();
    // "auto": as many points as values is "nearest", whose edges lie halfway between them.
    QuadMesh *m = ax->pcolormesh({0, 1, 3}, {0, 2}, {1, 2, 3, 4, 5, 6}, "viridis", {}, "auto");
    QCOMPARE(m->shading, std::string("flat"));
    QCOMPARE(m->xedges, (std::vector<double>{-0.5, 0.5, 2, 4}));
    QCOMPARE(m->yedges, (std::vector<double>{-1, 1, 3}));
    QCOMPARE(ax->pcolormesh({0, 1, 3}, {0, 2}, {1, 2}, "viridis", {}, "auto")->shading,
             std::string("flat"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             ax->pcolormesh({0, 1}, {0, 1}, {1, 2}, "viridis", {}, "gouraud"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             ax->pcolormesh({0, 1}, {0, 1}, {1}, "viridis", {}, "smooth"));
    // Refused from the sizes alone: the values are not looked at.
    const size_t n = 3000;
    std::vector<double> x(n), y(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = y[i] = double(i);
    try {
        ax->pcolormesh(x, y, std::vector<double>(n * n), "jet", {}, "gouraud");
        QFAIL("accepted");
    } catch (const std::invalid_argument &e) {
        QVERIFY2(std::string(e.what()).find("35976004 triangles") != std::string::npos, e.what());
    }
}

void GouraudTest::aZoomIntoOneCellDrawsIt()
{
    // Zoomed into one cell, a triangle spans some 1e9 pixels: only the part on the layer is
    // accumulated, so it is drawn (it used to ask for its whole size and vanish).
    Figure fig(3, 2, 100);
    Axes *ax = fig.add_subplot();
    ax->pcolormesh({0, 1}, {0, 1}, {0, 1, 2, 3}, "viridis", {}, "gouraud");
    ax->set_xlim(0.5, 0.5 + 1e-7);
    ax->set_ylim(0.5, 0.5 + 1e-7);
    const QImage img = renderFigure(fig, 100).convertToFormat(QImage::Format_RGB32);
    const QRgb centre = img.pixel(img.width() / 2, img.height() / 2);
    // The mean of the four corners' colours, far from the white of an empty axes.
    QVERIFY2(qGreen(centre) < 230 || qRed(centre) < 230, qPrintable(QString::number(centre, 16)));
    QVERIFY(qRed(centre) != 255 || qGreen(centre) != 255 || qBlue(centre) != 255);
}

QTEST_MAIN(GouraudTest)
#include "gouraud_test.moc"
