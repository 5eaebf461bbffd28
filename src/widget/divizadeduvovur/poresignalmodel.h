#pragma once

// The nanopore toolbox's signal model: one loaded current trace, its fit trace, and the
// ordered signals cut from it, each with its event table; the toolbox model file (.orvmd),
// the table and raw-data exports and the per-signal spectra, time-frequency maps,
// recurrence plots and detrending.
//
// Thread: the model takes no lock, and its const readers fill caches (converted windows, the
// time axis). The window and the batch worker must not use one model at the same time (the
// window disables what touches the model while a batch runs); savedata() and linechartpsd()
// use no model and may run on any thread.

#include "lib/frame/frame.h"
#include "lib/value/value.h"
#include "utils/func.h"
#include "utils/orvbase/orvarray.h"
#include "utils/orvbase/samplearray.h"

#include <QLoggingCategory>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcPoreSignalModel)

namespace orvane {

namespace h5 {
class Group;
}

// A signal's event table (a frame with named columns), or none (null).
using EventTable = std::shared_ptr<frame::Frame>;
// A whole-trace sample array, shared rather than copied.
using Samples = std::shared_ptr<std::vector<double>>;

// A whole trace as the recording keeps it, float32 or float64, viewed without a copy: `owner`
// keeps the samples alive and nobody writes them.
struct TraceSamples {
    std::shared_ptr<const void> owner;
    const void *data = nullptr;
    size_t n = 0;
    SampleType type = SampleType::Float64;

    static TraceSamples of(Samples v);
    static TraceSamples of(const SampleArray &a);
    size_t size() const { return n; }
    // Calls f(std::span<const float>) or f(std::span<const double>) with the whole trace.
    template <class F> decltype(auto) visit(F &&f) const
    {
        if (type == SampleType::Float32)
            return f(std::span<const float>(static_cast<const float *>(data), n));
        return f(std::span<const double>(static_cast<const double *>(data), n));
    }
    double at(size_t i) const
    {
        return type == SampleType::Float32 ? double(static_cast<const float *>(data)[i])
                                           : static_cast<const double *>(data)[i];
    }
    // Samples [first, first + out.size()) as doubles.
    void copyTo(size_t first, std::span<double> out) const;
};

// The module's constants.
namespace poresignalmodel {
// The names of the analysis models, which also serve as fit modes.
extern const std::vector<std::string> analysismodel;
// The default event-table head for the unit "pA": names, units and storage types.
extern const std::vector<std::string> head;
extern const std::vector<std::string> unit;
extern const std::vector<std::string> dtype;
// Column names of the stage tables of the individual multi-step analysis.
extern const std::vector<std::string> idmsStageColumns;
} // namespace poresignalmodel

// The four entries of one signal's record.
struct SignalRecord {
    int64_t startindex = 0; // first sample of the signal in the whole trace
    int64_t stopindex = 0;  // end of the signal (not included)
    int64_t name = 0;       // the signal number N of the key "signalN"
    EventTable signal;      // the event table, or none
};

// One signal: a view over a record that its creator may share, so a change made through
// either is seen through both.
class SignalArray {
public:
    explicit SignalArray(std::shared_ptr<SignalRecord> datalist);

    const std::shared_ptr<SignalRecord> &data() const { return m_data; }
    int64_t startindex() const { return m_data->startindex; }
    void setStartindex(int64_t v) { m_data->startindex = v; }
    int64_t stopindex() const { return m_data->stopindex; }
    void setStopindex(int64_t v) { m_data->stopindex = v; }
    int64_t name() const { return m_data->name; }
    void setName(int64_t v) { m_data->name = v; }
    const EventTable &signal() const { return m_data->signal; }
    void setSignal(EventTable table) { m_data->signal = std::move(table); }
    // Number of stages: 0 without a table, else "stageCount" of the table's first row.
    // Throws std::out_of_range when the table has no such column or no rows.
    double stepsize() const;
    // [name, startindex, stopindex]
    std::array<int64_t, 3> get_infotable() const;

private:
    std::shared_ptr<SignalRecord> m_data;
};

// The time axis of a trace by arithmetic: numpy.linspace(0, (n - 1) / fs, n), that is sample
// i at i * step with the last point exactly the stop, equal bit for bit to the array
// rawtime() holds, without that array.
struct TimeAxis {
    size_t n = 0;
    double step = 0, stop = 0;

