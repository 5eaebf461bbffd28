// The distribution dialog: its form, the offered columns, the keyword dictionary of each plot
// kind (drawn by seaborn through the oracle), the optional hue norm, refused settings, and the
// modal run through the drawing asker.
#include "apps/visualization/dialogdrawasker.h"
#include "apps/visualization/figureeditwidget/artistsetter/snsdispprefs.h"
#include "apps/visualization/figureeditwidget/figpropssetter/artisteditlookup.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "apps/visualization/figureeditwidget/mpltool/colornormdialog.h"
#include "apps/visualization/figureeditwidget/mpltool/linestyledialog.h"
#include "widget/basewidget/asker.h"

#include "ui_colornormform.h"
#include "ui_linestyler.h"
#include "ui_snsdispstyler.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "support/qtestmain.h"
#include <functional>
#include <stdexcept>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Columns of an event table: A "current", B "dwell", C with an empty header, D named "None",
// E "label"; then the no-column entry.
Value events()
{
    // Two parallel lists: the header at a position belongs to the column key at the same position
    // in the second list. The last pair, "None" with an empty key, stands for choosing no column,
    // which is why column D with the header "None" needs to be told apart from it.
    return Value::list({Value::list({"current", "dwell", "", "None", "label", "None"}),
                        Value::list({"A", "B", "C", "D", "E", Value()})});
}

// Eleven entries, the ones that every plot kind reads back. Columns are given by key here, such as
// "A", while the dialog's read returns their display names, such as "current".
ValueDict base(ValueDict changes = {})
{
    ValueDict b{{"x", "A"},           {"y", Value()},         {"hue", Value()},
                {"row", Value()},     {"col", Value()},       {"kind", "hist"},
                {"rug", false},       {"color", "#1f77b4ff"}, {"hue_norm", Value()},
                {"palette", "tab10"}, {"log_scale", false}};
    // The changes go over the defaults, so base({{"y", "B"}}) still has x on column A and
    // describes a plot of two columns.
    b.update(changes);
    return b;
}

// The default datalist is evaluated at every call, so each dialog gets lists of its own.
ValueDict setting(ValueDict changes = {}, Value datalist = events())
{
    return ValueDict{{"baseparm", base(std::move(changes))}, {"datalist", datalist}};
}

// Stands in for real message boxes, which would block the run until somebody clicked. It keeps
// each alert as "title: text" for the tests to compare and answers Ok.
class QuietAsker : public gui::Asker {
public:
    QStringList texts;
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons) override
    {
        texts << title + ": " + text;
        return QMessageBox::Ok;
    }
};

// Answers the next modal dialog of type D: `edit` runs on it, then OK or Cancel is clicked.
template <typename D> void answerNext(bool ok, std::function<void(D *)> edit = {})
{
    // The timer fires once an event loop runs, which is the one the modal dialog starts.
    // answerNext therefore has to be called before the call that opens the dialog. The arguments
    // are captured by value because this function has returned by then.
    QTimer::singleShot(0, [ok, edit] {
        auto *d = qobject_cast<D *>(QApplication::activeModalWidget());
        // A failure here leaves the lambda and not the test function that queued it.
        QVERIFY(d);
        if (edit)
            edit(d);
        // The button box is looked up by type, so this works for any dialog that has one, whatever
        // its name in the form.
        static_cast<QWidget *>(d)
            ->findChild<QDialogButtonBox *>()
            ->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
            ->click();
    });
}

} // namespace

class SnsdispprefsTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init before and cleanup after every test function and every data row, so each
    // one starts with this asker in place and no recorded texts.
    void init() { gui::setAsker(&asker); }
    void cleanup()
    {
        // The global asker is a plain pointer to a member of this object, so it is taken back
        // before the object can go away.
        gui::setAsker(nullptr);
        asker.texts.clear();
    }
    void formAsBuilt();
    void kindSelectsPage();
    void columnLists_data();
    void columnLists();
    void dictionaries_data();
    void dictionaries();
    void oracleDrawsEveryDictionary();
    void hueNorm_data();
    void hueNorm();
    void refusedSettings_data();
    void refusedSettings();
    void unlistedChoicesKeepTheirItem();
    void binWidth();
    void lineSettingsAndTables();
    void normPicker();
    void bothColumnsEmptyAlerts();
    void modalRunThroughTheDrawingAsker();
    void screenshot();

