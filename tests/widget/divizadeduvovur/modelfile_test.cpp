// The toolbox model file: our layout-2 files read back and open in PyTables; layout-1 and
// layout-2 files written by PyTables and pandas open here; damaged files are refused.
#include "signaltestutil.h"
#include "support/testsupport.h"

#include "lib/h5/hdfstore.h"
#include "lib/h5/plainarray.h"
#include "orvane/version.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <gtest/gtest.h>
#include <hdf5.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>

namespace orvane {
namespace {

using nlohmann::json;
using test::eventTable;
using test::rampModel;
using test::record;

json fixtures()
{
    return json::parse(test::readFile(test::dataPath("signalmodel/files.json")));
}

void expectTable(const frame::Frame &t, const json &want)
{
    ASSERT_EQ(t.columnCount(), want["columns"].size());
    ASSERT_EQ(t.rowCount(), want["values"].size());
    for (size_t c = 0; c < t.columnCount(); ++c) {
        EXPECT_EQ(t.columns().at(c).str(), want["columns"][c].get<std::string>());
        const std::vector<double> col = t.columnAt(c).toDoubles();
        for (size_t r = 0; r < t.rowCount(); ++r)
            EXPECT_EQ(col[r], want["values"][r][c].get<double>()) << c << "," << r;
    }
}

std::unique_ptr<SignalModel> savedModel()
{
    auto m = rampModel(3000);
    m->unit = "nA";
    m->filename = "rec.abf";
    m->attrinfo.set("filename", Value("src.abf"));
    m->attrinfo.set("Range", Value(ValueList{Value(10), Value(2000)}));
    m->attrinfo.set("comments", Value("µ note"));
    m->setFitmode("multistepsorv");
    m->addsignal(record(100, 400, 0, eventTable(0, 2, 12, 0.5, 1, 1)));
    m->addsignal(record(600, 700));
    m->addsignal(record(900, 1200, 0, eventTable(2, 3)));
    (*m->fitdata())[5] = -3;
    return m;
}

TEST(ModelFile, layoutTwoRoundTripKeepsSignalsTablesAndMarkers)
{
    const std::string dir = test::scratchDir("roundtrip");
    const std::string path = dir + "/m.orvmd";
    auto m = savedModel();
    m->savemodelv2(path);
    const auto back = SignalModel::loadmodel(path);
    EXPECT_EQ(back->datalist(), (std::vector<std::string>{"signal0", "signal1", "signal2"}));
    EXPECT_EQ(*back->rawdata(), *m->rawdata());
    EXPECT_EQ(*back->rawtime(), *m->rawtime());
    EXPECT_EQ((*back->fitdata())[5], -3);
    EXPECT_EQ(*back->fs(), 10000);
    EXPECT_EQ(back->unit, "nA");
    EXPECT_EQ(back->htinfo->iat(2, 0).str(), "nA");
    EXPECT_EQ(back->fitmode(), "multistepsorv");
    EXPECT_EQ(back->filename, "rec.abf");
    EXPECT_EQ(Value(back->attrinfo).repr(),
              "{'filename': 'src.abf', 'comments': 'µ note', 'Range': [10, 2000]}");
    EXPECT_FALSE(back->at("signal1").signal());
    const frame::Frame &t0 = *back->at("signal0").signal();
    EXPECT_EQ(t0.rowCount(), 2u);
    EXPECT_EQ(t0.columnAt(16).dtype(), frame::DType::Bool);
    EXPECT_EQ(t0.iat(1, 16), Value(true));
    EXPECT_EQ(t0.columnAt(0).dtype(), frame::DType::Float64);
    const frame::Frame &t2 = *back->at("signal2").signal();
    EXPECT_EQ(t2.index().at(0), Value(0));
    EXPECT_EQ(t2.iat(2, 0), m->at("signal2").signal()->iat(2, 0));
    EXPECT_EQ(back->at("signal2").stopindex(), 1200);
    // The numbers go on after the loaded ones.
    EXPECT_EQ(back->addsignal(record(0, 1)), "signal3");
}

// The older layout: each record pickled whole under the group "signal", read back by the
// layout-1 reader with its tables, markers and empty signals.
TEST(ModelFile, layoutOneWriterRoundTrips)
{
    const std::string dir = test::scratchDir("layout1");
    const std::string path = dir + "/m1.orvmd";
    auto m = savedModel();
    m->savemodel(path);
    SignalModel back;
    {
        const h5::HDFStore store(path, h5::HDFStore::Mode::Read);
        EXPECT_FALSE(store.root().hasChild("resdata"));
        back.loadmodelv1(store.root());
    }
    EXPECT_EQ(back.datalist(), m->datalist());
    EXPECT_EQ(*back.rawdata(), *m->rawdata());
    EXPECT_EQ((*back.fitdata())[5], -3);
    EXPECT_EQ(back.fitmode(), "multistepsorv");
    EXPECT_EQ(Value(back.attrinfo).repr(), Value(m->attrinfo).repr());
    EXPECT_FALSE(back.at("signal1").signal());
    for (const char *key : {"signal0", "signal2"}) {
        SCOPED_TRACE(key);
        const frame::Frame &got = *back.at(key).signal(), &want = *m->at(key).signal();
        ASSERT_EQ(got.columnCount(), want.columnCount());
        for (size_t c = 0; c < want.columnCount(); ++c)
            EXPECT_TRUE(got.columnAt(c).equals(want.columnAt(c))) << c;
        EXPECT_EQ(got.columns().values(), want.columns().values());
        EXPECT_EQ(got.index().values(), want.index().values());
        EXPECT_EQ(got.columnAt(16).dtype(), frame::DType::Bool);
        EXPECT_EQ(back.at(key).startindex(), m->at(key).startindex());
        EXPECT_EQ(back.at(key).stopindex(), m->at(key).stopindex());
    }

    // A table column the layout cannot hold is refused by name before the file is touched.
    auto odd = rampModel(100);
    odd->addsignal(record(0, 10, 0,
                          std::make_shared<frame::Frame>(
                              std::vector<frame::Column>{frame::Column::datetime64({1, 2})},
                              frame::Index::texts({"when"}))));
    try {
        odd->savemodel(path);
        FAIL() << "a datetime column was pickled";
    } catch (const std::invalid_argument &e) {
        EXPECT_EQ(std::string(e.what()),
                  "the table of signal0: column 'when' of dtype datetime64[ns] cannot be pickled "
                  "as a table");
    }
    const h5::HDFStore kept(path, h5::HDFStore::Mode::Read);
    EXPECT_TRUE(kept.root().hasChild("signal"));
    EXPECT_EQ(kept.root().group("rawdata").attribute("unit"), Value("nA"));
}

// PyTables unpickles the records of that layout with pandas into DataFrames.
TEST(ModelFile, interop_pytables_orvmd_layout1)
{
    const std::string dir = test::scratchDir("layout1interop");
    const std::string path = dir + "/m1.orvmd";
    auto m = savedModel();
    m->savemodel(path);
    std::string out;
    ASSERT_EQ(test::runCommand(test::python() + " '" + ORVANE_SIGNALMODEL_CHECK_SCRIPT + "' '" +
                                   path + "'",
                               &out),
              0)
        << out;
    const json got = json::parse(out);
    EXPECT_EQ(got["nodes"]["/signal"]["groupfilters"], json::array({"blosc", 9, true}));
    const json &sig = got["signals"];
    ASSERT_EQ(sig.size(), 3u);
    EXPECT_EQ(sig["signal0"]["keys"], json::array({"name", "startindex", "stopindex", "signal"}));
    EXPECT_EQ(sig["signal0"]["startindex"], 100);
    EXPECT_EQ(sig["signal2"]["stopindex"], 1200);
    EXPECT_TRUE(sig["signal1"]["table"].is_null());
    const json &t0 = sig["signal0"]["table"];
    const frame::Frame &w0 = *m->at("signal0").signal();
    ASSERT_EQ(t0["columns"].size(), w0.columnCount());
    EXPECT_EQ(t0["columns"][0], "Baseline");
    EXPECT_EQ(t0["dtypes"][0], "float64");
    EXPECT_EQ(t0["dtypes"][16], "bool");
    EXPECT_EQ(t0["index"], json::array({0, 1}));
    EXPECT_EQ(t0["values"][1][16], true);
    EXPECT_EQ(t0["values"][1][0].get<double>(), w0.iat(1, 0).toDouble());
}

TEST(ModelFile, modelsWithoutTablesOrSignalsSaveAndLoad)
{
    const std::string dir = test::scratchDir("empty");
    auto m = rampModel(500);
    m->savemodelv2(dir + "/none.orvmd");
    auto back = SignalModel::loadmodel(dir + "/none.orvmd");
    EXPECT_EQ(back->size(), 0u);
    EXPECT_EQ(back->rawtime()->size(), 500u);
    {
        h5::HDFStore store(dir + "/none.orvmd", h5::HDFStore::Mode::Read);
        EXPECT_FALSE(store.root().hasChild("resdata"));
    }
    m->addsignal(record(10, 20));
    m->addsignal(record(30, 40));
    m->savemodelv2(dir + "/untabled.orvmd");
    back = SignalModel::loadmodel(dir + "/untabled.orvmd");
    EXPECT_EQ(back->datalist(), (std::vector<std::string>{"signal0", "signal1"}));
    EXPECT_EQ(back->resultsize(), 0u);
}

TEST(ModelFile, stageTablesOfTenColumnsSurviveAReload)
{
    const std::string dir = test::scratchDir("idms");
    auto m = rampModel(500);
    m->setFitmode("IDMS");
    std::vector<frame::Column> cols;
    for (size_t c = 0; c < 10; ++c)
        cols.push_back(c == 6   ? frame::Column::float64({4, 4})
                       : c == 9 ? frame::Column::int64({0, 1})
                                : frame::Column::float64({double(c), c + 0.5}));
    m->store("signal4",
             SignalArray(record(
                 10, 100, 4,
                 std::make_shared<frame::Frame>(
                     std::move(cols), frame::Index::texts(poresignalmodel::idmsStageColumns)))));
    m->savemodelv2(dir + "/idms.orvmd");
    const auto back = SignalModel::loadmodel(dir + "/idms.orvmd");
    const frame::Frame &t = *back->at("signal4").signal();
    EXPECT_EQ(t.columns().at(6).str(), "signalLabel");
    EXPECT_EQ(t.iat(1, 9), Value(1));
    EXPECT_EQ(t.iat(1, 1), Value(1.5));
}

// Traces of 64 MiB and more are read from the file by several threads at once.
TEST(ModelFile, largeTracesReadBackWhole)
{
    const std::string dir = test::scratchDir("large");
    auto m = rampModel(9'000'000, 100000);
    for (double &v : *m->fitdata())
        v = -v;
    m->savemodelv2(dir + "/big.orvmd");
    const auto back = SignalModel::loadmodel(dir + "/big.orvmd");
    EXPECT_TRUE(*back->rawdata() == *m->rawdata());
    EXPECT_TRUE(*back->fitdata() == *m->fitdata());
    EXPECT_EQ(back->rawtime()->back(), m->rawtime()->back());
}

TEST(ModelFile, savingReplacesTheTargetOnlyWhenComplete)
{
    const std::string dir = test::scratchDir("atomic");
    const std::string path = dir + "/m.orvmd";
    savedModel()->savemodelv2(path);
    rampModel(100)->savemodelv2(path);
    EXPECT_EQ(SignalModel::loadmodel(path)->size(), 0u);
    // A model that cannot be saved leaves the previous file as it was.
    SignalModel noTrace;
    EXPECT_THROW(noTrace.savemodelv2(path), std::runtime_error);
    EXPECT_EQ(SignalModel::loadmodel(path)->datasize(), 100u);
    EXPECT_THROW(rampModel(10)->savemodelv2(dir + "/missing/m.orvmd"), std::exception);
    size_t files = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(dir))
        ++files;
    EXPECT_EQ(files, 1u);
}

// A save that runs into the file-size limit fails naming the file and the cause, leaves no
// HDF5 file open (HDF5's exit handlers crashed on a half-closed one) and no temporary behind.
// The failed write is met by whichever later call comes first, a write or the close: the
// message is the same either way.
TEST(ModelFile, aSaveFailingAtTheSizeLimitLeavesNoFileOpen)
{
    const std::string dir = test::scratchDir("sizelimit");
    const auto m = rampModel(300'000); // 4.8 MB of traces against a 1 MiB limit
    const struct {
        const char *layout;
        void (SignalModel::*save)(const std::string &) const;
    } cases[] = {{"layout 2", &SignalModel::savemodelv2}, {"layout 1", &SignalModel::savemodel}};
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.layout);
        auto failingSave = [&] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{size_t(1) << 20, size_t(1) << 20};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            bool threw = false;
            try {
                ((*m).*c.save)(dir + "/m.orvmd");
            } catch (const std::exception &e) {
                threw = std::string(e.what()) ==
                        "could not save '" + dir + "/m.orvmd': write failed: File too large";
                if (!threw)
                    std::fprintf(stderr, "%s\n", e.what());
            }
            const bool clean = std::filesystem::is_empty(dir);
            std::exit(threw && clean && H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL) == 0 ? 0 : 3);
        };
        EXPECT_EXIT(failingSave(), ::testing::ExitedWithCode(0), "");
    }
}

