// The trace over its time-frequency map, the density scatter with marginal histograms and the
// 3-D surface, drawn through the figure entry: axes, artists, labels, stored axes parts and
// the refusals that leave no window behind.
#include "apps/visualization/figureeditwidget/figpropssetter/artisteditlookup.h"
#include "apps/visualization/figureeditwidget/figpropssetter/propertysetters.h"
#include "apps/visualization/figureeditwidget/mplpropeditor/figpropeditor.h"
#include "apps/visualization/figureentry.h"
#include "apps/visualization/orvfig/artist/orvhistpatch.h"
#include "apps/visualization/orvfig/artist/orvimshow.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/orvscatterkde.h"
#include "apps/visualization/orvfig/artist3d/orvsurface.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "apps/visualization/orvfig/ploter/timefreqchart.h"
#include "apps/visualization/plotterprotocol.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/axes3d.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "lib/plot/norm.h"

#include <QtTest>

#include <QPushButton>
#include <QTemporaryDir>

#include "support/qtestmain.h"
#include <cmath>
#include <cstring>

using namespace orvane;
using namespace orvane::visualization;

// Runs plots end to end and checks what comes out. Helpers compute the input from fixed formulas,
// draw() passes it through a Visual2D entry, and a Drawn holds the resulting window and message
// and closes the window when it goes out of scope. The slots then read the window's Figurestore
// (setupio) for axes, artists and stored settings, or render the figure and compare pixels; one
// slot calls itemArray directly instead. Where a draw asks a question, a ScriptedDrawAsker must be
// in scope and hold its answer before draw() is called. The metatype declared here lets a
// ValueList travel through a QTest data column.
Q_DECLARE_METATYPE(orvane::ValueList)

namespace {

// Outcome of one draw, tied to a scope. QVERIFY and QCOMPARE return from the slot on failure, so
// the window is closed by the destructor rather than by a last line that a failed check would
// skip.
struct Drawn {
    bool ok = false;
    std::string message;
    // A QPointer resets to null when the window object is destroyed, so the destructor never
    // touches a dead window, and a refused draw can be recognised by a null value.
    QPointer<OrvPlotter> win;
    ~Drawn()
    {
        // QWidget::close() delivers the close event before it returns, so the flag has to be set
        // first to be in force when the event is handled.
        if (win) {
            win->closewithoutconfirm = true;
            win->close();
        }
    }
};

// Takes the path of a user's plot: build the entry for figtype, load the data, then draw. The
// message goes straight into d through a pointer, so it can be read after a refusal as well; ok
// and win are copied from the returned pair.
void draw(Drawn &d, const std::string &figtype, const PlotInput &input)
{
    Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, figtype);
    entry.loaddata(input);
    auto [ok, win] = entry.draw(&d.message);
    d.ok = ok;
    d.win = win;
}

// Wraps doubles as a float64 NdArray by copying their raw bytes. The shape is taken as given and
// not compared with v, so the caller keeps its product equal to v.size(), as in 160 values for {8,
// 20}.
Value array(const std::vector<double> &v, std::vector<int64_t> shape)
{
    NdArray a;
    a.dtype = "float64";
    a.shape = std::move(shape);
    a.bytes.resize(v.size() * sizeof(double));
    // data() of an empty vector may be null, and memcpy must not be given a null pointer even for
    // zero bytes. The empty trace of timefreq(0) comes through here.
    if (!v.empty())
        std::memcpy(a.bytes.data(), v.data(), a.bytes.size());
    return Value(std::move(a));
}

// An 8 x 20 map of 10·ln|Z| with zero amplitudes (-inf) in its first column.
Value amplitudes()
{
    // Frequency is the outer loop, so the cells are stored row by row: cell (f, t) lies at index
    // 20 * f + t, and the -inf values at 0, 20, 40 and so on make up the first column.
    std::vector<double> a;
    for (int f = 0; f < 8; ++f)
        for (int t = 0; t < 20; ++t)
            a.push_back(t == 0 ? -INFINITY : 10 * std::log(1 + f + 0.5 * std::sin(0.3 * t)));
    return array(a, {8, 20});
}

// Input whose meaning depends on position rather than on column roles. The list is passed on
// unchecked, which lets the refusal test send wrong counts and types through the same helper.
PlotInput items(ValueList v)
{
    PlotInput p;
    p.kind = PlotInput::Kind::Items;
    p.items = std::move(v);
    return p;
}

// The valid four items in the order the plotter reads them: map, extent, trace, sampling rate. The
// extent holds the time range 0 to 5, then the frequency range 10 to 400. With samples = 0 the
// trace is an array of shape {0}, which is accepted input and not a refusal.
PlotInput timefreq(size_t samples, double fs = 1000)
{
    std::vector<double> y(samples);
    for (size_t i = 0; i < samples; ++i)
        y[i] = std::sin(0.01 * double(i));
    return items({amplitudes(), Value::tuple({0.0, 5.0, 10.0, 400.0}), array(y, {int64_t(samples)}),
                  Value(fs)});
}

// Builds one selected column with its header values. The second header entry is "X" for every
// column made here, even those used as Y or colour; in these tests the role comes from the key the
// column is filed under in PlotInput::fromRoles.
OrvSeriers column(const std::string &name, const std::string &unit, std::vector<double> v)
{
    return OrvSeriers(frame::Series(frame::Column::float64(std::move(v)), Value(name)),
                      ValueList{Value(name), Value("X"), Value(unit), Value("float64")});
}

