#include "fileio/datafileio/bytereader.h"
#include "fileio/dataloader.h"
#include "fileio/excelfile.h"
#include "utils/orvbase/orvarray.h"

#include "fileio/fileiotestutil.h"

#include <nlohmann/json.hpp>

#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>

using namespace orvane;
using namespace orvane::fileio;
using nlohmann::json;

namespace {

void expectSheet(const frame::Frame &f, const json &ref)
{
    SCOPED_TRACE(ref["name"].get<std::string>());
    ASSERT_EQ(f.columnCount(), ref["columns"].size());
    for (size_t k = 0; k < f.columnCount(); ++k) {
        EXPECT_EQ(f.columns().at(k).str(), ref["columns"][k].get<std::string>());
        const frame::Column &col = f.columnAt(k);
        EXPECT_EQ(col.dtypeName(), ref["dtypes"][k].get<std::string>()) << "column " << k;
        const ValueList vals = col.values();
        ASSERT_EQ(vals.size(), ref["cells"][k].size());
        for (size_t r = 0; r < vals.size(); ++r) {
            const json &c = ref["cells"][k][r];
            if (c.is_object())
                continue; // dates: checked through the dtype and below
            EXPECT_TRUE(test::cellMatches(vals[r], c, 0.0))
                << "column " << k << " row " << r << ": " << vals[r].repr() << " vs " << c.dump();
        }
    }
}

// openpyxl's workbook against pandas.read_excel(na_filter=False, keep_default_na=False)
// (tools/oracles/excel_fixtures.py): labels, dtypes, cells; empty and header-only sheets.
TEST(ExcelFile, xlsxMatchesPandasReadExcel)
{
    const json oracle = json::parse(test::readFile(test::dataPath("fileio/excel/oracle.json")));
    for (const char *file : {"book.xlsx", "mac1904.xlsx"}) {
        const std::string bytes =
            test::readFile(test::dataPath(std::string("fileio/excel/") + file));
        const auto sheets = readXlsx(test::asBytes(bytes), file);
        const json &ref = oracle[file];
        ASSERT_EQ(sheets.size(), ref.size());
        for (size_t i = 0; i < sheets.size(); ++i) {
            EXPECT_EQ(sheets[i].name, ref[i]["name"].get<std::string>());
            expectSheet(excelFrame(sheets[i]), ref[i]);
        }
    }
    const std::string mac = test::readFile(test::dataPath("fileio/excel/mac1904.xlsx"));
    const frame::Frame f = excelFrame(readXlsx(test::asBytes(mac), "mac")[0]);
    EXPECT_EQ(f.columnAt(0).values()[0].str(), "2020-01-02 00:00:00");
}

// Formula cells whose cached value is empty, as openpyxl and pandas write them, are empty
// cells; their sheet is read, not skipped (tools/oracles/excel_formulas.py).
TEST(ExcelFile, formulasWithoutCachedValuesAreEmptyCells)
{
    const json oracle = json::parse(test::readFile(test::dataPath("fileio/excel/formulas.json")));
    const std::string bytes = test::readFile(test::dataPath("fileio/excel/formulas.xlsx"));
    const auto sheets = readXlsx(test::asBytes(bytes), "formulas.xlsx");
    ASSERT_EQ(sheets.size(), oracle.size());
    for (size_t i = 0; i < sheets.size(); ++i) {
        EXPECT_EQ(sheets[i].name, oracle[i]["name"].get<std::string>());
        EXPECT_EQ(sheets[i].error, "");
        expectSheet(excelFrame(sheets[i]), oracle[i]);
    }
}

// The same first sheet written by xlwt reads as the xlsx one does.
TEST(ExcelFile, xlsMatchesTheSameSheetAsXlsx)
{
    const json oracle = json::parse(test::readFile(test::dataPath("fileio/excel/oracle.json")));
    const auto sheets = readXls(test::dataPath("fileio/excel/book.xls"));
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].name, "Data");
    json ref = oracle["book.xlsx"][0];
    ref["cells"][8] = {"#DIV/0!", "#N/A", "ok"}; // xlwt writes these as texts
    ref["dtypes"][3] = "int64";                  // freexl reports booleans as integers
    ref["cells"][3] = {1, 0, 1};
    expectSheet(excelFrame(sheets[0]), ref);
    const frame::Frame when = excelFrame(sheets[0]);
    EXPECT_EQ(when.columnAt(4).values()[0].str(), "2024-03-05 09:07:03");
    EXPECT_EQ(excelFrame(sheets[1]).columnCount(), 0u);
}