private:
    QuietAsker asker;
};

void SnsdispprefsTest::formAsBuilt()
{
    // Unlike the panels with a separate writesetting, this dialog loads its settings in the
    // constructor. That is why the colour text can be checked at the end without any further call.
    SNSDISEditer d(setting());
    Ui::snsdispedit *f = d.form();
    QCOMPARE(d.windowTitle(), QString("Displot Editer"));
    QCOMPARE(d.objectName(), QString("snsdispedit"));
    QCOMPARE(d.windowModality(), Qt::ApplicationModal);
    QVERIFY(d.parent() == nullptr);
    QCOMPARE(d.size(), QSize(407, 536));
    // Row 6 holds "Log scale" with no label; row 10 the "color" label and the colour field.
    QCOMPARE(f->formLayout->rowCount(), 11);
    QCOMPARE(f->formLayout->itemAt(6, QFormLayout::FieldRole)->widget(), f->checkBox);
    QVERIFY(f->formLayout->itemAt(6, QFormLayout::LabelRole) == nullptr);
    QCOMPARE(f->formLayout->itemAt(10, QFormLayout::LabelRole)->widget(), f->label_14);
    QCOMPARE(f->formLayout->itemAt(10, QFormLayout::FieldRole)->widget(),
             static_cast<QWidget *>(d.color));
    QCOMPARE(d.color->height(), 25);
    QCOMPARE(f->label_26->maximumWidth(), 60);
    QCOMPARE(f->label_26->alignment(), Qt::AlignCenter);
    QCOMPARE(f->norm_pbt->maximumSize(), QSize(25, 25));
    QCOMPARE(f->lut->maximumSize(), QSize(60, 25));
    QCOMPARE(f->lut->value(), 256);
    QCOMPARE(f->lut->maximum(), 1000);
    // Of the norm and palette rows only the "hue_norm" caption and the palette list are live.
    const std::pair<QWidget *, bool> rows45[] = {{f->label_13, true},      {f->normlineEdit, false},
                                                 {f->norm_pbt, false},     {f->label_15, false},
                                                 {f->comboBox_cmap, true}, {f->label_16, false},
                                                 {f->lut, false}};
    for (const auto &[w, enabled] : rows45)
        QVERIFY2(w->isEnabled() == enabled, qPrintable(w->objectName()));
    QCOMPARE(f->comboBox_cmap->count(), 12);
    QCOMPARE(f->comboBox_cmap->itemText(0), QString("Pastel1"));
    QCOMPARE(f->comboBox_cmap->itemText(11), QString("tab20c"));
    QVERIFY(!f->comboBox_cmap->itemIcon(11).isNull());
    QCOMPARE(f->comboBox_cmap->iconSize(), QSize(150, 40));
    // The option pages.
    QCOMPARE(f->binnum->value(), 100);
    QCOMPARE(f->binnum->maximum(), 5000);
    QCOMPARE(f->binwidth->value(), -1.0);
    QCOMPARE(f->binwidth->decimals(), 6);
    // The user cannot type a width. It follows from the limits and the number of bins, as binWidth
    // checks.
    QVERIFY(f->binwidth->isReadOnly());
    QCOMPARE(f->binmin->minimum(), -1e52);
    QCOMPARE(f->binmax->minimum(), -1e43);
    QCOMPARE(f->binmax->maximum(), 1e39);
    QVERIFY(!f->binmin->isEnabled() && !f->binmax->isEnabled());
    QCOMPARE(f->combox_histstate->count(), 5);
    QCOMPARE(f->combox_histstate->itemText(4), QString("density"));
    QCOMPARE(f->combox_multiple_kde->itemText(3), QString("fill"));
    QCOMPARE(f->combox_state_ecdf->itemText(1), QString("proportion"));
    QCOMPARE(f->combox_state_ecdf->geometry(), QRect(62, 10, 313, 25));
    QCOMPARE(f->formLayout_3->verticalSpacing(), 0);
    QCOMPARE(f->formLayout_3->horizontalSpacing(), 9);
    QStringList titles;
    for (int i = 0; i < f->tabWidget->count(); ++i)
        titles << f->tabWidget->tabText(i);
    QCOMPARE(titles, QStringList({"Hist", "KDE", "ECDF"}));
    // The pages have no visible tabs because the kind list picks the page. Visible tabs would let
    // the page and the kind disagree.
    QVERIFY(f->tabWidget->tabBar()->isHidden());
    QVERIFY(f->buttonBox->centerButtons());
    QCOMPARE(d.color->lineedit->text(), QString("#1f77b4ff"));
}

