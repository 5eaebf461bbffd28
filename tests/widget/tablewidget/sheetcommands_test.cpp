// The sheet commands on an undo stack: each do / undo / redo leaves the sheet equal (data,
// labels, header) to the state before or after; a failing command is never kept and leaves
// the sheet as it was; undoing a sort gives back the earlier row order; the ten-step history.
#include "lib/value/qvariant.h"
#include "sheettestsupport.h"
#include "support/chineseshots.h"
#include "widget/tablewidget/frametablemodel.h"
#include "widget/tablewidget/sheetcommands.h"

#include <QTest>
#include <QUndoStack>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <thread>

using namespace orvane;
using namespace orvane::gui;
using frame::Column;
using frame::Frame;
using sheettest::bookOf;
using sheettest::FakeTable;
using sheettest::sameSheet;

namespace {

// Stands for a missing cell. It never compares equal, not even to itself, so single cells are
// tested with std::isnan and whole sheets with sameSheet rather than with ==.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The small sheet most tests start from: four rows with one float, one integer and one text
// column. Commands address these by position letter, A, B and C, not by the names x, n and t given
// here. Changing a cell shifts expected values in many tests below.
Frame mixed()
{
    // The NaN in row 1 matters to several tests: a sort must place it last, "delete nan rows" has
    // a row to remove, "A > 1" must not match it, and column A cannot become int64 because of it.
    return Frame::fromColumns({{Value("x"), Column::float64({3, kNaN, 1, 2})},
                               {Value("n"), Column::int64({30, 40, 10, 20})},
                               {Value("t"), Column::object({"c", "d", "a", "b"})}});
}

// A macro rather than a helper function, because QVERIFY2 returns from the function it stands in:
// a difference must end the test itself. For the same reason it can be used only in functions that
// return void.
#define QVERIFY_SAME(a, b) QVERIFY2(sameSheet(a, b), "sheets differ")

// Runs long steps on another thread, as the window does, keeping their texts; the sheet on
// show must be as it was when the step began until the step has ended.
class WorkerTable : public FakeTable {
public:
    using FakeTable::FakeTable;
    // The caller waits for the worker, so each step still runs in order; what changes is the
    // thread. The step may only prepare its result: a command that writes the shown sheet inside
    // work() turns untouched false, and it has to install the result after this call returns.
    void runLong(const QString &text, const std::function<void()> &work) override
    {
        texts << text;
        // A deep copy, since the comparison after the join needs the old cells even if the step
        // writes to the sheet in place.
        const OrvArrayPtr before = book->viewdf()->deepCopy();
        // An exception that leaves a thread's function ends the program. It is caught on the
        // worker, carried over in this pointer and rethrown on the calling thread, so a step that
        // fails reaches the command as it would from a direct call.
        std::exception_ptr error;
        std::thread worker([&] {
            try {
                work();
            } catch (...) {
                error = std::current_exception();
            }
        });
        // The join comes before error and the sheet are read; without it both reads would race
        // with the worker.
        worker.join();
        // Once false it stays false, so a test can run many steps and check the flag once at the
        // end. The check comes before the rethrow, so it covers failed steps too.
        untouched = untouched && sameSheet(*before, *book->viewdf());
        if (error)
            std::rethrow_exception(error);
    }
    QStringList texts;
    bool untouched = true;
};

} // namespace

// QTest::addColumn and QFETCH carry their values through Qt's meta-type system, which has to know
// Column. The macro belongs at global scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(Column)

using MakeCommand = std::function<QUndoCommand *(SheetTable *)>;
Q_DECLARE_METATYPE(MakeCommand)

class SheetCommandsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in this order. A slot ending in _data is not a test of its
    // own: it fills the table of rows for the slot of the same name, which then runs once per row.
    void cellEditKeepsItsPage();
    void cellEditThatWidensAColumnUndoesWhole();
    void headerUnitEditUndoes();
    void undoOfSortRestoresEarlierOrder();
    void longSortMovesRowsOffTheGuiThread();
    void longColumnEditCopiesOffTheGuiThread_data();
    void longColumnEditCopiesOffTheGuiThread();
    void failingCommandsAreNeverKept();
    void refusalsSayWhy_data();
    void refusalsSayWhy();
    void pasteRefusesBlocksThatDoNotFit();
    void pasteAppliesAndUndoes();
    void pasteCopiesOnlyTheColumnsItReaches();
    void pasteOverOwnColumnsUndoesEveryCell();
    void pastedSheetSurvivesARowDeleteUndoneBeforeIt();
    void widenedColumnEditUndoneBeforeAPasteStaysUndone();
    void copyingCommandsRoundTrip();
    void headerCommandsScrollAsTheyShow();
    void typeChangeKeepsOnlyItsColumn();
    void longReplaceUndoesBitForBit();
    void undoBringsTheEditedSheetBack();
    void undoLandsOnItsOwnSheetAfterTabsMove_data();
    void undoLandsOnItsOwnSheetAfterTabsMove();
    void resultSheetsAndSheetDeletionUndo();
    void historyKeepsTenSteps();
    void commandsHoldWhatTheyRecord();
};

// An edit far down a long sheet must leave the page and the scroll position alone, through do,
// undo and redo. Three pages of 500 rows before the shown one leave 1800 - 1500 = 300 rows, the
// rowCount expected below, and row 1519 is among them.
void SheetCommandsTest::cellEditKeepsItsPage()
{
    // Each cell holds its own row number, so the old value passed with the edit, 1519.0, is what
    // row 1519 really contains.
    std::vector<double> v(1800);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = double(i);
    FakeTable t(bookOf(Frame::fromColumns({{Value("x"), Column::float64(v)}})));
    const OrvArrayPtr before = t.book->viewdf()->deepCopy();
    t.model.currentgroup = 3;
    t.v = 120;
    t.h = 4;
    // Declared after the table, so destroyed before it: the commands the stack owns were given a
    // pointer to the table. The other tests keep the same order.
    QUndoStack stack;
    // QUndoStack::push runs redo() at once, so the edit is applied when this line ends. The braces
    // give the old value, the new value, the row in the whole sheet (not in the page), the column,
    // and which table is edited: "data" for cells, "info" for the header.
    stack.push(new Edittablevaluecommand(&t, {Value(1519.0), Value(-1.0), 1519, 0, "data"}));
    QCOMPARE(stack.count(), 1);
    // Each round starts with the edit applied, first by push and then by the redo at the end of
    // the round, so the same checks cover both the first run and a repeat.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(t.book->viewdata().iat(1519, 0), Value(-1.0));
        QCOMPARE(t.model.currentgroup, int64_t(3));
        QCOMPARE(t.model.rowCount(), 300);
        QCOMPARE(std::make_pair(t.v, t.h), std::make_pair(120, 4));
        stack.undo();
        QVERIFY_SAME(*t.book->viewdf(), *before);
        QCOMPARE(t.model.currentgroup, int64_t(3));
        stack.redo();
    }
}

// An int64 column cannot hold 2.5, so the edit turns column B into float64. Undo then has three
// things to bring back: the cell, the column's type and the Type row of the header.
void SheetCommandsTest::cellEditThatWidensAColumnUndoesWhole()
{
    FakeTable t(bookOf(mixed()));
    const OrvArrayPtr before = t.book->viewdf()->deepCopy();
    QUndoStack stack;
    stack.push(new Edittablevaluecommand(&t, {Value(40), Value(2.5), 1, 1, "data"}));
    QCOMPARE(t.book->viewdata().columnAt(1).dtypeName(), std::string("float64"));
    QCOMPARE(t.book->viewdf()->dtypes()[1], std::string("float64"));
    const OrvArrayPtr after = t.book->viewdf()->deepCopy();
    // The second redo puts back the kept wide column: the Type row follows it each time.
    for (int round = 0; round < 2; ++round) {
        stack.undo();
        QVERIFY_SAME(*t.book->viewdf(), *before); // int64 again, header included
        stack.redo();
        QCOMPARE(t.book->viewdata().iat(1, 1), Value(2.5));
        QCOMPARE(t.book->viewdf()->dtypes()[1], std::string("float64"));
        QVERIFY_SAME(*t.book->viewdf(), *after);
    }

    // A find and replace leaves the Type row as it was: undo gives back that text, not the
    // name of the column's type.
    t.book->viewdf()->htinfo().setIat(3, 0, Value("int64"));
    // The float column A now carries the text "int64" in its Type row. An undo that rebuilt that
    // text from the column would write "float64" and differ from this copy; only one that keeps
    // the old text passes.
    const OrvArrayPtr stale = t.book->viewdf()->deepCopy();
    stack.push(new Edittablevaluecommand(&t, {Value(3.0), Value("w"), 0, 0, "data"}));
    QCOMPARE(t.book->viewdf()->dtypes()[0], std::string("object"));
    stack.undo();
    QVERIFY_SAME(*t.book->viewdf(), *stale);
}

