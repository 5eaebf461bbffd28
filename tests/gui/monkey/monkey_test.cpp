// The GUI monkey: the real main window over a small project, driven by a seeded generator of
// actions, clicks, keys, drags, wheel turns, resizes and item windows opened and closed, with
// every question answered by a seeded asker and every modal dialog by a visitor. After each
// event: no failure reached the barrier, the project and its windows agree, the event loop
// answers, and no stall passed the limit. At the end the project saved loads back equal.
//
// ORVANE_MONKEY_SEEDS (comma-separated), ORVANE_MONKEY_EVENTS (per seed) and, for long runs
// only, ORVANE_MONKEY_SECONDS (for all seeds together) choose the run; scripts/monkey sets
// them. The test suite bounds each seed by its events alone, so how far a seed gets does not
// depend on the machine's load.
// ORVANE_MONKEY_TRACE prints each event as it is sent.
#include "apps/visualization/figurecatalog.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/specialfig/userlayoutfigure.h"
#include "lib/frame/frame.h"
#include "orvanegui.h"
#include "utils/orvbase/orvmodel.h"
#include "utils/orvbase/stallwatchdog.h"
#include "widget/basewidget/asker.h"
#include "widget/divizadeduvovur/toolboxwindow.h"
#include "widget/guitestsupport.h"
#include "widget/itemwindow.h"
#include "widget/orvdatawidget/traceviewer.h"
#include "widget/orvspewidget/spectraview.h"
#include "widget/tablewidget/orvtablewidget.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDrag>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <deque>
#include <random>
#include <unistd.h>

using namespace orvane;
using namespace orvane::gui;

namespace {

// The seed run when none is named; the test suite's seeds are listed with the tests
// (tests/gui/monkey/CMakeLists.txt), scripts/monkey names its own.
const QList<quint64> defaultSeeds{1};

// Actions the monkey must not reach: their signals are blocked for the run.
struct Denied {
    const char *name;
    const char *why;
};
const Denied deniedActions[] = {
    {"actionExit", "quits the program"},
    {"actioncheckupdate", "asks the package index over the network"},
};
// Buttons whose clicks start the console's kernel process (seconds per start).
const Denied deniedButtons[] = {
    {"pbt_ipythonopen", "starts the console's kernel"},
    {"pbt_ipythonrestart", "restarts the console's kernel"},
};

#if defined(__SANITIZE_ADDRESS__)
constexpr double slowdown = 5;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr double slowdown = 5;
#else
constexpr double slowdown = 1;
#endif
#else
constexpr double slowdown = 1;
#endif
// One event in this many is followed by a figure drawn from a sheet, and one by a click in
// an item window picked evenly.
constexpr int plotEvery = 25;
// Every stall past 250 ms is told. One in which the GUI thread itself worked past twice that
// fails the run: processor time is not the wall time a loaded machine stretches, but shared
// caches and cores still inflate it (a 0.2 s figure took 0.32 s at load 40). Wall time fails
// only far past anything a loaded machine explains (the thread then waits on something).
// Sanitized builds work several times slower than the program users run, so there stalls are
// told and never fail.
constexpr bool stallsFail = slowdown == 1;
constexpr double stallBudget = 0.5;
constexpr double stallWaitLimit = 5.0;

class Rng {
public:
    explicit Rng(quint64 seed) : m_gen(seed) {}
    int below(int n)
    {
        return n <= 1 ? 0 : int(std::uniform_int_distribution<int>(0, n - 1)(m_gen));
    }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_gen) < p; }
    double real(double a, double b) { return std::uniform_real_distribution<double>(a, b)(m_gen); }
    template <class C> auto &pick(C &c) { return c[below(int(c.size()))]; }

private:
    std::mt19937_64 m_gen;
};

// The last events, kept as plain bytes so that a crash handler can still write them.
std::deque<QByteArray> g_recent;
quint64 g_seed = 0;

void writeRecent()
{
    const QByteArray head = "monkey: seed " + QByteArray::number(g_seed) + ", last events:\n";
    [[maybe_unused]] auto n = ::write(2, head.constData(), size_t(head.size()));
    for (const QByteArray &line : g_recent) {
        n = ::write(2, line.constData(), size_t(line.size()));
        n = ::write(2, "\n", 1);
    }
}

void onFatalSignal(int sig)
{
    writeRecent();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

QString describe(const QObject *o)
{
    if (!o)
        return QStringLiteral("none");
    QString s = QString::fromLatin1(o->metaObject()->className());
    if (!o->objectName().isEmpty())
        s += QStringLiteral("/") + o->objectName();
    // Inside an item window: which one, so that the log shows what each window was given.
    for (const QObject *p = o->parent(); p; p = p->parent())
        if (auto *sub = qobject_cast<const QMdiSubWindow *>(p)) {
            if (sub->widget() && sub->widget() != o)
                s += QStringLiteral(" in %1 \"%2\"")
                         .arg(QLatin1String(sub->widget()->metaObject()->className()),
                              sub->windowTitle());
            break;
        }
    return s;
}

// Answers every question with seeded choices; file dialogs name files of the run's folder.
class MonkeyAsker : public Asker {
public:
    MonkeyAsker(Rng &rng, QString folder, QStringList files, std::function<void(QString)> log)
        : m_rng(rng), m_folder(std::move(folder)), m_files(std::move(files)), m_log(std::move(log))
    {
    }
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &title,
                                        const QString &text,
                                        QMessageBox::StandardButtons buttons) override
    {
        QList<QMessageBox::StandardButton> offered;
        for (uint b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1)
            if (buttons & b)
                offered << QMessageBox::StandardButton(b);
        const auto answer = offered.isEmpty() ? QMessageBox::Ok : m_rng.pick(offered);
        // The text's start says which refusal or question it was.
        m_log(QStringLiteral("  asked \"%1\": %2 (%3)")
                  .arg(title)
                  .arg(int(answer))
                  .arg(text.left(60).simplified()));
        return answer;
    }
    // Files of the run's folder that the filter lets through ("Project (*.orv);;All (*)").
    QStringList matching(const QString &filter) const
    {
        QStringList patterns;
        static const QRegularExpression glob(QStringLiteral("\\*\\.(\\w+)"));
        for (auto it = glob.globalMatch(filter); it.hasNext();)
            patterns << it.next().captured(1).toLower();
        QStringList out;
        for (const QString &f : m_files)
            if (patterns.isEmpty() || patterns.contains(QFileInfo(f).suffix().toLower()))
                out << f;
        return out;
    }
    QString openFile(QWidget *, const QString &caption, const QString &,
                     const QString &filter) override
    {
        const QStringList files = matching(filter);
        const QString f = files.isEmpty() || m_rng.chance(0.2) ? QString() : m_rng.pick(files);
        m_log(QStringLiteral("  open \"%1\": %2").arg(caption, f));
        return f;
    }
    QStringList openFiles(QWidget *, const QString &caption, const QString &,
                          const QString &filter) override
    {
        QStringList out;
        for (const QString &f : matching(filter))
            if (m_rng.chance(0.3))
                out << f;
        m_log(QStringLiteral("  open \"%1\": %2").arg(caption, out.join(',')));
        return out;
    }
    QString saveFile(QWidget *, const QString &caption, const QString &,
                     const QString &filter) override
    {
        QString f;
        if (!m_rng.chance(0.2)) {
            // The first pattern of the filter gives the extension: "Project (*.orv)" -> orv.
            const qsizetype star = filter.indexOf(QLatin1String("*."));
            QString ext;
            if (star >= 0)
                for (qsizetype i = star + 2; i < filter.size() && filter[i].isLetterOrNumber(); ++i)
                    ext += filter[i];
            f = QStringLiteral("%1/saved%2%3")
                    .arg(m_folder)
                    .arg(m_rng.below(4))
                    .arg(ext.isEmpty() ? QString() : QStringLiteral(".") + ext);
        }
        m_log(QStringLiteral("  save \"%1\": %2").arg(caption, f));
        return f;
    }
    QString folder(QWidget *, const QString &caption, const QString &) override
    {
        const QString f = m_rng.chance(0.2) ? QString() : m_folder;
        m_log(QStringLiteral("  folder \"%1\": %2").arg(caption, f));
        return f;
    }
    std::optional<QString> item(QWidget *, const QString &title, const QString &,
                                const QStringList &items, int, bool editable) override
    {
        std::optional<QString> out;
        if (!m_rng.chance(0.2)) {
            if (editable && m_rng.chance(0.2))
                out = QStringLiteral("x%1").arg(m_rng.below(100));
            else if (!items.isEmpty())
                out = items[m_rng.below(int(items.size()))];
        }
        m_log(QStringLiteral("  item \"%1\": %2").arg(title, out.value_or("<cancel>")));
        return out;
    }

private:
    Rng &m_rng;
    QString m_folder;
    QStringList m_files;
    std::function<void(QString)> m_log;
};

