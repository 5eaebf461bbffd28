#pragma once

#include "lib/frame/frame.h"
#include "lib/value/value.h"

#include <string>
#include <vector>

namespace orvane::detail {

// The globals a pickled pandas DataFrame names (pandas 1.x, protocols 0 to 5): blocks of
// float64, float32, int64, int32, bool, object, datetime64[ns] and categorical columns over
// range, integer, float or object indexes. Timedelta columns are refused by name; a Series
// names a global outside the list and is refused by the codec.
const std::vector<std::string> &pandasFrameGlobals();

// The DataFrame of a record that pickleLoadsRecords() read with those globals; throws
// std::runtime_error naming `what` and the part that is not understood (a column by its label).
frame::Frame frameFromRecord(const Value &record, const std::string &what);

// A protocol-0 pickle of the dict `plain` (plain values, in order) followed by the entry
// `frameKey`: `table` as pandas 1.x pickles a DataFrame (one block per column), or none when
// null. Throws std::invalid_argument naming a column of a dtype that is not written.
std::string pickleRecordWithFrame(const ValueDict &plain, const std::string &frameKey,
                                  const frame::Frame *table);

} // namespace orvane::detail
