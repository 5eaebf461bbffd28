// The pair-plot dialog and its multi-select column boxes: ticking rules of the "None" entry,
// refilling, the eleven keywords (drawn by seaborn through the oracle), refused settings and
// the modal run through the drawing asker.
#include "apps/visualization/dialogdrawasker.h"
#include "apps/visualization/figureeditwidget/artistsetter/snspairprefs.h"
#include "apps/visualization/figureeditwidget/mpltool/colornormdialog.h"
#include "widget/basewidget/asker.h"

#include "ui_colornormform.h"
#include "ui_snspairstyler.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "support/qtestmain.h"
#include <stdexcept>

// Makes Value usable as a column type in the data table of checkCombox, for both addColumn and
// QFETCH. It has to sit at global scope, ahead of those uses.
Q_DECLARE_METATYPE(orvane::Value)

using namespace orvane;
using namespace orvane::visualization;

namespace {

// An event table's columns: A "current", B "dwell", C with an empty header, D named "None",
// E "label".
Value events()
{
    // Two parallel lists, headers first and column letters second, matched by position. The
    // closing "None" is paired with a none Value instead of a letter, so it stands for no column,
    // while the earlier "None" is a real header belonging to D.
    return Value::list({Value::list({"current", "dwell", "", "None", "label", "None"}),
                        Value::list({"A", "B", "C", "D", "E", Value()})});
}

// Full settings for one dialog: the plot keywords under "baseparm" and the columns under
// "datalist". Tests vary just the kind and the palette, including values the dialog's lists don't
// hold.
ValueDict setting(const char *kind = "scatter", const char *palette = "tab10")
{
    return ValueDict{{"baseparm", ValueDict{{"hue", Value()},
                                            {"hue_order", Value()},
                                            {"palette", palette},
                                            {"vars", Value()},
                                            {"x_vars", Value()},
                                            {"y_vars", Value()},
                                            {"kind", kind},
                                            {"diag_kind", "auto"},
                                            {"markers", Value()},
                                            {"height", 2.5},
                                            {"aspect", 1},
                                            {"corner", false},
                                            {"dropna", false}}},
                     {"datalist", events()}};
}

// Sets every box by its text: those named in the list go on, the rest go off. The order of the
// names has no effect, entries with equal text change together, and a name that matches no box is
// silently ignored.
void tick(CheckCombox *box, const QStringList &on)
{
    // Boxes change one at a time in entry order, so the combo passes through mixed states. Ticking
    // "A" in A, B, None first has A and None both on, and None goes off at the last step.
    for (QCheckBox *b : box->box_list)
        b->setChecked(on.contains(b->text()));
}

} // namespace

// Each slot builds its own dialog or combo, so no widget state passes from one test to the next.
// Qt Test pairs checkCombox_data with checkCombox by name and runs the latter once per row.
class SnspairprefsTest : public QObject {
    Q_OBJECT
private slots:
    void checkCombox_data();
    void checkCombox();
    void refillingTicksNoneAgain();
    void formAsBuilt();
    void startingDictionary();
    void chosenColumns();
    void refusedSettings();
    void oracleDrawsTheDictionaries();
    void modalRunThroughTheDrawingAsker();
    void normButtonAndSharedTables();
    void screenshot();
};

void SnspairprefsTest::checkCombox_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("ticked"); // empty: as filled
    QTest::addColumn<QString>("shown");
    QTest::addColumn<Value>("selected");
    const QStringList abn{"A", "B", "None"};
    QTest::newRow("as filled") << abn << QStringList{"None"} << "None" << Value();
    // An empty ticked list clears all boxes, None included. The result is then an empty list,
    // which differs from the none Value given when "None" is ticked.
    QTest::newRow("nothing") << abn << QStringList{} << "" << Value::list({});
    // One ticked column comes back as bare text, two or more as a list. Code that reads the
    // selection has to handle both shapes as well as none.
    QTest::newRow("one text, not a list") << abn << QStringList{"A"} << "A" << Value("A");
    QTest::newRow("two in entry order")
        << abn << QStringList{"B", "A"} << "A; B" << Value::list({"A", "B"});
    QTest::newRow("None wins") << abn << QStringList{"A", "B", "None"} << "None" << Value();
    // The special entry is matched with its exact case, so a column headed "none" can be chosen
    // like any other.
    QTest::newRow("lower-case none is a column")
        << QStringList{"none", "None"} << QStringList{"none"} << "none" << Value("none");
    // Both boxes read "i", so tick sets both and the name appears twice in the display and in the
    // list. Duplicates are not merged.
    QTest::newRow("duplicates") << QStringList{"i", "i"} << QStringList{"i"} << "i; i"
                                << Value::list({"i", "i"});
    QTest::newRow("empty list") << QStringList{} << QStringList{} << "" << Value::list({});
}

