// The 3-D figures: column triples (scatter and line) and a sheet block (wireframe) on one 3-D axes,
// one artist per triple, text columns refused before anything is drawn, and saved figures that
// reopen 3-D.
#include "apps/visualization/orvfig/artist3d/orvline3d.h"
#include "apps/visualization/orvfig/artist3d/orvscatter3d.h"
#include "apps/visualization/orvfig/ploter3d/line3dchart.h"
#include "apps/visualization/orvfig/ploter3d/scatter3dchart.h"

#include "apps/visualization/figureeditwidget/mplpropeditor/figpropeditor.h"
#include "apps/visualization/figureentry.h"
#include "apps/visualization/orvfig/artist3d/orvwireframe.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "lib/h5/hdfstore.h"
#include "lib/plot/axes3d.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"

#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// The list beside the series is read by position: name first, unit third, type last. The type text
// has to agree with the float64 column built here, and an empty unit is allowed.
OrvSeriers numbers(const std::vector<double> &v, const char *name, const char *unit)
{
    return OrvSeriers(frame::Series(frame::Column::float64(v)),
                      ValueList{Value(name), Value(""), Value(unit), Value("float64")});
}

// The column has three cells, as many as the numeric columns it is used with, so a refusal cannot
// come from a difference in length.
OrvSeriers texts(const char *name)
{
    ValueList cells{Value("a"), Value("b"), Value("c")};
    return OrvSeriers(frame::Series(frame::Column::object(cells), Value(name)),
                      ValueList{Value(name), Value(""), Value(""), Value("object")});
}

// The three lists may differ in length, which the tests use to check how columns are paired up.
PlotInput triple(std::vector<OrvSeriers> x, std::vector<OrvSeriers> y, std::vector<OrvSeriers> z)
{
    return PlotInput::fromRoles({{"X", std::move(x)}, {"Y", std::move(y)}, {"Z", std::move(z)}});
}

// Only "ax0" is read, so artists placed on another axes would not show up in this list.
std::vector<std::string> artistNames(Fig2DCore &w)
{
    std::vector<std::string> names;
    for (const auto &[name, artist] : w.setupio->figobj.at("Figure").at("ax0"))
        names.push_back(name);
    return names;
}

} // namespace

class Plot3dChartsTest : public QObject {
    Q_OBJECT
private slots:
    void scatterDrawsOneArtistPerTripleOnOne3dAxes()
    {
        Scattering3D w;
        // Comparing the text of the whole tag also catches an added key, which looking up single
        // entries would miss.
        QCOMPARE(Value(w.tag).repr(), Value(ValueDict{{"widgettype", "figure"},
                                                      {"figtype", "3DScattering"},
                                                      {"fitenabled", false},
                                                      {"figlabel", "Scatter3D"}})
                                          .repr());
        const auto x = numbers({0, 1, 2}, "Time", "s");
        const auto y = numbers({3, 1, 2}, "Current", "pA");
        const auto z = numbers({5, 6, 4}, "Dwell", "");
        // The shortest list decides: the third Z column has no partners.
        w._plot(triple({x, x}, {y, y}, {z, z, z}));
        // With two X, two Y and three Z columns, min(2, 2, 3) = 2 triples remain, numbered from 0.
        QCOMPARE(artistNames(w), (std::vector<std::string>{"sc3d0", "sc3d1"}));
        // The stored pointer has a more general type, so the cast yields null when the axes is not
        // a 3-D one; the check after it guards the label reads below.
        auto *ax = dynamic_cast<plot::Axes3D *>(w.setupio->axs.at("ax0").ax);
        QVERIFY(ax);
        QCOMPARE(w.setupio->axs.at("ax0").axtype, std::string("3d"));
        // An empty unit adds no slash: "Dwell" stays as it is, while "Time" with the unit "s"
        // becomes "Time/s".
        QCOMPARE(ax->get_zlabel(), std::string("Dwell"));
        QCOMPARE(ax->get_xlabel(), std::string("Time/s"));
    }

