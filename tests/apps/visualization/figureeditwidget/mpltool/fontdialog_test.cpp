// The font chooser and its list model: the four lists, the initial selection, picks, OK and
// Cancel, and the values outside the lists that the font fields hand it (kept, not refused).
#include "apps/visualization/figureeditwidget/mpltool/fontdialog.h"

#include "ui_fontform.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// A font whose four values all occur in the chooser's lists, with the size as an integer. Tests
// change single entries of it to get the special cases.
ValueDict times()
{
    return ValueDict{
        {"family", "DejaVu Sans"}, {"style", "normal"}, {"weight", "normal"}, {"size", 10}};
}

// Queues a button press for the dialog's next modal run. `before` runs inside that run, just ahead
// of the click, so it can make picks as a user would.
void pressLater(QDialog *dlg, QDialogButtonBox::StandardButton which,
                std::function<void()> before = {})
{
    // The arguments are copied because this function returns before the timer fires. What `before`
    // itself captured by reference must live until getValue() returns.
    QTimer::singleShot(0, dlg, [dlg, which, before] {
        if (before)
            before();
        dlg->findChild<QDialogButtonBox *>("buttonBox")->button(which)->click();
    });
}

void pickRow(QListView *view, int row)
{
    // Setting the current index raises the same selection signals as a click on the row, and these
    // are what the dialog listens to.
    view->setCurrentIndex(view->model()->index(row, 0));
}

// Type-strict equality: 10 is not 10.0.
bool same(const ValueDict &a, const ValueDict &b)
{
    // Comparing the keys first also makes the lookups in b below certain to succeed.
    if (a.keys() != b.keys())
        return false;
    for (const std::string &k : a.keys())
        if (!(a.at(k) == b.at(k)) || a.at(k).type() != b.at(k).type())
            return false;
    return true;
}

} // namespace

