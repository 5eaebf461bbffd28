/*
 * Edits a text or an annotation, its font, colours, arrow and surrounding box, from a request
 * dictionary. The request's "model" says whether the item is new (None) or which kind is being
 * edited; initui() loads the widgets accordingly through writetext(), writenote() and writebox().
 * On OK, getValue() has getparm() read the widgets back through readtext() and readnote() and
 * store "model" and "value" in textparm. The choice boxes must be filled before anything is
 * loaded, because loading selects among existing items.
 */
#include "apps/visualization/figureeditwidget/mpltool/textstyledialog.h"

#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "lib/plot/textstyles.h"
#include "widget/basewidget/asker.h"

#include "ui_textnoteform.h"

#include <QLineEdit>

#include <stdexcept>

namespace orvane::visualization {

namespace {

// Turns a missing key into an error that names the key and its dictionary. The result refers into
// `d`, so it must not outlive it.
const Value &entry(const ValueDict &d, const char *key, const char *where)
{
    const Value *v = d.find(key);
    if (!v)
        throw std::out_of_range(std::string(where) + " has no \"" + key + "\"");
    return *v;
}

// A missing key is reported by entry() as out_of_range, a value of the wrong type here as
// invalid_argument.
const ValueDict &dictEntry(const ValueDict &d, const char *key, const char *where)
{
    const Value &v = entry(d, key, where);
    if (!v.isDict())
        throw std::invalid_argument(std::string(where) + "[\"" + key + "\"] must be a dict, not " +
                                    v.typeName());
    return v.dict();
}

// The first two numbers of a position pair or of "eventsite".
std::pair<double, double> pairOf(const Value &v, const char *what)
{
    // The size is tested before the entries are touched. Further entries are ignored: (3, 4, 9)
    // gives 3 and 4.
    if (!v.isSequence() || v.items().size() < 2 || !v.items()[0].isNumber() ||
        !v.items()[1].isNumber())
        throw std::invalid_argument(std::string(what) + " must hold two numbers, not " + v.repr());
    return {v.items()[0].toDouble(), v.items()[1].toDouble()};
}

QString qtext(const Value &v)
{
    return QString::fromStdString(v.isText() ? v.text() : v.str());
}

// Selects the item of that text; one that matches none leaves the box as it was.
void selectText(QComboBox *box, const Value &v)
{
    // findText() matches the whole text and its case by default, so "Left" would not select
    // "left".
    const int i = box->findText(qtext(v));
    if (i >= 0)
        box->setCurrentIndex(i);
}

// Returns the row, so that creating, placing and storing it fit in one statement. The layout hands
// the widget to its parent widget, which then owns it.
template <class Row> Row *placed(Row *row, QFormLayout *layout, int line)
{
    row->setFixedHeight(25);
    layout->setWidget(line, QFormLayout::FieldRole, row);
    return row;
}

} // namespace

// The order matters: the constructor selects index 2, "arc3,rad=0.", which is also the default in
// notationinitparm.
const std::vector<std::string> MpltextEditer::connectionstyle = {
    "angle3,angleA=90,angleB=0",
    "angle3,angleA=0,angleB=90",
    "arc3,rad=0.",
    "arc3,rad=0.3",
    "arc3,rad=-0.3",
    "angle,angleA=-90,angleB=180,rad=0",
    "angle,angleA=-90,angleB=180,rad=5",
    "angle,angleA=-90,angleB=10,rad=5",
    "arc,angleA=-90,angleB=0,armA=30,armB=30,rad=0",
    "arc,angleA=-90,angleB=0,armA=30,armB=30,rad=5",
    "arc,angleA=-90,angleB=0,armA=0,armB=40,rad=0",
    "bar,fraction=0.3",
    "bar,fraction=-0.3",
    "bar,angle=180,fraction=-0.2",
};

// Defaults for a new item. writetext() throws if one of its keys is missing; only "xy" goes unread
// for a new item, whose position comes from "eventsite".
const ValueDict MpltextEditer::textinitparm{
    {"text", ""},
    {"xy", Value::tuple({0, 0})},
    {"fontdict",
     ValueDict{
         {"family", "Times New Roman"}, {"style", "normal"}, {"weight", "normal"}, {"size", 10}}},
    {"color", "#000000ff"},
    {"rotation", 0},
    {"ha", "left"},
    {"va", "center"},
};

// "connectionstyle" must be spelled exactly like an entry of the list above, with its final dot,
// or selectText() finds nothing to select. writenote() takes only the arrow's styles and colours
// from here for a new item.
const ValueDict MpltextEditer::notationinitparm{
    {"xytext", Value::tuple({0.5, 0.5})},
    {"xycoords", "figure fraction"},
    {"arrowprops", ValueDict{{"facecolor", "#000000ff"},
                             {"edgecolor", "#000000ff"},
                             {"arrowstyle", "->"},
                             {"connectionstyle", "arc3,rad=0."},
                             {"shrinkA", 5},
                             {"shrinkB", 5}}},
};

MpltextEditer::MpltextEditer(ValueDict &textparm_, QWidget *parent)
    : QDialog(parent), textparm(textparm_), ui(std::make_unique<Ui::MplTextDia>())
{
    ui->setupUi(this);
    setWindowTitle(QCoreApplication::translate("MplTextDia", "Text Editer"));
    setWindowModality(Qt::NonModal);
    for (const std::string &name : plot::arrowStyleNames())
        ui->arrowstyle->addItem(QString::fromStdString(name));
    for (const std::string &name : connectionstyle)
        ui->arroecs->addItem(QString::fromStdString(name));
    ui->arroecs->setCurrentIndex(2);
    textfont = placed(new Fontlayout, ui->formLayout_2, 2);
    textcolor = placed(new ColorLayout, ui->formLayout_2, 3);
    arrowfc = placed(new ColorLayout, ui->formLayout, 3);
    arrowec = placed(new ColorLayout, ui->formLayout, 4);
    bboxfc = placed(new ColorLayout, ui->formLayout_3, 1);
    // The last two hex digits are the opacity: the box face starts fully transparent (00), its
    // edge opaque (ff). writebox() may replace both.
    bboxfc->setColor("#ffffff00");
    bboxec = new ColorLayout;
    bboxec->setColor("#000000ff");
    placed(bboxec, ui->formLayout_3, 2);
    for (const std::string &name : plot::boxStyleNames())
        ui->comboBox_bbox->addItem(QString::fromStdString(name));
    ui->widget->setEnabled(false);
    // Runs after the boxes are filled and the colour and font rows exist, since it writes to them.
    // A malformed request throws from here, and then no dialog is built.
    initui();
    // Connected after initui(), so that its own switching fixes no height twice.
    const QString what = QStringLiteral("Text Editer");
    gui::connectGuarded(ui->rbnote, &QRadioButton::toggled, this, what,
                        [this](bool on) { updatcoord(on); });
    gui::connectGuarded(ui->rbtext, &QRadioButton::toggled, this, what,
                        [this](bool on) { updatcoord(on); });
}

MpltextEditer::~MpltextEditer() = default;

bool MpltextEditer::newItem() const
{
    // True only until getparm() stores a kind in "model". A request without the key throws instead
    // of counting as new.
    return entry(textparm, "model", "the text request").isNone();
}

void MpltextEditer::initui()
{
    const Value &model = entry(textparm, "model", "the text request");
    const int height = model.isText() && model.text() == "note" ? 620 : 430;
    if (model.isNone()) {
        // Both sections are loaded although only the text one shows, so that switching a new item
        // to a note finds its fields filled.
        ui->rbtext->setChecked(true);
        ui->widgenote->hide();
        writetext(textinitparm);
        writenote(notationinitparm);
    } else if (model.isText() && (model.text() == "text" || model.text() == "note")) {
        const ValueDict &value = dictEntry(textparm, "value", "the text request");
        // The text part is common to both kinds; a note adds its arrow part from the same
        // dictionary.
        writetext(value);
        if (model.text() == "note")
            writenote(value);
        // An edited item shows its box again; the editor that made it never reloaded it.
        if (const Value *bbox = value.find("bbox"); bbox && bbox->isDict())
            writebox(bbox->dict());
        ui->widgenote->hide();
        // Checking one of the exclusive pair unchecks the other; showing the note section
        // follows from the form's own connection.
        (model.text() == "note" ? ui->rbnote : ui->rbtext)->setChecked(true);
        // The kind of an existing item is fixed, which is also why a text item needs no arrow
        // defaults here.
        ui->rbtext->setEnabled(false);
        ui->rbnote->setEnabled(false);
    } else {
        // Any other model loads nothing and fixes no height.
        return;
    }
    // Equal maximum and minimum pin the height while the width stays free.
    setMaximumHeight(height);
    setMinimumHeight(height);
}

void MpltextEditer::updatcoord(bool)
{
    // Switching toggles both buttons, so this runs twice, with true for one and false for the
    // other. It therefore reads rbnote instead of the flag, and both runs can settle on the same
    // height.
    const int height = ui->rbnote->isChecked() ? 620 : 430;
    setMaximumHeight(height);
    setMinimumHeight(height);
    resize(350, height);
}

void MpltextEditer::writetext(const ValueDict &parm)
{
    const char *where = "the text settings";
    // Only the chosen side is evaluated: a new item needs "eventsite" and an edited one needs
    // "xy". This is read before the first widget is written.
    const auto [x, y] = newItem()
                            ? pairOf(entry(textparm, "eventsite", "the text request"), "eventsite")
                            : pairOf(entry(parm, "xy", where), "xy");
    ui->lineEdittext->setText(qtext(entry(parm, "text", where)));
    const ValueDict &font = dictEntry(parm, "fontdict", where);
    textfont->initFont(entry(font, "family", "fontdict"), entry(font, "style", "fontdict"),
                       entry(font, "weight", "fontdict"), entry(font, "size", "fontdict"));
    textcolor->_initsetcolor(entry(parm, "color", where));
    ui->textX->setValue(x);
    ui->textY->setValue(y);
    const Value &rotation = entry(parm, "rotation", where);
    if (!rotation.isNumber())
        throw std::invalid_argument("rotation must be a number, not " + rotation.repr());
    // The cast drops the fraction towards zero, so 45.9 loads as 45 and -0.5 as 0.
    ui->textdeg->setValue(int(rotation.toDouble()));
    selectText(ui->textha, entry(parm, "ha", where));
    selectText(ui->textva, entry(parm, "va", where));
}

void MpltextEditer::writenote(const ValueDict &parm)
{
    const char *where = "the annotation settings";
    // A new item takes the same "eventsite" as writetext(), so the text and arrow positions both
    // start from that point.
    const auto [x, y] = newItem()
                            ? pairOf(entry(textparm, "eventsite", "the text request"), "eventsite")
                            : pairOf(entry(parm, "xytext", where), "xytext");
    ui->arrowX->setValue(x);
    ui->arrowY->setValue(y);
    const ValueDict &arrow = dictEntry(parm, "arrowprops", where);
    selectText(ui->arrowstyle, entry(arrow, "arrowstyle", "arrowprops"));
    selectText(ui->arroecs, entry(arrow, "connectionstyle", "arrowprops"));
    arrowfc->_initsetcolor(entry(arrow, "facecolor", "arrowprops"));
    arrowec->_initsetcolor(entry(arrow, "edgecolor", "arrowprops"));
}

void MpltextEditer::writebox(const ValueDict &bbox)
{
    if (const Value *style = bbox.find("boxstyle")) {
        // A style with parameters of its own is offered too, so that it is kept.
        const QString s = qtext(*style);
        if (ui->comboBox_bbox->findText(s) < 0) {
            // The parsed result is not used; the call stands before addItem() so that a style it
            // throws on never joins the list.
            plot::parseBoxStyle(s.toStdString());
            ui->comboBox_bbox->addItem(s);
        }
        selectText(ui->comboBox_bbox, *style);
    }
    // Each key is optional here, and a missing one leaves its widget at the value it already has.
    if (const Value *fc = bbox.find("fc"))
        bboxfc->setColor(*fc);
    if (const Value *ec = bbox.find("ec"))
        bboxec->setColor(*ec);
    if (const Value *lw = bbox.find("lw"); lw && lw->isNumber())
        ui->bbox_lw->setValue(lw->toDouble());
    if (const Value *pad = bbox.find("pad"); pad && pad->isNumber())
        ui->bbox_pad->setValue(pad->toDouble());
    // getparm() writes "bbox" only while this is checked, so without it an edited item would lose
    // its box on OK.
    ui->checkBox->setChecked(true);
}

ValueDict MpltextEditer::readtext() const
{
    const ValueDict font = textfont->font();
    ValueDict fontdict;
    // Copies just these four keys, the ones writetext() asks for, whatever else the font row
    // returns.
    for (const char *key : {"family", "style", "weight", "size"})
        fontdict.set(key, font.at(key));
    return ValueDict{
        {"text", ui->lineEdittext->text().toStdString()},
        {"xy", Value::tuple({ui->textX->value(), ui->textY->value()})},
        {"fontdict", fontdict},
        {"color", textcolor->lineedit->text().toStdString()},
        {"rotation", ui->textdeg->value()},
        {"ha", ui->textha->currentText().toStdString()},
        {"va", ui->textva->currentText().toStdString()},
    };
}

ValueDict MpltextEditer::readnote() const
{
    // The two coordinate systems and both shrink values are constants rather than widget values,
    // so an edited note comes back with these.
    return ValueDict{
        {"xytext", Value::tuple({ui->arrowX->value(), ui->arrowY->value()})},
        {"xycoords", "data"},
        {"textcoords", "axes fraction"},
        {"arrowprops", ValueDict{{"facecolor", arrowfc->color()},
                                 {"edgecolor", arrowec->color()},
                                 {"arrowstyle", ui->arrowstyle->currentText().toStdString()},
                                 {"connectionstyle", ui->arroecs->currentText().toStdString()},
                                 {"shrinkA", 5},
                                 {"shrinkB", 5}}},
    };
}

void MpltextEditer::getparm()
{
    const bool text = ui->rbtext->isChecked();
    textparm.set("model", text ? "text" : "annotation");
    ValueDict value = readtext();
    if (!text)
        value.update(readnote());
    // Unchecked, the key is left out altogether rather than set to None. The names "boxstyle",
    // "fc", "ec", "lw" and "pad" are those writebox() looks up, so they must change together.
    if (ui->checkBox->isChecked())
        value.set("bbox", ValueDict{{"boxstyle", ui->comboBox_bbox->currentText().toStdString()},
                                    {"fc", bboxfc->color()},
                                    {"ec", bboxec->color()},
                                    {"lw", ui->bbox_lw->value()},
                                    {"pad", ui->bbox_pad->value()}});
    textparm.set("value", Value(std::move(value)));
}

std::optional<ValueDict> MpltextEditer::getValue()
{
    // Leaves before getparm(), so a cancelled run does not alter textparm.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    getparm();
    return textparm;
}

} // namespace orvane::visualization
