// The settings-panel registry and the three settings hosts: the registry's kinds, order and
// shared panels; what OK, Apply, Cancel, the close button and Escape emit; a panel that does
// not read back or a receiver that refuses leaves the host open.
#include "apps/visualization/figureeditwidget/artistsetter/linefillprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/lineprefs.h"
#include "apps/visualization/figureeditwidget/figpropssetter/artisteditlookup.h"
#include "apps/visualization/figureeditwidget/figpropssetter/axesstyler.h"
#include "apps/visualization/figureeditwidget/figpropssetter/figpropeditor.h"
#include "apps/visualization/figureeditwidget/figpropssetter/propertysetters.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "apps/visualization/orvfig/base/figurestore.h"
#include "lib/plot/figure.h"
#include "widget/basewidget/asker.h"

#include "ui_artistcore.h"

#include <QDoubleSpinBox>
#include <QLineEdit>

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <set>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Stands in for the message boxes while the tests run. It answers Ok at once, so no test waits for
// a click, and it keeps each message as "title: text" for later checks.
struct RecordingAsker : gui::Asker {
    QStringList texts;
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons) override
    {
        texts << title + ": " + text;
        return QMessageBox::Ok;
    }
};

// The markersize is the integer 6 on purpose: the fallback panel test checks that it comes back as
// "6" and not as "6.0".
ValueDict lineSettings()
{
    return ValueDict{{"linelabel", "trace"}, {"linewidth", 1.5}, {"markersize", 6}};
}

// The eleven keys the line panel loads.
ValueDict fullLineSettings()
{
    return ValueDict{{"linelabel", "trace"},
                     {"linewidth", 1.5},
                     {"linestyle", "-"},
                     {"drawstyle", "default"},
                     {"linecolor", "#1f77b4ff"},
                     {"markerstyle", "None"},
                     {"markersize", 6.0},
                     {"markeredgewidth", 1.0},
                     {"markeredgecolor", "#1f77b4ff"},
                     {"markerfacecolor", "#1f77b4ff"},
                     {"fillstyle", "full"}};
}

// A band line whose band colour field holds `color`, as a user may leave it typed.
ValueDict bandSettings()
{
    // The line and band settings sit in two nested dictionaries, as the band panel takes them. The
    // band colour and its alpha agree: the last two digits, 33, are 51 of 255, which is 0.2.
    return ValueDict{
        {"lineparm", fullLineSettings()},
        {"fillparm",
         ValueDict{{"exist", true}, {"pgparm", ValueDict{{"fc", "#1f77b433"}, {"alpha", 0.2}}}}}};
}

// The two vectors grow together, one entry each per emission, so the same index in both belongs to
// the same signal.
struct Emits {
    std::vector<ValueDict> parms;
    std::vector<bool> oks;
};

} // namespace

class PropertySettersTest : public QObject {
    Q_OBJECT
    RecordingAsker asker;
    // Parent of the hosts, shared by all the tests. A host left over by a failed check is deleted
    // with it at the latest.
    QWidget window;

private slots:
    // The asker is set for the whole program, so cleanupTestCase has to take it back before this
    // object and its asker member are destroyed.
    void initTestCase() { gui::setAsker(&asker); }
    void cleanupTestCase() { gui::setAsker(nullptr); }
    // Runs before each test function and each data row, so the message counts below start from
    // zero every time.
    void init() { asker.texts.clear(); }

