/*
 * Runs files of every supported kind through the two entry points: DataLoad, which answers with a
 * recording or spectrum, and DataImport, which answers with a workbook of sheets. Both pick a
 * reader by extension or content and report failures in the answer instead of throwing, so the
 * tests look at the flag, the message and the notes as much as at the data. Damaged and odd files
 * are written to a temporary directory or taken from fixtures, and expected tables come from JSON
 * next to them.
 */
#include "fileio/dataloader.h"
#include "fileio/fileformats.h"
#include "fileio/fileiotestutil.h"
#include "fileio/textimport.h"
#include "lib/frame/csv.h"

#include "support/testsupport.h"
#include "utils/orvbase/orvarray.h"

#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <cstring>
#include <set>

using namespace orvane;
using namespace orvane::fileio;
using nlohmann::json;

namespace {

std::string fixture(const std::string &rel)
{
    return test::dataPath("fileio/" + rel);
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. The file is closed
// when f goes out of scope, before the caller gets the path. It lasts only as long as dir, which
// removes its content when destroyed.
std::string writeFile(const QTemporaryDir &dir, const std::string &name, const std::string &bytes)
{
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    QFile f(QString::fromStdString(path));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), qint64(bytes.size()));
    return path;
}

// Unpacks a recording and reports a failed load with its message. The wording is compared only on
// success; after a failure the message is compared with itself. Any other kind of data gives a
// null pointer, which callers must check before use.
OrvSamDataPtr recording(const LoadAnswer &a)
{
    EXPECT_TRUE(a.flag) << a.msg;
    EXPECT_EQ(a.msg, a.flag ? "File Load success" : a.msg);
    return std::holds_alternative<OrvSamDataPtr>(a.datas) ? std::get<OrvSamDataPtr>(a.datas)
                                                          : nullptr;
}

// Only the last dot of the last path component counts: "run.1.xdat" gives ".xdat", while the dot
// in "C:/runs.2024/trace" belongs to a directory. A name that merely starts with a dot has no
// suffix. Backslashes separate components too, and letter case is kept.
TEST(DataLoad, splitsExtensionsAsPathsDo)
{
    EXPECT_EQ(pathSuffix("run.1.xdat"), ".xdat");
    EXPECT_EQ(pathSuffix("C:/runs.2024/trace"), "");
    EXPECT_EQ(pathSuffix("/d/.xdat"), "");
    EXPECT_EQ(pathSuffix("a\\b.c\\x.ABF"), ".ABF");
    EXPECT_EQ(pathSuffix("name."), ".");
}

// Each recording reader through the loader: sweeps, channels, info and the first samples.
TEST(DataLoad, readsEveryRecordingFormat)
{
    auto abf = recording(DataLoad(fixture("abf/171116sh_0013.abf")).read());
    ASSERT_TRUE(abf);
    EXPECT_EQ(abf->sweepcounts(), 13u);
    const OrvChannel &in0 = (*abf->at("sweep0"))["IN0"];
    EXPECT_EQ(in0.size(), 20000u);
    EXPECT_EQ(in0.unit(), "pA");
    EXPECT_EQ(in0.fs(), 20000.0);
    EXPECT_EQ(abf->fileinfo().at("fileformat").text(), "abf");

    auto xdat = recording(DataLoad(fixture("xdat/small.xdat")).read());
    ASSERT_TRUE(xdat);
    const OrvDataSweep &s0 = *xdat->at("sweep0");
    EXPECT_EQ(s0.channels(), (std::vector<std::string>{"Current", "Voltage"}));
    EXPECT_EQ(s0["Current"].data().at(1), -2.5);
    // Index 3 is the last of the four pairs, so this also shows that the second channel runs to
    // the end of the file.
    EXPECT_EQ(s0["Voltage"].data().at(3), 0.125);
    EXPECT_EQ(s0["Current"].offset().toDouble(), 1.5);
    EXPECT_EQ(s0["Current"].lowpassfilter().toInt(), 10000);
    EXPECT_EQ(xdat->fileinfo().at("filedate").toInt(), 202374);
    // The parts are not padded with zeros, so code splitting this text must not count on fixed
    // widths.
    EXPECT_EQ(xdat->fileinfo().at("filetime").text(), "9:5:7.120");

    auto tdms = recording(DataLoad(fixture("tdms/big_endian.tdms")).read());
    ASSERT_TRUE(tdms);
    EXPECT_EQ(tdms->sweeps(), (std::vector<std::string>{"MeasuredData"}));
    const OrvChannel &amp = (*tdms->at("MeasuredData"))["Amplitudesweep"];
    EXPECT_EQ(amp.fs(), 1000.0);
    EXPECT_EQ(amp.unit(), "unit");
    EXPECT_EQ(amp.size(), 3500u);
    EXPECT_EQ(tdms->fileinfo().at("Author").text(), "adelcast");
    // The loader's own entry comes ahead of the properties taken from the file, such as Author.
    EXPECT_EQ(tdms->fileinfo().keys()[0], "filename");

    auto raw1 = recording(DataLoad(fixture("tdms/raw1.tdms")).read());
    ASSERT_TRUE(raw1);
    const OrvChannel &first = (*raw1->at("LayerData"))["FirstChannel"];
    EXPECT_EQ(first.fs(), 50000.0); // 1/1.9999999999999998e-05 rounded up
    EXPECT_EQ(first.unit(), "Volts");
    EXPECT_REL_NEAR(first.data().at(0), -0.18402661214026306, 1e-9);
}

