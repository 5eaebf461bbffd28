/*
 * Turns the names of the shown sweep and channel and two cursor times into the samples they
 * enclose. updateview() stores the names and signals the change; updatemask() converts the times
 * with the shown channel's rate, so a view must be set first. Sample reads resolve the names
 * through sweepName() and channelName(), which throw while unset, and maskrange() clips the stored
 * indices before maskdata() and masktime() use them.
 */
#include "widget/orvdatawidget/tracemodel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orvane::gui {

Tracemodel::Tracemodel(OrvSamDataPtr samdata) : model(std::move(samdata))
{
    if (!model)
        throw std::invalid_argument("Tracemodel: no recording given");
}

// The names are stored unchecked, so an unknown one fails at the next read. Both are in place
// before the signal, and the mask keeps its indices.
void Tracemodel::updateview(const std::string &sweep, const std::string &channel)
{
    currentviewchannel = channel;
    currentviewsweep = sweep;
    emit viewchanged(true);
}

int64_t Tracemodel::timeToIndex(double t, double fs)
{
    const double p = t * fs;
    if (!std::isfinite(p))
        throw std::domain_error("cursor time " + std::to_string(t) + " s at " + std::to_string(fs) +
                                " Hz gives no sample index");
    // Truncation toward zero, as int() does: 0.57 s at 100 Hz is sample 56.
    return int64_t(std::trunc(p));
}

Tracemodel::Mask Tracemodel::gettempmask(double starttime, double endtime) const
{
    const double rate = fs();
    return {timeToIndex(starttime, rate), timeToIndex(endtime, rate)};
}

void Tracemodel::updatemask(double starttime, double endtime)
{
    mask = gettempmask(starttime, endtime);
}

const std::string &Tracemodel::sweepName() const
{
    if (!currentviewsweep)
        throw std::out_of_range("KeyError: None (no sweep shown)");
    return *currentviewsweep;
}

const std::string &Tracemodel::channelName() const
{
    if (!currentviewchannel)
        throw std::out_of_range("KeyError: None (no channel shown)");
    return *currentviewchannel;
}

OrvDataSweep &Tracemodel::viewsweep() const
{
    return *model->at(sweepName());
}

OrvChannel &Tracemodel::viewdata() const
{
    return viewsweep()[channelName()];
}

double Tracemodel::fs() const
{
    return viewdata().fs();
}

std::pair<size_t, size_t> Tracemodel::maskrange() const
{
    const int64_t n = int64_t(viewdata().size());
    // Cursors may sit past the end of a shorter channel shown later: clip to this one.
    const int64_t start = std::clamp<int64_t>(mask[0].value_or(0), 0, n);
    const int64_t end = std::clamp<int64_t>(mask[1].value_or(n), 0, n);
    // With 1000 samples, a mask of 1200 to 1500 clips to 1000 and 1000 and comes back empty, as do
    // reversed cursors.
    if (start >= end)
        return {size_t(start), size_t(start)};
    return {size_t(start), size_t(end)};
}

SampleArray Tracemodel::maskdata() const
{
    const auto [first, last] = maskrange();
    return viewdata().data().slice(first, last);
}

std::vector<double> Tracemodel::masktime() const
{
    const auto [first, last] = maskrange();
    const double rate = fs();
    std::vector<double> t(last - first);
    // Times count from the channel's start, not the range's: first = 500 at 1000 Hz begins at 0.5
    // s.
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = double(first + i) / rate;
    return t;
}

std::string Tracemodel::fileinfo_totext() const
{
    return dictToText(model->fileinfo(), " : ");
}

} // namespace orvane::gui
