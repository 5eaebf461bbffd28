// The texts matplotlib draws around an axes, in the view and in every export: each axis'
// offset text ("1e6", "1e−9", "+1e3", the mathtext multiplier) for linear and log axes, ticks
// on either side, twins on their own ticks' side, polar axes and colour bars, and the titles
// and the figure's suptitle standing on their baseline; each against the ink of matplotlib's
// own picture (tools/oracles/plot_offsettext.py).
#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "lib/plot/ticker.h"

#include <nlohmann/json.hpp>

#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>

using namespace orvane::plot;

namespace {

// Parsed on the first call and kept for the whole run, so the references the tests take into it
// stay valid. A file that cannot be opened gives the parser empty input, and it throws.
const nlohmann::json &oracle()
{
    static const nlohmann::json j = [] {
        std::ifstream in(ORVANE_TEST_DATA_DIR "/plot/offsettext.json");
        return nlohmann::json::parse(in);
    }();
    return j;
}

// At 4 x 3 inches and 100 dpi the picture is 400 x 300 pixels, the grid in which the oracle's ink
// boxes are given. ax and the map hold plain pointers into the figure, so they are good only while
// fig is held.
struct Case {
    std::shared_ptr<Figure> fig = std::make_shared<Figure>(4, 3, 100);
    Axes *ax = nullptr;
    // The axes whose offset texts the oracle names ("x", "y", "twiny", "bar") and which axis.
    std::map<std::string, std::pair<const Axes *, bool>> axes;
};

// The oracle's figure of that name.
Case build(const std::string &name)
{
    Case c;
    // Margins of a fifth put the axes between pixels 80 and 320 across and 60 and 240 down, which
    // leaves room for offset texts on all four sides.
    c.fig->subplots_adjust(0.2, 0.2, 0.8, 0.8);
    c.ax = c.fig->add_subplot(1, 1, 1, name == "polar" ? "polar" : "");
    Axes &ax = *c.ax;
    // The usual pair to check; true marks the x axis. The branches below add to this map or
    // replace it.
    c.axes = {{"x", {&ax, true}}, {"y", {&ax, false}}};
    if (name == "plus") {
        // The range is tiny beside its start, so the ticks are labelled relative to a base that
        // the offset text names with a plus sign.
        ax.set_xlim(1000, 1000.5);
        ax.set_ylim(50000, 50002);
    } else if (name == "logy") {
        ax.set_xlim(0, 1e6);
        ScaleSpec log;
        log.name = "log";
        ax.set_yscale(log);
        // The limits are set once the axis is logarithmic, so they are taken as limits of the log
        // scale.
        ax.set_ylim(1, 1e4);
    } else if (name == "twin") {
        ax.set_xlim(0, 1e6);
        ax.set_ylim(0, 1);
        Axes *tw = ax.twinx();
        tw->set_ylim(0, 3e6);
        c.axes["twiny"] = {tw, false};
    } else if (name == "twinxleft" || name == "twinybottom") {
        // A twin's offset text follows the twin's own ticks.
        const bool x = name == "twinxleft";
        // Both axes of the base run from 0 to 1 and need no offset text, so the ink found must be
        // the twin's.
        ax.set_xlim(0, 1);
        ax.set_ylim(0, 1);
        Axes *tw = x ? ax.twinx() : ax.twiny();
        if (x) {
            tw->set_ylim(0, 3e6);
            // A twinx axes has its ticks on the right by default; moving them to the left has to
            // take the offset text along.
            tw->yaxis.ticksPosition = "left";
        } else {
            tw->set_xlim(0, 1e6);
            tw->xaxis.ticksPosition = "bottom";
        }
        // Only the twin is checked. twinx adds a y axis, so for "twinxleft" the flag !x is false,
        // meaning y.
        c.axes = {{"twin", {tw, !x}}};
    } else if (name == "polar") {
        std::vector<double> theta, r;
        for (int i = 0; i < 50; ++i) {
            // Dividing by 49 for 50 points makes the last one land on the full turn, and on the
            // radius 1e6 below.
            theta.push_back(2 * M_PI * i / 49);
            r.push_back(1e6 * i / 49);
        }
        ax.plot(theta, r);
        c.axes = {{"y", {&ax, false}}};
    } else if (name == "colorbar" || name == "colorbarh") {
        std::vector<double> values;
        for (int i = 0; i < 12; ++i)
            values.push_back(3e-9 * i / 11);
        // Five x edges and four y edges bound 4 x 3 cells, one for each of the 12 values.
        QuadMesh *mesh = ax.pcolormesh({0, 1, 2, 3, 4}, {0, 1, 2, 3}, values);
        ColorbarOptions o;
        o.orientation = name == "colorbar" ? "vertical" : "horizontal";
        c.fig->colorbar(*mesh, &ax, o);
        // The colour bar's axes is the one added last, so it is at the back of the figure's list;
        // a horizontal bar carries its numbers on the x axis.
        const Axes *bar = c.fig->get_axes().back().get();
        c.axes["bar"] = {bar, name == "colorbarh"};
    } else {
        // "linear", "mathtext", "top" and "right" share these limits and differ only by the
        // changes made after the branches. Any other name without a branch also ends up here.
        ax.set_xlim(0, 1e6);
        ax.set_ylim(0, 2e-9);
    }
    if (name == "mathtext")
        for (Axis *a : {&ax.xaxis, &ax.yaxis})
            a->majorFormatter = std::make_unique<ScalarFormatter>(std::nullopt, true);
    if (name == "top")
        ax.xaxis.ticksPosition = "top";
    if (name == "right")
        ax.yaxis.ticksPosition = "right";
    return c;
}

// Left, top, right and bottom, with the last two naming the last pixel inside. QRect built from
// two points has the same meaning, so right() and bottom() give the oracle's numbers back
// unchanged.
QRect box(const nlohmann::json &ink)
{
    return QRect(QPoint(ink[0].get<int>(), ink[1].get<int>()),
                 QPoint(ink[2].get<int>(), ink[3].get<int>()));
}

// The box of the pixels darker than the paper inside `window`; empty when there are none.
QRect inkIn(const QImage &img, const QRect &window)
{
    // Starts as a null rectangle, and uniting with one returns the other operand, so the first
    // dark pixel sets the box. The window is clipped to the picture because pixel() needs
    // coordinates inside it.
    QRect r;
    for (int y = std::max(0, window.top()); y <= std::min(img.height() - 1, window.bottom()); ++y)
        for (int x = std::max(0, window.left()); x <= std::min(img.width() - 1, window.right());
             ++x)
            if (qGray(img.pixel(x, y)) < 230)
                r |= QRect(x, y, 1, 1);
    return r;
}

QString describe(const QRect &r)
{
    return QString("(%1,%2)-(%3,%4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

// The figure written in that format and read back at 100 dpi.
QImage readBack(const Figure &fig, const QString &format)
{
    // The view is rendered directly, without a file. The common RGB32 format lets pictures from
    // any route be compared by pixel value.
    if (format == "view")
        return renderFigure(fig, 100).convertToFormat(QImage::Format_RGB32);
    QTemporaryDir dir;
    const QString path = dir.filePath("f." + format);
    const ExportResult r = saveFigure(fig, path.toStdString());
    // Ends the whole test program: without the file there is no picture to measure.
    if (!r.success)
        qFatal("%s", r.message.c_str());
    if (format == "png")
        return QImage(path).convertToFormat(QImage::Format_RGB32);
    if (format == "svg") {
        QSvgRenderer svg(path);
        QImage img(400, 300, QImage::Format_RGB32);
        // A new QImage has undefined pixels, and the background must be white for the search for
        // dark ink.
        img.fill(Qt::white);
        QPainter p(&img);
        svg.render(&p, QRectF(0, 0, 400, 300));
        return img;
    }
    QProcess ppm;
    // At 100 dpi the 4 x 3 inch page becomes 400 x 300 pixels. With -singlefile the tool adds only
    // ".png" to the name, without a page number, which is why page.png is read below.
    ppm.start("pdftoppm", {"-r", "100", "-png", "-singlefile", path, dir.filePath("page")});
    ppm.waitForFinished(60000);
    return QImage(dir.filePath("page.png")).convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the rows for
// the slot it is named after, so the two names must be changed together.
class FigureTextsTest : public QObject {
    Q_OBJECT
private slots:
    void offsetTextsStandWhereMatplotlibsDo_data();
    void offsetTextsStandWhereMatplotlibsDo();
    void titlesStandOnTheirBaseline();
    void suptitlesStandOnTheirBaseline_data();
    void suptitlesStandOnTheirBaseline();
};

void FigureTextsTest::offsetTextsStandWhereMatplotlibsDo_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("format");
    // Each figure the oracle knows is checked in the view, and a few in the exported formats. The
    // name is also what build() receives, so a new kind of figure in the oracle needs a branch
    // there.
    for (const auto &[name, entry] : oracle()["offsets"].items())
        QTest::newRow(name.c_str()) << QString::fromStdString(name) << QString("view");
    for (const char *format : {"png", "svg", "pdf"})
        QTest::newRow((std::string("linear.") + format).c_str())
            << QString("linear") << QString(format);
    QTest::newRow("colorbar.pdf") << QString("colorbar") << QString("pdf");
    QTest::newRow("polar.pdf") << QString("polar") << QString("pdf");
}

void FigureTextsTest::offsetTextsStandWhereMatplotlibsDo()
{
    QFETCH(QString, name);
    QFETCH(QString, format);
    // PDF pages can be measured only through this tool, so those rows are skipped where it is
    // absent and the others still run.
    if (format == "pdf" && QStandardPaths::findExecutable("pdftoppm").isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    const Case c = build(name.toStdString());
    const QImage img = readBack(*c.fig, format);
    // The boxes are compared in pixels, so a picture of another size, or an empty one that failed
    // to load, has to stop here.
    QCOMPARE(img.size(), QSize(400, 300));
    // With this variable set to a directory the pictures are kept for looking at; the checks are
    // the same either way.
    if (const QByteArray shots = qgetenv("ORVANE_PLOT_SHOTS"); !shots.isEmpty())
        img.save(QString("%1/offset-%2-%3.png").arg(QString(shots), name, format));
    // The mathtext multiplier's superscript is set as a Unicode one: a little narrower.
    const int tol = name == "mathtext" ? 4 : 2;
    for (const auto &[key, want] : oracle()["offsets"][name.toStdString()].items()) {
        // at() throws if the oracle names an axis that build() did not record, so the two lists
        // cannot drift apart unnoticed.
        const auto [axes, isX] = c.axes.at(key);
        QCOMPARE(isX ? axes->xOffsetText() : axes->yOffsetText(), want["text"].get<std::string>());
        // No ink expected: the text comparison above is then all there is to check.
        if (want["ink"].is_null())
            continue;
        // Clear of the tick labels: 3 points lie between them and the offset text.
        const QRect theirs = box(want["ink"]);
        // The search reaches 4 pixels to either side and 3 above, but only 1 below, where the tick
        // labels are near. Ink outside this window is cut off and cannot widen our box.
        const QRect ours = inkIn(img, theirs.adjusted(-4, -3, 4, 1));
        const QString msg = QString("%1 %2: ours %3, matplotlib's %4")
                                .arg(key.c_str(), format, describe(ours), describe(theirs));
        // Comes first because a null rectangle still has numbers for its edges, which would make a
        // confusing comparison.
        QVERIFY2(!ours.isEmpty(), qPrintable(msg));
        QVERIFY2(std::abs(ours.left() - theirs.left()) <= tol + 1 &&
                     std::abs(ours.right() - theirs.right()) <= 2 &&
                     std::abs(ours.top() - theirs.top()) <= tol &&
                     std::abs(ours.bottom() - theirs.bottom()) <= tol,
                 qPrintable(msg));
    }
}

void FigureTextsTest::titlesStandOnTheirBaseline()
{
    // The last one clears the offset text over the top tick labels.
    for (const std::string loc : {"left", "center", "right", "overoffset"}) {
        Case c = build("linear");
        // Limits of 0 to 1 remove the offset text that "linear" would otherwise have; "overoffset"
        // keeps its x range up to 1e6 for the title to stand above.
        c.ax->set_xlim(0, loc == "overoffset" ? 1e6 : 1);
        c.ax->set_ylim(0, 1);
        if (loc == "overoffset") {
            // Lowers only the top edge, to 90 pixels below the top of the picture, so that tick
            // labels, offset text and title fit above it; the empty arguments leave the other
            // edges alone.
            c.fig->subplots_adjust(std::nullopt, std::nullopt, std::nullopt, 0.7);
            c.ax->xaxis.ticksPosition = "top";
        }
        // Drawn before the title is set: the pixels that differ between the two pictures are then
        // the title's ink, with no need to tell it from ticks and labels.
        const QImage bare = readBack(*c.fig, "view");
        c.ax->set_title("Blockades", loc == "overoffset" ? "center" : loc);
        const QImage titled = readBack(*c.fig, "view");
        if (const QByteArray shots = qgetenv("ORVANE_PLOT_SHOTS"); !shots.isEmpty())
            titled.save(QString("%1/title-%2.png").arg(QString(shots), loc.c_str()));
        QRect ours;
        for (int y = 0; y < bare.height(); ++y)
            for (int x = 0; x < bare.width(); ++x)
                if (bare.pixel(x, y) != titled.pixel(x, y))
                    ours |= QRect(x, y, 1, 1);
        const QRect theirs = box(oracle()["titles"][loc]);
        const QString msg = QString("%1: ours %2, matplotlib's %3")
                                .arg(loc.c_str(), describe(ours), describe(theirs));
        // The baseline to the pixel; Qt's hinted glyphs stand up to 2 pixels taller.
        QVERIFY2(std::abs(ours.bottom() - theirs.bottom()) <= 1 &&
                     std::abs(ours.top() - theirs.top()) <= 2 &&
                     std::abs(ours.left() - theirs.left()) <= 3 &&
                     std::abs(ours.right() - theirs.right()) <= 3,
                 qPrintable(msg));
    }
}

void FigureTextsTest::suptitlesStandOnTheirBaseline_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("format");
    for (const char *place : {"default", "bottom"})
        for (const char *format : {"view", "pdf"})
            QTest::addRow("%s %s", place, format) << place << format;
}

// The box of the ink as the titles' (an "lp" line's ink, not the font's ascent, sets a
// top-aligned line's baseline).
void FigureTextsTest::suptitlesStandOnTheirBaseline()
{
    QFETCH(QString, place);
    QFETCH(QString, format);
    Case c = build("linear");
    // Limits of 0 to 1 on both axes leave no offset text near the suptitle.
    c.ax->set_xlim(0, 1);
    c.ax->set_ylim(0, 1);
    const QImage bare = readBack(*c.fig, format);
    // A reference into the figure, so the changes below take effect at once; the bare picture
    // therefore has to be taken before this.
    Figure::SuperText &t = c.fig->suptitleText();
    t.text = "Blockades";
    // The "default" row sets only the text and so tests the built-in place and size. This one
    // anchors the text's lower left at 40 pixels across and 36 down: 0.1 of 400, and 1 - 0.88 of
    // 300.
    if (place == "bottom") {
        t.x = 0.1;
        t.y = 0.88;
        t.ha = "left";
        t.va = "bottom";
        t.size = 16;
    }
    const QImage titled = readBack(*c.fig, format);
    if (const QByteArray shots = qgetenv("ORVANE_PLOT_SHOTS"); !shots.isEmpty())
        titled.save(QString("%1/suptitle-%2-%3.png").arg(QString(shots), place, format));
    // The difference is collected over the whole picture, so any other part that moved when the
    // suptitle appeared would widen the box and fail the check.
    QRect ours;
    for (int y = 0; y < bare.height(); ++y)
        for (int x = 0; x < bare.width(); ++x)
            if (bare.pixel(x, y) != titled.pixel(x, y))
                ours |= QRect(x, y, 1, 1);
    const QRect theirs = box(oracle()["suptitles"][place.toStdString()]);
    const QString msg = QString("%1 %2: ours %3, matplotlib's %4")
                            .arg(place, format, describe(ours), describe(theirs));
    QVERIFY2(std::abs(ours.bottom() - theirs.bottom()) <= 1 &&
                 std::abs(ours.top() - theirs.top()) <= 2 &&
                 std::abs(ours.left() - theirs.left()) <= 3 &&
                 std::abs(ours.right() - theirs.right()) <= 3,
             qPrintable(msg));
}

// Supplies main() with the Qt application object that drawing text needs. The moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FigureTextsTest)
#include "figuretexts_test.moc"
