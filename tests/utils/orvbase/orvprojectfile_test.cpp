// The project's files: data, table and figure containers and the project file.
#include "lib/h5/hdfstore.h"
#include "lib/io/replacefile.h"
#include "lib/parallel/threads.h"
#include "orvane/version.h"
#include "support/testsupport.h"
#include "utils/orvbase/chunkstore.h"
#include "utils/orvbase/fitarray.h"
#include "utils/orvbase/orvmodel.h"
#include "utils/orvbase/orvstorage.h"
#include "utils/orvbase/zipstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <fcntl.h>
#include <hdf5.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <thread>

using namespace orvane;

namespace {

OrvChannelPtr f32channel(std::vector<float> v, const std::string &name)
{
    return std::make_shared<OrvChannel>(SampleArray::fromVector(std::move(v)),
                                        ValueDict{{"channelname", Value(name)},
                                                  {"unit", Value("pA")},
                                                  {"offset", Value(0.5)},
                                                  {"fs", Value(50000.0)},
                                                  {"lowpassfilter", Value()},
                                                  {"gain", Value::list({Value(1), Value("x")})}});
}

OrvSamDataPtr recording()
{
    auto rec = std::make_shared<OrvSamData>();
    rec->setFileinfo({{"filename", Value("trace.dat")}, {"filedate", Value("20240102")}});
    for (const char *sweep : {"sweep2", "sweep10"}) {
        ChannelDict chs;
        chs.set("Voltage", f32channel({1, 2, 3}, "Voltage"));
        chs.set("Current", f32channel({4, 5, 6, 7}, "Current"));
        chs.set("a/b", f32channel({8}, "slash"));
        rec->set(sweep, std::make_shared<OrvDataSweep>(chs, sweep));
    }
    return rec;
}

OrvSpeDataPtr spectrum()
{
    auto spe = std::make_shared<OrvSpeData>();
    spe->setFileinfo({{"filename", Value("s.spe")}, {"senserPixel", Value(8)}});
    auto axis = std::make_shared<std::vector<double>>(std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8});
    spe->setWavelength(axis);
    for (const char *frame : {"frame1", "frame0"}) {
        RoiDict rois;
        for (const char *roi : {"zeta", "alpha"}) {
            NdArray img;
            img.dtype = "uint16";
            img.shape = {2, 3};
            img.bytes.assign(12, '\x07');
            rois.set(roi, std::make_shared<OrvROI>(img, ValueDict{{"x", Value(0)},
                                                                  {"width", Value(3)},
                                                                  {"xBinning", Value(1)}}));
        }
        spe->set(frame, std::make_shared<OrvSpeFrame>(rois, frame));
    }
    return spe;
}

// Noise that no filter shrinks, so that its bytes reach the disk.
std::vector<double> noise(size_t n)
{
    std::vector<double> v(n);
    uint64_t x = 88172645463325252ull;
    for (double &d : v) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        d = double(x >> 11);
    }
    return v;
}

// One sweep of one channel over `samples` (kept by the record, not copied).
OrvSamDataPtr bigRecording(const std::vector<double> &samples)
{
    auto rec = std::make_shared<OrvSamData>();
    rec->setFileinfo({{"filename", Value("big.dat")}});
    ChannelDict chs;
    chs.set("Current", std::make_shared<OrvChannel>(SampleArray::fromSpan(std::span(samples)),
                                                    ValueDict{{"fs", Value(1e4)}}));
    rec->set("sweep0", std::make_shared<OrvDataSweep>(chs, "sweep0"));
    return rec;
}

class FakeFigure : public QObject, public OrvFigureWindow {
public:
    bool fail = false;
    std::optional<frame::Frame> lines; // written with the figure
    std::string kind = "line";
    std::string bytes = "figure"; // its single-figure file
    void setItemname(const std::string &) override {}
    std::string figtype() const override { return kind; }
    Writer storedFigure(const std::string &) override
    {
        if (fail)
            throw std::runtime_error("the canvas is gone");
        return [lines = lines](h5::HDFStore &store, h5::Group &g) {
            g.setAttribute("figtype", Value("line"));
            if (lines)
                store.put(g.path() + "/lines", *lines);
        };
    }
    std::string exportorvfig(const std::string &fname) override
    {
        if (fail)
            throw std::runtime_error("the canvas is gone");
        QFile f(QString::fromStdString(fname));
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(bytes.data(), qint64(bytes.size()));
        return fname;
    }
    void saveImage(const std::string &, double, bool) override {}
};

struct Files : ::testing::Test {
    QTemporaryDir dir;
    std::string path(const char *name) const { return dir.filePath(name).toStdString(); }
};

// Member names and contents of the archive at `file`, each member stored.
std::vector<std::pair<std::string, std::string>> storedMembers(const std::string &file)
{
    std::vector<std::pair<std::string, std::string>> out;
    int err = 0;
    zip_t *z = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!z)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        std::string bytes(size_t(st.size), '\0');
        zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
        zip_fread(f, bytes.data(), st.size);
        zip_fclose(f);
        out.emplace_back(st.comp_method == ZIP_CM_STORE ? st.name : "compressed", bytes);
    }
    zip_close(z);
    return out;
}

} // namespace

// The older figure container: one stored "<name>.orvfig" per figure, in the folder's order,
// holding what the window exports; the console's figures and one that fails are left out.
TEST_F(Files, figureArchiveHoldsEachFigureButTheConsolesAndFailingOnes)
{
    ORVModel model("2.4.0");
    model.projectInit();
    model.updateviewfolder("Folder1", "Figure");
    FakeFigure first, console, broken, last;
    first.bytes = "first figure";
    console.kind = "ipythonfig";
    broken.fail = true;
    last.bytes = "last figure";
    QObject form;
    model.addFigureItem(FigureItem{&form, &first, "line"}, "b");
    model.addFigureItem(FigureItem{&form, &console, "ipythonfig"}, "console");
    model.addFigureItem(FigureItem{&form, &broken, "line"}, "broken");
    model.addFigureItem(FigureItem{&form, &last, "line"}, "a");
    const std::vector<std::pair<std::string, std::string>> expected = {{"b.orvfig", "first figure"},
                                                                       {"a.orvfig", "last figure"}};

    const std::string file = path("figures.zip");
    EXPECT_EQ(model.saveonefigfolder("Folder1", file), file);
    EXPECT_EQ(storedMembers(file), expected);

    const QByteArray bytes = model.saveonefigfolder("Folder1");
    QFile out(QString::fromStdString(path("inmemory.zip")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    EXPECT_EQ(storedMembers(path("inmemory.zip")), expected);
}

// One folder archive of a project file (compressed, as another tool writes it): recordings,
// workbooks and figures join the model's current folder, the figures through the loader.
TEST_F(Files, oneFolderArchiveLoadsIntoTheCurrentFolder)
{
    ORVModel source("2.4.0");
    source.projectInit();
    source.updateviewfolder("Folder1", "Data");
    source.addDataItem(recording(), "trace");
    source.updateviewfolder("Folder1", "Table");
    source.addnewTable();
    source.updateviewfolder("Folder1", "Figure");
    FakeFigure fig;
    QObject form;
    source.addFigureItem(FigureItem{&form, &fig, "line"}, "plot");
    source.savedatafolder(path("Data.orvdat"), "Folder1");
    source.saveonetablefolder(path("Table.orvtbz"), "Folder1");
    source.saveonefigfolderv2(path("Figure.orvfigz"), "Folder1");
    const std::string archive = path("A.orvfd");
    {
        int e = 0;
        zip_t *z = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &e);
        ASSERT_TRUE(z);
        for (const char *member : {"Data.orvdat", "Table.orvtbz", "Figure.orvfigz"}) {
            const zip_int64_t i =
                zip_file_add(z, member, zip_source_file(z, path(member).c_str(), 0, -1), 0);
            zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 9);
        }
        ASSERT_EQ(zip_close(z), 0);
    }

    ORVModel model("2.4.0");
    model.projectInit();
    model.updateviewfolder("Folder1", std::nullopt);
    std::vector<std::string> figures;
    int e = 0;
    zip_t *in = zip_open(archive.c_str(), ZIP_RDONLY, &e);
    ASSERT_TRUE(in);
    uint64_t left = uint64_t(1) << 30;
    model.readprojectOneFolder(in, "A", left, [&](const std::string &folder, h5::HDFStore &store) {
        const Value list = store.root().attribute("figurelist");
        for (const Value &n : list.items())
            figures.push_back(folder + "/" + n.text());
    });
    zip_close(in);
    const OrvFolder &folder = model.project().at("Folder1");
    EXPECT_EQ(folder.Data.keys(), std::vector<std::string>{"trace"});
    EXPECT_EQ(folder.Table.keys(), source.project().at("Folder1").Table.keys());
    EXPECT_EQ(figures, std::vector<std::string>{"Folder1/plot"});
    const auto rec = std::get<OrvSamDataPtr>(model.getDataItem("Folder1", "trace"));
    EXPECT_EQ((*rec->at("sweep2"))["Current"].data().toDoubles(),
              (std::vector<double>{4, 5, 6, 7}));

    // What the containers unpack is spent from one budget for the whole load: one left
    // without room is not unpacked (and is named), however small it is alone.
    uint64_t unpacked = 0;
    for (const char *member : {"Data.orvdat", "Table.orvtbz", "Figure.orvfigz"})
        unpacked += uint64_t(QFileInfo(QString::fromStdString(path(member))).size());
    EXPECT_EQ(left, (uint64_t(1) << 30) - unpacked);
    ORVModel spent("2.4.0");
    spent.projectInit();
    spent.updateviewfolder("Folder1", std::nullopt);
    figures.clear();
    in = zip_open(archive.c_str(), ZIP_RDONLY, &e);
    ASSERT_TRUE(in);
    left = unpacked - 1;
    spent.readprojectOneFolder(
        in, "A", left, [&](const std::string &, h5::HDFStore &) { figures.push_back("read"); });
    zip_close(in);
    EXPECT_EQ(left, 0u);
    EXPECT_TRUE(figures.empty());
    EXPECT_EQ(spent.project().at("Folder1").Data.keys(), std::vector<std::string>{"trace"});
}

TEST_F(Files, dataContainerRoundTripKeepsOrdersTypesAndInfo)
{
    ORVModel model("2.4.0");
    model.projectInit();
    model.updateviewfolder("Folder1", "Data");
    model.addDataItem(recording(), "Data2");
    model.addDataItem(spectrum(), "Data10");
    model.addDataItem(recording(), "Data1");
    const std::string file = path("f.orvdat");
    EXPECT_EQ(model.savedatafolder(file, "Folder1"), file);

    ORVModel back("2.4.0");
    back.projectInit();
    back.updateviewfolder("Folder1", "Data");
    // The reader prints the list it reads, then each item's type tag.
    testing::internal::CaptureStdout();
    back.loaddatafolder(file);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Datalist: ['Data2', 'Data10', 'Data1']\nsampleData\nspeData\nsampleData\n");
    EXPECT_EQ(back.project().at("Folder1").Data.keys(),
              (std::vector<std::string>{"Data2", "Data10", "Data1"}));
    const auto rec = std::get<OrvSamDataPtr>(back.getDataItem("Folder1", "Data2"));
    EXPECT_EQ(rec->sweeps(), (std::vector<std::string>{"sweep2", "sweep10"}));
    const OrvDataSweep &s = *rec->at("sweep10");
    EXPECT_EQ(s.channels(), (std::vector<std::string>{"Voltage", "Current", "a/b"}));
    EXPECT_EQ(s["Current"].data().dtypeName(), "float32");
    EXPECT_TRUE(s["Current"].data().isMapped()); // samples stay in the file until read
    EXPECT_EQ(s["Current"].data().toDoubles(), (std::vector<double>{4, 5, 6, 7}));
    EXPECT_EQ(s["a/b"].data().at(0), 8);
    EXPECT_EQ(s["Current"].info(), recording()->at("sweep2")->operator[]("Current").info());
    EXPECT_EQ(rec->fileinfo(), recording()->fileinfo());

    const auto spe = std::get<OrvSpeDataPtr>(back.getDataItem("Folder1", "Data10"));
    EXPECT_EQ(spe->frames(), (std::vector<std::string>{"frame1", "frame0"}));
    EXPECT_EQ(spe->at("frame1")->rois(), (std::vector<std::string>{"alpha", "zeta"})); // name order
    EXPECT_EQ((*spe->at("frame0"))["zeta"].wavelengthAxis(), spe->wavelength()); // one shared axis
    EXPECT_EQ((*spe->at("frame0"))["zeta"].data()->dtype, "uint16");
    EXPECT_EQ(spe->sensorsize(), Value(8));

    // A program before 2.4.0 orders by name suffix and channels by listing.
    ORVModel old("2.3.9");
    old.projectInit();
    old.updateviewfolder("Folder1", "Data");
    old.loaddatafolder(file);
    EXPECT_EQ(old.project().at("Folder1").Data.keys(),
              (std::vector<std::string>{"Data1", "Data2", "Data10"}));
    EXPECT_EQ(
        std::get<OrvSamDataPtr>(old.getDataItem("Folder1", "Data1"))->at("sweep2")->channels(),
        (std::vector<std::string>{"Current", "Voltage", "a/b"}));

    // Reading into a folder that holds the names already renames the read items.
    back.loaddatafolder(file);
    EXPECT_TRUE(back.project().at("Folder1").Data.contains("Data1_0"));
}