TEST(DataLoad, rawFloatFilesAreMappedNotCopied)
{
    QTemporaryDir dir;
    const std::string path =
        writeFile(dir, "trace.dat", std::string("\x00\x00\x80\x3f\x00\x00\x80\xbf", 8));
    auto rec = recording(DataLoad(path).read());
    ASSERT_TRUE(rec);
    const OrvChannel &ch = (*rec->at("sweep0"))["Current"];
    // The channel reads its samples through the file map instead of holding a copy.
    EXPECT_TRUE(ch.data().isMapped());
    EXPECT_EQ(ch.data().at(0), 1.0);
    EXPECT_EQ(ch.data().at(1), -1.0);
    // The file is nothing but 8 bytes of samples, so the rate and the unit are values the reader
    // supplies.
    EXPECT_EQ(ch.fs(), 500000.0);
    EXPECT_EQ(ch.unit(), "pA");
    EXPECT_EQ(rec->fileinfo().at("filedate").text().size(), 8u);
    // Five digits are both text and no whole number of 4-byte samples, so only the "error:" prefix
    // is checked and not the reason.
    const std::string partial = writeFile(dir, "odd.dat", "12345");
    const LoadAnswer a = DataLoad(partial).read();
    EXPECT_FALSE(a.flag);
    // With a start position of 0, rfind can match only at the very front, so a result of 0 means
    // that the message begins with this text. The same test for a prefix is used further down.
    EXPECT_EQ(a.msg.rfind("error:", 0), 0u) << a.msg;
}

// A text table named .dat is no recording: its characters never become samples.
TEST(DataLoad, rawFloatReaderRefusesTextTables)
{
    QTemporaryDir dir;
    // The table is 4 + 6 + 6 = 16 bytes long, which would pass as four floats; the length alone
    // cannot tell it from samples.
    const std::string table = writeFile(dir, "table.dat", "t\tv\n0\t1.5\n1\t2.5\n");
    const LoadAnswer a = DataLoad(table).read();
    EXPECT_FALSE(a.flag);
    EXPECT_NE(a.msg.find(table + ": holds text"), std::string::npos) << a.msg;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(a.datas));
    EXPECT_TRUE(datHoldsText(table));
    // Samples with no zero or control byte are still samples: half their bytes are not ASCII.
    std::string noisy;
    for (float v :
         {44.229f, 125.72f, -434.471f, -486.832f, -240.646f, -265.669f, 495.645f, -29.736f}) {
        char b[4];
        std::memcpy(b, &v, 4);
        noisy.append(b, 4);
    }
    // Guards the test data: if the general check no longer took these bytes for text, the next
    // lines would prove nothing about the extra check for .dat files.
    ASSERT_TRUE(looksLikeText(noisy)); // the text sniffing alone would take them for text
    const std::string trace = writeFile(dir, "noisy.dat", noisy);
    EXPECT_FALSE(datHoldsText(trace));
    EXPECT_TRUE(DataLoad(trace).read().flag);
    // A file that cannot be opened counts as not holding text, so this question never throws, and
    // the error is left to the load itself.
    EXPECT_FALSE(datHoldsText("/nowhere/trace.dat"));
}

