// Formulas the user types that cannot be read or computed (a sheet's row query and column
// formula, a trace's Eval): the refusal says in the user's language what to correct, with the
// formula and its names as typed.
#include "utils/orvbase/orvarray.h"
#include "utils/orvbase/orvdata.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTest>
#include <QTranslator>

using namespace orvane;
using frame::Column;
using frame::Frame;

namespace {

// Feeds one table of bad formulas to three entry points: a sheet's rowquery, a sheet's dataeval
// and a sweep's rundataeval. refusal() picks the entry point from the Road, builds fresh data for
// that call and reduces the result to its message. The test slot asks for that message twice per
// row, first with no translator of its own installed and then with the zh-CN one. A new Road needs
// its own branch in refusal(), since whatever is neither Query nor Eval runs as a trace formula.
enum class Road { Query, Eval, Trace };

// Columns A (whole numbers), B (numbers) and C (texts).
OrvArray sheet()
{
    // The labels are lower case, while the table's formulas write A, B and C. No column answers to
    // Q, which the unknown-name rows rely on.
    return OrvArray(Frame::fromColumns(
        {{Value("a"), Column::int64({1, 2, 3, 4})},
         {Value("b"), Column::float64({0.5, 1.5, 2.5, 3.5})},
         {Value("c"), Column::object({Value("w"), Value("x"), Value("y"), Value("z")})}}));
}

// The refusal `formula` meets on `road`; empty when it is taken.
QString refusal(Road road, const QString &formula)
{
    const std::string f = formula.toStdString();
    if (road == Road::Query) {
        const SheetResult r = sheet().rowquery(f);
        return r.ok ? QString() : QString::fromStdString(r.message);
    }
    if (road == Road::Eval) {
        // The sheet lives for this call only, so a column that an accepted formula assigns cannot
        // reach the next row of the table.
        OrvArray s = sheet();
        const OpResult r = s.dataeval(f);
        return r.ok ? QString() : QString::fromStdString(r.message);
    }
    ChannelDict chs;
    chs.set("I", std::make_shared<OrvChannel>(SampleArray::fromVector(std::vector<double>{1, 2}),
                                              ValueDict{{"channelname", Value("I")},
                                                        {"unit", Value("pA")},
                                                        {"fs", Value(1000.0)}}));
    const EvalResult r = OrvDataSweep(chs, "sweep0").rundataeval(std::nullopt, f);
    return r.ok ? QString() : QString::fromStdString(r.message);
}

} // namespace

// Lets the test table store a Road in its rows. The macro must stand outside any namespace, hence
// after the anonymous one closes.
Q_DECLARE_METATYPE(Road)

class FormulaFaultTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this slot with the test by the _data suffix and runs the test once per row
    // added here.
    void refusalsSayWhatToCorrect_data()
    {
        // Names and types here must match the QFETCH calls, and their order must match the values
        // streamed in by row().
        QTest::addColumn<Road>("road");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        auto row = [](const char *name, Road road, const char *formula, const char *english,
                      const char *chinese) {
            QTest::newRow(name) << road << QString(formula) << QString(english)
                                << QString::fromUtf8(chinese);
        };
        row("query: a name that is no column", Road::Query, "Q > 1",
            "the formula 'Q > 1' uses Q, which is not one of the names it can read here: correct "
            "the name",
            "公式“Q > 1”使用了 Q，它不是此处可读取的名称：请更正该名称");
        // Columns count from 1: 'A >' has three characters, so column 4 is just past its end.
        row("query: cut short", Road::Query, "A >",
            "the formula 'A >' cannot be read at column 4: correct it there",
            "公式“A >”在第 4 列无法读取：请在该处更正");
        row("query: a division by a text column", Road::Query, "A / C > 1",
            "the formula 'A / C > 1' computes with text: use columns of numbers there",
            "公式“A / C > 1”对文本进行计算：请在该处使用数值列");
        // A + 1 computes without trouble but yields 2, 3, 4, 5, which are numbers and not
        // conditions.
        row("query: no condition", Road::Query, "A + 1",
            "the query 'A + 1' does not give one true/false value per row: write a condition, "
            "such as A > 0",
            "查询“A + 1”没有为每一行给出一个真/假值：请写出条件，例如 A > 0");
        row("query: an unknown function", Road::Query, "foo(A) > 1",
            "the formula 'foo(A) > 1' calls foo, which is no function it knows: correct the name",
            "公式“foo(A) > 1”调用了 foo，这不是已知的函数：请更正该名称");
        row("column formula: a name that is no column", Road::Eval, "D=A+Q",
            "the formula 'D=A+Q' uses Q, which is not one of the names it can read here: correct "
            "the name",
            "公式“D=A+Q”使用了 Q，它不是此处可读取的名称：请更正该名称");
        // The part after the = is only 'A+', whose end would be column 3; the expected 5 includes
        // the 'D=' before it.
        row("column formula: cut short, counted in the whole text", Road::Eval, "D=A+",
            "the formula 'D=A+' cannot be read at column 5: correct it there",
            "公式“D=A+”在第 5 列无法读取：请在该处更正");
        row("column formula: a division by zero", Road::Eval, "D=A/0",
            "the formula 'D=A/0' divides by zero: change the divisor",
            "公式“D=A/0”除以零：请更改除数");
        row("column formula: a text column", Road::Eval, "D=C*2",
            "the formula 'D=C*2' computes with text: use columns of numbers there",
            "公式“D=C*2”对文本进行计算：请在该处使用数值列");
        // An opcode of booleans alone is no computing with text, whatever letters it has.
        row("column formula: conditions subtracted", Road::Eval, "D=(A>1)-(B>1)",
            "the formula 'D=(A>1)-(B>1)' cannot be computed (couldn't find matching opcode for "
            "'sub_bbb'): correct it",
            "公式“D=(A>1)-(B>1)”无法计算（couldn't find matching opcode for 'sub_bbb'）：请更正");
        row("column formula: no target", Road::Eval, "A>1",
            "the formula 'A>1' assigns to no column: write it as D = A + B",
            "公式“A>1”没有赋值给任何列：请写成 D = A + B 的形式");
        row("column formula: a target that is no name", Road::Eval, "1=A",
            "the formula '1=A' cannot assign to 1: write a column's name before the =",
            "公式“1=A”无法赋值给 1：请在 = 前写出列名");
        row("column formula: nothing to compute", Road::Eval,
            "D=", "the formula 'D=' has nothing to compute: write an expression",
            "公式“D=”没有可计算的内容：请写出表达式");
        row("trace Eval: a name that is no channel", Road::Trace, "I * 2 + Q",
            "the formula 'I * 2 + Q' uses Q, which is not one of the names it can read here: "
            "correct the name",
            "公式“I * 2 + Q”使用了 Q，它不是此处可读取的名称：请更正该名称");
    }
    void refusalsSayWhatToCorrect()
    {
        QFETCH(Road, road);
        QFETCH(QString, formula);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        // The English check has to come before the translator is installed.
        QCOMPARE(refusal(road, formula), english);
        QTranslator zh;
        QVERIFY(zh.load(QStringLiteral(":/lang/zh-CN.qm")));
        QCoreApplication::installTranslator(&zh);
        // A failing QCOMPARE returns from the slot at once, so removal is left to a guard;
        // otherwise later rows could get Chinese where they expect English. Declared after zh, it
        // runs before zh is destroyed.
        const auto back = qScopeGuard([&] { QCoreApplication::removeTranslator(&zh); });
        // The formula is refused afresh, because the first message was already built in English.
        QCOMPARE(refusal(road, formula), chinese);
    }
};

// Provides the QCoreApplication that installTranslator needs, without requiring a display.
QTEST_GUILESS_MAIN(FormulaFaultTest)
#include "formulafault_test.moc"