void SnsdispprefsTest::kindSelectsPage()
{
    SNSDISEditer d(setting({{"kind", "ecdf"}}));
    Ui::snsdispedit *f = d.form();
    QCOMPARE(f->tabWidget->currentIndex(), 2);
    // The dialog starts on "ecdf", and the order makes each step a real change. Setting the text
    // that is already current emits no change signal and would prove nothing.
    for (const auto &[kind, page] : {std::pair{"kde", 1}, {"hist", 0}, {"ecdf", 2}}) {
        f->combox_kind->setCurrentText(kind);
        QCOMPARE(f->tabWidget->currentIndex(), page);
    }
}

// Display names must be unique, since they are what the read returns and what getcolumn turns back
// into a key. A name that is already taken, or that equals the no-column entry, gets its key in
// brackets: the headers "i" and "i" give "i" and "i (B)".
void SnsdispprefsTest::columnLists_data()
{
    QTest::addColumn<Value>("datalist");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("empty header shows its letter; a column named None is told apart")
        << events() << QStringList{"current", "dwell", "C", "None (D)", "label", "None"};
    QTest::newRow("no columns: only the no-column entry")
        << Value::list({Value::list({"None"}), Value::list({Value()})}) << QStringList{"None"};
    QTest::newRow("two columns of one name")
        << Value::list({Value::list({"i", "i", "None"}), Value::list({"A", "B", Value()})})
        << QStringList{"i", "i (B)", "None"};
    QTest::newRow("a list without the no-column entry gets one")
        << Value::list({Value::list({"i"}), Value::list({"A"})}) << QStringList{"i", "None"};
}

void SnsdispprefsTest::columnLists()
{
    QFETCH(Value, datalist);
    QFETCH(QStringList, names);
    // An x that the list lacks is refused by the constructor, so the row without columns has to
    // start with no x at all.
    const bool hasA = names.first() != "None";
    SNSDISEditer d(setting({{"x", hasA ? Value("A") : Value()}}, datalist));
    Ui::snsdispedit *f = d.form();
    // All five lists must offer the same names in the same order, so one index means the same
    // column in each of them.
    for (QComboBox *box :
         {f->combox_xdata, f->combox_ydata, f->combox_hue, f->combox_col, f->combox_row}) {
        QStringList shown;
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        QCOMPARE(shown, names);
    }
    // Every offered column reads back as its own display name and key.
    for (int i = 0; i < names.size() - 1; ++i) {
        // Chosen by index and not by text, so the check does not depend on the names being
        // distinct.
        f->combox_hue->setCurrentIndex(i);
        QCOMPARE(d.readsetting().at("hue"), Value(names[i].toStdString()));
        // The way back: "dwell" gives "B" and "None (D)" gives "D", the key at the same position
        // in the datalist.
        QCOMPARE(d.getcolumn(names[i]), d.datalist.keys[size_t(i)]);
    }
    f->combox_hue->setCurrentIndex(names.size() - 1);
    // The last entry shows the text "None" but reads as a true None and not as a string. The
    // column with that header reads as "None (D)" instead.
    QVERIFY(d.readsetting().at("hue").isNone());
    QVERIFY(d.getcolumn("None").isNone());
}

