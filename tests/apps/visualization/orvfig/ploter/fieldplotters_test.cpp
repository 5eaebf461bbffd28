// The scatter and field figure windows, drawn through the figure entry: pairing and names of
// the scatter figure, the label groups of the scatter-by-label figure, and the axes, artist,
// labels and margins of each field figure.
#include "apps/visualization/figurecatalog.h"
#include "apps/visualization/figureentry.h"
#include "apps/visualization/orvfig/artist/orvcolormesh.h"
#include "apps/visualization/orvfig/artist/orvcontour.h"
#include "apps/visualization/orvfig/artist/orvimshow.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/orvscatterkde.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "apps/visualization/orvfig/ploter/imshowchart.h"
#include "apps/visualization/plotterprotocol.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"

#include <QtTest>

#include "support/qtestmain.h"
#include <cmath>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Used for X, Y, colour and size columns alike. The header's "X" entry is the same in each, and
// the role comes from the key given to fromRoles.
OrvSeriers column(const std::string &name, const std::string &unit, std::vector<double> v)
{
    return OrvSeriers(frame::Series(frame::Column::float64(std::move(v)), Value(name)),
                      ValueList{Value(name), Value("X"), Value(unit), Value("float64")});
}

// An object column, so that numbers and missing values, written Value(), can stand side by side.
OrvSeriers labels(ValueList v)
{
    return OrvSeriers(frame::Series(frame::Column::object(std::move(v)), Value("label")),
                      ValueList{Value("label"), Value("X"), Value(""), Value("object")});
}

// Closes its window at the end of the scope, so a test that draws more than one figure can limit a
// window's life with a block or a loop body.
struct Drawn {
    bool ok = false;
    std::string message;
    QPointer<OrvPlotter> win;
    ~Drawn()
    {
        if (win) {
            // Must come before close(), whose close event is handled before the call returns.
            win->closewithoutconfirm = true;
            win->close();
        }
    }
};

// figtype picks the figure class, so one helper serves the scatter figures fed with roles and the
// field figures fed with a block.
void draw(Drawn &d, const std::string &figtype, const PlotInput &input)
{
    Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, figtype);
    entry.loaddata(input);
    auto [ok, win] = entry.draw(&d.message);
    d.ok = ok;
    d.win = win;
}

// Eight rows by six columns, filled row by row as fromMatrix is given them. The sides differ, so a
// swap of rows and columns shows in the checks. Column 0 is zero throughout because sin(0) is 0.
OrvArrayPtr block()
{
    std::vector<double> cells;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 6; ++c)
            cells.push_back(std::sin(0.6 * c) * std::cos(0.5 * r));
    return OrvArray::fromMatrix(cells, 8, 6);
}

} // namespace

class FieldPlottersTest : public QObject {
    Q_OBJECT
private slots:
    void scatterPairsOnOneAxes_data()
    {
        QTest::addColumn<int>("nx");
        QTest::addColumn<int>("ny");
        // One expected X name for each Y. Three X with one Y draw a single pair with X0; two X
        // with three Y use X1 twice.
        QTest::addColumn<QStringList>("xOfPair");
        QTest::newRow("one X, three Y") << 1 << 3 << QStringList{"X0", "X0", "X0"};
        QTest::newRow("three X, one Y") << 3 << 1 << QStringList{"X0"};
        QTest::newRow("two X, three Y") << 2 << 3 << QStringList{"X0", "X1", "X1"};
    }

