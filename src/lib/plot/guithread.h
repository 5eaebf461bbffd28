#pragma once

#include <functional>

namespace orvane::plot {

// Runs `work` on the GUI thread and waits for it (at once when called there); what `work` throws
// is thrown here. Throws when no application runs. The hand-off is on our own mutex, which a
// thread checker sees (a blocking queued call waits on Qt's semaphore, outside its view).
void onGui(const std::function<void()> &work);

} // namespace orvane::plot