// Scattered but repeatable values: a sine whose amplitude cycles through 1 to 7 with i % 7. A
// second call with the same arguments returns the same numbers, so a test can compare stored data
// with a fresh cloud(200, 0). Different phases give different columns.
std::vector<double> cloud(int n, double phase)
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i)
        v.push_back(std::sin(i * 0.37 + phase) * (1 + i % 7));
    return v;
}

} // namespace

// QtTest runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. That slot runs once per row with fresh local variables, so no window or
// scripted answer is carried from one row to the next.
class MapDensityPlottersTest : public QObject {
    Q_OBJECT
private slots:
    void timeFreqTraceAboveItsMap_data()
    {
        // The last sample of 5000 at 1 kHz has index 4999 and so lies at 4999 / 1000 = 4.999 s.
        // The -1.0 of the empty row is a filler that is not compared, since the time checks are
        // skipped when there are no samples.
        QTest::addColumn<int>("samples");
        QTest::addColumn<double>("lastTime");
        QTest::newRow("5000 samples at 1 kHz") << 5000 << 4.999;
        QTest::newRow("empty trace") << 0 << -1.0;
    }
    // Follows one figure from the window title down to its stored settings. The names ax0 for the
    // strip and ax1 for the map are keys into the axes, the artist lists and the stored axes
    // settings alike, so renaming one affects all three lookups.
    void timeFreqTraceAboveItsMap()
    {
        QFETCH(int, samples);
        QFETCH(double, lastTime);
        Drawn d;
        draw(d, "TimeFreq", timefreq(size_t(samples)));
        QVERIFY2(d.ok, d.message.c_str());
        QCOMPARE(d.win->windowTitle(), QString("TimeFreq%1").arg(d.win->figureNumber()));
        QCOMPARE(d.win->tag.at("fitenabled"), Value(false));
        Figurestore &s = *d.win->setupio;
        QCOMPARE(s.axs.keys(), (std::vector<std::string>{"ax0", "ax1"}));
        QCOMPARE(s.ax_artistlist("ax0"), std::vector<std::string>{"line0"});
        QCOMPARE(s.ax_artistlist("ax1"), std::vector<std::string>{"image1"});
        plot::Axes *top = s.axs.at("ax0").ax, *bottom = s.axs.at("ax1").ax;
        // The strip takes its x axis from the map, not the other way round. That direction decides
        // which of the two shows tick labels and which one has x-axis settings stored, both
        // checked further down.
        QCOMPARE(top->sharedX(), bottom);
        // Heights 1 : 3, the strip above the map.
        const plot::Bbox a = top->get_position(true), b = bottom->get_position(true);
        QVERIFY(a.y0 > b.y0);
        QVERIFY(std::abs(b.height() / a.height() - 3.0) < 1e-9);
        QCOMPARE(bottom->get_xlabel(), std::string("time (s)"));
        QCOMPARE(bottom->get_ylabel(), std::string("frequency (Hz)"));
        QCOMPARE(top->get_xlabel(), std::string("time/s"));
        for (const std::string &t : top->get_xticklabels())
            QCOMPARE(t, std::string());
        QVERIFY(!bottom->get_xticklabels().empty());
        auto line = std::dynamic_pointer_cast<OrvLine2d>(s.getartist("ax0", "line0"));
        QVERIFY(line);
        QCOMPARE(int(line->data()->x.size()), samples);
        // front() and back() are undefined on an empty vector, so the times are read only when
        // there are samples. The last time gets a small tolerance because it is a computed double.
        if (samples) {
            QCOMPARE(line->data()->x.front(), 0.0);
            QVERIFY(std::abs(line->data()->x.back() - lastTime) < 1e-12);
        }
        auto image = std::dynamic_pointer_cast<OrvImshow>(s.getartist("ax1", "image1"));
        QVERIFY(image);
        QCOMPARE(*image->extent(), (OrvImshow::Extent{0.0, 5.0, 10.0, 400.0}));
        // The -inf column of the logarithm leaves the colour limits to the finite cells.
        const ValueDict &norm = image->plotparm().dict().at("norm").dict().at("value").dict();
        QVERIFY(std::isfinite(norm.at("vmin").toDouble()));
        // Row f = 0 is enough to find the minimum: its values reach at most 10·ln 1.5, which is
        // the least that row f = 1 could take. Starting at t = 1 leaves out the -inf column. The
        // lowest cell is at t = 16, where sin(4.8) is about -0.996, giving roughly -6.89.
        double lowest = INFINITY;
        for (int t = 1; t < 20; ++t)
            lowest = std::min(lowest, 10 * std::log(1 + 0.5 * std::sin(0.3 * t)));
        QCOMPARE(norm.at("vmin").toDouble(), lowest);
        // An axes that follows another's x axis stores no x settings of its own; they are kept
        // once, with the map. Two stored copies could disagree when the figure is set up again.
        const ValueDict &parm = s.parm.at("axesparm").dict();
        QVERIFY(!parm.at("ax0").dict().contains("xaxisparm"));
        QVERIFY(parm.at("ax1").dict().contains("xaxisparm"));
        QVERIFY(parm.at("ax1").dict().contains("yaxisparm"));
    }

