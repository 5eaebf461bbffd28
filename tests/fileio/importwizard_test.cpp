// The import page as its form lays it out, and the wizard that reads text through it.
#include "fileio/importwizard.h"
#include "support/qtestmain.h"
#include "widget/basewidget/asker.h"

#include "ui_importform.h"

#include "support/testsupport.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvane::fileio;

class ImportWizardTest : public QObject {
    Q_OBJECT
private slots:
    void formHasItsCaptionsAndStartState();
    void hostNameIsKept();
    void optionsReachTheParserAndThePreview();
    void badOptionsAreReportedNotThrown();
    void previewTabShowsTheTableWhenChosen();
    void okAfterPreviewKeepsThePreviewedTable();
    void aFailedOkIsToldThroughTheAsker();
    void theRawPageEndsOnAWholeCharacter();
    void theRawPageCutsLongLines();
    void separatorAndTitleFollowTheFile();
    void textThatIsNotUtf8IsOfferedItsEncoding();
    void screenshot();

private:
    QString writeText(const QByteArray &text, const QString &name = "t.txt")
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }
    QTemporaryDir m_dir;
};

void ImportWizardTest::formHasItsCaptionsAndStartState()
{
    QWidget host;
    Ui::Form_imwia ui;
    ui.setupUi(&host);
    QCOMPARE(host.objectName(), QString("Form_imwia"));
    QCOMPARE(host.size(), QSize(446, 531));
    QCOMPARE(host.windowTitle(), QString("Form"));
    QCOMPARE(ui.tabWidget->count(), 2);
    QCOMPARE(ui.tabWidget->tabText(0), QString("Raw Text"));
    QCOMPARE(ui.tabWidget->tabText(1), QString("Preview"));
    QCOMPARE(ui.tabWidget->currentIndex(), 0);
    QVERIFY(!ui.tabWidget->usesScrollButtons());
    QVERIFY(ui.colrbt3->isChecked() && !ui.colrbt1->isChecked() && !ui.colrbt2->isChecked());
    QVERIFY(ui.rowrbt1->isChecked() && !ui.rowrbt2->isChecked());
    QVERIFY(ui.lineEdit_othercol->isEnabled());
    QVERIFY(!ui.lineEdit_otherrow->isEnabled());
    QCOMPARE(ui.lineEdit_othercol->text(), QString(","));
    QCOMPARE(ui.lineEdit_otherrow->text(), QString(";"));
    QCOMPARE(ui.lineEdit_skiprow->text(), QString("0"));
    QCOMPARE(ui.lineEdit_comma->text(), QString("#"));
    QCOMPARE(ui.label_7->text(), QString("skipFooter"));
    QCOMPARE(ui.pbt_pre->text(), QString("Up"));
    QCOMPARE(ui.lineEdit_othercol->maximumWidth(), 30);
    QCOMPARE(ui.lineEdit_skiprow->maximumSize(), QSize(30, 25));
    QVERIFY(ui.textEdit->isReadOnly());
    QCOMPARE(ui.buttonGroup->buttons().size(), 3);
    QCOMPARE(ui.buttonGroup2->buttons().size(), 2);
    // The two groups are independent, each exclusive.
    ui.colrbt1->setChecked(true);
    QVERIFY(!ui.colrbt3->isChecked());
    QVERIFY(ui.rowrbt1->isChecked());
    // Retranslating puts the default option texts back.
    ui.lineEdit_skiprow->setText("7");
    ui.retranslateUi(&host);
    QCOMPARE(ui.lineEdit_skiprow->text(), QString("0"));
    QVERIFY(ui.colrbt1->isChecked());
}

void ImportWizardTest::hostNameIsKept()
{
    QWidget host;
    host.setObjectName("mine");
    Ui::Form_imwia ui;
    ui.setupUi(&host);
    QCOMPARE(host.objectName(), QString("mine"));
}

void ImportWizardTest::optionsReachTheParserAndThePreview()
{
    ImportWizard w(nullptr, writeText("note\n# comment\nx y\n1 2\n3 4\nend\n"));
    auto *ui = w.form();
    QVERIFY(ui->textEdit->toPlainText().startsWith("note"));
    ui->colrbt2->setChecked(true);
    QVERIFY(!ui->lineEdit_othercol->isEnabled()); // the host ties the edit to "other"
    ui->lineEdit_skiprow->setText("1");
    ui->lineEdit_skipfoot->setText("1");
    QVERIFY2(w.preview(), qPrintable(w.lastError()));
    QCOMPARE(ui->tabWidget->currentIndex(), 1);
    const auto &t = *w.table();
    QCOMPARE(t.columnCount(), size_t(2));
    QCOMPARE(t.rowCount(), size_t(2));
    QCOMPARE(QString::fromStdString(t.columnAt(1).dtypeName()), QString("int64"));
    QCOMPARE(ui->tableView->model()->rowCount(), 2);
    QCOMPARE(ui->tableView->model()->data(ui->tableView->model()->index(1, 1)).toString(),
             QString("4"));
    QCOMPARE(ui->tableView->model()->headerData(1, Qt::Horizontal).toString(), QString("y\nint64"));
    ui->rowrbt2->setChecked(true);
    QVERIFY(ui->lineEdit_otherrow->isEnabled());
    QTest::mouseClick(ui->pbt_pre, Qt::LeftButton);
    QCOMPARE(ui->tabWidget->currentIndex(), 0);
}