TEST(ModelFile, readsLayoutTwoFilesOfPyTables)
{
    const json want = fixtures();
    auto m = SignalModel::loadmodel(test::dataPath("signalmodel/layout2_pytables.orvmd"));
    const json &w = want["layout2_pytables"];
    EXPECT_EQ(m->datalist(), w["keys"].get<std::vector<std::string>>());
    EXPECT_EQ(m->at("signal5").startindex(), 900);
    EXPECT_FALSE(m->at("signal2").signal());
    expectTable(*m->at("signal0").signal(), w["tables"]["signal0"]);
    expectTable(*m->at("signal5").signal(), w["tables"]["signal5"]);
    EXPECT_EQ(m->unit, "nA");
    EXPECT_EQ(m->htinfo->iat(2, 7).str(), "nC");
    EXPECT_EQ(Value(m->attrinfo).repr(),
              "{'filename': 'source.abf', 'comments': 'a comment', 'Range': [5, 1999]}");
    EXPECT_EQ(m->version, get_versions());

    m = SignalModel::loadmodel(test::dataPath("signalmodel/layout2_nosignals.orvmd"));
    EXPECT_EQ(m->size(), 0u);
    EXPECT_EQ(m->filename, "trace.abf");
    EXPECT_EQ(Value(m->attrinfo).repr(),
              "{'filename': 'source.abf', 'comments': '', 'Range': [0, -1]}");
    EXPECT_DOUBLE_EQ(m->rawtime()->at(4), 0.0004);

    m = SignalModel::loadmodel(test::dataPath("signalmodel/layout2_idms.orvmd"));
    expectTable(*m->at("signal1").signal(), want["layout2_idms"]["tables"]["signal1"]);
}