// Comparable content of a project: folders, item names per part, sheets with their cells.
QStringList projectContent(ORVModel &model)
{
    QStringList out;
    for (const auto &[folder, parts] : model.project()) {
        out << QStringLiteral("folder %1").arg(QString::fromStdString(folder));
        for (const std::string &name : parts.Data.keys())
            out << QStringLiteral(" data %1").arg(QString::fromStdString(name));
        for (const auto &[name, fig] : parts.Figure)
            out << QStringLiteral(" figure %1 %2")
                       .arg(QString::fromStdString(name), QString::fromStdString(fig.figtype));
        for (const auto &[name, book] : parts.Table) {
            out << QStringLiteral(" table %1").arg(QString::fromStdString(name));
            for (const std::string &sheet : book->datalist()) {
                const frame::Frame &f = book->at(sheet)->data();
                QString cells;
                for (size_t c = 0; c < f.columnCount(); ++c)
                    for (size_t r = 0; r < f.rowCount(); ++r)
                        cells += QString::fromStdString(f.columnAt(c).get(r).repr()) + ';';
                out << QStringLiteral("  sheet %1 %2x%3 %4")
                           .arg(QString::fromStdString(sheet))
                           .arg(f.rowCount())
                           .arg(f.columnCount())
                           .arg(QString::number(qHash(cells), 16));
            }
        }
    }
    return out;
}

class Monkey : public QObject {
public:
    Monkey(quint64 seed, const QString &folder, const QStringList &files)
        : m_rng(seed), m_dialogRng(seed ^ 0x9e3779b97f4a7c15ULL),
          m_plotRng(seed ^ 0x5851f42d4c957f2dULL), m_folder(folder),
          m_asker(m_rng, folder, files, [this](const QString &s) { log(s); })
    {
        g_seed = seed;
        g_recent.clear();
    }

    Orvane *window() { return m_window.get(); }
    int eventsSent() const { return m_sent; }
    QStringList &events() { return m_events; }
    QString failure;
    StallWatchdog *watchdog = nullptr;

    void build(const QString &recording, const QString &spectrum)
    {
        m_window = std::make_unique<Orvane>(false);
        Orvane &w = *m_window;
        w.resize(1200, 800);
        w.show();
        w.activateWindow();
        // Two folders, a recording, a camera spectrum, a workbook with a sheet of numbers and
        // a figure.
        w.addnewFolder();
        w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Data"));
        w.dragloadfilewntrance({recording, spectrum});
        // The camera spectrum's viewer is open from the start, so its actions are in reach.
        w.tableWidget_PE->selectRow(1);
        w.allentranceOfrawdatafig();
        w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder1")->subtree.at("Table"));
        std::vector<double> a, b;
        for (int i = 0; i < 30; ++i) {
            a.push_back(i * 0.1);
            b.push_back(std::sin(i * 0.1));
        }
        w.model().addnewTablewithdata(frame::Frame::fromColumns(
            {{Value("A"), frame::Column::float64(a)}, {Value("B"), frame::Column::float64(b)}}));
        w.tableWidget_PE->selectRow(0);
        w.alldatatableEntrance();
        w.treeWidget_PE->setCurrentItem(w.treeEntry("Folder2")->subtree.at("Figure"));
        const auto asked = visualization::CustomPlot::askLayout;
        visualization::CustomPlot::askLayout = [](QWidget *) {
            visualization::CustomPlot::Answer a{
                {{"ax0", {0, 1}, {0, 1}}}, {"default"}, {1, 1}, {16.0, 12.0}};
            return std::pair<bool, std::optional<visualization::CustomPlot::Answer>>{true, a};
        };
        w.allfigureentry("actioncustomplot");
        visualization::CustomPlot::askLayout = asked;
        for (QMdiSubWindow *sub : w.mdiMain->subWindowList())
            if (auto *fig = qobject_cast<visualization::Fig2DCore *>(sub->widget())) {
                auto line = std::make_shared<visualization::OrvLine2d>(
                    "line0", std::make_shared<visualization::XYData>(visualization::XYData{a, b}),
                    fig->getaxobject("ax0"), visualization::NamePair{"Time", "Current"},
                    visualization::NamePair{"s", "pA"});
                line->create();
                fig->addartist("ax0", line->name, line);
                fig->autoscale();
                fig->canvas->redraw();
            }
        // A nanopore toolbox on a stretch with two signals, as the recording viewer sends it.
        std::vector<double> stretch(20000);
        for (size_t i = 0; i < stretch.size(); ++i)
            stretch[i] =
                (i % 4000 > 1500 && i % 4000 < 2500 ? -60.0 : -100.0) + std::sin(double(i) * 0.37);
        NdArray samples;
        samples.dtype = "float64";
        samples.shape = {int64_t(stretch.size())};
        samples.bytes.assign(reinterpret_cast<const char *>(stretch.data()),
                             stretch.size() * sizeof(double));
        ValueDict segment;
        segment.set("rawdata", Value(samples));
        segment.set("fs", Value(10000.0));
        segment.set("unit", Value("pA"));
        segment.set("signal", Value(ValueList{Value(ValueList{Value(1000), Value(3000)}),
                                              Value(ValueList{Value(5000), Value(7000)})}));
        segment.set("filename", Value("stretch"));
        if (auto *tb = qobject_cast<toolboxwindow::DivizadeDuvoVur *>(
                w.nanoporeanalysis(segment, ValueDict{{"rootitem", Value("Folder1")},
                                                      {"childitem", Value("Data")},
                                                      {"itemname", Value("stretch")}}))) {
            tb->resize(1000, 700);
            // Its exports and batches write into the run's folder, not the process's.
            tb->workfolder = m_folder;
            // The console's kernel takes seconds per start.
            tb->actioncontainer.value(QStringLiteral("actionShowIPY"))->blockSignals(true);
            tb->ipythonrunfile->blockSignals(true);
        }
        QCoreApplication::processEvents();

        for (const Denied &d : deniedActions)
            if (QAction *a = w.actionContainer.value(QLatin1String(d.name)))
                a->blockSignals(true);
        for (const Denied &d : deniedButtons)
            if (auto *b = w.findChild<QAbstractButton *>(QLatin1String(d.name)))
                b->blockSignals(true);

        m_visitor = new QTimer(this);
        m_visitor->setInterval(20);
        QObject::connect(m_visitor, &QTimer::timeout, this, [this] { visit(); });
        m_visitor->start();
    }