TEST(DataLoad, readsSpectraOfBothVersions)
{
    for (const char *name : {"spe/v3.spe", "spe/v2.spe"}) {
        const LoadAnswer a = DataLoad(fixture(name)).read();
        ASSERT_TRUE(a.flag) << a.msg;
        // std::get throws if the answer holds another kind of data, which fails the test.
        const auto spe = std::get<OrvSpeDataPtr>(a.datas);
        EXPECT_EQ(spe->nframes(), 2u);
        EXPECT_TRUE(spe->wavelength() && !spe->wavelength()->empty());
    }
}

TEST(DataLoad, answersFailuresInsteadOfThrowing)
{
    // The extension is judged before the file is opened: the path does not exist, yet the message
    // speaks of the format. With a known extension the missing file itself becomes the error,
    // prefixed with its path.
    LoadAnswer a = DataLoad("/nowhere/trace.xyz").read();
    EXPECT_FALSE(a.flag);
    // The text has to match the loader's message letter for letter, spelling included.
    EXPECT_EQ(a.msg, "Not supportted data file format");
    a = DataLoad("/nowhere/trace.abf").read();
    EXPECT_FALSE(a.flag);
    EXPECT_EQ(a.msg.rfind("error:/nowhere/trace.abf", 0), 0u) << a.msg;
    // Upper-case extensions reach their reader.
    QTemporaryDir dir;
    const std::string bytes = test::readFile(fixture("xdat/small.xdat"));
    EXPECT_TRUE(DataLoad(writeFile(dir, "T.XDAT", bytes)).read().flag);
    std::string bad = bytes;
    const int32_t code = 6;
    // Puts 6, a code outside the rate table, into the sampling rate field at byte 76.
    std::memcpy(bad.data() + 76, &code, 4);
    a = DataLoad(writeFile(dir, "bad.xdat", bad)).read();
    EXPECT_FALSE(a.flag);
    EXPECT_NE(a.msg.find("SamplingRate code 6"), std::string::npos) << a.msg;
    // A failed load leaves no partial recording behind.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(a.datas));
}

// ---- tables -------------------------------------------------------------------------------

std::vector<std::string> row(const OrvArray &sheet, size_t r)
{
    std::vector<std::string> out;
    const frame::Frame &h = sheet.htinfo();
    for (size_t c = 0; c < h.columnCount(); ++c)
        out.push_back(h.columnAt(c).values()[r].str());
    return out;
}

