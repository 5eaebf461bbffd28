// The toolbox dialogs: the dictionaries they hand on, the choosers behind their buttons, and
// OK refusing values the analyses or writers cannot use.
#include "widget/divizadeduvovur/nptbdialog/toolboxdialogs.h"

#include "ui_psdprops.h"
#include "ui_rawexportform.h"
#include "ui_rcplotform.h"
#include "ui_rowquery.h"
#include "ui_stftform.h"
#include "ui_superletform.h"
#include "ui_tableexportform.h"
#include "widget/guitestsupport.h"
#include "widget/toolwidget/psdprops.h"

#include "support/qtestmain.h"
#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

using namespace orvane;
using namespace orvane::nptbdialog;

namespace {

// The kind strings are the ones the data rows and loops below use. The result comes back as the
// shared base class, so one test body can drive the four dialogs through getparm(), getValue(),
// problem() and findChild().
std::unique_ptr<TimeFrequencyDialog> makeAnalysis(const QString &kind, const QString &folder)
{
    if (kind == "psd")
        return std::make_unique<PsdpropsEditerDialog>(nullptr, folder);
    if (kind == "stft")
        return std::make_unique<STFTparmEditerDialog>(nullptr, folder);
    if (kind == "superlets")
        return std::make_unique<SuperletsparmEditerDialog>(nullptr, folder);
    // A kind that matches none of the names above lands here too, so a misspelt kind would quietly
    // test the recurrence plot dialog instead of failing.
    return std::make_unique<RCplotparmEditerDialog>(nullptr, folder);
}

// Wrapping the dictionary in a Value gives Python-style text, so one string comparison covers the
// keys, the order they print in and the value types: 256 is a number, '256' a string, True a
// boolean.
QString repr(const ValueDict &d)
{
    return QString::fromStdString(Value(d).repr());
}

// Presses the button of `dialog` once its event loop runs.
void pressLater(QDialog *dialog, QDialogButtonBox::StandardButton which)
{
    // The press has to be queued before getValue() is called, because getValue() does not return
    // until the dialog is closed. Passing the dialog as context object drops the timer if the
    // dialog is destroyed first.
    QTimer::singleShot(0, dialog, [dialog, which] {
        // click() runs its handlers before it returns, so an accepted or cancelled dialog is
        // already hidden when isVisible() is read below. The dialog must have a child named
        // buttonBox holding the wanted button, as neither lookup is tested for null.
        dialog->findChild<QDialogButtonBox *>("buttonBox")->button(which)->click();
        // A refused OK leaves the dialog open: close it so the test goes on.
        if (dialog->isVisible())
            QTimer::singleShot(0, dialog, &QDialog::reject);
    });
}

} // namespace

// The tests build real dialogs and read the resulting dictionaries back as text. Choosers and
// refusal messages go to one scripted asker shared by the whole class: a test sets folderName or
// saveName before it clicks, and reads from asked what the dialog complained about. Tests that go
// through getValue() queue the button press first with pressLater().
class ToolboxDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // The asker is installed once and stays in place for the whole run; init() resets only its
    // contents.
    void initTestCase() { gui::setAsker(&asker); }
    // The asker is a member of this object, so the pointer handed out in initTestCase() must be
    // withdrawn before the object goes away.
    void cleanupTestCase() { gui::setAsker(nullptr); }
    void init()
    {
        // Qt Test calls init() before each test function and again before each data row. That is
        // why okRefuses() can expect exactly one question per row, and why a file name scripted by
        // one test cannot answer the chooser of the next.
        asker.asked.clear();
        asker.folderName.clear();
        asker.saveName.clear();
    }

    void analysisDefaults_data();
    void analysisDefaults();
    void analysisTitles();
    void windowsWithoutParameters();
    void recurrenceSizesEndInAnEmptyItemThatCaptionsReset();
    void stftDetrend_data();
    void stftDetrend();
    void superletFields();
    void oneOutputStaysOn();
    void folderChooser();
    void okRefuses_data();
    void okRefuses();
    void cancelGivesNothing();
    void whatsThisOpensReference();

    void tableDefaults();
    void tableSuffix_data();
    void tableSuffix();
    void tableRefusesUnknownFileType();
    void rawDefaults();
    void rawColumnsAndChoices();
    void rawTypeRewritesName_data();
    void rawTypeRewritesName();
    void rawChoosers();

    void queryCompleterAndColumns();
    void screenshots();

