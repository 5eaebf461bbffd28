/*
 * Edits the settings of one line in a form whose three colour fields are added at run time.
 * fieldsOf bundles the form's widgets and those colour layouts into a LineFields, which places the
 * colours, fills the choices, writes the given settings into the widgets and reads them back. The
 * constructor runs these steps in that order, and getValue reads the result only after OK.
 */
#include "apps/visualization/figureeditwidget/mpltool/linestyledialog.h"

#include "apps/visualization/figureeditwidget/artistsetter/linefields_p.h"
#include "widget/basewidget/asker.h"

#include "ui_linestyler.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>

namespace orvane::visualization {

namespace {

// The values are matched by position, so their order must follow LineFields; `edge` comes before
// `face`, and swapping them would compile unnoticed.
LineFields fieldsOf(const Ui::LinestylerForm &f, ColorLayout *line, ColorLayout *edge,
                    ColorLayout *face)
{
    return {f.linelabeledit,
            f.linewidth,
            f.comboBox_linestyle,
            f.comboBox_drawstyle,
            line,
            f.comboBox_markerstyle,
            f.markersize,
            f.markeredgewidth,
            edge,
            face,
            f.comboBox_fs};
}

} // namespace

FigLineprefs::FigLineprefs(const ValueDict &lineprefs, QWidget *parent)
    : QDialog(parent), settingparm(lineprefs), ui(std::make_unique<Ui::LinestylerForm>())
{
    ui->setupUi(this);
    setWindowTitle(QCoreApplication::translate("FigLineprefs", "Line Setting"));
    setWindowModality(Qt::NonModal);
    // The colour layouts do not exist yet, hence the null pointers. placeColors supplies them, and
    // they are kept in members because each later call of fieldsOf needs them.
    LineFields fields = fieldsOf(*ui, nullptr, nullptr, nullptr);
    fields.placeColors(this, ui->formLayout);
    linecolor = fields.linecolor;
    eccolor = fields.eccolor;
    fccolor = fields.fccolor;
    // Settings for one line only: the form's apply-to-all button has nothing to do here.
    ui->pbt_applytoall->hide();
    buttonBox = new QDialogButtonBox(this);
    buttonBox->setObjectName("buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    buttonBox->setCenterButtons(true);
    ui->formLayout->setWidget(14, QFormLayout::SpanningRole, buttonBox);
    gui::connectGuarded(buttonBox, &QDialogButtonBox::accepted, this, windowTitle(),
                        [this] { accept(); });
    gui::connectGuarded(buttonBox, &QDialogButtonBox::rejected, this, windowTitle(),
                        [this] { reject(); });
    // The choices must be in place before the settings are written; run the other way round,
    // clearing the combo boxes would drop the styles just selected.
    _initcontrol();
    writesetting();
}

FigLineprefs::~FigLineprefs() = default;

std::optional<ValueDict> FigLineprefs::getValue()
{
    if (exec() == QDialog::Accepted)
        return readsetting();
    return std::nullopt;
}

void FigLineprefs::_initcontrol()
{
    // Emptied first so that items already in the boxes do not show up next to the ones fillChoices
    // adds.
    for (QComboBox *c : {ui->comboBox_linestyle, ui->comboBox_drawstyle, ui->comboBox_markerstyle,
                         ui->comboBox_fs})
        c->clear();
    fieldsOf(*ui, linecolor, eccolor, fccolor).fillChoices();
}

void FigLineprefs::writesetting()
{
    fieldsOf(*ui, linecolor, eccolor, fccolor).write(settingparm, "line settings");
}

ValueDict FigLineprefs::readsetting() const
{
    return fieldsOf(*ui, linecolor, eccolor, fccolor).read();
}

} // namespace orvane::visualization