TEST(DataImport, readsTextThroughTheWizardAndBuildsTheHeader)
{
    QTemporaryDir dir;
    const std::string path =
        writeFile(dir, "t.csv", "\"a,b\",c,a_label_of_twenty_five_c\n1,x,2.5\n2,y,3\n");
    std::string seen;
    // The callback stands in for the import dialog: it records the path it was asked about and
    // returns the parsed frame, so the test needs no window. It captures seen by reference.
    DataImport imp(path, nullptr,
                   [&](QObject *, const std::string &file) -> std::optional<frame::Frame> {
                       seen = file;
                       return frame::readCsvText(test::readFile(file));
                   });
    const ImportAnswer a = imp.load();
    EXPECT_EQ(seen, path);
    ASSERT_TRUE(a.workbook);
    EXPECT_TRUE(a.flag.toBool());
    const OrvArray &s = *a.workbook->at("Sheet1");
    EXPECT_EQ(s.columns(), (std::vector<std::string>{"A", "B", "C"}));
    // Labels are cleaned on the way in: the comma goes from "a,b", and the last one is cut to its
    // first 20 characters. The sheet's column names are the letters A, B, C all the same.
    EXPECT_EQ(row(s, 0), (std::vector<std::string>{"ab", "c", "a_label_of_twenty_fi"}));
    EXPECT_EQ(row(s, 1), (std::vector<std::string>{"None", "None", "None"}));
    EXPECT_EQ(row(s, 3), (std::vector<std::string>{"int64", "object", "float64"}));
    EXPECT_EQ(s.attrinfo().keys(),
              (std::vector<std::string>{"filename", "model", "comments", "range"}));
    EXPECT_EQ(s.attrinfo().at("comments").text(), path);

    const ImportAnswer cancelled = DataImport(path, nullptr, [](QObject *, const std::string &) {
                                       return std::nullopt;
                                   }).load();
    // Cancelling gives no workbook and a flag that is boolean false. Failures put a text in the
    // flag instead, so a caller can tell the two apart and stay quiet about a cancel.
    EXPECT_FALSE(cancelled.workbook);
    EXPECT_TRUE(cancelled.flag.isBool() && !cancelled.flag.toBool());
}

TEST(DataImport, readsExcelSkippingEmptySheetsWithANote)
{
    for (const char *name : {"excel/book.xlsx"}) {
        DataImport imp(fixture(name));
        const ImportAnswer a = imp.load();
        ASSERT_TRUE(a.workbook) << a.flag.repr();
        EXPECT_EQ(a.workbook->keys(), (std::vector<std::string>{"Sheet1", "Sheet2"}));
        // The sheets are numbered in the workbook, so the name "Blanks" survives only in the
        // comments, in front of the path.
        EXPECT_EQ(a.workbook->at("Sheet2")->attrinfo().at("comments").text(),
                  "Blanks_" + fixture(name));
        ASSERT_EQ(a.notes.size(), 2u);
        EXPECT_NE(a.notes[0].find("\"Empty\""), std::string::npos);
        EXPECT_EQ(row(*a.workbook->at("Sheet1"), 0)[6], "int.1");
    }
    // Upper-case extension reaches the Excel reader.
    QTemporaryDir dir;
    // The copy keeps the bytes of book.xls and changes only the case of the extension.
    const std::string up = writeFile(dir, "B.XLS", test::readFile(fixture("excel/book.xls")));
    const ImportAnswer a = DataImport(up).load();
    ASSERT_TRUE(a.workbook) << a.flag.repr();
    EXPECT_EQ(a.workbook->size(), 1u);
}

