#include "h5testutil.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace orvane::h5 {

using frame::Column;
using frame::DType;
using frame::Frame;
using frame::Index;

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-h5-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        ADD_FAILURE() << "cannot create a temporary folder";
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::vector<std::string> TempDir::entries() const
{
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(m_path))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string gunzipFile(const std::string &path)
{
    gzFile in = gzopen(path.c_str(), "rb");
    if (!in) {
        ADD_FAILURE() << "cannot open " << path;
        return {};
    }
    std::string out;
    char buf[1 << 16];
    int got;
    while ((got = gzread(in, buf, sizeof buf)) > 0)
        out.append(buf, size_t(got));
    gzclose(in);
    return out;
}

void writeBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

namespace {

bool sameCell(const Value &a, const Value &b)
{
    if (a.isFloat() && b.isFloat())
        return std::bit_cast<uint64_t>(a.toDouble()) == std::bit_cast<uint64_t>(b.toDouble()) ||
               (std::isnan(a.toDouble()) && std::isnan(b.toDouble()));
    return a.type() == b.type() && a == b;
}

void expectIndexIdentical(const Index &a, const Index &b, const char *what)
{
    EXPECT_EQ(a.kind() == Index::Kind::Object, b.kind() == Index::Kind::Object) << what;
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(sameCell(a.at(i), b.at(i)))
            << what << " label " << i << ": " << a.at(i).repr() << " vs " << b.at(i).repr();
    EXPECT_EQ(a.name(), b.name()) << what;
}

Value jsonCell(const nlohmann::json &c)
{
    const std::string type = c[0].get<std::string>();
    if (type == "none")
        return Value();
    if (type == "str")
        return Value(c[1].get<std::string>());
    if (type == "int")
        return Value(static_cast<long long>(c[1].get<int64_t>()));
    if (type == "bool")
        return Value(c[1].get<bool>());
    return Value(std::strtod(c[1].get<std::string>().c_str(), nullptr));
}

} // namespace

void expectFramesIdentical(const Frame &actual, const Frame &expected)
{
    expectIndexIdentical(actual.columns(), expected.columns(), "columns");
    expectIndexIdentical(actual.index(), expected.index(), "index");
    ASSERT_EQ(actual.columnCount(), expected.columnCount());
    for (size_t j = 0; j < expected.columnCount(); ++j) {
        const Column &a = actual.columnAt(j);
        const Column &e = expected.columnAt(j);
        ASSERT_EQ(a.dtypeName(), e.dtypeName()) << "column " << j;
        ASSERT_EQ(a.size(), e.size()) << "column " << j;
        for (size_t i = 0; i < e.size(); ++i) {
            bool same;
            switch (e.dtype()) {
            case DType::Float64:
                same = std::bit_cast<uint64_t>(a.f64()[i]) == std::bit_cast<uint64_t>(e.f64()[i]);
                break;
            case DType::Float32:
                same = std::bit_cast<uint32_t>(a.f32()[i]) == std::bit_cast<uint32_t>(e.f32()[i]);
                break;
            case DType::Object:
                same = sameCell(a.obj()[i], e.obj()[i]);
                break;
            default:
                same = a.get(i) == e.get(i);
            }
            if (!same) {
                ADD_FAILURE() << "column " << j << " row " << i << ": " << a.get(i).repr() << " vs "
                              << e.get(i).repr();
                return;
            }
        }
    }
}

void expectFrameMatchesJson(const Frame &actual, const nlohmann::json &expected)
{
    const auto &rows = expected["index"];
    ASSERT_EQ(actual.rowCount(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_TRUE(sameCell(actual.index().at(i), jsonCell(rows[i]))) << "row label " << i;
    EXPECT_EQ(actual.index().dtypeName(), expected["index_dtype"].get<std::string>());
    const auto &cols = expected["columns"];
    ASSERT_EQ(actual.columnCount(), cols.size());
    for (size_t j = 0; j < cols.size(); ++j) {
        const auto &c = cols[j];
        const Column &col = actual.columnAt(j);
        EXPECT_TRUE(sameCell(actual.columns().at(j), jsonCell(c["label"]))) << "label " << j;
        const std::string dtype = c["dtype"].get<std::string>();
        ASSERT_EQ(col.dtypeName(), dtype) << "column " << j;
        const auto &values = c["values"];
        ASSERT_EQ(col.size(), values.size());
        for (size_t i = 0; i < values.size(); ++i) {
            bool same;
            if (dtype == "float64" || dtype == "float32") {
                const double want = std::strtod(values[i].get<std::string>().c_str(), nullptr);
                const double got = dtype == "float64" ? col.f64()[i] : double(col.f32()[i]);
                same = std::bit_cast<uint64_t>(got) == std::bit_cast<uint64_t>(want) ||
                       (std::isnan(got) && std::isnan(want));
            } else if (dtype == "int64") {
                same = col.i64()[i] == values[i].get<int64_t>();
            } else if (dtype == "bool") {
                same = col.b8()[i] == values[i].get<int>();
            } else if (dtype == "datetime64[ns]") {
                same = col.dt()[i] == values[i].get<int64_t>();
            } else {
                same = sameCell(col.obj()[i], jsonCell(values[i]));
            }
            EXPECT_TRUE(same) << "column " << j << " row " << i << ": " << col.get(i).repr();
        }
    }
}

} // namespace orvane::h5
