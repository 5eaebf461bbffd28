/*
 * Edits the settings of a distribution figure in an application-modal dialog, with helpers for
 * column lists, colour norms and line settings. The constructor turns "datalist" into parallel
 * names and keys, fills the five column lists from the names, then loads "baseparm"; the order
 * matters because the load selects columns by row. The colour norm is held in normparm, and its
 * line edit shows just the type name. getValue() runs the dialog and returns readsetting() after
 * OK.
 */
#include "apps/visualization/figureeditwidget/artistsetter/snsdispprefs.h"

#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "apps/visualization/figureeditwidget/mpltool/colornorm.h"
#include "apps/visualization/figureeditwidget/mpltool/colornormdialog.h"
#include "apps/visualization/figureeditwidget/mpltool/linestyledialog.h"
#include "ui/stylesheet/mplresource/pictures.h"
#include "ui/stylesheet/theme.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"
#include "widget/basewidget/formtexts.h"
#include "widget/basewidget/itemvalues.h"

#include "ui_snsdispstyler.h"

#include <QListView>
#include <QMessageBox>

#include <algorithm>
#include <stdexcept>

namespace orvane::visualization {

using namespace panelfields;

namespace {

constexpr std::string_view kWhere = "distribution settings";

} // namespace

// Builds names and keys in step, so one index serves both. Names ["Time", "Time", ""] with keys
// ["A", "B", "C"] give "Time", "Time (B)" and "C", followed by an added "None" with an empty key.
// A column that is itself titled "None" also gets its key in brackets, which keeps it apart from
// the no-column entry.
StatColumns StatColumns::fromDatalist(const Value &datalist, const std::string &where)
{
    // The tests rely on short-circuit order: the pair's length is known to be 2 before its items
    // are read, and both items are known to be lists before their sizes are compared.
    if (!datalist.isSequence() || datalist.items().size() != 2 ||
        !datalist.items()[0].isSequence() || !datalist.items()[1].isSequence() ||
        datalist.items()[0].items().size() != datalist.items()[1].items().size())
        throw std::invalid_argument(where + ": \"datalist\" must be a pair of equal-length lists "
                                            "[display names, column keys]");
    const ValueList &names = datalist.items()[0].items();
    const ValueList &keys = datalist.items()[1].items();
    StatColumns out;
    for (size_t i = 0; i < names.size(); ++i) {
        const Value &key = keys[i];
        // A key of None marks the no-column entry, whatever display name came with it.
        if (key.isNone()) {
            out.names << QStringLiteral("None");
            out.keys.emplace_back();
            continue;
        }
        const QString letter = QString::fromStdString(key.isText() ? key.text() : key.str());
        QString name = names[i].isText() ? QString::fromStdString(names[i].text())
                                         : QString::fromStdString(names[i].str());
        if (name.isEmpty() || names[i].isNone())
            name = letter;
        // Two columns of one name would both read as the first: the later ones carry their
        // letter.
        if (out.names.contains(name) || name == QLatin1String("None"))
            name = QStringLiteral("%1 (%2)").arg(name, letter);
        out.names << name;
        // The key is stored with its own type; only the shown name uses its text form.
        out.keys.push_back(key);
    }
    // Without a no-column entry no choice could be left empty.
    if (std::none_of(out.keys.begin(), out.keys.end(), [](const Value &k) { return k.isNone(); })) {
        out.names << QStringLiteral("None");
        out.keys.emplace_back();
    }
    return out;
}

// Gives the row of a stored key, the first one if the key occurs twice. A list made by
// fromDatalist() holds a no-column entry, so an empty or None key finds a row there; any other
// unknown key throws with the field's name.
int StatColumns::indexOfKey(const Value &key, const std::string &field) const
{
    // An empty label is no column: it selects "None".
    const Value wanted = key.isText() && key.text().empty() ? Value() : key;
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == wanted)
            return int(i);
    throw std::invalid_argument(field + ": no column " + key.repr());
}

// Returns the display name, not the key: the row "Time (B)" gives "Time (B)". The no-column entry
// and an index out of range, such as the -1 of a box without a selection, give None.
Value StatColumns::keyword(int index) const
{
    if (index < 0 || index >= int(keys.size()) || keys[size_t(index)].isNone())
        return Value();
    return Value(names[index].toStdString());
}