TEST(DataImport, readsArraysAndRefusesWhatCannotBeASheet)
{
    ImportAnswer a = DataImport(fixture("npy/i4.npy")).load();
    ASSERT_TRUE(a.workbook);
    const OrvArray &s = *a.workbook->at("Sheet1");
    // A plain array brings no header, so the labels are the column letters.
    EXPECT_EQ(row(s, 0), (std::vector<std::string>{"A", "B", "C"}));
    // int32 cells are held as int64: the Type row says so, and a note.
    EXPECT_EQ(row(s, 3), (std::vector<std::string>{"int64", "int64", "int64"}));
    ASSERT_EQ(a.notes.size(), 1u);
    EXPECT_NE(a.notes[0].find("columns A (int32), B (int32), C (int32) are held as int64"),
              std::string::npos)
        << a.notes[0];

    a = DataImport(fixture("npy/pair.npz")).load();
    ASSERT_TRUE(a.workbook);
    // Each array of an npz archive becomes a sheet under its own name, with no Sheet1 numbering.
    EXPECT_EQ(a.workbook->keys(), (std::vector<std::string>{"first", "second"}));

    // This array has more than two dimensions and cannot be laid out as rows and columns.
    a = DataImport(fixture("npy/cube.npy")).load();
    EXPECT_FALSE(a.workbook);
    EXPECT_NE(a.flag.text().find("Must pass 2-d input"), std::string::npos);
    a = DataImport(fixture("npy/objects.npy")).load();
    EXPECT_NE(a.flag.text().find("pickled"), std::string::npos);
    // A date pandas refuses as out of bounds (tools/oracles/npy_datetime_range.py) is refused
    // naming the file, column and row.
    const std::string far = fixture("npy/M8s_far.npy");
    // 32503680000 seconds are about 3.25e19 nanoseconds, while a signed 64-bit count ends near
    // 9.22e18.
    a = DataImport(far).load();
    EXPECT_FALSE(a.workbook);
    EXPECT_EQ(a.flag.text().rfind(far + ": column 0, row 1 holds 32503680000 (datetime64[s]), out "
                                        "of bounds for a nanosecond timestamp",
                                  0),
              0u)
        << a.flag.repr();
    // A binary file is refused, not shown as text, whatever its name says.
    QTemporaryDir dir;
    QFile abf(QString::fromStdString(fixture("abf/2018_12_09_pCLAMP11_0001.abf")));
    ASSERT_TRUE(abf.open(QIODevice::ReadOnly));
    const std::string binary = abf.readAll().toStdString();
    // The same bytes go in under their own extension and under two text ones; the outcome must not
    // depend on the name.
    for (const std::string &path :
         {fixture("abf/2018_12_09_pCLAMP11_0001.abf"), writeFile(dir, "rec.csv", binary),
          writeFile(dir, "rec.txt", binary)}) {
        SCOPED_TRACE(path);
        a = DataImport(path).load();
        EXPECT_FALSE(a.workbook);
        EXPECT_NE(a.flag.text().find(path + ": not a text table"), std::string::npos)
            << a.flag.repr();
        // Text is read whatever the name: the refusal must not list only some names.
        EXPECT_NE(a.flag.text().find("text files of any extension"), std::string::npos)
            << a.flag.repr();
    }
}

// Every array type numpy writes (tools/oracles/npy_fixtures.py) gives a Type row naming what
// the sheet holds, and that type back from the workbook file; a number type narrower than the
// sheet's (pandas keeps int8 .. uint64 and float16) is held as int64 / float64 with a note
// naming the columns, nothing else with one.
TEST(DataImport, typeRowsNameWhatTheSheetHolds)
{
    const auto cases = nlohmann::json::parse(test::readFile(fixture("npy/cases.json")));
    // Types, by their pandas names, that a sheet cannot hold as they are. A case listed here must
    // bring exactly one note about widening, any other case none.
    const std::set<std::string> narrower{"int8",   "int16",  "int32",   "uint8", "uint16",
                                         "uint32", "uint64", "float16", ">i2"};
    QTemporaryDir dir;
    for (const auto &c : cases) {
        const std::string file = fixture("npy/" + c["file"].get<std::string>());
        SCOPED_TRACE(file);
        const ImportAnswer a = DataImport(file).load();
        ASSERT_TRUE(a.workbook) << a.flag.repr();
        const OrvArray &s = *a.workbook->at("Sheet1");
        // The Type row must agree with the column that is really stored, not with the type named
        // in the file.
        for (size_t col = 0; col < s.colcount(); ++col)
            EXPECT_EQ(s.dtypes()[col], s.data().columnAt(col).dtypeName());
        const std::string pandas = c["frame_dtypes"][0].get<std::string>();
        const bool widened = narrower.count(pandas) > 0;
        size_t told = 0;
        // The search text includes the type in brackets, so a note about something else does not
        // count.
        for (const std::string &note : a.notes)
            told += note.find("(" + pandas + ") are held as") != std::string::npos;
        EXPECT_EQ(told, widened ? 1u : 0u) << pandas;
        if (widened) {
            EXPECT_TRUE(s.dtypes()[0] == "int64" || s.dtypes()[0] == "float64") << s.dtypes()[0];
        }
        // The same file is overwritten for each case, so it must be read back before the next one
        // is saved.
        const std::string saved = dir.filePath("back.orvtb").toStdString();
        a.workbook->saveorvtable(saved);
        const OrvTbModel back = OrvTbModel::readorvtable(saved);
        EXPECT_EQ(back.at("Sheet1")->dtypes(), s.dtypes());
    }
    // A workbook file whose Type row names a narrower type than its data opens true.
    OrvTbModel book;
    book.addsheet(std::string("Sheet1"), std::make_shared<OrvArray>(frame::Frame::fromColumns(
                                             {{Value("a"), frame::Column::int64({1, 2})},
                                              {Value("b"), frame::Column::float64({0.5, 1})}})));
    // Changes only the label in the Type row (row 3); the columns stay int64 and float64.
    book.at("Sheet1")->htinfo().setIat(3, 0, Value("int8"));
    book.at("Sheet1")->htinfo().setIat(3, 1, Value("float16"));
    const std::string labelled = dir.filePath("labelled.orvtb").toStdString();
    book.saveorvtable(labelled);
    const ImportAnswer a = DataImport(labelled).load();
    ASSERT_TRUE(a.workbook) << a.flag.repr();
    // On loading, the labels are set to what the data is, and the note tells which names were
    // replaced.
    EXPECT_EQ(a.workbook->at("Sheet1")->dtypes(), (std::vector<std::string>{"int64", "float64"}));
    ASSERT_EQ(a.notes.size(), 1u);
    EXPECT_NE(a.notes[0].find("columns b (float16) are held as float64; columns a (int8) are "
                              "held as int64"),
              std::string::npos)
        << a.notes[0];
}

