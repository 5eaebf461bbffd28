// Every whole-figure apply made without an edit moves no pixel, on every figure kind, drawn
// through its shown window: "Figure Options" OK and Apply on the canvas, an axes and an
// artist page, the canvas settings read back and applied, "copy all setup" then "paste all
// setup" onto the same figure and onto a second one drawn from the same data, and all of these
// again on the figure saved and reopened. The statistical kinds lay themselves out once: their
// canvas settings, read back or taken by a second window, must hold those margins.
#include "apps/visualization/figurecatalog.h"
#include "apps/visualization/figureeditwidget/figpropssetter/propertysetters.h"
#include "apps/visualization/figureeditwidget/mplpropeditor/figpropeditor.h"
#include "apps/visualization/figureentry.h"
#include "apps/visualization/figureinputs.h"
#include "apps/visualization/orvfig/base/drawasker.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "apps/visualization/orvfig/base/figurestore.h"
#include "apps/visualization/plotterprotocol.h"
#include "apps/visualization/snsfig/figbase/figurestore.h"
#include "apps/visualization/snsfig/figbase/statfigurecore.h"
#include "apps/visualization/specialfig/userlayoutfigure.h"
#include "config/globalsettings.h"
#include "lib/h5/hdfstore.h"
#include "widget/basewidget/asker.h"

#include "ui_artistcore.h"
#include "ui_parmtableform.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <map>
#include <memory>

using namespace orvane;
using namespace orvane::visualization;

Q_DECLARE_METATYPE(std::string)

namespace {

using namespace figureinputs;

// The answers a kind asks for while drawing, beyond Cancel: the shared ones, with upright
// boxes, meshes as given, and horizontal events.
void answerAsApplied(ScriptedDrawAsker &a, const std::string &figtype)
{
    answer(a, figtype);
    if (figtype == "Event")
        a.choices.push_front("horizontal");
    if (figtype == "Box")
        a.boxes.back()->set("vert", true);
    if (!a.meshes.empty())
        a.meshes.back()->set("trs", false);
}

struct Shown {
    std::unique_ptr<OrvPlotter> win;
    explicit Shown(OrvPlotter *w) : win(w) { win->show(); }
    ~Shown()
    {
        if (win)
            win->closewithoutconfirm = true;
    }
    // What the window's canvas shows after it lays out and redraws.
    QImage picture() const
    {
        win->canvas->redraw();
        QCoreApplication::processEvents();
        return win->canvas->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }
    bool statistical() const { return dynamic_cast<Fig2DCoreSNS *>(win.get()) != nullptr; }
    void trigger(const char *action) const
    {
        auto *a = win->findChild<QAction *>(action);
        if (!a)
            throw std::runtime_error(std::string("no action ") + action);
        a->trigger();
        QCoreApplication::processEvents();
    }
};

long changedPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return long(a.width()) * a.height();
    long n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            n += p[x] != q[x];
    }
    return n;
}

std::string marginsOf(const plot::Figure &fig)
{
    const plot::SubplotParams &p = fig.subplotpars();
    char buf[160];
    std::snprintf(buf, sizeof buf, "l=%.6f b=%.6f r=%.6f t=%.6f ws=%.6f hs=%.6f", p.left, p.bottom,
                  p.right, p.top, p.wspace, p.hspace);
    return buf;
}

// The pages "Figure Options" offers: the canvas, every axes and every artist that has a page
// of its own.
std::vector<std::string> optionPages(OrvPlotter &w)
{
    Figurestore &s = *w.setupio;
    std::vector<std::string> pages{"Figure"};
    w.openParmSetDialog();
    for (const auto &axname : s.axs.keys()) {
        pages.push_back(axname);
        for (const std::string &a : s.ax_artistlist(axname))
            try {
                w.parmsetdialog->showNode(axname + "/" + a);
                pages.push_back(axname + "/" + a);
            } catch (const std::out_of_range &) {
                // A kind without a page of its own.
            }
    }
    w.parmsetdialog->ui->bt_cancel->click();
    return pages;
}

} // namespace

