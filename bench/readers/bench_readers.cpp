// Opening large recordings: time to first data and full read throughput of a raw float32
// ".dat" file and of a gap-free ABF2 file (two int16 channels), against numpy.memmap and
// neo's Axon reader on the same files in the same run. The files are generated once in
// ORVANE_BENCH_DIR (default /tmp/orvane_bench_readers); the ABF2 file is the header of a real
// gap-free recording followed by generated samples.
//   bench_readers [raw GiB] [abf GiB]     (default 4 and 2)
//   bench_readers --huge                  (a 40 GiB ABF2 file opened and panned; not in CI)
//   bench_readers --touch [raw GiB]       (only the read of the ".dat" file after a touch)
//   bench_readers --touches [raw GiB]     (only the bytes 20 touches of it cost, default 2)
// Last, a save's check of every byte of the ".dat" file and a read of it right after a touch.
#include "fileio/dataloader.h"
#include "lib/memory/processusage.h"
#include "lib/parallel/pool.h"
#include "support/benchsupport.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace orvane;
using namespace orvane::fileio;

namespace {

double currentRssMiB()
{
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double seconds(const std::function<void()> &f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void writeIfMissing(const std::string &path, uint64_t bytes, const std::string &head,
                    const std::function<void(std::vector<char> &, uint64_t)> &fill)
{
    if (QFileInfo(QString::fromStdString(path)).size() == qint64(head.size() + bytes))
        return;
    std::fprintf(stderr, "generating %s (%.1f GiB)\n", path.c_str(), double(bytes) / (1 << 30));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(head.data(), std::streamsize(head.size()));
    std::vector<char> block(64 << 20);
    for (uint64_t done = 0; done < bytes;) {
        const uint64_t n = std::min<uint64_t>(block.size(), bytes - done);
        fill(block, done);
        out.write(block.data(), std::streamsize(n));
        done += n;
    }
}

// Worker threads of the scans (ORVANE_BENCH_THREADS, default: the pool's own count).
size_t threads()
{
    const char *t = std::getenv("ORVANE_BENCH_THREADS");
    return t ? size_t(std::atoi(t)) : 0;
}

// A "VmHWM"/"RssAnon"-style line of /proc/self/status in MiB.
double statusMiB(const char *key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string want = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.compare(0, want.size(), want) == 0)
            return std::atof(line.c_str() + want.size()) / 1024.0;
    return 0;
}

// Sixteen independent lanes, so neither the compare latency nor the order of the reduction
// limits the pass; the comparisons are written so that the compiler can vectorise them.
template <typename T> void minmax(std::span<const T> v, double &lo, double &hi)
{
    constexpr size_t L = 16;
    T l[L], h[L];
    for (size_t k = 0; k < L; ++k) {
        l[k] = std::numeric_limits<T>::infinity();
        h[k] = -std::numeric_limits<T>::infinity();
    }
    size_t i = 0;
    for (; i + L <= v.size(); i += L)
        for (size_t k = 0; k < L; ++k) {
            const T x = v[i + k];
            l[k] = x < l[k] ? x : l[k];
            h[k] = x > h[k] ? x : h[k];
        }
    for (; i < v.size(); ++i) {
        l[0] = v[i] < l[0] ? v[i] : l[0];
        h[0] = v[i] > h[0] ? v[i] : h[0];
    }
    lo = std::min(lo, double(*std::min_element(l, l + L)));
    hi = std::max(hi, double(*std::max_element(h, h + L)));
}

// A parallel min/max scan over a channel, read chunk by chunk as a viewer's first full pass
// reads it (a lazy channel is converted chunk by chunk, never as a whole).
double scan(const OrvChannel &ch)
{
    const size_t n = ch.size();
    const size_t tasks = 64;
    std::vector<double> lo(tasks, INFINITY), hi(tasks, -INFINITY);
    parallel::run(
        tasks,
        [&](size_t t) {
            const size_t b = n * t / tasks, e = n * (t + 1) / tasks;
            ch.data().visitChunks(b, e - b, [&](size_t, auto v) { minmax(v, lo[t], hi[t]); });
        },
        threads());
    return *std::min_element(lo.begin(), lo.end()) + *std::max_element(hi.begin(), hi.end());
}

void job(const std::string &name, const std::string &path, uint64_t bytes)
{
    // The file is opened once to bring it into the page cache, as the reference finds it.
    DataLoad(path).read();
    const double rss0 = currentRssMiB();
    LoadAnswer answer;
    double first = 0;
    const double open = seconds([&] {
        answer = DataLoad(path).read();
        if (!answer.flag)
            throw std::runtime_error(answer.msg);
        const auto &rec = std::get<OrvSamDataPtr>(answer.datas);
        first = rec->at("sweep0")->channelDict().begin()->second->data().at(0);
    });
    const double rss = currentRssMiB() - rss0;
    const auto &rec = std::get<OrvSamDataPtr>(answer.datas);
    double check = first;
    const double full = seconds([&] {
        for (const auto &[n, ch] : rec->at("sweep0")->channelDict())
            check += scan(*ch);
    });
    char extra[160];
    std::snprintf(extra, sizeof extra, "resident after opening %.0f MiB", rss);
    bench::report(name + "_first_data", open,
                  bench::referenceSeconds(ORVANE_READERS_REFERENCE, name + "_first_data",
                                          name + " '" + path + "'"),
                  extra);
    const double gbps = double(bytes) / 1e9 / (open + full);
    const auto ref = bench::referenceSeconds(ORVANE_READERS_REFERENCE, name + "_full_read",
                                             name + " '" + path + "'");
    // File pages the scan touched count as resident too; what the program itself holds is
    // the anonymous part.
    std::snprintf(extra, sizeof extra,
                  "ours %.2f GB/s, reference %.2f GB/s (check %g), anonymous resident %.0f MiB",
                  gbps, ref ? double(bytes) / 1e9 / *ref : 0.0, check, statusMiB("RssAnon"));
    bench::report(name + "_full_read", open + full, ref, extra);
}

// A read of 1e6 samples right after another program touched the recording: the file's times
// moved, its bytes did not, and the read compares the blocks it read with those opened. The
// file's digests are taken on a worker after it opens; the job waits for them first.
void touchedReadJob(const std::string &path)
{
    const LoadAnswer answer = DataLoad(path).read();
    if (!answer.flag)
        throw std::runtime_error(answer.msg);
    const SampleArray &ch =
        std::get<OrvSamDataPtr>(answer.datas)->at("sweep0")->channelDict().begin()->second->data();
    ::sleep(6);
    std::vector<double> ms;
    double check = 0;
    for (int k = 0; k < 7; ++k) {
        // A touch on the next tick of the file system's clock.
        ::usleep(20000);
        if (::utimensat(AT_FDCWD, path.c_str(), nullptr, 0) != 0)
            throw std::runtime_error("cannot touch " + path);
        const size_t at = ch.size() / 7 * size_t(k);
        ms.push_back(1000 * seconds([&] {
                         double lo = INFINITY, hi = -INFINITY;
                         ch.visitChunks(at, 1000000, [&](size_t, auto v) { minmax(v, lo, hi); });
                         check += lo + hi;
                     }));
        // The worker compares the other blocks meanwhile.
        ::sleep(3);
    }
    std::sort(ms.begin(), ms.end());
    char extra[160];
    std::snprintf(extra, sizeof extra, "%.1f GiB; median %.1f ms, longest %.1f ms (check %g)",
                  double(QFileInfo(QString::fromStdString(path)).size()) / double(1 << 30),
                  ms[ms.size() / 2], ms.back(), check);
    bench::report("raw_dat_read_after_touch", ms[ms.size() / 2] / 1000, std::nullopt, extra);
}

// A save's check of a whole recording: every block of the ".dat" file read and compared with
// its digest, whatever the file's times say. Best of three, once the worker has digested it.
void verifyJob(const std::string &path)
{
    const LoadAnswer answer = DataLoad(path).read();
    if (!answer.flag)
        throw std::runtime_error(answer.msg);
    const SampleArray &ch =
        std::get<OrvSamDataPtr>(answer.datas)->at("sweep0")->channelDict().begin()->second->data();
    const double first = seconds([&] { ch.requireAsOpened(); });
    const double best = bench::timeBest([&] { ch.requireAsOpened(); }, 3);
    const double size = double(QFileInfo(QString::fromStdString(path)).size());
    char extra[160];
    std::snprintf(extra, sizeof extra, "%.1f GiB, %.2f GB/s; right after opening %.3f s",
                  size / double(1 << 30), size / 1e9 / best, first);
    bench::report("raw_dat_verify", best, std::nullopt, extra);
}

// What the process read through system calls so far ("rchar" of /proc/self/io): page-cache
// reads count, so a comparison of a cached file shows.
uint64_t bytesReadSoFar()
{
    std::ifstream in("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (in >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

// Another program touches an open recording 20 times, every 250 ms: its bytes are compared
// with those opened once the touching stopped, not once a touch. Reports the bytes the
// process read meanwhile, in reads of the whole file (at most 2 wanted), and the CPU spent.
void touchStormJob(const std::string &path)
{
    const LoadAnswer answer = DataLoad(path).read();
    if (!answer.flag)
        throw std::runtime_error(answer.msg);
    const SampleArray &ch =
        std::get<OrvSamDataPtr>(answer.datas)->at("sweep0")->channelDict().begin()->second->data();
    double check = ch.at(0);
    // The digests are taken on a worker after the file opens.
    ::sleep(8);
    const uint64_t before = bytesReadSoFar();
    const double cpu0 = memory::processCpuSeconds();
    for (int k = 0; k < 20; ++k) {
        ::usleep(250000);
        if (::utimensat(AT_FDCWD, path.c_str(), nullptr, 0) != 0)
            throw std::runtime_error("cannot touch " + path);
        // A cursor readout between touches, as a user moving one would make.
        check += ch.at(ch.size() / 20 * size_t(k));
    }
    // The worker compares once the times stayed put for a second.
    ::sleep(4);
    check += ch.at(ch.size() - 1);
    const double read = double(bytesReadSoFar() - before);
    const double cpu = memory::processCpuSeconds() - cpu0;
    const double size = double(QFileInfo(QString::fromStdString(path)).size());
    char extra[200];
    std::snprintf(extra, sizeof extra,
                  "%.1f GiB; read %.0f bytes, %.2f times the file; %.2f s of CPU (check %g)",
                  size / double(1 << 30), read, read / size, cpu, check);
    bench::report("raw_dat_touched_20_times", cpu, std::nullopt, extra);
}

// The header of a real gap-free ABF2 recording with its entry count set for `bytes` of int16
// samples (its data section starts at block 9, byte 4608).
std::string abfHead(uint64_t bytes)
{
    std::ifstream in(ORVANE_ABF_TEMPLATE, std::ios::binary);
    std::string head(4608, '\0');
    in.read(head.data(), 4608);
    const int64_t entries = int64_t(bytes / 2);
    std::memcpy(head.data() + 244, &entries, 8);
    return head;
}

void abfSamples(std::vector<char> &b, uint64_t done)
{
    int16_t *s = reinterpret_cast<int16_t *>(b.data());
    for (size_t i = 0; i < b.size() / 2; ++i)
        s[i] = int16_t(int((done / 2 + i) * 2654435761u >> 20) - 2048);
}

// --huge: a gap-free ABF2 recording larger than memory (ORVANE_BENCH_HUGE_GIB, default 40)
// opened and panned: 200 screens of 2e6 samples at scattered places, each read chunk by
// chunk as the viewer reads a screen. Refuses, before writing, when the disk lacks room.
int hugeJob(const std::string &dir)
{
    const char *gibEnv = std::getenv("ORVANE_BENCH_HUGE_GIB");
    const double gib = gibEnv ? std::atof(gibEnv) : 40.0;
    const uint64_t bytes = uint64_t(gib * double(1 << 30)) / 4 * 4;
    const std::string path = dir + "/huge.abf";
    struct statvfs fs {};
    const bool have = QFileInfo(QString::fromStdString(path)).size() == qint64(4608 + bytes);
    if (!have && statvfs(dir.c_str(), &fs) == 0) {
        const double freeGiB = double(fs.f_bavail) * double(fs.f_frsize) / double(1 << 30);
        if (freeGiB < gib + 10) {
            std::printf(
                "abf2_huge: not run, %.0f GiB free in %s (needs %.0f GiB and 10 to spare)\n",
                freeGiB, dir.c_str(), gib);
            return 0;
        }
    }
    writeIfMissing(path, bytes, abfHead(bytes), abfSamples);
    LoadAnswer answer;
    const double open = seconds([&] {
        answer = DataLoad(path).read();
        if (!answer.flag)
            throw std::runtime_error(answer.msg);
        std::get<OrvSamDataPtr>(answer.datas)
            ->at("sweep0")
            ->channelDict()
            .begin()
            ->second->data()
            .at(0);
    });
    const double rssOpen = currentRssMiB();
    const auto &rec = std::get<OrvSamDataPtr>(answer.datas);
    const SampleArray &ch = rec->at("sweep0")->channelDict().begin()->second->data();
    std::vector<double> ms;
    uint64_t x = 88172645463325252ull;
    double check = 0;
    for (int k = 0; k < 200; ++k) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        const size_t at = size_t(x % (ch.size() - 2000000));
        ms.push_back(1000 * seconds([&] {
                         double lo = INFINITY, hi = -INFINITY;
                         ch.visitChunks(at, 2000000, [&](size_t, auto v) { minmax(v, lo, hi); });
                         check += lo + hi;
                     }));
    }
    std::sort(ms.begin(), ms.end());
    char extra[200];
    std::snprintf(extra, sizeof extra,
                  "%.0f GiB, resident after opening %.0f MiB; pan p50 %.1f ms, p99 %.1f ms; peak "
                  "resident %.0f MiB, anonymous %.0f MiB (check %g)",
                  gib, rssOpen, ms[ms.size() / 2], ms[ms.size() * 99 / 100], statusMiB("VmHWM"),
                  statusMiB("RssAnon"), check);
    bench::report("abf2_huge_open", open, std::nullopt, extra);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const char *dirEnv = std::getenv("ORVANE_BENCH_DIR");
    const std::string dir = dirEnv ? dirEnv : "/tmp/orvane_bench_readers";
    std::system(("mkdir -p '" + dir + "'").c_str());
    if (argc > 1 && std::string(argv[1]) == "--huge")
        return hugeJob(dir);
    const bool touched = argc > 1 && std::string(argv[1]) == "--touch";
    const bool touches = argc > 1 && std::string(argv[1]) == "--touches";
    if (touched || touches)
        --argc, ++argv;
    // A size that is no number would regenerate the shared files empty.
    for (int i = 1; i < argc && i < 3; ++i)
        if (!(std::atof(argv[i]) > 0)) {
            std::fprintf(stderr, "bench_readers: '%s' is no size in GiB\n", argv[i]);
            return 2;
        }
    const double rawGiB = argc > 1 ? std::atof(argv[1]) : touches ? 2.0 : 4.0;
    const double abfGiB = argc > 2 ? std::atof(argv[2]) : 2.0;

    const uint64_t rawBytes = uint64_t(rawGiB * (1 << 30)) / 4 * 4;
    const std::string raw = dir + (touches ? "/touched.dat" : "/trace.dat");
    writeIfMissing(raw, rawBytes, {}, [](std::vector<char> &b, uint64_t done) {
        float *f = reinterpret_cast<float *>(b.data());
        for (size_t i = 0; i < b.size() / 4; ++i)
            f[i] = float(std::sin(double(done / 4 + i) * 1e-4) * 100.0);
    });

    if (touched) {
        touchedReadJob(raw);
        return 0;
    }
    if (touches) {
        touchStormJob(raw);
        return 0;
    }

    const uint64_t abfBytes = uint64_t(abfGiB * (1 << 30)) / 4 * 4;
    const std::string abf = dir + "/gapfree.abf";
    writeIfMissing(abf, abfBytes, abfHead(abfBytes), abfSamples);

    job("raw_dat", raw, rawBytes);
    job("abf2_gapfree", abf, abfBytes);
    verifyJob(raw);
    touchedReadJob(raw);
    return 0;
}