// uint64 values beyond int64 are read as float64, and the ones it rounds are said.
TEST(DataImport, uint64ValuesThatFloat64RoundsAreSaid)
{
    QTemporaryDir dir;
    // Builds a one-dimensional version 1.0 npy file by hand, so that exact uint64 values can be
    // chosen. Both the '<u8' in the header and the raw copy of the values assume 8 bytes each.
    auto npy = [&](const std::string &name, const std::vector<uint64_t> &values) {
        std::string header = "{'descr': '<u8', 'fortran_order': False, 'shape': (" +
                             std::to_string(values.size()) + ",), }";
        // The header is padded so that the samples start at a multiple of 64. The 10 stands for
        // the magic, version and length bytes, the 1 for the newline. With three values the text
        // is 57 characters: 68 % 64 = 4, so 60 spaces follow, and 10 + 57 + 60 + 1 = 128.
        header.append(64 - (10 + header.size() + 1) % 64, ' ');
        header += '\n';
        std::string bytes = "\x93NUMPY\x01";
        // Appended on its own because a zero byte inside the literal would end the string there.
        bytes += '\0';
        // The length goes low byte first and is taken only now, as it counts the padding and the
        // newline.
        bytes += char(header.size() & 0xff);
        bytes += char(header.size() >> 8);
        bytes += header;
        bytes.append(reinterpret_cast<const char *>(values.data()), values.size() * 8);
        return writeFile(dir, name, bytes);
    };
    // Both lie beyond int64, which forces the column to float64. 2^63 is a power of two and stays
    // exact, while 2^64 - 1 needs 64 significant bits and a double has 53, so it becomes 2^64.
    // That is why one value is reported.
    const uint64_t big = 18446744073709551615ull, exact = uint64_t(1) << 63;
    const std::string rounded = npy("rounded.npy", {1, exact, big});
    ImportAnswer a = DataImport(rounded).load();
    ASSERT_TRUE(a.workbook) << a.flag.repr();
    // One note tells of the rounding and the other of the wider type; the rounding comes first.
    ASSERT_EQ(a.notes.size(), 2u);
    EXPECT_NE(a.notes[0].find(rounded + ": column 0"), std::string::npos) << a.notes[0];
    // Rows are counted from 0, so row 2 is the third value.
    EXPECT_NE(a.notes[0].find("rounds 1 of them (row 2: 18446744073709551615 becomes"),
              std::string::npos)
        << a.notes[0];
    // Values that float64 holds exactly, or that int64 holds, are not rounded; that the
    // column is held wider is said all the same.
    for (const std::vector<uint64_t> &v : {std::vector<uint64_t>{exact, uint64_t(1) << 62},
                                           std::vector<uint64_t>{(uint64_t(1) << 53) + 1}}) {
        // In the first list 2^63 forces float64, but both values are powers of two and survive. In
        // the second, 2^53 + 1 would be rounded by float64, but it fits int64 and stays an
        // integer. So just the note about the type remains.
        a = DataImport(npy("quiet.npy", v)).load();
        ASSERT_TRUE(a.workbook) << a.flag.repr();
        ASSERT_EQ(a.notes.size(), 1u);
        EXPECT_NE(a.notes[0].find("columns A (uint64) are held as"), std::string::npos)
            << a.notes[0];
    }
}

