// The line, distribution, bar, pie and ellipse artist kinds through the figure file: each drawn
// by its figure type, saved as .orvfig and .orvfigz and reopened, with settings equal
// type-strict (1 != 1.0, tuple != list, key order), stored tables and dtypes equal, the render
// pixel-equal, and a pasted copy that shares no dictionary or list with its source.
#include "apps/visualization/figureentry.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "apps/visualization/plotterprotocol.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>
#include <set>

using namespace orvane;
using namespace orvane::visualization;

// QTest's data columns need their types known to the meta-object system; without these
// declarations addColumn and QFETCH on them wouldn't compile.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::function<orvane::visualization::PlotInput()>)

namespace {

// The second argument is the column's header: name, label, unit and dtype. The label is "X" even
// for columns used as Y here, since the key given to fromRoles sets the role.
OrvSeriers column(const std::string &name, std::vector<double> v)
{
    return OrvSeriers(frame::Series(frame::Column::float64(std::move(v)), Value(name)),
                      ValueList{Value(name), Value("X"), Value("pA"), Value("float64")});
}

OrvSeriers names(ValueList v)
{
    return OrvSeriers(frame::Series(frame::Column::fromValues(std::move(v)), Value("Pore")),
                      ValueList{Value("Pore"), Value("X"), Value(""), Value("object")});
}

// The cells are pushed row by row, 12 rows of 3, and come from a formula rather than a random
// source, so each run draws the same data. The three columns differ in spread through the factor 1
// + c.
PlotInput block()
{
    std::vector<double> cells;
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 3; ++c)
            cells.push_back(std::sin(0.7 * r + c) * (1 + c) + 0.1 * r);
    return PlotInput::fromBlock(OrvArray::fromMatrix(cells, 12, 3));
}

PlotInput xy()
{
    return PlotInput::fromRoles(
        {{"X", {column("t", {0, 1, 2, 3, 4})}},
         {"Y", {column("a", {1, 3, 2, 4, 3.5}), column("b", {2, 1, 4, 3, 0.5})}}});
}

PlotInput xyerr()
{
    return PlotInput::fromRoles({{"X", {column("t", {0, 1, 2, 3})}},
                                 {"Y", {column("a", {1, 3, 2, 4})}},
                                 {"yerr", {column("ea", {0.5, 0.25, 1, 0.5})}}});
}

// The destructor's body runs before its members are destroyed, so the flag is set while the window
// still exists and its closing asks nothing. The null test covers a reopen that threw before win
// was filled. This holds on each early return a failed check makes.
struct Closing {
    std::unique_ptr<OrvPlotter> win;
    ~Closing()
    {
        if (win)
            win->closewithoutconfirm = true;
    }
};

// Every dict and list a value holds, by address.
void containers(const Value &v, std::set<const void *> &out)
{
    if (v.isDict()) {
        // The address is that of the container inside the Value, not of a copy, so it means
        // something only while that Value lives. An empty dict or list counts too, and nested ones
        // are reached by the recursion below.
        out.insert(&v.dict());
        for (const auto &[k, e] : v.dict())
            containers(e, out);
    } else if (v.isSequence()) {
        out.insert(&v.items());
        for (const Value &e : v.items())
            containers(e, out);
    }
}

// The stored tables of a file, by path below the figure group, as dtype and cell texts.
std::map<std::string, std::string> tables(const std::string &path)
{
    h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
    std::map<std::string, std::string> out;
    for (const std::string &key : hf.keys()) {
        const frame::Frame f = hf.get(key);
        std::string cells;
        for (size_t c = 0; c < f.columnCount(); ++c) {
            // The dtype stands in front of its cells, so a column that came back as another type
            // differs even when its numbers print alike.
            cells += f.columnAt(c).dtypeName() + ":";
            for (const Value &v : f.columnAt(c).values())
                cells += v.repr() + ",";
            cells += ";";
        }
        // The search starts at 1 to pass the leading slash, so "/a/b/c" is stored under "/b/c" and
        // the name of the top group plays no part in the comparison. A key with a single component
        // has no second slash, and substr would throw.
        out[key.substr(key.find('/', 1))] = cells;
    }
    return out;
}

