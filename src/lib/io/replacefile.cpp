#include "lib/io/replacefile.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>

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

// Temporaries that earlier saves of `target` left behind when their process ended before
// finishing (a crash, a kill, the file-size limit's SIGXFSZ): ".<name>.tmp-<pid>-<n>" whose
// process no longer runs. A save still under way, here or in another process, is left alone.
void removeStaleTemporaries(const fs::path &target)
{
    const std::string prefix = "." + target.filename().string() + ".tmp-";
    std::error_code ec;
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string rest = name.substr(prefix.size());
        const size_t dash = rest.find('-');
        if (dash == std::string::npos || !allDigits(rest.substr(0, dash)) ||
            !allDigits(rest.substr(dash + 1)))
            continue;
        const long long pid = std::stoll(rest.substr(0, dash));
        if (pid <= 0 || pid > INT32_MAX || pid == ::getpid())
            continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        std::error_code statError;
        if (fs::is_regular_file(fs::symlink_status(it->path(), statError)))
            ::unlink(it->path().c_str());
    }
}

} // namespace

ReplaceFile::ReplaceFile(const std::string &target, Creation how) : m_target(target)
{
    const fs::path where = fs::absolute(fs::path(target));
    static std::atomic<unsigned> counter{0};
    std::error_code ec;
    const fs::file_status old = fs::status(where, ec);
    const bool replacing = fs::is_regular_file(old);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path temp =
            where.parent_path() / ("." + where.filename().string() + ".tmp-" +
                                   std::to_string(::getpid()) + "-" + std::to_string(counter++));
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
        return;
    }
    throw std::runtime_error("cannot create a temporary file beside " + target);
}

ReplaceFile::~ReplaceFile()
{
    discard();
}

ReplaceFile::ReplaceFile(ReplaceFile &&other) noexcept
    : m_target(std::move(other.m_target)), m_temp(std::move(other.m_temp)), m_mode(other.m_mode)
{
    other.m_temp.clear();
}

ReplaceFile &ReplaceFile::operator=(ReplaceFile &&other) noexcept
{
    if (this != &other) {
        discard();
        m_target = std::move(other.m_target);
        m_temp = std::move(other.m_temp);
        m_mode = other.m_mode;
        other.m_temp.clear();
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
    removeStaleTemporaries(fs::absolute(fs::path(m_target)));
}

void ReplaceFile::discard() noexcept
{
    if (m_temp.empty())
        return;
    ::unlink(m_temp.c_str());
    m_temp.clear();
}

} // namespace orvane::io