// Eleven entries are common to all kinds. A histogram adds "bins" and "stat", which makes 13, and
// "kde" as the 14th when exactly one of x and y is set. The kind "kde" adds "cumulative" and
// "fill" for 13, and "ecdf" adds nothing.
void SnsdispprefsTest::dictionaries_data()
{
    QTest::addColumn<ValueDict>("start");
    QTest::addColumn<QString>("ticked"); // a check box ticked before reading
    QTest::addColumn<ValueDict>("expected");
    QTest::newRow("hist, one column: 14") << base() << QString() << [] {
        ValueDict e{{"x", "current"},     {"y", Value()},         {"hue", Value()},
                    {"row", Value()},     {"col", Value()},       {"kind", "hist"},
                    {"rug", false},       {"color", "#1f77b4ff"}, {"hue_norm", Value()},
                    {"palette", "tab10"}, {"log_scale", false},   {"bins", 100},
                    {"stat", "count"},    {"kde", false}};
        return e;
    }();
    // The density box is ticked, yet "kde" must be missing because two columns are set. The choice
    // depends on the columns and not on the box.
    QTest::newRow("hist, two columns: 13")
        << base({{"y", "B"}, {"rug", true}}) << QString("checkBox_kdeshow") << [] {
               ValueDict e{{"x", "current"},     {"y", "dwell"},         {"hue", Value()},
                           {"row", Value()},     {"col", Value()},       {"kind", "hist"},
                           {"rug", true},        {"color", "#1f77b4ff"}, {"hue_norm", Value()},
                           {"palette", "tab10"}, {"log_scale", false},   {"bins", 100},
                           {"stat", "count"}};
               return e;
           }();
    // With neither x nor y the plot does not count as one column either, so "kde" is left out
    // again.
    QTest::newRow("hist, no column: 13") << base({{"x", Value()}}) << QString() << [] {
        ValueDict e{{"x", Value()},       {"y", Value()},         {"hue", Value()},
                    {"row", Value()},     {"col", Value()},       {"kind", "hist"},
                    {"rug", false},       {"color", "#1f77b4ff"}, {"hue_norm", Value()},
                    {"palette", "tab10"}, {"log_scale", false},   {"bins", 100},
                    {"stat", "count"}};
        return e;
    }();
    // The norm is given without a "value" and comes back with an empty one, and the hue and col
    // keys "B" and "E" come back as the names "dwell" and "label".
    QTest::newRow("kde, filled, by hue with a norm: 13")
        << base({{"kind", "kde"},
                 {"hue", "B"},
                 {"col", "E"},
                 {"palette", "Set2"},
                 {"hue_norm", ValueDict{{"normtype", "Normalize"}}}})
        << QString("checkBox_kdefill") <<
        [] {
            ValueDict e{{"x", "current"},
                        {"y", Value()},
                        {"hue", "dwell"},
                        {"row", Value()},
                        {"col", "label"},
                        {"kind", "kde"},
                        {"rug", false},
                        {"color", "#1f77b4ff"},
                        {"hue_norm", ValueDict{{"normtype", "Normalize"}, {"value", ValueDict()}}},
                        {"palette", "Set2"},
                        {"log_scale", false},
                        {"cumulative", false},
                        {"fill", true}};
            return e;
        }();
    // The box ticked here belongs to the KDE page. The kind is "ecdf", so its "fill" must not leak
    // into the result.
    QTest::newRow("ecdf, log scale, the None column: 11")
        << base({{"kind", "ecdf"},
                 {"x", "D"},
                 {"row", "E"},
                 {"log_scale", true},
                 {"color", "#ff0000ff"}})
        << QString("checkBox_kdefill") << [] {
               ValueDict e{{"x", "None (D)"},    {"y", Value()},         {"hue", Value()},
                           {"row", "label"},     {"col", Value()},       {"kind", "ecdf"},
                           {"rug", false},       {"color", "#ff0000ff"}, {"hue_norm", Value()},
                           {"palette", "tab10"}, {"log_scale", true}};
               return e;
           }();
}