// Works on the caller's norm in place: OK replaces it and shows the new type name, while Cancel
// leaves the shown text alone.
void pickStatNorm(Value &normparm, QLineEdit *shown, QWidget *parent)
{
    // The default is kept even when the dialog is cancelled.
    if (normparm.isNone())
        normparm =
            ValueDict{{"normtype", "Normalize"}, {"value", ValueDict{{"vmax", 0}, {"vmin", 1}}}};
    Uniformcolornorm dialog(normparm.dict(), parent);
    if (std::optional<ValueDict> chosen = dialog.getValue()) {
        // The type name is read first, because the next statement moves the dictionary out of the
        // result.
        shown->setText(QString::fromStdString(chosen->at("normtype").text()));
        normparm = Value(std::move(*chosen));
    }
}

// Built anew on each call, so one holder can change its line settings without affecting another's.
ValueDict statLineBaseparm()
{
    return ValueDict{{"linelabel", ""},
                     {"linewidth", 1},
                     {"linestyle", "-"},
                     {"drawstyle", "default"},
                     {"linecolor", "#1f77b4ff"},
                     {"markerstyle", "None"},
                     {"markersize", 3},
                     {"markeredgewidth", 0},
                     {"markeredgecolor", "#1f77b4ff"},
                     {"markerfacecolor", "#1f77b4ff"},
                     {"fillstyle", "full"}};
}

// Each name is both the palette value that readsetting() returns and the stem of a picture path in
// _initcontrol(), so a new name needs a matching picture to show an icon. The list is built once,
// and the reference stays valid for the whole run.
const QStringList &SNSDISEditer::paletteNames()
{
    static const QStringList names{"Pastel1", "Pastel2", "Paired", "Accent", "Dark2",  "Set1",
                                   "Set2",    "Set3",    "tab10",  "tab20",  "tab20b", "tab20c"};
    return names;
}

// Loads the fields itself, so a bad "datalist" or "baseparm" throws from here and no dialog comes
// into being. Since QDialog gets no parent, Qt will not delete the dialog along with the asking
// widget; its lifetime is up to whoever creates it.
SNSDISEditer::SNSDISEditer(const ValueDict &dispsetting, QWidget *parent)
    : QDialog(nullptr), settingparm(dispsetting), ui(std::make_unique<Ui::snsdispedit>())
{
    // A window of its own over the whole application; the asking figure only places it.
    Q_UNUSED(parent);
    setWindowModality(Qt::ApplicationModal);
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    // The kinds and statistics are the plotting library's words, whatever the captions say.
    gui::setItemValues(ui->combox_kind, {"hist", "kde", "ecdf"});
    gui::setItemValues(ui->combox_histstate,
                       {"count", "frequency", "probability", "percent", "density"});
    gui::setItemValues(ui->combox_multiple_kde, {"layer", "dodge", "stack", "fill"});
    gui::setItemValues(ui->combox_state_ecdf, {"count", "proportion"});
    gui::setTitleCaption(this, "SNSDISEditer", "Displot Editer");
    setStyleSheet(gui::orvtheme().readstyle());
    // Must come before _initcontrol(), which copies these names into the column lists, and before
    // the load, which looks up rows in them.
    datalist = StatColumns::fromDatalist(need(settingparm, "datalist", kWhere), "datalist");
    ui->tabWidget->tabBar()->hide();
    _initcontrol();
    writebaseparmsetting();
    ui->comboBox_cmap->setEnabled(true);
    gui::connectGuarded(ui->binnum, &QSpinBox::valueChanged, this,
                        QT_TRANSLATE_NOOP("Barrier", "Bin width"), [this] { updatebinwidth(); });
    for (QDoubleSpinBox *box : {ui->binmax, ui->binmin})
        gui::connectGuarded(box, &QDoubleSpinBox::valueChanged, this,
                            QT_TRANSLATE_NOOP("Barrier", "Bin width"),
                            [this] { updatebinwidth(); });
    gui::connectGuarded(ui->buttonBox, &QDialogButtonBox::accepted, this,
                        QT_TRANSLATE_NOOP("Barrier", "OK"), [this] { accept(); });
    gui::connectGuarded(ui->buttonBox, &QDialogButtonBox::rejected, this,
                        QT_TRANSLATE_NOOP("Barrier", "Cancel"), [this] { reject(); });
}

SNSDISEditer::~SNSDISEditer() = default;