    void scatterPairsOnOneAxes()
    {
        QFETCH(int, nx);
        QFETCH(int, ny);
        QFETCH(QStringList, xOfPair);
        std::vector<OrvSeriers> xs, ys;
        for (int i = 0; i < nx; ++i)
            xs.push_back(column("X" + std::to_string(i), "s", {0, 1, 2.0 + i}));
        // The last Y goes without a unit, so its label is expected as the bare name, while the X
        // label is name and unit, such as "X1/s".
        for (int i = 0; i < ny; ++i)
            ys.push_back(column("Y" + std::to_string(i), i == ny - 1 ? "" : "pA", {1, 2, 3}));
        const PlotInput input = PlotInput::fromRoles({{"X", xs}, {"Y", ys}});
        Drawn d;
        draw(d, "2DScattering1ax", input);
        QVERIFY2(d.ok, d.message.c_str());
        QCOMPARE(d.win->windowTitle(), QString("Scatter%1").arg(d.win->figureNumber()));
        Figurestore &s = *d.win->setupio;
        QCOMPARE(s.axs.keys(), std::vector<std::string>{"ax0"});
        std::vector<std::string> names;
        for (int i = 0; i < ny; ++i)
            names.push_back("sc" + std::to_string(i));
        QCOMPARE(s.ax_artistlist("ax0"), names);
        for (int i = 0; i < ny; ++i) {
            // The points are held by the line artist, and the marker "o" checked below is what
            // shows them as a scatter.
            auto sc = std::dynamic_pointer_cast<OrvLine2d>(s.getartist("ax0", names[i]));
            QVERIFY(sc);
            QCOMPARE(QString::fromStdString(sc->xname()), xOfPair[i]);
            QCOMPARE(sc->artist()->marker, std::string("o"));
        }
        // The labels are the last pair's; the caller's X list is left as it was.
        plot::Axes *ax = s.axs.at("ax0").ax;
        QCOMPARE(ax->get_ylabel(), "Y" + std::to_string(ny - 1));
        QCOMPARE(ax->get_xlabel(), xOfPair.last().toStdString() + "/s");
        QCOMPARE(int(input.role("X").size()), nx);
        // The axes settings must be recorded by the time draw returns, without a separate step by
        // the caller.
        QVERIFY(s.parm.at("axesparm").dict().contains("ax0"));
    }

    // Each pair's data carries the first column of the "color" and "size" roles, and only
    // for roles the input has; the points alone are drawn.
    void scatterCarriesColourAndSize_data()
    {
        QTest::addColumn<bool>("withColor");
        QTest::addColumn<bool>("withSize");
        QTest::newRow("both") << true << true;
        QTest::newRow("colour only") << true << false;
        QTest::newRow("neither") << false << false;
    }

    void scatterCarriesColourAndSize()
    {
        QFETCH(bool, withColor);
        QFETCH(bool, withSize);
        // One X and two Y make the pairs sc0 and sc1, so the loop below can tell whether colour
        // and size reach both.
        std::vector<std::pair<std::string, std::vector<OrvSeriers>>> roles{
            {"X", {column("X", "s", {0, 1, 2})}},
            {"Y", {column("Y0", "", {1, 2, 3}), column("Y1", "", {3, 2, 1})}}};
        // The second colour column is all zeros, so sc1 would show it if colours were matched by
        // pair index. Both pairs are expected to carry 7, 8, 9 instead. The density scatter,
        // tested further down, does match by index.
        if (withColor)
            roles.push_back({"color", {column("C0", "", {7, 8, 9}), column("C1", "", {0, 0, 0})}});
        if (withSize)
            roles.push_back({"size", {column("S", "", {4, 5, 6})}});
        Drawn d;
        draw(d, "2DScattering1ax", PlotInput::fromRoles(roles));
        QVERIFY2(d.ok, d.message.c_str());
        for (const char *name : {"sc0", "sc1"}) {
            auto sc = std::dynamic_pointer_cast<OrvLine2d>(d.win->setupio->getartist("ax0", name));
            // Tests the artist and its data in turn, since the data is dereferenced next.
            QVERIFY(sc && sc->data());
            const XYData &data = *sc->data();
            // An absent role has to give nullopt, which is distinct from an empty list of values.
            QCOMPARE(data.color,
                     withColor ? std::optional(std::vector<double>{7, 8, 9}) : std::nullopt);
            QCOMPARE(data.size,
                     withSize ? std::optional(std::vector<double>{4, 5, 6}) : std::nullopt);
        }
    }

