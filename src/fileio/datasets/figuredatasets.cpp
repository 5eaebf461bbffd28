/*
 * Computes example tables for charts and clustering and keeps them in named catalogues. Some
 * tables are literal numbers or formulas; the random ones hold the shared stream's lock while they
 * draw. hist2d, histogram, eventfiguredatasets and clusterdata reseed that stream first and so
 * repeat exactly, whereas hist2d2 and framedhist go on from wherever it stands. orvfiguredatasets
 * builds its tables once, in an order that matters for those two, and orvdatasets joins the
 * computed cluster table with CSV files from a folder.
 */
#include "fileio/datasets/figuredatasets.h"

#include "fileio/datasets/legacyrandom.h"
#include "lib/frame/csv.h"
#include "utils/func.h"

#include <QDir>
#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

Q_LOGGING_CATEGORY(lcFiguredatasets, "orvane.fileio.datasets.figuredatasets")

namespace orvane::datasets {
namespace {

using frame::Column;
using frame::Frame;
using frame::Index;
constexpr double pi = std::numbers::pi;

// numpy's linspace: start + i * step, the end point set exactly.
std::vector<double> linspace(double start, double stop, size_t num, bool endpoint = true)
{
    std::vector<double> y(num);
    // With the end point, num values span num - 1 gaps; without it, num gaps. Four values on [0, 2
    // pi) thus step by pi / 2 and stop at 3 pi / 2. A single value with the end point makes div 0,
    // and the guard then yields just start.
    const double div = endpoint ? double(num) - 1 : double(num);
    const double step = div > 0 ? (stop - start) / div : 0;
    for (size_t i = 0; i < num; ++i)
        y[i] = double(i) * step + start;
    if (endpoint && num > 1)
        y[num - 1] = stop;
    return y;
}

// numpy's float arange: the second value sets the step the rest are filled with.
std::vector<double> arange(double a, double b, double s)
{
    // The end b is left out: 0 to 2 by 0.01 gives 200 values, the last about 1.99. The count is
    // converted to unsigned, so b must not lie below a for a positive s.
    const auto n = size_t(std::ceil((b - a) / s));
    std::vector<double> y(n);
    // Derived from the rounded second value, so delta may differ from s in the last bits;
    // multiplying by s itself would depart from numpy's numbers.
    const double delta = (a + s) - a;
    for (size_t i = 0; i < n; ++i)
        y[i] = i == 1 ? a + s : a + double(i) * delta;
    return y;
}

Frame lettered(std::vector<std::vector<double>> columns)
{
    const auto letters = iter_all_strings(int64_t(columns.size()));
    std::vector<Column> cols;
    for (auto &c : columns)
        cols.push_back(Column::float64(std::move(c)));
    return Frame(std::move(cols), Index::texts(letters));
}

Frame named(std::vector<std::pair<const char *, std::vector<double>>> columns)
{
    std::vector<std::pair<Value, Column>> out;
    for (auto &[name, c] : columns)
        out.emplace_back(Value(name), Column::float64(std::move(c)));
    return Frame::fromColumns(std::move(out));
}

// A 2-column block drawn row by row: loc + scale * gauss.
void addNormal(LegacyRandom &rs, std::vector<std::array<double, 2>> &X, double scale,
               std::array<double, 2> loc = {0, 0})
{
    // Noise is added to what a point already holds: blocks of zeros become pure normal samples,
    // existing curves are jittered. x is drawn before y for each point.
    for (auto &p : X)
        for (int k = 0; k < 2; ++k)
            p[k] += rs.normal(loc[k], scale);
}

std::vector<std::array<double, 2>> shuffled(LegacyRandom &rs,
                                            const std::vector<std::array<double, 2>> &X)
{
    std::vector<int64_t> idx(X.size());
    for (size_t i = 0; i < idx.size(); ++i)
        idx[i] = int64_t(i);
    // The row numbers are shuffled and the points gathered through them: idx = {2, 0, 1} yields
    // X[2], X[0], X[1].
    rs.shuffle(idx);
    std::vector<std::array<double, 2>> out(X.size());
    for (size_t i = 0; i < idx.size(); ++i)
        out[i] = X[size_t(idx[i])];
    return out;
}

// scikit-learn 1.2's make_circles / make_moons (shuffled, then noise).
std::vector<std::array<double, 2>> twoCurves(LegacyRandom &rs, int64_t n, bool moons, double factor,
                                             double noise)
{
    const auto nOut = size_t(n / 2), nIn = size_t(n) - nOut;
    std::vector<std::array<double, 2>> X;
    // Circles leave out 2 pi, which would repeat the point at angle 0; the half-circle moons need
    // both ends. An odd n gives its extra point to the inner curve.
    const auto out = moons ? linspace(0, pi, nOut) : linspace(0, 2 * pi, nOut, false);
    const auto in = moons ? linspace(0, pi, nIn) : linspace(0, 2 * pi, nIn, false);
    for (double t : out)
        X.push_back({std::cos(t), std::sin(t)});
    // The second moon is the first one flipped and shifted: t = 0 lands on (0, 0.5), pi / 2 on (1,
    // -0.5) and pi on (2, 0.5). `factor` shrinks the inner circle and has no effect on moons.
    for (double t : in)
        X.push_back(moons ? std::array<double, 2>{1 - std::cos(t), 1 - std::sin(t) - 0.5}
                          : std::array<double, 2>{std::cos(t) * factor, std::sin(t) * factor});
    X = shuffled(rs, X);
    addNormal(rs, X, noise);
    return X;
}

// make_blobs with three centres in (-10, 10)², seeded by `seed`.
std::vector<std::array<double, 2>> blobs(int64_t n, uint32_t seed, std::array<double, 3> std)
{
    // A generator of its own leaves the shared stream untouched, so a call to blobs can sit
    // between shared draws without changing them. The same seed gives the same centres whatever
    // std is.
    LegacyRandom rs(seed);
    std::array<std::array<double, 2>, 3> centers;
    for (auto &c : centers)
        for (double &v : c)
            v = rs.uniform(-10.0, 10.0);
    // The remainder goes one point each to the first centres: n = 500 splits into 167, 167 and
    // 166.
    std::array<int64_t, 3> per{n / 3, n / 3, n / 3};
    for (int64_t i = 0; i < n % 3; ++i)
        ++per[size_t(i)];
    std::vector<std::array<double, 2>> X;
    for (size_t i = 0; i < 3; ++i) {
        std::vector<std::array<double, 2>> part(size_t(per[i]), {0, 0});
        addNormal(rs, part, std[i], centers[i]);
        X.insert(X.end(), part.begin(), part.end());
    }
    return shuffled(rs, X);
}

// The random-walk block of hist2d2 and framedhist, from the shared stream.
std::vector<std::vector<double>> walks(std::vector<double> &x)
{
    // The signal rows are the SNR share of the series, rounded to nearest; the build stops if the
    // constants no longer agree.
    static_assert(num_signal == size_t(SNR * num_series + 0.5));
    x = linspace(0, 4 * pi, num_points);
    // No lock is taken here: hist2d2 and framedhist hold sharedRandomMutex across the call.
    LegacyRandom &rs = sharedRandom();
    std::vector<std::vector<double>> Y(num_series, std::vector<double>(num_points));
    for (auto &row : Y) {
        double sum = 0;
        for (double &v : row)
            v = sum += rs.gauss();
    }
    std::vector<double> phi(num_signal);
    for (double &p : phi)
        p = (pi / 8) * rs.gauss();
    for (size_t r = 0; r < num_signal; ++r)
        for (size_t k = 0; k < num_points; ++k) {
            const double e = rs.gauss();
            // The last num_signal walks are overwritten by noisy sines whose amplitude grows as
            // sqrt(k), the rate at which a random walk spreads. Their walk steps were drawn all
            // the same; skipping those would shift the later draws.
            Y[num_series - num_signal + r][k] =
                std::sqrt(double(k)) * (std::sin(x[k] - phi[r]) + 0.05 * e);
        }
    return Y;
}

} // namespace

Frame barfiguredatasets()
{
    // Each row's five counts add up to 100 and follow the order of the answer columns named below.
    const std::vector<std::pair<const char *, std::array<int64_t, 5>>> rows{
        {"Question 1", {10, 15, 17, 32, 26}}, {"Question 2", {26, 22, 29, 10, 13}},
        {"Question 3", {35, 37, 7, 2, 19}},   {"Question 4", {32, 11, 9, 15, 33}},
        {"Question 5", {21, 29, 5, 5, 40}},   {"Question 6", {8, 19, 5, 30, 38}}};
    std::vector<ValueList> table;
    for (const auto &[label, counts] : rows) {
        ValueList row{Value(label)};
        for (int64_t c : counts)
            row.push_back(Value(c));
        table.push_back(std::move(row));
    }
    return Frame::fromRows(table,
                           Index::texts({"label", "Strongly disagree", "Disagree",
                                         "Neither agree nor disagree", "Agree", "Strongly agree"}));
}

Frame errorbardata()
{
    std::vector<int64_t> x(10);
    std::vector<double> y(10);
    for (size_t i = 0; i < 10; ++i) {
        x[i] = int64_t(i);
        // i / 20 runs to 0.45, so y climbs most of a quarter sine, from 0 to about 2.47.
        y[i] = 2.5 * std::sin((double(i) / 20) * pi);
    }
    return Frame::fromColumns({{Value("x"), Column::int64(x)},
                               {Value("y"), Column::float64(y)},
                               {Value("yerr"), Column::float64(linspace(0.05, 0.2, 10))}});
}

Frame fillbetween()
{
    const auto x = arange(0.0, 2, 0.01);
    std::vector<double> y1, y2;
    for (double v : x) {
        y1.push_back(std::sin((2 * pi) * v));
        y2.push_back(0.8 * std::sin((4 * pi) * v));
    }
    return named({{"x", x}, {"y1", y1}, {"y2", y2}});
}

Frame histogram()
{
    std::lock_guard lock(sharedRandomMutex());
    LegacyRandom &rs = sharedRandom();
    // Makes the table the same on each call, but also moves the stream for whoever draws next.
    // Columns are filled one after another, so y0 takes the first 2000 normals.
    rs.seed(19680801);
    const double mu[] = {50, 100, 150, 200, 250, 300}, sigma[] = {15, 15, 25, 25, 30, 30};
    std::vector<std::pair<Value, Column>> cols;
    for (int i = 0; i < 6; ++i) {
        std::vector<double> c(2000);
        for (double &v : c)
            v = mu[i] + sigma[i] * rs.gauss();
        cols.emplace_back(Value("y" + std::to_string(i)), Column::float64(std::move(c)));
    }
    return Frame::fromColumns(std::move(cols));
}

Frame stackchart()
{
    auto ints = [](std::vector<int64_t> v) { return Column::int64(std::move(v)); };
    // The columns must stay equally long, eight values each; the last step of `year` is eight
    // years, not ten.
    return Frame::fromColumns(
        {{Value("year"), ints({1950, 1960, 1970, 1980, 1990, 2000, 2010, 2018})},
         {Value("africa"), ints({228, 284, 365, 477, 631, 814, 1044, 1275})},
         {Value("americas"), ints({340, 425, 519, 619, 727, 840, 943, 1006})},
         {Value("asia"), ints({1394, 1686, 2120, 2625, 3202, 3714, 4169, 4560})},
         {Value("europe"), ints({220, 253, 276, 295, 310, 303, 294, 293})},
         {Value("oceania"), ints({12, 15, 19, 22, 26, 31, 36, 39})}});
}

Frame stemchart()
{
    const auto x = linspace(0.1, 2 * pi, 41);
    std::vector<double> y;
    for (double v : x)
        y.push_back(std::exp(std::sin(v)));
    return named({{"x", x}, {"y", y}});
}

Frame cmapdata1()
{
    const auto t = linspace(0, 2 * pi, 1024);
    std::vector<std::vector<double>> cols(1024, std::vector<double>(1024));
    for (size_t c = 0; c < 1024; ++c) {
        const double cc = std::cos(t[c]);
        for (size_t r = 0; r < 1024; ++r)
            cols[c][r] = std::sin(t[r]) * cc;
    }
    return lettered(std::move(cols));
}

Frame cmapdata2()
{
    const auto x = arange(-3.0, 3.0, 0.025), y = arange(-2.0, 2.0, 0.025);
    std::vector<std::vector<double>> cols(x.size(), std::vector<double>(y.size()));
    for (size_t c = 0; c < x.size(); ++c)
        for (size_t r = 0; r < y.size(); ++r) {
            const double X = x[c], Y = y[r];
            // Two Gaussian bumps, a positive one at (0, 0) and a negative one at (1, 1); at the
            // origin the cell is about 2 * (1 - e^-2) = 1.73.
            const double z1 = std::exp(-(X * X) - Y * Y);
            const double z2 = std::exp(-((X - 1) * (X - 1)) - (Y - 1) * (Y - 1));
            cols[c][r] = (z1 - z2) * 2;
        }
    return lettered(std::move(cols));
}

Frame cmapdata3()
{
    const auto a = arange(-3.0, 3.0, 0.05);
    std::vector<std::vector<double>> cols(a.size(), std::vector<double>(a.size()));
    for (size_t c = 0; c < a.size(); ++c)
        for (size_t r = 0; r < a.size(); ++r) {
            const double x = a[c], y = a[r];
            cols[c][r] =
                ((1 - x / 2) + std::pow(x, 5) + std::pow(y, 3)) * std::exp(-(x * x + y * y));
        }
    return lettered(std::move(cols));
}

Frame hist2d()
{
    std::lock_guard lock(sharedRandomMutex());
    LegacyRandom &rs = sharedRandom();
    rs.seed(19680801);
    std::vector<double> x(100000), y(100000);
    // All of x is drawn before the noise of y; interleaving the two would change the table for the
    // same seed.
    for (double &v : x)
        v = rs.gauss();
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = (2.0 + 3.0 * x[i]) + 4.0 * rs.gauss();
    return named({{"x", x}, {"y", y}});
}

Frame hist2d2()
{
    std::lock_guard lock(sharedRandomMutex());
    std::vector<double> x;
    const auto Y = walks(x);
    // linspace sets its end exactly, so the last fine point equals x.back() and takes the branch
    // that copies the row's end value.
    const auto fine = linspace(x.front(), x.back(), num_fine);
    std::vector<double> fx, fy;
    fx.reserve(num_series * num_fine);
    fy.reserve(num_series * num_fine);
    for (const auto &row : Y) {
        size_t j = 0;
        for (double xv : fine) {
            double v;
            if (xv >= x.back()) {
                v = row.back();
            } else {
                // The fine points ascend, so j moves forward only and a row needs one pass.
                // Because xv is below x.back() here, the loop stops while j + 1 is still a valid
                // index.
                while (j + 1 < x.size() && x[j + 1] <= xv)
                    ++j;
                // numpy's interp: the slope of the interval, then from its left end.
                const double slope = (row[j + 1] - row[j]) / (x[j + 1] - x[j]);
                v = slope * (xv - x[j]) + row[j];
            }
            fx.push_back(xv);
            fy.push_back(v);
        }
    }
    return named({{"x", fx}, {"y", fy}});
}

Frame framedhist()
{
    std::lock_guard lock(sharedRandomMutex());
    std::vector<double> x;
    const auto Y = walks(x);
    // Transposed against Y: each time point becomes a column and each series a row.
    std::vector<std::vector<double>> cols(Y.front().size(), std::vector<double>(Y.size()));
    for (size_t r = 0; r < Y.size(); ++r)
        for (size_t c = 0; c < Y[r].size(); ++c)
            cols[c][r] = Y[r][c];
    return lettered(std::move(cols));
}

Frame eventfiguredatasets()
{
    std::lock_guard lock(sharedRandomMutex());
    LegacyRandom &rs = sharedRandom();
    rs.seed(19680801);
    std::vector<std::pair<Value, Column>> cols;
    for (int k = 0; k < 6; ++k) {
        std::vector<double> c(50);
        for (double &v : c)
            v = rs.random();
        cols.emplace_back(Value("C" + std::to_string(k)), Column::float64(std::move(c)));
    }
    return Frame::fromColumns(std::move(cols));
}

Frame clusterdata(int64_t n_samples)
{
    if (n_samples < 1)
        throw std::invalid_argument("clusterdata: n_samples must be 1 or more, not " +
                                    std::to_string(n_samples));
    std::lock_guard lock(sharedRandomMutex());
    LegacyRandom &rs = sharedRandom();
    // The shared draws run circles, moons, then the uniform points. Swapping these changes the
    // numbers, while the order of the add calls below sets the column order alone.
    rs.seed(0);
    const auto circles = twoCurves(rs, n_samples, false, 0.5, 0.05);
    const auto moons = twoCurves(rs, n_samples, true, 0, 0.05);
    const auto blob = blobs(n_samples, 8, {1.0, 1.0, 1.0});
    auto uniform = std::vector<std::array<double, 2>>(size_t(n_samples));
    for (auto &p : uniform)
        for (double &v : p)
            v = rs.random();
    auto aniso = blobs(n_samples, 170, {1.0, 1.0, 1.0});
    // Both results are computed from the old p before it is assigned: (1, 0) becomes (0.6, -0.6)
    // and (1, 1) becomes (0.2, 0.2).
    for (auto &p : aniso)
        p = {p[0] * 0.6 + p[1] * -0.4, p[0] * -0.6 + p[1] * 0.8};
    // Seed 170 again, so the centres are those of aniso before its transform, now with a different
    // spread for each.
    const auto varied = blobs(n_samples, 170, {1.0, 2.5, 0.5});
    std::vector<std::pair<Value, Column>> cols;
    auto add = [&](const char *name, const std::vector<std::array<double, 2>> &pts) {
        for (int k = 0; k < 2; ++k) {
            std::vector<double> c;
            for (const auto &p : pts)
                c.push_back(p[size_t(k)]);
            cols.emplace_back(Value(std::string(name) + (k ? "_y" : "_x")),
                              Column::float64(std::move(c)));
        }
    };
    add("circles", circles);
    add("moons", moons);
    add("blobs", blob);
    add("aniso", aniso);
    add("varied", varied);
    add("random", uniform);
    return Frame::fromColumns(std::move(cols));
}

const Catalogue &orvfiguredatasets()
{
    // Built on the first call, which pays for all ten tables, and kept for the life of the
    // process.
    static const Catalogue catalogue = [] {
        Catalogue c;
        auto add = [&](const char *key, Frame (*builder)()) {
            c.emplace_back(key, std::make_shared<const Frame>(builder()));
        };
        add("barfiguredatasets", barfiguredatasets);
        add("errorbardata", errorbardata);
        add("fillbetween", fillbetween);
        add("stackchart", stackchart);
        add("stemchart", stemchart);
        add("cmapdata1", cmapdata1);
        // hist2d reseeds the stream, and hist2d2 and then framedhist continue from there.
        // Reordering the three, or putting histogram, which reseeds too, between them gives
        // different walks.
        add("hist2d", hist2d);
        add("hist2d2", hist2d2);
        add("framedhist", framedhist);
        add("histogram", histogram);
        return c;
    }();
    return catalogue;
}

Catalogue makerorvdatasets(const std::string &folder)
{
    Catalogue c;
    c.emplace_back("clusterdata", std::make_shared<const Frame>(clusterdata()));
    // One try surrounds the whole loop, so the first table that throws ends the reading: entries
    // added before it stay and the reason is logged. clusterdata is built outside it, so its
    // exceptions reach the caller.
    try {
        const QDir dir(QString::fromStdString(folder));
        for (const QString &file :
             dir.entryList({"*.csv"}, QDir::Files | QDir::CaseSensitive, QDir::Unsorted)) {
            const std::string key = file.chopped(4).toStdString();
            auto table =
                std::make_shared<const Frame>(frame::readCsv(dir.filePath(file).toStdString()));
            const auto at =
                std::find_if(c.begin(), c.end(), [&](const auto &e) { return e.first == key; });
            // A file named like an entry replaces it in place, so clusterdata.csv takes over from
            // the computed table and keeps its position.
            if (at != c.end())
                at->second = table;
            else
                c.emplace_back(key, table);
        }
    } catch (const std::exception &e) {
        qCWarning(lcFiguredatasets, "example data sets: %s", e.what());
    }
    return c;
}

const Catalogue &orvdatasets()
{
    // The path is resolved against the working directory at the first call, and files added later
    // are not picked up. A missing folder lists nothing, leaving clusterdata alone.
    static const Catalogue catalogue = makerorvdatasets("./orvane/fileio/datasets/orvdatas");
    return catalogue;
}

} // namespace orvane::datasets