private:
    // An empty folderName or saveName plays the user cancelling the chooser. The object must
    // outlive the dialogs that ask through it, which holds because they are local to the test
    // functions.
    test::ScriptedAsker asker;
};

// The texts must match to the character, key order included. Note the types: nfft, nperseg and ds
// print as numbers, while pixel prints as '0' in quotes because it is handed on as text.
void ToolboxDialogsTest::analysisDefaults_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    // The four entries that open the dictionary of all four dialogs. The folder reads '/tmp'
    // because analysisDefaults() passes that to makeAnalysis(); the two must change together.
    const QString head = "{'input': 0, 'tofigure': True, 'tofile': True, 'folder': '/tmp', ";
    QTest::newRow("psd") << "psd"
                         << head + "'suffix': '.mat', 'psdprops': {'window': 'hann', 'nfft': 256, "
                                   "'detrend': 'constant', 'scaling': 'density'}}";
    QTest::newRow("stft") << "stft"
                          << head + "'suffix': '.mat', 'stftparm': {'window': 'hann', "
                                    "'nperseg': 256, 'detrend': 'constant'}}";
    QTest::newRow("superlets")
        << "superlets"
        << head + "'suffix': '.mat', 'superletsparm': {'ds': 1000, 'endfs': 1000, 'basenorm': "
                  "True, 'adaptive': True, 'order_max': 30, 'order_min': 1, 'c_1': 5}}";
    QTest::newRow("rcplot") << "rcplot" << head + "'suffix': '.mat', 'plotparm': {'pixel': '0'}}";
}

// The same text is expected twice, straight from getparm() and again from getValue() after OK, so
// accepting untouched defaults must neither alter the dictionary nor raise a question.
void ToolboxDialogsTest::analysisDefaults()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    auto d = makeAnalysis(kind, "/tmp");
    QCOMPARE(repr(d->getparm()), expected);
    // Each call builds a fresh dictionary.
    ValueDict a = d->getparm();
    // If the dictionaries shared storage, the next getparm() would print 'input': 3 instead of
    // 'input': 0.
    a.set("input", Value(3));
    QCOMPARE(repr(d->getparm()), expected);
    pressLater(d.get(), QDialogButtonBox::Ok);
    // The result is empty after a cancel or a refusal. QVERIFY leaves the test when it fails, so
    // the dereference below is reached only with a value present.
    const auto got = d->getValue();
    QVERIFY(got);
    QCOMPARE(repr(*got), expected);
    QVERIFY(asker.asked.isEmpty());
}

void ToolboxDialogsTest::analysisTitles()
{
    QCOMPARE(makeAnalysis("psd", "")->windowTitle(), QStringLiteral("PSD Analysis Setup"));
    QCOMPARE(makeAnalysis("stft", "")->windowTitle(), QStringLiteral("STFT Analysis Setup"));
    QCOMPARE(makeAnalysis("superlets", "")->windowTitle(),
             QStringLiteral("Superlets Analysis Setup"));
    QCOMPARE(makeAnalysis("rcplot", "")->windowTitle(), QStringLiteral("Recurrence Plot Setup"));
    // Constructing the dialog must leave it non-modal; a modality set in the form or the
    // constructor would show up here.
    QCOMPARE(makeAnalysis("rcplot", "")->windowModality(), Qt::NonModal);
}

// The form itself leaves this combo box without items, so what is read here was put in by the
// dialog class. The comparison with periodogramWindows() covers both the names and their order.
void ToolboxDialogsTest::windowsWithoutParameters()
{
    STFTparmEditerDialog d(nullptr, "/tmp");
    QComboBox *box = d.ui->comboBox_window;
    QStringList names;
    for (int i = 0; i < box->count(); ++i)
        names << box->itemText(i);
    // The parameter-free windows of the periodogram dialog, hann current; no "hanning",
    // which the reference library no longer knows.
    QCOMPARE(names, toolwidget::periodogramWindows());
    // These checks look at the shared list itself: had it lost boxcar or gained kaiser, the dialog
    // would still equal it and the comparison above would pass.
    QVERIFY(names.contains("hann") && names.contains("boxcar") && names.contains("blackman"));
    QVERIFY(!names.contains("hanning"));
    QVERIFY(!names.contains("kaiser") && !names.contains("gaussian"));
    QCOMPARE(box->currentText(), QStringLiteral("hann"));
    PsdpropsEditerDialog p(nullptr, "/tmp");
    QCOMPARE(p.ui->comboBox_window->count(), box->count());
}

