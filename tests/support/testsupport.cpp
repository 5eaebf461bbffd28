/*
 * Support code for the tests: fixture reading, shell commands, tolerant float comparison, and
 * helpers that compare or rewrite files with an eye on their times. The float checks all come down
 * to relClose, which the two assertion functions wrap with a message. readF64 builds on readFile,
 * and writeKeepingTimes on waitForTimeToMove, which must succeed before the file is touched.
 * Nothing is kept between calls except what lies on disk.
 */
#include "support/testsupport.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::test {

std::string dataPath(const std::string &relative)
{
    // A variable set to the empty string counts as unset, so the compiled-in directory is used
    // then too.
    const char *env = std::getenv("ORVANE_TEST_DATA");
    std::string base = env && *env ? env : ORVANE_TEST_DATA_DIR;
    return base + "/" + relative;
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // This failure is not fatal: the test is marked failed but runs on, and the caller gets an
        // empty string.
        ADD_FAILURE() << "cannot read fixture " << path;
        return {};
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<double> readF64(const std::string &path)
{
    const std::string bytes = readFile(path);
    // Whole values only: 20 bytes give two doubles and the last 4 bytes are dropped. An unreadable
    // file gives an empty array.
    std::vector<double> out(bytes.size() / sizeof(double));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(double));
    return out;
}

std::string python()
{
    const char *env = std::getenv("ORVANE_PYTHON");
    return env && *env ? env : "/usr/bin/python3";
}

int runCommand(const std::string &command, std::string *output)
{
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    char buf[4096];
    std::string text;
    size_t n;
    // Read to the end before pclose, since a child that fills the pipe would block while pclose
    // waits for it.
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        text.append(buf, n);
    const int status = pclose(pipe);
    if (output)
        *output = text;
    // A shell ended by a signal has no exit status and gives -1, as a failed popen does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool relClose(double a, double b, double rel, double abs)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    // Infinities must be settled before the formula: for 1 and infinity both the difference and
    // the tolerance would be infinite, and the pair would pass.
    if (std::isinf(a) || std::isinf(b))
        return a == b;
    // The tolerances add up: 100 and 101 at rel 0.01 pass, as 1 <= 1.01. Against an expected 0 a
    // small rel allows almost nothing, so abs has to carry that case.
    return std::fabs(a - b) <= rel * std::max(std::fabs(a), std::fabs(b)) + abs;
}

::testing::AssertionResult assertRelClose(const char *ea, const char *eb, const char *, double a,
                                          double b, double rel)
{
    if (relClose(a, b, rel))
        return ::testing::AssertionSuccess();
    char buf[256];
    std::snprintf(buf, sizeof buf, "%.17g vs %.17g (relative tolerance %g)", a, b, rel);
    return ::testing::AssertionFailure() << ea << " and " << eb << " differ: " << buf;
}

::testing::AssertionResult arraysClose(const std::vector<double> &actual,
                                       const std::vector<double> &expected, double rel,
                                       double abs)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure()
               << "length " << actual.size() << " vs expected " << expected.size();
    // first holds the array's size while no mismatch has been found.
    size_t bad = 0, first = actual.size();
    double worst = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        if (!relClose(actual[i], expected[i], rel, abs)) {
            if (first == actual.size())
                first = i;
            ++bad;
        }
        // The floor keeps an expected 0 from dividing by zero. This error is relative to the
        // expected value alone, whereas relClose takes the larger of the two: 2 against 1 shows as
        // 1 here but is judged as 0.5 there.
        const double scale = std::max(std::fabs(expected[i]), 1e-300);
        if (std::isfinite(actual[i]) && std::isfinite(expected[i]))
            worst = std::max(worst, std::fabs(actual[i] - expected[i]) / scale);
    }
    if (!bad)
        return ::testing::AssertionSuccess();
    char buf[256];
    std::snprintf(buf, sizeof buf, "%zu of %zu differ; first at %zu: %.17g vs %.17g; worst rel %g",
                  bad, actual.size(), first, actual[first], expected[first], worst);
    return ::testing::AssertionFailure() << buf;
}

::testing::AssertionResult sameButTimes(const std::string &a, const std::string &b, uint32_t from,
                                        uint32_t to)
{
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size();
    // memcpy, because a time may start at any byte offset, aligned or not.
    auto isTime = [&](const std::string &f, size_t at) {
        uint32_t t = 0;
        std::memcpy(&t, f.data() + at, 4);
        return t >= from && t <= to;
    };
    size_t differing = 0;
    for (size_t p = 0; p < a.size(); ++p) {
        if (a[p] == b[p])
            continue;
        ++differing;
        bool inTime = false;
        // Tries each 4-byte window that covers byte p and fits in the file: for p = 10 the starts
        // 7 to 10. One window that reads as a time in both files is enough.
        for (size_t q = p >= 3 ? p - 3 : 0; q <= p && q + 4 <= a.size(); ++q)
            inTime = inTime || (isTime(a, q) && isTime(b, q));
        if (!inTime)
            return ::testing::AssertionFailure()
                   << "byte " << p << " of " << a.size() << " differs";
    }
    // Limits how much the time rule may excuse: of 1000 bytes at most 9 may differ.
    if (differing >= a.size() / 100)
        return ::testing::AssertionFailure() << differing << " bytes differ, all in times";
    return ::testing::AssertionSuccess();
}

uint32_t unixSeconds()
{
    return uint32_t(std::chrono::duration_cast<std::chrono::seconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count());
}

bool waitForTimeToMove(const std::string &path)
{
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0)
        return false;
    // The probe lies in the same directory so that its change time is stamped as one of path's
    // would be.
    const std::string probe = path + ".tick";
    for (;;) {
        std::ofstream(probe, std::ios::binary) << 't';
        struct stat st {};
        if (::stat(probe.c_str(), &st) != 0)
            return false;
        // Each pass rewrites the probe. Once its stamp differs from path's, a write to path will
        // get a new change time as well.
        if (st.st_ctim.tv_sec != before.st_ctim.tv_sec ||
            st.st_ctim.tv_nsec != before.st_ctim.tv_nsec)
            break;
        ::usleep(1000);
    }
    return std::remove(probe.c_str()) == 0;
}

bool writeKeepingTimes(const std::string &path, int64_t at, const std::string &bytes)
{
    if (!waitForTimeToMove(path))
        return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    // Opened without O_CREAT or O_TRUNC: the file must exist, and bytes outside the written range
    // stay.
    const int fd = ::open(path.c_str(), O_RDWR);
    if (fd < 0)
        return false;
    const bool written =
        ::pwrite(fd, bytes.data(), bytes.size(), off_t(at)) == ssize_t(bytes.size());
    // Set after the write, which itself moves the modification time. The change time cannot be set
    // this way and does move.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    const bool kept = ::futimens(fd, times) == 0;
    ::close(fd);
    return written && kept;
}

} // namespace orvane::test
