// The signal record, the record map, the trace with its fit trace and the signal windows.
#include "widget/divizadeduvovur/poresignalmodel.h"

#include "lib/parallel/pool.h"
#include "orvane/version.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

// Holds one sampled trace, its time axis, an optional fit over it and an ordered map of signal
// records keyed "signalN". Samples enter through installSamples, and views in double or over time
// are built on first use, so several const getters fill caches. The fit starts as a reference to
// the trace and gains its own samples chunk by chunk as updatefitdata writes, until materializeFit
// flattens it into one array. Record ranges become sample windows through window and slice, which
// widen them by baseindex and clamp them. The sampling rate has to be set before samples are
// installed.
Q_LOGGING_CATEGORY(lcPoreSignalModel, "orvane.widget.divizadeduvovur.poresignalmodel")

namespace orvane {

namespace poresignalmodel {

const std::vector<std::string> analysismodel = {
    "singleStepOriginal", "singleStepReduced", "singleStepAdept2", "multistepsorv", "IDMS",
    "faradayStep",        "multistepKmeans",   "extremejump"};

const std::vector<std::string> head = {
    "Baseline", "Baseline_std", "Current",    "I_I0",        "DeltaI",   "DeltaI_I0",
    "Time",     "Charge",       "std",        "InitialTime", "timediff", "tau1",
    "tau2",     "signalLabel",  "stageCount", "stageindex",  "marker"};

// Runs parallel to head, one unit per column with an empty string where there is none, so adding
// or moving a column means editing both lists at the same position.
const std::vector<std::string> unit = {"pA", "pA", "pA", "",   "pA", "", "ms", "pC", "pA",
                                       "ms", "ms", "ms", "ms", "",   "", "",   ""};

// Derived from head: with its 17 names this gives 16 "float64" entries and one "bool" for the last
// column, marker. A new column therefore has to go before marker. The initializer reads head, so
// it must stay defined above.
const std::vector<std::string> dtype = [] {
    std::vector<std::string> t(head.size() - 1, "float64");
    t.push_back("bool");
    return t;
}();

const std::vector<std::string> idmsStageColumns = {
    "Baseline", "Current",     "I_I0",       "DeltaI",     "DeltaI_I0",
    "Time",     "signalLabel", "stageCount", "stageindex", "marker"};

} // namespace poresignalmodel

namespace {

std::runtime_error noTrace()
{
    return std::runtime_error("no trace is loaded");
}

// The number N of a key "signalN", or none.
std::optional<int64_t> keyNumber(const std::string &key)
{
    // The size test rejects a bare "signal", which has no digits to parse.
    if (key.size() <= 6 || key.compare(0, 6, "signal") != 0)
        return std::nullopt;
    int64_t n = 0;
    const char *b = key.data() + 6, *e = key.data() + key.size();
    const auto res = std::from_chars(b, e, n);
    // The whole rest of the key must be a number that fits int64_t: "signal12" gives 12, while
    // "signal12a" stops early and an overflowing number sets ec, so both give none.
    if (res.ec != std::errc() || res.ptr != e)
        return std::nullopt;
    return n;
}

} // namespace

// ---- SignalArray -------------------------------------------------------------------------

SignalArray::SignalArray(std::shared_ptr<SignalRecord> datalist) : m_data(std::move(datalist))
{
    if (!m_data)
        throw std::invalid_argument("SignalArray needs a record (datalist)");
}

// Reads the stageCount cell of the first row of the event table. A record without a table counts
// as 0 stages, but a table with no rows throws.
double SignalArray::stepsize() const
{
    if (!m_data->signal)
        return 0;
    const frame::Frame &t = *m_data->signal;
    const size_t col = t.columnPosition(Value("stageCount"));
    if (t.rowCount() == 0)
        throw std::out_of_range("stageCount: the event table of signal" +
                                std::to_string(m_data->name) + " has no rows");
    return t.columnAt(col).get(0).toDouble();
}

std::array<int64_t, 3> SignalArray::get_infotable() const
{
    return {m_data->name, m_data->startindex, m_data->stopindex};
}

// ---- the record map ----------------------------------------------------------------------

SignalModel::SignalModel() : version(get_versions())
{
    attrinfo.set("filename", Value(""));
    attrinfo.set("comments", Value(""));
    attrinfo.set("Range", Value(ValueList{Value(0), Value(-1)}));
}

SignalArray &SignalModel::at(const std::string &key)
{
    const auto it = m_pos.find(key);
    if (it == m_pos.end())
        throw std::out_of_range("KeyError: '" + key + "'");
    return m_entries[it->second].second;
}

const SignalArray &SignalModel::at(const std::string &key) const
{
    return const_cast<SignalModel *>(this)->at(key);
}

// Keeps m_nextName one past the highest number seen. Neither remove nor clear lowers it, so a
// deleted signal's number is not handed out again by addsignal.
void SignalModel::noteName(int64_t name)
{
    if (name >= m_nextName)
        m_nextName = name + 1;
}

// Inserts a record or replaces the one under the same key; a replaced record keeps its place in
// the order. m_entries holds the order and m_pos maps each key to its index there, so the two must
// change together.
void SignalModel::store(const std::string &key, SignalArray record)
{
    // The number in the key wins over the record's own name, which counts when the key has no
    // readable number. This has to run before the record is moved from.
    noteName(keyNumber(key).value_or(record.name()));
    const auto it = m_pos.find(key);
    if (it != m_pos.end()) {
        m_entries[it->second].second = std::move(record);
        return;
    }
    m_pos.emplace(key, m_entries.size());
    m_entries.emplace_back(key, std::move(record));
}

void SignalModel::remove(const std::string &key)
{
    const auto it = m_pos.find(key);
    if (it == m_pos.end())
        throw std::out_of_range("KeyError: '" + key + "'");
    const size_t p = it->second;
    m_pos.erase(it);
    m_entries.erase(m_entries.begin() + std::ptrdiff_t(p));
    // Entries behind the erased one have slid down by one, so their positions are rewritten.
    // Removing index 1 of 4 moves the entries at 2 and 3 to 1 and 2.
    for (size_t i = p; i < m_entries.size(); ++i)
        m_pos[m_entries[i].first] = i;
}

void SignalModel::clear()
{
    m_entries.clear();
    m_pos.clear();
}

std::vector<std::string> SignalModel::datalist() const
{
    std::vector<std::string> out;
    out.reserve(m_entries.size());
    for (const auto &e : m_entries)
        out.push_back(e.first);
    return out;
}

// ---- trace and fit trace -----------------------------------------------------------------

TimeAxis TimeAxis::of(size_t n, double fs)
{
    TimeAxis a;
    a.n = n;
    if (n > 0) {
        a.stop = double(n - 1) / fs;
        a.step = n > 1 ? a.stop / double(n - 1) : 0.0;
    }
    return a;
}

// Binary search in [first, end) for the first index whose time is not below t, or end if there is
// none. With times 0, 0.5, 1.0, 1.5 and t = 1.0 it returns 2, where upperBound returns 3.
size_t TimeAxis::lowerBound(double t, size_t first, size_t end) const
{
    while (first < end) {
        const size_t mid = first + (end - first) / 2;
        if ((*this)[mid] < t)
            first = mid + 1;
        else
            end = mid;
    }
    return first;
}

// Finds the first index whose time is greater than t, so a sample lying exactly on t falls before
// the result. Together with lowerBound this selects a time range that includes both its ends.
size_t TimeAxis::upperBound(double t, size_t first, size_t end) const
{
    while (first < end) {
        const size_t mid = first + (end - first) / 2;
        if (!(t < (*this)[mid]))
            first = mid + 1;
        else
            end = mid;
    }
    return first;
}

std::vector<double> TimeAxis::values(size_t first, size_t end) const
{
    std::vector<double> out(end > first ? end - first : 0);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = (*this)[first + i];
    return out;
}

TraceSamples TraceSamples::of(Samples v)
{
    TraceSamples t;
    if (!v)
        return t;
    // The raw pointer stays good after v is moved, because owner then keeps the same vector alive.
    t.data = v->data();
    t.n = v->size();
    t.type = SampleType::Float64;
    t.owner = std::move(v);
    return t;
}

TraceSamples TraceSamples::of(const SampleArray &a)
{
    // The pointer is taken from this heap copy, which owner holds, so it does not depend on how
    // long the caller's SampleArray object lives.
    auto keep = std::make_shared<const SampleArray>(a);
    TraceSamples t;
    // Checked as taken; the model's later reads ask the array (checkRead) as any holder does.
    t.data = keep->visit([](auto s) { return static_cast<const void *>(s.data()); });
    t.n = keep->size();
    t.type = keep->dtype();
    t.owner = std::move(keep);
    return t;
}

// Converts out.size() samples from first on to double. Nothing is clamped here, so the caller must
// keep first + out.size() within n.
void TraceSamples::copyTo(size_t first, std::span<double> out) const
{
    visit([&](auto v) { std::copy_n(v.begin() + std::ptrdiff_t(first), out.size(), out.begin()); });
}

void SignalModel::setRawdata(Samples newdata)
{
    // The array is also handed over as the ready double form, so rawdata returns it without a
    // conversion. setSamples passes null instead and leaves that to the first rawdata call.
    installSamples(TraceSamples::of(newdata), newdata);
}

void SignalModel::setSamples(TraceSamples samples)
{
    installSamples(std::move(samples), nullptr);
}

void SignalModel::installSamples(TraceSamples samples, Samples asArray)
{
    // A fit that follows the old samples keeps them.
    materializeFit();
    // Worked out before the lambda moves samples away; afterwards the test would look at a
    // moved-from object.
    const bool any = samples.data || samples.owner;
    auto store = [&] {
        m_raw = std::move(samples);
        m_hasRaw = any;
        m_rawdata = std::move(asArray);
        // These windows are copies out of the previous trace and would be served for the new one
        // if they were kept.
        m_converted.clear();
    };
    if (any && !m_fs) {
        // Builds any pending axis now. The new samples are still stored before the throw, so a
        // caller that catches it holds the new trace next to the old time axis.
        rawtime(); // the previous axis stays as it was
        store();
        throw std::runtime_error("the time axis needs the sampling rate: set fs before rawdata");
    }
    store();
    m_rawtime.reset();
    // The axis values are left to the first rawtime call; until then m_timeaxis alone answers time
    // queries such as currentTimeWindow.
    m_timePending = any;
    m_timeaxis = any ? TimeAxis::of(m_raw.n, *m_fs) : TimeAxis{};
}

// Returns the whole trace as doubles, converting it on the first call and keeping the result. It
// is null when no trace is loaded. Once the array exists, getrawdata slices it instead of
// converting single windows.
const Samples &SignalModel::rawdata() const
{
    if (m_hasRaw && !m_rawdata) {
        auto v = std::make_shared<std::vector<double>>(m_raw.n);
        constexpr size_t kBlock = size_t(1) << 20;
        // The count rounds up, so one sample more than a full block makes two blocks. Each block
        // writes its own range of the output, which lets them run in any order without a lock.
        parallel::run((m_raw.n + kBlock - 1) / kBlock, [&](size_t b) {
            const size_t first = b * kBlock, end = std::min(m_raw.n, first + kBlock);
            m_raw.copyTo(first, std::span<double>(v->data() + first, end - first));
        });
        m_rawdata = std::move(v);
    }
    return m_rawdata;
}

const Samples &SignalModel::rawtime() const
{
    if (m_timePending) {
        m_timePending = false;
        // numpy.linspace(0, (N - 1) / fs, N): i * step, the last point exactly the stop.
        const TimeAxis &a = m_timeaxis;
        const size_t n = a.n;
        auto t = std::make_shared<std::vector<double>>(n);
        double *out = t->data();
        constexpr size_t kBlock = size_t(1) << 20;
        parallel::run((n + kBlock - 1) / kBlock, [&](size_t b) {
            const size_t end = std::min(n, (b + 1) * kBlock);
            for (size_t i = b * kBlock; i < end; ++i)
                out[i] = a[i];
        });
        m_rawtime = std::move(t);
    }
    return m_rawtime;
}

// Describes the current window's times by axis, start and count, so the full time array need not
// be built. A window that ends before it starts gets count 0.
TimeWindow SignalModel::currentTimeWindow() const
{
    const auto [first, end] = sliceindex();
    return {m_timeaxis, size_t(first), size_t(std::max<int64_t>(0, end - first))};
}

// Turns a fit that follows the trace into one array of its own: written chunks are copied from
// m_fitChunks, the others from the trace. It must run while m_raw is still the trace that the fit
// follows. Without a trace the fit becomes null.
void SignalModel::materializeFit() const
{
    if (!m_fitFollowsRaw)
        return;
    if (m_hasRaw) {
        auto v = std::make_shared<std::vector<double>>(m_raw.n);
        parallel::run((m_raw.n + kFitChunk - 1) / kFitChunk, [&](size_t c) {
            const size_t first = c * kFitChunk, end = std::min(m_raw.n, first + kFitChunk);
            if (c < m_fitChunks.size() && m_fitChunks[c])
                std::copy(m_fitChunks[c]->begin(), m_fitChunks[c]->end(), v->begin() + first);
            else
                m_raw.copyTo(first, std::span<double>(v->data() + first, end - first));
        });
        m_fitdata = std::move(v);
    } else {
        m_fitdata = nullptr;
    }
    m_fitChunks.clear();
    m_fitWindows.clear();
    m_fitFollowsRaw = false;
}

// Ends the following state, at the cost of a full-length copy. Readers that can do with a const
// view are cheaper through fitTrace or fitView.
const Samples &SignalModel::fitdata() const
{
    materializeFit();
    return m_fitdata;
}

// For a following fit, true once a chunk has samples of its own. An array of its own counts as
// written, whatever values it holds.
bool SignalModel::fitWritten() const
{
    if (!m_fitFollowsRaw)
        return bool(m_fitdata);
    return std::any_of(m_fitChunks.begin(), m_fitChunks.end(),
                       [](const auto &c) { return bool(c); });
}

std::vector<double> SignalModel::fitValues(size_t first, size_t end) const
{
    if (!hasFitdata())
        throw std::runtime_error("no fit trace is loaded");
    const size_t n = m_fitFollowsRaw ? m_raw.n : m_fitdata->size();
    end = std::min(end, n);
    std::vector<double> out(end > first ? end - first : 0);
    if (!m_fitFollowsRaw) {
        std::copy(m_fitdata->begin() + std::ptrdiff_t(first),
                  m_fitdata->begin() + std::ptrdiff_t(first + out.size()), out.begin());
        return out;
    }
    // Walks the range chunk by chunk, taking each piece from the written chunk or from the trace.
    // If kFitChunk were 100, the range 150 to 320 would be read as 150 to 200, 200 to 300 and 300
    // to 320.
    for (size_t i = first; i < first + out.size();) {
        const size_t c = i / kFitChunk;
        const size_t stop = std::min(first + out.size(), (c + 1) * kFitChunk);
        const std::span<double> to(out.data() + (i - first), stop - i);
        if (c < m_fitChunks.size() && m_fitChunks[c])
            std::copy_n(m_fitChunks[c]->begin() + std::ptrdiff_t(i - c * kFitChunk), to.size(),
                        to.begin());
        else
            m_raw.copyTo(i, to);
        i = stop;
    }
    return out;
}

// Gives the whole fit and avoids a copy where it can: an unwritten fit over a Float64 trace is the
// trace's own memory. Other following fits over a loaded trace are materialized first.
std::span<const double> SignalModel::fitTrace() const
{
    if (m_fitFollowsRaw && m_hasRaw && m_raw.type == SampleType::Float64 && !fitWritten())
        return {static_cast<const double *>(m_raw.data), m_raw.n};
    if (m_fitFollowsRaw && !m_hasRaw)
        return {};
    const Samples &a = fitdata();
    return a ? std::span<const double>(*a) : std::span<const double>();
}

// Read-only window on the fit that leaves a following fit as it is. If no chunk in the window is
// written it returns the trace's window; otherwise the pieces are joined into a cached copy.
std::span<const double> SignalModel::fitView(int64_t s_index, int64_t end_index) const
{
    if (!m_fitFollowsRaw)
        return slice(m_fitdata, s_index, end_index, "fit trace");
    if (!m_hasRaw)
        throw std::runtime_error("no fit trace is loaded");
    const auto [first, end] = window(s_index, end_index);
    if (first >= end)
        return {};
    // end is exclusive, so end - 1 finds the last chunk touched; a window ending exactly on a
    // chunk border does not pull in the next chunk.
    const size_t c0 = size_t(first) / kFitChunk, c1 = size_t(end - 1) / kFitChunk;
    bool written = false;
    for (size_t c = c0; c <= c1 && c < m_fitChunks.size(); ++c)
        written = written || m_fitChunks[c];
    if (!written)
        return getrawdata(s_index, end_index);
    for (const Converted &w : m_fitWindows)
        if (w.first == first && w.end == end)
            return w.values;
    // At most four joined windows are kept and the oldest goes first, so a returned span lasts
    // until its window is dropped here or the fit is written, reset or materialized.
    if (m_fitWindows.size() >= 4)
        m_fitWindows.pop_front();
    m_fitWindows.push_back({first, end, fitValues(size_t(first), size_t(end))});
    return m_fitWindows.back().values;
}

// Writes newfits over the half-open range [first, end). All checks come before the first write, so
// a rejected call leaves the fit unchanged.
void SignalModel::updatefitdata(std::pair<int64_t, int64_t> index, std::span<const double> newfits)
{
    if (!hasFitdata())
        throw std::runtime_error("no fit trace is loaded");
    const int64_t n = int64_t(m_fitFollowsRaw ? m_raw.n : m_fitdata->size());
    const auto [first, end] = index;
    if (first < 0 || end < first || end > n)
        throw std::out_of_range("fit range [" + std::to_string(first) + ", " + std::to_string(end) +
                                ") lies outside the trace of " + std::to_string(n) + " samples");
    if (size_t(end - first) != newfits.size())
        throw std::invalid_argument("could not broadcast " + std::to_string(newfits.size()) +
                                    " values into a fit range of " + std::to_string(end - first) +
                                    " samples");
    if (!m_fitFollowsRaw) {
        // This writes into the shared array itself, so whoever else holds the Samples given to
        // setFitdata sees the change.
        std::copy(newfits.begin(), newfits.end(), m_fitdata->begin() + first);
        return;
    }
    // Only the chunks written get samples of their own; the rest still read the trace.
    m_fitWindows.clear();
    if (m_fitChunks.empty())
        m_fitChunks.resize((m_raw.n + kFitChunk - 1) / kFitChunk);
    for (size_t i = size_t(first); i < size_t(end);) {
        const size_t c = i / kFitChunk, base = c * kFitChunk;
        const size_t stop = std::min(size_t(end), base + kFitChunk);
        auto &chunk = m_fitChunks[c];
        if (!chunk) {
            // A new chunk is first filled from the trace, so samples of it outside the written
            // range keep their trace values. The last chunk is cut to the samples that remain.
            chunk = std::make_shared<std::vector<double>>(std::min(kFitChunk, m_raw.n - base));
            m_raw.copyTo(base, *chunk);
        }
        std::copy_n(newfits.begin() + std::ptrdiff_t(i - size_t(first)), stop - i,
                    chunk->begin() + std::ptrdiff_t(i - base));
        i = stop;
    }
}

// Installs a fit that no longer follows the trace. The second column is optional but needs a first
// one of equal length; the check runs before anything is replaced.
void SignalModel::setFitdata(Samples column0, Samples column1)
{
    if (column1 && (!column0 || column0->size() != column1->size()))
        throw std::invalid_argument("the fit's second column holds " +
                                    std::to_string(column1->size()) + " samples for a first of " +
                                    std::to_string(column0 ? column0->size() : 0));
    m_fitdata = std::move(column0);
    m_fitdata2 = std::move(column1);
    m_fitFollowsRaw = false;
    m_fitChunks.clear();
    m_fitWindows.clear();
}

std::span<const double> SignalModel::fitView2(int64_t s_index, int64_t end_index) const
{
    if (!m_fitdata2)
        return {};
    return slice(m_fitdata2, s_index, end_index, "fit trace");
}

// Makes the fit follow the trace again without copying a sample: both columns and all chunks are
// dropped, and reads fall through to m_raw.
void SignalModel::resetfitdata()
{
    if (!m_hasRaw)
        throw noTrace();
    m_fitdata.reset();
    m_fitdata2.reset();
    m_fitChunks.clear();
    m_fitWindows.clear();
    m_fitFollowsRaw = true;
}

size_t SignalModel::datasize() const
{
    if (!m_hasRaw)
        throw noTrace();
    return m_raw.n;
}

std::string SignalModel::dataduration() const
{
    const size_t n = datasize();
    if (!m_fs)
        throw std::runtime_error("the duration needs the sampling rate fs");
    // With fs = 10000, 5000 samples last 0.5 s and print as "500.00 ms", while 25000 samples print
    // as "2.50 s".
    const double d = double(n) / *m_fs;
    char buf[64];
    if (d < 1)
        std::snprintf(buf, sizeof buf, "%.2f ms", d * 1000);
    else
        std::snprintf(buf, sizeof buf, "%.2f s", d);
    return buf;
}

void SignalModel::setFitmode(const std::string &newmode)
{
    if (newmode != m_fitmode)
        m_fitmode = newmode;
}

ValueDict SignalModel::fetchdatainfo() const
{
    ValueDict out;
    out.set("fs", m_fs ? Value(*m_fs) : Value());
    out.set("fitmode", Value(m_fitmode));
    out.set("fitparm", m_fitparm ? Value(*m_fitparm) : Value());
    out.set("filename", attrinfo.at("filename"));
    return out;
}

// ---- signals -----------------------------------------------------------------------------

std::string SignalModel::addsignal(std::shared_ptr<SignalRecord> newsig)
{
    if (!newsig)
        throw std::invalid_argument("addsignal needs a record (newsig)");
    int64_t number = m_nextName;
    if (!m_entries.empty()) {
        const std::string &last = m_entries.back().first;
        const auto m = keyNumber(last);
        if (!m)
            throw std::invalid_argument("the last signal key '" + last +
                                        "' does not end in a signal number");
        number = std::max(number, *m + 1);
    }
    newsig->name = number;
    const std::string key = "signal" + std::to_string(number);
    store(key, SignalArray(std::move(newsig)));
    return key;
}

// Removes the current signal and selects the one that moves into its place, or the previous one if
// it was last. With signals 3, 5 and 8, deleting 5 selects 8, and deleting 8 selects 5; deleting
// the sole signal leaves none selected.
bool SignalModel::deletesignal()
{
    if (!m_currentindex)
        throw std::out_of_range("KeyError: None (no current signal)");
    const auto it = m_pos.find(*m_currentindex);
    if (it == m_pos.end())
        throw std::out_of_range("KeyError: '" + *m_currentindex + "'");
    // The position is read before remove, which erases it from the map.
    const size_t p = it->second;
    remove(*m_currentindex);
    if (p < m_entries.size())
        m_currentindex = m_entries[p].first;
    else if (p > 0)
        m_currentindex = m_entries[p - 1].first;
    else
        m_currentindex.reset();
    return true;
}

SignalArray &SignalModel::currentsignal()
{
    if (!m_currentindex)
        throw std::out_of_range("KeyError: None (no current signal)");
    return at(*m_currentindex);
}

const SignalArray &SignalModel::currentsignal() const
{
    return const_cast<SignalModel *>(this)->currentsignal();
}

// Collects the windows of one record as spans into the model's arrays or caches, so they must not
// outlive those. The fit parts are filled in just when the record has an event table.
SignalReading SignalModel::readsignal(const std::string &name) const
{
    const SignalArray &sig = at(name);
    SignalReading out;
    out.rawdata = getrawdata(sig.startindex(), sig.stopindex());
    out.rawtime = getrawtime(sig.startindex(), sig.stopindex());
    if (sig.signal()) {
        out.fitdata = fitView(sig.startindex(), sig.stopindex());
        if (m_fitdata2)
            out.fitdata2 = fitView2(sig.startindex(), sig.stopindex());
        out.fitresult = sig.signal();
    }
    return out;
}

// Puts the current signal back to its unfitted state: trace values in the fit, -1 in the second
// column and no event table. In mode "singleStepAdept2" nothing is changed and the result is
// empty.
std::optional<bool> SignalModel::resetsignal()
{
    if (m_fitmode == "singleStepAdept2")
        return std::nullopt;
    // An unwritten fit already reads the trace, so copying the trace into it would just create
    // chunks with the same values.
    if (fitWritten()) {
        const std::span<double> raw = currentrawdata();
        const std::vector<double> copy(raw.begin(), raw.end());
        setCurrentfitdata(copy);
    }
    if (m_fitdata2) {
        // The signal's stages are gone, so are its labels.
        const auto [first, end] = sliceindex();
        // The window was clamped to the trace, while the second column has its own length and
        // needs its own limit.
        const int64_t stop = std::min<int64_t>(end, int64_t(m_fitdata2->size()));
        if (first < stop)
            std::fill(m_fitdata2->begin() + first, m_fitdata2->begin() + stop, -1.0);
    }
    currentsignal().setSignal(nullptr);
    return true;
}

// Drops the event tables but keeps the records and their index ranges, then lets the fit follow
// the trace again.
void SignalModel::resetyallsignal()
{
    for (auto &e : m_entries)
        e.second.setSignal(nullptr);
    resetfitdata();
}

// ---- windows -----------------------------------------------------------------------------

std::array<int64_t, 2> SignalModel::window(int64_t s, int64_t e) const
{
    const int64_t n = int64_t(datasize());
    const int64_t first = std::max<int64_t>(0, s - baseindex);
    const int64_t end = std::min<int64_t>(n, e + baseindex);
    return {first, end};
}

std::span<double> SignalModel::slice(const Samples &array, int64_t s, int64_t e,
                                     const char *what) const
{
    if (!array)
        throw std::runtime_error(std::string("no ") + what + " is loaded");
    // Clamps to this array's own length, not the trace's, so a fit of another length can give a
    // window of a different size.
    const int64_t n = int64_t(array->size());
    const int64_t first = std::max<int64_t>(0, s - baseindex);
    const int64_t end = std::min<int64_t>(n, e + baseindex);
    if (first >= end)
        return {};
    return std::span<double>(array->data() + first, size_t(end - first));
}

std::array<int64_t, 2> SignalModel::sliceindex() const
{
    const SignalArray &sig = currentsignal();
    return window(sig.startindex(), sig.stopindex());
}

std::span<double> SignalModel::currentrawdata() const
{
    const SignalArray &sig = currentsignal();
    return getrawdata(sig.startindex(), sig.stopindex());
}

std::span<double> SignalModel::currentrawtime() const
{
    const SignalArray &sig = currentsignal();
    return getrawtime(sig.startindex(), sig.stopindex());
}

std::span<double> SignalModel::currentfitdata() const
{
    const SignalArray &sig = currentsignal();
    return getfitdata(sig.startindex(), sig.stopindex());
}

std::span<const double> SignalModel::currentFitView() const
{
    const SignalArray &sig = currentsignal();
    return fitView(sig.startindex(), sig.stopindex());
}

std::span<const double> SignalModel::currentFitView2() const
{
    const SignalArray &sig = currentsignal();
    return fitView2(sig.startindex(), sig.stopindex());
}

// Replaces the fit over the current signal's window, including the baseindex margin, so newfitdata
// must have the length of currentrawdata and not that of the bare signal.
void SignalModel::setCurrentfitdata(std::span<const double> newfitdata)
{
    if (!hasFitdata())
        throw std::runtime_error("no fit trace is loaded");
    const auto [first, end] = sliceindex();
    const size_t count = size_t(std::max<int64_t>(0, end - first));
    if (count != newfitdata.size())
        throw std::invalid_argument("could not broadcast " + std::to_string(newfitdata.size()) +
                                    " values into the current window of " + std::to_string(count) +
                                    " samples");
    // An empty window with empty input is accepted as nothing to do; passed on, a window with end
    // before first would be rejected by updatefitdata.
    if (count)
        updatefitdata({first, end}, newfitdata);
}

// Picks the cheapest source: the full double array if it exists, the recording's memory if it is
// Float64, else a converted copy of this window. With no trace, slice throws.
std::span<double> SignalModel::getrawdata(int64_t s_index, int64_t end_index) const
{
    if (m_rawdata || !m_hasRaw)
        return slice(m_rawdata, s_index, end_index, "trace");
    const auto [first, end] = window(s_index, end_index);
    if (first >= end)
        return {};
    if (m_raw.type == SampleType::Float64)
        // Read-only in fact: the window is the recording's own array.
        return std::span<double>(const_cast<double *>(static_cast<const double *>(m_raw.data)) +
                                     first,
                                 size_t(end - first));
    return convertedWindow(first, end);
}

std::span<double> SignalModel::convertedWindow(int64_t first, int64_t end) const
{
    // Matches on the widened and clamped range, so different requests that clamp to the same
    // samples share one copy.
    for (Converted &w : m_converted)
        if (w.first == first && w.end == end)
            return w.values;
    // A few windows stay converted: callers read the current signal's window again and again,
    // and a span handed out stays valid while others are asked for.
    if (m_converted.size() >= 4)
        m_converted.pop_front();
    std::vector<double> v(size_t(end - first));
    m_raw.copyTo(size_t(first), v);
    m_converted.push_back({first, end, std::move(v)});
    return m_converted.back().values;
}

std::span<double> SignalModel::getrawtime(int64_t s_index, int64_t end_index) const
{
    return slice(rawtime(), s_index, end_index, "time axis");
}

// Hands out a writable span and therefore needs the fit as one array, so fitdata materializes it
// here. fitView serves callers that just read.
std::span<double> SignalModel::getfitdata(int64_t s_index, int64_t end_index) const
{
    return slice(fitdata(), s_index, end_index, "fit trace");
}

} // namespace orvane
