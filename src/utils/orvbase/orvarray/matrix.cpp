// Transpose, covariance and correlation matrices, and pasting a block.
#include "utils/orvbase/orvarray.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <span>
#include <stdexcept>

namespace orvane {

using frame::Column;
using frame::DType;
using frame::Frame;
using frame::Index;

void OrvArray::transcope()
{
    // Both halves are built before either is installed, so a failure leaves the sheet whole.
    Frame df = data().transpose();
    std::vector<Column> cols;
    for (size_t c = 0; c < df.columnCount(); ++c)
        cols.push_back(Column::object({Value(cutU20("col" + std::to_string(c))), Value("None"),
                                       Value(""), Value(cutU20(df.columnAt(c).dtypeName()))}));
    // Four header rows also when the transpose has no columns (a sheet without rows).
    Frame header(std::move(cols), Index::range(df.columnCount()), Index::range(4));
    setData(std::move(df));
    setHtinfo(std::move(header));
    resetcolumns();
    resetindex();
}

namespace {

// Average ranks (1-based), as scipy's rankdata and pandas' rank give them.
std::vector<double> averageRanks(const std::vector<double> &v)
{
    std::vector<size_t> order(v.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return v[a] < v[b]; });
    std::vector<double> ranks(v.size());
    for (size_t i = 0; i < order.size();) {
        size_t j = i;
        while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]])
            ++j;
        const double r = (double(i) + double(j)) / 2.0 + 1.0;
        for (size_t k = i; k <= j; ++k)
            ranks[order[k]] = r;
        i = j + 1;
    }
    return ranks;
}

// Welford's pairwise moments, as pandas' nancorr accumulates them.
double pairMoment(const std::vector<double> &a, const std::vector<double> &b, bool covariance)
{
    const size_t n = a.size();
    if (n < 1)
        return std::nan("");
    double meanx = 0, meany = 0, ssqdmx = 0, ssqdmy = 0, ssqdmxy = 0;
    for (size_t k = 0; k < n; ++k) {
        const double vx = a[k], vy = b[k];
        const double nobs = double(k + 1);
        const double dx = vx - meanx, dy = vy - meany;
        meanx += dx / nobs;
        meany += dy / nobs;
        ssqdmx += (vx - meanx) * dx;
        ssqdmy += (vy - meany) * dy;
        ssqdmxy += (vx - meanx) * dy;
    }
    if (covariance)
        return n > 1 ? ssqdmxy / double(n - 1) : std::nan("");
    const double divisor = std::sqrt(ssqdmx * ssqdmy);
    return divisor != 0 ? ssqdmxy / divisor : std::nan("");
}

// Kendall's tau-b as scipy's kendalltau computes it.
double kendallTau(const std::vector<double> &x, const std::vector<double> &y)
{
    const size_t n = x.size();
    if (n < 2)
        return std::nan("");
    double concordant = 0, discordant = 0, xtie = 0, ytie = 0;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            const double dx = x[i] - x[j], dy = y[i] - y[j];
            if (dx == 0 && dy == 0) {
                xtie += 1;
                ytie += 1;
            } else if (dx == 0) {
                xtie += 1;
            } else if (dy == 0) {
                ytie += 1;
            } else if ((dx > 0) == (dy > 0)) {
                concordant += 1;
            } else {
                discordant += 1;
            }
        }
    const double total = double(n) * double(n - 1) / 2.0;
    if (xtie == total || ytie == total)
        return std::nan("");
    return (concordant - discordant) / std::sqrt(total - xtie) / std::sqrt(total - ytie);
}

} // namespace