    void scatterRefusesAnEmptySide()
    {
        Drawn d;
        // The Y role is present but holds no columns, which has to be refused like a side with
        // nothing selected.
        draw(d, "2DScattering1ax",
             PlotInput::fromRoles({{"X", {column("X", "", {1, 2})}}, {"Y", {}}}));
        QVERIFY(!d.ok);
        QCOMPARE(d.message, std::string("one X and Y must be selected at least!"));
        QVERIFY(!d.win);
    }

    // Missing labels are one group of their own: no point of the pair is lost.
    void scatterByLabelKeepsUnlabelledPoints()
    {
        const PlotInput input = PlotInput::fromRoles(
            {{"X", {column("X", "", {1, 2, 3, 4, 5})}},
             {"Y", {column("Y", "", {5, 4, 3, 2, 1})}},
             {"label", {labels({Value(2), Value(), Value(1), Value(2), Value()})}}});
        Drawn d;
        draw(d, "Scatternlabel", input);
        QVERIFY2(d.ok, d.message.c_str());
        Figurestore &s = *d.win->setupio;
        // Groups come in sorted order, not in order of first sight: the first label in the data is
        // 2, yet label_1 leads. The group of missing labels comes last.
        QCOMPARE(s.ax_artistlist("ax0"),
                 (std::vector<std::string>{"label_1", "label_2", "label_nan"}));
        auto none = std::dynamic_pointer_cast<OrvLine2d>(s.getartist("ax0", "label_nan"));
        // The labels are 2, missing, 1, 2, missing, so the second and fifth points belong here,
        // with x values 2 and 5.
        QCOMPARE(none->xdata(), (std::vector<double>{2, 5}));
    }

    void densityScatterGrid_data()
    {
        QTest::addColumn<int>("pairs");
        // The answer is the number of columns, and the rows follow by rounding up: five pairs in 2
        // columns need 3 rows. Cancelling does not stop the drawing here, as five pairs then also
        // land in 3 by 2.
        QTest::addColumn<QVariant>("answer"); // invalid: cancelled
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::newRow("one pair, nothing asked") << 1 << QVariant() << 1 << 1;
        QTest::newRow("five pairs, 2") << 5 << QVariant(2) << 3 << 2;
        QTest::newRow("five pairs, cancelled") << 5 << QVariant() << 3 << 2;
        QTest::newRow("five pairs, 5") << 5 << QVariant(5) << 1 << 5;
    }

    void densityScatterGrid()
    {
        QFETCH(int, pairs);
        QFETCH(QVariant, answer);
        QFETCH(int, rows);
        QFETCH(int, cols);
        ScriptedDrawAsker asker;
        // Declared after asker, so it is destroyed first and the scope never outlasts the object
        // it refers to.
        DrawAskerScope scope(asker);
        // An empty optional plays the part of Cancel. The row with one pair queues an answer too,
        // which has to stay unused.
        asker.integers.push_back(answer.isValid() ? std::optional<int>(answer.toInt())
                                                  : std::nullopt);
        std::vector<OrvSeriers> ys;
        for (int i = 0; i < pairs; ++i)
            ys.push_back(column("Y" + std::to_string(i), "", {1, 3.0 + i, 2, 5, 4, 7}));
        // The second pair is coloured by its colour column, the others by density.
        const PlotInput input = PlotInput::fromRoles(
            {{"X", {column("X", "s", {0, 1, 2, 3, 4, 6})}},
             {"Y", ys},
             {"color",
              {column("c0", "", {1, 1, 1, 1, 1, 2}), column("c1", "", {6, 5, 4, 3, 2, 1})}}});
        Drawn d;
        draw(d, "Scatteringkde", input);
        QVERIFY2(d.ok, d.message.c_str());
        // At most one question for the whole figure, however many pairs there are, and none when a
        // single pair leaves nothing to arrange.
        QCOMPARE(asker.asked.size(), size_t(pairs > 1 ? 1 : 0));
        Figurestore &s = *d.win->setupio;
        QCOMPARE(s.axgs(), (std::pair<int, int>{rows, cols}));
        // One axes for each pair, not for each cell: a 3 by 2 grid has six cells, but five pairs
        // make five axes.
        QCOMPARE(int(s.axs.size()), pairs);
        // Each axes counts its artists from zero, so the same name occurs in all of them and an
        // artist is found only by axes and name together.
        for (const std::string &a : s.axs.keys())
            QCOMPARE(s.ax_artistlist(a), std::vector<std::string>{"sckde0"});
        if (pairs > 1) {
            auto second = std::dynamic_pointer_cast<OrvScatterKDE>(s.getartist("ax1", "sckde0"));
            // These are the values of c1, the second colour column, so colour columns are matched
            // to pairs by index in this figure.
            QCOMPARE(second->data()->color, (std::vector<double>{6, 5, 4, 3, 2, 1}));
        }
        // Five pairs share the one X column, yet the caller's input must still hold a single one.
        QCOMPARE(int(input.role("X").size()), 1);
    }

