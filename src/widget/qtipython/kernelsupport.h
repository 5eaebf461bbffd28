#pragma once

#include "widget/qtipython/consolenamespace.h"

#include <QString>

namespace orvane::console {

// Python run once in a fresh kernel, silently, before anything is pushed: it takes the
// variable lister's baseline of the user namespace and defines the module "_orvane_console"
// with the lister (ld), the bridge callers and the loaders of pushed tables. It binds no
// name in the user namespace.
QString kernelSetupCode(const QString &runtimeDir);

// Python that binds every entry of `names` in the kernel's user namespace. Tables and
// arrays travel as files written into `runtimeDir` (the kernel's private folder); plain
// values as Python literals.
QString pushCode(const ConsoleNamespace &names, const QString &runtimeDir);

// Writes one table into a new file in `runtimeDir` as a pandas fixed-format HDF store (key
// "df"), and returns the file's path.
QString writeFrameFile(const frame::Frame &frame, const QString &runtimeDir);
// What hands `frame` to the kernel's loader (dec): for numeric, bool and date tables a file
// of their raw blocks, which the kernel reads in one go, with the labels beside it; for any
// other table the store file above. The kernel gets the same DataFrame either way.
Value frameTransfer(const frame::Frame &frame, const QString &runtimeDir);
// Named tables (a dict of DataFrames in the kernel), each handed over as frameTransfer does;
// tables all without a name become a tuple in their order.
Value framesTransfer(const NamedFrames &frames, const QString &runtimeDir);
// A function's plain result as the kernel's loader rebuilds it: tuples stay tuples and
// arrays become numpy arrays (numeric ones as files of their raw bytes in `runtimeDir`).
Value valueTransfer(const Value &value, const QString &runtimeDir);

// Reads a table file the kernel wrote into `runtimeDir`, then removes it. A path outside
// that folder, or anything but a regular file directly in it, is refused.
frame::Frame takeFrameFile(const QString &path, const QString &runtimeDir);
// Checks that a figure file the kernel wrote lies in `runtimeDir` as takeFrameFile does, and
// returns its path; the taker removes it once read.
QString checkFigureFile(const QString &path, const QString &runtimeDir);

} // namespace orvane::console
