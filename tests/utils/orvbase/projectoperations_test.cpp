#include "utils/orvbase/projectoperations.h"

#include "lib/h5/hdfstore.h"
#include "utils/orvbase/fitarray.h"
#include "utils/orvbase/orvmodel.h"
#include "utils/orvbase/orvtbdict.h"

#include "lang/translations.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <utility>

using namespace orvane;
using namespace orvane::gui;

namespace {

// The Chinese catalogue installed while it lives.
struct InChinese {
    lang::Translator t;
    InChinese()
    {
        // Translators need an application; these tests run without one otherwise.
        static int argc = 1;
        static char name[] = "projectoperations_test";
        static char *argv[] = {name, nullptr};
        static QCoreApplication *app =
            QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
        (void)app;
        lang::qInitResources();
        if (!t.load(QStringLiteral(":/lang/zh-CN.qm")))
            ADD_FAILURE() << "the Chinese catalogue is missing";
        QCoreApplication::installTranslator(&t);
    }
    ~InChinese() { QCoreApplication::removeTranslator(&t); }
};

// The window's part played without widgets: messages and questions are recorded, long work
// runs at once, the tree is one selected folder.
class RecordingHost : public ProjectHost {
public:
    QStringList notices;    // "title|text"
    QStringList recordings; // what placeRecording was given: path-free "ok"/"failed"
    QStringList figures;    // group paths handed to openStoredFigure
    bool answer = true;     // to every question
    // Runs once inside the long work that writes or reads the project, as a click would.
    std::function<void()> duringWork;
    ValueDict tree{{"rootitem", Value("Folder1")}, {"childitem", Value("Table")}};

    void status(const QString &) override {}
    void notify(Level, const QString &title, const QString &text) override
    {
        notices << title + QLatin1Char('|') + text;
    }
    bool ask(const QString &title, const QString &text) override
    {
        notices << title + QLatin1Char('|') + text;
        return answer;
    }
    QStringList works; // the notices of the long work run
    void runWork(const QString &notice, const Work &work) override
    {
        works << notice;
        // Not in the comparisons before a save.
        if (!notice.startsWith("Comparing"))
            if (auto once = std::exchange(duringWork, nullptr))
                once();
        work([](int) {});
    }
    ValueDict selection() override { return tree; }
    QString folderOfSelection() override { return QStringLiteral("Folder1"); }
    void selectNode(const QString &, const QString &) override {}
    void changed() override {}
    void placeRecording(const fileio::LoadAnswer &a, const ValueDict &) override
    {
        recordings << (a.flag ? "ok" : "failed");
    }
    void openProject(const QString &path) override { notices << "opened|" + path; }
    fileio::DataImport::Wizard wizard; // the import wizard's answer, when a test sets one
    fileio::DataImport::Wizard importWizard() override { return wizard; }
    QObject *dialogParent() override { return nullptr; }
    void openToolboxModel(const QString &) override {}
    QString openStoredFigure(h5::HDFStore &, const h5::Group &g, QStringList *) override
    {
        figures << QString::fromStdString(g.path());
        return g.path() == "/refused" ? QStringLiteral("figure \"refused\": no axes") : QString();
    }
};

// A figure whose window is gone when the project is written.
class FailingFigure : public QObject, public OrvFigureWindow {
public:
    void setItemname(const std::string &) override {}
    std::string figtype() const override { return "line"; }
    Writer storedFigure(const std::string &) override
    {
        throw std::runtime_error("the canvas is gone");
    }
    std::string exportorvfig(const std::string &) override { return {}; }
    void saveImage(const std::string &, double, bool) override {}
};

class ProjectOperationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        model.projectInit();
        model.updateviewfolder(std::string("Folder1"), std::string("Table"));
    }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    void writeBytes(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void writeWorkbook(const QString &file)
    {
        ORVModel source("0.1.0");
        source.projectInit();
        source.updateviewfolder(std::string("Folder1"), std::string("Table"));
        source.addnewTable();
        source.saveorvtable(file.toStdString(), "Folder1", "Table",
                            source.project().at("Folder1").Table.keys().front());
    }
    size_t tables() { return model.project().at("Folder1").Table.size(); }

    QTemporaryDir dir;
    ORVModel model{"0.1.0"};
    RecordingHost host;
    ProjectOperations ops{model, host};
};

