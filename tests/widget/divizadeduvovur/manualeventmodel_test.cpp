// The event-table and signal-list models as views see them.
#include "widget/divizadeduvovur/manualeventmodel.h"
#include "widget/divizadeduvovur/tintedtextdelegate.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace orvane;

namespace {

// Drives the event-table model and the signal-list model through the calls a view makes, and
// checks text, tint, fonts, headers and resets. The helpers build the inputs: a shared frame for
// the table model, and a record with or without such a frame for the list. The list model reads a
// SignalModel it does not own, and the tests announce changes there through resetmodel() or
// update() before looking again. The last test renders a real view and measures its pixels.
EventTable table(std::vector<frame::Column> columns, std::vector<std::string> names,
                 std::optional<frame::Index> rows = {})
{
    // The first column sets the row count for the default labels; with no columns there are zero
    // rows.
    const size_t n = columns.empty() ? 0 : columns[0].size();
    return std::make_shared<frame::Frame>(std::move(columns), frame::Index::texts(names),
                                          rows ? *rows : frame::Index::range(n));
}

// Without a table the record's signal is null, which the list shows as not analysed.
std::shared_ptr<SignalRecord> rec(int64_t name, EventTable t = {})
{
    auto r = std::make_shared<SignalRecord>();
    r->name = name;
    r->signal = std::move(t);
    return r;
}

} // namespace

class ManualEventModelTest : public QObject {
    Q_OBJECT
private slots:
    void startsAndResetsEmpty()
    {
        Manualeventmodel m;
        // Stays attached for the whole test and checks the model's consistency at each change it
        // signals; in this mode a violation fails the test.
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(m.rowCount(), 0);
        QCOMPARE(m.columnCount(), 0);
        m.updatedata(table({frame::Column::float64({1})}, {"A"}));
        QCOMPARE(m.rowCount(), 1);
        // Created after the first update, so it counts only the reset caused by the null table.
        QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
        m.updatedata(nullptr);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(m.columnCount(), 0);
        // A frame without columns is accepted just like a null pointer.
        m.updatedata(std::make_shared<frame::Frame>());
        QCOMPARE(m.rowCount(), 0);
    }