class UnchangedAppliesTest : public QObject {
    Q_OBJECT
    figureinputs::DefaultAsker asker;
    ScriptedDrawAsker drawAsker;
    std::unique_ptr<DrawAskerScope> drawScope;
    QTemporaryDir dir;
    QStringList failures;

    OrvPlotter *draw(const std::string &figtype)
    {
        answerAsApplied(drawAsker, figtype);
        Visual2D entry(ValueDict{{"rootitem", "Figure"}, {"childitem", "f"}}, figtype);
        entry.loaddata(inputs().at(figtype)());
        std::string message;
        auto [ok, drawn] = entry.draw(&message);
        if (!ok)
            throw std::runtime_error(figtype + ": " + message);
        return drawn;
    }

    // Each apply of the window compared with the picture before it; the failures, with the
    // margins before and after, go to `moved`.
    void checkApplies(Shown &w, const std::string &figtype, const QString &where,
                      QStringList &moved)
    {
        const QImage base = w.picture();
        const std::string baseMargins = marginsOf(*w.win->setupio->fig);
        auto check = [&](const QString &what, const std::function<void()> &apply) {
            failures.clear();
            try {
                apply();
            } catch (const std::exception &e) {
                moved << where + " " + what + ": " + e.what();
                return;
            }
            for (const QString &f : failures)
                moved << where + " " + what + ": " + f;
            const long n = changedPixels(base, w.picture());
            if (n != 0)
                moved << QString("%1 %2: %3 pixels moved (%4 -> %5)")
                             .arg(where, what)
                             .arg(n)
                             .arg(QString::fromStdString(baseMargins),
                                  QString::fromStdString(marginsOf(*w.win->setupio->fig)));
        };
        if (w.statistical()) {
            sns::Figurestore &s = *static_cast<Fig2DCoreSNS *>(w.win.get())->statstore();
            check("canvas settings", [&] { s.setFigprops(s.getfigprops()); });
            Figurestore &g = *w.win->setupio;
            check("canvas settings read back twice", [&] {
                g.setFigprops(g.getfigureparm());
                g.setFigprops(g.getfigureparm());
            });
            // A second window of the same kind and data takes the first one's settings.
            Shown other(draw(figtype));
            const QImage otherBase = other.picture();
            failures.clear();
            try {
                other.win->setupio->setFigprops(g.getfigureparm());
            } catch (const std::exception &e) {
                moved << where + " canvas settings onto a second window: " + e.what();
            }
            for (const QString &f : failures)
                moved << where + " canvas settings onto a second window: " + f;
            if (const long n = changedPixels(otherBase, other.picture()); n != 0)
                moved << QString("%1 canvas settings onto a second window: %2 pixels moved (%3)")
                             .arg(where)
                             .arg(n)
                             .arg(QString::fromStdString(marginsOf(*other.win->setupio->fig)));
            return;
        }
        Figurestore &s = *w.win->setupio;
        for (const std::string &page : optionPages(*w.win)) {
            const QString name = QString::fromStdString(page);
            check("Figure Options Apply on " + name, [&] {
                w.win->openParmSetDialog();
                w.win->parmsetdialog->showNode(page);
                w.win->parmsetdialog->ui->bt_apply->click();
                w.win->parmsetdialog->ui->bt_cancel->click();
            });
            check("Figure Options OK on " + name, [&] {
                w.win->openParmSetDialog();
                w.win->parmsetdialog->showNode(page);
                w.win->parmsetdialog->ui->bt_ok->click();
            });
        }
        check("canvas settings read back", [&] { s.setFigprops(s.getfigureparm()); });
        check("canvas settings stored", [&] { s.setFigprops(s.parm.at("figprops").dict()); });
        check("Canvas Setting OK", [&] {
            w.win->figtree->setCurrentItem(w.win->figtree->topLevelItem(0));
            w.win->on_item_double_clicked();
            if (!w.win->canvasditer)
                throw std::runtime_error("no canvas settings dialog");
            w.win->canvasditer->ui->bt_ok->click();
        });
        check("paste all setup onto itself", [&] {
            w.trigger("actioncopyallfigprops");
            w.trigger("actionpasteallsetup");
        });
        // A second figure of the same kind and data takes the first one's setup.
        Shown other(draw(figtype));
        const QImage otherBase = other.picture();
        failures.clear();
        try {
            w.trigger("actioncopyallfigprops");
            other.trigger("actionpasteallsetup");
        } catch (const std::exception &e) {
            moved << where + " paste all setup onto a second figure: " + e.what();
        }
        for (const QString &f : failures)
            moved << where + " paste all setup onto a second figure: " + f;
        if (const long n = changedPixels(otherBase, other.picture()); n != 0)
            moved << QString("%1 paste all setup onto a second figure: %2 pixels moved (%3)")
                         .arg(where)
                         .arg(n)
                         .arg(QString::fromStdString(marginsOf(*other.win->setupio->fig)));
        config::glfigprops().clear();
    }

private slots:
    void initTestCase()
    {
        gui::setAsker(&asker);
        gui::setFailureHook([this](const QString &what, const QString &detail, bool) {
            failures << what + ": " + detail;
        });
        drawScope = std::make_unique<DrawAskerScope>(drawAsker);
        figureinputs::answerCustomLayout();
        provideBuiltFigures();
    }
    void cleanupTestCase()
    {
        config::glfigprops().clear();
        drawScope.reset();
        gui::setFailureHook(nullptr);
        gui::setAsker(nullptr);
    }

