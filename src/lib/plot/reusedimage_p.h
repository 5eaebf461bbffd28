#pragma once

#include <QImage>

namespace orvane::plot {

// An image of `size` and `format` whose pixels are NOT cleared, over a buffer a released
// frame of the same byte size left (the caller writes every pixel). A fresh buffer of a few
// megabytes comes from the system and goes back to it on release, so each frame would fault
// all its pages in again. A null image when there is no memory.
QImage reusedImage(QSize size, QImage::Format format);

// How many buffers are kept now (for tests).
int reusedImageBuffersKeptForTesting();

} // namespace orvane::plot