void SnsdispprefsTest::dictionaries()
{
    QFETCH(ValueDict, start);
    QFETCH(QString, ticked);
    QFETCH(ValueDict, expected);
    SNSDISEditer d(ValueDict{{"baseparm", start}, {"datalist", events()}});
    // The box is found by its object name, so the text in the data row has to match the name in
    // the form.
    if (!ticked.isEmpty())
        d.findChild<QCheckBox *>(ticked)->setChecked(true);
    const ValueDict got = d.readsetting();
    // Type-strict and in order: repr keeps 1 apart from 1.0 and True.
    QCOMPARE(QString::fromStdString(Value(got).repr()),
             QString::fromStdString(Value(expected).repr()));
    // Reading changes nothing: a second read is equal and shares nothing.
    ValueDict again = d.readsetting();
    QVERIFY(again == got);
    if (again.at("hue_norm").isDict()) {
        // Writes into the returned norm and then reads again. If the dialog handed out its own
        // dictionary, the next read would say "LogNorm".
        again.at("hue_norm").dict().set("normtype", "LogNorm");
        QCOMPARE(d.readsetting().at("hue_norm").dict().at("normtype"), Value("Normalize"));
    }
}

// Checks the dictionaries against the real library: each is written as one line of text, a Python
// script tries them, and the output must hold one "ok" per line.
void SnsdispprefsTest::oracleDrawsEveryDictionary()
{
    QTemporaryDir dir;
    QFile out(dir.filePath("dicts.txt"));
    QVERIFY(out.open(QIODevice::WriteOnly));
    // The starts cover each kind, one and two columns, hue by number and by text, a norm with and
    // without limits, and the columns with the empty header and the header "None".
    const std::vector<ValueDict> starts{
        base(),
        base({{"y", "B"}}),
        base({{"kind", "kde"}, {"hue", "E"}}),
        base({{"kind", "kde"}, {"hue", "B"}, {"hue_norm", ValueDict{{"normtype", "LogNorm"}}}}),
        base({{"kind", "ecdf"}, {"x", "C"}, {"col", "E"}}),
        base({{"x", "D"},
              {"hue", "B"},
              {"hue_norm", ValueDict{{"normtype", "Normalize"},
                                     {"value", ValueDict{{"vmin", 0.0}, {"vmax", 5.0}}}}}})};
    for (const ValueDict &s : starts) {
        SNSDISEditer d(ValueDict{{"baseparm", s}, {"datalist", events()}});
        // The line is the word "displot", a tab and the dictionary's repr, so the script can split
        // it at the tab.
        out.write(("displot\t" + Value(d.readsetting()).repr() + "\n").c_str());
    }
    // Closing flushes the buffered lines to disk. The script opens the file by name and could
    // otherwise find it empty or cut short.
    out.close();
    QProcess py;
    py.start("/usr/bin/python3", {QStringLiteral(ORVANE_STATDIALOGS_SCRIPT), out.fileName()});
    // Two minutes instead of Qt's default of 30 seconds, as loading the Python libraries and
    // drawing six plots can be slow.
    QVERIFY(py.waitForFinished(120000));
    const QString text = QString::fromUtf8(py.readAllStandardOutput()).trimmed();
    const QString err = QString::fromUtf8(py.readAllStandardError());
    // Only a missing seaborn skips; any other failure of the script fails the test.
    if (err.contains("No module named"))
        QSKIP(qPrintable("seaborn oracle unavailable: " + err));
    // Checked before the output is compared, so a failing script reports its own error text
    // instead of a mismatch of lines.
    QVERIFY2(py.exitCode() == 0, qPrintable(err));
    QCOMPARE(text.split('\n'), QStringList(int(starts.size()), "ok"));
}

// A missing "value" and a "value" of None mean the same and both read back as an empty dictionary.
// Given limits stay as they are, down to the type: 0.5 remains a floating-point number and 2 an
// integer.
void SnsdispprefsTest::hueNorm_data()
{
    QTest::addColumn<Value>("given");
    QTest::addColumn<Value>("read");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none: no norm") << Value() << Value() << QString();
    QTest::newRow("no value: the kind's defaults")
        << Value(ValueDict{{"normtype", "LogNorm"}})
        << Value(ValueDict{{"normtype", "LogNorm"}, {"value", ValueDict()}}) << QString("LogNorm");
    QTest::newRow("value none: the kind's defaults")
        << Value(ValueDict{{"normtype", "Normalize"}, {"value", Value()}})
        << Value(ValueDict{{"normtype", "Normalize"}, {"value", ValueDict()}})
        << QString("Normalize");
    QTest::newRow("limits kept")
        << Value(ValueDict{{"normtype", "Normalize"},
                           {"value", ValueDict{{"vmin", 0.5}, {"vmax", 2}}}})
        << Value(ValueDict{{"normtype", "Normalize"},
                           {"value", ValueDict{{"vmin", 0.5}, {"vmax", 2}}}})
        << QString("Normalize");
}

