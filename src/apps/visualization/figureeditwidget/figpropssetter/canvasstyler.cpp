/*
 * Loads a figure's canvas settings dictionary into a form and builds a new dictionary from the
 * widgets. The constructor takes a deep copy and assembles the form, writesetting() loads it, and
 * readsetting() collects and checks the result that apply() emits. While loading, each number is
 * filed with what its widget then showed; on reading, a widget that still shows the same thing
 * gives back the filed value, so display rounding does not leak into the settings. The grid flag
 * and the page kind decide how much is read: ratios need a grid, and super texts and alignment
 * also need the Canvas page.
 */
#include "apps/visualization/figureeditwidget/figpropssetter/canvasstyler.h"

#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"

#include "ui_figprops.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <cmath>
#include <stdexcept>

namespace orvane::visualization {

DoubleDelegate::DoubleDelegate(QObject *parent) : QItemDelegate(parent) {}

// The base delegate moves the cell's value in and out through the spin box's user property, so no
// setEditorData or setModelData is needed. A committed edit changes the cell's text, which is how
// readRatios() notices it.
QWidget *DoubleDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                      const QModelIndex &) const
{
    return new QDoubleSpinBox(parent);
}

namespace {

// Looks up a key that must be present and throws otherwise. The message starts with `part` or,
// without one, with "figprops", as in: suptitle: missing key "pos". The returned reference points
// into `d`, so it must not outlive that dictionary.
const Value &required(const ValueDict &d, const std::string &key, const std::string &part = {})
{
    const Value *v = d.find(key);
    if (!v)
        throw std::out_of_range((part.empty() ? std::string("figprops") : part) +
                                ": missing key \"" + key + "\"");
    return *v;
}

// Accepts a sequence of two or more items; callers use the first two. The items themselves are not
// checked here, setSpin() does that through number().
const ValueList &pairItems(const Value &v, const std::string &key)
{
    if (!v.isSequence() || v.items().size() < 2)
        throw std::invalid_argument("figprops: \"" + key + "\" must hold two numbers, not " +
                                    v.repr());
    return v.items();
}

double number(const Value &v, const std::string &key)
{
    if (!v.isNumber())
        throw std::invalid_argument("figprops: \"" + key + "\" must be a number, not " + v.repr());
    return v.toDouble();
}

// The text written here is also the key to change detection: readRatios() compares the cell with
// it to tell an untouched entry from an edited one.
QString ratioText(const Value &v)
{
    return QString::fromStdString(v.repr());
}

// A value that is not text, or a text the box does not list, leaves the current choice as it was
// and raises no error. The match is exact and case-sensitive.
void selectText(QComboBox *box, const Value &v)
{
    if (!v.isText())
        return;
    const int i = box->findText(QString::fromStdString(v.text()));
    if (i >= 0)
        box->setCurrentIndex(i);
}

} // namespace

void CanvasParmEditer::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        gui::guarded(this, tr("Canvas"), [&] {
            // Retranslating the form covers what the form itself declares. The width caption is
            // created in code, so retranslateOwn() has to follow for it.
            gui::retranslateForm(*ui, this);
            retranslateOwn();
        });
}

void CanvasParmEditer::retranslateOwn()
{
    // Null on the Canvas page, where no separate width caption is created.
    if (m_widthCaption)
        m_widthCaption->setText(tr("width_ratios"));
}

QCheckBox *CanvasParmEditer::layoutBox() const
{
    return ui->checkBox_2;
}

QLabel *CanvasParmEditer::heightCaption() const
{
    return ui->label_19;
}

// One super text: its dictionary key and the widgets that show it. The key doubles as the part
// name in error messages, so writeSuper() can load all three texts with the same code.
struct CanvasParmEditer::SuperColumn {
    const char *key;
    QLineEdit *edit;
    QDoubleSpinBox *x, *y;
    QComboBox *ha, *va;
    Fontlayout *font;
    ColorLayout *color;
};

