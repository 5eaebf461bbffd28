#include "lib/plot/reusedimage_p.h"

#include <climits>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace orvane::plot {

namespace {

// A few buffers of a screen-size frame at most (48 MiB held at worst); a print-size one goes
// back to the system.
constexpr size_t kMaxKept = 3;
constexpr size_t kMaxBytes = size_t(16) << 20;

struct Kept {
    void *data;
    size_t bytes;
};

std::mutex g_mutex;
std::vector<Kept> g_kept;

struct Held {
    void *data;
    size_t bytes;
};

// Called by the last copy of the image, on any thread.
void release(void *info)
{
    auto *held = static_cast<Held *>(info);
    void *evicted = nullptr;
    {
        const std::lock_guard lock(g_mutex);
        if (held->bytes <= kMaxBytes) {
            // The newest are the likeliest next: the oldest goes when all places are taken.
            if (g_kept.size() == kMaxKept) {
                evicted = g_kept.front().data;
                g_kept.erase(g_kept.begin());
            }
            g_kept.push_back({held->data, held->bytes});
            held->data = nullptr;
        }
    }
    std::free(evicted);
    std::free(held->data);
    delete held;
}

} // namespace

QImage reusedImage(QSize size, QImage::Format format)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.isEmpty() || depth <= 0)
        return QImage(size, format);
    // QImage's own row length: whole 32-bit words.
    const size_t stride = ((size_t(size.width()) * size_t(depth) + 31) >> 5) << 2;
    const size_t bytes = stride * size_t(size.height());
    if (bytes > kMaxBytes || stride > size_t(INT_MAX))
        return QImage(size, format);
    void *data = nullptr;
    {
        const std::lock_guard lock(g_mutex);
        for (auto it = g_kept.begin(); it != g_kept.end(); ++it)
            if (it->bytes == bytes) {
                data = it->data;
                g_kept.erase(it);
                break;
            }
    }
    if (!data)
        data = std::aligned_alloc(64, (bytes + 63) / 64 * 64);
    if (!data)
        return {};
    auto *held = new Held{data, bytes};
    return QImage(static_cast<uchar *>(data), size.width(), size.height(), qsizetype(stride),
                  format, release, held);
}

int reusedImageBuffersKeptForTesting()
{
    const std::lock_guard lock(g_mutex);
    return int(g_kept.size());
}

} // namespace orvane::plot
