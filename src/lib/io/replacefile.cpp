#include "lib/io/replacefile.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::io {

namespace {

namespace fs = std::filesystem;

std::runtime_error failure(const std::string &what)
{
    return std::runtime_error(what + ": " + std::strerror(errno));
}

bool allDigits(const std::string &s)
{
    return !s.empty() && s.size() <= 18 && s.find_first_not_of("0123456789") == std::string::npos;
}

std::atomic<unsigned> g_counter{0};

std::mutex g_journalMutex;
std::string g_journal;

std::string journal()
{
    std::lock_guard lock(g_journalMutex);
    return g_journal;
}

// The name of the temporary number `n` of this process for the file named `name`.
std::string temporaryName(const std::string &name, long long pid, unsigned n)
{
    return "." + name + ".tmp-" + std::to_string(pid) + "-" + std::to_string(n);
}

// The entry that notes the temporary `temp` (numbered `n`) in the journal, or "" without one.
std::string noteTemporary(const fs::path &temp, unsigned n)
{
    const std::string folder = journal();
    if (folder.empty())
        return {};
    const fs::path entry =
        fs::path(folder) / (std::to_string(::getpid()) + "-" + std::to_string(n));
    std::error_code ec;
    fs::create_symlink(temp, entry, ec);
    return ec ? std::string() : entry.string();
}

void dropNote(std::string &note) noexcept
{
    if (!note.empty())
        ::unlink(note.c_str());
    note.clear();
}

// "<pid>-<n>" read as its two numbers.
std::optional<std::pair<long long, unsigned long long>> pidAndNumber(const std::string &text)
{
    const size_t dash = text.find('-');
    if (dash == std::string::npos || !allDigits(text.substr(0, dash)) ||
        !allDigits(text.substr(dash + 1)))
        return std::nullopt;
    return std::pair{std::stoll(text.substr(0, dash)), std::stoull(text.substr(dash + 1))};
}

// Whether the process `pid` is gone (and is neither this one nor one that may still run).
bool hasEnded(long long pid)
{
    if (pid <= 0 || pid > INT32_MAX || pid == ::getpid())
        return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Removes a temporary file or scratch folder of ours; a link or anything else stays.
bool removeTemporary(const fs::path &path)
{
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(path, ec);
    if (ec)
        return false;
    if (fs::is_regular_file(st))
        return ::unlink(path.c_str()) == 0;
    if (fs::is_directory(st))
        return fs::remove_all(path, ec) > 0 && !ec;
    return false;
}

// Once per target and process: a save's scan of its folder costs a millisecond in a folder
// of a thousand files, and what a save of an ended process left waits for the next run.
bool firstSweepOf(const fs::path &target)
{
    static std::mutex lock;
    static std::unordered_set<std::string> swept;
    const std::lock_guard<std::mutex> g(lock);
    return swept.insert(target.string()).second;
}

// Temporaries that earlier saves of `target` left behind when their process ended before
// finishing (a crash, a kill, the file-size limit's SIGXFSZ): ".<name>.tmp-<pid>-<n>" whose
// process no longer runs. A save still under way, here or in another process, is left alone.
void removeStaleTemporaries(const fs::path &target)
{
    if (!firstSweepOf(target))
        return;
    const std::string prefix = "." + target.filename().string() + ".tmp-";
    std::error_code ec;
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const auto owner = pidAndNumber(name.substr(prefix.size()));
        if (owner && hasEnded(owner->first))
            removeTemporary(it->path());
    }
}

} // namespace

