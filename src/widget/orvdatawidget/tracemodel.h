#pragma once

#include "utils/orvbase/orvdata.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane::gui {

// The recording window's view model: which sweep and channel are shown and which sample range
// [start, end) the two cursors enclose. The recording stays the only holder of samples; every
// accessor reads it afresh. A missing name fails with the recording's KeyError. GUI thread.
class Tracemodel : public QObject {
    Q_OBJECT
public:
    using Mask = std::array<std::optional<int64_t>, 2>;

    // `samdata` is the bound recording itself (not a copy).
    explicit Tracemodel(OrvSamDataPtr samdata);

    OrvSamDataPtr model;
    std::optional<std::string> currentviewsweep;
    std::optional<std::string> currentviewchannel;
    // Sample indices as the cursors gave them; reads clip them to the shown channel.
    Mask mask;

    void updateview(const std::string &sweep, const std::string &channel);
    // Stores int(t * fs) of both times (truncated toward zero), never reordered.
    void updatemask(double starttime, double endtime);
    Mask gettempmask(double starttime, double endtime) const;

    OrvChannel &viewdata() const;
    OrvDataSweep &viewsweep() const;
    double fs() const;
    std::vector<std::string> sweeps() const { return model->sweeps(); }
    ValueDict &fileinfo() const { return model->fileinfo(); }
    // [first, last) of the mask within the shown channel: an unset start is 0, an unset end
    // the channel's length, both clipped to [0, n]; first == last when start >= end.
    std::pair<size_t, size_t> maskrange() const;
    // The samples of the mask range, sharing the channel's storage: writes reach the channel.
    SampleArray maskdata() const;
    // Times i / fs of the mask range.
    std::vector<double> masktime() const;
    // "key : value" per file-information entry, joined by newlines.
    std::string fileinfo_totext() const;

    // The sample index of time t on the shown channel: int(t * fs).
    static int64_t timeToIndex(double t, double fs);

signals:
    void viewchanged(bool changed);

private:
    const std::string &sweepName() const;
    const std::string &channelName() const;
};

} // namespace orvane::gui
