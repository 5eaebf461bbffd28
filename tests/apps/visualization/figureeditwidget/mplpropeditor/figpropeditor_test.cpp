// "Figure Options" on a 2 x 2 grid of lines and a scatter: the tree, pages built on their first
// selection, what OK applies through the window (and that OK without edits changes nothing),
// apply-to-all replacing the parts that arrive whole (titles, axis and legend labels included)
// while keeping the receivers' unsaved edits elsewhere, rebuild, and the named build, read and
// apply-to-all steps with what they hold.
#include "apps/visualization/figureeditwidget/artistsetter/lineprefs.h"
#include "apps/visualization/figureeditwidget/figpropssetter/artisteditlookup.h"
#include "apps/visualization/figureeditwidget/figpropssetter/axesstyler.h"
#include "apps/visualization/figureeditwidget/figpropssetter/canvasstyler.h"
#include "apps/visualization/figureeditwidget/figpropssetter/figpropeditor.h"
#include "apps/visualization/figureeditwidget/figpropssetter/propertysetters.h"
#include "apps/visualization/figureeditwidget/mplpropeditor/figpropeditor.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/orvscatter.h"
#include "apps/visualization/orvfig/base/figcanvas.h"
#include "apps/visualization/orvfig/base/figurecore.h"
#include "apps/visualization/orvfig/base/figurefile.h"
#include "apps/visualization/orvfig/base/figurestore.h"
#include "widget/basewidget/asker.h"

#include "ui_artistcore.h"
#include "ui_figprops.h"
#include "ui_parmtableform.h"

#include <QCheckBox>
#include <QDoubleSpinBox>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"

#include "support/qtestmain.h"
#include <cmath>

using namespace orvane;
using namespace orvane::visualization;
using axesstyler::AxesEdit;

namespace {

struct RecordingAsker : gui::Asker {
    QStringList texts;
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons) override
    {
        texts << title + ": " + text;
        return QMessageBox::Ok;
    }
};

// A 2 x 2 grid: a line on each axes, a scatter beside the line of ax3; settings read.
std::unique_ptr<Fig2DCore> gridFigure()
{
    auto w = std::make_unique<Fig2DCore>(nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->buildgridspec(2, 2, true);
    std::vector<double> x(20), y(20);
    for (int i = 0; i < 20; ++i) {
        x[i] = i * 0.1;
        y[i] = std::cos(x[i]);
    }
    auto data = std::make_shared<XYData>(XYData{x, y});
    for (const char *axname : {"ax0", "ax1", "ax2", "ax3"}) {
        auto line = std::make_shared<OrvLine2d>("line0", data, w->getaxobject(axname),
                                                NamePair{"Time", "Current"}, NamePair{"s", "pA"});
        line->create();
        w->addartist(axname, line->name, line);
    }
    auto sc = std::make_shared<OrvScatter>("sc0", data, w->getaxobject("ax3"),
                                           NamePair{"Time", "Current"}, NamePair{"s", "pA"});
    sc->create();
    w->addartist("ax3", sc->name, sc);
    for (const auto &[name, a] : w->axs())
        w->setupio->get_axparm(name);
    w->getfigprops();
    return w;
}

// Type-strict: 1 is not 1.0.
bool same(const Value &a, const Value &b)
{
    return a == b && a.repr() == b.repr();
}

Linestyler *linePage(FigpropsEditer &d, const std::string &key)
{
    d.showNode(key);
    return qobject_cast<Linestyler *>(d.page(key));
}

// A line of another kind sharing the line panel ("line3d").
class Line3dKind : public OrvLine2d {
public:
    using OrvLine2d::OrvLine2d;
    std::string artisttype() const override { return "line3d"; }
};

// A line standing in for an artist of another kind: one whose panel needs a host of its own
// ("SNS_DIS") or one without a panel.
class OtherKind : public OrvLine2d {
public:
    OtherKind(std::string kind, const std::string &name, std::shared_ptr<XYData> data,
              plot::Axes *ax)
        : OrvLine2d(name, std::move(data), ax), m_kind(std::move(kind))
    {
    }
    std::string artisttype() const override { return m_kind; }

private:
    std::string m_kind;
};

AxesEdit *axesPage(FigpropsEditer &d, const std::string &key)
{
    d.showNode(key);
    return qobject_cast<AxesEdit *>(d.page(key));
}

ValueDict artistParm(Fig2DCore &w, const char *ax, const char *name)
{
    return w.setupio->getartist(ax, name)->plotparm().dict();
}

} // namespace

class FigpropseditorTest : public QObject {
    Q_OBJECT
    RecordingAsker asker;

private slots:
    void initTestCase() { gui::setAsker(&asker); }
    void cleanupTestCase() { gui::setAsker(nullptr); }
    void init() { asker.texts.clear(); }