    // Sends `count` events, or fewer once `deadline` passes (a negative one never does);
    // false with `failure` set on a fault.
    bool run(int count, const QElapsedTimer &clock, qint64 deadlineMs)
    {
        for (int i = 0; i < count && (deadlineMs < 0 || clock.elapsed() < deadlineMs); ++i) {
            step(i);
            if (!check())
                return false;
        }
        return true;
    }

private:
    void log(const QString &line)
    {
        // Stalls name the event under way; answers within it are indented.
        if (watchdog && !line.startsWith(' '))
            watchdog->note(QStringLiteral("event %1: %2").arg(m_index).arg(line));
        m_events << line;
        if (m_trace)
            std::fprintf(stderr, "%s\n", qPrintable(line));
        g_recent.push_back(line.toUtf8());
        while (g_recent.size() > 50)
            g_recent.pop_front();
    }

    QList<QWidget *> visibleWidgets() const
    {
        QList<QWidget *> out;
        QSet<QWidget *> denied;
        for (const Denied &d : deniedButtons)
            if (auto *b = m_window->findChild<QWidget *>(QLatin1String(d.name)))
                denied << b;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            QList<QWidget *> all{top};
            all += top->findChildren<QWidget *>();
            for (QWidget *w : all)
                if (w->isVisible() && !denied.contains(w) && w->width() > 0 && w->height() > 0 &&
                    !qobject_cast<QMenu *>(w))
                    out << w;
        }
        return out;
    }

    QPoint pointIn(QWidget *w) { return QPoint(m_rng.below(w->width()), m_rng.below(w->height())); }

    // The actions of the menus and tool bars; the context menus' own entries are reached
    // through the menus, which offer them only where they apply.
    QList<QAction *> mainActions() const
    {
        QSet<QString> contextOnly;
        for (const ActionRow &r : WorkspaceTables::hiddenactions())
            if (r.obname)
                contextOnly << QLatin1String(r.obname);
        QList<QAction *> out;
        for (ORVAction *a : m_window->actionContainer)
            if (a && !a->signalsBlocked() && !contextOnly.contains(a->objectName()))
                out << a;
        return out;
    }

    // Actions of the item windows (their tool bars and menus), by their owners.
    QList<QAction *> itemActions() const
    {
        QList<QAction *> out;
        for (QMdiSubWindow *sub : m_window->mdiMain->subWindowList())
            if (sub->widget())
                for (QAction *a : sub->widget()->findChildren<QAction *>())
                    if (!a->isSeparator() && !a->menu())
                        out << a;
        return out;
    }

    QList<QTreeWidgetItem *> treeItems() const
    {
        QList<QTreeWidgetItem *> out;
        QTreeWidget *t = m_window->treeWidget_PE;
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            out << t->topLevelItem(i);
            for (int j = 0; j < t->topLevelItem(i)->childCount(); ++j)
                out << t->topLevelItem(i)->child(j);
        }
        return out;
    }

    void step(int index)
    {
        ++m_sent;
        m_inStep = true;
        m_stepClock.start();
        m_index = index;
        choose();
        // Figures are drawn from a sheet with roles and a selection, which random clicks
        // seldom give: every so often a plot from a sheet, from a generator of its own so
        // that the other events replay as before.
        if (index % plotEvery == plotEvery - 1)
            plotFromSheet();
        // Widgets are picked over all windows, so a window with few (a viewer beside a
        // sheet) is seldom hit: every so often one item window, picked evenly, gets a click.
        if (index % plotEvery == plotEvery / 2)
            pokeItemWindow();
        m_inStep = false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    void pokeItemWindow()
    {
        // Now and then a data item's viewer first (the one open from the start is soon
        // closed, and random rows seldom reopen it).
        if (m_plotRng.chance(0.3)) {
            Orvane &w = *m_window;
            std::vector<std::pair<QString, int>> items;
            for (const auto &[folder, parts] : w.model().project())
                for (size_t r = 0; r < parts.Data.size(); ++r)
                    items.emplace_back(QString::fromStdString(folder), int(r));
            if (!items.empty()) {
                const auto [folder, row] = items[size_t(m_plotRng.below(int(items.size())))];
                auto *entry = w.treeEntry(folder);
                if (entry && entry->subtree.count("Data")) {
                    log(QStringLiteral("open data row %1 of %2").arg(row).arg(folder));
                    w.treeWidget_PE->setCurrentItem(entry->subtree.at("Data"));
                    w.tableWidget_PE->selectRow(row);
                    w.allentranceOfrawdatafig();
                }
            }
        }
        const auto subs = m_window->mdiMain->subWindowList();
        if (subs.isEmpty())
            return;
        QMdiSubWindow *sub = m_plotRng.pick(subs);
        m_window->mdiMain->setActiveSubWindow(sub);
        QList<QWidget *> inside;
        for (QWidget *w : sub->findChildren<QWidget *>())
            if (w->isVisible() && w->width() > 0 && w->height() > 0 && !qobject_cast<QMenu *>(w))
                inside << w;
        if (inside.isEmpty())
            return;
        QWidget *target = m_plotRng.pick(inside);
        const QPoint at(m_plotRng.below(target->width()), m_plotRng.below(target->height()));
        const int how = m_plotRng.below(3);
        const char *names[] = {"click", "double click", "right click"};
        log(QStringLiteral("poke: %1 %2 at %3,%4")
                .arg(names[how], describe(target))
                .arg(at.x())
                .arg(at.y()));
        QPointer<QWidget> t = target;
        if (how == 0)
            QTest::mouseClick(t, Qt::LeftButton, {}, at);
        else if (how == 1)
            QTest::mouseDClick(t, Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(t, Qt::RightButton, {}, at);
    }

    // Activates a sheet window, gives its columns random roles, selects some and triggers a
    // random figure action of the main window.
    void plotFromSheet()
    {
        Orvane &w = *m_window;
        QList<QMdiSubWindow *> sheets;
        for (QMdiSubWindow *sub : w.mdiMain->subWindowList())
            if (qobject_cast<ORVTableWidget *>(sub->widget()))
                sheets << sub;
        QList<std::pair<QAction *, const visualization::FigureAction *>> figures;
        for (const auto *pool : {&visualization::fig2Dpool(), &visualization::fig3Dpool()})
            for (const visualization::FigureAction &f : *pool)
                if (QAction *a = w.actionContainer.value(QString::fromStdString(f.action));
                    a && !a->signalsBlocked())
                    figures.push_back({a, &f});
        if (sheets.isEmpty()) {
            // The first workbook of the project opens in its window.
            for (const auto &[folder, parts] : w.model().project()) {
                if (parts.Table.empty())
                    continue;
                const QString name = QString::fromStdString(folder);
                auto *entry = w.treeEntry(name);
                if (!entry || !entry->subtree.count("Table"))
                    continue;
                log(QStringLiteral("open the first workbook of %1").arg(name));
                w.treeWidget_PE->setCurrentItem(entry->subtree.at("Table"));
                w.tableWidget_PE->selectRow(0);
                w.alldatatableEntrance();
                break;
            }
            for (QMdiSubWindow *sub : w.mdiMain->subWindowList())
                if (qobject_cast<ORVTableWidget *>(sub->widget()))
                    sheets << sub;
        }
        if (sheets.isEmpty() || figures.isEmpty()) {
            log(QStringLiteral("no sheet window to plot from"));
            return;
        }
        QMdiSubWindow *sub = m_plotRng.pick(sheets);
        auto *sheet = static_cast<ORVTableWidget *>(sub->widget());
        QTableView *view = sheet->htview;
        const int cols = view->model() ? view->model()->columnCount() : 0;
        const auto [figure, wanted] = m_plotRng.pick(figures);
        // Mostly the roles the figure takes, in turn over the selected columns; sometimes any.
        static const char *anyRole[] = {"X", "Y", "Z", "yerr", "color", "weights", "label"};
        const bool fitting = !wanted->datalabel.empty() && m_plotRng.chance(0.8);
        // A few columns, as a user picks them (sheets the monkey widened hold hundreds).
        const int first = m_plotRng.chance(0.6) ? 0 : m_plotRng.below(std::max(1, cols));
        const int room = std::min(8, std::max(1, cols - first));
        const int last = m_plotRng.chance(0.6) ? first + room - 1 : first + m_plotRng.below(room);
        QStringList given;
        std::vector<std::string> chosen;
        for (int c = first; c <= last && c < cols; ++c) {
            const int k = c - first;
            chosen.push_back(fitting ? wanted->datalabel[size_t(k) % wanted->datalabel.size()]
                                     : anyRole[m_plotRng.below(int(std::size(anyRole)))]);
            given << QString::fromStdString(chosen.back());
        }
        log(QStringLiteral("plot from \"%1\": roles %2, columns %3-%4, trigger %5")
                .arg(sub->windowTitle(), given.join(','))
                .arg(first)
                .arg(last)
                .arg(figure->objectName()));
        w.mdiMain->setActiveSubWindow(sub);
        QPointer<ORVTableWidget> alive = sheet;
        // As the column menu's "Set Label As" does it (that menu is built when it opens).
        for (int c = first; c < first + int(chosen.size()) && alive; ++c) {
            view->selectColumn(c);
            const QString role = QString::fromStdString(chosen[size_t(c - first)]);
            guarded(sheet, role, [&] { sheet->setaslabel(role); });
        }
        if (!alive || cols == 0)
            return;
        view->clearSelection();
        QItemSelection range(view->model()->index(0, first), view->model()->index(0, last));
        view->selectionModel()->select(range, QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Columns);
        const auto before = w.mdiMain->subWindowList();
        if (figure->isEnabled())
            figure->trigger();
        for (QMdiSubWindow *made : w.mdiMain->subWindowList())
            if (!before.contains(made) && made->widget())
                log(QStringLiteral("  opened %1 \"%2\"")
                        .arg(describe(made->widget()), made->windowTitle()));
    }

    // Picks and sends one event; returns its description (logged before it is sent).
    QString choose()
    {
        Orvane &w = *m_window;
        if (QWidget *popup = QApplication::activePopupWidget()) {
            QString d = QStringLiteral("key in popup %1").arg(describe(popup));
            const int downs = m_rng.below(6);
            const bool take = m_rng.chance(0.6);
            log(d + QStringLiteral(" down x%1 %2").arg(downs).arg(take ? "Return" : "Escape"));
            QPointer<QWidget> p = popup;
            for (int i = 0; i < downs && p; ++i)
                QTest::keyClick(p, Qt::Key_Down);
            if (p)
                QTest::keyClick(p, take ? Qt::Key_Return : Qt::Key_Escape);
            return d;
        }
        const int kind = m_rng.below(100);
        if (kind < 20) {
            QList<QAction *> actions = m_rng.chance(0.7) ? mainActions() : itemActions();
            if (actions.isEmpty())
                actions = mainActions();
            QAction *a = m_rng.pick(actions);
            const QString d =
                QStringLiteral("trigger %1 \"%2\"%3")
                    .arg(a->objectName(), a->text(), a->isEnabled() ? "" : " (disabled)");
            log(d);
            if (a->isEnabled())
                a->trigger();
            return d;
        }
        if (kind < 45) {
            const auto widgets = visibleWidgets();
            QWidget *target = m_rng.pick(widgets);
            const QPoint at = pointIn(target);
            const int how = m_rng.below(4);
            const char *names[] = {"click", "double click", "right click", "context menu"};
            const QString d = QStringLiteral("%1 %2 at %3,%4")
                                  .arg(names[how], describe(target))
                                  .arg(at.x())
                                  .arg(at.y());
            log(d);
            QPointer<QWidget> t = target;
            if (how == 0)
                QTest::mouseClick(t, Qt::LeftButton, {}, at);
            else if (how == 1)
                QTest::mouseDClick(t, Qt::LeftButton, {}, at);
            else if (how == 2)
                QTest::mouseClick(t, Qt::RightButton, {}, at);
            else {
                QContextMenuEvent e(QContextMenuEvent::Mouse, at, t->mapToGlobal(at));
                QApplication::sendEvent(t, &e);
            }
            return d;
        }
        if (kind < 55) {
            // A folder or part of the tree, then maybe an item of the table opened.
            const auto items = treeItems();
            if (items.isEmpty())
                return QStringLiteral("nothing in the tree");
            QTreeWidgetItem *item = m_rng.pick(items);
            const bool open = m_rng.chance(0.5);
            const int row = m_rng.below(4);
            const QString d =
                QStringLiteral("select tree %1/%2%3")
                    .arg(item->parent() ? item->parent()->text(0) : QString(), item->text(0),
                         open ? QStringLiteral(", open row %1").arg(row) : QString());
            log(d);
            w.treeWidget_PE->setCurrentItem(item);
            if (open && row < w.tableWidget_PE->model()->rowCount()) {
                QTableView *v = w.tableWidget_PE;
                const QRect r = v->visualRect(v->model()->index(row, 1));
                if (r.isValid())
                    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
            }
            return d;
        }
        if (kind < 65) {
            QWidget *focus = QApplication::focusWidget();
            const auto widgets = visibleWidgets();
            QWidget *target = focus && m_rng.chance(0.7) ? focus : m_rng.pick(widgets);
            static const Qt::Key keys[] = {
                Qt::Key_A,      Qt::Key_1,    Qt::Key_Minus,   Qt::Key_Period,    Qt::Key_Return,
                Qt::Key_Escape, Qt::Key_Tab,  Qt::Key_Delete,  Qt::Key_Backspace, Qt::Key_Up,
                Qt::Key_Down,   Qt::Key_Left, Qt::Key_Right,   Qt::Key_F2,        Qt::Key_Space,
                Qt::Key_Home,   Qt::Key_End,  Qt::Key_PageDown};
            static const Qt::KeyboardModifiers mods[] = {Qt::NoModifier, Qt::NoModifier,
                                                         Qt::ShiftModifier, Qt::ControlModifier};
            const Qt::Key key = keys[m_rng.below(int(std::size(keys)))];
            const Qt::KeyboardModifiers mod = mods[m_rng.below(4)];
            QString d;
            // Shortcuts of the main window's actions, or a key to the focus.
            QList<QAction *> withShortcut;
            for (QAction *a : mainActions())
                if (!a->shortcut().isEmpty())
                    withShortcut << a;
            if (!withShortcut.isEmpty() && m_rng.chance(0.25)) {
                QAction *a = m_rng.pick(withShortcut);
                d = QStringLiteral("shortcut %1").arg(a->shortcut().toString());
                log(d);
                w.activateWindow();
                QTest::keySequence(&w, a->shortcut());
                return d;
            }
            d = QStringLiteral("key %1 mod %2 to %3")
                    .arg(int(key))
                    .arg(int(mod))
                    .arg(describe(target));
            log(d);
            QTest::keyClick(target, key, mod);
            return d;
        }
        if (kind < 75) {
            // A drag: from a tree item, an item row, a sheet tab or cell, or a figure's canvas.
            QList<QWidget *> kinds;
            for (QWidget *v : visibleWidgets()) {
                const bool view = qobject_cast<QAbstractItemView *>(v) ||
                                  qobject_cast<QTabBar *>(v) ||
                                  qobject_cast<visualization::FigureCanvas *>(v);
                if (view)
                    kinds << (qobject_cast<QAbstractItemView *>(v)
                                  ? static_cast<QAbstractItemView *>(v)->viewport()
                                  : v);
            }
            const auto all = visibleWidgets();
            QWidget *target =
                !kinds.isEmpty() && m_rng.chance(0.8) ? m_rng.pick(kinds) : m_rng.pick(all);
            const QPoint from = pointIn(target), to = pointIn(target);
            const int steps = 2 + m_rng.below(4);
            const QString d = QStringLiteral("drag in %1 from %2,%3 to %4,%5")
                                  .arg(describe(target))
                                  .arg(from.x())
                                  .arg(from.y())
                                  .arg(to.x())
                                  .arg(to.y());
            log(d);
            QPointer<QWidget> t = target;
            QTest::mousePress(t, Qt::LeftButton, {}, from);
            for (int s = 1; s <= steps && t; ++s)
                QTest::mouseMove(t, from + (to - from) * s / steps);
            if (t)
                QTest::mouseRelease(t, Qt::LeftButton, {}, to);
            return d;
        }
        if (kind < 82) {
            const auto widgets = visibleWidgets();
            QWidget *target = m_rng.pick(widgets);
            const QPoint at = pointIn(target);
            const int delta = (m_rng.below(5) - 2) * 120;
            const Qt::KeyboardModifiers mod =
                m_rng.chance(0.3) ? Qt::ControlModifier : Qt::NoModifier;
            const QString d = QStringLiteral("wheel %1 on %2 at %3,%4")
                                  .arg(delta)
                                  .arg(describe(target))
                                  .arg(at.x())
                                  .arg(at.y());
            log(d);
            QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          mod, Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &e);
            return d;
        }
        if (kind < 88) {
            const auto subs = w.mdiMain->subWindowList();
            const bool sub = !subs.isEmpty() && m_rng.chance(0.5);
            const QSize size(200 + m_rng.below(1400), 150 + m_rng.below(850));
            QWidget *target = sub ? static_cast<QWidget *>(m_rng.pick(subs)) : &w;
            const QString d = QStringLiteral("resize %1 to %2x%3")
                                  .arg(describe(target))
                                  .arg(size.width())
                                  .arg(size.height());
            log(d);
            target->resize(size);
            return d;
        }
        if (kind < 93) {
            const auto subs = w.mdiMain->subWindowList();
            if (subs.isEmpty())
                return QStringLiteral("no item window to close");
            QMdiSubWindow *sub = m_rng.pick(subs);
            const QString d = QStringLiteral("close item window \"%1\"").arg(sub->windowTitle());
            log(d);
            sub->close();
            return d;
        }
        // A context menu of the tree or the item table, at a random point.
        const bool tree = m_rng.chance(0.5);
        QWidget *view = tree ? static_cast<QWidget *>(w.treeWidget_PE) : w.tableWidget_PE;
        const QPoint at = pointIn(view);
        const QString d =
            QStringLiteral("%1 menu at %2,%3").arg(tree ? "tree" : "table").arg(at.x()).arg(at.y());
        log(d);
        // Through the signal, as a right click asks for it, so that the window's barrier holds.
        if (tree)
            emit w.treeWidget_PE->customContextMenuRequested(at);
        else
            emit w.tableWidget_PE->customContextMenuRequested(at);
        return d;
    }

    // Answers what a modal run left open: the active popup menu, the modal dialog, or a drag.
    // The answer runs from a posted call, not inside the visitor's timer: a dialog that the
    // answer opens must find the timer free to fire (Qt does not re-enter a timer's slot).
    void visit()
    {
        if (!m_inStep || m_answerPosted)
            return;
        if (m_stepClock.elapsed() > 60000 * slowdown) {
            writeRecent();
            qFatal("monkey: seed %llu: event %d did not return within a minute",
                   (unsigned long long)g_seed, m_sent - 1);
        }
        m_answerPosted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_answerPosted = false;
                answerOpen();
            },
            Qt::QueuedConnection);
    }

    void answerOpen()
    {
        if (!m_inStep)
            return;
        if (QWidget *popup = QApplication::activePopupWidget()) {
            const int downs = m_dialogRng.below(6);
            const bool take = m_dialogRng.chance(0.6);
            log(QStringLiteral("  popup %1 down x%2 %3")
                    .arg(describe(popup))
                    .arg(downs)
                    .arg(take ? "Return" : "Escape"));
            QPointer<QWidget> p = popup;
            for (int i = 0; i < downs && p; ++i)
                QTest::keyClick(p, Qt::Key_Down);
            if (p)
                QTest::keyClick(p, take ? Qt::Key_Return : Qt::Key_Escape);
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            answer(dialog);
            return;
        }
        if (modal) {
            log(QStringLiteral("  close modal %1").arg(describe(modal)));
            modal->close();
            return;
        }
        // Nothing modal, but the event has not returned: a drag holds the mouse.
        if (m_stepClock.elapsed() > 200) {
            log(QStringLiteral("  cancel drag"));
            QDrag::cancel();
        }
    }

    void answer(QDialog *dialog)
    {
        int &visits = m_dialogVisits[dialog];
        ++visits;
        const QString name = describe(dialog);
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            const auto buttons = box->buttons();
            QAbstractButton *b =
                buttons.isEmpty() ? nullptr : buttons[m_dialogRng.below(int(buttons.size()))];
            log(QStringLiteral("  message box %1: %2")
                    .arg(box->text().left(60), b ? b->text() : "Escape"));
            if (b)
                b->click();
            else
                box->reject();
            return;
        }
        if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
            // Only paths inside the run's folder.
            files->setDirectory(m_folder);
            const bool accept = m_dialogRng.chance(0.5);
            log(QStringLiteral("  file dialog %1 %2").arg(name, accept ? "accept" : "reject"));
            if (accept) {
                files->selectFile(m_folder + QStringLiteral("/picked"));
                dialog->accept(); // public on QDialog
            } else {
                files->reject();
            }
            return;
        }
        // Fill a few fields with random values, then accept, reject or Escape; a dialog that
        // refuses its answers three times is rejected.
        if (visits < 3) {
            QList<QWidget *> fields;
            for (QWidget *f : dialog->findChildren<QWidget *>())
                if (f->isVisible() && f->isEnabled() &&
                    (qobject_cast<QLineEdit *>(f) || qobject_cast<QAbstractSpinBox *>(f) ||
                     qobject_cast<QComboBox *>(f) || qobject_cast<QCheckBox *>(f)))
                    fields << f;
            const int fills = fields.isEmpty() ? 0 : m_dialogRng.below(4);
            for (int i = 0; i < fills; ++i) {
                QWidget *f = fields[m_dialogRng.below(int(fields.size()))];
                if (auto *combo = qobject_cast<QComboBox *>(f); combo && combo->count() > 0) {
                    combo->setCurrentIndex(m_dialogRng.below(combo->count()));
                } else if (auto *check = qobject_cast<QCheckBox *>(f)) {
                    check->click();
                } else if (auto *edit = qobject_cast<QLineEdit *>(f)) {
                    static const char *texts[] = {"", "0", "-1", "3.5", "1e9", "abc", "x,y", "nan"};
                    edit->setText(QString::fromLatin1(texts[m_dialogRng.below(8)]));
                } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(f)) {
                    spin->stepBy(m_dialogRng.below(21) - 10);
                }
            }
            if (fills)
                log(QStringLiteral("  filled %1 fields of %2").arg(fills).arg(name));
        }
        const int how = visits >= 3 ? 1 : m_dialogRng.below(3);
        log(QStringLiteral("  dialog %1 %2")
                .arg(name, how == 0   ? "accept"
                           : how == 1 ? "reject"
                                      : "Escape"));
        if (how == 0)
            dialog->accept();
        else if (how == 1)
            dialog->reject();
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
    }

    bool fail(const QString &why)
    {
        failure = why;
        return false;
    }

    // The invariants after every event.
    bool check()
    {
        if (!m_failures.isEmpty())
            return fail(QStringLiteral("a failure reached the barrier: ") + m_failures.first());
        if (!m_stallFailure.isEmpty())
            return fail(m_stallFailure);
        Orvane &w = *m_window;
        ORVModel &model = w.model();
        // The tree shows the project's folders in their order.
        QStringList treeFolders, modelFolders;
        for (const auto &[name, entry] : w.treeRoot)
            treeFolders << name;
        for (const std::string &f : model.project().keys())
            modelFolders << QString::fromStdString(f);
        if (treeFolders != modelFolders)
            return fail(QStringLiteral("the tree shows %1, the project holds %2")
                            .arg(treeFolders.join(','), modelFolders.join(',')));
        // The item table shows the part the tree has selected (with nothing selected, no part:
        // after a folder goes the table stays on the first folder without items).
        const ValueDict selected = w.getcurrentTreeSelected();
        auto text = [&](const char *key) {
            const Value *v = selected.find(key);
            return v && v->isText() ? std::optional<std::string>(v->text()) : std::nullopt;
        };
        const bool agree = text("rootitem") ? text("rootitem") == model.rootitem() &&
                                                  text("childitem") == model.childitem()
                                            : !model.childitem();
        if (!agree)
            return fail(QStringLiteral("the tree selects %1/%2, the item table shows %3/%4")
                            .arg(QString::fromStdString(text("rootitem").value_or("-")),
                                 QString::fromStdString(text("childitem").value_or("-")),
                                 QString::fromStdString(model.rootitem().value_or("-")),
                                 QString::fromStdString(model.childitem().value_or("-"))));
        // Every item is held by exactly one folder part.
        QSet<const void *> held;
        auto once = [&](const void *p, const std::string &folder, const std::string &name) {
            if (!p)
                return true;
            if (held.contains(p)) {
                failure = QStringLiteral("item %1 of %2 is held twice")
                              .arg(QString::fromStdString(name), QString::fromStdString(folder));
                return false;
            }
            held << p;
            return true;
        };
        for (const auto &[folder, parts] : model.project()) {
            for (const auto &[name, item] : parts.Data)
                if (!once(std::visit([](const auto &p) -> const void * { return p.get(); }, item),
                          folder, name))
                    return false;
            for (const auto &[name, book] : parts.Table)
                if (!book || !once(book.get(), folder, name))
                    return book ? false
                                : fail(QStringLiteral("table %1 has no workbook")
                                           .arg(QString::fromStdString(name)));
            for (const auto &[name, fig] : parts.Figure) {
                if (!fig.widgetID)
                    return fail(
                        QStringLiteral("figure item %1 of %2 lost its window")
                            .arg(QString::fromStdString(name), QString::fromStdString(folder)));
                if (!once(fig.widgetID.data(), folder, name))
                    return false;
            }
        }
        // Every open window shows a live item.
        for (QMdiSubWindow *sub : w.mdiMain->subWindowList()) {
            QWidget *content = sub->widget();
            const auto facts = widgetinfo(content);
            if (!facts)
                continue;
            const OrvFolder *folder = model.project().find(facts->rootitem.toStdString());
            if (!folder)
                return fail(QStringLiteral("window \"%1\" shows folder %2, which is gone")
                                .arg(sub->windowTitle(), facts->rootitem));
            if (auto *sheet = qobject_cast<ORVTableWidget *>(content)) {
                bool found = false;
                for (const auto &[name, book] : folder->Table)
                    found = found || book.get() == sheet->data;
                if (!found)
                    return fail(
                        QStringLiteral("sheet window \"%1\" shows a workbook of no item of %2")
                            .arg(sub->windowTitle(), facts->rootitem));
            }
            const void *viewed = nullptr;
            if (auto *trace = qobject_cast<Traceviewer *>(content); trace && trace->model)
                viewed = trace->model->model.get();
            if (auto *spe = qobject_cast<Spectraview *>(content); spe && spe->model)
                viewed = spe->model->model.get();
            if (viewed) {
                bool found = false;
                for (const auto &[name, item] : folder->Data)
                    found =
                        found || std::visit([](const auto &p) -> const void * { return p.get(); },
                                            item) == viewed;
                if (!found)
                    return fail(QStringLiteral("viewer \"%1\" shows data of no item of %2")
                                    .arg(sub->windowTitle(), facts->rootitem));
            }
            if (auto *fig = qobject_cast<visualization::Fig2DCore *>(content)) {
                bool found = false;
                for (const auto &[name, item] : folder->Figure)
                    found = found || item.widgetID == fig || item.formID == sub;
                if (!found)
                    return fail(QStringLiteral("figure window \"%1\" belongs to no item of %2")
                                    .arg(sub->windowTitle(), facts->rootitem));
            }
        }
        // The event loop answers.
        bool answered = false;
        QMetaObject::invokeMethod(
            this, [&answered] { answered = true; }, Qt::QueuedConnection);
        QElapsedTimer t;
        t.start();
        while (!answered && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!answered)
            return fail(QStringLiteral("the event loop did not answer within 5 s"));
        return true;
    }

