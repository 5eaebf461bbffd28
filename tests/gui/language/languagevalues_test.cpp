// Choices whose item text an operation reads back as a value: every choice of each dialog is
// made once in English and once with the Chinese catalogue installed, and the operation must
// receive the same values; a stored value selects the same item in both languages.
#include "apps/visualization/figureeditwidget/artistsetter/snsdispprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/snspairprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/snsviolinprefs.h"
#include "gui/showntexts.h"
#include "lang/translations.h"
#include "widget/basewidget/asker.h"
#include "widget/orvdatawidget/tracetools.h"
#include "widget/tablewidget/tabletool/checkcombox.h"
#include "widget/tablewidget/tabletool/joinsheetsdialog.h"
#include "widget/tablewidget/tabletool/seekreplacedialog.h"
#include "widget/tablewidget/tabletool/stacksheetsdialog.h"

#include "ui_filter.h"
#include "ui_joinsheets.h"
#include "ui_seekreplace.h"
#include "ui_snsdispstyler.h"
#include "ui_snspairstyler.h"
#include "ui_snsviolinstyler.h"
#include "ui_stacksheets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QRadioButton>
#include <QTest>

#include "support/qtestmain.h"

#include <functional>
#include <map>

using namespace orvane;
using namespace orvane::gui;

namespace {

// Answers Ok at once and ignores its arguments, so a message raised through the asker during a run
// neither waits for a person nor changes the outcome from one language to the other.
class QuietAsker : public Asker {
public:
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &,
                                        const QString &, QMessageBox::StandardButtons) override
    {
        return QMessageBox::Ok;
    }
};

QString repr(const std::optional<ValueDict> &d)
{
    return d ? QString::fromStdString(Value(*d).repr()) : QStringLiteral("<none>");
}

// Columns of an event table: A "current", B "dwell", C "label"; then the no-column entry.
Value events()
{
    return Value::list({Value::list({"current", "dwell", "label", "None"}),
                        Value::list({"A", "B", "C", Value()})});
}

// Only `kind` varies between calls, so a difference between two dialogs opened from this comes
// from the stored kind. `x` holds the column's key "A", not its shown name "current"; the two are
// paired by position in events().
ValueDict distribution(const char *kind)
{
    return ValueDict{{"baseparm", ValueDict{{"x", "A"},
                                            {"y", Value()},
                                            {"hue", Value()},
                                            {"row", Value()},
                                            {"col", Value()},
                                            {"kind", kind},
                                            {"rug", false},
                                            {"color", "#1f77b4ff"},
                                            {"hue_norm", Value()},
                                            {"palette", "tab10"},
                                            {"log_scale", false}}},
                     {"datalist", events()}};
}

