// A view keeps each axes' finished pixels between replots: whatever changes, the picture must be
// the one a fresh view draws, and unchanged axes must not be drawn again.

#include "lib/plot/artistkind.h"
#include "lib/plot/axesdrawcache_p.h"
#include "lib/plot/export.h"
#include "lib/plot/figureview.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

using namespace orvane::plot;

namespace {

QImage shot(FigureView &view)
{
    view.replot();
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

std::unique_ptr<FigureView> viewOf(std::shared_ptr<const Figure> fig)
{
    auto view = std::make_unique<FigureView>();
    view->resize(fig->widthPixels(), fig->heightPixels());
    view->setFigure(std::move(fig));
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        qWarning("view not exposed");
    return view;
}

// Six axes, each with lines of 1,000 points (slow enough to stroke that keeping pays), and a
// scatter, bars and an image under the ticks (big enough that keeping them pays too), a text
// and a twin drawn over the first.
struct Scene {
    std::shared_ptr<Figure> fig = std::make_shared<Figure>(6, 4, 80);
    std::vector<Axes *> axs = fig->subplots(2, 3);
    std::vector<Line2D *> lines;
    Axes *twin = nullptr;
    Scene()
    {
        std::vector<double> x(1000);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = double(i) * 0.01;
        for (size_t a = 0; a < axs.size(); ++a)
            for (int k = 0; k < 3; ++k) {
                std::vector<double> y(x.size());
                for (size_t i = 0; i < x.size(); ++i)
                    y[i] = std::sin(x[i] * (1 + double(a)) + k);
                lines.push_back(axs[a]->plot(x, y));
                lines.back()->linewidth = 2.5;
                lines.back()->touch();
            }
        std::vector<double> sx(2000), sy(sx.size()), bx(200), bh(bx.size()), pixels(100 * 100);
        for (size_t i = 0; i < sx.size(); ++i) {
            sx[i] = double(i % 97) * 0.1;
            sy[i] = std::sin(double(i) * 0.37);
        }
        for (size_t i = 0; i < bx.size(); ++i) {
            bx[i] = double(i) * 0.05;
            bh[i] = std::cos(double(i) * 0.1);
        }
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = double(i % 101);
        axs[1]->scatter(sx, sy, {40});
        axs[2]->bar(bx, bh, 0.04);
        axs[3]->imshow(100, 100, pixels, "viridis", {}, "upper", std::array{0.0, 4.0, -1.0, 1.0},
                       "auto");
        axs[4]->text(2, 0, "kept");
        twin = axs[0]->twinx();
        twin->plot(x, std::vector<double>(x.size(), 0.25), "r-");
    }
};

} // namespace

class AxesDrawCacheTest : public QObject {
    Q_OBJECT
private slots:
    void replotsMatchAFreshViewAfterEveryChange();
    void rendersAgainMatchAFreshRender();
    void imageAtTheAxesEdgeIsLaidOverWhole();
    void aCurveRedrawnEveryTimeIsNotDigestedEveryTime();
};

void AxesDrawCacheTest::replotsMatchAFreshViewAfterEveryChange()
{
    Scene s;
    auto view = viewOf(s.fig);
    // Keeping starts at the second drawing alike.
    shot(*view);
    shot(*view);
    // Every axes is laid over: the text (zorder 3) draws after the spines, past the kept run.
    const int kept = int(s.fig->get_axes().size());

    struct Case {
        const char *what;
        std::function<void()> change;
        // Axes laid over wholly or in part from their kept pixels; -1: not counted.
        int replayed;
    };
    const Case cases[] = {
        {"nothing", [] {}, kept},
        {"one line restyled", [&] { setArtistProperty(*s.lines[13], "color", "red"); }, kept - 1},
        // The lines drawn before the restyled one were kept on the way: they are laid over and
        // the rest drawn on top.
        {"the same line again", [&] { setArtistProperty(*s.lines[13], "color", "blue"); }, kept},
        // The digest of the drawing calls sees fields written without touch().
        {"data written in place", [&] { s.lines[16]->ydata.edit()[500] = 3; }, kept - 1},
        // The bars under the ticks are kept apart from the lines over them: they are laid over.
        {"a line over bars restyled", [&] { setArtistProperty(*s.lines[7], "color", "red"); },
         kept},
        {"limits", [&] { s.axs[2]->set_xlim(-1, 20); }, kept - 1},
        {"face colour",
         [&] {
             s.axs[5]->set_facecolor(Rgba{0.9, 0.9, 1, 1});
         },
         -1},
        {"grid", [&] { s.axs[4]->grid(true); }, -1},
        // The twin lies over the first axes: a change beneath it redraws it too. The axes
        // whose grid was just shown (the pixels under its lines changed) keeps from its next
        // drawing.
        {"line under the twin", [&] { setArtistProperty(*s.lines[0], "linewidth", 5); }, kept - 3},
        {"hidden", [&] { s.lines[10]->set_visible(false); }, -1},
        {"artist added",
         [&] {
             s.axs[1]->plot({0, 9}, {-1, 1}, "k--");
         },
         -1},
        {"artist removed", [&] { s.axs[2]->remove_artist(s.lines[6]); }, -1},
        {"resized", [&] { view->resize(view->width() - 37, view->height() + 11); }, -1},
        // The clip reaches a pixel row above the axes' face, into the figure's: only an axes
        // drawing there must draw again when the figure's face changes.
        {"line past the top",
         [&] {
             s.axs[5]->plot({0, 10}, {-1, 5}, "g-");
             s.axs[5]->set_ylim(-1, 1);
         },
         -1},
        {"figure face",
         [&] {
             s.fig->set_facecolor(Rgba{1, 0.9, 0.8, 1});
         },
         kept - 1},
    };
    for (const Case &c : cases) {
        c.change();
        // A shown view draws once after its rebuild, when it is next painted or replotted.
        const size_t before = AxesDrawCache::replays();
        view->rebuild();
        const QImage drawn = shot(*view);
        const size_t replayed = AxesDrawCache::replays() - before;
        auto fresh = viewOf(s.fig);
        fresh->resize(view->size());
        QVERIFY2(drawn == shot(*fresh), c.what);
        if (c.replayed >= 0)
            QVERIFY2(replayed == size_t(c.replayed),
                     qPrintable(QString("%1: %2 replayed").arg(c.what).arg(replayed)));
    }
}

void AxesDrawCacheTest::rendersAgainMatchAFreshRender()
{
    Scene s;
    const double dpi = 80;
    Figure other(2, 2, dpi);
    other.add_subplot()->plot({0, 1}, {1, 0});
    // Rendering another figure first makes the next render a fresh one.
    const auto fresh = [&](const Figure &fig, bool transparent = false) {
        renderFigure(other, dpi);
        return renderFigure(fig, dpi, transparent);
    };
    struct Case {
        const char *what;
        std::function<void()> change;
        bool transparent;
        bool replays;
    };
    const Case cases[] = {
        {"figure face and title",
         [&] {
             s.fig->set_facecolor(Rgba{0.94, 0.94, 0.94, 1});
             s.fig->suptitle("run 1");
         },
         false, true},
        {"one line restyled", [&] { setArtistProperty(*s.lines[7], "color", "red"); }, false, true},
        {"data written in place", [&] { s.lines[4]->ydata.edit()[500] = 3; }, false, true},
        {"subplot spacing", [&] { s.fig->subplots_adjust(0.2, {}, {}, {}); }, false, false},
        {"size", [&] { s.fig->set_size_inches(5, 4); }, false, false},
        {"transparent", [] {}, true, false},
    };
    for (const Case &c : cases) {
        // The kept view keeps its axes' pixels from the second render alike.
        renderFigure(*s.fig, dpi);
        renderFigure(*s.fig, dpi);
        c.change();
        const size_t before = AxesDrawCache::replays();
        const QImage again = renderFigure(*s.fig, dpi, c.transparent);
        QVERIFY2(again == fresh(*s.fig, c.transparent), c.what);
        QVERIFY2((AxesDrawCache::replays() > before) == c.replays, c.what);
    }
    // A figure made where a rendered one was destroyed is not taken for it.
    for (int round = 0; round < 3; ++round) {
        QImage got;
        {
            auto gone = std::make_unique<Figure>(3, 2, dpi);
            gone->add_subplot()->plot({0, 1}, {0, 1}, "r-");
            renderFigure(*gone, dpi);
        }
        auto next = std::make_unique<Figure>(3, 2, dpi);
        next->add_subplot()->bar({1, 2}, {2, 1});
        got = renderFigure(*next, dpi);
        QVERIFY(got == fresh(*next));
    }
}

// A fitted curve replaced at every drawing over data that stays: its digest could only serve
// keeping the whole axes, which never holds, so after it has differed twice it is digested only
// now and then; the data under it is laid over each time, every picture is a fresh view's, and
// once the curve stays the same the whole axes is digested (and kept) again.
void AxesDrawCacheTest::aCurveRedrawnEveryTimeIsNotDigestedEveryTime()
{
    auto fig = std::make_shared<Figure>(6, 4, 80);
    Axes *ax = fig->add_subplot();
    std::vector<double> x(10000), y(x.size()), fits[2];
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = double(i) * 1e-3;
        y[i] = std::sin(x[i]) + 0.05 * std::sin(double(i) * 12.9898);
        fits[0].push_back(std::sin(x[i]));
        fits[1].push_back(std::sin(x[i]) * 1.01);
    }
    ax->plot(x, y)->linewidth = 2.5;
    Artist *curve = ax->plot(x, fits[0], "C1");
    auto view = viewOf(fig);
    const auto drawWith = [&](const std::vector<double> &fit) {
        ax->remove_artist(curve);
        curve = ax->plot(x, fit, "C1");
        view->rebuild();
        const size_t digested = AxesDrawCache::digestedMembers(),
                     replayed = AxesDrawCache::replays();
        const QImage drawn = shot(*view);
        const std::pair counts(AxesDrawCache::digestedMembers() - digested,
                               AxesDrawCache::replays() - replayed);
        auto fresh = viewOf(fig);
        fresh->resize(view->size());
        if (drawn != shot(*fresh))
            return std::pair<size_t, size_t>(size_t(-1), 0);
        return counts;
    };
    for (int i = 0; i < 4; ++i)
        QVERIFY(drawWith(fits[i % 2]).first != size_t(-1));
    size_t digested = 0;
    const int turns = 16;
    for (int i = 0; i < turns; ++i) {
        const auto [members, replays] = drawWith(fits[i % 2]);
        QVERIFY2(members != size_t(-1), qPrintable(QString("drawing %1").arg(i)));
        QCOMPARE(replays, size_t(1));
        digested += members;
    }
    // Two members a drawing before; now the curve about one drawing in four.
    QVERIFY2(digested < size_t(turns) * 2 * 3 / 4, qPrintable(QString::number(digested)));
    // The curve stays: within a round of probes both members are digested at every drawing.
    int settledAt = -1;
    for (int i = 0; i < 12; ++i) {
        const auto [members, replays] = drawWith(fits[1]);
        QVERIFY(members != size_t(-1));
        if (members == 2 && settledAt < 0)
            settledAt = i;
        if (settledAt >= 0 && i > settledAt + 1)
            QCOMPARE(members, size_t(2));
    }
    QVERIFY(settledAt >= 0);
}

