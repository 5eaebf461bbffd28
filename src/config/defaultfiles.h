#pragma once

#include <optional>
#include <string>

namespace orvane::config {

// The operating system's name as the locations below compare it: "Windows", "Linux",
// "Darwin" or another text.
std::string systemName();

// Where a per-user thing lives: "Doc" (working documents), "uiconfig" (the window-state
// file "ORVconfig.ini") or "sysconfig" (the settings file "sysconfig.ini"). The folder the
// location needs is created when missing; the file itself never is. No value for another
// key or another system. A missing HOME, USERPROFILE or APPDATA falls back to the user's
// home folder. Throws std::runtime_error naming the folder when it cannot be created.
std::optional<std::string> getdefaultspath(const std::string &ref = "Doc");
std::optional<std::string> getdefaultspath(const std::string &ref, const std::string &system);

// The same place as getdefaultspath(ref), without creating any folder: for readers, which
// must leave a first start's home folder as they found it.
std::optional<std::string> defaultslocation(const std::string &ref);

// The documents location, "/" and `file` ("None" when no name is given).
std::string buildfile(const std::optional<std::string> &file = std::nullopt);

} // namespace orvane::config