// The import wizard runs an event loop, in which a result can move the tree: a cancelled
// import leaves the item table on the part the tree shows then, and an accepted one still puts
// the table into the folder it was asked for.
TEST_F(ProjectOperationsTest, anImportFollowsATreeMovedDuringItsWizard)
{
    writeBytes(path("t.csv"), "a,b\n1,2\n");
    model.addfolderwithname("Folder2");
    for (const bool accepted : {false, true}) {
        host.tree = ValueDict{{"rootitem", Value("Folder1")}, {"childitem", Value("Table")}};
        model.updateviewfolder(std::string("Folder1"), std::string("Table"));
        host.wizard = [&](QObject *, const std::string &) -> std::optional<frame::Frame> {
            host.tree = ValueDict{{"rootitem", Value("Folder2")}, {"childitem", Value("Figure")}};
            model.updateviewfolder(std::string("Folder2"), std::string("Figure"));
            if (!accepted)
                return std::nullopt;
            return frame::Frame::fromColumns({{Value("a"), frame::Column::float64({1.0})}});
        };
        const size_t before = tables();
        ops.importTable(path("t.csv"));
        if (accepted) {
            EXPECT_EQ(tables(), before + 1);
            EXPECT_EQ(model.project().at("Folder2").Table.size(), size_t(0));
        } else {
            EXPECT_EQ(tables(), before);
            EXPECT_EQ(model.rootitem(), std::optional<std::string>("Folder2"));
            EXPECT_EQ(model.childitem(), std::optional<std::string>("Figure"));
        }
    }
}

// A damaged file in the middle of a batch is named once at the end; the files around it are
// still opened, and a recording that cannot be read is handed back with its reason.
TEST_F(ProjectOperationsTest, batchOpensAroundADamagedFileAndListsIt)
{
    writeWorkbook(path("first.orvtb"));
    writeBytes(path("damaged.orvtb"), "not a workbook");
    writeBytes(path("r.abf"), "not a recording");
    writeWorkbook(path("last.orvtb"));
    // A text table that holds binary bytes is refused, naming it.
    writeBytes(path("x.txt"), QByteArray("\x89HDF\r\n\x1a\n\0\0\0\0", 12));
    ops.openFiles({path("first.orvtb"), path("damaged.orvtb"), path("r.abf"), path("x.txt"),
                   path("last.orvtb")});

    EXPECT_EQ(tables(), size_t(2));
    EXPECT_EQ(host.recordings, QStringList{"failed"});
    ASSERT_EQ(host.notices.size(), 2) << host.notices.join('\n').toStdString();
    EXPECT_TRUE(
        host.notices[0].startsWith("Alert|The table could not be imported.\n(" + path("x.txt")))
        << host.notices[0].toStdString();
    EXPECT_TRUE(host.notices[0].contains("not a text table"));
    const QString alert = host.notices[1];
    EXPECT_TRUE(alert.startsWith("Alert|Some files could not be opened")) << alert.toStdString();
    EXPECT_EQ(alert.count(path("damaged.orvtb")), 1);
    EXPECT_FALSE(alert.contains("first.orvtb") || alert.contains("last.orvtb"));
    {
        // In Chinese the leads are Chinese; the readers' own words follow as they stand.
        InChinese zh;
        ops.openFiles({path("x.hdf5")});
        ASSERT_EQ(host.notices.size(), 3);
        EXPECT_TRUE(host.notices[2].startsWith(QStringLiteral("警告|无法导入该表。\n(")))
            << host.notices[2].toStdString();
    }
}

// Files of any other extension go to the table import and its text wizard.
TEST_F(ProjectOperationsTest, otherExtensionsOpenThroughTheTextWizard)
{
    writeBytes(path("events.tsv"), "a\tb\n1\t2\n3\t4\n");
    writeBytes(path("README"), "a b\n1 2\n");
    QStringList asked;
    host.wizard = [&](QObject *, const std::string &file) -> std::optional<frame::Frame> {
        asked << QString::fromStdString(file);
        return frame::Frame::fromColumns({{Value("a"), frame::Column::float64({1.0, 3.0})},
                                          {Value("b"), frame::Column::float64({2.0, 4.0})}});
    };
    const size_t before = tables();
    ops.openFiles({path("events.tsv"), path("README")});
    EXPECT_EQ(asked, (QStringList{path("events.tsv"), path("README")}));
    EXPECT_EQ(tables(), before + 2);
    EXPECT_TRUE(host.notices.isEmpty()) << host.notices.join('\n').toStdString();
}

