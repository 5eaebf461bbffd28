// Races of our own code that pass through Qt, each left unsynchronised on purpose: the thread
// checker must report every one with tests/tsan.supp and tests/support/tsanqt.cpp in force. A
// suppression too wide (a whole Qt library, or a Qt function that copies our memory) hides one.
//
// The worker's write and the other thread's access are ordered only by a relaxed flag, which
// the checker does not take as synchronisation, so each race is seen on every run whatever the
// timing.

#include <QByteArray>
#include <QImage>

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

} // namespace

int main(int argc, char **argv)
{
    const std::string probe = argc == 2 ? argv[1] : "";
    if (probe == "bytearray")
        return byteArrayCopy();
    if (probe == "image")
        return imageCopy();
    std::fprintf(stderr, "usage: %s bytearray|image\n", argv[0]);
    return 2;
}
