// Races of our own code that pass through Qt, each left unsynchronised on purpose: the thread
// checker must report every one with tests/tsan.supp and tests/support/tsanqt.cpp in force. A
// suppression too wide (a whole Qt library, or a Qt function that copies our memory) hides one.
// The last is no race, a queued hand-off marked as Qt orders it, and must not be reported.
//
// The worker's write and the other thread's access are ordered only by a relaxed flag, which
// the checker does not take as synchronisation, so each race is seen on every run whatever the
// timing.

#include "lib/parallel/handoff.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QObject>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

namespace {

constexpr int kBytes = 4096;
char g_buffer[kBytes];
std::atomic<bool> g_written{false};

void waitWritten()
{
    while (!g_written.load(std::memory_order_relaxed))
        std::this_thread::yield();
}

// noinline: a frame of its own in the report, which the test looks for.
__attribute__((noinline)) void probeWorkerWrites(char *bytes, int n)
{
    for (int i = 0; i < n; ++i)
        bytes[i] = char(i);
    g_written.store(true, std::memory_order_relaxed);
}

// A worker fills a buffer of ours while this thread copies it into a QByteArray. The checker
// skips Qt Core's own memcpy; the byte array's entry reads the bytes first where it is seen.
int byteArrayCopy()
{
    std::thread worker(probeWorkerWrites, g_buffer, kBytes);
    waitWritten();
    const QByteArray copy(g_buffer, kBytes);
    worker.join();
    return copy.size() == kBytes ? 0 : 1;
}

// The same with Qt Gui's copy of an image over our pixels.
int imageCopy()
{
    std::thread worker(probeWorkerWrites, g_buffer, kBytes);
    waitWritten();
    const QImage copy =
        QImage(reinterpret_cast<const uchar *>(g_buffer), 32, 32, 128, QImage::Format_ARGB32)
            .copy();
    worker.join();
    return copy.isNull() ? 1 : 0;
}

// What the queued probes hand over.
struct Snapshot {
    const char *bytes = nullptr;
    int sum = 0;
};

__attribute__((noinline)) int probeCopyReads(const char *bytes, int n)
{
    int sum = 0;
    for (int i = 0; i < n; ++i)
        sum += bytes[i];
    return sum;
}

// A type of ours whose copy constructor reads what it points at.
struct CopiedSnapshot : Snapshot {
    CopiedSnapshot() = default;
    explicit CopiedSnapshot(const char *b) : Snapshot{b, 0} {}
    CopiedSnapshot(const CopiedSnapshot &other)
        : Snapshot{other.bytes, other.bytes ? probeCopyReads(other.bytes, kBytes) : 0}
    {
    }
    CopiedSnapshot &operator=(const CopiedSnapshot &) = default;
};

class Sender : public QObject {
    Q_OBJECT
signals:
    void copied(const CopiedSnapshot &snapshot);
    void handed(const orvane::parallel::HandedValue<Snapshot> &snapshot);
};

// A worker fills a buffer of ours while this thread emits a queued signal whose argument's copy
// constructor reads it: Qt makes the copy here, inside QMetaType::construct.
int queuedCopy()
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    Sender sender;
    QObject receiver;
    int delivered = 0;
    QObject::connect(
        &sender, &Sender::copied, &receiver, [&](const CopiedSnapshot &) { ++delivered; },
        Qt::QueuedConnection);
    std::thread worker(probeWorkerWrites, g_buffer, kBytes);
    waitWritten();
    emit sender.copied(CopiedSnapshot(g_buffer));
    worker.join();
    QCoreApplication::processEvents();
    return delivered == 1 ? 0 : 1;
}

// No race: a worker hands a value to this thread by a queued signal, and this thread reads it
// before it has any other order with the worker (joined only afterwards).
int handedOver()
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    Sender sender;
    QObject receiver;
    int got = -1;
    QObject::connect(
        &sender, &Sender::handed, &receiver,
        [&](const orvane::parallel::HandedValue<Snapshot> &s) { got = s.value().sum; });
    std::thread worker([&] {
        Snapshot s;
        s.sum = 42;
        emit sender.handed(orvane::parallel::HandedValue<Snapshot>(s));
    });
    while (got < 0)
        QCoreApplication::processEvents();
    worker.join();
    return got == 42 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string probe = argc == 2 ? argv[1] : "";
    if (probe == "bytearray")
        return byteArrayCopy();
    if (probe == "image")
        return imageCopy();
    if (probe == "queued")
        return queuedCopy();
    if (probe == "handed")
        return handedOver();
    std::fprintf(stderr, "usage: %s bytearray|image|queued|handed\n", argv[0]);
    return 2;
}

#include "qtcopyprobe.moc"