TEST(ModelFile, readsLayoutOneRecordsWithoutRunningCode)
{
    const json want = fixtures();
    const auto m = SignalModel::loadmodel(test::dataPath("signalmodel/layout1_pytables.orvmd"));
    const json &w = want["layout1_pytables"];
    EXPECT_EQ(m->datalist(), w["keys"].get<std::vector<std::string>>());
    const frame::Frame &t2 = *m->at("signal2").signal();
    expectTable(t2, w["tables"]["signal2"]);
    EXPECT_EQ(t2.columnAt(16).dtype(), frame::DType::Bool);
    const frame::Frame &t10 = *m->at("signal10").signal();
    expectTable(t10, w["tables"]["signal10"]);
    EXPECT_EQ(t10.index().at(1), Value(2));
    EXPECT_FALSE(m->at("signal9").signal());
    EXPECT_EQ(m->at("signal10").stopindex(), 800);
    EXPECT_EQ(m->filename, "trace.abf");
}

// A file with only what the reader chooser looks at.
void chooserFile(const std::string &path, const std::optional<std::string> &version,
                 bool signalGroup)
{
    h5::HDFStore store(path, h5::HDFStore::Mode::Write);
    h5::Group raw = store.root().createGroup("rawdata");
    if (version)
        raw.setAttribute("version", Value(*version));
    if (signalGroup)
        store.root().createGroup("signal");
    store.close();
}

