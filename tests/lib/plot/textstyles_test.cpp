// Texts' boxes and annotations' arrows: the style tables in matplotlib's order, the outlines
// of every connection and box style against matplotlib's own (tools/oracles/plot_textstyles.py),
// and what a boxed annotation draws.
#include "lib/plot/artistkind.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "lib/plot/textpaths_p.h"
#include "lib/plot/textstyles.h"

#include <nlohmann/json.hpp>

#include <QTest>

#include <algorithm>
#include <cmath>
#include <fstream>

using namespace orvane;
using namespace orvane::plot;

namespace {

// The file is parsed afresh for each caller. If it can't be read, parse throws on the empty
// stream, so a missing fixture can't pass as a list with no cases.
nlohmann::json oracle()
{
    std::ifstream in(ORVANE_TEST_DATA_DIR "/plot/textstyles.json");
    return nlohmann::json::parse(in);
}

// Nested calls of this one step build the quadratic and cubic curves in sampleMpl.
QPointF lerp(QPointF a, QPointF b, double t)
{
    return a + (b - a) * t;
}

// Points along a matplotlib path (MOVETO 1, LINETO 2, CURVE3 3, CURVE4 4, CLOSEPOLY 79).
std::vector<QPointF> sampleMpl(const nlohmann::json &p)
{
    std::vector<QPointF> v;
    for (const auto &xy : p["vertices"])
        v.emplace_back(xy[0].get<double>(), xy[1].get<double>());
    // There is one code per vertex, so a curve's code is repeated for its control points and its
    // end: a CURVE3 takes two entries and a CURVE4 three. The index below advances by that many.
    const std::vector<int> codes = p["codes"].get<std::vector<int>>();
    std::vector<QPointF> out;
    QPointF start, cur;
    // Steps per segment, which bound how far the chords stray from a curve. For a quadratic with
    // ends P0, P2 and control P1, the gap is at most |P0 - 2 P1 + P2| / (4 * 64 * 64): 100 px
    // there gives about 0.006 px, well below the 0.05 px the tests allow.
    const int n = 64;
    for (size_t i = 0; i < codes.size();) {
        switch (codes[i]) {
        case 1:
            // Keeps the subpath's first point for a later CLOSEPOLY. The point is emitted here,
            // and the segments start at k = 1, so a joint isn't sampled twice.
            start = cur = v[i];
            out.push_back(cur);
            ++i;
            break;
        case 2:
        case 79: {
            // The vertex stored with a CLOSEPOLY is ignored, as matplotlib does; the closing line
            // runs back to the subpath's start.
            const QPointF to = codes[i] == 2 ? v[i] : start;
            for (int k = 1; k <= n; ++k)
                out.push_back(lerp(cur, to, double(k) / n));
            cur = to;
            ++i;
            break;
        }
        case 3:
            for (int k = 1; k <= n; ++k) {
                const double t = double(k) / n;
                // De Casteljau's construction, with v[i] the control point and v[i + 1] the end.
                // From (0, 0) by (1, 2) to (2, 0), t = 0.5 gives (0.5, 1) and (1.5, 1), then (1,
                // 1).
                out.push_back(lerp(lerp(cur, v[i], t), lerp(v[i], v[i + 1], t), t));
            }
            cur = v[i + 1];
            i += 2;
            break;
        // Every remaining code is taken for a CURVE4 and reads three vertices from i on, so a
        // fixture with any other code needs a case of its own above.
        default:
            for (int k = 1; k <= n; ++k) {
                const double t = double(k) / n;
                const QPointF a = lerp(cur, v[i], t), b = lerp(v[i], v[i + 1], t),
                              c = lerp(v[i + 1], v[i + 2], t);
                out.push_back(lerp(lerp(a, b, t), lerp(b, c, t), t));
            }
            cur = v[i + 2];
            i += 3;
        }
    }
    return out;
}

// Takes 4001 points, both ends included. On a straight-sided outline 200 px long they lie 0.05 px
// apart, so a right-angled corner falling between two samples is cut by less than 0.02 px.
std::vector<QPointF> sampleOurs(const QPainterPath &path)
{
    std::vector<QPointF> out;
    for (int k = 0; k <= 4000; ++k)
        out.push_back(path.pointAtPercent(k / 4000.0));
    return out;
}

// The larger of the two one-sided distances between the sampled outlines, in pixels: each
// sample's distance to the nearest segment of the other polyline, so that the spacing of the
// samples does not count as a difference.
double hausdorff(const std::vector<QPointF> &a, const std::vector<QPointF> &b)
{
    auto toSegment = [](QPointF x, QPointF p, QPointF q) {
        const QPointF d = q - p;
        const double len2 = d.x() * d.x() + d.y() * d.y();
        // Projects x onto the line through p and q as a fraction of the segment; a segment of no
        // length gives 0, which avoids dividing by zero. The clamp keeps the foot between the
        // ends: for x = (3, 4), p = (0, 0), q = (2, 0), t goes from 1.5 to 1 and the distance is
        // hypot(1, 4), about 4.12.
        double t = len2 > 0 ? ((x.x() - p.x()) * d.x() + (x.y() - p.y()) * d.y()) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const QPointF c = p + d * t;
        return std::hypot(x.x() - c.x(), x.y() - c.y());
    };
    auto oneSided = [&](const std::vector<QPointF> &p, const std::vector<QPointF> &q) {
        double worst = 0;
        for (const QPointF &x : p) {
            // A lone point has no segment to measure to, so its own distance is used. With an
            // empty q the best stays HUGE_VAL, so an outline that came out empty fails against one
            // that has points.
            double best = q.size() == 1 ? std::hypot(x.x() - q[0].x(), x.y() - q[0].y()) : HUGE_VAL;
            for (size_t j = 0; j + 1 < q.size(); ++j)
                best = std::min(best, toSegment(x, q[j], q[j + 1]));
            worst = std::max(worst, best);
        }
        return worst;
    };
    // Both directions are needed: an outline that lacks a side lies wholly on the complete one, so
    // measured from it alone the distance would be 0.
    return std::max(oneSided(a, b), oneSided(b, a));
}

} // namespace

