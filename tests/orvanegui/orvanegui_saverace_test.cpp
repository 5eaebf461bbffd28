// Results reaching the main window while a project save runs on its worker: each route puts
// its result into the project, the file holds the project as the save began, and the project
// is left unsaved, so that closing the window asks again.
#include "apps/clustering/orvclusterentrance.h"
#include "apps/curveFitting/fittingentry.h"
#include "orvanegui.h"
#include "utils/orvbase/orvmodel.h"
#include "widget/basewidget/asker.h"
#include "widget/guitestsupport.h"
#include "widget/qtipython/consolenamespace.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace orvane;
using namespace orvane::gui;
using orvane::test::ScriptedAsker;

namespace {

frame::Frame table(size_t rows, double scale)
{
    std::vector<double> v(rows * 3);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = double(i % 977) * scale;
    return frame::Frame::fromMatrix(v, rows, 3);
}

std::shared_ptr<OrvTbModel> workbook(double scale)
{
    auto book = std::make_shared<OrvTbModel>();
    book->newsheetwithdata(table(100, scale));
    return book;
}

// Folder by folder, each workbook with its sheets.
QStringList tablesOf(const ORVModel &model)
{
    QStringList out;
    for (const auto &[folder, parts] : model.project())
        for (const auto &[name, book] : parts.Table) {
            QString line = QString::fromStdString(folder + "/" + name + ":");
            for (const std::string &sheet : book->datalist())
                line += QString::fromStdString(" " + sheet);
            out << line;
        }
    return out;
}

struct Window : Orvane {
    Window() : Orvane(false) {}
    using Orvane::bindConsoleNames;
};

} // namespace

class OrvaneSaveRaceTest : public QObject {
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

    void resultsDuringASaveJoinTheProjectNotTheFile()
    {
        const QString path = m_dir.filePath("raced.orv");
        Window w;
        w.show();
        for (const char *name : {"big1", "big2"})
            w.model().addnewTablewithdata(table(1500000, 0.5), std::string(name));
        const ValueDict folder{{"rootitem", Value("Folder1")}, {"childitem", Value("Table")}};
        ValueDict big1 = folder;
        big1.set("itemname", std::string("big1"));
        // Fit and clustering results go into the open window of their workbook.
        w.createorvtable(big1);
        big1.set("sheetname", w.model().getTableItem("Folder1", "big1")->datalist().front());
        console::ConsoleNamespace names;
        w.bindConsoleNames(names);
        const QStringList before = tablesOf(w.model());

        bool during = false;
        QStringList failures;
        auto arrive = [&] {
            auto route = [&](const char *what, const std::function<void()> &f) {
                try {
                    f();
                } catch (const std::exception &e) {
                    failures << QString::fromLatin1(what) + ": " + QString::fromUtf8(e.what());
                }
            };
            route("toolbox", [&] { w.manualanalysisresult(workbook(1), "toolbox", folder); });
            route("extraction", [&] { w.signalextracted("events", workbook(2), "Folder1"); });
            route("to table", [&] { w.transdatatotable(folder, workbook(3)); });
            route("fit", [&] {
                curveFitting::ApplyResult fit;
                fit.datasource = "Table";
                fit.info = big1;
                fit.sheetname = "fitted";
                fit.sheet = std::make_shared<OrvArray>(table(10, 4));
                w.curvefitapply(fit);
            });
            route("cluster", [&] {
                w.clusterapply(
                    big1, ClusterRecord{"clustered", std::make_shared<OrvArray>(table(10, 5))});
            });
            route("console", [&] {
                console::BridgeCall call;
                call.args = {table(10, 6), Value("typed")};
                names.find("addtb")->function(call);
            });
        };
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (!w.isSaving() || during)
                return;
            during = true;
            arrive();
        });
        tick.start(1);
        m_asker.saveName = path;
        QVERIFY(w.saveproject(true));
        tick.stop();
        // Results that came only after the save must leave the same project and file.
        if (!during) {
            qWarning("the save ended before the window served an event");
            arrive();
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));

        ORVModel back("0.1.0");
        back.loadproject(path.toStdString(), {});
        QCOMPARE(tablesOf(back), before);
        const QStringList now = tablesOf(w.model());
        QCOMPARE(now.size(), before.size() + 4); // toolbox, extraction, to table, console
        const QString shown = now.filter("Folder1/big1:").join(' ');
        QVERIFY2(shown.contains(" fitted") && shown.contains(" clustered"),
                 qPrintable(now.join('\n')));
        QVERIFY(w.unsaved);
        QVERIFY(w.windowTitle().endsWith(QLatin1Char('*')));

        // Closing asks about what arrived; a save of it then lets the window close.
        m_asker.asked.clear();
        m_asker.answers = {QMessageBox::Save};
        QVERIFY(w.close());
        QVERIFY(!w.unsaved);
        QCOMPARE(m_asker.asked.filter("Close|The project has unsaved changes").size(), 1);
        ORVModel last("0.1.0");
        last.loadproject(path.toStdString(), {});
        QCOMPARE(tablesOf(last), now);
    }
};

int main(int argc, char **argv)
{
    return orvane::test::runInTemporaryHome<OrvaneSaveRaceTest>(argc, argv);
}

#include "orvanegui_saverace_test.moc"
