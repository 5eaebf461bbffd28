// What the marker and bar settings of the artists set is drawn: each key changed alone on a
// small figure, applied through the artist's setter, read back as applied and rendered; the
// render must differ from the one before (a key that may leave it alone says why). The density
// scatter draws every entry of its marker list, and a reopened one draws the same pixels.

#include "apps/visualization/orvfig/artist/orvbarpatch.h"
#include "apps/visualization/orvfig/artist/orvhist2d.h"
#include "apps/visualization/orvfig/artist/orvhistpatch.h"
#include "apps/visualization/orvfig/artist/orvimshow.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/orvscatterkde.h"
#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/orvfig/base/markerpaths.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "lib/stats/densityscatter.h"

#include "support/qtestmain.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// A 4x3 inch figure at 50 dpi (200x150 pixels); laid out tight (as the figure windows are)
// where a colour bar's label must fit in.
struct Small {
    plot::Figure fig{4, 3, 50};
    explicit Small(bool tight = false) { fig.set_layout_engine(tight ? "tight" : "none"); }
    plot::Axes *ax = fig.add_subplot();
    QImage render()
    {
        fig.execute_layout();
        return plot::renderFigure(fig, 50);
    }
};

int changed(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

std::shared_ptr<KdeScatterData> cloud()
{
    auto d = std::make_shared<KdeScatterData>();
    for (int i = 0; i < 40; ++i) {
        d->x.push_back(std::sin(i * 1.7) * (1 + i % 5));
        d->y.push_back(std::cos(i * 0.9) + 0.1 * i);
    }
    return d;
}

Value withKey(const Value &parm, const std::vector<std::string> &path, const Value &v)
{
    Value out = parm.deepCopy();
    ValueDict *d = &out.dict();
    for (size_t i = 0; i + 1 < path.size(); ++i)
        d = &d->at(path[i]).dict();
    d->set(path.back(), v);
    return out;
}

const Value &keyOf(const Value &parm, const std::vector<std::string> &path)
{
    const Value *v = &parm;
    for (const std::string &k : path)
        v = &v->dict().at(k);
    return *v;
}

// The density scatter's marker list as its panel offers it: "nothing" as "None".
std::vector<std::pair<std::string, Value>> offeredMarkers()
{
    std::vector<std::pair<std::string, Value>> out;
    for (const auto &[name, code] : mplpaths())
        out.emplace_back(name, name == "nothing" ? Value("None") : code);
    return out;
}

} // namespace

class DrawnMarksTest : public QObject {
    Q_OBJECT
private slots:
    void densityScatterDrawsEveryOfferedMarker_data();
    void densityScatterDrawsEveryOfferedMarker();
    void densityScatterReopensDrawingTheSame();
    void unchangedDensityScatterApplyMovesNothing();
    void keysChangeTheDrawing_data();
    void keysChangeTheDrawing();
    void colorbarKeysChangeTheDrawing_data();
    void colorbarKeysChangeTheDrawing();
    void screenshot();
};

void DrawnMarksTest::densityScatterDrawsEveryOfferedMarker_data()
{
    QTest::addColumn<int>("entry");
    const auto offered = offeredMarkers();
    for (size_t i = 0; i < offered.size(); ++i)
        QTest::newRow(offered[i].first.c_str()) << int(i);
}

// Integer codes stay integers (10 is no "1"), the markers without area are stroked in their
// point's colour, and "None" draws no point.
void DrawnMarksTest::densityScatterDrawsEveryOfferedMarker()
{
    QFETCH(int, entry);
    const auto [name, code] = offeredMarkers()[size_t(entry)];
    Small s;
    OrvScatterKDE w("sckde0", cloud(), s.ax);
    w.create();
    w.parmsetter(withKey(w.plotparm(), {"marker"}, "None"));
    const QImage bare = s.render();
    w.parmsetter(withKey(w.plotparm(), {"marker"}, code));
    QCOMPARE(w.plotparm().dict().at("marker").repr(), code.repr());
    const int ink = changed(bare, s.render());
    if (name == "nothing")
        QCOMPARE(ink, 0);
    else
        QVERIFY2(ink > 40, qPrintable(QStringLiteral("%1 pixels").arg(ink)));
    // "10" read as its first character drew the tri_down "1".
    if (code.isInt()) {
        Small other;
        OrvScatterKDE t("sckde0", cloud(), other.ax);
        t.create();
        t.parmsetter(
            withKey(t.plotparm(), {"marker"}, Value(std::to_string(code.toInt()).substr(0, 1))));
        QVERIFY(changed(s.render(), other.render()) > 0);
    }
}

