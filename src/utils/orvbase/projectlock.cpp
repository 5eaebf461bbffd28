/*
 * Guards a project file with a lock file beside it. acquire() examines an existing lock file
 * before trying to lock, so a leftover lock is reported as Stale rather than replaced. The caller
 * may then call takeOver(), and holder() serves the details acquire() read.
 */
#include "utils/orvbase/projectlock.h"

#include "lib/io/signals.h"

#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

namespace orvane {

ProjectLock::ProjectLock(const QString &projectPath)
    : m_projectPath(QFileInfo(projectPath).absoluteFilePath()),
      m_file(std::make_unique<QLockFile>(lockPathOf(m_projectPath)))
{
    // Never stale by age: an instance may keep a project open for days.
    m_file->setStaleLockTime(0);
}

// Defined here because unique_ptr needs the complete QLockFile to delete it, and the header only
// forward-declares it.
ProjectLock::~ProjectLock() = default;

QString ProjectLock::lockPathOf(const QString &projectPath)
{
    return QFileInfo(projectPath).absoluteFilePath() + QStringLiteral(".lock");
}

bool ProjectLock::readHolder()
{
    m_holder = {};
    QString app;
    if (!m_file->getLockInfo(&m_holder.pid, &m_holder.host, &app))
        return false;
    // The lock info carries no user name, so the lock file's owner stands in.
    m_holder.user = QFileInfo(lockPathOf(m_projectPath)).owner();
    m_holder.otherHost = !m_holder.host.isEmpty() && m_holder.host != QSysInfo::machineHostName();
    return true;
}

ProjectLock::State ProjectLock::acquire()
{
    // Without this early return, our own lock file would be examined as another holder's.
    if (m_file->isLocked())
        return State::Held;
    // Judged here, before the lock file would drop a dead holder's lock without a word.
    if (QFileInfo::exists(lockPathOf(m_projectPath)) &&
        (!readHolder() || m_holder.otherHost || !io::processRuns(m_holder.pid)))
        return State::Stale;
    if (m_file->tryLock(0))
        return State::Held;
    if (m_file->error() != QLockFile::LockFailedError)
        return State::Unlockable;
    readHolder();
    return State::Taken;
}

bool ProjectLock::takeOver()
{
    if (m_file->isLocked())
        return true;
    m_file->removeStaleLockFile();
    return m_file->tryLock(0);
}

bool ProjectLock::held() const
{
    return m_file->isLocked();
}

} // namespace orvane