TEST_F(Files, anOlderDataContainerWithANameNotAWholeNumberKeepsItsListingOrder)
{
    // "Data1.5" is no whole number: a program before 2.4.0 keeps the file's own order then,
    // rather than reading the dotless "15".
    ORVModel model("2.4.0");
    model.projectInit();
    model.updateviewfolder("Folder1", "Data");
    for (const char *name : {"Data2", "Data1.5", "Data10"})
        model.addDataItem(recording(), name);
    const std::string file = path("dotted.orvdat");
    EXPECT_EQ(model.savedatafolder(file, "Folder1"), file);

    h5::File hf = h5::File::open(file, false);
    std::vector<std::string> listing;
    for (const std::string &child : hf.root().children())
        if (hf.root().isGroup(child))
            listing.push_back(h5RealName(child));
    hf.close();

    ORVModel old("2.3.9");
    old.projectInit();
    old.updateviewfolder("Folder1", "Data");
    old.loaddatafolder(file);
    EXPECT_EQ(old.project().at("Folder1").Data.keys(), listing);
}

// The running program reads its own projects in their saved orders: channels, frames and
// items that are out of name order come back as they were, not as the file lists them.
TEST_F(Files, theRunningProgramKeepsItsSavedOrders)
{
    ASSERT_GE(programVersionNumber(get_versions()), 240) << get_versions();
    ORVModel model(get_versions());
    model.projectInit();
    model.updateviewfolder("Folder1", "Data");
    model.addDataItem(recording(), "Data2");
    model.addDataItem(spectrum(), "Data10");
    model.addDataItem(recording(), "Data1");
    const std::string file = path("orders.orv");
    ASSERT_TRUE(model.saveproject(file).ok);

    ORVModel back(get_versions());
    back.projectInit();
    back.loadproject(file);
    EXPECT_EQ(back.project().at("Folder1").Data.keys(),
              (std::vector<std::string>{"Data2", "Data10", "Data1"}));
    const auto rec = std::get<OrvSamDataPtr>(back.getDataItem("Folder1", "Data1"));
    EXPECT_EQ(rec->sweeps(), (std::vector<std::string>{"sweep2", "sweep10"}));
    EXPECT_EQ(rec->at("sweep10")->channels(),
              (std::vector<std::string>{"Voltage", "Current", "a/b"}));
    const auto spe = std::get<OrvSpeDataPtr>(back.getDataItem("Folder1", "Data10"));
    EXPECT_EQ(spe->frames(), (std::vector<std::string>{"frame1", "frame0"}));
}

// A member's information is an attribute under its real name, as PyTables users see it; our
// older files with the escaped name still read.
TEST_F(Files, memberInformationUsesRealNames)
{
    const std::pair<const char *, const char *> names[] = {
        {"a/b", "a%2Fb"}, {".", "%2E"}, {"50%", "50%25"}}; // real name, node name
    auto rec = std::make_shared<OrvSamData>();
    rec->setFileinfo({{"filename", Value("x")}});
    ChannelDict chs;
    for (const auto &[name, node] : names)
        chs.set(name, f32channel({1}, name));
    rec->set("sweep0", std::make_shared<OrvDataSweep>(chs, "sweep0"));
    ORVModel model("2.4.0");
    model.projectInit();
    model.updateviewfolder("Folder1", "Data");
    model.addDataItem(rec, "Data1");
    const std::string file = path("f.orvdat");
    model.savedatafolder(file, "Folder1");
    {
        const hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
        ASSERT_GE(f, 0);
        const hid_t g = H5Gopen2(f, "/Data1/sweep0", H5P_DEFAULT);
        for (const auto &[name, node] : names) {
            SCOPED_TRACE(name);
            EXPECT_GT(H5Aexists(g, name), 0);
            EXPECT_EQ(H5Aexists(g, node), 0);
            // As the older files had it.
            EXPECT_GE(H5Arename(g, name, node), 0);
        }
        H5Gclose(g);
        H5Fclose(f);
    }
    ORVModel back("2.4.0");
    back.projectInit();
    back.updateviewfolder("Folder1", "Data");
    back.loaddatafolder(file);
    const auto read = std::get<OrvSamDataPtr>(back.getDataItem("Folder1", "Data1"));
    for (const auto &[name, node] : names)
        EXPECT_EQ((*read->at("sweep0"))[name].info().at("channelname"), Value(name));
}

TEST_F(Files, dataContainerFallbacksAndFaults)
{
    const std::string file = path("odd.orvdat");
    {
        h5::File hf = h5::File::create(file);
        h5::Group root = hf.root();
        h5::Group a = createFilteredGroup(root, "Data1");
        a.setAttribute("fileinfo", Value(ValueDict{{"filename", Value("a")}}));
        a.setAttribute("sweeplist", Value::list({}));
        h5::Group b = createFilteredGroup(root, "Data0");
        b.setAttribute("fileinfo", Value(ValueDict{{"filename", Value("b")}}));
        b.setAttribute("orvtype", Value("foreign"));
        hf.close();
    }
    ORVModel model("2.4.0");
    model.projectInit();
    model.updateviewfolder("Folder1", "Data");
    model.loaddatafolder(file); // no "datalist": listing order; no "orvtype": a recording
    EXPECT_EQ(model.project().at("Folder1").Data.keys(), std::vector<std::string>{"Data1"});

    ORVModel bad("2.4.0rc1");
    bad.projectInit();
    bad.updateviewfolder("Folder1", "Data");
    EXPECT_NO_THROW(bad.loaddatafolder(file)); // no sweep is read, so the version is not needed

    const std::string notH5 = path("text.orvdat");
    QFile f(QString::fromStdString(notH5));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an HDF5 file at all");
    f.close();
    try {
        model.loaddatafolder(notH5);
        ADD_FAILURE();
    } catch (const std::exception &e) {
        EXPECT_NE(std::string(e.what()).find("text.orvdat"), std::string::npos) << e.what();
    }
    // A spectrum named "wavelength" cannot be stored, and the old file stays.
    ORVModel w("2.4.0");
    w.projectInit();
    w.updateviewfolder("Folder1", "Data");
    auto spe = spectrum();
    spe->set("wavelength", spe->at("frame0"));
    w.addDataItem(spe);
    EXPECT_THROW(w.savedatafolder(file, "Folder1"), std::exception);
    model.projectInit();
    model.updateviewfolder("Folder1", "Data");
    model.loaddatafolder(file);
    EXPECT_EQ(model.project().at("Folder1").Data.size(), 1u);
}

TEST_F(Files, tableContainerRoundTrip)
{
    ORVModel model("2.4.0");
    model.projectInit();
    model.updateviewfolder("Folder1", "Table");
    auto book = std::make_shared<OrvTbModel>();
    auto sheet = std::make_shared<OrvArray>(
        frame::Frame::fromColumns({{Value("A"), frame::Column::float64({1.5, 2.5})},
                                   {Value("B"), frame::Column::object({Value("x"), Value("y")})}}));
    sheet->setAttrinfo({{"model", Value("adept")}, {"Range", Value::list({Value(0), Value(9)})}});
    sheet->fitdata = std::make_shared<FitArray>(
        frame::Frame::fromColumns({{Value(0), frame::Column::float64({7.0})}}));
    book->addsheet(std::string("events"), sheet);
    book->addsheet(std::string("second"), std::make_shared<OrvArray>(frame::Frame::fromColumns(
                                              {{Value("A"), frame::Column::int64({3})}})));
    book->orvlog = "did things";
    model.addTableItem(book, "T");
    const std::string file = path("t.orvtbz");
    model.saveonetablefolder(file, "Folder1");

    ORVModel back("2.4.0");
    back.projectInit();
    back.updateviewfolder("Folder1", "Table");
    back.loadtablefolder(file);
    const TableItem &t = back.getTableItem("Folder1", "T");
    EXPECT_EQ(t->keys(), (std::vector<std::string>{"events", "second"}));
    EXPECT_EQ(t->orvlog, "did things");
    const OrvArray &e = *t->at("events");
    EXPECT_EQ(e.attrinfo().at("model"), Value("adept"));
    ASSERT_TRUE(e.fitdata);
    EXPECT_FALSE(t->at("second")->fitdata);
    EXPECT_EQ(e.data().rowCount(), 2u);
    EXPECT_EQ(back.data(back.index(0, 2)).toString(), "adept");
}