    // Qt Test runs this first and then calls cellsShowAsText once per row. The first value is a
    // column position in the one-row table built there, so the two orders must stay in step.
    void cellsShowAsText_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("tooltip");
        // Floats show four decimals while the tooltip keeps the full value; NaN is blank in both.
        QTest::newRow("float") << 0 << "0.1235"
                               << "0.123456";
        QTest::newRow("whole float") << 1 << "3.0000"
                                     << "3.0";
        QTest::newRow("nan") << 2 << ""
                             << "";
        QTest::newRow("int") << 3 << "3"
                             << "3";
        QTest::newRow("text") << 4 << "a b"
                              << "a b";
        QTest::newRow("bool") << 5 << "True"
                              << "True";
    }
    void cellsShowAsText()
    {
        QFETCH(int, column);
        QFETCH(QString, display);
        QFETCH(QString, tooltip);
        Manualeventmodel m;
        // One column per cell type, all in a single row.
        m.updatedata(table({frame::Column::float64({0.123456}), frame::Column::float64({3}),
                            frame::Column::float64({std::nan("")}), frame::Column::int64({3}),
                            frame::Column::object({Value("a b")}), frame::Column::boolean({1})},
                           {"f", "w", "n", "i", "t", "b"}));
        const QModelIndex i = m.index(0, column);
        QCOMPARE(m.data(i).toString(), display);
        QCOMPARE(m.data(i, Qt::ToolTipRole).toString(), tooltip);
        QCOMPARE(m.data(i, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        QVERIFY(!(m.flags(i) & Qt::ItemIsEditable));
    }

    void markedRowsAreTinted()
    {
        // The last column decides: 1, 1.0 and true tint; 0, 2, NaN and the text 1 do not.
        Manualeventmodel m;
        m.updatedata(table({frame::Column::float64({1, 2, 3, 4, 5, 6, 7}),
                            frame::Column::object({Value(1), Value(1.0), Value(true), Value(0),
                                                   Value(2), Value(std::nan("")), Value("1")})},
                           {"v", "marker"}));
        // One entry per row of the marker column, in the same order.
        const bool expected[] = {true, true, true, false, false, false, false};
        for (int r = 0; r < 7; ++r) {
            // Asks column 0, not the marker column itself: the tint covers the row's other cells
            // too.
            const QVariant bg = m.data(m.index(r, 0), Qt::BackgroundRole);
            QCOMPARE(bg.isValid(), expected[r]);
            // Qt reads eight hex digits with alpha first, so this is an opaque colour with red e4,
            // green b5 and blue ff.
            if (expected[r])
                QCOMPARE(bg.value<QColor>(), QColor(QStringLiteral("#ffe4b5ff")));
        }
        // Even a tinted row keeps the view's own font.
        QVERIFY(!m.data(m.index(0, 0), Qt::FontRole).isValid());
    }

    void headersShowLabels()
    {
        Manualeventmodel m;
        // Row labels 5 and 9 differ from the positions 0 and 1, so the vertical header must show
        // the labels.
        m.updatedata(table({frame::Column::float64({1, 2})}, {"Baseline"},
                           frame::Index(std::vector<int64_t>{5, 9})));
        QCOMPARE(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Baseline");
        QCOMPARE(m.headerData(0, Qt::Vertical, Qt::DisplayRole).toInt(), 5);
        QCOMPARE(m.headerData(1, Qt::Vertical, Qt::DisplayRole).toInt(), 9);
        QCOMPARE(m.headerData(0, Qt::Vertical, Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignCenter));
        QVERIFY(!m.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    }

    void signalListFollowsTheModel()
    {
        // Declared before the list, which holds a pointer to it, and therefore destroyed after it.
        SignalModel sm;
        ManualListModel list(&sm);
        QAbstractItemModelTester tester(&list,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(list.rowCount(), 0);
        // Both records come in with the name 0, yet the second is listed, and later found, as
        // signal1.
        sm.addsignal(rec(0));
        sm.addsignal(rec(0, table({}, {})));
        list.resetmodel();
        QCOMPARE(list.rowCount(), 2);
        QCOMPARE(list.data(list.index(1), Qt::DisplayRole).toString(), "signal1");
        QVERIFY(!list.data(list.index(0), Qt::FontRole).isValid());
        QVERIFY(!list.data(list.index(0), Qt::BackgroundRole).isValid());
        // A table without rows still counts as analysed.
        QCOMPARE(list.data(list.index(1), Qt::FontRole).value<QFont>(), sigFont());
        QVERIFY(sigFont().bold());
        QCOMPARE(list.data(list.index(1), Qt::BackgroundRole).value<QColor>(), highlightColor());
        QVERIFY(!(list.flags(list.index(0)) & Qt::ItemIsEditable));
        QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
        // Taking the table away makes the record count as not analysed again, so its bold font
        // must be gone after the update.
        sm.at("signal1").setSignal(nullptr);
        // The name matches no signal; the list still resets, exactly once.
        list.update({"anything"});
        QCOMPARE(reset.count(), 1);
        QVERIFY(!list.data(list.index(1), Qt::FontRole).isValid());
    }

    void analysedSignalsReadInTheDarkTheme()
    {
        // The tint is light; the dark theme's light text on it did not read.
        QFile qss(QStringLiteral(ORVANE_SOURCE_DIR "/resources/qss/dark.qss"));
        // Read from the source tree, so the test needs that folder at run time.
        QVERIFY(qss.open(QIODevice::ReadOnly));
        SignalModel sm;
        ManualListModel list(&sm);
        sm.addsignal(rec(0, table({}, {})));
        list.resetmodel();
        QListView view;
        // The delegate under test; the view is its parent and deletes it, since setItemDelegate
        // takes no ownership.
        view.setItemDelegate(new orvane::gui::TintedTextDelegate(&view));
        view.setStyleSheet(QString::fromUtf8(qss.readAll()));
        view.setModel(&list);
        view.resize(240, 120);
        view.show();
        const QImage img = view.viewport()->grab().toImage();
        // Set ORVANE_SHOT to a file path to keep the rendered picture for a look.
        if (qEnvironmentVariableIsSet("ORVANE_SHOT"))
            img.save(qEnvironmentVariable("ORVANE_SHOT"));
        // Clipped to the picture so that pixel() is never asked for a point outside it.
        const QRect row = view.visualRect(list.index(0)) & img.rect();
        // Starts at white: if the row's rectangle were empty, 255 would remain and the last check
        // would fail instead of passing unnoticed.
        int darkest = 255;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x)
                darkest = std::min(darkest, qGray(img.pixel(x, y)));
        // The tint itself must be lighter than 180, so a pixel darker than 90 has to come from the
        // text drawn on it.
        QVERIFY(qGray(highlightColor().rgb()) > 180);
        QVERIFY2(darkest < 90, qPrintable(QString::number(darkest)));
    }
};

// Supplies the application object that the widgets need. The moc include after it belongs to this
// file because the Q_OBJECT class is defined here and not in a header.
QTEST_MAIN(ManualEventModelTest)
#include "manualeventmodel_test.moc"