    // Each row starts from the valid four items and spoils one thing: the count, or the type or
    // length of a single item. The expected text is the fragment that names the count or the item
    // at fault, so a refusal for another reason does not pass.
    void timeFreqRefusesOtherInput_data()
    {
        QTest::addColumn<ValueList>("input");
        QTest::addColumn<QString>("message");
        const PlotInput ok = timefreq(10);
        // A reference into ok, which therefore has to stay alive while the rows are built; the
        // rows themselves hold copies of the values.
        const ValueList &v = ok.items;
        QTest::newRow("three items") << ValueList{v[0], v[1], v[2]} << "got 3";
        QTest::newRow("five items") << ValueList{v[0], v[1], v[2], v[3], Value(1)} << "got 5";
        QTest::newRow("text rate") << ValueList{v[0], v[1], v[2], Value("1k")} << "\"fs\"";
        QTest::newRow("short extent")
            << ValueList{v[0], Value::tuple({0.0, 1.0, 2.0}), v[2], v[3]} << "\"extent\"";
        QTest::newRow("text trace")
            << ValueList{v[0], v[1], Value::list({Value("a")}), v[3]} << "\"y\"";
    }
    // A refusal has three parts: ok is false, the message names the cause, and no window exists.
    // The message is matched by a fragment, so the wording around it may change.
    void timeFreqRefusesOtherInput()
    {
        QFETCH(ValueList, input);
        QFETCH(QString, message);
        Drawn d;
        draw(d, "TimeFreq", items(input));
        QVERIFY(!d.ok);
        QVERIFY2(QString::fromStdString(d.message).contains(message), d.message.c_str());
        QVERIFY(!d.win);
    }

    // The items come from numpy (any numeric dtype) or from plain lists.
    void timeFreqItemsAreReadAsNumbers()
    {
        // Puts dtype, bytes and shape together without checking that they agree. The accepted
        // cases pass matching parts, while the refused ones use the same lambda to build arrays
        // that contradict themselves.
        auto raw = [](const char *dtype, std::string bytes, std::vector<int64_t> shape) {
            NdArray a;
            a.dtype = dtype;
            a.bytes = std::move(bytes);
            a.shape = std::move(shape);
            return Value(std::move(a));
        };
        // Copies the vector's memory as it stands, so the byte count follows the element type:
        // four floats give 16 bytes, six int64 values give 48.
        auto bytesOf = [](const auto &v) {
            return std::string(reinterpret_cast<const char *>(v.data()), v.size() * sizeof(v[0]));
        };
        const std::vector<float> f32{1.5f, -2.0f, 4.0f, 8.0f};
        const std::vector<int64_t> i64{3, -1, 7, 0, 2, 5};
        const std::vector<int32_t> i32{9, 8};
        // An item and the matrix expected from it, with the values listed row by row. A
        // one-dimensional item counts as a single row, so a vector of two is 1 x 2 and an empty
        // list is 1 x 0 rather than 0 x 0.
        struct Case {
            const char *what;
            Value item;
            size_t rows, cols;
            std::vector<double> values;
        };
        const Case cases[] = {
            {"float32 2 x 2", raw("float32", bytesOf(f32), {2, 2}), 2, 2, {1.5, -2, 4, 8}},
            {"int64 2 x 3", raw("int64", bytesOf(i64), {2, 3}), 2, 3, {3, -1, 7, 0, 2, 5}},
            {"int32 vector", raw("<i4", bytesOf(i32), {2}), 1, 2, {9, 8}},
            {"nested lists",
             Value::list({Value::list({1, 2.5}), Value::tuple({3, 4})}),
             2,
             2,
             {1, 2.5, 3, 4}},
            {"flat tuple", Value::tuple({0.0, 5, 10.0, 400}), 1, 4, {0, 5, 10, 400}},
            {"empty list", Value::list({}), 1, 0, {}},
        };
        for (const Case &c : cases) {
            const ItemArray a = itemArray(c.item, "item");
            QVERIFY2(a.rows == c.rows && a.cols == c.cols, c.what);
            QVERIFY2(a.values == c.values, c.what);
        }
        // Each entry breaks one rule and keeps the rest in order, so that rule must cause the
        // refusal. Two float64 values need 16 bytes and get 12. The text array has its full 24
        // bytes (2 strings of 3 characters at 4 bytes), and the 2 x 2 x 2 array its full 64, so
        // size is not what stops them.
        const std::pair<const char *, Value> refused[] = {
            {"short bytes", raw("float64", std::string(12, '\0'), {2})},
            {"text dtype", raw("<U3", std::string(24, '\0'), {2})},
            {"three dimensions", raw("float64", std::string(64, '\0'), {2, 2, 2})},
            {"ragged rows", Value::list({Value::list({1, 2}), Value::list({3})})},
            {"text cell", Value::list({Value::list({1, "x"})})},
            {"a number", Value(3)},
        };
        for (const auto &[what, item] : refused) {
            bool threw = false;
            try {
                itemArray(item, "TimeFreq: \"ampls\"");
            } catch (const std::invalid_argument &e) {
                // The caller's label has to lead the message, since that is how a user learns
                // which item was wrong. An invalid_argument without the prefix leaves threw false
                // and fails the case just as no exception would.
                threw = QString(e.what()).startsWith("TimeFreq: \"ampls\"");
            }
            QVERIFY2(threw, what);
        }
    }

