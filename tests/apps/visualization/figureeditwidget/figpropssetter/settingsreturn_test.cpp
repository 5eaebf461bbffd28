// Return in a field of a settings dialog of the figure editor either applies the edits (the
// default button is the one that keeps them) or leaves the dialog open with them; it never
// closes the dialog the way Cancel does. One row per dialog and host, Return in every field.
#include "apps/visualization/figureeditwidget/artistsetter/lineprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/snsdispprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/snspairprefs.h"
#include "apps/visualization/figureeditwidget/artistsetter/snsviolinprefs.h"
#include "apps/visualization/figureeditwidget/figpropssetter/propertysetters.h"
#include "apps/visualization/figureeditwidget/mplpropeditor/figpropeditor.h"
#include "apps/visualization/figureeditwidget/mpltool/artistdefaults.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "apps/visualization/figureeditwidget/mpltool/colorchoicedialog.h"
#include "apps/visualization/figureeditwidget/mpltool/colorlistdialog.h"
#include "apps/visualization/figureeditwidget/mpltool/colornormdialog.h"
#include "apps/visualization/figureeditwidget/mpltool/figtoolbar.h"
#include "apps/visualization/figureeditwidget/mpltool/figureexport.h"
#include "apps/visualization/figureeditwidget/mpltool/figuresaver.h"
#include "apps/visualization/figureeditwidget/mpltool/fontdialog.h"
#include "apps/visualization/figureeditwidget/mpltool/heatmapsetdialog.h"
#include "apps/visualization/figureeditwidget/mpltool/linestyledialog.h"
#include "apps/visualization/figureeditwidget/mpltool/pieinitparm.h"
#include "apps/visualization/figureeditwidget/mpltool/reflinedialog.h"
#include "apps/visualization/figureeditwidget/mpltool/refspandialog.h"
#include "apps/visualization/figureeditwidget/mpltool/spectraldensitydialog.h"
#include "apps/visualization/figureeditwidget/mpltool/textstyledialog.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/orvscatter.h"
#include "apps/visualization/orvfig/base/figurecore.h"
#include "apps/visualization/orvfig/base/figurestore.h"
#include "widget/basewidget/asker.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

using namespace orvane;
using namespace orvane::visualization;

namespace {

// Answers each message box with Ok so that Return can't leave a test waiting in a nested dialog,
// and keeps "title: text" for the checks on what the user was told.
struct RecordingAsker : gui::Asker {
    QStringList texts;
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons) override
    {
        texts << title + ": " + text;
        return QMessageBox::Ok;
    }
};

