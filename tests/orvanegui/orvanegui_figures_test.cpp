// The controller's figure roads: the figure entries, figure files and figure folders brought
// into the project, the export of checked figures, figures saved in the project file and
// opened again, and a stored figure brought forward from the item table.
#include "apps/visualization/figurecatalog.h"
#include "apps/visualization/figureeditwidget/mpltool/backgroundexport.h"
#include "apps/visualization/figureeditwidget/mpltool/figtoolbar.h"
#include "apps/visualization/figureeditwidget/mpltool/figureexport.h"
#include "apps/visualization/figureeditwidget/mpltool/figuresaver.h"
#include "apps/visualization/figureentry.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "apps/visualization/specialfig/userlayoutfigure.h"
#include "lang/translations.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/export.h"
#include "orvanegui.h"
#include "utils/orvbase/orvdata.h"
#include "utils/orvbase/orvmodel.h"
#include "utils/orvbase/zipstore.h"
#include "utils/qtext.h"
#include "widget/guitestsupport.h"
#include "widget/tablewidget/orvtablewidget.h"

#include "ui_figureexport.h"
#include "ui_figuresave.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zip.h>

using namespace orvane;
using namespace orvane::gui;
using namespace orvane::visualization;
using orvane::test::ScriptedAsker;

namespace {

// The axes builder answers with one axes on a 1 x 1 grid, or is cancelled.
void layoutAnswers(bool ok)
{
    CustomPlot::askLayout = [ok](QWidget *) {
        if (!ok)
            return std::pair<bool, std::optional<CustomPlot::Answer>>{false, std::nullopt};
        CustomPlot::Answer a{{{"ax0", {0, 1}, {0, 1}}}, {"default"}, {1, 1}, {16.0, 12.0}};
        return std::pair<bool, std::optional<CustomPlot::Answer>>{true, a};
    };
}

QList<Fig2DCore *> figureWindows(Orvane &w)
{
    QList<Fig2DCore *> out;
    for (QMdiSubWindow *sub : w.mdiMain->subWindowList())
        if (auto *f = qobject_cast<Fig2DCore *>(sub->widget()))
            out << f;
    return out;
}

// A new custom figure through the entry, with `lines` sine curves on its axes.
Fig2DCore *newFigure(Orvane &w, int lines = 1)
{
    layoutAnswers(true);
    const auto before = figureWindows(w);
    w.allfigureentry("actioncustomplot");
    Fig2DCore *made = nullptr;
    for (Fig2DCore *f : figureWindows(w))
        if (!before.contains(f))
            made = f;
    if (!made)
        return nullptr;
    std::vector<double> x(40), y(40);
    for (int i = 0; i < 40; ++i) {
        x[i] = i * 0.2;
        y[i] = std::sin(x[i]);
    }
    for (int n = 0; n < lines; ++n) {
        for (double &v : y)
            v += 0.5;
        auto line = std::make_shared<OrvLine2d>("line0", std::make_shared<XYData>(XYData{x, y}),
                                                made->getaxobject("ax0"),
                                                NamePair{"Time", "Current"}, NamePair{"s", "pA"});
        line->create();
        made->addartist("ax0", line->name, line);
    }
    // The settings model records the limits the lines gave, as a plotter does after drawing.
    made->autoscale();
    made->setupio->get_axparm("ax0");
    made->getfigprops();
    made->canvas->redraw();
    return made;
}

size_t artistCount(Fig2DCore *f)
{
    size_t n = 0;
    for (const auto &[ax, artists] : f->setupio->figobj.at("Figure"))
        n += artists.size();
    return n;
}

std::vector<std::string> figureNames(Orvane &w, const std::string &folder)
{
    return w.model().project().at(folder).Figure.keys();
}

// Answers the figure export dialog once its modal run has started.
void answerExport(std::function<void(Figureexport &)> fill, bool accept)
{
    QTimer::singleShot(0, [fill, accept] {
        auto *dlg = qobject_cast<Figureexport *>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        fill(*dlg);
        if (accept)
            dlg->accept();
        else
            dlg->reject();
    });
}

void checkRow(Orvane &w, int row)
{
    w.model().setData(w.model().index(row, 0), Qt::Checked, Qt::CheckStateRole);
}

} // namespace

class OrvaneFiguresTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_asker = ScriptedAsker();
        setAsker(&m_asker);
    }
    void cleanup() { setAsker(nullptr); }

    void entriesOpenRecordAndClose();
    void entryFromASheetNeedsABuiltFigureType();
    void figureFilesJoinTheSelectedFolder();
    void damagedFigureFilesLoseNothing();
    void figuresSayWhatTheyOpenedWithout();
    void checkedFiguresAreExported();
    void projectKeepsItsFigures();
    void unreadableFigureOfAProjectIsKeptBySaves();
    void damagedFigureListNamesTheFileAndItsFigures();
    void damagedListsAndMissingContainersLoseNothing();
    void damagedProjectsMetInUseAskBeforeTheyLoseItems();
    void aFigureGroupNameThatIsNoTextOpens();
    void olderFigureLayoutOpensNothing();
    void storedFigureOpensFromTheItemTable();
    void aCancelledSaveWaitsForTheCloseQuestion();
    void aFigureDeletedDuringItsExportLeavesNoTemporary();
    void deletingFigureItemsAsksOnce();
    void screenshotsWhenAsked();

private:
    ScriptedAsker m_asker;
    QTemporaryDir m_dir;
};

void OrvaneFiguresTest::entriesOpenRecordAndClose()
{
    Orvane w(false);
    w.show();
    // Unknown actions do nothing; a 2-D action without a sheet says so; a 3-D figure without
    // a sheet opens nothing, quietly.
    w.allfigureentry("actionNoSuchPlot");
    QVERIFY(m_asker.asked.isEmpty());
    w.allfigureentry("actionLinechart");
    QCOMPARE(m_asker.asked.size(), 1);
    QVERIFY(m_asker.asked[0].startsWith("Error|No sheet window is active"));
    w.all3dfigureentry("actionBar3D");
    w.all3dfigureentry("action3dsurface");
    QCOMPARE(m_asker.asked.size(), 1);
    QVERIFY(w.mdiMain->subWindowList().isEmpty());

    // A cancelled layout opens nothing and leaves the project unchanged; the log does not
    // take the user's Cancel for a failure.
    layoutAnswers(false);
    {
        test::LogCapture log;
        w.allfigureentry("actioncustomplot");
        QVERIFY2(log.lines.filter("Unsupported Fig!").isEmpty(), qPrintable(log.lines.join('\n')));
        QVERIFY(log.lines.contains("info|Plot cancelled"));
    }
    QCOMPARE(m_asker.asked.last(), QString("Alert|Cancel plot"));
    QVERIFY(w.mdiMain->subWindowList().isEmpty());
    QVERIFY(w.model().project().at("Folder1").Figure.empty());
    // In Chinese the alert reads in Chinese, and the log still knows the Cancel.
    {
        lang::Translator zh;
        QVERIFY(zh.load(":/lang/zh-CN.qm"));
        QCoreApplication::installTranslator(&zh);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        layoutAnswers(false);
        test::LogCapture log;
        w.allfigureentry("actioncustomplot");
        QCoreApplication::removeTranslator(&zh);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QVERIFY(log.lines.contains("info|Plot cancelled"));
        QVERIFY2(m_asker.asked.last().endsWith(QString::fromUtf8("|取消绘图")),
                 qPrintable(m_asker.asked.last()));
    }

    Fig2DCore *first = newFigure(w);
    Fig2DCore *second = newFigure(w);
    QVERIFY(first && second);
    const auto names = figureNames(w, "Folder1");
    QCOMPARE(names.size(), size_t(2));
    for (Fig2DCore *f : {first, second}) {
        const FigureItem &item = w.model().getFigureItem("Folder1", f->windowTitle().toStdString());
        QCOMPARE(item.widgetID.data(), static_cast<QObject *>(f));
        QCOMPARE(item.figtype, std::string("customplot"));
        QCOMPARE(item.figDM, std::string("2D"));
        QVERIFY(item.viewed);
        auto *sub = qobject_cast<QMdiSubWindow *>(item.formID.data());
        QVERIFY(sub && sub->widget() == f);
        QCOMPARE(sub->size(), QSize(800, 600));
        QCOMPARE(sub->windowTitle(), f->windowTitle());
        QCOMPARE(f->info.at("rootitem"), Value("Folder1"));
        QCOMPARE(f->info.at("childitem"), Value("Figure"));
        QCOMPARE(f->info.at("itemname"), Value(f->windowTitle().toStdString()));
    }
    // Closing a figure asks, then removes its own item only.
    m_asker.answers = {QMessageBox::No};
    QVERIFY(!first->close());
    QCOMPARE(figureNames(w, "Folder1").size(), size_t(2));
    const std::string kept = second->windowTitle().toStdString();
    m_asker.answers = {QMessageBox::Yes};
    QVERIFY(first->close());
    QCOMPARE(figureNames(w, "Folder1"), std::vector<std::string>{kept});
    // Renamed in the item table, the window carries the new name and closing removes it.
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Figure"));
    QVERIFY(w.model().setData(w.model().index(0, 1), "Renamed", Qt::EditRole));
    QCOMPARE(second->windowTitle(), QString("Renamed"));
    QCOMPARE(second->info.at("itemname"), Value("Renamed"));
    m_asker.answers = {QMessageBox::Yes};
    QVERIFY(second->close());
    QVERIFY(w.model().project().at("Folder1").Figure.empty());
}

