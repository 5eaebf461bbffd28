// The formula typesetter: the syntax it accepts and refuses, and the geometry of fractions,
// roots, scripts and grown brackets (relative placement, not pixels of a font).
#include "lib/plot/mathtext.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

using orvane::plot::MathText;

namespace {

// The size is set in points, so the runs' pointSize can be compared with 12 directly: a script or
// a fraction's part must come out below it.
QFont font12()
{
    QFont f;
    f.setPointSizeF(12);
    return f;
}

// Copies the text runs out in item order and skips the rules. Being copies, they outlive the
// formula, which greekAndOperatorsAreSymbols needs because its MathText is a temporary.
std::vector<MathText::Glyphs> glyphs(const MathText &m)
{
    std::vector<MathText::Glyphs> out;
    for (const auto &item : m.items())
        if (const auto *g = std::get_if<MathText::Glyphs>(&item))
            out.push_back(*g);
    return out;
}

// Gives the first run whose whole text matches, as a reference into the caller's vector, so that
// vector must live as long as the result is used.
const MathText::Glyphs &find(const std::vector<MathText::Glyphs> &all, const QString &text)
{
    for (const auto &g : all)
        if (g.text == text)
            return g;
    // A missing run throws, so a bare call already asserts that the run exists.
    throw std::runtime_error("no glyph run " + text.toStdString());
}

// Counts the items drawn as lines instead of glyphs: a fraction's bar, a root's sign, a grown
// bracket.
int rules(const MathText &m)
{
    int n = 0;
    for (const auto &item : m.items())
        n += std::holds_alternative<MathText::Rule>(item);
    return n;
}

} // namespace

class MathTextTest : public QObject {
    Q_OBJECT

private slots:
    void acceptsTheFormulasOfTheModels_data()
    {
        QTest::addColumn<QString>("tex");
        QTest::newRow("gaussian") << "f(x; A, \\mu, \\sigma) = \\frac{A}{\\sigma\\sqrt{2\\pi}} "
                                     "e^{[{-{(x-\\mu)^2}/{{2\\sigma}^2}}]}";
        QTest::newRow("rooted") << "\\sqrt[3]{x^{2}+1}";
        QTest::newRow("delimited") << "\\left[ \\frac{a}{b} \\right]^{n}";
        QTest::newRow("functions") << "\\exp(-x/\\tau) + \\ln{x}\\,\\mathrm{d}x";
        QTest::newRow("nested") << "{{{a}_{i}}^{2}}";
    }
    void acceptsTheFormulasOfTheModels()
    {
        QFETCH(QString, tex);
        const MathText m(tex.toStdString(), font12());
        // Loose bounds, because the exact extent depends on the font the machine supplies.
        QVERIFY(m.size().width() > 10);
        QVERIFY(m.size().height() > 5);
    }

