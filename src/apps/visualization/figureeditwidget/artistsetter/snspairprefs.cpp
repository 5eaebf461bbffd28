/*
 * Builds the pair-plot dialog and the tick-box combo that its four column fields use. The
 * constructor reads the column list, puts the four combos into the form, fills the lists and then
 * loads the starting kind and palette, each step relying on the one before. From then on the
 * widgets hold the state: a changed tick makes its combo rewrite the display, and readsetting
 * turns ticks and form fields into the keyword dictionary. getValue returns that dictionary after
 * an accepted modal run, while applytoall sends it by signal and leaves the dialog open.
 */
#include "apps/visualization/figureeditwidget/artistsetter/snspairprefs.h"

#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "ui/stylesheet/mplresource/pictures.h"
#include "ui/stylesheet/theme.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"
#include "widget/basewidget/formtexts.h"
#include "widget/basewidget/itemvalues.h"

#include "ui_snspairstyler.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>

#include <stdexcept>

namespace orvane::visualization {

using namespace panelfields;

namespace {

constexpr std::string_view kWhere = "pair settings";
// Both the no-choice entry of the column lists and an ordinary value of the diagonal list, so a
// change here reaches both.
const QString kNone = QStringLiteral("None");

} // namespace

CheckCombox::CheckCombox(QWidget *parent, const QStringList &entries) : QComboBox(parent)
{
    // Without entries the box stays a plain combo and `text` stays null until additems runs; the
    // pair dialog builds its boxes this way and fills them later.
    if (!entries.isEmpty())
        additems(entries);
}

void CheckCombox::additems(const QStringList &entries)
{
    items = entries;
    // The boxes belong to the old list widget and go with it, so the pointers are dropped before
    // the view is replaced.
    box_list.clear();
    // The combo box owns its line edit and view; replacing them frees the earlier boxes.
    setEditable(true);
    auto *edit = new QLineEdit(this);
    edit->setReadOnly(true);
    auto *list = new QListWidget();
    // Collected apart and moved into box_list once the new view is in place; until then
    // get_selected finds no boxes rather than half of them.
    std::vector<QCheckBox *> boxes;
    for (const QString &entry : entries) {
        auto *box = new QCheckBox(entry, list);
        auto *row = new QListWidgetItem(list);
        list->setItemWidget(row, box);
        // Ticked before stateChanged is connected, so the starting tick does not call
        // show_selected while box_list is still empty.
        if (entry == kNone)
            box->setChecked(true);
        gui::connectGuarded(box, &QCheckBox::stateChanged, this,
                            QT_TRANSLATE_NOOP("Barrier", "Column choice"),
                            [this] { show_selected(); });
        boxes.push_back(box);
    }
    setLineEdit(edit);
    text = edit;
    // The combo takes over the list widget's own model before the view is set: a QListWidget works
    // on its built-in model and cannot be given another one by setView.
    setModel(list->model());
    setView(list);
    box_list = std::move(boxes);
    // Picking a row (not its box) puts the row's empty text into the display: put the
    // selection back. Writing the same text again emits nothing, so this ends.
    gui::connectGuarded(edit, &QLineEdit::textChanged, this,
                        QT_TRANSLATE_NOOP("Barrier", "Column choice"), [this] { show_selected(); });
    // The connections react to later changes, so the first display is written by hand.
    show_selected();
}

// With entries A, B and None: A and B ticked beside None give none; once None is unticked they
// give the list [A, B]; with B unticked as well, the plain text A.
Value CheckCombox::get_selected() const
{
    ValueList ticked;
    for (QCheckBox *box : box_list) {
        if (!box->isChecked())
            continue;
        if (box->text() == kNone)
            return Value();
        ticked.push_back(Value(box->text().toStdString()));
    }
    if (ticked.size() == 1)
        return ticked.front();
    return Value::list(std::move(ticked));
}

void CheckCombox::show_selected()
{
    if (!text)
        return;
    // The display is derived from the selection, not from the raw ticks, so it shows what a caller
    // would get: A ticked beside None still reads "None", A and B alone read "A; B", and no tick
    // at all leaves it empty.
    const Value selected = get_selected();
    QStringList shown;
    if (selected.isNone())
        shown << kNone;
    else if (selected.isText())
        shown << QString::fromStdString(selected.text());
    else
        for (const Value &v : selected.items())
            shown << QString::fromStdString(v.text());
    text->setText(shown.join(QStringLiteral("; ")));
}

Snspairstyler::Snspairstyler(const ValueDict &pairsetting, QWidget *parent)
    : QDialog(nullptr), settingparm(pairsetting), ui(std::make_unique<Ui::snspairedit>())
{
    // A window of its own over the whole application; the asking figure only places it.
    Q_UNUSED(parent);
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    // Selecting and reading these two lists goes through the item values given here, so they have
    // to be set before writebaseparmsetting looks for the starting kind.
    gui::setItemValues(ui->combox_kind, {"scatter", "kde", "hist", "reg"});
    gui::setItemValues(ui->combox_diagkind, {"auto", "hist", "kde", QString(kNone)});
    // Non-modal as built: only getValue's run blocks the application.
    setWindowModality(Qt::NonModal);
    setStyleSheet(gui::orvtheme().readstyle());
    gui::setTitleCaption(this, "Snspairstyler", "PairPlot Editer");
    // Has to come before _initcontrol, which fills the column boxes from these names.
    datalist = StatColumns::fromDatalist(need(settingparm, "datalist", kWhere), "datalist");
    const auto place = [this](const char *name, int row) {
        auto *box = new CheckCombox(this);
        box->setObjectName(QString::fromLatin1(name));
        ui->formLayout->setWidget(row, QFormLayout::FieldRole, box);
        return box;
    };
    // The row numbers tie each box to its place in the form's layout, so moving rows in the form
    // means changing them here too. The boxes are still empty at this point.
    combox_vars = place("combox_vars", 0);
    combox_xdata = place("combox_xdata", 1);
    combox_ydata = place("combox_ydata", 2);
    combox_hue = place("combox_hue", 4);
    _initcontrol();
    writebaseparmsetting();
    ui->comboBox_cmap->setEnabled(true);
    gui::connectGuarded(ui->buttonBox, &QDialogButtonBox::accepted, this,
                        QT_TRANSLATE_NOOP("Barrier", "OK"), [this] { accept(); });
    gui::connectGuarded(ui->buttonBox, &QDialogButtonBox::rejected, this,
                        QT_TRANSLATE_NOOP("Barrier", "Cancel"), [this] { reject(); });
}

// Defaulted here and not in the header because unique_ptr needs the complete form class to delete
// it, and the header only declares that class.
Snspairstyler::~Snspairstyler() = default;

void Snspairstyler::_initcontrol()
{
    QComboBox *cmap = ui->comboBox_cmap;
    const QStringList &names = SNSDISEditer::paletteNames();
    cmap->addItems(names);
    cmap->setStyleSheet(QStringLiteral("QAbstractItemView::item {height: 30px;}"));
    cmap->setView(new QListView());
    cmap->setMinimumHeight(25);
    // The pictures must be registered before the first ":/cmap/" path is looked up.
    gui::registerPictureResources();
    for (int i = 0; i < names.size(); ++i)
        cmap->setItemIcon(i, gui::pictureIcon(QStringLiteral(":/cmap/%1.svg").arg(names[i])));
    cmap->setIconSize(QSize(150, 40));
    for (CheckCombox *box : {combox_xdata, combox_ydata, combox_hue, combox_vars})
        box->additems(datalist.names);
    // The button stays disabled as the form builds it.
    gui::connectGuarded(ui->norm_pbt, &QPushButton::clicked, this,
                        QT_TRANSLATE_NOOP("Barrier", "Norm"), [this] { getnormparm(); });
}

void Snspairstyler::getnormparm()
{
    pickStatNorm(normparm, ui->normlineEdit, this);
}

// Runs after _initcontrol, because the palette can be selected only once its list is filled.
void Snspairstyler::writebaseparmsetting()
{
    const ValueDict &base = needDict(settingparm, "baseparm", kWhere);
    // A kind or palette the list lacks keeps the current item.
    gui::selectItemValue(ui->combox_kind,
                         QString::fromStdString(text(need(base, "kind", "baseparm"), "kind")));
    selectText(ui->comboBox_cmap,
               QString::fromStdString(text(need(base, "palette", "baseparm"), "palette")));
}

// The column entries carry display names, not column keys, and each may be none, one text or a
// list of texts, depending on the ticks.
ValueDict Snspairstyler::readsetting() const
{
    ValueDict out;
    out.set("x_vars", combox_xdata->get_selected());
    out.set("y_vars", combox_ydata->get_selected());
    out.set("vars", combox_vars->get_selected());
    out.set("hue", combox_hue->get_selected());
    out.set("palette", ui->comboBox_cmap->currentText().toStdString());
    out.set("kind", gui::itemValue(ui->combox_kind).toStdString());
    // Unlike the column choices, the diagonal's "None" goes on as text: it asks for no
    // diagonal plots, where none would draw the off-diagonal kind there too.
    out.set("diag_kind", gui::itemValue(ui->combox_diagkind).toStdString());
    out.set("height", ui->facet_height->value());
    out.set("aspect", ui->facet_aspect->value());
    out.set("corner", ui->checkBox_corner->isChecked());
    out.set("dropna", ui->checkBox_dropna->isChecked());
    return out;
}

Value Snspairstyler::getcolumn(const QString &name) const
{
    const qsizetype i = datalist.names.indexOf(name);
    if (i < 0)
        throw std::invalid_argument("no column \"" + name.toStdString() + "\" is offered");
    // Names and keys run in parallel: with names A, B, None the name "B" is found at 1 and yields
    // the second key. The cast is sound because a negative index has already thrown.
    return datalist.keys[size_t(i)];
}

void Snspairstyler::applytoall()
{
    // The object name goes along so that a receiver can tell which dialog is sending.
    emit applyall(objectName(), readsetting());
}

std::optional<ValueDict> Snspairstyler::getValue()
{
    // The widgets outlive the modal run, so they can still be read once exec has returned.
    if (exec() == QDialog::Accepted)
        return readsetting();
    return std::nullopt;
}

} // namespace orvane::visualization
