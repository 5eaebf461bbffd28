// Every figure type the catalog can make: drawn through the figure entry, saved as a figure
// file, reopened by the loader the main window uses, with its type, axes, artists and canvas
// as they were; a stored type the catalog lacks is refused by name. "Figure Options" applies on
// every type, drawn or reopened, also after the figure changed under the open dialog.
#include "apps/visualization/figurecatalog.h"
#include "apps/visualization/figureeditwidget/artistsetter/snsdispprefs.h"
#include "apps/visualization/figureeditwidget/mplpropeditor/figpropeditor.h"
#include "apps/visualization/figureentry.h"
#include "apps/visualization/figureinputs.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "apps/visualization/plotterprotocol.h"
#include "apps/visualization/snsfig/figbase/statfigurecore.h"
#include "apps/visualization/snsfig/ploter/snsdischart.h"
#include "apps/visualization/specialfig/userlayoutfigure.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "widget/basewidget/asker.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>

using namespace orvane;
using namespace orvane::visualization;

// QTest::addColumn and QFETCH need std::string to be a known metatype. The macro has to stand at
// global scope, outside the namespaces.
Q_DECLARE_METATYPE(std::string)

namespace {

using namespace figureinputs;

// Owns a window for the length of a test. A destructor's body runs before the members are
// destroyed, so the flag is set while the window still exists, also when a failed check returns
// early or an exception passes through. An empty holder does nothing.
struct Closing {
    std::unique_ptr<OrvPlotter> win;
    ~Closing()
    {
        if (win)
            win->closewithoutconfirm = true;
    }
};

// What a reopened figure must give back: type, axes, each axes' artists with their kinds and
// settings, the canvas settings.
Value shape(OrvPlotter &w)
{
    // Collects everything into nested dicts, so two figures can be compared with one == and
    // leafDifferences can name the path of whatever differs.
    Figurestore &s = *w.setupio;
    ValueDict axes;
    for (const auto &name : s.axs.keys()) {
        ValueDict artists;
        for (const std::string &a : s.ax_artistlist(name)) {
            const auto artist = s.getartist(name, a);
            // The kind is kept beside the settings, so an artist that came back as another kind
            // with equal settings still counts as a difference.
            artists.set(a, ValueDict{{"kind", artist->artisttype()}, {"parm", artist->plotparm()}});
        }
        axes.set(name, artists);
    }
    return ValueDict{
        {"figtype", w.tag.at("figtype")}, {"axes", axes}, {"figprops", s.getfigureparm()}};
}

// The figure as the window draws it: laid out by its own pass, then rendered.
QImage drawing(OrvPlotter &w)
{
    // The layout pass changes the figure, so call this before taking settings that are to be
    // compared later. The image is rendered at the figure's own dpi and brought to one pixel
    // format, which makes pixel values comparable between two windows.
    plot::Figure &fig = *w.setupio->fig;
    fig.execute_layout();
    return plot::renderFigure(fig, fig.get_dpi()).convertToFormat(QImage::Format_ARGB32);
}

// The figure as it stands, without a layout pass.
QImage rendered(OrvPlotter &w)
{
    // Used right after saving: a layout pass here could put axes back in place and so hide that
    // the save had moved them.
    const plot::Figure &fig = *w.setupio->fig;
    return plot::renderFigure(fig, fig.get_dpi()).convertToFormat(QImage::Format_ARGB32);
}

// Images of different size cannot be compared point by point, so the whole area of the first is
// reported: a 640 x 480 image against any other size gives 307200.
long changedPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return long(a.width()) * a.height();
    long n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// The leaves where two settings trees differ, "path: a vs b" a line.
void leafDifferences(const Value &a, const Value &b, const std::string &path, std::string &out)
{
    // Recurses only while both sides are dicts. With a = {x: 1, y: {z: 2}} and b = {y: {z: 3}, w:
    // 0} it writes "/x: only in the first", "/y/z: 2 vs 3" and "/w: only in the second". The keys
    // that only b has need the second loop, because the first one walks the keys of a.
    if (a.isDict() && b.isDict()) {
        for (const auto &[k, v] : a.dict()) {
            const Value *w = b.dict().find(k);
            if (!w)
                out += path + "/" + k + ": only in the first\n";
            else
                leafDifferences(v, *w, path + "/" + k, out);
        }
        for (const auto &[k, v] : b.dict())
            if (!a.dict().contains(k))
                out += path + "/" + k + ": only in the second\n";
    } else if (!(a == b)) {
        // Lists count as leaves, so one changed element prints both lists whole. A dict against a
        // non-dict ends up here too.
        out += path + ": " + a.repr() + " vs " + b.repr() + "\n";
    }
}

// Returns a QByteArray because that converts to the const char * which QVERIFY2 takes as its
// message. Values that are not both dicts have no paths to name, so both are printed in full.
QByteArray differences(const Value &a, const Value &b)
{
    if (a.isDict() && b.isDict()) {
        std::string out;
        leafDifferences(a, b, "", out);
        return QByteArray::fromStdString(out);
    }
    return QByteArray::fromStdString(a.repr() + "\n  vs\n" + b.repr());
}

std::unique_ptr<OrvPlotter> reopen(const std::string &path)
{
    // Expects exactly one figure in the file and throws with the count otherwise. Exceptions from
    // the loader pass through to the caller, which unknownStoredTypeIsNamed relies on. The store
    // is a local and goes when this returns, while the window lives on in the caller's hands.
    h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
    const auto groups = figureGroups(hf);
    if (groups.size() != 1)
        throw std::runtime_error(path + ": " + std::to_string(groups.size()) + " figures");
    return std::unique_ptr<OrvPlotter>(openStoredFigure(hf, groups.front().second));
}

// Opens "Figure Options" twice, building every page, and presses OK; before the second OK the
// figure changes as `change` says. The failures that reached the barrier (refusals naming
// what went are the answer to a change).
QStringList optionsFailures(OrvPlotter &w, const QString &change)
{
    QStringList failures;
    // The hook is global and holds a reference to the local list, so it has to be taken out again
    // before this function returns.
    gui::setFailureHook([&](const QString &what, const QString &detail, bool refusal) {
        if (!refusal)
            failures << what + ": " + detail;
    });
    Figurestore &s = *w.setupio;
    // The first round applies the dialog to the figure as it came; the second opens it on a figure
    // that has already been through one OK, and only then makes the change.
    for (int round = 0; round < 2; ++round) {
        w.openParmSetDialog();
        // Every page built and read back, as a user stepping through the tree would.
        for (const auto &axname : s.axs.keys()) {
            // A node is named by its axes alone, or by "axes/artist" for an artist's page. An
            // exception from an axes page is not caught, since only artists may lack a page.
            w.parmsetdialog->showNode(axname);
            for (const std::string &a : s.ax_artistlist(axname))
                try {
                    w.parmsetdialog->showNode(axname + "/" + a);
                } catch (const std::out_of_range &) {
                    // A kind without a page of its own.
                }
        }
        // The change comes after the pages were built, so the dialog still holds pages for things
        // that are now gone, or lacks one for what was added. "none" and "reopened" match no
        // branch below and leave the figure alone.
        if (round == 1) {
            const std::string first = s.axs.keys().front();
            // A figure with a single axes keeps it, and the round then runs like "none". Otherwise
            // the last axes goes.
            if (change == "axes deleted" && s.axs.size() > 1)
                s.deleteaxes(s.axs.keys().back());
            // Takes the first artist of the first axes, which may leave that axes empty.
            if (change == "artist deleted" && !s.ax_artistlist(first).empty())
                s.deleteartist(first, s.ax_artistlist(first).front());
            // A twin is added only to an axes of type "default" that has none yet: for a first
            // axes "ax0" the name looked for is "ax0_twinx". For other figures this round runs
            // unchanged.
            if (change == "twin added" && s.axs.at(first).axtype == "default" &&
                !s.axs.contains(first + "_twinx"))
                s.add_twinax(first, "x");
        }
        // accept() is what the OK button triggers. The event loop is then run once, so that work
        // queued by the dialog is done while the hook still listens.
        w.parmsetdialog->accept();
        QCoreApplication::processEvents();
    }
    gui::setFailureHook(nullptr);
    return failures;
}

} // namespace