void ImportWizardTest::badOptionsAreReportedNotThrown()
{
    ImportWizard w(nullptr, writeText("a,b\n1,2\n"));
    w.form()->lineEdit_header->setText("x");
    QVERIFY(!w.preview());
    QVERIFY(w.lastError().contains("header"));
    w.form()->lineEdit_header->setText("0");
    w.form()->lineEdit_othercol->setText(";;");
    QVERIFY(!w.preview());
    QVERIFY(w.lastError().contains("Column separator"));
}

// Choosing the Preview tab reads the table with the options as they stand, without Next.
void ImportWizardTest::previewTabShowsTheTableWhenChosen()
{
    ImportWizard w(nullptr, writeText("a,b\n1,2\n3,4\n"));
    auto *ui = w.form();
    QCOMPARE(ui->tableView->model()->rowCount(), 0);
    ui->tabWidget->setCurrentIndex(1);
    QCOMPARE(ui->tableView->model()->rowCount(), 2);
    QCOMPARE(ui->tableView->model()->columnCount(), 2);
    QVERIFY(w.table());
    // Changed options show on the next visit of the tab.
    ui->tabWidget->setCurrentIndex(0);
    ui->lineEdit_skipfoot->setText("1");
    ui->tabWidget->setCurrentIndex(1);
    QCOMPARE(ui->tableView->model()->rowCount(), 1);
}

// A large file read twice leaves the first table's memory with the process: OK after Preview
// hands over the table shown, unless an option changed since.
void ImportWizardTest::okAfterPreviewKeepsThePreviewedTable()
{
    struct Case {
        const char *name;
        const char *skipFooter; // set after Preview; nullptr leaves the options alone
        int reads;
        size_t rows;
    };
    for (const Case &c : {Case{"unchanged", nullptr, 1, 2}, Case{"changed", "1", 2, 1}}) {
        ImportWizard w(nullptr, writeText("a,b\n1,2\n3,4\n"));
        QTest::mouseClick(w.form()->pbt_next, Qt::LeftButton);
        QCOMPARE(w.tablesRead(), 1);
        QTest::mouseClick(w.form()->pbt_pre, Qt::LeftButton);
        if (c.skipFooter)
            w.form()->lineEdit_skipfoot->setText(c.skipFooter);
        w.show();
        QTest::mouseClick(w.form()->pbtOK, Qt::LeftButton);
        QVERIFY2(w.result() == QDialog::Accepted, c.name);
        QVERIFY2(w.tablesRead() == c.reads, c.name);
        QVERIFY2(w.table() && w.table()->rowCount() == c.rows, c.name);
    }
}

// The barrier's notice goes to the asker in use; a box of its own would block this run.
void ImportWizardTest::aFailedOkIsToldThroughTheAsker()
{
    struct Recording : orvane::gui::Asker {
        QStringList told;
        QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &title,
                                            const QString &text,
                                            QMessageBox::StandardButtons) override
        {
            told << title + "|" + text;
            return QMessageBox::Ok;
        }
    } asker;
    orvane::gui::setAsker(&asker);
    ImportWizard w(nullptr, writeText("a,b\n1,2\n"));
    w.form()->lineEdit_header->setText("x");
    QTest::mouseClick(w.form()->pbtOK, Qt::LeftButton);
    orvane::gui::setAsker(nullptr);
    QCOMPARE(asker.told.size(), 1);
    QVERIFY(asker.told[0].startsWith("Import|"));
    QVERIFY(asker.told[0].contains("header"));
    QCOMPARE(w.result(), int(QDialog::Rejected));
}

void ImportWizardTest::theRawPageEndsOnAWholeCharacter()
{
    // A large file's head is cut by bytes; a character across the cut is left out whole.
    const QByteArray smile =
        QString(QChar::highSurrogate(0x1F600)).append(QChar::lowSurrogate(0x1F600)).toUtf8();
    for (int before : {1, 2, 3}) {
        QByteArray text;
        while (text.size() < 64 * 1024 - before - 100)
            text += QByteArray(99, 'a') + '\n';
        text += QByteArray(64 * 1024 - before - text.size(), 'a');
        text += smile + "tail\n";
        ImportWizard w(nullptr, writeText(text));
        const QString shown = w.form()->textEdit->toPlainText();
        QVERIFY2(!shown.contains(QChar::ReplacementCharacter), qPrintable(QString::number(before)));
        QCOMPARE(shown.size(), 64 * 1024 - before);
    }
}

