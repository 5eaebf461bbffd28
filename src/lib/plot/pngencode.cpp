#include "lib/plot/pngencode_p.h"

#include "lib/parallel/pool.h"

#include <QBuffer>

#include <zlib.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane::plot {

namespace {

constexpr size_t kBandBytes = size_t(1) << 19; // filtered bytes a band holds, about
constexpr size_t kWindow = size_t(1) << 15;    // deflate's window: what a band is primed with
constexpr size_t kGroup = 64;                  // bands made at once

void put32(std::vector<uint8_t> &out, uint32_t v)
{
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// Appends a chunk of `type` whose data is out[from..] (already appended after room for the
// length and type, which start at from - 8).
void closeChunk(std::vector<uint8_t> &out, size_t from)
{
    const size_t len = out.size() - from;
    const uint32_t n = uint32_t(len);
    out[from - 8] = uint8_t(n >> 24);
    out[from - 7] = uint8_t(n >> 16);
    out[from - 6] = uint8_t(n >> 8);
    out[from - 5] = uint8_t(n);
    const uint32_t crc = uint32_t(crc32_z(0, out.data() + from - 4, len + 4));
    put32(out, crc);
}

size_t openChunk(std::vector<uint8_t> &out, const char *type)
{
    out.insert(out.end(), 4, 0);
    out.insert(out.end(), type, type + 4);
    return out.size();
}

void chunk(std::vector<uint8_t> &out, const char *type, const std::vector<uint8_t> &data)
{
    const size_t from = openChunk(out, type);
    out.insert(out.end(), data.begin(), data.end());
    closeChunk(out, from);
}

// A row's weight in libpng's choice of filter: its residuals' distances from zero as signed
// bytes.
__attribute__((always_inline)) inline uint32_t weight(const uint8_t *v, size_t n)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += uint32_t(std::abs(int(int8_t(v[i]))));
    return sum;
}

#if defined(__x86_64__) || defined(__i386__)
bool haveAvx2()
{
    static const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return avx2;
}

// rowBytes' pixels [0, end) eight at a time: each lane's four pixels (B, G, R, A in memory)
// shuffled to R, G, B[, A]. Without alpha a lane's twelve bytes are stored as sixteen, so
// `end` leaves two pixels after it for the overrun. Returns how many pixels it did.
__attribute__((target("avx2"))) int rowBytesAvx2(const QRgb *px, int end, bool alpha, uint8_t *to)
{
    const __m256i rgba = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2,
                                          1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    const __m256i rgb = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2,
                                         1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    int x = 0;
    for (; x + 8 <= end; x += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(px + x));
        if (alpha) {
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(to + 4 * size_t(x)),
                                _mm256_shuffle_epi8(v, rgba));
        } else {
            const __m256i s = _mm256_shuffle_epi8(v, rgb);
            uint8_t *o = to + 3 * size_t(x);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o), _mm256_castsi256_si128(s));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 12), _mm256_extracti128_si256(s, 1));
        }
    }
    return x;
}
#endif

// One image row's bytes as the file stores them (R, G, B[, A]).
void rowBytes(const QImage &img, int y, bool alpha, uint8_t *to)
{
    const auto *px = reinterpret_cast<const QRgb *>(img.constScanLine(y));
    const int w = img.width();
    int x = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (haveAvx2())
        x = rowBytesAvx2(px, alpha ? w : w - 2, alpha, to);
#endif
    if (alpha) {
        for (to += 4 * size_t(x); x < w; ++x, to += 4) {
            const QRgb p = px[x];
            to[0] = uint8_t(p >> 16);
            to[1] = uint8_t(p >> 8);
            to[2] = uint8_t(p);
            to[3] = uint8_t(p >> 24);
        }
    } else {
        for (to += 3 * size_t(x); x < w; ++x, to += 3) {
            const QRgb p = px[x];
            to[0] = uint8_t(p >> 16);
            to[1] = uint8_t(p >> 8);
            to[2] = uint8_t(p);
        }
    }
}

