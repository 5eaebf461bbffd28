/*
 * Moves the settings of a set of bars between a dictionary and a form, in two parts: the bars
 * themselves and the value labels on them. Writing looks up each key and sets its widget; reading
 * builds both parts anew from what the widgets show, without consulting the loaded settings. Line
 * styles travel as codes found by combo index, so the captions and codes of the style table must
 * stay in step. The number format is checked separately, when editing of its field ends.
 */
#include "apps/visualization/figureeditwidget/artistsetter/barprefs.h"

#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "lib/value/format.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/formtexts.h"

#include "ui_barpatchstyler.h"

#include <QFormLayout>

namespace orvane::visualization {

using namespace panelfields;

namespace {

// Selects a stored code among `codes`; a code the table lacks keeps the selection.
void selectKnown(QComboBox *combo, const std::vector<Value> &codes, const Value &code)
{
    if (const int i = styletables::codeIndex(codes, code); i >= 0)
        combo->setCurrentIndex(i);
}

} // namespace

// The colour and font fields are made in code and put into fixed rows of the form, so a row moved
// in the form must be moved here too.
Barpatchstyler::Barpatchstyler(const ValueDict &barprefs, QWidget *parent)
    : SettingPanel(barprefs, parent), ui(std::make_unique<Ui::barpatchstylerForm>())
{
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    barec = new ColorLayout(this);
    barfc = new ColorLayout(this);
    blcolor = new ColorLayout(this);
    blfont = new Fontlayout;
    ui->formLayout_2->setWidget(3, QFormLayout::FieldRole, barec);
    ui->formLayout_2->setWidget(4, QFormLayout::FieldRole, barfc);
    ui->formLayout_2->setWidget(10, QFormLayout::FieldRole, blcolor);
    ui->formLayout_2->setWidget(9, QFormLayout::FieldRole, blfont);
    offerApplyToAll(ui->pbt_applytoall);
    // Fills the combos before any writesetting(), which can only select entries that are already
    // there.
    _initcontrol();
    // editingFinished comes on Return or loss of focus, not on each key, so a half-typed format
    // such as "%." is not undone while the user is still typing.
    gui::connectGuarded(ui->fmt, &QLineEdit::editingFinished, this,
                        QT_TRANSLATE_NOOP("Barrier", "Bar settings"),
                        [this] { checkstringvalid(); });
}

// The body runs before the ui member is released, so ui->fmt can still be reached here; the child
// widgets themselves are deleted later, by the QWidget base.
Barpatchstyler::~Barpatchstyler()
{
    // The format field loses focus while the base widget is torn down and would call back
    // into this half-destroyed panel.
    disconnect(ui->fmt, nullptr, this, nullptr);
}

void Barpatchstyler::_initcontrol()
{
    styletables::fillChoices(ui->barls, styletables::linestyle().captions);
    styletables::fillChoices(ui->barhatch, styletables::hatchstyle());
}

// Formats a whole number and a fraction, each with both signs, and throws the texts away: only
// whether percentFormat raises an exception counts. One failing sample is enough for false.
bool Barpatchstyler::formatsNumbers(const QString &format)
{
    const std::string f = format.toStdString();
    try {
        for (const Value &sample : {Value(5), Value(0.25), Value(-5), Value(-0.25)})
            (void)percentFormat(f, sample);
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

// undo() works on the field's own edit history. QLineEdit::setText clears that history, so undoing
// cannot go back past the format writesetting() has loaded.
void Barpatchstyler::checkstringvalid()
{
    if (!formatsNumbers(ui->fmt->text()))
        ui->fmt->undo();
}

void Barpatchstyler::writesetting()
{
    constexpr std::string_view where = "bar settings";
    const ValueDict &bar = needDict(settingparm, "barparm", where);
    ui->barlabel->setText(QString::fromStdString(text(need(bar, "label", "barparm"), "label")));
    setSpin(ui->barlw, need(bar, "linewidth", "barparm"), "linewidth");
    selectKnown(ui->barls, styletables::linestyle().codes, need(bar, "linestyle", "barparm"));
    initColor(barec, need(bar, "egcolor", "barparm"), "egcolor");
    initColor(barfc, need(bar, "fccolor", "barparm"), "fccolor");
    // A negative index means the hatch is not in the list, and the selection then stays as it is.
    if (const int i = styletables::hatchIndex(need(bar, "hatch", "barparm")); i >= 0)
        ui->barhatch->setCurrentIndex(i);
    ui->checkBox->setChecked(need(bar, "fill", "barparm").toBool());
    // The width may be absent. The box then keeps its number, which readsetting() returns under
    // "width".
    if (const Value *width = bar.find("width"))
        setSpin(ui->barwidth, *width, "width");

    const ValueDict &labels = needDict(settingparm, "barlabelparm", where);
    ui->blshow->setChecked(need(labels, "exist", "barlabelparm").toBool());
    styletables::selectText(ui->bltype, need(labels, "label_type", "barlabelparm"));
    setSpin(ui->blpad, need(labels, "padding", "barlabelparm"), "padding");
    named("fontdict", [&] { blfont->setfont(need(labels, "fontdict", "barlabelparm")); });
    initColor(blcolor, need(labels, "color", "barlabelparm"), "color");
    ui->fmt->setText(QString::fromStdString(text(need(labels, "fmt", "barlabelparm"), "fmt")));
}

ValueDict Barpatchstyler::readsetting() const
{
    // linestyle() builds a new table on each call, so the copy is held here while codeAt() uses
    // its codes.
    const styletables::CodeTable ls = styletables::linestyle();
    ValueDict bar{{"label", ui->barlabel->text().toStdString()},
                  {"linewidth", ui->barlw->value()},
                  {"linestyle", styletables::codeAt(ui->barls, ls.codes)},
                  {"fccolor", barfc->color()},
                  {"egcolor", barec->color()},
                  {"hatch", ui->barhatch->currentText().toStdString()},
                  {"fill", ui->checkBox->isChecked()},
                  {"width", ui->barwidth->value()}};
    // The format goes out as the field's text; checkstringvalid() has already dealt with it if
    // editing had finished.
    ValueDict labels{{"exist", ui->blshow->isChecked()},
                     {"label_type", ui->bltype->currentText().toStdString()},
                     {"padding", ui->blpad->value()},
                     {"color", blcolor->color()},
                     {"fontdict", Value(blfont->_font())},
                     {"fmt", ui->fmt->text().toStdString()}};
    return ValueDict{{"barparm", std::move(bar)}, {"barlabelparm", std::move(labels)}};
}

} // namespace orvane::visualization