TEST_F(Files, projectFileRoundTripAndFailureReport)
{
    ORVModel model("2.4.0");
    model.projectInit();
    model.updateviewfolder("Folder1", "Data");
    model.addDataItem(recording());
    model.updateviewfolder("Folder1", "Table");
    model.addnewTable();
    const std::string second = model.addfolder();
    model.updateviewfolder(second, "Figure");
    FakeFigure fig;
    QObject form;
    model.addFigureItem(FigureItem{&form, &fig, "line"}, "plot");
    model.addfolder(); // an empty folder still gets its three containers

    const std::string file = path("p.orv");
    SaveReport r = model.saveproject(file);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.report, "save project finished!");

    int err = 0;
    zip_t *z = zip_open(file.c_str(), ZIP_RDONLY, &err);
    ASSERT_TRUE(z);
    int len = 0;
    const std::string comment = zip_get_archive_comment(z, &len, 0);
    EXPECT_EQ(comment.rfind(
                  "{\n  \"version\": \"2.4.0\",\n  \"software\": \"Orvane\",\n  \"Author\": ", 0),
              0u);
    EXPECT_EQ(comment.back(), '}');
    ASSERT_EQ(zip_get_num_entries(z, 0), 3);
    EXPECT_STREQ(zip_get_name(z, 2, 0), "Folder3.orvfd");
    zip_stat_t st;
    zip_stat_index(z, 0, 0, &st);
    EXPECT_EQ(st.comp_method, ZIP_CM_STORE);
    zip_close(z);

    std::vector<std::string> figureFolders;
    ORVModel back("2.4.0");
    back.projectInit();
    EXPECT_EQ(back.loadproject(file,
                               [&](const std::string &folder, h5::HDFStore &store) {
                                   figureFolders.push_back(folder);
                                   const Value list = store.root().attribute("figurelist");
                                   EXPECT_EQ(list.items().size(), folder == "Folder2" ? 1u : 0u);
                               }),
              "2.4.0");
    EXPECT_EQ(back.currentfoldertree(),
              (std::vector<std::string>{"Folder1", "Folder2", "Folder3"}));
    EXPECT_EQ(figureFolders.size(), 3u);
    const auto rec = std::get<OrvSamDataPtr>(back.getDataItem("Folder1", "Data1"));
    EXPECT_EQ((*rec->at("sweep2"))["Current"].data().toDoubles(),
              (std::vector<double>{4, 5, 6, 7}));
    EXPECT_TRUE((*rec->at("sweep2"))["Current"].data().isMapped()); // read where it lies
    EXPECT_TRUE(back.getTableItem("Folder1", "Table1")->contains("Sheet1"));

    // Saving over the file the samples are mapped from writes them from the old file.
    ASSERT_TRUE(back.saveproject(file).ok);
    ORVModel again("2.4.0");
    again.projectInit();
    again.loadproject(file);
    EXPECT_EQ(
        (*std::get<OrvSamDataPtr>(again.getDataItem("Folder1", "Data1"))->at("sweep2"))["Current"]
            .data()
            .toDoubles(),
        (std::vector<double>{4, 5, 6, 7}));
    EXPECT_EQ((*rec->at("sweep2"))["Current"].data().toDoubles(),
              (std::vector<double>{4, 5, 6, 7}));

    // The same project packed with compression by another tool is unpacked and read.
    const std::string packed = path("packed.orv");
    {
        int e = 0;
        zip_t *src = zip_open(file.c_str(), ZIP_RDONLY, &e);
        zip_t *dst = zip_open(packed.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &e);
        ASSERT_TRUE(src && dst);
        int clen = 0;
        const char *c = zip_get_archive_comment(src, &clen, 0);
        zip_set_archive_comment(dst, c, zip_uint16_t(clen));
        for (zip_int64_t i = 0; i < zip_get_num_entries(src, 0); ++i) {
            zip_source_t *s = zip_source_zip(dst, src, zip_uint64_t(i), 0, 0, -1);
            const zip_int64_t idx = zip_file_add(dst, zip_get_name(src, zip_uint64_t(i), 0), s, 0);
            zip_set_file_compression(dst, zip_uint64_t(idx), ZIP_CM_DEFLATE, 1);
        }
        ASSERT_EQ(zip_close(dst), 0);
        zip_close(src);
    }
    ORVModel unpacked("2.4.0");
    unpacked.projectInit();
    unpacked.loadproject(packed);
    EXPECT_EQ(unpacked.currentfoldertree().size(), 3u);
    EXPECT_EQ((*std::get<OrvSamDataPtr>(unpacked.getDataItem("Folder1", "Data1"))
                    ->at("sweep2"))["Current"]
                  .data()
                  .toDoubles(),
              (std::vector<double>{4, 5, 6, 7}));
    EXPECT_EQ(back.rootitem(), std::optional<std::string>("Folder1"));

    // A failing figure is reported and the file keeps the project saved before, byte for
    // byte: a project that lacks a part never replaces a whole one.
    QFile before(QString::fromStdString(file));
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray saved = before.readAll();
    before.close();
    fig.fail = true;
    r = model.saveproject(file);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.report, "save project failed! '" + file +
                            "' keeps its previous content.\nsave Folder2-Figure failed: the "
                            "canvas is gone");
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    EXPECT_EQ(before.readAll(), saved);
    before.close();
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot)
                  .filter(".tmp-")
                  .size(),
              0);
    const std::string fresh = path("fresh.orv");
    r = model.saveproject(fresh);
    EXPECT_EQ(r.report.rfind("save project failed! '" + fresh + "' was not created.", 0), 0u)
        << r.report;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(fresh)));
    fig.fail = false;

    // A damaged project file names itself and leaves the loaded project as it was.
    const std::string damaged = path("bad.orv");
    QFile::copy(QString::fromStdString(file), QString::fromStdString(damaged));
    QFile f(QString::fromStdString(damaged));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(f.size() / 2);
    f.write(QByteArray(64, '\xff'));
    f.close();
    try {
        back.loadproject(damaged);
        ADD_FAILURE() << "damaged file accepted";
    } catch (const std::exception &e) {
        EXPECT_NE(std::string(e.what()).find("bad.orv"), std::string::npos) << e.what();
    }
    EXPECT_EQ(back.currentfoldertree().size(), 3u);
    EXPECT_TRUE(back.project().at("Folder1").Data.contains("Data1"));
}

// A save that runs into the file-size limit fails with the cause and leaves no HDF5 file
// open, whichever container it was writing; a half-closed one crashed HDF5's exit handlers.
TEST_F(Files, savesFailingAtTheSizeLimitLeaveNoFileOpen)
{
    const std::vector<double> big = noise(size_t(1) << 18); // 2 MiB against a 1 MiB limit
    ORVModel model("2.4.0");
    model.projectInit();
    model.updateviewfolder("Folder1", "Data");
    auto rec = bigRecording(big);
    model.addDataItem(rec, "Data1");
    auto book = std::make_shared<OrvTbModel>();
    book->addsheet("Sheet1",
                   std::make_shared<OrvArray>(frame::Frame::fromMatrix(big, big.size() / 4, 4)));
    model.addTableItem(book, "Table1");
    FakeFigure fig;
    fig.lines = frame::Frame::fromMatrix(big, big.size() / 2, 2);
    QObject form;
    model.addFigureItem(FigureItem{&form, &fig, "line"}, "plot");

    const struct {
        const char *what;
        std::function<void(const std::string &)> save;
    } cases[] = {
        {"data container", [&](const std::string &p) { model.savedatafolder(p, "Folder1"); }},
        {"table container", [&](const std::string &p) { model.saveonetablefolder(p, "Folder1"); }},
        {"figure container", [&](const std::string &p) { model.saveonefigfolderv2(p, "Folder1"); }},
        {"project file",
         [&](const std::string &p) {
             const SaveReport r = model.saveproject(p);
             if (!r.ok)
                 throw std::runtime_error(r.report);
         }},
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = path("out.bin");
        // In a child process: the limit and HDF5's exit handlers stay out of this one.
        auto failingSave = [&] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{size_t(1) << 20, size_t(1) << 20};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            bool threw = false;
            try {
                c.save(target);
            } catch (const std::exception &e) {
                threw = std::string(e.what()).find("File too large") != std::string::npos;
            }
            const ssize_t open = H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL);
            // No temporary is left (the project file keeps what could be written).
            const QStringList left =
                QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            const bool clean = left.isEmpty() || left == QStringList{"out.bin"};
            dir.remove();
            // HDF5's own shutdown, which a half-closed file once crashed, then an exit without
            // the leak check: HDF5 1.10 keeps a free-list block of a chunk whose write failed,
            // which a sanitized build reported, at times, after every handle was closed.
            H5close();
            std::_Exit(threw && open == 0 && clean ? 0 : 3);
        };
        EXPECT_EXIT(failingSave(), ::testing::ExitedWithCode(0), "");
    }
}

// A save ended by the file-size signal leaves its temporary file and folder; the next start
// finds them through the journal and removes them, and the saved project is untouched.
TEST_F(Files, aSaveEndedByTheSizeSignalIsCleanedAtTheNextStart)
{
    const std::vector<double> big = noise(size_t(1) << 18);
    ORVModel model("2.4.0");
    model.projectInit();
    model.updateviewfolder("Folder1", "Data");
    auto rec = bigRecording(big);
    const std::string target = path("kept.orv");
    ASSERT_TRUE(model.saveproject(target).ok); // the small project saved before
    model.addDataItem(rec, "Data1");
    QFile f(QString::fromStdString(target));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    f.close();
    const std::string journal = path("journal");
    io::setSaveJournal(journal);
    // A plain fork, so that the child's save leaves its temporaries in this process's folder
    // (a death test's child is a new process with a folder of its own). It passes under
    // ThreadSanitizer only because ctest runs each case in a process of its own, where the
    // threads the first save started have all ended when it forks: the checker refuses a
    // thread started in the child of a process that has threads, and the save starts some.
    // Run in one process with cases that leave threads (the parallel pool), it may fail there.
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{size_t(1) << 20, size_t(1) << 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        model.saveproject(target);
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    auto temporaries = [&] {
        return QDir(dir.path())
            .entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot)
            .filter(".tmp-");
    };
    EXPECT_FALSE(temporaries().isEmpty()); // what the ended save left
    EXPECT_GE(io::removeAbandonedTemporaries(), 1);
    io::setSaveJournal("");
    EXPECT_TRUE(temporaries().isEmpty()) << temporaries().join(", ").toStdString();
    EXPECT_TRUE(QDir(QString::fromStdString(journal)).isEmpty());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), saved);
}

// Samples read in place from a project file lie on their own size whatever the folder names
// (misaligned views stopped the sanitizer in the channel statistics).
TEST_F(Files, samplesMappedFromAProjectAreAligned)
{
    ORVModel model("2.4.0");
    model.projectInit();
    const std::vector<std::string> folders = {"F", "Folder12", "a rather longer folder name"};
    for (const std::string &folder : folders) {
        model.addfolderwithname(folder);
        model.updateviewfolder(folder, "Data");
        auto rec = std::make_shared<OrvSamData>();
        rec->setFileinfo({{"filename", Value("x")}});
        // Odd lengths, so that one array's end is no boundary for the next.
        ChannelDict chs;
        chs.set("f32", std::make_shared<OrvChannel>(
                           SampleArray::fromVector(std::vector<float>{4, 5, 6}), ValueDict{}));
        chs.set("f64", std::make_shared<OrvChannel>(
                           SampleArray::fromVector(std::vector<double>{1, 2, 3}), ValueDict{}));
        chs.set("g32", std::make_shared<OrvChannel>(SampleArray::fromVector(std::vector<float>{7}),
                                                    ValueDict{}));
        chs.set("g64", std::make_shared<OrvChannel>(SampleArray::fromVector(std::vector<double>{8}),
                                                    ValueDict{}));
        rec->set("sweep0", std::make_shared<OrvDataSweep>(chs, "sweep0"));
        model.addDataItem(rec, "Data1");
    }
    const std::string file = path("aligned.orv");
    ASSERT_TRUE(model.saveproject(file).ok);
    ORVModel back("2.4.0");
    back.projectInit();
    back.loadproject(file);
    for (const std::string &folder : folders) {
        const auto rec = std::get<OrvSamDataPtr>(back.getDataItem(folder, "Data1"));
        for (const char *name : {"f32", "f64", "g32", "g64"}) {
            SCOPED_TRACE(folder + "/" + name);
            const SampleArray &a = (*rec->at("sweep0"))[name].data();
            EXPECT_TRUE(a.isMapped());
            EXPECT_EQ(a.visit([](auto s) { return reinterpret_cast<uintptr_t>(s.data()); }) %
                          a.itemSize(),
                      0u);
        }
        EXPECT_EQ((*rec->at("sweep0"))["f64"].data().toDoubles(), (std::vector<double>{1, 2, 3}));
    }
}