public:
    void watchFailures()
    {
        // Every figure file of the run is one the program reads (a fixture, or one it saved):
        // a figure that does not load is a fault, though the program only reports it.
        s_loadErrors = &m_failures;
        s_previousHandler = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
                if (type == QtCriticalMsg && s_loadErrors && text.endsWith("load error!"))
                    *s_loadErrors << QStringLiteral("a figure did not load: ") + text;
                if (s_previousHandler)
                    s_previousHandler(type, context, text);
            });
        setFailureHook([this](const QString &what, const QString &detail, bool refusal) {
            if (refusal) {
                // Bad input the monkey typed, named and refused: the program's answer to it.
                log(QStringLiteral("  refused %1: %2").arg(what, detail));
                ++m_refusals;
                return;
            }
            m_failures << QStringLiteral("%1: %2").arg(what, detail);
            log(QStringLiteral("  FAILURE %1: %2").arg(what, detail));
        });
    }
    void stallFailed(const QString &why)
    {
        if (m_stallFailure.isEmpty())
            m_stallFailure = why;
    }
    MonkeyAsker &asker() { return m_asker; }

private:
    Rng m_rng, m_dialogRng, m_plotRng;
    QString m_folder;
    MonkeyAsker m_asker;
    std::unique_ptr<Orvane> m_window;
    QTimer *m_visitor = nullptr;
    bool m_inStep = false;
    bool m_answerPosted = false;
    QElapsedTimer m_stepClock;
    QHash<QDialog *, int> m_dialogVisits;
    QStringList m_events;
    QStringList m_failures;