    void treeAndPagesOnFirstSelection()
    {
        auto w = gridFigure();
        w->openParmSetDialog();
        FigpropsEditer &d = *w->parmsetdialog;
        QCOMPARE(d.windowTitle(), QString("Figure Options"));
        QCOMPARE(d.windowModality(), Qt::WindowModal);
        QVERIFY(d.ui->tabWidget->tabBar()->isHidden());
        QTreeWidget *tree = d.ui->treeWidget;
        QCOMPARE(tree->columnCount(), 1);
        // One root, the figure (its kind "Canvas"), with the axes under it.
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem *root = tree->topLevelItem(0);
        QCOMPARE(root->text(0), QString("Figure"));
        QCOMPARE(root->text(1), QString("Canvas"));
        QCOMPARE(tree->currentItem(), root);
        QStringList axes;
        for (int i = 0; i < root->childCount(); ++i)
            axes << root->child(i)->text(0) + ":" + root->child(i)->text(1);
        QCOMPARE(axes, (QStringList{"ax0:axes", "ax1:axes", "ax2:axes", "ax3:axes"}));
        QTreeWidgetItem *ax3 = root->child(3);
        QVERIFY(root->isExpanded() && ax3->isExpanded());
        QCOMPARE(ax3->childCount(), 2);
        QCOMPARE(ax3->child(0)->text(1), QString("Line2d"));
        QCOMPARE(ax3->child(1)->text(1), QString("scatter"));
        QVERIFY(d.page("Figure"));
        QVERIFY(!d.page("ax1") && !d.page("ax3/sc0"));
        // Pages never shown read back their stored settings unchanged.
        const ValueDict before = Value(w->parm()).deepCopy().dict();
        const ValueDict read = d.readsetting();
        QVERIFY(same(read.at("axesparm"), before.at("axesparm")));
        QVERIFY(same(read.at("artristparm").dict().at("ax3/sc0").dict().at("parm"),
                     Value(artistParm(*w, "ax3", "sc0"))));
        QCOMPARE(d.ui->label_4->text(), QString("Figure_Canvas"));
        // The caption names the node's kind and its name.
        for (const auto &[item, caption] : {std::pair{root->child(1), "axes_ax1"},
                                            {ax3->child(1), "scatter_sc0"},
                                            {ax3->child(0), "Line2d_line0"},
                                            {root, "Figure_Canvas"}}) {
            tree->setCurrentItem(item);
            QCOMPARE(d.ui->label_4->text(), QString(caption));
        }
        QVERIFY(qobject_cast<AxesEdit *>(d.page("ax1")));
        // A rebuild ends on the figure, whichever node was shown.
        tree->setCurrentItem(root->child(1));
        d.rebuild();
        QCOMPARE(d.ui->treeWidget->currentItem(), d.ui->treeWidget->topLevelItem(0));
        QCOMPARE(d.ui->label_4->text(), QString("Figure_Canvas"));
        QVERIFY(asker.texts.isEmpty());
    }

    // An artist whose panel needs a host of its own, or whose kind has no panel, gets no page:
    // the tree, the collection and OK pass it by.
    void kindsWithoutAPageAreLeftOut()
    {
        auto w = gridFigure();
        auto data = std::make_shared<XYData>(XYData{{0, 1, 2}, {1, 0, 1}});
        for (const char *kind : {"SNS_DIS", "no such kind"}) {
            auto a = std::make_shared<OtherKind>(
                kind, kind == std::string("SNS_DIS") ? "dis" : "odd", data, w->getaxobject("ax1"));
            a->create();
            w->addartist("ax1", a->name, a);
        }
        const Value dis = Value(artistParm(*w, "ax1", "dis")).deepCopy();
        w->openParmSetDialog();
        FigpropsEditer &d = *w->parmsetdialog;
        QTreeWidgetItem *ax1 = d.ui->treeWidget->topLevelItem(0)->child(1);
        QCOMPARE(ax1->text(0), QString("ax1"));
        QCOMPARE(ax1->childCount(), 1);
        QCOMPARE(ax1->child(0)->text(0), QString("line0"));
        QVERIFY(!d.page("ax1/dis") && !d.page("ax1/odd"));
        const ValueDict read = d.readsetting();
        const ValueDict &arts = read.at("artristparm").dict();
        QVERIFY(!arts.contains("ax1/dis") && !arts.contains("ax1/odd"));
        d.ui->bt_ok->click();
        QVERIFY2(asker.texts.isEmpty(), qPrintable(asker.texts.join('\n')));
        QVERIFY(!d.isVisible());
        QVERIFY(same(Value(artistParm(*w, "ax1", "dis")), dis));
    }

    // OK without edits: the settings, and every artist's, are as they were.
    void okWithoutEditsChangesNothing()
    {
        auto w = gridFigure();
        w->openParmSetDialog();
        FigpropsEditer &d = *w->parmsetdialog;
        for (const char *key : {"Figure", "ax0", "ax1", "ax2", "ax3", "ax0/line0", "ax3/sc0"})
            d.showNode(key);
        const Value before = Value(w->parm()).deepCopy();
        const Value line = Value(artistParm(*w, "ax0", "line0")).deepCopy();
        d.ui->bt_ok->click();
        QVERIFY(!d.isVisible());
        QVERIFY(w->parmsetdialog); // hidden, not destroyed
        std::string changed;
        for (const auto &[axname, entry] : w->parm().at("axesparm").dict())
            for (const auto &[part, v] : entry.dict()) {
                const Value &was = before.dict().at("axesparm").dict().at(axname).dict().at(part);
                if (v.isDict())
                    for (const auto &[k, x] : v.dict())
                        if (!same(x, was.dict().at(k)))
                            changed += axname + "." + part + "." + k + ": " + x.repr() + " was " +
                                       was.dict().at(k).repr() + "; ";
            }
        QVERIFY2(changed.empty(), changed.c_str());
        QCOMPARE(QString::fromStdString(Value(w->parm()).repr()),
                 QString::fromStdString(before.repr()));
        QVERIFY(same(Value(artistParm(*w, "ax0", "line0")), line));
        QVERIFY(asker.texts.isEmpty());
    }