    void fieldFigures_data()
    {
        QTest::addColumn<QString>("figtype");
        QTest::addColumn<QString>("title");
        // Artist names are the keys for looking up an artist in the window's store, so they are
        // compared letter for letter.
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("xlabel");
        QTest::addColumn<QString>("ylabel");
        QTest::newRow("contour") << "Contourchart"
                                 << "contour"
                                 << "qcs1"
                                 << "X"
                                 << "Y";
        QTest::newRow("contourf") << "Contourfillchart"
                                  << "contourf"
                                  << "qscf1"
                                  << "X"
                                  << "Y";
        QTest::newRow("image") << "Imshow"
                               << "imageshow"
                               << "image1"
                               << "xpixel"
                               << "ypixel";
    }

    void fieldFigures()
    {
        QFETCH(QString, figtype);
        QFETCH(QString, title);
        QFETCH(QString, artist);
        QFETCH(QString, xlabel);
        QFETCH(QString, ylabel);
        Drawn d;
        draw(d, figtype.toStdString(), PlotInput::fromBlock(block()));
        QVERIFY2(d.ok, d.message.c_str());
        // The title is the prefix from the data row followed directly by the figure number.
        QCOMPARE(d.win->windowTitle(), title + QString::number(d.win->figureNumber()));
        // The window keeps the type it was asked for, which differs from the title prefix:
        // "Imshow" is titled "imageshow".
        QCOMPARE(d.win->tag.at("figtype"), Value(figtype.toStdString()));
        Figurestore &s = *d.win->setupio;
        QCOMPARE(s.axs.keys(), std::vector<std::string>{"ax0"});
        QCOMPARE(s.ax_artistlist("ax0"), std::vector<std::string>{artist.toStdString()});
        plot::Axes *ax = s.axs.at("ax0").ax;
        QCOMPARE(QString::fromStdString(ax->get_xlabel()), xlabel);
        QCOMPARE(QString::fromStdString(ax->get_ylabel()), ylabel);
        // A margin would leave an empty band between the field and the frame. Zero on both axes
        // lets the field reach the edges.
        QCOMPARE(ax->xaxis.margin, 0.0);
        QCOMPARE(ax->yaxis.margin, 0.0);
        // The recorded axes settings hold the labels made before recording.
        const ValueDict &rec = s.parm.at("axesparm").dict().at("ax0").dict();
        // The quotes are part of the search. Without them a label such as X would be found inside
        // any longer text that contains the letter.
        QVERIFY(Value(rec).repr().find("'" + xlabel.toStdString() + "'") != std::string::npos);
    }