void SnspairprefsTest::checkCombox()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, ticked);
    QFETCH(QString, shown);
    QFETCH(Value, selected);
    CheckCombox box;
    box.additems(entries);
    QCOMPARE(int(box.box_list.size()), int(entries.size()));
    tick(&box, ticked);
    QCOMPARE(box.text->text(), shown);
    QVERIFY(box.text->isReadOnly());
    // Comparing by repr keeps the text "A" apart from a list holding "A", and a failure prints
    // both values readably.
    QCOMPARE(QString::fromStdString(box.get_selected().repr()),
             QString::fromStdString(selected.repr()));
}

void SnspairprefsTest::refillingTicksNoneAgain()
{
    CheckCombox box;
    box.additems({"A", "B", "None"});
    tick(&box, {"A"});
    box.additems({"C", "None"});
    // A second additems replaces the entries instead of appending to them. The earlier tick on "A"
    // is forgotten and "None" is on again, as after a first filling.
    QCOMPARE(box.items, QStringList({"C", "None"}));
    QCOMPARE(int(box.box_list.size()), 2);
    QVERIFY(box.get_selected().isNone());
    QCOMPARE(box.text->text(), QString("None"));
    QCOMPARE(box.lineEdit(), box.text);
    // Picking a row rather than its box keeps the display.
    box.setCurrentIndex(0);
    // Row 0 is "C". An editable QComboBox copies the text of a newly current row into its line
    // edit, so "None" must survive here because the display follows the ticks, not the current
    // row.
    QCOMPARE(box.text->text(), QString("None"));
}

void SnspairprefsTest::formAsBuilt()
{
    Snspairstyler d(setting());
    Ui::snspairedit *f = d.form();
    QCOMPARE(d.windowTitle(), QString("PairPlot Editer"));
    // Built non-modal; getValue's run is modal all the same (modalRunThroughTheDrawingAsker).
    QCOMPARE(d.windowModality(), Qt::NonModal);
    QCOMPARE(d.objectName(), QString("snspairedit"));
    QVERIFY(d.parent() == nullptr);
    QCOMPARE(d.size(), QSize(409, 368));
    QCOMPARE(f->formLayout->rowCount(), 10);
    // Pairs of form row and expected field widget. Kind sits in row 3, above hue in row 4, and
    // inserting a form row above any of these shifts the numbers.
    const std::pair<int, QWidget *> cells[] = {{0, d.combox_vars},
                                               {1, d.combox_xdata},
                                               {2, d.combox_ydata},
                                               {4, d.combox_hue},
                                               {3, f->combox_kind}};
    for (const auto &[row, w] : cells)
        QCOMPARE(f->formLayout->itemAt(row, QFormLayout::FieldRole)->widget(), w);
    QCOMPARE(d.combox_hue->objectName(), QString("combox_hue"));
    // Traces events() through the captions: the empty header of C falls back to its letter, and
    // the header "None" of D becomes "None (D)", which keeps it distinct from the closing "None"
    // that means no column.
    QCOMPARE(d.combox_vars->items,
             QStringList({"current", "dwell", "C", "None (D)", "label", "None"}));
    QStringList diag;
    for (int i = 0; i < f->combox_diagkind->count(); ++i)
        diag << f->combox_diagkind->itemText(i);
    QCOMPARE(diag, QStringList({"auto", "hist", "kde", "None"}));
    QCOMPARE(f->combox_kind->itemText(1), QString("kde"));
    QVERIFY(f->comboBox_cmap->isEnabled());
    QCOMPARE(f->comboBox_cmap->count(), 12);
    QVERIFY(!f->lut->isEnabled() && !f->label_15->isEnabled());
    QCOMPARE(f->facet_height->value(), 2.5);
    QCOMPARE(f->facet_aspect->minimum(), 0.1);
    QCOMPARE(f->facet_aspect->maximum(), 99.99);
    QCOMPARE(f->label_26->maximumWidth(), 60);
    QCOMPARE(f->norm_pbt->maximumSize(), QSize(25, 25));
}

