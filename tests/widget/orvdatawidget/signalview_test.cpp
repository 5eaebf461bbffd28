// The event signal view over a small fit array: stepping keys and their wrap-around, the rows a
// "multistepsorv" table keeps, event windows (margins, clipping, the k-means duration), the
// readout line's label, the keys a merged result ignores, missing attributes and the close
// report.

#include "widget/orvdatawidget/signalview.h"

#include "lang/translations.h"
#include "widget/guitestsupport.h"
#include "widget/orvdatawidget/tracewindow.h"

#include <qcustomplot.h>

#include <QMouseEvent>
#include <QProgressBar>
#include <QTest>

using namespace orvane;
using orvane::gui::Cavas2DSignalview;

namespace {

// 2000 rows at 10 kHz from 5 ms: time in ms, current, fit.
FitArrayPtr fitArray(size_t cols = 3)
{
    std::vector<double> cells(2000 * cols);
    for (size_t i = 0; i < 2000; ++i) {
        cells[i * cols] = 5.0 + double(i) / 10;
        cells[i * cols + 1] = double(i % 7);
        cells[i * cols + 2] = 1.0;
        if (cols > 3)
            cells[i * cols + 3] = 2.0;
    }
    return std::make_shared<FitArray>(frame::Frame::fromMatrix(cells, 2000, cols));
}

// Events (InitialTime ms, Time ms, Timesum ms, Current pA, stageindex).
OrvArrayPtr table(const std::vector<std::array<double, 5>> &rows, const std::string &model,
                  bool withFs = true)
{
    std::vector<double> cells;
    for (const auto &r : rows)
        cells.insert(cells.end(), r.begin(), r.end());
    auto t = OrvArray::fromMatrix(cells, rows.size(), 5);
    t->setNames({"InitialTime", "Time", "Timesum", "Current", "stageindex"});
    ValueDict attr{{"model", Value(model)}, {"Range", Value::list({Value(0.005), Value(0.205)})}};
    if (withFs)
        attr.set("fs", Value(10000.0));
    t->setAttrinfo(attr);
    return t;
}

void key(QWidget *w, Qt::Key k)
{
    QTest::keyClick(w, k);
}

} // namespace

