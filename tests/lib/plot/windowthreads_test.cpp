// Threads take their maker's priority. The window's painting helpers and its parallel workers
// are made as the application starts, so that workers that lower themselves and exports (whose
// drawing Qt spreads over its global pool from the export's thread) never make them lowered.
#include "lib/io/threadpriority.h"
#include "lib/memory/processusage.h"
#include "lib/parallel/pool.h"
#include "lib/parallel/threads.h"
#include "lib/plot/imagebands_p.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <atomic>
#include <mutex>
#include <set>

using namespace orvane;

class WindowThreadsTest : public QObject {
    Q_OBJECT
private slots:
    void noPartTheWindowPaintsRunsOnALoweredThread();
};

namespace {

// What an export draws: an image scaled into another, and converted, both spread by Qt over
// its global pool from the calling thread.
void drawAsAnExportDoes()
{
    QImage from(1600, 1600, QImage::Format_ARGB32);
    from.fill(Qt::red);
    QImage to(2000, 2000, QImage::Format_ARGB32_Premultiplied);
    to.fill(Qt::white);
    QPainter p(&to);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, 2000, 2000), from);
    p.end();
    (void)to.convertToFormat(QImage::Format_RGB888);
}

} // namespace

void WindowThreadsTest::noPartTheWindowPaintsRunsOnALoweredThread()
{
    const int base = io::threadNice();
    // First in this process: a worker lowered as the viewers' are, running a parallel loop,
    // then an export's thread.
    parallel::Thread([] {
        memory::lowerThreadPriority(5);
        std::atomic<int> n{0};
        parallel::run(64, [&](size_t) { ++n; });
    }).join();
    parallel::Thread([] {
        parallel::becomeBackgroundThread();
        drawAsAnExportDoes();
    }).join();

    std::mutex lock;
    std::set<int> nices;
    const auto note = [&] {
        const int nice = io::threadNice();
        const std::lock_guard<std::mutex> g(lock);
        nices.insert(nice);
    };
    for (int round = 0; round < 3; ++round) {
        plot::paintParts(64, [&](size_t) {
            note();
            QImage img(64, 400, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter q(&img);
            q.setRenderHint(QPainter::Antialiasing);
            q.drawEllipse(QRectF(0.3, 0.3, 63.1, 399.2));
        });
        parallel::run(256, [&](size_t) {
            note();
            QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::black);
        });
    }
    QString seen;
    for (int n : nices)
        seen += QString::number(n) + ' ';
    QVERIFY2(nices == std::set<int>{base}, qPrintable("nice values seen: " + seen));
}

QTEST_MAIN(WindowThreadsTest)
#include "windowthreads_test.moc"
