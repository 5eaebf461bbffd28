#include "lib/h5/hdfstore.h"

#include "lib/h5/chunkio_p.h"

#include "h5testutil.h"
#include "support/testsupport.h"

#include <hdf5.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>

#include <sys/resource.h>

using namespace orvane;
using namespace orvane::h5;
using frame::Column;
using frame::DType;
using frame::Frame;
using frame::Index;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

Frame mixedFrame()
{
    std::vector<Column> cols;
    cols.push_back(Column::float64({1.5, kNaN, -0.0, kInf, 1e-300}));
    cols.push_back(Column::float32({1.25f, -2.f, float(kNaN), 3.4028235e38f, 0.f}));
    cols.push_back(Column::int64(
        {1, -2, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(), 0}));
    cols.push_back(Column::boolean({1, 0, 1, 1, 0}));
    cols.push_back(Column::object({Value("x"), Value(), Value(kNaN), Value("µ∆ text"), Value("")}));
    cols.push_back(Column::datetime64(
        {1577836800000000000LL, frame::NaT, 1622548800500000000LL, -86400000000000LL, 0}));
    cols.push_back(Column::float64({4, 5, 6, 7, 8}));
    cols.push_back(Column::object({Value("a"), Value(1), Value(2.5), Value(true), Value("e")}));
    return Frame(std::move(cols), Index::texts({"A", "B", "C", "D", "E", "F", "G", "H"}),
                 Index(std::vector<int64_t>{10, -3, 7, 0, 99}));
}

} // namespace

// Every dtype, odd values and both index kinds come back exactly (float bits included).
TEST(HDFStoreRoundTrip, framesComeBackExactly)
{
    TempDir dir;
    struct Case {
        std::string key;
        Frame frame;
    };
    std::vector<Case> cases;
    cases.push_back({"mixed/df", mixedFrame()});
    cases.push_back(
        {"empty", Frame({Column::float64({}), Column::object({})}, Index::texts({"A", "B"}))});
    cases.push_back({"nocolumns", Frame(std::vector<Column>{}, Index::texts({}), Index::range(3))});
    cases.push_back({"fit/data", Frame::fromMatrix(std::vector<double>{1, 2, 3, 4, 5, 6}, 3, 2)});
    // Several chunks with a partial last one, along rows and for a block of three columns.
    const size_t n = 300001;
    std::vector<double> x(n), z(n);
    std::vector<int64_t> y(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = 0.5 * double(i);
        y[i] = int64_t(i) * 3 - 7;
        z[i] = std::sin(double(i));
    }
    cases.push_back({"large", Frame({Column::float64(x), Column::int64(y), Column::float64(z)},
                                    Index::texts({"X", "Y", "Z"}))});
    // Row ranges of one length that differ only in start or step, and one met before: each
    // frame gets its own labels.
    for (const auto &[key, start, step] :
         {std::tuple{"ranges/a", 0, 1}, {"ranges/b", 5, 1}, {"ranges/c", 0, 2}, {"ranges/d", 0, 1}})
        cases.push_back(
            {key, Frame({Column::float64(std::vector<double>(x.begin(), x.begin() + 9000))},
                        Index::range(0, 1), Index::range(start, start + 9000 * step, step))});

    const std::string path = dir.file("round.h5");
    {
        HDFStore store(path, HDFStore::Mode::Write);
        for (const Case &c : cases)
            store.put(c.key, c.frame);
        store.close();
    }
    HDFStore store(path, HDFStore::Mode::Read);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        expectFramesIdentical(store.get(c.key), c.frame);
        Frame renumbered = c.frame.copy(false);
        renumbered.resetIndex();
        expectFramesIdentical(store.getColumns(c.key), renumbered);
    }
    // PyTables' walk order: a group's frames before those of its subgroups, deepest last.
    EXPECT_EQ(store.keys(),
              (std::vector<std::string>{"/empty", "/large", "/nocolumns", "/ranges/a", "/ranges/b",
                                        "/ranges/c", "/ranges/d", "/mixed/df", "/fit/data"}));
}

// pandas' fixed format refuses categories; they are saved as their values so pandas reads them.
TEST(HDFStoreRoundTrip, categoryColumnsAreStoredAsTheirValues)
{
    TempDir dir;
    Column values = Column::object({Value("b"), Value("a"), Value(), Value("b")});
    Frame f({Column::categorical(values), Column::categorical(Column::int64({3, 1, 3, 2}))},
            Index::texts({"A", "B"}));
    {
        HDFStore store(dir.file("cat.h5"), HDFStore::Mode::Write);
        store.put("df", f);
        store.close();
    }
    Frame back = HDFStore(dir.file("cat.h5"), HDFStore::Mode::Read).get("df");
    ASSERT_EQ(back.columnCount(), 2u);
    EXPECT_EQ(back.columnAt(0).dtype(), DType::Object);
    EXPECT_TRUE(back.columnAt(0).equals(values));
    EXPECT_EQ(back.columnAt(1).dtype(), DType::Int64);
    EXPECT_TRUE(back.columnAt(1).equals(Column::int64({3, 1, 3, 2})));
}

TEST(HDFStoreRoundTrip, refusesRepeatedColumnLabels)
{
    TempDir dir;
    HDFStore store(dir.file("dup.h5"), HDFStore::Mode::Write);
    Frame f({Column::float64({1}), Column::float64({2})}, Index::texts({"A", "A"}));
    EXPECT_THROW(store.put("df", f), Error);
}

// Nodes of a read-only store share what they know of its file; once the store is closed they
// fail with Error rather than read through its closed descriptor, and a store opened anew
// reads the same again.
TEST(HDFStoreRead, nodesOutlivingTheirStoreFailCleanly)
{
    TempDir dir;
    const std::string path = dir.file("nodes.h5");
    {
        HDFStore store(path, HDFStore::Mode::Write);
        store.put("a/df", mixedFrame());
        store.storer("a/df").setAttribute("note", Value("kept"));
        store.close();
    }
    HDFStore store(path, HDFStore::Mode::Read);
    Group a = store.group("/a");
    Group storer = store.storer("a/df");
    Dataset values = a.group("df").dataset("block0_values");
    EXPECT_EQ(storer.attribute("note").text(), "kept");
    store.close();
    EXPECT_THROW(a.children(), Error);
    EXPECT_THROW(a.group("df"), Error);
    EXPECT_THROW(storer.attribute("note"), Error);
    EXPECT_THROW(values.attributeNames(), Error);
    HDFStore again(path, HDFStore::Mode::Read);
    const Frame back = again.get("a/df");
    ASSERT_EQ(back.columnCount(), mixedFrame().columnCount());
    for (size_t c = 0; c < back.columnCount(); ++c)
        EXPECT_TRUE(back.columnAt(c).equals(mixedFrame().columnAt(c))) << c;
    EXPECT_EQ(again.storer("a/df").attribute("note").text(), "kept");
}

