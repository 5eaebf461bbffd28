// Recordings whose files another program cuts short under the open project, through the main
// window: a saved recording is read from the project file, the save names the recordings the
// project does not hold and writes the project without them only on Yes, and an unsaved sheet
// edit is never lost.
#include "orvanegui.h"
#include "utils/orvbase/orvarray.h"
#include "utils/orvbase/orvmodel.h"
#include "widget/basewidget/asker.h"
#include "widget/guitestsupport.h"
#include "widget/orvdatawidget/traceviewer.h"
#include "widget/tablewidget/orvtablewidget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

#include <qcustomplot.h>

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

using namespace orvane;
using namespace orvane::gui;
using orvane::test::ScriptedAsker;

namespace {

struct Window : Orvane {
    Window() : Orvane(false) {}
};

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray floats(int n, size_t header = 0)
{
    QByteArray b(qsizetype(header), '\0');
    if (header) {
        const int32_t codes[2] = {5, 1}; // an XDAT header: 500 kHz, 10 kHz
        std::memcpy(b.data() + 76, codes, sizeof codes);
    }
    for (int i = 0; i < n; ++i) {
        const float v = float(i % 401) + 0.5f;
        b.append(reinterpret_cast<const char *>(&v), 4);
    }
    return b;
}

QStringList entries(const QTemporaryDir &dir)
{
    QStringList e =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    e.sort();
    return e;
}

} // namespace

class OrvaneFileChangeTest : public QObject {
    Q_OBJECT
    ScriptedAsker m_asker;
    QTemporaryDir m_dir;

private slots:
    void init()
    {
        m_asker = ScriptedAsker();
        setAsker(&m_asker);
    }
    void cleanup() { setAsker(nullptr); }

