#pragma once

#include "config/configobj.h"

#include <string>

namespace orvane::config {

// The base configuration: the settings file "sysconfig.ini" in configobj's dialect.
// Item get returns a section (nullptr, with the error on standard output, when missing);
// item set replaces a whole section and writes the file at once. Changing one key goes
// through the section and reaches the file with the next write().
class ORVconfig {
public:
    // Reads `filename` when it exists (ConfigError when it is not a settings file); a missing
    // file gives an empty object bound to the name.
    explicit ORVconfig(std::string filename = {});

    const std::string &filename() const { return m_obj.filename(); }
    void setFilename(std::string name) { m_obj.setFilename(std::move(name)); }

    void write() { m_obj.write(); }

    ConfigSection *operator[](const std::string &section);
    void setSection(const std::string &section, ConfigSection value);

    ConfigObj &config() { return m_obj; }

private:
    ConfigObj m_obj;
};

// Where "sysconfig.ini" lives on `system`; std::runtime_error naming the system when it has
// no such place.
std::string settingsFileLocation(const std::string &system);

// Makes sure the settings file exists and belongs to the running version: a missing file is
// created from the defaults; a file of another version (or of none) is copied beside it and
// its four default sections are replaced by the defaults, other sections kept; a file that
// cannot be read is kept beside as "sysconfig.ini.bak" and rebuilt. Points the two
// installation paths at this installation and writes the file.
ORVconfig initConfig();

// The one shared base configuration, made by initConfig() on first use.
ORVconfig &baseconfig();

// The addresses the program talks to, from the optional section "online" of the settings
// file ("versionurl": the package index's JSON description, "installpage", "website",
// "checkupdates": "True" for the background check at start-up), else the built-in ones.
std::string onlineSetting(const std::string &key);

} // namespace orvane::config
