#pragma once

// The recording viewer's processing and extraction over one channel, apart from the window:
// the filter and denoiser runs (on a worker, over a snapshot), writing their result back into
// the channel, and the event extraction's workbook. Nothing here draws or asks.

#include "utils/orvbase/orvdata.h"
#include "utils/orvbase/samplearray.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace orvane {
class OrvTbModel;
}

namespace orvane::plot {
struct TracePyramid;
}

namespace orvane::frame {
class Frame;
}

namespace orvane::gui {

// A baseline subtracted from a channel, kept as running sums at block boundaries: the mean
// under an event is all the ratio columns need, at a small part of the samples' memory.
struct BaselineBlocks {
    static constexpr size_t kBlock = 256;
    size_t first = 0; // the channel sample the baseline starts at
    size_t count = 0;
    // sums[k]: the sum of the baseline's samples before min(k * kBlock, count).
    std::vector<double> sums;
    static BaselineBlocks of(std::span<const double> baseline, size_t first);
    // The sum over channel samples [a, b), a block met in part taken in proportion.
    double sum(size_t a, size_t b) const;
};

// What the baseline subtractions took out of a channel, as the extraction of its samples
// from `offset` on sees it. Not `known` when the samples were changed since in a way not
// followed here: the ratios then cannot be recovered.
struct RemovedBaseline {
    std::vector<BaselineBlocks> parts;
    bool known = true;
    size_t offset = 0;
    std::string channel;
    // The mean of the removed baseline over samples [a, b) of the searched data.
    double mean(size_t a, size_t b) const;
};

// The ratio columns of an event table searched on subtracted samples ("I_I0", "DeltaI_I0", and
// the level-cluster "I_I0<k>", "DeltaI/I0<k>"), taken against the baseline the samples had
// before: the mean removed under each row's event is added back to the levels they divide by.
// Rows are placed by "InitialTime" and "Time" (ms, from `initialTime` at `fs`); a table without
// them (the individual multi-step model) takes the mean over all `samples`. When the removed
// baseline is not known the ratio columns are left empty (NaN) and this says so in the log.
void rebaseRatios(frame::Frame &table, const std::string &model, const RemovedBaseline &removed,
                  double fs, double initialTime, size_t samples);

class ChannelProcessing {
public:
    // Chunks written for a result spill to `spillDir` (the system's temporary folder when
    // empty).
    ChannelProcessing(OrvChannel &channel, std::string spillDir);

    // The filtered (`filter`) or denoised samples of the channel, of `mask` when `inCursor`.
    // A filter that is applied runs chunk by chunk into spilled chunks, never holding the
    // range whole. Throws std::invalid_argument for parameters that do not fit the range.
    SampleArray run(bool filter, bool apply, const ValueDict &parm, const RangePair &mask,
                    bool inCursor) const;

    // A filter's preview as run() makes it, with the display pyramid over it, which a second
    // thread makes behind the filter's backward pass, so both are ready as the pass ends.
    SampleArray previewFilter(const ValueDict &parm, const RangePair &mask, bool inCursor,
                              plot::TracePyramid &pyramid) const;

    // Writes `result` into the channel, in the channel's type: over [first, first + size) in
    // the cursor range, else as the whole channel. The samples the channel held before stay
    // with whoever shares them (the reset backup, running snapshots).
    void write(const SampleArray &result, bool inCursor, size_t first);

    // The event extraction of `data` as a workbook of one "result" sheet with its fit array.
    // `progress` (from the worker) is told how far the engine came, when given. With `removed`
    // the samples had a baseline subtracted: the ratio columns are taken against it.
    static std::shared_ptr<OrvTbModel> extractionWorkbook(const ValueDict &parm,
                                                          const SampleArray &data,
                                                          const std::function<void(int)> &progress,
                                                          const RemovedBaseline *removed = nullptr);

private:
    OrvChannel &m_channel;
    std::string m_spillDir;
};

} // namespace orvane::gui