// One figure window with a line and a scatter on one axes, its settings read.
std::unique_ptr<Fig2DCore> lineFigure()
{
    // The unique_ptr owns the window. Deletion on close is therefore switched off, or a close
    // would free the window a second time.
    auto w = std::make_unique<Fig2DCore>(nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->buildgridspec(1, 1, true);
    std::vector<double> x(20), y(20);
    // Twenty points, x from 0 to 1.9 in steps of 0.1, with y = cos(x).
    for (int i = 0; i < 20; ++i) {
        x[i] = i * 0.1;
        y[i] = std::cos(x[i]);
    }
    // The line and the scatter share this one data object through the shared_ptr.
    auto data = std::make_shared<XYData>(XYData{x, y});
    auto line = std::make_shared<OrvLine2d>("line0", data, w->getaxobject("ax0"),
                                            NamePair{"Time", "Current"}, NamePair{"s", "pA"});
    line->create();
    w->addartist("ax0", line->name, line);
    auto sc = std::make_shared<OrvScatter>("sc0", data, w->getaxobject("ax0"),
                                           NamePair{"Time", "Current"}, NamePair{"s", "pA"});
    sc->create();
    w->addartist("ax0", sc->name, sc);
    // These reads are made for their effect on the window, so the results are dropped. They come
    // after both artists are in place, so that the settings describe the finished axes.
    for (const auto &[name, a] : w->axs())
        w->setupio->get_axparm(name);
    w->getfigprops();
    return w;
}

// A complete set of line settings, which the line host and the "Line Setting" dialog both load in
// the rows below.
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

// Two lists of six entries each. The settings below choose by an entry of the second list: x is
// "A", its first, at the same position as "current" in the first list.
Value events()
{
    return Value::list({Value::list({"current", "dwell", "", "None", "label", "None"}),
                        Value::list({"A", "B", "C", "D", "E", Value()})});
}

// Value() marks a choice that is not set. Only x is given, so the editor opens on a plain
// histogram of one column.
ValueDict dispSetting()
{
    return ValueDict{{"baseparm", ValueDict{{"x", "A"},
                                            {"y", Value()},
                                            {"hue", Value()},
                                            {"row", Value()},
                                            {"col", Value()},
                                            {"kind", "hist"},
                                            {"rug", false},
                                            {"color", "#1f77b4ff"},
                                            {"hue_norm", Value()},
                                            {"palette", "tab10"},
                                            {"log_scale", false}}},
                     {"datalist", events()}};
}

// Has the same outer shape as dispSetting, the options under "baseparm" and the table under
// "datalist", but with the keys of the pair-plot editor.
ValueDict pairSetting()
{
    return ValueDict{{"baseparm", ValueDict{{"hue", Value()},
                                            {"hue_order", Value()},
                                            {"palette", "tab10"},
                                            {"vars", Value()},
                                            {"x_vars", Value()},
                                            {"y_vars", Value()},
                                            {"kind", "scatter"},
                                            {"diag_kind", "auto"},
                                            {"markers", Value()},
                                            {"height", 2.5},
                                            {"aspect", 1},
                                            {"corner", false},
                                            {"dropna", false}}},
                     {"datalist", events()}};
}

// The widgets a user types into or ticks: line edits (not those inside a spin or combo box),
// spin boxes, combo boxes, check and radio boxes, shown and enabled.
QList<QWidget *> fieldsOf(QWidget *dialog)
{
    QList<QWidget *> out;
    // The search goes through the whole child tree in a fixed order. The returnNeverDiscards test
    // counts on this when it looks up field i again in a newly opened dialog.
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        // isVisibleTo asks whether the widget would show if the dialog did. Fields on hidden pages
        // are left out whether or not the dialog itself is on screen.
        if (!w->isVisibleTo(dialog) || !w->isEnabled())
            continue;
        // Spin boxes and editable combo boxes have a line edit as a direct child. Skipping it
        // makes each of them count once, as the box.
        QWidget *up = w->parentWidget();
        if (qobject_cast<QLineEdit *>(w) &&
            (qobject_cast<QAbstractSpinBox *>(up) || qobject_cast<QComboBox *>(up)))
            continue;
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
            qobject_cast<QComboBox *>(w) || qobject_cast<QCheckBox *>(w) ||
            qobject_cast<QRadioButton *>(w))
            out << w;
    }
    return out;
}

// Gives a field a readable name for the failure message. A line edit without a name inside a
// widget called "eccolor" becomes "in eccolor (QLineEdit)".
QString nameOf(const QWidget *w)
{
    QString name = w->objectName();
    // Climbs only while the name is empty, so a widget's own name wins, then that of its nearest
    // named ancestor. If none has a name, just the class is left to go by.
    for (const QObject *o = w->parent(); name.isEmpty() && o; o = o->parent())
        if (!o->objectName().isEmpty())
            name = QStringLiteral("in ") + o->objectName();
    return QStringLiteral("%1 (%2)").arg(name, w->metaObject()->className());
}

// A dialog under test and how it tells that it took the edits: `kept` is asked after Return
// closed it; by default a dialog that closed as accepted kept them (its getValue() reads the
// fields then).
struct Opened {
    // Turns null once the dialog has deleted itself, so the loop in returnNeverDiscards can ask
    // about it at any time.
    QPointer<QDialog> dialog;
    // Left empty for dialogs that are judged by their result code.
    std::function<bool()> kept;
    // Starts at -1, which is neither Rejected (0) nor Accepted (1), so a dialog that has not
    // finished can't pass for either. It is shared because the slot set in opened() writes to it
    // after this struct has been copied.
    std::shared_ptr<int> result = std::make_shared<int>(-1);
};

using Maker = std::function<Opened(QWidget *owner, Fig2DCore &figure)>;

Opened opened(QDialog *d, std::function<bool()> kept = {})
{
    Opened o;
    o.dialog = d;
    o.kept = std::move(kept);
    // The lambda holds its own reference to the result, so the code can still be read after the
    // dialog is deleted. With the dialog as context, the connection ends with it.
    QObject::connect(d, &QDialog::finished, d, [r = o.result](int code) { *r = code; });
    return o;
}

