// The distribution-family figure windows, drawn through the figure entry: the histogram
// grids and colours by column count, the weighted pairing, the block figures (density, box,
// violin) from a block with missing cells, and their refusals of unusable input.
#include "apps/visualization/dialogdrawasker.h"
#include "apps/visualization/figureentry.h"
#include "apps/visualization/orvfig/artist/orvbarpatch.h"
#include "apps/visualization/orvfig/artist/orvbox.h"
#include "apps/visualization/orvfig/artist/orvframedhist.h"
#include "apps/visualization/orvfig/artist/orvheatmap.h"
#include "apps/visualization/orvfig/artist/orvhist2d.h"
#include "apps/visualization/orvfig/artist/orvhistpatch.h"
#include "apps/visualization/orvfig/artist/orvkdepolygon.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/orvpie.h"
#include "apps/visualization/orvfig/artist/orvviolin.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/base/drawstatistics.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "apps/visualization/plotterprotocol.h"
#include "config/globalsettings.h"
#include "config/settingsstore.h"
#include "lib/h5/hdfstore.h"
#include "lib/parallel/pool.h"
#include "lib/plot/figure.h"
#include "lib/plot/style.h"
#include "utils/orvbase/busydialog.h"

#include <QtTest>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "support/qtestmain.h"
#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// The outcome of one draw. The window sits in a QPointer, which turns null when the window is
// deleted elsewhere, so the destructor can tell whether there is still something to close.
struct Drawn {
    bool ok = false;
    std::string message;
    QPointer<OrvPlotter> win;
    ~Drawn()
    {
        // The flag has to be up before close(), because close() runs the window's close handling
        // at once, inside the call.
        if (win) {
            win->closewithoutconfirm = true;
            win->close();
        }
    }
};

// Fills the caller's Drawn instead of returning one, so that a single destructor closes the
// window. The Visual2D entry ends with this function, so the tests go on using the window after
// the entry that made it is gone.
void draw(Drawn &d, const std::string &figtype, const PlotInput &input)
{
    Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, figtype);
    entry.loaddata(input);
    auto [ok, win] = entry.draw(&d.message);
    d.ok = ok;
    d.win = win;
}

// Six rows by three columns with one gap in each outer column: row 2 of column 0 and row 3 of
// column 2. fromMatrix gets no names here, so the figures label the columns col0, col1 and col2.
OrvArrayPtr block()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Row-major: columns "Current", "Flat" (constant) and "Dwell".
    const std::vector<double> cells{1.0, 5.0, 0.1, 2.0, 5.0, 0.4, nan, 5.0, 0.2,
                                    4.0, 5.0, nan, 3.5, 5.0, 0.9, 6.0, 5.0, 0.3};
    return OrvArray::fromMatrix(cells, 6, 3);
}

// Builds a named float column with its four header entries: name, label, unit and type. The label
// entry is "Y" even where a test uses the column as X, weights or yerr; that role comes from the
// key passed to fromRoles.
OrvSeriers column(const std::string &name, const std::string &unit, std::vector<double> v)
{
    return OrvSeriers(frame::Series(frame::Column::float64(std::move(v)), Value(name)),
                      ValueList{Value(name), Value("Y"), Value(unit), Value("float64")});
}

// Gives n columns of five values that differ in their first value: c0 holds 1, 2, 2, 3, 5 and c2
// holds 3, 2, 2, 3, 5. Odd columns carry the unit pA and even ones have none.
std::vector<OrvSeriers> columns(int n, const std::string &prefix = "c")
{
    std::vector<OrvSeriers> out;
    for (int i = 0; i < n; ++i)
        out.push_back(column(prefix + std::to_string(i), i % 2 ? "pA" : "", {1.0 + i, 2, 2, 3, 5}));
    return out;
}

// A block of `rows` x 2 with an uneven spread, large enough for the statistics' worker.
OrvArrayPtr bigBlock(size_t rows)
{
    // The cells come from the row number alone, so a repeated run has the same data. Row 1 holds
    // sin(0.37) and 428, since 7919 % 1009 is 856 and the divisor is 2.
    std::vector<double> cells(rows * 2);
    for (size_t i = 0; i < rows; ++i) {
        cells[2 * i] = std::sin(double(i) * 0.37) * double(i % 101);
        cells[2 * i + 1] = double((i * 7919) % 1009) / (1.0 + double(i % 13));
    }
    return OrvArray::fromMatrix(cells, rows, 2);
}

// Every polygon of a drawn figure, in the axes' order.
std::vector<std::vector<double>> polygons(OrvPlotter &w)
{
    // Each polygon adds two entries, its x values and then its y values, so two figures compare
    // equal just when their polygons match in number, order and exact coordinates.
    std::vector<std::vector<double>> out;
    for (const auto &ax : w.fig->get_axes())
        for (const auto &a : ax->artists())
            if (const auto *p = dynamic_cast<const plot::Polygon *>(a.get())) {
                out.push_back(p->x);
                out.push_back(p->y);
            }
    return out;
}

// The names expected of a grid's axes in creation order: 3 gives ax0, ax1, ax2.
std::vector<std::string> axesNames(int n)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back("ax" + std::to_string(i));
    return out;
}

} // namespace