void SnspairprefsTest::startingDictionary()
{
    // "kde" and "Set2" are not the first items of their lists, so finding them in the result shows
    // that the settings were applied and not just the lists' defaults.
    Snspairstyler d(setting("kde", "Set2"));
    // The result is not a copy of "baseparm": hue_order and markers are left out, and the aspect
    // given as integer 1 returns as 1.0.
    const ValueDict expected{{"x_vars", Value()},   {"y_vars", Value()}, {"vars", Value()},
                             {"hue", Value()},      {"palette", "Set2"}, {"kind", "kde"},
                             {"diag_kind", "auto"}, {"height", 2.5},     {"aspect", 1.0},
                             {"corner", false},     {"dropna", false}};
    QCOMPARE(QString::fromStdString(Value(d.readsetting()).repr()),
             QString::fromStdString(Value(expected).repr()));
    // The spy has to be connected before applytoall, since it records only later signals. The
    // single argument checked is the dialog's object name.
    QSignalSpy spy(&d, &Snspairstyler::applyall);
    d.applytoall();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QString("snspairedit"));
}

void SnspairprefsTest::chosenColumns()
{
    Snspairstyler d(setting());
    // Ticked out of order on purpose: the expected list follows the order of the entries, so "C"
    // comes before "None (D)".
    tick(d.combox_vars, {"current", "None (D)", "C"});
    tick(d.combox_hue, {"label"});
    d.form()->combox_diagkind->setCurrentIndex(3);
    d.form()->checkBox_corner->setChecked(true);
    const ValueDict got = d.readsetting();
    QCOMPARE(QString::fromStdString(got.at("vars").repr()),
             QString("['current', 'C', 'None (D)']"));
    QCOMPARE(got.at("hue"), Value("label"));
    // The diagonal's "None" stays text (no diagonal plots); only column choices become none.
    QCOMPARE(got.at("diag_kind"), Value("None"));
    QCOMPARE(got.at("corner"), Value(true));
    // readsetting returns captions, and getcolumn turns a caption into its column letter. "None
    // (D)" gives "D", while plain "None" gives a none Value.
    QCOMPARE(d.getcolumn("None (D)"), Value("D"));
    QVERIFY(d.getcolumn("None").isNone());
}

void SnspairprefsTest::refusedSettings()
{
    // Each case leaves out one of the two required keys, and the constructor must throw
    // invalid_argument with a message naming the missing one.
    const std::pair<ValueDict, QString> cases[] = {
        {ValueDict{{"baseparm", setting().at("baseparm")}}, "datalist"},
        {ValueDict{{"datalist", events()}}, "baseparm"}};
    for (const auto &[given, named] : cases) {
        try {
            Snspairstyler d(given);
            QFAIL(qPrintable("accepted; expected a refusal naming " + named));
        } catch (const std::invalid_argument &e) {
            QVERIFY2(QString(e.what()).contains(named), e.what());
        }
    }
    // A kind or palette the lists lack is no error: each list keeps its first item.
    Snspairstyler d(setting("violin", "nope"));
    QCOMPARE(d.readsetting().at("kind"), Value("scatter"));
    QCOMPARE(d.readsetting().at("palette"), Value("Pastel1"));
}

void SnspairprefsTest::oracleDrawsTheDictionaries()
{
    QTemporaryDir dir;
    QFile out(dir.filePath("dicts.txt"));
    QVERIFY(out.open(QIODevice::WriteOnly));
    // One dialog serves all three dictionaries, so earlier choices carry over: the second still
    // has vars from the first, and the third keeps the hue "label" and the ticked corner.
    Snspairstyler d(setting());
    // Writes one line per call: the plot name, a tab, then the repr of the keywords as the dialog
    // stands at that moment.
    const auto write = [&] {
        out.write(("pairplot\t" + Value(d.readsetting()).repr() + "\n").c_str());
    };
    tick(d.combox_vars, {"current", "dwell"});
    write();
    tick(d.combox_hue, {"label"});
    d.form()->combox_kind->setCurrentText("kde");
    d.form()->combox_diagkind->setCurrentText("None");
    d.form()->checkBox_corner->setChecked(true);
    write();
    // Vars goes back to none so that the third dictionary picks its columns through x_vars and
    // y_vars alone. They also cover both shapes: x_vars is the text "C", y_vars a list of two.
    tick(d.combox_vars, {"None"});
    tick(d.combox_xdata, {"C"});
    tick(d.combox_ydata, {"current", "None (D)"});
    d.form()->combox_kind->setCurrentText("hist");
    d.form()->combox_diagkind->setCurrentText("hist");
    write();
    // Closing flushes the buffered lines, which must be on disk before the script opens the file.
    out.close();
    QProcess py;
    py.start("/usr/bin/python3", {QStringLiteral(ORVANE_STATDIALOGS_SCRIPT), out.fileName()});
    // Allows two minutes. It also returns false when the interpreter can't be started, so that
    // case fails the test instead of skipping it.
    QVERIFY(py.waitForFinished(120000));
    const QString text = QString::fromUtf8(py.readAllStandardOutput()).trimmed();
    const QString err = QString::fromUtf8(py.readAllStandardError());
    // Only a missing seaborn skips; any other failure of the script fails the test.
    if (err.contains("No module named"))
        QSKIP(qPrintable("seaborn oracle unavailable: " + err));
    QVERIFY2(py.exitCode() == 0, qPrintable(err));
    // The script must print one "ok" per dictionary, so another write() call needs this count
    // raised too.
    QCOMPARE(text.split('\n'), QStringList(3, "ok"));
}