// Builds the widgets but loads no values; writesetting() must be called for that. The deep copy
// stays unchanged for the life of the editor, because reading falls back on it for hidden tables,
// sequence kinds and absent alignment flags.
CanvasParmEditer::CanvasParmEditer(const ValueDict &figprops, bool grid, QWidget *parent, Page kind)
    : QWidget(parent), ui(std::make_unique<Ui::FigpropsForm>()),
      settingparm(Value(figprops).deepCopy().dict()), isgrid(grid), page(kind)
{
    ui->setupUi(this);
    if (page == Page::FigureOptions) {
        // Object names change here while the `ui` members keep theirs: `ui->label_19` is still the
        // height caption afterwards. It has to give up the name "label_19" before the new width
        // caption takes it, or a lookup by object name would find two labels.
        ui->checkBox_2->setObjectName(QStringLiteral("checkBox"));
        ui->label_19->setObjectName(QStringLiteral("label_18"));
        m_widthCaption = new QLabel(this);
        m_widthCaption->setObjectName(QStringLiteral("label_19"));
        m_widthCaption->setMinimumSize(ui->label_19->minimumSize());
        m_widthCaption->setMaximumSize(ui->label_19->maximumSize());
        m_widthCaption->setAlignment(ui->label_19->alignment());
        ui->formLayout->setWidget(7, QFormLayout::LabelRole, m_widthCaption);
        // Nothing of the super texts or the alignment is shown or read on this page.
        ui->verticalFrame->hide();
        ui->widget->hide();
        ui->checkBox_x->hide();
        ui->checkBox_y->hide();
        retranslateOwn();
    }
    // Modality matters when the editor is shown as a window of its own; embedded in another widget
    // it has no effect.
    setWindowModality(Qt::WindowModal);
    // The colour and font fields are created on both pages and parented to the editor, which
    // deletes them. Columns 0, 1 and 2 of the two grids belong to the super title, the x label and
    // the y label, in that order.
    figfc = new ColorLayout(this);
    ui->formLayout->setWidget(3, QFormLayout::FieldRole, figfc);
    suptitlecolor = new ColorLayout(this);
    supxcolor = new ColorLayout(this);
    supycolor = new ColorLayout(this);
    ui->gridLayout_13->addWidget(suptitlecolor, 0, 0);
    ui->gridLayout_13->addWidget(supxcolor, 0, 1);
    ui->gridLayout_13->addWidget(supycolor, 0, 2);
    suptitlefont = new Fontlayout(this);
    supxfont = new Fontlayout(this);
    supyfont = new Fontlayout(this);
    // The super-text block's fixed minimum width would let the form squeeze the font fields
    // below their text; its content decides the width instead (the height stays as set).
    ui->widget->setMinimumWidth(0);
    ui->gridLayout_12->addWidget(suptitlefont, 0, 0);
    ui->gridLayout_12->addWidget(supxfont, 0, 1);
    ui->gridLayout_12->addWidget(supyfont, 0, 2);
    // The index is captured by value because the slot outlives the loop. Loading a stored flag can
    // also fire toggled; that does no harm, since readForFigure() consults the mark just for flags
    // the stored settings lack.
    for (int i = 0; i < 2; ++i)
        gui::connectGuarded(i ? ui->checkBox_y : ui->checkBox_x, &QCheckBox::toggled, this,
                            QT_TRANSLATE_NOOP("Barrier", "Canvas Setting"),
                            [this, i] { m_alignToggled[i] = true; });
}

CanvasParmEditer::~CanvasParmEditer() = default;

// number() throws before the box is touched, so a value of the wrong kind changes neither the
// display nor the remembered entry.
void CanvasParmEditer::setSpin(QDoubleSpinBox *box, const Value &v, const std::string &key)
{
    box->setValue(number(v, key));
    // Remembered so that an untouched box reads back what it was given, not its clamped or
    // rounded display.
    m_kept[box] = Kept{v, box->value()};
}

Value CanvasParmEditer::readSpin(const QDoubleSpinBox *box) const
{
    const auto it = m_kept.find(box);
    // The exact comparison of doubles is intended: both sides come from box->value(). A stored 120
    // in a box that stops at 99.99 is remembered as shown 99.99 and reads back as 120. Editing the
    // box and then returning it to the shown number also gives the stored value.
    if (it != m_kept.end() && it->second.shown == box->value())
        return it->second.stored;
    return Value(box->value());
}

