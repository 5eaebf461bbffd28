// Project files cross over to PyTables, pandas and Python's zipfile, and back.
#include "lib/h5/hdfstore.h"
#include "support/testsupport.h"
#include "utils/orvbase/fitarray.h"
#include "utils/orvbase/orvmodel.h"

#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include <cstdlib>

using namespace orvane;

namespace {

// Builds the path from the source tree root, a compile-time macro, so the helper scripts are found
// whatever directory the tests run in.
std::string script(const char *name)
{
    return std::string(ORVANE_SOURCE_DIR) + "/tests/utils/orvbase/projectinterop/" + name;
}

// `name` goes into the information as channelname and need not match the key the caller files the
// channel under: below, key "a/b" carries "slash". The information mixes text, an integer, a
// double and a default Value, so each of these has to survive the crossing.
OrvChannelPtr channel(SampleArray data, const char *name)
{
    return std::make_shared<OrvChannel>(std::move(data), ValueDict{{"channelname", Value(name)},
                                                                   {"unit", Value("pA")},
                                                                   {"offset", Value(0)},
                                                                   {"fs", Value(50000.0)},
                                                                   {"lowpassfilter", Value()}});
}

// The script does the comparing and answers through its exit code. A nonzero code fails the test
// with the script's output as the message, but does not stop it, since this is an EXPECT.
void runPython(const std::string &args)
{
    std::string output;
    const int rc = test::runCommand(test::python() + " " + args, &output);
    EXPECT_EQ(rc, 0) << output;
}

// A figure window that writes one line artist, as the editable window lays it out.
class LineFigure : public QObject, public OrvFigureWindow {
public:
    void setItemname(const std::string &) override {}
    std::string figtype() const override { return "line"; }
    Writer storedFigure(const std::string &) override
    {
        // The lambda captures nothing, so it stays valid however long after this call it is run.
        // The artist's path is built from the group handed in, and so follows wherever the figure
        // is stored.
        return [](h5::HDFStore &store, h5::Group &g) {
            h5::Group artist = store.ensureGroup(g.path() + "/ax0/line0");
            artist.setAttribute("artisttype", Value("Line2d"));
            store.put(artist.path() + "/xydata",
                      frame::Frame::fromMatrix(std::vector<double>{0, 1, 2, 4}, 2, 2));
        };
    }
    std::string exportorvfig(const std::string &) override { return {}; }
    void saveImage(const std::string &, double, bool) override {}
};

// One folder with each kind of item the containers hold (a recording with an escaped channel
// name, a spectrum, a workbook with fit data, a figure) and an empty folder.
struct SmallProject {
    // The figure item added in the constructor holds the addresses of `fig` and `form`, so saving
    // is only valid while this object lives.
    ORVModel model{"2.4.0"};
    LineFigure fig;
    QObject form;
    SmallProject()
    {
        model.projectInit();
        // The add calls below take no folder, so the view has to be moved first: to Data here,
        // then to Table and Figure before items of those kinds are added.
        model.updateviewfolder("Folder1", "Data");
        auto rec = std::make_shared<OrvSamData>();
        rec->setFileinfo({{"filename", Value("trace.dat")},
                          {"nested", Value::list({Value(true), Value(), Value(1.5)})}});
        // A sweep without any channel: it has a name but no arrays under it.
        rec->set("sweep0", std::make_shared<OrvDataSweep>(ChannelDict{}, "sweep0"));
        // A plain text sort would put "sweep10" before "sweep2", so this pair can tell insertion
        // order from sorted order.
        for (const char *sweep : {"sweep2", "sweep10"}) {
            ChannelDict chs;
            chs.set("Current",
                    channel(SampleArray::fromVector(std::vector<float>{1, 2, 3.5}), "Current"));
            // A slash separates groups in an HDF5 path, so this key cannot serve as a node name as
            // it stands. The single double sample also sets it apart from the float32 channel
            // beside it.
            chs.set("a/b", channel(SampleArray::fromVector(std::vector<double>{1}), "slash"));
            rec->set(sweep, std::make_shared<OrvDataSweep>(chs, sweep));
        }
        model.addDataItem(rec, "Rec");
        // A recording with file information but no sweeps at all.
        auto bare = std::make_shared<OrvSamData>();
        bare->setFileinfo({{"filename", Value("")}});
        model.addDataItem(bare, "Data1");
        auto spe = std::make_shared<OrvSpeData>();
        spe->setFileinfo({{"filename", Value("s.spe")}});
        spe->setWavelength(std::make_shared<std::vector<double>>(std::vector<double>{1, 2, 3}));
        RoiDict rois;
        // The byte string must fill the shape: 2 x 3 elements of two bytes each make 12. The count
        // constructor is needed because a literal of zero bytes would end at its first one. The
        // key holds a percent sign, the other character that the writer escapes.
        rois.set("50%",
                 std::make_shared<OrvROI>(NdArray{"uint16", {2, 3}, std::string(12, '\0'), {}},
                                          ValueDict{{"x", Value(0)}}));
        spe->set("frame0", std::make_shared<OrvSpeFrame>(rois, "frame0"));
        model.addDataItem(spe, "Spec");
        model.updateviewfolder("Folder1", "Table");
        auto book = std::make_shared<OrvTbModel>();
        // Each element type a sheet column can take, and an object column of mixed cells.
        auto sheet = std::make_shared<OrvArray>(frame::Frame::fromColumns(
            {{Value("A"), frame::Column::float64({1.0, 2.5})},
             {Value("B"), frame::Column::object({Value("电流"), Value()})},
             {Value("C"), frame::Column::int64({3, 4})},
             {Value("D"), frame::Column::boolean({1, 0})},
             {Value("E"), frame::Column::float32({0.5f, -1})},
             {Value("F"), frame::Column::datetime64({0, 1'000'000'000})},
             {Value("G"), frame::Column::object({Value(1), Value(2.5)})},
             {Value("H"), frame::Column::float64({3, 4})}}));
        sheet->fitdata =
            std::make_shared<FitArray>(frame::Frame::fromMatrix(std::vector<double>{1, 2}, 1, 2));
        book->addsheet(std::string("result"), sheet);
        // Columns with a type but no rows, one numeric and one of objects, so the layout must hold
        // when there are no cells to infer anything from.
        book->addsheet(std::string("empty"), std::make_shared<OrvArray>(frame::Frame::fromColumns(
                                                 {{Value("A"), frame::Column::float64({})},
                                                  {Value("B"), frame::Column::object({})}})));
        // The parentheses matter: they make 28 copies of 1.0, which fill the 1 x 28 matrix, where
        // braces would make a vector of just the two numbers 28 and 1.0.
        book->addsheet(std::string("wide"), std::make_shared<OrvArray>(frame::Frame::fromMatrix(
                                                std::vector<double>(28, 1.0), 1, 28)));
        model.addTableItem(book, "events");
        // A second workbook, made and named by the model itself rather than filled here.
        model.addnewTable();
        model.updateviewfolder("Folder1", "Figure");
        // The model is handed a separate plain object as the form and the line figure as the
        // window; the latter's storedFigure supplies what is written.
        model.addFigureItem(FigureItem{&form, &fig, "line"}, "plot");
        model.addfolderwithname("empty");
    }
};

// Runs the layout sweep on `files` (quoted here); its printed JSON, or a discarded value.
nlohmann::json layouts(const std::string &command, const std::vector<std::string> &files)
{
    // Single quotes keep a path with spaces in it together as one argument.
    std::string run = test::python() + " '" + std::string(ORVANE_SOURCE_DIR) +
                      "/tools/oracles/project_file_layouts.py' " + command;
    for (const std::string &f : files)
        run += " '" + f + "'";
    std::string out;
    // This has to be an EXPECT, because the fatal ASSERT forms can only be used in functions
    // returning void.
    EXPECT_EQ(test::runCommand(run, &out), 0) << out;
    // The last argument turns parse exceptions off. Output that is not JSON gives a discarded
    // value, for which is_object() is false; callers that read the result assert on that before
    // indexing it.
    return nlohmann::json::parse(out, nullptr, false);
}

} // namespace

// Every node of a project file and of each folder file, read by pandas and PyTables, lies as
// the file kind lays it out and as pandas and PyTables would write it themselves: Series or
// DataFrame, index, dtypes, attributes, filters.
TEST(Interop, interop_pandas_project_layouts)
{
    QTemporaryDir dir;
    SmallProject p;
    // Captures `dir` by reference. The temporary directory is removed with everything in it when
    // `dir` is destroyed, so the paths are good only within this test.
    const auto path = [&](const char *name) { return dir.filePath(name).toStdString(); };
    ASSERT_TRUE(p.model.saveproject(path("p.orv")).ok);
    p.model.savedatafolder(path("f.orvdat"), "Folder1");
    p.model.saveonetablefolder(path("f.orvtbz"), "Folder1");
    p.model.saveonefigfolderv2(path("f.orvfigz"), "Folder1");
    // Nodes looked at, so that a sweep walking nothing fails: the project holds the three
    // folder files once more, its two archives and the empty folder's three roots.
    const std::vector<std::pair<const char *, size_t>> files = {
        {"p.orv", 28}, {"f.orvdat", 10}, {"f.orvtbz", 10}, {"f.orvfigz", 2}};
    for (const auto &[name, count] : files) {
        SCOPED_TRACE(name);
        const auto j = layouts("check", {path(name)});
        // Must be fatal: indexing a value that is not an object by key throws, which would hide
        // the script's own message behind an exception.
        ASSERT_TRUE(j.is_object());
        EXPECT_EQ(j["problems"], nlohmann::json::array()) << j["problems"].dump(1);
        EXPECT_EQ(j["nodes"].size(), count) << j["nodes"].dump(1);
    }
    // A channel compressed in chunks and a sheet in pandas' table format are found.
    for (const auto &[name, found] : {std::pair{"f.orvdat", "not a plain array"},
                                      std::pair{"f.orvtbz", "not in the fixed frame format"}}) {
        SCOPED_TRACE(name);
        // Swaps the stem and keeps the extension: "f.orvdat" loses its first character and gives
        // "spoilt.orvdat". The copy stays the same kind of file and the good one is left alone.
        const std::string spoilt = path("spoilt") + std::string(name).substr(1);
        // The returned JSON is not needed here, and a failing run is already reported inside
        // layouts().
        layouts("spoil", {path(name), spoilt});
        const auto j = layouts("check", {spoilt});
        ASSERT_TRUE(j.is_object());
        // Searches the dumped text of the whole list, so the phrase may stand in any entry. It has
        // to match the wording the layout script prints.
        EXPECT_NE(j["problems"].dump().find(found), std::string::npos) << j["problems"].dump(1);
    }
}

// Only the file's path is passed to the script, so what it expects of the names and values built
// here is kept on the Python side; change the two together.
TEST(Interop, interop_pytables_orvdat_read)
{
    QTemporaryDir dir;
    ORVModel model("2.4.0");
    model.projectInit();
    model.updateviewfolder("Folder1", "Data");
    auto rec = std::make_shared<OrvSamData>();
    rec->setFileinfo({{"filename", Value("trace.dat")}, {"n", Value(3)}});
    for (const char *sweep : {"sweep2", "sweep10"}) {
        ChannelDict chs;
        chs.set("Current",
                channel(SampleArray::fromVector(std::vector<float>{1, 2, 3.5}), "Current"));
        chs.set("a/b", channel(SampleArray::fromVector(std::vector<double>{1}), "slash"));
        // A key with both a percent sign and a trailing dot, next to the one with a slash.
        chs.set("50%.", channel(SampleArray::fromVector(std::vector<double>{2}), "percent"));
        rec->set(sweep, std::make_shared<OrvDataSweep>(chs, sweep));
    }
    model.addDataItem(rec, "Rec");
    auto spe = std::make_shared<OrvSpeData>();
    spe->setFileinfo({{"filename", Value("s.spe")}});
    spe->setWavelength(std::make_shared<std::vector<double>>(std::vector<double>{1, 2, 3}));
    NdArray img{"uint16", {2, 3}, std::string(12, '\0'), {}};
    RoiDict rois;
    // The width of 3 agrees with the second dimension of the 2 x 3 image.
    rois.set("roi",
             std::make_shared<OrvROI>(
                 img, ValueDict{{"x", Value(0)}, {"width", Value(3)}, {"xBinning", Value(1)}}));
    spe->set("frame0", std::make_shared<OrvSpeFrame>(rois, "frame0"));
    model.addDataItem(spe, "Spec");
    const std::string file = dir.filePath("ours.orvdat").toStdString();
    model.savedatafolder(file, "Folder1");
    runPython(script("read_orvdat.py") + " " + file);
}

// The other direction: the Python script writes the file and the model loads it. The literals
// compared below are the script's data and must follow it.
TEST(Interop, interop_pytables_orvdat_write)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath("theirs.orvdat").toStdString();
    runPython(std::string(ORVANE_SOURCE_DIR) + "/tools/oracles/write_orvdat.py " + file);
    ORVModel model("2.4.0");
    model.projectInit();
    model.updateviewfolder("Folder1", "Data");
    model.loaddatafolder(file);
    EXPECT_EQ(model.project().at("Folder1").Data.keys(),
              (std::vector<std::string>{"Data2", "Spec"}));
    // std::get throws if the item was loaded as another kind, so this line also checks that it
    // came back as a recording.
    const auto rec = std::get<OrvSamDataPtr>(model.getDataItem("Folder1", "Data2"));
    // "sweep1" before "sweep0" is not sorted order, so a loader that sorted the names would fail
    // here.
    EXPECT_EQ(rec->sweeps(), (std::vector<std::string>{"sweep1", "sweep0"}));
    EXPECT_EQ(rec->fileinfo().at("fs"), Value(250000.0));
    const OrvChannel &cur = (*rec->at("sweep1"))["Current"];
    EXPECT_EQ(cur.data().dtypeName(), "float32");
    EXPECT_EQ(cur.data().toDoubles(), (std::vector<double>{100, 101, 102, 103, 104}));
    EXPECT_EQ(cur.unit(), "pA");
    EXPECT_EQ(cur.info().at("scale").toDouble(), 1.5);
    // Information kept under the real name of a channel or region in an escaped node.
    const OrvChannel &slash = (*rec->at("sweep0"))["a/b"];
    EXPECT_EQ(slash.data().toDoubles(), (std::vector<double>{210, 211, 212, 213, 214}));
    EXPECT_EQ(slash.info().at("channelname"), Value("a/b"));
    const auto spe = std::get<OrvSpeDataPtr>(model.getDataItem("Folder1", "Spec"));
    EXPECT_EQ(spe->at("frame0")->rois(), (std::vector<std::string>{"50%", "roi0", "roi1"}));
    EXPECT_EQ((*spe->at("frame0"))["50%"].max(), 3);
    EXPECT_EQ((*spe->at("frame0"))["roi1"].wavelength(), (std::vector<double>{500, 502, 504}));
    EXPECT_EQ((*spe->at("frame0"))["roi0"].max(), 2);
}

// PyTables keeps a "%" in a node name as it stands, where our writer escapes it: such files
// open whole.
TEST(Interop, interop_pytables_orvdat_percent)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath("theirs.orvdat").toStdString();
    // The extra word selects the script's variant with percent signs in its names.
    runPython(std::string(ORVANE_SOURCE_DIR) + "/tools/oracles/write_orvdat.py " + file +
              " percent");
    ORVModel model("2.4.0");
    model.projectInit();
    model.updateviewfolder("Folder1", "Data");
    model.loaddatafolder(file);
    // The sign ends an item name here, and a channel and a frame name below, so each level of the
    // file is covered.
    EXPECT_EQ(model.project().at("Folder1").Data.keys(),
              (std::vector<std::string>{"Rec 5%", "S%"}));
    const auto rec = std::get<OrvSamDataPtr>(model.getDataItem("Folder1", "Rec 5%"));
    EXPECT_EQ((*rec->at("sweep0"))["I 5%"].data().toDoubles(), (std::vector<double>{1, 2}));
    EXPECT_EQ((*rec->at("sweep0"))["I 5%"].unit(), "pA");
    const auto spe = std::get<OrvSpeDataPtr>(model.getDataItem("Folder1", "S%"));
    EXPECT_EQ(spe->frames(), std::vector<std::string>{"f%"});
    EXPECT_EQ(spe->at("f%")->rois(), std::vector<std::string>{"roi"});
}

TEST(Interop, interop_pandas_orvtbz)
{
    QTemporaryDir dir;
    ORVModel model("2.4.0");
    model.projectInit();
    model.updateviewfolder("Folder1", "Table");
    auto book = std::make_shared<OrvTbModel>();
    auto sheet = std::make_shared<OrvArray>(
        frame::Frame::fromColumns({{Value("A"), frame::Column::float64({1.0, 2.5})},
                                   {Value("B"), frame::Column::object({Value("x"), Value("y")})}}));
    // A list inside the attributes, beside plain text, has to be readable from Python too.
    sheet->setAttrinfo({{"model", Value("adept")}, {"Range", Value::list({Value(0), Value(10)})}});
    sheet->fitdata =
        std::make_shared<FitArray>(frame::Frame::fromMatrix(std::vector<double>{1, 2}, 1, 2));
    book->addsheet(std::string("result"), sheet);
    // A second sheet with an integer column and a single row, so the workbook holds more than one
    // sheet and more than one numeric type.
    book->addsheet(std::string("more"), std::make_shared<OrvArray>(frame::Frame::fromColumns(
                                            {{Value("A"), frame::Column::int64({1})}})));
    book->orvlog = "log text";
    model.addTableItem(book, "events");
    // Puts a second workbook in the folder, so the file does not hold just one.
    model.addnewTable();
    const std::string file = dir.filePath("ours.orvtbz").toStdString();
    model.saveonetablefolder(file, "Folder1");
    runPython(script("read_orvtbz.py") + " " + file);
}

TEST(Interop, interop_zipfile_orv)
{
    QTemporaryDir dir;
    ::setenv("LOGNAME", "J\xc3\xb6rg", 1);
    // The model is created after LOGNAME has been set to a name with a non-ASCII letter in UTF-8,
    // so any reading of the variable from here on sees that name.
    ORVModel model("2.4.0");
    model.projectInit();
    model.updateviewfolder("Folder1", "Data");
    auto rec = std::make_shared<OrvSamData>();
    rec->setFileinfo({{"filename", Value("x")}});
    ChannelDict chs;
    chs.set("I", channel(SampleArray::fromVector(std::vector<float>{1, 2}), "I"));
    rec->set("sweep0", std::make_shared<OrvDataSweep>(chs, "sweep0"));
    // No name is given, so the model chooses the item's name.
    model.addDataItem(rec);
    model.addfolderwithname("empty");
    const std::string file = dir.filePath("p.orv").toStdString();
    // Fatal, because the script would otherwise be run on a project that was not written.
    ASSERT_TRUE(model.saveproject(file).ok);
    runPython(script("read_orv.py") + " " + file);
}
