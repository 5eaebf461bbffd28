// The stand-alone short-time Fourier program on a manual-analysis model file written by
// PyTables and on a model file the toolbox saved: which signals, in which order, the file
// names, and the arrays against scipy.
#include "widget/divizadeduvovur/stft/stft.h"

#include "../signaltestutil.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace orvane;
using namespace orvane::stftscript;

namespace {

// The program's files for `items`, written into `dir`, then checked by scipy.
void writeAndCheck(const std::vector<WorkItem> &items, const std::string &dir, double fs,
                   const std::string &model, int expectedChecks)
{
    // Every item is run before the script starts, because the script reads the whole folder once
    // and needs the output of all signals to be there.
    for (const WorkItem &item : items)
        runstft(item);
    std::string out;
    // The script takes the folder, the sampling rate and, only when a model path is given, that
    // path as a third argument. std::to_string writes the rate with six decimals, so 20000 goes
    // over as 20000.000000.
    const int rc =
        test::runCommand(test::python() + " '" + ORVANE_STFT_CHECK_SCRIPT + "' '" + dir + "' " +
                             std::to_string(fs) + (model.empty() ? "" : " '" + model + "'"),
                         &out);
    QVERIFY2(rc == 0, out.c_str());
    const auto got = nlohmann::json::parse(out);
    // The script prints one JSON object of check name to boolean. The count is compared first, so
    // a script that skipped some checks can't pass on the remaining ones. A failing macro returns
    // from this helper only; the caller carries on with the test already marked as failed.
    QCOMPARE(int(got.size()), expectedChecks);
    for (const auto &[name, ok] : got.items())
        QVERIFY2(ok.get<bool>(), name.c_str());
}

} // namespace

class StftProgramTest : public QObject {
    Q_OBJECT
private slots:
    void manualAnalysisFile();
    void toolboxSavedFile();
    void namesStayInTheFolder_data();
    void namesStayInTheFolder();
    void refusesWhatItCannotRead();
};

void StftProgramTest::manualAnalysisFile()
{
    // The outputs land in the model's own folder, so the test works on a copy and can list exactly
    // what was added. QFile::copy does not overwrite, so the scratch folder must not already hold
    // the model.
    const std::string dir = test::scratchDir("stft_manual");
    const std::string model = dir + "/manual_stft.orvmd";
    QVERIFY(QFile::copy(QString::fromStdString(test::dataPath("toolbox/manual_stft.orvmd")),
                        QString::fromStdString(model)));
    const Model m = loadmodel(model);
    QCOMPARE(m.fs, 20000.0);
    QCOMPARE(m.folder, dir);
    QCOMPARE(m.rawdata.size(), size_t(12000));
    // signal3 has no fit; the others by number, 10 after 2.
    std::vector<std::string> names;
    for (const Entry &e : m.datalist)
        names.push_back(e.name);
    QCOMPARE(names, (std::vector<std::string>{"1", "2", "10"}));
    const std::vector<WorkItem> items = splitdata(m.fs, m.rawdata, m.datalist, m.folder);
    QCOMPARE(items.size(), size_t(3));
    QCOMPARE(items[1].samples.size(), size_t(2100));
    // Nine checks per signal when the model path is passed, eight without it as in
    // toolboxSavedFile.
    writeAndCheck(items, dir, m.fs, model, 3 * 9);
    QStringList files = QDir(QString::fromStdString(dir)).entryList(QDir::Files, QDir::Name);
    // QDir sorts by characters, unlike the numeric order of datalist: signal10_ comes before
    // signal1_ because '0' sorts before '_'.
    QCOMPARE(files, (QStringList{"manual_stft.orvmd", "signal10_rawdata.npy", "signal10_result.npy",
                                 "signal10_stft.tif", "signal1_rawdata.npy", "signal1_result.npy",
                                 "signal1_stft.tif", "signal2_rawdata.npy", "signal2_result.npy",
                                 "signal2_stft.tif"}));
}

void StftProgramTest::toolboxSavedFile()
{
    const std::string dir = test::scratchDir("stft_saved");
    auto model = test::rampModel(30000, 10000);
    auto raw = std::make_shared<std::vector<double>>(30000);
    // A sine plus a 0 to 10 sawtooth, so a slice cut at the wrong offset differs from the expected
    // one.
    for (size_t i = 0; i < raw->size(); ++i)
        (*raw)[i] = std::sin(double(i) * 0.3) * 20 + double(i % 11);
    model->setRawdata(raw);
    model->resetfitdata();
    model->store("signal0", SignalArray(test::record(1000, 4000, 0, test::eventTable(0, 1))));
    // Stored without an event table, so it counts as unfitted and is the one missing from the two
    // items below.
    model->store("signal1", SignalArray(test::record(5000, 6000, 1)));
    model->store("signal2", SignalArray(test::record(20000, 29000, 2, test::eventTable(2, 2))));
    const std::string path = dir + "/saved.orvmd";
    model->savemodelv2(path);
    const Model m = loadmodel(path);
    QCOMPARE(m.fs, 10000.0);
    const std::vector<WorkItem> items = splitdata(m.fs, m.rawdata, m.datalist, m.folder);
    QCOMPARE(items.size(), size_t(2));
    QCOMPARE(items[0].name, std::string("0"));
    // The stop index is exclusive: 20000 to 29000 gives 9000 samples, the last at index 28999.
    QCOMPARE(items[1].samples, std::vector<double>(raw->begin() + 20000, raw->begin() + 29000));
    writeAndCheck(items, dir, m.fs, {}, 2 * 8);
}

void StftProgramTest::namesStayInTheFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("figure");
    QTest::newRow("plain") << "3"
                           << "signal3_stft.tif";
    QTest::newRow("slash") << "a/b"
                           << "signala_b_stft.tif";
    QTest::newRow("backslash") << "a\\b"
                               << "signala_b_stft.tif";
}

void StftProgramTest::namesStayInTheFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, figure);
    const std::vector<std::string> names = outputNames(name.toStdString());
    QCOMPARE(QString::fromStdString(names[0]), figure);
    QVERIFY(QString::fromStdString(names[1]).endsWith("_rawdata.npy"));
    QVERIFY(QString::fromStdString(names[2]).endsWith("_result.npy"));
    // Past the trace's end stops there.
    const std::vector<WorkItem> items =
        splitdata(10, {1, 2, 3, 4}, {{2, 9, "x", true}, {0, 2, "y", false}}, "/f");
    // The entry flagged false yields no item. The other asks for 2 to 9 of a four-sample trace and
    // gets indexes 2 and 3, the values 3 and 4.
    QCOMPARE(items.size(), size_t(1));
    QCOMPARE(items[0].samples, (std::vector<double>{3, 4}));
}

void StftProgramTest::refusesWhatItCannotRead()
{
    // Without the flag, a loadmodel that returned normally would pass unnoticed. The message must
    // also name the file.
    bool threw = false;
    try {
        loadmodel("/nonexistent/model.orvmd");
    } catch (const std::exception &e) {
        threw = true;
        QVERIFY(QString(e.what()).contains("model.orvmd"));
    }
    QVERIFY(threw);
}

QTEST_MAIN(StftProgramTest)
#include "stft_test.moc"
