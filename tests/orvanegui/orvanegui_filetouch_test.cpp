// A project file another program only touches, or rewrites in place with its times set back,
// under the recordings read from it, through the main window: a touch costs no recording on
// Save, a rewrite is named by its bytes before anything is written.
#include "orvanegui.h"
#include "support/testsupport.h"
#include "utils/orvbase/orvmodel.h"
#include "widget/basewidget/asker.h"
#include "widget/guitestsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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

QByteArray floats(int n, int level)
{
    QByteArray b;
    for (int i = 0; i < n; ++i) {
        const float v = float(i % 401 + level) + 0.5f;
        b.append(reinterpret_cast<const char *>(&v), 4);
    }
    return b;
}

// Four bytes at `at` flipped in place, the times then set back to what they were.
void rewriteKeepingTimes(const QString &path, qint64 at)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.seek(at));
    QByteArray b = f.read(4);
    QCOMPARE(b.size(), 4);
    f.close();
    for (char &c : b)
        c = char(~c);
    QVERIFY(orvane::test::writeKeepingTimes(path.toStdString(), at, b.toStdString()));
}

std::vector<double> samplesOf(const ORVModel &model, const std::string &name)
{
    const auto &data = model.project().at("Folder1").Data;
    const auto *it = data.find(name);
    if (!it)
        return {};
    const auto run = std::get<OrvSamDataPtr>(*it);
    return run->at("sweep0")->channelDict().begin()->second->data().toDoubles();
}

} // namespace

class OrvaneFileTouchTest : public QObject {
    Q_OBJECT
    ScriptedAsker m_asker;
    QTemporaryDir m_dir;
    QString m_project;
    std::vector<double> m_first, m_second;

    // A project of two recordings, saved and opened again: their samples are read from it.
    void openProject(Window &w)
    {
        const QString a = m_dir.filePath("a.dat"), b = m_dir.filePath("b.dat");
        writeBytes(a, floats(300000, 0));
        writeBytes(b, floats(300000, 1000));
        m_project = m_dir.filePath("held.orv");
        {
            Window first;
            first.show();
            first.treeWidget_PE->setCurrentItem(first.treeEntry("Folder1")->subtree.at("Data"));
            first.dragloadfilewntrance({a, b});
            m_asker.saveName = m_project;
            QVERIFY(first.saveproject(true));
        }
        w.show();
        w.loadproject(m_project);
        QCOMPARE(w.model().project().at("Folder1").Data.size(), size_t(2));
        m_first = samplesOf(w.model(), "Data1");
        m_second = samplesOf(w.model(), "Data2");
        QCOMPARE(m_first.size(), size_t(300000));
        QVERIFY(m_first != m_second);
    }

private slots:
    void init()
    {
        m_asker = ScriptedAsker();
        setAsker(&m_asker);
    }
    void cleanup() { setAsker(nullptr); }

    // A project file only touched since it was opened, or since it was saved, is replaced
    // without a question, with every recording.
    void aTouchedProjectIsSavedWithEveryRecordingAndNoQuestion()
    {
        Window w;
        openProject(w);
        for (const char *since : {"opened", "saved"}) {
            QVERIFY(orvane::test::waitForTimeToMove(m_project.toStdString()));
            QCOMPARE(::utimensat(AT_FDCWD, qPrintable(m_project), nullptr, 0), 0);
            w.updatesavestatus(true);
            m_asker.asked.clear();
            QVERIFY2(w.saveproject(false), since);
            // No question: the one line is the notice that the save finished.
            QVERIFY2(m_asker.asked.size() == 1 &&
                         m_asker.asked.front().contains("save project finished"),
                     qPrintable(QString(since) + ": " + m_asker.asked.join('\n')));
            ORVModel back("0.1.0");
            back.loadproject(m_project.toStdString(), {});
            QCOMPARE(samplesOf(back, "Data1"), m_first);
            QCOMPARE(samplesOf(back, "Data2"), m_second);
        }
    }

    void aProjectRewrittenWithItsTimesSetBackIsNamedBeforeASave()
    {
        Window w;
        openProject(w);
        QFile f(m_project);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        const qint64 at = bytes.indexOf(floats(64, 1000));
        QVERIFY(at > 0);
        rewriteKeepingTimes(m_project, at + 4000);
        w.updatesavestatus(true);
        m_asker.asked.clear();
        m_asker.answers = {QMessageBox::Yes, QMessageBox::No};
        QVERIFY(!w.saveproject(false));
        // Its bytes are not those saved: asked whether to replace it.
        QVERIFY2(
            m_asker.asked.filter("The project file " + m_project + " changed on disk").size() == 1,
            qPrintable(m_asker.asked.join('\n')));
        const QStringList named = m_asker.asked.filter("These recordings changed on disk");
        QVERIFY2(named.size() == 1 && named.front().contains("Data2") &&
                     !named.front().contains("Data1") &&
                     named.front().contains(m_project + "' changed on disk") &&
                     named.front().contains("was rewritten in its bytes"),
                 qPrintable(m_asker.asked.join('\n')));
        QVERIFY(w.unsaved);
    }
};

QTEST_MAIN(OrvaneFileTouchTest)
#include "orvanegui_filetouch_test.moc"
