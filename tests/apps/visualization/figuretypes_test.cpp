// Every figure type the catalog can make: drawn through the figure entry, saved as a figure
// file, reopened by the loader the main window uses, with its type, axes, artists and canvas
// as they were; a stored type the catalog lacks is refused by name.
#include "apps/visualization/figurecatalog.h"
#include "apps/visualization/figureentry.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "apps/visualization/plotterprotocol.h"
#include "apps/visualization/specialfig/userlayoutfigure.h"
#include "lib/h5/hdfstore.h"
#include "widget/basewidget/asker.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

using namespace orvane;
using namespace orvane::visualization;

Q_DECLARE_METATYPE(std::string)

namespace {

OrvSeriers column(const std::string &name, std::vector<double> v)
{
    return OrvSeriers(frame::Series(frame::Column::float64(std::move(v)), Value(name)),
                      ValueList{Value(name), Value("X"), Value("pA"), Value("float64")});
}

OrvSeriers labels(std::vector<int64_t> v)
{
    return OrvSeriers(frame::Series(frame::Column::int64(std::move(v))),
                      ValueList{Value("label"), Value("label"), Value(""), Value("int64")});
}

PlotInput xy()
{
    return PlotInput::fromRoles({{"X", {column("t", {0, 1, 2, 3})}},
                                 {"Y", {column("a", {1, 3, 2, 4}), column("b", {2, 1, 4, 3})}}});
}

// The input each window class draws from; a type missing here fails the test by name.
const std::map<std::string, std::function<PlotInput()>> &inputs()
{
    static const std::map<std::string, std::function<PlotInput()>> table{
        {"Linechart1ax", xy},
        {"Stemchart1ax", xy},
        {"Stackchart", xy},
        {"LineYoffset", xy},
        {"Scatternlabel",
         [] {
             return PlotInput::fromRoles({{"X", {column("t", {1, 2, 3, 4})}},
                                          {"Y", {column("a", {4, 2, 3, 1})}},
                                          {"label", {labels({0, 0, 1, 1})}}});
         }},
        {"Event",
         [] {
             const std::vector<double> cells{1, 2, 3, 4, 5, 6, 7, 8, 9};
             return PlotInput::fromBlock(OrvArray::fromMatrix(cells, 3, 3));
         }},
        {"Kdechart",
         [] {
             const std::vector<double> cells{1.0, 0.1, 2.0, 0.4, 3.0, 0.2, 4.0, 0.9, 3.5, 0.3};
             return PlotInput::fromBlock(OrvArray::fromMatrix(cells, 5, 2));
         }},
        {"nanoporeplot",
         [] {
             return PlotInput::fromTable(frame::Frame::fromColumns(
                 {{Value("Current"), frame::Column::float64({100, 120, 90, 110, 105, 98})},
                  {Value("Time"), frame::Column::float64({1, 2, 1.5, 3, 2.2, 1.1})}}));
         }},
        {"customplot", [] { return PlotInput{}; }},
    };
    return table;
}

// Picks the offered default of every question.
struct DefaultAsker : gui::Asker {
    std::optional<QString> item(QWidget *, const QString &, const QString &,
                                const QStringList &items, int current, bool) override
    {
        return items.value(current);
    }
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &,
                                        const QString &, QMessageBox::StandardButtons) override
    {
        return QMessageBox::Ok;
    }
};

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
    Figurestore &s = *w.setupio;
    ValueDict axes;
    for (const auto &name : s.axs.keys()) {
        ValueDict artists;
        for (const std::string &a : s.ax_artistlist(name)) {
            const auto artist = s.getartist(name, a);
            artists.set(a, ValueDict{{"kind", artist->artisttype()}, {"parm", artist->plotparm()}});
        }
        axes.set(name, artists);
    }
    return ValueDict{
        {"figtype", w.tag.at("figtype")}, {"axes", axes}, {"figprops", s.getfigureparm()}};
}

QByteArray differences(const Value &a, const Value &b)
{
    return QByteArray::fromStdString(a.repr() + "\n  vs\n" + b.repr());
}