// Tables read whole without a dialog are read as long work, off the window's thread; the
// text table's wizard reads its file itself, and its workbook is built as long work once the
// wizard has been answered.
TEST_F(ProjectOperationsTest, tablesAreReadAsLongWork)
{
    writeWorkbook(path("w.orvtb"));
    const QString data = QStringLiteral(ORVANE_TEST_DATA_DIR);
    struct Case {
        QString file;
        bool work;
    } cases[] = {
        {data + "/fileio/excel/book.xlsx", true},
        {data + "/fileio/excel/book.xls", true},
        {path("w.orvtb"), true},
        {path("t.csv"), true},
    };
    writeBytes(path("t.csv"), "a,b\n1,2\n");
    qsizetype worksWhenAsked = -1;
    host.wizard = [&](QObject *, const std::string &) -> std::optional<frame::Frame> {
        worksWhenAsked = host.works.size();
        return frame::Frame::fromColumns({{Value("a"), frame::Column::float64({1.0})}});
    };
    for (const Case &c : cases) {
        host.works.clear();
        const size_t before = tables();
        ops.importTable(c.file);
        EXPECT_EQ(tables(), before + 1) << c.file.toStdString();
        EXPECT_EQ(host.works, c.work
                                  ? QStringList{"Reading " + QFileInfo(c.file).fileName() + " ..."}
                                  : QStringList{})
            << c.file.toStdString();
    }
    EXPECT_EQ(worksWhenAsked, 0);
}

// Recordings are read as long work too: their readers wait on the disk.
TEST_F(ProjectOperationsTest, recordingsAreReadAsLongWork)
{
    const QString data = QStringLiteral(ORVANE_TEST_DATA_DIR);
    struct Case {
        QString file;
        bool batch; // opened as a dropped file, or through the recording entry
    } cases[] = {
        {data + "/fileio/abf/16d22006_kim_gapfree.abf", true},
        {data + "/fileio/tdms/interleaved.tdms", true},
        {data + "/fileio/abf/16d22006_kim_gapfree.abf", false},
    };
    for (const Case &c : cases) {
        host.works.clear();
        host.recordings.clear();
        if (c.batch)
            ops.openFiles({c.file});
        else
            ops.loadfile(c.file);
        EXPECT_EQ(host.recordings, QStringList{"ok"}) << c.file.toStdString();
        EXPECT_EQ(host.works, QStringList{"Reading " + QFileInfo(c.file).fileName() + " ..."})
            << c.file.toStdString();
    }
}

// Declining to replace the project stops the batch: nothing after it is opened.
TEST_F(ProjectOperationsTest, declinedProjectStopsTheBatch)
{
    writeWorkbook(path("after.orvtb"));
    host.answer = false;
    ops.openFiles({path("p.orv"), path("after.orvtb")});
    EXPECT_EQ(tables(), size_t(0));
    ASSERT_EQ(host.notices.size(), 1);
    EXPECT_TRUE(host.notices[0].startsWith("Load Project|"));
}