    // The edits of the canvas, one axes and one line all reach the figure through OK; the
    // placeholder used to apply only the page on show.
    void okAppliesCanvasAxesAndArtists()
    {
        auto w = gridFigure();
        w->openParmSetDialog();
        FigpropsEditer &d = *w->parmsetdialog;
        d.showNode("Figure");
        auto *canvas = qobject_cast<CanvasParmEditer *>(d.page("Figure"));
        QVERIFY(canvas);
        canvas->ui->figwidth->setValue(14.0);
        AxesEdit *ax1 = axesPage(d, "ax1");
        ax1->findChild<QLineEdit *>("axtitleEdit")->setText("Second");
        Linestyler *line = linePage(d, "ax2/line0");
        line->findChild<QDoubleSpinBox *>("linewidth")->setValue(3.5);
        d.ui->bt_ok->click();
        QVERIFY(asker.texts.isEmpty());
        QCOMPARE(w->getaxobject("ax1")->get_title(), std::string("Second"));
        QCOMPARE(artistParm(*w, "ax2", "line0").at("linewidth"), Value(3.5));
        QCOMPARE(artistParm(*w, "ax0", "line0").at("linewidth"),
                 artistParm(*w, "ax1", "line0").at("linewidth"));
        QCOMPARE(w->parm().at("figprops").dict().at("figsize").items()[0], Value(14.0));
        // Reopened: the pages show the figure as it now is.
        w->openParmSetDialog();
        QCOMPARE(axesPage(d, "ax1")->findChild<QLineEdit *>("axtitleEdit")->text(),
                 QString("Second"));
    }

    // An edit made meanwhile in a single dialog is not undone by OK in "Figure Options".
    void rebuildReloadsFromCurrentSettings()
    {
        auto w = gridFigure();
        w->openParmSetDialog();
        FigpropsEditer &d = *w->parmsetdialog;
        d.showNode("Figure");
        axesPage(d, "ax0");
        linePage(d, "ax0/line0");
        d.ui->bt_cancel->click();
        ValueDict canvas = w->parm().at("figprops").deepCopy().dict();
        canvas.set("figsize", Value::tuple({17.5, 9.0}));
        w->setupio->setFigprops(canvas);
        ValueDict ax0 = w->parm().at("axesparm").dict().at("ax0").dict();
        ValueDict face = ax0.at("faceparm").dict();
        face.set("title", "Elsewhere");
        ax0.set("faceparm", face);
        w->setupio->axsetter(ax0, "ax0");
        ValueDict lp = artistParm(*w, "ax0", "line0");
        lp.set("linewidth", 4.0);
        w->setupio->getartist("ax0", "line0")->applyset(Value(lp), true);
        w->openParmSetDialog();
        d.ui->bt_ok->click();
        QCOMPARE(w->getaxobject("ax0")->get_title(), std::string("Elsewhere"));
        QCOMPARE(artistParm(*w, "ax0", "line0").at("linewidth"), Value(4.0));
        QCOMPARE(w->setupio->fig->get_size_inches().first, 17.5 / 2.54);
    }

    // Apply to all: receivers get the sender's parts whole, its title, axis labels and legend
    // label with them, and keep their unsaved edits in what did not arrive.
    void applyToAllReplacesPartsWhole()
    {
        auto w = gridFigure();
        w->openParmSetDialog();
        FigpropsEditer &d = *w->parmsetdialog;
        AxesEdit *ax1 = axesPage(d, "ax1");
        ax1->findChild<QLineEdit *>("axtitleEdit")->setText("Mine");
        AxesEdit *ax0 = axesPage(d, "ax0");
        ax0->findChild<QLineEdit *>("axtitleEdit")->setText("Sender");
        ax0->findChild<QLineEdit *>("xlabeledit")->setText("sender x");
        ax0->applytoall();
        QCOMPARE(ax1->findChild<QLineEdit *>("axtitleEdit")->text(), QString("Sender"));
        QCOMPARE(ax1->findChild<QLineEdit *>("xlabeledit")->text(), QString("sender x"));
        Linestyler *l1 = linePage(d, "ax1/line0");
        l1->findChild<QLineEdit *>("linelabeledit")->setText("own legend");
        Linestyler *l0 = linePage(d, "ax0/line0");
        l0->findChild<QDoubleSpinBox *>("linewidth")->setValue(2.75);
        l0->findChild<QLineEdit *>("linelabeledit")->setText("sender legend");
        l0->applytoall();
        QCOMPARE(l1->readsetting().at("linewidth"), Value(2.75));
        QCOMPARE(l1->readsetting().at("linelabel"), Value("sender legend"));
        // A page not built yet receives too, and the scatter is not a line.
        const ValueDict read = d.readsetting();
        const ValueDict &arts = read.at("artristparm").dict();
        QCOMPARE(arts.at("ax3/line0").dict().at("parm").dict().at("linewidth"), Value(2.75));
        QCOMPARE(arts.at("ax3/line0").dict().at("parm").dict().at("linelabel"),
                 Value("sender legend"));
        QVERIFY(!arts.at("ax3/sc0").dict().at("parm").dict().contains("linewidth") ||
                !(arts.at("ax3/sc0").dict().at("parm").dict().at("linewidth") == Value(2.75)));
        QCOMPARE(read.at("axesparm").dict().at("ax2").dict().at("faceparm").dict().at("title"),
                 Value("Sender"));
        d.ui->bt_ok->click();
        for (const char *axname : {"ax0", "ax1", "ax2", "ax3"})
            QCOMPARE(w->getaxobject(axname)->get_title(), std::string("Sender"));
        QCOMPARE(artistParm(*w, "ax3", "line0").at("linewidth"), Value(2.75));
        QCOMPARE(artistParm(*w, "ax1", "line0").at("linelabel"), Value("sender legend"));
        QVERIFY(asker.texts.isEmpty());
    }

