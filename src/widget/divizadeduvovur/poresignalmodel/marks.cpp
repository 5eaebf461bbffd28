// Writing the event tables' levels, marking their rows, the marker statistics and the marked
// stretches' exports.
#include "lib/expr/frameexpr.h"
#include "utils/orvbase/formulafault.h"
#include "widget/divizadeduvovur/poresignalmodel.h"
#include "widget/divizadeduvovur/poresignalmodel/eventcells.h"
#include "widget/divizadeduvovur/poresignalmodel/exportfiles.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace orvane {

using frame::Frame;
using namespace eventcells;

// Edits event tables in place and derives statistics and sample exports from their "marker"
// column, where 1 means marked. Levels and marks are written through the shared cell helpers;
// signalStatistics then condenses one table, and both statisticsSheet and markCounts build on it.
// The two segment exports turn step durations, which the tables hold in milliseconds, into
// positions in the trace by summing the steps in label order. Signals without a table are skipped
// throughout, and the segment exports return nothing until a trace and a sampling rate are set.
void SignalModel::setStageLevels(double b, const std::vector<double> &c)
{
    Frame &t = *currentTable();
    setAll(t, "Baseline", b);
    // With a single step the whole signal and its step share one level, so all rows get the same
    // numbers. An empty `c` gives NaN for the level and what is derived from it.
    if (currentsignal().stepsize() == 1) {
        const double c1 = c.empty() ? NAN : c.front();
        setAll(t, "Current", c1);
        setAll(t, "I_I0", c1 / b);
        setAll(t, "DeltaI", std::abs(b - c1));
        setAll(t, "DeltaI_I0", std::abs((b - c1) / b));
        return;
    }
    // The plain mean of the step levels, not weighted by duration, goes to row 0. For b = 100 and
    // c = 60, 40, C becomes 50, 60, 40, I_I0 becomes 0.5, 0.6, 0.4 and DeltaI becomes 50, 40, 60.
    const double mean =
        c.empty() ? NAN : std::accumulate(c.begin(), c.end(), 0.0) / double(c.size());
    std::vector<double> C = {mean};
    C.insert(C.end(), c.begin(), c.end());
    std::vector<double> r(C.size()), d(C.size()), dr(C.size());
    for (size_t i = 0; i < C.size(); ++i) {
        r[i] = C[i] / b;
        d[i] = std::abs(b - C[i]);
        dr[i] = std::abs((b - C[i]) / b);
    }
    // setRows stops at the shorter of table and list, so rows beyond the given levels keep their
    // old values.
    setRows(t, "Current", C);
    setRows(t, "I_I0", r);
    setRows(t, "DeltaI", d);
    setRows(t, "DeltaI_I0", dr);
}

// Returns nothing on success. A failure carries the key of the table it arose in, or an empty key
// when the expression itself does not parse. Marks are only added: rows that do not match keep
// theirs.
std::optional<SignalModel::QueryFailure> SignalModel::markByQuery(const std::string &expression)
{
    // Parsed and run on every table before any mark is set: a bad query marks nothing.
    try {
        expr::readNames(expression);
    } catch (const expr::ExprError &e) {
        return QueryFailure{{}, formulaFault(expression, e)};
    }
    std::vector<std::pair<EventTable, std::vector<uint8_t>>> hits;
    for (const auto &[key, sig] : items()) {
        if (!sig.signal())
            continue;
        try {
            // The table pointer is kept beside its mask so that the second pass needs no further
            // lookup.
            hits.emplace_back(sig.signal(), expr::queryMask(*sig.signal(), expression));
        } catch (const std::exception &e) {
            return QueryFailure{key, formulaFault(expression, e)};
        }
    }
    // Tables without a hit are passed over. This also keeps an empty mask away from setMarks,
    // which would read it as every row.
    for (auto &[table, mask] : hits)
        if (std::find(mask.begin(), mask.end(), 1) != mask.end())
            setMarks(*table, mask, 1);
    return std::nullopt;
}

void SignalModel::unmarkAll()
{
    for (const auto &[key, sig] : items())
        if (sig.signal())
            setMarks(*sig.signal(), {}, 0);
}

// Adds marks to the current table, which must exist, by row label. Labels the table lacks are
// ignored, and other rows keep their marks.
void SignalModel::markRows(const std::vector<int> &labels)
{
    Frame &t = *currentTable();
    const size_t c = column(t, "marker");
    for (int r : labels) {
        const size_t at = t.index().locate(Value(int64_t(r)));
        if (at < t.rowCount())
            setCell(t, at, c, 1);
    }
}

void SignalModel::unmarkCurrent()
{
    if (const EventTable t = currentTable())
        setMarks(*t, {}, 0);
}

