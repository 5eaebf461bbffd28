/*
 * Holds recorded signals at three levels and runs the calculations on them: a recording lists
 * named sweeps, a sweep maps names to channels, and a channel pairs one sample array with a
 * metadata dictionary. Calls on the upper levels mostly loop down to the channels. Slices and
 * selections share the metadata of their source through one shared pointer, and deepCopy breaks
 * that tie. Long arrays are worked through in fixed slices, in parallel, with per-slice results
 * merged in slice order afterwards. Denoise, filter and baseline calls read a parameter dictionary
 * whose "index" flag decides whether a range applies, while dropdata, dropspans and concatsweep
 * change the object in place.
 */
#include "utils/orvbase/orvdata.h"
#include "utils/orvbase/formulafault.h"

#include "apps/preprocessing/baseline.h"
#include "apps/signalfrequency/filter.h"
#include "lib/dsp/filterdesign.h"
#include "lib/dsp/filtering.h"
#include "lib/dsp/nlm.h"
#include "lib/dsp/savgol.h"
#include "lib/dsp/wavelet.h"
#include "lib/expr/expr.h"
#include "lib/parallel/pool.h"
#include "lib/stats/lowess.h"
#include "utils/orvbase/chunkstore.h"
#include "utils/orvbase/orvtbdict.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>
#include <optional>

Q_LOGGING_CATEGORY(lcOrvData, "orvane.utils.orvbase.orvdata")