class FontDialogTest : public QObject {
    Q_OBJECT
private slots:
    void modelAnswersAsStored()
    {
        FontModel m(ValueList{"normal", "italic", "oblique"});
        QCOMPARE(m.rowCount(), 3);
        // The row count is the same under a valid parent, so the parent index plays no part in it.
        QCOMPARE(m.rowCount(m.index(1, 0)), 3);
        QCOMPARE(m.data(m.index(1, 0)).toString(), QString("italic"));
        // Only the display role has an answer; the edit and tool tip roles get an empty variant.
        QVERIFY(!m.data(m.index(1, 0), Qt::EditRole).isValid());
        QVERIFY(!m.data(m.index(1, 0), Qt::ToolTipRole).isValid());
        QCOMPARE(m.getitem(2), Value("oblique"));
        QCOMPARE(m.flags(m.index(0, 0)), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        QCOMPARE(m.flags(QModelIndex()), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // The model is read-only to views: setData() reports failure and the entry stays. Its
        // contents change through update() alone.
        QVERIFY(!m.setData(m.index(0, 0), "bold"));
        QCOMPARE(m.getitem(0), Value("normal"));
        // getitem() throws for a row outside the list, negative ones included, while data()
        // answers with an empty variant, as the check on row 5 shows.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, m.getitem(3));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, m.getitem(-1));
        QVERIFY(!m.data(m.index(5, 0)).isValid());

        FontModel sizes(ValueList{8, 9, 10});
        // A number reaches the view as a number, not as text.
        QCOMPARE(sizes.data(sizes.index(2, 0)).userType(), QMetaType::LongLong);
        QVERIFY(sizes.getitem(2).isInt());
        // The search goes by value and not by type, so 10.0 finds the integer 10 in row 2.
        QCOMPARE(sizes.rowOf(Value(10.0)), 2);

        QListView view;
        view.setModel(&sizes);
        view.setCurrentIndex(sizes.index(1, 0));
        QSignalSpy reset(&sizes, &QAbstractItemModel::modelReset);
        // update() replaces the entire list under a single model reset. The view loses its current
        // index with it, so a caller wanting a selection has to set it again.
        sizes.update(ValueList{1, 2, 3, 4, 5});
        QCOMPARE(reset.count(), 1);
        QCOMPARE(sizes.rowCount(), 5);
        QVERIFY(!view.currentIndex().isValid());
        FontModel empty(ValueList{});
        QCOMPARE(empty.rowCount(), 0);
    }

    void listsTheChoices()
    {
        const ValueList weights = MplFont::fontweight();
        QCOMPARE(weights.size(), size_t(14));
        // Tests below pick weights by row number (2 is normal, 10 is bold, 12 is extra bold), so
        // the order of this list matters to them.
        QCOMPARE(weights[12], Value("extra bold"));
        QCOMPARE(MplFont::fontstyle(), (ValueList{"normal", "italic", "oblique"}));
        const ValueList sizes = MplFont::fontsize();
        const QList<int> standard = QFontDatabase::standardSizes();
        QCOMPARE(int(sizes.size()), int(standard.size()));
        // The sizes are Qt's standard ones, kept as integers and in the same order.
        for (size_t i = 0; i < sizes.size(); ++i)
            QVERIFY(sizes[i].isInt() && sizes[i].toInt() == standard[int(i)]);
        // Families from fontconfig: no repeats, case-insensitive order, the installed
        // figure fonts among them.
        const ValueList families = MplFont::fontname();
        // This depends on the machine: more than three families must be installed, among them the
        // two named below.
        QVERIFY(families.size() > 3);
        for (size_t i = 1; i < families.size(); ++i) {
            QVERIFY(families[i - 1].text() != families[i].text());
            // Both names are lowered before comparing, and <= lets through neighbours that differ
            // only in case.
            QVERIFY(QString::fromStdString(families[i - 1].text()).toLower().toStdString() <=
                    QString::fromStdString(families[i].text()).toLower().toStdString());
        }
        for (const char *f : {"DejaVu Sans", "Liberation Serif"})
            QVERIFY2(std::find(families.begin(), families.end(), Value(f)) != families.end(), f);
    }

    void opensOnTheGivenFont()
    {
        MplFont dlg(times());
        QCOMPARE(dlg.windowModality(), Qt::WindowModal);
        QCOMPARE(dlg.size(), QSize(600, 360));
        QCOMPARE(dlg.ui->lineEdit_fontname->text(), QString("DejaVu Sans"));
        QCOMPARE(dlg.ui->lineEdit_FSY->text(), QString("normal"));
        QCOMPARE(dlg.ui->lineEdit_FW->text(), QString("normal"));
        QCOMPARE(dlg.ui->lineEdit_FS->text(), QString("10"));
        // The row of a family or a size depends on the machine, so it is turned back into its
        // value through the model. The weight list is fixed, so its row can be checked directly.
        QCOMPARE(dlg.fontnamemodel->getitem(dlg.ui->listView_FN->currentIndex().row()),
                 Value("DejaVu Sans"));
        QCOMPARE(dlg.ui->listView_FW->currentIndex().row(), 2);
        QCOMPARE(dlg.fontsizemodel->getitem(dlg.ui->listView_FS->currentIndex().row()), Value(10));
        QVERIFY(
            dlg.ui->listView_FS->selectionModel()->isSelected(dlg.ui->listView_FS->currentIndex()));
        // The initial selection wrote nothing.
        QVERIFY(same(dlg.font, times()));
    }

    // Values outside the lists, as font fields hold them: shown and kept, never refused.
    void keepsValuesOutsideTheLists_data()
    {
        QTest::addColumn<QString>("key");
        // A QVariant keeps integer, floating-point and text values apart, which the test needs to
        // rebuild a Value of the same type.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("numeric weight") << "weight" << QVariant(700) << "700";
        QTest::newRow("size 10.5") << "size" << QVariant(10.5) << "10.5";
        // 10.0 equals the listed 10, so a row for it can be found. Selecting that row must not
        // replace the float with the list's integer.
        QTest::newRow("size 10.0") << "size" << QVariant(10.0) << "10.0";
        QTest::newRow("style case") << "style" << QVariant("Italic") << "Italic";
        QTest::newRow("family not installed")
            << "family" << QVariant("Times New Roman") << "Times New Roman";
    }
    void keepsValuesOutsideTheLists()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        ValueDict given = times();
        // Integers and doubles keep their type, and whatever else comes becomes text.
        const Value v = value.userType() == QMetaType::Int ? Value(value.toInt())
                        : value.userType() == QMetaType::Double
                            ? Value(value.toDouble())
                            : Value(value.toString().toStdString());
        given.set(key.toStdString(), v);
        MplFont dlg(given);
        QLineEdit *edit = key == "weight"  ? dlg.ui->lineEdit_FW
                          : key == "size"  ? dlg.ui->lineEdit_FS
                          : key == "style" ? dlg.ui->lineEdit_FSY
                                           : dlg.ui->lineEdit_fontname;
        QCOMPARE(edit->text(), shown);
        // OK and then Cancel are tried on the same dialog. With no pick made, both have to return
        // the font exactly as given.
        pressLater(&dlg, QDialogButtonBox::Ok);
        QVERIFY(same(dlg.getValue(), given));
        pressLater(&dlg, QDialogButtonBox::Cancel);
        QVERIFY(same(dlg.getValue(), given));
    }

    void picksOnOkAndNotOnCancel()
    {
        const ValueDict given = times();
        // A separate copy that is not const goes to the dialog, so a write reaching the caller's
        // dictionary would show up against `given`.
        ValueDict callers = given;
        MplFont dlg(callers);
        pressLater(&dlg, QDialogButtonBox::Cancel, [&] {
            pickRow(dlg.ui->listView_FW, 10);
            pickRow(dlg.ui->listView_FSY, 1);
        });
        QVERIFY(same(dlg.getValue(), given));
        // The caller's dictionary never held the picks.
        QVERIFY(same(callers, given));
        // Cancel discards the picks from the result only: the field still shows "bold" from row
        // 10.
        QCOMPARE(dlg.ui->lineEdit_FW->text(), QString("bold"));

        MplFont ok(given);
        pressLater(&ok, QDialogButtonBox::Ok, [&] {
            // The row of size 12 is looked up because the size list comes from Qt, while row 12 of
            // the weights is a fixed position.
            pickRow(ok.ui->listView_FS, ok.fontsizemodel->rowOf(12));
            pickRow(ok.ui->listView_FW, 12);
            // The name field is display only, so text put into it must not reach the "family"
            // entry.
            ok.ui->lineEdit_fontname->setText("typed, never read");
        });
        const ValueDict got = ok.getValue();
        QCOMPARE(got.at("weight"), Value("extra bold"));
        QVERIFY(got.at("size").isInt() && got.at("size").toInt() == 12);
        QCOMPARE(got.at("family"), Value("DejaVu Sans"));
        QCOMPARE(ok.ui->lineEdit_FS->text(), QString("12"));
        // Picks replace values in place and neither add nor remove keys.
        QCOMPARE(got.keys(), given.keys());
    }

    void otherKeysPassUntouched()
    {
        ValueDict given = times();
        // "color" is not one of the four keys the chooser edits, so it has to come through
        // unchanged.
        given.set("color", "#ff0000ff");
        MplFont dlg(given);
        pressLater(&dlg, QDialogButtonBox::Ok);
        QVERIFY(same(dlg.getValue(), given));
    }

    void missingKeyIsNamed()
    {
        for (const char *key : {"family", "style", "weight", "size"}) {
            ValueDict f = times();
            f.erase(key);
            try {
                // The constructor must throw by itself, without a modal run. QFAIL ends the test
                // as soon as one missing key goes unnoticed.
                MplFont dlg(f);
                QFAIL("no error");
            } catch (const std::out_of_range &e) {
                // The message has to contain the key: for a font without "size" that word must
                // appear in it.
                QVERIFY2(std::string(e.what()).find(key) != std::string::npos, e.what());
            }
        }
    }
};

QTEST_MAIN(FontDialogTest)
#include "fontdialog_test.moc"