    void densityScatterWithMarginals_data()
    {
        QTest::addColumn<int>("colourColumns");
        QTest::newRow("density colours") << 0;
        QTest::newRow("a colour column") << 1;
        QTest::newRow("two colour columns, the first used") << 2;
    }
    // One body covers both ways of colouring the points. With no colour column the colours are
    // computed densities and the points are reordered by them; with a column its values are used
    // unchanged and the order stays that of the data.
    void densityScatterWithMarginals()
    {
        QFETCH(int, colourColumns);
        std::vector<std::pair<std::string, std::vector<OrvSeriers>>> roles{
            {"X", {column("X", "s", cloud(200, 0))}}, {"Y", {column("Y", "pA", cloud(200, 1))}}};
        // c0 falls from 200 to 1, so any sorting would show up against it, and c1 is constant at
        // 7, so using the second column by mistake would show as well.
        std::vector<double> c0(200), c1(200, 7.0);
        for (int i = 0; i < 200; ++i)
            c0[size_t(i)] = 200 - i;
        if (colourColumns > 0) {
            roles.push_back({"color", {column("c", "", c0)}});
            if (colourColumns > 1)
                roles.back().second.push_back(column("d", "", c1));
        }
        Drawn d;
        draw(d, "Scatterkdehist", PlotInput::fromRoles(roles));
        QVERIFY2(d.ok, d.message.c_str());
        QCOMPARE(d.win->windowTitle(), QString("ScatterDist%1").arg(d.win->figureNumber()));
        Figurestore &s = *d.win->setupio;
        QCOMPARE(s.axs.keys(), (std::vector<std::string>{"ax0", "ax_twinx", "ax_twiny"}));
        QCOMPARE(s.ax_artistlist("ax0"), std::vector<std::string>{"sckde0"});
        QCOMPARE(s.ax_artistlist("ax_twinx"), std::vector<std::string>{"histx"});
        QCOMPARE(s.ax_artistlist("ax_twiny"), std::vector<std::string>{"histy"});
        // The histograms borrow one axis each from the scatter: histx shares its x, histy its y.
        // Their bins therefore stay lined up with the points when the limits change.
        QCOMPARE(s.axs.at("ax_twinx").ax->sharedX(), s.axs.at("ax0").ax);
        QCOMPARE(s.axs.at("ax_twiny").ax->sharedY(), s.axs.at("ax0").ax);
        auto sc = std::dynamic_pointer_cast<OrvScatterKDE>(s.getartist("ax0", "sckde0"));
        QVERIFY(sc);
        const std::vector<double> &colors = sc->data()->color;
        QCOMPARE(colors.size(), size_t(200));
        // Ascending order puts the dense points on top, where sparse ones cannot cover them. The
        // scaling maps the lowest density to 0 and the highest to 1, so the sorted list starts at
        // 0 and ends at 1.
        if (colourColumns == 0) {
            // Scaled densities, densest drawn last.
            QCOMPARE(*std::min_element(colors.begin(), colors.end()), 0.0);
            QCOMPARE(colors.back(), 1.0);
            QVERIFY(std::is_sorted(colors.begin(), colors.end()));
        } else {
            QCOMPARE(colors, c0); // the column's values in data order
        }
        for (const char *ax : {"ax_twinx", "ax_twiny"}) {
            auto h =
                std::dynamic_pointer_cast<OrvHistPatch>(s.getartist(ax, s.ax_artistlist(ax)[0]));
            QVERIFY(h);
            auto *bar = dynamic_cast<const plot::Rectangle *>(h->artist().front());
            QVERIFY(bar);
            QCOMPARE(plot::toHex(bar->facecolor, true), std::string("#1f77b4ff"));
        }
        auto hx = std::dynamic_pointer_cast<OrvHistPatch>(s.getartist("ax_twinx", "histx"));
        QCOMPARE(hx->data()->y, cloud(200, 0)); // the marginal keeps the data order
        // Only the borrowed axis is left out of a histogram's stored settings: x for ax_twinx, y
        // for ax_twiny. The scatter's own entry holds the shared settings.
        const ValueDict &parm = s.parm.at("axesparm").dict();
        QVERIFY(!parm.at("ax_twinx").dict().contains("xaxisparm"));
        QVERIFY(!parm.at("ax_twiny").dict().contains("yaxisparm"));
        QVERIFY(parm.at("ax0").dict().contains("xaxisparm"));
    }