    void registryKindsInOrderWithSharedPanels()
    {
        // The order is part of the check: the comparison below is between whole vectors, so a kind
        // moved, added or dropped in the registry fails here.
        const std::vector<std::string> kinds = {"SNS_DIS",        "Line2d_fill",
                                                "Hist2d",         "Line2d",
                                                "histpatch",      "Framedhist",
                                                "polygon",        "polygonv2",
                                                "kdePolygon",     "stackpolygon",
                                                "histmesh",       "scatterkde",
                                                "scatterkde2",    "scatter",
                                                "barpatch",       "errorbar",
                                                "barpatchsets",   "quadmesh",
                                                "colormesh",      "heatmesh",
                                                "QuadContourSet", "QuadContourSetfill",
                                                "violin",         "box",
                                                "ellipse",        "ev",
                                                "stem",           "pie",
                                                "scatter3d",      "line3d",
                                                "surface3d"};
        std::vector<std::string> got;
        std::set<std::string> classes;
        for (const PanelKind &k : artristparmEditer()) {
            got.push_back(k.kind);
            classes.insert(k.panelClass);
        }
        QCOMPARE(got, kinds);
        // There are 31 kinds. The six groups below put 14 of them on 6 panels, which saves 8
        // classes, and 31 - 8 = 23. With the group checks, this count also rules out sharing
        // outside the groups.
        QCOMPARE(classes.size(), size_t(23));
        const std::vector<std::vector<std::string>> shared = {
            {"Line2d", "line3d"},
            {"Framedhist", "histmesh"},
            {"kdePolygon", "stackpolygon"},
            {"scatter", "scatter3d"},
            {"quadmesh", "colormesh", "heatmesh", "surface3d"},
            {"QuadContourSet", "QuadContourSetfill"}};
        for (const auto &group : shared)
            for (const std::string &kind : group)
                QCOMPARE(panelKind(kind).panelClass, panelKind(group[0]).panelClass);
        QVERIFY(panelKind("barpatch").panelClass != panelKind("barpatchsets").panelClass);
        // Only the two panels that cannot stand alone are kept out of "Figure Options".
        std::vector<std::string> hosted;
        for (const PanelKind &k : artristparmEditer())
            if (k.needsHost)
                hosted.push_back(k.kind);
        QCOMPARE(hosted, (std::vector<std::string>{"SNS_DIS", "ellipse"}));
    }