void OrvaneFiguresTest::entryFromASheetNeedsABuiltFigureType()
{
    // With a sheet active, a figure type the catalog has no window class for (the 3-D bars)
    // ends with nothing opened, recorded or shown, and is logged as unsupported.
    Orvane w(false);
    w.show();
    w.createNewTable();
    auto *sheet = qobject_cast<ORVTableWidget *>(w.mdiMain->currentSubWindow()->widget());
    QVERIFY(sheet);
    QStringList logged;
    static QStringList *sink = nullptr;
    sink = &logged;
    const QtMessageHandler before = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { *sink << text; });
    w.all3dfigureentry("actionBar3D");
    qInstallMessageHandler(before);
    QVERIFY2(m_asker.asked.isEmpty(), qPrintable(m_asker.asked.join('\n')));
    QCOMPARE(logged.filter("Unsupported Fig!").size(), 1);
    QVERIFY(w.model().project().at("Folder1").Figure.empty());
    QCOMPARE(w.mdiMain->subWindowList().size(), 1);

    // A plotter that refuses the data says why to the user and in the log, below critical;
    // its type is no unsupported one.
    {
        test::LogCapture log;
        w.allfigureentry("actionLinechart");
        QVERIFY2(log.lines.filter("Unsupported Fig!").isEmpty(), qPrintable(log.lines.join('\n')));
        QVERIFY2(log.lines.filter(QRegularExpression("^warning\\|Figure not drawn: .+")).size() ==
                     1,
                 qPrintable(log.lines.join('\n')));
        QVERIFY2(log.lines.filter("critical|").isEmpty(), qPrintable(log.lines.join('\n')));
    }
    QVERIFY(!m_asker.asked.isEmpty());
    QVERIFY(w.model().project().at("Folder1").Figure.empty());
}

void OrvaneFiguresTest::figureFilesJoinTheSelectedFolder()
{
    const QString file = m_dir.filePath("single.orvfig");
    const QString folderFile = m_dir.filePath("three.orvfigz");
    {
        Orvane source(false);
        Fig2DCore *a = newFigure(source, 2);
        QVERIFY(a);
        a->exportorvfig(file.toStdString());
        newFigure(source, 1);
        newFigure(source, 3);
        // A name the store must escape survives.
        source.model().updateviewfolder(std::string("Folder1"), std::string("Figure"));
        QVERIFY(source.model().setData(source.model().index(2, 1), "c%d/e", Qt::EditRole));
        source.model().saveonefigfolderv2(folderFile.toStdString(), "Folder1");
    }
    Orvane w(false);
    w.show();
    const QString second = w.addnewFolder();
    w.treeWidget_PE->setCurrentItem(w.treeEntry(second)->subtree.at("Table"));
    w.dragloadfilewntrance({file});
    QVERIFY2(m_asker.asked.isEmpty(), qPrintable(m_asker.asked.join('\n')));
    QCOMPARE(w.getcurrentTreeSelected().at("childitem"), Value("Figure"));
    const auto one = figureNames(w, "Folder2");
    QCOMPARE(one.size(), size_t(1));
    Fig2DCore *loaded = figureWindows(w).front();
    QCOMPARE(artistCount(loaded), size_t(2));
    QCOMPARE(loaded->info.at("rootitem"), Value("Folder2"));
    QCOMPARE(w.model().getFigureItem("Folder2", one[0]).figtype, std::string("customplot"));

    // A figure folder: every figure, in the file's order, into the viewed folder.
    w.importorvfigfolder(folderFile);
    QVERIFY2(m_asker.asked.isEmpty(), qPrintable(m_asker.asked.join('\n')));
    const auto all = figureNames(w, "Folder2");
    QCOMPARE(all.size(), size_t(4));
    QCOMPARE(all[3], std::string("c%d_e"));
    std::vector<size_t> counts;
    for (const std::string &n : all)
        counts.push_back(
            artistCount(qobject_cast<Fig2DCore *>(w.model().getFigureItem("Folder2", n).widgetID)));
    QCOMPARE(counts, (std::vector<size_t>{2, 2, 1, 3}));
    // The same title twice is told apart by the model.
    QCOMPARE(all[1], all[0] + "_0");

    // Without a path the dialog asks; Cancel does nothing.
    m_asker.openNames = {};
    w.importORVfig();
    m_asker.openName = {};
    w.importorvfigfolder();
    QCOMPARE(figureNames(w, "Folder2").size(), size_t(4));
    QVERIFY(m_asker.asked.isEmpty());
}

