// The pore-size calculator: its form as laid out, and the diameters and current ratios the
// window shows for the worked cases (closed-form root of the access-resistance model).
#include "apps/tools/porecalculator.h"

#include "ui_poresizeform.h"

#include <QApplication>
#include <QTest>

using orvane::tools::Cacl;

// Each test builds its own Cacl window, writes the form's spin boxes and reads the two result
// texts back, so no result carries over from one test or data row to another.
class PoreCalculatorTest : public QObject {
    Q_OBJECT

private:
    // The arguments are voltage, current, thickness, conductivity and analyte diameter, in that
    // order. The boxes keep two decimals, so a finer value would be rounded before the window sees
    // it.
    static void set(Cacl &w, double v, double i, double l, double s, double a)
    {
        auto *f = w.form();
        f->doubleSpinBox_2->setValue(v);
        f->doubleSpinBox_3->setValue(i);
        f->doubleSpinBox_4->setValue(l);
        f->doubleSpinBox_5->setValue(s);
        f->doubleSpinBox_lq->setValue(a);
    }
    static QString text(QTextEdit *e) { return e->toPlainText(); }

private slots:
    void form()
    {
        Cacl w;
        auto *f = w.form();
        QCOMPARE(w.minimumSize(), QSize(400, 400));
        QCOMPARE(w.maximumSize(), QSize(400, 400));
        QCOMPARE(w.objectName(), QStringLiteral("CaclNanopore"));
        struct Row {
            QDoubleSpinBox *box;
            int row;
            double max, step, value;
        };
        const Row rows[] = {{f->doubleSpinBox_2, 0, 1000, 50, 100},
                            {f->doubleSpinBox_3, 1, 100000, 10, 0},
                            {f->doubleSpinBox_4, 2, 50, 1, 3.7},
                            {f->doubleSpinBox_5, 3, 99.99, 1, 10.5},
                            {f->doubleSpinBox_lq, 4, 99.99, 1, 0}};
        for (const Row &r : rows) {
            // Starting from -1 means a box that has no place in the grid can't match an expected
            // row by chance.
            int row = -1, col = -1, rs = 0, cs = 0;
            f->gridLayout_2->getItemPosition(f->gridLayout_2->indexOf(r.box), &row, &col, &rs, &cs);
            QCOMPARE(row, r.row);
            QCOMPARE(col, 1);
            QCOMPARE(r.box->minimum(), 0.0);
            QCOMPARE(r.box->maximum(), r.max);
            QCOMPARE(r.box->singleStep(), r.step);
            QCOMPARE(r.box->value(), r.value);
            QCOMPARE(r.box->decimals(), 2);
        }
        QCOMPARE(f->label_10->text(), QStringLiteral("Voltage/mv"));
        QCOMPARE(f->label_13->text(), QStringLiteral("Conductivity"));
        QCOMPARE(f->pushButton_11->text(), QStringLiteral("Run"));
        QVERIFY(f->pushButton_11->styleSheet().contains(":/img/img47s.ico"));
        // A pixmap whose resource path isn't built into the program is null, so this checks that
        // the icons are really there, not only named in a style sheet.
        QVERIFY(!QPixmap(":/img/img47.ico").isNull());
        QVERIFY(!QPixmap(":/img/img47s.ico").isNull());
        // The window replaces the form's "15" and "0".
        QCOMPARE(text(f->textEdit), QStringLiteral("0"));
        QCOMPARE(text(f->textEdit_lq), QStringLiteral("0"));
        QCOMPARE(w.d0, 0.0);
        // The six style sheets belong to the form, not to its texts: a new language keeps
        // what the window holds.
        const std::initializer_list<QWidget *> styled{
            &w, f->pushButton_11, f->textEdit, f->textEdit_lq, f->label_14, f->label_9};
        for (QWidget *s : styled) {
            QVERIFY2(!s->styleSheet().isEmpty(), qPrintable(s->objectName()));
            // Each sheet is overwritten with a marker first. If retranslateUi set the sheets
            // again, the marker would be gone in the comparison that follows.
            s->setStyleSheet(QStringLiteral("color: red;"));
        }
        f->retranslateUi(&w);
        for (QWidget *s : styled)
            QCOMPARE(s->styleSheet(), QStringLiteral("color: red;"));
        QCOMPARE(f->pushButton_11->text(), QStringLiteral("Run"));
    }