// A file that gives no sheet is refused saying what it held, never a silent success.
TEST(DataImport, filesWithoutATableAreRefusedSayingWhatTheyHeld)
{
    QTemporaryDir dir;
    const struct {
        std::string path;
        const char *found;
    } cases[] = {
        {writeFile(dir, "head.csv", "a,b,c\n"), "3 columns but no rows below the header"},
        {fixture("excel/empty.xlsx"), "sheet \"HeadOnly\""},
        {fixture("excel/empty.xls"), "sheet \"Empty\""},
        {fixture("npy/empty.npz"), "holds no arrays"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const ImportAnswer a = DataImport(c.path).load();
        EXPECT_FALSE(a.workbook);
        // The flag must be known to be text before text() is read; it is a boolean after a success
        // or a cancel.
        ASSERT_TRUE(a.flag.isText()) << a.flag.repr();
        EXPECT_EQ(a.flag.text().rfind(c.path + ": no table was read", 0), 0u) << a.flag.text();
        EXPECT_NE(a.flag.text().find(c.found), std::string::npos) << a.flag.text();
    }
}

// A text table that does not parse, or is not UTF-8 (pandas' UnicodeDecodeError), is refused
// naming the file; the second with the encodings to choose, never read as garbage.
TEST(DataImport, textParseErrorsNameTheFile)
{
    QTemporaryDir dir;
    // The third line has three fields under a header of two.
    const std::string ragged = writeFile(dir, "ragged.csv", "a,b\n1,2\n3,4,5\n");
    // The file begins with 0xB5, which in UTF-8 can only continue a character and never start one,
    // so decoding fails at offset 0.
    const std::string gbk = fixture("csv/gbk.csv");
    const std::pair<std::string, std::string> cases[] = {
        {ragged, ragged + ": Error tokenizing data."},
        {gbk, gbk + ": the text is not UTF-8 (byte 0xB5 at offset 0, line 1); choose its "
                    "encoding: gb18030, gbk or latin-1"},
    };
    for (const auto &[path, message] : cases) {
        const ImportAnswer a = DataImport(path).load();
        EXPECT_FALSE(a.workbook);
        ASSERT_TRUE(a.flag.isText()) << a.flag.repr();
        EXPECT_EQ(a.flag.text().rfind(message, 0), 0u) << a.flag.text();
    }
}

// Unpacks a gzip file in 64 KiB pieces. The loop ends both at the end of the data (0) and on a
// read error (negative), and a file that cannot be opened gives an empty string along with a
// failed expectation.
std::string gunzipped(const std::string &path)
{
    gzFile in = gzopen(path.c_str(), "rb");
    EXPECT_TRUE(in) << path;
    std::string out;
    char buf[1 << 16];
    int got;
    while (in && (got = gzread(in, buf, sizeof buf)) > 0)
        out.append(buf, size_t(got));
    if (in)
        gzclose(in);
    return out;
}

// A pandas store (tools/oracles/pandas_stores.py) opens as a user opens it, under either
// name: a sheet per frame or series, named by its key, as read_hdf gives it (named row labels
// as the first column); a frame in table format and one of a dtype no sheet holds are skipped
// with a note naming their keys and why.
TEST(DataImport, readsPandasStoresAsSheets)
{
    QTemporaryDir dir;
    const std::string bytes = gunzipped(fixture("hdf/store.h5.gz"));
    const json want = json::parse(test::readFile(fixture("hdf/store.json")));
    for (const char *name : {"store.h5", "store.hdf5"}) {
        SCOPED_TRACE(name);
        const std::string path = writeFile(dir, name, bytes);
        // The route must be the table one, since otherwise the file would not reach the importer
        // when a user opens it.
        EXPECT_EQ(routeFor(path), Route::Table);
        const ImportAnswer a = DataImport(path).load();
        ASSERT_TRUE(a.workbook) << a.flag.repr();
        // Slashes in a key become underscores, so /run1/trace is the sheet run1_trace. The two
        // keys that cannot be read are absent here and appear in the notes instead.
        EXPECT_EQ(a.workbook->datalist(),
                  (std::vector<std::string>{"events", "levels", "run1_trace"}));
        ASSERT_EQ(a.notes.size(), 2u);
        EXPECT_NE(a.notes[0].find(path + ": key /complex cannot be read"), std::string::npos)
            << a.notes[0];
        EXPECT_NE(a.notes[0].find("complex128"), std::string::npos) << a.notes[0];
        EXPECT_NE(a.notes[1].find("key /indexed cannot be read"), std::string::npos) << a.notes[1];
        EXPECT_NE(a.notes[1].find("frame_table"), std::string::npos) << a.notes[1];
        for (const char *key : {"/events", "/levels", "/run1/trace"}) {
            SCOPED_TRACE(key);
            const json &ref = want[key];
            std::string sheetName = std::string(key).substr(1);
            // Repeats the naming rule of the importer: the leading slash is dropped and the others
            // replaced.
            std::replace(sheetName.begin(), sheetName.end(), '/', '_');
            const OrvArray &sheet = *a.workbook->at(sheetName);
            // The comments keep the original key with its slashes, followed by the path.
            EXPECT_EQ(sheet.attrinfo().at("comments").text(), std::string(key) + "_" + path);
            const frame::Frame &f = sheet.data();
            ASSERT_EQ(f.columnCount(), ref["columns"].size());
            // Checks the reference rather than the sheet: its row labels must simply count from 0,
            // which justifies comparing the cells by position.
            for (size_t r = 0; r < f.rowCount(); ++r)
                EXPECT_EQ(ref["index"][r].get<int64_t>(), int64_t(r));
            for (size_t k = 0; k < f.columnCount(); ++k) {
                const frame::Column &col = f.columnAt(k);
                EXPECT_EQ(sheet.names()[k], ref["columns"][k].get<std::string>());
                EXPECT_EQ(col.dtypeName(), ref["dtypes"][k].get<std::string>());
                for (size_t r = 0; r < f.rowCount(); ++r) {
                    const json &c = ref["cells"][k][r];
                    // Null in the reference stands for a missing cell. An object holds a timestamp
                    // as whole nanoseconds under "ns", compared as integers so that no digit is
                    // lost. Other cells are compared with a tolerance of 0.
                    if (c.is_null())
                        EXPECT_TRUE(col.isMissing(r)) << k << "," << r;
                    else if (c.is_object())
                        EXPECT_EQ(col.dt()[r], c["ns"].get<int64_t>()) << k << "," << r;
                    else
                        EXPECT_TRUE(test::cellMatches(col.get(r), c, 0)) << k << "," << r;
                }
            }
        }
    }
}

// Saves two empty sheets of different shape and expects them back under their own names and in the
// order they were added.
TEST(DataImport, readsWorkbookFilesBack)
{
    QTemporaryDir dir;
    OrvTbModel book;
    book.addnewsheet(std::string("Data"), 2, 3);
    book.addnewsheet(std::string("Events"), 3, 2);
    const std::string path = dir.filePath("w.orvtb").toStdString();
    book.saveorvtable(path);
    const ImportAnswer a = DataImport(path).load();
    ASSERT_TRUE(a.workbook) << a.flag.repr();
    EXPECT_EQ(a.workbook->keys(), (std::vector<std::string>{"Data", "Events"}));
}

} // namespace