// Reads two boxes as one value. With a stored list [120, 80] and both boxes untouched the list
// itself comes back; after the second box is set to 70 the result is the tuple (120, 70). A stored
// sequence of more than two items never matches and yields a tuple of two.
Value CanvasParmEditer::readPair(const QDoubleSpinBox *a, const QDoubleSpinBox *b,
                                 const Value *stored) const
{
    const Value first = readSpin(a), second = readSpin(b);
    // An untouched pair keeps its stored sequence kind.
    if (stored && stored->isSequence() && stored->items().size() == 2 &&
        stored->items()[0] == first && stored->items()[1] == second)
        return *stored;
    return Value::tuple({first, second});
}

// Fills row 0 of a ratio table, one column per entry. A missing value, one that is not a sequence,
// or one with fewer than two entries hides the table and its caption, and readRatios() takes the
// hidden state as the sign to return the stored value.
void CanvasParmEditer::writeRatios(const char *key, QTableWidget *table, QWidget *caption)
{
    const Value *v = settingparm.find(key);
    if (v && v->isSequence() && v->items().size() >= 2) {
        const ValueList &items = v->items();
        KeptRatios kept;
        table->setColumnCount(int(items.size()));
        for (size_t i = 0; i < items.size(); ++i) {
            if (!items[i].isNumber())
                throw std::invalid_argument(std::string("figprops: \"") + key + "\" entry " +
                                            std::to_string(i + 1) + " must be a number, not " +
                                            items[i].repr());
            auto *item = new QTableWidgetItem(ratioText(items[i]));
            item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            item->setData(Qt::UserRole, items[i].toDouble());
            table->setItem(0, int(i), item);
            kept.shown.push_back(item->text());
        }
        // Texts and stored values are filed side by side, so column c of the table answers to
        // index c in both. This happens after the loop, so a bad entry leaves no half-filled
        // record.
        kept.stored = items;
        m_ratios[table] = std::move(kept);
        // setItemDelegate() does not take ownership; the table as parent deletes the delegate.
        table->setItemDelegate(new DoubleDelegate(table));
        return;
    }
    table->hide();
    if (caption)
        caption->hide();
}

// Returns the ratios as a list, taking each entry either from the stored values or from the edited
// text. The first entry that is empty, not a number or not above 0 throws with its one-based
// position.
Value CanvasParmEditer::readRatios(const char *key, const QTableWidget *table) const
{
    // isHidden() reports an explicit hide(). isVisible() would also be false for a table whose
    // window has not been shown yet, and its entries would then be ignored.
    if (table->isHidden()) {
        // A hidden table shows nothing to edit: the stored value goes back as it was.
        const Value *v = settingparm.find(key);
        if (v && !v->isNone())
            return *v;
        // With nothing stored, the ratios stand for a single row or column: [1].
        return Value::list({Value(int64_t(1))});
    }
    const auto kept = m_ratios.find(table);
    ValueList out;
    for (int c = 0; c < table->columnCount(); ++c) {
        const QTableWidgetItem *item = table->item(0, c);
        const QString field = tr("%1 entry %2").arg(QLatin1String(key)).arg(c + 1);
        if (!item)
            throw std::invalid_argument(tr("%1 is empty").arg(field).toStdString());
        // The size test guards columns that have no loaded counterpart; their text is parsed like
        // an edit. For loaded ratios 2 and 1.005 with the first cell changed to 3, the result is
        // [3.0, 1.005], the second taken from the stored values.
        if (kept != m_ratios.end() && size_t(c) < kept->second.shown.size() &&
            kept->second.shown[size_t(c)] == item->text()) {
            out.push_back(kept->second.stored[size_t(c)]);
        } else {
            bool ok = false;
            const double d = item->text().toDouble(&ok);
            if (!ok)
                throw std::invalid_argument(
                    tr("%1: \"%2\" is not a number").arg(field, item->text()).toStdString());
            out.emplace_back(d);
        }
        const Value &r = out.back();
        // Stored entries pass through this test too, so an untouched ratio of 0 is refused. The
        // negated comparison also catches NaN, which compares false with everything.
        if (!r.isNumber() || !(r.toDouble() > 0))
            throw std::invalid_argument(tr("%1 must be above 0, not %2")
                                            .arg(field, QString::fromStdString(r.repr()))
                                            .toStdString());
    }
    return Value::list(std::move(out));
}