    // Lookup is exact and case-sensitive; the kinds without a panel are not keys.
    void kindsWithoutPanel_data()
    {
        QTest::addColumn<QString>("kind");
        // "line2d" differs from the registered "Line2d" only in case. The empty kind gets the row
        // name "empty" so that the test output can name it.
        for (const char *k :
             {"line2d", "InfLine", "InfSpan", "TextNote", "FigText", "wireframe3d", ""})
            QTest::newRow(*k ? k : "empty") << QString(k);
    }
    void kindsWithoutPanel()
    {
        QFETCH(QString, kind);
        // The two lookups report a miss differently: findPanelKind returns something that tests
        // false, while panelKind throws std::out_of_range.
        QVERIFY(!findPanelKind(kind.toStdString()));
        try {
            panelKind(kind.toStdString());
            QFAIL("no failure");
        } catch (const std::out_of_range &e) {
            // The quotes are part of the text looked for. Without them the empty kind would match
            // any message, because every string contains the empty one.
            QVERIFY2(QString(e.what()).contains("\"" + kind + "\""), e.what());
        }
        // The host names the kind and is never built half-way.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range,
                                 ArtistParmSetter(lineSettings(), kind.toStdString(), &window));
    }

    void fallbackPanelReadsBackWhatItWasGiven()
    {
        const ValueDict parm = lineSettings();
        FallbackPanel p(parm);
        // Before writesetting the editor holds no values, so the panel has to fall back on the
        // dictionary it was given instead of returning an empty one.
        QCOMPARE(p.readsetting(), parm); // never loaded: nothing dropped
        p.writesetting();
        QVERIFY(p.readsetting() == parm);
        // repr tells the number types apart, an integer giving "6" and a double "6.0", so this
        // shows that passing through the text editor did not turn the integer into a double.
        QCOMPARE(p.readsetting().at("markersize").repr(), std::string("6"));
        p.editor->itemAt("linewidth")->setText(1, "2.5");
        QCOMPARE(p.readsetting().at("linewidth"), Value(2.5));
        // Reading back builds a new dictionary. The settings the panel was given keep 1.5 until
        // someone stores the result.
        QCOMPARE(p.settingparm.at("linewidth"), Value(1.5));
        QSignalSpy all(&p, &SettingPanel::applyall);
        p.setObjectName("line0");
        // The signal carries the object name as its first argument, which lets a receiver tell the
        // sending page from the others.
        p.applytoall();
        QCOMPARE(all.count(), 1);
        QCOMPARE(all[0][0].toString(), QString("line0"));
    }

    void artistHostButtons_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("emits");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("stays");
        // Both OK and Apply emit once. The flag tells them apart: true with OK, which then closes
        // the host, and false with Apply, which leaves it open.
        QTest::newRow("OK") << "bt_ok" << 1 << true << false;
        QTest::newRow("Apply") << "bt_apply" << 1 << false << true;
        QTest::newRow("Cancel") << "bt_cancel" << 0 << false << false;
        QTest::newRow("close") << "close" << 0 << false << false;
        QTest::newRow("Escape") << "escape" << 0 << false << false;
    }
    void artistHostButtons()
    {
        QFETCH(QString, press);
        QFETCH(int, emits);
        QFETCH(bool, ok);
        QFETCH(bool, stays);
        window.show();
        // The host deletes itself after closing. The QPointer turns null at that moment, which is
        // how the end of the test sees that it is gone.
        QPointer<ArtistParmSetter> host =
            new ArtistParmSetter(fullLineSettings(), "Line2d", &window);
        QCOMPARE(host->windowModality(), Qt::WindowModal);
        QVERIFY(host->testAttribute(Qt::WA_DeleteOnClose));
        // The host keeps this general title until the code that opens it sets another, as
        // failuresKeepTheHostOpen does.
        QCOMPARE(host->windowTitle(), QString("Form"));
        QCOMPARE(host->setwidget->parentWidget(), host.data());
        Emits seen;
        // The lambda writes to a local variable, so the host must be gone before this function
        // returns. Both branches at the end see to that.
        connect(host, &ArtistParmSetter::parmSignal, this, [&](const ValueDict &p, bool f) {
            seen.parms.push_back(p);
            seen.oks.push_back(f);
        });
        // Loads the settings into the fields. It has to come before the edit below, which it would
        // otherwise overwrite.
        host->writesetting();
        host->show();
        auto *panel = qobject_cast<Linestyler *>(host->setwidget);
        QVERIFY(panel);
        panel->findChild<QLineEdit *>("linelabeledit")->setText("edited");
        if (press == "close")
            host->close();
        else if (press == "escape")
            QTest::keyClick(host, Qt::Key_Escape);
        else
            host->findChild<QPushButton *>(press)->click();
        QCOMPARE(int(seen.parms.size()), emits);
        if (emits) {
            QCOMPARE(seen.oks[0], ok);
            QCOMPARE(seen.parms[0].at("linelabel"), Value("edited"));
            // The panel's read-back, passed on unchanged.
            QCOMPARE(seen.parms[0].at("markersize").repr(), std::string("6.0"));
            // The panel can still be read after OK or Apply: deletion on close is deferred to the
            // event loop, which has not run since the click.
            QVERIFY(seen.parms[0] == panel->readsetting());
        }
        // Apply leaves the host open, so nothing else would delete it here. In the other rows
        // QTRY_VERIFY runs the event loop until the deferred deletion is done.
        if (stays) {
            QVERIFY(host && host->isVisible());
            delete host;
        } else {
            QTRY_VERIFY(!host);
        }
        QVERIFY(asker.texts.isEmpty());
    }

    // A read-back that fails or a receiver that refuses: reported once, nothing emitted (or
    // the refusal honoured), the host open with the edits.
    void failuresKeepTheHostOpen()
    {
        window.show();
        QPointer<ArtistParmSetter> host =
            new ArtistParmSetter(bandSettings(), "Line2d_fill", &window);
        host->setWindowTitle("line0 Parameter Setting");
        int emits = 0;
        bool refuse = false;
        // Sender and receiver share a thread, so the lambda runs inside the emission, and refuse()
        // has reached the host before the OK handling goes on. The flag lets one connection play
        // both the refusing and the accepting receiver.
        connect(host, &ArtistParmSetter::parmSignal, this, [&](const ValueDict &, bool) {
            ++emits;
            if (refuse)
                host->refuse();
        });
        host->writesetting();
        host->show();
        auto *panel = qobject_cast<Linefillstyler *>(host->setwidget);
        QVERIFY(panel);
        // A band colour that is no colour does not read back.
        panel->pgfc->lineedit->setText("wide");
        // OK is pressed three times and emits adds up: 0 after the unreadable colour, 1 after the
        // refusal and 2 after the accepted settings. Only the last press closes the host.
        host->ui->bt_ok->click();
        QCOMPARE(emits, 0);
        QCOMPARE(asker.texts.size(), 1);
        // The message has to name the settings key that failed, so that the user can find the
        // field.
        QVERIFY2(asker.texts[0].contains("fc"), qPrintable(asker.texts[0]));
        QVERIFY(host && host->isVisible());
        panel->pgfc->lineedit->setText("#ff000080");
        refuse = true;
        host->ui->bt_ok->click();
        QCOMPARE(emits, 1);
        QVERIFY(host && host->isVisible());
        refuse = false;
        host->ui->bt_ok->click();
        QCOMPARE(emits, 2);
        QTRY_VERIFY(!host);
    }

    void axesAndCanvasHostsSendTheirArguments()
    {
        // The figure is declared before the store that points to it. Locals are destroyed in
        // reverse order, so the store goes first.
        plot::Figure figure;
        Figurestore store{&figure};
        store.addaxs(figure.add_subplot(), "ax0");
        const ValueDict axparm = store.get_axparm("ax0");
        window.show();
        // A plain pointer is enough here, because the host is not used again after its OK click.
        auto *axes = new AxesParmSetter(axparm, "ax0", &window);
        QCOMPARE(axes->axobname, std::string("ax0"));
        QCOMPARE(axes->setwidget->objectName(), QString("ax0"));
        QCOMPARE(axes->windowTitle(), QString("Form"));
        std::vector<std::pair<ValueDict, std::string>> axesSeen;
        // This signal carries the axes name where the artist host sends its OK flag. The canvas
        // signal further down has the settings alone.
        connect(axes, &AxesParmSetter::parmSignal, this,
                [&](const ValueDict &p, const std::string &n) { axesSeen.emplace_back(p, n); });
        axes->writesetting();
        axes->show();
        axes->ui->bt_apply->click();
        QCOMPARE(axesSeen.size(), size_t(1));
        QCOMPARE(axesSeen[0].second, std::string("ax0"));
        QVERIFY(axesSeen[0].first == axes->readsetting());
        QVERIFY(!axesSeen[0].first.contains("type")); // the editor's read-back, unchanged
        axes->ui->bt_ok->click();
        // One emission from Apply and one from OK make two.
        QCOMPARE(axesSeen.size(), size_t(2));

        ValueDict figprops = store.getfigureparm();
        // The size set here replaces the figure's own, so the comparison below shows that the host
        // sends the settings it was given and does not read them from the figure again.
        figprops.set("figsize", ValueList{Value(12.0), Value(8.0)});
        QPointer<CanvasParmSetter> canvas = new CanvasParmSetter(figprops, false, &window);
        std::vector<ValueDict> canvasSeen;
        connect(canvas, &CanvasParmSetter::parmSignal, this,
                [&](const ValueDict &p) { canvasSeen.push_back(p); });
        canvas->writesetting();
        canvas->show();
        canvas->ui->bt_ok->click();
        QCOMPARE(canvasSeen.size(), size_t(1));
        QVERIFY(canvasSeen[0] == figprops);
        QTRY_VERIFY(!canvas);
    }
};

// Makes the main function, with the application object that widgets need. The moc output is
// included after it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(PropertySettersTest)
#include "propertysetters_test.moc"