static NamedSheetResult matrixSheet(const OrvArray &sheet, const std::string &method,
                                    const std::string &suffix,
                                    OrvArrayPtr (*build)(const OrvArray &, const Frame &))
{
    static const char *const known[] = {"cov", "pearson", "kendall", "spearman"};
    if (std::find(std::begin(known), std::end(known), method) == std::end(known))
        throw std::invalid_argument("method must be either 'pearson', 'spearman', 'kendall', or "
                                    "a callable, '" +
                                    method + "' was supplied");
    const Frame &df = sheet.data();
    const auto names = sheet.names();
    const size_t k = df.columnCount();
    std::vector<std::vector<double>> cols;
    for (size_t c = 0; c < k; ++c)
        cols.push_back(df.columnAt(c).toDoubles());
    std::vector<std::vector<double>> m(k, std::vector<double>(k, std::nan("")));
    for (size_t i = 0; i < k; ++i)
        for (size_t j = i; j < k; ++j) {
            std::vector<double> a, b;
            for (size_t r = 0; r < df.rowCount(); ++r)
                if (std::isfinite(cols[i][r]) && std::isfinite(cols[j][r])) {
                    a.push_back(cols[i][r]);
                    b.push_back(cols[j][r]);
                }
            double v;
            if (method == "cov")
                v = pairMoment(a, b, true);
            else if (method == "pearson")
                v = pairMoment(a, b, false);
            else if (method == "spearman")
                v = a.empty() ? std::nan("") : pairMoment(averageRanks(a), averageRanks(b), false);
            else
                v = a.empty() ? std::nan("") : (i == j ? 1.0 : kendallTau(a, b));
            m[i][j] = m[j][i] = v;
        }
    ValueList rowNames;
    for (const auto &n : names)
        rowNames.push_back(n);
    std::vector<std::pair<Value, Column>> out;
    out.emplace_back(Value("index"), Column::object(rowNames));
    for (size_t j = 0; j < k; ++j) {
        std::vector<double> colv(k);
        for (size_t i = 0; i < k; ++i)
            colv[i] = m[i][j];
        out.emplace_back(Value(names[j]), Column::float64(std::move(colv)));
    }
    const Frame result = Frame::fromColumns(std::move(out));
    return {true, build(sheet, result), sheet.sheetname() + "_" + suffix};
}

NamedSheetResult OrvArray::covariance() const
{
    return matrixSheet(*this, "cov", "cov",
                       [](const OrvArray &s, const Frame &r) { return s.derivedSheet(r, true); });
}

NamedSheetResult OrvArray::correlation(const std::string &method) const
{
    if (method == "cov")
        throw std::invalid_argument("method must be either 'pearson', 'spearman', 'kendall', or "
                                    "a callable, 'cov' was supplied");
    return matrixSheet(*this, method, "corr",
                       [](const OrvArray &s, const Frame &r) { return s.derivedSheet(r, true); });
}

namespace {

bool isNumberType(DType t)
{
    return t == DType::Int64 || t == DType::Float64 || t == DType::Float32;
}

// The type a sheet column takes for a pasted block of type `type`: the block's type only where
// the values already in the column survive it; otherwise the wider type or "object".
DType pasteTarget(DType old, DType type)
{
    if (isNumberType(old) && isNumberType(type))
        return (old == DType::Int64 && type == DType::Int64) ? DType::Int64 : DType::Float64;
    // Truth values would turn every number and text into True or False, dates into
    // nanosecond counts or numbers into dates; a category could not take the pasted values.
    if ((type == DType::Bool && old != DType::Bool) || type == DType::Category ||
        (old == DType::DateTime64) != (type == DType::DateTime64))
        return DType::Object;
    return type;
}

// Calls f with where each row of `labels` is in `sheet` (a position or -1): arithmetic for
// two unit ranges, so that no position per row is held, else looked up once per label.
template <class F> void withPlaces(const Index &sheet, const Index &labels, F &&f)
{
    if (sheet.isRange() && labels.isRange() && sheet.step() == 1 && labels.step() == 1) {
        const int64_t shift = labels.start() - sheet.start(), here = int64_t(sheet.size());
        f([shift, here](size_t r) {
            const int64_t p = shift + int64_t(r);
            return p >= 0 && p < here ? p : int64_t(-1);
        });
    } else {
        const std::vector<int64_t> found = sheet.positionsOf(labels);
        f([&found](size_t r) { return found[r]; });
    }
}

// The block's cells written from storage to storage where the sheet's column is of a type
// that takes them unchanged: float64 from float64 or int64, int64 from int64, texts from
// texts. Missing cells leave the sheet's cell as it is. False for other pairs.
template <class Place> bool writeTyped(const Column &src, const Place &place, Column &dst)
{
    const size_t n = src.size();
    const auto each = [&](auto from, auto to, auto write) {
        for (size_t r = 0; r < n; ++r)
            if (const int64_t p = place(r); p >= 0)
                write(from[r], to[size_t(p)]);
        return true;
    };
    if (dst.dtype() == DType::Float64 && src.dtype() == DType::Float64)
        return each(src.f64(), dst.f64(), [](double v, double &cell) {
            if (!std::isnan(v))
                cell = v;
        });
    if (dst.dtype() == DType::Float64 && src.dtype() == DType::Int64)
        return each(src.i64(), dst.f64(), [](int64_t v, double &cell) { cell = double(v); });
    if (dst.dtype() == DType::Int64 && src.dtype() == DType::Int64)
        return each(src.i64(), dst.i64(), [](int64_t v, int64_t &cell) { cell = v; });
    if (dst.dtype() == DType::Object && src.dtype() == DType::Object) {
        const auto from = src.obj();
        const auto to = dst.obj();
        for (size_t r = 0; r < n; ++r)
            if (const int64_t p = place(r); p >= 0 && !src.isMissing(r))
                to[size_t(p)] = from[r];
        return true;
    }
    return false;
}

// Number cells a paste writes where they are, the column keeping its type.
bool overwritesInPlace(DType old, DType type)
{
    return (old == DType::Float64 && (type == DType::Float64 || type == DType::Int64)) ||
           (old == DType::Int64 && type == DType::Int64);
}

template <class T, class Place>
std::vector<T> cellsAt(std::span<const T> from, const Place &place, size_t n)
{
    std::vector<T> out;
    out.reserve(n);
    for (size_t r = 0; r < n; ++r)
        out.push_back(from[size_t(place(r))]);
    return out;
}

} // namespace