// Takes the total duration from the row labelled 0. For a total of 10 with steps of 4 and 6, the
// second one marked, it gives one mark, at the end but not at the start, 6 marked, 4 unmarked and
// a ratio of 0.6.
SignalStatistics SignalModel::signalStatistics(const Frame &data)
{
    SignalStatistics out;
    const size_t mc = column(data, "marker");
    const size_t tc = column(data, "Time");
    const double total = data.iat(rowOf(data, 0), tc).toDouble();
    double m = 0, marked = 0;
    for (size_t r = 0; r < data.rowCount(); ++r)
        if (data.iat(r, mc).toDouble() == 1) {
            m += 1;
            marked += data.iat(r, tc).toDouble();
        }
    // Without marks only the unmarked time is set; the other fields keep their defaults.
    if (!(m > 0)) {
        out.unmkSigTimeSum = total;
        return out;
    }
    out.num_mksignal = m;
    // Label 1 is the first step and the row count less one the last, so labels have to run on from
    // 0 without gaps.
    out.mkSigINstart = data.iat(rowOf(data, 1), mc).toDouble() == 1;
    out.mkSigINend = data.iat(rowOf(data, int64_t(data.rowCount()) - 1), mc).toDouble() == 1;
    out.bothstrtandend = out.mkSigINstart && out.mkSigINend;
    out.mkSigTimeSum = marked;
    out.unmkSigTimeSum = total - marked;
    out.mkSigTimeratio = marked / total;
    return out;
}

// Gives null for fit modes other than the two tested. Otherwise the sheet has one row per signal
// with a table.
std::shared_ptr<OrvArray> SignalModel::statisticsSheet() const
{
    if (fitmode() != "multistepsorv" && fitmode() != "manual")
        return nullptr;
    // Eight parallel lists, one entry per signal in each. Their order has to match `names` and
    // `units` below.
    std::vector<int64_t> a;
    std::vector<double> b, f, g, h;
    std::vector<uint8_t> c, d, e;
    for (const auto &[key, sig] : items()) {
        if (!sig.signal())
            continue;
        const SignalStatistics st = signalStatistics(*sig.signal());
        a.push_back(sig.name());
        b.push_back(st.num_mksignal);
        c.push_back(st.mkSigINstart);
        d.push_back(st.mkSigINend);
        e.push_back(st.bothstrtandend);
        f.push_back(st.mkSigTimeSum);
        g.push_back(st.unmkSigTimeSum);
        h.push_back(st.mkSigTimeratio);
    }
    const bool none = a.empty();
    // With no signals the columns are empty object columns, so the type row of the header reads
    // object rather than a number type.
    auto col = [none](frame::Column filled) {
        return none ? frame::Column::object({}) : std::move(filled);
    };
    std::vector<frame::Column> cols = {
        col(frame::Column::int64(a)),   col(frame::Column::float64(b)),
        col(frame::Column::boolean(c)), col(frame::Column::boolean(d)),
        col(frame::Column::boolean(e)), col(frame::Column::float64(f)),
        col(frame::Column::float64(g)), col(frame::Column::float64(h))};
    const std::vector<std::string> letters = iter_all_strings(8);
    Frame data(std::move(cols), frame::Index::texts(letters));
    static const char *const names[] = {"signalindex",    "num_mksignal",   "mkSigINstart",
                                        "mkSigINend",     "bothstrtandend", "mkSigTimeSum",
                                        "unmkSigTimeSum", "mkSigTimeRatio"};
    static const char *const units[] = {"", "", "", "", "", "ms", "ms", ""};
    // Read before `data` is moved into the sheet, because the header's fourth row shows each
    // column's type.
    const std::vector<frame::DType> types = data.dtypes();
    std::vector<frame::Column> hcols;
    for (size_t i = 0; i < 8; ++i)
        hcols.push_back(
            frame::Column::object({Value(names[i]), Value("None"), Value(units[i]),
                                   Value(std::string(frame::dtypeName(types[i])).substr(0, 20))}));
    Frame header(std::move(hcols), frame::Index::texts(letters));
    auto sheet = std::make_shared<OrvArray>(std::move(data), header);
    ValueDict attrs;
    attrs.set("model", Value("customed"));
    attrs.set("fs", Value(fs().value_or(0)));
    attrs.set("filename", Value(""));
    attrs.set("Range", Value(ValueList{Value(0), Value(-1)}));
    attrs.set("comments", Value("manual analysis result"));
    sheet->setAttrinfo(attrs);
    return sheet;
}