// Figure files are read one by one: an unreadable file and one without figures are named,
// a figure the window refused is reported, and every other figure is still handed over.
TEST_F(ProjectOperationsTest, figureFilesReportEachFailureAndKeepTheRest)
{
    for (const char *name : {"a.orvfig", "b.orvfig"}) {
        h5::HDFStore store(path(name).toStdString(), h5::HDFStore::Mode::Write);
        store.ensureGroup("/fig");
        if (QLatin1String(name) == "b.orvfig")
            store.ensureGroup("/refused");
        store.close();
    }
    {
        h5::HDFStore store(path("empty.orvfig").toStdString(), h5::HDFStore::Mode::Write);
        store.close();
    }
    writeBytes(path("broken.orvfig"), "not HDF5");
    QStringList report;
    ops.importFigureFiles(
        {path("a.orvfig"), path("broken.orvfig"), path("empty.orvfig"), path("b.orvfig")}, &report);

    EXPECT_EQ(host.figures, (QStringList{"/fig", "/fig", "/refused"}));
    ASSERT_EQ(report.size(), 3) << report.join('\n').toStdString();
    EXPECT_TRUE(report[0].contains(path("broken.orvfig"))) << report[0].toStdString();
    EXPECT_EQ(report[1], "'" + path("empty.orvfig") + "': the file holds no figure");
    EXPECT_EQ(report[2], "figure \"refused\": no axes");
    EXPECT_TRUE(host.notices.isEmpty()); // the caller shows the report

    // Without a report to add to, the same failures are one message.
    ops.importFigureFiles({path("broken.orvfig")}, nullptr);
    ASSERT_EQ(host.notices.size(), 1);
    EXPECT_TRUE(host.notices[0].startsWith("Alert|Some figures could not be opened"));
}

