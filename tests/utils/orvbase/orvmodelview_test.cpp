// The item table's widgets: the name editor, the check-box header and the wait dialog.
#include "utils/orvbase/busydialog.h"
#include "utils/orvbase/orvmodel.h"
#include "utils/orvbase/orvmodelview.h"

#include "support/qtestmain.h"
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QValidator>

using namespace orvane;

class OrvModelViewTest : public QObject {
    Q_OBJECT

private:
    // A recording without any sweep is enough here, since these tests read and edit its file name
    // alone.
    static OrvSamDataPtr recording()
    {
        auto rec = std::make_shared<OrvSamData>();
        rec->setFileinfo({{"filename", Value("source.dat")}});
        return rec;
    }

    // A table view over a project whose first folder holds a recording, a workbook and a
    // figure, with our delegate and header installed.
    struct Table {
        // Declared before the view, so it is destroyed after it and the view never outlives its
        // model.
        ORVModel model{"2.4.0"};
        QTableView view;
        // Created without a parent; setHorizontalHeader hands it to the view, which then deletes
        // it. The delegate is a plain member because a view does not own its delegate.
        CheckBoxHeader *header = new CheckBoxHeader();
        ORVDelegate delegate;
        QObject form;
        QObject figure;
        Table()
        {
            model.projectInit();
            model.initviewfolder();
            model.updateviewfolder("Folder1", "Data");
            model.addDataItem(recording());
            // The Table part stays on view when the constructor ends, so row 0 is the new
            // workbook, named Table1. Tests about recordings have to switch back to Data first.
            model.updateviewfolder("Folder1", "Table");
            model.addnewTable();
            view.setModel(&model);
            view.setHorizontalHeader(header);
            view.setItemDelegate(&delegate);
            QObject::connect(header, qOverload<bool>(&CheckBoxHeader::clicked), &model,
                             &ORVModel::headerClick);
            view.resize(600, 200);
            view.show();
        }
        // Makes an editor the way the view would, create first and then fill from the model. The
        // caller owns the result, and it is null if the delegate produced something other than a
        // line edit.
        QLineEdit *editor(int row, int col)
        {
            QWidget *w = delegate.createEditor(view.viewport(), QStyleOptionViewItem(),
                                               model.index(row, col));
            delegate.setEditorData(w, model.index(row, col));
            return qobject_cast<QLineEdit *>(w);
        }
    };

private slots:
    void workbookNamesMustBeIdentifiers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // The rule is that of a program identifier: a leading underscore and later digits pass,
        // while a leading digit, a blank, a hyphen, a point or nothing at all does not.
        QTest::newRow("identifier") << "_run2" << true;
        QTest::newRow("leading digit") << "2run" << false;
        QTest::newRow("blank") << "a b" << false;
        QTest::newRow("hyphen") << "a-b" << false;
        QTest::newRow("point") << "a.b" << false;
        QTest::newRow("empty") << "" << false;
    }
    void workbookNamesMustBeIdentifiers()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        Table t;
        // Declared after the table, so the editor is deleted before the viewport that is its
        // parent and cannot be deleted twice.
        std::unique_ptr<QLineEdit> edit(t.editor(0, 1));
        QVERIFY(edit);
        QCOMPARE(edit->text(), QString("Table1"));
        QVERIFY(edit->validator());
        int pos = 0;
        // validate() takes its text by non-const reference and may change it, so it works on a
        // copy.
        QString s = text;
        // Only Acceptable counts as a yes; a text the validator rates as intermediate is refused
        // like an invalid one.
        QCOMPARE(edit->validator()->validate(s, pos) == QValidator::Acceptable, accepted);
    }

    void otherEditorsStartFromTheStoredValueUnrestricted()
    {
        Table t;
        t.model.updateviewfolder("Folder1", "Data");
        QVERIFY(!(t.model.flags(t.model.index(0, 1)) & Qt::ItemIsEditable));
        // Column 4 of a recording holds the file name, which need not be an identifier:
        // "source.dat" has a point, and a validator like that of the workbook names would refuse
        // it.
        std::unique_ptr<QLineEdit> edit(t.editor(0, 4));
        QVERIFY(edit);
        QCOMPARE(edit->text(), QString("source.dat"));
        QVERIFY(!edit->validator());
        edit->setText("other.dat");
        t.delegate.setModelData(edit.get(), &t.model, t.model.index(0, 4));
        QCOMPARE(t.model.data(t.model.index(0, 4)).toString(), QString("other.dat"));
    }

    void committingANameRenamesTheWorkbook()
    {
        Table t;
        std::unique_ptr<QLineEdit> edit(t.editor(0, 1));
        edit->setText("events");
        // The delegate passes the text on to the model, so this takes the model's own renaming
        // path.
        t.delegate.setModelData(edit.get(), &t.model, t.model.index(0, 1));
        QCOMPARE(t.model.vieweditemnames(), std::vector<std::string>{"events"});
    }

    void headerBoxChecksEveryRow()
    {
        Table t;
        // Painting sets the header's _y_offset, so the window has to be up before the click
        // positions are worked out from it.
        QVERIFY(QTest::qWaitForWindowExposed(&t.view));
        QSignalSpy spy(t.header, qOverload<bool>(&CheckBoxHeader::clicked));
        const int x = t.header->sectionPosition(0);
        const int yMid = t.header->_y_offset + 12;
        QTest::mouseClick(t.header->viewport(), Qt::LeftButton, {}, QPoint(x + 10, yMid));
        // One click gives one signal, and the connection made in Table's constructor turns it into
        // checks on the rows.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.last().at(0).toBool(), true);
        QCOMPARE(t.model.checkitemindexs(), std::vector<int>{0});
        // The right button works like the left one, and this second click switches the box off
        // again.
        QTest::mouseClick(t.header->viewport(), Qt::RightButton, {}, QPoint(x + 10, yMid));
        QCOMPARE(spy.last().at(0).toBool(), false);
        QVERIFY(t.model.checkitemindexs().empty());
        // The border lines, beside the box and other sections are no hit.
        for (const QPoint p :
             {QPoint(x + 3, yMid), QPoint(x + 28, yMid), QPoint(x + 10, t.header->_y_offset),
              QPoint(t.header->sectionPosition(2) + 10, yMid)})
            QTest::mouseClick(t.header->viewport(), Qt::LeftButton, {}, p);
        // The count is still that of the two hits, so none of the four misses sent a signal or
        // changed the box.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(t.header->isOn, false);
    }

    void headerBoxOffsetFollowsTheSectionHeight()
    {
        // A header that was never painted still has the offset 0.
        QCOMPARE(CheckBoxHeader()._y_offset, 0);
        Table t;
        // Offsets follow from the height and are negative for a low section: 20 gives -2 and 30
        // gives 2. Hit testing moves along with them.
        for (const auto &[height, offset] : {std::pair(20, -2), std::pair(30, 2)}) {
            t.header->setFixedHeight(height);
            t.view.grab(); // paints every section
            QCOMPARE(t.header->_y_offset, offset);
        }
    }

    void waitDialogAnswersOnceAndDeletesItself_data()
    {
        // The number selects the way of closing in the test below: 0 and 1 press buttons, 2 sends
        // Escape, and 3 closes the window.
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("expected");
        QTest::newRow("OK") << 0 << true;
        QTest::newRow("Cancel") << 1 << false;
        QTest::newRow("Escape") << 2 << false;
        QTest::newRow("close button") << 3 << false;
    }
    void waitDialogAnswersOnceAndDeletesItself()
    {
        QFETCH(int, how);
        QFETCH(bool, expected);
        // The dialog deletes itself, so it is made with new and watched through a QPointer, which
        // turns null once it is gone.
        QPointer<WaitDialog> dialog = new WaitDialog("Wait draw the trend line");
        QCOMPARE(dialog->text(), QString("Wait draw the trend line"));
        QCOMPARE(dialog->windowModality(), Qt::NonModal);
        QSignalSpy spy(dialog.data(), &WaitDialog::applysignal);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto *box = dialog->findChild<QDialogButtonBox *>("buttonBox");
        QVERIFY(box);
        if (how == 0)
            box->button(QDialogButtonBox::Ok)->click();
        else if (how == 1)
            box->button(QDialogButtonBox::Cancel)->click();
        else if (how == 2)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();
        // Pressing a button also closes the dialog, and that must not send a second answer: OK
        // gives a single true with no false after it.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), expected);
        // The deletion runs later from the event loop, so the check has to wait for it.
        QTRY_VERIFY(dialog.isNull());
    }

    void waitDialogKeepsItsSizeLimits()
    {
        // 200 letters are far wider than the box, yet the text neither wraps nor stretches the
        // dialog past 300 pixels.
        WaitDialog dialog(QString(200, 'x'));
        QCOMPARE(dialog.minimumSize(), QSize(200, 84));
        QCOMPARE(dialog.maximumSize(), QSize(300, 84));
        QVERIFY(!dialog.findChild<QLabel *>("label")->wordWrap());
        // This dialog lives on the stack, so Qt must not delete it on close.
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    }

    // Under Xvfb with ORVANE_SCREENSHOT_DIR set: pictures of the table and the dialog.
    void screenshots()
    {
        const QString dir = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("ORVANE_SCREENSHOT_DIR is not set");
        Table t;
        t.model.headerClick(true);
        // Set by hand: the header tells the model about clicks, but headerClick called on the
        // model does not reach back to the header's box.
        t.header->isOn = true;
        QVERIFY(QTest::qWaitForWindowExposed(&t.view));
        // Leaves time for the pending paint events before the picture is taken.
        QTest::qWait(100);
        QVERIFY(t.view.grab().save(dir + "/itemtable.png"));
        auto *dialog = new WaitDialog("Wait draw the trend line");
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QTest::qWait(100);
        QVERIFY(dialog->grab().save(dir + "/waitdialog.png"));
        // Closing also frees the dialog made with new above.
        dialog->close();
    }
};

ORVANE_QTEST_MAIN(OrvModelViewTest)
#include "orvmodelview_test.moc"