void DrawnMarksTest::densityScatterReopensDrawingTheSame()
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("f.orvfig").toStdString();
    Small s;
    auto w = std::make_shared<OrvScatterKDE>("sckde0", cloud(), s.ax);
    w->create();
    w->setAxobname("ax0");
    w->parmsetter(withKey(w->plotparm(), {"marker"}, 8));
    {
        h5::HDFStore hf(path, h5::HDFStore::Mode::Write);
        h5::Group g = hf.ensureGroup("/fig/ax0/a");
        QVERIFY(w->save(hf, g));
        hf.close();
    }
    h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
    Small fresh;
    auto loaded = Artistobj::get("scatterkde2").create();
    QVERIFY(loaded->load(fresh.ax, hf, hf.group("/fig/ax0/a")));
    QCOMPARE(loaded->plotparm().dict().at("marker"), Value(8));
    fresh.ax->set_xlim(s.ax->get_xlim().first, s.ax->get_xlim().second);
    fresh.ax->set_ylim(s.ax->get_ylim().first, s.ax->get_ylim().second);
    // The points as drawn inside the axes (the reopened axes labels are the loader's).
    const plot::Bbox b = s.ax->get_position();
    const QRect inside(int(b.x0 * 200) + 2, int((1 - b.y1) * 150) + 2, int(b.width() * 200) - 4,
                       int(b.height() * 150) - 4);
    QCOMPARE(changed(s.render().copy(inside), fresh.render().copy(inside)), 0);
    QCOMPARE(std::dynamic_pointer_cast<OrvScatterKDE>(loaded)->artist()->marker,
             std::string("caretleftbase"));
}

// One row per key: the artist, the key's path in its settings, the changed value, and the
// reason when the change may draw nothing (then the pixels may stay).
// Laid out tight, the colour bar is cut from its axes again on every apply: an unchanged
// dictionary must give it the same place.
void DrawnMarksTest::unchangedDensityScatterApplyMovesNothing()
{
    Small s(true);
    OrvScatterKDE w("sckde0", cloud(), s.ax);
    w.create();
    s.ax->set_title("Density");
    w.parmsetter(withKey(w.plotparm(), {"ylabel"}, "density"));
    w.parmsetter(withKey(w.plotparm(), {"pad_yl"}, 12.0));
    s.render();
    const QImage before = s.render();
    for (int i = 0; i < 2; ++i) {
        w.parmsetter(w.plotparm().deepCopy());
        QCOMPARE(changed(before, s.render()), 0);
    }
}

void DrawnMarksTest::keysChangeTheDrawing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reason");
    const QStringList fills = {"left", "right", "bottom", "top", "none"};
    for (const QString &f : fills) {
        QTest::newRow(qPrintable("line fillstyle " + f))
            << "line" << QStringList{"fillstyle"} << f << QString();
        QTest::newRow(qPrintable("bar cap fillstyle " + f))
            << "bar" << QStringList{"rect0", "errorparm", "errormarker", "fillstyle"} << f
            << QString();
    }
    QTest::newRow("line marker 8") << "line" << QStringList{"markerstyle"} << "8" << QString();
    QTest::newRow("hist rwidth 0.5") << "hist" << QStringList{"rwidth"} << "0.5" << QString();
    QTest::newRow("hist rwidth 1.5") << "hist" << QStringList{"rwidth"} << "1.5"
                                     << "matplotlib clips rwidth to 1, the value drawn already";
}

void DrawnMarksTest::keysChangeTheDrawing()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, path);
    QFETCH(QString, value);
    QFETCH(QString, reason);
    std::vector<std::string> keys;
    for (const QString &k : path)
        keys.push_back(k.toStdString());
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    Value v = isNumber ? Value(number) : Value(value.toStdString());
    if (value == "8")
        v = Value(8); // the integer code: a caret, where "8" is an octagon

    Small s;
    std::shared_ptr<FigArtist> w;
    if (kind == "line") {
        auto d = std::make_shared<XYData>(XYData{{0, 1, 2, 3}, {1, 3, 2, 4}});
        auto l = std::make_shared<OrvLine2d>("line0", d, s.ax);
        l->create();
        Value p = l->plotparm().deepCopy();
        p.dict().set("markerstyle", "o");
        p.dict().set("markersize", 14.0);
        p.dict().set("markerfacecolor", "#ff0000ff");
        l->parmsetter(p);
        w = l;
    } else if (kind == "bar") {
        auto d = std::make_shared<BarData>();
        d->xcat = {"a", "b", "c"};
        d->y = {{1, 2, 3}};
        d->yerr = std::vector<std::vector<double>>{{0.5, 0.5, 1}};
        auto b = std::make_shared<OrvBarpatch>("barpatch1", d, s.ax, false, "vertical",
                                               std::vector<std::string>{"A"},
                                               std::vector<std::string>{"Pore"});
        b->create();
        Value p = b->plotparm().deepCopy();
        ValueDict &mark =
            p.dict().at("rect0").dict().at("errorparm").dict().at("errormarker").dict();
        mark.set("markerstyle", "o");
        mark.set("markersize", 14.0);
        mark.set("markerfacecolor", "#ff0000ff");
        b->parmsetter(p);
        s.ax->legend();
        w = b;
    } else {
        auto d = std::make_shared<HistData>();
        for (int i = 0; i < 200; ++i)
            d->y.push_back(std::sin(i * 0.37) * 3 + (i % 7));
        auto h = std::make_shared<OrvHistPatch>("hist0", d, s.ax);
        h->create();
        w = h;
    }
    const QImage before = s.render();
    w->parmsetter(withKey(w->plotparm(), keys, v));
    QCOMPARE(keyOf(w->plotparm(), keys).repr(), v.repr());
    const int n = changed(before, s.render());
    if (reason.isEmpty())
        QVERIFY2(n > 0, qPrintable(path.join('/') + " drew nothing new"));
    else if (n == 0)
        qInfo("%s: %s", qPrintable(path.join('/')), qPrintable(reason));
}

