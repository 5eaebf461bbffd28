#pragma once

#include <functional>

namespace orvane {

// Runs `f` on the application's GUI thread: at once when called there (or when there is no
// application), else by blocking the calling worker until the GUI thread has run it. An
// exception `f` throws reaches the caller. Work on a worker uses it for the parts that touch
// windows (a figure window writing its figure).
void onGuiThread(const std::function<void()> &f);

} // namespace orvane
