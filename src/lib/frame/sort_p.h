#pragma once

#include "lib/frame/column.h"

#include <cstdint>
#include <span>
#include <vector>

namespace orvane::frame::detail {

// Row order of one column as pandas' nargsort gives it (missing cells first or last).
// kind "quicksort" reproduces numpy's introsort tie order; "mergesort"/"stable" is stable.
std::vector<int64_t> nargsort(const Column &key, bool ascending, bool naLast, bool stable);
// nargsort of keys without missing values, numpy's introsort without its parallel attempt:
// for keys known to repeat, with one index array of memory.
std::vector<int64_t> introsortOrder(std::span<const int64_t> keys, bool ascending);
// Stable order over several keys, missing cells last or first per key (pandas' lexsort_indexer).
std::vector<int64_t> lexsortIndexer(const std::vector<const Column *> &keys,
                                    const std::vector<bool> &ascending, bool naLast);

} // namespace orvane::frame::detail