// The host of a settings panel and the count of what it sent.
template <class Host> Opened hosted(Host *host)
{
    // The counter belongs to this one dialog. A host opened again starts from zero, so an earlier
    // emission can't vouch for a later close.
    auto sent = std::make_shared<int>(0);
    // The lambda takes no arguments, which lets it connect to the parmSignal of all three hosts
    // although their signatures differ.
    QObject::connect(host, &Host::parmSignal, host, [sent] { ++*sent; });
    // Fills the fields before the host is shown. The dialogs in the other rows get their values
    // through their constructors.
    host->writesetting();
    return opened(host, [sent] { return *sent > 0; });
}

} // namespace

// QTest keeps the data columns as QVariants, so the type has to be known to the meta-type system.
// The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Maker)

class SettingsReturnTest : public QObject {
    Q_OBJECT
    RecordingAsker asker;

private slots:
    void initTestCase() { gui::setAsker(&asker); }
    void cleanupTestCase() { gui::setAsker(nullptr); }
    void init() { asker.texts.clear(); }

    // The user's road: double-click line0, set marker, size and fill style, type an edge
    // colour and press Return in it. The line is drawn so, and the dialog opened again shows
    // the edits.
    void returnAppliesTheLineDialog()
    {
        auto figure = lineFigure();
        figure->show();
        const auto &line = figure->setupio->getartist("ax0", "line0");
        // Opens the line's settings host as a child of the figure window, which is why findChild
        // can pick it up on the next line.
        line->setterwidget(figure.get());
        auto *host = figure->findChild<ArtistParmSetter *>();
        QVERIFY(host);
        QPointer<ArtistParmSetter> watch = host;
        QVERIFY(QTest::qWaitForWindowExposed(host));
        auto *panel = qobject_cast<Linestyler *>(host->setwidget);
        QVERIFY(panel);
        auto *marker = panel->findChild<QComboBox *>("comboBox_markerstyle");
        auto *size = panel->findChild<QDoubleSpinBox *>("markersize");
        auto *fill = panel->findChild<QComboBox *>("comboBox_fs");
        QVERIFY(marker && size && fill);
        // findText gives -1 for a missing entry, which would clear the selection. The check after
        // it turns that into a failure here, not a puzzling value later on.
        marker->setCurrentIndex(marker->findText("square"));
        QVERIFY(marker->currentIndex() >= 0);
        size->setValue(14);
        fill->setCurrentIndex(fill->findText("left"));
        QVERIFY(fill->currentIndex() >= 0);
        QLineEdit *edge = panel->eccolor->lineedit;
        edge->setFocus();
        // Selecting the old colour makes the typed one replace it. Otherwise the new characters
        // would be added to the text already in the field.
        edge->selectAll();
        QTest::keyClicks(edge, "#ff0000ff");
        QTest::keyClick(edge, Qt::Key_Return);
        // Waits for the deletion and not just for the closing. A closed host waiting to be deleted
        // is still a child of the figure, and the later findChild could return it in place of the
        // new one.
        QTRY_VERIFY(!watch);
        const Value parm = line->plotparm();
        // The panel shows the word "square" while the settings hold the short code "s", so this
        // covers the translation as well as the transfer.
        QCOMPARE(parm.dict().at("markerstyle"), Value("s"));
        QCOMPARE(parm.dict().at("markersize").toDouble(), 14.0);
        QCOMPARE(parm.dict().at("fillstyle"), Value("left"));
        QCOMPARE(parm.dict().at("markeredgecolor"), Value("#ff0000ff"));
        // The second host has to take its values from the line itself, because the first host and
        // its fields are gone by now.
        line->setterwidget(figure.get());
        auto *again = figure->findChild<ArtistParmSetter *>();
        QVERIFY(again);
        auto *reopened = qobject_cast<Linestyler *>(again->setwidget);
        QCOMPARE(reopened->findChild<QComboBox *>("comboBox_markerstyle")->currentText(),
                 QString("square"));
        QCOMPARE(reopened->findChild<QDoubleSpinBox *>("markersize")->value(), 14.0);
        // This host is never closed, so it is deleted by hand while the figure is still there.
        delete again;
        QVERIFY2(asker.texts.isEmpty(), qPrintable(asker.texts.join('\n')));
    }