    // The colour mesh asks its questions through the asker; Cancel opens no figure.
    void colormeshAsksItsInitialisation()
    {
        ScriptedDrawAsker asker;
        DrawAskerScope scope(asker);
        // Answers are used in the order they are queued: the first draw gets these settings, the
        // second gets the empty optional, which stands for Cancel.
        asker.meshes.push_back(ValueDict{{"xlabel", "Header"},
                                         {"ylabel", "RowIndex"},
                                         {"annot", false},
                                         {"fmt", ".2g"},
                                         {"trs", false}});
        asker.meshes.push_back(std::nullopt);
        {
            // The inner block closes the first window before the second draw, so the cancelled
            // attempt starts with no figure of this test open.
            Drawn d;
            draw(d, "Pcolormeshchart", PlotInput::fromBlock(block()));
            QVERIFY2(d.ok, d.message.c_str());
            QCOMPARE(d.win->windowTitle(), QString("colormesh%1").arg(d.win->figureNumber()));
            Figurestore &s = *d.win->setupio;
            QCOMPARE(s.ax_artistlist("ax0"), std::vector<std::string>{"mesh1"});
            plot::Axes *ax = s.axs.at("ax0").ax;
            // The labels follow from the answers: "Header" gives "column" and "RowIndex" gives
            // "row index". The column letters then serve as ticks, starting at A.
            QCOMPARE(ax->get_xlabel(), std::string("column"));
            QCOMPARE(ax->get_ylabel(), std::string("row index"));
            QCOMPARE(ax->get_xticklabels().front(), std::string("A"));
            auto mesh = std::dynamic_pointer_cast<OrvColormesh>(s.getartist("ax0", "mesh1"));
            // Cells are bounded by edges, so the six columns of the block need seven.
            QCOMPARE(mesh->artist()->xedges.size(), size_t(7));
        }
        Drawn cancelled;
        draw(cancelled, "Pcolormeshchart", PlotInput::fromBlock(block()));
        QVERIFY(!cancelled.ok);
        // Cancelling is reported like a refusal, with ok false and a message, so the caller needs
        // no separate path for it.
        QVERIFY2(cancelled.message.find("Cancel plot") != std::string::npos,
                 cancelled.message.c_str());
        QVERIFY(!cancelled.win);
        // The second entry shows that the cancelled draw did ask, and did not fail before reaching
        // the question.
        QCOMPARE(asker.asked, (std::vector<std::string>{"colormesh", "colormesh"}));
    }

    // Text labels in the first row or column are the set-up's to take out: the figure draws
    // once they are out, and refuses a text left in the block, naming its column.
    void colormeshTakesTextLabels_data()
    {
        QTest::addColumn<QString>("xlabel");
        QTest::addColumn<QString>("ylabel");
        // Empty where the figure is expected to draw. Otherwise it is a part of the message, and
        // the tick list of that row is not looked at.
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("xticks");
        QTest::newRow("first row and column")
            << "First Row"
            << "First Column" << QString() << QStringList{"c1", "c2"};
        // Only the row labels are taken out, so "c1" stays in the second column. The refusal calls
        // it B, counting from the sheet's first column although that one has been removed.
        QTest::newRow("first column, names") << "Name"
                                             << "First Column"
                                             << "column B holds the " << QStringList{"b", "c"};
        // The column labels go, but the row labels stay in column A, and 'r1' is the first one
        // below the removed row.
        QTest::newRow("first row, row index") << "First Row"
                                              << "RowIndex"
                                              << "column A holds the text 'r1'" << QStringList{};
        QTest::newRow("labels kept") << "None"
                                     << "RowIndex"
                                     << "column A holds the text 'r0'" << QStringList{};
    }