// freexl reads the file that was checked: another workbook renamed over the path between the
// check and the open is not the one read (the old open by name read it, unchecked, as success).
TEST(ExcelFile, xlsReadIsTheCheckedFileWhenAnotherIsRenamedOverIt)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("book.xls").toStdString();
    const std::string other = dir.filePath("other.xls").toStdString();
    std::ofstream(path, std::ios::binary)
        << test::readFile(test::dataPath("fileio/excel/book.xls"));
    std::ofstream(other, std::ios::binary)
        << test::readFile(test::dataPath("fileio/excel/fardates.xls"));
    const auto replacement = readXls(other);
    ASSERT_FALSE(replacement.empty());
    ASSERT_NE(replacement[0].name, "Data");
    bool renamed = false;
    setXlsOpenHookForTesting([&](const std::string &p) {
        renamed = p == path && std::rename(other.c_str(), path.c_str()) == 0;
    });
    const auto sheets = readXls(path);
    setXlsOpenHookForTesting({});
    ASSERT_TRUE(renamed);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].name, "Data");
    EXPECT_EQ(readXls(path)[0].name, replacement[0].name); // the path now names the other
}

// 9999-12-31 lies past the nanoseconds of 64 bits: it reads as its text from an .xls and as its
// serial from an .xlsx, never as a date wrapped round (tools/oracles/xls_fixtures.py).
TEST(ExcelFile, datesPastNanosecondsAreNotWrapped)
{
    const auto xls = readXls(test::dataPath("fileio/excel/fardates.xls"));
    const std::string bytes = test::readFile(test::dataPath("fileio/excel/fardates.xlsx"));
    const auto xlsx = readXlsx(test::asBytes(bytes), "fardates.xlsx");
    for (const auto *sheets : {&xls, &xlsx}) {
        ASSERT_EQ(sheets->size(), 1u);
        const auto &rows = sheets->at(0).rows;
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].at(0).kind, ExcelCell::Kind::Date);
        EXPECT_EQ(rows[0].at(0).ns, int64_t(946771200) * 1000000000);
    }
    EXPECT_EQ(xls[0].rows[1].at(0).kind, ExcelCell::Kind::Text);
    EXPECT_EQ(xls[0].rows[1].at(0).text.substr(0, 5), "9999-"); // freexl's own text of it
    EXPECT_EQ(xlsx[0].rows[1].at(0).kind, ExcelCell::Kind::Number);
    EXPECT_EQ(xlsx[0].rows[1].at(0).number, 2958465);
}

// A sheet whose part is damaged is reported and the others are still read.
TEST(ExcelFile, aDamagedSheetIsSkippedNotTheWorkbook)
{
    const std::string bytes = test::readFile(test::dataPath("fileio/excel/damaged.xlsx"));
    const auto sheets = readXlsx(test::asBytes(bytes), "damaged.xlsx");
    ASSERT_EQ(sheets.size(), 4u);
    EXPECT_TRUE(sheets[0].error.empty()) << sheets[0].error;
    EXPECT_NE(sheets[1].error.find("xl/worksheets/sheet2.xml"), std::string::npos)
        << sheets[1].error;
    EXPECT_EQ(excelFrame(sheets[0]).columnCount(), 9u);
}

// Files pandas and openpyxl wrote (tools/oracles/excel_interop.py), opened as a user opens
// them: dates by the 1900 system around its 1900-02-29 and to the millisecond, a raw serial 60,
// to_excel's "inf" and "-inf", time-only cells as the time, and read_excel's conversion of
// numeric-looking text, of True with 1, and of "True"/"False" texts.
TEST(ExcelFile, readsWhatPandasWritesAsReadExcelDoes)
{
    const json oracle = json::parse(test::readFile(test::dataPath("fileio/excel/interop.json")));
    for (const auto &[file, sheets] : oracle.items()) {
        const std::string path = test::dataPath("fileio/excel/" + file);
        const ImportAnswer a = DataImport(path).load();
        ASSERT_TRUE(a.workbook) << a.flag.repr();
        ASSERT_EQ(a.workbook->size(), sheets.size());
        for (size_t i = 0; i < sheets.size(); ++i) {
            const json &ref = sheets[i];
            SCOPED_TRACE(file + " " + ref["name"].get<std::string>());
            const OrvArray &sheet = *a.workbook->at(a.workbook->datalist()[i]);
            const frame::Frame &f = sheet.data();
            ASSERT_EQ(f.columnCount(), ref["columns"].size());
            EXPECT_EQ(sheet.names().at(0), ref["columns"][0].get<std::string>());
            for (size_t k = 0; k < f.columnCount(); ++k) {
                const frame::Column &col = f.columnAt(k);
                EXPECT_EQ(col.dtypeName(), ref["dtypes"][k].get<std::string>()) << "column " << k;
                const ValueList vals = col.values();
                ASSERT_EQ(vals.size(), ref["cells"][k].size());
                for (size_t r = 0; r < vals.size(); ++r) {
                    const json &c = ref["cells"][k][r];
                    const std::string at = "column " + std::to_string(k) + " row " +
                                           std::to_string(r) + ": " + vals[r].repr();
                    if (c.is_object() && c.contains("ns"))
                        EXPECT_EQ(col.dt()[r], c["ns"].get<int64_t>()) << at;
                    else if (c.is_object() && c.contains("time"))
                        EXPECT_EQ(vals[r], Value(c["time"].get<std::string>())) << at;
                    else if (c.is_object())
                        EXPECT_EQ(vals[r], Value(c["float"] == "inf" ? INFINITY : -INFINITY)) << at;
                    else
                        EXPECT_TRUE(test::cellMatches(vals[r], c, 0.0)) << at << " vs " << c.dump();
                }
            }
        }
    }
}

