#include "lib/plot/pngencode_p.h"

#include "lib/parallel/pool.h"

#include <QBuffer>

#include <zlib.h>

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
uint32_t weight(const uint8_t *v, size_t n)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += uint32_t(std::abs(int(int8_t(v[i]))));
    return sum;
}

// One image row's bytes as the file stores them (R, G, B[, A]).
void rowBytes(const QImage &img, int y, bool alpha, uint8_t *to)
{
    const auto *px = reinterpret_cast<const QRgb *>(img.constScanLine(y));
    const int w = img.width();
    if (alpha) {
        for (int x = 0; x < w; ++x, to += 4) {
            const QRgb p = px[x];
            to[0] = uint8_t(p >> 16);
            to[1] = uint8_t(p >> 8);
            to[2] = uint8_t(p);
            to[3] = uint8_t(p >> 24);
        }
    } else {
        for (int x = 0; x < w; ++x, to += 3) {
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
// the first pixel, with no left neighbour, takes zero there. `trial` holds one row.
void filterRow(const uint8_t *prev, const uint8_t *cur, size_t n, size_t bpp, uint8_t *out,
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
        const int a = cur[i - bpp], b = prev[i], c = prev[i - bpp];
        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        const int pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        trial[i] = uint8_t(cur[i] - pred);
    }
    take(4);
}

struct Band {
    std::vector<uint8_t> chunk; // the IDAT chunk
    uLong adler = 1;
    size_t length = 0; // filtered bytes
};

} // namespace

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
            b.adler = adler32_z(1, data, len);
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