    void colormeshTakesTextLabels()
    {
        QFETCH(QString, xlabel);
        QFETCH(QString, ylabel);
        QFETCH(QString, refusal);
        QFETCH(QStringList, xticks);
        // Row labels r0..r2 in column A, column labels c1, c2 in the first row.
        using frame::Column;
        // A 3 by 3 sheet with labels along the top and left and the numbers 1.5, 3.5, 2.5, 4.5 in
        // the lower right. Object columns let text and numbers share a column.
        auto sheet = std::make_shared<OrvArray>(frame::Frame::fromColumns(
            {{Value("a"), Column::object({Value("corner"), Value("r1"), Value("r2")})},
             {Value("b"), Column::object({Value("c1"), Value(1.5), Value(2.5)})},
             {Value("c"), Column::object({Value("c2"), Value(3.5), Value(4.5)})}}));
        // With nothing taken out, the top left cell is the first text met, so it becomes a proper
        // row label for the message to name.
        if (xlabel == "None")
            sheet->data().setIat(0, 0, Value("r0"));
        ScriptedDrawAsker asker;
        DrawAskerScope scope(asker);
        asker.meshes.push_back(ValueDict{{"xlabel", xlabel.toStdString()},
                                         {"ylabel", ylabel.toStdString()},
                                         {"annot", false},
                                         {"fmt", ".2g"},
                                         {"trs", false}});
        Drawn d;
        draw(d, "Pcolormeshchart", PlotInput::fromBlock(sheet));
        // Refused rows end here, as there is no window or mesh to look at.
        if (!refusal.isEmpty()) {
            QVERIFY(!d.ok);
            QVERIFY2(d.message.find(refusal.toStdString()) != std::string::npos, d.message.c_str());
            return;
        }
        QVERIFY2(d.ok, d.message.c_str());
        auto mesh =
            std::dynamic_pointer_cast<OrvColormesh>(d.win->setupio->getartist("ax0", "mesh1"));
        QVERIFY(mesh);
        // Taking the first row and the first column out of the 3 by 3 sheet leaves 2 by 2 numbers,
        // so object columns are accepted once their text is gone.
        QCOMPARE(mesh->artist()->values.size(), size_t(4));
        std::vector<std::string> ticks;
        for (const QString &t : xticks)
            ticks.push_back(t.toStdString());
        // The texts taken from the first row are not lost: they return as the tick labels.
        QCOMPARE(d.win->setupio->axs.at("ax0").ax->get_xticklabels(), ticks);
    }

    void heatmapSharesTheMeshLabel()
    {
        Drawn d;
        draw(d, "Heatmap", PlotInput::fromBlock(block()));
        QVERIFY2(d.ok, d.message.c_str());
        QCOMPARE(d.win->windowTitle(), QString("colormesh%1").arg(d.win->figureNumber()));
        // The window title is shared with the colour mesh but the artist name is not: "qm1" here,
        // "mesh1" there. The title alone does not tell the two figures apart.
        QCOMPARE(d.win->setupio->ax_artistlist("ax0"), std::vector<std::string>{"qm1"});
    }

    // Save, reopen: the same artists with settings equal type-strict, and the same pixels;
    // reopening asks nothing.
    void savedFiguresReopenAsDrawn_data()
    {
        QTest::addColumn<QString>("figtype");
        for (const char *t : {"2DScattering1ax", "Scatteringkde", "Contourchart",
                              "Contourfillchart", "Imshow", "Pcolormeshchart", "Heatmap"})
            QTest::newRow(t) << t;
    }