// Written back by the Excel export and read again, those sheets are what they were: no date
// a day late, no infinity dropped (interop_pandas_xlsx_roundtrip reads the same with pandas).
TEST(ExcelFile, theExportWritesBackWhatWasRead)
{
    QTemporaryDir dir;
    for (const char *file : {"pandas_written.xlsx", "openpyxl_cells.xlsx"}) {
        SCOPED_TRACE(file);
        const ImportAnswer a =
            DataImport(test::dataPath(std::string("fileio/excel/") + file)).load();
        ASSERT_TRUE(a.workbook) << a.flag.repr();
        const std::string ours = dir.filePath(file).toStdString();
        a.workbook->saveexcel(ours);
        const ImportAnswer b = DataImport(ours).load();
        ASSERT_TRUE(b.workbook) << b.flag.repr();
        ASSERT_EQ(b.workbook->datalist(), a.workbook->datalist());
        for (const std::string &name : a.workbook->datalist()) {
            const frame::Frame &was = a.workbook->at(name)->data(),
                               &is = b.workbook->at(name)->data();
            ASSERT_EQ(is.columnCount(), was.columnCount()) << name;
            for (size_t k = 0; k < was.columnCount(); ++k) {
                const frame::Column &x = is.columnAt(k), &y = was.columnAt(k);
                // Whole floats come back int64, as they do in pandas.
                if (x.dtype() == frame::DType::Int64 && y.dtype() == frame::DType::Float64)
                    EXPECT_EQ(x.toDoubles(), y.toDoubles()) << name << " column " << k;
                else
                    EXPECT_TRUE(x.equals(y)) << name << " column " << k << ": " << x.get(0).repr();
            }
        }
    }
}

// book.xls with the first `type` record of its workbook stream (sectors 0-7 in a row, from
// byte 512) changed by `edit`, which gets the offset of the record's body.
std::string withRecord(std::string bytes, uint16_t type,
                       const std::function<void(std::string &, size_t)> &edit)
{
    for (size_t at = 512; at + 4 <= 512 + 4096;) {
        const auto u16 = [&](size_t o) {
            return uint16_t(uint8_t(bytes[o]) | uint8_t(bytes[o + 1]) << 8);
        };
        if (u16(at) == type) {
            edit(bytes, at + 4);
            return bytes;
        }
        at += 4 + u16(at + 2);
    }
    ADD_FAILURE() << "no record " << type;
    return bytes;
}

void put(std::string &bytes, size_t at, uint32_t v, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + i] = char(v >> (8 * i));
}