// Attributes as PyTables stores them: plain values natively, the rest pickled.
TEST(HDFStoreAttributes, valuesComeBackOnRootGroupAndStorer)
{
    TempDir dir;
    ValueDict meta{{"filename", Value("a.orvtb")},
                   {"model", Value()},
                   {"comments", Value("")},
                   {"n", Value(2)},
                   {"x", Value(1.5)},
                   {"nested", Value(ValueList{Value(1), Value::tuple({Value(2), Value("b")}),
                                              Value(ValueDict{{"k", Value()}})})}};
    const std::vector<std::pair<std::string, Value>> values = {
        {"text", Value("# log\nµ line \\ end")},
        {"empty", Value("")},
        {"int", Value(-5)},
        {"float", Value(0.1)},
        {"bool", Value(true)},
        {"none", Value()},
        {"list", Value(ValueList{Value("Sheet1"), Value("Sheet 2"), Value("∆")})},
        {"emptylist", Value(ValueList{})},
        {"tuple", Value::tuple({Value(1), Value(kInf)})},
        {"dict", Value(meta)},
    };
    const std::string path = dir.file("attrs.h5");
    {
        HDFStore store(path, HDFStore::Mode::Write);
        store.put("S/df", mixedFrame());
        Group group = store.ensureGroup("T");
        for (const auto &[name, v] : values) {
            store.root().setAttribute(name, v);
            group.setAttribute(name, v);
            store.storer("S/df").setAttribute(name, v);
        }
        store.close();
    }
    HDFStore store(path, HDFStore::Mode::Read);
    for (const auto &[name, v] : values) {
        SCOPED_TRACE(name);
        EXPECT_EQ(store.root().attribute(name), v);
        EXPECT_EQ(store.group("/T").attribute(name), v);
        EXPECT_EQ(store.storer("/S/df").attribute(name), v);
    }
    std::vector<std::string> names = {"CLASS", "PYTABLES_FORMAT_VERSION", "TITLE", "VERSION"};
    for (const auto &[name, v] : values)
        names.push_back(name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(store.root().attributeNames(), names);
    EXPECT_EQ(store.root().textAttribute("PYTABLES_FORMAT_VERSION"), "2.1");
    EXPECT_EQ(store.storer("S/df").textAttribute("pandas_type"), "frame");
    EXPECT_THROW(store.root().attribute("absent"), Error);
}

// Setting an attribute again replaces it, whatever the old and new kinds (an empty text is a
// null dataspace), on a node just made and on one opened again.
TEST(HDFStoreAttributes, settingAgainReplaces)
{
    TempDir dir;
    const std::string path = dir.file("again.h5");
    const std::vector<std::pair<Value, Value>> changes = {
        {Value(-5), Value("text now")},
        {Value(""), Value(7)},
        {Value(ValueList{Value(1)}), Value("")},
        {Value(true), Value(ValueList{Value("a"), Value(2)})},
    };
    {
        HDFStore store(path, HDFStore::Mode::Write);
        Group fresh = store.ensureGroup("T");
        for (size_t i = 0; i < changes.size(); ++i) {
            const std::string name = "a" + std::to_string(i);
            fresh.setAttribute(name, changes[i].first);
            fresh.setAttribute(name, changes[i].second);
            store.root().setAttribute(name, changes[i].first);
            store.root().setAttribute(name, changes[i].second);
        }
        store.close();
    }
    HDFStore store(path, HDFStore::Mode::Read);
    for (size_t i = 0; i < changes.size(); ++i) {
        const std::string name = "a" + std::to_string(i);
        EXPECT_EQ(store.group("/T").attribute(name), changes[i].second) << name;
        EXPECT_EQ(store.root().attribute(name), changes[i].second) << name;
    }
    EXPECT_EQ(store.group("/T").attributeNames(),
              (std::vector<std::string>{"CLASS", "TITLE", "VERSION", "a0", "a1", "a2", "a3"}));
}

// pandas writes the fletcher32 checksum beside its compressor when asked
// (tools/oracles/h5_checksum.py); such stores read, and a chunk whose bytes no longer match
// its checksum is refused rather than read as data.
TEST(HDFStorePandasFiles, readsChecksummedStoresAndVerifiesTheChecksum)
{
    TempDir dir;
    for (const char *lib : {"blosc", "zlib"}) {
        SCOPED_TRACE(lib);
        const std::string bytes =
            gunzipFile(test::dataPath(std::string("h5/checksum_") + lib + ".h5.gz"));
        const std::string path = dir.file(std::string(lib) + ".h5");
        writeBytes(path, bytes);
        {
            const Frame df = HDFStore(path, HDFStore::Mode::Read).get("df");
            ASSERT_EQ(df.rowCount(), 1000u);
            for (size_t i = 0; i < df.rowCount(); ++i) {
                ASSERT_EQ(df.columnAt(0).f64()[i], 0.5 * double(i));
                ASSERT_EQ(df.columnAt(1).i64()[i], int64_t(i) * 3);
                ASSERT_EQ(df.iat(i, 2), Value("r" + std::to_string(i % 7)));
            }
        }
        // One byte of the float block's stored chunk changed.
        haddr_t address = HADDR_UNDEF;
        {
            const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
            ASSERT_GE(file, 0);
            const hid_t set = H5Dopen2(file, "/df/block0_values", H5P_DEFAULT);
            ASSERT_GE(set, 0);
            hsize_t offset[2] = {0, 0}, size = 0;
            unsigned mask = 0;
            ASSERT_GE(H5Dget_chunk_info_by_coord(set, offset, &mask, &address, &size), 0);
            H5Dclose(set);
            H5Fclose(file);
        }
        std::string damaged = bytes;
        ASSERT_LT(address + 8, damaged.size());
        damaged[size_t(address) + 8] ^= 0x10;
        writeBytes(path, damaged);
        try {
            HDFStore(path, HDFStore::Mode::Read).get("df");
            ADD_FAILURE() << "a damaged chunk was read";
        } catch (const Error &e) {
            EXPECT_NE(std::string(e.what()).find("block0_values"), std::string::npos) << e.what();
        }
    }
}

// The fixture was written by pandas (tools/oracles/h5_store.py); pandas' own reading is the
// reference.
TEST(HDFStorePandasFiles, readsWhatPandasWrote)
{
    const std::string image = gunzipFile(test::dataPath("h5/pandas_store.h5.gz"));
    const auto expected =
        nlohmann::json::parse(test::readFile(test::dataPath("h5/pandas_store.json")));
    HDFStore store = HDFStore::fromImage(image.data(), image.size());
    std::vector<std::string> keys = expected["keys"].get<std::vector<std::string>>();
    EXPECT_EQ(store.keys(), keys);
    for (const std::string key : {"mixed/df", "mixed/dfinfo", "intindex", "empty"}) {
        SCOPED_TRACE(key);
        expectFrameMatchesJson(store.get(key), expected[key]);
    }
    Frame chunks = store.get("chunks");
    ASSERT_EQ(chunks.rowCount(), expected["chunks"]["shape"][0].get<size_t>());
    for (size_t i = 0; i < chunks.rowCount(); ++i) {
        ASSERT_EQ(chunks.columnAt(0).f64()[i], 0.5 * double(i));
        ASSERT_EQ(chunks.columnAt(1).i64()[i], int64_t(i) * 3);
        ASSERT_EQ(chunks.columnAt(2).f64()[i], -0.25 * double(i));
    }

    const Group root = store.root();
    EXPECT_EQ(root.attribute("orvlog"), Value("# log\nµ line"));
    EXPECT_EQ(root.attribute("version"), Value("0.1.0"));
    EXPECT_EQ(root.attribute("sheetlist"), Value(ValueList{Value("mixed"), Value("other")}));
    EXPECT_EQ(root.attribute("count"), Value(3));
    EXPECT_EQ(root.attribute("ratio"), Value(0.1));
    EXPECT_EQ(root.attribute("flag"), Value(true));
    EXPECT_EQ(store.group("mixed").attribute("orvlog"), Value("group log"));
    const Value meta = store.storer("mixed/df").attribute("metadata");
    const ValueDict want{{"filename", Value("a.orvtb")},
                         {"model", Value()},
                         {"comments", Value("")},
                         {"n", Value(2)},
                         {"x", Value(1.5)},
                         {"nested", Value(ValueList{Value(1), Value::tuple({Value(2), Value("b")}),
                                                    Value(ValueDict{{"k", Value()}})})}};
    EXPECT_EQ(meta, Value(want));
}

// A failed save leaves the previous file as it was and no temporary beside it.
TEST(HDFStoreSave, unfinishedSaveKeepsThePreviousFile)
{
    TempDir dir;
    const std::string path = dir.file("book.orvtb");
    {
        HDFStore store(path, HDFStore::Mode::Write);
        store.put("S/df", mixedFrame());
        store.close();
    }
    try {
        HDFStore store(path, HDFStore::Mode::Write);
        store.put("other/df", Frame::fromMatrix(std::vector<double>{1, 2}, 1, 2));
        throw std::runtime_error("the caller fails half way");
    } catch (const std::runtime_error &) {
    }
    {
        HDFStore store(path, HDFStore::Mode::Write);
        store.put("third/df", mixedFrame());
        store.discard();
    }
    EXPECT_EQ(HDFStore(path, HDFStore::Mode::Read).keys(), std::vector<std::string>{"/S/df"});
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"book.orvtb"});

    HDFStore replaced(path, HDFStore::Mode::Write);
    replaced.put("new/df", mixedFrame());
    replaced.close();
    EXPECT_EQ(HDFStore(path, HDFStore::Mode::Read).keys(), std::vector<std::string>{"/new/df"});
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"book.orvtb"});

    EXPECT_THROW(HDFStore(dir.file("missing/x.orvtb"), HDFStore::Mode::Write), Error);
}