    void savedFiguresReopenAsDrawn()
    {
        QFETCH(QString, figtype);
        const std::string type = figtype.toStdString();
        ScriptedDrawAsker asker;
        DrawAskerScope scope(asker);
        // Queued for every row, whether or not its figure type asks, so one set-up serves the
        // whole list.
        asker.meshes.push_back(ValueDict{{"xlabel", "None"},
                                         {"ylabel", "RowIndex"},
                                         {"annot", false},
                                         {"fmt", ".2g"},
                                         {"trs", true}});
        // The two scatter types take X and Y roles, and the rest take a block of cells.
        const bool roles = type == "2DScattering1ax" || type == "Scatteringkde";
        std::vector<double> xs, ys;
        // The wave in x is scaled by a factor that runs from 1 to 7 and starts again, while y
        // drifts upwards. The first point is (0, 1).
        for (int i = 0; i < 80; ++i) {
            xs.push_back(std::sin(i * 0.37) * (1 + i % 7));
            ys.push_back(std::cos(i * 0.23) + 0.05 * i);
        }
        const PlotInput input = roles ? PlotInput::fromRoles({{"X", {column("X", "s", xs)}},
                                                              {"Y", {column("Y", "pA", ys)}}})
                                      : PlotInput::fromBlock(block());
        Drawn d;
        draw(d, type, input);
        QVERIFY2(d.ok, d.message.c_str());
        QTemporaryDir dir;
        // Inside the temporary folder, which is removed with its contents when dir leaves scope.
        const std::string path = dir.filePath("f.orvfig").toStdString();
        d.win->exportorvfig(path);
        // Drawing may already have asked a question, depending on the type, so the count is taken
        // here and only compared after reopening.
        const size_t askedBefore = asker.asked.size();

        // Made by the registry's factory and owned here, not by a Drawn, because the settings are
        // to come from the file and not from a draw.
        std::unique_ptr<OrvPlotter> again(figureClass(type).make());
        {
            // The block closes the store before the comparisons, so all that is compared later
            // must already have been loaded into memory.
            h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
            const auto groups = figureGroups(hf);
            QCOMPARE(groups.size(), size_t(1));
            again->loadfig(hf, groups.front().second);
        }
        QCOMPARE(asker.asked.size(), askedBefore);
        Figurestore &a = *d.win->setupio, &b = *again->setupio;
        QCOMPARE(b.axs.keys(), a.axs.keys());
        for (const std::string &ax : a.axs.keys()) {
            QCOMPARE(b.ax_artistlist(ax), a.ax_artistlist(ax));
            // Compared as text, so that a setting which came back with another type shows up even
            // where the two values would count as equal.
            for (const std::string &n : a.ax_artistlist(ax))
                QCOMPARE(b.getartist(ax, n)->plotparm().repr(),
                         a.getartist(ax, n)->plotparm().repr());
        }
        // Asks the figures themselves, beside the named axes compared above, so an axes that the
        // store does not name is counted too.
        QCOMPARE(d.win->setupio->fig->get_axes().size(), again->setupio->fig->get_axes().size());
        const QImage before = plot::renderFigure(*a.fig, 60),
                     after = plot::renderFigure(*b.fig, 60);
        // Compared first, so a difference in size is reported as such and not as differing pixels.
        QCOMPARE(after.size(), before.size());
        QVERIFY2(after == before, "the reopened figure draws other pixels");
        // No Drawn looks after this window, so the flag that spares the question on closing is set
        // by hand before the pointer lets it go.
        again->closewithoutconfirm = true;
    }

    void fieldFiguresRefuseTextColumns()
    {
        // The first column is numeric and the second is text, so one text column is enough for the
        // refusal.
        auto b = OrvArray::fromRows({{Value(1.0), Value("a")}, {Value(2.0), Value("b")}});
        Drawn d;
        draw(d, "Contourchart", PlotInput::fromBlock(b));
        QVERIFY(!d.ok);
        QVERIFY2(d.message.find("not numeric") != std::string::npos, d.message.c_str());
    }