    // Apply to all reaches only pages that can take what arrives: a 2-D axes sends its frame
    // and axes to a 3-D one, which keeps its own z axis; a 3-D axes sends its z axis to no 2-D
    // one; a 2-D line's settings reach the other 2-D lines, not a 3-D line of the same panel.
    void applyToAllBetweenKinds()
    {
        auto w = std::make_unique<Fig2DCore>(nullptr);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->buildgridspec(1, 2, true);
        plot::Axes *solid = w->setupio->fig->add_subplot(w->setupio->gs->cell(0, 1), "3d");
        w->addaxs(solid, "ax2", std::string("3d"),
                  Value(ValueDict{{"row", Value::tuple({0, 0})}, {"col", Value::tuple({1, 1})}}));
        auto data = std::make_shared<XYData>(XYData{{0, 1, 2}, {1, 0, 1}});
        auto add = [&](std::shared_ptr<OrvLine2d> line, const char *axname) {
            line->create();
            w->addartist(axname, line->name, line);
        };
        for (const char *axname : {"ax0", "ax1"})
            add(std::make_shared<OrvLine2d>("line0", data, w->getaxobject(axname),
                                            NamePair{"t", "I"}, NamePair{"s", "pA"}),
                axname);
        add(std::make_shared<Line3dKind>("line1", data, w->getaxobject("ax0"), NamePair{"t", "I"},
                                         NamePair{"s", "pA"}),
            "ax0");
        for (const auto &[name, a] : w->axs())
            w->setupio->get_axparm(name, true, true, true, true, true);
        w->getfigprops();
        w->openParmSetDialog();
        FigpropsEditer &d = *w->parmsetdialog;
        AxesEdit *solidPage = axesPage(d, "ax2");
        QVERIFY(solidPage && solidPage->haszaxis);
        solidPage->findChild<QLineEdit *>("zlabeledit")->setText("depth, unsaved");
        AxesEdit *flat = axesPage(d, "ax0");
        flat->findChild<QLineEdit *>("xlimmax")->setText("7.5");
        flat->applytoall();
        QCOMPARE(solidPage->findChild<QLineEdit *>("xlimmax")->text(), QString("7.5"));
        QCOMPARE(solidPage->findChild<QLineEdit *>("zlabeledit")->text(),
                 QString("depth, unsaved"));
        solidPage->applytoall();
        ValueDict read = d.readsetting();
        for (const char *axname : {"ax0", "ax1"})
            QVERIFY2(!read.at("axesparm").dict().at(axname).dict().contains("zaxisparm"), axname);

        const Value solidLine = d.readsetting().at("artristparm").dict().at("ax0/line1");
        Linestyler *sender = linePage(d, "ax0/line0");
        sender->findChild<QDoubleSpinBox *>("linewidth")->setValue(2.75);
        sender->applytoall();
        read = d.readsetting();
        const ValueDict &arts = read.at("artristparm").dict();
        QCOMPARE(arts.at("ax1/line0").dict().at("parm").dict().at("linewidth"), Value(2.75));
        QVERIFY(same(arts.at("ax0/line1"), solidLine));

        d.ui->bt_ok->click();
        QVERIFY2(asker.texts.isEmpty(), qPrintable(asker.texts.join('\n')));
        QCOMPARE(w->getaxobject("ax1")->get_xlim().second, 7.5);
    }

