// The figure editor's choosers behind the colour and font fields: a field whose chooser is
// left with Cancel, or with OK and nothing changed, reads back exactly what it was given,
// type and form included; a pick reads back as the chooser gave it.
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "apps/visualization/figureeditwidget/mpltool/colorchoicedialog.h"
#include "apps/visualization/figureeditwidget/mpltool/colorlistdialog.h"
#include "apps/visualization/figureeditwidget/mpltool/fontdialog.h"
#include "apps/visualization/figureeditwidget/mpltool/pickers.h"
#include "apps/visualization/figureeditwidget/mpltool/textstyledialog.h"

#include "ui_colorlistform.h"
#include "ui_fontform.h"
#include "ui_textnoteform.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Once the chooser's modal run has started: `act` on it, then OK or Cancel.
template <class D>
void answer(QDialogButtonBox::StandardButton which, std::function<void(D &)> act = {})
{
    // The field creates its chooser inside pick(), so no pointer to it exists yet. The timer
    // therefore has to be queued before pick(), and it looks for the active modal widget once that
    // loop runs.
    QTimer::singleShot(0, [which, act] {
        auto *dlg = qobject_cast<D *>(QApplication::activeModalWidget());
        // A chooser of another class also ends up here, since qobject_cast gives null for it. No
        // button is pressed in that case.
        if (!dlg) {
            QFAIL("no chooser open");
            return;
        }
        if (act)
            act(*dlg);
        // The `template` keyword is required because the type of dlg depends on D; without it the
        // < would be parsed as less-than.
        dlg->template findChild<QDialogButtonBox *>("buttonBox")->button(which)->click();
    });
}

// Equality that also tells number types apart, at every depth: the lists [10] and [10.0] have the
// same type, so only the step into their items shows the difference.
bool strictlyEqual(const Value &a, const Value &b)
{
    if (a.type() != b.type())
        return false;
    if (a.isSequence()) {
        if (a.items().size() != b.items().size())
            return false;
        for (size_t i = 0; i < a.items().size(); ++i)
            if (!strictlyEqual(a.items()[i], b.items()[i]))
                return false;
        return true;
    }
    return a == b;
}

bool strictlyEqual(const ValueDict &a, const ValueDict &b)
{
    // With equal keys on both sides, at() below cannot miss.
    if (a.keys() != b.keys())
        return false;
    for (const std::string &k : a.keys())
        if (!strictlyEqual(a.at(k), b.at(k)))
            return false;
    return true;
}

} // namespace

class PickersTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this once before the other tests, which rely on it: their pick() calls open the
    // choosers installed here.
    void initTestCase() { installFigurePickers(); }

    void colourFieldUntouchedThroughTheSelector_data()
    {
        // The rows carry an index into the array of values in the test, so no Value has to travel
        // through a QVariant.
        QTest::addColumn<int>("which");
        QTest::newRow("cycle reference") << 0;
        QTest::newRow("hex") << 1;
        QTest::newRow("tuple") << 2;
        QTest::newRow("none") << 3;
    }
    void colourFieldUntouchedThroughTheSelector()
    {
        QFETCH(int, which);
        const Value given[] = {Value("C0"), Value("#1f77b480"), Value::tuple({0.1, 0.2, 0.3, 1.0}),
                               Value("none")};
        ColorLayout field;
        field._initsetcolor(given[which]);
        // The answer is queued first because pick() blocks until the chooser is closed.
        answer<ColorSelector>(QDialogButtonBox::Cancel);
        field.pick();
        QVERIFY(strictlyEqual(field.color(), given[which]));
        // OK with nothing changed must not normalise the colour: "C0" has to stay "C0" and not
        // turn into its hex form, and a tuple has to stay a tuple.
        answer<ColorSelector>(QDialogButtonBox::Ok);
        field.pick();
        QVERIFY(strictlyEqual(field.color(), given[which]));
    }

    void colourFieldTakesAPick()
    {
        ColorLayout field;
        field._initsetcolor(Value("C0"));
        answer<ColorSelector>(QDialogButtonBox::Ok, [](ColorSelector &d) { d.pick("tab:red"); });
        field.pick();
        // A real pick does change the form: the name "tab:red" reads back as eight hex digits,
        // with the opacity ff at the end.
        QCOMPARE(field.color(), Value("#d62728ff"));
        QCOMPARE(field.lineedit->text(), QString("#d62728ff"));
    }

    void colourListUntouchedThroughTheBuilder()
    {
        const Value given = Value::list({"C0", "#ff7f0e80", "green"});
        ColorListLayout field;
        field.setColor(given);
        // The click reorders the list inside the builder before Cancel, so this shows that a
        // change made there is dropped.
        answer<MplListColor>(QDialogButtonBox::Cancel,
                             [](MplListColor &d) { d.ui->radioButton_3->click(); });
        // pickList() returns true even when the builder is cancelled, so its result does not tell
        // whether the list changed.
        QVERIFY(field.pickList());
        QVERIFY(strictlyEqual(field.color(), given));
        // OK on one opacity for all: "C0" and "green" are opaque, "#ff7f0e80" is not, so
        // the list changes; the same list with one opacity does not.
        const Value opaque = Value::list({"C0", "#ff7f0e", "green"});
        field.setColor(opaque);
        answer<MplListColor>(QDialogButtonBox::Ok);
        QVERIFY(field.pickList());
        QVERIFY(strictlyEqual(field.color(), opaque));
        answer<MplListColor>(QDialogButtonBox::Ok,
                             [](MplListColor &d) { d.ui->radioButton_3->click(); });
        QVERIFY(field.pickList());
        // The button reverses the list, and the changed list comes back in hex: "C0", "#ff7f0e",
        // "green" becomes green, orange, blue, with "C0" written out as #1f77b4ff.
        QCOMPARE(field.colorTexts(), (QStringList{"#008000ff", "#ff7f0eff", "#1f77b4ff"}));
    }

    void fontFieldUntouchedThroughTheChooser_data()
    {
        QTest::addColumn<QString>("weightKind");
        QTest::newRow("named weight, int size") << "name";
        QTest::newRow("numeric weight, size 10.5") << "number";
    }
    void fontFieldUntouchedThroughTheChooser()
    {
        QFETCH(QString, weightKind);
        const bool number = weightKind == "number";
        Fontlayout field;
        const Value family("Times New Roman"), style("normal");
        // The second row uses a numeric weight and a size between whole numbers, which the chooser
        // has to carry through without matching them to its lists.
        const Value weight = number ? Value(700) : Value("normal");
        const Value size = number ? Value(10.5) : Value(10);
        field.initFont(family, style, weight, size);
        // The reference is what the field reports before a chooser opens, so the later checks
        // compare the field with itself.
        const ValueDict given = field.font();
        answer<MplFont>(QDialogButtonBox::Cancel, [](MplFont &d) {
            d.ui->listView_FW->setCurrentIndex(d.fontweightmodel->index(10, 0));
        });
        field.pick();
        QVERIFY(strictlyEqual(field.font(), given));
        answer<MplFont>(QDialogButtonBox::Ok);
        field.pick();
        QVERIFY(strictlyEqual(field.font(), given));
        // Only the style is picked, as row 1, italic. The weight and size must keep their value
        // and type even though OK returns a whole font.
        answer<MplFont>(QDialogButtonBox::Ok, [](MplFont &d) {
            d.ui->listView_FSY->setCurrentIndex(d.fontstylemodel->index(1, 0));
        });
        field.pick();
        QCOMPARE(field.font().at("style"), Value("italic"));
        QVERIFY(strictlyEqual(field.font().at("weight"), weight));
        QVERIFY(strictlyEqual(field.font().at("size"), size));
    }

    // The text editor's fields open the choosers; Cancel leaves the editor's result as it
    // was. Under a display, ORVANE_SHOTS=<folder> keeps the screen with each chooser open.
    void textEditorFieldsOpenTheChoosers()
    {
        const QString folder = qEnvironmentVariable("ORVANE_SHOTS");
        // Called while the chooser is open. The folder is captured by value, and a failed QVERIFY
        // leaves only this lambda, after which the chooser is still answered and closed.
        auto screen = [folder](QDialog &d, const char *name) {
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            if (!folder.isEmpty()) {
                // A short wait gives the window time to be painted before the screen is copied.
                QTest::qWait(100);
                QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/" + name + ".png");
            }
        };
        ValueDict request{{"model", Value()}, {"eventsite", Value::list({0.4, 0.6})}};
        MpltextEditer editor(request);
        editor.ui->lineEdittext->setText("boxed");
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // The colour and font are read before any chooser opens, to compare with after each
        // Cancel.
        const Value colour = editor.textcolor->color();
        const ValueDict font = editor.textfont->font();
        answer<ColorSelector>(QDialogButtonBox::Cancel,
                              [&](ColorSelector &d) { screen(d, "editor_colorselector"); });
        editor.textcolor->pick();
        QVERIFY(strictlyEqual(editor.textcolor->color(), colour));
        answer<MplFont>(QDialogButtonBox::Cancel,
                        [&](MplFont &d) { screen(d, "editor_fontchooser"); });
        editor.textfont->pick();
        QVERIFY(strictlyEqual(editor.textfont->font(), font));
    }

    // Each chooser drawn as it opens (ORVANE_SHOTS=<folder> keeps the pictures to look at).
    void choosersPaint()
    {
        const QString folder = qEnvironmentVariable("ORVANE_SHOTS");
        // Without a folder the widget is still shown and drawn, so the test checks painting and
        // merely skips saving the picture.
        auto shot = [&](QWidget &w, const char *name) {
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // grab() renders the widget itself, so other windows on the screen do not get into the
            // picture.
            const QImage img = w.grab().toImage();
            QVERIFY(!img.isNull());
            if (!folder.isEmpty())
                img.save(folder + "/" + name + ".png");
            w.close();
        };
        ColorSelector colour(Value("#1f77b480"));
        // The start colour is half transparent and the pick is a named one, so the picture shows
        // the selector after a change.
        colour.pick("tab:green");
        shot(colour, "colorselector");
        MplListColor list(ValueList{"#1f77b4ff", "#ff7f0eff", "#2ca02cff", "#d62728ff", "#9467bdff",
                                    "#8c564bff"});
        list.ui->comboBox_cmap->setCurrentText("viridis");
        list.resize(500, 260);
        shot(list, "colorlist");
        // The weight 700 and the size 10.5 check that the chooser also draws with values its lists
        // do not hold.
        MplFont font(ValueDict{
            {"family", "DejaVu Sans"}, {"style", "italic"}, {"weight", 700}, {"size", 10.5}});
        shot(font, "fontchooser");
    }
};

QTEST_MAIN(PickersTest)
#include "pickers_test.moc"