namespace {
QStringList g_infos;
void takeInfo(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    if (type == QtInfoMsg)
        g_infos << msg;
}
} // namespace

TEST(ModelFile, chooserComparesVersionsForReal)
{
    const std::string dir = test::scratchDir("chooser");
    struct Case {
        const char *version;
        bool signalGroup;
        int layout;
    } cases[] = {{"3.0.6", true, 1},  {"3.0.7", true, 2},  {"3.1.0", false, 2},
                 {"2.3.0", true, 1},  {"2.10.0", true, 1}, {"3.1.0+4.gab", true, 2},
                 {"0.1.0", false, 2}, {"3.0.x", true, 2}};
    for (const auto &c : cases) {
        const std::string path = dir + "/c.orvmd";
        chooserFile(path, std::string(c.version), c.signalGroup);
        h5::HDFStore store(path, h5::HDFStore::Mode::Read);
        if (std::string(c.version) == "3.0.x") {
            EXPECT_THROW(SignalModel::modelLayout(store.root()), std::runtime_error);
            continue;
        }
        g_infos.clear();
        const QtMessageHandler previous = qInstallMessageHandler(&takeInfo);
        EXPECT_EQ(SignalModel::modelLayout(store.root()), c.layout) << c.version;
        qInstallMessageHandler(previous);
        // The version read is traced, glued to its caption.
        EXPECT_TRUE(g_infos.contains(QString("Modle version:") + c.version))
            << g_infos.join('|').toStdString();
    }
    chooserFile(dir + "/old.orvmd", std::nullopt, true);
    try {
        SignalModel::loadmodel(dir + "/old.orvmd");
        ADD_FAILURE() << "a file without version was read";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Model version < 2.3.0. Pleause use the previous toolbox. ");
    }
}

