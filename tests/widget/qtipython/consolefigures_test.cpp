// Figures across the main window's console: getfig rebuilds a figure item as a matplotlib
// figure in the kernel, addfig brings a matplotlib figure back as a new figure item, and
// both refuse clearly what they cannot do.
#include "apps/visualization/orvfig/artist/orvfigtext.h"
#include "apps/visualization/orvfig/artist/orvheatmap.h"
#include "apps/visualization/orvfig/artist/orvhistpatch.h"
#include "apps/visualization/orvfig/artist/orvinfline.h"
#include "apps/visualization/orvfig/artist/orvinfspan.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/orvscatter.h"
#include "apps/visualization/orvfig/artist/orvtextnote.h"
#include "apps/visualization/orvfig/base/figurecore.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/figure.h"
#include "orvanegui.h"
#include "utils/orvbase/orvmodel.h"
#include "widget/divizadeduvovur/consolepanel.h"

#include "consoletestsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

using namespace orvane;
using namespace orvane::visualization;
using orvane::console::testing::waitUntil;

namespace {

Value textValue(const std::string &text, double x, double y)
{
    return Value(ValueDict{
        {"text", text},
        {"xy", Value::tuple({x, y})},
        {"xytext", Value::tuple({x + 0.5, y + 0.5})},
        {"color", "#ff0000ff"},
        {"fontdict",
         Value(ValueDict{
             {"family", "DejaVu Sans"}, {"style", "normal"}, {"weight", "bold"}, {"size", 12}})},
        {"rotation", 0},
        {"ha", "left"},
        {"va", "center"},
        {"arrowprops", Value(ValueDict{{"facecolor", "#000000ff"},
                                       {"edgecolor", "#ff0000ff"},
                                       {"arrowstyle", "->"},
                                       {"connectionstyle", "arc3"},
                                       {"shrinkA", 5},
                                       {"shrinkB", 5}})}});
}

// One figure holding every artist kind the figure core draws: a line, a histogram, a scatter,
// reference lines and a span, a note and a heat map on a second axes, a free figure text; the
// first axes has labels, limits and a log scale on y.
void writeEveryKind(const std::string &path)
{
    plot::Figure figure;
    Figurestore store(&figure);
    store.gs = figure.add_gridspec(1, 2);
    plot::Axes *ax = figure.add_subplot(store.gs->cell(0, 0));
    plot::Axes *ax1 = figure.add_subplot(store.gs->cell(0, 1));
    store.addaxs(ax, "ax0", {},
                 Value(ValueDict{{"row", Value::tuple({0, 0})}, {"col", Value::tuple({0, 0})}}));
    store.addaxs(ax1, "ax1", {},
                 Value(ValueDict{{"row", Value::tuple({0, 0})}, {"col", Value::tuple({1, 1})}}));
    auto reg = [&](const std::string &axname, std::shared_ptr<FigArtist> w) {
        w->create();
        store.addartist(axname, w->name, w);
    };
    reg("ax0", std::make_shared<OrvLine2d>(
                   "line0", std::make_shared<XYData>(XYData{{1, 2, 3}, {10, 100, 1000}}), ax));
    reg("ax0", std::make_shared<OrvHistPatch>(
                   "hist0", std::make_shared<HistData>(HistData{{1, 2, 2, 3, 3, 3}, {}}), ax));
    reg("ax0", std::make_shared<OrvScatter>(
                   "sc0", std::make_shared<XYData>(XYData{{1.5, 2.5}, {20, 200}}), ax));
    reg("ax0",
        std::make_shared<OrvInfLine>(
            "infline1", ax,
            Value(ValueDict{{"linetype", "VLine"}, {"pos", 2.0}, {"min", 0.0}, {"max", 1.0}})));
    reg("ax0",
        std::make_shared<OrvInfSpan>(
            "infspan1", ax,
            Value(ValueDict{
                {"spantype", "vspan"}, {"xmin", 1.2}, {"xmax", 1.8}, {"ymin", 0}, {"ymax", 1}})));
    reg("ax0",
        std::make_shared<OrvTextNote>("note0", ax,
                                      Value(ValueDict{{"model", "annotation"},
                                                      {"eventsite", Value::list({2.0, 50.0})},
                                                      {"value", textValue("peak", 2.0, 50.0)}})));
    const std::vector<double> z{1, 2, 3, 4, 5, 6};
    auto block = std::make_shared<frame::Frame>(frame::Frame::fromMatrix(z, 2, 3));
    reg("ax1", std::make_shared<OrvHeatmap>("qm1", block, ax1));
    ax->set_xlabel("Time (s)");
    ax->set_ylabel("Current (pA)");
    ax->set_title("every kind");
    ax->set_yscale(plot::ScaleSpec{"log"});
    ax->set_xlim(0.5, 3.5);
    ax->set_ylim(5.0, 2000.0);
    store.get_axparm("ax0");
    store.get_axparm("ax1");
    auto text = std::make_shared<OrvFigText>(
        "text1", &figure,
        Value(ValueDict{{"model", "text"},
                        {"eventsite", Value::list({0.5, 0.5})},
                        {"value", textValue("free text", 0.1, 0.95)}}));
    text->plot();
    store.text.set("text1", text);
    store.getfigureparm();
    writeOrvfig(path, "1.0", "all", [&](h5::HDFStore &hf, h5::Group &g) {
        getsavefigIO(hf, g, store, "customplot", Value(ValueDict{{"itemname", "all"}}));
    });
}

bool run(console::RichJupyterWidget &w, const QString &code)
{
    bool done = false;
    auto c =
        QObject::connect(&w, &console::RichJupyterWidget::executed, [&](bool) { done = true; });
    w.execute(code, false);
    bool ok = waitUntil([&] { return done; }, 60000);
    QObject::disconnect(c);
    return ok;
}

// "axes: kind kind ..." for each axes of a figure item, as its window writes it.
std::vector<std::string> kindsOf(gui::Orvane &window, const std::string &name, const QString &dir)
{
    OrvFigureWindow *w = window.model().getFigureItem("Folder1", name).window();
    if (!w)
        return {};
    const std::string path =
        QDir(dir).filePath(QString::fromStdString(name) + ".orvfig").toStdString();
    w->exportorvfig(path);
    h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
    const auto groups = figureGroups(hf);
    const figfile::FigureRecord rec = figfile::readFigureRecord(groups.at(0).second);
    std::vector<std::string> out;
    for (const figfile::AxesRecord &a : rec.axes) {
        std::string line = a.name + ":";
        const h5::Group ag = figfile::childGroup(groups.at(0).second, a.name);
        for (const std::string &art : a.artistlist)
            line += " " + figfile::artistType(ag, art);
        out.push_back(line);
    }
    out.push_back("texts: " + std::to_string(rec.figtext.size()));
    return out;
}

} // namespace