// Eight sizes, the last one empty; the captions set it again, untranslated, on every pass.
void ToolboxDialogsTest::recurrenceSizesEndInAnEmptyItemThatCaptionsReset()
{
    // The form is set up on a plain QDialog, without the editor class, so that retranslateUi() can
    // be called directly and nothing else touches the items.
    QDialog d;
    Ui::Dialogrcplot ui;
    ui.setupUi(&d);
    QCOMPARE(ui.comboBox_window->count(), 8);
    QCOMPARE(ui.comboBox_window->itemText(6), QStringLiteral("4096"));
    // The marker makes the reset visible. Had retranslateUi() skipped item 7, the text would still
    // read "stale" afterwards, whereas an item that was empty all along would prove nothing.
    ui.comboBox_window->setItemText(7, QStringLiteral("stale"));
    ui.retranslateUi(&d);
    QCOMPARE(ui.comboBox_window->itemText(7), QString());
}

// The index follows the items constant, linear, False. The expected texts carry the quotes of a
// string, so the last row tells the boolean False from the string 'False'.
void ToolboxDialogsTest::stftDetrend_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");
    QTest::newRow("constant") << 0 << "'constant'";
    QTest::newRow("linear") << 1 << "'linear'";
    QTest::newRow("False is the boolean") << 2 << "False";
}

void ToolboxDialogsTest::stftDetrend()
{
    QFETCH(int, index);
    QFETCH(QString, expected);
    STFTparmEditerDialog d(nullptr, "/tmp");
    d.ui->comboBox_detrend->setCurrentIndex(index);
    // The inner dictionary is held by value, because the outer one returned by getparm() is a
    // temporary that is gone after this statement.
    const ValueDict p = d.getparm().at("stftparm").dict();
    QCOMPARE(QString::fromStdString(p.at("detrend").repr()), expected);
}

// The numbers are chosen to differ from the defaults and from each other (500, 2000, 3, 7), so two
// fields mapped to the wrong keys would show. basenorm and c_1 stay untouched and must keep True
// and 5.
void ToolboxDialogsTest::superletFields()
{
    SuperletsparmEditerDialog d(nullptr, "/tmp");
    d.ui->lineEdit_ds->setText("500");
    d.ui->lineEdit_endfs->setText("2000");
    d.ui->spinBox_order_min->setValue(3);
    d.ui->spinBox_order_max->setValue(7);
    d.ui->checkBox_adaptive->setChecked(false);
    // Index 3 of .mat, .csv, .npy, .xlsx, hence '.xlsx' below. The input combo box, in contrast,
    // is handed on as its index, 2, and not as its text.
    d.ui->comboBox_suffix->setCurrentIndex(3);
    d.ui->comboBox_input->setCurrentIndex(2);
    QCOMPARE(repr(d.getparm()),
             QStringLiteral("{'input': 2, 'tofigure': True, 'tofile': True, 'folder': '/tmp', "
                            "'suffix': '.xlsx', 'superletsparm': {'ds': 500, 'endfs': 2000, "
                            "'basenorm': True, 'adaptive': False, 'order_max': 7, "
                            "'order_min': 3, 'c_1': 5}}"));
    // Letters never reach the number fields.
    d.ui->lineEdit_ds->clear();
    // Key clicks go through the same input checks as a user's typing, which setText() would
    // bypass. Of "12ab3" the two letters are dropped and 123 remains.
    QTest::keyClicks(d.ui->lineEdit_ds, "12ab3");
    QCOMPARE(d.ui->lineEdit_ds->text(), QStringLiteral("123"));
    QCOMPARE(d.ui->spinBox_order_c1->maximum(), 99);
}

// Both boxes start checked. Clearing Figure leaves Result Data alone; clearing that one switches
// Figure back on; clearing Figure once more must not leave it off. An analysis therefore has at
// least one output at each step.
void ToolboxDialogsTest::oneOutputStaysOn()
{
    for (const QString kind : {"psd", "stft", "superlets", "rcplot"}) {
        auto d = makeAnalysis(kind, "/tmp");
        auto *figure = d->findChild<QCheckBox *>("checkBox");
        auto *data = d->findChild<QCheckBox *>("checkBox_2");
        figure->setChecked(false);
        QVERIFY(!figure->isChecked());
        QVERIFY(data->isChecked());
        data->setChecked(false);
        QVERIFY2(figure->isChecked(), qPrintable(kind));
        QVERIFY(!data->isChecked());
        // Figure alone may not be cleared either.
        figure->setChecked(false);
        QVERIFY(figure->isChecked());
    }
}

