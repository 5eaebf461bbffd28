// The violin-plot dialog: its form, the fifteen keywords (drawn by seaborn through the
// oracle), number fields that do not read, and the modal run through the drawing asker.
#include "apps/visualization/dialogdrawasker.h"
#include "apps/visualization/figureeditwidget/artistsetter/snsviolinprefs.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "widget/basewidget/asker.h"

#include "ui_snsviolinstyler.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "support/qtestmain.h"
#include <stdexcept>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// An event table's columns: A "label", B "current", C with an empty header, D "dwell".
Value events()
{
    return Value::list({Value::list({"label", "current", "", "dwell", "None"}),
                        Value::list({"A", "B", "C", "D", Value()})});
}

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

std::string repr(const ValueDict &d)
{
    return Value(d).repr();
}

} // namespace

class SnsviolinprefsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { gui::setAsker(&asker); }
    void cleanup()
    {
        gui::setAsker(nullptr);
        asker.texts.clear();
    }
    void formAsBuilt();
    void startingDictionary();
    void editedFields_data();
    void editedFields();
    void unreadableFields_data();
    void unreadableFields();
    void okRefusesAnUnreadableField();
    void oracleDrawsTheDictionaries();
    void univariate();
    void screenshot();

private:
    QuietAsker asker;
};

void SnsviolinprefsTest::formAsBuilt()
{
    Snsviolinstyler d(events());
    Ui::snsviolinedit *f = d.form();
    QCOMPARE(d.windowTitle(), QString("Violinchart Editer"));
    QCOMPARE(d.objectName(), QString("snsviolinedit"));
    QCOMPARE(d.windowModality(), Qt::ApplicationModal);
    QVERIFY(d.parent() == nullptr);
    QCOMPARE(d.size(), QSize(399, 449));
    QCOMPARE(f->formLayout->rowCount(), 13);
    QVERIFY(f->formLayout->itemAt(6, QFormLayout::LabelRole) == nullptr);
    QCOMPARE(f->formLayout->itemAt(10, QFormLayout::FieldRole)->widget(),
             static_cast<QWidget *>(d.color));
    QCOMPARE(d.color->height(), 25);
    QCOMPARE(f->label_32->maximumWidth(), 60);
    QCOMPARE(f->label_32->alignment(), Qt::AlignCenter);
    QCOMPARE(f->lineEdit_cut->maximumHeight(), QWIDGETSIZE_MAX);
    QCOMPARE(f->lineEdit_width->maximumHeight(), 25);
    QCOMPARE(f->alpha->decimals(), 2);
    QCOMPARE(f->alpha->maximum(), 1.0);
    f->alpha->stepUp();
    QCOMPARE(f->alpha->value(), 0.85);
    QStringList inner;
    for (int i = 0; i < f->combox_inner->count(); ++i)
        inner << f->combox_inner->itemText(i);
    QCOMPARE(inner, QStringList({"box", "quartile", "point", "stick", "None"}));
    QCOMPARE(f->comboBox_cmap->currentIndex(), 8);
    QCOMPARE(f->comboBox_cmap->iconSize(), QSize(150, 40));
    QVERIFY(!f->comboBox_cmap->itemIcon(8).isNull());
    QStringList columns;
    for (int i = 0; i < f->combox_hue->count(); ++i)
        columns << f->combox_hue->itemText(i);
    QCOMPARE(columns, QStringList({"label", "current", "C", "dwell", "None"}));
    // Validators: two decimals, no exponent, whole grid sizes.
    int pos = 0;
    for (const auto &[edit, text, ok] : {std::tuple{f->lineEdit_cut, QString("99.5"), true},
                                         {f->lineEdit_cut, "1.255", false},
                                         {f->lineEdit_cut, "1e2", false},
                                         {f->lineEdit_gridsize, "abc", false},
                                         {f->lineEdit_width, "0.8", true},
                                         {f->lineEdit_width, "0.805", false}}) {
        QString t = text;
        QCOMPARE(edit->validator()->validate(t, pos) != QValidator::Invalid, ok);
    }
}

void SnsviolinprefsTest::startingDictionary()
{
    Snsviolinstyler d(events());
    // The first column as the values, without groups or hue: a proposal that draws.
    const ValueDict expected{{"x", Value()},         {"y", "label"},       {"hue", Value()},
                             {"bw", "scott"},        {"cut", 2.0},         {"scale", "area"},
                             {"scale_hue", true},    {"gridsize", 100},    {"width", 0.8},
                             {"inner", "box"},       {"split", false},     {"dodge", true},
                             {"color", "#1f77b4ff"}, {"palette", "tab10"}, {"saturation", 0.75}};
    QCOMPARE(QString::fromStdString(repr(d.readsetting())), QString::fromStdString(repr(expected)));
    ValueDict again = d.readsetting();
    again.set("bw", "silverman");
    QCOMPARE(d.readsetting().at("bw"), Value("scott"));
    QSignalSpy spy(&d, &Snsviolinstyler::applyall);
    d.applytoall();
    QCOMPARE(spy.count(), 1);
}

void SnsviolinprefsTest::editedFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<Value>("read");
    QTest::newRow("cut whole") << "lineEdit_cut"
                               << "3"
                               << "cut" << Value(3.0);
    QTest::newRow("cut not clamped") << "lineEdit_cut"
                                     << "150"
                                     << "cut" << Value(150.0);
    QTest::newRow("grid not clamped") << "lineEdit_gridsize"
                                      << " 5 "
                                      << "gridsize" << Value(5);
    QTest::newRow("width") << "lineEdit_width"
                           << "1.25"
                           << "width" << Value(1.25);
}

