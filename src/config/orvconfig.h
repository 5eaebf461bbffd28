#pragma once

#include "config/configobj.h"

#include <string>
#include <utility>
#include <vector>

namespace orvane::config {

// The folder of the installation's own configuration data, found from the program's own
// folder: "config" beside it (the build tree), else the installed tree's data folder
// ("../share/orvane/config" for a program in "bin"). The sample project and the plotting
// parameter file live below it.
std::string installConfigFolder();
std::string installConfigFolder(const std::string &programFolder);

// The built-in content of the settings file: the sections "General", "matplotlib",
// "pyqtgraph" and "nanopore", in this order, each with its keys in order.
const std::vector<std::pair<std::string, ConfigSection>> &defaultconfig();

} // namespace orvane::config
