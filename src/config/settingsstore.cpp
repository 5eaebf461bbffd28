/*
 * Loads the settings file, brings it in line with the running version and shares the result as one
 * object for the whole process. baseconfig() runs initConfig() on first use, which finds the path,
 * reads or rebuilds the file, fills in missing default sections and writes it back.
 * onlineSetting() then reads from that shared object and falls back to a built-in table. Sections
 * outside the defaults survive a version change.
 */
#include "config/settingsstore.h"

#include "config/defaultfiles.h"
#include "config/orvconfig.h"
#include "orvane/version.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace orvane::config {

Q_LOGGING_CATEGORY(lcSettings, "orvane.config.settingsstore")

ORVconfig::ORVconfig(std::string filename) : m_obj(std::move(filename)) {}

// A lookup never creates the section, so callers must check for nullptr unless they know it is
// there.
ConfigSection *ORVconfig::operator[](const std::string &section)
{
    ConfigSection *s = m_obj.root().section(section);
    if (!s)
        std::printf("'%s'\n", section.c_str());
    return s;
}

void ORVconfig::setSection(const std::string &section, ConfigSection value)
{
    m_obj.root().setSection(section, std::move(value));
    write();
}

namespace {

// The file of another version is copied beside it before the defaults replace its values, so
// the user's choices can still be looked up; one copy per old version, none overwritten.
QString backupName(const std::string &path, const std::string &oldVersion)
{
    // Characters unfit for a file name become "_": version "1.4 rc/2" gives the ending
    // ".1.4_rc_2.bak". A missing or empty version gives ".unversioned.bak".
    QString tag = QString::fromStdString(oldVersion.empty() ? "unversioned" : oldVersion);
    for (QChar &c : tag)
        if (!c.isLetterOrNumber() && c != '.' && c != '-' && c != '+' && c != '_')
            c = '_';
    return QString::fromStdString(path) + "." + tag + ".bak";
}

} // namespace

// Asking for the location also creates its folder, so the later write() has a place for the file.
std::string settingsFileLocation(const std::string &system)
{
    // A relative name would put the settings wherever the program happened to start.
    if (auto path = getdefaultspath("sysconfig", system))
        return *path;
    throw std::runtime_error("the settings file \"sysconfig.ini\" has no per-user location on "
                             "the system \"" +
                             system + "\"");
}

ORVconfig initConfig()
{
    const std::string path = settingsFileLocation(systemName());
    const std::string running = get_versions();
    std::unique_ptr<ORVconfig> cfg;
    if (QFile::exists(QString::fromStdString(path))) {
        try {
            cfg = std::make_unique<ORVconfig>(path);
        } catch (const ConfigError &e) {
            const QString backup = QString::fromStdString(path + ".bak");
            // QFile::rename does not replace an existing file, so an earlier ".bak" has to go
            // first. With the unreadable file moved away and `cfg` still null, the branch for a
            // missing file below rebuilds the settings.
            QFile::remove(backup);
            QFile::rename(QString::fromStdString(path), backup);
            qCWarning(lcSettings, "%s; kept as %s and rebuilt from the defaults", e.what(),
                      qPrintable(backup));
        }
    }
    if (cfg) {
        const ConfigSection *general = cfg->config().root().section("General");
        const Value *stored = general ? general->get("version") : nullptr;
        // Versions are compared as plain text, so a newer file counts as outdated just like an
        // older one, and "1.2" differs from "1.2.0".
        const bool outdated = !stored || general->text("version") != running;
        if (outdated) {
            const QString backup =
                backupName(path, stored ? general->text("version") : std::string());
            QFile::remove(backup);
            // The copy must succeed before the loop below, because setSection() writes the file
            // each time and the user's old values would be gone. QFile::copy refuses an existing
            // target, hence the removal above.
            if (!QFile::copy(QString::fromStdString(path), backup))
                throw ConfigError(path + ": could not keep the settings of another version as " +
                                  backup.toStdString());
            qCInfo(lcSettings, "settings of another version kept as %s; defaults restored",
                   qPrintable(backup));
            // Every key of the default sections takes its default; other sections stay.
            for (const auto &[name, defaults] : defaultconfig())
                cfg->setSection(name, defaults);
            cfg->config().root().section("General")->set("version", running);
        }
    } else {
        // The defaults go in through root(), which does not write, so the file first appears with
        // the single write() at the end.
        cfg = std::make_unique<ORVconfig>(path);
        for (const auto &[name, defaults] : defaultconfig())
            cfg->config().root().setSection(name, defaults);
    }
    // A current file that lost a section gets the defaults of that section back.
    for (const auto &[name, defaults] : defaultconfig())
        if (!cfg->config().root().section(name))
            cfg->config().root().setSection(name, defaults);
    cfg->setFilename(path);
    // Both paths are set again on each start, so they follow an installation that has moved, and a
    // user's own edit of them does not last. The lookups can be dereferenced because the loop
    // above has put back both sections.
    const QDir folder(QString::fromStdString(installConfigFolder()));
    (*cfg)["matplotlib"]->set("mplrcpath", folder.filePath("mpl-data/matplotlibrc").toStdString());
    (*cfg)["General"]->set("modelpath", folder.filePath("orvdata/model.orv").toStdString());
    cfg->write();
    return std::move(*cfg);
}

ORVconfig &baseconfig()
{
    // If initConfig() throws, the static stays unset and the next call tries again.
    static ORVconfig shared = initConfig();
    return shared;
}

std::string onlineSetting(const std::string &key)
{
    static const std::vector<std::pair<std::string, std::string>> builtIn{
        {"versionurl", "https://pypi.org/pypi/orvane/json"},
        {"installpage", "https://pypi.org/project/orvane/"},
        {"website", "https://orvane.readthedocs.io/"},
        {"checkupdates", "False"},
    };
    // The choice is made key by key: a section holding just "website" leaves the other settings
    // built in. A key present with an empty value still wins, and a key known to neither place
    // gives an empty text.
    if (const ConfigSection *online = baseconfig().config().root().section("online"))
        if (online->contains(key))
            return online->text(key);
    for (const auto &[k, v] : builtIn)
        if (k == key)
            return v;
    return {};
}

} // namespace orvane::config
