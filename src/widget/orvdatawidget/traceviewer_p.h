#pragma once

// Shared by the viewer's preview paths.

#include "utils/orvbase/samplearray.h"

#include <qcustomplot.h>

namespace orvane::gui::traceviewerpreview {

// Longer previews are drawn by the trace plottable's pyramid: a graph of every point would
// cost each frame a pass over all of them.
inline constexpr size_t pyramidPoints = 200000;

// The points of a preview curve: sample i of `y` at time (first + i) / fs. Built on the worker,
// so the interface thread only hands the container to the curve.
inline QSharedPointer<QCPGraphDataContainer> curveData(const SampleArray &y, int64_t first,
                                                       double fs)
{
    if (y.size() > pyramidPoints)
        return {};
    QVector<QCPGraphData> points(qsizetype(y.size()));
    y.visit([&](auto s) {
        for (size_t i = 0; i < s.size(); ++i)
            points[qsizetype(i)] = QCPGraphData(double(first + int64_t(i)) / fs, double(s[i]));
    });
    auto data = QSharedPointer<QCPGraphDataContainer>::create();
    data->set(points, true);
    return data;
}

} // namespace orvane::gui::traceviewerpreview
