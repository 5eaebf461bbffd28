// The shared style choices: sizes and order of the tables, codes told apart by type (the
// integer 1 is not the text "1"), the marker box with its pictures, and the lookups that
// refuse an unknown code by the key's name.
#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"
#include "lib/value/qvariant.h"

#include <QComboBox>
#include <QListView>
#include <QTest>

#include <iterator>
#include <stdexcept>

using namespace orvane;
using namespace orvane::visualization::styletables;

class StyleTablesTest : public QObject {
    Q_OBJECT
private slots:
    void tablesHoldTheirEntries();
    void markerTableInOrder();
    void markerCodesAreToldApartByType_data();
    void markerCodesAreToldApartByType();
    void unknownCodesAreRefusedNamingTheKey();
    void markerBoxShowsEveryPicture();
    void textSelectionKeepsTheChoiceForUnlistedTexts();
};

void StyleTablesTest::tablesHoldTheirEntries()
{
    const CodeTable ls = linestyle();
    QCOMPARE(ls.captions, QStringList({"Solid", "dashed", "Dash_dot", "Dotted", "None"}));
    QCOMPARE(ls.codes, (std::vector<Value>{"-", "--", "-.", ":", "None"}));
    QCOMPARE(drawstyle(),
             QStringList({"default", "steps-mid", "steps-pre", "steps-post", "steps"}));
    QCOMPARE(fillstyle(), QStringList({"full", "left", "right", "bottom", "top", "none"}));
    const QStringList hatches = hatchstyle();
    QCOMPARE(hatches.size(), 21);
    QCOMPARE(hatches.front(), QString());
    QCOMPARE(hatches[2], QString("\\"));
    QCOMPARE(hatches[12], QString("\\|"));
    QCOMPARE(hatches[14], QString("-\\"));
    QCOMPARE(hatches.back(), QString("*-"));
    QCOMPARE(hatchIndex(Value()), 0);
    QCOMPARE(hatchIndex(Value("")), 0);
    QCOMPARE(hatchIndex(Value("O|")), 18);
    QCOMPARE(hatchIndex(Value("//")), -1);

    const CodeTable m = markerstyle();
    QCOMPARE(m.codes.size(), size_t(38));
    QCOMPARE(m.captions.size(), 38);
    QCOMPARE(m.captions.front(), QString("point"));
    QCOMPARE(m.codes[21], Value("|"));
    QCOMPARE(m.captions[37], QString("nothing"));
    QCOMPARE(m.codes[37], Value("None"));
    for (int i = 25; i <= 36; ++i) {
        QVERIFY(m.codes[size_t(i)].isInt());
        QCOMPARE(m.codes[size_t(i)].toInt(), int64_t(i - 25));
    }
    // Each call builds anew: a caller's change stays its own.
    CodeTable changed = markerstyle();
    changed.codes[0] = Value("o");
    QCOMPARE(markerstyle().codes[0], Value("."));
}

void StyleTablesTest::markerTableInOrder()
{
    // The marker table as the settings panels document it, transcribed once: every code with
    // its caption, position by position.
    const std::pair<Value, const char *> expected[] = {{".", "point"},
                                                       {",", "pixel"},
                                                       {"o", "circle"},
                                                       {"v", "triangle_down"},
                                                       {"^", "triangle_up"},
                                                       {"<", "triangle_left"},
                                                       {">", "triangle_right"},
                                                       {"1", "tri_down"},
                                                       {"2", "tri_up"},
                                                       {"3", "tri_left"},
                                                       {"4", "tri_right"},
                                                       {"8", "octagon"},
                                                       {"s", "square"},
                                                       {"p", "pentagon"},
                                                       {"*", "star"},
                                                       {"h", "hexagon1"},
                                                       {"H", "hexagon2"},
                                                       {"+", "plus"},
                                                       {"x", "x"},
                                                       {"D", "diamond"},
                                                       {"d", "thin_diamond"},
                                                       {"|", "vline"},
                                                       {"_", "hline"},
                                                       {"P", "plus_filled"},
                                                       {"X", "x_filled"},
                                                       {0, "tickleft"},
                                                       {1, "tickright"},
                                                       {2, "tickup"},
                                                       {3, "tickdown"},
                                                       {4, "caretleft"},
                                                       {5, "caretright"},
                                                       {6, "caretup"},
                                                       {7, "caretdown"},
                                                       {8, "caretleftbase"},
                                                       {9, "caretrightbase"},
                                                       {10, "caretupbase"},
                                                       {11, "caretdownbase"},
                                                       {"None", "nothing"}};
    const CodeTable m = markerstyle();
    QCOMPARE(m.codes.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const QByteArray at = QByteArray::number(qulonglong(i));
        QVERIFY2(m.codes[i].repr() == expected[i].first.repr(), at.constData());
        QCOMPARE(m.captions[int(i)], QString(expected[i].second));
    }
}