    // A recording the project file holds is read from it once saved: its own file cut short
    // afterwards loses nothing, and only a recording not saved yet is asked about; the save
    // then writes the rest whole, and the unsaved sheet edit.
    void aSavedRecordingOutlivesItsFileAndOnlyAnUnsavedOneIsAskedAbout()
    {
        const QString raw = m_dir.filePath("trace.dat"), xdat = m_dir.filePath("run.xdat");
        const QString late = m_dir.filePath("late.dat");
        writeBytes(raw, floats(200000));
        writeBytes(xdat, floats(2 * 100000, 96));
        writeBytes(late, floats(50000));
        const QString project = m_dir.filePath("project.orv");
        Window w;
        w.resize(1200, 800);
        w.show();
        w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Data"));
        w.dragloadfilewntrance({raw, xdat});
        QCOMPARE(w.model().project().at("Folder1").Data.size(), size_t(2));
        w.tableWidget_PE->selectRow(0);
        w.allentranceOfrawdatafig();
        auto *viewer = qobject_cast<Traceviewer *>(w.mdiMain->activeSubWindow()->widget());
        QVERIFY(viewer);
        QVERIFY(!viewer->showsEmpty());
        m_asker.saveName = project;
        QVERIFY(w.saveproject(true));
        QVERIFY(!w.unsaved);
        // Imported after the save: only its own file holds it.
        w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Data"));
        w.dragloadfilewntrance({late});
        QCOMPARE(w.model().project().at("Folder1").Data.size(), size_t(3));

        // The unsaved edit: a new sheet with a column of values.
        w.createNewTable();
        auto *sheet = qobject_cast<ORVTableWidget *>(w.mdiMain->activeSubWindow()->widget());
        QVERIFY(sheet);
        auto data = std::make_shared<OrvArray>(
            frame::Frame::fromColumns({{Value("Dwell"), frame::Column::float64({1.5, 2.5, 3.5})}}));
        sheet->data->set(sheet->currentsheet(), data);
        sheet->data->setViewdf(data);
        sheet->resetview();
        QVERIFY(w.unsaved);
        const QStringList before = entries(m_dir);

        // Another program cuts all three short: to half, and to the header.
        QVERIFY(QFile::resize(raw, 400000));
        QVERIFY(QFile::resize(xdat, 96));
        QVERIFY(QFile::resize(late, 100000));
        // A zoom reads the drawn samples again: from the project file now, whole.
        const QCPRange range = viewer->pw->xAxis->range();
        viewer->pw->xAxis->setRange(range.lower, range.lower + range.size() / 8);
        QCoreApplication::processEvents();
        QVERIFY2(!viewer->showsEmpty(), qPrintable(viewer->emptyText()));

        // Ctrl+S names the recording not saved yet only and, declined, writes nothing.
        m_asker.asked.clear();
        m_asker.answers = {QMessageBox::No};
        QVERIFY(!w.saveproject(false));
        QCOMPARE(m_asker.asked.size(), 1);
        const QString question = m_asker.asked.front();
        QVERIFY2(question.contains("These recordings changed on disk") && question.contains(late) &&
                     !question.contains(raw) && !question.contains(xdat),
                 qPrintable(question));
        QVERIFY(w.unsaved);
        QCOMPARE(entries(m_dir), before);

        // Yes: the project is written without it, with both saved recordings whole and the
        // sheet.
        m_asker.asked.clear();
        m_asker.answers = {QMessageBox::Yes};
        QVERIFY(w.saveproject(false));
        QVERIFY(!w.unsaved);
        QVERIFY2(m_asker.asked.filter("Left out, changed on disk").size() == 1,
                 qPrintable(m_asker.asked.join('\n')));
        QCOMPARE(entries(m_dir), before);
        ORVModel back("0.1.0");
        back.loadproject(project.toStdString(), {});
        QCOMPARE(back.project().at("Folder1").Data.keys(),
                 (std::vector<std::string>{"Data1", "Data2"}));
        const auto trace =
            std::get<OrvSamDataPtr>(*back.project().at("Folder1").Data.find("Data1"));
        const std::vector<double> samples =
            trace->begin()->second->channelDict().begin()->second->data().toDoubles();
        QCOMPARE(samples.size(), size_t(200000));
        for (size_t i : {size_t(7), size_t(150000), size_t(199999)})
            QCOMPARE(samples[i], double(i % 401) + 0.5);
        const auto run = std::get<OrvSamDataPtr>(*back.project().at("Folder1").Data.find("Data2"));
        QCOMPARE(run->at("sweep0")->channelDict().at("Current")->size(), size_t(100000));
        QCOMPARE(run->at("sweep0")->channelDict().at("Current")->data().at(7), 14.5);
        const auto &tables = back.project().at("Folder1").Table;
        QCOMPARE(tables.size(), size_t(1));
        const auto &book = tables.begin()->second;
        const OrvArrayPtr saved = book->at(book->datalist().front());
        QVERIFY(saved);
        QCOMPARE(saved->data().shape(), (std::pair<size_t, size_t>(3, 1)));
    }

    // Recordings of an opened project are read from the project file itself: another program
    // cutting it short is caught before the save replaces it, and the save asks about both.
    void aProjectFileCutShortUnderItsRecordingsIsAskedAbout()
    {
        const QString raw = m_dir.filePath("held.dat");
        writeBytes(raw, floats(300000));
        const QString project = m_dir.filePath("held.orv");
        {
            Window w;
            w.show();
            w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Data"));
            w.dragloadfilewntrance({raw});
            m_asker.saveName = project;
            QVERIFY(w.saveproject(true));
        }
        Window w;
        w.show();
        w.loadproject(project);
        QCOMPARE(w.model().project().at("Folder1").Data.size(), size_t(1));
        const qint64 size = QFileInfo(project).size();
        QVERIFY(QFile::resize(project, size / 2));
        w.updatesavestatus(true);
        m_asker.asked.clear();
        m_asker.answers = {QMessageBox::No};
        QVERIFY(!w.saveproject(false));
        QCOMPARE(m_asker.asked.size(), 1);
        QVERIFY2(m_asker.asked.front().contains("The project file " + project + " changed on disk"),
                 qPrintable(m_asker.asked.front()));
        QCOMPARE(QFileInfo(project).size(), size / 2);
        m_asker.asked.clear();
        m_asker.answers = {QMessageBox::Yes, QMessageBox::No};
        QVERIFY(!w.saveproject(false));
        QCOMPARE(m_asker.asked.size(), 2);
        QVERIFY2(m_asker.asked[1].contains("These recordings changed on disk") &&
                     m_asker.asked[1].contains(project + "' changed on disk"),
                 qPrintable(m_asker.asked.join('\n')));
        QCOMPARE(QFileInfo(project).size(), size / 2);
        QVERIFY(w.unsaved);
    }