void DrawnMarksTest::colorbarKeysChangeTheDrawing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    const std::pair<const char *, const char *> keys[] = {
        {"fontname_yl", "DejaVu Serif"},  {"fontstyle_yl", "italic"},
        {"fontweight_yl", "bold"},        {"pad_yl", "24"},
        {"fontname_ytl", "DejaVu Serif"}, {"fontstyle_ytl", "italic"},
        {"fontweight_ytl", "bold"},       {"clim", "x1.5"}};
    for (const char *kind : {"scatterkde2", "quadmesh", "Hist2d"})
        for (const auto &[key, value] : keys)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(kind, key)))
                << kind << key << value;
}

// The colour bar's label and tick-label fonts and label gap, and the colour limits, each
// drawn on the bars of the colour-mapped kinds (they share the bar's settings).
void DrawnMarksTest::colorbarKeysChangeTheDrawing()
{
    QFETCH(QString, kind);
    QFETCH(QString, key);
    QFETCH(QString, value);
    Small s(true);
    std::shared_ptr<ColorMappedArtist> w;
    if (kind == "scatterkde2") {
        w = std::make_shared<OrvScatterKDE>("sckde0", cloud(), s.ax);
    } else if (kind == "quadmesh") {
        auto z = std::make_shared<ZData>();
        z->rows = 5;
        z->cols = 6;
        for (size_t i = 0; i < 30; ++i)
            z->values.push_back(std::sin(double(i)));
        w = std::make_shared<OrvImshow>("image1", z, s.ax);
    } else {
        const auto c = cloud();
        w = std::make_shared<OrvHist2d>("histmesh0", std::make_shared<XYData>(XYData{c->x, c->y}),
                                        s.ax);
    }
    w->create();
    w->parmsetter(withKey(w->plotparm(), {"ylabel"}, "Value"));
    const QImage before = s.render();
    const std::string k = key.toStdString();
    Value v = Value(value.toStdString());
    if (key == "pad_yl")
        v = Value(value.toDouble());
    if (key == "clim") {
        const ValueList &c = w->plotparm().dict().at("clim").items();
        v = Value::tuple({c[0].toDouble() * 1.5, c[1].toDouble() * 1.5});
    }
    w->parmsetter(withKey(w->plotparm(), {k}, v));
    QCOMPARE(w->plotparm().dict().at(k).repr(), v.repr());
    QVERIFY2(changed(before, s.render()) > 0, qPrintable(key + " drew nothing new"));
    if (key == "pad_yl") {
        // The layout makes room for the label where it is drawn: none of it past the edge.
        const QImage after = s.render();
        for (int y = 0; y < after.height(); ++y)
            QCOMPARE(after.pixel(after.width() - 1, y), qRgb(255, 255, 255));
    }
    if (key == "clim") {
        // The norm draws the limits the boxes show.
        const ValueDict &lim = w->plotparm().dict().at("norm").dict().at("value").dict();
        QCOMPARE(Value::tuple({lim.at("vmin"), lim.at("vmax")}).repr(), v.repr());
    }
}

// A density scatter of caret markers with a colour bar in a bold italic serif label, set off
// by 20 points, and italic tick labels.
void DrawnMarksTest::screenshot()
{
    const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR");
    if (dir.isEmpty())
        QSKIP("set ORVANE_SHOT_DIR to write the picture");
    Small s(true);
    OrvScatterKDE w("sckde0", cloud(), s.ax);
    w.create();
    Value p = w.plotparm().deepCopy();
    ValueDict &d = p.dict();
    d.set("marker", 6);
    d.set("s", 40.0);
    d.set("ylabel", "Density");
    d.set("fontname_yl", "DejaVu Serif");
    d.set("fontstyle_yl", "italic");
    d.set("fontweight_yl", "bold");
    d.set("pad_yl", 20.0);
    d.set("fontstyle_ytl", "italic");
    w.parmsetter(p);
    QVERIFY(s.render().save(QDir(dir).filePath("colorbarfonts.png")));
}

ORVANE_QTEST_MAIN(DrawnMarksTest)
#include "drawnmarks_test.moc"
