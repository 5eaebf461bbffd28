// The signal record, the record map, the trace with its fit trace and the signal windows.
#include "widget/divizadeduvovur/poresignalmodel.h"

#include "lib/parallel/pool.h"
#include "orvane/version.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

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

const std::vector<std::string> unit = {"pA", "pA", "pA", "",   "pA", "", "ms", "pC", "pA",
                                       "ms", "ms", "ms", "ms", "",   "", "",   ""};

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
    if (key.size() <= 6 || key.compare(0, 6, "signal") != 0)
        return std::nullopt;
    int64_t n = 0;
    const char *b = key.data() + 6, *e = key.data() + key.size();
    const auto res = std::from_chars(b, e, n);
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

void SignalModel::noteName(int64_t name)
{
    if (name >= m_nextName)
        m_nextName = name + 1;
}

void SignalModel::store(const std::string &key, SignalArray record)
{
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

void SignalModel::setRawdata(Samples newdata)
{
    // A fit that follows the old samples keeps them.
    fitdata();
    if (newdata && !m_fs) {
        rawtime(); // the previous axis stays as it was
        m_rawdata = std::move(newdata);
        throw std::runtime_error("the time axis needs the sampling rate: set fs before rawdata");
    }
    m_rawdata = std::move(newdata);
    m_rawtime.reset();
    m_timePending = bool(m_rawdata);
    m_timeaxis = m_rawdata ? TimeAxis::of(m_rawdata->size(), *m_fs) : TimeAxis{};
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

TimeWindow SignalModel::currentTimeWindow() const
{
    const auto [first, end] = sliceindex();
    return {m_timeaxis, size_t(first), size_t(std::max<int64_t>(0, end - first))};
}

const Samples &SignalModel::fitdata() const
{
    if (m_fitFollowsRaw) {
        m_fitdata = m_rawdata ? std::make_shared<std::vector<double>>(*m_rawdata) : nullptr;
        m_fitFollowsRaw = false;
    }
    return m_fitdata;
}

std::span<const double> SignalModel::fitTrace() const
{
    const Samples &a = m_fitFollowsRaw ? m_rawdata : m_fitdata;
    return a ? std::span<const double>(*a) : std::span<const double>();
}

std::span<const double> SignalModel::fitView(int64_t s_index, int64_t end_index) const
{
    return slice(m_fitFollowsRaw ? m_rawdata : m_fitdata, s_index, end_index, "fit trace");
}

void SignalModel::updatefitdata(std::pair<int64_t, int64_t> index, std::span<const double> newfits)
{
    fitdata();
    if (!m_fitdata)
        throw std::runtime_error("no fit trace is loaded");
    const int64_t n = int64_t(m_fitdata->size());
    const auto [first, end] = index;
    if (first < 0 || end < first || end > n)
        throw std::out_of_range("fit range [" + std::to_string(first) + ", " + std::to_string(end) +
                                ") lies outside the trace of " + std::to_string(n) + " samples");
    if (size_t(end - first) != newfits.size())
        throw std::invalid_argument("could not broadcast " + std::to_string(newfits.size()) +
                                    " values into a fit range of " + std::to_string(end - first) +
                                    " samples");
    std::copy(newfits.begin(), newfits.end(), m_fitdata->begin() + first);
}

void SignalModel::resetfitdata()
{
    if (!m_rawdata)
        throw noTrace();
    m_fitdata.reset();
    m_fitFollowsRaw = true;
}

size_t SignalModel::datasize() const
{
    if (!m_rawdata)
        throw noTrace();
    return m_rawdata->size();
}

std::string SignalModel::dataduration() const
{
    const size_t n = datasize();
    if (!m_fs)
        throw std::runtime_error("the duration needs the sampling rate fs");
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

bool SignalModel::deletesignal()
{
    if (!m_currentindex)
        throw std::out_of_range("KeyError: None (no current signal)");
    const auto it = m_pos.find(*m_currentindex);
    if (it == m_pos.end())
        throw std::out_of_range("KeyError: '" + *m_currentindex + "'");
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

SignalReading SignalModel::readsignal(const std::string &name) const
{
    const SignalArray &sig = at(name);
    SignalReading out;
    out.rawdata = getrawdata(sig.startindex(), sig.stopindex());
    out.rawtime = getrawtime(sig.startindex(), sig.stopindex());
    if (sig.signal()) {
        out.fitdata = fitView(sig.startindex(), sig.stopindex());
        out.fitresult = sig.signal();
    }
    return out;
}

std::optional<bool> SignalModel::resetsignal()
{
    if (m_fitmode == "singleStepAdept2")
        return std::nullopt;
    if (m_fitdata) {
        const std::span<double> raw = currentrawdata();
        const std::vector<double> copy(raw.begin(), raw.end());
        setCurrentfitdata(copy);
    }
    currentsignal().setSignal(nullptr);
    return true;
}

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

void SignalModel::setCurrentfitdata(std::span<const double> newfitdata)
{
    const std::span<double> view = currentfitdata();
    if (view.size() != newfitdata.size())
        throw std::invalid_argument("could not broadcast " + std::to_string(newfitdata.size()) +
                                    " values into the current window of " +
                                    std::to_string(view.size()) + " samples");
    std::copy(newfitdata.begin(), newfitdata.end(), view.begin());
}

std::span<double> SignalModel::getrawdata(int64_t s_index, int64_t end_index) const
{
    return slice(m_rawdata, s_index, end_index, "trace");
}

std::span<double> SignalModel::getrawtime(int64_t s_index, int64_t end_index) const
{
    return slice(rawtime(), s_index, end_index, "time axis");
}

std::span<double> SignalModel::getfitdata(int64_t s_index, int64_t end_index) const
{
    return slice(fitdata(), s_index, end_index, "fit trace");
}

} // namespace orvane