    // The scatter's first drawing is already laid out as applying its figure settings lays it
    // out: an unchanged apply moves no pixel (its title is not cut at the top edge).
    void scatterFirstDrawingIsLaidOutAsAnApply()
    {
        Scattering3D w;
        w._plot(triple({numbers({0, 1, 2}, "Time", "s")}, {numbers({3, 1, 2}, "Current", "pA")},
                       {numbers({5, 6, 4}, "Dwell", "")}));
        plot::Figure &fig = *w.setupio->fig;
        // Each picture runs the layout first and is converted to the same pixel format, so a
        // difference between two pictures comes from the figure's state and not from a skipped
        // layout or another format.
        auto drawing = [&] {
            fig.execute_layout();
            return plot::renderFigure(fig, fig.get_dpi()).convertToFormat(QImage::Format_ARGB32);
        };
        // The window is exposed before the first picture, so that showing it does not fall between
        // two pictures that are compared.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A title given before the first drawing.
        ValueDict rec = w.parm().at("axesparm").dict().at("ax0").dict();
        // The title is set in a local dictionary, so it has to travel back up: face into rec, then
        // rec through axsetter. Leaving out either step would compare pictures without a title.
        ValueDict face = rec.at("faceparm").dict();
        face.set("title", "Dwell over time");
        rec.set("faceparm", face);
        w.setupio->axsetter(rec, "ax0");
        const QImage first = drawing();
        // "Figure Options" opened and OK pressed without an edit.
        w.openParmSetDialog();
        // The dialog must still be open when openParmSetDialog returns, as accept() is called on
        // it from here.
        QVERIFY(w.parmsetdialog);
        w.parmsetdialog->accept();
        QVERIFY(drawing() == first);
        // The figure settings applied as they stand.
        w.setupio->setFigprops(w.parm().at("figprops").dict());
        const QImage applied = drawing();
        // Counting the differing pixels makes a failure report how far the layout moved, not just
        // that the pictures differ. The 0L matches the counter's type, since QCOMPARE wants both
        // sides alike.
        long changed = 0;
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x)
                changed += first.pixel(x, y) != applied.pixel(x, y);
        QCOMPARE(changed, 0L);
    }

    void textOrMissingColumnsAreRefusedBeforeDrawing()
    {
        Scattering3D w;
        const auto x = numbers({0, 1, 2}, "Time", "s");
        try {
            // X and Z are numeric, so only the Y column can be the cause, and the message has to
            // name it in quotes.
            w._plot(triple({x}, {texts("Sample")}, {x}));
            QFAIL("a text column was drawn");
        } catch (const std::invalid_argument &e) {
            QVERIFY2(QString(e.what()).contains("\"Sample\""), e.what());
        }
        // An empty axes map shows that the columns are checked before an axes is made. The same
        // window is used for the next refusal, so this must hold again after it.
        QVERIFY(w.setupio->axs.empty());
        // Here the Z role is absent altogether, not just an empty list.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 w._plot(PlotInput::fromRoles({{"X", {x}}, {"Y", {x}}})));
        QVERIFY(w.setupio->axs.empty());
    }

    void lineDrawsOneLinePerTripleWithLineSettings()
    {
        Line3D w;
        QCOMPARE(w.tag.at("figtype"), Value("3DLine"));
        // The line figure carries the same figlabel as the scatter figure; figtype is what tells
        // the two apart.
        QCOMPARE(w.tag.at("figlabel"), Value("Scatter3D"));
        const auto x = numbers({0, 1, 2}, "Time", "s");
        // The single Z column limits the figure to min(2, 2, 1) = 1 line.
        w._plot(triple({x, x}, {x, x}, {x}));
        QCOMPARE(artistNames(w), std::vector<std::string>{"line3d0"});
        auto line = std::dynamic_pointer_cast<OrvLine3d>(
            w.setupio->figobj.at("Figure").at("ax0").at("line3d0"));
        QVERIFY(line);
        QCOMPARE(line->plotparm().dict().keys().size(), size_t(11));
        QVERIFY(!line->fitobjdata());
    }

    // Both kinds reopen on a 3-D axes with their points and settings; the line figure, which
    // makes no layout call, renders pixel-equal.
    void savedFiguresReopen3d_data()
    {
        QTest::addColumn<bool>("scatter");
        QTest::newRow("scatter") << true;
        QTest::newRow("line") << false;
    }
    void savedFiguresReopen3d()
    {
        QFETCH(bool, scatter);
        const std::string name = scatter ? "sc3d0" : "line3d0";
        QTemporaryDir dir;
        const std::string path = dir.filePath("Fig3D1.orvfig").toStdString();
        QImage before;
        // The picture and the settings are declared outside the block because they must outlive
        // the window that made them. That window is gone before the file is read, so the reopened
        // figure cannot lean on it.
        Value settings;
        {
            std::unique_ptr<Plot3dBase> w;
            if (scatter)
                w = std::make_unique<Scattering3D>();
            else
                w = std::make_unique<Line3D>();
            w->_plot(triple({numbers({0, 1, 2, 3}, "Time", "s")},
                            {numbers({3, 1, 2, 0}, "Current", "pA")},
                            {numbers({5, 6, 4, 1}, "Dwell", "")}));
            w->exportorvfig(path);
            before = plot::renderFigure(*w->setupio->fig, 50);
            settings = w->setupio->figobj.at("Figure").at("ax0").at(name)->plotparm();
        }
        // A plain Fig2DCore does the loading, so the 3-D axes has to come from what the file holds
        // and not from the window's class.
        Fig2DCore again;
        h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
        const auto groups = figureGroups(hf);
        QCOMPARE(groups.size(), size_t(1));
        again.loadfig(hf, groups.front().second);
        QVERIFY(dynamic_cast<plot::Axes3D *>(again.setupio->axs.at("ax0").ax));
        QCOMPARE(artistNames(again), std::vector<std::string>{name});
        // XYZArtist is reached from both the scatter and the line wrapper, so one check of points
        // and settings serves both rows.
        auto a = std::dynamic_pointer_cast<XYZArtist>(
            again.setupio->figobj.at("Figure").at("ax0").at(name));
        QVERIFY(a);
        QCOMPARE(a->data()->z, (std::vector<double>{5, 6, 4, 1}));
        QCOMPARE(a->plotparm().repr(), settings.repr());
        if (!scatter) {
            // The resolution must be the 50 used for the picture before saving, or the sizes would
            // already differ.
            const QImage after = plot::renderFigure(*again.setupio->fig, 50);
            QCOMPARE(after.size(), before.size());
            QVERIFY(after == before);
        }
    }

    // Through the figure entry, as the sheet window draws it: the set-up question is asked
    // once, a cancelled one draws nothing.
    void wireframeDrawsTheBlockAfterItsQuestion()
    {
        // The asker outlives the scope that installs it, as locals are destroyed in reverse order.
        ScriptedDrawAsker asker;
        DrawAskerScope scope(asker);
        asker.meshes.push_back(ValueDict{{"xlabel", "None"},
                                         {"ylabel", "RowIndex"},
                                         {"annot", false},
                                         {"fmt", ".2g"},
                                         {"trs", true}});
        // The answers are used in order, one per pass of the loop: the dictionary when cancelled
        // is false, then the empty one. A figure that asked twice in the first pass would take the
        // cancel meant for the second.
        asker.meshes.push_back(std::nullopt);
        auto block = OrvArray::fromMatrix(std::vector<double>{1, 2, 3, 4, 5, 6}, 2, 3);
        for (bool cancelled : {false, true}) {
            Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, "Wireframe3D");
            entry.loaddata(PlotInput::fromBlock(block));
            std::string message;
            auto [ok, win] = entry.draw(&message);
            // A QPointer turns null if the window is deleted, so the clean-up at the end of the
            // pass can test it, whether or not a window was made.
            QPointer<OrvPlotter> w = win;
            if (cancelled) {
                QVERIFY(!ok);
                QVERIFY2(message.find("Cancel plot") != std::string::npos, message.c_str());
            } else {
                QVERIFY2(ok, message.c_str());
                QCOMPARE(w->tag.at("figlabel"), Value("Surface3D"));
                QCOMPARE(artistNames(*w), std::vector<std::string>{"wf0"});
                auto *ax = dynamic_cast<plot::Axes3D *>(w->setupio->axs.at("ax0").ax);
                QVERIFY(ax);
                QCOMPARE(ax->get_zlabel(), std::string("Z"));
                auto wf = std::dynamic_pointer_cast<Orvwireframe>(
                    w->setupio->figobj.at("Figure").at("ax0").at("wf0"));
                QVERIFY(wf);
                // The block has two rows and three columns, and the x positions count the columns
                // from 0.
                QCOMPARE(wf->xdata(), (std::vector<double>{0, 1, 2}));
            }
            if (w) {
                // The flag has to be set before close(), which would otherwise be free to ask for
                // confirmation with nobody there to answer.
                w->closewithoutconfirm = true;
                w->close();
            }
        }
    }
};

QTEST_MAIN(Plot3dChartsTest)
#include "plot3dcharts_test.moc"
