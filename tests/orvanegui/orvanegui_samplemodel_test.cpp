// The sample project behind Tool > Open Test Model: the delivered file opens after the
// confirmation with its recording, event table, workbook and two figures, a No keeps the open
// project, a save of the opened sample asks for a new place; and the generator in tools/
// still writes a project that opens the same way.
#include "apps/visualization/plotterprotocol.h"
#include "config/settingsstore.h"
#include "lib/plot/style.h"
#include "orvanegui.h"
#include "support/qtestmain.h"
#include "utils/orvbase/orvmodel.h"
#include "utils/orvbase/orvtbdict.h"
#include "widget/guitestsupport.h"

#include <QMdiArea>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace orvane;
using namespace orvane::gui;
using orvane::test::ScriptedAsker;

namespace {

const QString kDelivered = QStringLiteral(ORVANE_SOURCE_DIR "/src/config/orvdata/model.orv");

// What a sample project must hold, checked on an opened window.
void checkSample(Orvane &w)
{
    const auto &project = w.model().project();
    // A loaded project keeps the empty default folder before the file's own.
    QCOMPARE(project.keys(), (std::vector<std::string>{"Folder1", "Sample"}));
    QVERIFY(project.at("Folder1").Data.empty() && project.at("Folder1").Table.empty());
    const OrvFolder &f = project.at("Sample");
    QCOMPARE(f.Data.keys(), std::vector<std::string>{"sample_translocations"});
    QCOMPARE(f.Table.keys(), (std::vector<std::string>{"events", "populations"}));
    QCOMPARE(f.Figure.size(), size_t(2));
    for (const auto &[name, item] : f.Figure)
        QVERIFY2(qobject_cast<visualization::OrvPlotter *>(item.widgetID.data()), name.c_str());

    // The recording: 0.8 s at 100 kHz around an open pore of 120 pA.
    const auto rec = std::get<OrvSamDataPtr>(f.Data.at("sample_translocations"));
    const OrvChannelPtr &current = rec->at("sweep0")->channel("Current");
    QCOMPARE(current->fs(), 100000.0);
    QCOMPARE(current->size(), size_t(80000));

    // The event table: two populations of blockade depth, near the planted 22 and 48 pA.
    const OrvArrayPtr events = f.Table.at("events")->at("events");
    const frame::Frame &t = events->data();
    const std::vector<std::string> names = events->names();
    const size_t dI = size_t(std::find(names.begin(), names.end(), "DeltaI") - names.begin());
    QVERIFY(dI < names.size());
    int shallow = 0, deep = 0;
    for (size_t i = 0; i < t.rowCount(); ++i) {
        const double d = t.columnAt(dI).get(i).toDouble();
        shallow += std::abs(d - 22) < 3;
        deep += std::abs(d - 48) < 3;
    }
    QVERIFY(t.rowCount() >= 20);
    QCOMPARE(size_t(shallow + deep), t.rowCount());
    QVERIFY(shallow > 0 && deep > 0);
}

} // namespace

class SampleModelTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_asker = ScriptedAsker();
        setAsker(&m_asker);
        config::baseconfig()["General"]->set("modelpath", kDelivered.toStdString());
    }
    void cleanup() { setAsker(nullptr); }

    void opensAfterTheConfirmation()
    {
        Orvane w(false);
        w.show();
        m_asker.answers = {QMessageBox::No};
        w.opentestmodel();
        QCOMPARE(m_asker.asked.size(), 1);
        QCOMPARE(m_asker.asked[0], QString("Load Build in Test Model|Load Project will delete "
                                           "current data, please confirm!)"));
        QCOMPARE(w.model().project().keys(), std::vector<std::string>{"Folder1"});

        m_asker.answers = {QMessageBox::Yes};
        w.opentestmodel();
        QVERIFY2(m_asker.asked.size() == 2, qPrintable(m_asker.asked.join('\n')));
        checkSample(w);
        // The delivered file is never the target of a save.
        QVERIFY(!w.isnamed);
        QTemporaryDir dir;
        m_asker.saveName = dir.filePath("mine.orv");
        QVERIFY(w.saveproject());
        QVERIFY(QFile::exists(dir.filePath("mine.orv")));
    }

    void generatorWritesAProjectThatOpens()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath("model.orv");
        QProcess gen;
        gen.start(QStringLiteral(ORVANE_SAMPLEMODEL), {out});
        QVERIFY(gen.waitForFinished(120000));
        QVERIFY2(gen.exitCode() == 0, gen.readAllStandardError().constData());
        Orvane w(false);
        w.show();
        w.loadproject(out);
        QVERIFY2(m_asker.asked.isEmpty(), qPrintable(m_asker.asked.join('\n')));
        checkSample(w);
    }

    // The delivered plotting parameter file sets nothing; each line it shows, uncommented, is
    // read without a warning and gives the value the figures start from.
    void plottingParameterFileShowsTheBuiltInValues()
    {
        QFile f(QStringLiteral(ORVANE_SOURCE_DIR "/src/config/mpl-data/matplotlibrc"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray uncommented;
        int keys = 0;
        for (QByteArray line : f.readAll().split('\n')) {
            if (line.startsWith('#') && !line.startsWith("##")) {
                line = line.mid(1);
                ++keys;
            } else {
                QVERIFY2(line.startsWith("##") || line.trimmed().isEmpty(), line.constData());
            }
            uncommented += line + '\n';
        }
        QVERIFY(keys >= 35);
        QTemporaryDir dir;
        QFile out(dir.filePath("matplotlibrc"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(uncommented);
        out.close();
        plot::useStyle("ggplot");
        const std::vector<std::string> warnings = plot::rcFile(out.fileName().toStdString());
        QVERIFY2(warnings.empty(), warnings.empty() ? "" : warnings.front().c_str());
        const plot::RcParams &rc = plot::rc();
        const plot::RcParams builtIn{};
        QCOMPARE(rc.axesFacecolor.r, builtIn.axesFacecolor.r);
        QCOMPARE(rc.gridColor.r, builtIn.gridColor.r);
        QCOMPARE(rc.axesLabelsize, builtIn.axesLabelsize);
        QCOMPARE(rc.xtickMajorSize, builtIn.xtickMajorSize);
        QCOMPARE(rc.imageCmap, builtIn.imageCmap);
        QCOMPARE(rc.cycle().size(), builtIn.cycle().size());
        QCOMPARE(rc.cycle()[1].g, builtIn.cycle()[1].g);
        plot::useStyle("default");
    }

    // With ORVANE_SHOTS=<folder>, the main window once the sample project is open.
    void screenshotsWhenAsked()
    {
        const QString out = qEnvironmentVariable("ORVANE_SHOTS");
        if (out.isEmpty())
            QSKIP("ORVANE_SHOTS is not set");
        Orvane w(false);
        w.resize(1500, 950);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        m_asker.answers = {QMessageBox::Yes};
        w.opentestmodel();
        w.expandall();
        w.mdiMain->tileSubWindows();
        QTest::qWait(300);
        w.grab().save(out + "/sample_project.png");
    }

private:
    ScriptedAsker m_asker;
};

ORVANE_QTEST_MAIN(SampleModelTest)
#include "orvanegui_samplemodel_test.moc"