// Where two renders differ: the count of pixels and their bounding box.
std::string pixelDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return "sizes differ";
    // Both images are brought to one pixel format first, so that a difference in storage alone
    // isn't counted.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32),
                 y = b.convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    QRect box;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c)
            if (x.pixel(c, r) != y.pixel(c, r)) {
                ++n;
                // The box starts null and uniting it with a pixel's rectangle gives that pixel.
                // Differences at (10, 20) and (12, 25) read "2 pixels in 3x6+10+20".
                box |= QRect(c, r, 1, 1);
            }
    return std::to_string(n) + " pixels in " + std::to_string(box.width()) + "x" +
           std::to_string(box.height()) + "+" + std::to_string(box.x()) + "+" +
           std::to_string(box.y());
}

// The store is local and closes on return, so the returned window has to live without the open
// file. Any count of figures other than one throws, which the caller turns into a test failure
// instead of comparing the wrong figure.
std::unique_ptr<OrvPlotter> reopen(const std::string &path)
{
    h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
    const auto groups = figureGroups(hf);
    if (groups.size() != 1)
        throw std::runtime_error(path + ": " + std::to_string(groups.size()) + " figures");
    return std::unique_ptr<OrvPlotter>(openStoredFigure(hf, groups.front().second));
}

void save(OrvPlotter &w, const std::string &path)
{
    // The filler holds the window by reference and is used only during this call. The last letter
    // of the path picks the writer, so a path must keep its extension at the end.
    const FigureFiller fill = [&w](h5::HDFStore &hf, h5::Group &g) { w.getsavefigIO(hf, g); };
    if (path.ends_with("z"))
        writeOrvfigz(path, "1", {{"f", fill}});
    else
        writeOrvfig(path, "1", "f", fill);
}

// Each artist of `kind`: its axes' name, its name and its settings.
std::vector<std::tuple<std::string, std::string, std::string>> settingsOf(OrvPlotter &w,
                                                                          const std::string &kind)
{
    std::vector<std::tuple<std::string, std::string, std::string>> out;
    Figurestore &s = *w.setupio;
    for (const std::string &ax : s.axs.keys())
        for (const std::string &a : s.ax_artistlist(ax))
            if (s.getartist(ax, a)->artisttype() == kind)
                out.emplace_back(ax, a, s.getartist(ax, a)->plotparm().repr());
    return out;
}

} // namespace

class ArtistRoundTripTest : public QObject {
    Q_OBJECT
    ScriptedDrawAsker drawAsker;
    // The scope puts the scripted answers in place for the whole run. It is dropped in
    // cleanupTestCase, and drawAsker is declared before it, so the answers outlive the scope that
    // refers to them.
    std::unique_ptr<DrawAskerScope> drawScope;
    QTemporaryDir dir;

private slots:
    void initTestCase() { drawScope = std::make_unique<DrawAskerScope>(drawAsker); }
    void cleanupTestCase() { drawScope.reset(); }

    // Each row gives the figure type to draw, the artist kind that must appear in it and a
    // function that makes the input. The input is built when the row runs, not when the table is
    // filled.
    void savedReopenedAndCopied_data()
    {
        QTest::addColumn<std::string>("figtype");
        QTest::addColumn<std::string>("kind");
        QTest::addColumn<std::function<PlotInput()>>("input");
        // The column holds std::function, and QTest checks that the streamed type is exactly the
        // column's. A bare function name would stream as a pointer, so it is wrapped first.
        const std::function<PlotInput()> blockInput = block, xyInput = xy;
        QTest::newRow("box") << std::string("Box") << std::string("box") << blockInput;
        QTest::newRow("violin") << std::string("Violin") << std::string("violin") << blockInput;
        QTest::newRow("framed histogram")
            << std::string("Framedhist") << std::string("histmesh") << blockInput;
        QTest::newRow("line with band")
            << std::string("Lineerrorband1ax") << std::string("Line2d_fill")
            << std::function<PlotInput()>(xyerr);
        QTest::newRow("bars")
            << std::string("BarPlot1ax") << std::string("barpatchsets")
            << std::function<PlotInput()>([] {
                   return PlotInput::fromRoles(
                       {{"X", {names({"p1", "p2", "p3", "p4", "p5"})}},
                        {"Y", {column("a", {1, 3, 2, 4, 3}), column("b", {2, 1, 4, 3, 1})}}});
               });
        QTest::newRow("pie") << std::string("Pie") << std::string("pie")
                             << std::function<PlotInput()>([] {
                                    return PlotInput::fromRoles(
                                        {{"X", {names({"open", "blocked", "gated", "other"})}},
                                         {"Y", {column("n", {5, 3, 2, 1})}}});
                                });
        QTest::newRow("stem") << std::string("Stemchart1ax") << std::string("stem") << xyInput;
        QTest::newRow("stack") << std::string("Stackchart") << std::string("stackpolygon")
                               << xyInput;
        QTest::newRow("event raster") << std::string("Event") << std::string("ev") << blockInput;
        QTest::newRow("densities")
            << std::string("Kdechart") << std::string("kdePolygon") << blockInput;
        QTest::newRow("ellipse") << std::string("ConfidenceEllipse") << std::string("ellipse")
                                 << xyInput;
    }

