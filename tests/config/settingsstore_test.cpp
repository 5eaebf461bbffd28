// Start-up of the settings file: created, kept, reset to the defaults on a version change
// (the old file kept beside it), rebuilt when unreadable; whole-section assignment writes at once,
// a key assignment does not.
#include "config/orvconfig.h"
#include "config/settingsstore.h"
#include "orvane/version.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::config;

namespace {

class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toUtf8());
        m_path = m_home.filePath(".Orvane/setting/sysconfig.ini");
    }
    void TearDown() override { qputenv("HOME", m_oldHome); }
    void put(const std::string &text)
    {
        QDir().mkpath(m_home.filePath(".Orvane/setting"));
        QFile f(m_path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), qint64(text.size()));
    }
    std::string fileText()
    {
        QFile f(m_path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll().toStdString();
    }
    QTemporaryDir m_home;
    QByteArray m_oldHome;
    QString m_path;
};

} // namespace

TEST_F(SettingsStore, firstStartWritesEveryDefaultInOrder)
{
    ORVconfig c = initConfig();
    ASSERT_TRUE(QFile::exists(m_path));
    const ConfigObj onDisk(m_path.toStdString());
    EXPECT_EQ(onDisk.root().sectionNames(),
              (std::vector<std::string>{"General", "matplotlib", "pyqtgraph", "nanopore"}));
    const std::vector<size_t> sizes{6, 6, 9, 3};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(onDisk.root().section(onDisk.root().sectionNames()[i])->keys().size(), sizes[i]);
    EXPECT_EQ(onDisk.root().section("General")->text("version"), get_versions());
    EXPECT_EQ(onDisk.root().section("General")->text("language"), "zh-CN");
    EXPECT_EQ(onDisk.root().section("General")->text("windowstyle"), "default");
    EXPECT_NE(onDisk.root().section("matplotlib")->text("mplrcpath").find("mpl-data/matplotlibrc"),
              std::string::npos);
    // In the run that made the file the defaults keep their types; read back they are text.
    EXPECT_EQ(*c["matplotlib"]->get("figwidth"), Value(12));
    EXPECT_EQ(*onDisk.root().section("matplotlib")->get("figwidth"), Value("12"));
}

TEST_F(SettingsStore, sameVersionKeepsTheUsersValues)
{
    initConfig();
    {
        ORVconfig c(m_path.toStdString());
        c["General"]->set("language", "eng");
        c["General"]->set("theme", "dark");
        c.write();
    }
    ORVconfig c = initConfig();
    EXPECT_EQ(c["General"]->text("language"), "eng");
    EXPECT_EQ(c["General"]->text("theme"), "dark");
}

struct OutdatedFile {
    const char *name;
    std::string text;
    const char *backup; // the suffix after "sysconfig.ini"
};

class SettingsReset : public SettingsStore, public ::testing::WithParamInterface<OutdatedFile> {};

// Another version, no version, no "General": every default key takes its default (the
// user's choices and added keys go), other sections stay, and the old file is kept whole.
TEST_P(SettingsReset, resetsTheDefaultSectionsAndKeepsTheOldFile)
{
    put(GetParam().text);
    ORVconfig c = initConfig();
    EXPECT_EQ(c["General"]->text("version"), get_versions());
    EXPECT_EQ(c["General"]->text("language"), "zh-CN");
    EXPECT_EQ(c["General"]->get("mine"), nullptr);
    EXPECT_EQ(c["General"]->text("theme"), "lightblue");
    EXPECT_EQ(c["matplotlib"]->text("figwidth"), "12");
    ASSERT_NE(c["Extra"], nullptr);
    EXPECT_EQ(c["Extra"]->text("k"), "v");
    const ConfigObj onDisk(m_path.toStdString());
    EXPECT_EQ(onDisk.root().section("General")->text("language"), "zh-CN");
    EXPECT_EQ(onDisk.root().section("General")->text("version"), get_versions());
    QFile bak(m_path + GetParam().backup);
    ASSERT_TRUE(bak.open(QIODevice::ReadOnly)) << bak.fileName().toStdString();
    EXPECT_EQ(bak.readAll().toStdString(), GetParam().text);
    // The next start finds the file current and keeps it.
    c["General"]->set("language", "eng");
    c.write();
    EXPECT_EQ(initConfig()["General"]->text("language"), "eng");
}