void StyleTablesTest::markerCodesAreToldApartByType_data()
{
    QTest::addColumn<Value>("code");
    QTest::addColumn<QString>("caption");
    QTest::newRow("integer 1") << Value(1) << "tickright";
    QTest::newRow("text 1") << Value("1") << "tri_down";
    QTest::newRow("float 8.0") << Value(8.0) << "caretleftbase";
    QTest::newRow("text 8") << Value("8") << "octagon";
    QTest::newRow("integer 0") << Value(0) << "tickleft";
    QTest::newRow("None") << Value("None") << "nothing";
    QTest::newRow("bar") << Value("|") << "vline";
}

void StyleTablesTest::markerCodesAreToldApartByType()
{
    QFETCH(Value, code);
    QFETCH(QString, caption);
    const CodeTable m = markerstyle();
    const int i = needCode(m.codes, code, "markerstyle");
    QCOMPARE(m.captions[i], caption);
    // Read back from the position: the table's own code, of the table's type.
    QCOMPARE(m.codes[size_t(i)].type(), code.isFloat() ? Value::Type::Int : code.type());
}

void StyleTablesTest::unknownCodesAreRefusedNamingTheKey()
{
    const CodeTable m = markerstyle();
    for (const Value &bad : {Value("none"), Value(""), Value(12), Value(), Value("0")}) {
        QCOMPARE(codeIndex(m.codes, bad), -1);
        try {
            needCode(m.codes, bad, "markerstyle");
            QFAIL("accepted an unknown marker");
        } catch (const std::invalid_argument &e) {
            QVERIFY2(QByteArray(e.what()).startsWith("markerstyle: "), e.what());
        }
    }
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, needEntry(drawstyle(), Value("step"), "k"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, needEntry(drawstyle(), Value(1), "k"));
    QCOMPARE(needEntry(drawstyle(), Value("steps"), "k"), 4);
}

void StyleTablesTest::markerBoxShowsEveryPicture()
{
    QComboBox a, b;
    fillMarkerChoices(&a);
    fillMarkerChoices(&b);
    QCOMPARE(a.count(), 38);
    QVERIFY(qobject_cast<QListView *>(a.view()));
    QCOMPARE(a.styleSheet(), QString("QAbstractItemView::item {height: 30px}"));
    for (int i = 0; i < a.count(); ++i) {
        QVERIFY2(!a.itemIcon(i).isNull(), qPrintable(a.itemText(i)));
        // One drawing per picture, shared by every box.
        QCOMPARE(a.itemIcon(i).cacheKey(), b.itemIcon(i).cacheKey());
    }
    QVERIFY(!a.itemIcon(0).pixmap(50, 50).isNull());
}

void StyleTablesTest::textSelectionKeepsTheChoiceForUnlistedTexts()
{
    QComboBox fs;
    fillChoices(&fs, fillstyle());
    fs.setCurrentIndex(2);
    for (const Value &v : {Value("Full"), Value("solid"), Value(1), Value()})
        selectText(&fs, v);
    QCOMPARE(fs.currentIndex(), 2);
    selectText(&fs, Value("none"));
    QCOMPARE(fs.currentIndex(), 5);
    QCOMPARE(entryAt(&fs, fillstyle()), QString("none"));
    QComboBox empty;
    QCOMPARE(codeAt(&empty, linestyle().codes), Value("-"));
}

QTEST_MAIN(StyleTablesTest)
#include "styletables_test.moc"