void CanvasParmEditer::writeSuper(const SuperColumn &c)
{
    const Value *v = settingparm.find(c.key);
    // An absent or None text leaves the widgets as they are. If the label field is empty,
    // readsetting() then leaves the key out.
    if (!v || v->isNone())
        return;
    if (!v->isDict())
        throw std::invalid_argument(std::string("figprops: \"") + c.key +
                                    "\" must be a dictionary, not " + v->repr());
    const ValueDict &d = v->dict();
    const Value &label = required(d, "label", c.key);
    // A label that is not text is shown through str() and reads back as text.
    c.edit->setText(QString::fromStdString(label.isText() ? label.text() : label.str()));
    const ValueList &pos = pairItems(required(d, "pos", c.key), std::string(c.key) + ".pos");
    setSpin(c.x, pos[0], std::string(c.key) + ".pos");
    setSpin(c.y, pos[1], std::string(c.key) + ".pos");
    selectText(c.ha, required(d, "ha", c.key));
    selectText(c.va, required(d, "va", c.key));
    c.font->setfont(required(d, "font", c.key));
    c.color->setColor(required(d, "color", c.key));
}

// Loads the widgets in form order, and the first bad entry stops it. The figure size, face colour,
// autolayout and six margins are required, while ratios, super texts and alignment flags may be
// missing.
void CanvasParmEditer::writesetting()
{
    const ValueList &size = pairItems(required(settingparm, "figsize"), "figsize");
    setSpin(ui->figwidth, size[0], "figsize");
    setSpin(ui->figheight, size[1], "figsize");
    figfc->setColor(required(settingparm, "facecolor"));
    if (required(settingparm, "autolayout").toBool())
        ui->checkBox_2->setChecked(true);
    const std::pair<const char *, QDoubleSpinBox *> margins[] = {
        {"top", ui->sub_top},     {"bottom", ui->sub_bottom}, {"left", ui->sub_left},
        {"right", ui->sub_right}, {"hspace", ui->sub_hspace}, {"wspace", ui->sub_wspace}};
    for (const auto &[key, box] : margins)
        setSpin(box, required(settingparm, key), key);
    // The ratio tables are filled before the page and grid tests, so they are loaded in every
    // mode. On the Canvas page the width caption is null, which writeRatios() allows for.
    writeRatios("height_ratios", ui->htb, ui->label_19);
    writeRatios("width_ratios", ui->wtb, m_widthCaption);
    if (page == Page::FigureOptions)
        return;
    if (isgrid) {
        ui->widget->show();
        ui->verticalFrame->show();
        for (const SuperColumn &c :
             {SuperColumn{"suptitle", ui->suptitleedit, ui->title_x, ui->title_y,
                          ui->comboBox_titleha, ui->comboBox_titleva, suptitlefont, suptitlecolor},
              SuperColumn{"supxlabel", ui->supxedit, ui->xl_x, ui->xl_y, ui->comboBox_xha,
                          ui->comboBox_xva, supxfont, supxcolor},
              SuperColumn{"supylabel", ui->supyedit, ui->yl_x, ui->yl_y, ui->comboBox_yha,
                          ui->comboBox_yva, supyfont, supycolor}})
            writeSuper(c);
    } else {
        ui->widget->hide();
        ui->verticalFrame->hide();
    }
    // A missing flag leaves the box in the form's own state; readForFigure() later drops such a
    // flag unless the box was toggled.
    if (const Value *v = settingparm.find("alignedx"))
        ui->checkBox_x->setChecked(v->toBool());
    if (const Value *v = settingparm.find("alignedy"))
        ui->checkBox_y->setChecked(v->toBool());
}