void SNSDISEditer::_initcontrol()
{
    // The two line settings start alike but are separate members, so a later choice for one leaves
    // the other as it is.
    hist_kdelineparm = linebaseparm();
    kdelineparm = linebaseparm();
    QComboBox *cmap = ui->comboBox_cmap;
    cmap->addItems(paletteNames());
    cmap->setStyleSheet(QStringLiteral("QAbstractItemView::item {height: 30px;}"));
    // The box takes ownership of the new view.
    cmap->setView(new QListView());
    cmap->setMinimumHeight(25);
    // Comes before the icons, whose ":/cmap/" paths point into these resources.
    gui::registerPictureResources();
    for (int i = 0; i < paletteNames().size(); ++i)
        cmap->setItemIcon(i,
                          gui::pictureIcon(QStringLiteral(":/cmap/%1.svg").arg(paletteNames()[i])));
    cmap->setIconSize(QSize(150, 40));
    // All five boxes get the same list in the same order, so a row index found in datalist fits
    // each of them.
    for (QComboBox *box :
         {ui->combox_xdata, ui->combox_ydata, ui->combox_hue, ui->combox_col, ui->combox_row})
        box->addItems(datalist.names);
    // The button stays disabled as the form builds it: the norm is the starting one.
    gui::connectGuarded(ui->norm_pbt, &QPushButton::clicked, this,
                        QT_TRANSLATE_NOOP("Barrier", "Hue norm"), [this] { getnormparm(); });
    color = new ColorLayout(this);
    color->_initsetcolor(Value("#1f77b4ff"));
    color->setFixedHeight(25);
    ui->formLayout->setWidget(10, QFormLayout::FieldRole, color);
}

// Loads "baseparm" entry by entry and stops at the first one that is missing or unreadable, with
// the earlier fields already set.
void SNSDISEditer::writebaseparmsetting()
{
    const ValueDict &base = needDict(settingparm, "baseparm", kWhere);
    // The key serves for the lookup and for the error text, so an unknown column under "hue" is
    // reported as a fault of "hue".
    const auto column = [&](QComboBox *box, const char *key) {
        box->setCurrentIndex(datalist.indexOfKey(need(base, key, "baseparm"), key));
    };
    column(ui->combox_xdata, "x");
    column(ui->combox_ydata, "y");
    column(ui->combox_hue, "hue");
    // A kind or palette the list lacks keeps the current item.
    gui::selectItemValue(ui->combox_kind,
                         QString::fromStdString(text(need(base, "kind", "baseparm"), "kind")));
    // No norm unless one is given; a setting without "value" takes its kind's defaults.
    const Value &norm = need(base, "hue_norm", "baseparm");
    if (norm.isNone()) {
        normparm = Value();
    } else {
        const ValueDict &n = asDict(norm, "hue_norm");
        const std::string type = text(need(n, "normtype", "hue_norm"), "hue_norm/normtype");
        const Value *value = n.find("value");
        ValueDict keywords;
        if (value && !value->isNone()) {
            // Called only for its check: a "value" that is not a dictionary is refused before the
            // copy below treats it as one.
            asDict(*value, "hue_norm/value");
            // A deep copy keeps normparm apart from nested values in the settings the dialog was
            // given.
            keywords = value->deepCopy().dict();
        }
        // A norm that cannot be built is refused here, not when the figure is drawn.
        named("hue_norm", [&] { makeNorm(type, keywords); });
        normparm = ValueDict{{"normtype", type}, {"value", std::move(keywords)}};
    }
    showNorm();
    selectText(ui->comboBox_cmap,
               QString::fromStdString(text(need(base, "palette", "baseparm"), "palette")));
    ui->checkBox->setChecked(need(base, "log_scale", "baseparm").toBool());
    ui->checkBox_rugshow->setChecked(need(base, "rug", "baseparm").toBool());
    column(ui->combox_col, "col");
    column(ui->combox_row, "row");
    initColor(color, need(base, "color", "baseparm"), "color");
}

// Relies on normparm being either None or a dictionary with a text "normtype", the form in which
// the load and pickStatNorm() leave it.
void SNSDISEditer::showNorm()
{
    ui->normlineEdit->setText(normparm.isNone()
                                  ? QString()
                                  : QString::fromStdString(normparm.dict().at("normtype").text()));
}

