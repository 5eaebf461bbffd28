/*
 * Cuts a current trace into one slice per detected event and, on request, stores each slice in its
 * own MAT file. cutsignal denoises the trace, has searchCandidates group points on the smoothed
 * samples, then takes the slices from the raw samples. Without savesignal it returns just the
 * first and last time of each group and touches no file; with it, it returns the names of the
 * files written.
 */
#include "widget/divizadeduvovur/stepfitting/stepfitting.h"
#include "widget/divizadeduvovur/stepfitting/working_p.h"

#include "lib/io/replacefile.h"
#include "widget/divizadeduvovur/poresignalmodel/exportfiles.h"

#include <matio.h>

#include <filesystem>
#include <stdexcept>

namespace orvane::stepfitting {

namespace {

// One MAT v5 file (uncompressed) holding "d0": time in ms and raw current, one row per sample.
void writeEvent(const std::string &name, std::span<const double> data, std::size_t a, std::size_t b,
                int64_t fs)
{
    const std::size_t rows = b - a;
    std::vector<double> cols(2 * rows); // column-major, as MATLAB stores matrices
    const std::size_t n = data.size();
    // Time counts from the start of the whole trace, not of the slice: with fs = 1000 and a = 150
    // the first row holds 150 ms. The trace's last sample takes (n - 1) / fs directly, because
    // multiplying by step may round differently.
    for (std::size_t r = 0; r < rows; ++r) {
        // numpy.linspace(0, (n - 1) / fs, n) * 1000 at sample a + r.
        const double step = n > 1 ? (double(n - 1) / double(fs)) / double(n - 1) : 0.0;
        const double t =
            (a + r == n - 1 && n > 1) ? double(n - 1) / double(fs) : double(a + r) * step;
        cols[r] = t * 1000.0;
        cols[rows + r] = data[a + r];
    }
    io::ReplaceFile file(name);
    mat_t *mat = nullptr;
    {
        std::lock_guard header(orvane::detail::matHeaderLock());
        mat = Mat_CreateVer(file.tempPath().c_str(), nullptr, MAT_FT_MAT5);
    }
    if (!mat)
        throw std::runtime_error("cutsignal: cannot create the MAT file " + name);
    size_t dims[2] = {rows, 2};
    // The variable only points at cols, so cols must stay alive and unchanged until Mat_VarFree.
    matvar_t *var =
        Mat_VarCreate("d0", MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, cols.data(), MAT_F_DONT_COPY_DATA);
    const bool ok = var && Mat_VarWrite(mat, var, MAT_COMPRESSION_NONE) == 0;
    if (var)
        Mat_VarFree(var);
    // Mat_Close comes first in the test so that the file is closed even after a failed write;
    // commit is reached only when both succeeded.
    if (Mat_Close(mat) != 0 || !ok)
        throw std::runtime_error("cutsignal: cannot write the variable d0 to " + name);
    file.commit();
}

} // namespace

CutResult cutsignal(const std::string &path, double initialTime, std::span<const double> data,
                    double stepThrehold, double baseLine, double fluctuation, int64_t fs,
                    bool is_up, const PrepareParm &prepareparm, bool savesignal)
{
    (void)initialTime; // the time column always starts at the trace's first sample
    (void)baseLine;
    if (fs <= 0)
        throw std::invalid_argument("cutsignal: fs must be a positive integer");
    const detail::Denoised denoised(data, prepareparm);
    const std::span<const double> smooth = denoised.view();
    const auto groups = searchCandidates(smooth, fluctuation, stepThrehold, is_up);
    CutResult out;
    const std::size_t n = data.size();
    if (!savesignal) {
        // These bounds are the bare group ends, without the margin that saved slices get.
        for (const auto &g : groups)
            out.bounds.push_back({int64_t(g.front().time), int64_t(g.back().time)});
        return out;
    }
    // Every name is checked before the first file is written: an existing file is never
    // replaced behind the user's back.
    std::vector<std::string> names;
    for (std::size_t k = 0; k < groups.size(); ++k) {
        names.push_back(path + "/data" + std::to_string(k) + ".mat");
        if (std::filesystem::exists(names.back()))
            throw std::runtime_error("cutsignal: " + names.back() +
                                     " exists already; choose an empty folder");
    }
    for (std::size_t k = 0; k < groups.size(); ++k) {
        const auto s = std::size_t(groups[k].front().time), e = std::size_t(groups[k].back().time);
        // Adds up to 100 samples on both sides, with b exclusive: s = 40, e = 300, n = 350 gives
        // samples 0 to 349. The test on s keeps the unsigned subtraction from wrapping.
        const std::size_t a = s >= 100 ? s - 100 : 0, b = std::min(e + 100, n);
        writeEvent(names[k], data, a, b, fs);
        out.written.push_back(names[k]);
    }
    return out;
}

} // namespace orvane::stepfitting