    static TimeAxis of(size_t n, double fs);
    size_t size() const { return n; }
    bool empty() const { return n == 0; }
    double operator[](size_t i) const { return n > 1 && i == n - 1 ? stop : double(i) * step; }
    double front() const { return (*this)[0]; }
    double back() const { return (*this)[n - 1]; }
    // std::lower_bound and std::upper_bound over [first, end) of the axis.
    size_t lowerBound(double t, size_t first, size_t end) const;
    size_t upperBound(double t, size_t first, size_t end) const;
    size_t lowerBound(double t) const { return lowerBound(t, 0, n); }
    size_t upperBound(double t) const { return upperBound(t, 0, n); }
    // The values of [first, end) as an array.
    std::vector<double> values(size_t first, size_t end) const;
};

// A window of a time axis, indexed from its first sample.
struct TimeWindow {
    TimeAxis axis;
    size_t first = 0, count = 0;

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    double operator[](size_t k) const { return axis[first + k]; }
    double front() const { return (*this)[0]; }
    double back() const { return (*this)[count - 1]; }
    size_t lowerBound(double t) const { return axis.lowerBound(t, first, first + count) - first; }
};

// What readsignal() gives for one signal: views of its window, and its fit when analysed.
struct SignalReading {
    std::span<const double> rawtime;
    std::span<const double> rawdata;
    std::optional<std::span<const double>> fitdata;
    // Column 1 of a two-column fit over the same window.
    std::optional<std::span<const double>> fitdata2;
    EventTable fitresult;
};

// Plot-ready spectrum of the current signal: one frequency and one spectrum column.
struct PsdColumns {
    std::vector<OrvSeriers> X;
    std::vector<OrvSeriers> Y;
};

// What the spectrum figure shows; the plot layer draws and saves it.
struct PsdFigure {
    std::span<const double> x; // frequencies, Hz
    std::span<const double> y; // spectral values
    std::span<const double> time;
    std::span<const double> samples;
    std::string unit;
    std::string path; // the TIFF file to write, 300 dots per inch
};
// Draws and saves one spectrum figure; throws on failure.
using PsdFigureWriter = std::function<void(const PsdFigure &)>;

// Short-time Fourier transform of the current signal.
struct StftView {
    std::string name;
    std::vector<double> samples;
    std::vector<double> f;
    std::vector<double> t;
    // f.size() rows by t.size() columns, row-major: 10 ln |Zxx|.
    std::vector<double> amp;
    size_t columns = 0;
};

// Recurrence plot of the current signal: `pixel` x `pixel` grey values 0 or 255.
struct RecurrenceView {
    std::string name;
    std::vector<double> samples;
    std::vector<uint8_t> res;
    size_t pixel = 0;
};

// Recurrence plot of `x` as pyts' RecurrencePlot(threshold="point", percentage) gives it,
// resampled to `pixel` x `pixel` by nearest neighbour as Pillow does (0: n x n). Computed at
// the output size: the n x n matrix is never built.
std::vector<uint8_t> recurrencePlot(std::span<const double> x, size_t pixel,
                                    double percentage = 20);

// The marker statistics record of one event table (row 0 the whole signal, later rows its
// steps). Throws std::out_of_range when a marked table has no row 1.
struct SignalStatistics {
    double num_mksignal = 0;
    bool mkSigINstart = false;
    bool mkSigINend = false;
    bool bothstrtandend = false;
    double mkSigTimeSum = 0;
    double unmkSigTimeSum = 0;
    double mkSigTimeratio = 0;
};

// One marked stage's raw samples, "markersignal<name>_stage<k>".
struct MarkedSegment {
    std::vector<double> data;
    double fs = 0;
    std::string name;
};

class SignalModel {
public:
    SignalModel();

    SignalModel(const SignalModel &) = delete;
    SignalModel &operator=(const SignalModel &) = delete;