// Qt Test runs the private slots in order of declaration, initTestCase first and cleanupTestCase
// last, and calls a slot with the suffix _data to get the rows for the slot it is named after. The
// askers and the temporary folder are shared by all the slots, so file names must differ between
// tests and the scripted answers have to be refilled before a draw that needs them.
class FigureTypesTest : public QObject {
    Q_OBJECT
    figureinputs::DefaultAsker asker;
    ScriptedDrawAsker drawAsker;
    // Refers to drawAsker and is declared after it, so that it is destroyed first.
    std::unique_ptr<DrawAskerScope> drawScope;
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        // The askers go in before anything is drawn, since a figure may ask while it draws. The
        // catalog has to be filled here as well, because the _data slots build their rows by
        // walking it.
        gui::setAsker(&asker);
        drawScope = std::make_unique<DrawAskerScope>(drawAsker);
        figureinputs::answerCustomLayout();
        provideBuiltFigures();
    }
    void cleanupTestCase()
    {
        // Undoes the two global settings while the members they refer to still exist.
        drawScope.reset();
        gui::setAsker(nullptr);
    }

    // The type table: each family registers its own rows, and together they are these 44,
    // each once; the menu types without a class stay unknown.
    void theCatalogHoldsTheTypeTable()
    {
        // Each row gives the figure type, the class name and the module. The four bar types share
        // one class and one module, so only the first column is unique.
        const char *const table[][3] = {
            {"Linechart1ax", "Linechart", "linechart"},
            {"LineYoffset", "LineYoffsetplot", "lineoffsetstack"},
            {"2DScattering1ax", "Scattering", "scatterchart"},
            {"ConfidenceEllipse", "Confidenceellipsechart", "ellipsechart"},
            {"1DHist", "Histchart", "histchart"},
            {"1DHistweighted", "Histchartweighted", "histchartweighted"},
            {"Stackchart", "Stackchart", "stackchart"},
            {"Stemchart1ax", "Stemchart", "stemchart"},
            {"Pie", "Piechart", "piechart"},
            {"BarPlot1ax", "Barplot", "barhchart"},
            {"Barhchart1ax", "Barplot", "barhchart"},
            {"Barstackchart1ax", "Barplot", "barhchart"},
            {"Barhstackchart1ax", "Barplot", "barhchart"},
            {"Scatteringkde", "Scatteringkde", "scatterchartkde"},
            {"Lineerrorband1ax", "Lineerrorband", "lineerrorband"},
            {"Linetwinxy", "Linetwinxy", "linetwinaxes"},
            {"Linesharedx", "Linesharedx", "linesharedx"},
            {"Linehistcombo", "Linehistcombo", "linehistcombo"},
            {"Scattermargins", "Scattermargins", "scattermargins"},
            {"Scatternlabel", "ScatterNlabel", "scatterlabelled"},
            {"Framedhist", "Framedhist", "framedhist"},
            {"Hist2d", "Hist2dchart", "hist2dchart"},
            {"Histfitline1ax", "Histfitlinechart", "histfitlinechart"},
            {"Pcolormeshchart", "Pcolormeshchart", "pcolormeshchart"},
            {"Heatmap", "Heatmapchart", "heatmapchart"},
            {"Contourchart", "Contourchart", "contourchart"},
            {"Contourfillchart", "Contourfillchart", "contourfillchart"},
            {"Imshow", "Imshowchart", "imshowchart"},
            {"Violin", "Violinchart", "violinchart"},
            {"Box", "Boxchart", "boxchart"},
            {"Event", "Eventchart", "eventchart"},
            {"SNS_DIS", "Displot", "snsdischart"},
            {"SNS_PAIR", "Pairplot", "snspairchart"},
            {"SNS_Violin", "Snsviolinchart", "snsviolinchart"},
            {"SNS_regplot", "Snsregchart", "snsregchart"},
            {"Scatterkdehist", "Scatterkdehistchart", "scatterdensity"},
            {"Kdechart", "Kdechart", "kdechart"},
            {"TimeFreq", "Timefreqchart", "timefreqchart"},
            {"3DScattering", "Scattering3D", "scatter3dchart"},
            {"3DLine", "Line3D", "line3dchart"},
            {"Wireframe3D", "Wireframe3dchart", "wireframe3dchart"},
            {"Surface3D", "Surface3dchart", "surface3dchart"},
            {"nanoporeplot", "NanoporePlot", "poreinfofigure"},
            {"customplot", "CustomPlot", "userlayoutfigure"},
        };
        // Equal sizes, together with each of the distinct table types found exactly once below,
        // leave no room for an extra row in the catalog.
        QCOMPARE(figattrsnew().size(), std::size(table));
        for (const auto &row : table) {
            int found = 0;
            for (const FigureClass &c : figattrsnew())
                found += c.figtype == row[0];
            // Checked before figureClass() is called, because that throws for a type it does not
            // know; a missing or doubled type is thus reported by its name.
            QVERIFY2(found == 1, row[0]);
            const FigureClass &c = figureClass(row[0]);
            QCOMPARE(QString::fromStdString(c.className), QString::fromLatin1(row[1]));
            QCOMPARE(QString::fromStdString(c.module), QString::fromLatin1(row[2]));
        }
        // The menu types that have no class. Once one of them gets a class, it must leave this set
        // and enter the table above.
        const std::set<std::string> classless{"Linexyerror1ax", "psdplot", "Bar3D"};
        for (const auto *pool : {&fig2Dpool(), &fig3Dpool()})
            for (const FigureAction &a : *pool) {
                bool known = true;
                try {
                    // Called only to see whether it throws; the result is not used. When it does
                    // throw, the text has to contain the type's name.
                    figureClass(a.figtype);
                } catch (const std::out_of_range &e) {
                    known = false;
                    QVERIFY(std::string(e.what()).find(a.figtype) != std::string::npos);
                }
                // Exactly one of the two must hold: "Pie" is known and not in the set, "Bar3D" is
                // in the set and not known. A type that is both, or neither, fails.
                QVERIFY2(known != bool(classless.count(a.figtype)), a.figtype.c_str());
            }
    }

    // Window titles start with each type's figure label as its description gives it: the 3-D
    // line shares the 3-D scatter's, the wireframe the surface's, the heat map the colour
    // mesh's.
    void windowTitlesFollowTheFigureLabels()
    {
        // Inside this slot the name hides the labels() helper from figureinputs.
        const std::map<std::string, std::string> labels{
            {"Linechart1ax", "Linechart"},
            {"LineYoffset", "LineYoffset"},
            {"2DScattering1ax", "Scatter"},
            {"ConfidenceEllipse", "Correlation"},
            {"1DHist", "Hist"},
            {"1DHistweighted", "HistWeighted"},
            {"Stackchart", "Stackchart"},
            {"Stemchart1ax", "Stemchart"},
            {"Pie", "Piechart"},
            {"BarPlot1ax", "Barplot"},
            {"Barhchart1ax", "Barplot"},
            {"Barstackchart1ax", "Barplot"},
            {"Barhstackchart1ax", "Barplot"},
            {"Scatteringkde", "ScatterKDE"},
            {"Lineerrorband1ax", "Lineerrorband"},
            {"Linetwinxy", "LineTwin"},
            {"Linesharedx", "Linesharedx"},
            {"Linehistcombo", "Linehistcombo"},
            {"Scattermargins", "ScatterDist"},
            {"Scatternlabel", "ScatterN"},
            {"Framedhist", "Framedhist"},
            {"Hist2d", "Hist2d"},
            {"Histfitline1ax", "Histfit"},
            {"Pcolormeshchart", "colormesh"},
            {"Heatmap", "colormesh"},
            {"Contourchart", "contour"},
            {"Contourfillchart", "contourf"},
            {"Imshow", "imageshow"},
            {"Violin", "Violin"},
            {"Box", "Box"},
            {"Event", "Eventchart"},
            {"SNS_DIS", "displot"},
            {"SNS_PAIR", "pairplot"},
            {"SNS_Violin", "violinchart"},
            {"SNS_regplot", "Regplot"},
            {"Scatterkdehist", "ScatterDist"},
            {"Kdechart", "kdechart"},
            {"TimeFreq", "TimeFreq"},
            {"3DScattering", "Scatter3D"},
            {"3DLine", "Scatter3D"},
            {"Wireframe3D", "Surface3D"},
            {"Surface3D", "Surface3D"},
            {"nanoporeplot", "nanoporeinfo"},
            {"customplot", "customplot"},
        };
        int made = 0;
        for (const FigureClass &c : figattrsnew()) {
            // Asked of every catalog row, also those that cannot make a window, so a new type
            // needs a label here in any case.
            QVERIFY2(labels.count(c.figtype), c.figtype.c_str());
            if (!c.make)
                continue;
            std::unique_ptr<OrvPlotter> w(c.make());
            // Set at once after making the window, since the comparison below returns from the
            // slot when it fails and the window is then destroyed.
            w->closewithoutconfirm = true;
            QCOMPARE(QString::fromStdString(w->tag.at("figlabel").str()),
                     QString::fromStdString(labels.at(c.figtype)));
            ++made;
        }
        // Keeps the test from passing without having looked at anything, should the catalog rows
        // have no make function.
        QVERIFY(made > 30);
    }

    // The window a new figure of each plotter type opens as: its tag, key by key in order, and
    // its icon, as each type's description states them. The bar class's own type is
    // "Barhchart1ax" whatever row opens it, and it keeps no curve-fitting flag; the event
    // raster alone carries "readyediter".
    void everyPlotterWindowCarriesItsTagAndIcon()
    {
        // figtype finds the catalog row, while tagtype is what the window's tag must say; they
        // differ for three of the four bar rows. fit has a third state because a key that is
        // absent and one that is false give different tags.
        struct Row {
            const char *figtype, *icon, *tagtype;
            int fit; // 1 true, 0 false, -1 no key
            const char *figlabel;
            bool readyediter;
        };
        const Row rows[] = {
            {"Linechart1ax", "line", "Linechart1ax", 1, "Linechart", false},
            {"Lineerrorband1ax", "lineerror", "Lineerrorband1ax", 1, "Lineerrorband", false},
            {"Stemchart1ax", "stemchart", "Stemchart1ax", 1, "Stemchart", false},
            {"Stackchart", "stackchart", "Stackchart", 1, "Stackchart", false},
            {"Event", "eventchart", "Event", 0, "Eventchart", true},
            {"Linesharedx", "lineerror", "Linesharedx", 1, "Linesharedx", false},
            {"Linetwinxy", "lineerror", "Linetwinxy", 1, "LineTwin", false},
            {"Linehistcombo", "lineerror", "Linehistcombo", 1, "Linehistcombo", false},
            {"LineYoffset", "line", "LineYoffset", 0, "LineYoffset", false},
            {"TimeFreq", "hist2d", "TimeFreq", 0, "TimeFreq", false},
            {"1DHist", "histogram", "1DHist", 1, "Hist", false},
            {"1DHistweighted", "histogram", "1DHistweighted", 1, "HistWeighted", false},
            {"BarPlot1ax", "bar", "Barhchart1ax", -1, "Barplot", false},
            {"Barhchart1ax", "bar", "Barhchart1ax", -1, "Barplot", false},
            {"Barstackchart1ax", "bar", "Barhchart1ax", -1, "Barplot", false},
            {"Barhstackchart1ax", "bar", "Barhchart1ax", -1, "Barplot", false},
            {"Histfitline1ax", "bar", "Histfitline1ax", 1, "Histfit", false},
            {"Scattermargins", "schist", "Scattermargins", 0, "ScatterDist", false},
            {"Scatterkdehist", "schist", "Scatterkdehist", 0, "ScatterDist", false},
            {"Hist2d", "hist2d", "Hist2d", 0, "Hist2d", false},
            {"Framedhist", "hist2d", "Framedhist", 0, "Framedhist", false},
            {"Kdechart", "histogram", "Kdechart", 0, "kdechart", false},
            {"Violin", "histogram", "Violin", 0, "Violin", false},
            {"Box", "boxchart", "Box", 0, "Box", false},
            {"Pie", "Piechart", "Pie", 1, "Piechart", false},
            {"2DScattering1ax", "scatter", "2DScattering1ax", 0, "Scatter", false},
            {"Scatteringkde", "scdensity", "Scatteringkde", 0, "ScatterKDE", false},
            {"Scatternlabel", "sclabel", "Scatternlabel", 0, "ScatterN", false},
            {"ConfidenceEllipse", "corrplot", "ConfidenceEllipse", 0, "Correlation", false},
            {"Contourchart", "hist2d", "Contourchart", 0, "contour", false},
            {"Contourfillchart", "hist2d", "Contourfillchart", 0, "contourf", false},
            {"Imshow", "hist2d", "Imshow", 0, "imageshow", false},
            {"Pcolormeshchart", "hist2d", "Pcolormeshchart", 0, "colormesh", false},
            {"Heatmap", "hist2d", "Heatmap", 0, "colormesh", false},
            {"3DScattering", "scatter3d", "3DScattering", 0, "Scatter3D", false},
            {"3DLine", "scatter3d", "3DLine", 0, "Scatter3D", false},
            {"Surface3D", "surface3d", "Surface3D", 0, "Surface3D", false},
            {"Wireframe3D", "wireframe", "Wireframe3D", 0, "Surface3D", false},
            {"SNS_DIS", "line", "SNS_DIS", 0, "displot", false},
            {"SNS_PAIR", "line", "SNS_PAIR", 0, "pairplot", false},
            {"SNS_Violin", "line", "SNS_Violin", 0, "violinchart", false},
        };
        for (const Row &r : rows) {
            // The pointer is used after the loop, which depends on figattrsnew() handing out the
            // same lasting container each time.
            const FigureClass *c = nullptr;
            for (const FigureClass &k : figattrsnew())
                if (k.figtype == r.figtype)
                    c = &k;
            QVERIFY2(c && c->make, r.figtype);
            std::unique_ptr<OrvPlotter> w(c->make());
            w->closewithoutconfirm = true;
            // The keys are added in the order the tag must have, because the comparison below is
            // made on the printed text. For "Linechart1ax" that is widgettype, figtype,
            // fitenabled, figlabel; the bar rows skip fitenabled, and "Event" ends with one key
            // more.
            ValueDict want{{"widgettype", "figure"}, {"figtype", r.tagtype}};
            if (r.fit >= 0)
                want.set("fitenabled", r.fit == 1);
            want.set("figlabel", r.figlabel);
            // The row's flag only says that the key is present; its value in a new window is
            // false.
            if (r.readyediter)
                want.set("readyediter", false);
            QCOMPARE(QString::fromStdString(Value(w->tag).repr()),
                     QString::fromStdString(Value(want).repr()));
            QVERIFY2(w->info.empty(), r.figtype);
            const QString icon = QStringLiteral(":/blue/%1_blue.svg").arg(r.icon);
            // Checked first, because a missing resource would give an empty image and could match
            // a window that shows no icon either. The name "line" becomes ":/blue/line_blue.svg".
            QVERIFY2(QFile::exists(icon), qPrintable(icon));
            // Icons are compared by what they paint at 32 pixels, since two QIcon objects cannot
            // be compared directly.
            QVERIFY2(w->windowIcon().pixmap(32).toImage() == QIcon(icon).pixmap(32).toImage(),
                     qPrintable(QString(r.figtype) + " does not show " + icon));
        }
    }

    void everyCreatableTypeSavesAndReopens_data()
    {
        // One row per type that can make a window, so a failure names its type and the other types
        // still run.
        QTest::addColumn<std::string>("figtype");
        for (const FigureClass &c : figattrsnew())
            if (c.make)
                QTest::newRow(c.figtype.c_str()) << c.figtype;
    }
    void everyCreatableTypeSavesAndReopens()
    {
        QFETCH(std::string, figtype);
        const auto input = inputs().find(figtype);
        // Looked up with find() and not at(), so that a type without an input fails with a message
        // that says what to add, and not with a bare exception.
        QVERIFY2(input != inputs().end(),
                 ("no input for the figure type \"" + figtype + "\" in this test's table").c_str());
        // Must come before draw(), which is where the questions are asked.
        answer(drawAsker, figtype);
        Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, figtype);
        entry.loaddata(input->second());
        std::string message;
        // draw() hands back a success flag and a raw window pointer, and puts the reason for a
        // refusal into message. The Closing below takes over the window.
        auto [ok, drawn] = entry.draw(&message);
        QVERIFY2(ok, message.c_str());
        Closing made{std::unique_ptr<OrvPlotter>(drawn)};
        QVERIFY(!made.win->setupio->axs.keys().empty());
        const std::string path =
            dir.filePath(QString::fromStdString(figtype) + ".orvfig").toStdString();
        // Saving leaves the window's settings and drawing as they were, and the reopened
        // figure draws what the window drew. (A statistical window keeps its settings in its
        // own record, not in "figprops".)
        const bool statistical = dynamic_cast<Fig2DCoreSNS *>(made.win.get());
        // Image first, settings second: drawing() runs the layout pass, and what is noted down
        // next should describe the figure after it. All three are taken before the save, so the
        // save can be checked against them.
        const QImage drawnBefore = drawing(*made.win);
        const Value before = shape(*made.win);
        // A deep copy, so that a save which edits the nested settings in place cannot change the
        // copy along with them.
        const Value keptProps = Value(made.win->setupio->parm.at("figprops")).deepCopy();
        made.win->exportorvfig(path);
        QVERIFY2(made.win->setupio->parm.at("figprops") == keptProps,
                 differences(keptProps, made.win->setupio->parm.at("figprops")));
        QCOMPARE(changedPixels(drawnBefore, rendered(*made.win)), 0L);

        // Declared outside the try block, because the window is needed by the checks after it.
        Closing back;
        try {
            back.win = reopen(path);
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        QCOMPARE(back.win->tag.at("figtype"), Value(figtype));
        if (!statistical)
            QVERIFY2(back.win->setupio->parm.at("figprops") == keptProps,
                     differences(keptProps, back.win->setupio->parm.at("figprops")));
        // Here the layout pass is wanted: the new window has not been laid out by drawing() yet,
        // and its first drawing has to equal the one made before the save, pixel for pixel.
        QCOMPARE(changedPixels(drawnBefore, drawing(*back.win)), 0L);
        const Value after = shape(*back.win);
        QVERIFY2(after == before, differences(before, after));

        // Saved again from the reopened window, it reopens the same.
        const std::string again = path + ".again.orvfig";
        back.win->exportorvfig(again);
        Closing third{reopen(again)};
        QVERIFY2(shape(*third.win) == before, differences(before, shape(*third.win)));
    }

    void figureOptionsApply_data()
    {
        QTest::addColumn<std::string>("figtype");
        QTest::addColumn<QString>("change");
        // Every type is crossed with the five changes, giving row names such as "Pie twin added".
        // QTest stores a const char * as a QString, which fits the second column.
        for (const FigureClass &c : figattrsnew())
            if (c.make)
                for (const char *change :
                     {"none", "reopened", "axes deleted", "artist deleted", "twin added"})
                    QTest::newRow((c.figtype + " " + change).c_str()) << c.figtype << change;
    }
    // OK on "Figure Options" reaches the figure without a failure, with or without edits,
    // also when an axes or artist went, or a twin came, while the dialog was open.
    void figureOptionsApply()
    {
        QFETCH(std::string, figtype);
        QFETCH(QString, change);
        answer(drawAsker, figtype);
        Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, figtype);
        // at() throws for a type without an input; the save-and-reopen test gives the readable
        // message for that case.
        entry.loaddata(inputs().at(figtype)());
        std::string message;
        auto [ok, drawn] = entry.draw(&message);
        QVERIFY2(ok, message.c_str());
        Closing win{std::unique_ptr<OrvPlotter>(drawn)};
        if (change == "reopened") {
            const std::string path =
                dir.filePath(QString::fromStdString(figtype) + ".options.orvfig").toStdString();
            win.win->exportorvfig(path);
            // Set by hand because the assignment below destroys the drawn window directly;
            // ~Closing only reaches the window held at the end. The file is loaded before the old
            // window goes, so for a moment both exist.
            win.win->closewithoutconfirm = true;
            win.win = reopen(path);
        }
        // "reopened" is passed on as it is and changes nothing in the dialog rounds, so that row
        // tests a loaded figure without edits.
        const QStringList failures = optionsFailures(*win.win, change);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("\n")));
    }

    // A figure whose input lacks a role, or that has no input at all (no selection), says
    // which label to set, as a refusal.
    void lookupErrorsSayWhatToDo_data()
    {
        QTest::addColumn<std::string>("figtype");
        // An index into the array of inputs in the test slot; the rows here and the order there
        // have to change together.
        QTest::addColumn<int>("input");
        QTest::addColumn<QString>("message");
        // The message names the label twice, and one arg() call replaces both places.
        const QString labelled = "No selected column is labelled '%1'; set a "
                                 "column's label to '%1' with Set Label As";
        QTest::newRow("Scatter + Label without a label column")
            << std::string("Scatternlabel") << 0 << labelled.arg("label");
        QTest::newRow("HistogramWeighted without weights")
            << std::string("1DHistweighted") << 1 << labelled.arg("weights");
        QTest::newRow("Line 3D without Z") << std::string("3DLine") << 0 << labelled.arg("Z");
        QTest::newRow("columns without X and Y labels")
            << std::string("Linechart1ax") << 2 << labelled.arg("X");
        // Differs from the row above: an input with an empty set of roles is told which label is
        // missing, while a default PlotInput is told that nothing is selected.
        QTest::newRow("no selection")
            << std::string("Linechart1ax") << 3
            << "No column is selected; select the columns to plot and set a column's label to "
               "'X' with Set Label As";
    }
    void lookupErrorsSayWhatToDo()
    {
        QFETCH(std::string, figtype);
        QFETCH(int, input);
        QFETCH(QString, message);
        // By index: X and Y only, Y only, roles but none filled, and no input at all. The name
        // hides the inputs() table inside this slot.
        const PlotInput inputs[] = {
            PlotInput::fromRoles(
                {{"X", {column("t", {0, 1, 2, 3})}}, {"Y", {column("a", {3, 1, 2, 0})}}}),
            PlotInput::fromRoles({{"Y", {column("a", {1, 3, 2, 4, 3})}}}),
            PlotInput::fromRoles({}),
            PlotInput{},
        };
        answer(drawAsker, figtype);
        Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, figtype);
        entry.loaddata(inputs[input]);
        std::string got;
        auto [ok, drawn] = entry.draw(&got);
        // Takes the pointer before the checks, so a window that was drawn against expectation is
        // still owned when QVERIFY returns. With a null pointer it does nothing.
        Closing made{std::unique_ptr<OrvPlotter>(drawn)};
        QVERIFY(!ok);
        QCOMPARE(QString::fromStdString(got), message);
    }

    // The distribution dialog opens on the figure's own proposal: no y, hue, row or col
    // column ("y: no column ''" before).
    void distributionDialogTakesItsProposal()
    {
        // The window is used without being drawn: the data has to be set before prepareparm(),
        // which derives the settings that the dialog is then built from.
        Displot w;
        w.data = OrvArray::fromMatrix(std::vector<double>{1, 2, 3, 4}, 2, 2);
        w.prepareparm();
        SNSDISEditer dialog(w.displotsetting);
        // Read back without showing the dialog or touching a field, so this is what an immediate
        // OK would give.
        const ValueDict kw = dialog.readsetting();
        QCOMPARE(kw.at("x"), Value("col0"));
        // These have to be None and not an empty string, which would be taken as the name of a
        // column.
        for (const char *key : {"y", "hue", "row", "col"})
            QVERIFY2(kw.at(key).isNone(), key);
        w.closewithoutconfirm = true;
    }

    // A stored type no window class has is refused naming it, leaving no window behind.
    void unknownStoredTypeIsNamed()
    {
        Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, "Linechart1ax");
        entry.loaddata(xy());
        std::string message;
        auto [ok, drawn] = entry.draw(&message);
        QVERIFY2(ok, message.c_str());
        Closing made{std::unique_ptr<OrvPlotter>(drawn)};
        // Changed in the live window just before the save, so the file is complete and differs
        // from a good one only in its type.
        made.win->tag.set("figtype", "Line");
        const std::string path = dir.filePath("Line.orvfig").toStdString();
        made.win->exportorvfig(path);
        // Counted while the drawn window exists, so both counts include it and only a window left
        // by the failed load would change the number.
        const int windows = int(QApplication::topLevelWidgets().size());
        try {
            reopen(path);
            QFAIL("a figure of an unknown type opened");
        } catch (const std::out_of_range &e) {
            // The text is compared whole, so a change to the wording of the exception has to be
            // made here too.
            QCOMPARE(QString(e.what()), QString("KeyError: 'Line'"));
        }
        QCOMPARE(int(QApplication::topLevelWidgets().size()), windows);
    }

    // A file that stored its canvas as "autolayout" (as every file did before margins were
    // stored) opens laid out automatically.
    void autolayoutFileKeepsTheDefaultMargins()
    {
        answer(drawAsker, "Linesharedx");
        Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, "Linesharedx");
        entry.loaddata(xyerr());
        std::string message;
        auto [ok, drawn] = entry.draw(&message);
        QVERIFY2(ok, message.c_str());
        Closing made{std::unique_ptr<OrvPlotter>(drawn)};
        // This type draws its axes without a vertical gap. The test needs that zero, since it is
        // how margins taken from the file would be recognised at the end.
        QCOMPARE(made.win->setupio->fig->subplotpars().hspace, 0.0);
        // A reference into the live settings, so the edits below are what gets written. The
        // margins are merged in first and "autolayout" is added beside them; the file therefore
        // holds both, and the loader must let "autolayout" win.
        ValueDict &fp = made.win->setupio->parm.at("figprops").dict();
        fp.update(made.win->setupio->subplotsparm());
        fp.set("autolayout", true);
        const std::string path = dir.filePath("autolayout.orvfig").toStdString();
        // Written through writeOrvfig with its own callback and not through exportorvfig, so the
        // edited settings reach the file by getsavefigIO directly.
        writeOrvfig(path, ValueDict{{"version", "2.4.0"}}, "f",
                    [&](h5::HDFStore &hf, h5::Group &g) {
                        visualization::getsavefigIO(hf, g, *made.win->setupio, "Linesharedx",
                                                    Value(made.win->info));
                    });
        Closing back{reopen(path)};
        // "autolayout" lays the reopened figure out automatically: neither the stored zero
        // spacing nor the plot's defaults.
        const double hspace = back.win->setupio->fig->subplotpars().hspace;
        // Three outcomes are told apart: 0 would mean the stored margins were used, the
        // SubplotParams default that no layout ran, and any other positive value that the layout
        // chose the gap.
        QVERIFY2(hspace > 0 && hspace != plot::SubplotParams{}.hspace, QByteArray::number(hspace));
    }

    // The monkey's seed figure names an axes "ax/1": its artists' pages are found by their
    // axes, not by the text before the first '/'.
    void figureOptionsApplyOnSeedFiles()
    {
        for (const char *name : {"ours", "pandas"}) {
            Closing back{
                reopen(std::string(ORVANE_TEST_DATA_DIR) + "/figure/seeds/" + name + ".orvfig")};
            // "none" still opens every page and presses OK twice, which is enough to reach the
            // pages of an axes whose name contains a slash.
            const QStringList failures = optionsFailures(*back.win, "none");
            // The brackets make ": " join the QString first; each + then has a QString on one side
            // and not two character pointers.
            QVERIFY2(failures.isEmpty(), qPrintable(name + (": " + failures.join("\n"))));
            // With ORVANE_SHOTS=<folder>, the dialog on an artist of its last axes, to be
            // looked at.
            if (const QString out = qEnvironmentVariable("ORVANE_SHOTS"); !out.isEmpty()) {
                Figurestore &s = *back.win->setupio;
                back.win->openParmSetDialog();
                // The last axes is the one shown, and the loop stops at its first artist that has
                // a page; artists without one are passed over.
                const std::string axname = s.axs.keys().back();
                for (const std::string &a : s.ax_artistlist(axname))
                    try {
                        back.win->parmsetdialog->showNode(axname + "/" + a);
                        break;
                    } catch (const std::out_of_range &) {
                    }
                // Sized before the grab, so both pictures come out alike.
                back.win->parmsetdialog->resize(900, 600);
                QVERIFY(
                    back.win->parmsetdialog->grab().save(out + "/figure-options-" + name + ".png"));
                // Closes the dialog without applying it.
                back.win->parmsetdialog->reject();
            }
        }
    }

    // The seed figure files (the GUI monkey opens one) carry a type the catalog makes.
    void seedFigureFilesOpen()
    {
        for (const char *name : {"ours", "pandas"}) {
            Closing back{
                reopen(std::string(ORVANE_TEST_DATA_DIR) + "/figure/seeds/" + name + ".orvfig")};
            // The type is compared as well, so a seed file replaced by a figure of another type
            // fails here, as does one that opens without axes.
            QCOMPARE(back.win->tag.at("figtype"), Value("Linechart1ax"));
            QVERIFY(!back.win->setupio->axs.keys().empty());
        }
    }
};

// Provides main() with the application object that widgets need. The .moc file is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FigureTypesTest)
#include "figuretypes_test.moc"