void OrvArray::pastedata(const Frame &newdf, bool combine)
{
    Frame &df = data();
    Frame &header = htinfo();
    std::vector<DType> before;
    for (size_t c = 0; c < df.columnCount(); ++c)
        before.push_back(df.columnAt(c).dtype());
    for (size_t c = 0; c < newdf.columnCount(); ++c) {
        const Value label = newdf.columns().at(c);
        const DType type = newdf.columnAt(c).dtype();
        if (auto pos = df.columns().find(label)) {
            const DType old = df.columnAt(*pos).dtype();
            if (old == type)
                continue;
            DType target = pasteTarget(old, type);
            if (target == old && isNumberType(old))
                continue; // int64 cells into a float64 column: written as they are
            Column converted;
            try {
                converted = df.columnAt(*pos).astype(target);
            } catch (const std::exception &) {
                converted = df.columnAt(*pos).astype(DType::Object);
            }
            df.setColumnAt(*pos, std::move(converted));
        } else if (combine) {
            // Header columns only come with the data columns that combining adds; the Type
            // row is written below, once the column's type is settled.
            header.insert(header.columnCount(), label,
                          Column::object({Value(labelText(label)), Value("None"), Value(""),
                                          Value(frame::dtypeName(type))}),
                          true);
        }
    }
    if (combine) {
        // New row labels go after the sheet's rows, ascending as combine_first orders them.
        const Index &labels = newdf.index();
        const std::vector<int64_t> found = df.index().positionsOf(labels);
        // A rising range's labels come in order and once each; others are sorted here.
        const bool rising = labels.isRange() && labels.step() > 0;
        std::vector<int64_t> extra;
        for (size_t r = 0; r < newdf.rowCount(); ++r)
            if (found[r] < 0)
                extra.push_back(rising ? labels.start() + int64_t(r) * labels.step()
                                       : labels.at(r).toInt());
        if (!rising) {
            std::sort(extra.begin(), extra.end());
            extra.erase(std::unique(extra.begin(), extra.end()), extra.end());
        }
        // Contiguous new labels stay a range, so that a range of rows stays one and every
        // later lookup is arithmetic.
        const bool contiguous =
            !extra.empty() && extra.back() - extra.front() == int64_t(extra.size()) - 1;
        if (contiguous)
            df.insertRows(df.rowCount(), extra.size(),
                          Index::range(extra.front(), extra.back() + 1));
        else if (!extra.empty())
            df.insertRows(df.rowCount(), extra.size(), Index(extra));
        for (size_t c = 0; c < newdf.columnCount(); ++c) {
            const Value label = newdf.columns().at(c);
            if (df.columns().contains(label))
                continue;
            // Rows the block does not cover are missing, so whole numbers widen as pandas
            // widens them; a block covering every row keeps its type.
            const bool covered = newdf.rowCount() >= df.rowCount();
            Column fresh(newdf.columnAt(c).dtype(), covered ? df.rowCount() : 0);
            if (!covered)
                fresh.insertMissing(0, df.rowCount());
            df.insert(df.columnCount(), label, std::move(fresh), true);
        }
    }
    // Each pasted row's place, found once for all its cells.
    withPlaces(df.index(), newdf.index(), [&](const auto &place) {
        for (size_t c = 0; c < newdf.columnCount(); ++c) {
            const auto col = df.columns().find(newdf.columns().at(c));
            if (!col)
                continue;
            const Column &src = newdf.columnAt(c);
            Column &dst = df.mutableColumnAt(*col);
            if (!writeTyped(src, place, dst))
                for (size_t r = 0; r < newdf.rowCount(); ++r)
                    if (const int64_t p = place(r); p >= 0 && !src.isMissing(r))
                        dst.set(size_t(p), src.get(r));
        }
    });
    // The Type row names what each column now holds: converted, widened by new rows, or new.
    for (size_t c = 0; c < df.columnCount() && c < header.columnCount(); ++c)
        if (c >= before.size() || before[c] != df.columnAt(c).dtype())
            header.setIat(3, c, Value(frame::dtypeName(df.columnAt(c).dtype())));
}