// A long line is shown cut, as the view would lay it out whole at every resize: its first
// 1000 characters (never half a pair) and an ellipsis; shorter lines and the table read stay whole.
void ImportWizardTest::theRawPageCutsLongLines()
{
    const QString smile =
        QString(QChar::highSurrogate(0x1F600)).append(QChar::lowSurrogate(0x1F600));
    const QString longLine = QString(5000, 'b');
    const QString exact = QString(1000, 'c');
    const QString across = QString(999, 'd') + smile + "e";
    const QString text = "x,y\n" + longLine + "\n" + exact + "\n" + across + "\n1,2";
    ImportWizard w(nullptr, writeText(text.toUtf8()));
    const QStringList shown = w.form()->textEdit->toPlainText().split('\n');
    const QStringList expected{"x,y", longLine.left(1000) + QChar(0x2026), exact,
                               QString(999, 'd') + QChar(0x2026), "1,2"};
    QCOMPARE(shown, expected);
    QVERIFY2(w.preview(), qPrintable(w.lastError()));
    QCOMPARE(w.table()->rowCount(), size_t(4));
}

// Tab-separated names read as tab-separated on OK; the title names the file, not the form.
void ImportWizardTest::separatorAndTitleFollowTheFile()
{
    for (const QString name : {"t.tsv", "t.TAB", "t.csv"}) {
        const bool tab = !name.endsWith("csv");
        ImportWizard w(nullptr, writeText(tab ? "a\tb\n1\t2\n" : "a,b\n1,2\n", name));
        QCOMPARE(w.form()->colrbt1->isChecked(), tab);
        QCOMPARE(w.form()->lineEdit_othercol->isEnabled(), !tab);
        QVERIFY2(w.preview(), qPrintable(w.lastError()));
        QCOMPARE(w.table()->columnCount(), size_t(2));
        QVERIFY(w.windowTitle() != "Form");
        QVERIFY(w.windowTitle().contains(name));
    }
}

// A GBK or Latin-1 file opens in an encoding that reads it, with a note; the preview is the
// table read_csv(encoding=...) gives, and another choice reads the text again.
void ImportWizardTest::textThatIsNotUtf8IsOfferedItsEncoding()
{
    const QString dataDir = QString::fromStdString(orvane::test::dataPath("fileio/csv/"));
    const struct {
        const char *file, *encoding, *cell;
    } cases[] = {{"gbk.csv", "gb18030", "样品一"}, {"latin1.csv", "latin-1", "naïve"}};
    for (const auto &c : cases) {
        ImportWizard w(nullptr, dataDir + c.file);
        QCOMPARE(w.encodingBox()->currentData().toString(), QString(c.encoding));
        QVERIFY(!w.encodingNote()->isHidden());
        QVERIFY(w.form()->textEdit->toPlainText().contains(QString::fromUtf8(c.cell)));
        QVERIFY2(w.preview(), qPrintable(w.lastError()));
        QCOMPARE(QString::fromStdString(w.table()->columnAt(1).get(1).text()),
                 QString::fromUtf8(c.cell));
    }
    // UTF-8 text is read as such without a note; choosing GBK for it reads the bytes again.
    ImportWizard w(nullptr, writeText("名,v\n电,1\n"));
    QCOMPARE(w.encodingBox()->currentData().toString(), QString("utf-8"));
    QVERIFY(w.encodingNote()->isHidden());
    w.encodingBox()->setCurrentIndex(w.encodingBox()->findData("latin-1"));
    QVERIFY(w.preview());
    QVERIFY(QString::fromStdString(w.table()->columns().at(0).str()) != QString::fromUtf8("名"));
}

void ImportWizardTest::screenshot()
{
    const QByteArray out = qgetenv("ORVANE_SCREENSHOT_DIR");
    if (out.isEmpty())
        QSKIP("set ORVANE_SCREENSHOT_DIR to write the pictures");
    ImportWizard w(nullptr, writeText("time,current,voltage\n0,1.5,100\n1,2.5,100\n2,-3.5,100\n"));
    w.show();
    QTest::qWait(50);
    w.grab().save(QString(out) + "/importwizard_raw.png");
    QVERIFY(w.preview());
    QTest::qWait(50);
    w.grab().save(QString(out) + "/importwizard_preview.png");
}

ORVANE_QTEST_MAIN(ImportWizardTest)
#include "importwizard_test.moc"