    // A project whose file had one channel's samples rewritten in place, its times set back:
    // Yes to replacing the file and Yes to the question write the other channel whole, and
    // the question names the rewritten channel alone.
    void aProjectWithOneChannelRewrittenKeepsTheOther()
    {
        const QString xdat = m_dir.filePath("pair.xdat");
        writeBytes(xdat, floats(2 * 100000, 96));
        const QString project = m_dir.filePath("pair.orv");
        {
            Window w;
            w.show();
            w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Data"));
            w.dragloadfilewntrance({xdat});
            m_asker.saveName = project;
            QVERIFY(w.saveproject(true));
        }
        Window w;
        w.show();
        w.loadproject(project);
        const auto rec =
            std::get<OrvSamDataPtr>(*w.model().project().at("Folder1").Data.find("Data1"));
        const ChannelDict &chs = rec->at("sweep0")->channelDict();
        QCOMPARE(chs.size(), size_t(2));
        const std::string kept = chs.keys()[0], rewritten = chs.keys()[1];
        const std::vector<double> keptValues = chs.at(kept)->data().toDoubles();
        // The rewritten channel's samples as the project file holds them, found by their bytes.
        std::vector<float> other;
        for (double v : chs.at(rewritten)->data().toDoubles())
            other.push_back(float(v));
        QFile f(project);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const QByteArray all = f.readAll();
        const qsizetype at = all.indexOf(
            QByteArray(reinterpret_cast<const char *>(other.data()), qsizetype(other.size() * 4)));
        QVERIFY(at > 0);
        struct stat st {};
        QCOMPARE(::stat(qPrintable(project), &st), 0);
        const float minus7 = -7;
        QVERIFY(f.seek(at + 4 * 50000));
        QCOMPARE(f.write(reinterpret_cast<const char *>(&minus7), 4), qint64(4));
        f.close();
        const timespec times[2] = {st.st_atim, st.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, qPrintable(project), times, 0), 0);

        w.updatesavestatus(true);
        m_asker.asked.clear();
        m_asker.answers = {QMessageBox::Yes, QMessageBox::Yes};
        QVERIFY(w.saveproject(false));
        QVERIFY2(m_asker.asked.size() >= 2, qPrintable(m_asker.asked.join('\n')));
        const QString question = m_asker.asked[1];
        QVERIFY2(question.contains(QString::fromStdString("channel " + rewritten + " of sweep")) &&
                     !question.contains(QString::fromStdString("channel " + kept + " ")),
                 qPrintable(question));
        ORVModel back("0.1.0");
        back.loadproject(project.toStdString(), {});
        const auto saved =
            std::get<OrvSamDataPtr>(*back.project().at("Folder1").Data.find("Data1"));
        const ChannelDict &savedChs = saved->at("sweep0")->channelDict();
        QCOMPARE(savedChs.keys(), std::vector<std::string>{kept});
        QCOMPARE(savedChs.at(kept)->data().toDoubles(), keptValues);
    }
};

QTEST_MAIN(OrvaneFileChangeTest)
#include "orvanegui_filechange_test.moc"
