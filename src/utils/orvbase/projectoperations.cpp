/*
 * Carries out project and file operations against a model and a host interface that supplies
 * messages, questions, the tree selection and worker runs. Opening and saving follow one path:
 * claim a lock beside the file, do the slow reading or writing through the host's `runWork`, then
 * record the file's path, state and digest and adopt the lock once the work has succeeded. A save
 * also checks that record against the disk, works from a snapshot of the model and drops samples
 * whose files changed. Other files are routed by kind to recording, table, figure or toolbox
 * handling, and failures in a batch are collected into one message.
 */
#include "utils/orvbase/projectoperations.h"

#include "apps/visualization/orvfig/base/figfileformat.h"
#include "fileio/fileformats.h"
#include "lib/h5/hdfstore.h"
#include "lib/memory/filecontent.h"
#include "utils/orvbase/fitarray.h"
#include "utils/orvbase/orvmodel.h"
#include "utils/qtext.h"
#include "widget/basewidget/asker.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>

namespace orvane::gui {

namespace {

Q_LOGGING_CATEGORY(lcOps, "orvane.utils.orvbase.projectoperations")

// A refusal that names `file`, as every message about a file the user chose must.
QString namingFile(const QString &file, const QString &text)
{
    // Text that already contains the path passes unchanged, so a reader that names the file itself
    // does not produce it twice. Otherwise "no rows" for /a/b.csv becomes "'/a/b.csv': no rows".
    // The two-argument `arg` fills both places in one pass, so a "%2" inside the file name stays
    // literal.
    return text.contains(file) ? text : QStringLiteral("'%1': %2").arg(file, text);
}

} // namespace

// Both arguments are kept as references, so the model and the host must outlive this object.
ProjectOperations::ProjectOperations(ORVModel &model, ProjectHost &host)
    : m_model(model), m_host(host)
{
}

// ---- Project files ----------------------------------------------------------------------

std::optional<std::string> ProjectOperations::readProject(
    const QString &path, const std::function<void(const std::string &, h5::HDFStore &)> &figures)
{
    // The new lock stays local until `adopt` at the end. A declined question or a failed read
    // therefore drops only this lock, and the open project keeps its own lock, path and digest.
    std::unique_ptr<ProjectLock> lock;
    const Access access = claim(path, false, lock);
    if (access == Access::Declined) {
        m_host.status(QString());
        return std::nullopt;
    }
    // Filled in by the worker, as is `digest` below; both are read only after `runWork` has
    // returned.
    std::string fileVersion;
    // The file as read: a save over it asks when another program changed it since (its
    // bytes, not only its times).
    const auto opened = memory::pathState(s(path));
    std::optional<memory::FileDigest> digest;
    try {
        m_host.runWork(tr("Opening the project %1 ...").arg(QFileInfo(path).fileName()),
                       [&](const std::function<void(int)> &progress) {
                           digest = memory::fileDigest(s(path));
                           fileVersion = m_model.loadproject(s(path), figures, progress);
                       });
    } catch (const std::exception &e) {
        m_host.status(QString());
        // The reader's own words stay as they are, after a lead in the user's language.
        m_host.notify(ProjectHost::Level::Warning, tr("Alert"),
                      tr("The project could not be opened.") +
                          QStringLiteral("\n(%1)").arg(q(e.what())));
        return std::nullopt;
    }
    // Reached only after a successful load. The path is stored in absolute form because
    // `mayReplace` compares it with the absolute form of a save target, which may have been given
    // relative.
    m_projectPath = QFileInfo(path).absoluteFilePath();
    // This is the state from before the read. If another program writes the file during the load,
    // the next save finds a difference and asks, instead of taking the newer content for the one
    // loaded.
    m_projectState = opened;
    m_projectDigest.reset();
    // The digest counts only if it was taken from the file in the recorded state. If the file
    // moved on between the two calls, no digest is kept and `mayReplace` cannot use its shortcut
    // of equal bytes.
    if (digest && opened && digest->state == *opened)
        m_projectDigest = digest->digest;
    adopt(path, std::move(lock), access == Access::ReadOnly);
    return fileVersion;
}

void ProjectOperations::closeProject()
{
    // Lock, path, state and digest describe one file and are cleared together. With no recorded
    // state, `mayReplace` lets the next save through without a question about earlier content.
    m_lock.reset();
    m_readOnly = false;
    m_projectPath.clear();
    m_projectState.reset();
    m_projectDigest.reset();
}

QString ProjectOperations::holderText(const ProjectLock::Holder &holder) const
{
    // A pid of 0 marks a holder whose details are not available; `claim` tests the same value to
    // say that the lock cannot be read.
    if (holder.pid == 0)
        return tr("an unknown holder");
    return tr("user %1 on %2, process %3")
        .arg(holder.user.isEmpty() ? QStringLiteral("?") : holder.user, holder.host,
             QString::number(holder.pid));
}

ProjectOperations::Access ProjectOperations::claim(const QString &path, bool saving,
                                                   std::unique_ptr<ProjectLock> &lock)
{
    // The project already holds this file, so `lock` stays empty and no second one is requested.
    // `adopt` later takes an empty lock with a matching path as the sign to keep `m_lock`.
    if (m_lock && m_lock->projectPath() == QFileInfo(path).absoluteFilePath())
        return Access::Editing;
    lock = std::make_unique<ProjectLock>(path);
    const QString title = saving ? tr("Save") : tr("Open Project");
    ProjectLock::State state = lock->acquire();
    // A stale lock is taken over only after a Yes. The reasons are tested in order: no readable
    // holder, then a holder on another computer, and only then a process that has ended.
    if (state == ProjectLock::State::Stale) {
        const ProjectLock::Holder &h = lock->holder();
        const QString why = h.pid == 0 ? tr("cannot be read")
                            : h.otherHost
                                ? tr("is on another computer, where the project may still be open")
                                : tr("is no longer running");
        QString question = tr("The project %1 is locked by %2, which %3.\nTake over its lock "
                              "(%4) and edit the project here?")
                               .arg(path, holderText(h), why, ProjectLock::lockPathOf(path));
        if (!saving)
            question += QLatin1Char('\n') + tr("No opens it read-only.");
        // No means different things by purpose: an open goes on read-only without a lock, while a
        // save is declined, since it would replace a file that still carries someone's lock.
        if (!m_host.ask(title, question)) {
            lock.reset();
            return saving ? Access::Declined : Access::ReadOnly;
        }
        // If the takeover fails, for instance because another instance was quicker, the lock is
        // requested once more and the switch below judges that fresh answer.
        state = lock->takeOver() ? ProjectLock::State::Held : lock->acquire();
    }
    // `Held` and `Unlockable` allow editing. Any other state, a second `Stale` included, is
    // handled after the switch as a file held elsewhere.
    switch (state) {
    case ProjectLock::State::Held:
        return Access::Editing;
    case ProjectLock::State::Unlockable:
        // Nothing beside the file can be written: no other instance can lock it either.
        qCWarning(lcOps, "No lock can be made beside %s", qPrintable(path));
        // The caller gets Editing with an empty lock, so `adopt` must cope with a project that is
        // editable and yet holds no lock.
        lock.reset();
        return Access::Editing;
    default:
        break;
    }
    // The holder's description has to be built before the reset, because it is read from the lock
    // object.
    const QString who = holderText(lock->holder());
    lock.reset();
    if (saving) {
        m_host.notify(ProjectHost::Level::Warning, title,
                      tr("The project file %1 is open for editing in another Orvane (%2): "
                         "this one cannot replace it. Save the project under another name "
                         "with Save As.")
                          .arg(path, who));
        return Access::Declined;
    }
    return m_host.ask(title, tr("The project %1 is open for editing in another Orvane (%2).\n"
                                "Open it read-only? Its changes can then be saved only under "
                                "another name, with Save As.")
                                 .arg(path, who))
               ? Access::ReadOnly
               : Access::Declined;
}

// Settles which lock the project keeps. Saving a.x again brings an empty lock and the path of
// `m_lock`, which stays. Save As from a.x to b.x brings a lock on b.x, and assigning it destroys
// the one on a.x. An empty lock for a different path, as after a read-only open, drops the old one
// too.
void ProjectOperations::adopt(const QString &path, std::unique_ptr<ProjectLock> lock, bool readOnly)
{
    if (lock)
        m_lock = std::move(lock);
    else if (!m_lock || m_lock->projectPath() != QFileInfo(path).absoluteFilePath())
        m_lock.reset();
    m_readOnly = readOnly;
}

// Decides whether a save needs the user's consent to overwrite, going from cheap to costly: path
// and recorded state, then the file's state on disk, then its bytes, and finally the question.
bool ProjectOperations::mayReplace(const QString &path)
{
    // The comparison applies just to the project's own file. Save As to another path, or a project
    // with no recorded state, passes here without a question from this method.
    if (!m_projectState || QFileInfo(path).absoluteFilePath() != m_projectPath)
        return true;
    // Empty when no state can be obtained for the path. The byte comparison below then does not
    // apply, and any difference `describeChange` reports goes to the user.
    const auto now = memory::pathState(s(path));
    const std::string how = memory::describeChange(*m_projectState, now);
    if (how.empty())
        return true;
    // Only its times moved: a touch, or a copy that kept the bytes, replaces nothing of
    // anyone's. Its bytes are read on a worker, as a large project takes a while.
    if (m_projectDigest && now && now->device == m_projectState->device &&
        now->inode == m_projectState->inode && now->size == m_projectState->size) {
        // Only reached when device, inode and size are unchanged. After a plain touch the digests
        // match and the save goes on silently. A file swapped in by a rename has another inode, so
        // the user is asked even if its bytes are equal.
        std::optional<memory::FileDigest> digest;
        try {
            m_host.runWork(
                tr("Comparing the project file %1 with the one saved ...")
                    .arg(QFileInfo(path).fileName()),
                [&](const std::function<void(int)> &) { digest = memory::fileDigest(s(path)); });
        } catch (const std::exception &e) {
            // A failed read leaves `digest` empty, so the doubt ends in the question below and not
            // in a silent overwrite.
            qCWarning(lcOps, "%s cannot be compared: %s", qPrintable(path), e.what());
        }
        if (digest && digest->digest == *m_projectDigest)
            return true;
    }
    return m_host.ask(tr("Save"),
                      tr("The project file %1 changed on disk since this project was opened or "
                         "saved (it %2). Replace it with the project as it is open now?")
                          .arg(path, q(how)));
}

// Works in three passes: a worker collects what changed, this thread turns that into lines for one
// question, and only after a Yes is the snapshot trimmed. A No leaves the snapshot as it was,
// although `left` has been filled by then.
bool ProjectOperations::leaveOutChanged(ProjectSnapshot &project, QStringList &left)
{
    // Asked on a worker: a file touched moments ago has its bytes compared with those opened,
    // which takes a while for a large one. The snapshot is this save's own. Asked channel by
    // channel: one held in memory, or whose bytes did not change, is saved whole.
    struct Unread {
        std::string sweep, channel, why;
    };
    // Results are matched to items by position, not by name. `recordingWhy` gets one entry for
    // each item of `folder.Data`, and `fitWhy` one for each sheet of each non-null book. The loops
    // further down must visit the same items in the same order, or a reason lands on the wrong
    // one.
    std::vector<std::vector<Unread>> recordingWhy;
    std::vector<std::optional<std::string>> fitWhy;
    m_host.runWork(tr("Comparing the recordings with their files ..."),
                   [&](const std::function<void(int)> &) {
                       for (ProjectSnapshot::Folder &folder : project.folders)
                           for (const auto &[name, item] : folder.Data) {
                               // Items that are not recordings, and null recordings, still push an
                               // empty list below. Skipping them would shift the position of every
                               // later item.
                               const auto *rec = std::get_if<OrvSamDataPtr>(&item);
                               std::vector<Unread> unread;
                               if (rec && *rec)
                                   for (const auto &[sweep, data] : **rec)
                                       for (const auto &[channel, ch] : data->channelDict())
                                           if (auto why = ch->data().changedOnDisk())
                                               unread.push_back({sweep, channel, *why});
                               recordingWhy.push_back(std::move(unread));
                           }
                       for (ProjectSnapshot::Folder &folder : project.folders)
                           for (const auto &[name, book] : folder.Table)
                               if (book)
                                   for (const auto &[sheetName, sheet] : book->items())
                                       fitWhy.push_back(sheet && sheet->fitdata
                                                            ? sheet->fitdata->changedOnDisk()
                                                            : std::nullopt);
                   });
    // `items` and `unread` point into the snapshot and into `recordingWhy`, so neither container
    // may be rebuilt before the trimming loop ends. `name` is a copy, which lets it serve as the
    // key of the entry being erased.
    struct Changed {
        OrderedItems<DataItem> *items;
        std::string name;
        const std::vector<Unread> *unread;
        bool whole;
    };
    // Changes are gathered first and applied later, so no `folder.Data` loses an entry while it is
    // being iterated.
    std::vector<Changed> changed;
    QStringList lines;
    size_t at = 0;
    for (ProjectSnapshot::Folder &folder : project.folders)
        for (const auto &[name, item] : folder.Data) {
            // `at` moves on before the empty check, which keeps it in step with the items. A
            // non-empty list also proves that the item is a non-null recording, which the
            // `std::get` below relies on.
            const std::vector<Unread> &unread = recordingWhy.at(at++);
            if (unread.empty())
                continue;
            // Counts channels over all sweeps, because `unread` holds one entry per sweep and
            // channel. With 2 sweeps of 2 channels, 4 unread entries mean the whole recording
            // goes, while 1 entry means only that channel does.
            size_t channels = 0;
            for (const auto &[sweep, data] : *std::get<OrvSamDataPtr>(item))
                channels += data->channelDict().size();
            const bool whole = unread.size() == channels;
            changed.push_back({&folder.Data, name, &unread, whole});
            const QString recording = q(folder.name + "/" + name);
            if (whole) {
                // Every channel: the recording is left out, named once.
                left << recording;
                lines << recording + QStringLiteral(": ") +
                             gui::changedFileText(q(unread.front().why));
                continue;
            }
            for (const Unread &u : unread) {
                const QString what =
                    tr("%1, channel %2 of sweep %3").arg(recording, q(u.channel), q(u.sweep));
                left << what;
                lines << what + QStringLiteral(": ") + gui::changedFileText(q(u.why));
            }
        }
    // An event table's fit trace views the recording's samples it was fitted over.
    std::vector<OrvArrayPtr> fits;
    // Starts again from zero for `fitWhy`, which has its own numbering.
    at = 0;
    for (ProjectSnapshot::Folder &folder : project.folders)
        for (const auto &[name, book] : folder.Table) {
            // Null books added nothing to `fitWhy`, so they must be skipped here without moving
            // `at`.
            if (!book)
                continue;
            // A null sheet does have an entry, an empty one. Every sheet stored in `fits` is
            // therefore non-null and can be used without a check later.
            for (const auto &[sheetName, sheet] : book->items())
                if (const std::optional<std::string> &why = fitWhy.at(at++)) {
                    fits.push_back(sheet);
                    const QString fit =
                        tr("%1, its fit trace").arg(q(folder.name + "/" + name + "/" + sheetName));
                    left << fit;
                    lines << fit + QStringLiteral(": ") + gui::changedFileText(q(*why));
                }
        }
    if (changed.empty() && fits.empty())
        return true;
    if (!m_host.ask(tr("Save"),
                    tr("These recordings changed on disk since they were opened; the samples "
                       "of these can no longer be read as they were:") +
                        QLatin1Char('\n') + lines.join(QLatin1Char('\n')) + QLatin1Char('\n') +
                        tr("Save the project without them?")))
        return false;
    for (const Changed &c : changed) {
        // With all of its channels unreadable, nothing of the recording would remain, so the entry
        // itself is removed.
        if (c.whole) {
            c.items->erase(c.name);
            continue;
        }
        // The snapshot's own structure: the open recording keeps every channel.
        auto &rec = std::get<OrvSamDataPtr>(*c.items->find(c.name));
        for (const auto &[sweep, data] : *rec) {
            // Sweeps are rebuilt, not edited. If channel B of A and B is unreadable, `kept` holds
            // A, the sizes 1 and 2 differ, and a new sweep takes the place of the old one. Sweeps
            // that lost nothing keep their object. A sweep that lost all its channels stays as an
            // empty one as long as another sweep still has readable data.
            ChannelDict kept;
            for (const auto &[channel, ch] : data->channelDict())
                if (std::none_of(c.unread->begin(), c.unread->end(),
                                 [&s = sweep, &n = channel](const Unread &u) {
                                     return u.sweep == s && u.channel == n;
                                 }))
                    kept.set(channel, ch);
            if (kept.size() != data->channelDict().size())
                rec->set(sweep, std::make_shared<OrvDataSweep>(std::move(kept), data->sweepname()));
        }
    }
    for (const OrvArrayPtr &sheet : fits)
        sheet->resetfitdata(); // the snapshot's own sheet: the open table keeps it
    return true;
}

bool ProjectOperations::maySave()
{
    // The window serves events while a save's worker runs, so a second save command can arrive
    // before the first one ends.
    if (!m_saving)
        return true;
    m_host.notify(ProjectHost::Level::Information, tr("Save"),
                  tr("The project is being saved; save again once that save has ended."));
    return false;
}

// Everything that can refuse the save comes before the writing, and the record of the project file
// is changed only after `report.ok`. A refused or failed save thus leaves path, digest, lock and
// read-only flag as they were.
std::optional<QString> ProjectOperations::saveProject(const QString &path)
{
    if (!maySave())
        return std::nullopt;
    // Asked before a lock is claimed, so a No here leaves nothing to undo.
    if (!m_model.unkept().empty()) {
        QStringList lost;
        for (const std::string &line : m_model.unkept())
            lost << q(line);
        if (!m_host.ask(tr("Save"), tr("The project opened without these parts, which a save "
                                       "cannot write back:") +
                                        QLatin1Char('\n') + lost.join(QLatin1Char('\n')) +
                                        QLatin1Char('\n') + tr("Save the project without them?")))
            return std::nullopt;
    }
    // Claimed before the overwrite question, so that the lock is already held while the user
    // thinks about it. Each early return below drops it again.
    std::unique_ptr<ProjectLock> lock;
    // With `saving` set, `claim` answers either Editing or Declined, so this one test covers the
    // refusals.
    if (claim(path, true, lock) == Access::Declined)
        return std::nullopt;
    if (!mayReplace(path))
        return std::nullopt;
    // Compared again right before the rename: a program that writes the file meanwhile keeps
    // its content.
    const std::optional<memory::FileState> agreed = memory::pathState(s(path));
    // The messages are translated here, ahead of the work, because the check that uses them is
    // handed to the save on the worker. Their places are filled only when a change is found.
    const QString changedDuring =
        tr("%1 changed on disk while the project was saved (it %2); it keeps that content. "
           "Save again to be asked about it, or save under another name.");
    const QString created = tr("was created by another program");
    // An empty result means the file may be replaced. If a file was there at the start, its state
    // is compared. If none was there, one that exists now counts as created by another program. A
    // new name that is still unused gives an empty result. All captures are copies, so the check
    // depends on no variable of this method.
    const auto replaceable = [file = s(path), agreed, changedDuring, created]() -> std::string {
        const std::optional<memory::FileState> now = memory::pathState(file);
        const QString how = agreed ? q(memory::describeChange(*agreed, now))
                            : now  ? created
                                   : QString();
        return how.isEmpty() ? std::string() : s(changedDuring.arg(q(file), how));
    };
    m_host.status(tr("Project saving ......"));
    // The model replaces the file only with a complete project.
    SaveReport report;
    ORVModel::SavedRecordings saved;
    std::optional<memory::FileDigest> written;
    QStringList leftOut;
    try {
        m_saving = true;
        m_changedWhileSaving = false;
        // Ends the saving state on every way out of the try block. On an exception it is destroyed
        // before the handler runs, so `m_saving` is already false when the failure is shown. If
        // the method leaves before the signal is connected, disconnecting the empty connection
        // does nothing.
        struct Done {
            bool &saving;
            QMetaObject::Connection watch;
            ~Done()
            {
                QObject::disconnect(watch);
                saving = false;
            }
        } done{m_saving, {}};
        // The containers are written on a worker while the window serves its events: from
        // the project as it stands now, whatever arrives meanwhile (a toolbox's table, a
        // viewer's extraction), which goes into the project and leaves it changed.
        ProjectSnapshot project = m_model.snapshot();
        if (!leaveOutChanged(project, leftOut)) {
            m_host.status(QString());
            return std::nullopt;
        }
        // no barrier: the slot only sets a flag
        done.watch = QObject::connect(&m_model, &ORVModel::projectchanged,
                                      [this](bool) { m_changedWhileSaving = true; });
        m_host.runWork(tr("Saving the project %1 ...").arg(QFileInfo(path).fileName()),
                       [&](const std::function<void(int)> &progress) {
                           report = ORVModel::saveproject(project, s(path), progress, replaceable);
                           // The file is read back only after a complete write, and still on the
                           // worker, since taking the digest goes through the whole file.
                           if (report.ok) {
                               saved = ORVModel::savedRecordings(project, s(path));
                               written = memory::fileDigest(s(path));
                           }
                       });
        // Back on the calling thread, the model is touched only now; the worker was given the
        // snapshot.
        if (report.ok)
            m_model.readFromSaved(project, saved);
    } catch (const std::exception &e) {
        m_host.status(QString());
        m_host.notify(ProjectHost::Level::Warning, tr("Save failed"),
                      tr("The project was not saved.") + QStringLiteral("\n(%1)").arg(q(e.what())));
        return std::nullopt;
    }
    // A save can also fail without throwing, for example when `replaceable` returned a reason; the
    // text then comes from the report.
    if (!report.ok) {
        m_host.status(QString());
        m_host.notify(ProjectHost::Level::Warning, tr("Save failed"), q(report.report));
        return std::nullopt;
    }
    // The user agreed to lose these parts and the file now lacks them, so the next save does not
    // ask about them again.
    m_model.forgetUnkept();
    m_projectPath = QFileInfo(path).absoluteFilePath();
    // Prefers the state that came with the digest, so that both describe the same moment. A later
    // `pathState` could already show another program's write and hide it from the next
    // `mayReplace`.
    m_projectState = written ? std::optional(written->state) : memory::pathState(s(path));
    m_projectDigest.reset();
    if (written)
        m_projectDigest = written->digest;
    // Passing false ends read-only mode: a project opened read-only can be edited normally once it
    // has been saved under another name.
    adopt(path, std::move(lock), false);
    m_host.status(tr("Project saving finished"));
    qCInfo(lcOps, "Save project %s", qPrintable(path));
    QString shown = q(report.report);
    if (!leftOut.isEmpty())
        shown += QLatin1Char('\n') +
                 tr("Left out, changed on disk: %1").arg(leftOut.join(QStringLiteral(", ")));
    return shown;
}

// ---- Files ------------------------------------------------------------------------------

void ProjectOperations::openFiles(const QStringList &paths)
{
    // Shared by the whole batch and passed by reference, so that `openFile` can refresh it when a
    // project in the batch replaces the tree.
    ValueDict selection = m_host.selection();
    // Each file is read on its own: one that fails is named at the end, after the others.
    QStringList failures;
    for (const QString &path : paths) {
        // There are two ways to end early. A false from `openFile` stops the batch, while an
        // exception costs only that file and the loop goes on.
        try {
            if (!openFile(path, selection, failures))
                break;
        } catch (const std::exception &e) {
            qCWarning(lcOps, "%s", qPrintable(namingFile(path, q(e.what()))));
            failures << namingFile(path, q(e.what()));
        }
    }
    if (!failures.isEmpty())
        m_host.notify(ProjectHost::Level::Warning, tr("Alert"),
                      tr("Some files could not be opened, or opened with parts missing:") +
                          QLatin1Char('\n') + failures.join(QLatin1Char('\n')));
}

bool ProjectOperations::openFile(const QString &path, ValueDict &selection, QStringList &failures)
{
    switch (routeFor(path)) {
    case Route::Recording: {
        const fileio::LoadAnswer result = readRecording(path);
        // A copy, so that forcing the part to "Data" for this recording does not change the
        // selection used for later files.
        ValueDict target = selection;
        target.set("childitem", std::string("Data"));
        m_host.placeRecording(result, target);
        break;
    }
    case Route::DataFolder: {
        const QString folder = m_host.folderOfSelection();
        m_model.updateviewfolder(s(folder), std::string("Data"));
        m_model.loaddatafolder(s(path));
        m_host.selectNode(folder, QStringLiteral("Data"));
        break;
    }
    case Route::Project:
        // A No stops the remaining files too, since they may have been meant for the project that
        // was just declined.
        if (!m_host.ask(tr("Load Project"), tr("Load Project will delete current data!)")))
            return false;
        m_host.openProject(path);
        // The old selection names folders of the project that was replaced, so recordings later in
        // the batch need the new one.
        selection = m_host.selection();
        break;
    case Route::Refused: // any other extension is offered to the table import as text
    case Route::Table: {
        // importTable shows the folder's tables once one is added.
        const QString folder = m_host.folderOfSelection();
        m_model.updateviewfolder(s(folder), optText(m_host.selection(), "childitem"));
        importTable(path);
        break;
    }
    case Route::FigureFile:
    case Route::FigureFolder: {
        const QString folder = m_host.folderOfSelection();
        m_model.updateviewfolder(s(folder), std::string("Figure"));
        // Both kinds share the folder handling, and the route is asked again only to pick the
        // importer. Passing `failures` makes their problems join the batch's single message.
        if (routeFor(path) == Route::FigureFile)
            importFigureFiles({path}, &failures);
        else
            importFigureFolder(path, &failures);
        m_host.selectNode(folder, QStringLiteral("Figure"));
        break;
    }
    case Route::ToolboxModel:
        m_host.openToolboxModel(path);
        break;
    }
    return true;
}

void ProjectOperations::loadfile(const QString &path)
{
    // Unlike `openFile`, this goes to the recording reader for every route not handled here, asks
    // nothing about projects and lets exceptions reach its caller.
    if (routeFor(path) == Route::DataFolder) {
        m_model.loaddatafolder(s(path));
        return;
    }
    if (routeFor(path) == Route::Table) { // a text table named .dat
        importTable(path);
        return;
    }
    if (routeFor(path) == Route::ToolboxModel) {
        m_host.openToolboxModel(path);
        return;
    }
    m_host.placeRecording(readRecording(path), m_host.selection());
}

fileio::LoadAnswer ProjectOperations::readRecording(const QString &path)
{
    // Written by the worker through the reference capture and returned after `runWork` is done; an
    // exception from the reader passes through to the caller.
    fileio::LoadAnswer result;
    m_host.runWork(
        tr("Reading %1 ...").arg(QFileInfo(path).fileName()),
        [&](const std::function<void(int)> &) { result = fileio::DataLoad(s(path)).read(); });
    return result;
}

void ProjectOperations::importTable(const QString &path)
{
    // The folder selected in the tree comes first, then the one the model is viewing. With
    // neither, there is no place for a table and the import ends without a message.
    const QString folder = textOf(m_host.selection(), "rootitem").isEmpty()
                               ? q(m_model.rootitem().value_or(std::string()))
                               : textOf(m_host.selection(), "rootitem");
    if (folder.isEmpty())
        return;
    // The table is added to the viewed part; unless one is added, the item table goes back to
    // the part the tree shows then (a result may have moved it while the wizard was open).
    struct RestoreView {
        ORVModel &model;
        ProjectHost &host;
        bool keep = false;
        // Runs on each exit after this point, exceptions included. Errors are swallowed because
        // one leaving a destructor would end the program. The selection is read here, not earlier,
        // so the view matches the tree as it is at that moment.
        ~RestoreView()
        {
            if (!keep)
                try {
                    const ValueDict shown = host.selection();
                    model.updateviewfolder(optText(shown, "rootitem"), optText(shown, "childitem"));
                } catch (...) {
                }
        }
    } restore{m_model, m_host};
    m_model.updateviewfolder(s(folder), std::string("Table"));
    // An unknown extension has no format and falls to `None`, which leads to the importer at the
    // end. This is how files `openFile` routes as `Refused` are offered as text.
    const fileio::FileFormat *format = fileio::formatOf(s(path));
    const auto reader = format ? format->table : fileio::TableReader::None;
    const QString reading = tr("Reading %1 ...").arg(QFileInfo(path).fileName());
    if (reader == fileio::TableReader::WorkbookFolder) {
        m_model.loadtablefolder(s(path));
    } else if (reader == fileio::TableReader::Workbook) {
        std::shared_ptr<OrvTbModel> book;
        // Only the reading happens on the worker; the model is changed after it returns.
        m_host.runWork(reading, [&](const std::function<void(int)> &) {
            book = std::make_shared<OrvTbModel>(OrvTbModel::readorvtable(s(path)));
        });
        // The workbook is named after the file without its last suffix: "run.2.xyz" gives "run.2".
        m_model.addTableItem(book, s(QFileInfo(path).completeBaseName()));
    } else {
        // Text tables open the import wizard over the window, which reads them on a worker,
        // and their workbook is built on one once it is answered; the readers that ask nothing
        // are run on one here.
        fileio::DataImport importer(s(path), m_host.dialogParent(), m_host.importWizard());
        fileio::ImportAnswer answer;
        if (reader == fileio::TableReader::Excel || reader == fileio::TableReader::Npy ||
            reader == fileio::TableReader::Npz || reader == fileio::TableReader::PandasStore)
            m_host.runWork(reading,
                           [&](const std::function<void(int)> &) { answer = importer.load(); });
        else
            answer = importer.load([&](const std::function<void()> &build) {
                m_host.runWork(reading, [&](const std::function<void(int)> &) { build(); });
            });
        // No workbook means a failure or a cancelled wizard. Returning with `keep` still false
        // puts the earlier view back.
        if (!answer.workbook) {
            qCWarning(lcOps, "None data is tried to imported!");
            // A reader's failure is shown, not only logged; a cancelled wizard says nothing.
            if (answer.flag.isText())
                m_host.notify(ProjectHost::Level::Warning, tr("Alert"),
                              tr("The table could not be imported.") +
                                  QStringLiteral("\n(%1)").arg(q(answer.flag.text())));
            return;
        }
        // The wizard ran an event loop: the table still goes to the folder it was asked for.
        m_model.updateviewfolder(s(folder), std::string("Table"));
        m_model.addTableItem(answer.workbook);
        qCInfo(lcOps, "Table imported from %s", qPrintable(path));
        if (!answer.notes.empty()) {
            QStringList notes;
            for (const std::string &n : answer.notes)
                notes << q(n);
            m_host.notify(ProjectHost::Level::Information, tr("Notice"), notes.join('\n'));
        }
    }
    // Set only once the table is in the model; a throw before this line still restores the view.
    restore.keep = true;
    m_host.selectNode(folder, QStringLiteral("Table"));
    m_host.changed();
}

// ---- Figures from files -----------------------------------------------------------------

std::string ProjectOperations::figureFolder()
{
    // The viewed folder is used only if the project still contains it. Otherwise the host supplies
    // one and the view moves there, with the viewed part unchanged.
    if (const auto folder = m_model.rootitem(); folder && m_model.project().contains(*folder))
        return *folder;
    std::string folder = s(m_host.folderOfSelection());
    m_model.updateviewfolder(folder, m_model.childitem());
    return folder;
}

void ProjectOperations::deliver(const QStringList &problems, QStringList *report,
                                const QString &heading)
{
    // Given a report, nothing is shown here, so a batch ends in one message. Without one, an empty
    // list stays silent.
    if (report)
        *report << problems;
    else if (!problems.isEmpty())
        m_host.notify(ProjectHost::Level::Warning, tr("Alert"),
                      heading + QLatin1Char('\n') + problems.join(QLatin1Char('\n')));
}

void ProjectOperations::importFigureFiles(const QStringList &paths, QStringList *report)
{
    // Called for its effect, not its result: figures are added to the viewed folder, so one has to
    // be in view before the first is opened.
    figureFolder();
    QStringList problems;
    for (const QString &path : paths) {
        // Each file on its own: a damaged one is named and the next files are still read.
        try {
            h5::HDFStore store(s(path), h5::HDFStore::Mode::Read);
            const h5::Group root = store.root();
            // Each group directly under the root is taken as a figure and other entries are
            // ignored. A file without any group is reported, since it would otherwise seem to open
            // and show nothing.
            bool found = false;
            for (const std::string &child : root.children())
                if (root.isGroup(child)) {
                    found = true;
                    // Problems arrive in two ways: the returned text says why a figure did not
                    // open, while `problems` receives what an opened figure had to do without.
                    if (const QString e =
                            m_host.openStoredFigure(store, root.group(child), &problems);
                        !e.isEmpty())
                        problems << e;
                }
            if (!found)
                problems << namingFile(path, tr("the file holds no figure"));
            store.close();
        } catch (const std::exception &e) {
            problems << namingFile(path, q(e.what()));
        }
    }
    deliver(problems, report,
            tr("Some figures could not be opened, or opened with parts missing:"));
}

void ProjectOperations::importFigureFolder(const QString &path, QStringList *report)
{
    figureFolder();
    QStringList problems;
    try {
        h5::HDFStore store(s(path), h5::HDFStore::Mode::Read);
        const h5::Group root = store.root();
        std::string damage;
        const std::vector<std::string> names = visualization::figfile::figureNames(root, &damage);
        // Damage to the list of figures is noted, but the names that could be read are still
        // opened.
        if (!damage.empty())
            problems << namingFile(path, q(damage));
        // Each figure fails on its own.
        for (const std::string &name : names) {
            // Optional because the group is obtained inside its own try block and used after it. A
            // figure whose group cannot be reached is skipped and the loop continues.
            std::optional<h5::Group> group;
            try {
                group = visualization::figfile::childGroup(root, name);
            } catch (const std::exception &e) {
                problems << namingFile(path, q(e.what()));
                continue;
            }
            if (const QString e = m_host.openStoredFigure(store, *group, &problems); !e.isEmpty())
                problems << e;
        }
        store.close();
    } catch (const std::exception &e) {
        problems << namingFile(path, q(e.what()));
    }
    deliver(problems, report,
            tr("Some figures of {} could not be opened, or opened with parts missing:")
                .replace("{}", path));
}

// ---- Exports ----------------------------------------------------------------------------

int ProjectOperations::exportChecked(const QString &suffix, const QString &dir)
{
    return m_model.exportcheckedTable(s(suffix), s(dir));
}

void ProjectOperations::exportFolder(const QString &part, const QString &folder,
                                     const QString &name)
{
    // Any part other than "Data" or "Table" is exported as figures, so a misspelt name would end
    // up there as well.
    if (part == QLatin1String("Data"))
        m_model.savedatafolder(s(name), s(folder));
    else if (part == QLatin1String("Table"))
        m_model.saveonetablefolder(s(name), s(folder));
    else
        m_model.saveonefigfolderv2(s(name), s(folder));
}

} // namespace orvane::gui