// A save whose temporary cannot be created names the file the user chose and the cause, not
// the temporary beside it.
TEST(HDFStoreSave, aTemporaryThatCannotBeMadeNamesTheChosenFile)
{
    // No process, root included, creates a file in /proc; the folder itself exists.
    const std::string path = "/proc/model.orvmd";
    try {
        HDFStore store(path, HDFStore::Mode::Write);
        FAIL() << "a save into /proc was taken";
    } catch (const Error &e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("'" + path + "'"), std::string::npos) << message;
        EXPECT_EQ(message.find(".tmp-"), std::string::npos) << message;
        EXPECT_NE(message.find("open failed: "), std::string::npos) << message;
    }
}

// Frames coded ahead of their put() make the file put() writes without: taken in or out of
// their order, dropped, never put, or announced from another source (whose chunks must not
// stand in for the frame's own) or with a reader that fails.
TEST(HDFStoreSave, framesCodedAheadWriteTheSameFile)
{
    TempDir dir;
    constexpr size_t n = 70001; // several chunks, the last one partial
    std::vector<std::vector<double>> cells(6, std::vector<double>(n));
    for (size_t c = 0; c < cells.size(); ++c)
        for (size_t i = 0; i < n; ++i)
            cells[c][i] = std::sin(double(i) * 0.001 * double(c + 1)) * double(i);
    auto table = [&cells](size_t a, size_t b) {
        return StreamedFrame{Index::range(2), n,
                             [&cells, a, b](size_t col, size_t first, std::span<double> out) {
                                 const std::vector<double> &from = cells[col == 0 ? a : b];
                                 std::memcpy(out.data(), from.data() + first,
                                             out.size() * sizeof(double));
                             },
                             &cells[a]};
    };
    const std::vector<std::pair<std::string, StreamedFrame>> frames = {
        {"fig/ax0/line0/xydata", table(0, 1)},
        {"fig/ax0/line1/xydata", table(2, 3)},
        {"fig/ax1/line0/xydata", table(4, 5)}};
    auto save = [&](const std::string &path, const std::function<void(HDFStore &)> &announce) {
        HDFStore store(path, HDFStore::Mode::Write);
        announce(store);
        for (const auto &[key, frame] : frames) {
            store.put(key, frame);
            store.storer(key).setAttribute("after", Value(key));
        }
        store.close();
        return test::readFile(path);
    };
    const uint32_t from = test::unixSeconds() - 2;
    const std::string plain = save(dir.file("plain.h5"), [](HDFStore &) {});

    StreamedFrame failing = table(0, 1);
    failing.read = [](size_t, size_t, std::span<double>) {
        throw std::runtime_error("the reader fails");
    };
    struct Case {
        const char *name;
        std::function<void(HDFStore &)> announce;
    };
    const std::vector<Case> cases = {
        {"in order",
         [&](HDFStore &s) {
             for (const auto &[key, frame] : frames)
                 s.codeAhead(key, frame);
         }},
        {"out of order",
         [&](HDFStore &s) {
             for (size_t i : {2, 0, 1})
                 s.codeAhead(frames[i].first, frames[i].second);
         }},
        {"dropped",
         [&](HDFStore &s) {
             for (const auto &[key, frame] : frames)
                 s.codeAhead(key, frame);
             s.dropAhead();
         }},
        {"never put", [&](HDFStore &s) { s.codeAhead("fig/ax2/line0/xydata", table(4, 5)); }},
        {"another source",
         [&](HDFStore &s) {
             s.codeAhead(frames[0].first, table(2, 3));
             s.codeAhead(frames[1].first, table(4, 5));
         }},
        {"failing reader", [&](HDFStore &s) { s.codeAhead(frames[0].first, failing); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".h5");
        const std::string bytes = save(path, c.announce);
        EXPECT_TRUE(test::sameButTimes(bytes, plain, from, test::unixSeconds() + 2));
        HDFStore back(path, HDFStore::Mode::Read);
        const Frame f = back.get(frames[1].first);
        ASSERT_EQ(f.rowCount(), n);
        EXPECT_EQ(std::memcmp(f.columnAt(1).f64().data(), cells[3].data(), n * sizeof(double)), 0);
    }
}

// A save that runs out of room (a full disk, the file-size limit) throws and keeps the old
// file, and leaves HDF5 nothing to close: a file it was left to close at exit crashed there.
TEST(HDFStoreSave, saveThatRunsOutOfRoomFailsCleanlyToTheEnd)
{
    TempDir dir;
    const std::string path = dir.file("book.orvtb");
    {
        HDFStore store(path, HDFStore::Mode::Write);
        store.put("S/df", Frame::fromMatrix(std::vector<double>{1, 2}, 1, 2));
        store.close();
    }
    // Values blosc cannot shrink, so the file outgrows the limit.
    std::vector<double> noise(size_t(1) << 20);
    uint64_t x = 88172645463325252ULL;
    for (double &v : noise) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        v = double(x >> 11);
    }
    const Frame big = Frame::fromMatrix(noise, noise.size() / 4, 4);
    // The failed write surfaces at a later write or at the close, whichever comes first: a
    // save through HDFStore::save names the file and that write alike.
    const struct {
        const char *route;
        std::function<void()> save;
        std::function<bool(const std::string &)> named;
    } cases[] = {
        {"close",
         [&] {
             HDFStore store(path, HDFStore::Mode::Write);
             store.put("big/df", big);
             store.close();
         },
         [](const std::string &m) { return m.find("File too large") != std::string::npos; }},
        {"save", [&] { HDFStore::save(path, [&](HDFStore &store) { store.put("big/df", big); }); },
         [&](const std::string &m) {
             return m == "could not save '" + path + "': write failed: File too large";
         }},
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.route);
        // In a child process: the limit and HDF5's exit handlers must not reach this one.
        auto failingSave = [&] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{size_t(1) << 20, size_t(1) << 20};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            bool threw = false;
            try {
                c.save();
            } catch (const Error &e) {
                threw = c.named(e.what());
            }
            const ssize_t open = H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL);
            std::exit(threw && open == 0 ? 0 : 3);
        };
        EXPECT_EXIT(failingSave(), ::testing::ExitedWithCode(0), "");
    }
    EXPECT_EQ(HDFStore(path, HDFStore::Mode::Read).keys(), std::vector<std::string>{"/S/df"});
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"book.orvtb"});
}

