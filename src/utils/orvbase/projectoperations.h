#pragma once

#include "fileio/dataloader.h"
#include "fileio/fileformats.h"
#include "lib/memory/faultguard.h"
#include "lib/value/value.h"
#include "utils/orvbase/projectlock.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvane {
class ORVModel;
struct ProjectSnapshot;
namespace h5 {
class HDFStore;
class Group;
} // namespace h5
} // namespace orvane

namespace orvane::gui {

// Where a file goes by its extension (compared without regard to letter case).
using Route = fileio::Route;
Route routeFor(const QString &path);

// What the project operations need of the window that runs them: it shows their messages,
// answers their questions, runs their long work and owns what needs a widget (the tree, the
// import wizard, figure windows, toolboxes). Tests implement it without widgets.
class ProjectHost {
public:
    enum class Level { Information, Warning };
    virtual ~ProjectHost() = default;

    virtual void status(const QString &text) = 0;
    virtual void notify(Level level, const QString &title, const QString &text) = 0;
    // A Yes/No question; true on Yes.
    virtual bool ask(const QString &title, const QString &text) = 0;
    // Runs `work` off the GUI thread with the window frozen; `work` reports 0..100. What it
    // throws reaches the caller.
    using Work = std::function<void(const std::function<void(int)> &progress)>;
    virtual void runWork(const QString &notice, const Work &work) = 0;

    // The tree's selection ("rootitem", "childitem"); the selected folder, or a new one when
    // none is; shows a folder's part; the project changed.
    virtual ValueDict selection() = 0;
    virtual QString folderOfSelection() = 0;
    virtual void selectNode(const QString &folder, const QString &part) = 0;
    virtual void changed() = 0;

    // A read recording or spectrum (or why it could not be read) for `target`.
    virtual void placeRecording(const fileio::LoadAnswer &answer, const ValueDict &target) = 0;
    virtual void openProject(const QString &path) = 0;
    // The import wizard for text tables and the window it opens over.
    virtual fileio::DataImport::Wizard importWizard() = 0;
    virtual QObject *dialogParent() = 0;
    virtual void openToolboxModel(const QString &path) = 0;
    // Rebuilds one stored figure into a window and an item of the viewed folder; the reason
    // when it cannot, empty on success. What it opened without goes to `dropped`.
    virtual QString openStoredFigure(h5::HDFStore &hf, const h5::Group &figgroup,
                                     QStringList *dropped) = 0;
};

// The project and file operations of the main window over the project model: opening,
// saving, batches of dropped files with their failure list, table and figure-file imports,
// and the folder and result exports.
class ProjectOperations {
    // Its texts were the main window's messages and keep that window's catalogue context.
    Q_DECLARE_TR_FUNCTIONS(Orvane)

public:
    ProjectOperations(ORVModel &model, ProjectHost &host);

    // Reads a project file into the model (on a worker); the file's version, or nothing
    // after the failure was shown or the user declined, the open project left as it was.
    // The project is held for editing by a lock beside its file; one another instance holds
    // opens read-only when the user agrees.
    std::optional<std::string>
    readProject(const QString &path,
                const std::function<void(const std::string &, h5::HDFStore &)> &figures);

    // True while a save runs: no second save starts. The project may change meanwhile; the
    // save writes it as it stood when the save began.
    bool isSaving() const { return m_saving; }
    // Whether the project changed while the last save ran (model changes are seen; others are
    // told with noteChange), so that it is still unsaved after it.
    bool changedWhileSaving() const { return m_changedWhileSaving; }
    void noteChange()
    {
        if (m_saving)
            m_changedWhileSaving = true;
    }
    // False, after saying so, while a save runs.
    bool maySave();
    // Opened while another instance held the file: a save must go to another name.
    bool readOnly() const { return m_readOnly; }
    // The project is set aside for a new one: its file's lock is released.
    void closeProject();
    // Writes the project to `path`; the report to show on success, or nothing after the
    // failure was shown (the file at `path` then keeps its previous content). Asks first when
    // `path` is the project file opened or last saved and another program has changed or
    // replaced it since, and when recordings changed on disk under the project (those are
    // then left out, named in the report). Refused while another instance holds `path`, and
    // when the file changes during the save.
    std::optional<QString> saveProject(const QString &path);

    // Opens each file by its kind; the ones that fail are listed together at the end.
    void openFiles(const QStringList &paths);
    // One file of a batch; false when the user stopped the batch. What a figure file could
    // not give is added to `failures`.
    bool openFile(const QString &path, ValueDict &selection, QStringList &failures);
    void loadfile(const QString &path);

    // Adds a table file to the viewed folder: workbooks and table folders directly, text
    // tables through the import wizard.
    void importTable(const QString &path);

    // The viewed folder that receives figures (the selected one, or a new one).
    std::string figureFolder();
    // Each figure of the single-figure files and of the figure folder file becomes a figure
    // window; what could not be read is added to `report` when given, else shown in one
    // message.
    void importFigureFiles(const QStringList &paths, QStringList *report);
    void importFigureFolder(const QString &path, QStringList *report);

    // Exports: the checked workbooks as `suffix` files into `dir`; one part of the viewed
    // folder ("Data", "Table", "Figure") into `name`. The caller reports; exportChecked
    // returns how many items were checked.
    int exportChecked(const QString &suffix, const QString &dir);
    void exportFolder(const QString &part, const QString &folder, const QString &name);

private:
    // Reads a recording as long work: its reader opens the file, reads its header and maps
    // the samples, which waits on the disk.
    fileio::LoadAnswer readRecording(const QString &path);
    // Adds `problems` to `report` when given, else shows them under `heading`.
    void deliver(const QStringList &problems, QStringList *report, const QString &heading);
    // False when the user keeps the file at `path`, which changed on disk since this project
    // read or wrote it.
    bool mayReplace(const QString &path);
    // Leaves out of `project` the recordings whose files changed on disk, once the user
    // agrees; false when not. Their names go to `left`.
    bool leaveOutChanged(ProjectSnapshot &project, QStringList &left);

    enum class Access { Declined, Editing, ReadOnly };
    // The lock of the project file `path`, for opening or for a save: taken into `lock` (a
    // stale one after the user agreed), left empty when this project holds it already or the
    // folder takes no lock. A lock another instance holds makes an open read-only when the
    // user agrees and refuses a save, saying who holds it.
    Access claim(const QString &path, bool saving, std::unique_ptr<ProjectLock> &lock);
    // After an open or a save of `path`: the project holds `lock` (or keeps the one it has
    // for `path`), and any other is released.
    void adopt(const QString &path, std::unique_ptr<ProjectLock> lock, bool readOnly);
    QString holderText(const ProjectLock::Holder &holder) const;

    ORVModel &m_model;
    ProjectHost &m_host;
    bool m_saving = false;
    bool m_changedWhileSaving = false;
    // The project file as this project last read or wrote it.
    QString m_projectPath;
    std::optional<memory::FileState> m_projectState;
    // A digest of its bytes in that state, when they could be read.
    std::optional<uint64_t> m_projectDigest;
    std::unique_ptr<ProjectLock> m_lock;
    bool m_readOnly = false;
};

} // namespace orvane::gui