    void savedReopenedAndCopied()
    {
        QFETCH(std::string, figtype);
        QFETCH(std::string, kind);
        QFETCH(std::function<PlotInput()>, input);
        // The answers are assigned anew for each row, which also discards those the previous
        // figure type didn't use. The explode list has four entries, one for each wedge of the
        // pie's four names.
        drawAsker.integers.assign({0});
        drawAsker.choices.assign(4, std::nullopt);
        drawAsker.pies.assign({ValueDict{{"explode", Value::list({0.1, 0, 0, 0})},
                                         {"autopct", "%1.1f%%"},
                                         {"startangle", 90.0}}});
        drawAsker.boxes.assign({ValueDict{{"notch", true}, {"showmeans", false}, {"vert", true}}});
        Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, figtype);
        entry.loaddata(input());
        std::string message;
        auto [ok, drawn] = entry.draw(&message);
        // The drawn pointer is taken into ownership only after this check, which ends the test
        // with the reason given by draw.
        QVERIFY2(ok, message.c_str());
        Closing made{std::unique_ptr<OrvPlotter>(drawn)};
        const auto before = settingsOf(*made.win, kind);
        // Without this check a wrong kind name would let the rest pass unnoticed: two empty lists
        // compare equal and the copy loop has nothing to visit.
        QVERIFY2(!before.empty(), ("no \"" + kind + "\" artist drawn").c_str());
        for (const char *ext : {".orvfig", ".orvfigz"}) {
            const std::string path =
                dir.filePath(QString::fromStdString(figtype) + ext).toStdString();
            save(*made.win, path);
            // As the window shows it when saved (saving lays it out as a draw does).
            const QImage shown = plot::renderFigure(*made.win->fig, 100);
            // Declared outside the try block because the checks after it still use the window.
            Closing back;
            try {
                back.win = reopen(path);
            } catch (const std::exception &e) {
                QFAIL(e.what());
            }
            QCOMPARE(settingsOf(*back.win, kind), before);
            const QImage reopened = plot::renderFigure(*back.win->fig, 100);
            // With ORVANE_SHOTS=<folder>, a render that differs is written beside the first.
            if (const QString out = qEnvironmentVariable("ORVANE_SHOTS");
                !out.isEmpty() && reopened != shown) {
                shown.save(out + "/" + QString::fromStdString(figtype) + "_drawn.png");
                reopened.save(out + "/" + QString::fromStdString(figtype + ext) + "_reopened.png");
            }
            // The whole images are compared with no tolerance; the count and box of differing
            // pixels only serve the message.
            QVERIFY2(reopened == shown,
                     (figtype + ext + ": the reopened figure renders differently: " +
                      pixelDifference(shown, reopened))
                         .c_str());
            // Saved again from the reopened window, the tables and their dtypes are the same.
            const std::string again = path + ".again" + ext;
            // The extension is repeated at the end, as in "Box.orvfig.again.orvfig", so save picks
            // the same writer and doesn't overwrite the first file.
            save(*back.win, again);
            QCOMPARE(tables(again), tables(path));
        }

        // A pasted copy owns its settings: no dict or list is shared with the source.
        Figurestore &s = *made.win->setupio;
        for (const auto &[ax, name, parm] : before) {
            const auto source = s.getartist(ax, name);
            // The copy goes into the source's own axes and is made while the source window is
            // still open, so both sets of addresses belong to living containers when they are
            // compared.
            const auto copy = source->copy(std::nullopt, source->ax());
            QVERIFY(copy);
            // Equal content is checked before separate storage: a copy with no settings would
            // share nothing and pass the address test alone.
            QCOMPARE(copy->plotparm().repr(), parm);
            std::set<const void *> mine, theirs;
            containers(source->plotparm(), mine);
            containers(copy->plotparm(), theirs);
            for (const void *p : theirs)
                QVERIFY2(!mine.count(p), (name + ": the copy shares a container").c_str());
            // The copy is taken out again, so the next artist is copied in a figure without the
            // earlier copies.
            copy->remove();
        }
    }
};

QTEST_MAIN(ArtistRoundTripTest)
#include "artistroundtrip_test.moc"