// The style tables and outlines are held against one JSON fixture, while parsing errors,
// dictionaries and drawn pixels are checked against values written here. The tests share no state,
// and the gallery runs only on request.
class TextStylesTest : public QObject {
    Q_OBJECT
private slots:
    void tablesFollowTheLibrarysOrder()
    {
        const nlohmann::json o = oracle();
        // Whole vectors are compared, so an added, missing or moved name fails as well as a
        // misspelt one.
        QCOMPARE(arrowStyleNames(), o["arrowstyles"].get<std::vector<std::string>>());
        QCOMPARE(boxStyleNames(), o["boxstyles"].get<std::vector<std::string>>());
        QCOMPARE(connectionStyleNames(), o["connectionstyles"].get<std::vector<std::string>>());
    }

    void styleTextsAreReadAsTheLibraryReadsThem()
    {
        // Blanks around the name, key and value are dropped and the name is lowered to "arc3".
        const StyleSpec s = parseConnectionStyle(" Arc3 , rad = -0.3");
        QCOMPARE(s.name, std::string("arc3"));
        QCOMPARE(s.value("rad"), -0.3);
        QCOMPARE(parseConnectionStyle("arc3,rad=0.").value("rad"), 0.0);
        // An armA left out of the text has to read as absent.
        QVERIFY(!parseConnectionStyle("arc").get("armA"));
        QCOMPARE(parseBoxStyle("round,pad=0.6").value("pad"), 0.6);
        QCOMPARE(parseArrowStyle("fancy,head_width=0.8").value("head_width"), 0.8);
        // One text per kind of error: an unknown style, a key the style doesn't have, a value that
        // isn't a number, and a key without a value.
        const char *bad[] = {"zigzag", "arc3,radius=1", "arc3,rad=x", "arc3,rad"};
        for (const char *b : bad) {
            try {
                parseConnectionStyle(b);
                QFAIL(b);
            } catch (const std::invalid_argument &e) {
                // The message has to quote the whole text that was given, not just the part that
                // failed.
                QVERIFY2(QString(e.what()).contains(b), e.what());
            }
        }
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, parseBoxStyle("oval"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, parseArrowStyle("=>"));
    }

