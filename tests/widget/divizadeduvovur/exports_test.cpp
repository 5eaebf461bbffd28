// Result-table and raw-data exports: the formats byte for byte as pandas, numpy and scipy
// write them, the file names, stretches, columns and selections.
#include "signaltestutil.h"
#include "support/testsupport.h"

#include "widget/divizadeduvovur/poresignalmodel/exportfiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace orvane {
namespace {

using test::eventTable;
using test::rampModel;
using test::record;

// Runs the exports into scratch folders and checks the files afterwards. The array formats are
// judged by an external Python script, while the result table and raw stretches are read back as
// text through lineCount and firstLine. Both of those tests start from the same four-record model,
// whose raw samples equal their positions, so line counts and first values show which stretch was
// written.
size_t lineCount(const std::string &path)
{
    const std::string text = test::readFile(path);
    return size_t(std::count(text.begin(), text.end(), '\n'));
}

std::string firstLine(const std::string &path)
{
    const std::string text = test::readFile(path);
    // Without a newline find gives npos, and substr then returns the whole text.
    return text.substr(0, text.find('\n'));
}

TEST(Exports, interop_numpy_savedata_formats)
{
    const std::string dir = test::scratchDir("formats");
    const std::vector<double> data = {0.0, 1.5, 0.1, -2.25, 0.2, 1e-05};
    const std::vector<std::string> cols = {"Frequenct(Hz)", "PSD($pA^2/Hz$)"};
    // The last two suffixes, one in capitals and one unknown, are skipped silently: no exception
    // and no file.
    for (const char *suffix : {".csv", ".txt", ".xlsx", ".npy", ".mat", ".CSV", ".json"})
        SignalModel::savedata(suffix, data, 3, 2, dir + "/d" + suffix, cols);
    EXPECT_FALSE(std::filesystem::exists(dir + "/d.CSV"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/d.json"));
    // One name for two columns is refused.
    EXPECT_THROW(SignalModel::savedata(".csv", data, 3, 2, dir + "/bad.csv", {"one"}),
                 std::invalid_argument);
    // The archive and MAT forms of the analyses.
    const std::vector<uint8_t> bytes = {0, 255, 7};
    io::writeNpz(dir + "/z.npy.npz",
                 {{"amp", detail::npyOf(data, {3, 2})}, {"rawdata", detail::npyOf(bytes, {3})}});
    const std::vector<uint8_t> img = {0, 255, 7, 1};
    // Each entry fills one of its two data members and leaves the other empty: bytes for the 2 by
    // 2 image, doubles for the 1 by 3 row.
    detail::writeMat(dir + "/z.mat",
                     {{"img", 2, 2, {}, img}, {"t", 1, 3, std::span(data).first(3), {}}});

    std::string out;
    ASSERT_EQ(test::runCommand(
                  test::python() + " '" + ORVANE_EXPORT_CHECK_SCRIPT + "' '" + dir + "'", &out),
              0)
        << out;
    // The script prints a JSON object of check names and booleans, so a failure names the check
    // concerned.
    const auto got = nlohmann::json::parse(out);
    for (const auto &[name, ok] : got.items())
        EXPECT_TRUE(ok.get<bool>()) << name;
}

std::unique_ptr<SignalModel> exportModel()
{
    // The records differ in what the selections look at: the second has no event table, the third
    // has one but is not taken as marked, and the first and last are marked. The second lies near
    // the start of the trace and the last near its end, so their stretches get cut.
    auto m = rampModel(100000);
    m->addsignal(record(1000, 1500, 0, eventTable(0, 2, 12, 0.5, 1, 1)));
    m->addsignal(record(50, 400));
    m->addsignal(record(5000, 5100, 0, eventTable(2, 1)));
    m->addsignal(record(99900, 99950, 0, eventTable(3, 1, 12, 0.5, 1, 0)));
    return m;
}

TEST(Exports, exportTableWritesTheResultTable)
{
    const std::string dir = test::scratchDir("table");
    const auto m = exportModel();
    m->exportTable(ValueDict{{"suffix", Value(".csv")}, {"path", Value(dir + "/r.csv")}});
    EXPECT_EQ(firstLine(dir + "/r.csv"),
              "Baseline,Baseline_std,Current,I_I0,DeltaI,DeltaI_I0,Time,Charge,std,InitialTime,"
              "timediff,tau1,tau2,signalLabel,stageCount,stageindex,marker");
    // A header and four rows; the record without a table adds none.
    EXPECT_EQ(lineCount(dir + "/r.csv"), 5u);
    const std::string text = test::readFile(dir + "/r.csv");
    // The marker is the last column and is written as the word True.
    EXPECT_NE(text.find(",True\n"), std::string::npos);
    m->exportTable(ValueDict{{"suffix", Value(".json")}, {"path", Value(dir + "/r.json")}});
    EXPECT_FALSE(std::filesystem::exists(dir + "/r.json"));
    // A missing path raises out_of_range from the lookup.
    EXPECT_THROW(m->exportTable(ValueDict{{"suffix", Value(".csv")}}), std::out_of_range);
}

TEST(Exports, rawExportsFollowTheSelection)
{
    const std::string dir = test::scratchDir("raw");
    const auto m = exportModel();
    // Type "m" writes one file per signal, "s" a single file under the given filename. Sources 0,
    // 1 and 2 are time, raw data and fitted data.
    auto parm = [&](const char *sel, const char *type, ValueList source) {
        return ValueDict{{"datasource", Value(std::move(source))},
                         {"savetype", Value(type)},
                         {"folder", Value(dir)},
                         {"filename", Value("untitled.mat")},
                         {"sel", Value(sel)},
                         {"suffix", Value(".csv")}};
    };
    // This selection takes records that have an event table, so signal1 is left out. Its absence
    // has to be checked before the next export, which writes that file.
    m->exportRawdata(parm("radioButton_s2", "m", {Value(1)}));
    EXPECT_TRUE(std::filesystem::exists(dir + "/signal0.csv"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/signal1.csv"));
    EXPECT_EQ(firstLine(dir + "/signal0.csv"), "Data/pA");
    // Samples 800 to 1699.
    EXPECT_EQ(lineCount(dir + "/signal0.csv"), 901u);
    // The header "Data/pA" and its newline take 8 characters, so the first value starts at offset
    // 8. It is 800.0 because the stretch begins 200 samples before the record's start at 1000.
    EXPECT_EQ(test::readFile(dir + "/signal0.csv").substr(8, 6), "800.0\n");
    // A stretch near the end runs to the last sample.
    EXPECT_EQ(lineCount(dir + "/signal3.csv"), 1u + 300u);

    m->exportRawdata(parm("radioButton_s1", "m", {Value(0), Value(2)}));
    EXPECT_EQ(firstLine(dir + "/signal1.csv"), "Time/s,Fit Data/pA");
    // The record from 50 to 400 would begin at -150; cut at 0 and ended at 600, it gives 600
    // samples.
    EXPECT_EQ(lineCount(dir + "/signal1.csv"), 1u + 600u);

    // One file: the marked stretches stacked, in the format of the suffix.
    m->exportRawdata(parm("radioButton_s3", "s", {Value(1)}));
    EXPECT_EQ(lineCount(dir + "/untitled.mat"), 1u + 900u + 300u);
    EXPECT_EQ(firstLine(dir + "/untitled.mat"), "Data/pA");
    // Same file name as before: the file is replaced, not extended. The third record now joins
    // with 4800 to 5299, 500 samples.
    m->exportRawdata(parm("radioButton_s2", "s", {Value(1)}));
    EXPECT_EQ(lineCount(dir + "/untitled.mat"), 1u + 900u + 500u + 300u);

    SignalModel bare;
    bare.setFs(10);
    bare.setRawdata(std::make_shared<std::vector<double>>(100));
    bare.setFitdata(std::make_shared<std::vector<double>>(100));
    bare.addsignal(record(0, 10));
    // Nothing marked: the selection is refused before any file is written, stacked or not.
    const std::string empty = test::scratchDir("rawnone");
    for (const char *type : {"s", "m"}) {
        ValueDict p = parm("radioButton_s3", type, {Value(1)});
        p["folder"] = Value(empty);
        EXPECT_THROW(bare.exportRawdata(p), std::invalid_argument) << type;
    }
    EXPECT_TRUE(std::filesystem::is_empty(empty));
    // Source 3 does not exist and is refused, even though this selection does find a record.
    EXPECT_THROW(bare.exportRawdata(parm("radioButton_s1", "m", {Value(3)})),
                 std::invalid_argument);
}

} // namespace
} // namespace orvane
