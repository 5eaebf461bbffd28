#pragma once

#include <vector>

namespace orvane::stats::detail {

// What an OLS fit keeps beyond its public numbers: the rows it used, by column.
struct OlsState {
    std::vector<std::vector<double>> exog; // regressor j, row i of the used rows
    std::vector<double> endog;
    std::vector<double> fitted;
    std::vector<double> resid;
    std::vector<int> rows; // caller's row of each used row
    int totalRows = 0;
    std::vector<std::vector<double>> normCov; // (X'X)^+
    double minEigenvalue = 0;                 // smallest eigenvalue of X'X
};

} // namespace orvane::stats::detail
