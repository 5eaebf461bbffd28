#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::test {

// Absolute path of a fixture under tests/data ("frame/sort.json").
std::string dataPath(const std::string &relative);

// Whole file as bytes; fails the calling test when it cannot be read.
std::string readFile(const std::string &path);

// Little-endian float64 array without header (the oracle scripts write these).
std::vector<double> readF64(const std::string &path);

// Debian's interpreter with the reference libraries (interop tests run it).
std::string python();

// Runs a shell command, returns its exit status; stdout+stderr go to `output`.
int runCommand(const std::string &command, std::string *output = nullptr);

// True when |a-b| <= rel*max(|a|,|b|) + abs; NaN equals NaN, infinities must match.
bool relClose(double a, double b, double rel, double abs = 0.0);

} // namespace orvane::test

// Floating-point checks go through these, with an explicit relative tolerance.
#define EXPECT_REL_NEAR(a, b, rel)                                                              \
    EXPECT_PRED_FORMAT3(::orvane::test::assertRelClose, a, b, rel)
#define ASSERT_REL_NEAR(a, b, rel)                                                              \
    ASSERT_PRED_FORMAT3(::orvane::test::assertRelClose, a, b, rel)

namespace orvane::test {
::testing::AssertionResult assertRelClose(const char *ea, const char *eb, const char *erel,
                                          double a, double b, double rel);
// Element-wise relClose over two arrays; reports the first mismatch and the worst error.
::testing::AssertionResult arraysClose(const std::vector<double> &actual,
                                       const std::vector<double> &expected, double rel,
                                       double abs = 0.0);
// Two HDF5 files (as bytes) equal but for the object modification times: every differing byte
// lies in a 32-bit little-endian word that reads as a time in [from, to] in both.
::testing::AssertionResult sameButTimes(const std::string &a, const std::string &b, uint32_t from,
                                        uint32_t to);
// Seconds since the epoch, the unit of those times.
uint32_t unixSeconds();
// The file system's clock ticks coarser than a test may run: waits until a write would give
// `path` another change time than it has. False when `path` or a probe beside it cannot be
// written or read.
bool waitForTimeToMove(const std::string &path);
// `bytes` written over `path` in place at `at`, once the change time can move, and the access
// and modification times then set back to what they were: a rewrite that no time tells.
bool writeKeepingTimes(const std::string &path, int64_t at, const std::string &bytes);
} // namespace orvane::test