    // Return in a field whose text does not read (colour-norm boundaries) says why and leaves
    // the dialog open with the text as typed.
    void returnOnAnUnreadableFieldKeepsIt()
    {
        // Starts from boundaries that do read, 0 and 1, so that the failure below comes from the
        // text typed and not from the initial settings.
        QPointer<Uniformcolornorm> d = new Uniformcolornorm(ValueDict{
            {"normtype", "BoundaryNorm"},
            {"value", ValueDict{{"boundaries", Value::list({0.0, 1.0})}, {"ncolors", 8}}}});
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        auto *range = d->findChild<QLineEdit *>("normrange");
        QVERIFY(range && range->isEnabled());
        range->setFocus();
        // Semicolons don't separate the numbers for this field. The same three values with commas,
        // set further down, are accepted and close the dialog.
        range->setText("0;0.5;1");
        QTest::keyClick(range, Qt::Key_Return);
        // Lets any events queued by the key press run first, so that a delayed close would show in
        // the next check.
        QCoreApplication::processEvents();
        QVERIFY(d && d->isVisible());
        QCOMPARE(range->text(), QString("0;0.5;1"));
        // Comparing the whole list proves that there was exactly one message, not only that the
        // expected one was among them.
        QCOMPARE(asker.texts, QStringList{"Alert: Please check the normrange set"});
        range->setText("0,0.5,1");
        QTest::keyClick(range, Qt::Key_Return);
        QTRY_VERIFY(!d);
    }

    void returnNeverDiscards_data()
    {
        QTest::addColumn<Maker>("make");
        // Turns each lambda into a Maker before it is streamed. A bare lambda has a type of its
        // own, which would not match the column.
        auto row = [](const char *name, Maker m) { QTest::newRow(name) << m; };
        // Each row holds a function that builds the dialog, not a dialog, because the test may
        // need a fresh one after every Return that closes it.
        row("line host", [](QWidget *owner, Fig2DCore &) {
            return hosted(new ArtistParmSetter(fullLineSettings(), "Line2d", owner));
        });
        // Takes the settings from the scatter already drawn in the figure, so the panel gets a
        // full set without a second literal to keep up to date.
        row("scatter host", [](QWidget *owner, Fig2DCore &f) {
            const Value pp = f.setupio->getartist("ax0", "sc0")->plotparm();
            return hosted(new ArtistParmSetter(pp.dict(), "scatter", owner));
        });
        row("axes host", [](QWidget *owner, Fig2DCore &f) {
            return hosted(new AxesParmSetter(f.setupio->get_axparm("ax0"), "ax0", owner));
        });
        row("canvas host", [](QWidget *owner, Fig2DCore &f) {
            return hosted(new CanvasParmSetter(f.setupio->getfigureparm(), false, owner));
        });
        // The kept function gives false every time, so any close caused by Return fails this row.
        // Selecting the line's node first puts its page on show, and its fields are the ones
        // tried.
        row("Figure Options", [](QWidget *owner, Fig2DCore &f) {
            // Return is no command there: the dialog stays open with the edits.
            auto *d = new FigpropsEditer(owner, f.setupio, false);
            d->setAttribute(Qt::WA_DeleteOnClose);
            d->showNode("ax0/line0");
            return opened(d, [] { return false; });
        });
        // From here on, most rows give no kept function, so closing with the Accepted code is what
        // counts as keeping the edits.
        row("Line Setting",
            [](QWidget *, Fig2DCore &) { return opened(new FigLineprefs(fullLineSettings())); });
        row("Cmap Normalization", [](QWidget *, Fig2DCore &) {
            return opened(new Uniformcolornorm(ValueDict{
                {"normtype", "Normalize"}, {"value", ValueDict{{"vmin", 0}, {"vmax", 1}}}}));
        });
        row("Heatmap Init", [](QWidget *, Fig2DCore &) { return opened(new Heatmapsetdialog); });
        row("Colormesh Init", [](QWidget *, Fig2DCore &) { return opened(new Coloemeshparm); });
        row("pie parameters",
            [](QWidget *, Fig2DCore &) { return opened(new GetPieInitParm(nullptr, 3)); });
        row("box parameters", [](QWidget *, Fig2DCore &) { return opened(new GetboxInitParm); });
        row("distribution editor",
            [](QWidget *, Fig2DCore &) { return opened(new SNSDISEditer(dispSetting())); });
        row("pair-plot editor",
            [](QWidget *, Fig2DCore &) { return opened(new Snspairstyler(pairSetting())); });
        row("violin editor",
            [](QWidget *, Fig2DCore &) { return opened(new Snsviolinstyler(events())); });
        row("Infinity Line", [](QWidget *, Fig2DCore &) { return opened(new InfinityLineparm); });
        row("Infinity Span", [](QWidget *, Fig2DCore &) { return opened(new InfinitySpanparm); });
        row("Text Editer", [](QWidget *, Fig2DCore &) {
            // The dictionary is static so that it outlives this function and stays valid for as
            // long as the dialog may refer to it. Assigning it anew on each call gives every
            // dialog the same starting values.
            static ValueDict request;
            request = ValueDict{{"model", Value()}, {"eventsite", Value::list({0.4, 0.6})}};
            return opened(new MpltextEditer(request));
        });
        row("spectral density", [](QWidget *, Fig2DCore &) {
            return opened(new Spectraldensitydialog(nullptr, 1000));
        });
        row("font chooser", [](QWidget *, Fig2DCore &) {
            return opened(new MplFont(ValueDict{{"family", "DejaVu Sans"},
                                                {"style", "normal"},
                                                {"weight", "normal"},
                                                {"size", 10}}));
        });
        row("colour chooser",
            [](QWidget *, Fig2DCore &) { return opened(new ColorSelector(Value("red"))); });
        row("colour list", [](QWidget *, Fig2DCore &) {
            return opened(new MplListColor(ValueList{"#1f77b4ff", "#ff7f0eff"}));
        });
        row("figure export",
            [](QWidget *, Fig2DCore &) { return opened(new Figureexport(QString())); });
        row("figure save", [](QWidget *, Fig2DCore &) {
            auto *d = new Figuresave;
            // This dialog is judged by its signal and not by its result code. The flag stays true
            // once a save has been reported, even if a later signal carries false.
            auto saved = std::make_shared<bool>(false);
            QObject::connect(d, &Figuresave::saveSignal, d,
                             [saved](bool ok, const ValueDict &) { *saved = *saved || ok; });
            return opened(d, [saved] { return *saved; });
        });
        row("subplot margins", [](QWidget *owner, Fig2DCore &f) {
            // Every change is drawn as it is made: closing keeps what was set.
            return opened(new SubplotToolDialog(f.canvas, owner), [] { return true; });
        });
    }

