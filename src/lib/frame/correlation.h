#pragma once

#include "lib/frame/frame.h"

#include <optional>
#include <span>
#include <string_view>

namespace orvane::frame {

// DataFrame.corr over the numeric columns (float, int, bool; others are left out, as pandas
// 1.5 does by default). Each pair uses the rows where both cells are finite (inf counts as
// missing here, as in pandas) and gives NaN with fewer than `minPeriods` such rows or no
// spread. "pearson": Welford's one-pass sums as pandas; "spearman": Pearson of average ranks;
// "kendall": tau-b, with 1.0 on the diagonal whenever the column has `minPeriods` values.
// Rows and columns are labelled by the column labels. Other methods throw
// std::invalid_argument with pandas' text.
Frame corr(const Frame &frame, std::string_view method = "pearson", int minPeriods = 1);

// DataFrame.cov over the numeric columns: sample covariance (divided by rows - ddof) of each
// pair over the rows where both are finite; NaN below `minPeriods` rows. Without any missing
// cell every pair uses all rows, as numpy's cov.
Frame cov(const Frame &frame, std::optional<int> minPeriods = {}, int ddof = 1);

// Kendall's tau-b of two equally long samples (no missing values), as scipy's kendalltau.
double kendallTau(std::span<const double> x, std::span<const double> y);

// Average ranks (1-based, ties share their mean rank); NaN stays NaN, as pandas' rank.
std::vector<double> averageRanks(std::span<const double> values);

} // namespace orvane::frame
