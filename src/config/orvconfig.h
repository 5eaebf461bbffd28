#pragma once

#include "config/configobj.h"

#include <string>
#include <utility>
#include <vector>

namespace orvane::config {

// The folder of the installation's own configuration data ("config" beside the program):
// the sample project and the plotting parameter file live below it.
std::string installConfigFolder();

// The built-in content of the settings file: the sections "General", "matplotlib",
// "pyqtgraph" and "nanopore", in this order, each with its keys in order.
const std::vector<std::pair<std::string, ConfigSection>> &defaultconfig();

} // namespace orvane::config
