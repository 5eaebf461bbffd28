/*
 * Implements a labelled column whose values and labels sit behind shared pointers and always have
 * equal length. The methods that derive a new series leave this one untouched and carry its name
 * over. Dropping missing values, filtering and sorting all reduce to a list of row positions
 * handed to take(), which applies it to column and index alike so that each value keeps its label.
 */
#include "lib/frame/series.h"

#include "lib/frame/frame_p.h"
#include "lib/frame/sort_p.h"

#include <numeric>
#include <stdexcept>

namespace orvane::frame {

Series::Series()
    : m_column(std::make_shared<Column>(DType::Object, 0)), m_index(std::make_shared<Index>())
{
}

// The index length is read from m_column because the parameter has already been moved from; this
// relies on m_column being declared before m_index.
Series::Series(Column column, Value name)
    : m_column(std::make_shared<Column>(std::move(column))),
      m_index(std::make_shared<Index>(Index::range(m_column->size()))), m_name(std::move(name))
{
}

Series::Series(Column column, Index index, Value name)
    : Series(std::make_shared<Column>(std::move(column)), std::make_shared<Index>(std::move(index)),
             std::move(name))
{
}

Series::Series(std::shared_ptr<const Column> column, std::shared_ptr<const Index> index, Value name)
    : m_column(std::move(column)), m_index(std::move(index)), m_name(std::move(name))
{
    // The null check must come first, since the length check dereferences both pointers. The
    // constructor taking a Column and an Index by value delegates here, so it gets both checks
    // too.
    if (!m_column || !m_index)
        throw std::invalid_argument("Series needs a column and an index");
    if (m_column->size() != m_index->size())
        throw std::invalid_argument("Length of values (" + std::to_string(m_column->size()) +
                                    ") does not match length of index (" +
                                    std::to_string(m_index->size()) + ")");
}

void Series::setIndex(Index index)
{
    if (index.size() != size())
        throw std::invalid_argument("Length mismatch: Expected axis has " + std::to_string(size()) +
                                    " elements, new values have " + std::to_string(index.size()) +
                                    " elements");
    // Puts a new index in place instead of editing the old one, so other series sharing the old
    // index keep their labels.
    m_index = std::make_shared<Index>(std::move(index));
}

Column &Series::mutableColumn()
{
    // May replace m_column, so a reference taken earlier from column() can refer to the former
    // storage.
    return detail::detach(m_column);
}

Value Series::loc(const Value &label) const
{
    // The label is looked up, not used as a position: with labels 10 and 20, loc(20) reads
    // position 1.
    return m_column->get(m_index->locate(label));
}

Series Series::copy(bool deep) const
{
    if (!deep)
        return *this;
    return Series(std::make_shared<Column>(*m_column), std::make_shared<Index>(*m_index), m_name);
}

Series Series::astype(DType type) const
{
    // Passing *m_index by value copies the index, so the result does not share it.
    return Series(m_column->astype(type), *m_index, m_name);
}
Series Series::astype(std::string_view typeName) const
{
    return Series(m_column->astype(typeName), *m_index, m_name);
}

Series Series::isna() const
{
    return Series(Column::boolean(m_column->isna()), *m_index, m_name);
}

Series Series::notna() const
{
    auto m = m_column->isna();
    for (auto &b : m)
        b = !b;
    return Series(Column::boolean(std::move(m)), *m_index, m_name);
}

Series Series::fillna(const Value &v) const
{
    return Series(m_column->fillna(v), *m_index, m_name);
}

Series Series::dropna() const
{
    auto m = m_column->isna();
    for (auto &b : m)
        b = !b;
    return filter(m);
}

Series Series::take(std::span<const int64_t> positions) const
{
    return Series(m_column->take(positions), m_index->take(positions), m_name);
}

Series Series::filter(std::span<const uint8_t> mask) const
{
    if (mask.size() != size())
        throw std::invalid_argument("Item wrong length " + std::to_string(mask.size()) +
                                    " instead of " + std::to_string(size()) + ".");
    // Nonzero entries keep their row: mask {1, 0, 1} gives positions {0, 2}.
    std::vector<int64_t> pos;
    for (size_t i = 0; i < mask.size(); ++i)
        if (mask[i])
            pos.push_back(int64_t(i));
    return take(pos);
}

Series Series::sortValues(bool ascending, NaPosition na, std::string_view kind) const
{
    // Any other kind gets the default order, where ties may change places.
    bool stable = kind == "mergesort" || kind == "stable";
    auto order = detail::nargsort(*m_column, ascending, na == NaPosition::Last, stable);
    return take(order);
}

Series Series::sortIndex(bool ascending) const
{
    // Float labels sort as they are stored; boxing a million of them costs more than sorting.
    const auto &ix = *m_index;
    Column labels = ix.kind() == Index::Kind::Float64
                        ? Column::float64(std::vector<double>(ix.float64Values().begin(),
                                                              ix.float64Values().end()))
                        : Column::fromValues(ix.values());
    // Missing labels go last in either direction, and rows with equal labels may not keep their
    // order.
    auto order = detail::nargsort(labels, ascending, true, false);
    return take(order);
}

Series Series::duplicated(std::string_view keep) const
{
    return Series(Column::boolean(m_column->duplicated(keep)), *m_index, m_name);
}

} // namespace orvane::frame
