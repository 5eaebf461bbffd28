// "Figure Options" on a 2 x 2 grid of lines and a scatter: the tree, pages built on their first
// selection, what OK applies through the window (and that OK without edits changes nothing),
// apply-to-all keeping the receivers' unsaved edits and identity texts, and rebuild.
#include "apps/visualization/figureeditwidget/artistsetter/lineprefs.h"
#include "apps/visualization/figureeditwidget/figpropssetter/artisteditlookup.h"
#include "apps/visualization/figureeditwidget/figpropssetter/axesstyler.h"
#include "apps/visualization/figureeditwidget/figpropssetter/figpropeditor.h"
#include "apps/visualization/figureeditwidget/mplpropeditor/figpropeditor.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/orvscatter.h"
#include "apps/visualization/orvfig/base/figurecore.h"
#include "apps/visualization/orvfig/base/figurestore.h"
#include "widget/basewidget/asker.h"

#include "ui_parmtableform.h"

#include <QDoubleSpinBox>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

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

FallbackPanel *fallback(FigpropsEditer &d, const std::string &key)
{
    d.showNode(key);
    return qobject_cast<FallbackPanel *>(d.page(key));
}

Linestyler *linePage(FigpropsEditer &d, const std::string &key)
{
    d.showNode(key);
    return qobject_cast<Linestyler *>(d.page(key));
}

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
        QTreeWidget *tree = d.ui->treeWidget;
        QStringList top;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            top << tree->topLevelItem(i)->text(0);
        QCOMPARE(top, (QStringList{"Figure", "ax0", "ax1", "ax2", "ax3"}));
        QTreeWidgetItem *ax3 = tree->topLevelItem(4);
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
        tree->setCurrentItem(tree->topLevelItem(2));
        QVERIFY(qobject_cast<AxesEdit *>(d.page("ax1")));
        QCOMPARE(d.ui->label_4->text(), QString("ax1"));
        QVERIFY(asker.texts.isEmpty());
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
        FallbackPanel *canvas = fallback(d, "Figure");
        canvas->editor->itemAt("figsize/0")->setText(1, "14.0");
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
        axesPage(d, "ax0");
        linePage(d, "ax0/line0");
        d.ui->bt_cancel->click();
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
    }

    // Apply to all: receivers get the sender's parts but keep their own titles, labels and
    // legend texts, and their unsaved edits in what did not arrive.
    void applyToAllKeepsIdentityAndUnsavedEdits()
    {
        auto w = gridFigure();
        w->openParmSetDialog();
        FigpropsEditer &d = *w->parmsetdialog;
        AxesEdit *ax1 = axesPage(d, "ax1");
        ax1->findChild<QLineEdit *>("axtitleEdit")->setText("Mine");
        AxesEdit *ax0 = axesPage(d, "ax0");
        ax0->findChild<QLineEdit *>("axtitleEdit")->setText("Sender");
        ax0->applytoall();
        QCOMPARE(ax1->findChild<QLineEdit *>("axtitleEdit")->text(), QString("Mine"));
        Linestyler *l1 = linePage(d, "ax1/line0");
        l1->findChild<QLineEdit *>("linelabeledit")->setText("own legend");
        Linestyler *l0 = linePage(d, "ax0/line0");
        l0->findChild<QDoubleSpinBox *>("linewidth")->setValue(2.75);
        l0->findChild<QLineEdit *>("linelabeledit")->setText("sender legend");
        l0->applytoall();
        QCOMPARE(l1->readsetting().at("linewidth"), Value(2.75));
        QCOMPARE(l1->readsetting().at("linelabel"), Value("own legend"));
        // A page not built yet receives too, and the scatter is not a line.
        const ValueDict read = d.readsetting();
        const ValueDict &arts = read.at("artristparm").dict();
        QCOMPARE(arts.at("ax3/line0").dict().at("parm").dict().at("linewidth"), Value(2.75));
        QVERIFY(!arts.at("ax3/sc0").dict().at("parm").dict().contains("linewidth") ||
                !(arts.at("ax3/sc0").dict().at("parm").dict().at("linewidth") == Value(2.75)));
        QCOMPARE(
            read.at("axesparm").dict().at("ax2").dict().at("faceparm").dict().at("title"),
            w->parm().at("axesparm").dict().at("ax2").dict().at("faceparm").dict().at("title"));
        d.ui->bt_ok->click();
        QCOMPARE(w->getaxobject("ax0")->get_title(), std::string("Sender"));
        QCOMPARE(w->getaxobject("ax1")->get_title(), std::string("Mine"));
        QCOMPARE(artistParm(*w, "ax3", "line0").at("linewidth"), Value(2.75));
        QVERIFY(asker.texts.isEmpty());
    }

    // Return, Enter and Escape neither emit nor close; a field's own Return still works.
    void keysNeitherAcceptNorClose()
    {
        auto w = gridFigure();
        w->openParmSetDialog();
        FigpropsEditer &d = *w->parmsetdialog;
        int emits = 0;
        connect(&d, &FigpropsEditer::parmSignal, this, [&] { ++emits; });
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(&d, key);
            QTest::keyClick(&d, key, Qt::ShiftModifier);
        }
        QVERIFY(d.isVisible());
        QCOMPARE(emits, 0);
        d.ui->bt_apply->click();
        QCOMPARE(emits, 1);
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
        // The line panel edits through its fields, which read back always; the canvas page
        // still takes typed values.
        linePage(d, "ax0/line0")->findChild<QDoubleSpinBox *>("linewidth")->setValue(3.0);
        fallback(d, "Figure")->editor->itemAt("figsize/0")->setText(1, "thick");
        d.ui->bt_ok->click();
        QCOMPARE(asker.texts.size(), 1);
        QVERIFY2(asker.texts[0].contains("Figure") && asker.texts[0].contains("figsize"),
                 qPrintable(asker.texts[0]));
        QVERIFY(d.isVisible());
        QVERIFY(same(Value(artistParm(*w, "ax0", "line0")), before));
        QVERIFY(same(w->parm().at("figprops"), figprops));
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
            w->figtree->setCurrentItem(w->mapobjtoitem(std::string(key), std::nullopt));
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
    }
};

QTEST_MAIN(FigpropseditorTest)
#include "figpropeditor_test.moc"
