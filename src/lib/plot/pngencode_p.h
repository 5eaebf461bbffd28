#pragma once

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <functional>

class QIODevice;

namespace orvane::plot {

// The image as a PNG file: 8-bit RGBA for an image with an alpha channel, RGB otherwise (as
// Qt's own writer stores them), with a pHYs chunk when the image has a resolution. Rows are
// filtered as libpng chooses (least sum of residuals) and deflated by zlib (runs only) in
// bands of rows on the worker pool, each band primed with the 32 KiB before it and ended on a
// byte boundary, so the bands join into one zlib stream. The bands depend on the image alone:
// the bytes are the same on any number of threads. Bands are written as they are made, a few
// dozen at a time, so the memory beside the image stays bounded. Throws std::runtime_error
// when zlib fails or `device` does not take the bytes (its error string). `progress` hears
// the share of the rows written so far on the calling thread; what it throws ends the writing.
void writePng(const QImage &image, QIODevice &device,
              const std::function<void(double)> &progress = {});
// writePng into memory.
QByteArray encodePng(const QImage &image);
// zlib's Adler-32 of `n` bytes from its start value, as the stream's end holds it.
uint32_t pngAdler32(const uint8_t *bytes, size_t n);

} // namespace orvane::plot