ValueDict pairs(const char *kind)
{
    return ValueDict{{"baseparm", ValueDict{{"hue", Value()},
                                            {"hue_order", Value()},
                                            {"palette", "tab10"},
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

// Every choice of every item of `boxes`, one after the other, each read by `read`.
QStringList everyItem(const QList<QComboBox *> &boxes, const std::function<QString()> &read)
{
    // The boxes are walked one after the other, not in combination: boxes of 3 and 2 items give 5
    // lines, not 6. A box that has been walked stays on its last item while the next one moves, so
    // the order of `boxes` is part of the result.
    QStringList out;
    for (QComboBox *box : boxes)
        for (int i = 0; i < box->count(); ++i) {
            box->setCurrentIndex(i);
            // The line is labelled with the object name and index, never the item's text, because
            // the text differs between languages and would make equal values compare as different.
            out << box->objectName() + '[' + QString::number(i) + "] " + read();
        }
    return out;
}

// What the find-and-replace dialog sends for each type, range and condition.
QStringList findAndReplace()
{
    SeekreplaceDialog d(nullptr, {"A", "B", "C"}, {"object", "int64", "float64"});
    QStringList out;
    // Types and ranges are chosen by index, so the same loop makes the same choices whatever
    // language the items are shown in.
    for (int type = 0; type < d.ui->comboBox_datatype->count(); ++type) {
        d.ui->comboBox_datatype->setCurrentIndex(type);
        for (int range = 0; range < d.ui->comboBox_range->count(); ++range) {
            d.ui->comboBox_range->setCurrentIndex(range);
            for (QCheckBox *box : d.comboBox_cols->box_list)
                box->setChecked(true);
            // Whether the chooser is enabled is recorded too, so a state that came to depend on
            // the shown text of the range would differ between the two runs.
            out << QStringLiteral("columns chooser %1").arg(d.comboBox_cols->isEnabled());
            // Type 0 is driven through the text conditions and the others through the numeric
            // ones. click() is used because it emits clicked(), which setChecked() does not, so a
            // handler on that signal runs as it would for a person.
            const bool text = type == 0;
            (text ? d.ui->radioButton_strand : d.ui->radioButton_numand)->click();
            // The operands are filled in before the conditions are walked, since getparm() is
            // called after each single choice. They stay the same throughout, leaving the type,
            // range and condition as what varies.
            d.ui->lineEdit_numcond1->setText("1");
            d.ui->lineEdit_numcond2->setText("2");
            d.ui->lineEdit_replace->setText("0");
            const QList<QComboBox *> conds =
                text ? QList<QComboBox *>{d.ui->comboBox_strcond1, d.ui->comboBox_strcond2}
                     : QList<QComboBox *>{d.ui->comboBox_numcond1, d.ui->comboBox_numcond2};
            out << everyItem(conds, [&d] { return repr(d.getparm()); });
        }
    }
    return out;
}

QStringList join()
{
    // Both sheets have column "A" labelled "t", and each has one column of its own, "B" or "C", so
    // there is a column in common to join on.
    const std::map<QString, Joinsheets::Labels> info{{"L", {{"A", "B"}, {"t", "x"}}},
                                                     {"R", {{"A", "C"}, {"t", "y"}}}};
    Joinsheets d(nullptr, {"L", "R"}, info);
    d.ui->comboBox_right->setCurrentIndex(1);
    return everyItem({d.ui->comboBox_how}, [&d] { return repr(d.getparm()); });
}

QStringList stack()
{
    Stacksheets d(nullptr, {"s1", "s2", "s3"});
    // Boxes 0 and 2 are ticked by position, so the sheet list must hold at least three boxes.
    d.comboBox_sheetlist->box_list[0]->setChecked(true);
    d.comboBox_sheetlist->box_list[2]->setChecked(true);
    return everyItem({d.ui->comboBox_axis, d.ui->comboBox_join},
                     [&d] { return repr(d.getparm()); });
}

QStringList distributionKinds()
{
    QStringList out;
    // Each stored kind opens a fresh dialog. The index it lands on and the settings read back
    // untouched are both recorded, which covers the way from value to item as well as from item to
    // value.
    for (const char *stored : {"hist", "kde", "ecdf"}) {
        visualization::SNSDISEditer d(distribution(stored));
        out << QStringLiteral("%1 opens on %2")
                   .arg(stored)
                   .arg(d.form()->combox_kind->currentIndex());
        out << repr(d.readsetting());
    }
    // A new dialog, so the walk through the items starts from the same state in both runs.
    visualization::SNSDISEditer d(distribution("hist"));
    out << everyItem({d.form()->combox_kind, d.form()->combox_histstate},
                     [&d] { return repr(d.readsetting()); });
    return out;
}

QStringList violinScale()
{
    visualization::Snsviolinstyler d(events());
    return everyItem({d.form()->combox_scale, d.form()->combox_bw},
                     [&d] { return repr(d.readsetting()); });
}

QStringList pairKind()
{
    QStringList out;
    // Here only the selected index is recorded for a stored kind; the values read back come from
    // the walk below.
    for (const char *stored : {"scatter", "kde", "hist", "reg"}) {
        visualization::Snspairstyler d(pairs(stored));
        out << QStringLiteral("%1 opens on %2")
                   .arg(stored)
                   .arg(d.form()->combox_kind->currentIndex());
    }
    visualization::Snspairstyler d(pairs("scatter"));
    out << everyItem({d.form()->combox_kind, d.form()->combox_diagkind},
                     [&d] { return repr(d.readsetting()); });
    return out;
}

QStringList filterBand()
{
    orvdatawidget::DataFilter d;
    // The limits are set once, with the low one below the high one, and kept for all four bands;
    // only `btype` is read from the result.
    d.ui->spinBox_low->setValue(10);
    d.ui->spinBox_high->setValue(100);
    QStringList out;
    for (QRadioButton *band :
         {d.ui->radioButton, d.ui->radioButton_2, d.ui->radioButton_3, d.ui->radioButton_4}) {
        band->setChecked(true);
        out << QString::fromStdString(d.getValue().at("btype").str());
    }
    return out;
}

} // namespace

// addColumn() and QFETCH find a column's type through Qt's metatype system. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(std::function<QStringList()>)

class LanguageValuesTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each data row as well as each plain test, and cleanup() after it. Only a pointer
    // is handed over, so cleanup() takes it back while the member still exists.
    void init() { setAsker(&m_asker); }
    void cleanup() { setAsker(nullptr); }
    void sameValuesInBothLanguages_data();
    void sameValuesInBothLanguages();
    void plotKindsReadAlikeInChinese();

private:
    QuietAsker m_asker;
};

void LanguageValuesTest::sameValuesInBothLanguages_data()
{
    QTest::addColumn<std::function<QStringList()>>("run");
    QTest::addColumn<QString>("translatedItem"); // a caption Chinese shows, proving the switch
    // The std::function(...) wrapper deduces exactly the type declared for the `run` column. A
    // bare function pointer would be another type, which QTest rejects.
    QTest::newRow("find and replace") << std::function(findAndReplace) << QString("int");
    QTest::newRow("join") << std::function(join) << QString("inner");
    QTest::newRow("stack") << std::function(stack) << QString("along Row");
    QTest::newRow("distribution kinds") << std::function(distributionKinds) << QString("kde");
    QTest::newRow("violin scale") << std::function(violinScale) << QString("width");
    QTest::newRow("pair kind") << std::function(pairKind) << QString("scatter");
    QTest::newRow("filter band") << std::function(filterBand) << QString();
}

void LanguageValuesTest::sameValuesInBothLanguages()
{
    QFETCH(std::function<QStringList()>, run);
    QFETCH(QString, translatedItem);
    // The English run comes first, before a translator is installed. Each run builds its own
    // dialogs, so their captions are made in the language in force at that moment.
    const QStringList english = run();
    QVERIFY(!english.isEmpty());
    lang::Translator chinese;
    QVERIFY(chinese.load(QStringLiteral(":/lang/zh-CN.qm")));
    QCoreApplication::installTranslator(&chinese);
    const QStringList shownInChinese = run();
    QCoreApplication::removeTranslator(&chinese);
    if (!translatedItem.isEmpty()) {
        // The catalogue does translate an item of this dialog, or the run proves nothing.
        bool translated = false;
        // translate() gives the source text back when a context has no entry, so "inner" returned
        // as "inner" counts as untranslated. One context with another text is enough, as the item
        // belongs to only some of these dialogs.
        QCoreApplication::installTranslator(&chinese);
        for (const char *context : {"Seekreplace", "Joinsheets", "Stacksheets", "snsdispedit",
                                    "snsviolinedit", "snspairedit"})
            translated =
                translated || !QCoreApplication::translate(context, translatedItem.toUtf8())
                                   .startsWith(translatedItem);
        QCoreApplication::removeTranslator(&chinese);
        QVERIFY2(translated, qPrintable(translatedItem));
    }
    QCOMPARE(shownInChinese, english);
}

// The distribution and pair-plot dialogs show their plot kinds in Chinese, a kind both offer
// under the same words, and their titles too; the values behind the items stay the library's.
void LanguageValuesTest::plotKindsReadAlikeInChinese()
{
    lang::Translator chinese;
    QVERIFY(chinese.load(QStringLiteral(":/lang/zh-CN.qm")));
    QCoreApplication::installTranslator(&chinese);
    // QVERIFY2 and QCOMPARE return from the function when they fail, so the removal sits in a
    // destructor. `restore` is declared after `chinese` and is therefore destroyed before it,
    // while the pointer is still valid.
    struct Restore {
        lang::Translator *t;
        ~Restore() { QCoreApplication::removeTranslator(t); }
    } restore{&chinese};
    // Built after the translator is installed, so that the items and titles are created in
    // Chinese.
    visualization::SNSDISEditer dist(distribution("hist"));
    visualization::Snspairstyler pair(pairs("scatter"));
    std::map<QString, QString> shown; // value -> text
    QStringList wrong;
    for (QComboBox *box :
         {dist.form()->combox_kind, pair.form()->combox_kind, pair.form()->combox_diagkind})
        for (int i = 0; i < box->count(); ++i) {
            // The item's data is the library's value and its text is what a person sees; equal
            // strings mean the kind was left untranslated.
            const QString value = box->itemData(i).toString(), text = box->itemText(i);
            if (text == value || test::plainEnglish(text))
                wrong << box->objectName() + ": " + text;
            // emplace() keeps the first text stored for a value. When a second box offers "kde",
            // `fresh` is false and `at` points to the earlier text, so the same words pass and
            // different ones are reported.
            if (const auto [at, fresh] = shown.emplace(value, text); !fresh && at->second != text)
                wrong << value + ": " + at->second + " and " + text;
        }
    for (const QDialog *d : std::initializer_list<const QDialog *>{&dist, &pair})
        if (test::plainEnglish(d->windowTitle()))
            wrong << d->windowTitle();
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
    // Looked up while the translator is still installed, since `restore` acts only on leaving the
    // function. at() throws if no box offered "kde".
    QCOMPARE(shown.at("kde"), QCoreApplication::translate("snsdispedit", "kde"));
}

ORVANE_QTEST_MAIN(LanguageValuesTest)
#include "languagevalues_test.moc"
