// Project files cross over to PyTables, pandas and Python's zipfile, and back.
#include "support/testsupport.h"
#include "utils/orvbase/fitarray.h"
#include "utils/orvbase/orvmodel.h"

#include <QTemporaryDir>

#include <cstdlib>

using namespace orvane;

namespace {

std::string script(const char *name)
{
    return std::string(ORVANE_SOURCE_DIR) + "/tests/utils/orvbase/projectinterop/" + name;
}

OrvChannelPtr channel(SampleArray data, const char *name)
{
    return std::make_shared<OrvChannel>(std::move(data), ValueDict{{"channelname", Value(name)},
                                                                   {"unit", Value("pA")},
                                                                   {"offset", Value(0)},
                                                                   {"fs", Value(50000.0)},
                                                                   {"lowpassfilter", Value()}});
}

void runPython(const std::string &args)
{
    std::string output;
    const int rc = test::runCommand(test::python() + " " + args, &output);
    EXPECT_EQ(rc, 0) << output;
}

} // namespace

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
        chs.set("50%.", channel(SampleArray::fromVector(std::vector<double>{2}), "percent"));
        rec->set(sweep, std::make_shared<OrvDataSweep>(chs, sweep));
    }
    model.addDataItem(rec, "Rec");
    auto spe = std::make_shared<OrvSpeData>();
    spe->setFileinfo({{"filename", Value("s.spe")}});
    spe->setWavelength(std::make_shared<std::vector<double>>(std::vector<double>{1, 2, 3}));
    NdArray img{"uint16", {2, 3}, std::string(12, '\0'), {}};
    RoiDict rois;
    rois.set("roi",
             std::make_shared<OrvROI>(
                 img, ValueDict{{"x", Value(0)}, {"width", Value(3)}, {"xBinning", Value(1)}}));
    spe->set("frame0", std::make_shared<OrvSpeFrame>(rois, "frame0"));
    model.addDataItem(spe, "Spec");
    const std::string file = dir.filePath("ours.orvdat").toStdString();
    model.savedatafolder(file, "Folder1");
    runPython(script("read_orvdat.py") + " " + file);
}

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
    const auto rec = std::get<OrvSamDataPtr>(model.getDataItem("Folder1", "Data2"));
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
    sheet->setAttrinfo({{"model", Value("adept")}, {"Range", Value::list({Value(0), Value(10)})}});
    sheet->fitdata =
        std::make_shared<FitArray>(frame::Frame::fromMatrix(std::vector<double>{1, 2}, 1, 2));
    book->addsheet(std::string("result"), sheet);
    book->addsheet(std::string("more"), std::make_shared<OrvArray>(frame::Frame::fromColumns(
                                            {{Value("A"), frame::Column::int64({1})}})));
    book->orvlog = "log text";
    model.addTableItem(book, "events");
    model.addnewTable();
    const std::string file = dir.filePath("ours.orvtbz").toStdString();
    model.saveonetablefolder(file, "Folder1");
    runPython(script("read_orvtbz.py") + " " + file);
}

TEST(Interop, interop_zipfile_orv)
{
    QTemporaryDir dir;
    ::setenv("LOGNAME", "J\xc3\xb6rg", 1);
    ORVModel model("2.4.0");
    model.projectInit();
    model.updateviewfolder("Folder1", "Data");
    auto rec = std::make_shared<OrvSamData>();
    rec->setFileinfo({{"filename", Value("x")}});
    ChannelDict chs;
    chs.set("I", channel(SampleArray::fromVector(std::vector<float>{1, 2}), "I"));
    rec->set("sweep0", std::make_shared<OrvDataSweep>(chs, "sweep0"));
    model.addDataItem(rec);
    model.addfolderwithname("empty");
    const std::string file = dir.filePath("p.orv").toStdString();
    ASSERT_TRUE(model.saveproject(file).ok);
    runPython(script("read_orv.py") + " " + file);
}