// Filters `cur` against `prev` (zeros above the first row) into `out` (the filter byte, then
// the row), with the filter of least weight; ties go to the simpler filter. A row equal to the
// one above (a plot's blank margins) is all zeros under Up, which nothing beats. Each filter is
// a loop of its own over the row, without branches, that the compiler turns into vector code;
// the first pixel, with no left neighbour, takes zero there. `trial` holds one row. Paeth's
// distances fit 16 bits, which gives its loop twice the lanes of int arithmetic.
__attribute__((always_inline)) inline void filterRowBody(const uint8_t *prev, const uint8_t *cur,
                                                         size_t n, size_t bpp, uint8_t *out,
                                                         uint8_t *trial)
{
    if (std::memcmp(prev, cur, n) == 0) {
        out[0] = 2;
        std::memset(out + 1, 0, n);
        return;
    }
    uint32_t best = weight(cur, n);
    out[0] = 0;
    std::memcpy(out + 1, cur, n);
    const auto take = [&](uint8_t type) {
        const uint32_t sum = weight(trial, n);
        if (sum < best) {
            best = sum;
            out[0] = type;
            std::memcpy(out + 1, trial, n);
        }
    };
    const size_t k = std::min(bpp, n);
    // Sub
    for (size_t i = 0; i < k; ++i)
        trial[i] = cur[i];
    for (size_t i = k; i < n; ++i)
        trial[i] = uint8_t(cur[i] - cur[i - bpp]);
    take(1);
    // Up
    for (size_t i = 0; i < n; ++i)
        trial[i] = uint8_t(cur[i] - prev[i]);
    take(2);
    // Average
    for (size_t i = 0; i < k; ++i)
        trial[i] = uint8_t(cur[i] - (prev[i] >> 1));
    for (size_t i = k; i < n; ++i)
        trial[i] = uint8_t(cur[i] - ((unsigned(cur[i - bpp]) + prev[i]) >> 1));
    take(3);
    // Paeth: of left, up and upper left, the nearest to left + up - upper left.
    for (size_t i = 0; i < k; ++i)
        trial[i] = uint8_t(cur[i] - prev[i]);
    for (size_t i = k; i < n; ++i) {
        const int16_t a = cur[i - bpp], b = prev[i], c = prev[i - bpp];
        const int16_t db = int16_t(b - c), da = int16_t(a - c), dc = int16_t(a + b - 2 * c);
        const int16_t pa = db < 0 ? int16_t(-db) : db, pb = da < 0 ? int16_t(-da) : da,
                      pc = dc < 0 ? int16_t(-dc) : dc;
        const int16_t pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        trial[i] = uint8_t(cur[i] - pred);
    }
    take(4);
}

void filterRowPlain(const uint8_t *prev, const uint8_t *cur, size_t n, size_t bpp, uint8_t *out,
                    uint8_t *trial)
{
    filterRowBody(prev, cur, n, bpp, out, trial);
}

#if defined(__x86_64__) || defined(__i386__)
// The same loops in 256-bit lanes, where the processor has them.
__attribute__((target("avx2"))) void filterRowAvx2(const uint8_t *prev, const uint8_t *cur,
                                                   size_t n, size_t bpp, uint8_t *out,
                                                   uint8_t *trial)
{
    filterRowBody(prev, cur, n, bpp, out, trial);
}

#endif

void filterRow(const uint8_t *prev, const uint8_t *cur, size_t n, size_t bpp, uint8_t *out,
               uint8_t *trial)
{
#if defined(__x86_64__) || defined(__i386__)
    if (haveAvx2())
        return filterRowAvx2(prev, cur, n, bpp, out, trial);
#endif
    filterRowPlain(prev, cur, n, bpp, out, trial);
}

// zlib's Adler-32 of `n` bytes, from its start value 1: the sums of 32 bytes at a time in
// vector lanes where the processor has them (zlib's own loop takes one byte a step).
uint32_t adler32Plain(const uint8_t *p, size_t n)
{
    return uint32_t(adler32_z(1, p, n));
}