    void returnNeverDiscards()
    {
        QFETCH(Maker, make);
        auto figure = lineFigure();
        figure->show();
        Opened o;
        // Replaces the whole Opened, so the dialog pointer, the result of -1 and any counter
        // behind kept all start afresh with each dialog.
        auto open = [&] {
            o = make(figure.get(), *figure);
            QVERIFY(o.dialog);
            // Set here for every row alike, so that a dialog closed by Return cleans up after
            // itself before the next one is opened.
            o.dialog->setAttribute(Qt::WA_DeleteOnClose);
            o.dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(o.dialog));
        };
        open();
        // Counted once, on the first dialog, and used as the limit of the loop. A count of zero
        // would let the row pass without trying anything, hence the check.
        const int count = int(fieldsOf(o.dialog).size());
        QVERIFY(count > 0);
        for (int i = 0; i < count; ++i) {
            // Reopens only when the last Return closed the dialog. If it stayed open, the next
            // field is tried in the same dialog with whatever the earlier keys changed.
            if (!o.dialog || !o.dialog->isVisible())
                open();
            // Collected again on each pass, because the old pointers are dead after a reopening,
            // and a Return may have hidden or disabled fields. If fewer are left than i, the row
            // ends.
            const QList<QWidget *> fields = fieldsOf(o.dialog);
            if (i >= fields.size())
                break;
            QWidget *field = fields[i];
            // Taken before the key press, since the field may be gone by the time the message
            // needs its name.
            const QString name = nameOf(field);
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Return);
            QCoreApplication::processEvents();
            // Both tests are needed: a closed dialog may still exist, hidden, until its deferred
            // deletion runs. If it is still on show, Return dropped nothing and the next field
            // follows.
            if (o.dialog && o.dialog->isVisible())
                continue;
            // With a host, for example, one emission makes kept() true and the close is fine.
            // Without a kept function, Accepted passes, while Rejected, the code Cancel gives,
            // fails.
            const bool kept = o.kept ? o.kept() : *o.result == QDialog::Accepted;
            QVERIFY2(kept, qPrintable(QStringLiteral("Return in %1 closed the dialog and dropped "
                                                     "the edits")
                                          .arg(name)));
        }
        // Frees a dialog that the last Return left open, which matters most for those without a
        // parent. If it has already gone, the pointer is null and the delete does nothing.
        delete o.dialog;
    }
};

// Supplies main with a widget application. The moc include has to follow in this same source file,
// where the test class is declared.
QTEST_MAIN(SettingsReturnTest)
#include "settingsreturn_test.moc"