public:
    // Ends watchFailures' watch of the log, before the monkey goes.
    static void unwatchLog()
    {
        qInstallMessageHandler(s_previousHandler);
        s_previousHandler = nullptr;
        s_loadErrors = nullptr;
    }

private:
    static inline QStringList *s_loadErrors = nullptr;
    static inline QtMessageHandler s_previousHandler = nullptr;
    QString m_stallFailure;
    int m_sent = 0;
    int m_index = 0;
    const bool m_trace = !qEnvironmentVariableIsEmpty("ORVANE_MONKEY_TRACE");

public:
    int m_refusals = 0;
};

QList<quint64> seedsFromEnvironment()
{
    const QString text = qEnvironmentVariable("ORVANE_MONKEY_SEEDS");
    if (text.isEmpty())
        return defaultSeeds;
    QList<quint64> out;
    for (const QString &s : text.split(',', Qt::SkipEmptyParts))
        out << s.trimmed().toULongLong();
    return out;
}

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

} // namespace

class MonkeyTest : public QObject {
    Q_OBJECT
public slots:
    // Links the windows open land here instead of in a browser.
    void openUrl(const QUrl &url)
    {
        std::fprintf(stderr, "monkey: link %s\n", qPrintable(url.toString()));
    }

private slots:
    void initTestCase();
    void randomUse_data();
    void randomUse();
    void cleanupTestCase();

private:
    QTemporaryDir m_dir;
    QStringList m_files;
    QString m_recording;
    QString m_spectrum;
    QElapsedTimer m_clock;
    qint64 m_budgetMs = 0;
    int m_seedsLeft = 0;
    int m_totalEvents = 0, m_seedsRun = 0;
    std::vector<std::pair<quint64, Stall>> m_stalls;
};