// Most tests queue answers in a ScriptedDrawAsker, put it in place with a DrawAskerScope and then
// draw. A prompt that finds its queue empty counts as Cancel, and asked records the prompts made.
// The declaration order matters: locals are destroyed in reverse, so the window closes first, then
// the scope ends, and the asker it refers to goes last.
class DistPlottersTest : public QObject {
    Q_OBJECT
private slots:
    // Rows for the one-dimensional histogram grid. A typed count is the number of grid columns, 0
    // puts all histograms into one axes, and Cancel falls back to two columns. The colours end in
    // their alpha byte: ff when a histogram has its axes to itself in a grid, 7d (125 of 255) when
    // it is overlaid or alone in the figure.
    void histchartGridAndColours_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QVariant>("answer"); // the column count typed, or none (Cancel)
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("axes");
        QTest::addColumn<QStringList>("colours"); // face colour of hist0, hist1, ...
        const QString opaque = "#1f77b4ff";
        // An invalid QVariant means that no answer is queued. This row and the cancelled one both
        // use it; the number of prompts recorded tells them apart.
        QTest::newRow("one column, no prompt")
            << 1 << QVariant() << 1 << 1 << 1 << QStringList{"#1f77b47d"};
        // Three histograms over two columns need two rows. The fourth cell stays without an axes,
        // so the grid is 2 x 2 while the axes count is 3.
        QTest::newRow("three, preset 2")
            << 3 << QVariant(2) << 2 << 2 << 3 << QStringList{opaque, opaque, opaque};
        QTest::newRow("three, cancelled")
            << 3 << QVariant() << 2 << 2 << 3 << QStringList{opaque, opaque, opaque};
        QTest::newRow("three overlaid") << 3 << QVariant(0) << 1 << 1 << 1
                                        << QStringList{"#1f77b47d", "#ff7f0e7d", "#2ca02c7d"};
        QTest::newRow("three in a column")
            << 3 << QVariant(1) << 3 << 1 << 3 << QStringList{opaque, opaque, opaque};
        // Four over three columns fill one row and start a second, so 2 x 3 cells hold 4 axes.
        QTest::newRow("four over three columns")
            << 4 << QVariant(3) << 2 << 3 << 4 << QStringList{opaque, opaque, opaque, opaque};
        // The palette has ten colours, so the eleventh histogram, at index 10, takes the colour of
        // index 0 again.
        QStringList eleven;
        for (const char *c : {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b",
                              "#e377c2", "#7f7f7f", "#bcbd22", "#17becf", "#1f77b4"})
            eleven << QString(c) + "7d";
        QTest::newRow("eleven overlaid wrap") << 11 << QVariant(0) << 1 << 1 << 1 << eleven;
    }

    void histchartGridAndColours()
    {
        QFETCH(int, columns);
        QFETCH(QVariant, answer);
        QFETCH(int, rows);
        QFETCH(int, cols);
        QFETCH(int, axes);
        QFETCH(QStringList, colours);
        ScriptedDrawAsker asker;
        // Queued just for rows with a typed count; otherwise the prompt meets an empty queue and
        // is cancelled.
        if (answer.isValid())
            asker.integers.push_back(answer.toInt());
        DrawAskerScope scope(asker);
        Drawn d;
        // The leading :: reaches the helper function, because the fetched int of the same name
        // hides it inside this test.
        draw(d, "1DHist", PlotInput::fromRoles({{"Y", ::columns(columns)}}));
        QVERIFY2(d.ok, d.message.c_str());
        // One column leaves nothing to arrange, so no prompt may appear; from two columns on there
        // is exactly one, whether it is answered or cancelled.
        QCOMPARE(asker.asked.size(), size_t(columns > 1 ? 1 : 0));
        Figurestore &s = *d.win->setupio;
        QCOMPARE(s.axgs(), std::make_pair(rows, cols));
        QCOMPARE(s.axs.keys(), axesNames(axes));
        for (int i = 0; i < columns; ++i) {
            // In a grid, histogram i sits in axes i. When overlaid there is one axes, so min(i, 0)
            // sends all of them to ax0 while their own names still count up to hist10.
            const std::string ax = "ax" + std::to_string(std::min(i, axes - 1));
            auto h = std::dynamic_pointer_cast<OrvHistPatch>(
                s.getartist(ax, "hist" + std::to_string(i)));
            QVERIFY2(h, ax.c_str());
            QCOMPARE(QString::fromStdString(h->initcolor()), colours[i]);
            // An axes in use has its settings recorded as a dictionary; the spare cells of the 2-D
            // histogram grid below have an entry that is not one.
            QVERIFY(s.parm.at("axesparm").dict().at(ax).isDict());
        }
        auto h0 = std::dynamic_pointer_cast<OrvHistPatch>(s.getartist("ax0", "hist0"));
        QCOMPARE(s.axs.at("ax0").ax->get_ylabel(), std::string("Density"));
        QCOMPARE(d.win->tag.at("figlabel"), Value("Hist"));
        QVERIFY(d.win->windowTitle().startsWith("Hist"));
        QVERIFY(h0->fitenabled());
    }

    // One asker serves both cases, and its single -1 is meant for the second. If the first case
    // prompted before refusing, it would use up the -1, and the second would then be cancelled
    // into a two-column figure instead of being refused.
    void histchartRefusals()
    {
        ScriptedDrawAsker asker;
        asker.integers.push_back(-1);
        DrawAskerScope scope(asker);
        const std::pair<PlotInput, std::string> cases[] = {
            {PlotInput::fromRoles({{"X", columns(1)}}),
             "No selected column is labelled 'Y'; set a column's label to 'Y' with "
             "Set Label As"},
            {PlotInput::fromRoles({{"Y", columns(3)}}), "negative"},
        };
        for (const auto &[input, message] : cases) {
            Drawn d;
            draw(d, "1DHist", input);
            QVERIFY(!d.ok);
            // Matched as a part of the message, since the second case gives one word of it and not
            // the full text.
            QVERIFY2(d.message.find(message) != std::string::npos, d.message.c_str());
        }
    }

    // Refused before any prompt or axes, naming what is missing.
    void hist2dRefusals()
    {
        ScriptedDrawAsker asker;
        DrawAskerScope scope(asker);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // A role that is absent and a role that is present without columns get different messages.
        // In the last case X has values at rows 0 and 2 and Y at row 1, so both columns hold data
        // but no row has both values.
        const std::pair<PlotInput, std::string> cases[] = {
            {PlotInput::fromRoles({{"Y", columns(4)}}),
             "No selected column is labelled 'X'; set a column's label to 'X' with "
             "Set Label As"},
            {PlotInput::fromRoles({{"X", {column("t", "s", {0, 1})}}, {"Y", {}}}),
             "one X and Y must be selected at least!"},
            {PlotInput::fromRoles({{"X", {column("t", "s", {0, nan, 2})}},
                                   {"Y", {column("gaps", "", {nan, 1, nan})}}}),
             "Hist2d: the pair of \"gaps\" has no point with both values"},
        };
        for (const auto &[input, message] : cases) {
            Drawn d;
            draw(d, "Hist2d", input);
            QVERIFY(!d.ok);
            QCOMPARE(d.message, message);
            // A refused draw must not leave a half-built window behind.
            QVERIFY(!d.win);
        }
        // Checked after the loop, so it covers the three cases together.
        QVERIFY(asker.asked.empty());
    }

    // The histogram keeps the pairs with both values, in order, whatever the columns' types
    // and lengths; large columns go through the parallel checks and copies.
    void hist2dKeepsFinitePairs()
    {
        ScriptedDrawAsker asker;
        DrawAskerScope scope(asker);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        const size_t large = 600'000;
        std::vector<double> xs(large), ys(large);
        std::vector<int64_t> counts(large);
        // Values built from remainders repeat and are all finite, so the cells dropped later are
        // just those overwritten on purpose. The y values run from -300.25 to 311.75 and cross
        // zero.
        for (size_t i = 0; i < large; ++i) {
            xs[i] = double(i % 1000) * 0.5;
            ys[i] = double((i * 7919) % 613) - 300.25;
            counts[i] = int64_t(i % 37);
        }
        // One bad cell lies near the start, one in the middle and one at the very end, so a check
        // that covers just part of the column is caught. Of 600,000 pairs, 599,997 remain.
        std::vector<double> gappy = ys;
        gappy[3] = nan;
        gappy[large - 1] = inf;
        gappy[large / 2] = -inf;
        // The header says float64 for the int64 column too, so in that case the stated type and
        // the type of the stored cells differ.
        auto series = [](frame::Column c) {
            return OrvSeriers(frame::Series(std::move(c), Value("v")),
                              ValueList{Value("v"), Value("Y"), Value(""), Value("float64")});
        };
        // The expected result by the plainest rule, one row at a time: stop at the shorter column
        // and keep a row when both cells are finite. The drawn data must equal this cell for cell.
        auto kept = [](const std::vector<double> &x, const std::vector<double> &y) {
            XYData d;
            for (size_t i = 0; i < x.size() && i < y.size(); ++i)
                if (std::isfinite(x[i]) && std::isfinite(y[i]))
                    d.x.push_back(x[i]), d.y.push_back(y[i]);
            return d;
        };
        std::vector<double> countsAsDoubles(counts.begin(), counts.end());
        // With y cut to 1000 values, the 599,000 x values beyond them have no partner and are
        // dropped.
        const std::vector<double> shortY(ys.begin(), ys.begin() + 1000);
        struct Case {
            const char *what;
            frame::Column x, y;
            XYData expected;
        };
        // In the last case the rows are (0, 1), (nan, 1), (2, inf) and (3, 4). The middle two fall
        // out, which leaves x = 0, 3 and y = 1, 4.
        const Case cases[] = {
            {"all finite", frame::Column::float64(xs), frame::Column::float64(ys), kept(xs, ys)},
            {"missing and infinite cells", frame::Column::float64(xs),
             frame::Column::float64(gappy), kept(xs, gappy)},
            {"int64 x", frame::Column::int64(counts), frame::Column::float64(gappy),
             kept(countsAsDoubles, gappy)},
            {"y shorter", frame::Column::float64(xs), frame::Column::float64(shortY),
             kept(xs, shortY)},
            {"small, missing", frame::Column::float64({0, nan, 2, 3}),
             frame::Column::float64({1, 1, inf, 4}), XYData{{0, 3}, {1, 4}}},
        };
        for (const Case &c : cases) {
            Drawn d;
            draw(d, "Hist2d", PlotInput::fromRoles({{"X", {series(c.x)}}, {"Y", {series(c.y)}}}));
            QVERIFY2(d.ok, d.message.c_str());
            auto mesh =
                std::dynamic_pointer_cast<OrvHist2d>(d.win->setupio->getartist("ax0", "histmesh0"));
            QVERIFY2(mesh, c.what);
            // Plain vector equality works here because the expected data holds no NaN, which would
            // not equal itself. It also checks the order of the pairs, not just their number.
            QVERIFY2(mesh->data()->x == c.expected.x, c.what);
            QVERIFY2(mesh->data()->y == c.expected.y, c.what);
        }
    }

    // Up to three pairs the grid is chosen without asking. Four pairs bring one prompt, and
    // cancelling it gives two columns, hence 2 x 2.
    void hist2dGridsAskFromFourPairs_data()
    {
        QTest::addColumn<int>("pairs");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("asked");
        QTest::newRow("one") << 1 << 1 << 1 << 0;
        QTest::newRow("three, no prompt") << 3 << 2 << 2 << 0;
        QTest::newRow("four, cancelled") << 4 << 2 << 2 << 1;
    }

    void hist2dGridsAskFromFourPairs()
    {
        QFETCH(int, pairs);
        QFETCH(int, rows);
        QFETCH(int, cols);
        QFETCH(int, asked);
        // No answer is queued, so the prompt in the four-pair row is cancelled.
        ScriptedDrawAsker asker;
        DrawAskerScope scope(asker);
        // One X column serves all the Y columns, so pair i is the shared X with column ci.
        const PlotInput input = PlotInput::fromRoles(
            {{"X", {column("t", "s", {0, 1, 2, 3, 5})}}, {"Y", columns(pairs)}});
        Drawn d;
        draw(d, "Hist2d", input);
        QVERIFY2(d.ok, d.message.c_str());
        QCOMPARE(int(asker.asked.size()), asked);
        Figurestore &s = *d.win->setupio;
        QCOMPARE(s.axgs(), std::make_pair(rows, cols));
        // This differs from the one-dimensional histograms: three pairs in a 2 x 2 grid give four
        // axes here, against three there.
        QCOMPARE(int(s.axs.size()), rows * cols); // every cell gets an axes
        for (int i = 0; i < pairs; ++i) {
            auto mesh = std::dynamic_pointer_cast<OrvHist2d>(
                s.getartist("ax" + std::to_string(i), "histmesh" + std::to_string(i)));
            QVERIFY(mesh);
            QVERIFY(mesh->colorbar());
            QCOMPARE(mesh->artist()->get_label(), "histmesh" + std::to_string(i));
        }
        QCOMPARE(s.axs.at("ax0").ax->get_xlabel(), std::string("t"));
        QCOMPARE(s.axs.at("ax0").ax->get_ylabel(), std::string("c0"));
        // The spare axes after the last pair, ax3 for three pairs, must be listed in axesparm
        // although it has no settings dictionary; at() would throw if the entry were absent.
        if (rows * cols > pairs)
            QVERIFY(!s.parm.at("axesparm").dict().at("ax" + std::to_string(pairs)).isDict());
        // A density over 100 x 100 bins spanning the data: it integrates to one.
        auto first = std::dynamic_pointer_cast<OrvHist2d>(s.getartist("ax0", "histmesh0"));
        const ValueDict &p = first->plotparm().dict();
        QCOMPARE(p.at("bins"), Value::list({100, 100}));
        // The range is the data's own span, x first: X runs from 0 to 5 and c0 from 1 to 5.
        QCOMPARE(p.at("range"), Value::list({Value::list({0.0, 5.0}), Value::list({1.0, 5.0})}));
        const plot::QuadMesh &m = *first->artist();
        // Sums value times bin area. The cells lie row by row along y, and a row has one cell
        // fewer than there are x edges, so with 101 edges the cell at row r and column c is
        // values[r * 100 + c].
        double total = 0;
        for (size_t r = 0; r + 1 < m.yedges.size(); ++r)
            for (size_t c = 0; c + 1 < m.xedges.size(); ++c)
                total += m.values[r * (m.xedges.size() - 1) + c] * (m.xedges[c + 1] - m.xedges[c]) *
                         (m.yedges[r + 1] - m.yedges[r]);
        QVERIFY(std::abs(total - 1.0) < 1e-9);
        // Re-binned from the settings, the histogram keeps its name, range and colour bar.
        ValueDict rebinned = Value(p).deepCopy().dict();
        // The change goes into a deep copy, so the artist's settings stay as they were until
        // parmsetter takes the new ones. The counts are x then y: 20 and 10 bins give 21 and 11
        // edges.
        rebinned.set("bins", Value::list({20, 10}));
        first->parmsetter(Value(rebinned));
        QCOMPARE(first->artist()->get_label(), std::string("histmesh0"));
        QCOMPARE(first->artist()->xedges.size(), size_t(21));
        QCOMPARE(first->artist()->yedges.size(), size_t(11));
        // The last x edge and the first y edge are still the limits from before, so the range was
        // kept and not just the bin counts applied.
        QCOMPARE(first->artist()->xedges.back(), 5.0);
        QCOMPARE(first->artist()->yedges.front(), 1.0);
        QVERIFY(first->colorbar());
    }

    // Figures stored while the pairs were drawn through the heat-map artist still open as
    // they were; new ones store the 2-D histogram artist.
    void hist2dFilesOfBothArtistsOpen()
    {
        // Writes one window to two files, with its histogram swapped for a heat map in between,
        // then reopens both and checks which artist comes back.
        QTemporaryDir dir;
        const PlotInput input =
            PlotInput::fromRoles({{"X", {column("t", "s", {0, 1, 2, 3, 5})}}, {"Y", columns(1)}});
        Drawn d;
        draw(d, "Hist2d", input);
        QVERIFY2(d.ok, d.message.c_str());
        const std::string now = dir.filePath("now.orvfig").toStdString();
        // This export has to come before the swap below, or both files would hold the heat map.
        d.win->exportorvfig(now);
        // The older layout: a heat map of the counts under the same name.
        plot::Axes *ax = d.win->setupio->axs.at("ax0").ax;
        // The old artist is removed first, because the heat map takes over its name, histmesh0, in
        // the same axes.
        d.win->deleteartist("ax0", "histmesh0");
        auto counts = std::make_shared<frame::Frame>(
            std::vector<frame::Column>{frame::Column::float64({1, 2}),
                                       frame::Column::float64({0, 2})},
            frame::Index::texts({"1.5", "4"}), frame::Index::texts({"4", "2"}));
        auto old = std::make_shared<OrvHeatmap>("histmesh0", counts, ax);
        old->create();
        d.win->addartist(ax, old->name, old);
        const std::string before = dir.filePath("before.orvfig").toStdString();
        d.win->exportorvfig(before);
        const std::pair<std::string, std::string> files[] = {{now, "Hist2d"}, {before, "heatmesh"}};
        for (const auto &[path, kind] : files) {
            h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
            const auto groups = figureGroups(hf);
            QCOMPARE(groups.size(), size_t(1));
            // openStoredFigure hands back a plain pointer, and the unique_ptr takes charge of
            // deleting the window. It is declared after the store, so the window goes before the
            // file closes.
            std::unique_ptr<OrvPlotter> back(openStoredFigure(hf, groups.front().second));
            // These windows are not held in a Drawn, so the flag that its destructor would raise
            // is set by hand.
            back->closewithoutconfirm = true;
            // The figure type is the window's and the artist type is the artist's: swapping the
            // artist leaves the first at Hist2d in both files, while the second follows what was
            // stored.
            QCOMPARE(back->tag.at("figtype"), Value("Hist2d"));
            QCOMPARE(back->setupio->getartist("ax0", "histmesh0")->artisttype(), kind);
        }
    }

    void weightedHistogramsPairByPosition()
    {
        ScriptedDrawAsker asker; // Cancel: two columns
        DrawAskerScope scope(asker);
        // One weights column for three Y columns: it goes with the first, and the other two
        // histograms are drawn without weights. The -2 in it shows what becomes of a negative
        // weight.
        std::vector<OrvSeriers> w{column("w0", "", {1, -2, 1, 1, 1})};
        Drawn d;
        draw(d, "1DHistweighted", PlotInput::fromRoles({{"Y", columns(3)}, {"weights", w}}));
        QVERIFY2(d.ok, d.message.c_str());
        Figurestore &s = *d.win->setupio;
        QCOMPARE(s.axs.keys(), axesNames(3));
        for (int i = 0; i < 3; ++i) {
            auto h = std::dynamic_pointer_cast<OrvHistPatch>(
                s.getartist("ax" + std::to_string(i), "histmesh" + std::to_string(i)));
            QVERIFY(h);
            QCOMPARE(h->initcolor(), std::string("#1f77b4ff"));
            // Weights are present for histogram 0 and absent for 1 and 2; the single column is not
            // reused for them.
            QCOMPARE(h->weightdata().has_value(), i == 0);
        }
        QCOMPARE(std::dynamic_pointer_cast<OrvHistPatch>(s.getartist("ax0", "histmesh0"))
                     ->weightdata()
                     ->at(1),
                 2.0); // absolute weights

        // Without the weights role nothing is asked and no axes is made.
        Drawn none;
        draw(none, "1DHistweighted", PlotInput::fromRoles({{"Y", columns(3)}}));
        QVERIFY(!none.ok);
        QCOMPARE(none.message, std::string("No selected column is labelled 'weights'; set a "
                                           "column's label to 'weights' with Set Label As"));
        // The count is still the one prompt of the first draw, so the refused draw added none.
        QCOMPARE(asker.asked.size(), size_t(1));
    }

    // Two independent choices, lying or upright and stacked or side by side, make the four bar
    // figure types.
    void barFiguresByType_data()
    {
        QTest::addColumn<QString>("figtype");
        QTest::addColumn<bool>("stacked");
        QTest::addColumn<QString>("orientation");
        QTest::newRow("bars") << "BarPlot1ax" << false << "vertical";
        QTest::newRow("lying") << "Barhchart1ax" << false << "horizontal";
        QTest::newRow("stacked") << "Barstackchart1ax" << true << "vertical";
        QTest::newRow("lying stacked") << "Barhstackchart1ax" << true << "horizontal";
    }

    void barFiguresByType()
    {
        QFETCH(QString, figtype);
        QFETCH(bool, stacked);
        QFETCH(QString, orientation);
        // Text categories on X, which makes the bar data non-numeric; the fitted histogram below
        // is the numeric counterpart.
        OrvSeriers pores(
            frame::Series(frame::Column::fromValues(
                              {Value("p1"), Value("p2"), Value("p3"), Value("p4"), Value("p5")}),
                          Value("Pore")),
            ValueList{Value("Pore"), Value("X"), Value(""), Value("object")});
        // One error column for three groups: it belongs to the first group, and the others get no
        // error line.
        const PlotInput input = PlotInput::fromRoles(
            {{"X", {pores}}, {"Y", columns(3)}, {"yerr", {column("e", "", {1, 1, 1, 1, 1})}}});
        Drawn d;
        draw(d, figtype.toStdString(), input);
        QVERIFY2(d.ok, d.message.c_str());
        // The X name appears three times in the drawn bars, once per group, but that repetition
        // must not be written back into the caller's input.
        QCOMPARE(input.role("X").size(), size_t(1));
        Figurestore &s = *d.win->setupio;
        QCOMPARE(s.ax_artistlist("ax0"), std::vector<std::string>{"barpatch1"});
        auto b = std::dynamic_pointer_cast<OrvBarpatch>(s.getartist("ax0", "barpatch1"));
        QVERIFY(b);
        QCOMPARE(b->stacked(), stacked);
        QCOMPARE(QString::fromStdString(b->orientation()), orientation);
        QCOMPARE(b->xnames(), (std::vector<std::string>{"Pore", "Pore", "Pore"}));
        QCOMPARE(b->ynames(), (std::vector<std::string>{"c0", "c1", "c2"}));
        QVERIFY(b->groups()[0].errline && !b->groups()[1].errline);
        QVERIFY(!b->data()->numeric);
        // The key is absent here, not false: the fitted histogram sets it to true and the block
        // figures set it to false.
        QVERIFY(!d.win->tag.contains("fitenabled"));
        QVERIFY(d.win->windowTitle().startsWith("Barplot"));
    }

    void barFiguresRefuseBeforeAnyAxes()
    {
        // The first case breaks two rules, with no Y column and two X columns, and must be told
        // about the missing Y. This fixes the order of the checks: empty roles first, then the
        // number of X columns.
        const std::pair<PlotInput, std::string> cases[] = {
            {PlotInput::fromRoles({{"X", columns(2)}, {"Y", {}}}),
             "one X and Y must be selected at least!"},
            {PlotInput::fromRoles({{"X", columns(2)}, {"Y", columns(1)}}),
             "one group bar plots can only have one X column!"},
            {PlotInput::fromRoles({{"Y", columns(1)}}),
             "No selected column is labelled 'X'; set a column's label to 'X' with "
             "Set Label As"},
        };
        for (const auto &[input, message] : cases) {
            Drawn d;
            draw(d, "BarPlot1ax", input);
            QVERIFY(!d.ok);
            QCOMPARE(d.message, message);
        }
    }

    void fittedHistogramBarsAndLine()
    {
        OrvSeriers current = column("Current", "pA", {1, 2, 3, 4});
        OrvSeriers density = column("Density", "", {0.1, 0.4, 0.3, 0.2});
        Drawn d;
        // Two X and two Y columns are required, and the figure has one set of bars and one line.
        // The same pair is passed twice here, since the test looks at the artists and labels and
        // not at a real fit.
        draw(d, "Histfitline1ax",
             PlotInput::fromRoles({{"X", {current, current}}, {"Y", {density, density}}}));
        QVERIFY2(d.ok, d.message.c_str());
        Figurestore &s = *d.win->setupio;
        QCOMPARE(s.ax_artistlist("ax0"), (std::vector<std::string>{"barpatch1", "line1"}));
        auto b = std::dynamic_pointer_cast<OrvBarpatch>(s.getartist("ax0", "barpatch1"));
        QVERIFY(b->data()->numeric);
        QCOMPARE(b->barwidth(), 1.0);
        // A label joins name and unit with a slash, as in Current/pA; a column with an empty unit
        // shows its name alone, as Density does.
        QCOMPARE(s.axs.at("ax0").ax->get_xlabel(), std::string("Current/pA"));
        QCOMPARE(s.axs.at("ax0").ax->get_ylabel(), std::string("Density"));
        QCOMPARE(d.win->tag.at("fitenabled"), Value(true));
        Drawn one;
        // A single pair has nothing for the line and is refused with a message that states the
        // counts needed.
        draw(one, "Histfitline1ax", PlotInput::fromRoles({{"X", {current}}, {"Y", {density}}}));
        QVERIFY(!one.ok);
        QVERIFY2(one.message.find("two X and two Y") != std::string::npos, one.message.c_str());
    }

    // The options are asked for once per figure, not once per pie. Five offsets fit pies of five
    // values, so the first draw succeeds, while a second pie of three values makes the next draw
    // fail.
    void piesShareTheirOptions()
    {
        // The offsets are chosen for the first pie and shared by every pie of the figure.
        const ValueDict opts{{"explode", Value::list({0.1, 0, 0, 0, 0.2})},
                             {"autopct", "%1.1f%%"},
                             {"startangle", 0}};
        OrvSeriers labels = column("state", "", {1, 2, 3, 4, 5});
        {
            ScriptedDrawAsker asker;
            asker.pies.push_back(opts);
            asker.integers.push_back(2);
            DrawAskerScope scope(asker);
            Drawn d;
            draw(d, "Pie",
                 PlotInput::fromRoles({{"X", {labels, labels, labels}}, {"Y", columns(3)}}));
            QVERIFY2(d.ok, d.message.c_str());
            QCOMPARE(asker.asked.size(), size_t(2)); // the pie options, then the columns
            Figurestore &s = *d.win->setupio;
            // Three pies over two columns make a 2 x 2 grid, and the spare fourth cell gets an
            // axes too.
            QCOMPARE(s.axs.keys(), axesNames(4));
            for (int i = 0; i < 3; ++i) {
                auto p = std::dynamic_pointer_cast<OrvPie>(
                    s.getartist("ax" + std::to_string(i), "pie" + std::to_string(i)));
                QVERIFY(p);
                QCOMPARE(p->initparm(), Value(opts));
                QCOMPARE(p->wedges().size(), size_t(5));
                const ValueDict &rec =
                    s.parm.at("axesparm").dict().at("ax" + std::to_string(i)).dict();
                // A pie's axes records its face settings but no x-axis settings.
                QVERIFY(rec.contains("faceparm") && !rec.contains("xaxisparm"));
            }
            QVERIFY(d.win->windowTitle().startsWith("Piechart"));
        }
        {
            // A pie of another wedge count meets offsets it cannot take: the draw ends there.
            ScriptedDrawAsker asker;
            asker.pies.push_back(opts);
            asker.integers.push_back(2);
            DrawAskerScope scope(asker);
            // The first pie has five values, matching the five offsets, so the failure comes from
            // the second one with three.
            std::vector<OrvSeriers> ys = columns(1);
            ys.push_back(column("short", "", {1, 2, 3}));
            Drawn d;
            draw(d, "Pie",
                 PlotInput::fromRoles({{"X", {labels, column("s", "", {7, 8, 9})}}, {"Y", ys}}));
            QVERIFY(!d.ok);
            QCOMPARE(d.message, std::string("ValueError: 'explode' must be of length 'x'"));
        }

        // With no options queued the pie prompt is cancelled, and that ends the draw. Cancelling
        // the column count is different: there the figure is still drawn, with two columns.
        ScriptedDrawAsker cancel;
        DrawAskerScope cancelScope(cancel);
        Drawn none;
        draw(none, "Pie", PlotInput::fromRoles({{"X", {labels}}, {"Y", columns(2)}}));
        QVERIFY(!none.ok);
        QCOMPARE(none.message, std::string("Cancel plot"));
        // One prompt was made, so after the cancelled options the column count was not asked for,
        // although there are two pies.
        QCOMPARE(cancel.asked.size(), size_t(1));
    }

    void marginalHistogramsWrapTheColours()
    {
        // Eleven pairs over one X: the eleventh takes the first colour again.
        const PlotInput input =
            PlotInput::fromRoles({{"X", {column("t", "s", {0, 1, 2, 3, 5})}}, {"Y", columns(11)}});
        Drawn d;
        draw(d, "Scattermargins", input);
        QVERIFY2(d.ok, d.message.c_str());
        // The X column is shared by all eleven pairs without being repeated in the caller's input.
        QCOMPARE(input.role("X").size(), size_t(1));
        Figurestore &s = *d.win->setupio;
        QCOMPARE(s.axs.keys(), (std::vector<std::string>{"ax0", "ax_twinx", "ax_twiny"}));
        QCOMPARE(s.ax_artistlist("ax0").size(), size_t(11));
        const std::vector<std::string> top = s.ax_artistlist("ax_twinx");
        // The first pair's histogram has no number, so the numbers run one behind the pairs:
        // histx0 belongs to the second pair and histy9 to the eleventh.
        QCOMPARE(top.front(), std::string("histx"));
        QCOMPARE(top[1], std::string("histx0"));
        auto first = std::dynamic_pointer_cast<OrvHistPatch>(s.getartist("ax_twinx", top[0]));
        auto second = std::dynamic_pointer_cast<OrvHistPatch>(s.getartist("ax_twiny", "histy0"));
        auto last = std::dynamic_pointer_cast<OrvHistPatch>(s.getartist("ax_twiny", "histy9"));
        QCOMPARE(first->initcolor(), std::string("#1f77b4"));
        QCOMPARE(second->initcolor(), std::string("#ff7f0e"));
        // The eleventh pair has index 10, and in a cycle of ten colours that is the first colour
        // again.
        QCOMPARE(last->initcolor(), std::string("#1f77b4"));
        QCOMPARE(s.axs.at("ax_twinx").ax->sharedX(), s.axs.at("ax0").ax);
        QCOMPARE(s.axs.at("ax_twiny").ax->sharedY(), s.axs.at("ax0").ax);
        const ValueDict &parm = s.parm.at("axesparm").dict();
        // The top axes shares its x axis with ax0 and the right one its y axis, so the shared axis
        // is recorded with ax0 alone.
        QVERIFY(!parm.at("ax_twinx").dict().contains("xaxisparm"));
        QVERIFY(!parm.at("ax_twiny").dict().contains("yaxisparm"));
        QVERIFY(parm.at("ax0").dict().contains("xaxisparm"));
        QCOMPARE(d.win->tag.at("figlabel"), Value("ScatterDist"));
    }

    // Under a style with its own colour cycle the histograms of pair i take colour i of that
    // cycle, as the scatters do.
    void marginalHistogramsTakeTheStyleCycle()
    {
        const PlotInput input =
            PlotInput::fromRoles({{"X", {column("t", "s", {0, 1, 2, 3, 5})}}, {"Y", columns(3)}});
        config::ConfigSection *mpl = config::baseconfig()["matplotlib"];
        QVERIFY(mpl);
        // Puts the style back from a destructor because a failing QCOMPARE or QVERIFY returns from
        // the test at once. Without this, ggplot would stay in force for the tests that follow.
        // The earlier value is copied in before the setting is changed.
        struct Restore {
            config::ConfigSection *mpl;
            Value before;
            ~Restore()
            {
                mpl->set("pltstyle", before);
                plot::useStyle("default");
            }
        } restore{mpl, *mpl->get("pltstyle")};
        mpl->set("pltstyle", Value(ValueList{Value("ggplot")}));
        Drawn d;
        draw(d, "Scattermargins", input);
        QVERIFY2(d.ok, d.message.c_str());
        Figurestore &s = *d.win->setupio;
        const std::vector<plot::Rgba> &cycle = s.fig->rcParams().cycle();
        // Makes sure that the ggplot cycle is really in force. The loop below compares with
        // whatever cycle the figure has, so it would also pass under the default style.
        QCOMPARE(plot::toHex(cycle[0]), std::string("#e24a33"));
        const std::vector<std::string> top = s.ax_artistlist("ax_twinx");
        const std::vector<std::string> right = s.ax_artistlist("ax_twiny");
        QCOMPARE(top.size(), size_t(3));
        QCOMPARE(right.size(), size_t(3));
        // Position i in either list is pair i, since the lists keep the drawing order; the
        // artists' own numbers would be one behind.
        for (size_t i = 0; i < 3; ++i) {
            auto x = std::dynamic_pointer_cast<OrvHistPatch>(s.getartist("ax_twinx", top[i]));
            auto y = std::dynamic_pointer_cast<OrvHistPatch>(s.getartist("ax_twiny", right[i]));
            QCOMPARE(x->initcolor(), plot::toHex(cycle[i]));
            QCOMPARE(y->initcolor(), plot::toHex(cycle[i]));
        }
    }

    void boxAndViolinFromABlock()
    {
        ScriptedDrawAsker asker;
        // Turning vert off lays the boxes down, which moves the column names to the y axis; the
        // checks on the y label and tick labels depend on it.
        asker.boxes.push_back(ValueDict{{"notch", false}, {"showmeans", false}, {"vert", false}});
        DrawAskerScope scope(asker);
        Drawn box;
        draw(box, "Box", PlotInput::fromBlock(block()));
        QVERIFY2(box.ok, box.message.c_str());
        Figurestore &s = *box.win->setupio;
        QCOMPARE(s.ax_artistlist("ax0"), std::vector<std::string>{"box1"});
        auto b = std::dynamic_pointer_cast<OrvBoxPatch>(s.getartist("ax0", "box1"));
        QVERIFY(b);
        // The constant column still gets its box, so there are three; the density figure skips
        // that column.
        QCOMPARE(b->artist().boxes.size(), size_t(3));
        QCOMPARE(s.axs.at("ax0").ax->get_ylabel(), std::string("Items"));
        QCOMPARE(s.axs.at("ax0").ax->get_yticklabels(),
                 (std::vector<std::string>{"col0", "col1", "col2"}));
        QCOMPARE(box.win->tag.at("figlabel"), Value("Box"));
        QCOMPARE(box.win->tag.at("fitenabled"), Value(false));

        Drawn violin;
        draw(violin, "Violin", PlotInput::fromBlock(block()));
        QVERIFY2(violin.ok, violin.message.c_str());
        Figurestore &v = *violin.win->setupio;
        QCOMPARE(v.ax_artistlist("ax0"), std::vector<std::string>{"violin0"});
        auto vi = std::dynamic_pointer_cast<OrvViolin>(v.getartist("ax0", "violin0"));
        QVERIFY(vi);
        QCOMPARE(vi->artist().size(), size_t(3));
        // Column 1 has no spread to estimate a density from, so its violin has no outline, but it
        // keeps its place among the three.
        QVERIFY(vi->artist()[1].pygon == nullptr); // the constant column: a line across
        QVERIFY(vi->artist()[1].qline != nullptr);
        QVERIFY(vi->artist()[0].pygon != nullptr);
        QCOMPARE(violin.win->windowTitle().left(6), QString("Violin"));

        Drawn framed;
        draw(framed, "Framedhist", PlotInput::fromBlock(block()));
        QVERIFY2(framed.ok, framed.message.c_str());
        auto fh =
            std::dynamic_pointer_cast<OrvFrmeHist>(framed.win->setupio->getartist("ax0", "qm1"));
        QVERIFY(fh && fh->colorbar());
        QCOMPARE(framed.win->tag.at("figlabel"), Value("Framedhist"));

        // A default PlotInput has no block, and the three types must each refuse it with a message
        // that mentions one.
        for (const char *figtype : {"Box", "Violin", "Framedhist"}) {
            Drawn d;
            draw(d, figtype, PlotInput{});
            QVERIFY(!d.ok);
            QVERIFY2(d.message.find("block") != std::string::npos, d.message.c_str());
        }
    }

    void kdechartDrawsOneCurvePerUsableColumn()
    {
        const PlotInput input = PlotInput::fromBlock(block());
        Drawn d;
        draw(d, "Kdechart", input);
        QVERIFY2(d.ok, d.message.c_str());
        Figurestore &s = *d.win->setupio;
        QCOMPARE(s.axs.keys(), std::vector<std::string>{"ax0"});
        QCOMPARE(s.axs.at("ax0").gsindexing,
                 Value(ValueDict{{"row", Value::tuple({0, 0})}, {"col", Value::tuple({0, 0})}}));
        QCOMPARE(s.ax_artistlist("ax0"), std::vector<std::string>{"kde1"});
        auto kde = std::dynamic_pointer_cast<OrvKDEPolygons>(s.getartist("ax0", "kde1"));
        QVERIFY(kde);
        // The curves are keyed by name, and the constant column is listed as skipped instead of
        // making the whole draw fail.
        QCOMPARE(kde->artist().size(), size_t(2)); // the constant column is skipped
        QCOMPARE(kde->skipped().size(), size_t(1));
        QCOMPARE(kde->artist().at("kde0")->get_label(), std::string("col0"));
        // Six rows means that the two with a missing cell are still in the data the artist holds;
        // gaps are not cut out of the block beforehand.
        QCOMPARE(kde->zdata()->rowCount(), size_t(6)); // the block is handed on whole
        QCOMPARE(d.win->tag.at("figtype"), Value("Kdechart"));
        QCOMPARE(d.win->tag.at("fitenabled"), Value(false));
    }

    // With ORVANE_SHOTS=<folder>, writes each block figure's window (kdechart.png, box.png,
    // violin.png, framedhist.png) and the overlaid histograms (hist.png) for a look beside the
    // reference renders of tools/oracles/figure_dist_shots.py.
    void screenshotsWhenAsked()
    {
        const QString out = qEnvironmentVariable("ORVANE_SHOTS");
        if (out.isEmpty())
            QSKIP("ORVANE_SHOTS is not set");
        ScriptedDrawAsker asker;
        // The 0 overlays the three histograms of the 1DHist figure in one axes. The pie options
        // below carry an empty explode, so no wedge is set off.
        asker.integers.push_back(0);
        asker.pies.push_back(ValueDict{{"explode", Value()}, {"autopct", "%1.1f%%"}});
        DrawAskerScope scope(asker);
        const std::pair<const char *, PlotInput> figures[] = {
            {"Pie",
             PlotInput::fromRoles({{"X", {column("n", "", {1, 2, 3, 4, 5})}}, {"Y", columns(1)}})},
            {"Kdechart", PlotInput::fromBlock(block())},
            {"Box", PlotInput::fromBlock(block())},
            {"Violin", PlotInput::fromBlock(block())},
            {"Framedhist", PlotInput::fromBlock(block())},
            {"Hist2d",
             PlotInput::fromRoles({{"X", {column("t", "s", {0, 1, 2, 3, 5})}}, {"Y", columns(1)}})},
            {"1DHist", PlotInput::fromRoles({{"Y", columns(3)}})},
            {"Scattermargins",
             PlotInput::fromRoles({{"X", {column("t", "s", {0, 1, 2, 3, 5})}}, {"Y", columns(2)}})},
            {"BarPlot1ax",
             PlotInput::fromRoles({{"X", {column("n", "", {1, 2, 3, 4, 5})}}, {"Y", columns(2)}})},
        };
        for (const auto &[figtype, input] : figures) {
            Drawn d;
            draw(d, figtype, input);
            QVERIFY2(d.ok, d.message.c_str());
            d.win->resize(640, 480);
            d.win->show();
            // The window must be on screen before it is grabbed; the wait after it lets pending
            // layout and paint events run.
            QVERIFY(QTest::qWaitForWindowExposed(d.win));
            QTest::qWait(200);
            // The file name is the figure type in lower case, such as barplot1ax.png, except that
            // 1DHist is written as hist.png.
            const QString file = QString(figtype) == "1DHist" ? "hist" : QString(figtype).toLower();
            d.win->canvas->redraw();
            d.win->grab().save(out + "/" + file + ".png");
        }
    }

    void drawStatisticsRunOnAWorkerFromTheirSize()
    {
        installDialogDrawAsker();
        // Small statistics run where they are asked for.
        QThread *ranOn = nullptr;
        // The limit itself already counts as large: one below it runs on the calling thread, and
        // exactly the limit goes to a worker.
        runDrawStatistics(kStatisticsOnWorker - 1, [&] { ranOn = QThread::currentThread(); });
        QCOMPARE(ranOn, QThread::currentThread());

        // Large ones run on a worker while the GUI thread serves its events; the work lasts
        // until the thread has served a timer, however slowly either runs.
        std::atomic<bool> served{false};
        // The timer belongs to the GUI thread and fires just while that thread handles events, so
        // served turning true shows that the thread was not blocked. It is atomic because one
        // thread sets it and another reads it.
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { served = true; });
        tick.start(5);
        ranOn = nullptr;
        runDrawStatistics(kStatisticsOnWorker, [&] {
            ranOn = QThread::currentThread();
            // Gives up after a minute, so a GUI thread that serves no events leads to a failed
            // check on served and not to a test that hangs.
            const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (!served && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        QVERIFY(served);
        QVERIFY(ranOn && ranOn != QThread::currentThread());

        // What the work throws reaches the draw.
        QString caught;
        // The exception has to cross from the worker to the caller with its type intact: anything
        // but invalid_argument would pass this handler and leave the test.
        try {
            runDrawStatistics(kStatisticsOnWorker,
                              [] { throw std::invalid_argument("kde: no finite value"); });
        } catch (const std::invalid_argument &e) {
            caught = e.what();
        }
        QCOMPARE(caught, QStringLiteral("kde: no finite value"));
    }

    void drawStatisticsStopOnTheNoticesCancel()
    {
        installDialogDrawAsker();
        // Statistics on the pool that would take minutes: the notice, once shown, takes the
        // input alone and offers Cancel, which stops them within a task; the draw then ends as
        // a cancelled one.
        constexpr size_t kTasks = 600000;
        // Counts finished starts across the pool's threads, hence atomic. At a millisecond or more
        // per task, 600,000 tasks are ten minutes of sleep to be shared among the threads.
        std::atomic<size_t> ran{0};
        // Each flag starts at the opposite of what is expected, so the checks at the end fail if
        // the notice is not found.
        bool modal = false, okShown = true, cancelShown = false;
        QTimer poll;
        // runDrawStatistics holds up this function until the work ends, so the notice has to be
        // handled from a timer, which fires while the GUI thread serves its events in the
        // meantime.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            WaitDialog *notice = nullptr;
            // Hidden notices are passed over, so the poll goes on until one is really on screen.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<WaitDialog *>(w); d && d->isVisible())
                    notice = d;
            if (!notice)
                return;
            // Stopped before the click, so that a later tick cannot find the same notice and press
            // Cancel again.
            poll.stop();
            modal = notice->windowModality() == Qt::ApplicationModal;
            auto *buttons = notice->findChild<QDialogButtonBox *>();
            // Inside the lambda a failing QVERIFY returns from the lambda alone; the test itself
            // goes on to the checks after the run.
            QVERIFY(buttons);
            // The state of the notice is read before Cancel is clicked, since the click may take
            // the notice down.
            okShown = buttons->button(QDialogButtonBox::Ok)->isVisible();
            QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel);
            cancelShown = cancel->isVisible();
            cancel->click();
        });
        poll.start(5);
        QString caught;
        try {
            runDrawStatistics(kStatisticsOnWorker, [&] {
                parallel::run(kTasks, [&](size_t) {
                    ran.fetch_add(1);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                });
            });
        } catch (const std::runtime_error &e) {
            // This is the same text that a cancelled pie prompt gives, so both kinds of Cancel
            // look alike to the caller of the draw.
            caught = e.what();
        }
        QCOMPARE(caught, QStringLiteral("Cancel plot"));
        QVERIFY(modal);
        QVERIFY(cancelShown && !okShown);
        // Fewer tasks than asked for have started, so the run was cut short and did not merely
        // report a cancel after finishing.
        QVERIFY(ran.load() < kTasks);
    }

    void largeFiguresDrawTheSameWithTheirStatisticsOnAWorker()
    {
        // One row above the limit, so the statistics are large enough to be handed to a runner.
        // Both draws of a type take this same input.
        const PlotInput input = PlotInput::fromBlock(bigBlock(kStatisticsOnWorker + 1));
        for (const char *figtype : {"Kdechart", "Violin"}) {
            Drawn here;
            // The first draw goes without a runner and gives the polygons that the second one must
            // reproduce.
            provideStatisticsRunner({});
            draw(here, figtype, input);
            QVERIFY2(here.ok, here.message.c_str());
            int runs = 0;
            // Runs the work on a thread of its own and joins it before returning, so the result is
            // complete when the draw goes on. The counter is a local held by reference.
            provideStatisticsRunner([&](const std::function<void()> &work) {
                ++runs;
                std::thread t(work);
                t.join();
            });
            Drawn there;
            draw(there, figtype, input);
            // Comes before the checks, which may return early: the runner above refers to a local
            // counter and must not stay installed once this pass of the loop ends.
            installDialogDrawAsker();
            QVERIFY2(there.ok, there.message.c_str());
            // Shows that the second draw really went through the runner; if it had not, equal
            // polygons would prove nothing about the worker.
            QVERIFY2(runs > 0, figtype);
            const auto drawn = polygons(*here.win);
            // Two empty lists would also be equal, so the comparison counts just when something
            // was drawn. It is exact, with no tolerance for rounding.
            QVERIFY(!drawn.empty());
            QVERIFY2(polygons(*there.win) == drawn, figtype);
        }
    }

    void kdechartRefusesInputThatIsNoBlock()
    {
        Drawn d;
        // The input has neither roles nor a block, and the refusal must name the block as what is
        // needed.
        draw(d, "Kdechart", PlotInput{});
        QVERIFY(!d.ok);
        QVERIFY2(d.message.find("block") != std::string::npos, d.message.c_str());
    }
};

// The test class is declared in this source file and not in a header, so its generated moc code is
// included after it, where the class is known.
ORVANE_QTEST_MAIN(DistPlottersTest)
#include "distplotters_test.moc"
