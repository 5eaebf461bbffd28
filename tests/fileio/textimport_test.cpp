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