    void computes_data()
    {
        QTest::addColumn<double>("volt");
        QTest::addColumn<double>("curr");
        QTest::addColumn<double>("thick");
        QTest::addColumn<double>("sigma");
        QTest::addColumn<double>("analyte");
        QTest::addColumn<QString>("diameter");
        QTest::addColumn<QString>("ratio");
        // The expected values agree with G = 1000 * current / voltage and d = (G + sqrt(G^2 + 16 *
        // sigma * thick * G / pi)) / (2 * sigma). For 100, 10, 3.7 and 10.5, G = 100 and d = (100
        // + 172.59) / 21 = 12.98. With no thickness the root is G and d = 100 / 10.5 = 9.52.
        QTest::newRow("start values: no current") << 100.0 << 0.0 << 3.7 << 10.5 << 0.0 << "0"
                                                  << "0";
        QTest::newRow("positive root") << 100.0 << 10.0 << 3.7 << 10.5 << 0.0 << "12.98"
                                       << "0";
        // The ratio agrees with the same model at a pore narrowed to sqrt(d^2 - a^2). For a = 2.2
        // that is 12.79, whose conductance is 98.17 against 100, hence 0.982.
        QTest::newRow("analyte 2.2") << 100.0 << 10.0 << 3.7 << 10.5 << 2.2 << "12.98"
                                     << "0.982";
        QTest::newRow("analyte 5") << 100.0 << 10.0 << 3.7 << 10.5 << 5.0 << "12.98"
                                   << "0.903";
        QTest::newRow("no thickness: d = G/sigma") << 100.0 << 10.0 << 0.0 << 10.5 << 0.0 << "9.52"
                                                   << "0";
        QTest::newRow("no conductivity") << 100.0 << 10.0 << 3.7 << 0.0 << 0.0 << "0"
                                         << "0";
        // 13.0 is just above the 12.98 found, so d^2 - a^2 would be negative; the window shows 0
        // as the ratio.
        QTest::newRow("analyte wider than pore") << 100.0 << 10.0 << 3.7 << 10.5 << 13.0 << "12.98"
                                                 << "0";
    }

    void computes()
    {
        QFETCH(double, volt);
        QFETCH(double, curr);
        QFETCH(double, thick);
        QFETCH(double, sigma);
        QFETCH(double, analyte);
        QFETCH(QString, diameter);
        QFETCH(QString, ratio);
        Cacl w;
        set(w, volt, curr, thick, sigma, analyte);
        // The click goes through the button, so its connection to the calculation is tested along
        // with the arithmetic.
        QTest::mouseClick(w.form()->pushButton_11, Qt::LeftButton);
        QCOMPARE(text(w.form()->textEdit), diameter);
        QCOMPARE(text(w.form()->textEdit_lq), ratio);
        if (qEnvironmentVariableIsSet("ORVANE_SCREENSHOTS") && analyte == 5.0) {
            w.show();
            w.grab().save(qEnvironmentVariable("ORVANE_SCREENSHOTS") + "/porecalculator.png");
        }
    }

    // No voltage leaves every result as it was; a ratio stays shown when the analyte goes.
    void keepsResults()
    {
        Cacl w;
        set(w, 100, 10, 3.7, 10.5, 2.2);
        w.poresize();
        // QCOMPARE on doubles allows only a tiny relative difference, so d0 must hold the diameter
        // rounded to two decimals, not the unrounded 12.9803.
        QCOMPARE(w.d0, 12.98);
        set(w, 0, 10, 3.7, 10.5, 5);
        // With zero voltage the run changes nothing: an analyte of 5 would have given 0.903, yet
        // 0.982 stays.
        w.poresize();
        QCOMPARE(w.d0, 12.98);
        QCOMPARE(text(w.form()->textEdit_lq), QStringLiteral("0.982"));
        set(w, 100, 10, 3.7, 10.5, 0);
        // setValue doesn't emit editingFinished, so the signal is emitted by hand to stand for the
        // user leaving the box.
        emit w.form()->doubleSpinBox_lq->editingFinished();
        QCOMPARE(text(w.form()->textEdit_lq), QStringLiteral("0.982"));
        set(w, 100, 10, 3.7, 0, 2);
        // Zero conductivity differs from zero voltage: the diameter goes back to 0, while the
        // ratio shown still stays.
        w.poresize();
        QCOMPARE(w.d0, 0.0);
        QCOMPARE(text(w.form()->textEdit), QStringLiteral("0"));
        QCOMPARE(text(w.form()->textEdit_lq), QStringLiteral("0.982"));
    }
};

QTEST_MAIN(PoreCalculatorTest)
#include "porecalculator_test.moc"
