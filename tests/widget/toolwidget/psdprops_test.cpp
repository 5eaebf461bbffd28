// The periodogram parameter dialog: its form, the dictionary it hands on, and the checks
// that keep OK from passing a rate or length the periodogram cannot use.
#include "widget/toolwidget/psdprops.h"

#include "ui_orvpsd.h"
#include "widget/guitestsupport.h"
#include "widget/toolwidget/formcheck.h"

#include "lang/translations.h"
#include "support/testsupport.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <limits>

using namespace orvane;
using orvane::toolwidget::OrvPsdprops;

// Drives a real OrvPsdprops dialog through its generated form (d.ui) and compares what the user
// sees with what getparm() and getValue() hand on. Each test builds its own dialog, so edits to
// fields do not carry over. What they share is the ScriptedAsker: it is installed for the whole
// run and collects the messages a refused OK puts up, and init() empties its list before each test
// function and data row, so a count of one message means one from this case. Data functions supply
// the rows, and the matching test fetches its columns by name.
class PsdpropsTest : public QObject {
    Q_OBJECT
private slots:
    // The dialog reaches the asker through gui rather than through its constructor, so it has to
    // be installed before the first test presses OK.
    void initTestCase() { gui::setAsker(&asker); }
    // The asker is a member of this object, so the pointer held by gui is withdrawn while the
    // object still exists.
    void cleanupTestCase() { gui::setAsker(nullptr); }
    // QtTest calls this before each data row as well, which lets okRefusesUnusableFields expect
    // exactly one message per row.
    void init() { asker.asked.clear(); }

    void formWidgets_data();
    void formWidgets();
    void formShell();
    void chineseCaptionsKeepParameterValues();
    void windowList();
    void parameters_data();
    void parameters();
    void okRefusesUnusableFields_data();
    void okRefusesUnusableFields();
    void unrepresentableRateIsNamed();
    void cancelGivesNothing();
    void helpButtonOpensReference();

private:
    // Stands in for a message box: the text lands in asked and the test goes on without a user to
    // close anything.
    test::ScriptedAsker asker;
};

// Each row describes one form widget. Place is the form row and column, as in "3:field" for the
// field side of the fourth row. Caption holds the text of a label or line edit and items the
// entries of a combo box; the column that does not apply to a class is left empty and is not
// compared. The window combo box has no row here because windowList covers it.
void PsdpropsTest::formWidgets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("centred");
    QTest::addColumn<QStringList>("items");
    const QStringList none;
    QTest::newRow("label") << "label"
                           << "QLabel"
                           << "0:label"
                           << "Sample Frequency" << true << none;
    QTest::newRow("fs") << "lineEdit_fs"
                        << "QLineEdit"
                        << "0:field"
                        << "256" << false << none;
    QTest::newRow("label_2") << "label_2"
                             << "QLabel"
                             << "1:label"
                             << "Window" << true << none;
    QTest::newRow("label_3") << "label_3"
                             << "QLabel"
                             << "2:label"
                             << "nfft" << true << none;
    QTest::newRow("nfft") << "lineEdit_nfft"
                          << "QLineEdit"
                          << "2:field"
                          << "256" << false << none;
    QTest::newRow("label_4") << "label_4"
                             << "QLabel"
                             << "3:label"
                             << "detrend" << true << none;
    QTest::newRow("detrend") << "comboBox_detrend"
                             << "QComboBox"
                             << "3:field"
                             << "" << false << QStringList{"none", "default", "mean", "linear"};
    QTest::newRow("label_5") << "label_5"
                             << "QLabel"
                             << "4:label"
                             << "sides" << true << none;
    QTest::newRow("side") << "comboBox_side"
                          << "QComboBox"
                          << "4:field"
                          << "" << false << QStringList{"default", "onesided", "twosided"};
    QTest::newRow("label_6") << "label_6"
                             << "QLabel"
                             << "5:label"
                             << "Scalling" << false << none;
    QTest::newRow("scaling") << "comboBox"
                             << "QComboBox"
                             << "5:field"
                             << "" << false << QStringList{"density", "spectrum"};
}

