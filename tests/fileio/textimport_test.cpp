#include "fileio/textimport.h"

#include "fileio/fileiotestutil.h"

#include <nlohmann/json.hpp>

using namespace orvane;
using namespace orvane::fileio;
using nlohmann::json;

namespace {

TextImportOptions optionsOf(const json &c)
{
    TextImportOptions o;
    o.comment.clear();
    const json &p = c["options"];
    if (p.contains("sep")) {
        const std::string s = p["sep"];
        if (s == "\t")
            o.separator = TextImportOptions::Separator::Tab;
        else if (s == "\\s+")
            o.separator = TextImportOptions::Separator::Whitespace;
        else
            o.otherSeparator = s;
    }
    if (p.contains("lineterminator")) {
        o.endOfLine = false;
        o.otherRowSeparator = p["lineterminator"];
    }
    o.skipRows = p.value("skiprows", 0);
    o.skipFooter = p.value("skipfooter", 0);
    o.header = p.value("header", 0);
    if (p.contains("comment"))
        o.comment = p["comment"];
    o.transpose = c["transpose"];
    return o;
}

// Each case of tools/oracles/csv_wizard.py: labels, dtypes and cells as pandas.read_csv gives.
TEST(TextImport, matchesPandasReadCsv)
{
    const json cases = json::parse(test::readFile(test::dataPath("fileio/csv/wizard.json")));
    for (const json &c : cases) {
        SCOPED_TRACE(c["name"].get<std::string>());
        const frame::Frame f = readDelimitedText(c["text"].get<std::string>(), optionsOf(c));
        ASSERT_EQ(f.columnCount(), c["columns"].size());
        for (size_t k = 0; k < f.columnCount(); ++k) {
            EXPECT_EQ(f.columns().at(k).str(), c["columns"][k].get<std::string>());
            EXPECT_EQ(f.columnAt(k).dtypeName(), c["dtypes"][k].get<std::string>());
            const ValueList vals = f.columnAt(k).values();
            ASSERT_EQ(vals.size(), c["cells"][k].size());
            for (size_t r = 0; r < vals.size(); ++r)
                EXPECT_TRUE(test::cellMatches(vals[r], c["cells"][k][r], 1e-15))
                    << "column " << k << " row " << r << ": " << vals[r].repr();
        }
    }
}

// Tables that are not UTF-8 (tools/oracles/text_encodings.py): refused as UTF-8 with the
// encodings to choose, as pandas refuses them; read as read_csv(encoding=...) reads them; and
// the encoding guessed from the head reads them too.
TEST(TextImport, readsTheEncodingsPandasReads)
{
    const json cases = json::parse(test::readFile(test::dataPath("fileio/csv/encodings.json")));
    for (const json &c : cases) {
        SCOPED_TRACE(c["file"].get<std::string>());
        const std::string bytes =
            test::readFile(test::dataPath("fileio/csv/" + c["file"].get<std::string>()));
        ASSERT_TRUE(c["utf8_refused"].get<bool>());
        try {
            readDelimitedText(bytes, {});
            ADD_FAILURE() << "read as UTF-8";
        } catch (const std::invalid_argument &e) {
            EXPECT_NE(std::string(e.what()).find("not UTF-8"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("gb18030, gbk or latin-1"), std::string::npos);
        }
        TextImportOptions given;
        given.encoding = c["encoding"];
        TextImportOptions guessed;
        guessed.encoding = guessEncoding(bytes);
        EXPECT_NE(guessed.encoding, "utf-8");
        for (const TextImportOptions &o : {given, guessed}) {
            const frame::Frame f = readDelimitedText(bytes, o);
            ASSERT_EQ(f.columnCount(), c["columns"].size()) << o.encoding;
            for (size_t k = 0; k < f.columnCount(); ++k) {
                EXPECT_EQ(f.columns().at(k).str(), c["columns"][k].get<std::string>());
                EXPECT_EQ(f.columnAt(k).dtypeName(), c["dtypes"][k].get<std::string>());
                const ValueList vals = f.columnAt(k).values();
                ASSERT_EQ(vals.size(), c["cells"][k].size());
                for (size_t r = 0; r < vals.size(); ++r)
                    EXPECT_TRUE(test::cellMatches(vals[r], c["cells"][k][r], 0))
                        << o.encoding << " column " << k << " row " << r << ": " << vals[r].repr();
            }
        }
    }
    // A byte the chosen encoding lacks is refused by line, never read as something else.
    TextImportOptions gbk;
    gbk.encoding = "gbk";
    EXPECT_THROW(readDelimitedText("a\n\x81\n", gbk), std::invalid_argument);
    // UTF-8 cut by the end of the head is still UTF-8.
    EXPECT_EQ(guessEncoding("a,b\n\xe7\x94"), "utf-8");
}

// Integers past int64 (tools/oracles/csv_bigints.py) are never rounded: where pandas keeps
// them as uint64 they are kept as their digits (a sheet has no uint64 type), where it keeps
// texts they are its texts, and only a float among them makes the column float64.
TEST(TextImport, integersPastInt64AreNotRounded)
{
    const json cases = json::parse(test::readFile(test::dataPath("fileio/csv/bigints.json")));
    for (const json &c : cases) {
        SCOPED_TRACE(c["name"].get<std::string>());
        const frame::Frame f = readDelimitedText(c["text"].get<std::string>(), {});
        const frame::Column &col = f.columnAt(0);
        const std::string dtype = c["dtype"];
        EXPECT_EQ(col.dtypeName(), dtype == "uint64" ? "object" : dtype);
        ASSERT_EQ(col.size(), c["cells"].size());
        for (size_t r = 0; r < col.size(); ++r) {
            const json &want = c["cells"][r];
            if (want.is_number())
                EXPECT_EQ(col.get(r), Value(want.get<double>())) << r;
            else
                EXPECT_EQ(col.get(r), Value(want.get<std::string>())) << r;
        }
    }
}

TEST(TextImport, refusesUnusableOptions)
{
    TextImportOptions o;
    o.otherSeparator = ";;";
    EXPECT_THROW(readDelimitedText("a;;b\n", o), std::invalid_argument);
    o = {};
    o.skipFooter = -1;
    EXPECT_THROW(readDelimitedText("a\n1\n", o), std::invalid_argument);
}

TEST(TextImport, tellsTextFromBinary)
{
    EXPECT_TRUE(looksLikeText("a,b\r\n1,2\n\xc3\xa9"));
    EXPECT_FALSE(looksLikeText(std::string("ABF2\0\0\0\x02", 8)));
    EXPECT_FALSE(looksLikeText("\x01\x02\x03\x04\x05\x06 abc"));
}

} // namespace
