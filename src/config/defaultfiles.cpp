/*
 * Turns a key such as "sysconfig" and a system name into the full path of a per-user folder or
 * file. The path functions go through locate() and differ in where the system name comes from and
 * whether the folder is created on the way. No result is kept, so a later call reads the
 * environment again. A key or system outside the known ones yields no value rather than an error.
 */
#include "config/defaultfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QSysInfo>

#include <stdexcept>

namespace orvane::config {

namespace {

// An environment folder, or the user's home folder when the variable is missing or empty,
// so that a bare environment still finds a writable place.
std::string envFolder(const char *name)
{
    const QString v = qEnvironmentVariable(name);
    if (!v.isEmpty())
        return v.toStdString();
    return QDir::homePath().toStdString();
}

// The platform's path joining: no separator after a part that already ends with one.
std::string join(std::initializer_list<std::string> parts, char sep)
{
    std::string out;
    for (const std::string &p : parts) {
        // With '/', the parts "/home/u", ".Orvane" and "setting" give "/home/u/.Orvane/setting";
        // an empty first part adds no leading separator.
        if (!out.empty() && out.back() != '/' && out.back() != '\\')
            out += sep;
        out += p;
    }
    return out;
}

void makeFolder(const std::string &folder)
{
    if (QFileInfo::exists(QString::fromStdString(folder)))
        return;
    // mkpath also creates missing parents, so ".Orvane" needs no step of its own before "setting".
    if (!QDir().mkpath(QString::fromStdString(folder)))
        throw std::runtime_error("cannot create the folder " + folder);
}

std::optional<std::string> locate(const std::string &ref, const std::string &system, bool create)
{
    const bool windows = system == "Windows";
    const bool unixLike = system == "Linux" || system == "Darwin";
    if (ref == "Doc") {
        std::string path;
        if (windows) {
            path = join({envFolder("USERPROFILE"), "Documents", ""}, '\\');
            for (char &c : path)
                if (c == '\\')
                    c = '/';
        } else if (unixLike) {
            path = join({envFolder("HOME"), ".Orvane", "Documents"}, '/');
        } else {
            return std::nullopt;
        }
        if (create)
            makeFolder(path);
        return path;
    }
    if (ref == "uiconfig" || ref == "sysconfig") {
        const std::string file = ref == "uiconfig" ? "ORVconfig.ini" : "sysconfig.ini";
        std::string folder;
        char sep = '/';
        if (windows) {
            folder = join({envFolder("APPDATA"), "Orvane"}, '\\');
            sep = '\\';
        } else if (unixLike) {
            folder = join({envFolder("HOME"), ".Orvane", "setting"}, '/');
        } else {
            return std::nullopt;
        }
        if (create)
            makeFolder(folder);
        return join({folder, file}, sep);
    }
    return std::nullopt;
}

} // namespace

std::string systemName()
{
    const QString k = QSysInfo::kernelType();
    if (k == "winnt")
        return "Windows";
    if (k == "linux")
        return "Linux";
    if (k == "darwin")
        return "Darwin";
    // Another kernel, for example "freebsd", passes through in Qt's spelling, and locate() then
    // gives no value for it.
    return k.toStdString();
}

std::optional<std::string> getdefaultspath(const std::string &ref)
{
    return getdefaultspath(ref, systemName());
}

std::optional<std::string> getdefaultspath(const std::string &ref, const std::string &system)
{
    return locate(ref, system, true);
}

std::optional<std::string> defaultslocation(const std::string &ref)
{
    return locate(ref, systemName(), false);
}

std::string buildfile(const std::optional<std::string> &file)
{
    return getdefaultspath("Doc").value_or("") + "/" + file.value_or("None");
}

} // namespace orvane::config
