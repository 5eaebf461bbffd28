// The pictures drawn at build time: one for every registered colour map and one for every
// marker name, each a valid drawing that shows its map's colours or its marker.
#include "apps/visualization/orvfig/base/markerpaths.h"
#include "lib/plot/colormap.h"
#include "ui/stylesheet/mplresource/pictures.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

QImage render(const QString &path, QSize size)
{
    QSvgRenderer svg(path);
    EXPECT_TRUE(svg.isValid()) << path.toStdString();
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    svg.render(&p);
    return img;
}

int channelGap(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

QColor qcolor(const plot::Rgba &c)
{
    return QColor::fromRgbF(float(c.r), float(c.g), float(c.b));
}

class PicturesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gui::registerPictureResources(); }
};

TEST_F(PicturesTest, everyColormapHasItsStrip)
{
    int checked = 0;
    for (const std::string &name : plot::colormapNames()) {
        const QString path = QStringLiteral(":/cmap/%1.svg").arg(QString::fromStdString(name));
        ASSERT_TRUE(QFile::exists(path)) << name;
        const QImage img = render(path, {150, 40});
        const plot::Colormap &cm = plot::colormap(name);
        // The strip runs from the map's start on the left to its end on the right.
        EXPECT_LE(channelGap(img.pixelColor(0, 20), qcolor(cm(0.0))), 12) << name;
        EXPECT_LE(channelGap(img.pixelColor(149, 20), qcolor(cm(1.0))), 12) << name;
        EXPECT_EQ(img.pixelColor(75, 0).alpha(), 255) << name;
        ++checked;
    }
    EXPECT_EQ(checked, 166);
    // A short listed map shows each of its colours as a block.
    const QImage tab10 = render(":/cmap/tab10.svg", {150, 40});
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(tab10.pixelColor(15 * k + 7, 20), qcolor(plot::colormap("tab10").atIndex(k)));
}

TEST_F(PicturesTest, everyMarkerNameHasItsPicture)
{
    const auto &markers = visualization::mplpaths();
    ASSERT_EQ(markers.size(), size_t(38));
    for (const auto &[name, code] : markers) {
        const QString path = QStringLiteral(":/marker/%1.svg").arg(QString::fromStdString(name));
        ASSERT_TRUE(QFile::exists(path)) << name;
        const QImage img = render(path, {50, 50});
        int drawn = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                drawn += img.pixelColor(x, y).alpha() > 0;
        if (name == "nothing")
            EXPECT_EQ(drawn, 0);
        else
            EXPECT_GT(drawn, name == "pixel" ? 4 : 20) << name;
    }
    // Filled markers are filled at their centre, open ones are strokes.
    EXPECT_EQ(render(":/marker/circle.svg", {50, 50}).pixelColor(25, 25), QColor("#1f77b4"));
    EXPECT_EQ(render(":/marker/x.svg", {50, 50}).pixelColor(5, 45).alpha(), 0);
}

// Lists share one icon per picture, so a drawing is read and rendered once per process.
TEST_F(PicturesTest, iconsAreSharedPerPicture)
{
    const QIcon a = gui::pictureIcon(":/cmap/viridis.svg");
    EXPECT_EQ(a.cacheKey(), gui::pictureIcon(":/cmap/viridis.svg").cacheKey());
    EXPECT_NE(a.cacheKey(), gui::pictureIcon(":/cmap/jet.svg").cacheKey());
    EXPECT_FALSE(a.isNull());
}

} // namespace