TEST(ConsoleFigures, crossBothWaysAndRefuseClearly)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("all.orvfig");
    writeEveryKind(source.toStdString());
    gui::Orvane window(false);
    window.importORVfig(source);
    ASSERT_TRUE(window.model().project().at("Folder1").Figure.contains("all"));
    window.startipythgon();
    auto *console = qobject_cast<consolepanel::ConsoleWidget *>(window.ipythonqt.data());
    ASSERT_TRUE(console);
    ASSERT_TRUE(
        waitUntil([&] { return !console->isExecuting() && console->executionCount() == 1; }));
    auto shown = [&] { return console->control()->document()->toPlainText().toStdString(); };

    // Every kind comes back as its matplotlib artist, with labels, limits and scales.
    const QString png = dir.filePath("shown.png");
    ASSERT_TRUE(
        run(*console, "f = getfig('Folder1,Figure,all'); print('KINDS', [(a.get_label(), "
                      "len(a.lines), len(a.collections), len(a.patches), len(a.texts), "
                      "a.get_yscale(), a.get_xlabel(), a.get_ylabel(), tuple(a.get_ylim())) "
                      "for a in f.axes], [t.get_text() for t in f.texts]); f.savefig('" +
                          png + "')"));
    EXPECT_NE(shown().find("KINDS [('ax0', 2, 1, 4, 1, 'log', 'Time (s)', 'Current (pA)', (5.0, "
                           "2000.0)), ('ax1', 0, 1, 0, 0, 'linear', '', ''"),
              std::string::npos)
        << shown();
    EXPECT_NE(shown().find("['free text']"), std::string::npos);
    EXPECT_TRUE(QFileInfo(png).size() > 0);

    // ... and goes back as a new figure item holding the same kinds.
    ASSERT_TRUE(run(*console, "addfig(f, 'back')"));
    EXPECT_NE(shown().find("addfig: added the figure back"), std::string::npos) << shown();
    EXPECT_EQ(kindsOf(window, "back", dir.path()),
              (std::vector<std::string>{"ax0: Line2d InfLine scatter histpatch InfSpan TextNote",
                                        "ax1: heatmesh", "texts: 1"}));
    EXPECT_TRUE(window.unsaved);

    // A figure drawn in the console: what has no counterpart is named, the rest crosses.
    ASSERT_TRUE(run(*console,
                    "import matplotlib; matplotlib.use('agg'); import matplotlib.pyplot as plt\n"
                    "g, ax = plt.subplots(); ax.plot([0, 1], [1, 0], label='a'); "
                    "ax.hist([1, 2, 2, 3]); ax.imshow([[1, 2], [3, 4]]); "
                    "ax.fill_between([0, 1], [0, 1]); ax.set_xscale('log'); ax.legend(); "
                    "ax.set_title('drawn here'); addfig(g, 'drawn')"));
    EXPECT_NE(shown().find("these parts could not cross:"), std::string::npos) << shown();
    EXPECT_NE(shown().find("ax0: a PolyCollection"), std::string::npos) << shown();
    EXPECT_NE(shown().find("ax0: the extent of an image"), std::string::npos) << shown();
    EXPECT_EQ(kindsOf(window, "drawn", dir.path()),
              (std::vector<std::string>{"ax0: Line2d heatmesh histpatch", "texts: 0"}));

    if (const QByteArray out = qgetenv("ORVANE_SCREENSHOT_DIR"); !out.isEmpty())
        for (const char *name : {"all", "back", "drawn"})
            if (auto *w = qobject_cast<QWidget *>(
                    window.model().getFigureItem("Folder1", name).widgetID.data()))
                w->grab().save(QString(out) + "/figure_" + name + ".png");

    // Refusals name what they refuse and change nothing.
    const size_t figures = window.model().project().at("Folder1").Figure.size();
    ASSERT_TRUE(run(*console, "getfig('Folder1,Figure,missing')"));
    EXPECT_NE(shown().find("getfig: there is no figure missing in the folder Folder1"),
              std::string::npos)
        << shown();
    ASSERT_TRUE(run(*console, "addfig(42)"));
    EXPECT_NE(shown().find("addfig: a figure cannot be handed from the console unless"),
              std::string::npos);
    // A file that does not load: the kernel's reader and the workbench both say so.
    const QString bad = dir.filePath("bad.orvfig");
    ASSERT_TRUE(run(*console, "import sys; open('" + bad +
                                  "', 'w').write('not a figure'); "
                                  "sys.modules['_orvane_console'].figures.load('" +
                                  bad + "')"));
    EXPECT_NE(shown().find("FigureFileError: " + bad.toStdString() + ": not a figure file"),
              std::string::npos)
        << shown();
    ASSERT_TRUE(run(*console, "import glob, os; m = sys.modules['_orvane_console']; "
                              "good = m.figures.save; m.figures.save = lambda fig, path, name: "
                              "(open(path, 'w').write('junk'), [])[1]; addfig(f, 'damaged')"));
    EXPECT_NE(shown().find("RuntimeError"), std::string::npos);
    EXPECT_EQ(window.model().project().at("Folder1").Figure.size(), figures);
    ASSERT_TRUE(run(*console, "m.figures.save = good; "
                              "print('LEFT', glob.glob(os.path.join(m.runtime, '*.orvfig*')))"));
    EXPECT_NE(shown().find("LEFT []"), std::string::npos) << shown();

    window.closeipython();
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home; // the window's settings files are the test's own
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
