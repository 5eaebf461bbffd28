// The check-list example model: what each role gives in each column, the row flags under
// check-state edits, the header's check-all, and the reset of update; then the demonstration's
// view, whose header box checks or clears every row.
#include "utils/orvbase/orvmodelview.h"
#include "widget/tablewidget/itemsheetmodel.h"

#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace orvane;
using namespace orvane::gui;

// Qt Test finds the private slots through the meta-object and runs them as tests. Each one builds
// its own model, so no check state carries over from one test or data row to the next.
class ItemSheetModelTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this with rolesByColumn by the _data suffix and runs that slot once for each
    // row here. The column names and types must match the QFETCH lines there, or the fetch fails
    // at run time.
    void rolesByColumn_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("expected");
        // An invalid variant stands for a role the model does not answer in that column.
        const QVariant none;
        const QVariant centre = QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        QTest::newRow("display 0") << int(Qt::DisplayRole) << 0 << QVariant("Row 5, Column 1");
        QTest::newRow("display 2") << int(Qt::DisplayRole) << 2 << QVariant("Row 5, Column 3");
        QTest::newRow("check 0") << int(Qt::CheckStateRole) << 0 << QVariant(int(Qt::Checked));
        QTest::newRow("check 1") << int(Qt::CheckStateRole) << 1 << none;
        QTest::newRow("tooltip 0") << int(Qt::ToolTipRole) << 0 << QVariant(true);
        QTest::newRow("tooltip 1") << int(Qt::ToolTipRole) << 1 << none;
        QTest::newRow("alignment 0") << int(Qt::TextAlignmentRole) << 0 << centre;
        QTest::newRow("alignment 1") << int(Qt::TextAlignmentRole) << 1 << centre;
        QTest::newRow("edit") << int(Qt::EditRole) << 0 << none;
        QTest::newRow("font") << int(Qt::FontRole) << 0 << none;
        QTest::newRow("no role") << -1 << 0 << none;
    }
    void rolesByColumn()
    {
        QFETCH(int, role);
        QFETCH(int, column);
        QFETCH(QVariant, expected);
        // Six rows of three values: the cells show their own place, never the item info.
        ItemModel m(std::vector<QVariantList>(6, QVariantList{"x", 7, 8}));
        // Model rows count from 0 and the shown text from 1: row 4, column 2 reads "Row 5, Column
        // 3".
        const QVariant got = m.data(m.index(4, column), role);
        // Validity is compared first because an invalid variant turns into 0 through toInt(),
        // which equals Qt::Unchecked, so a missing answer could pass for a real state.
        QCOMPARE(got.isValid(), expected.isValid());
        if (!expected.isValid())
            return;
        if (role == Qt::CheckStateRole)
            QCOMPARE(got.toInt(), expected.toInt());
        else if (role == Qt::TextAlignmentRole)
            QCOMPARE(got.value<Qt::Alignment>(), expected.value<Qt::Alignment>());
        else
            QCOMPARE(got, expected);
    }

    void countsFlagsAndHeader()
    {
        // The rows differ in length (2, 1 and 3 values), so a column count taken from the last or
        // the longest row would give 3 and fail.
        ItemModel m({{1, 2}, {3}, {4, 5, 6}});
        QCOMPARE(m.rowCount(), 3);
        QCOMPARE(m.columnCount(), 2); // the first row's length
        QCOMPARE(m.flags(m.index(0, 0)), Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        QCOMPARE(m.flags(m.index(0, 1)), Qt::ItemFlags(Qt::ItemIsEnabled));
        QCOMPARE(m.headerData(0, Qt::Horizontal, Qt::DisplayRole), QVariant("Title 1"));
        QCOMPARE(m.headerData(1, Qt::Horizontal, Qt::DisplayRole), QVariant("Title 2"));
        QVERIFY(!m.headerData(2, Qt::Horizontal, Qt::DisplayRole).isValid());
        QVERIFY(!m.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
        QVERIFY(!m.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
        // With no role given the title must not come back, so a default role of Qt::DisplayRole in
        // the model's headerData would fail here.
        QVERIFY(!m.headerData(0, Qt::Horizontal).isValid());
        QCOMPARE(ItemModel({}).columnCount(), 0);
    }

    void flagsFollowEditsTheHeaderAndUpdate()
    {
        ItemModel m(std::vector<QVariantList>(4, QVariantList{1, 2}));
        auto state = [&](int row) { return m.data(m.index(row, 0), Qt::CheckStateRole).toInt(); };
        // Both spies are set up before the first edit and never cleared, so the counts below add
        // up over the whole test.
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
        QVERIFY(m.setData(m.index(2, 0), int(Qt::Unchecked), Qt::CheckStateRole));
        QCOMPARE(state(2), int(Qt::Unchecked));
        QCOMPARE(m.data(m.index(2, 0), Qt::ToolTipRole), QVariant(false));
        QCOMPARE(state(1), int(Qt::Checked));
        // The row flag has two states: Qt::PartiallyChecked (1) is stored as set and reads back as
        // Qt::Checked (2).
        QVERIFY(m.setData(m.index(2, 0), int(Qt::PartiallyChecked), Qt::CheckStateRole));
        QCOMPARE(state(2), int(Qt::Checked));
        // Another column or role stores nothing, and still answers true.
        QVERIFY(m.setData(m.index(1, 1), int(Qt::Unchecked), Qt::CheckStateRole));
        QVERIFY(m.setData(m.index(1, 0), int(Qt::Unchecked), Qt::EditRole));
        QVERIFY(m.setData(m.index(1, 0), int(Qt::Unchecked)));
        QCOMPARE(state(1), int(Qt::Checked));
        // None of the edits above, stored or not, emits either signal.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(reset.count(), 0);

        m.headerClick(false);
        // Check-all reaches the views as one model reset, not as a change per row.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(m.rowCount(), 4);
        for (int r = 0; r < 4; ++r)
            QCOMPARE(state(r), int(Qt::Unchecked));
        m.headerClick(true);
        for (int r = 0; r < 4; ++r)
            QCOMPARE(state(r), int(Qt::Checked));

        // Row 0 is unchecked first so that the last check proves update() sets the flags anew;
        // without this it would pass even if the old flags were kept.
        m.setData(m.index(0, 0), int(Qt::Unchecked), Qt::CheckStateRole);
        m.update({{1, 2, 3}, {4, 5, 6}});
        // Two header clicks and one update make three resets; the edit in between adds none.
        QCOMPARE(reset.count(), 3);
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(m.columnCount(), 3);
        QCOMPARE(state(0), int(Qt::Checked));
    }

    // The demonstration's window: one row of four cells, the header's box clears and checks
    // the row; a click on the row's box reaches the model as a check-state edit.
    void demoViewWiring()
    {
        QTableView view;
        ItemModel model({QVariantList{1, 2, 3, 4}});
        view.setModel(&model);
        auto *header = new CheckBoxHeader();
        // The header is made without a parent; the view takes ownership here, so the test does not
        // delete it.
        view.setHorizontalHeader(header);
        // qOverload picks the signal that carries the new state, which headerClick takes as its
        // argument.
        connect(header, qOverload<bool>(&CheckBoxHeader::clicked), &model, &ItemModel::headerClick);
        view.resize(500, 120);
        view.show();
        // The click position depends on the header's laid-out geometry, so the window must be up
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(header->model()->headerData(1, Qt::Horizontal).toString(), QString("Title 2"));
        // The point lies 10 pixels into the first section and 12 below the header's own vertical
        // offset; a change to where the box is drawn may need a change here.
        const QPoint box(header->sectionPosition(0) + 10, header->_y_offset + 12);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, box);
        QVERIFY(header->isOn);
        // Rows start checked, so the first click leaves the list as it was; the second is the one
        // that shows the signal reaching the model.
        QCOMPARE(model.checkList, std::vector<bool>{true});
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(model.checkList, std::vector<bool>{false});
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it for the
// meta-object to be built.
QTEST_MAIN(ItemSheetModelTest)
#include "itemsheetmodel_test.moc"
