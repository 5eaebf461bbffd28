/*
 * Edits two nested dictionaries in one form, "barparm" for the bars and "lineparm" for the fitted
 * line. Construction sets up the form, places five colour fields and fills the lists;
 * writesetting() then loads the bars first and the line second, and readsetting() assembles both
 * groups again from the fields. One table of line style codes, held in a member, serves the style
 * choices of both groups. Hatch, draw style and fill style have no code table and are stored as
 * text.
 */
#include "apps/visualization/figureeditwidget/artistsetter/histlinefitprefs.h"

#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "widget/basewidget/formtexts.h"

#include "ui_histfitlinestyler.h"

#include <QFormLayout>

namespace orvane::visualization {

using namespace panelfields;

namespace {

// The panel becomes the field's Qt parent and so deletes it; callers keep a plain pointer.
ColorLayout *colorRow(QWidget *panel, QFormLayout *form, int row)
{
    auto *field = new ColorLayout(panel);
    form->setWidget(row, QFormLayout::FieldRole, field);
    return field;
}

} // namespace

Histfitlinestyler::Histfitlinestyler(const ValueDict &histfitlineprefs, QWidget *parent)
    : SettingPanel(histfitlineprefs, parent), ui(std::make_unique<Ui::histfitlinestylerForm>()),
      m_linestyles(styletables::linestyle().codes), m_markers(styletables::markerstyle().codes)
{
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    // formLayout_2 holds the rows of the bars and formLayout those of the line, which is why row 5
    // is used in both.
    barec = colorRow(this, ui->formLayout_2, 4);
    barfc = colorRow(this, ui->formLayout_2, 5);
    linecolor = colorRow(this, ui->formLayout, 5);
    eccolor = colorRow(this, ui->formLayout, 10);
    fccolor = colorRow(this, ui->formLayout, 11);
    offerApplyToAll(ui->pbt_applytoall);
    _initcontrol();
}

// The header knows the form class by name alone, so the destructor that deletes the form has to be
// defined here.
Histfitlinestyler::~Histfitlinestyler() = default;

void Histfitlinestyler::_initcontrol()
{
    // Fetched once for two boxes, since linestyle() builds its table anew on each call. Both boxes
    // must list the captions in the order of m_linestyles.
    const QStringList lines = styletables::linestyle().captions;
    styletables::fillChoices(ui->barls, lines);
    styletables::fillChoices(ui->barhatch, styletables::hatchstyle());
    styletables::fillChoices(ui->comboBox_linestyle, lines);
    styletables::fillChoices(ui->comboBox_drawstyle, styletables::drawstyle());
    styletables::fillMarkerChoices(ui->comboBox_markerstyle);
    styletables::fillChoices(ui->comboBox_fs, styletables::fillstyle());
}

void Histfitlinestyler::writesetting()
{
    constexpr std::string_view where = "histogram and fit settings";
    // The bar fields are filled before "lineparm" is looked up: settings that lack it throw with
    // the bars already showing the new values.
    const ValueDict &bar = needDict(settingparm, "barparm", where);
    ui->barlabel->setText(QString::fromStdString(text(need(bar, "label", "barparm"), "label")));
    setSpin(ui->barlw, need(bar, "linewidth", "barparm"), "linewidth");
    // Both groups have a "linestyle", so the name passed along carries the group.
    styletables::selectCode(ui->barls, m_linestyles, need(bar, "linestyle", "barparm"),
                            "barparm/linestyle");
    // The colour keys here are "egcolor" and "fccolor", not the "edgecolor" and "facecolor" of
    // Histstyler; readsetting() uses the same spelling.
    initColor(barec, need(bar, "egcolor", "barparm"), "egcolor");
    initColor(barfc, need(bar, "fccolor", "barparm"), "fccolor");
    // A pattern that is not in the list gives a negative index, which leaves the current choice
    // standing.
    if (const int i = styletables::hatchIndex(need(bar, "hatch", "barparm")); i >= 0)
        ui->barhatch->setCurrentIndex(i);
    ui->checkBox->setChecked(need(bar, "fill", "barparm").toBool());

    const ValueDict &line = needDict(settingparm, "lineparm", where);
    ui->linelabeledit->setText(
        QString::fromStdString(text(need(line, "linelabel", "lineparm"), "linelabel")));
    setSpin(ui->linewidth, need(line, "linewidth", "lineparm"), "linewidth");
    styletables::selectCode(ui->comboBox_linestyle, m_linestyles,
                            need(line, "linestyle", "lineparm"), "lineparm/linestyle");
    // The list goes along with the box here and again in entryAt(), so the choice is translated
    // through drawstyle(); the fill style below is matched without a list.
    styletables::selectEntry(ui->comboBox_drawstyle, styletables::drawstyle(),
                             need(line, "drawstyle", "lineparm"), "drawstyle");
    initColor(linecolor, need(line, "linecolor", "lineparm"), "linecolor");
    styletables::selectCode(ui->comboBox_markerstyle, m_markers,
                            need(line, "markerstyle", "lineparm"), "markerstyle");
    setSpin(ui->markersize, need(line, "markersize", "lineparm"), "markersize");
    setSpin(ui->markeredgewidth, need(line, "markeredgewidth", "lineparm"), "markeredgewidth");
    initColor(eccolor, need(line, "markeredgecolor", "lineparm"), "markeredgecolor");
    initColor(fccolor, need(line, "markerfacecolor", "lineparm"), "markerfacecolor");
    styletables::selectText(ui->comboBox_fs, need(line, "fillstyle", "lineparm"));
}

ValueDict Histfitlinestyler::readsetting() const
{
    // Styles are stored as codes, not captions: codeAt() looks up the box's choice in the same
    // m_linestyles that selected it.
    ValueDict bar{{"label", ui->barlabel->text().toStdString()},
                  {"linewidth", ui->barlw->value()},
                  {"linestyle", styletables::codeAt(ui->barls, m_linestyles)},
                  {"fccolor", barfc->color()},
                  {"egcolor", barec->color()},
                  {"hatch", ui->barhatch->currentText().toStdString()},
                  {"fill", ui->checkBox->isChecked()}};
    ValueDict line{
        {"linelabel", ui->linelabeledit->text().toStdString()},
        {"linewidth", ui->linewidth->value()},
        {"linestyle", styletables::codeAt(ui->comboBox_linestyle, m_linestyles)},
        {"drawstyle",
         styletables::entryAt(ui->comboBox_drawstyle, styletables::drawstyle()).toStdString()},
        {"linecolor", linecolor->color()},
        {"markerstyle", styletables::codeAt(ui->comboBox_markerstyle, m_markers)},
        {"markersize", ui->markersize->value()},
        {"markeredgewidth", ui->markeredgewidth->value()},
        {"markeredgecolor", eccolor->color()},
        {"markerfacecolor", fccolor->color()},
        {"fillstyle", ui->comboBox_fs->currentText().toStdString()}};
    // The result holds these two groups and nothing else from settingparm. The local dictionaries
    // are moved, as they are not used again.
    return ValueDict{{"barparm", std::move(bar)}, {"lineparm", std::move(line)}};
}

} // namespace orvane::visualization
