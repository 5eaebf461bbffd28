/*
 * Two independent helpers that work on tables of levels. block_per splits columns into runs on
 * either side of a limit and returns the selected columns or one summary row per selected run.
 * markovChain assigns rows to states by thresholds and counts the transitions between consecutive
 * rows. Both throw on input of the wrong shape.
 */
#include "widget/divizadeduvovur/stepfitting/stepfitting.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

namespace orvane::stepfitting {

std::vector<std::vector<double>> block_per(const std::vector<std::vector<double>> &a, double le,
                                           bool is_single, bool is_up)
{
    if (a.size() < 2)
        throw std::invalid_argument("block_per: needs a row of levels and a row of weights");
    const std::size_t n = a[0].size();
    for (const auto &row : a)
        if (row.size() != n)
            throw std::invalid_argument("block_per: rows of different lengths");
    if (is_single && a.size() != 2)
        throw std::invalid_argument("block_per: the summary needs exactly two rows");
    // Key 1 is the selected side; a NaN level lands on it in both directions.
    const auto key = [&](std::size_t i) { return is_up ? !(a[0][i] < le) : !(a[0][i] > le); };
    struct Run {
        bool key;
        std::size_t begin, end;
    };
    // Neighbouring runs differ in key, so selected and unselected runs alternate. The start times
    // below rely on this: at most one unselected run lies between two selected ones.
    std::vector<Run> runs;
    for (std::size_t i = 0; i < n; ++i) {
        if (runs.empty() || runs.back().key != key(i))
            runs.push_back({key(i), i, i + 1});
        else
            runs.back().end = i + 1;
    }
    const auto weight = [&](const Run &r) {
        double s = 0;
        for (std::size_t i = r.begin; i < r.end; ++i)
            s += a[1][i];
        return s;
    };
    std::vector<std::vector<double>> out;
    if (!is_single) {
        // Without the summary the result keeps the input's rows and joins the columns of the
        // selected runs, so the borders between runs are lost.
        out.assign(a.size(), {});
        for (const Run &r : runs)
            if (r.key)
                for (std::size_t row = 0; row < a.size(); ++row)
                    out[row].insert(out[row].end(), a[row].begin() + std::ptrdiff_t(r.begin),
                                    a[row].begin() + std::ptrdiff_t(r.end));
        return out;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double start = 0, prevWeight = 0;
    bool firstSelected = true;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const Run &r = runs[k];
        if (!r.key)
            continue;
        double level, w;
        // A single column keeps its level as it is; the weighted mean would turn a weight of 0
        // into NaN.
        if (r.end - r.begin == 1) {
            level = a[0][r.begin];
            w = a[1][r.begin];
        } else {
            double lw = 0;
            w = weight(r);
            for (std::size_t i = r.begin; i < r.end; ++i)
                lw += a[0][i] * a[1][i];
            level = lw / w;
        }
        // A selected run at the very start has no run before it: no preceding level, and its
        // start is 0.
        const double before = k > 0 ? a[0][runs[k - 1].end - 1] : nan;
        const double beforeWeight = k > 0 ? weight(runs[k - 1]) : 0.0;
        // The start is the sum of all weights before the run. Runs weighing 2, 3, 4 and 1, with
        // the second and fourth selected, start at 2 and at 2 + 3 + 4 = 9.
        start = firstSelected ? beforeWeight : start + prevWeight + beforeWeight;
        firstSelected = false;
        prevWeight = w;
        out.push_back({level, w, before, level / before, std::fabs(level - before), start});
    }
    return out;
}

MarkovResult markovChain(const std::vector<std::vector<double>> &data, std::vector<double> &ss,
                         int stage_index)
{
    if (stage_index == 4)
        stage_index = 2;
    if (ss.size() < 2)
        throw std::invalid_argument("markovChain: needs at least two thresholds");
    // This sorts the caller's vector, which stays in descending order afterwards.
    std::sort(ss.begin(), ss.end(), std::greater<>());
    // One state fewer than thresholds, each including its lower bound. Thresholds 0.8, 0.5 and 0.2
    // give two states, and a value of 0.5 belongs to the first.
    const std::size_t L = ss.size() - 1;
    MarkovResult out;
    std::vector<std::vector<double>> rows;
    // The first and last rows are left out, so at least three rows are needed to keep one.
    if (data.size() > 2)
        rows.assign(data.begin() + 1, data.end() - 1);
    std::vector<std::size_t> label(rows.size(), 0);
    for (std::size_t b = 0; b < L; ++b) {
        std::vector<std::vector<double>> stage;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // The cast turns a negative index into a huge one, so this test rejects it too.
            if (std::size_t(stage_index) >= rows[r].size())
                throw std::invalid_argument("markovChain: stage_index " +
                                            std::to_string(stage_index) + " beyond the columns");
            const double v = rows[r][std::size_t(stage_index)];
            if (v < ss[b] && v >= ss[b + 1]) {
                label[r] = b;
                stage.push_back(rows[r]);
            }
        }
        out.stages.emplace_back("stage" + std::to_string(b + 1), std::move(stage));
    }
    out.count.assign(L, std::vector<int64_t>(L, 0));
    for (std::size_t r = 0; r + 1 < rows.size(); ++r)
        ++out.count[label[r]][label[r + 1]];
    out.probability.assign(L, std::vector<double>(L, 0.0));
    for (std::size_t i = 0; i < L; ++i) {
        double sum = 0;
        for (int64_t c : out.count[i])
            sum += double(c);
        for (std::size_t j = 0; j < L; ++j) {
            // A state that is never left has a sum of 0, and its probabilities come out as NaN.
            out.probability[i][j] = double(out.count[i][j]) / sum;
            // The first number encodes the pair of states: a change from state 1 to state 2 is 12.
            out.revel_prob.push_back({double(10 * (i + 1) + (j + 1)), out.probability[i][j]});
        }
    }
    return out;
}

} // namespace orvane::stepfitting