void ToolboxDialogsTest::folderChooser()
{
    for (const QString kind : {"psd", "stft", "superlets", "rcplot"}) {
        auto d = makeAnalysis(kind, "/tmp");
        auto *button = d->findChild<QToolButton *>("toolButton");
        auto *folder = d->findChild<QLineEdit *>("lineEdit");
        // This value differs from the initial /tmp, so the cancelled second click also shows that
        // the chosen folder is kept and the original one does not come back.
        asker.folderName = "/out";
        button->click();
        QCOMPARE(folder->text(), QStringLiteral("/out"));
        asker.folderName.clear(); // cancelled
        button->click();
        QCOMPARE(folder->text(), QStringLiteral("/out"));
    }
}

// The field column holds an object name, and value is text that okRefuses() converts to suit the
// widget: the text of a line edit, the number of a spin box or the index of a combo box. The last
// column is a word the message must contain.
void ToolboxDialogsTest::okRefuses_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("named");
    QTest::newRow("empty nfft") << "psd"
                                << "lineEdit_nfft"
                                << ""
                                << "nfft";
    QTest::newRow("zero nfft") << "psd"
                               << "lineEdit_nfft"
                               << "0"
                               << "nfft";
    QTest::newRow("sign only nperseg") << "stft"
                                       << "lineEdit_nperseg"
                                       << "-"
                                       << "nperseg";
    QTest::newRow("negative nperseg") << "stft"
                                      << "lineEdit_nperseg"
                                      << "-5"
                                      << "nperseg";
    QTest::newRow("empty ds") << "superlets"
                              << "lineEdit_ds"
                              << ""
                              << "ds";
    QTest::newRow("zero endfs") << "superlets"
                                << "lineEdit_endfs"
                                << "0"
                                << "endfs";
    // 31 lies within the spin box range of 1 to 99 and is one more than the default order_max of
    // 30, so nothing but the comparison of the two orders can refuse it.
    QTest::newRow("order_min above order_max") << "superlets"
                                               << "spinBox_order_min"
                                               << "31"
                                               << "order_min";
    // Index 7 is the empty eighth item of the pixel list.
    QTest::newRow("empty pixel") << "rcplot"
                                 << "comboBox_window"
                                 << "7"
                                 << "pixel";
    // The two folder rows rely on Result Data being checked by default, as they concern a folder
    // that data is to be written to.
    QTest::newRow("data without folder") << "stft"
                                         << "lineEdit"
                                         << ""
                                         << "folder";
    // A relative name, so no entry called x,y may exist in the directory the test runs in. Here
    // the message has to quote the folder itself and not a field name.
    QTest::newRow("data into a missing folder") << "psd"
                                                << "lineEdit"
                                                << "x,y"
                                                << "x,y";
}

// The refusal is checked twice: problem() must name the culprit when asked directly, and pressing
// OK must show a message that names it and yield no value.
void ToolboxDialogsTest::okRefuses()
{
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, named);
    auto d = makeAnalysis(kind, "/tmp");
    QWidget *w = d->findChild<QWidget *>(field);
    QVERIFY(w);
    // setText() is not held back by an input validator, which lets rows plant text such as a lone
    // minus sign. The casts below pick the setter by widget class; a field of another class would
    // be left unchanged.
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(value);
    else if (auto *s = qobject_cast<QSpinBox *>(w))
        s->setValue(value.toInt());
    else if (auto *c = qobject_cast<QComboBox *>(w))
        c->setCurrentIndex(value.toInt());
    QVERIFY(d->problem().contains(named));
    pressLater(d.get(), QDialogButtonBox::Ok);
    QVERIFY(!d->getValue());
    // One message for the refused OK and none for the closing reject() that pressLater() adds
    // afterwards.
    QCOMPARE(asker.asked.size(), 1);
    QVERIFY2(asker.asked.first().contains(named), qPrintable(asker.asked.first()));
}

