#pragma once
// The event extraction engine: preprocessing, the candidate search, the step models and the
// event table they fill. Inside a model positions are sample indices; tables report times in
// ms and charges in current unit x s.

#include "lib/frame/frame.h"
#include "lib/memory/hugemap.h"
#include "lib/value/value.h"
#include "utils/orvbase/fitarray.h"

#include <QObject>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace orvane::stepfitting {

using frame::Frame;

namespace detail {
class Trace;
}

// ---- Preprocessing and noise measures ------------------------------------------------------

// Low-pass choices of the parameter dialog, label to cut-off in Hz, in dialog order.
const std::vector<std::pair<std::string, int>> &cutofffreq();

// The preprocessing dictionary's seven settings.
struct PrepareParm {
    bool waveletChecked = false;
    bool filterChecked = false;
    std::string filterNum = "1k Hz";
    int64_t fs = 100000;
    bool savgolfilterchecked = false;
    long window_length = 11;
    long polyorder = 3;

    // Reads exactly the seven keys; a missing, extra or mistyped key throws
    // std::invalid_argument naming it. "waveletChecked" and "filterChecked" count only as the
    // boolean true itself, "savgolfilterchecked" by Python truthiness.
    static PrepareParm fromDict(const ValueDict &dict);
    bool any() const { return waveletChecked || filterChecked || savgolfilterchecked; }
};

// Wavelet (db4, two finest detail bands removed), causal 5th-order Butterworth low-pass and
// Savitzky-Golay stages in that order, each cut back to the input length. A new array.
std::vector<double> predenoise(std::span<const double> data, const PrepareParm &parm);
std::vector<double> wavelet_denoising(std::span<const double> data);
// Throws std::invalid_argument when the cut-off is not below half the rate.
std::vector<double> butter_lowpass_filter(std::span<const double> data, int64_t cutoff, int64_t fs,
                                          int order = 5);
// The arithmetic mean (the models' level of a stretch); NaN for no samples.
double rms(std::span<const double> x);
// Square root of the integrated Welch density (hann, segments of prepow2(n), or 2^19 from
// 65536 samples on). Throws for fewer than two samples.
double rmsPSD(std::span<const double> data, int64_t fs = 100000,
              const std::string &window = "hann");
int64_t nextpow2(int64_t i);
int64_t prepow2(int64_t i);

// ---- Candidate search ----------------------------------------------------------------------

struct ExtremeList {
    std::vector<double> time;
    std::vector<double> current;
};
struct Pair {
    double time;
    double current;
};
using Group = std::vector<Pair>;

// Local extremes (non-strict, interior samples only; NaN and its neighbours never count).
ExtremeList find_extreme(std::span<const double> time, std::span<const double> current);
// Interior extremes whose jump to a neighbouring extreme is >= fluctuation.
ExtremeList find_suspectSignallabel(std::span<const double> peak_time,
                                    std::span<const double> peak_current, double fluctuation);
// Maximal runs of suspects beyond the threshold: above it for upward events, at or below it
// for downward ones.
std::vector<Group> findsignalGroup(std::span<const double> re_peak_time,
                                   std::span<const double> re_peak_current, double stepThrehold,
                                   bool is_up);
// The three stages fused over a trace whose time axis is the sample index: one pass that never
// builds the extreme list, run on the worker pool in overlapping chunks. Gives exactly the
// groups of the chained functions.
std::vector<Group> searchCandidates(std::span<const double> trace, double fluctuation,
                                    double stepThrehold, bool is_up);
// The first two stages alone, fused in the same way (the suspect extremes).
ExtremeList suspectExtremes(std::span<const double> trace, double fluctuation);
// The same over a 32-bit trace as recordings store it; comparisons in single precision.
std::vector<Group> searchCandidates(std::span<const float> trace, double fluctuation,
                                    double stepThrehold, bool is_up);
// The same over a trace of `size` samples read through `read` a chunk at a time (safe from
// several threads at once), never held whole.
using TraceReader = std::function<void(std::size_t begin, std::span<double> out)>;
std::vector<Group> searchCandidates(std::size_t size, const TraceReader &read, double fluctuation,
                                    double stepThrehold, bool is_up);

std::vector<double> moving_average(std::span<const double> interval, double windowsize);
// Rows [x, y] of the extremes of column 1 of an n x 2 row-major table.
std::vector<std::array<double, 2>> find_peaks(std::span<const std::array<double, 2>> data);

// ---- Level clustering ----------------------------------------------------------------------

struct ClusterLevels {
    std::vector<std::array<double, 2>> table; // clusterNum rows: level, duration ms; largest first
    std::vector<int64_t> labels;              // one per sample
};
// Median-filters column 1 of `data` (w x 2: time s, current) in place, seeded k-means,
// merges levels closer than th / 2. Empty when the clustering fails or a level is 0.
std::optional<ClusterLevels> signal_cluster(std::vector<std::array<double, 2>> &data,
                                            int64_t fs = 100000, int clusterNum = 2,
                                            long kernel_size = 51, double th = 5.0);