void OrvaneFiguresTest::damagedFigureFilesLoseNothing()
{
    const QString good = m_dir.filePath("good.orvfig");
    const QString junk = m_dir.filePath("junk.orvfig");
    const QString mixed = m_dir.filePath("mixed.orvfigz");
    const QString listed = m_dir.filePath("listed.orvfigz");
    {
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no figure store");
    }
    {
        Orvane source(false);
        Fig2DCore *a = newFigure(source);
        QVERIFY(a);
        a->exportorvfig(good.toStdString());
        auto fillGood = [a](h5::HDFStore &hf, h5::Group &g) { a->getsavefigIO(hf, g); };
        auto fillUnknown = [](h5::HDFStore &, h5::Group &g) {
            g.setAttribute("figtype", Value("nosuchtype"));
            g.setAttribute("figurecatalog", Value(ValueDict{{"itemname", "Ghost"}}));
        };
        writeOrvfigz(mixed.toStdString(), Value("0.1.0"),
                     {{"Ghost", fillUnknown}, {"Real", fillGood}});
        // "figurelist" names a figure whose group is missing, before a good one.
        h5::HDFStore hf(listed.toStdString(), h5::HDFStore::Mode::Write);
        hf.root().setAttribute("figurelist", Value::list({Value("Missing"), Value("Real")}));
        h5::Group g = hf.root().createGroup("Real");
        a->getsavefigIO(hf, g);
        hf.close();
    }
    Orvane w(false);
    w.show();
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Figure"));
    newFigure(w); // work already open
    QCOMPARE(figureNames(w, "Folder1").size(), size_t(1));

    // A file that is no figure store: one alert naming it; the files before and after it are
    // read.
    m_asker.openNames = {good, junk, good};
    w.importORVfig();
    QCOMPARE(m_asker.asked.size(), 1);
    QVERIFY(m_asker.asked[0].startsWith("Alert|"));
    QVERIFY(m_asker.asked[0].contains(junk));
    QCOMPARE(figureNames(w, "Folder1").size(), size_t(3));

    // An unknown figure type is skipped and named; the figure after it loads.
    m_asker.asked.clear();
    w.importorvfigfolder(mixed);
    QCOMPARE(m_asker.asked.size(), 1);
    QVERIFY(m_asker.asked[0].contains("Ghost"));
    QVERIFY(m_asker.asked[0].contains("nosuchtype"));
    QVERIFY(m_asker.asked[0].contains("figure \"Ghost\" of '" + mixed + "'"));
    QCOMPARE(figureNames(w, "Folder1").size(), size_t(4));

    // A listed figure without its group is named; the figure after it still loads.
    m_asker.asked.clear();
    w.importorvfigfolder(listed);
    QCOMPARE(m_asker.asked.size(), 1);
    QVERIFY(m_asker.asked[0].contains("Missing"));
    QCOMPARE(figureNames(w, "Folder1").size(), size_t(5));
    QCOMPARE(figureWindows(w).size(), 5);
}

// A figure that opens without one of its artists says which, of which figure and file; a
// figure file whose root lost its figure group says so; each alone or in a batch.
void OrvaneFiguresTest::figuresSayWhatTheyOpenedWithout()
{
    const QString single = m_dir.filePath("dropped.orvfig");
    const QString folderFile = m_dir.filePath("dropped.orvfigz");
    const QString empty = m_dir.filePath("nofigure.orvfig");
    std::string lost; // the damaged artist's name
    {
        Orvane source(false);
        Fig2DCore *a = newFigure(source, 2);
        QVERIFY(a);
        a->exportorvfig(single.toStdString());
        source.model().saveonefigfolderv2(folderFile.toStdString(), "Folder1");
        h5::HDFStore hf(empty.toStdString(), h5::HDFStore::Mode::Write);
        hf.root().setAttribute("version", Value("3.1.0"));
        hf.close();
    }
    // The first artist of each file loses its data.
    for (const QString &path : {single, folderFile}) {
        h5::File f = h5::File::open(path.toStdString(), true);
        const h5::Group root = f.root();
        for (const std::string &child : root.children()) {
            const h5::Group ax = root.group(child).group("ax0");
            const Value list = ax.attribute("artistlist");
            lost = list.items().front().text();
            h5::Group artist = figfile::artistGroup(ax, lost);
            artist.removeChild("xydata");
        }
        f.close();
    }
    const struct {
        const char *how;
        QString path;
        std::function<void(Orvane &)> open;
        bool opens;
    } cases[] = {
        {"figure file", single, [&](Orvane &w) { w.importORVfig(single); }, true},
        {"figure folder", folderFile, [&](Orvane &w) { w.importorvfigfolder(folderFile); }, true},
        {"dropped with others", single,
         [&](Orvane &w) {
             w.dragloadfilewntrance({empty, single});
         },
         true},
        {"no figure group", empty, [&](Orvane &w) { w.importORVfig(empty); }, false},
    };
    for (const auto &c : cases) {
        Orvane w(false);
        w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Figure"));
        m_asker.asked.clear();
        c.open(w);
        QVERIFY2(m_asker.asked.size() == 1 && m_asker.asked[0].startsWith("Alert|") &&
                     m_asker.asked[0].contains(c.path),
                 qPrintable(QString(c.how) + ": " + m_asker.asked.join('\n')));
        if (c.opens) {
            QVERIFY2(m_asker.asked[0].contains(QString("opened without the artist \"%1\" of the "
                                                       "axes \"ax0\"")
                                                   .arg(QString::fromStdString(lost))),
                     qPrintable(m_asker.asked[0]));
            QCOMPARE(figureWindows(w).size(), 1);
            QCOMPARE(artistCount(figureWindows(w).front()), size_t(1));
        } else {
            QVERIFY2(m_asker.asked[0].contains("holds no figure"), qPrintable(m_asker.asked[0]));
            QVERIFY(figureWindows(w).isEmpty());
        }
        if (QString(c.how) == "dropped with others")
            QVERIFY(m_asker.asked[0].contains(empty)); // both files in the one message
    }
}