class SignalviewTest : public QObject {
    Q_OBJECT
private slots:
    void stepsThroughTheViewedRows_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("rows");
        QTest::newRow("single step: every row") << "singleStepOriginal" << 5;
        QTest::newRow("multistepsorv: stage -1 only") << "multistepsorv" << 3;
    }
    void stepsThroughTheViewedRows()
    {
        QFETCH(QString, model);
        QFETCH(int, rows);
        std::vector<std::array<double, 5>> r;
        for (int i = 0; i < 5; ++i)
            r.push_back({20.0 + 30 * i, 2, 3, -40.0 - i, i % 2 == 0 ? -1.0 : 2.0});
        Cavas2DSignalview v(fitArray(), *table(r, model.toStdString()));
        v._initplot();
        QCOMPARE(v.rowcount, rows);
        QCOMPARE(v.range.size(), size_t(2));
        QCOMPARE(v.range[1].toDouble(), 0.205);
        // The first Right shows position 1; Return shows 0; Left on 0 wraps to the last.
        key(&v, Qt::Key_Right);
        QCOMPARE(v.viewindex, 1);
        key(&v, Qt::Key_Return);
        QCOMPARE(v.viewindex, 0);
        key(&v, Qt::Key_Left);
        QCOMPARE(v.viewindex, rows - 1);
        key(&v, Qt::Key_Right);
        QCOMPARE(v.viewindex, 0);
        // multistepsorv keeps rows 0, 2, 4: position 1 is the table's row 2.
        key(&v, Qt::Key_Right);
        const double current = v.signal.iat(size_t(v.viewindex), v.cnth("Current")).toDouble();
        QCOMPARE(current, model == "multistepsorv" ? -42.0 : -41.0);
        // Other keys change nothing.
        key(&v, Qt::Key_B);
        QCOMPARE(v.viewindex, 1);
        key(&v, Qt::Key_A);
        QCOMPARE(v.viewindex, 1);
        QVERIFY(v.pw->graphCount() > 0);
    }

    // The axis titles are the window's captions: they read in the language switched to, and
    // back.
    void axisTitlesFollowTheLanguage()
    {
        lang::qInitResources();
        Cavas2DSignalview v(fitArray(), *table({{20, 2, 3, -40, -1}}, "singleStepOriginal"));
        v._initplot();
        QCOMPARE(v.pw->yAxis->label(), QStringLiteral("Cureent (pA)"));
        QCOMPARE(v.pw->xAxis->label(), QStringLiteral("Time (ms)"));
        lang::Translator zh;
        QVERIFY(zh.load(":/lang/zh-CN.qm"));
        QCoreApplication::installTranslator(&zh);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(v.pw->yAxis->label(), QString::fromUtf8("电流 (pA)"));
        QCOMPARE(v.pw->xAxis->label(), QString::fromUtf8("时间 (ms)"));
        QCoreApplication::removeTranslator(&zh);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(v.pw->yAxis->label(), QStringLiteral("Cureent (pA)"));
        QCOMPARE(v.pw->xAxis->label(), QStringLiteral("Time (ms)"));
    }

    // Built on the base form: the plot, then the progress bar, fill its one column.
    void builtOnTheBaseForm()
    {
        Cavas2DSignalview v(fitArray(), *table({{20, 2, 3, -40, -1}}, "singleStepOriginal"));
        test::checkBaseForm(v);
        QCOMPARE(v.verticalLayout->parent(), v.layout());
        QCOMPARE(v.verticalLayout->itemAt(0)->widget(), v.pw);
        QCOMPARE(v.verticalLayout->itemAt(1)->widget(), v.findChild<QProgressBar *>());
    }

    // With ORVANE_SHOTS set: the view at the size its form gives it, to look at.
    void screenshotView()
    {
        const QString out = qEnvironmentVariable("ORVANE_SHOTS");
        if (out.isEmpty())
            QSKIP("ORVANE_SHOTS is not set");
        std::vector<std::array<double, 5>> r;
        for (int i = 0; i < 5; ++i)
            r.push_back({20.0 + 30 * i, 2, 3, -40.0 - i, -1.0});
        Cavas2DSignalview v(fitArray(), *table(r, "singleStepOriginal"));
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        v._initplot();
        QTRY_VERIFY(!v.busy());
        QTest::qWait(100); // the queued replot
        QVERIFY(v.grab().save(out + "/signalview.png"));
    }

    // The two declared hooks are there to be called and do nothing.
    void hooksDoNothing()
    {
        std::vector<std::array<double, 5>> r;
        for (int i = 0; i < 3; ++i)
            r.push_back({20.0 + 30 * i, 2, 3, -40.0 - i, -1.0});
        Cavas2DSignalview v(fitArray(), *table(r, "singleStepOriginal"));
        v._initplot();
        QTRY_VERIFY(!v.busy());
        key(&v, Qt::Key_Right);
        QTRY_VERIFY(!v.busy());
        const int graphs = v.pw->graphCount();
        QVERIFY(QMetaObject::invokeMethod(&v, "nextview", Qt::DirectConnection));
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QVERIFY(QMetaObject::invokeMethod(&v, "mouseMoved", Qt::DirectConnection,
                                          Q_ARG(QMouseEvent *, &move)));
        QCOMPARE(v.viewindex, 1);
        QCOMPARE(v.pw->graphCount(), graphs);
    }

    void eventWindows_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<double>("initial");
        QTest::addColumn<bool>("merged");
        QTest::addColumn<qulonglong>("first");
        QTest::addColumn<qulonglong>("last");
        // start = trunc((t0/1000 - 0.005) * 1e4 - 100), end = trunc(((t0 + d)/1000 - 0.005) * 1e4
        // + 100), d = Time 2 ms (Timesum 3 ms for k-means), no end margin when merged.
        QTest::newRow("single") << "singleStepOriginal" << 30.0 << false << 149ull << 370ull;
        QTest::newRow("merged") << "singleStepOriginal" << 30.0 << true << 149ull << 270ull;
        QTest::newRow("k-means view") << "multistepKmeans" << 30.0 << false << 149ull << 380ull;
        QTest::newRow("k-means merged") << "multistepKmeans" << 30.0 << true << 149ull << 270ull;
        QTest::newRow("near the start") << "singleStepOriginal" << 6.0 << false << 0ull << 130ull;
        QTest::newRow("past the end")
            << "singleStepOriginal" << 500.0 << false << 2000ull << 2000ull;
    }
    void eventWindows()
    {
        QFETCH(QString, model);
        QFETCH(double, initial);
        QFETCH(bool, merged);
        QFETCH(qulonglong, first);
        QFETCH(qulonglong, last);
        Cavas2DSignalview v(fitArray(), *table({{initial, 2, 3, -40, -1}}, model.toStdString()));
        const auto w = v.eventWindow(0, merged);
        QCOMPARE(qulonglong(w.first), first);
        QCOMPARE(qulonglong(w.second), last);
    }

    void readoutLineAndMergedResults()
    {
        Cavas2DSignalview v(fitArray(), *table({{30, 2.5, 3, -40.456, -1}}, "singleStepOriginal"));
        v._initplot();
        key(&v, Qt::Key_Return);
        QVERIFY(v.vLine);
        QCOMPARE(v.vLine->label(), QString("I= -40.46 pA<br>t=2.5000 ms"));
        // The readout is written in the view's 20-pixel bold font.
        QVERIFY(v.vLine->labelFont());
        QCOMPARE(v.vLine->labelFont()->pixelSize(), 20);
        QVERIFY(v.vLine->labelFont()->bold());
        v.vLine->setValue(-35.0);
        QCOMPARE(v.vLine->label(), QString("I= -35.00 pA"));
        // Multi-step models draw no readout line.
        Cavas2DSignalview m(fitArray(), *table({{30, 2.5, 3, -40, -1}}, "multistepsadept"));
        key(&m, Qt::Key_Return);
        QVERIFY(!m.vLine);
        // A merged result stays on its preview.
        Cavas2DSignalview g(fitArray(), *table({{30, 2, 3, -40, -1}, {60, 2, 3, -41, -1}},
                                               "singleStepOriginal_merged"));
        g._initplot();
        const int graphs = g.pw->graphCount();
        for (Qt::Key k : {Qt::Key_Return, Qt::Key_Right, Qt::Key_Left, Qt::Key_Escape, Qt::Key_A})
            key(&g, k);
        QCOMPARE(g.viewindex, 0);
        QCOMPARE(g.pw->graphCount(), graphs);
    }

    // A long fit array is read on the worker with a percentage showing, the window answering
    // meanwhile; a long stretch is drawn as each block's minimum and maximum, so a blockade a
    // few samples wide still shows; Escape draws the preview read once again at once.
    void longArraysAreReadOnTheWorker()
    {
        const size_t n = Cavas2DSignalview::kInlineSamples + 1000003;
        std::vector<float> trace(n, -100.f);
        for (size_t i = 2000000; i < 2000005; ++i)
            trace[i] = -40.f;
        const SampleArray current = SampleArray::fromVector(std::move(trace));
        const auto fit = FitArray::fromExtraction(0, 1e4, current,
                                                  {{current, {}, {}, {{1000, 500, -70.0, {}}}}});
        Cavas2DSignalview v(fit, *table({{30, 2, 3, -40, -1}}, "singleStepOriginal"));
        v.show();
        v._initplot();
        QVERIFY(v.busy());
        QVERIFY(v.findChild<QProgressBar *>()->isVisible());
        // An event drawn meanwhile takes over; the preview is read again afterwards.
        key(&v, Qt::Key_Return);
        QVERIFY(!v.busy());
        QCOMPARE(v.pw->graphCount(), 2);
        key(&v, Qt::Key_Escape);
        QVERIFY(v.busy());
        QTRY_VERIFY_WITH_TIMEOUT(!v.busy(), 30000);
        QVERIFY(!v.findChild<QProgressBar *>()->isVisible());
        QCOMPARE(v.pw->graphCount(), 4);
        auto extent = [&](int graph) {
            bool found = false;
            const QCPRange r = v.pw->graph(graph)->data()->valueRange(found);
            return std::make_pair(r.lower, r.upper);
        };
        QVERIFY(size_t(v.pw->graph(2)->data()->size()) <= 2 * Cavas2DSignalview::kBlocks);
        QCOMPARE(extent(2), std::make_pair(-100.0, -40.0));
        QCOMPARE(extent(3), std::make_pair(-100.0, -40.0));
        const auto fitted = v.pw->graph(3)->data();
        QVERIFY(std::any_of(fitted->constBegin(), fitted->constEnd(),
                            [](const QCPGraphData &p) { return p.value == -70.0; }));
        key(&v, Qt::Key_Escape);
        QVERIFY(!v.busy());
        QCOMPARE(v.pw->graphCount(), 6);
    }

    void attributesAndClose()
    {
        Cavas2DSignalview v(fitArray(), *table({{30, 2, 3, -40, -1}}, "singleStepOriginal", false));
        QCOMPARE(v.fs, 100000.0);
        QCOMPARE(v.widgettype(), QString("SignalFigure"));
        // A model needing a second fit column, a missing column or attribute: refused.
        auto noModel = table({{30, 2, 3, -40, -1}}, "x");
        noModel->attrinfo().erase("model");
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Cavas2DSignalview(fitArray(), *noModel));
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument,
            Cavas2DSignalview(fitArray(3), *table({{30, 2, 3, -40, -1}}, "singleStepAdept2")));
        Cavas2DSignalview adept(fitArray(4), *table({{30, 2, 3, -40, -1}}, "singleStepAdept2"));
        adept._initplot();
        QCOMPARE(adept.pw->graphCount(), 3);

        int closes = 0;
        v.info = ValueDict{{"rootitem", Value("Folder1")}, {"itemname", Value("Rof1")}};
        v.setWindowTitle("SignalView_Rof1");
        v.closeSignal = [&](const ValueDict &info, const QString &title) {
            ++closes;
            QCOMPARE(info.at("itemname").text(), std::string("Rof1"));
            QCOMPARE(title, QString("SignalView_Rof1"));
        };
        v.show();
        v.close();
        QCOMPARE(closes, 1);
        QVERIFY(!v.fitdata);
    }
};

QTEST_MAIN(SignalviewTest)
#include "signalview_test.moc"
