#pragma once

#include "widget/qtipython/consolenamespace.h"

#include <QString>

namespace orvane::console {

// Serves the requests of the kernel's bridge callers: decodes the call (tables from the files
// the kernel wrote into `runtimeDir`), runs the host function of that name on this thread,
// and encodes its answer, an error included, as the reply text the caller reads.
QString serveBridgeRequest(const ConsoleNamespace &names, const QString &request,
                           const QString &runtimeDir);

} // namespace orvane::console