void SnspairprefsTest::modalRunThroughTheDrawingAsker()
{
    DialogDrawAsker ask;
    for (const bool ok : {true, false}) {
        // Queued before drawparm because that call blocks in the dialog's own event loop. The
        // timer fires inside that loop, where the dialog is the active modal widget.
        QTimer::singleShot(0, [ok] {
            auto *d = qobject_cast<Snspairstyler *>(QApplication::activeModalWidget());
            QVERIFY(d);
            d->form()->checkBox_dropna->setChecked(true);
            d->form()
                ->buttonBox->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                ->click();
        });
        // Dropna is ticked in both rounds, yet only OK may deliver a dictionary. Cancel must give
        // an empty optional, not the altered settings.
        const std::optional<ValueDict> got = ask.drawparm(nullptr, "SNS_PAIR", setting());
        QCOMPARE(got.has_value(), ok);
        if (ok)
            QCOMPARE(got->at("dropna"), Value(true));
    }
}

void SnspairprefsTest::normButtonAndSharedTables()
{
    Snspairstyler d(setting());
    QVERIFY(d.normparm.isNone());
    QVERIFY(!d.form()->norm_pbt->isEnabled());
    // Enabled, the button opens the norm dialog; the choice is shown and kept.
    d.form()->norm_pbt->setEnabled(true);
    // As in the modal run, the timer must be set first, since the click below returns only after
    // the norm dialog closes. The button also had to be enabled, because click() on a disabled
    // button does nothing.
    QTimer::singleShot(0, [] {
        auto *n = qobject_cast<Uniformcolornorm *>(QApplication::activeModalWidget());
        QVERIFY(n);
        QCOMPARE(n->ui->vmin->value(), 1.0);
        n->ui->comboBox_normype->setCurrentText("PowerNorm");
        n->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    d.form()->norm_pbt->click();
    QCOMPARE(d.form()->normlineEdit->text(), QString("PowerNorm"));
    QCOMPARE(d.normparm.dict().at("normtype"), Value("PowerNorm"));
    // The keywords carry no norm.
    QCOMPARE(d.readsetting().size(), size_t(11));
    QVERIFY(!d.readsetting().contains("hue_norm"));

    // The style tables must equal those of SNSDISEditer, so a change to one dialog's table has to
    // reach the other. The eleven entries of linebaseparm are a separate count from the eleven
    // plot keywords.
    QCOMPARE(Value(Snspairstyler::linebaseparm()).repr(),
             Value(SNSDISEditer::linebaseparm()).repr());
    QCOMPARE(Snspairstyler::linebaseparm().size(), size_t(11));
    QCOMPARE(Snspairstyler::hatchstyle(), SNSDISEditer::hatchstyle());
    QCOMPARE(Snspairstyler::linestyle().codes, SNSDISEditer::linestyle().codes);
    QCOMPARE(Snspairstyler::linestyle().captions, SNSDISEditer::linestyle().captions);
}

// With ORVANE_SHOT_DIR set, saves the dialog as it opens on its starting settings.
void SnspairprefsTest::screenshot()
{
    const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR");
    if (dir.isEmpty())
        QSKIP("set ORVANE_SHOT_DIR to write the dialog's picture");
    Snspairstyler d(setting());
    d.setWindowModality(Qt::NonModal);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // QPixmap::save creates no directories and returns false when it can't write, so a missing
    // target folder fails the test.
    QVERIFY(d.grab().save(QDir(dir).filePath("snspairprefs.png")));
}

ORVANE_QTEST_MAIN(SnspairprefsTest)
#include "snspairprefs_test.moc"