void ToolboxDialogsTest::cancelGivesNothing()
{
    for (const QString kind : {"psd", "stft", "superlets", "rcplot"}) {
        auto d = makeAnalysis(kind, "/tmp");
        pressLater(d.get(), QDialogButtonBox::Cancel);
        QVERIFY(!d->getValue());
    }
    ExportTableDialog t(nullptr, "/tmp");
    pressLater(&t, QDialogButtonBox::Cancel);
    QVERIFY(!t.getValue());
    ExportRawdataDialog r(nullptr, "/tmp");
    pressLater(&r, QDialogButtonBox::Cancel);
    QVERIFY(!r.getValue());
}

void ToolboxDialogsTest::whatsThisOpensReference()
{
    QList<QUrl> opened;
    // The opener belongs to the class and not to one dialog, so it is set before the dialog is
    // built and receives the address in place of a browser.
    TimeFrequencyDialog::setHelpOpener([&](const QUrl &u) { opened << u; });
    auto d = makeAnalysis("superlets", "/tmp");
    QEvent enter(QEvent::EnterWhatsThisMode);
    // sendEvent() delivers the event before it returns, so the list can be read on the next line
    // without running an event loop.
    QCoreApplication::sendEvent(d.get(), &enter);
    QCOMPARE(opened, QList<QUrl>{TimeFrequencyDialog::helpUrl()});
    QVERIFY(TimeFrequencyDialog::helpUrl().toString().contains("periodogram"));
    QEvent other(QEvent::WindowActivate);
    QCoreApplication::sendEvent(d.get(), &other);
    QCOMPARE(opened.size(), 1);
    // The opener above refers to the local list and would outlive it, hence the replacement that
    // does nothing.
    TimeFrequencyDialog::setHelpOpener([](const QUrl &) {});
}

void ToolboxDialogsTest::tableDefaults()
{
    ExportTableDialog d(nullptr, "/home/u");
    QCOMPARE(d.windowTitle(), QStringLiteral("Export Result Table"));
    QVERIFY(d.ui->lineEdit->isReadOnly());
    QCOMPARE(repr(d.getparm()),
             QStringLiteral("{'target': 'app', 'path': '/home/u/untitled.csv', 'suffix': '.csv'}"));
    // A folder that already ends in a slash must not give a doubled one: "/home/u/" and "/home/u"
    // lead to the same path.
    ExportTableDialog slash(nullptr, "/home/u/");
    QCOMPARE(slash.ui->lineEdit->text(), QStringLiteral("/home/u/untitled.csv"));
    // The chooser replaces the path; cancelling it keeps the old one.
    asker.saveName = "/x/result.xlsx";
    d.ui->toolButton->click();
    d.ui->radioButton_2->setChecked(true);
    asker.saveName.clear();
    d.ui->toolButton->click();
    pressLater(&d, QDialogButtonBox::Ok);
    const auto got = d.getValue();
    QVERIFY(got);
    QCOMPARE(repr(*got),
             QStringLiteral("{'target': 'file', 'path': '/x/result.xlsx', 'suffix': '.xlsx'}"));
}

// The suffix runs from the last dot of the last path part, dot included. A dot that starts the
// name does not count, so "/x/.csv" has none, and neither does one in a folder: in C:\a.b\result
// the only dot comes before the last separator. Both slash kinds separate.
void ToolboxDialogsTest::tableSuffix_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("plain") << "/x/result.csv"
                           << ".csv";
    QTest::newRow("none") << "/x/result"
                          << "";
    QTest::newRow("leading dot only") << "/x/.csv"
                                      << "";
    QTest::newRow("dot in folder") << "C:\\a.b\\result"
                                   << "";
    QTest::newRow("two dots") << "/x/a.tar.mat"
                              << ".mat";
    QTest::newRow("windows") << "C:\\data\\t.xlsx"
                             << ".xlsx";
}

void ToolboxDialogsTest::tableSuffix()
{
    QFETCH(QString, path);
    QFETCH(QString, suffix);
    QCOMPARE(pathSuffix(path), suffix);
}

// The same path is accepted or refused depending on the target, so the path must be judged when OK
// is pressed and not when it is chosen.
void ToolboxDialogsTest::tableRefusesUnknownFileType()
{
    ExportTableDialog d(nullptr, "/tmp");
    asker.saveName = "/x/result.docx";
    d.ui->toolButton->click();
    // The workspace does not care about the path.
    QVERIFY(d.problem().isEmpty());
    d.ui->radioButton_2->setChecked(true);
    QVERIFY(d.problem().contains("result.docx"));
    pressLater(&d, QDialogButtonBox::Ok);
    QVERIFY(!d.getValue());
    QCOMPARE(asker.asked.size(), 1);
}