    // --- the record map (insertion-ordered; lookups of absent keys throw std::out_of_range)
    size_t size() const { return m_entries.size(); }
    bool contains(const std::string &key) const { return m_pos.count(key) != 0; }
    SignalArray &at(const std::string &key);
    const SignalArray &at(const std::string &key) const;
    // A new key goes to the end; an existing one keeps its place.
    void store(const std::string &key, SignalArray record);
    void remove(const std::string &key);
    void clear();
    const std::vector<std::pair<std::string, SignalArray>> &items() const { return m_entries; }
    std::vector<std::string> datalist() const;
    std::vector<std::string> fetchdatalist() const { return datalist(); }

    // --- trace and fit trace
    const std::optional<double> &fs() const { return m_fs; }
    void setFs(double fs) { m_fs = fs; }
    // The samples as one float64 array: a float32 trace is converted once on first use and
    // keeps that array from then on. The window reads samples() instead.
    const Samples &rawdata() const;
    // Stores the array itself, then rebuilds rawtime from fs (throws when fs is none; the
    // samples stay stored and rawtime keeps its previous value).
    void setRawdata(Samples newdata);
    // The same for a trace kept as the recording holds it (a view, never copied).
    void setSamples(TraceSamples samples);
    bool hasRawdata() const { return m_hasRaw; }
    // The float64 array when there is one already (none for a view not yet converted).
    const Samples &rawArray() const { return m_rawdata; }
    const TraceSamples &samples() const { return m_raw; }
    // The time axis as an array, built on first use; timeaxis() and currentTimeWindow() give
    // the same values without it.
    const Samples &rawtime() const;
    const TimeAxis &timeaxis() const { return m_timeaxis; }
    TimeWindow currentTimeWindow() const;
    // The fit trace as its own array, copied from the raw samples first when it still
    // follows them (after resetfitdata()).
    const Samples &fitdata() const;
    void setFitdata(Samples newfitdata) { setFitdata(std::move(newfitdata), nullptr); }
    // A fit of two columns ("singleStepAdept2": its second line; "multistepKmeans": the stage
    // label of each sample), or of one when `column1` is null. Throws std::invalid_argument,
    // changing nothing, when the columns differ in length.
    void setFitdata(Samples column0, Samples column1);
    // Column 1 of the fit, or none for a one-column fit; only the fit setters change it.
    const Samples &fitdata2() const { return m_fitdata2; }
    size_t fitcolumns() const { return hasFitdata() ? (m_fitdata2 ? 2 : 1) : 0; }
    // Column 1 over the window around [s, e): a view of the model's array, empty without one.
    std::span<const double> fitView2(int64_t s_index, int64_t end_index) const;
    // Whether there is a fit trace, without copying one.
    bool hasFitdata() const { return m_fitFollowsRaw ? m_hasRaw : bool(m_fitdata); }
    // Whether some fit sample may differ from the raw one (the fit has been written).
    bool fitWritten() const;
    // Fit samples [first, end) as doubles, read from the written chunks and the samples.
    std::vector<double> fitValues(size_t first, size_t end) const;
    // Read-only views of the fit trace, whole or the window around [s, e): the float64 samples
    // themselves while the fit follows them unwritten. A window that is not one array (float32
    // samples, written chunks) is converted; the whole trace then becomes one array. Valid
    // until the next change of the fit or the trace.
    std::span<const double> fitTrace() const;
    std::span<const double> fitView(int64_t s_index, int64_t end_index) const;
    // Writes `newfits` over fit samples [first, end); throws when the counts differ. While the
    // fit follows the samples only the chunks written get samples of their own.
    void updatefitdata(std::pair<int64_t, int64_t> index, std::span<const double> newfits);
    // The fit trace becomes the raw samples again, one column. It shares them until it is
    // first written (then chunk by chunk) or handed out as an array (then whole).
    void resetfitdata();
    std::pair<Samples, Samples> readrawdata() const { return {rawtime(), rawdata()}; }
    std::pair<Samples, Samples> readfitdata() const { return {rawtime(), fitdata()}; }
    size_t datasize() const;
    std::string dataduration() const;
    const std::string &fitmode() const { return m_fitmode; }
    void setFitmode(const std::string &newmode);
    const std::shared_ptr<ValueDict> &fitparm() const { return m_fitparm; }
    void setFitparm(std::shared_ptr<ValueDict> newparm) { m_fitparm = std::move(newparm); }
    // {"fs", "fitmode", "fitparm", "filename"}; throws when attrinfo has no "filename".
    ValueDict fetchdatainfo() const;

