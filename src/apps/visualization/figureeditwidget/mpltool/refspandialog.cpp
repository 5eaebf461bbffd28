#include "apps/visualization/figureeditwidget/mpltool/refspandialog.h"

#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"

#include "ui_refspanform.h"

#include <QIcon>

#include <array>

namespace orvane::visualization {

namespace {
// The data bounds of the form: the lower one is not the negative of the upper one.
constexpr double kDataMin = -1e49;
constexpr double kDataMax = 1e56;
} // namespace

InfinitySpanparm::InfinitySpanparm(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::RefspanForm>())
{
    ui->setupUi(this);
    gui::setTitleCaption(this, "InfinitySpanparm", "Infinity Span");
    setWindowIcon(QIcon(QStringLiteral(":/blue/line_blue.svg")));
    setWindowModality(Qt::NonModal);
    for (QRadioButton *rb : {ui->rb_h, ui->rb_v})
        gui::connectGuarded(rb, &QRadioButton::toggled, this, tr("Infinity Span"),
                            [this] { updateui(); });
    // After the connections, so that the vertical mode is applied at opening.
    ui->rb_v->setChecked(true);
}

InfinitySpanparm::~InfinitySpanparm() = default;

void InfinitySpanparm::updateui()
{
    ++updates;
    const bool horizontal = ui->rb_h->isChecked();
    QDoubleSpinBox *fmin = horizontal ? ui->xmin : ui->ymin;
    QDoubleSpinBox *fmax = horizontal ? ui->xmax : ui->ymax;
    QDoubleSpinBox *dmin = horizontal ? ui->ymin : ui->xmin;
    QDoubleSpinBox *dmax = horizontal ? ui->ymax : ui->xmax;
    // Values before the narrowing, so the fraction pair always ends at exactly 0 and 1.
    fmin->setValue(0);
    fmax->setValue(1);
    fmin->setRange(0, 1);
    fmax->setRange(0, 1);
    // The data pair in the order the mode names it (ymax first for a horizontal span).
    const std::array<QDoubleSpinBox *, 2> data =
        horizontal ? std::array{dmax, dmin} : std::array{dmin, dmax};
    for (QDoubleSpinBox *d : data) {
        d->setMinimum(kDataMin);
        d->setMaximum(kDataMax);
    }
}

ValueDict InfinitySpanparm::getparm() const
{
    ValueDict out;
    out.set("spantype", ui->rb_v->isChecked() ? "vspan" : "hspan");
    out.set("xmin", ui->xmin->value());
    out.set("xmax", ui->xmax->value());
    out.set("ymin", ui->ymin->value());
    out.set("ymax", ui->ymax->value());
    return out;
}

std::optional<ValueDict> InfinitySpanparm::getValue()
{
    if (exec() == QDialog::Accepted)
        return getparm();
    return std::nullopt;
}

} // namespace orvane::visualization