void SnsviolinprefsTest::editedFields()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(Value, read);
    Snsviolinstyler d(events());
    d.findChild<QLineEdit *>(field)->setText(text);
    QCOMPARE(QString::fromStdString(d.readsetting().at(key.toStdString()).repr()),
             QString::fromStdString(read.repr()));
}

void SnsviolinprefsTest::unreadableFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    QTest::newRow("empty cut") << "lineEdit_cut"
                               << ""
                               << "cut";
    QTest::newRow("decimal grid size") << "lineEdit_gridsize"
                                       << "12.5"
                                       << "gridsize";
    QTest::newRow("empty width") << "lineEdit_width"
                                 << ""
                                 << "width";
}

void SnsviolinprefsTest::unreadableFields()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, named);
    Snsviolinstyler d(events());
    d.findChild<QLineEdit *>(field)->setText(text);
    try {
        d.readsetting();
        QFAIL("read");
    } catch (const std::invalid_argument &e) {
        QVERIFY2(QString(e.what()).startsWith(named), e.what());
    }
}

void SnsviolinprefsTest::okRefusesAnUnreadableField()
{
    DialogDrawAsker ask;
    int shown = 0;
    QTimer::singleShot(0, [&shown, this] {
        auto *d = qobject_cast<Snsviolinstyler *>(QApplication::activeModalWidget());
        QVERIFY(d);
        ++shown;
        d->form()->lineEdit_cut->clear();
        d->form()->buttonBox->button(QDialogButtonBox::Ok)->click();
        // Refused: still open, the field named, the other settings kept.
        QVERIFY(d->isVisible());
        QVERIFY(asker.texts.join(" ").contains("cut"));
        d->form()->lineEdit_cut->setText("1.5");
        d->form()->checkBox_split_3->setChecked(true);
        d->form()->buttonBox->button(QDialogButtonBox::Ok)->click();
    });
    const std::optional<ValueDict> got =
        ask.drawparm(nullptr, "SNS_VIOLIN", ValueDict{{"datalist", events()}});
    QCOMPARE(shown, 1);
    QVERIFY(got.has_value());
    QCOMPARE(got->at("cut"), Value(1.5));
    QCOMPARE(got->at("split"), Value(true));
    QTimer::singleShot(0, [] {
        qobject_cast<Snsviolinstyler *>(QApplication::activeModalWidget())
            ->form()
            ->buttonBox->button(QDialogButtonBox::Cancel)
            ->click();
    });
    QVERIFY(!ask.drawparm(nullptr, "SNS_VIOLIN", ValueDict{{"datalist", events()}}));
}

void SnsviolinprefsTest::oracleDrawsTheDictionaries()
{
    QTemporaryDir dir;
    QFile out(dir.filePath("dicts.txt"));
    QVERIFY(out.open(QIODevice::WriteOnly));
    Snsviolinstyler d(events());
    Ui::snsviolinedit *f = d.form();
    const auto write = [&] {
        out.write(("violinplot\t" + Value(d.readsetting()).repr() + "\n").c_str());
    };
    f->combox_xdata->setCurrentIndex(0);
    f->combox_ydata->setCurrentIndex(1);
    f->combox_hue->setCurrentIndex(4);
    write();
    f->combox_inner->setCurrentIndex(4); // none
    f->combox_bw->setCurrentIndex(1);
    f->combox_scale->setCurrentIndex(2);
    write();
    f->combox_xdata->setCurrentIndex(4);
    f->combox_ydata->setCurrentIndex(2); // the empty-header column
    f->combox_inner->setCurrentIndex(1);
    write();
    out.close();
    QProcess py;
    py.start("/usr/bin/python3", {QStringLiteral(ORVANE_STATDIALOGS_SCRIPT), out.fileName()});
    QVERIFY(py.waitForFinished(120000));
    const QString text = QString::fromUtf8(py.readAllStandardOutput()).trimmed();
    const QString err = QString::fromUtf8(py.readAllStandardError());
    // Only a missing seaborn skips; any other failure of the script fails the test.
    if (err.contains("No module named"))
        QSKIP(qPrintable("seaborn oracle unavailable: " + err));
    QVERIFY2(py.exitCode() == 0, qPrintable(err));
    QCOMPARE(text.split('\n'), QStringList(3, "ok"));
}

void SnsviolinprefsTest::univariate()
{
    Snsviolinstyler d(events());
    Ui::snsviolinedit *f = d.form();
    QVERIFY(d.isunivariate());
    f->combox_xdata->setCurrentIndex(0);
    QVERIFY(!d.isunivariate());
    f->combox_ydata->setCurrentIndex(4);
    QVERIFY(d.isunivariate());
    d.updateunivariate();
    QVERIFY(asker.texts.isEmpty());
    f->combox_xdata->setCurrentIndex(4);
    d.updateunivariate();
    QCOMPARE(asker.texts, QStringList{"Alert: Please Set xdata or ydata at least One!"});
    QCOMPARE(f->combox_xdata->currentIndex(), 0);
    QVERIFY(d.getcolumn("None").isNone());
    QCOMPARE(d.getcolumn("C"), Value("C"));
}

// With ORVANE_SHOT_DIR set, saves the dialog as it opens on its starting settings.
void SnsviolinprefsTest::screenshot()
{
    const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR");
    if (dir.isEmpty())
        QSKIP("set ORVANE_SHOT_DIR to write the dialog's picture");
    Snsviolinstyler d(events());
    d.setWindowModality(Qt::NonModal);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QVERIFY(d.grab().save(QDir(dir).filePath("snsviolinprefs.png")));
}

ORVANE_QTEST_MAIN(SnsviolinprefsTest)
#include "snsviolinprefs_test.moc"
