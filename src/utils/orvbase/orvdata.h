#pragma once

#include "lib/value/value.h"
#include "utils/orvbase/orvarray.h"
#include "utils/orvbase/orvdatastructure.h"
#include "utils/orvbase/samplearray.h"

#include <QLoggingCategory>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcOrvData)

// The baseline engine (apps/preprocessing/baseline.h).
class Orvbaseline;

namespace orvane {

class OrvSamData;
class OrvTbModel;

namespace h5 {
class File;
class Group;
} // namespace h5

// The memory-use text of a byte count: "1.50 MB", "12.00 KB", "0 B".
std::string memusageText(uint64_t bytes);

// A (start, end) pair of sample positions selecting [start, end): negative positions count
// from the end, positions are clamped to [0, n], a missing bound is open.
struct RangePair {
    std::optional<int64_t> start;
    std::optional<int64_t> end;
    // The resolved [first, last) for an array of n samples; first == last when empty.
    std::pair<size_t, size_t> resolve(size_t n) const;
};
using SpanList = std::vector<RangePair>;

// (success, evaluated array) or (false, error text).
struct EvalResult {
    bool ok = false;
    SampleArray data;
    std::string message;
};

// Named entries in insertion order; storing under a present name replaces in place.
template <class T> class NamedList {
public:
    using Entry = std::pair<std::string, T>;
    NamedList() = default;
    NamedList(std::initializer_list<Entry> entries)
    {
        for (const auto &e : entries)
            set(e.first, e.second);
    }
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    const T *find(std::string_view key) const
    {
        for (const auto &e : m_entries)
            if (e.first == key)
                return &e.second;
        return nullptr;
    }
    // Throws std::out_of_range "KeyError: 'key'" when absent.
    const T &at(std::string_view key) const
    {
        if (const T *p = find(key))
            return *p;
        throw std::out_of_range("KeyError: '" + std::string(key) + "'");
    }
    void set(std::string key, T value)
    {
        for (auto &e : m_entries)
            if (e.first == key) {
                e.second = std::move(value);
                return;
            }
        m_entries.emplace_back(std::move(key), std::move(value));
    }
    std::vector<std::string> keys() const
    {
        std::vector<std::string> out;
        for (const auto &e : m_entries)
            out.push_back(e.first);
        return out;
    }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    std::vector<Entry> m_entries;
};

// One channel: its samples and its information dictionary ("channelname", "unit", "offset",
// "fs", optionally "lowpassfilter"). Both are held by reference: data() and info() are the
// stored objects, and channels taken by a range share the information dictionary and the
// sample storage with their source.
class OrvChannel {
public:
    OrvChannel(SampleArray data, std::shared_ptr<ValueDict> info);
    OrvChannel(SampleArray data, ValueDict info);

    // Information values; a missing key throws std::out_of_range "KeyError: 'unit'".
    std::string chname() const;
    std::string unit() const;
    const Value &offset() const;
    double fs() const;
    // None when the key is absent.
    Value lowpassfilter() const;

    size_t size() const { return m_data.size(); }
    // N times i / fs; throws std::domain_error for fs 0.
    std::vector<double> timeseq() const;
    const SampleArray &data() const { return m_data; }
    SampleArray &data() { return m_data; }
    void setData(SampleArray data) { m_data = std::move(data); }

    // Over every sample; NaN spreads. max/min of no samples throw std::invalid_argument,
    // mean/std of no samples are NaN. std divides by n.
    double max() const;
    double min() const;
    double mean() const;
    double std() const;

    ValueDict &info() const { return *m_info; }
    const std::shared_ptr<ValueDict> &infoPtr() const { return m_info; }
    std::string info_totext() const;
    int64_t memusage() const { return int64_t(m_data.nbytes()); }

    // Removes [start, end) and every NaN sample.
    void dropdata(std::optional<int64_t> start, std::optional<int64_t> end);
    // Removes every span (positions of the unshortened array) and every NaN sample.
    void dropspans(const SpanList &index);

    // A range shares the storage; positions and masks copy the samples.
    OrvChannel operator[](const RangePair &range) const;
    OrvChannel select(const std::vector<int64_t> &positions) const;
    OrvChannel selectMask(const std::vector<bool> &mask) const;

    // "Current: 12.35 pA"; throws std::out_of_range past the end.
    std::string valuestr(int64_t index) const;

    // Denoise dictionary {"method", "index", "parm"}; new float64 samples.
    SampleArray rundenoise(const ValueDict &parm, const std::optional<RangePair> &index = {}) const;
    // Baseline dictionary; removes "index" from `parm`. The engine is not started.
    std::unique_ptr<::Orvbaseline> runbaselineadjust(ValueDict &parm, const RangePair &index) const;
    // Filter dictionary for OrvFilter; new float64 samples.
    SampleArray runfilter(const ValueDict &parm, const std::optional<RangePair> &index = {}) const;

    // Independent channel: own samples (a mapping mapped again) and own dictionary.
    OrvChannel deepCopy() const;

private:
    // Samples and time values the range flag "index" of `parm` selects.
    SampleArray selected(const ValueDict &parm, const std::optional<RangePair> &index) const;
    std::vector<double> selectedTimes(const ValueDict &parm,
                                      const std::optional<RangePair> &index) const;