    void bboxDictionaryIsReadAsTextSetBboxReadsIt()
    {
        // Without a style: a square box 4 points clear of the text; with one, pad 0.3.
        QCOMPARE(textBox(ValueDict{}, 8).pad, 0.5);
        // Pads are relative to the second argument: 4 points over 8 is the 0.5 above. Naming a
        // style switches to the 0.3 default.
        QCOMPARE(textBox(ValueDict{{"boxstyle", "round"}}, 8).pad, 0.3);
        const Text::Box b = textBox(
            ValueDict{{"boxstyle", "circle"}, {"facecolor", "w"}, {"linewidth", 3}, {"alpha", 0.5}},
            10);
        QCOMPARE(b.linewidth, 3.0);
        // The alpha of 0.5 isn't worked into the face colour, which stays fully opaque at ff.
        QCOMPARE(toHex(b.facecolor, true), std::string("#ffffffff"));
        // A box turned into a dictionary and read again has to keep its style text.
        QCOMPARE(textBox(textBoxValue(b), 10).boxstyle, b.boxstyle);
        // Each entry breaks one rule: an unknown key, an unknown style, a negative width, an
        // unknown colour. The first pair spells out its type because the list's element type is
        // deduced from it; the braces after it give none.
        for (const auto &[key, v] : {std::pair<const char *, Value>{"colour", "k"},
                                     {"boxstyle", "oval"},
                                     {"lw", -1},
                                     {"fc", "nocolour"}}) {
            try {
                textBox(ValueDict{{key, v}}, 10);
                QFAIL(key);
            } catch (const std::invalid_argument &e) {
                // Either the key or the value in the message is enough.
                QVERIFY2(QString(e.what()).contains(key) ||
                             QString(e.what()).contains(v.str().c_str()),
                         e.what());
            }
        }
    }

    void connectionPathsMatchTheLibrarys()
    {
        const auto fx = oracle();
        for (const auto &c : fx["connections"]) {
            const std::string style = c["style"];
            const QPainterPath ours =
                connectionPath(parseConnectionStyle(style), QPointF(c["posA"][0], c["posA"][1]),
                               QPointF(c["posB"][0], c["posB"][1]));
            // Only the shape counts here: a path that starts elsewhere or runs the other way round
            // gives the same distance.
            const double d = hausdorff(sampleOurs(ours), sampleMpl(c));
            QVERIFY2(d < 0.05, qPrintable(QString("%1: %2 px").arg(style.c_str()).arg(d)));
        }
    }

    void boxOutlinesMatchTheLibrarys()
    {
        const auto fx = oracle();
        for (const auto &b : fx["boxes"]) {
            const std::string style = b["style"];
            const QPainterPath ours = boxStylePath(parseBoxStyle(style), 0.3, b["x0"], b["y0"],
                                                   b["width"], b["height"], b["mutation"]);
            const double d = hausdorff(sampleOurs(ours), sampleMpl(b));
            QVERIFY2(d < 0.05, qPrintable(QString("%1: %2 px").arg(style.c_str()).arg(d)));
        }
    }

    // A boxed annotation draws the box face, the box edge, the arrow's edge and its filled
    // head in their own colours; without "bbox" no box is drawn.
    void boxedAnnotationDrawsEachColour()
    {
        // The axes fill the whole 400 x 300 pixel picture and are switched off, so the colours
        // counted below can come only from the annotation.
        Figure fig;
        fig.set_size_inches(4, 3);
        Axes *ax = fig.add_axes(Bbox{0, 0, 1, 1});
        ax->set_axis_off();
        ax->set_xlim(0, 1);
        ax->set_ylim(0, 1);
        Text *t = ax->annotate("peak", {0.8, 0.2}, std::pair{0.2, 0.7}, true);
        setArtistProperty(*t, "arrowstyle", Value("fancy"));
        setArtistProperty(*t, "connectionstyle", Value("arc3,rad=0.3"));
        setArtistProperty(*t, "arrowcolor", Value("#0000ffff"));
        setArtistProperty(*t, "arrowfacecolor", Value("#00ff00ff"));
        // Drawn before the box is set, this picture serves twice: it must hold no yellow, and the
        // last comparison returns to it.
        const QImage plain = renderFigure(fig, 100);
        setArtistProperty(*t, "bbox",
                          Value(ValueDict{{"boxstyle", "round"},
                                          {"fc", "#ffff00ff"},
                                          {"ec", "#ff0000ff"},
                                          {"lw", 2.0},
                                          {"pad", 0.5}}));
        QCOMPARE(artistProperty(*t, "bbox").dict().at("boxstyle"), Value("round"));
        const QImage boxed = renderFigure(fig, 100);
        auto count = [](const QImage &img, QRgb want) {
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    n += (img.pixel(x, y) & 0xffffff) == (want & 0xffffff);
            return n;
        };
        QCOMPARE(count(plain, qRgb(255, 255, 0)), 0);
        QVERIFY(count(boxed, qRgb(255, 255, 0)) > 300);
        QVERIFY(count(boxed, qRgb(255, 0, 0)) > 20);
        QVERIFY(count(boxed, qRgb(0, 255, 0)) > 30);
        QVERIFY(count(boxed, qRgb(0, 0, 255)) > 20);
        // The bent arrow leaves the straight line between its ends.
        setArtistProperty(*t, "connectionstyle", Value("arc3,rad=0."));
        QVERIFY(renderFigure(fig, 100) != boxed);
        // Unset, the box goes.
        setArtistProperty(*t, "bbox", Value());
        // The bend has to be restored too, since the straight arrow was set just above. Equality
        // with the first picture then shows that nothing of the box is left, neither its outline
        // nor an effect on the arrow.
        setArtistProperty(*t, "connectionstyle", Value("arc3,rad=0.3"));
        QCOMPARE(renderFigure(fig, 100), plain);
    }