    // End to end: the canvas, one axes and one line edited in their own dialogs, then in
    // "Figure Options" with apply-to-all; the figure saved and reopened; in the reopened
    // figure every editor reads back, through the figure's settings, what it read before.
    void editedFigureSavesAndReopensAsEdited()
    {
        auto w = gridFigure();
        w->show();
        auto open = [&](std::optional<std::string> ax, std::optional<std::string> artist) {
            w->figtree->setCurrentItem(ax ? w->mapobjtoitem(ax, artist)
                                          : w->figtree->topLevelItem(0));
            w->on_item_double_clicked();
        };
        open(std::nullopt, std::nullopt);
        QVERIFY2(w->canvasditer, qPrintable(asker.texts.join('\n')));
        w->canvasditer->setwidget->ui->figwidth->setValue(15.0);
        w->canvasditer->ui->bt_ok->click();
        open(std::string("ax0"), std::nullopt);
        QVERIFY(w->axediter);
        w->axediter->setwidget->findChild<QLineEdit *>("axtitleEdit")->setText("Second");
        w->axediter->ui->bt_ok->click();
        open(std::string("ax0"), std::string("line0"));
        auto *lineHost = w->findChild<ArtistParmSetter *>();
        QVERIFY(lineHost);
        lineHost->setwidget->findChild<QDoubleSpinBox *>("linewidth")->setValue(3.25);
        lineHost->ui->bt_ok->click();
        QVERIFY2(asker.texts.isEmpty(), qPrintable(asker.texts.join('\n')));
        QCOMPARE(w->setupio->fig->get_size_inches().first, 15.0 / 2.54);
        QCOMPARE(w->getaxobject("ax0")->get_title(), std::string("Second"));
        QCOMPARE(artistParm(*w, "ax0", "line0").at("linewidth"), Value(3.25));

        w->openParmSetDialog();
        FigpropsEditer &d = *w->parmsetdialog;
        AxesEdit *ax0 = axesPage(d, "ax0");
        ax0->findChild<QLineEdit *>("ylimmax")->setText("1.5");
        ax0->applytoall();
        linePage(d, "ax0/line0")->applytoall();
        d.ui->bt_ok->click();
        QVERIFY2(asker.texts.isEmpty(), qPrintable(asker.texts.join('\n')));
        for (const char *axname : {"ax0", "ax1", "ax2", "ax3"}) {
            QCOMPARE(w->getaxobject(axname)->get_ylim().second, 1.5);
            QCOMPARE(artistParm(*w, axname, "line0").at("linewidth"), Value(3.25));
            QCOMPARE(w->getaxobject(axname)->get_title(), std::string("Second"));
        }

        QTemporaryDir dir;
        const std::string path = dir.filePath("edited.orvfig").toStdString();
        w->exportorvfig(path);
        h5::HDFStore hf(path, h5::HDFStore::Mode::Read);
        auto back = std::make_unique<Fig2DCore>(nullptr);
        back->setAttribute(Qt::WA_DeleteOnClose, false);
        back->loadfig(hf, figureGroups(hf).front().second);
        Figurestore &s = *back->setupio;
        QCOMPARE(s.fig->get_size_inches().first, 15.0 / 2.54);
        QCOMPARE(back->getaxobject("ax1")->get_title(), std::string("Second"));
        QCOMPARE(back->getaxobject("ax3")->get_ylim().second, 1.5);
        QCOMPARE(artistParm(*back, "ax2", "line0").at("linewidth"), Value(3.25));

        // editor -> figure -> editor, for every editor of the reopened figure.
        auto canvasRead = [&] {
            CanvasParmEditer e(back->getfigprops(), s.isgrid());
            e.writesetting();
            return e.readForFigure();
        };
        // The read canvas says "autolayout": the six margins are what the layout then
        // chooses, not settings, and are left out of the comparison.
        auto settingsOnly = [](ValueDict d) {
            for (const char *k : {"top", "bottom", "left", "right", "hspace", "wspace"})
                d.erase(k);
            return d;
        };
        const ValueDict canvas = canvasRead();
        s.setFigprops(canvas);
        QVERIFY2(same(Value(settingsOnly(canvasRead())), Value(settingsOnly(canvas))),
                 Value(canvas).repr().c_str());
        for (const std::string &axname : s.axs.keys()) {
            auto axesRead = [&] {
                AxesEdit e(s.get_axparm(axname, true), QString::fromStdString(axname));
                e.writesetting();
                return e.readsetting();
            };
            const ValueDict first = axesRead();
            s.axsetter(first, axname);
            QVERIFY2(same(Value(axesRead()), Value(first)), axname.c_str());
            for (const std::string &artname : s.ax_artistlist(axname)) {
                const auto artist = s.getartist(axname, artname);
                auto artistRead = [&] {
                    std::unique_ptr<SettingPanel> p(
                        panelKind(artist->artisttype()).make(artist->plotparm().dict(), nullptr));
                    p->writesetting();
                    return p->readsetting();
                };
                const ValueDict firstParm = artistRead();
                artist->applyset(Value(firstParm), true);
                QVERIFY2(same(Value(artistRead()), Value(firstParm)),
                         (axname + "/" + artname).c_str());
            }
        }
        QVERIFY(asker.texts.isEmpty());
    }