    SampleArray m_data;
    std::shared_ptr<ValueDict> m_info;
};

using OrvChannelPtr = std::shared_ptr<OrvChannel>;
using ChannelDict = NamedList<OrvChannelPtr>;

// One sweep: channels by name (the stored objects) and a name.
class OrvDataSweep {
public:
    OrvDataSweep(ChannelDict channels, std::string name);

    const std::string &sweepname() const { return m_name; }
    void setSweepname(std::string name) { m_name = std::move(name); }
    std::vector<std::string> channels() const { return m_channels.keys(); }
    const ChannelDict &channelDict() const { return m_channels; }
    // Throws std::out_of_range for an unknown name.
    OrvChannel &operator[](std::string_view name) const { return *m_channels.at(name); }
    const OrvChannelPtr &channel(std::string_view name) const { return m_channels.at(name); }
    size_t size() const { return m_channels.size(); }
    size_t chcounts() const { return m_channels.size(); }
    int64_t memusage() const;
    // fs of the first channel; throws std::out_of_range without channels.
    double fs() const;

    std::string valuestrs(int64_t index) const;
    void dropdata(std::optional<int64_t> start, std::optional<int64_t> end);
    void dropspans(const SpanList &index);
    // Channel names are the variables of the numexpr-dialect expression.
    EvalResult rundataeval(const std::optional<RangePair> &index = {},
                           const std::string &exper = {}) const;

    // Writes "channellist", one array and one attribute per channel.
    void tosweepgroup(h5::File &hfobj, h5::Group &sweepgroup) const;

    std::shared_ptr<OrvDataSweep> deepCopy() const;
    // The sweep keeps no local variables of its own: the call reads and changes nothing.
    void localvar() const {}

private:
    ChannelDict m_channels;
    std::string m_name;
};

using OrvDataSweepPtr = std::shared_ptr<OrvDataSweep>;

// Workbook and plot columns of an IV curve.
struct IvCurveResult;

// One recording: sweeps by name, file information ("filename" always), type "sampleData".
class OrvSamData : public ORVDict<OrvDataSweepPtr> {
public:
    OrvSamData() = default;

    static constexpr const char *orvtype = "sampleData";

    std::vector<std::string> sweeps() const { return keys(); }
    ValueDict &fileinfo() { return m_fileinfo; }
    const ValueDict &fileinfo() const { return m_fileinfo; }
    // Merges `info`: keys are added or overwritten, none removed.
    void setFileinfo(const ValueDict &info) { m_fileinfo.update(info); }
    std::string fileinfo_totext() const;
    // Throws std::out_of_range "KeyError: 'filename'".
    std::string filename() const;
    uint64_t memusagebytes() const;
    std::string memusage() const { return memusageText(memusagebytes()); }
    size_t sweepcounts() const { return size(); }
    void mergesweeps() {}

    // Writes "sweeplist" and one sweep group per sweep under `itemgroup`.
    h5::File &todf(h5::File &hfobj, h5::Group &itemgroup) const;

    // Mean of channel `vch` and `Ich` per sweep over `index`: workbook "IV" and plot columns.
    IvCurveResult ivcurve(const std::string &vch, const std::string &Ich,
                          const RangePair &index) const;
    // Joins the sweeps channel by channel into "sweepAll" (whole sweeps without `index`).
    bool concatsweep(const std::optional<RangePair> &index = {});

    // Shares no sweep, channel, array or dictionary with this one.
    std::shared_ptr<OrvSamData> deepCopy() const;

private:
    ValueDict m_fileinfo;
};

using OrvSamDataPtr = std::shared_ptr<OrvSamData>;

struct IvCurveResult {
    std::shared_ptr<OrvTbModel> workbook;
    // "X" -> [column A], "Y" -> [column B]
    std::vector<std::pair<std::string, std::vector<OrvSeriers>>> plotdata;
};

// Text of a dictionary: key + sep + value per line, values in Python's str form.
std::string dictToText(const ValueDict &dict, const std::string &sep);

// ---- the filter and denoise functions; each returns new samples, as many as given ----

// "window_length", "polyorder", "deriv", "delta", "mode".
std::vector<double> savgol_filter(std::span<const double> data, const ValueDict &parm);
// "wavelet", "mode", "level" (none: deepest useful); the two finest detail levels dropped.
std::vector<double> wavelet_denoising(std::span<const double> data, const ValueDict &parm);
// "frac": LOWESS of data against time, fitted values in input order.
std::vector<double> lowess(std::span<const double> data, std::span<const double> time,
                           const ValueDict &parm);
// "kernel_size".
std::vector<double> medfilt(std::span<const double> data, const ValueDict &parm);
// "block_size_sec", "clip_size", "whitening_pctvar", "denom_threshold".
std::vector<double> nlmdenioise(std::span<const double> data, double fs, const ValueDict &parm);
// Fixed elliptic low-pass (order 4, 0.01 dB, 120 dB, 0.125 of Nyquist), zero phase.
std::vector<double> filtfilt(std::span<const double> data, const ValueDict &parm = {});
// Zero-phase Butterworth low-pass; cutoff, fs and order must be whole numbers.
std::vector<double> butter_lowpass_filter(const Value &ignored, std::span<const double> data,
                                          const Value &cutoff, const Value &fs,
                                          const Value &order = Value(5));
// Its high-pass counterpart; no default order.
std::vector<double> butter_highpass_filter(const Value &ignored, std::span<const double> data,
                                           const Value &cutoff, const Value &fs,
                                           const Value &order);

} // namespace orvane