// A save that fails says why, keeps the previous file byte for byte, and ends the saving
// state; a second save asked for while one runs is refused.
TEST_F(ProjectOperationsTest, failedSaveKeepsTheOldFileAndSaysWhy)
{
    const QString file = path("kept.orv");
    ASSERT_TRUE(ops.saveProject(file).has_value());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    FailingFigure figure;
    FigureItem record;
    record.formID = &figure;
    record.widgetID = &figure;
    record.figtype = "line";
    model.updateviewfolder(std::string("Folder1"), std::string("Figure"));
    model.addFigureItem(std::move(record), std::string("broken"));
    std::optional<QString> second;
    host.duringWork = [&] {
        EXPECT_TRUE(ops.isSaving());
        second = ops.saveProject(file);
    };
    host.notices.clear();
    EXPECT_FALSE(ops.saveProject(file).has_value());
    EXPECT_FALSE(second.has_value());
    EXPECT_FALSE(ops.isSaving());
    ASSERT_EQ(host.notices.size(), 2) << host.notices.join('\n').toStdString();
    EXPECT_TRUE(host.notices[0].startsWith("Save|The project is being saved"));
    EXPECT_TRUE(host.notices[1].startsWith("Save failed|save project failed! '" + file +
                                           "' keeps its previous content."));
    EXPECT_TRUE(host.notices[1].contains("the canvas is gone"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// A project that opened without something a save cannot write back is saved only after the
// user agreed to lose it; declined, nothing is written. Once saved, it asks no more.
TEST_F(ProjectOperationsTest, saveAsksBeforeDroppingWhatTheOpenLeftOut)
{
    const QString source = path("source.orv");
    ASSERT_TRUE(ops.saveProject(source).has_value());
    ASSERT_TRUE(ops.readProject(source, [&](const std::string &, h5::HDFStore &) {
        model.noteUnkept("Folder1/Figure1: opened without the artist \"line0\"");
    }));
    ASSERT_EQ(model.unkept().size(), 1u);
    const QString file = path("out.orv");
    host.notices.clear();
    host.answer = false;
    EXPECT_FALSE(ops.saveProject(file).has_value());
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_EQ(host.notices.size(), 1) << host.notices.join('\n').toStdString();
    EXPECT_TRUE(host.notices[0].startsWith("Save|The project opened without these parts"));
    EXPECT_TRUE(host.notices[0].contains("opened without the artist \"line0\""));
    host.answer = true;
    EXPECT_TRUE(ops.saveProject(file).has_value());
    EXPECT_TRUE(QFile::exists(file));
    host.notices.clear();
    EXPECT_TRUE(ops.saveProject(file).has_value());
    EXPECT_TRUE(host.notices.isEmpty()) << host.notices.join('\n').toStdString();
}

// A raw float32 recording longer than a page, opened into Folder1 under `name`.
void addRecording(ORVModel &model, const QString &file, const std::string &name)
{
    QByteArray bytes;
    for (int i = 0; i < 100000; ++i) {
        const float v = float(i % 301) + 0.25f;
        bytes.append(reinterpret_cast<const char *>(&v), 4);
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const fileio::LoadAnswer a = fileio::DataLoad(file.toStdString()).read();
    ASSERT_TRUE(a.flag) << a.msg;
    model.updateviewfolder(std::string("Folder1"), std::string("Data"));
    model.addDataItem(std::get<OrvSamDataPtr>(a.datas), name);
}

QStringList entries(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A recording whose file was cut short under the project is named before a save, which writes
// the project without it only when the user agrees; one the project file holds since a save is
// read from it and not asked about; one cut short while the save runs fails the save, which
// keeps the old file and leaves no temporary behind.
TEST_F(ProjectOperationsTest, saveAsksBeforeLeavingOutARecordingChangedOnDisk)
{
    addRecording(model, path("kept.dat"), "kept");
    const QString file = path("out.orv");
    ASSERT_TRUE(ops.saveProject(file).has_value());
    addRecording(model, path("cut.dat"), "cut");
    ASSERT_TRUE(QFile::resize(path("cut.dat"), 4096 * 3 + 8));
    ASSERT_TRUE(QFile::resize(path("kept.dat"), 4096));
    const QStringList before = entries(dir);
    QFile f(file);

    host.notices.clear();
    host.answer = false;
    EXPECT_FALSE(ops.saveProject(file).has_value());
    ASSERT_EQ(host.notices.size(), 1) << host.notices.join('\n').toStdString();
    EXPECT_TRUE(host.notices[0].startsWith("Save|These recordings changed on disk"));
    EXPECT_TRUE(host.notices[0].contains("Folder1/cut: '" + path("cut.dat") + "' changed on disk"));
    EXPECT_FALSE(host.notices[0].contains("Folder1/kept"));

    host.answer = true;
    const auto report = ops.saveProject(file);
    ASSERT_TRUE(report.has_value());
    EXPECT_TRUE(report->contains("Left out, changed on disk: Folder1/cut"));
    EXPECT_EQ(entries(dir), before);
    ORVModel reread("0.1.0");
    reread.loadproject(file.toStdString());
    EXPECT_EQ(reread.project().at("Folder1").Data.keys(), std::vector<std::string>{"kept"});
    const auto kept = std::get<OrvSamDataPtr>(*reread.project().at("Folder1").Data.find("kept"));
    const std::vector<double> samples =
        kept->begin()->second->channelDict().begin()->second->data().toDoubles();
    ASSERT_EQ(samples.size(), 100000u);
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(samples[i], double(i % 301) + 0.25) << i;
    // The model keeps the recording: the save left it out, the user did not remove it.
    EXPECT_EQ(model.project().at("Folder1").Data.size(), 2u);

    // Cut short while the save runs: the writer refuses it, the file stays as it was.
    model.dropitemwithname("Folder1", "Data", "cut");
    addRecording(model, path("late.dat"), "late");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray second = f.readAll();
    f.close();
    host.duringWork = [&] { ASSERT_TRUE(QFile::resize(path("late.dat"), 100)); };
    host.notices.clear();
    EXPECT_FALSE(ops.saveProject(file).has_value());
    ASSERT_EQ(host.notices.size(), 1) << host.notices.join('\n').toStdString();
    EXPECT_TRUE(host.notices[0].startsWith("Save failed|save project failed!"));
    EXPECT_TRUE(host.notices[0].contains(path("late.dat") + "' changed on disk"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), second);
    QStringList after = before + QStringList{"late.dat"};
    after.sort();
    EXPECT_EQ(entries(dir), after);
}

// Only what cannot be read as it was is left out, and named channel by channel: a channel
// whose own file is whole, or one held in memory (an edit made before the change), is saved.
TEST_F(ProjectOperationsTest, saveLeavesOutOnlyTheChannelsItCannotRead)
{
    QByteArray bytes;
    for (int i = 0; i < 100000; ++i) {
        const float v = float(i % 301) + 0.25f;
        bytes.append(reinterpret_cast<const char *>(&v), 4);
    }
    writeBytes(path("i.dat"), bytes);
    writeBytes(path("v.dat"), bytes);
    auto channel = [](SampleArray data, const char *name) {
        return std::make_shared<OrvChannel>(std::move(data), ValueDict{{"channelname", Value(name)},
                                                                       {"unit", Value("pA")},
                                                                       {"offset", Value(0.0)},
                                                                       {"fs", Value(10000.0)}});
    };
    auto mapped = [&](const char *file) {
        return SampleArray::mapFile(path(file).toStdString(), 0, 100000, SampleType::Float32);
    };
    const SampleArray volts = mapped("v.dat");
    std::vector<double> reversed = volts.toDoubles();
    for (double &v : reversed)
        v = -v;
    ChannelDict chs;
    chs.set("I", channel(mapped("i.dat"), "I"));
    chs.set("V", channel(volts, "V"));
    chs.set("R", channel(SampleArray::fromVector(reversed), "R"));
    auto rec = std::make_shared<OrvSamData>();
    rec->fileinfo().set("filename", Value(path("i.dat").toStdString()));
    rec->set("sweep0", std::make_shared<OrvDataSweep>(chs, "sweep0"));
    model.updateviewfolder(std::string("Folder1"), std::string("Data"));
    model.addDataItem(rec, "two");
    ASSERT_TRUE(QFile::resize(path("v.dat"), 4096));

    host.answer = true;
    const QString file = path("out.orv");
    const auto report = ops.saveProject(file);
    ASSERT_TRUE(report.has_value());
    const QString question = host.notices.filter("These recordings changed on disk").value(0);
    EXPECT_TRUE(question.contains("Folder1/two, channel V of sweep sweep0: '" + path("v.dat") +
                                  "' changed on disk"))
        << question.toStdString();
    EXPECT_FALSE(question.contains("channel I")) << question.toStdString();
    EXPECT_FALSE(question.contains("channel R")) << question.toStdString();
    ORVModel reread("0.1.0");
    reread.loadproject(file.toStdString());
    const auto back = std::get<OrvSamDataPtr>(*reread.project().at("Folder1").Data.find("two"));
    const ChannelDict &saved = back->at("sweep0")->channelDict();
    EXPECT_EQ(saved.keys(), (std::vector<std::string>{"I", "R"}));
    EXPECT_EQ(saved.at("I")->data().at(7), 7.25);
    EXPECT_EQ(saved.at("R")->data().toDoubles(), reversed);
    // The open recording keeps its channel: the save left it out, the user did not remove it.
    EXPECT_EQ(rec->at("sweep0")->channelDict().size(), 3u);
}

// An event table's fit trace views the recording it was fitted over: cut short, it is named
// beside the recordings, and Yes writes the table without it.
TEST_F(ProjectOperationsTest, saveAsksBeforeLeavingOutAFitTraceOfAChangedFile)
{
    addRecording(model, path("fitted.dat"), "fitted");
    const SampleArray current =
        SampleArray::mapFile(path("fitted.dat").toStdString(), 0, 100000, SampleType::Float32);
    model.updateviewfolder(std::string("Folder1"), std::string("Table"));
    model.addnewTable();
    const std::string book = model.project().at("Folder1").Table.keys().front();
    const TableItem &workbook = *model.project().at("Folder1").Table.find(book);
    const std::string sheetName = workbook->datalist().front();
    workbook->at(sheetName)->fitdata = FitArray::fromExtraction(0, 1000, current, {});
    ASSERT_TRUE(QFile::resize(path("fitted.dat"), 4096));

    const QString file = path("fit.orv");
    host.answer = false;
    EXPECT_FALSE(ops.saveProject(file).has_value());
    ASSERT_EQ(host.notices.size(), 1) << host.notices.join('\n').toStdString();
    const QString fit = QString::fromStdString("Folder1/" + book + "/" + sheetName) +
                        ", its fit trace: '" + path("fitted.dat") + "' changed on disk";
    EXPECT_TRUE(host.notices[0].contains(fit)) << host.notices[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
    {
        // In Chinese the file's line reads Chinese too; the file keeps its name.
        InChinese zh;
        EXPECT_FALSE(ops.saveProject(file).has_value());
        ASSERT_EQ(host.notices.size(), 2);
        EXPECT_TRUE(host.notices[1].contains(path("fitted.dat"))) << host.notices[1].toStdString();
        EXPECT_FALSE(host.notices[1].contains("changed on disk")) << host.notices[1].toStdString();
    }

    host.answer = true;
    ASSERT_TRUE(ops.saveProject(file).has_value());
    ORVModel reread("0.1.0");
    reread.loadproject(file.toStdString());
    const TableItem *saved = reread.project().at("Folder1").Table.find(book);
    ASSERT_TRUE(saved && *saved);
    EXPECT_FALSE((*saved)->at(sheetName)->fitdata);
    // The open table keeps its fit trace: only the save left it out.
    EXPECT_TRUE(workbook->at(sheetName)->fitdata);
}

// A project file another program replaced or rewrote since it was opened or saved is replaced
// only when the user agrees; a save asks nothing when the file is as it was left.
TEST_F(ProjectOperationsTest, saveAsksBeforeReplacingAProjectFileChangedOnDisk)
{
    const QString file = path("project.orv");
    ASSERT_TRUE(ops.saveProject(file).has_value());
    host.notices.clear();
    ASSERT_TRUE(ops.saveProject(file).has_value());
    EXPECT_TRUE(host.notices.isEmpty()) << host.notices.join('\n').toStdString();

    const QByteArray theirs("another program's file");
    for (const bool renamedOver : {true, false}) {
        SCOPED_TRACE(renamedOver ? "renamed over" : "rewritten in place");
        if (renamedOver) {
            writeBytes(path("other"), theirs);
            ASSERT_EQ(std::rename(qPrintable(path("other")), qPrintable(file)), 0);
        } else {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(theirs);
            ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                      QFileDevice::FileModificationTime));
        }
        host.notices.clear();
        host.answer = false;
        EXPECT_FALSE(ops.saveProject(file).has_value());
        ASSERT_EQ(host.notices.size(), 1) << host.notices.join('\n').toStdString();
        EXPECT_TRUE(
            host.notices[0].startsWith("Save|The project file " + file + " changed on disk"));
        EXPECT_TRUE(
            host.notices[0].contains(renamedOver ? "replaced by another file" : "bytes long"))
            << host.notices[0].toStdString();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), theirs);
        f.close();
        host.answer = true;
        EXPECT_TRUE(ops.saveProject(file).has_value());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_NE(f.readAll(), theirs);
    }
    // A project opened from a file is held against that file too.
    ASSERT_TRUE(ops.readProject(file, {}));
    writeBytes(path("other"), theirs);
    ASSERT_EQ(std::rename(qPrintable(path("other")), qPrintable(file)), 0);
    host.notices.clear();
    host.answer = false;
    EXPECT_FALSE(ops.saveProject(file).has_value());
    EXPECT_EQ(host.notices.size(), 1);
}

// One writer per project file: a second instance opening it is told who holds it and opens it
// read-only only when the user agrees; it cannot then replace the file, only save elsewhere.
// Setting the project aside releases the file.
TEST_F(ProjectOperationsTest, aSecondInstanceOpensReadOnlyAndCannotReplaceTheFile)
{
    const QString file = path("shared.orv");
    ASSERT_TRUE(ops.saveProject(file).has_value());
    ASSERT_TRUE(QFile::exists(file + ".lock"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    f.close();

    ORVModel otherModel("0.1.0");
    RecordingHost other;
    ProjectOperations second(otherModel, other);
    other.answer = false;
    EXPECT_FALSE(second.readProject(file, {}).has_value());
    ASSERT_EQ(other.notices.size(), 1) << other.notices.join('\n').toStdString();
    EXPECT_TRUE(other.notices[0].startsWith("Open Project|The project " + file +
                                            " is open for editing in another Orvane"))
        << other.notices[0].toStdString();
    EXPECT_TRUE(
        other.notices[0].contains(QString("process %1").arg(QCoreApplication::applicationPid())));

    other.answer = true;
    ASSERT_TRUE(second.readProject(file, {}).has_value());
    EXPECT_TRUE(second.readOnly());
    other.notices.clear();
    EXPECT_FALSE(second.saveProject(file).has_value());
    ASSERT_EQ(other.notices.size(), 1) << other.notices.join('\n').toStdString();
    EXPECT_TRUE(other.notices[0].startsWith("Save|The project file " + file +
                                            " is open for editing in another Orvane"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), saved);
    f.close();
    ASSERT_TRUE(second.saveProject(path("mine.orv")).has_value());
    EXPECT_FALSE(second.readOnly());
    EXPECT_TRUE(QFile::exists(path("mine.orv.lock")));

    ops.closeProject();
    EXPECT_FALSE(QFile::exists(file + ".lock"));
    other.notices.clear();
    ASSERT_TRUE(second.readProject(file, {}).has_value());
    EXPECT_TRUE(other.notices.isEmpty()) << other.notices.join('\n').toStdString();
    EXPECT_FALSE(second.readOnly());
    EXPECT_FALSE(QFile::exists(path("mine.orv.lock"))); // the project it left is released
}

// A lock its holder left behind (a process that no longer runs, or one on another machine,
// which cannot be checked) is offered for taking over; declined, the project opens read-only.
TEST_F(ProjectOperationsTest, aStaleLockIsOfferedForTakeOver)
{
    const QString file = path("left.orv");
    ASSERT_TRUE(ops.saveProject(file).has_value());
    ops.closeProject();
    const struct {
        qint64 pid;
        QString host;
        const char *why;
    } cases[] = {
        {2147483647, QSysInfo::machineHostName(), "is no longer running"},
        {QCoreApplication::applicationPid(), "elsewhere.example", "is on another computer"},
    };
    for (const auto &c : cases)
        for (const bool take : {false, true}) {
            SCOPED_TRACE(c.why);
            writeBytes(file + ".lock", QString("%1\norvane\n%2\n").arg(c.pid).arg(c.host).toUtf8());
            ORVModel otherModel("0.1.0");
            RecordingHost other;
            ProjectOperations second(otherModel, other);
            other.answer = take;
            ASSERT_TRUE(second.readProject(file, {}).has_value());
            ASSERT_EQ(other.notices.size(), 1) << other.notices.join('\n').toStdString();
            EXPECT_TRUE(
                other.notices[0].startsWith("Open Project|The project " + file + " is locked by"))
                << other.notices[0].toStdString();
            EXPECT_TRUE(other.notices[0].contains(c.why));
            EXPECT_TRUE(other.notices[0].contains(QString("process %1").arg(c.pid)));
            EXPECT_EQ(second.readOnly(), !take);
            QFile lock(file + ".lock");
            ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
            EXPECT_EQ(lock.readLine().trimmed().toLongLong(),
                      take ? QCoreApplication::applicationPid() : c.pid);
        }
}

// The file is compared again right before the rename: a program that writes it while the
// project is being saved keeps its content, and the save says so.
TEST_F(ProjectOperationsTest, aWriteDuringTheSaveKeepsTheFile)
{
    const QString file = path("raced.orv");
    ASSERT_TRUE(ops.saveProject(file).has_value());
    const QStringList before = entries(dir);
    const QByteArray theirs("written by another program during the save");
    host.duringWork = [&] { writeBytes(file, theirs); };
    host.notices.clear();
    EXPECT_FALSE(ops.saveProject(file).has_value());
    ASSERT_EQ(host.notices.size(), 1) << host.notices.join('\n').toStdString();
    EXPECT_TRUE(host.notices[0].startsWith("Save failed|save project failed!"));
    EXPECT_TRUE(host.notices[0].contains(file + " changed on disk while the project was saved"))
        << host.notices[0].toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), theirs);
    EXPECT_EQ(entries(dir), before);
}

} // namespace

// A file that is not a project, opened as one, is refused with a lead in the user's language
// and the reader's own words after it.
TEST_F(ProjectOperationsTest, aFileThatIsNoProjectIsRefusedInTheUsersLanguage)
{
    writeBytes(path("fake.orv"), "not a project at all");
    const auto none = [](const std::string &, h5::HDFStore &) {};
    EXPECT_FALSE(ops.readProject(path("fake.orv"), none).has_value());
    ASSERT_EQ(host.notices.size(), 1);
    EXPECT_TRUE(host.notices[0].startsWith("Alert|The project could not be opened.\n("))
        << host.notices[0].toStdString();
    EXPECT_TRUE(host.notices[0].contains("fake.orv")) << host.notices[0].toStdString();
    {
        InChinese zh;
        EXPECT_FALSE(ops.readProject(path("fake.orv"), none).has_value());
        ASSERT_EQ(host.notices.size(), 2);
        EXPECT_TRUE(host.notices[1].startsWith(QStringLiteral("警告|无法打开该项目。\n(")))
            << host.notices[1].toStdString();
    }
}