TEST(ModelFile, damagedFilesGetAClearMessage)
{
    const std::string dir = test::scratchDir("damaged");
    const std::string good = dir + "/good.orvmd";
    savedModel()->savemodelv2(good);
    const std::string bytes = test::readFile(good);
    // Cut, or overwritten in its head or its middle: every refusal names the file (a file
    // damaged only in its samples may still read).
    const struct {
        const char *name;
        std::string content;
        bool refused;
    } damaged[] = {
        {"cut.orvmd", bytes.substr(0, bytes.size() / 2), true},
        {"short.orvmd", bytes.substr(0, 2048), true},
        {"head.orvmd", bytes.substr(0, 96) + std::string(bytes.size() - 96, '\xff'), true},
        {"middle.orvmd",
         bytes.substr(0, bytes.size() / 3) + std::string(4096, '\0') +
             bytes.substr(bytes.size() / 3 + 4096),
         false},
        {"tables.orvmd", bytes.substr(0, 800) + std::string(1024, '\x11') + bytes.substr(1824),
         false},
    };
    for (const auto &d : damaged) {
        const std::string path = dir + "/" + d.name;
        std::ofstream(path, std::ios::binary) << d.content;
        try {
            SignalModel::loadmodel(path);
            EXPECT_FALSE(d.refused) << d.name << " was read";
        } catch (const std::exception &e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }

    // A result table of an unknown width names the array and its width.
    const std::string wide = dir + "/wide.orvmd";
    {
        h5::HDFStore store(wide, h5::HDFStore::Mode::Write);
        h5::Group raw = store.root().createGroup("rawdata");
        h5::writeArray(raw, "rawdata", std::vector<double>(10), {10});
        h5::writeArray(raw, "fitdata", std::vector<double>(10), {10});
        raw.setAttribute("version", Value("3.1.0"));
        raw.setAttribute("fs", Value(10.0));
        raw.setAttribute("unit", Value("pA"));
        raw.setAttribute("fitmode", Value("manual"));
        h5::Group res = store.root().createGroup("resdata");
        h5::writeArray(res, "restable", std::vector<double>(10), {2, 5});
        h5::writeArray(res, "infotable", std::vector<int64_t>{0, 1, 2}, {1, 3});
        store.close();
    }
    try {
        SignalModel::loadmodel(wide);
        ADD_FAILURE() << "a 5-column result table was read";
    } catch (const std::exception &e) {
        EXPECT_NE(std::string(e.what()).find("'/resdata/restable' has 5 columns"),
                  std::string::npos)
            << e.what();
    }
}

// A refusal quotes the bad value shortened by whole characters: the message stays UTF-8.
TEST(ModelFile, aBadSamplingRateIsQuotedByWholeCharacters)
{
    const std::string path = test::scratchDir("badfs") + "/fs.orvmd";
    {
        h5::HDFStore store(path, h5::HDFStore::Mode::Write);
        h5::Group raw = store.root().createGroup("rawdata");
        h5::writeArray(raw, "rawdata", std::vector<double>(10), {10});
        raw.setAttribute("version", Value("3.1.0"));
        std::string e;
        for (int i = 0; i < 40; ++i)
            e += "\xc3\xa9"; // the repr's quote puts a cut at 40 bytes inside one of these
        raw.setAttribute("fs", Value(e));
        store.close();
    }
    try {
        SignalModel::loadmodel(path);
        ADD_FAILURE() << "a text sampling rate was read";
    } catch (const std::exception &e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("attribute 'fs' of '/rawdata' is '"), std::string::npos) << what;
        EXPECT_EQ(QString::fromStdString(what).toStdString(), what) << "not UTF-8: " << what;
    }
}