// The copies of a project set aside are made on a thread of their own: true once `done`
// holds (a long while at most, for a loaded machine).
bool eventually(const std::function<bool()> &done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// `setAside` on a system with no thread left: the copies it leaves behind are not dropped.
std::function<void(ORVModel &)> noThread(std::function<void(ORVModel &)> setAside)
{
    return [setAside](ORVModel &m) {
        parallel::setThreadStartsFail(true);
        const auto restore = qScopeGuard([] { parallel::setThreadStartsFail(false); });
        setAside(m);
    };
}

// Descriptors of this process open on `file`.
int descriptorsOn(const std::string &file)
{
    const std::string want =
        QFileInfo(QString::fromStdString(file)).canonicalFilePath().toStdString();
    int n = 0;
    for (const QFileInfo &fd : QDir("/proc/self/fd").entryInfoList(QDir::Files | QDir::System))
        n += fd.symLinkTarget().toStdString() == want;
    return n;
}

// A long fit table of a reopened project reads from the project file; once that project is
// closed or another one opened, the file is let go, and a window still showing the table
// reads the same rows from a copy of its own.
TEST_F(Files, aClosedProjectLetsGoOfItsFileAndKeepsTheRowsStillShown)
{
    const size_t n = 300'007; // more cells than are read whole
    const std::vector<double> levels = noise(n);
    std::vector<double> cells;
    for (size_t k = 0; k < 4; ++k)
        cells.insert(cells.end(), levels.begin(), levels.end());
    ORVModel model("2.4.0");
    model.projectInit();
    model.updateviewfolder("Folder1", "Table");
    auto book = std::make_shared<OrvTbModel>();
    auto sheet = std::make_shared<OrvArray>(
        frame::Frame::fromColumns({{Value("A"), frame::Column::float64({1.0})}}));
    sheet->fitdata = std::make_shared<FitArray>(frame::Frame::fromMatrix(cells, n, 4, false));
    book->addsheet("result", sheet);
    model.addTableItem(book, "Table1");
    const std::string file = path("fits.orv"), other = path("other.orv");
    ASSERT_TRUE(model.saveproject(file).ok);
    ORVModel empty("2.4.0");
    empty.projectInit();
    ASSERT_TRUE(empty.saveproject(other).ok);

    const struct {
        const char *what;
        std::function<void(ORVModel &)> setAside;
        bool here = false; // the copies made before it returns
    } cases[] = {
        {"a new project", [](ORVModel &m) { m.projectInit(); }},
        {"another project opened", [&](ORVModel &m) { m.loadproject(other); }},
        {"a new project, no thread to be had", noThread([](ORVModel &m) { m.projectInit(); }),
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ORVModel back("2.4.0");
        back.projectInit();
        back.loadproject(file);
        // What a window showing the fitted signal holds.
        const FitArrayPtr shown = back.getTableItem("Folder1", "Table1")->at("result")->fitdata;
        ASSERT_TRUE(shown && shown->isStreamed());
        ASSERT_GT(descriptorsOn(file), 0);
        c.setAside(back);
        const auto letGo = [&] { return descriptorsOn(file) == 0; };
        EXPECT_TRUE(c.here ? letGo() : eventually(letGo));
        std::vector<double> got(n);
        for (size_t k = 0; k < 4; ++k) {
            shown->read(k, 0, got);
            EXPECT_EQ(got, levels) << "column " << k;
        }
    }
}

// Lines of /proc/self/maps that map `file`.
int mappingsOf(const std::string &file)
{
    const QString want = QFileInfo(QString::fromStdString(file)).canonicalFilePath();
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    int n = 0;
    for (const QByteArray &line : maps.readAll().split('\n'))
        n += QString::fromUtf8(line).endsWith(" " + want);
    return n;
}

// A recording of a reopened project reads its samples from the project file; once that
// project is closed or another one opened, a window still showing it reads the same samples
// from a copy of its own, where its trace read them, and the file is neither mapped nor open.
TEST_F(Files, aClosedProjectLetsGoOfTheSamplesAWindowStillShows)
{
    const size_t n = 300'007;
    const std::vector<double> samples = noise(n);
    ORVModel model("2.4.0");
    model.projectInit();
    model.updateviewfolder("Folder1", "Data");
    model.addDataItem(bigRecording(samples), "Data1");
    const std::string file = path("trace.orv"), other = path("other.orv");
    ASSERT_TRUE(model.saveproject(file).ok);
    ORVModel empty("2.4.0");
    empty.projectInit();
    ASSERT_TRUE(empty.saveproject(other).ok);

    const struct {
        const char *what;
        std::function<void(ORVModel &)> setAside;
        bool here = false; // the copies made before it returns
    } cases[] = {
        {"a new project", [](ORVModel &m) { m.projectInit(); }},
        {"another project opened", [&](ORVModel &m) { m.loadproject(other); }},
        {"a new project, no thread to be had", noThread([](ORVModel &m) { m.projectInit(); }),
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ORVModel back("2.4.0");
        back.projectInit();
        back.loadproject(file);
        const auto rec = std::get<OrvSamDataPtr>(back.getDataItem("Folder1", "Data1"));
        // What the recording window binds: the channel in chunks, a backup sharing them, and
        // the flat view its trace reads.
        OrvChannel &ch = (*rec->at("sweep0"))["Current"];
        ASSERT_TRUE(ch.data().isMapped());
        ch.setData(SampleArray::fromChunks(ChunkStore(ch.data())));
        const OrvSamDataPtr backup = rec->deepCopy();
        const std::span<const double> shown = ch.data().doubles();
        ASSERT_GT(mappingsOf(file), 0);
        c.setAside(back);
        const auto letGo = [&] { return mappingsOf(file) == 0 && descriptorsOn(file) == 0; };
        EXPECT_TRUE(c.here ? letGo() : eventually(letGo));
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), samples.begin(), samples.end()));
        EXPECT_EQ(ch.data().doubles().data(), shown.data());
        EXPECT_EQ((*backup->at("sweep0"))["Current"].data().toDoubles(), samples);
    }
}

// The main window saves on a worker thread: there, as on the GUI thread, nothing of HDF5's
// error stack reaches stderr, neither from the save nor from a group still held when its file
// closed.
TEST_F(Files, savingOnAWorkerPrintsNoHdf5Errors)
{
    ORVModel model("2.4.0");
    model.projectInit();
    model.updateviewfolder("Folder1", "Data");
    model.addDataItem(recording());
    model.addDataItem(spectrum());
    model.updateviewfolder("Folder1", "Table");
    model.addnewTable();
    const std::string file = path("worker.orv");
    const std::string container = path("held.h5");
    for (const bool worker : {true, false}) {
        SCOPED_TRACE(worker ? "on a worker" : "on the calling thread");
        SaveReport r;
        auto work = [&] {
            r = model.saveproject(file);
            h5::File f = h5::File::create(container + (worker ? "1" : "2"));
            h5::Group held = f.root().createGroup("g");
            f.close();
        };
        testing::internal::CaptureStderr();
        if (worker)
            std::thread(work).join();
        else
            work();
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(r.ok) << r.report;
        EXPECT_EQ(printed.find("HDF5"), std::string::npos) << printed;
    }
}

// Two members that name one folder are refused naming it; the second never replaces the first.
TEST_F(Files, aFolderStoredTwiceIsRefused)
{
    ORVModel model("2.4.0");
    model.projectInit();
    model.updateviewfolder("Folder1", "Data");
    model.addDataItem(recording());
    const std::string file = path("p.orv");
    ASSERT_TRUE(model.saveproject(file).ok);
    // The folder's own archive, as a file.
    const std::string folder = path("Folder1.orvfd");
    std::string comment;
    {
        const int fd = ::open(file.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        const ZipDirectory d =
            readZipDirectory(fd, 0, uint64_t(QFileInfo(dir.filePath("p.orv")).size()), "p");
        comment = d.comment;
        ASSERT_EQ(d.members.size(), 1u);
        std::string bytes(d.members[0].size, '\0');
        ASSERT_EQ(::pread(fd, bytes.data(), bytes.size(), off_t(d.members[0].dataOffset)),
                  ssize_t(bytes.size()));
        ::close(fd);
        QFile out(QString::fromStdString(folder));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes.data(), qint64(bytes.size()));
    }
    const std::string stored = path("stored.orv");
    {
        const int fd = ::open(stored.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ZipWriter w(fd, "stored.orv");
        w.addFile("Folder1.orvfd", folder);
        w.addFile("Folder1.orvfd", folder);
        w.finish(comment);
        ::close(fd);
    }
    // Compressed by another tool, which keeps member names apart: one folder by two names.
    const std::string packed = path("packed.orv");
    {
        int e = 0;
        zip_t *z = zip_open(packed.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &e);
        ASSERT_TRUE(z);
        zip_set_archive_comment(z, comment.data(), zip_uint16_t(comment.size()));
        for (const char *name : {"Folder1.orvfd", "Folder1.copy"}) {
            zip_source_t *src = zip_source_file(z, folder.c_str(), 0, -1);
            const zip_int64_t i = zip_file_add(z, name, src, 0);
            ASSERT_GE(i, 0);
            zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 1);
        }
        ASSERT_EQ(zip_close(z), 0);
    }
    for (const std::string &p : {stored, packed}) {
        SCOPED_TRACE(p);
        ORVModel back("2.4.0");
        back.projectInit();
        try {
            back.loadproject(p);
            ADD_FAILURE() << "a folder stored twice was read";
        } catch (const std::exception &e) {
            EXPECT_NE(std::string(e.what()).find("holds the folder \"Folder1\" twice"),
                      std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(p), std::string::npos) << e.what();
        }
        EXPECT_TRUE(back.project().at("Folder1").Data.empty());
    }
}