    // With ORVANE_SHOT_DIR set, saves the gallery that tools/oracles/plot_textstyles.py
    // --render draws with matplotlib, for a look side by side.
    void galleryForTheEye()
    {
        const QByteArray dir = qgetenv("ORVANE_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("ORVANE_SHOT_DIR not set");
        // Paired by index with the arrow styles below: both arrays hold 14 entries, the bound of
        // the loop, and all three must change together.
        const char *conns[] = {"angle3,angleA=90,angleB=0",
                               "angle3,angleA=0,angleB=90",
                               "arc3,rad=0.",
                               "arc3,rad=0.3",
                               "arc3,rad=-0.3",
                               "angle,angleA=-90,angleB=180,rad=0",
                               "angle,angleA=-90,angleB=180,rad=5",
                               "angle,angleA=-90,angleB=10,rad=5",
                               "arc,angleA=-90,angleB=0,armA=30,armB=30,rad=0",
                               "arc,angleA=-90,angleB=0,armA=30,armB=30,rad=5",
                               "arc,angleA=-90,angleB=0,armA=0,armB=40,rad=0",
                               "bar,fraction=0.3",
                               "bar,fraction=-0.3",
                               "bar,angle=180,fraction=-0.2"};
        const char *arrows[] = {"fancy", "simple", "wedge", "-|>", "<|-|>", "->",  "]-[",
                                "<-[",   "-|>",    "<->",   "]->", "-[",    "|-|", "<|-"};
        Figure fig;
        fig.set_size_inches(8, 6);
        Axes *ax = fig.add_axes(Bbox{0, 0, 1, 1});
        ax->set_axis_off();
        ax->set_xlim(0, 1);
        ax->set_ylim(0, 1);
        for (int i = 0; i < 14; ++i) {
            // Four columns, with rows going down by 0.24. Entry 13 is in column 1 of row 3, at x =
            // 0.29 and y = 0.18, so the last row is half empty and leaves its right side to the
            // turned text.
            const double x = 0.05 + (i % 4) * 0.24, y = 0.9 - (i / 4) * 0.24;
            Text *t =
                ax->annotate("c" + std::to_string(i), {x + 0.15, y - 0.15}, std::pair{x, y}, true);
            // Matplotlib's default font, named because the boxes take their size from the text and
            // another font would change every outline.
            t->family = "DejaVu Sans";
            t->va = "center";
            t->shrinkA = t->shrinkB = 5;
            setArtistProperty(*t, "arrowstyle", Value(arrows[i]));
            setArtistProperty(*t, "connectionstyle", Value(conns[i]));
            setArtistProperty(*t, "arrowcolor", Value("#0000ffff"));
            setArtistProperty(*t, "arrowfacecolor", Value("#00aa00ff"));
            // The first nine box styles in turn, so entries 9 to 13 repeat the first five; the
            // table must hold at least nine names.
            setArtistProperty(*t, "bbox",
                              Value(ValueDict{{"boxstyle", boxStyleNames()[i % 9]},
                                              {"fc", "#ffff00ff"},
                                              {"ec", "#ff0000ff"},
                                              {"lw", 1.5},
                                              {"pad", 0.3}}));
        }
        // A turned boxed text: the box turns with it.
        Text *turned = ax->text(0.8, 0.12, "turned");
        turned->family = "DejaVu Sans";
        turned->fontsize = 12;
        turned->rotation = 30;
        turned->ha = turned->va = "center";
        setArtistProperty(*turned, "bbox",
                          Value(ValueDict{{"boxstyle", "round4"},
                                          {"fc", "#ffff00ff"},
                                          {"ec", "#ff0000ff"},
                                          {"lw", 1.5},
                                          {"pad", 0.3}}));
        // save returns false when the picture can't be written, for instance into a directory that
        // doesn't exist, and the test then fails rather than skips.
        QVERIFY(renderFigure(fig, 100).save(QString::fromLocal8Bit(dir) + "/annotations_ours.png"));
    }
};

QTEST_MAIN(TextStylesTest)
#include "textstyles_test.moc"