INSTANTIATE_TEST_SUITE_P(
    , SettingsReset,
    ::testing::Values(
        OutdatedFile{"otherVersion",
                     "[General]\nversion = 0.0.1\nlanguage = eng\nmine = kept\n[Extra]\nk = "
                     "v\n[matplotlib]\nfigwidth = 20\n",
                     ".0.0.1.bak"},
        OutdatedFile{"noVersion", "[General]\nlanguage = eng\nmine = x\n[Extra]\nk = v\n",
                     ".unversioned.bak"},
        OutdatedFile{"noGeneral", "[Extra]\nk = v\n[matplotlib]\nfigwidth = 30\n",
                     ".unversioned.bak"},
        OutdatedFile{"oddVersion", "[General]\nversion = 1/2\n[Extra]\nk = v\n", ".1_2.bak"}),
    [](const ::testing::TestParamInfo<OutdatedFile> &info) { return info.param.name; });

TEST_F(SettingsStore, unreadableFileIsKeptAsBackupAndRebuilt)
{
    put("[General\nthis is not a settings file\n");
    ORVconfig c = initConfig();
    EXPECT_TRUE(QFile::exists(m_path + ".bak"));
    EXPECT_EQ(c["General"]->text("language"), "zh-CN");
    QFile bak(m_path + ".bak");
    ASSERT_TRUE(bak.open(QIODevice::ReadOnly));
    EXPECT_EQ(bak.readAll().toStdString(), "[General\nthis is not a settings file\n");
}

TEST_F(SettingsStore, sectionAssignmentWritesKeyAssignmentWaits)
{
    ORVconfig c = initConfig();
    c["General"]->set("theme", "dark");
    EXPECT_EQ(fileText().find("theme = dark"), std::string::npos);
    c.setSection("nanopore", ConfigSection{{"th", 5}});
    EXPECT_NE(fileText().find("theme = dark"), std::string::npos);
    EXPECT_NE(fileText().find("th = 5"), std::string::npos);
    EXPECT_EQ(c["missing"], nullptr);
}

// The configuration data is found from the program's own folder: "config" beside it (the build
// tree), else the installed tree's data folder; with neither, the folder beside it is named.
TEST(InstallConfigFolder, besideTheProgramElseTheInstalledTree)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir top(root.path());
    ASSERT_TRUE(top.mkpath("bin"));
    const std::string bin = top.filePath("bin").toStdString();
    const std::string beside = top.filePath("bin/config").toStdString();
    const std::string installed = top.filePath("share/orvane/config").toStdString();
    EXPECT_EQ(orvane::config::installConfigFolder(bin), beside);
    ASSERT_TRUE(top.mkpath("share/orvane/config/mpl-data"));
    EXPECT_EQ(orvane::config::installConfigFolder(bin), installed);
    ASSERT_TRUE(top.mkpath("bin/config"));
    EXPECT_EQ(orvane::config::installConfigFolder(bin), beside);
}

// Where the settings have no per-user place the start-up is told so, naming the system;
// no relative "sysconfig.ini" is taken in whatever folder the program started from.
TEST_F(SettingsStore, locationIsFoundOrTheSystemIsNamed)
{
    EXPECT_EQ(settingsFileLocation("Linux"), m_path.toStdString());
    try {
        settingsFileLocation("Plan9");
        ADD_FAILURE() << "no location on an unknown system";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "the settings file \"sysconfig.ini\" has no per-user location on "
                               "the system \"Plan9\"");
    }
}