    void refusesBrokenSyntaxNamingTheFault_data()
    {
        QTest::addColumn<QString>("tex");
        QTest::addColumn<QString>("fault");
        // The fault is only a part of the message expected, so the position in front of it may
        // change freely.
        QTest::newRow("open brace") << "\\frac{a}{b"
                                    << "missing '}'";
        QTest::newRow("close brace") << "a}"
                                     << "unbalanced '}'";
        QTest::newRow("unknown") << "\\foo{x}"
                                 << "unknown command \\foo";
        QTest::newRow("frac arg") << "\\frac{a}"
                                  << "needs an argument";
        // One superscript and one subscript may share a base, as in x^{2}_{i}; a second
        // superscript may not.
        QTest::newRow("double sup") << "x^2^3"
                                    << "double superscript";
        QTest::newRow("left alone") << "\\left( x"
                                    << "\\left without \\right";
        QTest::newRow("lone caret") << "^2"
                                    << "without a base";
    }
    void refusesBrokenSyntaxNamingTheFault()
    {
        QFETCH(QString, tex);
        QFETCH(QString, fault);
        try {
            // Parsing happens in the constructor, so building the object is the whole test.
            MathText m(tex.toStdString(), font12());
            QFAIL("accepted");
        } catch (const std::invalid_argument &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(fault), e.what());
            QVERIFY(QString::fromUtf8(e.what()).startsWith("math text at character"));
        }
    }

    // A fraction stacks numerator over a bar over denominator, both centred and smaller.
    void fractionStacksAroundItsBar()
    {
        const MathText m("\\frac{a}{bbbb}", font12());
        const auto g = glyphs(m);
        // Each letter is a run of its own: "b" finds the first of the four, not "bbbb".
        const auto &num = find(g, "a"), &den = find(g, "b");
        // y grows downwards, so the numerator has the smaller value.
        QVERIFY(num.y < den.y);
        QVERIFY(num.pointSize < 12);
        QVERIFY(num.x > den.x); // the narrow numerator is centred over the wide denominator
        QCOMPARE(rules(m), 1);
        const MathText plain("a", font12());
        QVERIFY(m.size().height() > 1.5 * plain.size().height());
    }

    // The root's sign covers its radicand: it starts left of it and its bar reaches past it.
    void rootCoversItsRadicand()
    {
        const MathText m("\\sqrt{xyz}", font12());
        // Kept by value: the vector that find looks into is gone at the end of this statement.
        const auto body = find(glyphs(m), "x");
        QVERIFY(body.x > 0);
        QCOMPARE(rules(m), 1);
        // The sign must be the first item, ahead of the radicand's glyphs; std::get throws if it
        // is not a rule.
        const auto &sign = std::get<MathText::Rule>(m.items().front());
        // The sign's last point is the right end of its bar, measured here against the start of
        // the x and its baseline.
        QVERIFY(sign.points.back().x() > body.x + 10);
        QVERIFY(sign.points.back().y() < body.y - 5);
        const MathText indexed("\\sqrt[3]{x}", font12());
        QVERIFY(find(glyphs(indexed), "3").pointSize < 8);
    }

    void scriptsRiseAndDrop()
    {
        const MathText m("x^{2}_{i}", font12());
        const auto g = glyphs(m);
        // Zero is the baseline of the base, so a raised script is negative and a dropped one
        // positive.
        QVERIFY(find(g, "2").y < 0);
        QVERIFY(find(g, "i").y > 0);
        QVERIFY(find(g, "2").pointSize < 12);
        QVERIFY(find(g, "x").italic);
        QVERIFY(!find(g, "2").italic);
    }

    // \left( grows with a fraction inside; a plain bracket stays the size of its glyph.
    void leftRightBracketsGrowWithTheirContents()
    {
        const MathText grown("\\left(\\frac{a}{b}\\right)", font12());
        const MathText plain("(a)", font12());
        // One fraction bar and two brackets, 1 + 2 = 3.
        QCOMPARE(rules(grown), 3);
        QVERIFY(grown.size().height() > 1.5 * plain.size().height());
    }

    void greekAndOperatorsAreSymbols()
    {
        const auto g = glyphs(MathText("\\mu\\cdot\\Delta - \\exp", font12()));
        // Lower-case Greek slants like a variable, while capitals and function names stand
        // upright.
        QVERIFY(find(g, QString::fromUtf8("\u03bc")).italic);
        QVERIFY(!find(g, QString::fromUtf8("\u0394")).italic);
        QVERIFY(!find(g, "exp").italic);
        find(g, QString(QChar(0x2212))); // the hyphen is set as a minus
    }

    void paintsInsideItsExtent()
    {
        const MathText m("\\frac{A}{\\sigma\\sqrt{2\\pi}}", font12());
        // toSize rounds to the nearest pixel, so 20.4 becomes 20; the two spare pixels keep the
        // lost fraction on the image.
        QImage img(m.size().toSize() + QSize(2, 2), QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(Qt::black);
        m.paint(p, {0, 0});
        p.end();
        int dark = 0;
        // Counts only pixels darker than mid grey, which leaves out faint antialiasing.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                dark += qGray(img.pixel(x, y)) < 128;
        QVERIFY(dark > 20);
    }
};

QTEST_MAIN(MathTextTest)
#include "mathtext_test.moc"
