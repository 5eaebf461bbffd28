#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace orvane {

// One writer per project file: a lock file "<project>.lock" beside it, held while the project
// is open for editing. Another instance finds it taken and is told by whom; one left by a
// process that no longer runs, or made on another machine, is only taken over on request.
class ProjectLock {
public:
    enum class State {
        Held,       // this object holds the lock
        Taken,      // a running process holds it
        Stale,      // its holder no longer runs here, or it was made on another machine
        Unlockable, // no lock can be made beside the file (a read-only folder)
    };
    struct Holder {
        long long pid = 0;
        QString host, user;
        bool otherHost = false;
    };

    explicit ProjectLock(const QString &projectPath);
    ~ProjectLock();
    ProjectLock(const ProjectLock &) = delete;
    ProjectLock &operator=(const ProjectLock &) = delete;

    static QString lockPathOf(const QString &projectPath);

    State acquire();
    // After Stale: removes that lock and holds a new one.
    bool takeOver();
    bool held() const;
    // Who holds it, as read by the last acquire.
    const Holder &holder() const { return m_holder; }
    const QString &projectPath() const { return m_projectPath; }

private:
    bool readHolder();

    QString m_projectPath;
    std::unique_ptr<QLockFile> m_file;
    Holder m_holder;
};

} // namespace orvane
