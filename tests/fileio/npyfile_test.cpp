#include "fileio/npyfile.h"

#include "fileio/fileiotestutil.h"

#include <nlohmann/json.hpp>

using namespace orvane;
using namespace orvane::fileio;
using nlohmann::json;

namespace {

// Every element kind, byte order, Fortran order and header version numpy writes
// (tools/oracles/npy_fixtures.py), against pandas.DataFrame(array).
TEST(NpyFile, readsEveryKindAsNumpyAndPandasDo)
{
    const json cases = json::parse(test::readFile(test::dataPath("fileio/npy/cases.json")));
    for (const json &c : cases) {
        const std::string name = c["file"];
        SCOPED_TRACE(name);
        const std::string bytes = test::readFile(test::dataPath("fileio/npy/" + name));
        const NpyArray a = parseNpy(ByteReader(test::asBytes(bytes), name));
        EXPECT_EQ(a.dtypeName, c["dtype"].get<std::string>());
        const frame::Frame f = npyToFrame(a, test::asBytes(bytes), name);
        ASSERT_EQ(f.rowCount(), c["shape"][0].get<size_t>());
        ASSERT_EQ(f.columnCount(), c["shape"][1].get<size_t>());
        for (size_t k = 0; k < f.columnCount(); ++k) {
            const frame::Column &col = f.columnAt(k);
            for (size_t r = 0; r < f.rowCount(); ++r) {
                const json &ref = c["cells"][k][r];
                if (ref.is_object() && ref.contains("ns")) {
                    ASSERT_EQ(col.dtypeName(), "datetime64[ns]");
                    const Value v = col.values()[r];
                    if (ref["ns"].is_null()) {
                        EXPECT_FALSE(v.isText()) << v.repr();
                    } else {
                        EXPECT_EQ(v.str(), ref["text"].get<std::string>());
                    }
                    continue;
                }
                EXPECT_TRUE(test::cellMatches(col.values()[r], ref, 1e-7))
                    << "column " << k << " row " << r << ": " << col.values()[r].repr();
            }
        }
    }
}

TEST(NpyFile, refusesObjectsOtherRanksAndShortData)
{
    auto refusal = [](const std::string &file) -> std::string {
        const std::string bytes = test::readFile(test::dataPath("fileio/npy/" + file));
        try {
            const NpyArray a = parseNpy(ByteReader(test::asBytes(bytes), file));
            npyToFrame(a, test::asBytes(bytes), file);
        } catch (const ReadError &e) {
            return e.what();
        }
        return "accepted";
    };
    EXPECT_NE(refusal("objects.npy").find("pickled"), std::string::npos);
    EXPECT_NE(refusal("cube.npy").find("Must pass 2-d input. shape=(2, 2, 2)"), std::string::npos);
    std::string bytes = test::readFile(test::dataPath("fileio/npy/f8.npy"));
    bytes.resize(bytes.size() - 1);
    EXPECT_THROW(parseNpy(ByteReader(test::asBytes(bytes), "short.npy")), ReadError);
}

TEST(NpyFile, readsNpzMembersInArchiveOrder)
{
    const std::string bytes = test::readFile(test::dataPath("fileio/npy/pair.npz"));
    const auto members = readNpz(test::asBytes(bytes), "pair.npz");
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].name, "first");
    EXPECT_EQ(members[1].name, "second");
    const NpyArray a = parseNpy(ByteReader(test::asBytes(members[1].bytes), "second"));
    EXPECT_EQ(a.dtypeName, "int16");
    EXPECT_EQ(
        npyToFrame(a, test::asBytes(members[1].bytes), "second").columnAt(1).values()[1].toInt(),
        3);
    EXPECT_THROW(readNpz(test::asBytes(bytes.substr(0, bytes.size() / 2)), "cut.npz"), ReadError);
}

} // namespace