std::unique_ptr<OrvPlotter> reopen(const std::string &path)
{
    h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
    const auto groups = figureGroups(hf);
    if (groups.size() != 1)
        throw std::runtime_error(path + ": " + std::to_string(groups.size()) + " figures");
    return std::unique_ptr<OrvPlotter>(openStoredFigure(hf, groups.front().second));
}

} // namespace

class FigureTypesTest : public QObject {
    Q_OBJECT
    DefaultAsker asker;
    ScriptedDrawAsker drawAsker;
    std::unique_ptr<DrawAskerScope> drawScope;
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        gui::setAsker(&asker);
        drawScope = std::make_unique<DrawAskerScope>(drawAsker);
        CustomPlot::askLayout = [](QWidget *) {
            CustomPlot::Answer a{{{"ax0", {0, 0}, {0, 0}}, {"ax1", {0, 0}, {1, 1}}},
                                 {"default", "default"},
                                 {1, 2},
                                 {16.0, 8.0}};
            return std::pair<bool, std::optional<CustomPlot::Answer>>{true, a};
        };
        provideBuiltFigures();
    }
    void cleanupTestCase()
    {
        drawScope.reset();
        gui::setAsker(nullptr);
    }

    void everyCreatableTypeSavesAndReopens_data()
    {
        QTest::addColumn<std::string>("figtype");
        for (const FigureClass &c : figattrsnew())
            if (c.make)
                QTest::newRow(c.figtype.c_str()) << c.figtype;
    }
    void everyCreatableTypeSavesAndReopens()
    {
        QFETCH(std::string, figtype);
        const auto input = inputs().find(figtype);
        QVERIFY2(input != inputs().end(),
                 ("no input for the figure type \"" + figtype + "\" in this test's table").c_str());
        drawAsker.choices.assign(4, std::nullopt);
        Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, figtype);
        entry.loaddata(input->second());
        std::string message;
        auto [ok, drawn] = entry.draw(&message);
        QVERIFY2(ok, message.c_str());
        Closing made{std::unique_ptr<OrvPlotter>(drawn)};
        QVERIFY(!made.win->setupio->axs.keys().empty());
        const std::string path =
            dir.filePath(QString::fromStdString(figtype) + ".orvfig").toStdString();
        made.win->exportorvfig(path);
        const Value before = shape(*made.win);

        Closing back;
        try {
            back.win = reopen(path);
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        QCOMPARE(back.win->tag.at("figtype"), Value(figtype));
        const Value after = shape(*back.win);
        QVERIFY2(after == before, differences(before, after));

        // Saved again from the reopened window, it reopens the same.
        const std::string again = path + ".again.orvfig";
        back.win->exportorvfig(again);
        Closing third{reopen(again)};
        QVERIFY2(shape(*third.win) == before, differences(before, shape(*third.win)));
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
        made.win->tag.set("figtype", "Line");
        const std::string path = dir.filePath("Line.orvfig").toStdString();
        made.win->exportorvfig(path);
        const int windows = int(QApplication::topLevelWidgets().size());
        try {
            reopen(path);
            QFAIL("a figure of an unknown type opened");
        } catch (const std::out_of_range &e) {
            QCOMPARE(QString(e.what()), QString("KeyError: 'Line'"));
        }
        QCOMPARE(int(QApplication::topLevelWidgets().size()), windows);
    }

    // The seed figure files (the GUI monkey opens one) carry a type the catalog makes.
    void seedFigureFilesOpen()
    {
        for (const char *name : {"ours", "pandas"}) {
            Closing back{
                reopen(std::string(ORVANE_TEST_DATA_DIR) + "/figure/seeds/" + name + ".orvfig")};
            QCOMPARE(back.win->tag.at("figtype"), Value("Linechart1ax"));
            QVERIFY(!back.win->setupio->axs.keys().empty());
        }
    }
};

QTEST_MAIN(FigureTypesTest)
#include "figuretypes_test.moc"