// A folder archive holding a container twice (here two different data containers) is refused
// by name, stored or packed by another tool, and the open project stays.
TEST_F(Files, aMemberStoredTwiceInAFolderIsRefused)
{
    ORVModel model("2.4.0");
    model.projectInit();
    model.updateviewfolder("Folder1", "Data");
    const std::string empty = path("empty.orvdat");
    model.savedatafolder(empty, "Folder1");
    model.addDataItem(recording());
    const std::string full = path("full.orvdat");
    model.savedatafolder(full, "Folder1");
    const std::string folder = path("Folder1.orvfd");
    {
        const int fd = ::open(folder.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ZipWriter w(fd, "Folder1.orvfd");
        w.addFile("Data.orvdat", full);
        w.addFile("Data.orvdat", empty);
        w.finish();
        ::close(fd);
    }
    const std::string stored = path("stored.orv"), packed = path("packed.orv");
    {
        const int fd = ::open(stored.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ZipWriter w(fd, "stored.orv");
        w.addFile("Folder1.orvfd", folder);
        w.finish();
        ::close(fd);
        int e = 0;
        zip_t *z = zip_open(packed.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &e);
        ASSERT_TRUE(z);
        const zip_int64_t i =
            zip_file_add(z, "Folder1.orvfd", zip_source_file(z, folder.c_str(), 0, -1), 0);
        ASSERT_GE(i, 0);
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 1);
        ASSERT_EQ(zip_close(z), 0);
    }
    for (const std::string &p : {stored, packed}) {
        SCOPED_TRACE(p);
        try {
            model.loadproject(p);
            ADD_FAILURE() << "a folder holding Data.orvdat twice was read";
        } catch (const std::exception &e) {
            // The unpacking library refuses the copy before its name is known.
            const std::string text = e.what();
            EXPECT_EQ(text.rfind("'" + p + "', folder \"Folder1\" holds ", 0), 0u) << text;
            EXPECT_NE(
                text.find(p == stored ? "the member \"Data.orvdat\" twice" : "a member twice"),
                std::string::npos)
                << text;
        }
        EXPECT_EQ(model.project().at("Folder1").Data.size(), 1u);
    }
}

// A damaged container's message names its file, whichever layer found the fault.
TEST_F(Files, damagedContainersNameTheirFile)
{
    ORVModel model("2.4.0");
    model.projectInit();
    model.updateviewfolder("Folder1", "Data");
    model.addDataItem(recording(), "Data1");
    model.addnewTable();
    const std::string data = path("d.orvdat"), table = path("t.orvtbz"), book = path("b.orvtb");
    model.savedatafolder(data, "Folder1");
    model.saveonetablefolder(table, "Folder1");
    model.getTableItem("Folder1", "Table1")->saveorvtable(book);
    const struct {
        std::string file;
        std::function<void()> read;
    } cases[] = {
        {data, [&] { model.loaddatafolder(data); }},
        {table, [&] { model.loadtablefolder(table); }},
        {book, [&] { OrvTbModel::readorvtable(book); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // The root group's name table: its heap's signature spoilt.
        QFile f(QString::fromStdString(c.file));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        const qsizetype at = bytes.indexOf("HEAP");
        ASSERT_GE(at, 0);
        f.seek(at);
        f.write("HEAQ", 4);
        f.close();
        try {
            c.read();
            ADD_FAILURE() << "a damaged container was read";
        } catch (const std::exception &e) {
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
        }
    }
    // The same data container in a project another tool compressed: left out, named by its
    // place in the project, not by the temporary it is unpacked to.
    const std::string inner = path("inner.zip"), packed = path("packed.orv");
    const std::string table2 = path("t2.orvtbz"), figures = path("f.orvfigz");
    model.saveonetablefolder(table2, "Folder1");
    model.saveonefigfolderv2(figures, "Folder1");
    using Members = std::vector<std::pair<const char *, std::string>>;
    auto pack = [](const std::string &to, const Members &members) {
        int e = 0;
        zip_t *z = zip_open(to.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &e);
        ASSERT_TRUE(z);
        for (const auto &[member, from] : members) {
            const zip_int64_t i =
                zip_file_add(z, member, zip_source_file(z, from.c_str(), 0, -1), 0);
            ASSERT_GE(i, 0);
            zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 1);
        }
        ASSERT_EQ(zip_close(z), 0);
    };
    pack(inner, {{"Data.orvdat", data}, {"Table.orvtbz", table2}, {"Figure.orvfigz", figures}});
    pack(packed, {{"Folder1.orvfd", inner}});
    model.loadproject(packed);
    ASSERT_EQ(model.unread().size(), 1u);
    const std::string text = model.unread()[0];
    EXPECT_EQ(text.rfind("'" + packed + "', folder \"Folder1\", Data.orvdat: '/' has a damaged", 0),
              0u)
        << text;
    EXPECT_EQ(text.find("_Data.orvdat"), std::string::npos) << text;
    EXPECT_TRUE(model.project().at("Folder1").Data.empty());
}

// A sample array whose layout message was tampered with is refused, naming the file and the
// array, before a byte is read: an address of 0 or -8 would read the file's own header as
// samples, one past the end or a wrong size bytes that are not the array's, and an address
// inside the file may still be a header's (the root group's, the array's own with this very
// layout message) or the next sweep's samples. Each case is also
// a seed of the container fuzzer (ORVANE_WRITE_SEEDS=<folder> writes them there).
TEST_F(Files, sampleStorageIsCheckedAgainstTheFile)
{
    const std::string good = path("good.orvdat");
    {
        ORVModel model("2.4.0");
        model.projectInit();
        model.updateviewfolder("Folder1", "Data");
        auto rec = std::make_shared<OrvSamData>();
        rec->setFileinfo({{"filename", Value("trace.dat")}});
        ChannelDict chs;
        std::vector<float> v(64);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = float(i) + 0.25f;
        chs.set("Current", f32channel(v, "Current"));
        rec->set("sweep0", std::make_shared<OrvDataSweep>(chs, "sweep0"));
        ChannelDict next;
        for (float &x : v)
            x += 100;
        next.set("Current", f32channel(v, "Current"));
        rec->set("sweep1", std::make_shared<OrvDataSweep>(next, "sweep1"));
        model.addDataItem(rec, "Data1");
        model.savedatafolder(good, "Folder1");
    }
    const std::string bytes = test::readFile(good);
    // The contiguous layout message (version 3, class 1): address, then 256 bytes of samples.
    uint64_t address = 0, rootHeader = 0, ownHeader = 0, nextSweep = 0;
    {
        h5::File hf = h5::File::open(good, false);
        const h5::Dataset d = hf.root().group("Data1").group("sweep0").dataset("Current");
        const h5::Dataset d1 = hf.root().group("Data1").group("sweep1").dataset("Current");
        std::lock_guard lock(h5::libraryMutex());
        address = H5Dget_offset(d.id());
        nextSweep = H5Dget_offset(d1.id());
        H5O_info_t info;
        ASSERT_GE(H5Oget_info2(d.id(), &info, H5O_INFO_BASIC), 0);
        ownHeader = info.addr;
        ASSERT_GE(H5Oget_info2(hf.root().id(), &info, H5O_INFO_BASIC), 0);
        rootHeader = info.addr;
    }
    std::string message("\x03\x01", 2);
    for (int k = 0; k < 8; ++k)
        message += char((address >> (8 * k)) & 0xff);
    const size_t at = bytes.find(message);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.find(message, at + 1), std::string::npos);
    auto le = [](uint64_t v) {
        std::string out;
        for (int k = 0; k < 8; ++k)
            out += char((v >> (8 * k)) & 0xff);
        return out;
    };
    const struct {
        const char *name;
        size_t offset; // in the message
        std::string patch;
    } cases[] = {
        {"address0", 2, le(0)},
        {"address-8", 2, le(uint64_t(-8))},
        {"address8", 2, le(8)}, // inside the superblock
        {"pastend", 2, le(bytes.size() + 64)},
        {"endsoutside", 2, le(bytes.size() - 128)},
        {"wrongsize", 10, le(252)},
        {"toolarge", 10, le(1024)},
        {"compactclass", 1, std::string("\x00", 1)},
        {"chunkedclass", 1, std::string("\x02", 1)},
        {"virtualclass", 1, std::string("\x03", 1)},
        {"roothead", 2, le(rootHeader)},
        {"ownheader", 2, le(ownHeader)},
        {"layoutmessage", 2, le(at)},
        {"nextsweep", 2, le(nextSweep)},
    };
    const char *seeds = std::getenv("ORVANE_WRITE_SEEDS");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string crafted = bytes;
        crafted.replace(at + c.offset, c.patch.size(), c.patch);
        const std::string file = path((std::string(c.name) + ".orvdat").c_str());
        for (const std::string &to :
             {file, seeds ? std::string(seeds) + "/layout-" + c.name + ".orvdat" : std::string()}) {
            if (to.empty())
                continue;
            QFile f(QString::fromStdString(to));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(crafted.data(), qint64(crafted.size()));
        }
        ORVModel model("2.4.0");
        model.projectInit();
        model.updateviewfolder("Folder1", "Data");
        try {
            model.loaddatafolder(file);
            const auto rec = std::get<OrvSamDataPtr>(model.getDataItem("Folder1", "Data1"));
            ADD_FAILURE() << "read as samples: " << rec->at("sweep0")->operator[]("Current").mean();
        } catch (const std::exception &e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(file), std::string::npos) << text;
            EXPECT_NE(text.find("Current"), std::string::npos) << text;
            if (std::string(c.name) == "nextsweep") {
                EXPECT_NE(text.find("overlap the elements of '/Data1/sweep1/Current'"),
                          std::string::npos)
                    << text;
            }
        }
        EXPECT_TRUE(model.project().at("Folder1").Data.empty());
    }
    // The untouched container still maps its samples.
    ORVModel model("2.4.0");
    model.projectInit();
    model.updateviewfolder("Folder1", "Data");
    model.loaddatafolder(good);
    const auto rec = std::get<OrvSamDataPtr>(model.getDataItem("Folder1", "Data1"));
    const SampleArray &s = rec->at("sweep0")->operator[]("Current").data();
    EXPECT_TRUE(s.isMapped());
    EXPECT_EQ(s.at(63), 63.25);
}

namespace {

// Member `member` of the folder `folder` of the project `file`, written to `to`.
void unpackContainer(const std::string &file, const std::string &folder, const char *member,
                     const std::string &to)
{
    auto readAll = [](zip_t *z, const std::string &name) {
        zip_stat_t st;
        if (zip_stat(z, name.c_str(), 0, &st) != 0)
            throw std::runtime_error("no member " + name);
        std::string bytes(size_t(st.size), '\0');
        zip_file_t *f = zip_fopen(z, name.c_str(), 0);
        zip_fread(f, bytes.data(), st.size);
        zip_fclose(f);
        return bytes;
    };
    int e = 0;
    zip_t *outer = zip_open(file.c_str(), ZIP_RDONLY, &e);
    const std::string folderBytes = readAll(outer, folder + ".orvfd");
    zip_close(outer);
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t *src = zip_source_buffer_create(folderBytes.data(), folderBytes.size(), 0, &ze);
    zip_t *inner = zip_open_from_source(src, ZIP_RDONLY, &ze);
    const std::string bytes = readAll(inner, member);
    zip_close(inner);
    QFile out(QString::fromStdString(to));
    out.open(QIODevice::WriteOnly);
    out.write(bytes.data(), qint64(bytes.size()));
}

std::vector<std::string> cellsOf(const frame::Frame &df)
{
    std::vector<std::string> out;
    for (size_t r = 0; r < df.rowCount(); ++r)
        for (size_t c = 0; c < df.columnCount(); ++c)
            out.push_back(df.iat(r, c).repr());
    return out;
}

} // namespace

