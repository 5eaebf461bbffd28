#pragma once

#include "widget/divizadeduvovur/poresignalmodel.h"

#include <memory>
#include <string>
#include <vector>

namespace orvane::test {

// A model over `n` samples of a ramp at `fs` Hz, fit trace a copy, no signals.
std::unique_ptr<SignalModel> rampModel(size_t n, double fs = 10000);
// A record for addsignal()/store().
std::shared_ptr<SignalRecord> record(int64_t start, int64_t stop, int64_t name = 0,
                                     EventTable table = {});
// A 17-column event table of `rows` rows for signal `label`: Baseline 100 + row, ...,
// InitialTime `initialMs`, Time `timeMs` per row, stageCount `stages`, marker on row `marked`.
EventTable eventTable(int64_t label, size_t rows, double initialMs = 12, double timeMs = 0.5,
                      double stages = 1, int marked = -1);
// A scratch folder for one test, emptied first.
std::string scratchDir(const std::string &name);

} // namespace orvane::test