// A layout-1 record that names any other global is refused by name: nothing is called.
TEST(ModelFile, layoutOneRecordsNamingOtherGlobalsAreRefused)
{
    const std::string dir = test::scratchDir("foreign");
    struct Case {
        const char *pickle;
        const char *message;
    } cases[] = {{"cos\nsystem\n(S'echo hi'\ntR.", "global 'os.system' is not allowed"},
                 {"(lp0\nI1\na.", "is a list, not a dict"},
                 {"(dp0\nVname\np1\nI1\ns.", "has no entry 'startindex'"}};
    for (const auto &c : cases) {
        const std::string path = dir + "/f.orvmd";
        {
            h5::HDFStore store(path, h5::HDFStore::Mode::Write);
            h5::Group raw = store.root().createGroup("rawdata");
            h5::writeArray(raw, "rawdata", std::vector<double>(4), {4});
            h5::writeArray(raw, "fitdata", std::vector<double>(4), {4});
            raw.setAttribute("version", Value("2.3.0"));
            raw.setAttribute("fs", Value(10.0));
            raw.setAttribute("unit", Value("pA"));
            raw.setAttribute("fitmode", Value("manual"));
            store.root().createGroup("signal").setAsciiAttribute("signal0", c.pickle);
            store.close();
        }
        try {
            SignalModel::loadmodel(path);
            ADD_FAILURE() << c.pickle;
        } catch (const std::exception &e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("signal0"), std::string::npos) << e.what();
        }
    }
}