std::optional<std::vector<Column>> OrvArray::cellsUnderPaste(const Frame &newdf) const
{
    const Frame &df = data();
    std::vector<size_t> at;
    for (size_t c = 0; c < newdf.columnCount(); ++c) {
        const auto pos = df.columns().find(newdf.columns().at(c));
        if (!pos || !overwritesInPlace(df.columnAt(*pos).dtype(), newdf.columnAt(c).dtype()))
            return std::nullopt;
        at.push_back(*pos);
    }
    // Rows placed by arithmetic: the write and its undo then look no label up.
    const Index &rows = df.index(), &labels = newdf.index();
    if (!rows.isRange() || !labels.isRange() || rows.step() != 1 || labels.step() != 1 ||
        rows.firstAbsent(labels))
        return std::nullopt;
    std::vector<Column> kept;
    withPlaces(df.index(), newdf.index(), [&](const auto &place) {
        for (size_t pos : at) {
            const Column &cells = df.columnAt(pos);
            kept.push_back(cells.dtype() == DType::Float64
                               ? Column::float64(cellsAt(cells.f64(), place, newdf.rowCount()))
                               : Column::int64(cellsAt(cells.i64(), place, newdf.rowCount())));
        }
    });
    return kept;
}

void OrvArray::restoreCells(const Frame &newdf, const std::vector<Column> &cells)
{
    Frame &df = data();
    withPlaces(df.index(), newdf.index(), [&](const auto &place) {
        for (size_t c = 0; c < cells.size() && c < newdf.columnCount(); ++c) {
            const auto pos = df.columns().find(newdf.columns().at(c));
            if (!pos)
                continue;
            const Column &src = cells[c];
            Column &dst = df.mutableColumnAt(*pos);
            const auto each = [&](auto from, auto to) {
                for (size_t r = 0; r < src.size(); ++r)
                    if (const int64_t p = place(r); p >= 0)
                        to[size_t(p)] = from[r];
            };
            if (dst.dtype() == DType::Float64 && src.dtype() == DType::Float64)
                each(src.f64(), dst.f64());
            else if (dst.dtype() == DType::Int64 && src.dtype() == DType::Int64)
                each(src.i64(), dst.i64());
            else
                for (size_t r = 0; r < src.size(); ++r)
                    if (const int64_t p = place(r); p >= 0)
                        dst.set(size_t(p), src.get(r));
        }
    });
}

} // namespace orvane