// What a project load cannot read (a recording, a workbook, a figure group) is left out and
// named, and its group kept where it can be: the next save writes it back as it was, beside
// the items made since, even one that took its name.
TEST_F(Files, itemsALoadCannotReadAreWrittenBackBySaves)
{
    ORVModel model("2.4.0");
    model.projectInit();
    model.updateviewfolder("Folder1", "Data");
    model.addDataItem(recording(), "Data1");
    model.addDataItem(recording(), "Data2");
    model.updateviewfolder("Folder1", "Table");
    model.addnewTable();
    model.addnewTable();
    model.updateviewfolder("Folder1", "Figure");
    FakeFigure fig1, fig2;
    fig2.lines = frame::Frame::fromColumns({{Value("A"), frame::Column::float64({1.5, 2.5})}});
    QObject form1, form2;
    model.addFigureItem(FigureItem{&form1, &fig1, "line"}, "Figure1");
    model.addFigureItem(FigureItem{&form2, &fig2, "line"}, "Figure2");
    const std::string data = path("Data.orvdat"), table = path("Table.orvtbz"),
                      figure = path("Figure.orvfigz");
    model.savedatafolder(data, "Folder1");
    model.saveonetablefolder(table, "Folder1");
    model.saveonefigfolderv2(figure, "Folder1");
    {
        h5::File d = h5::File::open(data, true);
        d.root().group("Data2").removeAttribute("fileinfo");
        d.close();
        h5::File t = h5::File::open(table, true);
        t.root().group("Table2").group("Sheet1").group("df").removeAttribute("metadata");
        t.close();
    }
    const std::string folder = path("Folder1.orvfd"), file = path("p.orv");
    for (const auto &[to, members] :
         {std::pair<std::string, std::vector<std::pair<const char *, std::string>>>{
              folder, {{"Data.orvdat", data}, {"Table.orvtbz", table}, {"Figure.orvfigz", figure}}},
          {file, {{"Folder1.orvfd", folder}}}}) {
        const int fd = ::open(to.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ZipWriter w(fd, to);
        for (const auto &[name, from] : members)
            w.addFile(name, from);
        w.finish();
        ::close(fd);
    }

    ORVModel back("2.4.0");
    back.projectInit();
    auto loader = [&](const std::string &, h5::HDFStore &store) {
        // The figure window of "Figure2" could not be made.
        back.noteUnreadFigure(store.root().group("Figure2"), "Figure2", "unknown kind");
    };
    back.loadproject(file, loader);
    const OrvFolder &f = back.project().at("Folder1");
    EXPECT_EQ(f.Data.keys(), std::vector<std::string>{"Data1"});
    EXPECT_EQ(f.Table.keys(), std::vector<std::string>{"Table1"});
    ASSERT_EQ(back.unread().size(), 2u);
    EXPECT_NE(back.unread()[0].find("item \"Data2\""), std::string::npos) << back.unread()[0];
    EXPECT_NE(back.unread()[1].find("Table2"), std::string::npos) << back.unread()[1];
    // A workbook's text cells are variable-length values, which are not copied unchecked: it
    // is named as what a save cannot keep (the save then asks first).
    ASSERT_EQ(back.unkept().size(), 1u);
    EXPECT_NE(back.unkept()[0].find("Table2"), std::string::npos) << back.unkept()[0];

    // A recording made since under the name of the kept one keeps that name.
    back.updateviewfolder("Folder1", "Data");
    back.addDataItem(recording(), "Data2");
    const std::string again = path("again.orv");
    ASSERT_TRUE(back.saveproject(again).ok);
    const std::string data2 = path("Data2.orvdat"), table2 = path("Table2.orvtbz"),
                      figure2 = path("Figure2.orvfigz");
    unpackContainer(again, "Folder1", "Data.orvdat", data2);
    unpackContainer(again, "Folder1", "Table.orvtbz", table2);
    unpackContainer(again, "Folder1", "Figure.orvfigz", figure2);
    {
        h5::HDFStore d(data2, h5::HDFStore::Mode::Read);
        EXPECT_EQ(d.root().attribute("datalist").repr(), "['Data1', 'Data2', 'Data2_0']");
        EXPECT_EQ(d.root().group("Data2_0").attributeNames(),
                  h5::File::open(data, false).root().group("Data2").attributeNames());
        h5::HDFStore t(table2, h5::HDFStore::Mode::Read);
        EXPECT_EQ(t.root().attribute("tablelist").repr(), "['Table1']");
        h5::HDFStore g(figure2, h5::HDFStore::Mode::Read);
        EXPECT_EQ(g.root().attribute("figurelist").repr(), "['Figure2']");
        EXPECT_EQ(cellsOf(g.get("/Figure2/lines")), cellsOf(*fig2.lines));
    }

    // Read again, the same items are left out and kept once more.
    ORVModel third("2.4.0");
    third.projectInit();
    third.loadproject(again, [&](const std::string &, h5::HDFStore &store) {
        third.noteUnreadFigure(store.root().group("Figure2"), "Figure2", "unknown kind");
    });
    EXPECT_EQ(third.unread().size(), 1u);
    EXPECT_EQ(third.project().at("Folder1").Data.size(), 2u);
    EXPECT_EQ(third.project().at("Folder1").kept.size(), 2u);
}

namespace {

// One sweep "sweep1" of one channel "V" of 64 samples from `first` on; `mark` goes into its
// file information, where the fixtures find the item's header.
OrvSamDataPtr oneSweep(float first, const std::string &mark)
{
    std::vector<float> v(64);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = first + float(i);
    auto rec = std::make_shared<OrvSamData>();
    rec->setFileinfo({{"filename", Value(mark)}});
    ChannelDict chs;
    chs.set("V", f32channel(v, "V"));
    rec->set("sweep1", std::make_shared<OrvDataSweep>(chs, "sweep1"));
    return rec;
}

std::vector<double> samplesOf(ORVModel &m, const std::string &folder, const std::string &item)
{
    return (*std::get<OrvSamDataPtr>(m.getDataItem(folder, item))->at("sweep1"))["V"]
        .data()
        .toDoubles();
}

// A stored archive at `to` of (member name, file) pairs.
void writeArchive(const std::string &to,
                  const std::vector<std::pair<std::string, std::string>> &members)
{
    const int fd = ::open(to.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ZipWriter w(fd, to);
    for (const auto &[name, from] : members)
        w.addFile(name, from);
    w.finish();
    ::close(fd);
}

// The project `file` of folders of (member, container file): containers patched after they
// were written still pass the archives' checksums.
using Containers = std::vector<std::pair<std::string, std::string>>;
void writeProject(const std::string &file,
                  const std::vector<std::pair<std::string, Containers>> &folders)
{
    Containers outer;
    for (const auto &[folder, members] : folders) {
        const std::string archive = file + "." + folder + ".orvfd";
        writeArchive(archive, members);
        outer.emplace_back(folder + ".orvfd", archive);
    }
    writeArchive(file, outer);
}

// The project `from` with every member compressed, as another tool may write it.
void compressProject(const std::string &from, const std::string &to)
{
    int e = 0;
    zip_t *src = zip_open(from.c_str(), ZIP_RDONLY, &e);
    zip_t *dst = zip_open(to.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &e);
    ASSERT_TRUE(src && dst);
    for (zip_int64_t i = 0; i < zip_get_num_entries(src, 0); ++i) {
        zip_source_t *s = zip_source_zip(dst, src, zip_uint64_t(i), 0, 0, -1);
        const zip_int64_t idx = zip_file_add(dst, zip_get_name(src, zip_uint64_t(i), 0), s, 0);
        zip_set_file_compression(dst, zip_uint64_t(idx), ZIP_CM_DEFLATE, 1);
    }
    ASSERT_EQ(zip_close(dst), 0);
    zip_close(src);
}

void patchFile(const std::string &file, uint64_t at, const std::string &bytes)
{
    QFile f(QString::fromStdString(file));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(qint64(at)));
    ASSERT_EQ(f.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

std::string littleEndian8(uint64_t v)
{
    std::string out;
    for (int k = 0; k < 8; ++k)
        out += char((v >> (8 * k)) & 0xff);
    return out;
}

// Where the elements of the contiguous array `array` of the HDF5 file `file` start.
uint64_t elementsAt(const std::string &file, const std::string &array)
{
    h5::File hf = h5::File::open(file, false);
    std::lock_guard lock(h5::libraryMutex());
    h5::Handle d(H5Dopen2(hf.root().id(), array.c_str(), H5P_DEFAULT), H5Dclose);
    return H5Dget_offset(d.id());
}

// Points `array` of `file` at `address`: the address of its layout message rewritten.
void pointArrayAt(const std::string &file, const std::string &array, uint64_t address)
{
    const std::string bytes = test::readFile(file);
    const std::string message = std::string("\x03\x01", 2) + littleEndian8(elementsAt(file, array));
    const size_t at = bytes.find(message);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.find(message, at + 1), std::string::npos);
    patchFile(file, at + 2, littleEndian8(address));
}

// Gives the attribute `name` whose value holds `mark` a version no reader knows.
void spoilAttribute(const std::string &file, const std::string &name, const std::string &mark)
{
    const std::string bytes = test::readFile(file);
    const size_t value = bytes.find(mark);
    ASSERT_NE(value, std::string::npos);
    const size_t at = bytes.rfind(name + '\0', value);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes[at - 8], '\x01'); // an attribute message of version 1, its name at 8
    patchFile(file, at - 8, "\x09");
}

// A copy of the project `file` as a seed `name` of the project fuzzer, when
// ORVANE_WRITE_SEEDS=<folder> asks for them.
void writeSeed(const std::string &file, const std::string &name)
{
    if (const char *seeds = std::getenv("ORVANE_WRITE_SEEDS")) {
        const QString to = QString::fromStdString(std::string(seeds) + "/" + name + ".orv");
        QFile::remove(to);
        QFile::copy(QString::fromStdString(file), to);
    }
}

} // namespace

// One damaged recording is left out and named alone: its siblings' objects are checked on
// their own, read, and written by the save the user allows without it. Two arrays made to
// share their bytes are both damaged (nothing tells whose bytes they are) and cannot be kept:
// a copy would give each bytes of its own, and the next open would show two healthy items.
// Each case is also a seed of the project fuzzer.
TEST_F(Files, aDamagedRecordingTakesNoSiblingWithIt)
{
    const std::string good = path("good.orvdat");
    {
        ORVModel model("2.4.0");
        model.projectInit();
        model.updateviewfolder("Folder1", "Data");
        model.addDataItem(oneSweep(0, "markA"), "recA");
        model.addDataItem(oneSweep(100, "markB"), "recB");
        model.addDataItem(oneSweep(200, "markC"), "recC");
        model.savedatafolder(good, "Folder1");
        model.saveonetablefolder(path("Table.orvtbz"), "Folder1");
        model.saveonefigfolderv2(path("Figure.orvfigz"), "Folder1");
    }
    const uint64_t size = test::readFile(good).size();
    const uint64_t aElements = elementsAt(good, "/recA/sweep1/V");
    const struct {
        const char *name;
        std::function<void(const std::string &)> damage;
        std::vector<std::string> damaged;
        const char *seed;
    } cases[] = {
        {"elements past the end",
         [&](const std::string &f) { pointArrayAt(f, "/recB/sweep1/V", size + 64); },
         {"recB"},
         "sibling-past-the-end"},
        {"a damaged attribute",
         [&](const std::string &f) { spoilAttribute(f, "fileinfo", "markB"); },
         {"recB"},
         "sibling-damaged-attribute"},
        {"elements shared with another array",
         [&](const std::string &f) { pointArrayAt(f, "/recB/sweep1/V", aElements); },
         {"recA", "recB"},
         "shared-elements"},
    };
    const std::map<std::string, float> first{{"recA", 0}, {"recB", 100}, {"recC", 200}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = path("Data.orvdat"), file = path("p.orv"),
                          again = path("again.orv");
        QFile::remove(QString::fromStdString(data));
        ASSERT_TRUE(QFile::copy(QString::fromStdString(good), QString::fromStdString(data)));
        c.damage(data);
        writeProject(file, {{"Folder1",
                             {{"Data.orvdat", data},
                              {"Table.orvtbz", path("Table.orvtbz")},
                              {"Figure.orvfigz", path("Figure.orvfigz")}}}});
        writeSeed(file, c.seed);
        std::vector<std::string> intact;
        for (const auto &[name, from] : first)
            if (std::find(c.damaged.begin(), c.damaged.end(), name) == c.damaged.end())
                intact.push_back(name);

        ORVModel back("2.4.0");
        back.projectInit();
        back.loadproject(file);
        EXPECT_EQ(back.project().at("Folder1").Data.keys(), intact);
        EXPECT_EQ(back.unread().size(), c.damaged.size());
        for (size_t i = 0; i < std::min(c.damaged.size(), back.unread().size()); ++i) {
            const std::string &line = back.unread()[i];
            EXPECT_NE(line.find("item \"" + c.damaged[i] + "\""), std::string::npos) << line;
            for (const std::string &name : intact)
                EXPECT_EQ(line.find(name), std::string::npos) << line;
        }
        EXPECT_EQ(back.unkept(), back.unread());

        ASSERT_TRUE(back.saveproject(again).ok);
        ORVModel third("2.4.0");
        third.projectInit();
        third.loadproject(again);
        EXPECT_TRUE(third.unread().empty());
        EXPECT_EQ(third.project().at("Folder1").Data.keys(), intact);
        for (const std::string &name : intact) {
            std::vector<double> want(64);
            for (size_t i = 0; i < want.size(); ++i)
                want[i] = first.at(name) + double(i);
            EXPECT_EQ(samplesOf(third, "Folder1", name), want) << name;
        }
    }
}

// A container cut short is left out and named by its folder and member; the folder's other
// containers and the other folders still open, whether the project stores its members or
// another tool compressed them. A stored one is also a seed of the project fuzzer.
TEST_F(Files, aContainerCutShortIsNamedAndTheRestOpens)
{
    ORVModel model("2.4.0");
    model.projectInit();
    model.updateviewfolder("Folder1", "Data");
    model.addDataItem(oneSweep(0, "a"), "recA");
    model.updateviewfolder("Folder1", "Table");
    model.addnewTable();
    const std::string second = model.addfolder();
    model.updateviewfolder(second, "Data");
    model.addDataItem(oneSweep(200, "c"), "recC");
    std::map<std::string, Containers> folders;
    for (const std::string folder : {"Folder1", "Folder2"}) {
        const std::string at = path(folder.c_str());
        QDir().mkpath(QString::fromStdString(at));
        model.savedatafolder(at + "/Data.orvdat", folder);
        model.saveonetablefolder(at + "/Table.orvtbz", folder);
        model.saveonefigfolderv2(at + "/Figure.orvfigz", folder);
        folders[folder] = {{"Data.orvdat", at + "/Data.orvdat"},
                           {"Table.orvtbz", at + "/Table.orvtbz"},
                           {"Figure.orvfigz", at + "/Figure.orvfigz"}};
    }
    for (const char *member : {"Data.orvdat", "Table.orvtbz", "Figure.orvfigz"}) {
        for (const bool compressed : {false, true}) {
            SCOPED_TRACE(std::string(member) + (compressed ? ", compressed" : ", stored"));
            const std::string whole = path("Folder1/") + member, cut = path("cut");
            std::string bytes = test::readFile(whole);
            bytes.resize(bytes.size() / 2);
            QFile::remove(QString::fromStdString(cut));
            QFile out(QString::fromStdString(cut));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes.data(), qint64(bytes.size()));
            out.close();
            Containers one = folders["Folder1"];
            for (auto &[name, file] : one)
                if (name == member)
                    file = cut;
            const std::string stored = path("p.orv"), file = compressed ? path("z.orv") : stored;
            writeProject(stored, {{"Folder1", one}, {"Folder2", folders["Folder2"]}});
            if (compressed)
                compressProject(stored, file);
            else if (std::string(member) == "Data.orvdat")
                writeSeed(file, "cut-data-container");

            ORVModel back("2.4.0");
            back.projectInit();
            int figureContainers = 0;
            back.loadproject(file,
                             [&](const std::string &, h5::HDFStore &) { ++figureContainers; });
            const std::string where = "'" + file + "', folder \"Folder1\", " + member;
            ASSERT_EQ(back.unread().size(), 1u);
            EXPECT_EQ(back.unread()[0].rfind(where, 0), 0u) << back.unread()[0];
            // named by its place, not by the temporary a compressed one is unpacked to
            EXPECT_EQ(back.unread()[0].find(std::string("_") + member), std::string::npos)
                << back.unread()[0];
            EXPECT_EQ(back.unkept(), back.unread());
            const OrvFolder &f1 = back.project().at("Folder1");
            EXPECT_EQ(f1.Data.size(), std::string(member) == "Data.orvdat" ? 0u : 1u);
            EXPECT_EQ(f1.Table.size(), std::string(member) == "Table.orvtbz" ? 0u : 1u);
            EXPECT_EQ(figureContainers, std::string(member) == "Figure.orvfigz" ? 1 : 2);
            EXPECT_EQ(samplesOf(back, "Folder2", "recC").front(), 200);
        }
    }
}

