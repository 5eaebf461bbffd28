/*
 * Loads one norm's settings into form fields, enables the fields that the chosen kind uses, and
 * reads them back as a new dictionary. The constructor copies the settings and fills the form
 * through initui; from then on a change of kind runs updatui, which records the kind and switches
 * fields on or off. getparm combines the recorded kind with the field contents. It runs once in
 * accept to decide whether the dialog may close, and again in getValue to produce the result.
 */
#include "apps/visualization/figureeditwidget/mpltool/colornormdialog.h"

#include "apps/visualization/figureeditwidget/mpltool/colornorm.h"
#include "widget/basewidget/asker.h"

#include "ui_colornormform.h"

#include <QPushButton>

#include <cerrno>
#include <cstdlib>

namespace orvane::visualization {

namespace {

// True for the kinds that use both the vmin and vmax fields. initui, updatui and getparm all
// branch on it, so loading, enabling and reading agree; CenteredNorm and BoundaryNorm have
// branches of their own.
bool vminVmaxKind(const std::string &k)
{
    return k == "Normalize" || k == "LogNorm" || k == "SymLogNorm" || k == "PowerNorm" ||
           k == "TwoSlopeNorm";
}

// Python's float() of one entry: blanks around the number allowed, nothing else.
std::optional<double> pyFloat(QString entry)
{
    entry = entry.trimmed();
    // strtod would read "0x10" as 16, which Python's float() refuses, so an entry with an x in it
    // is turned away first.
    if (entry.isEmpty() || entry.contains('x', Qt::CaseInsensitive))
        return std::nullopt;
    const QByteArray raw = entry.toUtf8();
    char *end = nullptr;
    errno = 0;
    const double v = std::strtod(raw.constData(), &end);
    // strtod stops at the first character it cannot use. For "1.5abc" it stops after "1.5", short
    // of the end, so the entry is refused rather than read as 1.5.
    if (end != raw.constData() + raw.size())
        return std::nullopt;
    return v;
}

} // namespace

Uniformcolornorm::Uniformcolornorm(const ValueDict &normparm_, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::ColornormForm>())
{
    ui->setupUi(this);
    setWindowModality(Qt::NonModal);
    // Only these two keys are taken over. "normtype" must exist, while a missing "value" is stored
    // as an empty Value.
    normparm = ValueDict{{"normtype", normparm_.at("normtype")},
                         {"value", normparm_.contains("value") ? normparm_.at("value") : Value()}};
    for (const std::string &name : basenormalize())
        ui->comboBox_normype->addItem(QString::fromStdString(name));
    disenableall();
    initui();
    // Connected only after the list is filled and the kind selected. Adding the first item to an
    // empty combo box already changes its index, and updatui would then overwrite the loaded
    // "normtype" before initui had read it.
    connect(ui->comboBox_normype, &QComboBox::currentIndexChanged, this,
            [this](int) { gui::guarded(this, tr("Cmap Normalization"), [&] { updatui(); }); });
}

Uniformcolornorm::~Uniformcolornorm() = default;

void Uniformcolornorm::disenableall()
{
    for (QWidget *w : std::initializer_list<QWidget *>{ui->vmin, ui->vmax, ui->gamma, ui->vcenter,
                                                       ui->ncolors, ui->halfrange, ui->normrange})
        w->setEnabled(false);
}

// Only enables fields, so disenableall has to run first. It needs "value" to hold the keys of the
// stored kind; after updatui has changed the kind, the two may no longer match.
void Uniformcolornorm::initui()
{
    const std::string kind = normparm.at("normtype").text();
    ui->comboBox_normype->setCurrentText(QString::fromStdString(kind));
    auto value = [&](const char *key) -> const Value & {
        return normparm.at("value").dict().at(key);
    };
    if (vminVmaxKind(kind)) {
        ui->vmin->setValue(value("vmin").toDouble());
        ui->vmax->setValue(value("vmax").toDouble());
        ui->vmin->setEnabled(true);
        ui->vmax->setEnabled(true);
        if (kind == "PowerNorm") {
            ui->gamma->setValue(value("gamma").toDouble());
            ui->gamma->setEnabled(true);
        } else if (kind == "TwoSlopeNorm") {
            ui->vcenter->setValue(value("vcenter").toDouble());
            ui->vcenter->setEnabled(true);
        }
    } else if (kind == "CenteredNorm") {
        ui->vcenter->setValue(value("vcenter").toDouble());
        ui->vcenter->setEnabled(true);
        ui->halfrange->setValue(value("halfrange").toDouble());
        ui->halfrange->setEnabled(true);
    } else if (kind == "BoundaryNorm") {
        QStringList parts;
        // Joined with commas because getparm splits the text at commas again.
        for (const Value &b : value("boundaries").items())
            parts << QString::fromStdString(b.repr());
        ui->normrange->setEnabled(true);
        ui->normrange->setText(parts.join(','));
        ui->ncolors->setEnabled(true);
        ui->ncolors->setValue(int(value("ncolors").toInt()));
    }
}

// Changes which fields are enabled but not their contents, so numbers typed for one kind are still
// there after switching away and back. Of normparm only "normtype" is updated; "value" keeps what
// was loaded.
void Uniformcolornorm::updatui()
{
    disenableall();
    const std::string kind = ui->comboBox_normype->currentText().toStdString();
    normparm.set("normtype", kind);
    if (vminVmaxKind(kind)) {
        ui->vmin->setEnabled(true);
        ui->vmax->setEnabled(true);
        if (kind == "PowerNorm")
            ui->gamma->setEnabled(true);
        else if (kind == "TwoSlopeNorm")
            ui->vcenter->setEnabled(true);
    } else if (kind == "CenteredNorm") {
        ui->vcenter->setEnabled(true);
        ui->halfrange->setEnabled(true);
    } else if (kind == "BoundaryNorm") {
        ui->normrange->setEnabled(true);
        ui->ncolors->setEnabled(true);
    }
}

std::optional<ValueDict> Uniformcolornorm::getparm()
{
    // Taken from normparm, not from the combo box; updatui keeps the two in step.
    const std::string kind = normparm.at("normtype").text();
    ValueDict value;
    if (vminVmaxKind(kind)) {
        value.set("vmax", ui->vmax->value());
        value.set("vmin", ui->vmin->value());
        // Adds what the kind needs beyond the two limits. makeNorm refuses a SymLogNorm without
        // linthresh, and no field is read for it, so a fixed 1 is written.
        if (kind == "PowerNorm")
            value.set("gamma", ui->gamma->value());
        else if (kind == "TwoSlopeNorm")
            value.set("vcenter", ui->vcenter->value());
        else if (kind == "SymLogNorm")
            value.set("linthresh", 1);
    } else if (kind == "CenteredNorm") {
        value.set("vcenter", ui->vcenter->value());
        value.set("halfrange", ui->halfrange->value());
    } else if (kind == "BoundaryNorm") {
        value.set("ncolors", ui->ncolors->value());
        ValueList bounds;
        // "0, 0.5,1" gives 0, 0.5 and 1. An empty field or a trailing comma yields an empty entry,
        // which pyFloat refuses.
        for (const QString &item : ui->normrange->text().split(',')) {
            const auto v = pyFloat(item);
            if (!v) {
                gui::asker().message(this, QMessageBox::Information, tr("Alert"),
                                     tr("Please check the normrange set"), QMessageBox::Ok);
                // The first unreadable entry ends the whole read, so a partial boundary list is
                // never returned and the message appears once per attempt.
                return std::nullopt;
            }
            bounds.push_back(*v);
        }
        value.set("boundaries", Value::list(std::move(bounds)));
    }
    return ValueDict{{"normtype", kind}, {"value", std::move(value)}};
}

void Uniformcolornorm::accept()
{
    // Stays false unless getparm returns settings, so the dialog remains open on a refused
    // boundary list.
    bool readable = false;
    gui::guarded(this, windowTitle(), [&] { readable = getparm().has_value(); });
    if (readable)
        QDialog::accept();
}

std::optional<ValueDict> Uniformcolornorm::getValue()
{
    // Reading the fields after exec() works because closing a dialog only hides it; the widgets
    // live on with this object.
    if (exec() == QDialog::Accepted)
        return getparm();
    return std::nullopt;
}

} // namespace orvane::visualization
