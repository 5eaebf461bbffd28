/*
 * Finds the installation's data folder on disk and builds the table of default settings, two of
 * whose values are paths below that folder. The table is built once, on the first defaultconfig()
 * call, and keeps the folder found then.
 */
#include "config/orvconfig.h"

#include "orvane/version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace orvane::config {

std::string installConfigFolder()
{
    // Qt knows the program's folder only once an application object exists; before that the
    // current directory stands in, so call this after QCoreApplication is made.
    const QString base =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return installConfigFolder(base.toStdString());
}

std::string installConfigFolder(const std::string &programFolder)
{
    const QDir program(QString::fromStdString(programFolder));
    const QString beside = program.filePath("config");
    const QString installed =
        QDir::cleanPath(program.filePath(QStringLiteral(ORVANE_INSTALLED_CONFIG)));
    // The folder beside the program wins when both exist. It is also the answer when neither does,
    // so the returned path need not exist.
    if (!QFileInfo::exists(beside) && QFileInfo::exists(installed))
        return installed.toStdString();
    return beside.toStdString();
}

const std::vector<std::pair<std::string, ConfigSection>> &defaultconfig()
{
    static const std::vector<std::pair<std::string, ConfigSection>> table = [] {
        const QDir cfg(QString::fromStdString(installConfigFolder()));
        const std::string model = cfg.filePath("orvdata/model.orv").toStdString();
        const std::string mplrc = cfg.filePath("mpl-data/matplotlibrc").toStdString();
        // Numbers stay numbers in memory but come back from a settings file as text, so a reader
        // of these keys must cope with both; ConfigSection::text() does. The key spellings go into
        // users' files as they stand, and a renamed key would no longer find a stored value.
        return std::vector<std::pair<std::string, ConfigSection>>{
            {"General",
             {{"version", get_versions()},
              {"windowstyle", "default"},
              {"iconstyle", "blue"},
              {"language", "zh-CN"},
              {"theme", "lightblue"},
              {"modelpath", model}}},
            {"matplotlib",
             {{"pltstyle", "default"},
              {"figwidth", 12},
              {"figheight", 10},
              {"figdpi", 100},
              {"colormap", "jet"},
              {"mplrcpath", mplrc}}},
            {"pyqtgraph",
             {{"originalcolor", "#1f77b4ff"},
              {"fitcolor", "#ff7f0eff"},
              {"curvecolor", "#2ca02cff"},
              {"plotDataitemcolor", "blue"},
              {"curosecolor", "#DAA520"},
              {"curosewidth", 3},
              {"baselinecolor", "red"},
              {"labelcolor", "#DAA520"},
              {"labelmarkersize", 15}}},
            {"nanopore", {{"mergeth", 1}, {"baselinepoint", 100}, {"th", 3}}},
        };
    }();
    return table;
}

} // namespace orvane::config