// pandas' uint64 columns and labels read as int64 while they fit, and are refused naming the
// column or index past it, never clipped to 2**63 - 1 (tools/oracles/h5_uint64.py).
TEST(HDFStorePandasFiles, uint64PastInt64IsRefusedNotClipped)
{
    TempDir dir;
    const std::string path = dir.file("uint64.h5");
    writeBytes(path, gunzipFile(test::dataPath("h5/uint64.h5.gz")));
    HDFStore store(path, HDFStore::Mode::Read);
    const Frame fits = store.get("fits/df");
    EXPECT_EQ(std::vector<int64_t>(fits.columnAt(0).i64().begin(), fits.columnAt(0).i64().end()),
              (std::vector<int64_t>{0, 7, std::numeric_limits<int64_t>::max()}));
    const struct {
        const char *key;
        const char *message;
    } refused[] = {
        {"big/df", "the uint64 column 'u' holds 9223372036854775808"},
        {"labels/df", "holds the uint64 label 18446744073709551615"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.key);
        try {
            store.get(c.key);
            ADD_FAILURE() << "read";
        } catch (const Error &e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Foreign and damaged input is refused with Error, never a crash or another exception.
TEST(HDFStoreDamage, refusesForeignAndDamagedFiles)
{
    TempDir dir;
    const std::string path = dir.file("good.h5");
    {
        HDFStore store(path, HDFStore::Mode::Write);
        store.put("S/df", mixedFrame());
        store.root().setAttribute("sheetlist", Value(ValueList{Value("S")}));
        store.close();
    }
    const std::string good = test::readFile(path);

    const std::string notHdf5 = "PK\x03\x04 this is no HDF5 file at all";
    EXPECT_THROW(HDFStore::fromImage(notHdf5.data(), notHdf5.size()), Error);
    writeBytes(dir.file("text.h5"), notHdf5);
    EXPECT_THROW(HDFStore(dir.file("text.h5"), HDFStore::Mode::Read), Error);
    EXPECT_THROW(HDFStore(dir.file("absent.h5"), HDFStore::Mode::Read), Error);
    // A file on disk gets the same superblock check as an image.
    writeBytes(dir.file("driver.h5"),
               test::readFile(test::dataPath("h5/seeds/driver-information-past-the-end.h5")));
    try {
        HDFStore(dir.file("driver.h5"), HDFStore::Mode::Read);
        ADD_FAILURE() << "a superblock whose driver information runs past the end was read";
    } catch (const Error &e) {
        EXPECT_NE(std::string(e.what()).find("driver information runs past the end"),
                  std::string::npos)
            << e.what();
    }
    {
        HDFStore store = HDFStore::fromImage(good.data(), good.size());
        EXPECT_THROW(store.get("nothing/df"), Error);
        EXPECT_THROW(store.get("S"), Error); // a plain group, not a frame
        EXPECT_THROW(store.get("S/df/axis0"), Error);
    }
    // Truncations and byte flips across the whole file: each read either works or says why.
    size_t refused = 0, read = 0;
    auto probe = [&](const std::string &bytes) {
        try {
            HDFStore store = HDFStore::fromImage(bytes.data(), bytes.size());
            for (const std::string &key : store.keys()) {
                store.getColumns(key);
                store.get(key);
            }
            store.root().attribute("sheetlist");
            ++read;
        } catch (const Error &) {
            ++refused;
        }
    };
    for (size_t cut : {size_t(0), size_t(8), size_t(100), good.size() / 2, good.size() - 1})
        probe(good.substr(0, cut));
    for (size_t pos = 0; pos < good.size(); pos += 97) {
        std::string bad = good;
        bad[pos] = char(bad[pos] ^ 0x5a);
        probe(bad);
    }
    EXPECT_GT(refused, 0u);
    EXPECT_GT(read, 0u);
}

namespace {

// Opens a written store with HDF5 itself to damage it the way a foreign writer could.
void withRawFile(const std::string &path, const std::function<void(hid_t)> &edit)
{
    const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    ASSERT_GE(file, 0);
    edit(file);
    ASSERT_GE(H5Fclose(file), 0);
}

void replaceDataset(hid_t file, const char *path, const std::vector<hsize_t> &dims)
{
    ASSERT_GE(H5Ldelete(file, path, H5P_DEFAULT), 0);
    const hid_t space = H5Screate_simple(int(dims.size()), dims.data(), nullptr);
    const hid_t ds =
        H5Dcreate2(file, path, H5T_IEEE_F64LE, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    ASSERT_GE(ds, 0);
    H5Dclose(ds);
    H5Sclose(space);
}

void setAsciiAttribute(hid_t file, const char *node, const char *name, const std::string &text)
{
    const hid_t obj = H5Oopen(file, node, H5P_DEFAULT);
    const hid_t type = H5Tcopy(H5T_C_S1);
    H5Tset_size(type, text.size());
    const hid_t space = H5Screate(H5S_SCALAR);
    if (H5Aexists(obj, name) > 0)
        H5Adelete(obj, name);
    const hid_t attr = H5Acreate2(obj, name, type, space, H5P_DEFAULT, H5P_DEFAULT);
    ASSERT_GE(attr, 0);
    ASSERT_GE(H5Awrite(attr, type, text.data()), 0);
    H5Aclose(attr);
    H5Sclose(space);
    H5Tclose(type);
    H5Oclose(obj);
}

// The object block as a one-row VLArray holding `row`, as PyTables' ObjectAtom stores it.
void replaceObjectRow(hid_t file, const char *path, const std::string &row)
{
    ASSERT_GE(H5Ldelete(file, path, H5P_DEFAULT), 0);
    const hid_t type = H5Tvlen_create(H5T_NATIVE_UINT8);
    const hsize_t one[1] = {1};
    const hid_t space = H5Screate_simple(1, one, nullptr);
    const hid_t ds = H5Dcreate2(file, path, type, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    ASSERT_GE(ds, 0);
    hvl_t data{row.size(), const_cast<char *>(row.data())};
    ASSERT_GE(H5Dwrite(ds, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, &data), 0);
    H5Dclose(ds);
    H5Sclose(space);
    H5Tclose(type);
}

// A pickle (protocol 0) that would run a shell command if a general unpickler read it.
const std::string kForeignPickle = "cos\nsystem\n(S'echo hi'\ntR.";

} // namespace

// Reading the columns alone still refuses row labels of the wrong shape or type, and row
// labels of another length than the columns.
TEST(HDFStoreDamage, columnsAloneCheckTheRowLabels)
{
    TempDir dir;
    const std::string path = dir.file("rows.h5");
    auto write = [&] {
        HDFStore store(path, HDFStore::Mode::Write);
        store.put("df", mixedFrame());
        store.close();
    };
    auto refused = [&](const std::string &part) {
        try {
            HDFStore(path, HDFStore::Mode::Read).getColumns("df");
            ADD_FAILURE() << "read";
        } catch (const Error &e) {
            EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        }
    };
    write();
    withRawFile(path, [](hid_t f) { replaceDataset(f, "/df/axis1", {5, 2}); });
    withRawFile(path, [](hid_t f) { setAsciiAttribute(f, "/df/axis1", "kind", "integer"); });
    refused("'/df/axis1' does not hold one-dimensional integer labels");
    write();
    withRawFile(path, [](hid_t f) { replaceDataset(f, "/df/axis1", {4}); });
    withRawFile(path, [](hid_t f) { setAsciiAttribute(f, "/df/axis1", "kind", "float"); });
    refused("does not match its");
}

// Each kind of damage is refused with a message that says what is wrong and where.
TEST(HDFStoreDamage, messagesNameTheDamage)
{
    TempDir dir;
    const std::string path = dir.file("good.h5");
    {
        HDFStore store(path, HDFStore::Mode::Write);
        store.put("S/df", Frame({Column::float64({1, 2, 3}),
                                 Column::object({Value("a"), Value(), Value("c")})},
                                Index::texts({"A", "B"})));
        store.storer("S/df").setAttribute("metadata", Value(ValueDict{{"model", Value()}}));
        store.close();
    }
    const std::string good = test::readFile(path);
    struct Case {
        const char *name;
        std::function<void(const std::string &file)> damage;
        // What reading does: open, read the frame, or read the attribute.
        enum { Open, Frame, Attribute } step;
        std::vector<std::string> message; // parts the message must contain
    };
    const std::vector<Case> cases = {
        {"truncated",
         [&](const std::string &f) { writeBytes(f, good.substr(0, good.size() * 2 / 3)); },
         Case::Open,
         {"case.h5", "truncated"}},
        {"empty file",
         [&](const std::string &f) { writeBytes(f, ""); },
         Case::Open,
         {"is not an HDF5 file"}},
        {"wrong signature",
         [&](const std::string &f) {
             std::string bad = good;
             bad[1] = 'X';
             writeBytes(f, bad);
         },
         Case::Open,
         {"is not an HDF5 file"}},
        {"block of wrong shape",
         [&](const std::string &f) {
             writeBytes(f, good);
             withRawFile(f, [](hid_t file) {
                 replaceDataset(file, "/S/df/block0_values", {4, 1});
             });
         },
         Case::Frame,
         {"/S/df/block0_values", "does not match its 1 items and 3 rows"}},
        {"row labels of wrong rank",
         [&](const std::string &f) {
             writeBytes(f, good);
             withRawFile(f, [](hid_t file) { replaceDataset(file, "/S/df/axis1", {3, 2}); });
         },
         Case::Frame,
         {"/S/df/axis1"}},
        {"refused pickle in an attribute",
         [&](const std::string &f) {
             writeBytes(f, good);
             withRawFile(f, [](hid_t file) {
                 setAsciiAttribute(file, "/S/df", "metadata", kForeignPickle);
             });
         },
         Case::Attribute,
         {"metadata", "/S/df", "refuses", "os.system"}},
        {"attribute name without its end",
         [&](const std::string &f) {
             std::string bad = good;
             const size_t at = bad.find(std::string("metadata\0", 9));
             ASSERT_NE(at, std::string::npos);
             bad[at + 8] = 'X';
             writeBytes(f, bad);
         },
         Case::Attribute,
         {"/S/df", "damaged attribute"}},
        {"refused pickle in an object block",
         [&](const std::string &f) {
             writeBytes(f, good);
             withRawFile(f, [](hid_t file) {
                 replaceObjectRow(file, "/S/df/block1_values", kForeignPickle);
             });
         },
         Case::Frame,
         {"/S/df/block1_values", "os.system"}},
        {"object block that is no pickle",
         [&](const std::string &f) {
             writeBytes(f, good);
             withRawFile(f, [](hid_t file) {
                 replaceObjectRow(file, "/S/df/block1_values", "not a pickle");
             });
         },
         Case::Frame,
         {"/S/df/block1_values", "not a pickle"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.file(std::string("case.h5"));
        c.damage(file);
        std::string message;
        try {
            HDFStore store(file, HDFStore::Mode::Read);
            if (c.step == Case::Frame)
                store.get("S/df");
            else if (c.step == Case::Attribute)
                store.storer("S/df").attribute("metadata");
        } catch (const Error &e) {
            message = e.what();
        }
        ASSERT_FALSE(message.empty()) << "read without complaint";
        for (const std::string &part : c.message)
            EXPECT_NE(message.find(part), std::string::npos) << message;
    }
}

// Files the fuzzer found to crash or exhaust HDF5 1.10 or this reader: each is now refused with
// the damage named, before HDF5 decodes it or anything is allocated for it.
TEST(HDFStoreDamage, filesThatBrokeTheReaderAreRefused)
{
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"huge-header-chunk.h5", "damaged object header"},
        {"unterminated-attribute-name.h5", "damaged attribute"},
        {"undecodable-attribute.h5", "damaged"},
        {"oversized-attribute-value.h5", "damaged attribute"},
        {"huge-label-count.h5", "more than the file can hold"},
        {"zero-chunk-dimension.h5", "damaged storage layout"},
        {"chunk-size-past-index.h5", "is not a pickle this store reads"},
        {"shared-attribute-message.h5", "shared attribute message"},
        {"heap-free-list-loop.h5", "damaged group table"},
        {"chunk-shape-past-stored-size.h5", "chunk shape that disagrees with its dataspace"},
        {"compact-row-past-stored-bytes.h5", "stored bytes that disagree with its shape"},
        {"contiguous-size-past-its-shape.h5", "stored bytes that disagree with its shape"},
        {"chunk-shape-past-its-array.h5", "more than its array holds"},
        {"rows-claimed-by-every-array.h5", "more than the file can hold"},
        {"row-chunk-past-its-rows.h5", "damaged chunk layout"},
        {"driver-information-past-the-end.h5", "driver information runs past the end"},
        {"end-past-the-file.h5", "is truncated"},
        {"huge-root-header-chunk.h5", "damaged root group header"},
    };
    for (const auto &[name, expected] : cases) {
        SCOPED_TRACE(name);
        const std::string bytes = test::readFile(test::dataPath(std::string("h5/seeds/") + name));
        std::vector<std::string> messages;
        auto attempt = [&](const std::function<void()> &read) {
            try {
                read();
            } catch (const Error &e) {
                messages.push_back(e.what());
            }
        };
        attempt([&] {
            HDFStore store = HDFStore::fromImage(bytes.data(), bytes.size());
            attempt([&] { store.root().attributeNames(); });
            for (const std::string &key : store.keys())
                attempt([&] { store.get(key); });
        });
        bool named = false;
        for (const std::string &m : messages)
            named = named || m.find(expected) != std::string::npos;
        EXPECT_TRUE(named) << ::testing::PrintToString(messages);
    }
}

// Unlinking names from an old-style group leaves free blocks in its table of names; the
// group check follows that free list and must accept it.
TEST(HDFStoreDamage, groupsWithFreedNamesAreRead)
{
    TempDir dir;
    const std::string path = dir.file("freed.h5");
    const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    ASSERT_GE(file, 0);
    // 400 names need a B-tree of two levels; unlinking every third leaves free blocks listed
    // out of address order.
    std::vector<std::string> kept;
    for (int i = 0; i < 400; ++i) {
        const std::string name = "group_" + std::to_string(i);
        H5Gclose(H5Gcreate2(file, name.c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    }
    for (int i = 0; i < 400; ++i) {
        const std::string name = "group_" + std::to_string(i);
        if (i % 3 == 1)
            ASSERT_GE(H5Ldelete(file, name.c_str(), H5P_DEFAULT), 0);
        else
            kept.push_back(name);
    }
    H5Fclose(file);

    HDFStore store(path, HDFStore::Mode::Read);
    std::vector<std::string> children = store.root().children();
    std::sort(children.begin(), children.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(children, kept);
    EXPECT_TRUE(store.root().hasChild(kept.front()));
}

// A damaged attribute refuses the attributes of its node alone: the node's children are still
// listed and read (HDF5 decodes an attribute message only when asked for attributes).
TEST(HDFStoreDamage, aDamagedAttributeLeavesItsChildrenReadable)
{
    TempDir dir;
    const std::string path = dir.file("attr.h5");
    const Frame frame({Column::float64({1, 2, 3})}, Index::texts({"x"}));
    {
        HDFStore store(path, HDFStore::Mode::Write);
        store.root().setAttribute("spoilt", Value("a note"));
        store.put("A/df", frame);
        store.put("B/df", frame);
        store.close();
    }
    std::string bytes = test::readFile(path);
    const size_t at = bytes.find(std::string("spoilt\0", 7));
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes[at - 8], '\x01'); // an attribute message of version 1, its name at 8
    bytes[at - 8] = '\x09';
    writeBytes(path, bytes);

    HDFStore store(path, HDFStore::Mode::Read);
    const Group root = store.root();
    for (const auto &read : std::vector<std::function<void()>>{
             [&] { root.attribute("spoilt"); }, [&] { root.hasAttribute("version"); },
             [&] { root.attributeNames(); }}) {
        try {
            read();
            ADD_FAILURE() << "a damaged header's attributes were read";
        } catch (const Error &e) {
            EXPECT_NE(std::string(e.what()).find("'/' has a damaged attribute"), std::string::npos)
                << e.what();
        }
    }
    EXPECT_EQ(root.children(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(root.isGroup("B"));
    expectFramesIdentical(store.get("B/df"), frame);
}

// The header check accepts every header layout HDF5 itself writes: version 1 and 2 headers,
// attributes in the header or in dense storage, continuation chunks, tracked creation order.
TEST(HDFStoreAttributes, headersOfEveryLayoutAreRead)
{
    TempDir dir;
    struct Case {
        const char *name;
        bool latest;
        int attributes;
        bool trackOrder;
    };
    const std::vector<Case> cases = {
        {"v1 few", false, 3, false},    {"v1 many", false, 40, false},
        {"v2 compact", true, 5, false}, {"v2 dense", true, 40, false},
        {"v2 ordered", true, 5, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("layout.h5");
        const hid_t fapl = H5Pcreate(H5P_FILE_ACCESS);
        if (c.latest)
            H5Pset_libver_bounds(fapl, H5F_LIBVER_LATEST, H5F_LIBVER_LATEST);
        const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, fapl);
        ASSERT_GE(file, 0);
        const hid_t gcpl = H5Pcreate(H5P_GROUP_CREATE);
        if (c.trackOrder)
            H5Pset_attr_creation_order(gcpl, H5P_CRT_ORDER_TRACKED | H5P_CRT_ORDER_INDEXED);
        const hid_t group = H5Gcreate2(file, "g", H5P_DEFAULT, gcpl, H5P_DEFAULT);
        std::vector<std::string> names;
        for (int i = 0; i < c.attributes; ++i) {
            names.push_back("attribute_" + std::to_string(i));
            // Values of several sizes so that version 1 headers grow continuation chunks.
            const std::string text(size_t(10 + 37 * i), char('a' + i % 26));
            const hid_t type = H5Tcopy(H5T_C_S1);
            H5Tset_size(type, text.size());
            const hid_t space = H5Screate(H5S_SCALAR);
            const hid_t attr =
                H5Acreate2(group, names.back().c_str(), type, space, H5P_DEFAULT, H5P_DEFAULT);
            ASSERT_GE(H5Awrite(attr, type, text.data()), 0);
            H5Aclose(attr);
            H5Sclose(space);
            H5Tclose(type);
        }
        H5Gclose(group);
        H5Pclose(gcpl);
        H5Fclose(file);
        H5Pclose(fapl);
        std::sort(names.begin(), names.end());

        HDFStore store(path, HDFStore::Mode::Read);
        const Group g = store.group("g");
        EXPECT_EQ(g.attributeNames(), names);
        for (int i = 0; i < c.attributes; ++i)
            EXPECT_EQ(g.attribute("attribute_" + std::to_string(i)),
                      Value::bytes(std::string(size_t(10 + 37 * i), char('a' + i % 26))));
    }
}

// Attributes of every datatype class HDF5 writes pass the header check, in the old and the
// newest encodings; counts and lengths inside a type that run past its message are refused
// before HDF5 decodes them (it copies enum values, opaque tags and member names as claimed).
TEST(HDFStoreAttributes, datatypesOfEveryClassAreCheckedBeforeHdf5DecodesThem)
{
    TempDir dir;
    const std::string path = dir.file("types.h5");
    // The type headers sought below: class and version, three bytes of class bits, the size.
    auto typeHeader = [](unsigned typeClass, unsigned version, unsigned bits, unsigned size) {
        const char h[8] = {char(typeClass | version << 4),
                           char(bits & 0xff),
                           char(bits >> 8 & 0xff),
                           0,
                           char(size),
                           char(size >> 8),
                           0,
                           0};
        return std::string(h, 8);
    };
    for (const bool latest : {false, true}) {
        SCOPED_TRACE(latest ? "newest encodings" : "old encodings");
        const hid_t fapl = H5Pcreate(H5P_FILE_ACCESS);
        if (latest)
            H5Pset_libver_bounds(fapl, H5F_LIBVER_LATEST, H5F_LIBVER_LATEST);
        const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, fapl);
        ASSERT_GE(file, 0);
        const hid_t group = H5Gcreate2(file, "g", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
        const hid_t scalar = H5Screate(H5S_SCALAR);
        auto attach = [&](const char *name, hid_t type, const void *value) {
            const hid_t attr = H5Acreate2(group, name, type, scalar, H5P_DEFAULT, H5P_DEFAULT);
            ASSERT_GE(attr, 0) << name;
            ASSERT_GE(H5Awrite(attr, type, value), 0) << name;
            H5Aclose(attr);
        };
        const hid_t enumType = H5Tenum_create(H5T_NATIVE_SHORT);
        for (short v = 0; v < 3; ++v)
            H5Tenum_insert(enumType, std::string("member_" + std::to_string(v)).c_str(), &v);
        const short enumValue = 2;
        attach("an_enum", enumType, &enumValue);
        const hid_t opaque = H5Tcreate(H5T_OPAQUE, 6);
        H5Tset_tag(opaque, "six bytes of tag");
        attach("an_opaque", opaque, "abcdef");
        const hsize_t three = 3;
        const hid_t array = H5Tarray_create2(H5T_NATIVE_DOUBLE, 1, &three);
        const double triple[3] = {1, 2, 3};
        attach("an_array", array, triple);
        const hid_t text = H5Tcopy(H5T_C_S1);
        H5Tset_size(text, H5T_VARIABLE);
        const char *word = "word";
        attach("a_text", text, &word);
        struct Pair {
            int32_t count;
            double values[3];
        };
        const hid_t compound = H5Tcreate(H5T_COMPOUND, sizeof(Pair));
        H5Tinsert(compound, "count_of_things", HOFFSET(Pair, count), H5T_NATIVE_INT32);
        H5Tinsert(compound, "values", HOFFSET(Pair, values), array);
        const Pair pair{7, {4, 5, 6}};
        attach("a_compound", compound, &pair);
        for (hid_t t : {enumType, opaque, array, text, compound})
            H5Tclose(t);
        H5Sclose(scalar);
        H5Gclose(group);
        H5Fclose(file);
        H5Pclose(fapl);

        const std::string image = test::readFile(path);
        {
            const std::vector<std::string> expected = {"a_compound", "a_text", "an_array",
                                                       "an_enum", "an_opaque"};
            HDFStore store = HDFStore::fromImage(image.data(), image.size());
            EXPECT_EQ(store.group("g").attributeNames(), expected);
            for (const std::string &name : expected)
                EXPECT_TRUE(store.group("g").hasAttribute(name)) << name;
        }
        const unsigned version = latest ? 3 : 1;
        struct Damage {
            const char *what;
            std::string header; // where the type starts in the image
            size_t at;          // the byte changed, from the type's start
            char to;
        };
        const std::vector<Damage> damages = {
            {"enum members past the type", typeHeader(8, version, 3, 2), 1, char(0xff)},
            {"opaque tag past the type", typeHeader(5, 1, 16, 6), 1, char(0xf8)},
            {"compound members past the type", typeHeader(6, latest ? 3 : 2, 2, sizeof(Pair)), 1,
             char(0x7f)},
            {"array of more than 32 dimensions", typeHeader(10, latest ? 3 : 2, 0, 24), 8,
             char(40)},
        };
        for (const Damage &d : damages) {
            SCOPED_TRACE(d.what);
            const size_t found = image.find(d.header);
            ASSERT_NE(found, std::string::npos);
            std::string damaged = image;
            damaged[found + d.at] = d.to;
            std::string message;
            try {
                HDFStore store = HDFStore::fromImage(damaged.data(), damaged.size());
                store.group("g").attributeNames();
            } catch (const Error &e) {
                message = e.what();
            }
            EXPECT_NE(message.find("damaged attribute"), std::string::npos) << message;
        }
    }
}

// Arrays HDF5 decodes itself (no filter or one other than blosc) are handed over in slabs of
// rows; every element arrives once in its place, wide rows and chunks across slabs included.
TEST(HDFStoreRead, arraysWithoutBloscComeBackWhole)
{
    TempDir dir;
    struct Case {
        const char *name;
        std::vector<hsize_t> dims, chunk; // chunk empty: contiguous
        bool deflate;
    };
    const std::vector<Case> cases = {
        {"contiguous", {1100003, 2}, {}, false},
        {"chunked", {1100003, 2}, {4099, 2}, false},
        {"deflate", {1100003, 2}, {1000, 2}, true},
        {"wide rows", {2, 1100003}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("plain.h5");
        const size_t n = size_t(c.dims[0] * c.dims[1]);
        std::vector<int64_t> values(n);
        for (size_t i = 0; i < n; ++i)
            values[i] = int64_t(i);
        const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
        ASSERT_GE(file, 0);
        const hid_t space = H5Screate_simple(2, c.dims.data(), nullptr);
        const hid_t dcpl = H5Pcreate(H5P_DATASET_CREATE);
        if (!c.chunk.empty())
            H5Pset_chunk(dcpl, 2, c.chunk.data());
        if (c.deflate)
            H5Pset_deflate(dcpl, 1);
        const hid_t ds =
            H5Dcreate2(file, "x", H5T_STD_I64LE, space, H5P_DEFAULT, dcpl, H5P_DEFAULT);
        ASSERT_GE(H5Dwrite(ds, H5T_NATIVE_INT64, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()), 0);
        H5Dclose(ds);
        H5Pclose(dcpl);
        H5Sclose(space);
        H5Fclose(file);

        HDFStore store(path, HDFStore::Mode::Read);
        std::vector<int64_t> seen(n, -1);
        readChunks(store.root().dataset("x"), H5T_NATIVE_INT64, sizeof(int64_t), uint64_t(1) << 30,
                   [&](const ChunkRegion &r, const char *chunk) {
                       for (hsize_t a = 0; a < r.count[0]; ++a)
                           std::memcpy(&seen[size_t((r.offset[0] + a) * c.dims[1] + r.offset[1])],
                                       chunk + a * r.chunkDims[1] * sizeof(int64_t),
                                       size_t(r.count[1]) * sizeof(int64_t));
                   });
        EXPECT_TRUE(seen == values);
    }
}

// A series comes back as it was put, whatever its dtype and labels; get() reads it as pandas'
// to_frame() does, and the one-column frames of earlier files read as series.
TEST(HDFStoreSeries, roundTripsAndReadsEarlierFrames)
{
    TempDir dir;
    const std::string path = dir.file("s.h5");
    const std::vector<std::pair<std::string, frame::Series>> cases = {
        {"a/xdata", frame::Series(frame::Column::float64({1.5, -2, 3}))},
        {"b", frame::Series(frame::Column::object({Value("x"), Value(), Value("电流")}),
                            Value("wedge"))},
        {"c", frame::Series(frame::Column::int64({7, -1}), frame::Index::texts({"p", "q"}))},
        {"d", frame::Series(frame::Column::boolean({0, 1}))},
        {"e", frame::Series(frame::Column::datetime64({0, frame::NaT}), Value(4))},
        {"f", frame::Series(frame::Column::float64({}))},
        {"g", frame::Series(frame::Column::object({}))},
        {"h", frame::Series(frame::Column::categorical(
                  frame::Column::object({Value("u"), Value("v"), Value("u")})))},
    };
    {
        HDFStore store(path, HDFStore::Mode::Write);
        for (const auto &[key, s] : cases)
            store.put(key, s);
        store.put("old", frame::Frame({frame::Column::float64({4, 5})}, frame::Index::range(1)));
        store.put("wide", frame::Frame::fromMatrix(std::vector<double>{1, 2, 3, 4}, 2, 2));
        store.close();
    }
    HDFStore store(path, HDFStore::Mode::Read);
    for (const auto &[key, s] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(store.storer(key).textAttribute("pandas_type"), "series");
        const frame::Series back = store.getSeries(key);
        const frame::Column want =
            key == "h" ? frame::Column::object({Value("u"), Value("v"), Value("u")}) : s.column();
        EXPECT_EQ(back.dtype(), want.dtype());
        EXPECT_EQ(back.column().values(), want.values());
        EXPECT_EQ(back.index().values(), s.index().values());
        EXPECT_EQ(back.name(), s.name());
        const frame::Frame f = store.get(key);
        ASSERT_EQ(f.columnCount(), 1u);
        EXPECT_EQ(f.columns().at(0), s.name().isNone() ? Value(0) : s.name());
        EXPECT_EQ(f.columnAt(0).values(), want.values());
    }
    const frame::Series old = store.getSeries("old");
    EXPECT_EQ(old.column().toDoubles(), (std::vector<double>{4, 5}));
    EXPECT_EQ(old.index().size(), 2u);
    try {
        store.getSeries("wide");
        ADD_FAILURE() << "a two-column frame read as a series";
    } catch (const Error &e) {
        EXPECT_NE(std::string(e.what()).find("'/wide' holds a frame of 2 columns"),
                  std::string::npos)
            << e.what();
    }
}

namespace {

// Columns of `rows` cells with values that show any misplaced or converted cell.
Frame readAheadFrame(size_t rows, size_t cols, DType t, std::vector<std::string> labels = {})
{
    std::vector<Column> out;
    for (size_t j = 0; j < cols; ++j) {
        std::vector<double> cells(rows);
        for (size_t i = 0; i < rows; ++i)
            cells[i] = double(i) * 0.001 + double(j) * 1e6 + (i % 97 == 0 ? -0.0 : 0.0);
        if (rows > 5)
            cells[5] = j == 0 ? kNaN : -kInf;
        if (t == DType::Float64) {
            out.push_back(Column::float64(std::move(cells)));
        } else if (t == DType::Float32) {
            out.push_back(Column::float32(std::vector<float>(cells.begin(), cells.end())));
        } else {
            std::vector<int64_t> ints(rows);
            for (size_t i = 0; i < rows; ++i)
                ints[i] = int64_t(i) * 7 - int64_t(j);
            out.push_back(Column::int64(std::move(ints)));
        }
    }
    return Frame(std::move(out), labels.empty() ? Index::range(cols) : Index::texts(labels),
                 Index::range(rows));
}

} // namespace

// A frame read ahead is the frame getColumns() reads without it: float64 frames of whole-row
// chunks (rows not a whole number of chunks, 2 and 3 columns), and those it leaves to the usual
// read (float32, mixed blocks, small), absent keys, a key asked for twice, and a store closed
// with frames still unread.
TEST(HDFStoreReadAhead, framesReadAheadAreTheFramesReadPlainly)
{
    TempDir dir;
    const std::string path = dir.file("ahead.h5");
    const std::vector<std::pair<std::string, Frame>> frames = {
        {"/F/a/xydata", readAheadFrame(100'003, 2, DType::Float64)},
        {"/F/b/xydata", readAheadFrame(20'000, 3, DType::Float64, {"t", "I", "fit"})},
        {"/F/c/xydata", readAheadFrame(50'000, 2, DType::Float32)},
        {"/F/d/xydata", readAheadFrame(10, 2, DType::Float64)},
        {"/F/e/xydata", readAheadFrame(1'000'000, 2, DType::Float64)},
    };
    {
        HDFStore out(path, HDFStore::Mode::Write);
        for (const auto &[key, frame] : frames)
            out.put(key, frame);
        std::vector<Column> mixed;
        mixed.push_back(readAheadFrame(30'000, 1, DType::Float64).columnAt(0));
        mixed.push_back(readAheadFrame(30'000, 1, DType::Int64).columnAt(0));
        out.put("/F/m/xydata",
                Frame(std::move(mixed), Index::texts({"x", "n"}), Index::range(30'000)));
        out.close();
    }
    std::vector<std::string> keys = {"/F/missing/xydata", "F/a/xydata", "/F", "/F/m/xydata"};
    for (const auto &[key, frame] : frames)
        keys.push_back(key);
    const HDFStore plain(path, HDFStore::Mode::Read);
    {
        HDFStore ahead(path, HDFStore::Mode::Read);
        ahead.readAhead(keys);
        // taken in another order than announced, one of them twice
        for (const std::string key : {"/F/e/xydata", "/F/a/xydata", "/F/m/xydata", "F/a/xydata",
                                      "/F/d/xydata", "/F/c/xydata", "/F/b/xydata"}) {
            SCOPED_TRACE(key);
            expectFramesIdentical(ahead.getColumns(key), plain.getColumns(key));
        }
        EXPECT_THROW(ahead.getColumns("/F/missing/xydata"), Error);
    }
    HDFStore unread(path, HDFStore::Mode::Read);
    unread.readAhead(keys);
    unread.close();
    EXPECT_NO_THROW(HDFStore(path, HDFStore::Mode::Read).readAhead(keys));
}

// A chunk that does not decode is refused as the usual read refuses it, with its message.
TEST(HDFStoreReadAhead, aDamagedChunkIsRefusedAsWithoutReadingAhead)
{
    TempDir dir;
    const std::string path = dir.file("damaged.h5");
    {
        HDFStore out(path, HDFStore::Mode::Write);
        out.put("/L/xydata", readAheadFrame(200'000, 2, DType::Float64));
        out.close();
    }
    haddr_t address = HADDR_UNDEF;
    {
        const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
        ASSERT_GE(file, 0);
        const hid_t set = H5Dopen2(file, "/L/xydata/block0_values", H5P_DEFAULT);
        ASSERT_GE(set, 0);
        hsize_t offset[2] = {65'536, 0}, size = 0;
        unsigned mask = 0;
        ASSERT_GE(H5Dget_chunk_info_by_coord(set, offset, &mask, &address, &size), 0);
        H5Dclose(set);
        H5Fclose(file);
    }
    std::string bytes = gunzipFile(path);
    bytes[size_t(address) + 4] ^= 0x40; // the decoded size blosc's header claims
    writeBytes(path, bytes);
    std::string plainError, aheadError;
    try {
        HDFStore(path, HDFStore::Mode::Read).getColumns("/L/xydata");
    } catch (const Error &e) {
        plainError = e.what();
    }
    try {
        HDFStore store(path, HDFStore::Mode::Read);
        store.readAhead({"/L/xydata"});
        store.getColumns("/L/xydata");
    } catch (const Error &e) {
        aheadError = e.what();
    }
    EXPECT_NE(plainError.find("damaged compressed chunk"), std::string::npos) << plainError;
    EXPECT_EQ(aheadError, plainError);
}