void OrvaneFiguresTest::checkedFiguresAreExported()
{
    Orvane w(false);
    w.show();
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Figure"));
    Fig2DCore *a = newFigure(w, 2);
    newFigure(w);
    QVERIFY(a);
    const QString out = m_dir.filePath("exports");
    QVERIFY(QDir().mkpath(out));

    // Cancel: nothing; a missing folder: the alert; no checked figure: the warning.
    answerExport([](Figureexport &) {}, false);
    w.exportFigure();
    QVERIFY(m_asker.asked.isEmpty());
    answerExport([&](Figureexport &d) { d.ui->path->setText(out + "/missing"); }, true);
    w.exportFigure();
    QCOMPARE(m_asker.asked.last(), QString("Alert|Path not exist"));
    answerExport([&](Figureexport &d) { d.ui->path->setText(out); }, true);
    w.exportFigure();
    QCOMPARE(m_asker.asked.last(), QString("Notice|Please set checked the figure needed export!"));

    // The checked figure as an image under its own name, in the folder chosen with "...":
    // the field shows the documents folder until then, and the notice names the folder used.
    checkRow(w, 0);
    m_asker.folderName = out;
    answerExport(
        [&](Figureexport &d) {
            QVERIFY(d.ui->path->isReadOnly());
            QCOMPARE(d.ui->path->text(), w.defaultsPath);
            d.ui->pbt_path->click();
            QCOMPARE(d.ui->path->text(), out);
            d.ui->figformat->setCurrentText(".png");
            d.ui->dpi->setValue(100);
        },
        true);
    // Drawn on a worker: the call returns before the file exists, the notice follows it.
    const int asked = int(m_asker.asked.size());
    w.exportFigure();
    QCOMPARE(int(m_asker.asked.size()), asked);
    QVERIFY(!QFile::exists(out + "/" + a->windowTitle() + ".png"));
    QTRY_COMPARE_WITH_TIMEOUT(int(m_asker.asked.size()), asked + 1, 120000);
    QCOMPARE(m_asker.asked.last(), "Notice|Figure Export Success!\nSaved in the folder " + out);
    QCOMPARE(w.statusbar->currentMessage(), QString("Figure Export Success!"));
    const QImage png(out + "/" + a->windowTitle() + ".png");
    QVERIFY(!png.isNull());
    QCOMPARE(png.width(), 629); // 16 cm at 100 dpi: 629.9 pixels, whole ones taken
    QCOMPARE(QDir(out).entryList(QDir::Files).size(), 1);

    // Cancelled after the first file: the notice names the file that was written.
    {
        checkRow(w, 1);
        const QString cut = out + "/cut";
        QVERIFY(QDir().mkpath(cut));
        std::mutex lock;
        std::string first;
        plot::setExportStepHookForTesting([&](const std::string &file, int) {
            const std::lock_guard g(lock);
            if (first.empty())
                first = file;
            return file == first;
        });
        const auto unhook = qScopeGuard([] { plot::setExportStepHookForTesting({}); });
        answerExport(
            [&](Figureexport &d) {
                d.ui->path->setText(cut);
                d.ui->figformat->setCurrentText(".png");
                d.ui->dpi->setValue(50);
            },
            true);
        const int before = int(m_asker.asked.size());
        w.exportFigure();
        QTRY_COMPARE_WITH_TIMEOUT(int(m_asker.asked.size()), before + 1, 120000);
        QTRY_COMPARE_WITH_TIMEOUT(plot::exportsRunning(), 0, 120000);
        QCOMPARE(m_asker.asked.last(), "Notice|Figure export cancelled. Written before: " +
                                           QString::fromStdString(first));
        QCOMPARE(QDir(cut).entryList(QDir::Files),
                 QStringList{QFileInfo(QString::fromStdString(first)).fileName()});
        w.model().setData(w.model().index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    }

    // One file name and the figure file: it opens again with both lines.
    answerExport(
        [&](Figureexport &d) {
            d.ui->path->setText(out);
            d.ui->checkBox->click();
            d.ui->lineEdit->setText("kept");
            d.ui->figformat->setCurrentText(".orvfig");
        },
        true);
    w.exportFigure();
    QCOMPARE(m_asker.asked.last(), "Notice|Figure Export Success!\nSaved in the folder " + out);
    w.importORVfig(out + "/kept.orvfig");
    QCOMPARE(figureWindows(w).size(), 3);
    QCOMPARE(artistCount(figureWindows(w).last()), size_t(2));

    // A disk that fills up during the figure file: the alert names the target file first,
    // and no part-written file is left.
    {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit before{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
        checkRow(w, 0);
        answerExport(
            [&](Figureexport &d) {
                d.ui->path->setText(out);
                d.ui->checkBox->click();
                d.ui->lineEdit->setText("full");
                d.ui->figformat->setCurrentText(".orvfig");
            },
            true);
        rlimit small = before;
        small.rlim_cur = 2048;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        w.exportFigure();
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &before), 0);
        const QString target = QDir(out).filePath("full.orvfig");
        QVERIFY2(m_asker.asked.last().startsWith("Alert|Figure export failed: could not save '" +
                                                 target + "'"),
                 qPrintable(m_asker.asked.last()));
        QVERIFY(!QFile::exists(target));
    }

    // With the Table part listed there is no figure to check.
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Table"));
    w.createNewTable();
    checkRow(w, 0);
    answerExport([&](Figureexport &d) { d.ui->path->setText(out); }, true);
    w.exportFigure();
    QCOMPARE(m_asker.asked.last(), QString("Notice|Please set checked the figure needed export!"));
}

void OrvaneFiguresTest::projectKeepsItsFigures()
{
    const QString path = m_dir.filePath("figures.orv");
    QStringList titles, savedLimits, limits;
    {
        Orvane w(false);
        w.show();
        newFigure(w, 2);
        w.addnewFolder();
        w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder2")->subtree.at("Figure"));
        newFigure(w, 1);
        newFigure(w, 3);
        for (const char *f : {"Folder1", "Folder2"})
            for (const std::string &n : figureNames(w, f)) {
                titles << QString::fromStdString(n);
                auto *win =
                    qobject_cast<Fig2DCore *>(w.model().getFigureItem(f, n).widgetID.data());
                savedLimits << QString::fromStdString(
                    Value::tuple({win->getaxobject("ax0")->get_ylim().first,
                                  win->getaxobject("ax0")->get_ylim().second})
                        .repr());
            }
        m_asker.saveName = path;
        QVERIFY(w.saveproject());
        QVERIFY2(m_asker.asked.last().startsWith("Notice|save project finished!"),
                 qPrintable(m_asker.asked.last()));
    }
    m_asker.asked.clear();
    Orvane w(false);
    w.show();
    w.loadproject(path);
    QVERIFY2(m_asker.asked.isEmpty(), qPrintable(m_asker.asked.join('\n')));
    QCOMPARE(w.model().project().keys(), (std::vector<std::string>{"Folder1", "Folder2"}));
    QStringList loaded;
    std::vector<size_t> counts;
    for (const char *f : {"Folder1", "Folder2"})
        for (const std::string &n : figureNames(w, f)) {
            loaded << QString::fromStdString(n);
            const FigureItem &item = w.model().getFigureItem(f, n);
            auto *win = qobject_cast<Fig2DCore *>(item.widgetID.data());
            QVERIFY(win);
            counts.push_back(artistCount(win));
            limits << QString::fromStdString(
                Value::tuple({win->getaxobject("ax0")->get_ylim().first,
                              win->getaxobject("ax0")->get_ylim().second})
                    .repr());
            QCOMPARE(win->info.at("rootitem"), Value(f));
            // 800 x 600, or less where the cascade gave up size to stay inside the area.
            const auto *sub = qobject_cast<QMdiSubWindow *>(item.formID.data());
            QVERIFY(w.mdiMain->viewport()->rect().contains(sub->geometry()));
            QCOMPARE(sub->size().boundedTo(QSize(800, 600)), sub->size());
            QVERIFY(sub->width() >= 480 && sub->height() >= 360);
        }
    QCOMPARE(loaded, titles);
    QCOMPARE(counts, (std::vector<size_t>{2, 1, 3}));
    // The view comes back as it was saved (three stacked curves reach higher than one).
    QCOMPARE(limits, savedLimits);
    QVERIFY(limits[2] != limits[1]);
    QVERIFY(w.isnamed && !w.unsaved);
    QVERIFY(!w.windowTitle().endsWith('*'));
    // The first folder is shown: the figures of the second are hidden.
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Figure"));
    int visible = 0;
    for (QMdiSubWindow *sub : w.mdiMain->subWindowList())
        visible += sub->isVisible();
    QCOMPARE(visible, 1);

    // Saved again, the file opens with the same figures (nothing was dropped on the way).
    const QString again = m_dir.filePath("again.orv");
    m_asker.saveName = again;
    QVERIFY(w.saveproject(true));
    w.projectclear(); // lets go of the file, which the next window then edits
    Orvane third(false);
    third.loadproject(again);
    QCOMPARE(figureNames(third, "Folder2").size(), size_t(2));
}