void ToolboxDialogsTest::rawDefaults()
{
    ExportRawdataDialog d(nullptr, "/tmp");
    QCOMPARE(d.windowTitle(), QStringLiteral("Export Rawdata"));
    QCOMPARE(d.ui->comboBox->count(), 4);
    // The signal choice starts enabled although "Single File" is checked.
    QVERIFY(d.ui->radioButton_s3->isEnabled());
    pressLater(&d, QDialogButtonBox::Ok);
    const auto got = d.getValue();
    QVERIFY(got);
    // The entry sel holds the object name of the chosen radio button, so renaming that widget in
    // the form changes the exported dictionary. The 1 in datasource stands for the raw data box,
    // which the form shows checked and disabled.
    QCOMPARE(repr(*got), QStringLiteral("{'datasource': [1], 'savetype': 's', 'folder': '/tmp', "
                                        "'filename': 'untitled.mat', 'sel': 'radioButton_s1', "
                                        "'suffix': '.mat'}"));
    // A typed folder that does not exist is refused before anything is written.
    d.ui->lineEdit->setText("x,y");
    QVERIFY(d.problem().contains("'x,y' does not exist"));
}

// The time box adds 0 and the fit box adds 2 around the fixed 1, in ascending order. The choice
// among the three signal buttons must survive switching between separate files and a single file,
// even while those buttons are disabled.
void ToolboxDialogsTest::rawColumnsAndChoices()
{
    ExportRawdataDialog d(nullptr, "/tmp");
    d.ui->checkBox->setChecked(true);
    QCOMPARE(QString::fromStdString(d.getparm().at("datasource").repr()), QStringLiteral("[0, 1]"));
    d.ui->checkBox_2->setChecked(true);
    QCOMPARE(QString::fromStdString(d.getparm().at("datasource").repr()),
             QStringLiteral("[0, 1, 2]"));
    d.ui->radioButton_s3->click();
    QCOMPARE(d.getparm().at("sel").text(), std::string("radioButton_s3"));
    d.ui->radioButton_2->click();
    QVERIFY(d.ui->radioButton_s1->isEnabled());
    QCOMPARE(d.getparm().at("savetype").text(), std::string("m"));
    d.ui->radioButton->click();
    QVERIFY(!d.ui->radioButton_s1->isEnabled());
    // A disabled choice still counts.
    QCOMPARE(d.getparm().at("sel").text(), std::string("radioButton_s3"));
}

// The last four characters give way to the new extension, whatever they are: untitled.mat becomes
// untitled + .csv, result becomes re + .csv, and ab has nothing left in front of .npy.
void ToolboxDialogsTest::rawTypeRewritesName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected");
    QTest::newRow("untitled") << "untitled.mat" << 1 << "untitled.csv";
    QTest::newRow("no extension") << "result" << 1 << "re.csv";
    QTest::newRow("short") << "ab" << 3 << ".npy";
}

void ToolboxDialogsTest::rawTypeRewritesName()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(QString, expected);
    ExportRawdataDialog d(nullptr, "/tmp");
    d.ui->lineEdit_2->setText(name);
    // A combo box reports a change only when the index really differs, so the rows pick types
    // other than the initial .mat.
    d.ui->comboBox->setCurrentIndex(type);
    QCOMPARE(d.ui->lineEdit_2->text(), expected);
}

// With a single file the button asks for a file name, and the answer is split into folder, name
// and type. With separate files it asks for a folder. The steps build on each other, so their
// order matters.
void ToolboxDialogsTest::rawChoosers()
{
    ExportRawdataDialog d(nullptr, "/tmp");
    asker.saveName = "/x/y/data.csv";
    d.ui->toolButton->click();
    QCOMPARE(d.ui->lineEdit->text(), QStringLiteral("/x/y"));
    QCOMPARE(d.ui->lineEdit_2->text(), QStringLiteral("data.csv"));
    QCOMPARE(d.ui->comboBox->currentText(), QStringLiteral(".csv"));
    asker.saveName = "/x/z/data.xlsx"; // no such entry: the type stays
    d.ui->toolButton->click();
    QCOMPARE(d.ui->lineEdit_2->text(), QStringLiteral("data.xlsx"));
    QCOMPARE(d.ui->comboBox->currentText(), QStringLiteral(".csv"));
    asker.saveName.clear();
    d.ui->toolButton->click();
    QCOMPARE(d.ui->lineEdit->text(), QStringLiteral("/x/z"));
    // Separate files: the folder chooser sets only the folder.
    d.ui->radioButton_2->click();
    asker.folderName = "/sep";
    d.ui->toolButton->click();
    QCOMPARE(d.ui->lineEdit->text(), QStringLiteral("/sep"));
    QCOMPARE(d.ui->lineEdit_2->text(), QStringLiteral("data.xlsx"));
    asker.folderName.clear();
    d.ui->toolButton->click();
    QCOMPARE(d.ui->lineEdit->text(), QStringLiteral("/sep"));
}