#if defined(__x86_64__) || defined(__i386__)
// The sum of four 64-bit lanes.
__attribute__((target("avx2"))) uint64_t sum64(__m256i v)
{
    const __m128i h = _mm_add_epi64(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    return uint64_t(_mm_cvtsi128_si64(h)) + uint64_t(_mm_extract_epi64(h, 1));
}

__attribute__((target("avx2"))) uint32_t adler32Avx2(const uint8_t *p, size_t n)
{
    constexpr uint64_t kMod = 65521;
    // Bytes between reductions: zlib's bound, in whole vectors.
    constexpr size_t kBlock = 5552 / 32 * 32;
    uint64_t s1 = 1, s2 = 0;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ones = _mm256_set1_epi16(1);
    // Byte t of a vector is added to the second sum 32 - t times within it.
    const __m256i weights =
        _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14,
                         13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    while (n >= 32) {
        const size_t len = std::min(n, kBlock) & ~size_t(31);
        // Per vector: the byte sums so far, their running total before each vector (each
        // vector's bytes count 32 times in the second sum for every vector after it), and the
        // weighted sums within vectors.
        __m256i bytes = zero, before = zero, within = zero;
        for (size_t i = 0; i < len; i += 32) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i));
            before = _mm256_add_epi64(before, bytes);
            bytes = _mm256_add_epi64(bytes, _mm256_sad_epu8(v, zero));
            within =
                _mm256_add_epi32(within, _mm256_madd_epi16(_mm256_maddubs_epi16(v, weights), ones));
        }
        const __m256i within64 =
            _mm256_add_epi64(_mm256_cvtepu32_epi64(_mm256_castsi256_si128(within)),
                             _mm256_cvtepu32_epi64(_mm256_extracti128_si256(within, 1)));
        s2 = (s2 + s1 * len + 32 * sum64(before) + sum64(within64)) % kMod;
        s1 = (s1 + sum64(bytes)) % kMod;
        p += len;
        n -= len;
    }
    for (size_t i = 0; i < n; ++i) {
        s1 += p[i];
        s2 += s1;
    }
    return uint32_t(((s2 % kMod) << 16) | (s1 % kMod));
}
#endif

struct Band {
    std::vector<uint8_t> chunk; // the IDAT chunk
    uLong adler = 1;
    size_t length = 0; // filtered bytes
};

} // namespace

uint32_t pngAdler32(const uint8_t *bytes, size_t n)
{
#if defined(__x86_64__) || defined(__i386__)
    if (haveAvx2())
        return adler32Avx2(bytes, n);
#endif
    return adler32Plain(bytes, n);
}