    // Return, Enter and Escape neither emit nor close; a field's own Return still works.
    void keysNeitherAcceptNorClose()
    {
        auto w = gridFigure();
        w->openParmSetDialog();
        FigpropsEditer &d = *w->parmsetdialog;
        int emits = 0;
        QList<bool> flags;
        connect(&d, &FigpropsEditer::parmSignal, this, [&](const ValueDict &, bool ok) {
            ++emits;
            flags << ok;
        });
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(&d, key);
            QTest::keyClick(&d, key, Qt::ShiftModifier);
        }
        QVERIFY(d.isVisible());
        QCOMPARE(emits, 0);
        d.ui->bt_apply->click();
        QCOMPARE(emits, 1);
        // OK tells itself from Apply.
        d.ui->bt_ok->click();
        QCOMPARE(flags, (QList<bool>{false, true}));
        QVERIFY(!d.isVisible());
    }

    // A page that does not read back: reported naming the page and field, nothing applied,
    // the dialog still open.
    void unreadablePageKeepsTheDialogOpen()
    {
        auto w = gridFigure();
        w->openParmSetDialog();
        FigpropsEditer &d = *w->parmsetdialog;
        const Value before = Value(artistParm(*w, "ax0", "line0")).deepCopy();
        const Value figprops = Value(w->parm().at("figprops")).deepCopy();
        // The line and canvas panels edit through fields that always read back; an axes
        // limit still takes typed text.
        linePage(d, "ax0/line0")->findChild<QDoubleSpinBox *>("linewidth")->setValue(3.0);
        axesPage(d, "ax1")->findChild<QLineEdit *>("xlimmax")->setText("thick");
        d.ui->bt_ok->click();
        QCOMPARE(asker.texts.size(), 1);
        QVERIFY2(asker.texts[0].contains("ax1") && asker.texts[0].contains("xlim"),
                 qPrintable(asker.texts[0]));
        QVERIFY(d.isVisible());
        QVERIFY(same(Value(artistParm(*w, "ax0", "line0")), before));
        QVERIFY(same(w->parm().at("figprops"), figprops));
    }

    // Settings the figure refuses on OK (an artist deleted while the dialog was open): the
    // failure is reported, and the dialog stays open with its edits, as a single dialog does.
    void refusedSettingsKeepTheDialogOpen()
    {
        auto w = gridFigure();
        w->openParmSetDialog();
        FigpropsEditer &d = *w->parmsetdialog;
        linePage(d, "ax0/line0")->findChild<QDoubleSpinBox *>("linewidth")->setValue(3.0);
        w->setupio->deleteartist("ax3", "sc0");
        d.ui->bt_ok->click();
        QCOMPARE(asker.texts.size(), 1);
        QVERIFY2(asker.texts[0].contains("sc0"), qPrintable(asker.texts[0]));
        QVERIFY(d.isVisible());
        QCOMPARE(linePage(d, "ax0/line0")->findChild<QDoubleSpinBox *>("linewidth")->value(), 3.0);
        // Once the figure takes them, OK closes.
        w->openParmSetDialog();
        d.ui->bt_ok->click();
        QCOMPARE(asker.texts.size(), 1);
        QVERIFY(!d.isVisible());
    }

    // What the build steps hold: the figure's own settings, the grouping the tree shows, the
    // pages as built, artist pages built ahead (owned by the dialog, hidden, built once), and
    // the tree rebuilt without switching the page until the view follows it.
    void buildStepsAndWhatTheyHold()
    {
        auto w = gridFigure();
        w->openParmSetDialog();
        FigpropsEditer &d = *w->parmsetdialog;
        QCOMPARE(&d.parm(), &w->setupio->parm);
        QVERIFY(d.isgrid());
        const ValueDict line{{"line0", "Line2d"}};
        const ValueDict grouping{
            {"Figure", ValueDict{{"ax0", line},
                                 {"ax1", line},
                                 {"ax2", line},
                                 {"ax3", ValueDict{{"line0", "Line2d"}, {"sc0", "scatter"}}}}}};
        QVERIFY2(same(Value(d.treedict()), Value(grouping)), Value(d.treedict()).repr().c_str());
        QCOMPARE(d.treedict().at("Figure").dict().keys(),
                 (std::vector<std::string>{"ax0", "ax1", "ax2", "ax3"}));

        // Pages come on their first selection.
        QVERIFY(d.axEditer().empty() && d.artristEditer().empty() && d.artristqsa().empty());
        AxesEdit *ax1 = axesPage(d, "ax1");
        QCOMPARE(d.axEditer().size(), size_t(1));
        QCOMPARE(d.axEditer().front(), (std::pair<std::string, AxesEdit *>{"ax1", ax1}));
        Linestyler *shown = linePage(d, "ax2/line0");
        shown->findChild<QDoubleSpinBox *>("linewidth")->setValue(3.5);
        d.buildartrist();
        std::vector<std::string> keys;
        for (const auto &[key, panel] : d.artristEditer()) {
            keys.push_back(key);
            QCOMPARE(panel->objectName().toStdString(), key);
            QVERIFY2(!panel->isWindow(), key.c_str());
            QCOMPARE(panel->isVisible(), panel == shown);
        }
        QCOMPARE(keys, (std::vector<std::string>{"ax0/line0", "ax1/line0", "ax2/line0", "ax3/line0",
                                                 "ax3/sc0"}));
        // Built once: a second call rewrites no panel.
        const auto built = d.artristEditer();
        d.buildartrist();
        QVERIFY(d.artristEditer() == built);
        QCOMPARE(shown->findChild<QDoubleSpinBox *>("linewidth")->value(), 3.5);
        // A page built ahead shows in its scroll area when its node is selected.
        QTreeWidgetItem *root = d.ui->treeWidget->topLevelItem(0);
        d.ui->treeWidget->setCurrentItem(root->child(3)->child(1));
        QCOMPARE(d.ui->label_4->text(), QString("scatter_sc0"));
        const auto areas = d.artristqsa();
        QCOMPARE(areas.size(), built.size());
        QCOMPARE(areas.back().first, std::string("ax3/sc0"));
        QVERIFY(areas.back().second->isAncestorOf(built.back().second));
        QVERIFY(built.back().second->isVisible());

        // The view follows the current node only when asked; no current node changes nothing.
        {
            QSignalBlocker quiet(d.ui->treeWidget);
            d.ui->treeWidget->setCurrentItem(root->child(1));
        }
        QCOMPARE(d.ui->label_4->text(), QString("scatter_sc0"));
        d.updateItemView();
        QCOMPARE(d.ui->label_4->text(), QString("axes_ax1"));
        QVERIFY(ax1->isVisible());
        d.buildtreemodel();
        root = d.ui->treeWidget->topLevelItem(0);
        QCOMPARE(d.ui->treeWidget->currentItem(), root);
        QVERIFY(root->child(3)->isExpanded());
        QCOMPARE(d.ui->label_4->text(), QString("axes_ax1"));
        d.updateItemView();
        QCOMPARE(d.ui->label_4->text(), QString("Figure_Canvas"));
        {
            QSignalBlocker quiet(d.ui->treeWidget);
            d.ui->treeWidget->setCurrentItem(nullptr);
        }
        d.updateItemView();
        QCOMPARE(d.ui->label_4->text(), QString("Figure_Canvas"));
        QVERIFY(asker.texts.isEmpty());
    }

    // The canvas loader puts a fresh page in place only once it has loaded: settings without
    // "top" leave the page, and the face-colour field, as they were.
    void canvasLoaderReplacesThePageWhole()
    {
        auto w = gridFigure();
        w->openParmSetDialog();
        FigpropsEditer &d = *w->parmsetdialog;
        auto *before = qobject_cast<CanvasParmEditer *>(d.page("Figure"));
        QVERIFY(before && before->isVisible());
        QCOMPARE(d.figfc(), before->figfc);
        const double width = before->ui->figwidth->value();
        ValueDict fp = Value(w->parm().at("figprops")).deepCopy().dict();
        fp.set("figsize", Value::tuple({16.0, 12.0}));
        ValueDict noTop = fp;
        noTop.erase("top");
        QString error;
        try {
            d.writcanvassetting(noTop);
        } catch (const std::exception &e) {
            error = e.what();
        }
        QVERIFY2(error.contains("\"top\""), qPrintable(error));
        QCOMPARE(d.page("Figure"), before);
        QCOMPARE(d.figfc(), before->figfc);
        QCOMPARE(before->ui->figwidth->value(), width);

        d.writcanvassetting(fp);
        auto *after = qobject_cast<CanvasParmEditer *>(d.page("Figure"));
        QVERIFY(after && after != before);
        QVERIFY(after->isVisible());
        QCOMPARE(after->ui->figwidth->value(), 16.0);
        QCOMPARE(after->ui->figheight->value(), 12.0);
        QCOMPARE(d.figfc(), after->figfc);
        QCOMPARE(d.readfigsetting().at("figsize").items()[1], Value(12.0));
    }

    // The first page shows and reads no super texts or alignment, grid or not; its layout
    // box and ratio captions go by their own names, each caption hidden with its table.
    void canvasPageLeavesSuperTextsAndAlignmentAlone()
    {
        auto w = gridFigure();
        w->openParmSetDialog();
        FigpropsEditer &d = *w->parmsetdialog;
        ValueDict fp = Value(w->parm().at("figprops")).deepCopy().dict();
        fp.set("suptitle", ValueDict{{"label", "Big"}});
        fp.set("alignedx", true);
        fp.set("autolayout", true);
        fp.set("height_ratios", Value::list({1, 2}));
        fp.erase("width_ratios");
        d.writcanvassetting(fp);
        auto *page = qobject_cast<CanvasParmEditer *>(d.page("Figure"));
        QVERIFY(page);
        auto *layout = page->findChild<QCheckBox *>("checkBox");
        QVERIFY(layout && layout->isChecked());
        QVERIFY(!page->findChild<QCheckBox *>("checkBox_2"));
        auto *heights = page->findChild<QLabel *>("label_18");
        auto *widths = page->findChild<QLabel *>("label_19");
        QVERIFY(heights && widths && heights != widths);
        QVERIFY(!heights->isHidden() && !page->ui->htb->isHidden());
        QVERIFY(widths->isHidden() && page->ui->wtb->isHidden());
        QVERIFY(page->ui->widget->isHidden() && page->ui->verticalFrame->isHidden());
        QVERIFY(page->ui->checkBox_x->isHidden() && page->ui->checkBox_y->isHidden());
        QVERIFY(page->ui->suptitleedit->text().isEmpty());
        const ValueDict back = d.readfigsetting();
        QCOMPARE(back.keys(), (std::vector<std::string>{
                                  "figsize", "facecolor", "autolayout", "top", "bottom", "left",
                                  "right", "hspace", "wspace", "height_ratios", "width_ratios"}));
        QCOMPARE(back.at("height_ratios"), Value::list({1, 2}));
        QCOMPARE(back.at("width_ratios"), Value::list({1}));
    }

    // Canvas, axes and artists read apart make the whole that Apply sends.
    void collectionStepsMakeTheWhole()
    {
        auto w = gridFigure();
        w->openParmSetDialog();
        FigpropsEditer &d = *w->parmsetdialog;
        qobject_cast<CanvasParmEditer *>(d.page("Figure"))->ui->figwidth->setValue(14.0);
        axesPage(d, "ax1")->findChild<QLineEdit *>("axtitleEdit")->setText("Second");
        linePage(d, "ax2/line0")->findChild<QDoubleSpinBox *>("linewidth")->setValue(3.5);
        const ValueDict fig = d.readfigsetting();
        QCOMPARE(fig.at("figsize").items()[0], Value(14.0));
        const ValueDict axes = d.readaxesprefs();
        QCOMPARE(axes.keys(), (std::vector<std::string>{"ax0", "ax1", "ax2", "ax3"}));
        QCOMPARE(axes.at("ax1").dict().at("faceparm").dict().at("title"), Value("Second"));
        const ValueDict arts = d.readartristparm();
        QCOMPARE(arts.keys(), (std::vector<std::string>{"ax0/line0", "ax1/line0", "ax2/line0",
                                                        "ax3/line0", "ax3/sc0"}));
        QCOMPARE(arts.at("ax2/line0").dict().at("linewidth"), Value(3.5));
        ValueDict sent;
        connect(&d, &FigpropsEditer::parmSignal, this,
                [&](const ValueDict &parm, bool) { sent = parm; });
        d.ui->bt_apply->click();
        QVERIFY(same(sent.at("figprops"), Value(fig)));
        QVERIFY(same(sent.at("axesparm"), Value(axes)));
        for (const auto &[key, parm] : arts) {
            const ValueDict &record = sent.at("artristparm").dict().at(key).dict();
            QVERIFY2(same(record.at("parm"), parm), key.c_str());
            QCOMPARE(record.at("axname"), Value(key.substr(0, 3)));
        }
        QVERIFY(same(Value(d.readallparm()), Value(sent)));
        QVERIFY(same(Value(d.readsetting()), Value(sent)));
    }

    // Apply to all goes by kind: an axes' parts reach the other axes, an artist's the other
    // artists of its kind, and a name of the other kind reaches nothing.
    void applyAllSlotsGoByKind()
    {
        auto w = gridFigure();
        w->openParmSetDialog();
        FigpropsEditer &d = *w->parmsetdialog;
        const ValueDict before = d.readallparm();
        ValueDict face = d.readaxesprefs().at("ax0").dict().at("faceparm").dict();
        face.set("title", "Sent");
        const ValueDict wide{{"linewidth", 2.75}};
        d.applyallartrist("ax0", ValueDict{{"faceparm", face}});
        d.applyallaxsetting("ax0/line0", wide);
        QVERIFY(same(Value(d.readallparm()), Value(before)));

        d.applyallaxsetting("ax0", ValueDict{{"faceparm", face}});
        d.applyallartrist("ax0/line0", wide);
        const ValueDict axes = d.readaxesprefs();
        const ValueDict arts = d.readartristparm();
        const ValueDict &was = before.at("axesparm").dict();
        QVERIFY(same(axes.at("ax0"), was.at("ax0")));
        QVERIFY(same(arts.at("ax0/line0"),
                     before.at("artristparm").dict().at("ax0/line0").dict().at("parm")));
        for (const char *axname : {"ax1", "ax2", "ax3"}) {
            QCOMPARE(axes.at(axname).dict().at("faceparm").dict().at("title"), Value("Sent"));
            QCOMPARE(arts.at(std::string(axname) + "/line0").dict().at("linewidth"), Value(2.75));
        }
        QVERIFY(same(arts.at("ax3/sc0"),
                     before.at("artristparm").dict().at("ax3/sc0").dict().at("parm")));
    }

    // A built axes page reloads from the figure's current settings, dropping unsaved edits,
    // and keeps a copy of them: a change made in place to the figure's settings later does
    // not reach the page until the next reload.
    void axesPagesReloadFromACopy()
    {
        auto w = gridFigure();
        w->openParmSetDialog();
        FigpropsEditer &d = *w->parmsetdialog;
        AxesEdit *ax1 = axesPage(d, "ax1");
        auto *title = ax1->findChild<QLineEdit *>("axtitleEdit");
        const QString original = title->text();
        const Value held = ax1->axesprefs.at("faceparm").dict().at("title").deepCopy();
        title->setText("unsaved");
        d.updateaxesparm();
        QCOMPARE(title->text(), original);
        w->setupio->parm.at("axesparm")
            .dict()
            .at("ax1")
            .dict()
            .at("faceparm")
            .dict()
            .set("title", "In place");
        QVERIFY(same(ax1->axesprefs.at("faceparm").dict().at("title"), held));
        QCOMPARE(title->text(), original);
        d.updateaxesparm();
        QCOMPARE(title->text(), QString("In place"));
        QVERIFY(d.axEditer().size() == 1);
    }

    // With ORVANE_SHOT_DIR set, saves "Figure Options" on each page kind and the three hosts.
    void screenshots()
    {
        const QString dir = qEnvironmentVariable("ORVANE_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("ORVANE_SHOT_DIR not set");
        auto w = gridFigure();
        w->show();
        w->openParmSetDialog();
        FigpropsEditer &d = *w->parmsetdialog;
        for (const char *key : {"Figure", "ax1", "ax0/line0", "ax3/sc0"}) {
            d.ui->treeWidget->setCurrentItem(nullptr);
            d.showNode(key);
            QTest::qWait(50);
            QVERIFY(d.grab().save(dir + "/figoptions_" + QString(key).replace('/', '_') + ".png"));
        }
        d.hide();
        for (const char *key : {"ax1", "Figure"}) {
            // The canvas is the tree's top item; mapobjtoitem finds axes and artists only.
            w->figtree->setCurrentItem(key == std::string("Figure")
                                           ? w->figtree->topLevelItem(0)
                                           : w->mapobjtoitem(std::string(key), std::nullopt));
            w->on_item_double_clicked();
        }
        w->figtree->setCurrentItem(w->mapobjtoitem(std::string("ax0"), std::string("line0")));
        w->on_item_double_clicked();
        int i = 0;
        for (QDialog *h : w->findChildren<QDialog *>(QString(), Qt::FindDirectChildrenOnly))
            if (h->isVisible() && h != &d) {
                QTest::qWait(50);
                QVERIFY(h->grab().save(dir + QString("/host_%1.png").arg(i++)));
                h->close();
            }
        // The figure before and after its labels are aligned: tick labels of different widths
        // in the first column.
        w->getaxobject("ax2")->set_ylim(0, 250000);
        for (const char *axname : {"ax0", "ax1", "ax2", "ax3"}) {
            w->getaxobject(axname)->set_ylabel("Current (pA)");
            w->getaxobject(axname)->set_xlabel("Time (s)");
        }
        ValueDict props = w->getfigprops();
        w->setupio->setFigprops(props);
        w->setupio->fig->tight_layout();
        w->setupio->requestDraw();
        QTest::qWait(100);
        QVERIFY(w->canvas->grab().save(dir + "/labels_free.png"));
        props.set("alignedx", true);
        props.set("alignedy", true);
        w->setupio->setFigprops(props);
        w->setupio->fig->tight_layout();
        w->setupio->requestDraw();
        QTest::qWait(100);
        QVERIFY(w->canvas->grab().save(dir + "/labels_aligned.png"));
    }
};

ORVANE_QTEST_MAIN(FigpropseditorTest)
#include "figpropeditor_test.moc"