void ToolboxDialogsTest::queryCompleterAndColumns()
{
    Rowquerydailog d(nullptr, "Data Query");
    QCOMPARE(d.windowTitle(), QStringLiteral("Data Query"));
    // The dialog gives the line edit a name other than the form's lineEdit, so it is reached here
    // through ui and not by looking up that name.
    QCOMPARE(d.ui->lineEdit->objectName(), QStringLiteral("querylineEdit"));
    QVERIFY(d.ui->lineEdit->isClearButtonEnabled());
    QCOMPARE(d.ui->lineEdit->completer(), d.linecompleter);
    QCOMPARE(d.linecompleter->filterMode(), Qt::MatchContains);
    QStringList vars;
    for (QAction *a : d.varmenu->actions())
        vars << a->text();
    QCOMPARE(vars, Rowquerydailog::eventColumns());
    QCOMPARE(vars.size(), 10);
    QCOMPARE(vars.last(), QStringLiteral("marker"));
    // "os" matches inside names, in the list's order; no column name is offered.
    d.linecompleter->setCompletionPrefix("os");
    QStringList offered;
    // setCurrentRow() returns false for a row past the last match, which ends the loop.
    for (int i = 0; d.linecompleter->setCurrentRow(i); ++i)
        offered << d.linecompleter->currentCompletion();
    QCOMPARE(offered, (QStringList{"cos", "cosh", "arccos", "arccosh"}));
    // "Curr" would match the column Current if columns were in the completer's list; no match
    // shows that they are offered by the menu alone.
    d.linecompleter->setCompletionPrefix("Curr");
    QCOMPARE(d.linecompleter->completionCount(), 0);
    d.varmenu->actions().at(1)->trigger();
    QCOMPARE(d.ui->lineEdit->text(), QStringLiteral("Current"));
    // The function is added right behind the text already there, with no separator: Current
    // followed by sin() gives Currentsin().
    d.funmenu->actions().at(0)->trigger();
    QCOMPARE(d.ui->lineEdit->text(), QStringLiteral("Currentsin()"));
}

// With ORVANE_SCREENSHOT_DIR set, each dialog as it opens, to look at.
void ToolboxDialogsTest::screenshots()
{
    const QString out = QString::fromLocal8Bit(qgetenv("ORVANE_SCREENSHOT_DIR"));
    if (out.isEmpty())
        QSKIP("no ORVANE_SCREENSHOT_DIR");
    // Owning pointers to QDialog let the different dialog classes share one list, and keep each
    // dialog alive until the function ends.
    std::vector<std::pair<QString, std::unique_ptr<QDialog>>> dialogs;
    for (const QString kind : {"psd", "stft", "superlets", "rcplot"})
        dialogs.emplace_back(kind, makeAnalysis(kind, "/home/u/work"));
    dialogs.emplace_back("table", std::make_unique<ExportTableDialog>(nullptr, "/home/u/work"));
    dialogs.emplace_back("raw", std::make_unique<ExportRawdataDialog>(nullptr, "/home/u/work"));
    dialogs.emplace_back("query", std::make_unique<Rowquerydailog>(nullptr, "Data Query"));
    for (auto &[name, d] : dialogs) {
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        // The directory must exist beforehand, as saving a pixmap does not create it. The wait
        // above makes sure the window has been shown and laid out before it is grabbed.
        d->grab().save(out + "/dialog_" + name + ".png");
    }
}

// The class is declared in a source file and not in a header, so the moc output has to be included
// after it, as done below.
ORVANE_QTEST_MAIN(ToolboxDialogsTest)
#include "toolboxdialogs_test.moc"
