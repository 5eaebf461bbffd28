/*
 * Moves marker and ellipse settings between a flat dictionary and the widgets of a form.
 * Construction builds the form, adds four colour fields and fills the choice lists; it loads no
 * values itself, so writesetting() has to run before readsetting() can return what the artist
 * holds. Both use the same two code tables, copied once into members, to translate between a list
 * position and a stored code.
 */
#include "apps/visualization/figureeditwidget/artistsetter/ellipseprefs.h"

#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "widget/basewidget/formtexts.h"

#include "ui_ellipsestyler.h"

#include <QFormLayout>

namespace orvane::visualization {

using namespace panelfields;

namespace {

constexpr std::string_view kWhere = "ellipse settings";

} // namespace

Ellipsestyler::Ellipsestyler(const ValueDict &scatterprefs, QWidget *parent)
    : SettingPanel(scatterprefs, parent), ui(std::make_unique<Ui::ellipsestylerForm>()),
      m_markers(styletables::markerstyle().codes), m_linestyles(styletables::linestyle().codes)
{
    ui->setupUi(this);
    gui::followLanguage(this, *ui);
    eccolor = new ColorLayout(this);
    fccolor = new ColorLayout(this);
    // Rows 9 and 10 take the edge and face colours of the marker; the second pair, in rows 18 and
    // 19, belongs to the ellipse and is stored as "ec" and "fc".
    ui->formLayout->setWidget(9, QFormLayout::FieldRole, eccolor);
    ui->formLayout->setWidget(10, QFormLayout::FieldRole, fccolor);
    eccolor2 = new ColorLayout(this);
    fccolor2 = new ColorLayout(this);
    ui->formLayout->setWidget(18, QFormLayout::FieldRole, eccolor2);
    ui->formLayout->setWidget(19, QFormLayout::FieldRole, fccolor2);
    offerApplyToAll(ui->pbt_applytoall);
    _initcontrol();
}

// Defaulted here because destroying the unique_ptr needs the complete form class, which the header
// merely forward-declares.
Ellipsestyler::~Ellipsestyler() = default;

void Ellipsestyler::_initcontrol()
{
    // The captions must keep the order of m_linestyles, since a chosen position is turned back
    // into a code through that table.
    styletables::fillChoices(ui->comboBox_linestyle, styletables::linestyle().captions);
    styletables::fillMarkerChoices(ui->comboBox_markerstyle);
    styletables::fillChoices(ui->comboBox_fs, styletables::fillstyle());
}

// The fields are set one after another with no rollback: if a key is missing, those before it
// already show the new values.
void Ellipsestyler::writesetting()
{
    const ValueDict &p = settingparm;
    ui->linelabeledit->setText(
        QString::fromStdString(text(need(p, "linelabel", kWhere), "linelabel")));
    styletables::selectCode(ui->comboBox_markerstyle, m_markers, need(p, "markerstyle", kWhere),
                            "markerstyle");
    setSpin(ui->markersize, need(p, "markersize", kWhere), "markersize");
    setSpin(ui->markeredgewidth, need(p, "markeredgewidth", kWhere), "markeredgewidth");
    initColor(eccolor, need(p, "markeredgecolor", kWhere), "markeredgecolor");
    initColor(fccolor, need(p, "markerfacecolor", kWhere), "markerfacecolor");
    styletables::selectText(ui->comboBox_fs, need(p, "fillstyle", kWhere));
    setSpin(ui->linewidth, need(p, "linewidth", kWhere), "linewidth");
    styletables::selectCode(ui->comboBox_linestyle, m_linestyles, need(p, "linestyle", kWhere),
                            "linestyle");
    initColor(eccolor2, need(p, "ec", kWhere), "ec");
    initColor(fccolor2, need(p, "fc", kWhere), "fc");
    // An ellipse without a stored size is accepted, and the box then keeps its earlier value.
    if (const Value *nstd = p.find("nstd"))
        setSpin(ui->nstd, *nstd, "nstd");
}

ValueDict Ellipsestyler::readsetting() const
{
    ValueDict d{{"linelabel", ui->linelabeledit->text().toStdString()},
                {"markerstyle", styletables::codeAt(ui->comboBox_markerstyle, m_markers)},
                {"markersize", ui->markersize->value()},
                {"markeredgewidth", ui->markeredgewidth->value()},
                {"markeredgecolor", eccolor->color()},
                {"markerfacecolor", fccolor->color()},
                {"fillstyle", ui->comboBox_fs->currentText().toStdString()},
                {"linewidth", ui->linewidth->value()},
                {"linestyle", styletables::codeAt(ui->comboBox_linestyle, m_linestyles)},
                {"fc", fccolor2->color()},
                {"ec", eccolor2->color()}};
    // The same condition as on loading keeps the key set stable: settings without "nstd" read back
    // as eleven keys, not as twelve with a made-up size.
    if (settingparm.contains("nstd"))
        d.set("nstd", ui->nstd->value());
    return d;
}

} // namespace orvane::visualization