// Looks the widget up by name and class, then lets its actual class decide which columns count. A
// combo box is thus judged by its items, while centred matters to labels alone.
void PsdpropsTest::formWidgets()
{
    QFETCH(QString, name);
    QFETCH(QString, cls);
    QFETCH(QString, place);
    QFETCH(QString, caption);
    QFETCH(bool, centred);
    QFETCH(QStringList, items);
    OrvPsdprops d;
    // Both limits carry the height 25, so each listed widget is fixed in height and free in width.
    QWidget *w = test::checkedChild(&d, name, cls.toLatin1(), {0, 25}, {test::kMax, 25});
    QVERIFY(w);
    QCOMPARE(w->parent(), &d);
    QCOMPARE(test::formPlace(d.ui->formLayout, w), place);
    if (auto *l = qobject_cast<QLabel *>(w)) {
        QCOMPARE(l->text(), caption);
        // The test is for equality with AlignCenter, so a label centred in one direction only
        // counts as not centred.
        QCOMPARE(l->alignment() == Qt::AlignCenter, centred);
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        QCOMPARE(e->text(), caption);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        QStringList got;
        for (int i = 0; i < c->count(); ++i)
            got << c->itemText(i);
        QCOMPARE(got, items);
        // The first item must be current, since an untouched dialog hands on the value at index 0.
        QCOMPARE(c->currentIndex(), 0);
        QVERIFY(!c->isEditable());
    }
}