void SheetCommandsTest::headerUnitEditUndoes()
{
    FakeTable t(bookOf(mixed()));
    t.book->viewdf()->setUnits(std::vector<std::string>{"", "pA", ""});
    const OrvArrayPtr before = t.book->viewdf()->deepCopy();
    QUndoStack stack;
    // With "info" the row and column address the header table instead of the cells: row 2 is the
    // units row, column 1 is B. The names are compared as well, since a write to the wrong header
    // row would show there.
    stack.push(new Edittablevaluecommand(&t, {Value("pA"), Value("nA"), 2, 1, "info"}));
    QCOMPARE(t.book->viewdf()->units()[1], std::string("nA"));
    QCOMPARE(t.book->viewdf()->names(), before->names());
    stack.undo();
    QVERIFY_SAME(*t.book->viewdf(), *before);
}

// Column A is 3, NaN, 1, 2, so the ascending order takes rows 2, 3, 0, 1 and renumbers the labels
// from 0. Undo must bring back both the row order and the labels 7, 5, 9, 1, which cannot be
// worked out from the sorted sheet.
void SheetCommandsTest::undoOfSortRestoresEarlierOrder()
{
    Frame f = mixed();
    f.setIndex(frame::Index(std::vector<int64_t>{7, 5, 9, 1})); // labels that are no range
    FakeTable t(bookOf(std::move(f)));
    const OrvArrayPtr before = t.book->viewdf()->deepCopy();
    t.h = 9;
    QUndoStack stack;
    stack.push(new Sortbycolumncommand(&t, {"A"}, true));
    // Refers to the live sheet, not to a copy, so it is read only before the first undo changes
    // the rows.
    const Frame &sorted = t.book->viewdata();
    QCOMPARE(sorted.iat(0, 0), Value(1.0));
    QCOMPARE(sorted.iat(2, 0), Value(3.0));
    QVERIFY(std::isnan(sorted.iat(3, 0).toDouble())); // missing last
    QCOMPARE(sorted.index().at(0), Value(0));
    QCOMPARE(t.h, 9);
    const OrvArrayPtr after = t.book->viewdf()->deepCopy();
    for (int round = 0; round < 2; ++round) {
        stack.undo();
        QVERIFY_SAME(*t.book->viewdf(), *before);
        stack.redo();
        QVERIFY_SAME(*t.book->viewdf(), *after);
    }
    // Two keys: ties of the first broken by the second, both descending.
    FakeTable t2(bookOf(Frame::fromColumns(
        {{Value("k"), Column::int64({1, 2, 1, 2})}, {Value("v"), Column::int64({1, 2, 3, 4})}})));
    QUndoStack s2;
    s2.push(new Sortbycolumncommand(&t2, {"A", "B"}, false));
    // Rows with k = 2 come first, their v descending: 4, 2. Then those with k = 1: 3, 1. An
    // ascending second key would give 2, 4, 1, 3, so the result shows that the direction applies
    // to both keys.
    QCOMPARE(t2.book->viewdata().columnAt(1).values(), (ValueList{4, 2, 3, 1}));
}

void SheetCommandsTest::longSortMovesRowsOffTheGuiThread()
{
    const size_t n = 5000;
    // A fixed seed, with the generator's raw output reduced by % rather than through a
    // distribution: the standard fixes both, so each run sorts the same data on every platform.
    std::mt19937 rng(3);
    std::vector<double> x(n);
    ValueList labels, texts;
    for (size_t i = 0; i < n; ++i) {
        x[i] = i % 7 == 0 ? kNaN : double(rng() % 100);
        labels.emplace_back("r" + std::to_string(i));
        // Only 50 different texts over 5000 rows, about 100 rows for each, so most of the
        // resulting order is decided by how ties are kept. An unstable sort would differ from the
        // expected frame.
        texts.emplace_back("t" + std::to_string(rng() % 50));
    }
    Frame f = Frame::fromColumns(
        {{Value("x"), Column::float64(x)}, {Value("t"), Column::object(std::move(texts))}});
    f.setIndex(frame::Index(std::move(labels)));
    WorkerTable t(bookOf(std::move(f)));
    const OrvArrayPtr before = t.book->viewdf()->deepCopy();
    // Shares column storage with the sheet. A sort that moved rows inside that storage would
    // change this copy as well, which the comparison with before near the end would show.
    const Frame kept = t.book->viewdata(); // a copy another keeper holds
    // As the in-place sort on this thread left it: rows in the order found, labels 0..n-1.
    Frame expected = kept.copy();
    // The column is named "B" here although it was built as "t": the sheet's frame goes by
    // position letters. The order is taken from kept, which is still unsorted.
    expected.reorderRows(kept.sortOrder({Value("B")}, {false}));
    expected.resetIndex();
    QUndoStack stack;
    stack.push(new Sortbycolumncommand(&t, {"B"}, false));
    const OrvArrayPtr after = t.book->viewdf()->deepCopy();
    QVERIFY(sheettest::sameFrames(after->data(), expected));
    for (int round = 0; round < 2; ++round) {
        stack.undo();
        QVERIFY_SAME(*t.book->viewdf(), *before);
        stack.redo();
        QVERIFY_SAME(*t.book->viewdf(), *after);
    }
    QVERIFY(sheettest::sameFrames(kept, before->data()));
    QVERIFY(t.untouched);
    // The push and two redos make three sorts, the two undos two restores. The bounds are lower
    // ones, so a command may report more than one long step each time.
    QVERIFY(t.texts.filter("Sorting").size() >= 3);
    QVERIFY(t.texts.filter("Restoring").size() >= 2);
}

void SheetCommandsTest::longColumnEditCopiesOffTheGuiThread_data()
{
    QTest::addColumn<Column>("column");
    QTest::addColumn<Value>("value");
    QTest::addColumn<bool>("shared");
    // 1 << 18 is 262,144 rows. The integer case uses four times that, 1,048,576. Making the
    // columns shorter could let the write stay on the calling thread, and the check for a
    // "Copying" step would then fail.
    const size_t n = size_t(1) << 18; // past the cells a write copies on this thread
    ValueList text(n);
    for (size_t i = 0; i < n; ++i)
        text[i] = Value("event " + std::to_string(i % 1000));
    QTest::newRow("shared text") << Column::object(std::move(text)) << Value("zz") << true;
    // No earlier copy shares this column, yet a copying step is still expected: 2.5 does not fit
    // int64, so every cell has to move into a float64 column.
    QTest::newRow("int widened") << Column::int64(std::vector<int64_t>(4 * n, 7)) << Value(2.5)
                                 << false;
}

