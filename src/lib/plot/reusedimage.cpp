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

struct Cache {
    std::mutex mutex;
    std::vector<Kept> kept;
};

// Never destroyed: an image may be released after static destruction has begun, and the kept
// buffers stay reachable to the leak checker.
Cache &cache()
{
    static Cache *const c = new Cache;
    return *c;
}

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
        Cache &c = cache();
        const std::lock_guard lock(c.mutex);
        if (held->bytes <= kMaxBytes) {
            // The newest are the likeliest next: the oldest goes when all places are taken.
            if (c.kept.size() == kMaxKept) {
                evicted = c.kept.front().data;
                c.kept.erase(c.kept.begin());
            }
            c.kept.push_back({held->data, held->bytes});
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
        Cache &c = cache();
        const std::lock_guard lock(c.mutex);
        for (auto it = c.kept.begin(); it != c.kept.end(); ++it)
            if (it->bytes == bytes) {
                data = it->data;
                c.kept.erase(it);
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
    Cache &c = cache();
    const std::lock_guard lock(c.mutex);
    return int(c.kept.size());
}

} // namespace orvane::plot
