/*
 * Holds a fitted trace as a reference to the original samples plus a list of overwrites, and
 * builds the full vector only when someone asks for it. startOver sets the base, fill and write
 * add to the list, and materialise applies it. After that the column is a plain vector and further
 * writes go straight into it. take and release hand the content over and leave a fresh, default
 * column behind.
 */
#include "widget/divizadeduvovur/stepfitting/stepfitting.h"
#include "widget/divizadeduvovur/stepfitting/working_p.h"

#include <algorithm>
#include <stdexcept>

namespace orvane::stepfitting {

// The samples are not copied, so owner has to keep the memory behind base alive. same is kept only
// when its size matches base; otherwise an empty array takes its place.
void FitColumn::startOver(std::span<const double> base, std::shared_ptr<const void> owner,
                          SampleArray same)
{
    m_data = TraceVector();
    m_base = base;
    m_owner = std::move(owner);
    m_samples = same.size() == base.size() ? std::move(same) : SampleArray();
    m_baseSize = base.size();
    m_writes.clear();
    m_lazy = true;
}

void FitColumn::startOver(SampleArray base)
{
    m_data = TraceVector();
    m_base = {};
    m_owner.reset();
    m_baseSize = base.size();
    m_samples = std::move(base);
    m_writes.clear();
    m_lazy = true;
}

void FitColumn::readBase(std::size_t first, std::span<double> out) const
{
    // The span is preferred; the sample array is read only when there is none. Its chunks report
    // absolute positions, so first is subtracted to place them in out.
    if (!m_base.empty()) {
        std::copy_n(m_base.begin() + std::ptrdiff_t(first), out.size(), out.begin());
        return;
    }
    m_samples.visitChunks(first, out.size(), [&](std::size_t at, auto in) {
        std::copy(in.begin(), in.end(), out.begin() + std::ptrdiff_t(at - first));
    });
}

// The range is half open: fill(10, 20, v) sets samples 10 to 19. An empty range returns before the
// bounds check.
void FitColumn::fill(std::size_t first, std::size_t last, double value)
{
    if (first >= last)
        return;
    if (last > size())
        throw std::out_of_range("fitted trace: samples up to " + std::to_string(last) +
                                " written over " + std::to_string(size()));
    if (!m_lazy) {
        std::fill(m_data.begin() + std::ptrdiff_t(first), m_data.begin() + std::ptrdiff_t(last),
                  value);
        return;
    }
    // The empty vector marks this entry as a constant fill, which is why write must never record
    // an empty one.
    m_writes.push_back({first, last - first, value, {}});
}

void FitColumn::write(std::size_t first, std::vector<double> values)
{
    if (values.empty())
        return;
    // Compares by subtraction because first + values.size() could overflow.
    if (first > size() || values.size() > size() - first)
        throw std::out_of_range("fitted trace: " + std::to_string(values.size()) +
                                " samples written at " + std::to_string(first) + " over " +
                                std::to_string(size()));
    if (!m_lazy) {
        std::copy(values.begin(), values.end(), m_data.begin() + std::ptrdiff_t(first));
        return;
    }
    // The count is read first, since values is moved from in the next statement.
    const std::size_t count = values.size();
    m_writes.push_back({first, count, 0.0, std::move(values)});
}

// Although const, the first call changes the state from lazy to plain; later calls return at once.
void FitColumn::materialise() const
{
    if (!m_lazy)
        return;
    TraceVector out;
    if (!m_base.empty()) {
        detail::parallelCopy(m_base, out);
    } else {
        out.resize(m_baseSize);
        readBase(0, out);
    }
    // In their order, so an overlap ends as the last write left it.
    for (const Write &w : m_writes) {
        const auto at = out.begin() + std::ptrdiff_t(w.first);
        if (w.values.empty())
            std::fill(at, at + std::ptrdiff_t(w.count), w.value);
        else
            std::copy(w.values.begin(), w.values.end(), at);
    }
    // Members change only after the full vector is ready, so an exception while building it leaves
    // base and writes as they were.
    m_data = std::move(out);
    m_lazy = false;
    m_writes = {};
    m_base = {};
    m_owner.reset();
    m_samples = SampleArray();
    m_baseSize = 0;
}

std::vector<double> FitColumn::take(std::size_t n)
{
    n = std::min(n, size());
    std::vector<double> out;
    out.reserve(n);
    if (!m_lazy) {
        out.insert(out.end(), m_data.begin(), m_data.begin() + std::ptrdiff_t(n));
    } else {
        out.resize(n);
        readBase(0, out);
        for (const Write &w : m_writes) {
            if (w.first >= n)
                continue;
            // Clips a write that crosses the cut: with n = 100, 20 values at 90 contribute 10.
            const std::size_t count = std::min(w.count, n - w.first);
            const auto at = out.begin() + std::ptrdiff_t(w.first);
            if (w.values.empty())
                std::fill(at, at + std::ptrdiff_t(count), w.value);
            else
                std::copy_n(w.values.begin(), count, at);
        }
    }
    *this = FitColumn();
    return out;
}

// Gives away the unbuilt pieces; a column already built returns nullopt and keeps its data.
std::optional<FitColumn::Parts> FitColumn::release()
{
    if (!m_lazy)
        return std::nullopt;
    Parts parts{m_base, std::move(m_owner), std::move(m_writes), std::move(m_samples)};
    *this = FitColumn();
    return parts;
}

TraceVector &FitColumn::vector()
{
    materialise();
    return m_data;
}

const TraceVector &FitColumn::vector() const
{
    materialise();
    return m_data;
}

} // namespace orvane::stepfitting
