// The scatter-by-label figure: one axes per Y column, a labelled pair split into one scatter
// per label value without a legend, an unlabelled pair one scatter "sc<i>" with a legend, the
// grid question above one axes, and the refusals.
#include "apps/visualization/orvfig/ploter/scatterlabelled.h"

#include "apps/visualization/figureentry.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "lib/plot/figure.h"

#include <QTest>

#include <QTreeWidget>
#include <cmath>

using namespace orvane;
using namespace orvane::visualization;

Q_DECLARE_METATYPE(orvane::OrvSeriers)

namespace {

// The column question is the integer prompt: its texts, preset and bounds are recorded.
class ColumnsAsker : public DrawAsker {
public:
    std::optional<int> integer(QObject *, const std::string &title, const std::string &label,
                               int value, int, int maximum) override
    {
        asked << QString::fromStdString(title + "|" + label) +
                     QString("|%1|%2").arg(value).arg(maximum);
        return answer;
    }
    QStringList asked;
    std::optional<int> answer;
};

OrvSeriers numbers(const std::vector<double> &v, const char *name)
{
    return OrvSeriers(frame::Series(frame::Column::float64(v)),
                      ValueList{Value(name), Value(""), Value("pA"), Value("float64")});
}

OrvSeriers labels(const std::vector<int64_t> &v)
{
    return OrvSeriers(frame::Series(frame::Column::int64(v)),
                      ValueList{Value("label"), Value("label"), Value(""), Value("int64")});
}

PlotInput input(std::vector<OrvSeriers> x, std::vector<OrvSeriers> y, std::vector<OrvSeriers> l)
{
    return PlotInput::fromRoles(
        {{"X", std::move(x)}, {"Y", std::move(y)}, {"label", std::move(l)}});
}

// "ax0: a b | ax1: c" — each axes' artists in drawing order.
QString drawn(ScatterNlabel &w)
{
    QStringList parts;
    for (const auto &[ax, artists] : w.setupio->figobj.at("Figure")) {
        QStringList names;
        for (const auto &[name, artist] : artists)
            names << QString::fromStdString(name);
        parts << QString::fromStdString(ax) + ": " + names.join(' ');
    }
    return parts.join(" | ");
}

// The same for the object tree beside the canvas.
QString listed(ScatterNlabel &w)
{
    QStringList parts;
    for (int i = 0; i < w.figtree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *root = w.figtree->topLevelItem(i);
        for (int a = 0; a < root->childCount(); ++a) {
            QStringList names;
            for (int k = 0; k < root->child(a)->childCount(); ++k)
                names << root->child(a)->child(k)->text(0);
            parts << root->child(a)->text(0) + ": " + names.join(' ');
        }
    }
    return parts.join(" | ");
}

} // namespace

class ScatterlabelledTest : public QObject {
    Q_OBJECT
private slots:
    void init() { setDrawAsker(&m_asker); }
    void cleanup() { setDrawAsker(nullptr); }
    void identity();
    void labelledAndPlainPairs();
    void manyLabelsAreListed();
    void groupsOfEveryLabelKind_data();
    void groupsOfEveryLabelKind();
    void gridQuestion_data();
    void gridQuestion();
    void refusals();
    void catalogOpensIt();

private:
    ColumnsAsker m_asker;
};

void ScatterlabelledTest::identity()
{
    ScatterNlabel w;
    QCOMPARE(w.tag.at("figtype").text(), std::string("Scatternlabel"));
    QCOMPARE(w.tag.at("figlabel").text(), std::string("ScatterN"));
    QVERIFY(!w.tag.at("fitenabled").toBool());
    QVERIFY(w.info.empty());
}

void ScatterlabelledTest::labelledAndPlainPairs()
{
    const OrvSeriers x = numbers({1, 2, 3, 4, 5}, "t"), y = numbers({5, 4, 3, 2, 1}, "i");
    ScatterNlabel w;
    // Two pairs, one label column: the first is grouped (ascending labels, noise first), the
    // second is plain with a legend. One X serves both Y columns.
    m_asker.answer = 2;
    w._plot(input({x}, {y, y}, {labels({2, -1, 0, 2, 0})}));
    QCOMPARE(drawn(w), QStringLiteral("ax0: label_-1 label_0 label_2 | ax1: sc1"));
    QCOMPARE(listed(w), drawn(w));
    QVERIFY(!w.getaxobject("ax0")->get_legend());
    QVERIFY(w.getaxobject("ax1")->get_legend());
    // The group holds only its own points.
    const auto &group = w.setupio->figobj.at("Figure").at("ax0");
    const auto wrapper = std::dynamic_pointer_cast<OrvLine2d>(group.at("label_2"));
    QVERIFY(wrapper);
    const plot::Line2D *l2 = wrapper->artist();
    QCOMPARE(l2->xdata, (std::vector<double>{1, 4}));
    QCOMPARE(l2->ydata, (std::vector<double>{5, 2}));
    // Each group's legend entry is its scatter's name, in the line and in its settings.
    for (const char *name : {"label_-1", "label_0", "label_2"}) {
        const auto sc = std::dynamic_pointer_cast<OrvLine2d>(group.at(name));
        QCOMPARE(sc->artist()->get_label(), std::string(name));
        QCOMPARE(sc->plotparm().dict().at("linelabel"), Value(name));
    }
}