void SnsdispprefsTest::hueNorm()
{
    QFETCH(Value, given);
    QFETCH(Value, read);
    QFETCH(QString, shown);
    SNSDISEditer d(setting({{"hue_norm", given}}));
    QCOMPARE(QString::fromStdString(d.readsetting().at("hue_norm").repr()),
             QString::fromStdString(read.repr()));
    QCOMPARE(d.form()->normlineEdit->text(), shown);
    // The norm is the starting one: its button and field stay disabled as built.
    QVERIFY(!d.form()->norm_pbt->isEnabled());
    QVERIFY(!d.form()->normlineEdit->isEnabled());
}

// Each row breaks one thing and names the word that the message must contain. The row without a
// starting x asks for the name in quotation marks, since a bare x could turn up inside another
// word.
void SnsdispprefsTest::refusedSettings_data()
{
    QTest::addColumn<ValueDict>("given");
    QTest::addColumn<QString>("named");
    QTest::newRow("no datalist") << ValueDict{{"baseparm", base()}} << QString("datalist");
    QTest::newRow("datalist of unequal lists")
        << ValueDict{{"baseparm", base()},
                     {"datalist", Value::list({Value::list({"a"}), Value::list({})})}}
        << QString("datalist");
    QTest::newRow("no starting x") << [] {
        ValueDict s = setting();
        s.at("baseparm").dict().erase("x");
        return s;
    }() << QString("\"x\"");
    QTest::newRow("unknown column") << setting({{"hue", "Q"}}) << QString("hue");
    QTest::newRow("unknown norm kind")
        << setting({{"hue_norm", ValueDict{{"normtype", "FancyNorm"}}}}) << QString("hue_norm");
    // The kind is known, but "gamma" is no keyword of "Normalize", so the norm's values are
    // checked as well as its name.
    QTest::newRow("norm keyword refused")
        << setting({{"hue_norm",
                     ValueDict{{"normtype", "Normalize"}, {"value", ValueDict{{"gamma", 2}}}}}})
        << QString("hue_norm");
    QTest::newRow("colour that is none") << setting({{"color", Value()}}) << QString("color");
}

void SnsdispprefsTest::refusedSettings()
{
    QFETCH(ValueDict, given);
    QFETCH(QString, named);
    try {
        // The refusal has to come from the constructor, because that is where the settings are
        // loaded. No dialog exists afterwards.
        SNSDISEditer d(given);
        QFAIL("accepted");
    } catch (const std::invalid_argument &e) {
        QVERIFY2(QString(e.what()).contains(named), e.what());
    }
}

void SnsdispprefsTest::unlistedChoicesKeepTheirItem()
{
    // A kind or palette the lists lack is no error: each list stays on its first item.
    SNSDISEditer d(setting({{"kind", "violin"}, {"palette", "nope"}}));
    QCOMPARE(d.form()->combox_kind->currentText(), QString("hist"));
    QCOMPARE(d.form()->tabWidget->currentIndex(), 0);
    QCOMPARE(d.form()->comboBox_cmap->currentText(), QString("Pastel1"));
    const ValueDict r = d.readsetting();
    QCOMPARE(r.at("kind"), Value("hist"));
    QCOMPARE(r.at("palette"), Value("Pastel1"));
}

void SnsdispprefsTest::binWidth()
{
    SNSDISEditer d(setting());
    Ui::snsdispedit *f = d.form();
    // The limits are disabled for the user, but setValue works on a disabled field and still
    // triggers the calculation.
    f->binmax->setValue(10);
    f->binnum->setValue(4);
    // The width is the range divided by the number of bins: (10 - 0) / 4 = 2.5.
    QCOMPARE(f->binwidth->value(), 2.5);
    // The lower limit is now above the upper one, which gives (10 - 20) / 4 = -2.5. The field
    // holds nothing under -1, so it shows -1.0.
    f->binmin->setValue(20);
    QCOMPARE(f->binwidth->value(), -1.0); // below the field's floor
}