// Standard scaling then DBSCAN; -1 marks noise.
std::vector<int64_t> dbscan_cluster(const std::vector<std::vector<double>> &data, double eps = 0.2,
                                    int min_sam = 10);

// ---- Level blocks and stage transitions ---------------------------------------------------

// Runs of samples (columns of `a`; row 0 levels, row 1 weights) on the selected side of `le`
// (at or below it, or at or above it with is_up). Summary: per selected run its weighted
// level, weight, preceding level, ratio, difference and start; a run at the very start has
// NaN for the preceding level and its two derived values, and start 0. Otherwise the
// selected columns with every row of `a`.
std::vector<std::vector<double>> block_per(const std::vector<std::vector<double>> &a, double le,
                                           bool is_single = true, bool is_up = false);

struct MarkovResult {
    std::vector<std::pair<std::string, std::vector<std::vector<double>>>> stages; // "stage1", ...
    std::vector<std::vector<int64_t>> count;
    std::vector<std::vector<double>> probability;
    std::vector<std::array<double, 2>> revel_prob; // code 10 (i + 1) + (j + 1), probability
};
// Stages of the rows of `data` (first and last row left out) by the thresholds `ss`, sorted
// in place largest first, on column `stage_index` (4 reads column 2), and the transition
// counts and probabilities of consecutive rows. Throws for fewer than two thresholds.
MarkovResult markovChain(const std::vector<std::vector<double>> &data, std::vector<double> &ss,
                         int stage_index = 0);

// ---- Cutting events to MAT files ----------------------------------------------------------

struct CutResult {
    std::vector<std::array<int64_t, 2>> bounds; // [first, last] sample of each group (no files)
    std::vector<std::string> written;           // the files written, in event order
};

// Finds the candidate groups as the step models do. With `savesignal` each event with up to
// 100 samples of context before and 99 after goes to path + "/data<n>.mat" (variable "d0":
// time in ms from the trace start, raw current). Refuses, before writing anything, when one
// of those files exists; each file is written whole to a temporary and renamed.
CutResult cutsignal(const std::string &path, double initialTime, std::span<const double> data,
                    double stepThrehold, double baseLine, double fluctuation, int64_t fs,
                    bool is_up, const PrepareParm &prepareparm, bool savesignal = true);

// ---- The engine ----------------------------------------------------------------------------

// Event rows as the models hand them over: a row-major matrix.
struct EventRows {
    std::size_t cols = 17;
    std::vector<double> values;
    std::size_t rows() const { return cols ? values.size() / cols : 0; }
    void append(std::span<const double> row)
    {
        // resize + copy: g++ 12 warns falsely on a range insert here.
        const std::size_t n = values.size();
        values.resize(n + row.size());
        std::copy(row.begin(), row.end(), values.begin() + std::ptrdiff_t(n));
    }
};