// Checks the dialog itself: its size limits, window flags, the nesting of its layouts and the
// button box.
void PsdpropsTest::formShell()
{
    OrvPsdprops d;
    QCOMPARE(d.objectName(), QStringLiteral("Dialog"));
    QCOMPARE(d.size(), QSize(400, 240));
    // Minimum and maximum share the height 240, so the user can stretch the dialog sideways only.
    QCOMPARE(d.minimumSize(), QSize(0, 240));
    QCOMPARE(d.maximumSize(), QSize(test::kMax, 240));
    QCOMPARE(d.windowTitle(), QStringLiteral("PSD Parm"));
    QVERIFY(!d.windowIcon().pixmap(16, 16).isNull());
    QCOMPARE(d.windowModality(), Qt::NonModal);
    QVERIFY(d.windowFlags() & Qt::WindowContextHelpButtonHint);
    QVERIFY(d.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(d.layout(), d.ui->verticalLayout);
    QCOMPARE(d.ui->verticalLayout->itemAt(0)->layout(), d.ui->formLayout);
    QCOMPARE(d.ui->verticalLayout->itemAt(1)->widget(), d.ui->buttonBox);
    QCOMPARE(d.ui->buttonBox->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QVERIFY(d.ui->buttonBox->centerButtons());
    QCOMPARE(d.ui->buttonBox->maximumHeight(), 25);
    QCOMPARE(d.ui->label_4->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(d.ui->label->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);

    // The generated setupUi sets the name "Dialog" only on a widget that has none. A name given
    // beforehand must therefore survive, while d above, which had none, ends up as "Dialog".
    QDialog named;
    named.setObjectName("mine");
    Ui::OrvpsdForm form;
    form.setupUi(&named);
    QCOMPARE(named.objectName(), QStringLiteral("mine"));
}

// The offered windows are the window module's public names in its order (those that need
// parameters are refused when the periodogram runs); "hanning" is not among them, so the
// first entry stays current.
// In Chinese the captions read in Chinese; the combo items are the values handed on and stay
// as they are.
void PsdpropsTest::chineseCaptionsKeepParameterValues()
{
    lang::Translator zh;
    QVERIFY(zh.load(":/lang/zh-CN.qm"));
    // The translator must be in place before the dialog is built, because the form looks up its
    // captions during construction.
    QCoreApplication::installTranslator(&zh);
    QStringList captions, items;
    // Results are copied out here so that they outlive the dialog and can be compared once the
    // translator is gone.
    ValueDict parm;
    {
        OrvPsdprops d(nullptr, 1000);
        // The labels are read in form order, which is the order of the five expected captions
        // below. The nfft label is left out of this check.
        for (QLabel *l : {d.ui->label, d.ui->label_2, d.ui->label_4, d.ui->label_5, d.ui->label_6})
            captions << l->text();
        for (QComboBox *c : {d.ui->comboBox_detrend, d.ui->comboBox_side, d.ui->comboBox})
            items << c->currentText();
        parm = d.getparm();
    }
    // Removal comes before the first comparison: a failing QCOMPARE returns from the function at
    // once and would skip this call.
    QCoreApplication::removeTranslator(&zh);
    QCOMPARE(captions, QString::fromUtf8("采样频率|窗函数|去趋势|频谱边|缩放方式").split('|'));
    QCOMPARE(items, (QStringList{"none", "default", "density"}));
    // The dictionary is checked apart from the combo boxes, as a translated value could also slip
    // in between the form and getparm().
    QCOMPARE(parm.at("detrend"), Value("none"));
    QCOMPARE(parm.at("scaling"), Value("density"));
}

// Compares the window combo box with the name list stored in the fixture, entry by entry and in
// order.
void PsdpropsTest::windowList()
{
    const auto fixture =
        nlohmann::json::parse(test::readFile(test::dataPath("signalfrequency/psd.json")));
    QStringList expected;
    for (const auto &n : fixture["module"])
        expected << QString::fromStdString(n.get<std::string>());
    OrvPsdprops d;
    QStringList got;
    for (int i = 0; i < d.ui->comboBox_window->count(); ++i)
        got << d.ui->comboBox_window->itemText(i);
    QCOMPARE(got, expected);
    // The fixed count guards the comparison above, which would also pass if fixture and combo box
    // had both lost the same entries.
    QCOMPARE(got.size(), 26);
    QCOMPARE(d.ui->comboBox_window->currentText(), QStringLiteral("boxcar"));
    QVERIFY(!got.contains("hanning"));
}

void PsdpropsTest::parameters_data()
{
    QTest::addColumn<double>("fs");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("detrend");
    QTest::addColumn<int>("scaling");
    QTest::addColumn<QString>("nfft");
    QTest::addColumn<QString>("expected");
    QTest::newRow("untouched") << 256.0 << 0 << 0 << 0 << "256"
                               << "{'fs': 256, 'window': 'boxcar', 'return_onesided': True, "
                                  "'nfft': 256, 'detrend': 'none', 'scaling': 'density'}";
    QTest::newRow("onesided is one-sided")
        << 1000.0 << 1 << 1 << 1 << "512"
        << "{'fs': 1000, 'window': 'boxcar', 'return_onesided': True, 'nfft': 512, "
           "'detrend': 'default', 'scaling': 'spectrum'}";
    QTest::newRow("twosided") << 1000.0 << 2 << 3 << 0 << "64"
                              << "{'fs': 1000, 'window': 'boxcar', 'return_onesided': False, "
                                 "'nfft': 64, 'detrend': 'linear', 'scaling': 'density'}";
    QTest::newRow("fractional rate rounded")
        << 99.6 << 0 << 2 << 0 << "8"
        << "{'fs': 100, 'window': 'boxcar', 'return_onesided': True, 'nfft': 8, "
           "'detrend': 'mean', 'scaling': 'density'}";
}

// Compares the printed form of the whole dictionary, so key order and value types count too: a
// rate kept as a floating-point number would not print as a plain 1000.
void PsdpropsTest::parameters()
{
    QFETCH(double, fs);
    QFETCH(int, side);
    QFETCH(int, detrend);
    QFETCH(int, scaling);
    QFETCH(QString, nfft);
    QFETCH(QString, expected);
    OrvPsdprops d(nullptr, fs);
    d.ui->comboBox_side->setCurrentIndex(side);
    d.ui->comboBox_detrend->setCurrentIndex(detrend);
    d.ui->comboBox->setCurrentIndex(scaling);
    d.ui->lineEdit_nfft->setText(nfft);
    QCOMPARE(QString::fromStdString(Value(d.getparm()).repr()), expected);
    // The same fields that getparm() has just read must also pass the check behind OK.
    QVERIFY(d.problem().isEmpty());
}

// Each row spoils one field and leaves the other at 256, and named is the field the message must
// mention. The rows cover texts that hold no integer ("" and "-") and integers that are not
// positive.
void PsdpropsTest::okRefusesUnusableFields_data()
{
    QTest::addColumn<QString>("fs");
    QTest::addColumn<QString>("nfft");
    QTest::addColumn<QString>("named");
    QTest::newRow("empty rate") << ""
                                << "256"
                                << "fs";
    QTest::newRow("lone sign") << "-"
                               << "256"
                               << "fs";
    QTest::newRow("zero rate") << "0"
                               << "256"
                               << "fs";
    QTest::newRow("negative rate") << "-5"
                                   << "256"
                                   << "fs";
    QTest::newRow("zero nfft") << "256"
                               << "0"
                               << "nfft";
    QTest::newRow("negative nfft") << "256"
                                   << "-3"
                                   << "nfft";
    QTest::newRow("empty nfft") << "256"
                                << ""
                                << "nfft";
}

// The validator lets intermediate texts stand; OK then explains and keeps the dialog open.
void PsdpropsTest::okRefusesUnusableFields()
{
    QFETCH(QString, fs);
    QFETCH(QString, nfft);
    QFETCH(QString, named);
    OrvPsdprops d;
    // The typing lands after the form's "256", so the one accepted character makes "2561".
    QTest::keyClicks(d.ui->lineEdit_fs, "x.1"); // no letters or points get in
    QCOMPARE(d.ui->lineEdit_fs->text(), QStringLiteral("2561"));
    // Unlike typing, setText does not go through the validator, so even an empty text can be
    // planted in the field.
    d.ui->lineEdit_fs->setText(fs);
    d.ui->lineEdit_nfft->setText(nfft);
    // The dialog has to be shown first, or the visibility check after the click would say nothing
    // about OK.
    d.show();
    d.ui->buttonBox->button(QDialogButtonBox::Ok)->click();
    QVERIFY(d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(asker.asked.size(), 1);
    // "nfft" does not contain "fs", so a message that names just the wrong field fails in either
    // direction.
    QVERIFY2(asker.asked[0].contains(named), qPrintable(asker.asked[0]));
    // Only texts without an integer make getparm() throw. "0" and "-5" do parse, so for them the
    // refusal by OK is what counts.
    if (fs.isEmpty() || fs == "-" || nfft.isEmpty()) {
        try {
            d.getparm();
            QFAIL("getparm read a field that holds no integer");
        } catch (const std::invalid_argument &e) {
            QVERIFY(QString(e.what()).startsWith(named + ":"));
        }
    }
}

// A rate no integer field holds is shown as it is, and OK names it: the form's "256" is
// never passed on in its place. A whole rate past the int range is passed on as it is.
void PsdpropsTest::unrepresentableRateIsNamed()
{
    // 1e12 is beyond a 32-bit int, whose largest value is 2147483647, but fits int64_t exactly.
    OrvPsdprops large(nullptr, 1e12);
    QCOMPARE(large.getparm().at("fs"), Value(int64_t(1000000000000)));
    for (double fs : {std::numeric_limits<double>::infinity(),
                      std::numeric_limits<double>::quiet_NaN(), -1e12}) {
        // init() runs once for this whole function, so the list is emptied by hand for each rate.
        asker.asked.clear();
        OrvPsdprops d(nullptr, fs);
        QVERIFY2(d.ui->lineEdit_fs->text() != "256", qPrintable(d.ui->lineEdit_fs->text()));
        d.show();
        d.ui->buttonBox->button(QDialogButtonBox::Ok)->click();
        QVERIFY(d.isVisible());
        QCOMPARE(asker.asked.size(), 1);
        QVERIFY2(asker.asked[0].contains("fs"), qPrintable(asker.asked[0]));
    }
}

// Runs the same dialog twice through getValue(), cancelled and then accepted, so the earlier
// Cancel must not stick to the second result.
void PsdpropsTest::cancelGivesNothing()
{
    OrvPsdprops d;
    // The zero timer fires only once an event loop runs, which happens inside getValue(). The
    // click must be queued first, because the call does not return until the dialog is closed.
    QTimer::singleShot(0, &d, [&] { d.ui->buttonBox->button(QDialogButtonBox::Cancel)->click(); });
    QVERIFY(!d.getValue());
    QTimer::singleShot(0, &d, [&] { d.ui->buttonBox->button(QDialogButtonBox::Ok)->click(); });
    const auto v = d.getValue();
    QVERIFY(v);
    QCOMPARE(v->at("fs").toInt(), 256);
}

// Sends the event Qt delivers for the title bar's question mark button and catches the address
// through a replaced opener, so no browser starts.
void PsdpropsTest::helpButtonOpensReference()
{
    QList<QUrl> opened;
    OrvPsdprops::setHelpOpener([&](const QUrl &u) { opened << u; });
    OrvPsdprops d;
    // An unrelated event goes first to show that the opener reacts to the help request and not to
    // whatever the dialog receives.
    QEvent other(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&d, &other);
    QVERIFY(opened.isEmpty());
    QEvent help(QEvent::EnterWhatsThisMode);
    QCoreApplication::sendEvent(&d, &help);
    QCOMPARE(opened.size(), 1);
    QVERIFY(opened[0].toString().endsWith("scipy.signal.periodogram.html"));
    // The opener is static and the first lambda refers to the local list opened, so it is replaced
    // before that list goes out of scope.
    OrvPsdprops::setHelpOpener([](const QUrl &) {});
}

// Supplies main() with an application object, which widgets need before they can be created. The
// class is declared in a .cpp file, so its moc output is included right after.
QTEST_MAIN(PsdpropsTest)
#include "psdprops_test.moc"