void SnsdispprefsTest::lineSettingsAndTables()
{
    const ValueDict line{{"linelabel", ""},
                         {"linewidth", 1},
                         {"linestyle", "-"},
                         {"drawstyle", "default"},
                         {"linecolor", "#1f77b4ff"},
                         {"markerstyle", "None"},
                         {"markersize", 3},
                         {"markeredgewidth", 0},
                         {"markeredgecolor", "#1f77b4ff"},
                         {"markerfacecolor", "#1f77b4ff"},
                         {"fillstyle", "full"}};
    // Compared by repr, so the widths and sizes must be the integers 1, 3 and 0 and not 1.0, 3.0
    // and 0.0.
    QCOMPARE(Value(SNSDISEditer::linebaseparm()).repr(), Value(line).repr());
    // Every read is a new dictionary.
    ValueDict first = SNSDISEditer::linebaseparm();
    first.set("linewidth", 7);
    QCOMPARE(SNSDISEditer::linebaseparm().at("linewidth"), Value(1));

    SNSDISEditer d(setting());
    // Both line settings start from the same defaults but must be separate copies. The edits below
    // change one and check that the other stays.
    QCOMPARE(Value(d.hist_kdelineparm).repr(), Value(line).repr());
    QCOMPARE(Value(d.kdelineparm).repr(), Value(line).repr());
    // The line dialog edits one of the two; Cancel keeps what was there.
    answerNext<FigLineprefs>(true, [](FigLineprefs *l) { l->form()->linewidth->setValue(2.5); });
    // Opens the dialog and returns after it closes. The answer queued just before is what closes
    // it.
    d.gethist_kdelineparm();
    QCOMPARE(d.hist_kdelineparm.at("linewidth").toDouble(), 2.5);
    QCOMPARE(d.kdelineparm.at("linewidth"), Value(1));
    // A value is entered before Cancel, so a dialog that wrote its edits straight through would be
    // caught.
    answerNext<FigLineprefs>(false, [](FigLineprefs *l) { l->form()->linewidth->setValue(4); });
    d.getkdelineparm();
    QCOMPARE(d.kdelineparm.at("linewidth"), Value(1));
    answerNext<FigLineprefs>(true, [](FigLineprefs *l) { l->form()->linewidth->setValue(4); });
    d.getkdelineparm();
    QCOMPARE(d.kdelineparm.at("linewidth").toDouble(), 4.0);
    QCOMPARE(d.hist_kdelineparm.at("linewidth").toDouble(), 2.5);
    // The line settings never reach the keywords.
    QVERIFY(!d.readsetting().contains("linewidth"));

    const QStringList hatches = SNSDISEditer::hatchstyle();
    QCOMPARE(hatches.size(), 21);
    QCOMPARE(hatches.first(), QString());
    // One backslash, written with an escape in C++.
    QCOMPARE(hatches.at(2), QString("\\"));
    QCOMPARE(hatches.last(), QString("*-"));
    const styletables::CodeTable styles = SNSDISEditer::linestyle();
    // The codes and captions are parallel: the code "-" at the first position goes with the
    // caption "Solid".
    QCOMPARE(styles.codes, (std::vector<Value>{"-", "--", "-.", ":", "None"}));
    QCOMPARE(styles.captions, (QStringList{"Solid", "dashed", "Dash_dot", "Dotted", "None"}));
}

