// The colour and font fields: an untouched field gives back exactly what it was given, type
// and all; what the user picks or types reaches the field only when it is a colour or font.
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "lang/translations.h"
#include "support/chineseshots.h"
#include "widget/basewidget/asker.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace orvane;
using namespace orvane::visualization;

// Runs the single-colour field, the colour-list field and the font field through their setters,
// line edit, buttons and pick calls, and compares what they hand back with what went in. The tests
// stand lambdas in for the choosers through process-wide hooks, so a pick is answered at once, and
// the hooks are emptied after each test. Values are compared by kind as well as by content, since
// keeping the given kind is the main promise tested. Input that is refused must leave the previous
// value in place. Value is declared a metatype because the data tables carry it in their columns.
Q_DECLARE_METATYPE(orvane::Value)

namespace {

// Strict equality: 1 is not 1.0, a tuple is not a list.
bool same(const Value &a, const Value &b)
{
    // All three checks have to agree: the type name tells a list from a tuple and an int from a
    // float, and repr() compares the printed form as well.
    return a == b && a.typeName() == b.typeName() && a.repr() == b.repr();
}

// Answers every message box and keeps what the barrier reported.
struct Refusals : gui::Asker {
    // Holds only the detail text of each report; the hook's other two arguments are dropped.
    QStringList seen;
    Refusals()
    {
        // Both registrations are global and point at this object: the asker directly, the hook
        // through its captured this. The object therefore has to live through every action whose
        // failure a test wants to see.
        gui::setAsker(this);
        gui::setFailureHook(
            [this](const QString &, const QString &detail, bool) { seen << detail; });
    }
    ~Refusals() override
    {
        // Both are withdrawn before the object goes, or a later failure would be reported through
        // a dangling pointer.
        gui::setFailureHook(nullptr);
        gui::setAsker(nullptr);
    }
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &,
                                        const QString &, QMessageBox::StandardButtons) override
    {
        // Answering straight away keeps a modal box from blocking the run.
        return QMessageBox::Ok;
    }
};

} // namespace

class ColorButtonTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        // QTest calls this after every test function and every data row, failed ones included.
        // Several pickers capture locals of their test by reference, so a hook left in place would
        // reach into a dead stack frame. It also gives the next test its starting state of no hook
        // set.
        setColorPicker({});
        setColorListPicker({});
        setFontPicker({});
    }

    void untouchedColorReadsBackAsGiven_data()
    {
        QTest::addColumn<Value>("given");
        QTest::addColumn<QString>("text");
        QTest::newRow("hex with alpha") << Value("#1f77b4ff") << "#1f77b4ff";
        QTest::newRow("cycle reference") << Value("C0") << "C0";
        QTest::newRow("none") << Value("none") << "none";
        QTest::newRow("name") << Value("black") << "black";
        QTest::newRow("short hex") << Value("#abc") << "#abc";
        QTest::newRow("grey level") << Value("0.5") << "0.5";
        // Numbers run from 0 to 1 and are shown scaled to 255: 0.5 gives 127.5, shown as 80 (128),
        // and the absent alpha is shown as ff.
        QTest::newRow("rgb tuple") << Value::tuple({0.0, 0.5, 1.0}) << "#0080ffff";
        // The fourth number is the alpha: 0.25 * 255 = 63.75, which rounds to 64, hex 40.
        QTest::newRow("rgba tuple") << Value::tuple({1.0, 0.0, 0.0, 0.25}) << "#ff000040";
        // Integers are read on the same 0 to 1 scale as floats, so 1 is full intensity and not
        // 1/255.
        QTest::newRow("rgba list, ints") << Value::list({1, 0, 0, 1}) << "#ff0000ff";
    }
    void untouchedColorReadsBackAsGiven()
    {
        QFETCH(Value, given);
        QFETCH(QString, text);
        ColorLayout field;
        field._initsetcolor(given);
        QCOMPARE(field.lineedit->text(), text);
        QVERIFY2(same(field.color(), given), field.color().repr().c_str());
        // What the line edit gives, written back, shows the same.
        ColorLayout again;
        // For the tuple and list rows this second field receives hex text instead of numbers, so
        // the display form has to be valid input itself.
        again._initsetcolor(Value(field.lineedit->text().toStdString()));
        QCOMPARE(again.lineedit->text(), text);
    }

    void colorRefusesWhatIsNoColour_data()
    {
        QTest::addColumn<Value>("given");
        QTest::newRow("null") << Value();
        QTest::newRow("number") << Value(0.5);
        QTest::newRow("dict") << Value(ValueDict{{"r", 1}});
        // A colour in numbers needs three or four channels, so two are refused.
        QTest::newRow("two numbers") << Value::tuple({0.1, 0.2});
        // The count is right here, but 2.0 lies above the channel limit of 1.
        QTest::newRow("out of range") << Value::tuple({2.0, 0.0, 0.0});
    }
    void colorRefusesWhatIsNoColour()
    {
        QFETCH(Value, given);
        ColorLayout field;
        // A known value goes in first, so that the last check can tell a refused value from a
        // half-stored one.
        field._initsetcolor(Value("C1"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, field._initsetcolor(given));
        QVERIFY(same(field.color(), Value("C1")));
    }

    void pickedColourBecomesEightDigitHex()
    {
        ColorLayout field;
        // Starting from a tuple shows that the picker is handed the hex text, "#0000ffff", and not
        // the value as given.
        field._initsetcolor(Value::tuple({0.0, 0.0, 1.0}));
        QString seen;
        setColorPicker([&](QWidget *, const QString &current) -> std::optional<QString> {
            seen = current;
            return QStringLiteral("#102030ff");
        });
        // The spy is attached after the initial colour is set, so its count covers the picks
        // alone.
        QSignalSpy changed(&field, &ColorLayout::colorChanged);
        field.pick();
        QCOMPARE(seen, QStringLiteral("#0000ffff"));
        QVERIFY(same(field.color(), Value("#102030ff")));
        QCOMPARE(changed.count(), 1);
        // Cancel changes nothing.
        setColorPicker([](QWidget *, const QString &) { return std::optional<QString>(); });
        field.pick();
        QVERIFY(same(field.color(), Value("#102030ff")));
        // An empty optional means the user cancelled; the count stays at 1 because no signal may
        // go out for it.
        QCOMPARE(changed.count(), 1);
    }

    void typedColourIsTakenOrRefused()
    {
        // Has to exist before the bad text is entered: that failure ends up in the hook and does
        // not come back to the test as an exception.
        Refusals refusals;
        ColorLayout field;
        field._initsetcolor(Value("C0"));
        field.lineedit->setText(QStringLiteral("tab:orange"));
        // QLineEdit::setText() does not emit editingFinished, so the signal that makes the field
        // read its text is sent by hand.
        emit field.lineedit->editingFinished();
        QVERIFY(same(field.color(), Value("tab:orange")));
        field.lineedit->setText(QStringLiteral("not a colour"));
        emit field.lineedit->editingFinished();
        // A refused text is replaced by the last accepted one, which is "tab:orange" by now and
        // not the original "C0".
        QCOMPARE(field.lineedit->text(), QStringLiteral("tab:orange"));
        QCOMPARE(refusals.seen.size(), 1);
        QVERIFY(refusals.seen.front().contains("not a colour"));
        // Typed back to the given text, the given value returns.
        field.lineedit->setText(QStringLiteral("C0"));
        emit field.lineedit->editingFinished();
        QVERIFY(same(field.color(), Value("C0")));
    }

    void swatchClickGoesThroughTheHook()
    {
        ColorLayout field;
        int asked = 0;
        // No colour has been set on this field, so the click also covers picking from the initial
        // state.
        setColorPicker([&](QWidget *, const QString &) {
            ++asked;
            return std::optional<QString>(QStringLiteral("red"));
        });
        auto *swatch = field.findChild<QToolButton *>();
        QVERIFY(swatch);
        swatch->click();
        QCOMPARE(asked, 1);
        QVERIFY(same(field.color(), Value("red")));
    }

    void colourListKeepsItsKind()
    {
        // The entries mix a name, hex with alpha and a tuple, so each has to keep its own form
        // inside the list.
        const Value list = Value::list({"C0", "#ff000080", Value::tuple({0.0, 1.0, 0.0})});
        ColorListLayout field;
        field.setColor(list);
        // The texts are for display: the tuple (0, 1, 0) appears as "#00ff00ff", while color()
        // still returns the tuple.
        QCOMPARE(field.colorTexts(), (QStringList{"C0", "#ff000080", "#00ff00ff"}));
        QVERIFY(same(field.color(), list));

        setColorPicker([](QWidget *, const QString &) {
            return std::optional<QString>(QStringLiteral("#000000ff"));
        });
        // The index counts from 0, so this replaces the tuple entry; its neighbours stay as they
        // were given.
        field.pick(2);
        QVERIFY(same(field.color(), Value::list({"C0", "#ff000080", "#000000ff"})));

        const Value tuple = Value::tuple({"red", "blue"});
        field.setColor(tuple);
        QVERIFY(same(field.color(), tuple));
        field.pick(0);
        // The container keeps its kind through a pick as well: a tuple stays a tuple with only
        // entry 0 changed.
        QVERIFY(same(field.color(), Value::tuple({"#000000ff", "blue"})));

        // One colour given as text, or as numbers, stays one colour.
        field.setColor(Value("C3"));
        QVERIFY(same(field.color(), Value("C3")));
        field.pick(0);
        // A bare colour stays bare after a pick and does not turn into a list of one.
        QVERIFY(same(field.color(), Value("#000000ff")));
        // Three numbers in a tuple are read as one RGB colour, whereas the tuple of two names
        // above is read as two colours.
        const Value rgb = Value::tuple({0.1, 0.2, 0.3});
        field.setColor(rgb);
        QCOMPARE(field.colorTexts().size(), 1);
        QVERIFY(same(field.color(), rgb));
    }

    void colourListRefusesABadEntryUnchanged()
    {
        ColorListLayout field;
        field.setColor(Value::list({"C0"}));
        try {
            // Entry 0 is valid and entry 1 is not, so storing entries one by one as they are read
            // would leave "C1" behind and fail the last check.
            field.setColor(Value::list({"C1", Value(3)}));
            QFAIL("no error");
        } catch (const std::invalid_argument &e) {
            QVERIFY2(QString(e.what()).contains("entry 1"), e.what());
        }
        QVERIFY(same(field.color(), Value::list({"C0"})));
    }

    void colourListPickerEditsTheWholeList()
    {
        ColorListLayout field;
        field.setColor(Value::list({"C0", "C1"}));
        // With no list picker set, pickList() reports false; this relies on the hooks having been
        // emptied after the previous test.
        QVERIFY(!field.pickList());
        setColorListPicker([](QWidget *, const QStringList &current) {
            QStringList out = current;
            out << QStringLiteral("C2");
            return std::optional<QStringList>(out);
        });
        QVERIFY(field.pickList());
        // The result takes the picker's added entry and is still a list.
        QVERIFY(same(field.color(), Value::list({"C0", "C1", "C2"})));
        QCOMPARE(field.colorTexts().size(), 3);
    }

    void untouchedFontReadsBackAsGiven_data()
    {
        QTest::addColumn<Value>("family");
        QTest::addColumn<Value>("style");
        QTest::addColumn<Value>("weight");
        QTest::addColumn<Value>("size");
        QTest::newRow("names, int size")
            << Value("Times New Roman") << Value("normal") << Value("normal") << Value(10);
        QTest::newRow("number weight, float size")
            << Value("DejaVu Sans") << Value("italic") << Value(700) << Value(12.5);
        QTest::newRow("family list, relative size")
            << Value::list({"sans-serif"}) << Value("oblique") << Value("bold") << Value("large");
        // The sizes 10 and 10.0 draw alike but differ in type, so a field that stored plain
        // numbers would fail this row.
        QTest::newRow("whole float size")
            << Value("serif") << Value("normal") << Value(400.0) << Value(10.0);
    }
    void untouchedFontReadsBackAsGiven()
    {
        QFETCH(Value, family);
        QFETCH(Value, style);
        QFETCH(Value, weight);
        QFETCH(Value, size);
        Fontlayout field;
        field.initFont(family, style, weight, size);
        const ValueDict f = field.font();
        // The order of the keys is checked too, not just their presence.
        QCOMPARE(f.keys(), (std::vector<std::string>{"family", "style", "weight", "size"}));
        QVERIFY(same(f.at("family"), family));
        QVERIFY(same(f.at("style"), style));
        QVERIFY(same(f.at("weight"), weight));
        QVERIFY(same(f.at("size"), size));
        // The read-back fed to the other loader shows the same font.
        Fontlayout again;
        // Takes the whole dictionary in one Value, where initFont() takes four separate ones; both
        // routes must end in the same state.
        again.setfont(Value(f));
        QVERIFY(again.font() == f && again._font() == f);
    }

    // The field's text is drawn in the font it names, but a symbol font (cmex10 has no letters)
    // is named in the panel's own readable face.
    void fontFieldStaysReadable()
    {
        // The result depends on the fonts installed on the machine, so the test is skipped where
        // it could prove nothing.
        if (!QFontDatabase::families().contains("cmex10"))
            QSKIP("the symbol font cmex10 is not installed");
        Fontlayout field;
        auto *button = field.findChild<QToolButton *>();
        QVERIFY(button);
        field.initFont(Value("cmex10"), Value("normal"), Value("bold"), Value(10));
        QVERIFY2(button->text().startsWith("cmex10"), qPrintable(button->text()));
        // QFontInfo tells which face is really used after font matching; QFont::family() would
        // only repeat the one asked for.
        const QString face = QFontInfo(button->font()).family();
        QVERIFY2(QFontDatabase::writingSystems(face).contains(QFontDatabase::Latin),
                 qPrintable(face));
        // Only the face is swapped for a symbol font; the bold weight still shows on the button.
        QCOMPARE(button->font().weight(), QFont::Bold);
        if (QFontDatabase::families().contains("DejaVu Serif")) {
            field.initFont(Value("DejaVu Serif"), Value("normal"), Value("normal"), Value(10));
            QCOMPARE(QFontInfo(button->font()).family(), QString("DejaVu Serif"));
        }
    }

    void fontRefusesWrongKinds()
    {
        Fontlayout field;
        field.initFont(Value("serif"), Value("normal"), Value("bold"), Value(9));
        const ValueDict before = field.font();
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, field.initFont(Value(3), Value("normal"),
                                                                       Value("bold"), Value(9)));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 field.initFont(Value("serif"), Value(), Value("bold"), Value(9)));
        // A bool is not accepted as a number, so true is no weight.
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument,
            field.initFont(Value("serif"), Value("normal"), Value(true), Value(9)));
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument,
            field.initFont(Value("serif"), Value("normal"), Value("bold"), Value()));
        try {
            // The dictionary lacks "weight", and the error has to name the missing key.
            field.setfont(ValueDict{{"family", "serif"}, {"style", "normal"}, {"size", 9}});
            QFAIL("no error");
        } catch (const std::invalid_argument &e) {
            QVERIFY2(QString(e.what()).contains("weight"), e.what());
        }
        // One comparison covers all five refusals above, as each of them must leave the font
        // untouched.
        QVERIFY(field.font() == before);
    }

    void pickedFontKeepsTheKindsItReplaces()
    {
        Fontlayout field;
        // The kinds set here are what the pick has to keep: a list for the family, an int for the
        // weight and an int for the size. The picker answers with a plain string, a name and a
        // float.
        field.initFont(Value::list({"serif"}), Value("normal"), Value(400), Value(10));
        setFontPicker([](QWidget *, const ValueDict &) {
            return std::optional<ValueDict>(ValueDict{{"family", "DejaVu Serif"},
                                                      {"style", "italic"},
                                                      {"weight", "bold"},
                                                      {"size", 14.0}});
        });
        QSignalSpy changed(&field, &Fontlayout::fontChanged);
        field.pick();
        QCOMPARE(changed.count(), 1);
        const ValueDict f = field.font();
        QVERIFY(same(f.at("family"), Value::list({"DejaVu Serif"})));
        QVERIFY(same(f.at("style"), Value("italic")));
        // The replaced weight was a number, so the name "bold" is turned into 700.
        QVERIFY(same(f.at("weight"), Value(700)));
        // The whole float 14.0 becomes the int 14 because the size it replaces was an int.
        QVERIFY(same(f.at("size"), Value(14)));

        // A named weight stays named; a fractional size stays a float.
        field.initFont(Value("serif"), Value("normal"), Value("normal"), Value(10));
        setFontPicker([](QWidget *, const ValueDict &) {
            return std::optional<ValueDict>(ValueDict{
                {"family", "serif"}, {"style", "normal"}, {"weight", 600}, {"size", 10.5}});
        });
        field.pick();
        // The other direction: the weight was a name, so 600 is turned into "semibold".
        QVERIFY(same(field.font().at("weight"), Value("semibold")));
        QVERIFY(same(field.font().at("size"), Value(10.5)));

        // A chooser's answer without a key is refused, the field unchanged.
        const ValueDict before = field.font();
        setFontPicker([](QWidget *, const ValueDict &) {
            return std::optional<ValueDict>(ValueDict{{"family", "serif"}});
        });
        // Called directly, pick() lets the exception through to its caller.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, field.pick());
        QVERIFY(field.font() == before);
    }

    void fieldsTakeAFixedHeightOf25()
    {
        ColorLayout c;
        Fontlayout f;
        ColorListLayout l;
        // The element type is spelled out because pointers to three different classes would not
        // deduce to one list type.
        for (QWidget *w : std::initializer_list<QWidget *>{&c, &f, &l}) {
            w->setFixedHeight(25);
            w->resize(200, 25);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            QCOMPARE(w->height(), 25);
        }
    }

    // The fields' tips after a switch to Chinese.
    void screenshotTips()
    {
        // The variable names the output folder for the pictures; without it the test does not run.
        const QString out = qEnvironmentVariable("ORVANE_SHOTS");
        if (out.isEmpty())
            QSKIP("ORVANE_SHOTS is not set");
        ColorLayout c;
        ColorListLayout l;
        Fontlayout f;
        for (QWidget *w : std::initializer_list<QWidget *>{&c, &l, &f}) {
            w->resize(220, 25);
            w->show();
        }
        // Created after the fields, so their tips were first set in English and have to change
        // while the widgets are alive.
        test::InChinese chinese;
        int n = 0;
        for (QWidget *w : std::initializer_list<QWidget *>{&c, &l, &f})
            for (auto *b : w->findChildren<QToolButton *>())
                if (!b->toolTip().isEmpty()) {
                    // The change reaches the widgets through the event loop, hence the retrying
                    // check. A first character at or above U+3000 cannot be a Latin letter, which
                    // shows that the Chinese text has arrived.
                    QTRY_VERIFY(b->toolTip().front().unicode() >= 0x3000);
                    qInfo().noquote() << b->toolTip();
                    test::grabTip(b, out + QStringLiteral("/zh_field_tip_%1.png").arg(++n));
                }
    }

    // The buttons' tips are set in code: a switch of language sets them again, both ways.
    void tipsFollowTheLanguage()
    {
        // Comes before the load() below, which reads its file from the ":/lang/" resource path.
        lang::qInitResources();
        ColorLayout c;
        ColorListLayout l;
        Fontlayout f;
        // Reads the tips afresh on every call, so the retrying comparisons can poll it. Buttons
        // without a tip are left out, and the order of the fields fixes the order of the expected
        // lists.
        const auto tips = [&] {
            QStringList out;
            for (QWidget *w : std::initializer_list<QWidget *>{&c, &l, &f})
                for (auto *b : w->findChildren<QToolButton *>())
                    if (!b->toolTip().isEmpty())
                        out << b->toolTip();
            return out;
        };
        const QStringList english{"Pick a colour", "Edit the list of colours", "Pick a font"};
        QCOMPARE(tips(), english);
        {
            lang::Translator chinese;
            QVERIFY(chinese.load(QStringLiteral(":/lang/zh-CN.qm")));
            QCoreApplication::installTranslator(&chinese);
            QTRY_COMPARE(tips(), (QStringList{QString::fromUtf8("选择颜色"),
                                              QString::fromUtf8("编辑颜色列表"),
                                              QString::fromUtf8("选择字体")}));
            // Removing the translator triggers a second language change, which has to bring the
            // English tips back.
            QCoreApplication::removeTranslator(&chinese);
        }
        QTRY_COMPARE(tips(), english);
    }
};

QTEST_MAIN(ColorButtonTest)
#include "colorbutton_test.moc"
