// The event-table head and sheet header, the step slices and the result tables.
#include "lib/value/characters.h"
#include "widget/divizadeduvovur/poresignalmodel.h"

#include <algorithm>
#include <stdexcept>

namespace orvane {

using frame::Column;
using frame::Frame;
using frame::Index;

namespace {

// `row` is a position, not an index label, while the column is looked up by its label on each
// call.
double cell(const Frame &t, size_t row, const char *column)
{
    return t.columnAt(t.columnPosition(Value(column))).get(row).toDouble();
}

} // namespace

std::vector<std::pair<std::string, std::string>> SignalModel::basehead() const
{
    if (unit.empty())
        throw std::invalid_argument("the unit is empty: the charge unit needs its first character");
    const std::string &u = unit;
    // The charge unit keeps the first character of the current unit: "nA" gives "nC", "pA" gives
    // "pC".
    const std::string charge = leftCharacters(u, 1) + "C";
    std::vector<std::pair<std::string, std::string>> out;
    const auto &names = poresignalmodel::head;
    const auto &units = poresignalmodel::unit;
    // `units` is read with the index of `names`, so it must be at least as long. Entries other
    // than "pA" and "pC" pass through unchanged.
    for (size_t i = 0; i < names.size(); ++i) {
        std::string un = units[i];
        if (un == "pA")
            un = u;
        else if (un == "pC")
            un = charge;
        out.emplace_back(names[i], un);
    }
    return out;
}

std::pair<std::vector<std::string>, std::vector<std::string>> SignalModel::infohead() const
{
    std::vector<std::string> names;
    for (const auto &p : basehead())
        names.push_back(p.first);
    // The last head column is the bool one and those before it are float64. The subtraction needs
    // a head of at least one name, since the size is unsigned.
    std::vector<std::string> types(names.size() - 1, "float64");
    types.push_back("bool");
    return {names, types};
}

// Builds one column per head entry with four rows: name, the text "None", unit and type. Row 0 is
// what colnames() reads back, so the row order must stay.
Frame SignalModel::buildhtinfo() const
{
    const auto pairs = basehead();
    const auto types = infohead().second;
    std::vector<Column> columns;
    for (size_t i = 0; i < pairs.size(); ++i)
        columns.push_back(
            Column::object({Value(cutU20(pairs[i].first)), Value("None"),
                            Value(cutU20(pairs[i].second)), Value(cutU20(types[i]))}));
    return Frame(std::move(columns), Index::texts(iter_all_strings(int64_t(pairs.size()))));
}

std::vector<std::string> SignalModel::colnames() const
{
    if (m_fitmode == "manual")
        return poresignalmodel::head;
    if (!htinfo)
        throw std::runtime_error("colnames needs the sheet header htinfo, which is none");
    std::vector<std::string> out;
    for (size_t c = 0; c < htinfo->columnCount(); ++c)
        out.push_back(htinfo->columnAt(c).get(0).str());
    return out;
}

// The first mask covers the baseline before the event and the later ones its steps in order. Each
// mask has one byte per sample of the current time window. Without an event table the result is
// nullopt.
std::optional<std::vector<std::vector<uint8_t>>> SignalModel::stepslice() const
{
    const EventTable table = currentTable();
    if (!table)
        return std::nullopt;
    const Frame &t = *table;
    if (!m_fs)
        throw std::runtime_error("step slices need the sampling rate fs");
    // Row label 0 is looked up, which need not be the first position.
    const size_t row0 = t.index().locate(Value(0));
    const double t0 = cell(t, row0, "InitialTime") / 1000;
    const TimeWindow time = currentTimeWindow();
    // Windows are open at `lo` and closed at `hi`, so a sample on the border of two adjoining
    // steps belongs to the earlier one only.
    auto mask = [&](double lo, double hi) {
        std::vector<uint8_t> m(time.size());
        for (size_t i = 0; i < time.size(); ++i)
            m[i] = time[i] > lo && time[i] <= hi;
        return m;
    };
    std::vector<std::vector<uint8_t>> out;
    // The baseline spans 100 sampling intervals: at a rate of 100000 that is 0.001 before t0.
    out.push_back(mask(t0 - 100 / *m_fs, t0));
    const double s = currentsignal().stepsize();
    if (s == 1) {
        const double d = cell(t, row0, "Time") / 1000;
        out.push_back(mask(t0, t0 + d));
    } else if (s > 1) {
        const Column &times = t.columnAt(t.columnPosition(Value("Time")));
        double c = 0;
        // Position 0 is skipped; the step durations start at position 1. Times of 2 and 3 give the
        // windows (t0, t0 + 0.002] and (t0 + 0.002, t0 + 0.005].
        for (size_t r = 1; r < t.rowCount(); ++r) {
            const double next = c + times.get(r).toDouble() / 1000;
            out.push_back(mask(t0 + c, t0 + next));
            // Carrying `next` over makes the next lower bound the very same double as this upper
            // bound, so rounding leaves no gap or overlap.
            c = next;
        }
    }
    return out;
}

Frame SignalModel::builtresult() const
{
    std::vector<Frame> tables;
    for (const auto &e : m_entries)
        if (e.second.signal())
            tables.push_back(*e.second.signal());
    if (tables.empty()) {
        // No analysed signal: the head's columns without rows, so saving and exporting work.
        const auto [names, types] = infohead();
        std::vector<Column> columns;
        for (const auto &type : types)
            columns.emplace_back(type == "bool" ? frame::DType::Bool : frame::DType::Float64, 0);
        return Frame(std::move(columns), Index::texts(names));
    }
    // Event tables of one analysis share their columns: stack them column by column. Tables
    // of other columns go through the general join, which matches columns by name.
    const Index &labels = tables.front().columns();
    // The labels must agree in order too, because the stacking below goes by position. The count
    // is compared first to keep `at(c)` in range.
    const bool sameColumns = std::all_of(tables.begin(), tables.end(), [&](const Frame &t) {
        if (t.columnCount() != labels.size())
            return false;
        for (size_t c = 0; c < labels.size(); ++c)
            if (!(t.columns().at(c) == labels.at(c)))
                return false;
        return true;
    });
    if (!sameColumns) {
        frame::ConcatOptions options;
        options.ignoreIndex = true;
        return frame::concat(tables, options);
    }
    std::vector<Column> columns;
    // Reused for each column; the pointers refer into `tables`, which must not change while they
    // are in use.
    std::vector<const Column *> parts(tables.size());
    for (size_t c = 0; c < labels.size(); ++c) {
        for (size_t i = 0; i < tables.size(); ++i)
            parts[i] = &tables[i].columnAt(c);
        columns.push_back(Column::concat(parts));
    }
    return Frame(std::move(columns), labels);
}

// Every entry gives a row, with or without a signal, so the row count can exceed resultsize().
Frame SignalModel::buildinfotable() const
{
    std::vector<int64_t> name, start, stop;
    for (const auto &e : m_entries) {
        const auto row = e.second.get_infotable();
        name.push_back(row[0]);
        start.push_back(row[1]);
        stop.push_back(row[2]);
    }
    std::vector<Column> columns;
    columns.push_back(Column::int64(std::move(name)));
    columns.push_back(Column::int64(std::move(start)));
    columns.push_back(Column::int64(std::move(stop)));
    return Frame(std::move(columns), Index::texts({"name", "startindex", "stopindex"}));
}

// Counts the entries whose tables builtresult() stacks, not the rows in them.
size_t SignalModel::resultsize() const
{
    size_t n = 0;
    for (const auto &e : m_entries)
        n += e.second.signal() != nullptr;
    return n;
}

} // namespace orvane
