// Colour bars, layouts and the later artist kinds drawn off-screen: each is checked by the
// pixels it must cover, and with ORVANE_PLOT_SHOTS=<dir> their figures are written there for
// looking at.

#include "lib/plot/export.h"
#include "lib/plot/figureview.h"

#include <QDir>
#include <QtTest>

#include <cmath>

using namespace orvane::plot;

namespace {

bool near(QRgb a, QRgb b, int tol = 8)
{
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
           std::abs(qBlue(a) - qBlue(b)) <= tol;
}

QRgb byteColour(const Rgba &c)
{
    return qRgb(int(std::lround(c.r * 255)), int(std::lround(c.g * 255)),
                int(std::lround(c.b * 255)));
}

// Pixel centre of figure fraction (fx, fy).
QPoint figurePixel(const Figure &fig, double fx, double fy)
{
    return QPoint(int(std::floor(fx * fig.widthPixels())),
                  int(std::floor((1 - fy) * fig.heightPixels())));
}

void shoot(const Figure &fig, const char *name)
{
    const QByteArray shots = qgetenv("ORVANE_PLOT_SHOTS");
    if (shots.isEmpty())
        return;
    QDir().mkpath(QString::fromUtf8(shots));
    QVERIFY(saveFigure(fig, (shots + "/" + name + ".png").toStdString()).success);
}

std::vector<double> field(int rows, int cols)
{
    std::vector<double> z;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            z.push_back(std::sin(r * 0.4) * std::cos(c * 0.3) * 10);
    return z;
}

} // namespace

class ArtistViewTest : public QObject {
    Q_OBJECT
private slots:
    void colorbarShowsTheMapAlongItsAxis();
    void tightLayoutKeepsLabelsInsideWithThePad();
};

void ArtistViewTest::colorbarShowsTheMapAlongItsAxis()
{
    Figure fig(8, 6, 100);
    const auto axs = fig.subplots(2, 2);
    QuadMesh *m = axs[0]->pcolormesh({0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4}, field(4, 6), "viridis",
                                     std::make_shared<Normalize>(-10, 10));
    ColorbarOptions v;
    v.label = "current (pA)";
    const Colorbar &cb = fig.colorbar(*m, axs[0], v);
    ColorbarOptions h;
    h.orientation = "horizontal";
    h.extend = "both";
    AxesImage *im = axs[1]->imshow(8, 8, field(8, 8), "RdBu", std::make_shared<Normalize>(-5, 5));
    const Colorbar &cbh = fig.colorbar(*im, axs[1], h);
    std::vector<double> logv;
    for (int i = 0; i < 30; ++i)
        logv.push_back(std::pow(10, i / 10.0));
    AxesImage *li = axs[2]->imshow(5, 6, logv, "magma", std::make_shared<LogNorm>(1, 1000));
    ColorbarOptions l;
    l.location = "left";
    l.extend = "max";
    fig.colorbar(*li, axs[2], l);
    std::vector<double> gx, gy, gz;
    for (int i = 0; i < 30; ++i)
        gx.push_back(i * 0.2), gy.push_back(i * 0.2);
    for (double yy : gy)
        for (double xx : gx)
            gz.push_back(std::sin(xx) * std::cos(yy));
    FilledContour *f = axs[3]->contourf(gx, gy, gz, 7, "plasma");
    ColorbarOptions top;
    top.location = "top";
    fig.colorbar(*f, axs[3], top);
    const QImage img = renderFigure(fig, 100);
    // The vertical bar: its bottom row takes the map's first colour, its top row the last.
    const Bbox b = cb.ax->get_position();
    const Colormap &viridis = colormap("viridis");
    const QRgb low = img.pixel(figurePixel(fig, (b.x0 + b.x1) / 2, b.y0 + 0.01 * b.height()));
    const QRgb high = img.pixel(figurePixel(fig, (b.x0 + b.x1) / 2, b.y1 - 0.01 * b.height()));
    QVERIFY(near(low, byteColour(viridis(0.0))));
    QVERIFY(near(high, byteColour(viridis(1.0))));
    // The horizontal bar's extensions beyond its ends take the under and over colours.
    const Bbox hb = cbh.ax->get_position();
    const Colormap &rdbu = colormap("RdBu");
    const double midY = (hb.y0 + hb.y1) / 2;
    QVERIFY(near(img.pixel(figurePixel(fig, hb.x0 - 0.01 * hb.width(), midY)),
                 byteColour(rdbu.getUnder()), 24));
    QVERIFY(near(img.pixel(figurePixel(fig, hb.x1 + 0.01 * hb.width(), midY)),
                 byteColour(rdbu.getOver()), 24));
    shoot(fig, "colorbar");
}

// The first column (from the left) and row (from the bottom) holding a dark pixel.
std::pair<int, int> inkFromLeftAndBottom(const QImage &img)
{
    int left = -1, bottom = -1;
    for (int x = 0; x < img.width() && left < 0; ++x)
        for (int y = 0; y < img.height(); ++y)
            if (qGray(img.pixel(x, y)) < 128) {
                left = x;
                break;
            }
    for (int y = img.height() - 1; y >= 0 && bottom < 0; --y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                bottom = img.height() - 1 - y;
                break;
            }
    return {left, bottom};
}

void ArtistViewTest::tightLayoutKeepsLabelsInsideWithThePad()
{
    Figure fig(6.4, 4.8, 100);
    const auto axs = fig.subplots(2, 2);
    std::vector<double> x, y;
    for (int i = 0; i <= 40; ++i)
        x.push_back(i * 0.25), y.push_back(std::sin(i * 0.25) * 250000);
    for (Axes *ax : axs) {
        ax->plot(x, y)->set_label("signal");
        ax->set_xlabel("time (s)");
        ax->set_ylabel("current (pA)");
        ax->set_title("trace");
        ax->legend(0);
    }
    QVERIFY(fig.tight_layout());
    const QImage img = renderFigure(fig, 100);
    // The outermost ink is the y label on the left and the x label below; the pad (1.08 font
    // sizes, 15 px) is kept to within the drawn label's offset from the measured one.
    const auto [left, bottom] = inkFromLeftAndBottom(img);
    QVERIFY2(left >= 10 && left <= 20, qPrintable(QString::number(left)));
    QVERIFY2(bottom >= 10 && bottom <= 20, qPrintable(QString::number(bottom)));
    // A sine over a full period leaves "best" nothing free of it; the legend goes where the
    // fewest vertices are.
    QVERIFY(axs[0]->legendLoc() >= 1 && axs[0]->legendLoc() <= 10);
    shoot(fig, "tightlayout");
}

QTEST_MAIN(ArtistViewTest)
#include "artistview_test.moc"
