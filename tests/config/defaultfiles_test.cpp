// Per-user locations on each system, and the home-folder fallback of a bare environment.
#include "config/defaultfiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using orvane::config::buildfile;
using orvane::config::getdefaultspath;

namespace {
// Puts one environment variable back when the test ends, also when an assertion leaves it early.
// The name is kept as a pointer, so it must outlive the guard; the literals used here do.
struct EnvGuard {
    explicit EnvGuard(const char *n) : name(n), old(qgetenv(n)), had(qEnvironmentVariableIsSet(n))
    {
    }
    ~EnvGuard()
    {
        // qgetenv gives an empty array both for an unset and for an empty variable. The flag keeps
        // them apart, so a variable that was unset is removed again.
        if (had)
            qputenv(name, old);
        else
            qunsetenv(name);
    }
    const char *name;
    QByteArray old;
    bool had;
};
} // namespace

TEST(DefaultFiles, locationsPerSystemCreateTheirFolders)
{
    QTemporaryDir home;
    // The guards come before the first qputenv, or they would save the test's own values.
    EnvGuard h("HOME"), a("APPDATA"), u("USERPROFILE");
    const std::string root = home.path().toStdString();
    qputenv("HOME", home.path().toUtf8());
    qputenv("APPDATA", (home.path() + "\\Roaming").toUtf8());
    qputenv("USERPROFILE", (home.path() + "\\u").toUtf8());

    EXPECT_EQ(getdefaultspath("Doc", "Linux"), root + "/.Orvane/Documents");
    EXPECT_TRUE(QDir(home.filePath(".Orvane/Documents")).exists());
    EXPECT_EQ(getdefaultspath("uiconfig", "Darwin"), root + "/.Orvane/setting/ORVconfig.ini");
    EXPECT_EQ(getdefaultspath("sysconfig", "Linux"), root + "/.Orvane/setting/sysconfig.ini");
    EXPECT_TRUE(QDir(home.filePath(".Orvane/setting")).exists());
    // Only the folder is made; asking for the location does not create the file.
    EXPECT_FALSE(QFile::exists(home.filePath(".Orvane/setting/sysconfig.ini")));
    // The documents path comes back with forward slashes although USERPROFILE was set with a
    // backslash; the settings path below keeps its backslashes.
    EXPECT_EQ(getdefaultspath("Doc", "Windows"), root + "/u/Documents/");
    EXPECT_EQ(getdefaultspath("sysconfig", "Windows"), root + "\\Roaming\\Orvane\\sysconfig.ini");

    // Names are matched with their case: "Doc" is known, "doc" is not.
    for (const char *bad : {"doc", "Sysconfig", "other"})
        EXPECT_FALSE(getdefaultspath(bad, "Linux").has_value()) << bad;
    EXPECT_FALSE(getdefaultspath("Doc", "Plan9").has_value());
    EXPECT_EQ(buildfile("a.txt"), root + "/.Orvane/Documents/a.txt");
    // With no argument the file name is the word "None".
    EXPECT_EQ(buildfile(), root + "/.Orvane/Documents/None");
}

TEST(DefaultFiles, missingHomeFallsBackToTheHomeFolder)
{
    QTemporaryDir tmp;
    EnvGuard h("HOME"), a("APPDATA");
    qputenv("HOME", tmp.path().toUtf8()); // the home folder Qt reports
    const std::string home = tmp.path().toStdString();
    qunsetenv("APPDATA");
    const auto p = getdefaultspath("sysconfig", "Windows");
    ASSERT_TRUE(p.has_value());
    // rfind from position 0 can match only at the start, so this tests that the path begins with
    // the home folder.
    EXPECT_EQ(p->rfind(home, 0), 0u) << *p;
}