// The first write to a long column that an earlier copy shares copies it on the worker; the
// copy keeps its cell, and undo gives the sheet back.
void SheetCommandsTest::longColumnEditCopiesOffTheGuiThread()
{
    QFETCH(Column, column);
    QFETCH(Value, value);
    QFETCH(bool, shared);
    const Value old = column.get(5);
    // The column under test goes second, as B, beside a float column of the same length, because
    // the columns of a frame must agree in length. The edit below therefore names column 1.
    WorkerTable t(bookOf(
        Frame::fromColumns({{Value("x"), Column::float64(std::vector<double>(column.size(), 1.0))},
                            {Value("c"), column}})));
    const OrvArrayPtr before = t.book->viewdf()->deepCopy();
    // Filled only for the shared case. It has to stay alive across the push, since it is what
    // makes the column shared when the write comes.
    std::optional<Frame> kept;
    if (shared)
        kept = t.book->viewdata();
    QUndoStack stack;
    stack.push(new Edittablevaluecommand(&t, {old, value, 5, 1, "data"}));
    QCOMPARE(t.book->viewdata().iat(5, 1), value);
    // Counted before the loop, because undo and redo may report steps of their own. Exactly one
    // copy is allowed: the edit must not copy the column twice, nor skip the worker.
    QCOMPARE(t.texts.filter("Copying").size(), 1);
    QVERIFY(t.untouched);
    if (kept)
        QVERIFY(sheettest::sameFrames(*kept, before->data()));
    const OrvArrayPtr after = t.book->viewdf()->deepCopy();
    for (int round = 0; round < 2; ++round) {
        stack.undo();
        QVERIFY_SAME(*t.book->viewdf(), *before);
        stack.redo();
        QVERIFY_SAME(*t.book->viewdf(), *after);
    }
}