ReplaceFile::ReplaceFile(const std::string &target, Creation how) : m_target(target)
{
    const fs::path where = fs::absolute(fs::path(target));
    std::error_code ec;
    const fs::file_status old = fs::status(where, ec);
    const bool replacing = fs::is_regular_file(old);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const unsigned n = g_counter++;
        const fs::path temp =
            where.parent_path() / temporaryName(where.filename().string(), ::getpid(), n);
        if (how == Creation::ByWriter) {
            // Writers that truncate an existing file on opening make ext4 flush the whole
            // file when it is closed; a writer that creates the file itself avoids that.
            struct stat st {};
            if (::lstat(temp.c_str(), &st) == 0)
                continue;
            if (errno != ENOENT)
                throw failure("cannot create a temporary file beside " + target);
            if (!fs::is_directory(where.parent_path(), ec)) {
                errno = ENOENT;
                throw failure("cannot create a temporary file beside " + target);
            }
            if (replacing)
                m_mode = int(static_cast<mode_t>(old.permissions()) & 07777);
            m_temp = temp.string();
            m_note = noteTemporary(temp, n);
            return;
        }
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            throw failure("cannot create a temporary file beside " + target);
        }
        // A save never narrows (or widens) who may read the file it replaces.
        if (replacing)
            ::fchmod(fd, static_cast<mode_t>(old.permissions()) & 07777);
        ::close(fd);
        m_temp = temp.string();
        m_note = noteTemporary(temp, n);
        return;
    }
    throw std::runtime_error("cannot create a temporary file beside " + target);
}

ReplaceFile::~ReplaceFile()
{
    discard();
}

ReplaceFile::ReplaceFile(ReplaceFile &&other) noexcept
    : m_target(std::move(other.m_target)), m_temp(std::move(other.m_temp)),
      m_note(std::move(other.m_note)), m_mode(other.m_mode)
{
    other.m_temp.clear();
    other.m_note.clear();
}

ReplaceFile &ReplaceFile::operator=(ReplaceFile &&other) noexcept
{
    if (this != &other) {
        discard();
        m_target = std::move(other.m_target);
        m_temp = std::move(other.m_temp);
        m_note = std::move(other.m_note);
        m_mode = other.m_mode;
        other.m_temp.clear();
        other.m_note.clear();
    }
    return *this;
}

void ReplaceFile::commit()
{
    if (m_temp.empty())
        throw std::runtime_error("the save of " + m_target + " is already finished");
    // No fsync: it costs seconds per gigabyte here, and ext4 and btrfs already write a file's
    // data before a rename over an existing name takes effect.
    if ((m_mode >= 0 && ::chmod(m_temp.c_str(), mode_t(m_mode)) != 0) ||
        std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        const std::runtime_error error = failure("cannot replace " + m_target);
        discard();
        throw error;
    }
    m_temp.clear();
    dropNote(m_note);
    removeStaleTemporaries(fs::absolute(fs::path(m_target)));
}

void ReplaceFile::discard() noexcept
{
    if (m_temp.empty())
        return;
    ::unlink(m_temp.c_str());
    m_temp.clear();
    dropNote(m_note);
}

ScratchFolder::ScratchFolder(const std::string &target)
{
    const fs::path where = fs::absolute(fs::path(target));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const unsigned n = g_counter++;
        const fs::path folder =
            where.parent_path() / temporaryName(where.filename().string(), ::getpid(), n);
        if (::mkdir(folder.c_str(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            throw failure("cannot create a temporary folder beside " + target);
        }
        m_path = folder.string();
        m_note = noteTemporary(folder, n);
        return;
    }
    throw std::runtime_error("cannot create a temporary folder beside " + target);
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ec;
    fs::remove_all(m_path, ec);
    dropNote(m_note);
}

void setSaveJournal(const std::string &folder)
{
    std::error_code ec;
    if (!folder.empty())
        fs::create_directories(folder, ec);
    std::lock_guard lock(g_journalMutex);
    g_journal = folder;
}

int removeAbandonedTemporaries()
{
    const std::string folder = journal();
    if (folder.empty())
        return 0;
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const auto owner = pidAndNumber(it->path().filename().string());
        if (!owner || !hasEnded(owner->first))
            continue;
        std::error_code linkError;
        const fs::path temp = fs::read_symlink(it->path(), linkError);
        // Only what the entry's own save would have made: its name says whose it is.
        const std::string name = temp.filename().string();
        const std::string suffix = ".tmp-" + it->path().filename().string();
        if (!linkError && name.size() > suffix.size() + 1 && name[0] == '.' &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            removeTemporary(temp))
            ++removed;
        ::unlink(it->path().c_str());
    }
    return removed;
}

} // namespace orvane::io