void writePng(const QImage &source, QIODevice &device, const std::function<void(double)> &progress)
{
    if (source.isNull())
        throw std::runtime_error("no image to write as PNG");
    const bool alpha = source.hasAlphaChannel();
    const QImage::Format want = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const QImage img = source.format() == want ? source : source.convertToFormat(want);
    if (img.isNull())
        throw std::runtime_error("no memory to convert the image for PNG");
    const size_t w = size_t(img.width()), h = size_t(img.height());
    const size_t bpp = alpha ? 4 : 3;
    const size_t row = w * bpp, line = row + 1;
    const size_t bandRows = std::max<size_t>(1, kBandBytes / line);
    const size_t primeRows = (kWindow + line - 1) / line;
    const size_t bands = (h + bandRows - 1) / bandRows;

    const auto write = [&](const std::vector<uint8_t> &bytes) {
        if (device.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size())) !=
            qint64(bytes.size()))
            throw std::runtime_error(device.errorString().toStdString());
    };
    std::vector<uint8_t> head{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, uint32_t(w));
    put32(ihdr, uint32_t(h));
    ihdr.insert(ihdr.end(), {8, uint8_t(alpha ? 6 : 2), 0, 0, 0});
    chunk(head, "IHDR", ihdr);
    if (img.dotsPerMeterX() > 0 && img.dotsPerMeterY() > 0) {
        std::vector<uint8_t> phys;
        put32(phys, uint32_t(img.dotsPerMeterX()));
        put32(phys, uint32_t(img.dotsPerMeterY()));
        phys.push_back(1); // per metre
        chunk(head, "pHYs", phys);
    }
    write(head);

    // Bands are made a group at a time and written in order: what is held beside the image
    // stays a few dozen bands, whatever its size.
    uLong adler = 1;
    std::vector<Band> out(std::min(bands, kGroup));
    size_t groupStart = 0;
    const std::function<void(size_t, size_t)> tick = [&](size_t ended, size_t) {
        progress(double(groupStart + ended) / double(bands));
    };
    const parallel::TickScope ticking(progress ? &tick : nullptr);
    for (size_t g0 = 0; g0 < bands; g0 += kGroup) {
        const size_t g1 = std::min(bands, g0 + kGroup);
        groupStart = g0;
        parallel::run(g1 - g0, [&](size_t t) {
            const size_t k = g0 + t;
            Band &b = out[t];
            b = Band{};
            const size_t y0 = k * bandRows, y1 = std::min(h, y0 + bandRows);
            const size_t p0 = y0 - std::min(y0, primeRows);
            std::vector<uint8_t> filtered((y1 - p0) * line), raw(2 * row, 0), trial(row);
            uint8_t *prev = raw.data(), *cur = raw.data() + row;
            if (p0 > 0)
                rowBytes(img, int(p0 - 1), alpha, prev);
            for (size_t y = p0; y < y1; ++y) {
                rowBytes(img, int(y), alpha, cur);
                filterRow(prev, cur, row, bpp, filtered.data() + (y - p0) * line, trial.data());
                std::swap(prev, cur);
            }
            const uint8_t *data = filtered.data() + (y0 - p0) * line;
            const size_t len = (y1 - y0) * line;
            z_stream zs{};
            // Runs only: on filtered plot rows as small as the default's matches, and some times
            // faster.
            if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK)
                throw std::runtime_error("zlib could not start a PNG band");
            const size_t dict = std::min(kWindow, (y0 - p0) * line);
            if (dict > 0)
                deflateSetDictionary(&zs, data - dict, uInt(dict));
            const size_t from = openChunk(b.chunk, "IDAT");
            if (k == 0) {
                // The zlib header: deflate, a 32 KiB window, the default level.
                b.chunk.push_back(0x78);
                b.chunk.push_back(0x9C);
            }
            const bool last = k + 1 == bands;
            zs.next_in = const_cast<Bytef *>(data);
            zs.avail_in = uInt(len);
            size_t at = b.chunk.size();
            b.chunk.resize(at + deflateBound(&zs, uLong(len)) + 64);
            int rc = Z_OK;
            for (;;) {
                zs.next_out = b.chunk.data() + at;
                zs.avail_out = uInt(b.chunk.size() - at);
                rc = deflate(&zs, last ? Z_FINISH : Z_SYNC_FLUSH);
                at = b.chunk.size() - zs.avail_out;
                if (rc == Z_STREAM_ERROR)
                    break;
                // Done once all input is taken and the flush had room to end.
                if (last ? rc == Z_STREAM_END : (zs.avail_in == 0 && zs.avail_out > 0))
                    break;
                b.chunk.resize(b.chunk.size() * 2);
            }
            deflateEnd(&zs);
            if (rc == Z_STREAM_ERROR)
                throw std::runtime_error("zlib failed on a PNG band");
            b.chunk.resize(at);
            closeChunk(b.chunk, from);
            b.adler = pngAdler32(data, len);
            b.length = len;
        });
        for (size_t t = 0; t < g1 - g0; ++t) {
            adler = adler32_combine(adler, out[t].adler, z_off_t(out[t].length));
            write(out[t].chunk);
        }
    }
    std::vector<uint8_t> tail;
    std::vector<uint8_t> sum;
    put32(sum, uint32_t(adler));
    chunk(tail, "IDAT", sum);
    chunk(tail, "IEND", {});
    write(tail);
}

QByteArray encodePng(const QImage &image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writePng(image, buffer);
    return buffer.data();
}

} // namespace orvane::plot