// A figure of a project that cannot be opened is named, the project counts as changed, and a
// save writes the figure back as it was, so the next open meets it again.
void OrvaneFiguresTest::unreadableFigureOfAProjectIsKeptBySaves()
{
    const QString path = m_dir.filePath("unread.orv"), again = m_dir.filePath("unread2.orv");
    const std::string folder = m_dir.filePath("Folder1.orvfd").toStdString();
    const std::vector<std::pair<const char *, std::string>> members{
        {"Data.orvdat", m_dir.filePath("Data.orvdat").toStdString()},
        {"Table.orvtbz", m_dir.filePath("Table.orvtbz").toStdString()},
        {"Figure.orvfigz", m_dir.filePath("Figure.orvfigz").toStdString()}};
    {
        Orvane w(false);
        w.show();
        newFigure(w, 1);
        newFigure(w, 2);
        w.model().savedatafolder(members[0].second, "Folder1");
        w.model().saveonetablefolder(members[1].second, "Folder1");
        w.model().saveonefigfolderv2(members[2].second, "Folder1");
        // The second figure is of a type this program does not know.
        h5::File f = h5::File::open(members[2].second, true);
        f.root().group(figureNames(w, "Folder1")[1]).setAttribute("figtype", Value("nosuchtype"));
        f.close();
    }
    auto pack = [](const std::string &to,
                   const std::vector<std::pair<const char *, std::string>> &from) {
        const int fd = ::open(to.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        ZipWriter z(fd, to);
        for (const auto &[name, file] : from)
            z.addFile(name, file);
        z.finish();
        ::close(fd);
    };
    pack(folder, members);
    pack(path.toStdString(), {{"Folder1.orvfd", folder}});

    for (const QString &file : {path, again}) {
        Orvane w(false);
        w.show();
        m_asker.asked.clear();
        w.loadproject(file);
        QCOMPARE(figureWindows(w).size(), 1);
        QVERIFY(w.unsaved);
        QVERIFY2(w.windowTitle().contains(QFileInfo(file).fileName() + "*"),
                 qPrintable(w.windowTitle()));
        QVERIFY(!m_asker.asked.isEmpty());
        const QString alert = m_asker.asked.last();
        QVERIFY2(alert.startsWith("Alert|Some items of the project") &&
                     alert.contains("nosuchtype") && alert.contains("A save writes back"),
                 qPrintable(alert));
        // Named by the project, not by the copy its container was unpacked into.
        QVERIFY2(alert.contains("\" of '" + file + "': "), qPrintable(alert));
        QCOMPARE(w.model().project().at("Folder1").kept.size(), size_t(1));
        if (file == path) {
            m_asker.saveName = again;
            QVERIFY(w.saveproject(true));
        }
    }
}

// A figure container whose own list is damaged is named by the project file, its folder and
// member, with the figures it holds; these open from their own groups.
void OrvaneFiguresTest::damagedFigureListNamesTheFileAndItsFigures()
{
    const QString path = m_dir.filePath("list.orv");
    const std::string folder = m_dir.filePath("Folder1.orvfd").toStdString();
    const std::string figures = m_dir.filePath("Figure.orvfigz").toStdString();
    std::vector<std::string> names;
    {
        Orvane w(false);
        w.show();
        newFigure(w, 1);
        newFigure(w, 2);
        names = figureNames(w, "Folder1");
        w.model().saveonefigfolderv2(figures, "Folder1");
    }
    QCOMPARE(names.size(), size_t(2));
    {
        // The root's "figurelist" attribute message: a version no reader knows.
        QFile f(QString::fromStdString(figures));
        QVERIFY(f.open(QIODevice::ReadWrite));
        const QByteArray bytes = f.readAll();
        const qsizetype at = bytes.indexOf(QByteArray("figurelist", 11));
        QVERIFY(at >= 8 && bytes[at - 8] == 1);
        f.seek(at - 8);
        f.write("\x09", 1);
    }
    for (const auto &[to, members] :
         {std::pair<std::string, std::vector<std::pair<const char *, std::string>>>{
              folder, {{"Figure.orvfigz", figures}}},
          {path.toStdString(), {{"Folder1.orvfd", folder}}}}) {
        const int fd = ::open(to.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        ZipWriter z(fd, to);
        for (const auto &[name, file] : members)
            z.addFile(name, file);
        z.finish();
        ::close(fd);
    }

    Orvane w(false);
    w.show();
    m_asker.asked.clear();
    w.loadproject(path);
    QCOMPARE(figureWindows(w).size(), 2);
    QVERIFY(!m_asker.asked.isEmpty());
    const QString alert = m_asker.asked.last();
    QVERIFY2(
        alert.startsWith("Alert|Some items of the project") &&
            alert.contains("'" + path +
                           "', folder \"Folder1\", Figure.orvfigz: '/' has a damaged "
                           "attribute") &&
            alert.contains(QString::fromStdString("\"" + names[0] + "\", \"" + names[1] + "\"")),
        qPrintable(alert));
    // Every figure opened: the save writes a fresh list and keeps nothing aside.
    QVERIFY2(
        alert.endsWith("\n\nNothing was left out: a save writes the project as it is open now."),
        qPrintable(alert));
    QVERIFY(w.unsaved);
}

// A folder's list that names only some of its groups, or a folder without one of the three
// containers the program always writes: everything the file holds opens, the listed first;
// the alert names what did not match by file, folder and container; the project counts as
// changed; and a save asks nothing and drops nothing.
void OrvaneFiguresTest::damagedListsAndMissingContainersLoseNothing()
{
    const QString at = m_dir.filePath("lists");
    QDir().mkpath(at);
    const std::string data = (at + "/Data.orvdat").toStdString(),
                      table = (at + "/Table.orvtbz").toStdString(),
                      figures = (at + "/Figure.orvfigz").toStdString();
    std::vector<std::string> figs;
    {
        Orvane w(false);
        w.show();
        newFigure(w, 1);
        newFigure(w, 2);
        figs = figureNames(w, "Folder1");
        ORVModel &m = w.model();
        m.updateviewfolder("Folder1", "Data");
        for (const char *name : {"recA", "recB", "recC"}) {
            auto rec = std::make_shared<OrvSamData>();
            rec->setFileinfo({{"filename", Value(name)}});
            ChannelDict chs;
            chs.set("V", std::make_shared<OrvChannel>(
                             SampleArray::fromVector(std::vector<float>{1, 2, 3}),
                             ValueDict{{"channelname", Value("V")},
                                       {"unit", Value("pA")},
                                       {"fs", Value(1000.0)}}));
            rec->set("sweep1", std::make_shared<OrvDataSweep>(chs, "sweep1"));
            m.addDataItem(rec, std::string(name));
        }
        m.updateviewfolder("Folder1", "Table");
        for (const char *name : {"tA", "tB", "tV"})
            m.addnewTablewithdata(
                frame::Frame::fromColumns({{Value("x"), frame::Column::float64({1, 2})}}), name);
        m.savedatafolder(data, "Folder1");
        m.saveonetablefolder(table, "Folder1");
        m.saveonefigfolderv2(figures, "Folder1");
    }
    QCOMPARE(figs.size(), size_t(2));
    int copies = 0;
    auto relistedAll = [&](const std::string &from, const char *attribute,
                           const std::vector<std::string> &names) {
        const std::string to = from + ".relisted" + std::to_string(++copies);
        QFile::remove(QString::fromStdString(to));
        QFile::copy(QString::fromStdString(from), QString::fromStdString(to));
        ValueList list;
        for (const std::string &n : names)
            list.emplace_back(n);
        h5::File f = h5::File::open(to, true);
        f.root().setAttribute(attribute, Value::list(std::move(list)));
        f.close();
        return to;
    };
    auto relisted = [&](const std::string &from, const char *attribute, const std::string &name) {
        return relistedAll(from, attribute, {name});
    };
    using Members = std::vector<std::pair<const char *, std::string>>;
    const std::vector<std::string> recs{"recA", "recB", "recC"}, books{"tA", "tB", "tV"};
    const struct {
        const char *name;
        Members members;
        std::vector<std::string> data, tables, figures;
        std::string named; // after "'<file>', folder "Folder1""
    } cases[] = {
        {"datalist",
         {{"Data.orvdat", relisted(data, "datalist", "recA")},
          {"Table.orvtbz", table},
          {"Figure.orvfigz", figures}},
         recs,
         books,
         figs,
         ", Data.orvdat: \"datalist\" does not name \"recB\", \"recC\""},
        {"tablelist",
         {{"Data.orvdat", data},
          {"Table.orvtbz", relisted(table, "tablelist", "tA")},
          {"Figure.orvfigz", figures}},
         recs,
         books,
         figs,
         ", Table.orvtbz: \"tablelist\" does not name \"tB\", \"tV\""},
        {"figurelist",
         {{"Data.orvdat", data},
          {"Table.orvtbz", table},
          {"Figure.orvfigz", relisted(figures, "figurelist", figs[1])}},
         recs,
         books,
         {figs[1], figs[0]},
         ", Figure.orvfigz: \"figurelist\" does not name \"" + figs[0] + "\""},
        {"figurelist naming a figure twice",
         {{"Data.orvdat", data},
          {"Table.orvtbz", table},
          {"Figure.orvfigz", relistedAll(figures, "figurelist", {figs[1], figs[0], figs[1]})}},
         recs,
         books,
         {figs[1], figs[0]},
         ", Figure.orvfigz: \"figurelist\" names \"" + figs[1] + "\" more than once"},
        {"no data container",
         {{"Table.orvtbz", table}, {"Figure.orvfigz", figures}},
         {},
         books,
         figs,
         ": Data.orvdat is missing"},
        {"no table container",
         {{"Data.orvdat", data}, {"Figure.orvfigz", figures}},
         recs,
         {},
         figs,
         ": Table.orvtbz is missing"},
    };
    auto pack = [](const std::string &to, const Members &from) {
        const int fd = ::open(to.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        ZipWriter z(fd, to);
        for (const auto &[name, file] : from)
            z.addFile(name, file);
        z.finish();
        ::close(fd);
    };
    for (const auto &c : cases) {
        const QString path = m_dir.filePath("lists.orv"), again = m_dir.filePath("lists2.orv");
        const std::string folder = (at + "/Folder1.orvfd").toStdString();
        pack(folder, c.members);
        pack(path.toStdString(), {{"Folder1.orvfd", folder}});
        auto check = [&](Orvane &w) {
            const OrvFolder &f = w.model().project().at("Folder1");
            QCOMPARE(f.Data.keys(), c.data);
            QCOMPARE(f.Table.keys(), c.tables);
            QCOMPARE(f.Figure.keys(), c.figures);
        };
        Orvane w(false);
        w.show();
        m_asker.asked.clear();
        w.loadproject(path);
        check(w);
        QVERIFY2(!m_asker.asked.isEmpty(), c.name);
        const QString alert = m_asker.asked.last();
        QVERIFY2(alert.startsWith("Alert|Some items of the project") &&
                     alert.contains("'" + path + "', folder \"Folder1\"" + q(c.named)),
                 qPrintable(QString(c.name) + ": " + alert));
        QVERIFY2(w.unsaved && w.windowTitle().endsWith('*'), c.name);

        m_asker.asked.clear();
        m_asker.saveName = again;
        QVERIFY2(w.saveproject(true), c.name);
        QVERIFY2(m_asker.asked.filter(QRegularExpression("^Save\\|")).isEmpty(),
                 qPrintable(m_asker.asked.join('\n')));
        w.projectclear(); // lets go of the file, which the next window then edits
        m_asker.asked.clear();
        Orvane third(false);
        third.loadproject(again);
        check(third);
        QVERIFY2(m_asker.asked.isEmpty(), qPrintable(m_asker.asked.join('\n')));
        QVERIFY(!third.unsaved);
    }
}

// Projects damaged as they were met in use: a flipped byte of a container's HDF5 index or
// superblock hides listed items, which the alert names as held but unreadable (never "Nothing
// was left out"), with what opened, the status bar claims no success, and the save asks before
// it writes the project without them; a "tablelist" that is no list opens every workbook from
// its groups, names the list, and the save asks nothing. In Chinese the lines read in Chinese
// with the names as they are.
void OrvaneFiguresTest::damagedProjectsMetInUseAskBeforeTheyLoseItems()
{
    const QString seeds = QStringLiteral(ORVANE_TEST_DATA_DIR) + "/project/seeds/orv/";
    const struct {
        const char *file;
        QString named; // in the alert
        bool asks;
        QString chinese; // in the alert, in Chinese
    } cases[] = {
        {"odd-data-root-flip712.orv",
         "Data.orvdat: \"datalist\" names \"a/b\", \"100%\", \".\", which the file holds but "
         "could not be read",
         true, QString::fromUtf8("列出了文件中含有的 \"a/b\", \"100%\", \".\"，但无法读取")},
        {"figures-figure-superblock-flip41.orv", "customplot26", true,
         QString::fromUtf8("customplot26")},
        {"tablelist-broken.orv",
         "Table.orvtbz: \"tablelist\" is not a list of names; its workbooks were read from their "
         "groups: \"Table1\"",
         false,
         QString::fromUtf8("Table.orvtbz: \"tablelist\" 不是名称列表；其工作簿已从各自的组读取："
                           "\"Table1\"")},
    };
    for (const auto &c : cases) {
        const QString path = seeds + c.file, again = m_dir.filePath("damaged-again.orv");
        Orvane w(false);
        w.show();
        m_asker.asked.clear();
        w.loadproject(path);
        QVERIFY2(!m_asker.asked.isEmpty(), c.file);
        const QString alert = m_asker.asked.last();
        QVERIFY2(alert.startsWith("Alert|Some items of the project") && alert.contains(c.named),
                 qPrintable(QString(c.file) + ": " + alert));
        QVERIFY2(alert.endsWith(c.asks ? "A save asks before it writes the project without them."
                                       : "Nothing was left out: a save writes the project as it "
                                         "is open now."),
                 qPrintable(QString(c.file) + ": " + alert));
        QVERIFY2(alert.contains("\n\nWhat opened:\nfolder \"Folder1\": "), qPrintable(alert));
        QCOMPARE(w.statusbar->currentMessage(),
                 c.asks ? QString("Project opened without some of its items")
                        : QString("Project opened; some of its items were out of place"));
        QVERIFY2(w.unsaved, c.file);
        {
            lang::Translator zh;
            QVERIFY(zh.load(":/lang/zh-CN.qm"));
            QCoreApplication::installTranslator(&zh);
            Orvane inChinese(false);
            m_asker.asked.clear();
            m_asker.answers = {QMessageBox::Yes}; // read-only: the first window edits it
            inChinese.loadproject(path);
            QCoreApplication::removeTranslator(&zh);
            QVERIFY2(!m_asker.asked.isEmpty() && m_asker.asked.last().contains(c.chinese) &&
                         m_asker.asked.last().contains(QString::fromUtf8("已打开的内容：")),
                     qPrintable(m_asker.asked.join('\n')));
        }

        m_asker.asked.clear();
        m_asker.saveName = again;
        m_asker.answers = {QMessageBox::No};
        const bool saved = w.saveproject(true);
        m_asker.answers.clear();
        const QStringList question =
            m_asker.asked.filter(QRegularExpression("^Save\\|The project opened without"));
        QCOMPARE(question.size(), c.asks ? 1 : 0);
        QCOMPARE(saved, !c.asks);
        if (c.asks)
            QVERIFY2(question[0].contains(c.named), qPrintable(question[0]));
        else {
            w.projectclear(); // lets go of the file, which the next window then edits
            Orvane third(false);
            m_asker.asked.clear();
            third.loadproject(again);
            QVERIFY2(m_asker.asked.isEmpty(), qPrintable(m_asker.asked.join('\n')));
            QCOMPARE(third.model().project().at("Folder1").Table.keys(),
                     std::vector<std::string>{"Table1"});
        }
    }
}

// A figure whose group name a damaged byte made no UTF-8 text opens, the alert names the
// rename, and Save writes valid names that open again.
void OrvaneFiguresTest::aFigureGroupNameThatIsNoTextOpens()
{
    const QString at = m_dir.filePath("notext");
    QDir().mkpath(at);
    const std::string data = (at + "/Data.orvdat").toStdString(),
                      table = (at + "/Table.orvtbz").toStdString(),
                      figures = (at + "/Figure.orvfigz").toStdString();
    std::vector<std::string> figs;
    {
        Orvane w(false);
        w.show();
        newFigure(w, 1);
        newFigure(w, 2);
        figs = figureNames(w, "Folder1");
        w.model().savedatafolder(data, "Folder1");
        w.model().saveonetablefolder(table, "Folder1");
        w.model().saveonefigfolderv2(figures, "Folder1");
    }
    QCOMPARE(figs.size(), size_t(2));
    {
        QFile f(QString::fromStdString(figures));
        QVERIFY(f.open(QIODevice::ReadWrite));
        const QByteArray bytes = f.readAll();
        const QByteArray name = QByteArray::fromStdString(figs[1]) + '\0';
        const qsizetype link = bytes.indexOf(name);
        QVERIFY(link >= 0 && bytes.indexOf(name, link + 1) < 0);
        f.seek(link);
        f.write("\xdb", 1);
    }
    using Members = std::vector<std::pair<const char *, std::string>>;
    auto pack = [](const std::string &to, const Members &from) {
        const int fd = ::open(to.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        ZipWriter z(fd, to);
        for (const auto &[name, file] : from)
            z.addFile(name, file);
        z.finish();
        ::close(fd);
    };
    const QString path = m_dir.filePath("notext.orv"), again = m_dir.filePath("notext2.orv");
    const std::string folder = (at + "/Folder1.orvfd").toStdString();
    pack(folder, {{"Data.orvdat", data}, {"Table.orvtbz", table}, {"Figure.orvfigz", figures}});
    pack(path.toStdString(), {{"Folder1.orvfd", folder}});
    const QString renamed =
        "'" + path + "', folder \"Folder1\", Figure.orvfigz: the name of the group \"\\xdb" +
        q(figs[1].substr(1)) + "\" is not valid UTF-8 text; the figure \"" + q(figs[1]) +
        "\" opened from it, and a save gives its group the figure's name";
    {
        Orvane w(false);
        w.show();
        m_asker.asked.clear();
        w.loadproject(path);
        QCOMPARE(figureNames(w, "Folder1"), figs);
        QVERIFY(!m_asker.asked.isEmpty());
        const QString alert = m_asker.asked.last();
        // Named once, by its escaped bytes; not as lost, and nothing is asked at the save.
        QVERIFY2(alert.contains(renamed) && !alert.contains(QChar(0xfffd)) &&
                     alert.endsWith("Nothing was left out: a save writes the project as it is "
                                    "open now."),
                 qPrintable(alert));
        QVERIFY(w.unsaved);
        m_asker.asked.clear();
        m_asker.saveName = again;
        QVERIFY(w.saveproject(true));
        QVERIFY2(m_asker.asked.filter(QRegularExpression("^Save\\|")).isEmpty(),
                 qPrintable(m_asker.asked.join('\n')));
        w.projectclear(); // lets go of the file, which the next window then edits
    }
    {
        Orvane third(false);
        m_asker.asked.clear();
        third.loadproject(again);
        QVERIFY2(m_asker.asked.isEmpty(), qPrintable(m_asker.asked.join('\n')));
        QCOMPARE(figureNames(third, "Folder1"), figs);
        QCOMPARE(artistCount(qobject_cast<Fig2DCore *>(
                     third.model().getFigureItem("Folder1", figs[1]).widgetID.data())),
                 size_t(2));
    }
    // In Chinese the alert names the rename in Chinese.
    lang::Translator zh;
    QVERIFY(zh.load(":/lang/zh-CN.qm"));
    QCoreApplication::installTranslator(&zh);
    const auto english = qScopeGuard([&] { QCoreApplication::removeTranslator(&zh); });
    Orvane inChinese(false);
    m_asker.asked.clear();
    inChinese.loadproject(path);
    QVERIFY2(!m_asker.asked.isEmpty() && m_asker.asked.last().contains(
                                             QString::fromUtf8("组“\\xdb") + q(figs[1].substr(1)) +
                                             QString::fromUtf8("”的名称不是有效的 UTF-8 文本")),
             qPrintable(m_asker.asked.join('\n')));
}

// A figure of the older layout: without a version nothing opens and nothing is logged; with
// one, no window here rebuilds it, so "Unsupported Fig!" is logged and nothing opens; a
// description that cannot be read is refused.
void OrvaneFiguresTest::olderFigureLayoutOpensNothing()
{
    auto archive = [&](const char *json) {
        const QString file = m_dir.filePath("old.zip");
        QFile::remove(file);
        int e = 0;
        zip_t *z = zip_open(file.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &e);
        if (json)
            zip_file_add(z, "figurecatalog.json", zip_source_buffer(z, json, std::strlen(json), 0),
                         0);
        else
            zip_file_add(z, "other.json", zip_source_buffer(z, "{}", 2, 0), 0);
        zip_close(z);
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    enum Outcome { Nothing, Unsupported, Refused };
    const struct {
        const char *json;
        Outcome outcome;
    } cases[] = {
        {R"({"figtype": "customplot", "figurecatalog": {"itemname": "old"}})", Nothing},
        {R"({"figtype": "customplot", "figurecatalog": {}, "figversion": null})", Nothing},
        {R"({"figtype": "customplot", "figurecatalog": {}, "figversion": "1.0"})", Unsupported},
        {R"({"figurecatalog": {}, "figversion": "1.0"})", Refused},
        {R"({"figtype": "nosuchtype", "figurecatalog": {}, "figversion": "1.0"})", Refused},
        {"not json", Refused},
        {nullptr, Refused},
    };
    Orvane w(false);
    w.show();
    for (const auto &c : cases) {
        const QByteArray bytes = archive(c.json);
        test::LogCapture log;
        bool refused = false;
        try {
            w.loadprojectFig(bytes);
        } catch (const std::exception &) {
            refused = true;
        }
        QCOMPARE(refused, c.outcome == Refused);
        QCOMPARE(log.lines.filter("Unsupported Fig!").size(), c.outcome == Unsupported ? 1 : 0);
        QVERIFY(figureWindows(w).isEmpty());
        QVERIFY(w.model().project().at("Folder1").Figure.empty());
    }
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, w.loadprojectFig("not an archive"));
}

void OrvaneFiguresTest::storedFigureOpensFromTheItemTable()
{
    Orvane w(false);
    w.show();
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Figure"));
    Fig2DCore *a = newFigure(w);
    Fig2DCore *b = newFigure(w);
    QVERIFY(a && b);
    auto *subA = qobject_cast<QMdiSubWindow *>(
        w.model().getFigureItem("Folder1", a->windowTitle().toStdString()).formID.data());
    subA->showMinimized();
    w.mdiMain->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(
        w.model().getFigureItem("Folder1", b->windowTitle().toStdString()).formID.data()));
    w.tableWidget_PE->selectRow(0);
    QCOMPARE(w.currentSelectedItem().at("itemname"), Value(a->windowTitle().toStdString()));
    emit w.tableWidget_PE->doubleClicked(w.model().index(0, 1));
    QCOMPARE(w.mdiMain->activeSubWindow(), subA);
    QVERIFY(!subA->isMinimized());
}

void OrvaneFiguresTest::deletingFigureItemsAsksOnce()
{
    Orvane w(false);
    w.show();
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Figure"));
    newFigure(w);
    newFigure(w);
    newFigure(w);
    w.tableWidget_PE->selectRow(0);
    m_asker.answers = {QMessageBox::Yes};
    w.deletedata();
    QCOMPARE(m_asker.asked.size(), 1); // the item question only, not the figure's own
    QCOMPARE(figureNames(w, "Folder1").size(), size_t(2));
    QTRY_COMPARE(figureWindows(w).size(), 2);
    m_asker.answers = {QMessageBox::Yes};
    w.deletealldata();
    QCOMPARE(m_asker.asked.size(), 2);
    QVERIFY(figureNames(w, "Folder1").empty());
    QTRY_COMPARE(figureWindows(w).size(), 0);
}

// With ORVANE_SHOTS=<folder>, writes the main window holding two figure windows, the export
// dialog and a project holding the figures there.
void OrvaneFiguresTest::screenshotsWhenAsked()
{
    const QString out = qEnvironmentVariable("ORVANE_SHOTS");
    if (out.isEmpty())
        QSKIP("ORVANE_SHOTS is not set");
    Orvane w(false);
    w.resize(1500, 950);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Figure"));
    newFigure(w, 2);
    newFigure(w, 3);
    w.expandall();
    w.mdiMain->tileSubWindows();
    QTest::qWait(200);
    w.grab().save(out + "/main_figures.png");
    answerExport([&](Figureexport &d) { d.grab().save(out + "/figure_export.png"); }, false);
    w.exportFigure();
    // A project with these figures, for a look at the program opening it.
    m_asker.saveName = out + "/figures.orv";
    QVERIFY(w.saveproject());
}

int main(int argc, char **argv)
{
    return orvane::test::runInTemporaryHome<OrvaneFiguresTest>(argc, argv);
}

#include "orvanegui_figures_test.moc"

// A figure's save cancelled while the question of the figure's close is open: the question
// stays in front and is answered first; the save dialog comes back only to a figure kept.
void OrvaneFiguresTest::aCancelledSaveWaitsForTheCloseQuestion()
{
    for (const bool keep : {true, false}) {
        const QString how = keep ? "kept" : "deleted";
        Orvane w(false);
        w.show();
        QPointer<Fig2DCore> figure = newFigure(w);
        QVERIFY(figure);
        QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow *>(figure->parentWidget());
        QVERIFY(frame);
        QTemporaryDir dir;
        // The export waits at its first step until it is told to stop, as by its Cancel.
        std::atomic<bool> stop{false};
        plot::setExportStepHookForTesting([&](const std::string &, int) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (!stop && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return false;
        });
        const auto unhook = qScopeGuard([&] {
            stop = true;
            QTRY_COMPARE(plot::exportsRunning(), 0);
            plot::setExportStepHookForTesting({});
        });
        QPointer<Figuresave> dlg = figure->toolbar->save_figure();
        dlg->ui->path->setText(dir.path());
        dlg->ui->fn->setText("cancelled");
        dlg->ui->buttonBox->button(QDialogButtonBox::Ok)->click();
        QVERIFY(dlg && !dlg->isVisible());

        // The close question is a real box; the export ends cancelled while it is open.
        bool asked = false, ended = false, dialogBack = true, questionInFront = false;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            asked = true;
            stop = true;
            ended = QTest::qWaitFor(
                [&] {
                    for (QAction *a : exportActions(figure))
                        if (!a->isEnabled())
                            return false;
                    return true;
                },
                60000);
            QCoreApplication::processEvents();
            dialogBack = dlg && dlg->isVisible();
            if (const QString shots = qEnvironmentVariable("ORVANE_SCREENSHOTS");
                !shots.isEmpty()) {
                QTest::qWait(300);
                QGuiApplication::primaryScreen()->grabWindow(0).save(shots + "/close_question_" +
                                                                     how + ".png");
            }
            questionInFront = QApplication::activeModalWidget() == box;
            box->button(keep ? QMessageBox::No : QMessageBox::Yes)->click();
        });
        setAsker(nullptr);
        frame->close();
        setAsker(&m_asker);
        QVERIFY2(asked && ended, qPrintable(how));
        QVERIFY2(!dialogBack, qPrintable(how));
        QVERIFY2(questionInFront, qPrintable(how));
        if (keep) {
            QTRY_VERIFY2(dlg && dlg->isVisible(), qPrintable(how));
            QVERIFY(figure && frame->isVisible());
            QVERIFY(dlg->ui->buttonBox->isEnabled());
            dlg->close();
        } else {
            QTRY_VERIFY2(!figure, qPrintable(how));
            QVERIFY(!dlg);
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }
}

// A figure deleted while its image is written, by its window's close or from the item table,
// for its own save or File > Export Figure: the export stops or finishes, leaving the image
// whole or nothing (never its temporary), and the figure is gone.
void OrvaneFiguresTest::aFigureDeletedDuringItsExportLeavesNoTemporary()
{
    enum class Route { WindowClosed, ItemDeleted, ExportFigureThenItemDeleted };
    for (const Route route :
         {Route::WindowClosed, Route::ItemDeleted, Route::ExportFigureThenItemDeleted}) {
        const QString how = QString::number(int(route));
        Orvane w(false);
        w.show();
        w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Figure"));
        QPointer<Fig2DCore> figure = newFigure(w);
        QVERIFY(figure);
        QTemporaryDir dir;
        // The export waits at its first step until the figure has been deleted.
        std::atomic<bool> held{false}, release{false};
        plot::setExportStepHookForTesting([&](const std::string &, int percent) {
            if (percent == 0) {
                held = true;
                const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
                while (!release && std::chrono::steady_clock::now() < end)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return true;
        });
        const auto unhook = qScopeGuard([&] {
            release = true;
            QTRY_COMPARE(plot::exportsRunning(), 0);
            plot::setExportStepHookForTesting({});
        });
        QString image;
        if (route == Route::ExportFigureThenItemDeleted) {
            checkRow(w, 0);
            answerExport(
                [&](Figureexport &d) {
                    d.ui->path->setText(dir.path());
                    d.ui->figformat->setCurrentText(".png");
                    d.ui->dpi->setValue(100);
                },
                true);
            w.exportFigure();
            image = dir.filePath(figure->windowTitle() + ".png");
        } else {
            image = dir.filePath("deleted.png");
            QVERIFY(figure->toolbar->saveFigureAs(
                ValueDict{{"fname", image.toStdString()}, {"dpi", 100}, {"transparent", false}}));
        }
        QTRY_VERIFY2(held, qPrintable(how));
        if (route == Route::WindowClosed) {
            m_asker.answers = {QMessageBox::Yes}; // "Delete the current figure!"
            qobject_cast<QMdiSubWindow *>(figure->parentWidget())->close();
        } else {
            w.tableWidget_PE->setCurrentIndex(w.tableWidget_PE->model()->index(0, 1));
            m_asker.answers = {QMessageBox::Yes}; // "Delete the item ...?"
            w.deletedata();
            QVERIFY2(figureNames(w, "Folder1").empty(), qPrintable(how));
        }
        QTRY_VERIFY2(!figure, qPrintable(how));
        release = true;
        QTRY_COMPARE(plot::exportsRunning(), 0);
        QCoreApplication::processEvents();
        const QStringList left =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // The figure's own save stops with it; File > Export Figure drew from a copy taken
        // before, and finishes.
        if (route == Route::ExportFigureThenItemDeleted) {
            QCOMPARE(left, QStringList{QFileInfo(image).fileName()});
            QVERIFY(!QImage(image).isNull());
        } else {
            QVERIFY2(left.isEmpty(), qPrintable(how + ": " + left.join(' ')));
        }
    }
}
