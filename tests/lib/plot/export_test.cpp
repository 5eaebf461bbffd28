// Exports on workers: the file is drawn and written off the GUI thread, from the figure as it
// stood when the export began (edited or deleted meanwhile, it is still that figure), a failure
// names the file and writes nothing, and a worker's own saveFigure gets its view from the GUI
// thread. A snapshot keeps its twins, shared axes and colour bar pointing at its own axes. The
// same figure gives the same file in any process.

#include "lib/io/threadpriority.h"
#include "lib/parallel/pool.h"
#include "lib/plot/colorbar.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "lib/plot/figureview_p.h"
#include "lib/plot/reusedimage_p.h"

#include <QFile>
#include <QHashSeed>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>
#include <qcustomplot.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>

using namespace orvane::plot;

namespace {

// A dashed line long enough to go through the long-run paths, a twin and a colour bar.
std::unique_ptr<Figure> sample(double phase = 0)
{
    auto fig = std::make_unique<Figure>(3.0, 2.0, 100.0);
    Axes *ax = fig->add_subplot(1, 1, 1);
    std::vector<double> x(40000), y(40000);
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = double(i);
        y[i] = std::sin(double(i) * 1e-3 + phase);
    }
    Line2D *line = ax->plot(x, y, "--");
    line->set_label("wave");
    ax->legend();
    Axes *twin = ax->twinx();
    twin->plot(std::vector<double>{0, 40000}, std::vector<double>{5, -5}, "r:");
    QuadMesh *mesh = ax->pcolormesh({0, 20000, 40000}, {-1, 0, 1}, {1, 2, 3, 4});
    fig->colorbar(*mesh, ax);
    ax->set_title("before");
    return fig;
}

QImage sameFormat(const QString &path)
{
    return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

// The order a new axis rect lists its sides in, which follows its QHash of them.
QList<int> sidesOrder()
{
    QCustomPlot plot;
    QList<int> sides;
    for (const QCPAxis *axis : plot.axisRect()->axes())
        sides << int(axis->axisType());
    return sides;
}

QByteArray savedBytes(const Figure &fig, const QString &path)
{
    const ExportResult r = saveFigure(fig, path.toStdString());
    if (!r.success)
        qFatal("%s", r.message.c_str());
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    QByteArray bytes = f.readAll();
    // The one field that may differ.
    const qsizetype date = bytes.indexOf("/CreationDate (");
    if (date >= 0)
        bytes.remove(date, bytes.indexOf(')', date) + 1 - date);
    return bytes;
}

struct Outcome {
    bool called = false;
    ExportResult result;
};

} // namespace