    // --- signals
    // Stores a record built from `newsig` under the next free key and returns the key. The
    // number follows the highest ever given out, so a deleted signal's number is not reused.
    std::string addsignal(std::shared_ptr<SignalRecord> newsig);
    // Removes the current signal and makes its neighbour current (the next one, else the
    // previous one, else none).
    bool deletesignal();
    const std::optional<std::string> &currentindex() const { return m_currentindex; }
    void setCurrentindex(std::optional<std::string> newindex)
    {
        m_currentindex = std::move(newindex);
    }
    SignalArray &currentsignal();
    const SignalArray &currentsignal() const;
    EventTable currentTable() const { return currentsignal().signal(); }
    SignalReading readsignal(const std::string &name) const;
    // Clears the current signal's analysis; none (and nothing done) in "singleStepAdept2".
    // Column 1 of a two-column fit gets the label -1, outside every stage, over the window.
    std::optional<bool> resetsignal();
    void resetyallsignal();

    // --- windows: views into the model's arrays, `baseindex` samples of context each side
    std::array<int64_t, 2> sliceindex() const;
    std::span<double> currentrawdata() const;
    std::span<double> currentrawtime() const;
    std::span<double> currentfitdata() const;
    // The current window of the fit, read-only and without copying (see fitView()).
    std::span<const double> currentFitView() const;
    std::span<const double> currentFitView2() const;
    void setCurrentfitdata(std::span<const double> newfitdata);
    std::span<double> getrawdata(int64_t s_index, int64_t end_index) const;
    std::span<double> getrawtime(int64_t s_index, int64_t end_index) const;
    std::span<double> getfitdata(int64_t s_index, int64_t end_index) const;
    // [first, end) of the window around [s, e).
    std::array<int64_t, 2> window(int64_t s, int64_t e) const;

    // Writes the current table's levels: "Baseline" and, per stage, "Current", "I_I0",
    // "DeltaI" and "DeltaI_I0"; with several stages row 0 holds their mean current.
    void setStageLevels(double baseline, const std::vector<double> &levels);

    // --- marking: the "marker" column of the event tables
    // What a marking query could not do: `key` is empty when the expression cannot be read,
    // else it names the signal whose table the query fails on.
    struct QueryFailure {
        std::string key;
        std::string message;
    };
    // Marks the rows the expression selects in every event table. It is read and run on
    // every table before any mark is set, so a failing query marks nothing.
    std::optional<QueryFailure> markByQuery(const std::string &expression);
    void unmarkAll();
    // Marks the current table's rows of these labels.
    void markRows(const std::vector<int> &labels);
    void unmarkCurrent();
    static SignalStatistics signalStatistics(const frame::Frame &table);
    // One row per signal with a table; none outside the "multistepsorv" and "manual" modes.
    std::shared_ptr<OrvArray> statisticsSheet() const;
    std::vector<MarkedSegment> markedSegments() const;
    // How many signals carry each number of marks.
    std::map<double, double> markCounts() const;
    // Writes the T/R-state MAT files of every marked table into `folder`; the paths written.
    std::vector<std::string> writeStateFiles(const std::string &folder) const;

    // --- event-table head and sheet header (throw std::invalid_argument for an empty unit)
    std::vector<std::pair<std::string, std::string>> basehead() const;
    std::pair<std::vector<std::string>, std::vector<std::string>> infohead() const;
    frame::Frame buildhtinfo() const;
    std::vector<std::string> colnames() const;

    // --- step slices and result tables
    // Boolean masks over the current window: the baseline, then each stage; none without a
    // table.
    std::optional<std::vector<std::vector<uint8_t>>> stepslice() const;
    // Every event table stacked in signal order, rows renumbered; with none, an empty table
    // of the head's columns.
    frame::Frame builtresult() const;
    frame::Frame buildinfotable() const;
    size_t resultsize() const;

