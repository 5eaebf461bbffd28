#pragma once

// The recording viewer's processing and extraction over one channel, apart from the window:
// the filter and denoiser runs (on a worker, over a snapshot), writing their result back into
// the channel, and the event extraction's workbook. Nothing here draws or asks.

#include "utils/orvbase/orvdata.h"
#include "utils/orvbase/samplearray.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace orvane {
class OrvTbModel;
}

namespace orvane::plot {
struct TracePyramid;
}

namespace orvane::gui {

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
    // `progress` (from the worker) is told how far the engine came, when given.
    static std::shared_ptr<OrvTbModel> extractionWorkbook(const ValueDict &parm,
                                                          const SampleArray &data,
                                                          const std::function<void(int)> &progress);

private:
    OrvChannel &m_channel;
    std::string m_spillDir;
};

} // namespace orvane::gui