    // A block's cells in row-major order whatever their columns hold, across more columns than
    // are turned into rows at once; its checks alone refuse what it refuses.
    void blockFieldKeepsEveryCell()
    {
        const size_t rows = 3, cols = 37;
        // Each cell gets a value of its own because there are fewer than 100 columns. The largest
        // is 236, which int64 and float32 hold exactly, so the comparison below needs no
        // tolerance.
        auto cell = [](size_t r, size_t c) { return double(r * 100 + c); };
        std::vector<frame::Column> columns;
        for (size_t c = 0; c < cols; ++c) {
            std::vector<double> v(rows);
            for (size_t r = 0; r < rows; ++r)
                v[r] = cell(r, c);
            // Mixes three column types: of each four columns the second is int64, the third
            // float32 and the other two float64.
            if (c % 4 == 1)
                columns.push_back(frame::Column::int64(std::vector<int64_t>(v.begin(), v.end())));
            else if (c % 4 == 2)
                columns.push_back(frame::Column::float32(std::vector<float>(v.begin(), v.end())));
            else
                columns.push_back(frame::Column::float64(v));
        }
        // Copied before columns is moved into the first sheet, after which columns must not be
        // read.
        std::vector<frame::Column> withText = columns;
        // The text stands well inside the block, so a check that looked only at the first columns
        // would miss it.
        withText[20] = frame::Column::object(ValueList{Value("a"), Value("b"), Value("c")});
        auto sheet =
            std::make_shared<OrvArray>(frame::Frame(std::move(columns), frame::Index::range(cols)));
        const std::shared_ptr<ZData> z = blockField(PlotInput::fromBlock(sheet), "Imshow");
        QCOMPARE(z->rows, rows);
        QCOMPARE(z->cols, cols);
        // Row-major means index r * cols + c: row 2, column 5 is value 79 and must hold 205.
        for (size_t r = 0; r < rows; ++r)
            for (size_t c = 0; c < cols; ++c)
                QCOMPARE(z->values[r * cols + c], cell(r, c));
        auto text = std::make_shared<OrvArray>(
            frame::Frame(std::move(withText), frame::Index::range(cols)));
        // The unary plus turns each lambda into a plain function pointer. Two lambdas have two
        // different types and could not share one list otherwise. Both entry points must refuse
        // the same block.
        for (auto check : {+[](const PlotInput &in) { blockField(in, "Surface3D"); },
                           +[](const PlotInput &in) { checkBlock(in, "Surface3D"); }}) {
            try {
                check(PlotInput::fromBlock(text));
                QFAIL("a text column was taken");
            } catch (const std::invalid_argument &e) {
                // The message ends in the figure type passed in, so the user can tell which figure
                // refused the data.
                QVERIFY2(std::string(e.what()).find("not numeric: Surface3D") != std::string::npos,
                         e.what());
            }
        }
    }

    // With ORVANE_SHOTS=<folder>, writes each field figure's window for a look beside the
    // reference renders of tools/oracles/figure_field_shots.py.
    void screenshotsWhenAsked()
    {
        const QString out = qEnvironmentVariable("ORVANE_SHOTS");
        // Writes pictures for a person to look at and compares nothing itself, so an ordinary run
        // passes over it.
        if (out.isEmpty())
            QSKIP("ORVANE_SHOTS is not set");
        ScriptedDrawAsker asker;
        DrawAskerScope scope(asker);
        asker.meshes.push_back(ValueDict{{"xlabel", "None"},
                                         {"ylabel", "RowIndex"},
                                         {"annot", false},
                                         {"fmt", ".2g"},
                                         {"trs", false}});
        // The same cloud as tools/oracles/figure_field_shots.py.
        std::vector<double> xs, ys;
        // The drift in y starts again every 50 points and so stays between 0 and 2.45, unlike the
        // steady rise in the reopening test. The formulas must change together with those of the
        // reference script.
        for (int i = 0; i < 400; ++i) {
            xs.push_back(std::sin(i * 0.37) * (1 + i % 7));
            ys.push_back(std::cos(i * 0.23) + 0.05 * (i % 50));
        }
        const PlotInput cloud =
            PlotInput::fromRoles({{"X", {column("X", "s", xs)}}, {"Y", {column("Y", "pA", ys)}}});
        for (const char *t : {"2DScattering1ax", "Scatteringkde", "Contourchart",
                              "Contourfillchart", "Imshow", "Pcolormeshchart", "Heatmap"}) {
            const std::string type = t;
            // Declared inside the loop, so each window is closed before the next figure is drawn.
            Drawn d;
            draw(d, t,
                 type == "2DScattering1ax" || type == "Scatteringkde"
                     ? cloud
                     : PlotInput::fromBlock(block()));
            QVERIFY2(d.ok, d.message.c_str());
            d.win->resize(640, 480);
            d.win->show();
            // Leaves the slot if the window never appears, before a picture of an unpainted window
            // is saved.
            QVERIFY(QTest::qWaitForWindowExposed(d.win));
            QTest::qWait(200);
            // The figure type names the file, as in Heatmap.png, so a later run writes over the
            // pictures of an earlier one.
            d.win->grab().save(out + "/" + t + ".png");
        }
    }
};

ORVANE_QTEST_MAIN(FieldPlottersTest)
#include "fieldplotters_test.moc"