    void unchangedApplyMovesNoPixel_data()
    {
        QTest::addColumn<std::string>("figtype");
        for (const FigureClass &c : figattrsnew())
            if (c.make)
                QTest::newRow(c.figtype.c_str()) << c.figtype;
    }
    // Drawn, then saved and reopened: every unchanged apply leaves the window's picture.
    void unchangedApplyMovesNoPixel()
    {
        QFETCH(std::string, figtype);
        QVERIFY2(inputs().count(figtype), ("no input for \"" + figtype + "\"").c_str());
        QStringList moved;
        const std::string path =
            dir.filePath(QString::fromStdString(figtype) + ".orvfig").toStdString();
        QImage first;
        {
            Shown drawn(draw(figtype));
            first = drawn.picture();
            checkApplies(drawn, figtype, "drawn", moved);
            drawn.win->exportorvfig(path);
        }
        h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
        const auto groups = figureGroups(hf);
        QCOMPARE(int(groups.size()), 1);
        Shown reopened(openStoredFigure(hf, groups.front().second));
        if (const long n = changedPixels(first, reopened.picture()); n != 0)
            moved << QString("reopened: %1 pixels differ from the drawn window").arg(n);
        checkApplies(reopened, figtype, "reopened", moved);
        QVERIFY2(moved.isEmpty(), qPrintable(moved.join("\n")));
    }

    // With ORVANE_SHOTS=<folder>: the twin-axes figure drawn, and reopened after its canvas
    // settings were applied unchanged, to be looked at side by side.
    void screenshotReopenedTwin()
    {
        const QString out = qEnvironmentVariable("ORVANE_SHOTS");
        if (out.isEmpty())
            QSKIP("ORVANE_SHOTS names no folder");
        const std::string path = dir.filePath("shot.orvfig").toStdString();
        {
            Shown drawn(draw("Linetwinxy"));
            QVERIFY(drawn.picture().save(out + "/twin-drawn.png"));
            drawn.win->exportorvfig(path);
        }
        h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
        Shown reopened(openStoredFigure(hf, figureGroups(hf).front().second));
        Figurestore &s = *reopened.win->setupio;
        s.setFigprops(s.getfigureparm());
        QVERIFY(reopened.picture().save(out + "/twin-reopened-applied.png"));
    }
};

QTEST_MAIN(UnchangedAppliesTest)
#include "unchangedapplies_test.moc"