class ExportTest : public QObject {
    Q_OBJECT
private slots:
    // For each format the worker writes the same file the GUI thread writes, the thread that
    // wrote it is not the GUI thread but a lowered one, which the window's drawing wins
    // processors from, and nothing is reported before the call returns.
    void startedExportsWriteOnAWorker_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("png") << "png";
        QTest::newRow("pdf") << "pdf";
        QTest::newRow("svg") << "svg";
    }
    void startedExportsWriteOnAWorker()
    {
        QFETCH(QString, suffix);
        QTemporaryDir dir;
        auto fig = sample();
        const std::string path = dir.filePath("worker." + suffix).toStdString();
        QObject context;
        Outcome out;
        std::atomic<int> steps{0}, inFront{0};
        const int lowered = std::max(orvane::io::threadNice(), orvane::io::kBackgroundNice);
        setExportStepHookForTesting([&](const std::string &, int) {
            ++steps;
            inFront +=
                !orvane::parallel::inBackgroundThread() || orvane::io::threadNice() != lowered;
            return true;
        });
        startSaveFigure(*fig, path, {}, &context, [&](const ExportResult &r) {
            out.called = true;
            out.result = r;
        });
        QVERIFY(!out.called);
        QTRY_VERIFY_WITH_TIMEOUT(out.called, 120000);
        setExportStepHookForTesting({});
        QVERIFY(steps > 0);
        QCOMPARE(inFront.load(), 0);
        QVERIFY2(out.result.success, out.result.message.c_str());
        QVERIFY(out.result.writer != std::this_thread::get_id());
        QVERIFY(out.result.writer != std::thread::id());
        QCOMPARE(exportsRunning(), 0);
        const std::string here = dir.filePath("here." + suffix).toStdString();
        const ExportResult r = saveFigure(*fig, here);
        QVERIFY(r.success);
        QCOMPARE(r.writer, std::this_thread::get_id());
        if (suffix == "png")
            QCOMPARE(sameFormat(QString::fromStdString(path)),
                     sameFormat(QString::fromStdString(here)));
        else
            QVERIFY(QFile(QString::fromStdString(path)).size() > 1000);
    }

    // Saved over a file: its permissions stand, the content is the new file's alone (the
    // vector writers create their temporary themselves), and no temporary is left.
    void aSaveOverAFileKeepsItsPermissions()
    {
        QTemporaryDir dir;
        auto fig = sample();
        for (const char *suffix : {"svg", "pdf", "png"}) {
            const QString path = dir.filePath(QString("over.") + suffix);
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(4 << 20, 'x'));
            old.close();
            namespace fs = std::filesystem;
            const fs::perms mode =
                fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
            fs::permissions(path.toStdString(), mode);
            const ExportResult r = saveFigure(*fig, path.toStdString());
            QVERIFY2(r.success, r.message.c_str());
            QVERIFY(fs::status(path.toStdString()).permissions() == mode);
            QVERIFY(old.open(QIODevice::ReadOnly));
            const QByteArray bytes = old.readAll();
            old.close();
            QVERIFY2(!bytes.contains("xxxx") && bytes.size() < (4 << 20), suffix);
            QVERIFY(bytes.startsWith(std::string_view(suffix) == "svg"   ? "<?xml"
                                     : std::string_view(suffix) == "pdf" ? "%PDF"
                                                                         : "\x89PNG"));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);
    }

    // Edited, then deleted, while its export runs: the file is the figure as it stood.
    void theFileIsTheFigureAsItStoodWhenTheExportBegan()
    {
        QTemporaryDir dir;
        auto fig = sample();
        const QString png = dir.filePath("began.png"), pdf = dir.filePath("began.pdf");
        QObject context;
        int done = 0;
        bool ok = true;
        const auto count = [&](const ExportResult &r) {
            ok = ok && r.success;
            ++done;
        };
        startSaveFigure(*fig, png.toStdString(), {}, &context, count);
        startSaveFigure(*fig, pdf.toStdString(), {}, &context, count);
        Axes *ax = fig->get_axes()[0].get();
        ax->set_title("after");
        auto *line = static_cast<Line2D *>(ax->artists()[0].get());
        line->ydata.edit()[0] = 50;
        line->color = Rgba{0, 1, 0, 1};
        line->touch();
        ax->set_ylim(-10, 10);
        fig.reset();
        QTRY_COMPARE_WITH_TIMEOUT(done, 2, 120000);
        QVERIFY(ok);
        QTemporaryDir ref;
        auto same = sample();
        QVERIFY(saveFigure(*same, ref.filePath("ref.png").toStdString()).success);
        QCOMPARE(sameFormat(png), sameFormat(ref.filePath("ref.png")));
        auto edited = sample(1.0);
        QVERIFY(saveFigure(*edited, ref.filePath("edited.png").toStdString()).success);
        QVERIFY(sameFormat(png) != sameFormat(ref.filePath("edited.png")));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("%PDF"));
    }

    // A target that cannot be written: reported as a failure naming it, nothing left behind;
    // a figure too large for one image is refused before anything is drawn.
    void failuresNameTheFile()
    {
        QTemporaryDir dir;
        auto fig = sample();
        const std::string nowhere = dir.filePath("no/such/folder/fig.png").toStdString();
        QObject context;
        Outcome out;
        startSaveFigure(*fig, nowhere, {}, &context, [&](const ExportResult &r) {
            out.called = true;
            out.result = r;
        });
        QTRY_VERIFY_WITH_TIMEOUT(out.called, 60000);
        QVERIFY(!out.result.success);
        QVERIFY2(out.result.message.find(nowhere) != std::string::npos, out.result.message.c_str());
        QVERIFY(!QFile::exists(QString::fromStdString(nowhere)));
        out = {};
        startSaveFigure(*fig, dir.filePath("fig.xyz").toStdString(), {}, &context,
                        [&](const ExportResult &r) {
                            out.called = true;
                            out.result = r;
                        });
        QTRY_VERIFY(out.called);
        QVERIFY(!out.result.success);
        QVERIFY(out.result.message.find("fig.xyz") != std::string::npos);
        ExportOptions huge;
        huge.dpi = 20000;
        const ExportResult big = saveFigure(*fig, dir.filePath("big.png").toStdString(), huge);
        QVERIFY(!big.success);
        QVERIFY2(big.message.find("60000 x 40000 pixels") != std::string::npos,
                 big.message.c_str());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    // The outcome goes nowhere once its receiver is gone, and the worker still ends.
    void aGoneContextHearsNothing()
    {
        QTemporaryDir dir;
        auto fig = sample();
        bool called = false;
        {
            QObject context;
            startSaveFigure(*fig, dir.filePath("gone.png").toStdString(), {}, &context,
                            [&](const ExportResult &) { called = true; });
        }
        QTRY_COMPARE_WITH_TIMEOUT(exportsRunning(), 0, 120000);
        QCoreApplication::processEvents();
        QVERIFY(!called);
        QVERIFY(QFile::exists(dir.filePath("gone.png")));
    }

    // A worker's own saveFigure and renderFigure: the view comes from the GUI thread (serving
    // its events meanwhile), the drawing and the file are the worker's.
    void aWorkerSavesWithAViewFromTheGuiThread()
    {
        QTemporaryDir dir;
        auto fig = sample();
        const std::string path = dir.filePath("thread.png").toStdString();
        ExportResult r;
        QImage image;
        std::atomic<bool> finished{false};
        std::thread worker([&] {
            r = saveFigure(*fig, path);
            image = renderFigure(*fig, 100.0);
            finished = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(finished.load(), 120000);
        worker.join();
        QVERIFY2(r.success, r.message.c_str());
        QVERIFY(r.writer != std::this_thread::get_id());
        QCOMPARE(sameFormat(QString::fromStdString(path)),
                 renderFigure(*fig, 100.0).convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(image, renderFigure(*fig, 100.0));
    }

    // startRenderFigure gives the image renderFigure gives, drawn on a worker.
    void startedRenderDrawsOnAWorker()
    {
        auto fig = sample();
        QObject context;
        QImage image;
        ExportResult result;
        startRenderFigure(*fig, 150.0, false, &context,
                          [&](const QImage &i, const ExportResult &r) {
                              image = i;
                              result = r;
                          });
        QTRY_VERIFY_WITH_TIMEOUT(!image.isNull() || !result.message.empty(), 120000);
        QVERIFY2(result.success, result.message.c_str());
        QVERIFY(result.writer != std::this_thread::get_id());
        QCOMPARE(image, renderFigure(*fig, 150.0));
    }

    // Two runs of the program give the same file: nothing is written in the order of a Qt hash,
    // which each process seeds its own way.
    void theFileIsTheSameWhateverTheHashSeed_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("svg") << "svg";
        QTest::newRow("pdf") << "pdf";
    }

    void theFileIsTheSameWhateverTheHashSeed()
    {
        QFETCH(QString, suffix);
        auto fig = sample();
        QTemporaryDir dir;
        QHashSeed::setDeterministicGlobalSeed();
        const QList<int> first = sidesOrder();
        const QByteArray before = savedBytes(*fig, dir.filePath("a." + suffix));
        // A seed that visits the sides in another order, so the test cannot pass by chance.
        int tries = 0;
        do
            QHashSeed::resetRandomGlobalSeed();
        while (sidesOrder() == first && ++tries < 1000);
        QVERIFY(sidesOrder() != first);
        const QByteArray after = savedBytes(*fig, dir.filePath("b." + suffix));
        QVERIFY(!before.isEmpty());
        QVERIFY2(before == after, "the file differs between hash seeds");
    }

    // The snapshot's axes point at each other, not at the original's, and draw the same.
    void aSnapshotKeepsItsOwnAxes()
    {
        auto fig = sample();
        const std::unique_ptr<Figure> snap = fig->snapshot();
        QCOMPARE(snap->get_axes().size(), fig->get_axes().size());
        const auto mine = [&](const Axes *a) {
            for (const auto &ax : snap->get_axes())
                if (ax.get() == a)
                    return true;
            return false;
        };
        int twins = 0, bars = 0;
        for (size_t i = 0; i < snap->get_axes().size(); ++i) {
            const Axes &ax = *snap->get_axes()[i];
            QCOMPARE(ax.get_figure(), snap.get());
            QCOMPARE(ax.artists().size(), fig->get_axes()[i]->artists().size());
            if (ax.isTwin()) {
                ++twins;
                QVERIFY(mine(ax.twinOf()) && mine(ax.sharedX()));
            }
            if (ax.get_colorbar()) {
                ++bars;
                QVERIFY(mine(ax.get_colorbar()->ax));
                QVERIFY(ax.get_colorbar() != fig->get_axes()[i]->get_colorbar());
            }
        }
        QCOMPARE(twins, 1);
        QCOMPARE(bars, 1);
        QVERIFY(snap->id() != fig->id());
        // The long arrays are shared, not copied.
        const auto *a = static_cast<const Line2D *>(fig->get_axes()[0]->artists()[0].get());
        const auto *b = static_cast<const Line2D *>(snap->get_axes()[0]->artists()[0].get());
        QVERIFY(a->ydata.sharesWith(b->ydata));
        // Norms are its own (a draw may autoscale one), shared with its colour bar as before.
        const auto meshOf = [](const Figure &f) -> const QuadMesh * {
            for (const auto &art : f.get_axes()[0]->artists())
                if (const auto *m = dynamic_cast<const QuadMesh *>(art.get()))
                    return m;
            return nullptr;
        };
        const auto barOf = [](const Figure &f) -> const Colorbar * {
            for (const auto &ax : f.get_axes())
                if (ax->get_colorbar())
                    return ax->get_colorbar();
            return nullptr;
        };
        QVERIFY(meshOf(*fig) && meshOf(*snap) && meshOf(*snap)->norm);
        QVERIFY(meshOf(*snap)->norm != meshOf(*fig)->norm);
        QCOMPARE(barOf(*fig)->norm == meshOf(*fig)->norm,
                 barOf(*snap)->norm == meshOf(*snap)->norm);
        QVERIFY(barOf(*snap)->norm != barOf(*fig)->norm);
        QCOMPARE(renderFigure(*snap, 80.0), renderFigure(*fig, 80.0));
    }

    // A frame drawn over a buffer an earlier frame left is the frame drawn over fresh memory,
    // at the same size and at the transposed one (the same bytes, another row length).
    void reusedFramesShowOnlyTheirOwnFigure()
    {
        auto dirty = sample();
        dirty->get_axes()[0]->set_facecolor(toRgba("black"));
        const auto clean = [](double w, double h) {
            auto fig = std::make_unique<Figure>(w, h, 100.0);
            fig->add_subplot()->set_title("after");
            return fig;
        };
        const auto wide = clean(3.0, 2.0), tall = clean(2.0, 3.0);
        // 77 dpi: a size no other case draws, so the first frames come from fresh memory.
        QImage held = renderFigure(*dirty, 77.0, true);
        const QImage freshWide = renderFigure(*wide, 77.0, true);
        QImage freshTall = renderFigure(*tall, 77.0, true);
        QCOMPARE(freshTall.size(), freshWide.size().transposed());
        held = QImage();
        const int kept = reusedImageBuffersKeptForTesting();
        QImage wideAgain = renderFigure(*wide, 77.0, true);
        QCOMPARE(reusedImageBuffersKeptForTesting(), kept - 1);
        QCOMPARE(wideAgain, freshWide);
        const QImage tallFresh = freshTall;
        freshTall = QImage();
        wideAgain = QImage();
        QCOMPARE(renderFigure(*tall, 77.0, true), tallFresh);
        QCOMPARE(renderFigure(*dirty, 77.0), renderFigure(*dirty, 77.0));
    }

    // A long spine drawn in bands of rows lays the pixels of the one line: widths, places off
    // and on pixel centres, the painter's half-pixel shift, a layer's clip, no antialiasing,
    // a line not quite upright (drawn whole) and one drawn upwards.
    void bandedLinesLayTheLinesPixels_data()
    {
        QTest::addColumn<QLineF>("line");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("antialiased");
        QTest::addColumn<QPointF>("shift");
        QTest::addColumn<QRectF>("clip");
        const QRectF none;
        QTest::newRow("spine") << QLineF(20.5, 190, 20.5, 8) << 1.11 << true << QPointF(0.5, 0.5)
                               << none;
        QTest::newRow("wide, off centre")
            << QLineF(17.3, 3.2, 17.3, 196.6) << 3.7 << true << QPointF(0.5, 0.5) << none;
        QTest::newRow("clipped") << QLineF(30, 0, 30, 200) << 1.5 << true << QPointF(0.5, 0.5)
                                 << QRectF(4.5, 11.5, 40, 150);
        QTest::newRow("aliased") << QLineF(12, 5, 12, 180) << 1.0 << false << QPointF() << none;
        QTest::newRow("leaning") << QLineF(10, 5, 14.6, 190) << 1.11 << true << QPointF(0.5, 0.5)
                                 << none;
        QTest::newRow("upwards") << QLineF(40.25, 199, 40.25, 1) << 0.8 << true << QPointF()
                                 << none;
    }
    void bandedLinesLayTheLinesPixels()
    {
        QFETCH(QLineF, line);
        QFETCH(double, width);
        QFETCH(bool, antialiased);
        QFETCH(QPointF, shift);
        QFETCH(QRectF, clip);
        const auto draw = [&](bool banded) {
            QImage img(64, 200, QImage::Format_ARGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing, antialiased);
            p.translate(shift);
            if (!clip.isNull())
                p.setClipRect(clip);
            QPen pen(QColor(20, 40, 200));
            pen.setWidthF(width);
            pen.setCapStyle(Qt::SquareCap);
            p.setPen(pen);
            banded ? drawLineInBands(&p, line, width) : p.drawLine(line);
            return img;
        };
        const QImage one = draw(false);
        QImage blank(one.size(), one.format());
        blank.fill(Qt::white);
        QVERIFY(one != blank);
        QCOMPARE(draw(true), one);
    }
};

QTEST_MAIN(ExportTest)
#include "export_test.moc"