ValueDict CanvasParmEditer::readsetting() const
{
    ValueDict d;
    const Value size = readPair(ui->figwidth, ui->figheight, settingparm.find("figsize"));
    // Index 0 is the width and 1 the height. The test runs on the values to be returned, so a
    // stored size beyond the box's range is judged by its real number.
    for (size_t i = 0; i < 2; ++i)
        if (!(size.items()[i].toDouble() > 0))
            throw std::invalid_argument((i ? tr("Height(cm): the figure size must be above 0")
                                           : tr("Width(cm): the figure size must be above 0"))
                                            .toStdString());
    d.set("figsize", size);
    d.set("facecolor", figfc->color());
    d.set("autolayout", ui->checkBox_2->isChecked());
    d.set("top", readSpin(ui->sub_top));
    d.set("bottom", readSpin(ui->sub_bottom));
    d.set("left", readSpin(ui->sub_left));
    d.set("right", readSpin(ui->sub_right));
    d.set("hspace", readSpin(ui->sub_hspace));
    d.set("wspace", readSpin(ui->sub_wspace));
    // Equal margins are refused as well: left 0.5 with right 0.5 throws. The comparison uses the
    // read values and not the display, so stored margins of 0.121 and 0.124 pass even where both
    // boxes show 0.12.
    if (!(d.at("left").toDouble() < d.at("right").toDouble()))
        throw std::invalid_argument(
            tr("left: the left margin must be below the right one (%1 >= %2)")
                .arg(QString::fromStdString(d.at("left").repr()),
                     QString::fromStdString(d.at("right").repr()))
                .toStdString());
    if (!(d.at("bottom").toDouble() < d.at("top").toDouble()))
        throw std::invalid_argument(
            tr("bottom: the bottom margin must be below the top one (%1 >= %2)")
                .arg(QString::fromStdString(d.at("bottom").repr()),
                     QString::fromStdString(d.at("top").repr()))
                .toStdString());
    // Without a grid the result ends here with nine keys: the size, the face colour, autolayout
    // and the six margins.
    if (!isgrid)
        return d;
    d.set("height_ratios", readRatios("height_ratios", ui->htb));
    d.set("width_ratios", readRatios("width_ratios", ui->wtb));
    if (page == Page::FigureOptions)
        return d;
    d.set("alignedx", ui->checkBox_x->isChecked());
    d.set("alignedy", ui->checkBox_y->isChecked());
    const struct {
        const char *key;
        const QLineEdit *edit;
        const QDoubleSpinBox *x, *y;
        const QComboBox *ha, *va;
        const Fontlayout *font;
        const ColorLayout *color;
    } columns[] = {{"suptitle", ui->suptitleedit, ui->title_x, ui->title_y, ui->comboBox_titleha,
                    ui->comboBox_titleva, suptitlefont, suptitlecolor},
                   {"supxlabel", ui->supxedit, ui->xl_x, ui->xl_y, ui->comboBox_xha,
                    ui->comboBox_xva, supxfont, supxcolor},
                   {"supylabel", ui->supyedit, ui->yl_x, ui->yl_y, ui->comboBox_yha,
                    ui->comboBox_yva, supyfont, supycolor}};
    for (const auto &c : columns) {
        // An empty label drops the whole entry, including its font, colour and position. A label
        // of spaces counts as text and is kept.
        if (c.edit->text().isEmpty())
            continue;
        const Value *stored = settingparm.find(c.key);
        // The stored position lets readPair() keep the original sequence kind; it is null when the
        // text was absent or not stored as a dictionary.
        const Value *storedPos = stored && stored->isDict() ? stored->dict().find("pos") : nullptr;
        ValueDict t;
        t.set("label", c.edit->text().toStdString());
        t.set("font", c.font->font());
        t.set("ha", c.ha->currentText().toStdString());
        t.set("va", c.va->currentText().toStdString());
        t.set("pos", readPair(c.x, c.y, storedPos));
        t.set("color", c.color->color());
        d.set(c.key, t);
    }
    return d;
}

ValueDict CanvasParmEditer::readForFigure() const
{
    ValueDict d = readsetting();
    if (page == Page::FigureOptions)
        return d;
    const char *keys[] = {"alignedx", "alignedy"};
    // If the settings have no "alignedx" and its box was not toggled, the flag is removed. A box
    // toggled on and off again counts as touched, so its flag stays with the value false.
    for (int i = 0; i < 2; ++i)
        if (!settingparm.contains(keys[i]) && !m_alignToggled[i])
            d.erase(keys[i]);
    return d;
}

void CanvasParmEditer::apply()
{
    // The read is finished before the signal goes out, so receivers get a complete, checked
    // dictionary. It holds both alignment flags on a grid canvas; the filter of readForFigure() is
    // not applied here.
    const ValueDict d = readsetting();
    emit parmSignal(d);
}

void CanvasParmEditer::accept()
{
    // An exception from apply() skips the close, so a window with a refused field stays open with
    // its edits. An embedded editor applies and stays in place.
    apply();
    if (isWindow())
        close();
}

} // namespace orvane::visualization