namespace orvane {

namespace {

// Samples per slice, 1048576. For example, 2,500,000 samples make three slices, the last one
// covering [2097152, 2500000).
constexpr size_t kGrain = size_t(1) << 20;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Calls f(chunk, begin, end) over [0, n) in chunks of kGrain, on every core for long arrays.
template <class F> size_t forSlices(size_t n, F &&f)
{
    // An empty array still gives one slice, so f runs once with begin and end both 0. The callers'
    // per-slice vectors therefore have one element more than the rounded-up quotient: slot 0
    // exists even when n is 0, and an unused last slot keeps its neutral value.
    const size_t chunks = std::max<size_t>(1, (n + kGrain - 1) / kGrain);
    if (chunks == 1)
        f(size_t(0), size_t(0), n);
    else
        parallel::run(chunks, [&](size_t i) {
            // Slices may run at the same time, so f may write only to what belongs to its own
            // slice number i.
            const size_t b = i * kGrain;
            f(i, b, std::min(n, b + kGrain));
        });
    return chunks;
}

const Value &infoValue(const ValueDict &info, const char *key)
{
    return info.at(key); // KeyError naming the key
}

// Two decimals, with NaN and infinities spelled out here because printf's own text for them varies
// between C libraries, for instance "-nan" for a NaN with its sign bit set.
std::string formatFixed2(double v)
{
    if (std::isnan(v))
        return "nan";
    if (std::isinf(v))
        return v > 0 ? "inf" : "-inf";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Samples of `a` for which keep(i, sample) holds, in order; two parallel passes that read the
// samples chunk by chunk (a lazy array is never converted as a whole).
template <class Keep> SampleArray compact(const SampleArray &a, Keep &&keep)
{
    // The first pass counts the kept samples of each slice and the second writes them. keep is
    // therefore called twice per sample, from several threads, and must give the same answer both
    // times; otherwise a slice would write into its neighbour's part of the output or leave a
    // hole.
    const size_t n = a.size();
    std::vector<size_t> counts((n + kGrain - 1) / kGrain + 1, 0);
    forSlices(n, [&](size_t p, size_t b, size_t e) {
        size_t c = 0;
        a.visitChunks(b, e - b, [&](size_t at, auto src) {
            for (size_t j = 0; j < src.size(); ++j)
                c += keep(at + j, src[j]) ? 1 : 0;
        });
        counts[p] = c;
    });
    std::vector<size_t> starts(counts.size(), 0);
    // Turns counts into write positions: counts {3, 0, 5, 0} give starts {0, 3, 3, 8} and a total
    // of 8. Each slice then fills its own stretch of the output, so no locking is needed and the
    // order is kept.
    std::exclusive_scan(counts.begin(), counts.end(), starts.begin(), size_t(0));
    const size_t total = std::accumulate(counts.begin(), counts.end(), size_t(0));
    SampleArray out = SampleArray::uninitialized(a.dtype(), total);
    out.visitMutable([&](auto dst) {
        forSlices(n, [&](size_t p, size_t b, size_t e) {
            size_t o = starts[p];
            a.visitChunks(b, e - b, [&](size_t at, auto src) {
                for (size_t j = 0; j < src.size(); ++j)
                    if (keep(at + j, src[j]))
                        dst[o++] = src[j];
            });
        });
    });
    return out;
}

// A chunked array without the sorted, disjoint `ranges` and its NaN samples, spliced out of
// the chunk table (no sample is copied); nothing when NaNs are so scattered that the table
// would grow past a copy's worth.
std::optional<SampleArray> dropChunked(const SampleArray &a,
                                       const std::vector<std::pair<size_t, size_t>> &ranges)
{
    // Bounds the NaN runs gathered in each slice and, further down, the number of all gaps
    // together, which limits how far the chunk table can be split up.
    constexpr size_t kMostGaps = 4096;
    const size_t n = a.size();
    std::vector<std::vector<std::pair<size_t, size_t>>> nans((n + kGrain - 1) / kGrain + 1);
    // Shared by the slices only as a signal to stop looking. Nothing else is published through it,
    // so relaxed loads are enough.
    std::atomic<bool> scattered{false};
    forSlices(n, [&](size_t p, size_t b, size_t e) {
        auto &runs = nans[p];
        a.visitChunks(b, e - b, [&](size_t at, auto src) {
            for (size_t j = 0; j < src.size() && !scattered.load(std::memory_order_relaxed); ++j) {
                if (!std::isnan(src[j]))
                    continue;
                // Neighbouring NaNs extend the current half-open run: NaNs at 7, 8 and 9 become
                // the single run {7, 10}. Only a new run counts towards the limit, so one long
                // stretch of NaNs stays cheap.
                if (!runs.empty() && runs.back().second == at + j)
                    ++runs.back().second;
                else if (runs.size() < kMostGaps)
                    runs.emplace_back(at + j, at + j + 1);
                else
                    scattered = true;
            }
        });
    });
    // The runs are incomplete once the flag is set, since scanning stopped early. They must not be
    // used, and the caller falls back to copying.
    if (scattered)
        return std::nullopt;
    std::vector<std::pair<size_t, size_t>> gaps = ranges;
    for (const auto &runs : nans)
        gaps.insert(gaps.end(), runs.begin(), runs.end());
    // Checked again over the whole array, because each slice may have stayed under the limit by
    // itself and the caller's ranges add to the sum.
    if (gaps.size() > kMostGaps)
        return std::nullopt;
    std::sort(gaps.begin(), gaps.end());
    std::vector<std::pair<size_t, size_t>> merged;
    // Joins gaps that overlap or touch. A NaN run crossing a slice border arrives as two touching
    // runs, and NaNs may lie inside a requested range: {2, 5}, {3, 4}, {5, 6} become {2, 6}.
    // Without this the erasures below would remove some positions twice.
    for (const auto &g : gaps) {
        if (!merged.empty() && g.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, g.second);
        else
            merged.push_back(g);
    }
    ChunkStore store = a.chunks();
    // From the back, so the positions still ahead stay those of the unshortened array.
    for (auto it = merged.rbegin(); it != merged.rend(); ++it)
        store.erase(it->first, it->second);
    return SampleArray::fromChunks(store);
}

// Removes the samples inside `ranges` (resolved against n) and every NaN sample.
SampleArray dropRanges(const SampleArray &a, std::vector<std::pair<size_t, size_t>> ranges)
{
    // Sorts the ranges and merges them into disjoint, non-empty ones. The lookup below tests a
    // single candidate range, so it relies on this: with {0, 10} and {2, 3} left apart, sample 5
    // would be tested against {2, 3} alone and wrongly kept.
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<size_t, size_t>> merged;
    for (const auto &r : ranges) {
        if (r.first >= r.second)
            continue;
        if (!merged.empty() && r.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }
    auto inRange = [&](size_t i) {
        // Pairing i with SIZE_MAX makes upper_bound pass over a range that starts exactly at i, so
        // the element before the result is the last range starting at or before i. With {2, 5} and
        // {8, 9}, index 4 finds {2, 5} and is inside; index 5 finds it too but is outside, as ends
        // are exclusive.
        auto it = std::upper_bound(merged.begin(), merged.end(), std::pair(i, SIZE_MAX));
        return it != merged.begin() && i < std::prev(it)->second;
    };
    // Chunked arrays are spliced where possible. Other arrays, and those with too many gaps, are
    // copied, and both ways keep the same samples.
    if (a.isChunked()) {
        if (auto spliced = dropChunked(a, merged))
            return std::move(*spliced);
    }
    return compact(a, [&](size_t i, auto v) { return !std::isnan(v) && !inRange(i); });
}

// Starts out as the neutral element: the first real sample replaces both infinities, and merging
// an untouched slot changes nothing.
struct MinMax {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    bool nan = false;
};

MinMax minmax(const SampleArray &a)
{
    const size_t n = a.size();
    std::vector<MinMax> parts((n + kGrain - 1) / kGrain + 1);
    // Chunk by chunk, so a lazy channel is never converted as a whole.
    forSlices(n, [&](size_t p, size_t b, size_t e) {
        MinMax m;
        a.visitChunks(b, e - b, [&](size_t, auto s) {
            for (const auto x : s) {
                const double v = x;
                // NaN is recorded separately because every comparison with it is false. With the
                // running value as first argument, std::min and std::max then return that value,
                // so a NaN never gets into lo or hi; max() and min() turn the flag into a NaN
                // result.
                if (std::isnan(v))
                    m.nan = true;
                m.lo = std::min(m.lo, v);
                m.hi = std::max(m.hi, v);
            }
        });
        parts[p] = m;
    });
    MinMax all;
    for (const MinMax &m : parts) {
        all.nan = all.nan || m.nan;
        all.lo = std::min(all.lo, m.lo);
        all.hi = std::max(all.hi, m.hi);
    }
    return all;
}

// Adds up (sample - centre), or its square when squares is set. mean() calls it with centre 0, and
// std() calls it again with the mean as centre. Samples are widened to double before the
// subtraction, so float32 data does not lose digits here.
double sumOf(const SampleArray &a, double centre, bool squares)
{
    const size_t n = a.size();
    std::vector<double> parts((n + kGrain - 1) / kGrain + 1, 0.0);
    constexpr size_t kBlock = 4096;
    static_assert(SampleArray::kChunk % kBlock == 0, "chunks must hold whole blocks");
    forSlices(n, [&](size_t p, size_t b, size_t e) {
        // Blocks of 4096 keep the rounding error near a pairwise sum's. Chunks hold whole
        // blocks (but the last), so the blocks are the same however the samples are held.
        double total = 0;
        a.visitChunks(b, e - b, [&](size_t, auto s) {
            for (size_t blk = 0; blk < s.size(); blk += kBlock) {
                double acc = 0;
                const size_t end = std::min(s.size(), blk + kBlock);
                for (size_t i = blk; i < end; ++i) {
                    const double d = double(s[i]) - centre;
                    acc += squares ? d * d : d;
                }
                total += acc;
            }
        });
        parts[p] = total;
    });
    // Adding the slice totals in slice order makes the result independent of which thread finished
    // first.
    double total = 0;
    for (double v : parts)
        total += v;
    return total;
}

// The "index" entry of a parameter dictionary is a yes/no flag, not a position: it says whether
// the range passed alongside is to be used. A dictionary without it raises the missing key error.
bool rangeFlag(const ValueDict &parm)
{
    return parm.at("index").toBool();
}

long intParam(const ValueDict &p, const char *key)
{
    return long(p.at(key).toInt());
}

double floatParam(const ValueDict &p, const char *key)
{
    return p.at(key).toDouble();
}

} // namespace

// ---- text helpers ----------------------------------------------------------------------

std::string memusageText(uint64_t m)
{
    // Picks the largest unit whose threshold is reached: 1536 gives "1.50 KB" and 1023 gives "1023
    // B". The choice is made before rounding, so 1048575 prints as "1024.00 KB".
    char buf[64];
    if (m >= 1073741824ull)
        std::snprintf(buf, sizeof buf, "%.2f GB", double(m) / 1073741824.0);
    else if (m >= 1048576ull)
        std::snprintf(buf, sizeof buf, "%.2f MB", double(m) / 1048576.0);
    else if (m >= 1024ull)
        std::snprintf(buf, sizeof buf, "%.2f KB", double(m) / 1024.0);
    else
        std::snprintf(buf, sizeof buf, "%llu B", static_cast<unsigned long long>(m));
    return buf;
}

// One "key, separator, value" line per entry. The newline goes before each entry but the first, so
// the text has no trailing newline and an empty dictionary gives an empty string.
std::string dictToText(const ValueDict &dict, const std::string &sep)
{
    std::string out;
    bool first = true;
    for (const auto &[key, value] : dict) {
        if (!first)
            out += '\n';
        first = false;
        out += key;
        out += sep;
        out += value.str();
    }
    return out;
}

// Follows Python's slice rules and never fails: negative positions count from the end, positions
// outside are clamped, and an absent bound means the array's edge. For n = 10, start -3 without an
// end gives {7, 10}, and start -20 gives 0.
std::pair<size_t, size_t> RangePair::resolve(size_t n) const
{
    auto clampPos = [n](int64_t p) -> size_t {
        if (p < 0)
            p += int64_t(n);
        return size_t(std::clamp<int64_t>(p, 0, int64_t(n)));
    };
    const size_t b = start ? clampPos(*start) : 0;
    const size_t e = end ? clampPos(*end) : n;
    // A range whose end lies before its start becomes empty at its start: {8, 3} gives {8, 8}.
    // Callers can then subtract begin from end without wrapping around.
    return {b, std::max(b, e)};
}

// ---- OrvChannel -------------------------------------------------------------------------

OrvChannel::OrvChannel(SampleArray data, std::shared_ptr<ValueDict> info)
    : m_data(std::move(data)), m_info(info ? std::move(info) : std::make_shared<ValueDict>())
{
}

// Puts the dictionary into a shared pointer of its own and delegates. The constructor above
// replaces a null pointer with an empty dictionary, so the methods can dereference m_info
// unchecked.
OrvChannel::OrvChannel(SampleArray data, ValueDict info)
    : OrvChannel(std::move(data), std::make_shared<ValueDict>(std::move(info)))
{
}

std::string OrvChannel::chname() const
{
    return infoValue(*m_info, "channelname").str();
}

std::string OrvChannel::unit() const
{
    return infoValue(*m_info, "unit").str();
}

// Returns a reference into the shared dictionary, so it lasts no longer than that entry does.
const Value &OrvChannel::offset() const
{
    return infoValue(*m_info, "offset");
}

double OrvChannel::fs() const
{
    return infoValue(*m_info, "fs").toDouble();
}

// Unlike the other metadata getters, this one accepts a missing entry and returns a default Value
// for it instead of throwing.
Value OrvChannel::lowpassfilter() const
{
    const Value *v = m_info->find("lowpassfilter");
    return v ? *v : Value();
}

// Time of each sample, counted from the channel's first sample at 0. Each value is computed from
// its index, not by adding up steps, so rounding errors do not build up: at fs 10000, sample 5 is
// at 0.0005.
std::vector<double> OrvChannel::timeseq() const
{
    const double rate = fs();
    const size_t n = size();
    if (rate == 0)
        throw std::domain_error("ZeroDivisionError: the channel's fs is 0");
    std::vector<double> t(n);
    forSlices(n, [&](size_t, size_t b, size_t e) {
        for (size_t i = b; i < e; ++i)
            t[i] = double(i) / rate;
    });
    return t;
}

// A single NaN sample makes the result NaN, and an empty channel throws, as numpy's max does.
// min() keeps the same rules.
double OrvChannel::max() const
{
    if (m_data.empty())
        throw std::invalid_argument(
            "zero-size array to reduction operation maximum which has no identity");
    const MinMax m = minmax(m_data);
    return m.nan ? kNaN : m.hi;
}

double OrvChannel::min() const
{
    if (m_data.empty())
        throw std::invalid_argument(
            "zero-size array to reduction operation minimum which has no identity");
    const MinMax m = minmax(m_data);
    return m.nan ? kNaN : m.lo;
}

// An empty channel gives NaN here, where max() and min() throw. NaN samples carry through the sum
// into the result.
double OrvChannel::mean() const
{
    if (m_data.empty())
        return kNaN;
    return sumOf(m_data, 0.0, false) / double(m_data.size());
}

// Population standard deviation: the squared distances from the mean are divided by n, not n - 1.
// Samples {1, 3} have mean 2, squares adding up to 2, and a result of 1. It takes two passes over
// the data, and a NaN mean skips the second.
double OrvChannel::std() const
{
    if (m_data.empty())
        return kNaN;
    const double mu = mean();
    if (std::isnan(mu))
        return kNaN;
    return std::sqrt(sumOf(m_data, mu, true) / double(m_data.size()));
}

std::string OrvChannel::info_totext() const
{
    return dictToText(*m_info, " : ");
}

// Removes the range and also every NaN in the rest of the channel. The remaining samples close up,
// so later positions and the times from timeseq() shift. With neither bound given, the range
// covers the whole channel and empties it.
void OrvChannel::dropdata(std::optional<int64_t> start, std::optional<int64_t> end)
{
    m_data = dropRanges(m_data, {RangePair{start, end}.resolve(m_data.size())});
}

void OrvChannel::dropspans(const SpanList &index)
{
    // All ranges are resolved against the length before anything is removed, so they all refer to
    // the same positions. Dropping them one after another would shift the later ones. An empty
    // list still removes the NaN samples.
    std::vector<std::pair<size_t, size_t>> ranges;
    for (const RangePair &r : index)
        ranges.push_back(r.resolve(m_data.size()));
    m_data = dropRanges(m_data, std::move(ranges));
}

// The result shares this channel's metadata dictionary, so a change to that dictionary shows in
// both. select() and selectMask() do the same.
OrvChannel OrvChannel::operator[](const RangePair &range) const
{
    const auto [b, e] = range.resolve(m_data.size());
    return OrvChannel(m_data.slice(b, e), m_info);
}

// Picks samples by position, in the order given and with repeats allowed; negative positions count
// from the end. With 5 samples, {-1, 0, 0} gives the last sample and then the first one twice.
// Unlike a range, a position outside the channel throws instead of being clamped.
OrvChannel OrvChannel::select(const std::vector<int64_t> &positions) const
{
    const int64_t n = int64_t(m_data.size());
    SampleArray out = SampleArray::uninitialized(m_data.dtype(), positions.size());
    m_data.visit([&](auto s) {
        out.visitMutable([&](auto d) {
            for (size_t i = 0; i < positions.size(); ++i) {
                int64_t p = positions[i];
                if (p < 0)
                    p += n;
                if (p < 0 || p >= n)
                    throw std::out_of_range("index " + std::to_string(positions[i]) +
                                            " is out of bounds for axis 0 with size " +
                                            std::to_string(n));
                d[i] = s[size_t(p)];
            }
        });
    });
    return OrvChannel(std::move(out), m_info);
}

OrvChannel OrvChannel::selectMask(const std::vector<bool> &mask) const
{
    // compact() reads the mask at each sample's index without a bounds check, so the lengths have
    // to match before it runs.
    if (mask.size() != m_data.size())
        throw std::out_of_range("boolean index did not match indexed array along dimension 0; "
                                "dimension is " +
                                std::to_string(m_data.size()) +
                                " but corresponding boolean dimension is " +
                                std::to_string(mask.size()));
    return OrvChannel(compact(m_data, [&](size_t i, auto) { return bool(mask[i]); }), m_info);
}

// Gives text such as "name: 1.50 unit". A negative index counts from the end, and one outside the
// channel throws.
std::string OrvChannel::valuestr(int64_t index) const
{
    const int64_t n = int64_t(size());
    const int64_t p = index < 0 ? index + n : index;
    if (p < 0 || p >= n)
        throw std::out_of_range("index " + std::to_string(index) +
                                " is out of bounds for axis 0 with size " + std::to_string(n));
    const std::string name = chname();
    return name + ": " + formatFixed2(m_data.at(size_t(p))) + " " + unit();
}

// The samples a processing call works on. The flag in parm decides: when it is set a range is
// required, and when it is clear a range that was passed is ignored and a copy of the whole
// channel is returned.
SampleArray OrvChannel::selected(const ValueDict &parm, const std::optional<RangePair> &index) const
{
    if (rangeFlag(parm)) {
        if (!index)
            throw std::invalid_argument("the range flag \"index\" is set but no range was given");
        return (*this)[*index].data();
    }
    return m_data.copy();
}

std::vector<double> OrvChannel::selectedTimes(const ValueDict &parm,
                                              const std::optional<RangePair> &index) const
{
    // Times are computed for the whole channel and then cut, so a range keeps its place in the
    // recording: at fs 100, a range starting at sample 200 begins at 2.0, not 0. It is resolved by
    // the same rules as in selected(), so times and samples pair up one to one.
    std::vector<double> t = timeseq();
    if (!rangeFlag(parm))
        return t;
    if (!index)
        throw std::invalid_argument("the range flag \"index\" is set but no range was given");
    const auto [b, e] = index->resolve(t.size());
    return std::vector<double>(t.begin() + std::ptrdiff_t(b), t.begin() + std::ptrdiff_t(e));
}

// Runs the method named in parm, with the nested "parm" dictionary holding that method's own
// settings. The work is done in double and the result is a new array; the channel itself stays as
// it is. An unknown method name throws.
SampleArray OrvChannel::rundenoise(const ValueDict &parm,
                                   const std::optional<RangePair> &index) const
{
    const SampleArray samples = selected(parm, index);
    const std::string method = parm.at("method").text();
    const ValueDict &p = parm.at("parm").dict();
    // The filter functions take double spans, so float32 samples are widened once here for
    // whichever method runs.
    const std::vector<double> x = samples.toDoubles();
    std::vector<double> y;
    if (method == "savgol_filter")
        y = savgol_filter(x, p);
    else if (method == "wavelets")
        y = wavelet_denoising(x, p);
    else if (method == "lowess")
        y = lowess(x, selectedTimes(parm, index), p);
    else if (method == "medfilt")
        y = medfilt(x, p);
    else if (method == "nlm")
        y = nlmdenioise(x, fs(), p);
    else
        throw std::invalid_argument("unknown denoise method \"" + method + "\"");
    return SampleArray::fromVector(std::move(y));
}

// Prepares samples, times and settings for the baseline engine. It changes the caller's parm by
// removing "index", so that entry must be set again before the same dictionary can be used for
// another call.
std::unique_ptr<::Orvbaseline> OrvChannel::runbaselineadjust(ValueDict &parm,
                                                             const RangePair &index) const
{
    const bool flag = rangeFlag(parm);
    const std::optional<RangePair> range = flag ? std::optional<RangePair>(index) : std::nullopt;
    SampleArray samples = selected(parm, range);
    std::vector<double> x = selectedTimes(parm, range);
    // Must come after selected() and selectedTimes(), since both read this flag again. What
    // remains in parm goes to the engine as its settings.
    parm.erase("index");
    // The engine views the samples; the shared array keeps them alive while it runs.
    auto keep = std::make_shared<SampleArray>(std::move(samples));
    SampleView y = keep->dtype() == SampleType::Float32 ? SampleView(keep->floats(), keep)
                                                        : SampleView(keep->doubles(), keep);
    return std::make_unique<::Orvbaseline>(SampleView::owning(std::move(x)), std::move(y),
                                           Value(parm));
}

// Filters the whole channel or, with the flag set, the given range, and returns a new array. The
// sampling rate comes from the channel's metadata, not from parm.
SampleArray OrvChannel::runfilter(const ValueDict &parm,
                                  const std::optional<RangePair> &index) const
{
    // The filter only reads: the channel's own storage serves it, where a copy would cost a
    // pass and the first touch of as many new pages.
    const SampleArray samples = rangeFlag(parm) ? selected(parm, index) : m_data;
    OrvFilter filter(samples, parm, fs());
    return SampleArray::fromVector(filter.run());
}

// Copies the samples and, through Value's deepCopy, the metadata with its nested values. Unlike a
// slice, the copy can have its metadata edited without affecting this channel.
OrvChannel OrvChannel::deepCopy() const
{
    return OrvChannel(m_data.copy(), std::make_shared<ValueDict>(Value(*m_info).deepCopy().dict()));
}

// ---- OrvDataSweep -----------------------------------------------------------------------

OrvDataSweep::OrvDataSweep(ChannelDict channels, std::string name)
    : m_channels(std::move(channels)), m_name(std::move(name))
{
    // Null channels are refused here because the methods below dereference the pointers without
    // checking.
    for (const auto &e : m_channels)
        if (!e.second)
            throw std::invalid_argument("channels: no channel under \"" + e.first + "\"");
}

int64_t OrvDataSweep::memusage() const
{
    int64_t total = 0;
    for (const auto &e : m_channels)
        total += e.second->memusage();
    return total;
}

// The first channel's rate stands for the whole sweep.
double OrvDataSweep::fs() const
{
    if (m_channels.empty())
        throw std::out_of_range("IndexError: the sweep has no channels");
    return m_channels.begin()->second->fs();
}

std::string OrvDataSweep::valuestrs(int64_t index) const
{
    std::string out;
    bool first = true;
    for (const auto &e : m_channels) {
        if (!first)
            out += ' ';
        first = false;
        out += e.second->valuestr(index);
    }
    return out;
}

// Each channel resolves the range against its own length and drops its own NaN samples.
// dropspans() works the same way.
void OrvDataSweep::dropdata(std::optional<int64_t> start, std::optional<int64_t> end)
{
    for (const auto &e : m_channels)
        e.second->dropdata(start, end);
}

void OrvDataSweep::dropspans(const SpanList &index)
{
    for (const auto &e : m_channels)
        e.second->dropspans(index);
}

// Evaluates a formula in which channel names are the variables, over whole channels or the given
// range. Errors raised during evaluation come back as ok = false with a message, while errors from
// slicing the channels, which happens before the try block, reach the caller.
EvalResult OrvDataSweep::rundataeval(const std::optional<RangePair> &index,
                                     const std::string &exper) const
{
    expr::ArrayMap names;
    // The views handed to the expression do not own their samples. These arrays keep the storage
    // alive until the result has been built.
    std::vector<SampleArray> keep;
    // The expression reads the channels through views kept past visit: asked once it has.
    const SampleArray::ReadMark mark = SampleArray::markRead();
    for (const auto &[name, ch] : m_channels) {
        SampleArray a = index ? (*ch)[*index].data() : ch->data();
        keep.push_back(a);
        names.set(name, a.visit([](auto s) { return expr::Array::view(s); }));
    }
    EvalResult r;
    try {
        expr::Options opts;
        opts.dialect = expr::Dialect::Numexpr;
        const expr::Array out = expr::evaluate(exper, names, opts);
        // Float32 and Float64 results keep their type, and results of any other kind are converted
        // to double.
        if (out.kind() == expr::Kind::Float32)
            r.data = SampleArray::fromSpan(out.f32());
        else if (out.kind() == expr::Kind::Float64)
            r.data = SampleArray::fromSpan(out.f64());
        else
            r.data = SampleArray::fromVector(out.toDoubles());
        // Done after the evaluation and after the result is built, when the views have been read.
        // If a check throws, it is reported like a formula error although r.data is already
        // filled, so callers must look at ok before using the data.
        for (const SampleArray &a : keep)
            a.checkRead(mark);
        r.ok = true;
    } catch (const std::exception &e) {
        r.ok = false;
        r.message = formulaFault(exper, e);
    }
    return r;
}

// Copies every channel with its metadata, so edits to the new sweep leave this one alone. The name
// is kept.
std::shared_ptr<OrvDataSweep> OrvDataSweep::deepCopy() const
{
    ChannelDict copies;
    for (const auto &[name, ch] : m_channels)
        copies.set(name, std::make_shared<OrvChannel>(ch->deepCopy()));
    return std::make_shared<OrvDataSweep>(std::move(copies), m_name);
}

// ---- OrvSamData -------------------------------------------------------------------------

std::string OrvSamData::fileinfo_totext() const
{
    return dictToText(m_fileinfo, ":");
}

std::string OrvSamData::filename() const
{
    return m_fileinfo.at("filename").str();
}

uint64_t OrvSamData::memusagebytes() const
{
    uint64_t m = 0;
    for (const auto &e : *this)
        m += uint64_t(e.second->memusage());
    return m;
}

// Builds one point per sweep: the mean of the voltage channel and the mean of the current channel
// over the same range. Three sweeps give three rows, in sweep order. A range that is empty for a
// sweep gives NaN in its row, because mean() of no samples is NaN.
IvCurveResult OrvSamData::ivcurve(const std::string &vch, const std::string &Ich,
                                  const RangePair &index) const
{
    auto means = [&](const std::string &name) {
        std::vector<double> out;
        for (const auto &e : *this)
            out.push_back((*e.second)[name][index].mean());
        return out;
    };
    std::vector<double> volts = means(vch);
    std::vector<double> amps = means(Ich);
    // With no sweeps the means above are just empty lists. This check has to come before begin()
    // is dereferenced for the units.
    if (empty())
        throw std::out_of_range("IndexError: the recording has no sweeps");
    const OrvDataSweep &first = *begin()->second;
    // The units of the first sweep label the columns for all rows.
    const std::string vunit = cutU20(first[vch].unit());
    const std::string iunit = cutU20(first[Ich].unit());

    frame::Frame df = frame::Frame::fromColumns(
        {{Value("A"), frame::Column::float64(volts)}, {Value("B"), frame::Column::float64(amps)}});
    // Four header rows with one entry per column, in the same order as the frame's columns A and
    // B: title, axis role, unit and data type.
    HeaderRows ht = {{Value("Voltage"), Value("Current")},
                     {Value("X"), Value("Y")},
                     {Value(vunit), Value(iunit)},
                     {Value("float64"), Value("float64")}};
    auto sheet = std::make_shared<OrvArray>(std::move(df), ht);
    sheet->setAttrinfo(ValueDict{{"model", Value("customized")},
                                 {"filename", Value("")},
                                 {"comments", Value("")},
                                 {"range", Value(0)}});
    IvCurveResult result;
    result.workbook = std::make_shared<OrvTbModel>();
    result.workbook->addsheet(std::string("IV"), sheet);
    // The plot data is read back from the sheet's columns, so plot and table show the same
    // numbers.
    result.plotdata = {{"X", {*(*sheet)["A"]}}, {"Y", {*(*sheet)["B"]}}};
    return result;
}

// Replaces all sweeps by one, "sweepAll", in which each channel is the end-to-end join of the
// channels of that name, in sweep order. If a range is given, it is cut from each sweep before
// joining. A recording without sweeps ends up with an empty "sweepAll".
bool OrvSamData::concatsweep(const std::optional<RangePair> &index)
{
    // Channels are matched by name, not by position, so a channel present in only some sweeps is
    // joined from those. Each list has at least one entry, which makes front() below valid.
    NamedList<std::vector<OrvChannelPtr>> groups;
    for (const auto &e : *this)
        for (const auto &[name, ch] : e.second->channelDict()) {
            std::vector<OrvChannelPtr> list;
            if (const auto *found = groups.find(name))
                list = *found;
            list.push_back(ch);
            groups.set(name, std::move(list));
        }
    ChannelDict joined;
    for (const auto &[name, list] : groups) {
        const OrvChannel &head = *list.front();
        // The metadata comes from the first sweep that has the channel, and only these five
        // entries are carried over. fs is passed on as the stored Value, so it keeps its type,
        // while a missing channelname, unit, offset or fs throws.
        ValueDict info{{"channelname", Value(head.chname())},
                       {"unit", Value(head.unit())},
                       {"offset", head.offset()},
                       {"fs", infoValue(head.info(), "fs")},
                       {"lowpassfilter", head.lowpassfilter()}};
        std::vector<SampleArray> parts;
        size_t total = 0;
        for (const auto &ch : list) {
            parts.push_back(index ? (*ch)[*index].data() : ch->data());
            total += parts.back().size();
        }
        // Joined into the widest sample type, as numpy concatenates: a float64 sweep after a
        // float32 one keeps its digits.
        const bool wide = std::any_of(parts.begin(), parts.end(), [](const SampleArray &p) {
            return p.dtype() == SampleType::Float64;
        });
        const SampleType type = wide ? SampleType::Float64 : SampleType::Float32;
        // Splicing needs every part to be chunked and of the joined type. Otherwise the samples
        // are copied, and converted where the types differ.
        const bool chunked = std::all_of(parts.begin(), parts.end(), [&](const SampleArray &p) {
            return p.isChunked() && p.dtype() == type;
        });
        if (chunked) {
            // Chunked sweeps are joined by splicing their tables; no sample moves.
            ChunkStore store = parts.front().chunks();
            for (size_t i = 1; i < parts.size(); ++i)
                store.append(parts[i].chunks());
            joined.set(name, std::make_shared<OrvChannel>(SampleArray::fromChunks(store),
                                                          std::move(info)));
            continue;
        }
        SampleArray out = SampleArray::uninitialized(type, total);
        // Position in the output where the current part begins, while from is the offset inside
        // that part. For parts of 1000 and 500 samples, the second starts at 1000 and its last
        // sample lands at 1499.
        size_t at = 0;
        // Chunk by chunk, so lazy sweeps are never converted as a whole on the way.
        for (const SampleArray &part : parts) {
            out.visitMutable([&](auto d) {
                using T = typename decltype(d)::element_type;
                part.visitChunks(0, part.size(), [&](size_t from, auto s) {
                    for (size_t i = 0; i < s.size(); ++i)
                        d[at + from + i] = T(s[i]);
                });
            });
            at += part.size();
        }
        joined.set(name, std::make_shared<OrvChannel>(std::move(out), std::move(info)));
    }
    // The old sweeps are cleared only after every channel has been joined, so an exception on the
    // way leaves the recording as it was.
    auto sweep = std::make_shared<OrvDataSweep>(std::move(joined), "sweepAll");
    m_entries.clear();
    set("sweepAll", std::move(sweep));
    return true;
}

// Sweeps and file information are deep-copied, while viewstatus and orvlog are simply assigned.
std::shared_ptr<OrvSamData> OrvSamData::deepCopy() const
{
    auto out = std::make_shared<OrvSamData>();
    for (const auto &e : *this)
        out->set(e.first, e.second->deepCopy());
    out->m_fileinfo = Value(m_fileinfo).deepCopy().dict();
    out->viewstatus = viewstatus;
    out->orvlog = orvlog;
    return out;
}

// ---- filter and denoise functions -------------------------------------------------------

std::vector<double> savgol_filter(std::span<const double> data, const ValueDict &parm)
{
    return dsp::savgol_filter(data, intParam(parm, "window_length"), intParam(parm, "polyorder"),
                              intParam(parm, "deriv"), floatParam(parm, "delta"),
                              parm.at("mode").text());
}

std::vector<double> wavelet_denoising(std::span<const double> data, const ValueDict &parm)
{
    const dsp::Wavelet wavelet(parm.at("wavelet").text());
    const std::string mode = parm.at("mode").text();
    // A level of None is passed on as no level, which leaves the choice of depth to wavedec.
    const Value &lv = parm.at("level");
    const std::optional<long> level = lv.isNone() ? std::nullopt : std::optional<long>(lv.toInt());
    std::vector<std::vector<double>> coeffs = dsp::wavedec(data, wavelet, mode, level);
    // The finest details and the level above them go; with one level that is the
    // approximation too, and the result is all zeros. Multiplied rather than overwritten, so
    // NaN and infinite coefficients stay NaN.
    for (size_t k = 0; k < 2 && k < coeffs.size(); ++k)
        for (double &c : coeffs[coeffs.size() - 1 - k])
            c *= 0.0;
    std::vector<double> rec = dsp::waverec(coeffs, wavelet, mode);
    // Reconstruction can come out a sample longer than an input of odd length, so the surplus is
    // cut off. The min keeps a shorter result from being padded with zeros.
    rec.resize(std::min(rec.size(), data.size()));
    return rec;
}

std::vector<double> lowess(std::span<const double> data, std::span<const double> time,
                           const ValueDict &parm)
{
    stats::LowessOptions opts;
    opts.frac = floatParam(parm, "frac");
    // Keeps the fitted values in input order, so entry i still belongs to data[i] and the caller
    // can pair it with its own times.
    opts.returnSorted = false;
    return stats::lowess(data, time, opts).fitted;
}

std::vector<double> medfilt(std::span<const double> data, const ValueDict &parm)
{
    return dsp::medfilt(data, intParam(parm, "kernel_size"));
}

std::vector<double> nlmdenioise(std::span<const double> data, double fs, const ValueDict &parm)
{
    dsp::NlmOptions opts;
    opts.block_size_sec = floatParam(parm, "block_size_sec");
    opts.clip_size = intParam(parm, "clip_size");
    opts.whitening_pctvar = floatParam(parm, "whitening_pctvar");
    opts.denom_threshold = floatParam(parm, "denom_threshold");
    return dsp::nlm_denoise(data, fs, opts);
}

// The filter design is fixed, and the parameter dictionary is accepted but not read. The library
// function of the same name is called with its dsp:: qualifier, so this is not a recursive call.
std::vector<double> filtfilt(std::span<const double> data, const ValueDict &)
{
    const dsp::FilterDesign f = dsp::ellip(4, 0.01, 120, {0.125});
    return dsp::filtfilt(f.ba.b, f.ba.a, data, std::string("odd"), std::nullopt, "pad");
}

namespace {

// Checks the type the value holds instead of converting it, so a wrong type is reported by
// argument name and not silently rounded.
long wholeNumber(const Value &v, const char *name)
{
    if (!v.isInt())
        throw std::invalid_argument("argument '" + std::string(name) + "' must be int, not " +
                                    v.typeName());
    return long(v.toInt());
}

} // namespace

// The first argument is ignored. All three settings are checked before the filter is designed, so
// a bad type throws before any filtering. Running the filter forwards and backwards cancels its
// phase shift, so features in the signal stay at their times.
std::vector<double> butter_lowpass_filter(const Value &, std::span<const double> data,
                                          const Value &cutoff, const Value &fs, const Value &order)
{
    const long c = wholeNumber(cutoff, "cutoff");
    const long rate = wholeNumber(fs, "fs");
    const long n = wholeNumber(order, "order");
    // The design takes the cutoff as a fraction of the Nyquist rate: cutoff 1000 at fs 10000 gives
    // 1000 / 5000 = 0.2. The conversions to double matter, since integer division would give 0.
    const double nyq = 0.5 * double(rate);
    const dsp::FilterDesign f = dsp::butter(int(n), {double(c) / nyq}, "lowpass");
    return dsp::filtfilt(f.ba.b, f.ba.a, data);
}

// Same argument checks, scaling and two-way filtering as the lowpass version, but frequencies
// above the cutoff are kept: cutoff 300 at fs 10000 is passed to the design as 0.06.
std::vector<double> butter_highpass_filter(const Value &, std::span<const double> data,
                                           const Value &cutoff, const Value &fs, const Value &order)
{
    const long c = wholeNumber(cutoff, "cutoff");
    const long rate = wholeNumber(fs, "fs");
    const long n = wholeNumber(order, "order");
    const double nyq = 0.5 * double(rate);
    const dsp::FilterDesign f = dsp::butter(int(n), {double(c) / nyq}, "highpass");
    return dsp::filtfilt(f.ba.b, f.ba.a, data);
}

} // namespace orvane