// Files freexl would read past its buffers on, or read short and call whole, are refused
// before it opens them, naming the file and the field: the fuzzer's input, whose root directory
// entry claims a 16640-byte name; a format code and a sheet name longer than their records; a
// workbook stream whose sector chain ends early (freexl read its first half as the workbook)
// or that is longer than the mini stream it lies in; a first sheet without DIMENSIONS (freexl
// sized the last sheet in its place and failed on the cells); xlwt's shared string of 9,000
// characters over three records (freexl continues one from a single record, so it read the rest
// from past the record); and a BIFF2 label longer than its record, while the same file with the
// label whole reads.
TEST(ExcelFile, xlsFilesFreexlWouldMisreadAreRefused)
{
    QTemporaryDir dir;
    const std::string book = test::readFile(test::dataPath("fileio/excel/book.xls"));
    std::string cut = book;
    put(cut, 512 + 8 * 512 + 3 * 4, 0xFFFFFFFE, 4); // FAT entry of the stream's 4th sector
    // A mini FAT in the header puts the 4096-byte workbook in the mini stream, which the root
    // entry makes the stream's first two sectors: freexl read the rest from past its buffer.
    std::string mini = book;
    put(mini, 60, 1, 4);                         // the mini FAT's first sector
    put(mini, 64, 1, 4);                         // and its count
    put(mini, 512 + 9 * 512 + 116, 0, 4);        // the root entry's first sector
    put(mini, 512 + 9 * 512 + 120, 1024, 4);     // and size
    put(mini, 512 + 8 * 512 + 4, 0xFFFFFFFE, 4); // ending its chain after sector 1
    // A BIFF2 file (no compound file): BOF, CODEPAGE 1252, DIMENSIONS 1x1, LABEL "hi", EOF.
    const std::string biff2("\x09\x00\x04\x00\x00\x00\x10\x00"
                            "\x42\x00\x02\x00\xe4\x04"
                            "\x00\x00\x08\x00\x00\x00\x01\x00\x00\x00\x01\x00"
                            "\x04\x00\x0a\x00\x00\x00\x00\x00\x00\x00\x00\x02hi"
                            "\x0a\x00\x00\x00",
                            44);
    std::string biff2Long = biff2;
    biff2Long[26 + 4 + 7] = char(200); // the label's length
    const std::string plain = dir.filePath("biff2.xls").toStdString();
    std::ofstream(plain, std::ios::binary) << biff2;
    const auto sheets = readXls(plain);
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_EQ(sheets[0].rows.size(), 1u);
    EXPECT_EQ(sheets[0].rows[0].at(0).text, "hi");
    // DIMENSIONS past the 256 columns of a sheet: that sheet is skipped, saying so.
    std::string wide = biff2;
    put(wide, 18 + 6, 1000, 2);
    std::ofstream(plain, std::ios::binary | std::ios::trunc) << wide;
    const auto skipped = readXls(plain);
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_NE(skipped[0].error.find("claims 1 rows and 1000 columns"), std::string::npos)
        << skipped[0].error;
    const struct {
        const char *name;
        std::string bytes;
        const char *says;
    } cases[] = {
        {"overread.xls", test::readFile(test::dataPath("fileio/excel/overread.xls")),
         "directory entry 0 gives its name 16640 bytes, more than the 64 an entry holds"},
        {"format.xls",
         withRecord(book, 0x041E,
                    [](std::string &b, size_t body) {
                        put(b, body + 2, 0xFFFF, 2);
                        b[body + 4] = 1;
                    }),
         "65535 characters of the format code needs 131075"},
        {"sheetname.xls",
         withRecord(book, 0x0085, [](std::string &b, size_t body) { b[body + 6] = char(200); }),
         "200 characters of the sheet name"},
        {"cut.xls", cut, "the workbook stream's sector chain ends after 4 sectors"},
        {"unsized.xls",
         withRecord(book, 0x0200, [](std::string &b, size_t body) { b[body - 4] = 0x01; }),
         "sheet 0 has no DIMENSIONS record; freexl sizes such a sheet only when it is the last"},
        {"mini.xls", mini,
         "the workbook stream of 4096 bytes is longer than the mini stream of 1024 bytes"},
        {"longstring.xls", test::readFile(test::dataPath("fileio/excel/longstring.xls")),
         "characters of the rest of shared string 0"},
        {"biff2long.xls", biff2Long, "record 0x0004 (LABEL) at byte 26 of the file holds 10 bytes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.filePath(c.name).toStdString();
        std::ofstream(path, std::ios::binary) << c.bytes;
        try {
            const auto sheets = readXls(path);
            ADD_FAILURE() << "read " << sheets.size() << " sheets";
        } catch (const ReadError &e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind(path + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

TEST(ExcelFile, damagedWorkbooksAreRefused)
{
    const std::string bytes = test::readFile(test::dataPath("fileio/excel/book.xlsx"));
    EXPECT_THROW(readXlsx(test::asBytes(bytes.substr(0, bytes.size() / 2)), "cut.xlsx"), ReadError);
    EXPECT_THROW(readXlsx(test::asBytes(std::string("not a zip")), "x.xlsx"), ReadError);
    EXPECT_THROW(readXls(test::dataPath("fileio/excel/book.xlsx")), ReadError);
}

} // namespace
