// DataFrame pickles as pandas writes them, in every protocol, read through the restricted
// codec (tools/oracles/pandas_pickles.py).
#include "support/testsupport.h"

#include "lib/value/pickle.h"
#include "widget/divizadeduvovur/poresignalmodel/pandaspickle.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace orvane {
namespace {

using nlohmann::json;

// Pickles and the JSON expectations share one directory, so both are loaded through here as raw
// bytes.
std::string pickled(const std::string &name)
{
    return test::readFile(test::dataPath("signalmodel/pickles/" + name));
}

// The bytes are first decoded to records, with pandasFrameGlobals() passed to the decoder, and
// then built into a frame. Exceptions from either stage pass through, which both tests depend on.
frame::Frame readFrame(const std::string &name)
{
    return detail::frameFromRecord(pickleLoadsRecords(pickled(name), detail::pandasFrameGlobals()),
                                   name);
}

// Protocols 0 to 5 and to_pickle(): labels, index, dtypes and cells, datetime (with NaT) and
// categorical (with a missing code) columns included.
TEST(PandasPickle, readsDataFramesOfEveryProtocol)
{
    // One set of expectations serves every listed file, so all of them must decode to the same
    // frame.
    const json want = json::parse(pickled("frames.json"));
    for (const std::string file : want["files"]) {
        SCOPED_TRACE(file);
        frame::Frame f;
        try {
            f = readFrame(file);
        } catch (const std::exception &e) {
            // FAIL returns from the test body, so files later in the list are not tried after a
            // throw.
            FAIL() << e.what();
        }
        // These must be fatal: the loops below index the JSON arrays by the frame's own sizes.
        ASSERT_EQ(f.columnCount(), want["columns"].size());
        ASSERT_EQ(f.rowCount(), want["index"].size());
        for (size_t r = 0; r < f.rowCount(); ++r)
            EXPECT_EQ(f.index().at(r), Value(want["index"][r].get<int64_t>()));
        for (size_t k = 0; k < f.columnCount(); ++k) {
            const frame::Column &col = f.columnAt(k);
            EXPECT_EQ(f.columns().at(k), Value(want["columns"][k].get<std::string>()));
            EXPECT_EQ(col.dtypeName(), want["dtypes"][k].get<std::string>()) << "column " << k;
            for (size_t r = 0; r < f.rowCount(); ++r) {
                // Cells are stored by column, then row.
                const json &c = want["cells"][k][r];
                const Value v = col.get(r);
                const std::string at =
                    "column " + std::to_string(k) + " row " + std::to_string(r) + ": " + v.repr();
                // Branch order matters. Null comes first because a missing cell has no value to
                // compare. Datetimes are compared as the raw integers from dt(), so they precede
                // the integer branch. is_number() is also true for integers, so 3 must be caught
                // before it, leaving 3.0 to compare as a double.
                if (c.is_null())
                    EXPECT_TRUE(col.isMissing(r)) << at;
                else if (col.dtype() == frame::DType::DateTime64)
                    EXPECT_EQ(col.dt()[r], c.get<int64_t>()) << at;
                else if (c.is_boolean())
                    EXPECT_EQ(v, Value(c.get<bool>())) << at;
                else if (c.is_number_integer())
                    EXPECT_EQ(v, Value(c.get<int64_t>())) << at;
                else if (c.is_number())
                    EXPECT_EQ(v, Value(c.get<double>())) << at;
                else
                    EXPECT_EQ(v, Value(c.get<std::string>())) << at;
            }
        }
    }
}

// A column no sheet can hold is refused by name; nothing of it is guessed.
TEST(PandasPickle, refusesTimedeltaColumnsByName)
{
    try {
        readFrame("timedelta.pkl");
        FAIL() << "read";
    } catch (const std::runtime_error &e) {
        // Matching a substring leaves the rest of the message free, but the column name and dtype
        // must appear.
        EXPECT_NE(std::string(e.what()).find("column 't' holds timedelta64[ns] values"),
                  std::string::npos)
            << e.what();
    }
}

} // namespace
} // namespace orvane