QTEST_MAIN(AxesDrawCacheTest)
// An image drawn nearest is clipped as Agg clips it, to the axes' exact box rounded, which
// passes the rect QCustomPlot rounds from the window's whole pixels by a column: 12 cm at
// 120 dpi is 566.93 pixels, the window 566, the axes' right edge at 446.90 over the one and
// 446.17 over the other. The kept pixels held the rect alone, and the image's last column,
// laid over again, showed the face.
void AxesDrawCacheTest::imageAtTheAxesEdgeIsLaidOverWhole()
{
    auto fig = std::make_shared<Figure>(12 / 2.54, 10 / 2.54, 120);
    Axes *ax = fig->add_axes(Bbox::fromBounds(0.10925, 0.140406, 0.679037, 0.768577));
    // Large enough that keeping it pays.
    std::vector<double> cells(600 * 500);
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = double(i % 613);
    ax->imshow(500, 600, cells, "viridis", {}, "upper", std::nullopt, "auto");
    auto view = viewOf(fig);
    const QImage first = shot(*view);
    // Kept from the second drawing alike, laid over at the third.
    shot(*view);
    const size_t before = AxesDrawCache::replays();
    view->rebuild();
    const QImage again = shot(*view);
    QVERIFY(AxesDrawCache::replays() > before);
    long moved = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            moved += first.pixel(x, y) != again.pixel(x, y);
    QCOMPARE(moved, 0L);
}

#include "axesdrawcache_test.moc"