// PyTables opens what we write: the described nodes, groups set to blosc level 9, attributes
// in order and their types, plain uncompressed arrays.
TEST(ModelFile, interop_pytables_orvmd_read)
{
    const std::string dir = test::scratchDir("interop");
    const std::string path = dir + "/ours.orvmd";
    savedModel()->savemodelv2(path);
    std::string out;
    ASSERT_EQ(test::runCommand(test::python() + " '" + ORVANE_SIGNALMODEL_CHECK_SCRIPT + "' '" +
                                   path + "'",
                               &out),
              0)
        << out;
    const json got = json::parse(out);
    const json &nodes = got["nodes"];
    for (const char *group : {"/rawdata", "/resdata"}) {
        EXPECT_EQ(nodes[group]["class"], "GROUP");
        EXPECT_EQ(nodes[group]["groupfilters"], json::array({"blosc", 9, true})) << group;
    }
    for (const char *array : {"/rawdata/rawdata", "/rawdata/fitdata"}) {
        EXPECT_EQ(nodes[array]["class"], "ARRAY");
        EXPECT_EQ(nodes[array]["shape"], json::array({3000}));
        EXPECT_EQ(nodes[array]["dtype"], "float64");
        EXPECT_EQ(nodes[array]["filters"], 0);
        EXPECT_TRUE(nodes[array]["chunkshape"].is_null());
    }
    EXPECT_EQ(nodes["/resdata/restable"]["shape"], json::array({5, 17}));
    EXPECT_EQ(nodes["/resdata/infotable"]["dtype"], "int64");
    EXPECT_EQ(got["attrorder"].size(), 8u);
    const json &a = got["attrs"];
    EXPECT_EQ(a["version"]["value"], get_versions());
    EXPECT_EQ(a["fs"]["type"], "float64");
    EXPECT_EQ(a["fs"]["value"], 10000.0);
    EXPECT_EQ(a["unit"]["value"], "nA");
    EXPECT_EQ(a["fitmode"]["value"], "multistepsorv");
    EXPECT_EQ(a["attrRange"]["type"], "list");
    EXPECT_EQ(a["attrRange"]["value"], json::array({10, 2000}));
    EXPECT_EQ(a["attrcomments"]["value"], "µ note");
    EXPECT_EQ(got["restable"][1][16], 1.0);
    EXPECT_EQ(got["infotable"][1], json::array({1, 600, 700}));
}

// Column 1 of a two-column fit: the second fitted line, or a stage label per sample.
Samples secondColumn(size_t n)
{
    auto v = std::make_shared<std::vector<double>>(n);
    for (size_t i = 0; i < n; ++i)
        (*v)[i] = i % 7 == 0 ? -1.0 : double(i % 3);
    return v;
}