// A label per point: the tree lists every group in drawing order, as a rebuilt tree does.
void ScatterlabelledTest::manyLabelsAreListed()
{
    std::vector<double> v;
    std::vector<int64_t> l;
    for (int i = 0; i < 400; ++i) {
        v.push_back(i);
        l.push_back(399 - i);
    }
    ScatterNlabel w;
    w._plot(input({numbers(v, "t")}, {numbers(v, "i")}, {labels(l)}));
    QCOMPARE(w.setupio->ax_artistlist("ax0").size(), size_t(400));
    const QString shown = listed(w);
    QCOMPARE(shown, drawn(w));
    w.treeInit(w.setupio->figobj);
    QCOMPARE(listed(w), shown);
}

// Each kind of label column splits the same way: groups in ascending order of their values,
// -0.0 with 0.0 under the name of the first, missing labels last as "label_nan". Each group is
// shown as "name:x,x".
void ScatterlabelledTest::groupsOfEveryLabelKind_data()
{
    const double nan = std::nan("");
    QTest::addColumn<OrvSeriers>("label");
    QTest::addColumn<QString>("groups");
    QTest::newRow("int64, small range")
        << labels({3, -1, 3, 0, -1}) << "label_-1:2,5 label_0:4 label_3:1,3";
    QTest::newRow("int64, wide range")
        << labels({70000, -5, 70000, 3, -5}) << "label_-5:2,5 label_3:4 label_70000:1,3";
    QTest::newRow("float64 with zeros and NaN") << numbers({2.5, nan, -0.0, 0.0, 2.5}, "label")
                                                << "label_-0.0:3,4 label_2.5:1,5 label_nan:2";
    QTest::newRow("texts and none")
        << OrvSeriers(frame::Series(frame::Column::object(
                          {Value("b"), Value(), Value("a"), Value("b"), Value(3)})),
                      ValueList{Value("label"), Value("label"), Value(""), Value("object")})
        << "label_3:5 label_a:3 label_b:1,4 label_nan:2";
}

void ScatterlabelledTest::groupsOfEveryLabelKind()
{
    QFETCH(OrvSeriers, label);
    QFETCH(QString, groups);
    const OrvSeriers x = numbers({1, 2, 3, 4, 5}, "t");
    ScatterNlabel w;
    w._plot(input({x}, {x}, {label}));
    QStringList shown;
    for (const auto &[name, artist] : w.setupio->figobj.at("Figure").at("ax0")) {
        QStringList xs;
        for (double v : std::dynamic_pointer_cast<OrvLine2d>(artist)->artist()->xdata)
            xs << QString::number(v);
        shown << QString::fromStdString(name) + ":" + xs.join(',');
    }
    QCOMPARE(shown.join(' '), groups);
}

void ScatterlabelledTest::gridQuestion_data()
{
    QTest::addColumn<int>("ys");
    QTest::addColumn<int>("answer"); // -1: cancelled
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<bool>("asked");
    QTest::newRow("one axes, no question") << 1 << 3 << 1 << 1 << false;
    QTest::newRow("three in two columns") << 3 << 2 << 2 << 2 << true;
    QTest::newRow("cancelled: two columns") << 3 << -1 << 2 << 2 << true;
    QTest::newRow("zero: one cell") << 3 << 0 << 1 << 1 << true;
    QTest::newRow("all in one row") << 3 << 3 << 1 << 3 << true;
}

void ScatterlabelledTest::gridQuestion()
{
    QFETCH(int, ys);
    QFETCH(int, answer);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(bool, asked);
    m_asker.asked.clear();
    m_asker.answer = answer < 0 ? std::nullopt : std::optional<int>(answer);
    ScatterNlabel w;
    QCOMPARE(w.setaxesgrid(ys), std::make_pair(rows, cols));
    QCOMPARE(!m_asker.asked.isEmpty(), asked);
    if (asked)
        QCOMPARE(m_asker.asked.front(), QString("Set columns|Enter colum num:|2|%1").arg(ys));
}

void ScatterlabelledTest::refusals()
{
    const OrvSeriers x = numbers({1, 2, 3}, "t");
    ScatterNlabel w;
    try {
        w._plot(input({}, {x}, {}));
        QFAIL("an empty X was drawn");
    } catch (const std::invalid_argument &e) {
        QCOMPARE(QString(e.what()), QStringLiteral("one X and Y must be selected at least!"));
    }
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, w._plot(input({x}, {x}, {labels({0, 1})})));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             w._plot(PlotInput::fromRoles({{"X", {x}}, {"Y", {x}}})));
}

void ScatterlabelledTest::catalogOpensIt()
{
    Visual2D v(ValueDict{{"rootitem", "Folder1"}}, "Scatternlabel");
    const OrvSeriers x = numbers({1, 2, 3}, "t");
    v.loaddata(input({x}, {x}, {labels({0, 0, 1})}));
    std::string message;
    auto [ok, window] = v.draw(&message);
    QVERIFY2(ok, message.c_str());
    std::unique_ptr<OrvPlotter> owned(window);
    QVERIFY(window->windowTitle().startsWith("ScatterN"));
    QCOMPARE(window->tag.at("figtype").text(), std::string("Scatternlabel"));
}

QTEST_MAIN(ScatterlabelledTest)
#include "scatterlabelled_test.moc"