// An allocator that leaves new elements uninitialised, so a trace of 1e8 samples is not
// zero-filled on one thread before the worker pool writes it. Long arrays live on
// transparent huge pages: their first writes then take a few hundred page faults, not
// hundreds of thousands of small ones that serialise on the kernel's locks.
template <class T> struct NoInitAllocator : std::allocator<T> {
    template <class U> struct rebind {
        using other = NoInitAllocator<U>;
    };
    static constexpr std::size_t kHugeBytes = std::size_t(8) << 20;
    NoInitAllocator() = default;
    template <class U> NoInitAllocator(const NoInitAllocator<U> &) noexcept {}
    T *allocate(std::size_t n)
    {
        if (n < kHugeBytes / sizeof(T))
            return std::allocator<T>::allocate(n);
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        void *p = memory::mapHugeAligned(n * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        return static_cast<T *>(p);
    }
    void deallocate(T *p, std::size_t n) noexcept
    {
        if (n < kHugeBytes / sizeof(T))
            std::allocator<T>::deallocate(p, n);
        else
            memory::unmapHugeAligned(p, n * sizeof(T));
    }
    template <class U, class... Args> void construct(U *p, Args &&...args)
    {
        if constexpr (sizeof...(Args) == 0)
            ::new (static_cast<void *>(p)) U;
        else
            ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};
using TraceVector = std::vector<double, NoInitAllocator<double>>;

// One column of the fitted trace. A model writes its levels over a copy of the searched trace,
// and over a long trace with few events that copy is nearly all of it: a column started over a
// trace keeps the trace and the writes, in their order, and makes the array on the first read,
// byte for byte what writing the copy would have given. Until then it reads the trace it was
// started over: keep that alive as long as the column, or read the column first. A column
// never started is a plain array (vector()).
class FitColumn {
public:
    FitColumn() = default;
    FitColumn(FitColumn &&) = default;
    FitColumn &operator=(FitColumn &&) = default;

    // Starts over `base`, viewed; `owner` keeps it alive where the column must. `same`, when
    // given, reads base's values without it (see Parts).
    void startOver(std::span<const double> base, std::shared_ptr<const void> owner = {},
                   SampleArray same = {});
    // Starts over samples, read where needed (converted to double).
    void startOver(SampleArray base);
    // Writes [first, last) = value, or values from `first` on; throws std::out_of_range past
    // the end. An empty range writes nothing.
    void fill(std::size_t first, std::size_t last, double value);
    void write(std::size_t first, std::vector<double> values);

    std::size_t size() const { return m_lazy ? m_baseSize : m_data.size(); }
    bool empty() const { return size() == 0; }
    // True while only the base and the writes are kept.
    bool isLazy() const { return m_lazy; }
    // The samples as one array, made on the first call (on one thread: the column is not
    // shared while it is being read first); later writes go straight to it.
    TraceVector &vector();
    const TraceVector &vector() const;
    // Moves the first min(n, size()) samples out as one plain array and leaves the column
    // empty. A lazy column builds it straight from the base and the writes, so a long trace is
    // not held twice on the way (the array vector() makes and its copy).
    std::vector<double> take(std::size_t n);
    // Hands over what a lazy column keeps (the trace it was started over, that trace's owner,
    // the same values as samples when it was started with them, and the writes in order) and
    // leaves the column empty; none for a plain array, which stays as it is. Where `samples`
    // is given, what keeps the column may drop the base and its owner for them.
    struct Parts {
        std::span<const double> base;
        std::shared_ptr<const void> owner;
        std::vector<FitWrite> writes;
        SampleArray samples;
    };
    std::optional<Parts> release();
    TraceVector::const_iterator begin() const { return vector().begin(); }
    TraceVector::const_iterator end() const { return vector().end(); }
    double operator[](std::size_t i) const { return vector()[i]; }

private:
    // A fill has no values; a write has count of them.
    using Write = FitWrite;
    void materialise() const;

    // Reading first turns the base and writes into the array, so these change under const.
    mutable TraceVector m_data;
    mutable bool m_lazy = false;
    mutable std::span<const double> m_base;
    mutable std::shared_ptr<const void> m_owner;
    mutable std::vector<Write> m_writes;
    mutable SampleArray m_samples;
    mutable std::size_t m_baseSize = 0;
    // Base samples [first, first + out.size()).
    void readBase(std::size_t first, std::span<double> out) const;
};

// The fitted trace: one or two columns over every sample.
struct FitTrace {
    FitColumn data1;
    FitColumn data2; // empty for one-column models
};

// What runanalysis returns: the table frame, the four-row header frame (names, "None", units,
// dtypes; text cut to 20 characters; columns lettered A, B, ...), the fitted trace (absent
// when no model ran; it may read the engine's trace until first read, see FitColumn) and the
// parameters the engine worked with.
struct AnalysisResult {
    Frame table;
    Frame header;
    std::optional<FitTrace> fit;
    ValueDict parm;
};

// What runIDMS returns: on success the eight-column stage table, the fit trace and the 4 x 8
// header text (names, "None", units, dtypes); on failure the message.
struct IdmsResult {
    bool success = false;
    std::string message;
    Frame table;
    TraceVector fit;
    std::vector<std::vector<std::string>> header;
};

// The individual multi-step analysis of one cut signal: rows of "Baseline", "Current", "I_I0",
// "DeltaI", "DeltaI_I0", "Time", "signalLabel", "stageCount", "stageindex", "marker"
// (summary row first) and the step-function fit trace.
struct IdmsTable {
    std::vector<std::array<double, 10>> rows;
    TraceVector fit;
};
// `prepareparm` gets `fs` from the argument. Throws std::out_of_range with fewer than two jump
// points left and std::runtime_error with fewer than three levels.
IdmsTable idms(std::span<const double> data, double fluctuation = 100.0, int64_t fs = 100000,
               const std::string &unit = "pA", double signallabel = 0, double initialTime = 0,
               PrepareParm prepareparm = {});

class SignalExtraction : public QObject {
    Q_OBJECT
public:
    // `parmZip` holds the keys of the parameter dialog plus "fs" (integer Hz), "unit" and
    // "initialTime"; the trace comes as `data` and is only read (it must outlive the engine).
    // Throws std::invalid_argument naming the first missing or mistyped key. The caller's
    // dictionary is not changed: the engine keeps a copy whose "prepareParm" gains "fs".
    SignalExtraction(const ValueDict &parmZip, std::span<const double> data,
                     QObject *parent = nullptr);
    // Over a channel's samples, of either type, shared and only read. The single-step models
    // read them a block at a time; the others work on a float64 copy (samplesCopy()).
    SignalExtraction(const ValueDict &parmZip, SampleArray data, QObject *parent = nullptr);

    AnalysisResult runanalysis();

    // The float64 copy of the samples made for a model that walks the whole trace at once;
    // empty when none was made. A fitted column may view it.
    std::span<const double> samplesCopy() const;

    // Standard table head: 17 (name, unit) pairs.
    const std::vector<std::pair<std::string, std::string>> &head() const { return m_head; }

    // Step models. Each returns the rows and the fitted trace.
    std::pair<EventRows, FitTrace> singleStepOriginal(double initialTime,
                                                      std::span<const double> data,
                                                      double stepThrehold, double baseLine,
                                                      double fluctuation, int64_t fs, bool is_up,
                                                      const PrepareParm &prepareparm);
    std::pair<EventRows, FitTrace> singleStepReduced(double initialTime,
                                                     std::span<const double> data,
                                                     double stepThrehold, double baseLine,
                                                     double fluctuation, int64_t fs, bool is_up,
                                                     const PrepareParm &prepareparm);
    std::pair<EventRows, FitTrace> singleStepAdept2(double initialTime,
                                                    std::span<const double> data,
                                                    double stepThrehold, double baseLine,
                                                    double fluctuation, int64_t fs, bool is_up,
                                                    const PrepareParm &prepareparm);
    // Multi-level models; blockades only: upward events are refused with
    // std::invalid_argument.
    std::pair<EventRows, FitTrace>
    multistepsorv(double initialTime, std::span<const double> data, double stepThrehold,
                  double baseLine, double fluctuation, double fluctuation2, int64_t fs, bool is_up,
                  const PrepareParm &prepareparm, double timethrehold);
    std::pair<EventRows, FitTrace> multistepAdept(double initialTime, std::span<const double> data,
                                                  double stepThrehold, double baseLine,
                                                  double fluctuation, double fluctuation2,
                                                  int64_t fs, bool is_up,
                                                  const PrepareParm &prepareparm);
    std::pair<EventRows, FitTrace> faradayStep(std::span<const double> data, double fluctuation,
                                               int64_t fs, double stepThrehold, double end_th,
                                               int64_t base_num, int64_t end_num, bool is_up,
                                               double initialtime, const PrepareParm &prepareparm);
    // Rows of 6 n_cluster + 5 columns; the fit's second column holds the cluster labels.
    std::pair<EventRows, FitTrace>
    multistepsKmeans(double initialTime, std::span<const double> data, double stepThrehold,
                     double baseLine, double fluctuation, int64_t fs, int64_t n_cluster,
                     int64_t kernel_size, bool is_up, const PrepareParm &prepareparm);
    // Eight-column stage rows of the whole trace as one cut signal.
    std::pair<EventRows, FitTrace> individualMultistep(std::span<const double> data,
                                                       double fluctuation, int64_t fs,
                                                       const PrepareParm &prepareparm);
    // Never throws: a failure comes back with its message (also written to standard output).
    IdmsResult runIDMS(std::span<const double> data, double fluctuation, int64_t fs,
                       const PrepareParm &prepareparm, int64_t signallabel = 0,
                       const std::string &unit = "pA", double initialTime = 0);
    std::pair<EventRows, FitTrace> extremejump(double initialTime, std::span<const double> data,
                                               int64_t nsigma, int64_t fs, bool is_up);

signals:
    void _progresssignal(int percent);

private:
    ValueDict m_parm;
    std::shared_ptr<const detail::Trace> m_trace;
    std::string m_model;
    double m_initialTime = 0, m_stepThrehold = 0, m_baseLine = 0, m_fluctuation = 0,
           m_fluctuation2 = 0, m_end_th = 0, m_timethrehold = 0;
    int64_t m_fs = 0, m_base_num = 0, m_end_num = 0, m_clusterNum = 0, m_kernel_size = 0,
            m_sigma = 0;
    bool m_is_up = false;
    PrepareParm m_prepareparm;
    std::string m_unit;
    std::vector<std::pair<std::string, std::string>> m_head;

    std::pair<EventRows, FitTrace> singleLevel(bool reduced, double initialTime,
                                               const detail::Trace &data, double stepThrehold,
                                               double baseLine, double fluctuation, int64_t fs,
                                               bool is_up, const PrepareParm &prepareparm);
    void init(const ValueDict &parmZip);
    void progress(std::size_t index, std::size_t count);
    std::span<const double> whole() const;
};

// The header frame over `names`, `units` and `dtypes` (all of one length).
Frame headerFrame(const std::vector<std::string> &names, const std::vector<std::string> &units,
                  const std::vector<std::string> &dtypes);

} // namespace orvane::stepfitting