    // The window laid out tight (by each draw, or once by the canvas settings), the scatter's
    // colour bar labelled and padded under a titled axes: a redraw, OK on the artist's or the
    // axes' dialog, or Apply in Figure Options with the pages shown, nothing edited, moves no
    // pixel of the shown canvas.
    void unchangedDensityScatterApplyInTheWindowMovesNothing_data()
    {
        // The loops give eight rows: four paths, each with and without the tight setting applied
        // through the figure properties. Two more rows cover a figure with two X/Y pairs and the
        // scatter with marginals.
        QTest::addColumn<QString>("figtype");
        QTest::addColumn<int>("pairs");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("tightApplied");
        for (const char *path : {"redraw", "artist", "options", "axes"})
            for (bool tight : {false, true})
                QTest::newRow(qPrintable(QString("%1%2").arg(path, tight ? ", tight applied" : "")))
                    << "Scatteringkde" << 1 << path << tight;
        QTest::newRow("two cells, options") << "Scatteringkde" << 2 << "options" << true;
        QTest::newRow("marginals, artist") << "Scatterkdehist" << 1 << "artist" << true;
    }
    // Takes one reference picture, then goes down the chosen path twice without editing anything.
    // The label, the padding and the optional tight setting are applied before that picture, so
    // they belong to the state that must hold still.
    void unchangedDensityScatterApplyInTheWindowMovesNothing()
    {
        QFETCH(QString, figtype);
        QFETCH(int, pairs);
        QFETCH(QString, path);
        QFETCH(bool, tightApplied);
        Drawn d;
        std::vector<OrvSeriers> xs{column("X", "s", cloud(60, 0))},
            ys{column("Y", "pA", cloud(60, 1))};
        if (pairs == 2) {
            xs.push_back(column("X2", "s", cloud(60, 2)));
            ys.push_back(column("Y2", "pA", cloud(60, 3)));
        }
        // The scripted asker answers in place of a dialog, which would block the test. It is
        // declared before its scope object, so it is destroyed after it and outlives the time it
        // is installed.
        ScriptedDrawAsker asker;
        asker.integers.push_back(2);
        DrawAskerScope scope{asker};
        draw(d, figtype.toStdString(), PlotInput::fromRoles({{"X", xs}, {"Y", ys}}));
        QVERIFY2(d.ok, d.message.c_str());
        Figurestore &s = *d.win->setupio;
        const std::shared_ptr<FigArtist> w = s.getartist("ax0", "sckde0");
        s.axs.at("ax0").ax->set_title("Density");
        // The edit is made on a deep copy, so the artist's current settings are not altered behind
        // its back and the change arrives through parmsetter, as one from a dialog would.
        Value p = w->plotparm().deepCopy();
        p.dict().set("ylabel", "density");
        p.dict().set("pad_yl", 12.0);
        w->parmsetter(p);
        if (tightApplied) {
            ValueDict f = s.getfigureparm();
            f.set("autolayout", true);
            s.setFigprops(f);
        }
        d.win->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.win));
        // Shown, the canvas draws when the event loop turns, as a user sees it.
        auto grab = [&] {
            QCoreApplication::processEvents();
            return d.win->canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        // The first picture is thrown away: it takes up the drawing still queued from showing the
        // window, and the reference comes from a further turn of the event loop.
        grab();
        const QImage before = grab();
        // Both passes are compared with the same reference, so a shift that appears only on the
        // second apply, or one that adds up from pass to pass, is caught.
        for (int i = 0; i < 2; ++i) {
            if (path == "redraw") {
                d.win->canvas->redraw();
            } else if (path == "options") {
                d.win->openParmSetDialog();
                for (const char *node : {"Figure", "ax0", "ax0/sckde0"})
                    d.win->parmsetdialog->showNode(node);
                d.win->parmsetdialog->apply();
            } else {
                const bool artist = path == "artist";
                // The dialogs act on the item selected in the tree, so the selection must precede
                // the double click. The artist's dialog is then found as a direct child of the
                // window, the axes' dialog through axediter.
                d.win->figtree->setCurrentItem(artist ? d.win->mapobjtoitem("ax0", "sckde0")
                                                      : d.win->mapobjtoitem("ax0"));
                d.win->on_item_double_clicked();
                QWidget *dlg = artist ? static_cast<QWidget *>(d.win->findChild<ArtistParmSetter *>(
                                            QString(), Qt::FindDirectChildrenOnly))
                                      : d.win->axediter.data();
                QVERIFY(dlg);
                dlg->findChild<QPushButton *>("bt_ok")->click();
                // Deleted at once rather than later: in the second pass findChild could otherwise
                // return the old dialog instead of the one just opened.
                delete dlg;
            }
            const QImage after = grab();
            // The sizes are compared first because the loop reads both pictures at the same
            // coordinates, and those have to lie inside each of them.
            QCOMPARE(after.size(), before.size());
            int moved = 0;
            for (int y = 0; y < after.height(); ++y)
                for (int x = 0; x < after.width(); ++x)
                    moved += after.pixel(x, y) != before.pixel(x, y);
            QCOMPARE(moved, 0);
        }
    }

    // A count of -1 leaves the X role out altogether, while 0 keeps a role with no columns in it;
    // the two give different messages. The row with an empty Y and two X shows which check wins:
    // the missing column is reported before the surplus one.
    void densityScatterRefusesBeforeAnyAxes_data()
    {
        QTest::addColumn<int>("nx");
        QTest::addColumn<int>("ny");
        QTest::addColumn<QString>("message");
        QTest::newRow("two Y") << 1 << 2 << "This scatter plot only support one group of data!";
        QTest::newRow("two X") << 2 << 1 << "This scatter plot only support one group of data!";
        QTest::newRow("empty Y") << 1 << 0 << "one X and Y must be selected at least!";
        QTest::newRow("empty Y, two X") << 2 << 0 << "one X and Y must be selected at least!";
        QTest::newRow("no X role") << -1 << 1
                                   << "No selected column is labelled 'X'; set a "
                                      "column's label to 'X' with Set Label As";
    }
    void densityScatterRefusesBeforeAnyAxes()
    {
        QFETCH(int, nx);
        QFETCH(int, ny);
        QFETCH(QString, message);
        std::vector<std::pair<std::string, std::vector<OrvSeriers>>> roles;
        // Makes n columns named after the prefix, such as x0 and x1 for cols(2, "x"), with i as
        // the phase so that their data differ. For n = 0 it returns an empty list.
        auto cols = [](int n, const char *p) {
            std::vector<OrvSeriers> v;
            for (int i = 0; i < n; ++i)
                v.push_back(column(p + std::to_string(i), "", cloud(20, i)));
            return v;
        };
        if (nx >= 0)
            roles.push_back({"X", cols(nx, "x")});
        roles.push_back({"Y", cols(ny, "y")});
        Drawn d;
        draw(d, "Scatterkdehist", PlotInput::fromRoles(roles));
        QVERIFY(!d.ok);
        QCOMPARE(QString::fromStdString(d.message), message);
        QVERIFY(!d.win);
    }

    // Draws one surface, sends its settings through the editing panel, then draws again with no
    // answer left. The script holds a single mesh answer, which the first draw uses up; the second
    // finds none, and that counts as cancelling. A second push_back would make the last part draw
    // a window.
    void surfaceOfABlock()
    {
        ScriptedDrawAsker asker;
        DrawAskerScope scope(asker);
        asker.meshes.push_back(ValueDict{{"xlabel", "None"},
                                         {"ylabel", "RowIndex"},
                                         {"annot", false},
                                         {"fmt", ".2g"},
                                         {"trs", false}});
        // Six rows of five columns, stored row by row to match fromMatrix(cells, 6, 5). The term
        // 0.1 * r keeps the rows from being mere multiples of one another.
        std::vector<double> cells;
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 5; ++c)
                cells.push_back(std::sin(0.6 * c) * std::cos(0.5 * r) + 0.1 * r);
        Drawn d;
        draw(d, "Surface3D", PlotInput::fromBlock(OrvArray::fromMatrix(cells, 6, 5)));
        QVERIFY2(d.ok, d.message.c_str());
        QCOMPARE(d.win->windowTitle(), QString("Surface3D%1").arg(d.win->figureNumber()));
        QCOMPARE(d.win->tag.at("fitenabled"), Value(false));
        Figurestore &s = *d.win->setupio;
        QCOMPARE(s.axs.keys(), std::vector<std::string>{"ax0"});
        QCOMPARE(s.ax_artistlist("ax0"), std::vector<std::string>{"surface0"});
        auto *ax = dynamic_cast<plot::Axes3D *>(s.axs.at("ax0").ax);
        QVERIFY(ax);
        QCOMPARE(ax->get_xlabel(), std::string("X"));
        QCOMPARE(ax->get_ylabel(), std::string("Y"));
        QCOMPARE(ax->get_zlabel(), std::string("Z"));
        QCOMPARE(ax->get_zmargin(), 0.0);
        auto surf = std::dynamic_pointer_cast<OrvSurface>(s.getartist("ax0", "surface0"));
        QVERIFY(surf);
        QVERIFY(surf->colorbar());
        // A grid of 6 x 5 points has one face between each four neighbours, so (6 - 1) * (5 - 1) =
        // 20 faces.
        QCOMPARE(surf->artist()->faces.size(), size_t(20));
        QVERIFY(s.parm.at("axesparm").dict().at("ax0").dict().contains("zaxisparm"));

        // Its settings go through the colour-mapped panel and back without a change; an edit
        // there reaches the faces.
        const QImage drawn = plot::renderFigure(*s.fig, 72);
        // The panel is made without a parent, so the unique_ptr is its sole owner. writesetting
        // has to run before readsetting, because what is read back comes from the panel after it
        // has been filled.
        std::unique_ptr<SettingPanel> panel(
            panelKind("surface3d").make(surf->plotparm().dict(), nullptr));
        panel->writesetting();
        ValueDict read = panel->readsetting();
        surf->parmsetter(Value(read));
        QCOMPARE(plot::renderFigure(*s.fig, 72), drawn);
        read.set("cmap", ValueDict{{"name", "gray"}, {"lut", 256}});
        surf->parmsetter(Value(read));
        QCOMPARE(surf->plotparm().dict().at("cmap").dict().at("name"), Value("gray"));
        // In a gray colour map the three channels are equal at every level, so one face is enough
        // to prove the edit arrived, whatever height that face has.
        const plot::Rgba face = surf->artist()->faceColor(0);
        QVERIFY(face.r == face.g && face.g == face.b);

        // Cancelling the set-up question draws nothing and says why.
        Drawn cancelled;
        draw(cancelled, "Surface3D", PlotInput::fromBlock(OrvArray::fromMatrix(cells, 6, 5)));
        QVERIFY(!cancelled.ok);
        QCOMPARE(cancelled.message, std::string("Cancel plot"));
        QVERIFY(!cancelled.win);
    }

    // The figure made larger and set back to its size draws as it did, colour bar and all:
    // applying the size lays the figure out from the same margins, not from those of the
    // other size.
    void figsizeThereAndBackDrawsTheSame_data()
    {
        QTest::addColumn<QString>("figtype");
        for (const char *t : {"Hist2d", "Surface3D"})
            QTest::newRow(t) << QString(t);
    }
    // Draws, enlarges, draws, shrinks and draws again, comparing the last picture with the one
    // taken before the change. Both sizes have the same proportions (18 / 12 = 15 / 10 = 1.5), and
    // a margin carried over from the larger size would shift pixels.
    void figsizeThereAndBackDrawsTheSame()
    {
        QFETCH(QString, figtype);
        ScriptedDrawAsker asker;
        DrawAskerScope scope(asker);
        asker.meshes.push_back(ValueDict{{"xlabel", "None"},
                                         {"ylabel", "RowIndex"},
                                         {"annot", false},
                                         {"fmt", ".2g"},
                                         {"trs", false}});
        std::vector<double> cells;
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 5; ++c)
                cells.push_back(std::sin(0.6 * c) * std::cos(0.5 * r) + 0.1 * r);
        Drawn d;
        draw(d, figtype.toStdString(),
             figtype == "Surface3D"
                 ? PlotInput::fromBlock(OrvArray::fromMatrix(cells, 6, 5))
                 : PlotInput::fromRoles({{"X", {column("X", "s", cloud(300, 0))}},
                                         {"Y", {column("Y", "pA", cloud(300, 1))}}}));
        QVERIFY2(d.ok, d.message.c_str());
        Figurestore &s = *d.win->setupio;
        // Runs the layout explicitly before rendering, so the picture shows the margins of the
        // current size. It renders at the figure's own resolution, and the fixed format makes the
        // pixel values comparable.
        auto drawing = [&] {
            s.fig->execute_layout();
            return plot::renderFigure(*s.fig, s.fig->get_dpi())
                .convertToFormat(QImage::Format_ARGB32);
        };
        // Each draw lays the figure out; repeated, it must not move.
        for (int i = 0; i < 6; ++i)
            drawing();
        const QImage first = drawing();
        ValueDict f = s.parm.at("figprops").dict();
        // The way back sets 12 x 10 by hand, so the starting size must be exactly that; otherwise
        // the two pictures would differ in size for a reason unrelated to the layout.
        QCOMPARE(f.at("figsize"), Value::tuple({12.0, 10.0}));
        f.set("figsize", Value::tuple({18.0, 15.0}));
        s.setFigprops(f);
        // The picture is not used, but the call is needed: it makes the figure go through a layout
        // at the larger size, which is what could leave wrong margins behind.
        drawing();
        f.set("figsize", Value::tuple({12.0, 10.0}));
        s.setFigprops(f);
        const QImage back = drawing();
        QCOMPARE(back.size(), first.size());
        long moved = 0;
        for (int y = 0; y < back.height(); ++y)
            for (int x = 0; x < back.width(); ++x)
                moved += back.pixel(x, y) != first.pixel(x, y);
        QCOMPARE(moved, 0L);
    }

    // Saved as .orvfig and .orvfigz and reopened: the same axes, artists and settings
    // (repr-strict: 1 is not 1.0, a tuple no list, key order kept) and the same pixels.
    void savedAndReopenedDrawTheSame_data()
    {
        QTest::addColumn<QString>("figtype");
        for (const char *t : {"TimeFreq", "Scatterkdehist", "Surface3D", "Hist2d"})
            QTest::newRow(t) << QString(t);
    }
    // Draws one figure, then saves and reopens it once per file format. The reopened window is
    // compared with the original in two ways: by the text of the artists' settings and by rendered
    // pixels.
    void savedAndReopenedDrawTheSame()
    {
        QFETCH(QString, figtype);
        ScriptedDrawAsker asker;
        DrawAskerScope scope(asker);
        asker.meshes.push_back(ValueDict{{"xlabel", "None"},
                                         {"ylabel", "RowIndex"},
                                         {"annot", false},
                                         {"fmt", ".2g"},
                                         {"trs", true}});
        std::vector<double> cells;
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 5; ++c)
                cells.push_back(std::sin(0.6 * c) * std::cos(0.5 * r) + 0.1 * r);
        const PlotInput pair = PlotInput::fromRoles(
            {{"X", {column("X", "s", cloud(300, 0))}}, {"Y", {column("Y", "pA", cloud(300, 1))}}});
        const std::string type = figtype.toStdString();
        Drawn d;
        draw(d, type,
             type == "TimeFreq"    ? timefreq(500)
             : type == "Surface3D" ? PlotInput::fromBlock(OrvArray::fromMatrix(cells, 6, 5))
                                   : pair);
        QVERIFY2(d.ok, d.message.c_str());
        Figurestore &s = *d.win->setupio;
        // Writes one line per artist, with its axes, name, type and settings, in stored order.
        // Comparing the two texts therefore also catches a missing artist or a changed order, not
        // just a changed value.
        auto settings = [](Figurestore &st) {
            std::string out;
            for (const std::string &ax : st.axs.keys())
                for (const std::string &a : st.ax_artistlist(ax))
                    out += ax + "/" + a + " " + st.getartist(ax, a)->artisttype() + " " +
                           st.getartist(ax, a)->plotparm().repr() + "\n";
            return out;
        };
        // The folder is removed when dir is destroyed at the end of the slot. The store is opened
        // inside the loop body, so it is closed by then.
        QTemporaryDir dir;
        for (const char *file : {"f.orvfig", "f.orvfigz"}) {
            const std::string path = dir.filePath(file).toStdString();
            // The writer calls this back with the open store and the group to fill, and the window
            // writes itself into it. It captures by reference, so d must still be alive when the
            // file is written.
            const FigureFiller fill = [&](h5::HDFStore &hf, h5::Group &g) {
                d.win->getsavefigIO(hf, g);
            };
            // The two formats have different writers: .orvfigz takes a list of named figures, here
            // with one entry, and .orvfig takes a single name and filler. Both store the same
            // content under "f".
            if (std::string(file).ends_with("z"))
                writeOrvfigz(path, "1", {{"f", fill}});
            else
                writeOrvfig(path, "1", "f", fill);
            // As the window shows it when saved (saving lays it out as a draw does).
            const QImage before = plot::renderFigure(*s.fig, 100);
            h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
            // Declared after hf, so the reopened window is destroyed before the store it was read
            // from is closed. One figure was saved, hence group 0; at() throws if the file holds
            // none.
            std::unique_ptr<OrvPlotter> back(openStoredFigure(hf, figureGroups(hf).at(0).second));
            back->closewithoutconfirm = true;
            QCOMPARE(back->tag.at("figtype"), Value(type));
            QCOMPARE(settings(*back->setupio), settings(s));
            QVERIFY(asker.asked.size() <= 1); // reopening asks nothing
            if (type == "TimeFreq") {
                // The map reopens in seconds and hertz, not in pixels.
                auto image =
                    std::dynamic_pointer_cast<OrvImshow>(back->setupio->getartist("ax1", "image1"));
                QVERIFY(image && image->extent());
                QCOMPARE(*image->extent(), (OrvImshow::Extent{0.0, 5.0, 10.0, 400.0}));
                QCOMPARE(back->setupio->axs.at("ax1").ax->get_ylim(), std::make_pair(10.0, 400.0));
            }
            const QImage after = plot::renderFigure(*back->setupio->fig, 100);
            QCOMPARE(after.size(), before.size());
            // The pictures are saved before the final check, since a failing QVERIFY2 leaves the
            // slot at once. They are written only on a mismatch and only when a folder is given.
            if (after != before && !qEnvironmentVariableIsEmpty("ORVANE_SHOTS")) {
                before.save(qEnvironmentVariable("ORVANE_SHOTS") + "/" + figtype + "_drawn.png");
                after.save(qEnvironmentVariable("ORVANE_SHOTS") + "/" + figtype + "_reopened.png");
            }
            // The file keeps no x-axis part for a strip that follows the main axes' x (nor a
            // y-axis part for the right histogram): the window gives them back their hidden
            // tick labels and their axis label.
            QVERIFY2(after == before, file);
        }
    }

    // With ORVANE_SHOTS=<folder>, writes the three windows (timefreq.png, scatterkdehist.png,
    // surface3d.png, the surface at two angles) for a look beside the reference renders of
    // tools/oracles/figure_mapdensity_shots.py and figure_surface3d.py.
    void screenshotsWhenAsked()
    {
        const QString out = qEnvironmentVariable("ORVANE_SHOTS");
        if (out.isEmpty())
            QSKIP("ORVANE_SHOTS is not set");
        ScriptedDrawAsker asker;
        DrawAskerScope scope(asker);
        asker.meshes.push_back(ValueDict{{"xlabel", "None"},
                                         {"ylabel", "RowIndex"},
                                         {"annot", false},
                                         {"fmt", ".2g"},
                                         {"trs", false}});
        std::vector<double> cells;
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 5; ++c)
                cells.push_back(std::sin(0.6 * c) * std::cos(0.5 * r) + 0.1 * r);
        std::vector<double> xs, ys;
        for (int i = 0; i < 400; ++i) {
            xs.push_back(std::sin(i * 0.37) * (1 + i % 7));
            ys.push_back(std::cos(i * 0.23) + 0.05 * (i % 50));
        }
        const std::pair<const char *, PlotInput> figures[] = {
            {"TimeFreq", timefreq(5000)},
            {"Scatterkdehist",
             PlotInput::fromRoles({{"X", {column("X", "s", xs)}}, {"Y", {column("Y", "pA", ys)}}})},
            {"Surface3D", PlotInput::fromBlock(OrvArray::fromMatrix(cells, 6, 5))},
        };
        for (const auto &[figtype, input] : figures) {
            Drawn d;
            draw(d, figtype, input);
            QVERIFY2(d.ok, d.message.c_str());
            // The window gets its size before it is shown, and the canvas is redrawn after the
            // wait, so the saved picture reflects the final size rather than an earlier layout.
            d.win->resize(640, 480);
            d.win->show();
            QVERIFY(QTest::qWaitForWindowExposed(d.win));
            QTest::qWait(200);
            const QString file = QString(figtype).toLower();
            d.win->canvas->redraw();
            d.win->grab().save(out + "/" + file + ".png");
            if (QString(figtype) == "Surface3D") {
                // The plain cast relies on Surface3D putting an Axes3D under ax0, which
                // surfaceOfABlock verifies with a dynamic_cast. The two angles are repeated in the
                // file name, so changing one means changing the other.
                static_cast<plot::Axes3D *>(d.win->setupio->axs.at("ax0").ax)->view_init(60, 30);
                d.win->canvas->redraw();
                QTest::qWait(100);
                d.win->grab().save(out + "/" + file + "_60_30.png");
            }
        }
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included here, after
// the class is complete. Without it the meta-object code would be missing at link time.
ORVANE_QTEST_MAIN(MapDensityPlottersTest)
#include "mapdensityplotters_test.moc"