    // --- the model file; saves go to a temporary renamed over the target when complete
    void savemodelv2(const std::string &savefilename) const;
    // The same in layout 1: the group "signal" with each signal's record pickled as an
    // attribute named by its key (the older layout, which loadmodelv1 reads).
    void savemodel(const std::string &savefilename) const;
    // Fill this (new) model from the group "rawdata" and its siblings of an open file.
    void loadmodelv1(const h5::Group &root);
    void loadmodelv2(const h5::Group &root);
    // The layout the file under `root` is read with (1 or 2), from its "version": a real
    // version comparison with 3.0.7, the dot-free integer rule as fallback; a version below
    // that still selects layout 2 when the file has no group "signal". Throws
    // std::runtime_error with the window's notice when "version" is absent.
    static int modelLayout(const h5::Group &root);
    // Opens `path` read-only and fills a new model with the layout's reader.
    static std::unique_ptr<SignalModel> loadmodel(const std::string &path);

    // --- exports
    void exportTable(const ValueDict &parm) const;
    void exportRawdata(const ValueDict &parm) const;
    // Writes a row-major rows x cols array; the suffix (".csv", ".txt", ".xlsx", ".npy",
    // ".mat") picks the format, any other writes nothing.
    static void savedata(const std::string &suffix, std::span<const double> data, size_t rows,
                         size_t cols, const std::string &path,
                         const std::vector<std::string> &columns);

    // --- per-signal analyses
    std::optional<PsdColumns> psdanalysis(const ValueDict &parm) const;
    // Saves the spectrum figure "<folder>/<key>_psd.tif" through the installed writer;
    // throws when the plot layer has installed none.
    static void linechartpsd(std::span<const double> x, std::span<const double> y,
                             std::pair<std::span<const double>, std::span<const double>> rawdata,
                             const std::string &key, const std::string &unit,
                             const std::string &folder);
    static void setPsdFigureWriter(PsdFigureWriter writer);
    std::optional<StftView> stftanalysis(const ValueDict &parm) const;
    std::optional<RecurrenceView> rcplot(const ValueDict &parm) const;
    std::vector<double> detrendsignal(const std::string &key) const;
    void vmd() const {}
    void hht() const {}
    void denoise(const ValueDict &) const {}

    // --- plain fields
    std::string version;
    EventTable resulttable;
    std::shared_ptr<frame::Frame> htinfo;
    std::string unit = "pA";
    int64_t baseindex = 200;
    ValueDict attrinfo;
    std::string filename;

private:
    std::span<double> slice(const Samples &array, int64_t s, int64_t e, const char *what) const;
    // [first, end) of a float32 trace as doubles, from a few windows kept converted.
    std::span<double> convertedWindow(int64_t first, int64_t end) const;
    void installSamples(TraceSamples samples, Samples asArray);
    void materializeFit() const;
    std::vector<double> stretch(const SignalArray &sig) const;
    void readRawGroup(const h5::Group &root);
    void checkSavable() const;
    // The group "rawdata" with the trace, the fit and the model's attributes.
    void writeRawGroup(h5::Group &root) const;
    void noteName(int64_t name);

    std::vector<std::pair<std::string, SignalArray>> m_entries;
    std::unordered_map<std::string, size_t> m_pos;
    int64_t m_nextName = 0;

    std::optional<double> m_fs;
    TraceSamples m_raw;
    bool m_hasRaw = false;
    // The float64 array of the samples: m_raw's own when it is one, else made on first ask.
    mutable Samples m_rawdata;
    struct Converted {
        int64_t first, end;
        std::vector<double> values;
    };
    mutable std::deque<Converted> m_converted;
    // rawtime() builds m_rawtime from m_timeaxis when first asked (hence mutable).
    mutable Samples m_rawtime;
    mutable bool m_timePending = false;
    TimeAxis m_timeaxis;
    std::optional<std::string> m_currentindex;
    // Copy on write: while m_fitFollowsRaw the fit is the raw samples and m_fitdata is null,
    // except the chunks of kFitChunk samples in m_fitChunks that were written; an array
    // reader makes the whole array (fitdata() is const, hence mutable).
    static constexpr size_t kFitChunk = size_t(1) << 20;
    mutable Samples m_fitdata;
    mutable bool m_fitFollowsRaw = false;
    mutable std::vector<std::shared_ptr<std::vector<double>>> m_fitChunks;
    mutable std::deque<Converted> m_fitWindows;
    // Column 1 of a two-column fit, a plain array (the analysis hands it over whole).
    Samples m_fitdata2;
    std::string m_fitmode = "manual";
    std::shared_ptr<ValueDict> m_fitparm;
};

} // namespace orvane