// Writes the keys common to all kinds first, then those of the chosen kind. "hist" adds "bins" and
// "stat", plus "kde" when just one of x and y is set; "kde" adds "cumulative" and "fill"; "ecdf"
// adds nothing.
ValueDict SNSDISEditer::readsetting() const
{
    ValueDict out;
    out.set("x", columnOf(ui->combox_xdata->currentIndex()));
    out.set("y", columnOf(ui->combox_ydata->currentIndex()));
    out.set("hue", columnOf(ui->combox_hue->currentIndex()));
    out.set("row", columnOf(ui->combox_row->currentIndex()));
    out.set("col", columnOf(ui->combox_col->currentIndex()));
    const std::string kind = gui::itemValue(ui->combox_kind).toStdString();
    out.set("kind", kind);
    out.set("rug", ui->checkBox_rugshow->isChecked());
    // Taken from the colour editor's text field, so the result is the text as it stands there.
    out.set("color", color->lineedit->text().toStdString());
    // Copied deeply, so a caller that changes the result does not change the norm held by the
    // dialog.
    out.set("hue_norm", normparm.deepCopy());
    out.set("palette", ui->comboBox_cmap->currentText().toStdString());
    out.set("log_scale", ui->checkBox->isChecked());
    if (kind == "hist") {
        out.set("bins", ui->binnum->value());
        out.set("stat", gui::itemValue(ui->combox_histstate).toStdString());
        if (isunivariate())
            out.set("kde", ui->checkBox_kdeshow->isChecked());
    } else if (kind == "kde") {
        out.set("cumulative", ui->checkBox_kdecum->isChecked());
        out.set("fill", ui->checkBox_kdefill->isChecked());
    }
    return out;
}

// True when exactly one of x and y names a column; both set or both empty give false.
bool SNSDISEditer::isunivariate() const
{
    const bool noX = columnOf(ui->combox_xdata->currentIndex()).isNone();
    const bool noY = columnOf(ui->combox_ydata->currentIndex()).isNone();
    return noX != noY;
}

// Acts only when x and y are both empty: it shows the message, then puts x on row 0, the first
// entry of the column list.
void SNSDISEditer::updateunivariate()
{
    if (!columnOf(ui->combox_xdata->currentIndex()).isNone() ||
        !columnOf(ui->combox_ydata->currentIndex()).isNone())
        return;
    gui::asker().message(this, QMessageBox::Information, QStringLiteral("Alert"),
                         QStringLiteral("Please Set xdata or ydata at least One!"),
                         QMessageBox::Ok);
    ui->combox_xdata->setCurrentIndex(0);
}

// Goes from a display name back to the stored key, so "Time (B)" gives "B" in the example at
// fromDatalist(). The first match counts, and a name not in the list throws.
Value SNSDISEditer::getcolumn(const QString &name) const
{
    const qsizetype i = datalist.names.indexOf(name);
    if (i < 0)
        throw std::invalid_argument("no column \"" + name.toStdString() + "\" is offered");
    return datalist.keys[size_t(i)];
}

void SNSDISEditer::applytoall()
{
    emit applyall(objectName(), readsetting());
}

void SNSDISEditer::getnormparm()
{
    pickStatNorm(normparm, ui->normlineEdit, this);
}

// The dialog starts from the current line settings, and Cancel returns no value, which leaves them
// unchanged. getkdelineparm() does the same for the other set.
void SNSDISEditer::gethist_kdelineparm()
{
    FigLineprefs dialog(hist_kdelineparm, this);
    if (std::optional<ValueDict> chosen = dialog.getValue())
        hist_kdelineparm = std::move(*chosen);
}

void SNSDISEditer::getkdelineparm()
{
    FigLineprefs dialog(kdelineparm, this);
    if (std::optional<ValueDict> chosen = dialog.getValue())
        kdelineparm = std::move(*chosen);
}

// A range of 0 to 5 with 20 bins shows 0.25. The width is not part of what readsetting() returns.
void SNSDISEditer::updatebinwidth()
{
    ui->binwidth->setValue((ui->binmax->value() - ui->binmin->value()) / ui->binnum->value());
}

// Blocks until the dialog closes. An empty result means it was not accepted, so the caller can
// tell a cancel from settings left as they were.
std::optional<ValueDict> SNSDISEditer::getValue()
{
    if (exec() == QDialog::Accepted)
        return readsetting();
    return std::nullopt;
}

} // namespace orvane::visualization
