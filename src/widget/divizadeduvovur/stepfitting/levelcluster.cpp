/*
 * Groups samples into clusters in two ways. signal_cluster smooths the second column of its points
 * in place, runs k-means on the pairs, merges centres that lie too close and returns the labels
 * with a table of levels and durations. dbscan_cluster standardises rows of equal length and
 * returns their DBSCAN labels. A failed clustering is an empty optional in the first and an
 * exception in the second.
 */
#include "widget/divizadeduvovur/stepfitting/stepfitting.h"

#include "lib/cluster/cluster.h"
#include "lib/cluster/scaler.h"
#include "lib/dsp/filtering.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orvane::stepfitting {

std::optional<ClusterLevels> signal_cluster(std::vector<std::array<double, 2>> &data, int64_t fs,
                                            int clusterNum, long kernel_size, double th)
{
    // The median filter runs outside the guarded clustering: its errors reach the caller.
    std::vector<double> current(data.size());
    for (std::size_t i = 0; i < data.size(); ++i)
        current[i] = data[i][1];
    const auto filtered = dsp::medfilt(current, kernel_size);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i][1] = filtered[i];

    cluster::Points pts;
    pts.rows = data.size();
    pts.cols = 2;
    for (const auto &r : data) {
        pts.values.push_back(r[0]);
        pts.values.push_back(r[1]);
    }
    // Seeded, so the same event gives the same levels and labels every run.
    const auto km =
        cluster::runClustering("KMeans", pts, {{"n_clusters", clusterNum}, {"random_state", 0}});
    if (!km.success)
        return std::nullopt;
    ClusterLevels out;
    out.labels = km.labels;
    const auto &centers = km.extra.at("cluster_centers_").items();
    struct Row {
        double ct, cc, duration;
        int64_t index;
    };
    std::vector<Row> table;
    for (int i = 0; i < clusterNum; ++i) {
        const auto count = std::count(out.labels.begin(), out.labels.end(), int64_t(i));
        const auto &c = centers[std::size_t(i)].items();
        // The duration in ms is the sample count times the sample period: 500 samples at 100000 Hz
        // last 5 ms.
        table.push_back(
            {c[0].toDouble(), c[1].toDouble(), double(count) * (1.0 / double(fs) * 1000.0), i});
    }
    std::stable_sort(table.begin(), table.end(),
                     [](const Row &a, const Row &b) { return a.cc < b.cc; });
    const auto firstClose = [&]() -> std::size_t {
        for (std::size_t p = 0; p + 1 < table.size(); ++p)
            if (std::fabs(table[p].cc - table[p + 1].cc) < th * 0.5)
                return p;
        return std::size_t(-1);
    };
    // The mean of two neighbours lies between them, so the table stays sorted after a merge. With
    // th 1, centres 1.0, 1.4 and 1.75 end as 1.2 and 1.75: the lowest pair merges first, and the
    // gap left is 0.55.
    for (std::size_t p = firstClose(); p != std::size_t(-1); p = firstClose()) {
        table[p].cc = (table[p].cc + table[p + 1].cc) / 2.0;
        // These are cluster numbers, not table positions, and must be read before the erase below
        // removes their row.
        const int64_t from = table[p + 1].index, to = table[p].index;
        std::replace(out.labels.begin(), out.labels.end(), from, to);
        table.erase(table.begin() + std::ptrdiff_t(p) + 1);
    }
    for (const Row &r : table) {
        if (r.cc == 0.0 || r.duration == 0.0)
            return std::nullopt;
        out.table.push_back({r.cc, r.duration});
    }
    // Merging shortens the table, so zero rows bring it back to clusterNum entries; the descending
    // sort puts them after positive levels.
    while (out.table.size() < std::size_t(clusterNum))
        out.table.push_back({0.0, 0.0});
    std::stable_sort(out.table.begin(), out.table.end(),
                     [](const auto &a, const auto &b) { return a[0] > b[0]; });
    return out;
}

std::vector<int64_t> dbscan_cluster(const std::vector<std::vector<double>> &data, double eps,
                                    int min_sam)
{
    cluster::Points pts;
    pts.rows = data.size();
    pts.cols = data.empty() ? 0 : data[0].size();
    for (const auto &r : data) {
        if (r.size() != pts.cols)
            throw std::invalid_argument("dbscan_cluster: rows of different lengths");
        pts.values.insert(pts.values.end(), r.begin(), r.end());
    }
    // Because the columns are scaled first, eps is a distance between standardised values, not in
    // the columns' own units.
    cluster::StandardScaler scaler;
    const auto scaled = scaler.fitTransform(pts);
    const auto r =
        cluster::runClustering("DBSCAN", scaled, {{"eps", eps}, {"min_samples", min_sam}});
    if (!r.success)
        throw std::invalid_argument("dbscan_cluster: " + r.message);
    return r.labels;
}

} // namespace orvane::stepfitting