void MonkeyTest::initTestCase()
{
    for (const char *scheme : {"http", "https", "file", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "openUrl");
    m_recording = QString(ORVANE_TEST_DATA_DIR) + "/fileio/abf/2018_12_09_pCLAMP11_0001.abf";
    // The files the file questions may name: copies of fixtures, and one text file of each
    // table form the program reads.
    const QString abf = m_dir.filePath("recording.abf");
    QVERIFY(QFile::copy(m_recording, abf));
    m_spectrum = QString(ORVANE_TEST_DATA_DIR) + "/widget/spectra/camera.spe";
    const QString spe = m_dir.filePath("camera.spe");
    QVERIFY(QFile::copy(m_spectrum, spe));
    const QString fig = m_dir.filePath("figure.orvfig");
    QVERIFY(QFile::copy(QString(ORVANE_TEST_DATA_DIR) + "/figure/seeds/ours.orvfig", fig));
    const QString project = m_dir.filePath("project.orv");
    QVERIFY(QFile::copy(QString(ORVANE_TEST_DATA_DIR) + "/project/seeds/orv/project.orv", project));
    QFile csv(m_dir.filePath("table.csv"));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write("a,b\n1,2\n3,4.5\n-1,nan\n");
    csv.close();
    m_files = {abf, spe, fig, project, csv.fileName()};
    // Thousands of events: the program's notes would bury the monkey's own lines.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    m_clock.start();
    m_budgetMs = qint64(envInt("ORVANE_MONKEY_SECONDS", 0) * 1000.0);
    m_seedsLeft = int(seedsFromEnvironment().size());
    std::signal(SIGSEGV, onFatalSignal);
    std::signal(SIGABRT, onFatalSignal);
    std::signal(SIGFPE, onFatalSignal);
}

void MonkeyTest::randomUse_data()
{
    QTest::addColumn<quint64>("seed");
    for (quint64 seed : seedsFromEnvironment())
        QTest::newRow(qPrintable(QString::number(seed))) << seed;
}

void MonkeyTest::randomUse()
{
    QFETCH(quint64, seed);
    const int events = envInt("ORVANE_MONKEY_EVENTS", 300);
    // With a time bound, each seed gets an equal share of what is left of it.
    const qint64 left = m_budgetMs - m_clock.elapsed();
    const qint64 share = std::max<qint64>(1000, left / std::max(1, m_seedsLeft--));
    const qint64 deadline = m_budgetMs > 0 ? m_clock.elapsed() + share : -1;

    // Each seed starts from the window settings of a first start (language, geometry), so
    // that it replays alone as it ran among others.
    QFile::remove(Orvane::uiconfigPath());
    // The same path for the same seed: paths shown in the windows take the same room.
    const QString folder = m_dir.filePath(QStringLiteral("seed%1").arg(seed));
    QVERIFY(QDir().mkpath(folder));
    Monkey monkey(seed, folder, m_files);
    setAsker(&monkey.asker());
    StallWatchdog watchdog;
    monkey.watchdog = &watchdog;
    watchdog.onStall = [&](const Stall &s) {
        m_stalls.emplace_back(seed, s);
        if (stallsFail && s.cpuSeconds > stallBudget)
            monkey.stallFailed(QStringLiteral("the GUI thread worked past %1 s: %2")
                                   .arg(stallBudget)
                                   .arg(s.describe()));
        else if (stallsFail && s.seconds > stallWaitLimit)
            monkey.stallFailed(QStringLiteral("the GUI thread waited past %1 s: %2")
                                   .arg(stallWaitLimit)
                                   .arg(s.describe()));
    };
    if (deadline < 0)
        std::fprintf(stderr, "monkey: seed %llu, %d events\n", (unsigned long long)seed, events);
    else
        std::fprintf(stderr, "monkey: seed %llu, up to %d events in %lld s\n",
                     (unsigned long long)seed, events, (long long)share / 1000);
    monkey.build(m_recording, m_spectrum);
    monkey.watchFailures();
    watchdog.setHangHandler(
        std::chrono::milliseconds(qint64(30000 * slowdown)), [](const Stall &s) {
            std::fprintf(stderr, "monkey: the GUI thread hangs: %s\n", qPrintable(s.describe()));
            for (const QString &frame : s.stack)
                std::fprintf(stderr, "      %s\n", qPrintable(frame));
            writeRecent();
            std::abort();
        });
    watchdog.start();
    const bool ok = monkey.run(events, m_clock, deadline);
    watchdog.stop();
    setFailureHook(nullptr);
    Monkey::unwatchLog();
    m_totalEvents += monkey.eventsSent();
    ++m_seedsRun;
    std::fprintf(stderr, "monkey: seed %llu sent %d events\n", (unsigned long long)seed,
                 monkey.eventsSent());
    if (!qEnvironmentVariableIsEmpty("ORVANE_MONKEY_LOG"))
        for (const QString &e : monkey.events())
            std::fprintf(stderr, "%s\n", qPrintable(e));
    if (!ok) {
        writeRecent();
        setAsker(nullptr);
        QFAIL(qPrintable(
            QStringLiteral("seed %1, event %2: %3 (replay: scripts/monkey --seed %1 --events %2)")
                .arg(seed)
                .arg(monkey.eventsSent())
                .arg(monkey.failure)));
    }

    // With ORVANE_MONKEY_SHOTS=<folder>, the windows as the monkey left them, to be looked at.
    if (const QString shots = qEnvironmentVariable("ORVANE_MONKEY_SHOTS"); !shots.isEmpty())
        monkey.window()->grab().save(QStringLiteral("%1/seed%2.png").arg(shots).arg(seed));

    // The project as the monkey left it is saved and loads back equal.
    test::ScriptedAsker plain;
    plain.saveName = folder + QStringLiteral("/final.orv");
    setAsker(&plain);
    Orvane *w = monkey.window();
    const QStringList before = projectContent(w->model());
    QVERIFY2(
        w->saveproject(true),
        qPrintable(
            QStringLiteral("seed %1: save failed: %2").arg(seed).arg(plain.asked.join(" / "))));
    // A worker of an open viewer may deliver its figure while the save runs: the file then
    // holds the project as it was just before or just after the save.
    const QStringList savedAfter = projectContent(w->model());
    {
        Orvane again(false);
        // Read-only: the monkey's window still holds the file it saved.
        plain.answers = {QMessageBox::Yes};
        again.loadproject(plain.saveName);
        QStringList after = projectContent(again.model());
        // A load keeps the empty default folder before the file's own: a project saved
        // without "Folder1" comes back with an empty one first.
        const QString defaultFolder = QStringLiteral("folder Folder1");
        if (!before.contains(defaultFolder) && !after.isEmpty() && after.front() == defaultFolder &&
            (after.size() == 1 || after.at(1).startsWith(QLatin1String("folder "))))
            after.removeFirst();
        // The project file keeps a part's items in name order, not in the order shown (an
        // item renamed past another comes back in another place): told, not failed, until
        // the file keeps the order.
        auto sorted = [](QStringList l) {
            l.sort();
            return l;
        };
        const bool same = after == before || after == savedAfter;
        if (!same && sorted(after) == sorted(before))
            std::fprintf(stderr, "monkey: seed %llu: the saved project reorders items\n",
                         (unsigned long long)seed);
        else if (!same) {
            writeRecent();
            setAsker(nullptr);
            QFAIL(
                qPrintable(QStringLiteral("seed %1: the saved project loads back as\n%2\ninstead "
                                          "of\n%3\nasked while saving and loading: %4")
                               .arg(seed)
                               .arg(after.join('\n'), before.join('\n'), plain.asked.join(" / "))));
        }
        again.removeallsubwindows();
    }
    w->removeallsubwindows();
    setAsker(nullptr);
}

void MonkeyTest::cleanupTestCase()
{
    for (const char *scheme : {"http", "https", "file", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    std::sort(m_stalls.begin(), m_stalls.end(),
              [](const auto &a, const auto &b) { return a.second.seconds > b.second.seconds; });
    std::fprintf(stderr, "monkey: %d events over %d seeds; %zu stalls past 250 ms\n", m_totalEvents,
                 m_seedsRun, m_stalls.size());
    for (const auto &[seed, s] : m_stalls) {
        std::fprintf(stderr, "  seed %llu: %s\n", (unsigned long long)seed,
                     qPrintable(s.describe()));
        for (int i = 0; i < std::min<int>(12, int(s.stack.size())); ++i)
            std::fprintf(stderr, "      %s\n", qPrintable(s.stack[i]));
    }
}

int main(int argc, char **argv)
{
    return orvane::test::runInTemporaryHome<MonkeyTest>(argc, argv);
}

#include "monkey_test.moc"