// Cuts one piece of the trace per marked step. Names count steps from 0, so label 1 of signal 7
// becomes "markersignal7_stage0".
std::vector<MarkedSegment> SignalModel::markedSegments() const
{
    std::vector<MarkedSegment> out;
    if (!rawdata() || !fs())
        return out;
    const TimeAxis &time = timeaxis();
    const std::vector<double> &data = *rawdata();
    for (const auto &[key, sig] : items()) {
        const EventTable table = sig.signal();
        if (!table || !hasMark(*table))
            continue;
        const Frame &t = *table;
        const size_t n = t.rowCount();
        // Duration of the steps already passed. With InitialTime 5000 and steps of 2 and 3, the
        // second runs from 5.002 to 5.005 s.
        double c = 0;
        for (size_t k = 0; k + 1 < n; ++k) {
            const size_t r = rowOf(t, int64_t(k + 1));
            const double dwell = cell(t, r, "Time");
            if (cell(t, r, "marker") == 1) {
                const double start = (cell(t, r, "InitialTime") + c) / 1000;
                const double stop = (cell(t, r, "InitialTime") + c + dwell) / 1000;
                const auto a = std::ptrdiff_t(time.lowerBound(start));
                const auto b = std::ptrdiff_t(time.upperBound(stop));
                MarkedSegment seg;
                // The max keeps the range valid, though empty, if the end falls before the start.
                seg.data.assign(data.begin() + a, data.begin() + std::max(a, b));
                seg.fs = *fs();
                seg.name =
                    "markersignal" + std::to_string(sig.name()) + "_stage" + std::to_string(k);
                out.push_back(std::move(seg));
            }
            // Unmarked steps count too; otherwise later segments would start too early.
            c += dwell;
        }
    }
    return out;
}

// A histogram from marks per signal to number of signals: tables with 2, 2 and 3 marks give 2 -> 2
// and 3 -> 1.
std::map<double, double> SignalModel::markCounts() const
{
    std::map<double, double> counts;
    for (const auto &[key, sig] : items())
        if (sig.signal())
            counts[signalStatistics(*sig.signal()).num_mksignal] += 1;
    return counts;
}

// Writes one MAT file per step, holding time and data side by side, for signals with at least two
// steps and some mark. Unmarked steps of such a signal are written too, under the R name. Returns
// the paths written, in order.
std::vector<std::string> SignalModel::writeStateFiles(const std::string &folder) const
{
    std::vector<std::string> written;
    if (!rawdata() || !fs())
        return written;
    const TimeAxis &time = timeaxis();
    const std::vector<double> &data = *rawdata();
    const int64_t n = int64_t(data.size());
    size_t i = 0;
    for (const auto &[key, sig] : items()) {
        const EventTable table = sig.signal();
        if (!table)
            continue;
        const Frame &t = *table;
        const size_t rows = t.rowCount();
        double marks = 0;
        for (size_t r = 0; r < rows; ++r)
            marks += cell(t, r, "marker");
        if (rows > 2 && marks > 0) {
            const double t0 = cell(t, rowOf(t, 0), "InitialTime") / 1000;
            std::vector<double> bounds = {t0};
            double sum = 0;
            // Step edges in seconds: `rows` values for rows - 1 steps, step j lying between
            // bounds[j] and bounds[j + 1].
            for (size_t k = 1; k < rows; ++k) {
                sum += cell(t, rowOf(t, int64_t(k)), "Time");
                bounds.push_back(t0 + sum / 1000);
            }
            for (size_t j = 0; j + 1 < rows; ++j) {
                // Drops ten samples at either edge and clamps to the trace. At 1000 Hz a step from
                // 0.5 to 0.6 s gives samples 510 to 589. A step of 20 samples or fewer leaves an
                // empty matrix, and its file is still written.
                const int64_t a = std::clamp<int64_t>(int64_t(bounds[j] * *fs()) + 10, 0, n);
                const int64_t b = std::clamp<int64_t>(int64_t(bounds[j + 1] * *fs()) - 10, 0, n);
                std::vector<double> d0;
                for (int64_t k = a; k < b; ++k) {
                    d0.push_back(time[size_t(k)]);
                    d0.push_back(data[size_t(k)]);
                }
                const bool marked = cell(t, rowOf(t, int64_t(j + 1)), "marker") != 0;
                const std::string name = std::string(marked ? "Tstate_sig" : "Rstate_sig") +
                                         std::to_string(i) + "_s" + std::to_string(j) + ".mat";
                const std::string path = detail::joinPath(folder, name);
                detail::writeMat(path, {{"d0", d0.size() / 2, 2, d0, {}}});
                written.push_back(path);
            }
        }
        // Counts signals with a table, including those that wrote nothing, so the number in a file
        // name is a position and not the signal's name.
        ++i;
    }
    return written;
}

} // namespace orvane