// A folder's list that names only some of its groups, or a folder without one of the
// containers the program always writes: every group the file holds is read, the listed ones
// first; what did not match is named by file, folder and container, and nothing of the file
// is lost, so a save needs no question and the next open finds everything. A listed name
// whose group cannot be found (a damaged index hides groups that are there) and a member
// that is no container cannot be written back: the save asks first. Each case is also a seed of the
// project fuzzer.
TEST_F(Files, aDamagedListOrAMissingContainerLosesNothing)
{
    const std::string at = path("clean");
    QDir().mkpath(QString::fromStdString(at));
    const std::string data = at + "/Data.orvdat", table = at + "/Table.orvtbz",
                      figure = at + "/Figure.orvfigz";
    {
        ORVModel model("2.4.0");
        model.projectInit();
        model.updateviewfolder("Folder1", "Data");
        for (const auto &[name, first] : {std::pair{"recA", 0.f}, {"recB", 100.f}, {"recC", 200.f}})
            model.addDataItem(oneSweep(first, name), name);
        model.updateviewfolder("Folder1", "Table");
        for (const char *name : {"tA", "tB", "tV"})
            model.addnewTablewithdata(
                frame::Frame::fromColumns({{Value("x"), frame::Column::float64({1, 2})}}), name);
        model.savedatafolder(data, "Folder1");
        model.saveonetablefolder(table, "Folder1");
        model.saveonefigfolderv2(figure, "Folder1");
    }
    const std::vector<std::string> allData{"recA", "recB", "recC"}, allTables{"tA", "tB", "tV"};
    auto relisted = [&](const std::string &from, const char *attribute,
                        std::vector<const char *> names) {
        const std::string to = path(attribute);
        QFile::remove(QString::fromStdString(to));
        QFile::copy(QString::fromStdString(from), QString::fromStdString(to));
        ValueList list;
        for (const char *n : names)
            list.emplace_back(std::string(n));
        h5::File f = h5::File::open(to, true);
        f.root().setAttribute(attribute, Value::list(std::move(list)));
        f.close();
        return to;
    };
    const struct {
        const char *seed;
        Containers members;
        std::vector<std::string> dataKeys, tableKeys;
        // What the load names, each line after "'<file>', folder "Folder1"".
        std::vector<std::string> named;
        bool asks;
    } cases[] = {
        {"datalist-names-some",
         {{"Data.orvdat", relisted(data, "datalist", {"recC", "recX"})},
          {"Table.orvtbz", table},
          {"Figure.orvfigz", figure}},
         {"recC", "recA", "recB"},
         allTables,
         {", Data.orvdat: \"datalist\" does not name \"recA\", \"recB\", which the file holds",
          ", Data.orvdat: \"datalist\" names \"recX\", which the file holds but could not be read"},
         true},
        {"tablelist-names-one",
         {{"Data.orvdat", data},
          {"Table.orvtbz", relisted(table, "tablelist", {"tV"})},
          {"Figure.orvfigz", figure}},
         allData,
         {"tV", "tA", "tB"},
         {", Table.orvtbz: \"tablelist\" does not name \"tA\", \"tB\", which the file holds"},
         false},
        {"no-data-container",
         {{"Table.orvtbz", table}, {"Figure.orvfigz", figure}},
         {},
         allTables,
         {": Data.orvdat is missing"},
         false},
        {"no-table-container",
         {{"Data.orvdat", data}, {"Figure.orvfigz", figure}},
         allData,
         {},
         {": Table.orvtbz is missing"},
         false},
        {"unknown-member",
         {{"Data.orvdat", data},
          {"Table.orvtbz", table},
          {"Figure.orvfigz", figure},
          {"Data (1).orvdat", data}},
         allData,
         allTables,
         {": the member \"Data (1).orvdat\" is no container of a folder"},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seed);
        const std::string file = path("p.orv"), again = path("again.orv");
        writeProject(file, {{"Folder1", c.members}});
        writeSeed(file, c.seed);
        ORVModel back("2.4.0");
        back.projectInit();
        back.loadproject(file);
        EXPECT_EQ(back.project().at("Folder1").Data.keys(), c.dataKeys);
        EXPECT_EQ(back.project().at("Folder1").Table.keys(), c.tableKeys);
        ASSERT_EQ(back.unread().size(), c.named.size());
        for (size_t i = 0; i < c.named.size(); ++i)
            EXPECT_EQ(back.unread()[i].rfind("'" + file + "', folder \"Folder1\"" + c.named[i], 0),
                      0u)
                << back.unread()[i];
        EXPECT_EQ(back.unkept().empty(), !c.asks);
        EXPECT_TRUE(back.project().at("Folder1").kept.empty());
        if (!c.dataKeys.empty()) {
            EXPECT_EQ(samplesOf(back, "Folder1", "recB").front(), 100);
        }

        ASSERT_TRUE(back.saveproject(again).ok);
        ORVModel third("2.4.0");
        third.projectInit();
        third.loadproject(again);
        EXPECT_TRUE(third.unread().empty()) << third.unread().front();
        EXPECT_EQ(third.project().at("Folder1").Data.keys(), c.dataKeys);
        EXPECT_EQ(third.project().at("Folder1").Table.keys(), c.tableKeys);
    }
}

namespace {

// The names of the part `part` of `folder` that a load opened or kept for the next save.
std::set<std::string> openedOrKept(const ORVModel &m, const std::string &folder,
                                   const std::string &part)
{
    std::set<std::string> out;
    const OrvFolder &f = m.project().at(folder);
    if (part == "Data")
        for (const std::string &k : f.Data.keys())
            out.insert(k);
    else
        for (const std::string &k : f.Table.keys())
            out.insert(k);
    for (const KeptGroup &k : f.kept)
        if (k.part == part)
            out.insert(k.name);
    return out;
}

// What a project load of a damaged file must hold to: every item the file's folder held
// opens or is kept for the save, or the load names what a save cannot write back (so that
// the save asks, and its alert does not say that nothing was left out).
::testing::AssertionResult losesNothingUnasked(const ORVModel &m, const std::string &folder,
                                               const std::string &part,
                                               const std::vector<std::string> &held)
{
    if (!m.unkept().empty())
        return ::testing::AssertionSuccess();
    const std::set<std::string> there = openedOrKept(m, folder, part);
    for (const std::string &n : held)
        if (!there.count(n))
            return ::testing::AssertionFailure()
                   << part << " item \"" << n << "\" did not open, was not kept, and the "
                   << "save would not ask (" << m.unread().size() << " lines named)";
    return ::testing::AssertionSuccess();
}

} // namespace

// The damaged projects met in use (each is also a seed of the project fuzzer): a Data
// container whose group index no longer finds its listed recordings names them as not opened
// and the save asks; a "tablelist" that is no list opens every workbook from its groups,
// names the list, and a save keeps them all.
TEST_F(Files, damagedProjectsMetInUseAskBeforeTheyLoseItems)
{
    const std::string seeds = test::dataPath("project/seeds/orv/");
    {
        SCOPED_TRACE("a flipped byte of a Data container's index");
        const std::string file = seeds + "odd-data-root-flip712.orv";
        ORVModel back("2.4.0");
        back.projectInit();
        back.loadproject(file);
        const std::vector<std::string> held{"a/b", "100%", "."};
        EXPECT_TRUE(losesNothingUnasked(back, "Folder1", "Data", held));
        EXPECT_FALSE(back.unkept().empty());
        std::string named;
        for (const std::string &line : back.unread())
            named += line + "\n";
        for (const std::string &n : held)
            EXPECT_NE(named.find("\"" + n + "\""), std::string::npos) << named;
        EXPECT_EQ(named.find("which the file does not hold"), std::string::npos) << named;
    }
    {
        SCOPED_TRACE("a tablelist that is no list");
        const std::string file = seeds + "tablelist-broken.orv", again = path("again.orv");
        ORVModel back("2.4.0");
        back.projectInit();
        back.loadproject(file);
        const std::vector<std::string> books{"Table1"};
        EXPECT_EQ(back.project().at("Folder1").Table.keys(), books);
        ASSERT_EQ(back.unread().size(), 1u);
        EXPECT_EQ(back.unread()[0].rfind("'" + file +
                                             "', folder \"Folder1\", Table.orvtbz: "
                                             "\"tablelist\" is not a list of names; its workbooks "
                                             "were read from their groups: \"Table1\"",
                                         0),
                  0u)
            << back.unread()[0];
        EXPECT_TRUE(back.unkept().empty());
        ASSERT_TRUE(back.saveproject(again).ok);
        ORVModel third("2.4.0");
        third.projectInit();
        third.loadproject(again);
        EXPECT_TRUE(third.unread().empty());
        EXPECT_EQ(third.project().at("Folder1").Table.keys(), books);
    }
}