// One good edit followed by four commands that fail in different ways: an unknown name, a sheet
// name already taken, a row outside the sheet and a column that does not exist. The stack must
// still hold only the good edit, and undoing it must reach the starting state.
void SheetCommandsTest::failingCommandsAreNeverKept()
{
    FakeTable t(bookOf(mixed()));
    t.book->addsheet(std::string("Other"), std::make_shared<OrvArray>(mixed()));
    // Adding a sheet may change which one is on show, and the commands act on the shown sheet, so
    // Sheet1 is selected again before anything is copied or pushed.
    t.book->updateViewsheet("Sheet1");
    const OrvArrayPtr before = t.book->viewdf()->deepCopy();
    QUndoStack stack;
    stack.push(new Edittablevaluecommand(&t, {Value(3.0), Value(4.0), 0, 0, "data"}));
    // Each call covers one message and must come before the push that causes it. Qt Test also
    // fails the test when an announced message does not arrive, so this line requires the warning
    // as well as hiding it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed"));
    stack.push(new Dataevalcommand(&t, "D = nosuchname * 2"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed"));
    stack.push(new Updatesheetnamecommand(&t, "Sheet1", "Other"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed"));
    stack.push(new Edittablevaluecommand(&t, {Value(1.0), Value(2.0), 99, 0, "data"}));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed"));
    stack.push(new Sortbycolumncommand(&t, {"Q"}, true));
    QCOMPARE(stack.count(), 1);
    QCOMPARE(t.failures.size(), 4);
    QVERIFY(t.failures[0].startsWith("Data Eval: "));
    QCOMPARE(t.book->datalist(), (std::vector<std::string>{"Sheet1", "Other"}));
    QCOMPARE(t.book->viewdata().iat(0, 0), Value(4.0));
    stack.undo(); // the one kept edit: the sheet is as at the start
    QVERIFY_SAME(*t.book->viewdf(), *before);
}

// Rows hold a maker instead of a finished command, because a command needs its table and each
// row's table is created only when the test runs.
void SheetCommandsTest::refusalsSayWhy_data()
{
    QTest::addColumn<MakeCommand>("make");
    QTest::addColumn<QString>("why");
    // The test body looks at these row names: the two renames are keys of its table of Chinese
    // texts, and "rename of" selects the final step. Renaming a row here without changing them
    // there drops those checks silently.
    QTest::newRow("rename of the protected result sheet") << MakeCommand([](SheetTable *t) {
        return new Updatesheetnamecommand(t, "result", "mine");
    }) << "the sheet \"result\" holds a computed result and is protected: it keeps its name";
    QTest::newRow("rename onto a taken name") << MakeCommand([](SheetTable *t) {
        return new Updatesheetnamecommand(t, "Sheet1", "result");
    }) << "the name \"result\" cannot be taken";
    auto replace = [](const char *pattern, const char *to) {
        ValueDict cond{{"cond", "regex"}, {"value", pattern}, {"case", true}};
        ValueDict parm{{"cols", ValueList{"C"}},
                       {"type", "str"},
                       {"cond1", Value(cond)},
                       {"newvalue", to},
                       {"replacetype", "match"}};
        // The parameters are captured by value, since the maker is called long after this helper
        // has returned.
        return MakeCommand([parm](SheetTable *t) { return new Seekreplacecommand(t, parm); });
    };
    QTest::newRow("replace with a bad pattern")
        << replace("(a", "z")
        << "the regular expression \"(a\" is not valid (missing ), unterminated subpattern at "
           "position 0): correct the pattern or the replacement";
    // The pattern "a" has no groups, so a template asking for group 2 cannot be filled. Position 1
    // is the digit, after the backslash at position 0.
    QTest::newRow("replace with a template of an unknown group")
        << replace("a", "\\2")
        << "the regular expression \"a\" is not valid (invalid group reference 2 at position "
           "1): correct the pattern or the replacement";
    QTest::newRow("a text test on a column of numbers") << MakeCommand([](SheetTable *t) {
        ValueDict cond{{"cond", "contain"}, {"value", "a"}, {"case", true}};
        ValueDict parm{{"cols", ValueList{"A"}},
                       {"type", "str"},
                       {"cond1", Value(cond)},
                       {"newvalue", "z"},
                       {"replacetype", "match"}};
        return new Seekreplacecommand(t, parm);
    }) << "the text tests need columns of text: choose columns of text, or a test of numbers";
}

// A refused command tells the user what stands in its way, not only that it failed.
void SheetCommandsTest::refusalsSayWhy()
{
    QFETCH(MakeCommand, make);
    QFETCH(QString, why);
    FakeTable t(bookOf(mixed()));
    auto result = std::make_shared<OrvArray>(mixed());
    // The "model" attribute is what protects the sheet, not its name. The test keeps its own
    // pointer to the same sheet object, so changing the attribute at the end also changes the
    // sheet in the book.
    result->setAttrinfo(ValueDict{{"model", "cluster"}});
    t.book->addsheet(std::string("result"), result);
    const OrvArrayPtr before = result->deepCopy();
    QUndoStack stack;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed"));
    stack.push(static_cast<SheetCommand *>(make(&t)));
    QCOMPARE(stack.count(), 0);
    QCOMPARE(t.failures.size(), 1);
    // A failure reads as a title, a colon and the reason. Only the ending is compared, so this
    // test leaves the title of each command open.
    QVERIFY2(t.failures[0].endsWith(": " + why), qPrintable(t.failures[0]));
    QCOMPARE(t.book->datalist(), (std::vector<std::string>{"Sheet1", "result"}));
    QVERIFY_SAME(*t.book->at("result"), *before);
    // The sheet's own reasons read in the user's language, the names as typed.
    const std::map<QString, QString> chinese{
        {"rename of the protected result sheet",
         QStringLiteral("工作表“result”保存的是计算结果，受保护：名称保持不变")},
        {"rename onto a taken name", QStringLiteral("名称“result”不可用")}};
    // Only the two renames have an entry; the other rows skip this block. The maker is called a
    // second time, as push has already discarded the first command, and the new one must fail
    // while inChinese is alive.
    if (const auto zh = chinese.find(QTest::currentDataTag()); zh != chinese.end()) {
        test::InChinese inChinese;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed"));
        stack.push(static_cast<SheetCommand *>(make(&t)));
        QCOMPARE(t.failures.size(), 2);
        QVERIFY2(t.failures[1].endsWith(": " + zh->second), qPrintable(t.failures[1]));
    }

    // A result sheet the user made is no longer protected.
    if (QString(QTest::currentDataTag()).startsWith("rename of")) {
        // The same rename that was refused above now goes through, with nothing changed but the
        // "model" attribute.
        result->setAttrinfo(ValueDict{{"model", "customized"}});
        stack.push(new Updatesheetnamecommand(&t, "result", "mine"));
        QCOMPARE(t.book->datalist(), (std::vector<std::string>{"Sheet1", "mine"}));
    }
}

// All cases share one table, so each has to leave the sheet equal to before, either by being
// refused or by being undone, or the next case would start from a changed sheet.
void SheetCommandsTest::pasteRefusesBlocksThatDoNotFit()
{
    FakeTable t(bookOf(mixed()));
    const OrvArrayPtr before = t.book->viewdf()->deepCopy();
    QUndoStack stack;
    auto block = [](std::vector<std::string> letters, std::vector<int64_t> rows,
                    std::vector<Column> cols) {
        // The column letters and row numbers are the block's own labels, and they say where it
        // lands. Rows {3, 4} on a four-row sheet thus fit with their first row and miss with their
        // second, and the whole paste is refused.
        return Frame(std::move(cols), frame::Index::texts(letters), frame::Index(rows));
    };
    struct Case {
        const char *what;
        Frame f;
        bool combine;
        // Its first character picks the branch in the loop: with a text the paste must be refused
        // with a message ending in it, otherwise the paste must succeed and be undone.
        const char *why;
    };
    std::vector<Case> cases;
    cases.push_back({"rows past the end", block({"A"}, {3, 4}, {Column::float64({1, 2})}), false,
                     "row 4 is outside the sheet"});
    cases.push_back({"columns past the end", block({"D"}, {0}, {Column::float64({1})}), false,
                     "column D is outside the sheet"});
    cases.push_back({"text into numbers",
                     block({"B", "C"}, {0}, {Column::float64({1}), Column::object({"z"})}), true,
                     ""});
    cases.push_back(
        {"text into a float column", block({"A"}, {0}, {Column::object({"z"})}), true, ""});
    for (auto &c : cases) {
        const int failures = int(t.failures.size());
        if (*c.why)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed"));
        stack.push(new Pastecommand(&t, c.f, c.combine));
        if (*c.why) {
            QCOMPARE(int(t.failures.size()), failures + 1);
            QVERIFY2(t.failures.back().endsWith(c.why), c.what);
            QVERIFY_SAME(*t.book->viewdf(), *before);
        } else {
            // Text into an object column is fine; into a number column it converts the column.
            QCOMPARE(stack.count(), 1);
            // The case's name decides which Type cell is read: C for the two-column block, A for
            // the other. The conversion to std::string makes this a comparison of texts; two const
            // char pointers would compare addresses.
            QCOMPARE(t.book->viewdf()->dtypes()[std::string(c.what) == "text into numbers" ? 2 : 0],
                     std::string("object"));
            stack.undo();
            QVERIFY_SAME(*t.book->viewdf(), *before);
        }
    }
}

void SheetCommandsTest::pasteAppliesAndUndoes()
{
    FakeTable t(bookOf(mixed()));
    const OrvArrayPtr before = t.book->viewdf()->deepCopy();
    QUndoStack stack;
    // Combining lets the sheet grow: the block covers rows 3 and 4 of columns C and D, and a 4 x 3
    // sheet becomes 5 x 4. Cell (4, 3), the block's last, is then 6.0.
    Frame grow({Column::float64({8, 9}), Column::float64({5, 6})}, frame::Index::texts({"C", "D"}),
               frame::Index(std::vector<int64_t>{3, 4}));
    // Text column C takes numbers as objects; D and row 4 are new.
    grow.setColumnAt(0, Column::object({"p", "q"}));
    stack.push(new Pastecommand(&t, grow, true));
    QCOMPARE(stack.count(), 1);
    QCOMPARE(t.book->viewdf()->shape(), std::make_pair(size_t(5), size_t(4)));
    QCOMPARE(t.book->viewdata().iat(4, 3), Value(6.0));
    QCOMPARE(t.book->viewdata().iat(0, 0), Value(3.0)); // outside the block: untouched
    const OrvArrayPtr after = t.book->viewdf()->deepCopy();
    stack.undo();
    QVERIFY_SAME(*t.book->viewdf(), *before);
    stack.redo();
    QVERIFY_SAME(*t.book->viewdf(), *after);
}

// The block goes into a copy of the column it reaches; the other columns stay the sheet's
// own storage, and undo gives the sheet back the very column it gave up. An edit of a column
// the paste left alone, undone first, leaves the paste's undo sound.
void SheetCommandsTest::pasteCopiesOnlyTheColumnsItReaches()
{
    FakeTable t(bookOf(mixed()));
    const OrvArrayPtr before = t.book->viewdf()->deepCopy();
    // Holding these pointers makes the columns shared, so the paste and the edit must each write
    // to a copy. They also allow the later checks that undo returns the same column objects and
    // not merely equal cells.
    const std::shared_ptr<const Column> x = t.book->viewdata().columnPtr(0);
    const std::shared_ptr<const Column> n = t.book->viewdata().columnPtr(1);
    QUndoStack stack;
    stack.push(new Pastecommand(&t,
                                Frame({Column::float64({7})}, frame::Index::texts({"A"}),
                                      frame::Index(std::vector<int64_t>{1})),
                                false));
    QCOMPARE(t.book->viewdata().iat(1, 0), Value(7.0));
    QVERIFY(t.book->viewdata().columnPtr(0) != x);
    QVERIFY(std::isnan(x->get(1).toDouble())); // the column given up is as it was
    QVERIFY(t.book->viewdata().columnPtr(1) == n);
    // Touches column B, which the paste left alone. Its undo runs first, so the paste's undo then
    // works on a sheet that has been changed and restored since the paste.
    stack.push(new Edittablevaluecommand(
        &t, SheetEdit{Value(int64_t(30)), Value(int64_t(5)), 0, 1, "data"}));
    const OrvArrayPtr after = t.book->viewdf()->deepCopy();
    stack.undo();
    stack.undo();
    QVERIFY_SAME(*t.book->viewdf(), *before);
    QVERIFY(t.book->viewdata().columnPtr(0) == x);
    QVERIFY(t.book->viewdata().columnPtr(1) == n);
    stack.redo();
    stack.redo();
    QVERIFY_SAME(*t.book->viewdf(), *after);
}

namespace {

// Float cells bit for bit: -0.0 and NaN payloads too, which sameSheet takes as equal.
bool sameBits(const Frame &a, const Frame &b)
{
    // Looks only at columns that are Float64 in both frames, and stops at the narrower frame. A
    // missing column or another type passes unnoticed, so the sheet tests pair it with sameSheet.
    for (size_t c = 0; c < a.columnCount() && c < b.columnCount(); ++c)
        if (a.columnAt(c).dtype() == frame::DType::Float64 &&
            b.columnAt(c).dtype() == frame::DType::Float64) {
            const auto x = a.columnAt(c).f64(), y = b.columnAt(c).f64();
            // The sizes are compared first, which keeps memcmp from reading past the shorter
            // column.
            if (x.size() != y.size() || std::memcmp(x.data(), y.data(), x.size_bytes()) != 0)
                return false;
        }
    return true;
}

} // namespace

// Number cells pasted over columns only the sheet holds, rows numbered from 0, are written
// where they are, the sheet keeping its column storage; the sheet then is as the paste into
// copies of the columns leaves it, and undo and redo, also around a later edit, give back
// every cell and type.
void SheetCommandsTest::pasteOverOwnColumnsUndoesEveryCell()
{
    // A NaN with extra low bits set. If some step rewrote it as an ordinary NaN, sameSheet would
    // see no difference, but sameBits would.
    const double payload = std::bit_cast<double>(uint64_t(0x7ff8000000000123));
    const Frame ranged =
        Frame::fromColumns({{Value("x"), Column::float64({-0.0, kNaN, 1.5, payload})},
                            {Value("n"), Column::int64({1, 2, 3, 4})},
                            {Value("t"), Column::object({"c", "d", "a", "b"})}});
    const auto block = [](std::vector<std::string> letters, frame::Index rows,
                          std::vector<Column> cols) {
        return Frame(std::move(cols), frame::Index::texts(letters), std::move(rows));
    };
    struct Case {
        const char *name;
        bool labelled; // rows 7, 3, 9, 1 rather than 0..3
        Frame block;
        bool combine;
    };
    // The blocks are chosen for changes that == cannot see, such as 0.0 over the -0.0 in row 0. In
    // the labelled case the block's rows 9 and 7 are found at positions 2 and 0 of 7, 3, 9, 1, so
    // -0.0 goes to row 2 and 4.0 to row 0.
    const Case cases[] = {
        {"floats, a NaN keeps its cell", false,
         block({"A"}, frame::Index::range(0, 3), {Column::float64({0.0, 2.5, kNaN})}), false},
        {"whole numbers into floats", false,
         block({"A"}, frame::Index::range(2, 4), {Column::int64({5, -6})}), false},
        {"two columns, the later first", false,
         block({"B", "A"}, frame::Index::range(2, 4),
               {Column::int64({-8, 9}), Column::float64({-0.0, 4.0})}),
         false},
        {"rows under labels, into copies", true,
         block({"A"}, frame::Index(std::vector<int64_t>{9, 7}), {Column::float64({-0.0, 4.0})}),
         false},
        {"combining inside the sheet", false,
         block({"B"}, frame::Index::range(1, 4), {Column::int64({0, 0, 7})}), true},
    };
    for (const Case &c : cases) {
        FakeTable own(bookOf(ranged.copy(true)));
        FakeTable copied(bookOf(ranged.copy(true)));
        if (c.labelled)
            for (FakeTable *t : {&own, &copied})
                t->book->viewdf()->data().setIndex(frame::Index(std::vector<int64_t>{7, 3, 9, 1}));
        // Must outlive the paste into copied: sharing the columns is what forces that paste to
        // write to copies, while own, whose columns nobody else holds, can be written in place.
        // The two results are then compared.
        const Frame holder = copied.book->viewdata(); // shares its columns
        const OrvArrayPtr before = own.book->viewdf()->deepCopy();
        // The addresses serve for comparison only and are never followed.
        std::vector<const Column *> storage; // not holding them: that would share them
        for (size_t k = 0; k < before->data().columnCount(); ++k)
            storage.push_back(own.book->viewdata().columnPtr(k).get());
        QUndoStack stack, other;
        stack.push(new Pastecommand(&own, c.block, c.combine));
        other.push(new Pastecommand(&copied, c.block, c.combine));
        // Labels are looked up on the worker only: those rows go into copies.
        QVERIFY2((own.book->viewdata().columnPtr(0).get() != storage[0]) == c.labelled, c.name);
        // Starts at column B. Even the cases that paste into B must leave it at its old address,
        // since they all write in place; the one labelled case touches only A.
        for (size_t k = 1; k < storage.size(); ++k)
            QVERIFY2(own.book->viewdata().columnPtr(k).get() == storage[k], c.name);
        QVERIFY2(copied.book->viewdata().columnPtr(0) != holder.columnPtr(0) ||
                     copied.book->viewdata().columnPtr(1) != holder.columnPtr(1),
                 c.name);
        const OrvArrayPtr after = own.book->viewdf()->deepCopy();
        QVERIFY2(sameSheet(*after, *copied.book->viewdf()), c.name);
        QVERIFY2(sameBits(after->data(), copied.book->viewdata()), c.name);
        // The old value is read from the sheet, because each case leaves something different in
        // that cell. The edit puts a second step on top of the paste, so the loop undoes the paste
        // only after another command has been undone.
        stack.push(new Edittablevaluecommand(
            &own, SheetEdit{own.book->viewdata().iat(0, 0), Value(11.0), 0, 0, "data"}));
        const OrvArrayPtr edited = own.book->viewdf()->deepCopy();
        for (int round = 0; round < 2; ++round) {
            stack.undo();
            QVERIFY2(sameSheet(*own.book->viewdf(), *after), c.name);
            QVERIFY2(sameBits(own.book->viewdata(), after->data()), c.name);
            stack.undo();
            QVERIFY2(sameSheet(*own.book->viewdf(), *before), c.name);
            QVERIFY2(sameBits(own.book->viewdata(), before->data()), c.name);
            QVERIFY2(own.book->viewdf()->dtypes() == before->dtypes(), c.name);
            stack.redo();
            QVERIFY2(sameBits(own.book->viewdata(), after->data()), c.name);
            stack.redo();
            QVERIFY2(sameSheet(*own.book->viewdf(), *edited), c.name);
            QVERIFY2(sameBits(own.book->viewdata(), edited->data()), c.name);
        }
    }
}

namespace {

// 1,10,100 / 2,20,200 / 3,30,300 / 4,40,400 under a, b, c.
Frame fourByThree()
{
    // No two cells are equal, so a row or column put back in the wrong place always shows in a
    // comparison.
    return Frame::fromColumns({{Value("a"), Column::int64({1, 2, 3, 4})},
                               {Value("b"), Column::int64({10, 20, 30, 40})},
                               {Value("c"), Column::int64({100, 200, 300, 400})}});
}

} // namespace

// The paste's undo copy shares the sheet's columns until the sheet writes them: the row
// delete after it must not cut that copy, so both undos give back the 4 x 3 sheet.
void SheetCommandsTest::pastedSheetSurvivesARowDeleteUndoneBeforeIt()
{
    // Rows 1 and 2 lie inside the pasted block, rows 0 and 3 outside it. Each delete runs on a
    // fresh sheet, so the undo is tried for the first, the last and both pasted rows.
    for (int64_t row : {0, 1, 2, 3}) {
        FakeTable t(bookOf(fourByThree()));
        const OrvArrayPtr before = t.book->viewdf()->deepCopy();
        QUndoStack stack;
        stack.push(new Pastecommand(&t,
                                    Frame({Column::int64({5, 7}), Column::int64({6, 8})},
                                          frame::Index::texts({"A", "B"}),
                                          frame::Index(std::vector<int64_t>{1, 2})),
                                    false));
        QCOMPARE(t.book->viewdata().iat(2, 1), Value(int64_t(8)));
        const OrvArrayPtr pasted = t.book->viewdf()->deepCopy();
        stack.push(new DeleteRowscommand(&t, {row}));
        QCOMPARE(stack.count(), 2);
        QCOMPARE(t.book->viewdf()->rowcount(), size_t(3));
        stack.undo();
        QVERIFY_SAME(*t.book->viewdf(), *pasted);
        stack.undo();
        QVERIFY_SAME(*t.book->viewdf(), *before);
        // The sheet still takes a paste: its columns and labels agree in length.
        stack.redo();
        QVERIFY_SAME(*t.book->viewdf(), *pasted);
        stack.redo();
        QCOMPARE(t.book->viewdf()->rowcount(), size_t(3));
    }
}

// An edit that widens column B (int64 to float64, or a text into a float column) after a
// paste into column C, both undone: B holds its old value under its old type again, and its
// Type row says so.
void SheetCommandsTest::widenedColumnEditUndoneBeforeAPasteStaysUndone()
{
    struct Case {
        const char *name;
        Frame sheet;
        Value value;
    };
    Frame floats = fourByThree();
    floats.setColumnAt(1, Column::float64({10, 20, 30, 40}));
    for (const Case &c : {Case{"int64 takes 2.5", fourByThree(), Value(2.5)},
                          Case{"float64 takes a text", floats, Value("x")}}) {
        FakeTable t(bookOf(c.sheet));
        const OrvArrayPtr before = t.book->viewdf()->deepCopy();
        QUndoStack stack;
        stack.push(new Pastecommand(&t,
                                    Frame({Column::int64({9})}, frame::Index::texts({"C"}),
                                          frame::Index(std::vector<int64_t>{0})),
                                    false));
        const OrvArrayPtr pasted = t.book->viewdf()->deepCopy();
        stack.push(
            new Edittablevaluecommand(&t, {t.book->viewdata().iat(1, 1), c.value, 1, 1, "data"}));
        // Guards the test itself: if the edit did not change the column's type, the undo checks
        // that follow would pass without proving anything about widening.
        QVERIFY2(t.book->viewdata().columnAt(1).dtypeName() !=
                     before->data().columnAt(1).dtypeName(),
                 c.name);
        stack.undo();
        QVERIFY2(sameSheet(*t.book->viewdf(), *pasted), c.name);
        stack.undo();
        QVERIFY2(sameSheet(*t.book->viewdf(), *before), c.name);
        QCOMPARE(t.book->viewdf()->dtypes()[1], before->data().columnAt(1).dtypeName());
    }
}

void SheetCommandsTest::copyingCommandsRoundTrip()
{
    using Make = std::function<QUndoCommand *(SheetTable *)>;
    const std::vector<std::pair<const char *, Make>> makers{
        {"transpose", [](SheetTable *t) { return new Transcopecommand(t); }},
        {"delete rows",
         [](SheetTable *t) {
             return new DeleteRowscommand(t, {0, 2});
         }},
        {"delete nan rows", [](SheetTable *t) { return new Deletenanrowscommand(t); }},
        {"delete columns", [](SheetTable *t) { return new DeleteColumnscommand(t, {1}); }},
        {"evaluate", [](SheetTable *t) { return new Dataevalcommand(t, "D = A * 2"); }},
        {"rename", [](SheetTable *t) { return new Renamecolumnscommand(t, "number", "c", ""); }},
        {"insert", [](SheetTable *t) { return new InsertColumncommand(t, 1, std::string("z")); }},
        {"move",
         [](SheetTable *t) {
             return new Movecolumncommand(t, {"C", "A", "B"});
         }},
        {"label", [](SheetTable *t) { return new Setaslabelcommand(t, {"A"}, "X"); }},
    };
    for (const auto &[what, make] : makers) {
        FakeTable t(bookOf(mixed()));
        // Units give the header something to lose. A command that restored the cells but rebuilt
        // the header would fail the comparison after undo.
        t.book->viewdf()->setUnits(std::vector<std::string>{"s", "pA", ""});
        const OrvArrayPtr before = t.book->viewdf()->deepCopy();
        QUndoStack stack;
        stack.push(make(&t));
        QVERIFY2(stack.count() == 1, what);
        // A command that did nothing would pass every undo and redo check below, so it must first
        // be seen to change the sheet.
        QVERIFY2(!sameSheet(*t.book->viewdf(), *before), what);
        const OrvArrayPtr after = t.book->viewdf()->deepCopy();
        for (int round = 0; round < 2; ++round) {
            stack.undo();
            QVERIFY2(sameSheet(*t.book->viewdf(), *before), what);
            stack.redo();
            QVERIFY2(sameSheet(*t.book->viewdf(), *after), what);
        }
    }
}

// A rename shows the sheet from its top-left corner, as reselecting it does; the role and
// type changes come back to where the grid stood when they were made.
void SheetCommandsTest::headerCommandsScrollAsTheyShow()
{
    using Make = std::function<QUndoCommand *(SheetTable *)>;
    // The pair in each case is the scroll position expected both after the command and after its
    // undo, starting from (120, 4).
    const std::vector<std::tuple<const char *, Make, std::pair<int, int>>> cases{
        {"rename",
         [](SheetTable *t) { return new Renamecolumnscommand(t, "number", "c", ""); },
         {0, 0}},
        {"label", [](SheetTable *t) { return new Setaslabelcommand(t, {"A"}, "X"); }, {120, 4}},
        {"type",
         [](SheetTable *t) {
             return new Updatetypecommand(t, {1, "int64", "float64"});
         },
         {120, 4}},
        // NaN in "x" cannot become int64: refused, and the grid is back where it was.
        {"refused type",
         [](SheetTable *t) { return new Settypeascommand(t, {"A"}, {0}, "int64"); },
         {120, 4}},
    };
    for (const auto &[what, make, shown] : cases) {
        FakeTable t(bookOf(mixed()));
        t.v = 120;
        t.h = 4;
        QUndoStack stack;
        const bool refused = std::string(what) == "refused type";
        if (refused)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed"));
        stack.push(make(&t));
        QVERIFY2(std::make_pair(t.v, t.h) == shown, what);
        if (refused)
            continue;
        QVERIFY2(stack.count() == 1, what);
        // Moves the grid away first. Left at the expected position, it would match after the undo
        // even if the undo never set it.
        t.v = 7;
        t.h = 1;
        stack.undo();
        QVERIFY2(std::make_pair(t.v, t.h) == shown, what);
    }
}

// A replace over millions of rows writes in place and its undo keeps only the cells written
// over; a column listed twice is written while the undo still shares it. Undo and redo, twice,
// give back each state bit for bit (NaN payloads and signed zeros included).
void SheetCommandsTest::longReplaceUndoesBitForBit()
{
    const size_t n = (size_t(1) << 21) + 77;
    std::vector<double> x(n), y(n);
    for (size_t i = 0; i < n; ++i) {
        // Two values that only a bit comparison can follow: a NaN with its sign flipped in every
        // thousandth row of x, and -0.0 in every seventh row of y.
        x[i] = i % 1000 == 3 ? -kNaN : double(i) * 0.5;
        y[i] = i % 7 == 0 ? -0.0 : double(n - i);
    }
    FakeTable t(bookOf(
        Frame::fromColumns({{Value("x"), Column::float64(x)}, {Value("y"), Column::float64(y)}})));
    const OrvArrayPtr before = t.book->viewdf()->deepCopy();
    // With n = 2,097,229 the cut is about 838,892. x is half the row number, so it passes the cut
    // in roughly the last fifth of the rows; y counts down from n and passes it in roughly the
    // first three fifths, apart from its zeros. NaN and -0.0 are never greater, so they must
    // survive untouched.
    const double cut = double(n) * 0.4;
    // The second visit to A finds -1.0 in the replaced cells, which is not above the cut, so the
    // result equals that of a single pass. The undo must still return the cells from before the
    // first visit.
    ValueDict parm{{"cols", ValueList{"A", "B", "A"}},
                   {"type", "float"},
                   {"cond1", Value(ValueDict{{"cond", ">"}, {"value", cut}})},
                   {"newvalue", -1.0}};
    QUndoStack stack;
    stack.push(new Seekreplacecommand(&t, parm));
    auto bits = [&](size_t c) {
        const auto cells = t.book->viewdata().columnAt(c).f64();
        return std::vector<double>(cells.begin(), cells.end());
    };
    // Hides the function of the same name for frames. Comparing the vectors with == would fail on
    // any NaN and would take 0.0 for -0.0.
    auto sameBits = [](const std::vector<double> &a, const std::vector<double> &b) {
        return a.size() == b.size() &&
               std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
    };
    std::vector<double> wantX = x, wantY = y;
    for (size_t i = 0; i < n; ++i) {
        if (x[i] > cut)
            wantX[i] = -1.0;
        if (y[i] > cut)
            wantY[i] = -1.0;
    }
    for (int round = 0; round < 2; ++round) {
        QVERIFY(sameBits(bits(0), wantX));
        QVERIFY(sameBits(bits(1), wantY));
        stack.undo();
        QVERIFY_SAME(*t.book->viewdf(), *before);
        QVERIFY(sameBits(bits(0), x));
        QVERIFY(sameBits(bits(1), y));
        stack.redo();
    }
}

void SheetCommandsTest::typeChangeKeepsOnlyItsColumn()
{
    FakeTable t(bookOf(mixed()));
    const OrvArrayPtr before = t.book->viewdf()->deepCopy();
    QUndoStack stack;
    // The braces give the column's position, its present type and the type wanted.
    stack.push(new Updatetypecommand(&t, {1, "int64", "float64"}));
    QCOMPARE(t.book->viewdata().columnAt(1).dtypeName(), std::string("float64"));
    QCOMPARE(t.book->viewdf()->dtypes()[1], std::string("float64"));
    stack.undo();
    QVERIFY_SAME(*t.book->viewdf(), *before);
    // NaN cannot become int64: refused, nothing kept, nothing changed.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed"));
    stack.push(new Updatetypecommand(&t, {0, "float64", "int64"}));
    QCOMPARE(stack.count(), 0);
    QVERIFY_SAME(*t.book->viewdf(), *before);
}

void SheetCommandsTest::undoBringsTheEditedSheetBack()
{
    FakeTable t(bookOf(mixed()));
    t.book->addsheet(std::string("Other"), std::make_shared<OrvArray>(mixed()));
    t.book->updateViewsheet("Sheet1");
    const OrvArrayPtr other = t.book->at("Other")->deepCopy();
    QUndoStack stack;
    stack.push(new Edittablevaluecommand(&t, {Value("c"), Value("zz"), 0, 2, "data"}));
    t.book->updateViewsheet("Other");
    stack.undo();
    // This check carries the test: both sheets began with "c" in that cell, so the next one alone
    // would also pass with the wrong sheet on show.
    QCOMPARE(*t.book->currentdataindex, std::string("Sheet1"));
    QCOMPARE(t.book->viewdata().iat(0, 2), Value("c"));
    QVERIFY_SAME(*t.book->at("Other"), *other);
}

void SheetCommandsTest::undoLandsOnItsOwnSheetAfterTabsMove_data()
{
    QTest::addColumn<MakeCommand>("make");
    QTest::addColumn<bool>("renameFirst"); // else: delete the first sheet and undo that
    const std::pair<const char *, MakeCommand> commands[] = {
        {"eval", [](SheetTable *t) { return new Dataevalcommand(t, "C = A * 2"); }},
        {"sort", [](SheetTable *t) { return new Sortbycolumncommand(t, {"A"}, true); }},
        {"transpose", [](SheetTable *t) { return new Transcopecommand(t); }},
        {"type",
         [](SheetTable *t) {
             return new Updatetypecommand(t, {0, "float64", "object"});
         }},
        {"label", [](SheetTable *t) { return new Setaslabelcommand(t, {"A"}, "X"); }},
        {"insert", [](SheetTable *t) { return new InsertColumncommand(t, 0, std::nullopt); }},
        {"delete column", [](SheetTable *t) { return new DeleteColumnscommand(t, {1}); }},
        {"delete row", [](SheetTable *t) { return new DeleteRowscommand(t, {0}); }},
        {"fill",
         [](SheetTable *t) {
             return new Autofillcommand(t, {"A"}, std::vector<Column>{Column::float64({7, 8, 9})});
         }},
        {"cell",
         [](SheetTable *t) {
             // 30.0 is the first cell of S2 (3 * 10); S1 holds 3 there and S3 holds 300.
             return new Edittablevaluecommand(t, {Value(30.0), Value(5.0), 0, 0, "data"});
         }},
    };
    // Each command gives two rows, one for each way of moving the first tab, so a failure names
    // both the command and the move.
    for (const auto &[name, make] : commands) {
        QTest::addRow("%s, rename", name) << make << true;
        QTest::addRow("%s, undone delete", name) << make << false;
    }
}

// Sheets S1 [3,1,2], S2 [30,10,20], S3 [300,100,200]; a command on S2, then the first tab
// moves last (renamed, or deleted and brought back); undoing both gives back all three.
void SheetCommandsTest::undoLandsOnItsOwnSheetAfterTabsMove()
{
    QFETCH(MakeCommand, make);
    QFETCH(bool, renameFirst);
    auto sheet = [](double k) {
        return std::make_shared<OrvArray>(
            Frame::fromColumns({{Value("a"), Column::float64({3 * k, 1 * k, 2 * k})},
                                {Value("b"), Column::int64({1, 2, 3})}}));
    };
    auto b = std::make_unique<OrvTbModel>();
    b->addsheet(std::string("S1"), sheet(1));
    b->addsheet(std::string("S2"), sheet(10));
    b->addsheet(std::string("S3"), sheet(100));
    FakeTable t(std::move(b));
    std::map<std::string, OrvArrayPtr> start;
    for (const auto &name : t.book->datalist())
        start[name] = t.book->at(name)->deepCopy();
    QUndoStack stack;
    // Selects a tab by position: S2 is second at this point. The command has to remember the sheet
    // itself, because its position is about to change.
    t.setselect(1);
    stack.push(make(&t));
    QCOMPARE(stack.count(), 1);
    const OrvArrayPtr done = t.book->at("S2")->deepCopy();
    if (renameFirst) {
        stack.push(new Updatesheetnamecommand(&t, "S1", "R1"));
        stack.undo();
    } else {
        t.setselect(0);
        stack.push(new Deletesheetcommand(&t, "S1"));
        stack.undo();
    }
    // Undoing the rename or the delete puts S1 back at the end, so S2 moves from position 1 to 0.
    // A command that had stored position 1 would now undo into S3, which the comparison of all
    // three sheets would catch.
    QCOMPARE(t.book->datalist(), (std::vector<std::string>{"S2", "S3", "S1"}));
    t.setselect(0);
    stack.undo();
    QCOMPARE(*t.book->currentdataindex, std::string("S2"));
    for (const auto &[name, was] : start)
        QVERIFY2(sameSheet(*t.book->at(name), *was), name.c_str());
    stack.redo();
    QCOMPARE(*t.book->currentdataindex, std::string("S2"));
    QVERIFY_SAME(*t.book->at("S2"), *done);
    QVERIFY_SAME(*t.book->at("S1"), *start["S1"]);
    QVERIFY_SAME(*t.book->at("S3"), *start["S3"]);
    QVERIFY(t.failures.isEmpty());
}

void SheetCommandsTest::resultSheetsAndSheetDeletionUndo()
{
    FakeTable t(bookOf(mixed()));
    QUndoStack stack;
    stack.push(new Rowquerycommand(&t, "A > 1"));
    QCOMPARE(stack.count(), 1);
    QCOMPARE(t.book->size(), size_t(2));
    // The command picks the new sheet's name, so it is read from the book. Of 3, NaN, 1 and 2 only
    // 3 and 2 are above 1, which makes two rows.
    const auto made = t.book->datalist()[1];
    QCOMPARE(t.book->at(made)->rowcount(), size_t(2));
    stack.undo();
    QCOMPARE(t.book->datalist(), std::vector<std::string>{"Sheet1"});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed"));
    stack.push(new Rowquerycommand(&t, "A >"));
    // Qt drops the undone query on any push; the failed one is not kept either.
    QCOMPARE(stack.count(), 0);

    // Copies and reshapes land in new sheets that undo takes away again.
    for (QUndoCommand *c : std::initializer_list<QUndoCommand *>{
             new copysheet(&t), new UnPivotcommand(&t, {}, std::nullopt, Value(), "value")}) {
        // Both commands were constructed before the loop began. Sheet1 is selected again for each
        // push, whatever sheet the step before left on show.
        t.book->updateViewsheet("Sheet1");
        stack.push(c);
        QCOMPARE(t.book->size(), size_t(2));
        stack.undo();
        QCOMPARE(t.book->datalist(), std::vector<std::string>{"Sheet1"});
    }
    // The arguments are columns, then rows, while shape() gives rows first: 3 and 5 come back as
    // (5, 3).
    stack.push(new AddEmptysheetcommand(&t, std::string("extra"), 3, 5));
    QCOMPARE(t.book->at("extra")->shape(), std::make_pair(size_t(5), size_t(3)));
    // Keeps the sheet object itself, so that the comparison after the undo is one of pointers and
    // an equal copy would fail it.
    const OrvArrayPtr sheet1 = t.book->at("Sheet1");
    t.book->updateViewsheet("Sheet1");
    stack.push(new Deletesheetcommand(&t, "Sheet1"));
    QVERIFY(!t.book->contains("Sheet1"));
    stack.undo();
    QCOMPARE(t.book->at("Sheet1"), sheet1); // the very sheet object, not a copy
    stack.undo();
    QVERIFY(!t.book->contains("extra"));
}

void SheetCommandsTest::historyKeepsTenSteps()
{
    FakeTable t(bookOf(Frame::fromColumns({{Value("x"), Column::float64({0})}})));
    QUndoStack stack;
    // Qt accepts a limit only while the stack is empty, so it is set before the first push.
    stack.setUndoLimit(10);
    for (int i = 1; i <= 11; ++i)
        stack.push(
            new Edittablevaluecommand(&t, {Value(double(i - 1)), Value(double(i)), 0, 0, "data"}));
    QCOMPARE(stack.count(), 10);
    // Edit i changes i - 1 to i. The eleventh push discards the first edit, 0 to 1, so ten undos
    // lead from 11 back to 1 and cannot reach 0.
    while (stack.canUndo())
        stack.undo();
    QCOMPARE(t.book->viewdata().iat(0, 0), Value(1.0)); // the first edit fell off
}

// The class has Q_OBJECT and is defined in a .cpp, so its moc code must be included here, below
// the class. A slot may still be defined further down, since its declaration in the class is
// enough.
QTEST_MAIN(SheetCommandsTest)
#include "sheetcommands_test.moc"

// What each command keeps in its named fields: its arguments as given, what the last redo
// found or made, and the undo copies, which stay as taken through undo and redo.
void SheetCommandsTest::commandsHoldWhatTheyRecord()
{
    FakeTable t(bookOf(mixed()));
    const OrvArrayPtr before = t.book->viewdf()->deepCopy();
    QUndoStack stack;

    // The stack owns the command after the push, but the pointer may still be read while the
    // command stays on it. Once it is undone, the next push deletes it, so each command here is
    // examined before another is pushed.
    auto *insert = new InsertColumncommand(&t, 1, std::string("z"));
    // Until the command has run there is no inserted column, and -1 says so; the push below
    // replaces it with the position, 1.
    QCOMPARE(insert->colname, int64_t(-1));
    stack.push(insert);
    QCOMPARE(insert->column, int64_t(1));
    QCOMPARE(insert->newcolname, std::optional<std::string>("z"));
    QVERIFY(!insert->data);
    QCOMPARE(insert->colname, int64_t(1));
    stack.undo();

    const Movecolumncommand move(&t, {"C", "A", "B"});
    QCOMPARE(move.newindex, (std::vector<int64_t>{2, 0, 1}));
    QCOMPARE(move.newcolndex, (std::vector<std::string>{"C", "A", "B"}));
    // Letters count as in a spreadsheet, here from 0: "AB" is 1 * 26 + 2 - 1 = 27, even though the
    // sheet has only three columns. The lower-case "b" is not taken as a letter and gives -1.
    QCOMPARE((Movecolumncommand(&t, {"AB", "b"}).newindex), (std::vector<int64_t>{27, -1}));

    auto *rename = new Renamecolumnscommand(&t, "number", "c", "");
    QCOMPARE(rename->parms, (ValueDict{{"index", "number"}, {"prefix", "c"}, {"suffix", ""}}));
    stack.push(rename);
    QCOMPARE(rename->oldnames, before->names());
    stack.undo();

    auto *label = new Setaslabelcommand(&t, {"B"}, "X");
    stack.push(label);
    QCOMPARE(label->colname, std::vector<std::string>{"B"});
    QCOMPARE(label->newlabel, std::string("X"));
    QCOMPARE(label->oldlabel, before->xylabel()); // the whole row
    stack.undo();
    QVERIFY_SAME(*t.book->viewdf(), *before);

    const Pivotcommand pivot(&t, ValueList{"x"}, ValueList{"t"}, ValueList{}, Value("mean"));
    QCOMPARE(pivot.pivotinfo.keys(),
             (std::vector<std::string>{"index", "columns", "values", "aggfunc"}));
    // The index comes from the second list passed to the constructor, not from the first; swapping
    // the two would show here.
    QCOMPARE(pivot.pivotinfo.at("index"), Value(ValueList{"t"}));
    QCOMPARE(pivot.pivotinfo.at("aggfunc"), Value("mean"));
    const UnPivotcommand melt(&t, ValueList{"t"}, std::nullopt, Value(), Value("value"));
    QCOMPARE(melt.unpivotinfo.at("id_vars"), Value(ValueList{"t"}));
    QVERIFY(melt.unpivotinfo.at("value_vars").isNone());

    // Undo copies: the whole sheet, one column, the listed columns.
    auto *transpose = new Transcopecommand(&t);
    // Constructed before the transpose runs, but pushed only after it is undone. That push deletes
    // the transpose, which is why its undo copy is checked earlier.
    auto *retype = new Updatetypecommand(&t, {1, "int64", "float64"});
    stack.push(transpose);
    stack.undo();
    stack.redo();
    QVERIFY_SAME(transpose->prevalve(), *before);
    stack.undo();
    stack.push(retype);
    QCOMPARE(retype->prevalve().dtypeName(), std::string("int64"));
    QCOMPARE(retype->prevalve().size(), size_t(4));
    QCOMPARE(retype->columnindex(), int64_t(1));
    QCOMPARE(retype->oldtype() + ">" + retype->newtype(), std::string("int64>float64"));
    QCOMPARE(retype->columnname(), std::string("B"));
    stack.undo();
    // Letters and positions are parallel lists in the caller's order, B before A. The columns kept
    // for undo follow that order, not the sheet's, so int64 comes first below.
    auto *astype = new Settypeascommand(&t, {"B", "A"}, {1, 0}, "object");
    QCOMPARE(astype->columnindex, (std::vector<int64_t>{1, 0}));
    QCOMPARE(astype->columnname(), (std::vector<std::string>{"B", "A"}));
    stack.push(astype);
    QCOMPARE(astype->prevalve().size(), size_t(2));
    QCOMPARE(astype->prevalve()[0].dtypeName(), std::string("int64"));
    QCOMPARE(astype->prevalve()[1].dtypeName(), std::string("float64"));
    stack.undo();
    QVERIFY_SAME(*t.book->viewdf(), *before);

    // Arguments kept as given.
    const Frame block = Frame::fromColumns({{Value("B"), Column::int64({7})}});
    const Pastecommand paste(&t, block, true);
    QCOMPARE(paste.newdf().columnCount(), size_t(1));
    QVERIFY(paste.combine());
    QCOMPARE(DeleteRowscommand(&t, {2, 0}).existrows, (std::vector<int64_t>{2, 0}));
    QCOMPARE(DeleteColumnscommand(&t, {1}).columns, std::vector<int64_t>{1});
    QCOMPARE(Dataevalcommand(&t, "D = A * 2").dataindex(), std::string("Sheet1"));
    const AddEmptysheetcommand empty(&t, std::nullopt, 3, 7);
    // One number checks both fields: 3 columns and 7 rows give 307, while swapped arguments would
    // give 703.
    QCOMPARE(empty.cols * 100 + empty.rows, int64_t(307));
    const AddDataSheet added(&t, mixed());
    QCOMPARE(added.data.columnCount(), size_t(3));
    const OrvArrayPtr fit = t.book->viewdf()->deepCopy();
    QCOMPARE(Addcurvefitsheetcommand(&t, std::string("fit"), fit).newdf(), fit);

    // A split records the positions of the columns it added.
    FakeTable parts(bookOf(Frame::fromColumns({{Value("p"), Column::object({"a-b", "c-d"})}})));
    auto *split = new SplitColumncommand(&parts, 0, "-");
    QUndoStack splits;
    splits.push(split);
    QCOMPARE(split->columnindex, int64_t(0));
    QCOMPARE(split->expr, std::string("-"));
    // Checked before it is dereferenced on the next line. Both cells split into two parts at "-",
    // so two positions are recorded.
    QVERIFY(split->colindexs);
    QCOMPARE(split->colindexs->size(), size_t(2));
}