// Both columns come back in the samples x 2 array PyTables reads; a one-column fit stays one
// 1-D array and loads without a second column.
TEST(ModelFile, twoColumnFitsKeepBothColumnsAndOpenInPyTables)
{
    const std::string dir = test::scratchDir("twocolumn");
    const struct {
        const char *mode;
        bool two;
    } cases[] = {{"singleStepAdept2", true}, {"multistepKmeans", true}, {"multistepsorv", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string path = dir + "/" + c.mode + ".orvmd";
        auto m = savedModel();
        m->setFitmode(c.mode);
        auto col0 = std::make_shared<std::vector<double>>(*m->fitdata());
        (*col0)[7] = 42;
        const Samples col1 = c.two ? secondColumn(col0->size()) : nullptr;
        m->setFitdata(col0, col1);
        m->savemodelv2(path);
        const auto back = SignalModel::loadmodel(path);
        EXPECT_EQ(back->fitcolumns(), c.two ? 2u : 1u);
        EXPECT_EQ(*back->fitdata(), *col0);
        if (c.two) {
            EXPECT_EQ(*back->fitdata2(), *col1);
        }
        EXPECT_EQ(back->fitmode(), c.mode);
        EXPECT_EQ(back->at("signal0").signal()->rowCount(), 2u);

        std::string out;
        ASSERT_EQ(test::runCommand(test::python() + " '" + ORVANE_SIGNALMODEL_CHECK_SCRIPT + "' '" +
                                       path + "'",
                                   &out),
                  0)
            << out;
        const json got = json::parse(out);
        const json &node = got["nodes"]["/rawdata/fitdata"];
        EXPECT_EQ(node["shape"], c.two ? json::array({3000, 2}) : json::array({3000}));
        EXPECT_EQ(node["dtype"], "float64");
        EXPECT_TRUE(node["chunkshape"].is_null());
        if (c.two)
            EXPECT_EQ(got["fitdata"][0], json::array({(*col0)[0], (*col1)[0]}));
        else
            EXPECT_EQ(got["fitdata"][0], (*col0)[0]);
    }
}

// Files PyTables wrote with a samples x 2 fit; one-column files of before still open.
TEST(ModelFile, readsTwoColumnFitsOfPyTablesAndOneColumnFiles)
{
    const json want = json::parse(test::readFile(test::dataPath("signalmodel/twocolumn.json")));
    for (const char *mode : {"singleStepAdept2", "multistepKmeans"}) {
        SCOPED_TRACE(mode);
        const auto m = SignalModel::loadmodel(
            test::dataPath(std::string("signalmodel/twocolumn_") + mode + ".orvmd"));
        ASSERT_EQ(m->fitcolumns(), 2u);
        EXPECT_EQ(*m->fitdata(), want[mode]["column0"].get<std::vector<double>>());
        EXPECT_EQ(*m->fitdata2(), want[mode]["column1"].get<std::vector<double>>());
        EXPECT_EQ(m->fitmode(), mode);
    }
    const auto old = SignalModel::loadmodel(test::dataPath("signalmodel/layout2_pytables.orvmd"));
    EXPECT_EQ(old->fitcolumns(), 1u);
    EXPECT_FALSE(old->fitdata2());
    EXPECT_EQ((*old->fitdata())[350], 50.0);

    // A fit of three columns, or a short second column, is named and refused.
    const std::string dir = test::scratchDir("fitcolumns");
    const struct {
        const char *name;
        std::vector<h5::Size> dims;
        const char *message;
    } bad[] = {{"three.orvmd", {10, 3}, "'/rawdata/fitdata' has 3 columns"},
               {"short.orvmd", {5, 2}, "'/rawdata/fitdata' holds 5 samples for a trace of 10"}};
    for (const auto &b : bad) {
        const std::string path = dir + "/" + b.name;
        {
            h5::HDFStore store(path, h5::HDFStore::Mode::Write);
            h5::Group raw = store.root().createGroup("rawdata");
            h5::writeArray(raw, "rawdata", std::vector<double>(10), {10});
            h5::writeArray(raw, "fitdata", std::vector<double>(b.dims[0] * b.dims[1]), b.dims);
            raw.setAttribute("version", Value("3.1.0"));
            raw.setAttribute("fs", Value(10.0));
            raw.setAttribute("unit", Value("pA"));
            raw.setAttribute("fitmode", Value("multistepKmeans"));
            store.close();
        }
        try {
            SignalModel::loadmodel(path);
            ADD_FAILURE() << b.name << " was read";
        } catch (const std::exception &e) {
            EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace orvane
