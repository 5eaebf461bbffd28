#include "fileio/datafileio/spectrumfile.h"

#include "readertestutil.h"

#include <QDir>
#include <QTemporaryDir>

using namespace orvane;
using namespace orvane::fileio;
using nlohmann::json;

namespace {

Value fromJson(const json &j)
{
    if (j.is_null())
        return Value();
    if (j.is_string())
        return Value(j.get<std::string>());
    if (j.is_number_integer())
        return Value(j.get<int64_t>());
    if (j.is_number())
        return Value(j.get<double>());
    ValueList items;
    for (const auto &e : j)
        items.push_back(fromJson(e));
    return Value::list(std::move(items));
}

TEST(SpectrumFile, decodesPackedValues)
{
    const std::string b("\x01\x80\x00\x00\x80\x3f\x41\x42", 8);
    EXPECT_EQ(from_bytes(b, "h", 0), Value(-32767));
    EXPECT_EQ(from_bytes(b, "H", 0), Value(32769));
    EXPECT_EQ(from_bytes(b, "f", 2), Value(1.0));
    EXPECT_EQ(from_bytes(b, "2s", 6).rawBytes(), "AB");
    EXPECT_THROW(from_bytes(b, "2f", 2), ReadError); // the whole format must be present
}

// tools/oracles/spe_fixtures.py lf.spe: a one-line footer as the acquisition software writes
// it; the values come out as the footer's own texts, and no dump file is left behind.
TEST(SpectrumFile, fetchesFooterTextsWithoutADump)
{
    const json expected = json::parse(test::readFile(test::dataPath("fileio/spe/expected.json")));
    QTemporaryDir dir;
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const ValueList items = fetchdata(test::dataPath("fileio/spe/lf.spe"));
    QDir::setCurrent(cwd);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    const json &ref = expected["lf.spe"]["fetchdata"];
    ASSERT_EQ(items.size(), ref.size());
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].repr(), fromJson(ref[i]).repr()) << "item " << i + 1;
}

TEST(SpectrumFile, fetchesHeaderValuesOfOldFiles)
{
    const ValueList items = fetchdata(test::dataPath("fileio/spe/v2.spe"));
    EXPECT_EQ(items[0].text(), "float32");
    EXPECT_EQ(items[3], Value(2.5));
    EXPECT_EQ(items[8].text(), "2024-03-05");
    EXPECT_EQ(items[9].text(), "09:07:03");
    EXPECT_EQ(items[14].items().size(), 3u); // one wavelength per pixel of the frame
}

TEST(SpectrumFile, writesTheFrameTable)
{
    const json expected = json::parse(test::readFile(test::dataPath("fileio/spe/expected.json")));
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    convert_txt(test::dataPath("fileio/spe/lf.spe"), folder, "run1", "tab", true, true);
    EXPECT_EQ(test::readFile(folder + "/run1.txt"), expected["lf.spe"]["table"].get<std::string>());
    convert_txt(test::dataPath("fileio/spe/lf.spe"), folder, "run1", "semi", false, false);
    EXPECT_EQ(test::readFile(folder + "/run1.txt"),
              "Wavelength\t500.1234\t501.5678\t502.9999\t\n"
              "Frame 1; 0.5; 1.0; 785.0\nFrame 2; 1e-05; -2.5; 3.25\n");
    EXPECT_THROW(convert_txt(test::dataPath("fileio/spe/lf.spe"), folder + "/missing", "x"),
                 std::exception);
}

} // namespace