// A list that is no list of names, or that names an item twice: the items open from their
// groups, each once, in the order the list gives where it can; the list is named, so the
// project counts as changed, and a save writes each item once.
TEST_F(Files, aListNamingAnItemTwiceOrNoListOpensEachItemOnce)
{
    const std::string at = path("lists");
    QDir().mkpath(QString::fromStdString(at));
    const std::string data = at + "/Data.orvdat", table = at + "/Table.orvtbz",
                      figure = at + "/Figure.orvfigz";
    {
        ORVModel model("2.4.0");
        model.projectInit();
        model.updateviewfolder("Folder1", "Data");
        for (const auto &[name, first] : {std::pair{"recA", 0.f}, {"recB", 100.f}})
            model.addDataItem(oneSweep(first, name), name);
        model.updateviewfolder("Folder1", "Table");
        for (const char *name : {"tA", "tB"})
            model.addnewTablewithdata(
                frame::Frame::fromColumns({{Value("x"), frame::Column::float64({1, 2})}}), name);
        model.savedatafolder(data, "Folder1");
        model.saveonetablefolder(table, "Folder1");
        model.saveonefigfolderv2(figure, "Folder1");
    }
    int copies = 0;
    auto relisted = [&](const std::string &from, const char *attribute, const Value &list) {
        const std::string to = path(attribute) + std::to_string(++copies);
        QFile::remove(QString::fromStdString(to));
        QFile::copy(QString::fromStdString(from), QString::fromStdString(to));
        h5::File f = h5::File::open(to, true);
        f.root().setAttribute(attribute, list);
        f.close();
        return to;
    };
    const struct {
        const char *name;
        Containers members;
        std::vector<std::string> dataKeys, tableKeys;
        std::string named; // the one line, after "'<file>', folder "Folder1""
    } cases[] = {
        {"datalist twice",
         {{"Data.orvdat",
           relisted(data, "datalist", Value::list({Value("recB"), Value("recA"), Value("recB")}))},
          {"Table.orvtbz", table},
          {"Figure.orvfigz", figure}},
         {"recB", "recA"},
         {"tA", "tB"},
         ", Data.orvdat: \"datalist\" names \"recB\" more than once; each opened once"},
        {"tablelist twice",
         {{"Data.orvdat", data},
          {"Table.orvtbz",
           relisted(table, "tablelist", Value::list({Value("tA"), Value("tA"), Value("tB")}))},
          {"Figure.orvfigz", figure}},
         {"recA", "recB"},
         {"tA", "tB"},
         ", Table.orvtbz: \"tablelist\" names \"tA\" more than once; each opened once"},
        {"datalist no list",
         {{"Data.orvdat", relisted(data, "datalist", Value::list({Value(1), Value(2)}))},
          {"Table.orvtbz", table},
          {"Figure.orvfigz", figure}},
         {"recA", "recB"},
         {"tA", "tB"},
         ", Data.orvdat: \"datalist\" holds a int, not a name; its recordings and spectra were "
         "read from their groups: \"recA\", \"recB\""},
        {"tablelist an integer",
         {{"Data.orvdat", data},
          {"Table.orvtbz", relisted(table, "tablelist", Value(7))},
          {"Figure.orvfigz", figure}},
         {"recA", "recB"},
         {"tA", "tB"},
         ", Table.orvtbz: \"tablelist\" is not a list of names; its workbooks were read from "
         "their groups: \"tA\", \"tB\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path("p.orv"), again = path("again.orv");
        writeProject(file, {{"Folder1", c.members}});
        ORVModel back("2.4.0");
        back.projectInit();
        back.loadproject(file);
        EXPECT_EQ(back.project().at("Folder1").Data.keys(), c.dataKeys);
        EXPECT_EQ(back.project().at("Folder1").Table.keys(), c.tableKeys);
        ASSERT_EQ(back.unread().size(), 1u);
        EXPECT_EQ(back.unread()[0], "'" + file + "', folder \"Folder1\"" + c.named);
        EXPECT_TRUE(back.unkept().empty());
        ASSERT_TRUE(back.saveproject(again).ok);
        ORVModel third("2.4.0");
        third.projectInit();
        third.loadproject(again);
        EXPECT_TRUE(third.unread().empty()) << third.unread().front();
        EXPECT_EQ(third.project().at("Folder1").Data.keys(), c.dataKeys);
        EXPECT_EQ(third.project().at("Folder1").Table.keys(), c.tableKeys);
    }
}

// Every one-byte change of the first 1,536 bytes of a Data container (its superblock, root
// group, index and heap): the load never loses an item the folder held without naming it as
// what a save cannot write back, and a save it lets through without asking loses nothing.
TEST_F(Files, aFlippedByteOfADataContainerLosesNothingUnasked)
{
    const std::string at = path("clean");
    QDir().mkpath(QString::fromStdString(at));
    const std::string data = at + "/Data.orvdat", table = at + "/Table.orvtbz",
                      figure = at + "/Figure.orvfigz";
    const std::vector<std::string> held{"a/b", "100%", ".", "recD"};
    {
        ORVModel model("2.4.0");
        model.projectInit();
        model.updateviewfolder("Folder1", "Data");
        float first = 0;
        for (const std::string &name : held)
            model.addDataItem(oneSweep(first += 100, name), name);
        model.savedatafolder(data, "Folder1");
        model.saveonetablefolder(table, "Folder1");
        model.saveonefigfolderv2(figure, "Folder1");
    }
    const std::string clean = test::readFile(data);
    ASSERT_GE(clean.size(), 1536u);
    const std::string damaged = path("Data.orvdat"), file = path("p.orv"),
                      again = path("again.orv");
    size_t asked = 0;
    for (size_t i = 0; i < 1536; ++i) {
        std::string bytes = clean;
        bytes[i] = char(bytes[i] ^ 0xba);
        {
            QFile out(QString::fromStdString(damaged));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(bytes.data(), qint64(bytes.size()));
        }
        writeProject(
            file,
            {{"Folder1",
              {{"Data.orvdat", damaged}, {"Table.orvtbz", table}, {"Figure.orvfigz", figure}}}});
        ORVModel back("2.4.0");
        back.projectInit();
        try {
            back.loadproject(file);
        } catch (const std::exception &) {
            continue; // refused whole: the open project stays, nothing is lost
        }
        ASSERT_TRUE(losesNothingUnasked(back, "Folder1", "Data", held)) << "byte " << i;
        if (!back.unkept().empty()) {
            ++asked;
            continue; // the save asks first
        }
        if (back.unread().empty())
            continue; // all opened, as from a sound file
        ASSERT_TRUE(back.saveproject(again).ok) << "byte " << i;
        ORVModel third("2.4.0");
        third.projectInit();
        third.loadproject(again);
        ASSERT_TRUE(losesNothingUnasked(third, "Folder1", "Data", held)) << "byte " << i;
        ASSERT_TRUE(third.unkept().empty()) << "byte " << i << ": " << third.unkept().front();
    }
    // Some changes cost items: those the load could not open are asked about.
    EXPECT_GT(asked, 0u);
}

// A group renamed by damage to bytes that are no UTF-8 text opens under its bytes escaped,
// named in the load's report, and the project saves and opens again under that name.
TEST_F(Files, aGroupNameThatIsNoTextOpensUnderAnEscapedName)
{
    const std::string at = path("clean");
    QDir().mkpath(QString::fromStdString(at));
    const std::string data = at + "/Data.orvdat", table = at + "/Table.orvtbz",
                      figure = at + "/Figure.orvfigz";
    {
        ORVModel model("2.4.0");
        model.projectInit();
        model.updateviewfolder("Folder1", "Data");
        // The renamed group stays last in the index's order, where a search still finds it.
        model.addDataItem(oneSweep(100, "~/b"), "~/b");
        model.addDataItem(oneSweep(200, "recD"), "recD");
        model.savedatafolder(data, "Folder1");
        model.saveonetablefolder(table, "Folder1");
        model.saveonefigfolderv2(figure, "Folder1");
    }
    const std::string bytes = test::readFile(data);
    const size_t link = bytes.find(std::string("~%2Fb\0", 6));
    ASSERT_NE(link, std::string::npos);
    patchFile(data, link, "\xdb");
    const std::string file = path("p.orv"), again = path("again.orv");
    writeProject(file,
                 {{"Folder1",
                   {{"Data.orvdat", data}, {"Table.orvtbz", table}, {"Figure.orvfigz", figure}}}});
    ORVModel back("2.4.0");
    back.projectInit();
    back.loadproject(file);
    const auto keys = back.project().at("Folder1").Data.keys();
    ASSERT_NE(std::find(keys.begin(), keys.end(), "\\xdb/b"), keys.end());
    bool named = false;
    for (const std::string &line : back.unread())
        named = named || line.find("the name of the group \"\\xdb%2Fb\" is not valid UTF-8 text; "
                                   "it opened as \"\\xdb/b\"") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_EQ(samplesOf(back, "Folder1", "\\xdb/b").front(), 100.0);

    const SaveReport saved = back.saveproject(again);
    ASSERT_TRUE(saved.ok) << saved.report;
    ORVModel third("2.4.0");
    third.projectInit();
    third.loadproject(again);
    EXPECT_EQ(samplesOf(third, "Folder1", "\\xdb/b").front(), 100.0);
    EXPECT_EQ(samplesOf(third, "Folder1", "recD").front(), 200.0);
}

// A sheet renamed by damage to bytes that are no UTF-8 text opens, with its workbook, under
// the next free sheet name (a sheet's name is an identifier), named with its bytes escaped in
// the load's report, whether the workbook lists its sheets or
// not; the project saves and opens again under that name. A listed name that lost its group
// is named as held but unread, so the save asks first.
TEST_F(Files, aSheetNameThatIsNoTextOpensUnderTheNextSheetName)
{
    const std::string at = path("clean");
    QDir().mkpath(QString::fromStdString(at));
    const std::string data = at + "/Data.orvdat", table = at + "/Table.orvtbz",
                      figure = at + "/Figure.orvfigz";
    {
        ORVModel model("2.4.0");
        model.projectInit();
        auto book = std::make_shared<OrvTbModel>();
        // The renamed group stays last in the index's order, where a search still finds it.
        book->addsheet("a", std::make_shared<OrvArray>(frame::Frame::fromColumns(
                                {{Value("x"), frame::Column::float64({1, 2})}})));
        book->addsheet("zsheetB", std::make_shared<OrvArray>(frame::Frame::fromColumns(
                                      {{Value("y"), frame::Column::float64({7, 8, 9})}})));
        model.updateviewfolder("Folder1", "Table");
        model.addTableItem(book, "Book1");
        model.savedatafolder(data, "Folder1");
        model.saveonetablefolder(table, "Folder1");
        model.saveonefigfolderv2(figure, "Folder1");
    }
    {
        const std::string bytes = test::readFile(table);
        const size_t link = bytes.find(std::string("zsheetB\0", 8));
        ASSERT_NE(link, std::string::npos);
        ASSERT_EQ(bytes.find(std::string("zsheetB\0", 8), link + 1), std::string::npos);
        patchFile(table, link, "\xdb");
    }
    const std::string unlisted = at + "/Unlisted.orvtbz";
    QFile::copy(QString::fromStdString(table), QString::fromStdString(unlisted));
    {
        h5::File f = h5::File::open(unlisted, true);
        f.root().group("Book1").removeAttribute("sheetlist");
        f.close();
    }
    const std::string renamed = "the name of the group \"\\xdbsheetB\" is not valid UTF-8 text; "
                                "it opened as \"Sheet1\", the name a save gives it";
    const struct {
        const char *name;
        std::string container;
        bool asks; // the listed name without its group
    } cases[] = {{"listed", table, true}, {"no list", unlisted, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path("p.orv"), again = path("again.orv");
        writeProject(
            file,
            {{"Folder1",
              {{"Data.orvdat", data}, {"Table.orvtbz", c.container}, {"Figure.orvfigz", figure}}}});
        ORVModel back("2.4.0");
        back.projectInit();
        back.loadproject(file);
        ASSERT_EQ(back.project().at("Folder1").Table.keys(), std::vector<std::string>{"Book1"});
        const TableItem &book = back.getTableItem("Folder1", "Book1");
        EXPECT_EQ(book->datalist(), (std::vector<std::string>{"a", "Sheet1"}));
        bool named = false;
        for (const std::string &line : back.unread())
            named = named || line.find(renamed) != std::string::npos;
        EXPECT_TRUE(named) << ::testing::PrintToString(back.unread());
        ASSERT_EQ(back.unkept().size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_NE(back.unkept()[0].find("names \"zsheetB\", which the file holds but could "
                                            "not be read (its index finds no group of that "
                                            "name); the workbook opened without it"),
                      std::string::npos)
                << back.unkept()[0];
        }

        const SaveReport saved = back.saveproject(again);
        ASSERT_TRUE(saved.ok) << saved.report;
        ORVModel third("2.4.0");
        third.projectInit();
        third.loadproject(again);
        EXPECT_TRUE(third.unread().empty()) << third.unread().front();
        const TableItem &reopened = third.getTableItem("Folder1", "Book1");
        EXPECT_EQ(reopened->datalist(), (std::vector<std::string>{"a", "Sheet1"}));
        EXPECT_EQ(reopened->at("Sheet1")->data().columnAt(0).toDoubles(),
                  (std::vector<double>{7, 8, 9}));
    }
}

// A project opens after the default folder "Folder1", empty unless the file holds a folder of
// that name (which then takes its place); a file without folders opens with that one, so
// items can still be added. New folders take the next free number.
TEST_F(Files, aProjectOpensAfterTheDefaultFolder)
{
    ORVModel model("2.4.0");
    model.projectInit();
    model.updateviewfolder("Folder1", "Data");
    model.addDataItem(oneSweep(0, "a"), "recA");
    const std::string at = path("folder");
    QDir().mkpath(QString::fromStdString(at));
    model.savedatafolder(at + "/Data.orvdat", "Folder1");
    model.saveonetablefolder(at + "/Table.orvtbz", "Folder1");
    model.saveonefigfolderv2(at + "/Figure.orvfigz", "Folder1");
    const Containers one{{"Data.orvdat", at + "/Data.orvdat"},
                         {"Table.orvtbz", at + "/Table.orvtbz"},
                         {"Figure.orvfigz", at + "/Figure.orvfigz"}};
    const struct {
        const char *name;
        std::vector<std::string> folders, opened;
        const char *added;
    } cases[] = {
        {"A and B", {"A", "B"}, {"Folder1", "A", "B"}, "Folder2"},
        {"Folder1 and Folder2", {"Folder1", "Folder2"}, {"Folder1", "Folder2"}, "Folder3"},
        {"B and Folder1", {"B", "Folder1"}, {"Folder1", "B"}, "Folder2"},
        {"no folder", {}, {"Folder1"}, "Folder2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path("p.orv");
        std::vector<std::pair<std::string, Containers>> folders;
        for (const std::string &f : c.folders)
            folders.emplace_back(f, one);
        if (folders.empty())
            writeArchive(file, {});
        else
            writeProject(file, folders);
        ORVModel back("2.4.0");
        back.projectInit();
        back.addfolder();
        back.loadproject(file);
        EXPECT_EQ(back.project().keys(), c.opened);
        EXPECT_TRUE(back.unread().empty());
        for (const std::string &f : c.opened) {
            const bool fromFile =
                std::find(c.folders.begin(), c.folders.end(), f) != c.folders.end();
            EXPECT_EQ(back.project().at(f).Data.size(), fromFile ? 1u : 0u) << f;
        }
        EXPECT_EQ(back.addfolder(), c.added);
        back.updateviewfolder("Folder1", "Data");
        back.addDataItem(oneSweep(0, "b"), "recB");
        EXPECT_TRUE(back.project().at("Folder1").Data.contains("recB"));
    }
}