void SnsdispprefsTest::normPicker()
{
    SNSDISEditer d(setting());
    QVERIFY(d.normparm.isNone());
    // Without a norm the dialog opens on the default, which stays after Cancel.
    answerNext<Uniformcolornorm>(false, [](Uniformcolornorm *n) {
        QCOMPARE(n->ui->comboBox_normype->currentText(), QString("Normalize"));
        QCOMPARE(n->ui->vmin->value(), 1.0);
        QCOMPARE(n->ui->vmax->value(), 0.0);
    });
    // Called directly, because the button for it is disabled in the form and a click would do
    // nothing.
    d.getnormparm();
    // Cancel does not bring back None: opening the dialog has already put the default norm into
    // normparm. Anyone who tests normparm for None to see whether a norm was chosen has to know
    // this.
    QCOMPARE(d.normparm.repr(), Value(ValueDict{{"normtype", "Normalize"},
                                                {"value", ValueDict{{"vmax", 0}, {"vmin", 1}}}})
                                    .repr());
    // The text field is filled on OK, so after Cancel it stays empty although normparm now holds a
    // norm.
    QCOMPARE(d.form()->normlineEdit->text(), QString());
    answerNext<Uniformcolornorm>(true, [](Uniformcolornorm *n) {
        n->ui->comboBox_normype->setCurrentText("LogNorm");
        n->ui->vmin->setValue(0.5);
        n->ui->vmax->setValue(8);
    });
    d.getnormparm();
    QCOMPARE(d.form()->normlineEdit->text(), QString("LogNorm"));
    // The picked norm reaches the plot through "hue_norm" in the next read.
    const Value norm = d.readsetting().at("hue_norm");
    QCOMPARE(norm.dict().at("normtype"), Value("LogNorm"));
    QCOMPARE(norm.dict().at("value").dict().at("vmax").toDouble(), 8.0);
}

void SnsdispprefsTest::bothColumnsEmptyAlerts()
{
    SNSDISEditer d(setting({{"x", Value()}}));
    QVERIFY(!d.isunivariate());
    // With neither column set, the dialog alerts through the asker and puts x back on the first
    // entry, column A. That makes it a plot of one column again, which the last two checks
    // confirm.
    d.updateunivariate();
    QCOMPARE(asker.texts, QStringList{"Alert: Please Set xdata or ydata at least One!"});
    QCOMPARE(d.form()->combox_xdata->currentIndex(), 0);
    QVERIFY(d.isunivariate());
}

void SnsdispprefsTest::modalRunThroughTheDrawingAsker()
{
    DialogDrawAsker ask;
    for (const bool ok : {true, false}) {
        // Queued before drawparm, which blocks until the dialog closes. The flag is captured by
        // value for that later run.
        QTimer::singleShot(0, [ok] {
            auto *d = qobject_cast<SNSDISEditer *>(QApplication::activeModalWidget());
            QVERIFY(d);
            d->form()->binnum->setValue(30);
            d->form()
                ->buttonBox->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                ->click();
        });
        // OK gives the dictionary and Cancel gives an empty optional, so a caller can tell a
        // cancelled dialog from one that was accepted unchanged.
        const std::optional<ValueDict> got = ask.drawparm(nullptr, "SNS_DIS", setting());
        QCOMPARE(got.has_value(), ok);
        if (ok)
            QCOMPARE(got->at("bins"), Value(30));
    }
    // An unknown name returns without a value and must not open a dialog. No answer is queued
    // here, so an open one would block the test.
    QVERIFY(!ask.drawparm(nullptr, "SNS_OTHER", setting()).has_value());
    // The registry's row asks through the same dialog.
    const PanelKind &row = panelKind("SNS_DIS");
    // A row of this kind offers ask, which runs the dialog and returns its result, where the
    // scatter rows are used through make to get a panel.
    QVERIFY(row.ask);
    QTimer::singleShot(0, [] {
        qobject_cast<SNSDISEditer *>(QApplication::activeModalWidget())
            ->form()
            ->buttonBox->button(QDialogButtonBox::Ok)
            ->click();
    });
    const std::optional<ValueDict> got = row.ask(setting({{"kind", "ecdf"}}), nullptr);
    // Eleven entries, because "ecdf" adds none of its own to the common ones.
    QVERIFY(got && got->size() == 11);
}

// With ORVANE_SHOT_DIR set, saves the dialog as it opens on its starting settings.
void SnsdispprefsTest::screenshot()
{
    const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR");
    if (dir.isEmpty())
        QSKIP("set ORVANE_SHOT_DIR to write the dialog's picture");
    SNSDISEditer d(setting());
    // The dialog is built application-modal. This has to change before show, since Qt ignores a
    // new modality on a window that is already visible.
    d.setWindowModality(Qt::NonModal);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QVERIFY(d.grab().save(QDir(dir).filePath("snsdispprefs.png")));
}

ORVANE_QTEST_MAIN(SnsdispprefsTest)
#include "snsdispprefs_test.moc"
