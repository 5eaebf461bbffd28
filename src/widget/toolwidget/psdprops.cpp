#include "widget/toolwidget/psdprops.h"

#include "lib/dsp/windows.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/orvqtwidget.h"

#include "ui_orvpsd.h"

#include <QDesktopServices>
#include <QEvent>
#include <QIcon>
#include <QIntValidator>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace orvane::toolwidget {

namespace {
QString text(const char *source)
{
    return QCoreApplication::translate("OrvPsdprops", source);
}

std::function<void(const QUrl &)> &helpOpener()
{
    static std::function<void(const QUrl &)> opener = [](const QUrl &url) {
        QDesktopServices::openUrl(url);
    };
    return opener;
}

// The integer in a field, or nothing.
std::optional<long> fieldInt(const QLineEdit *edit)
{
    bool ok = false;
    const long v = edit->text().trimmed().toLong(&ok);
    return ok ? std::optional<long>(v) : std::nullopt;
}

long requireInt(const QLineEdit *edit, const char *key)
{
    const auto v = fieldInt(edit);
    if (!v)
        throw std::invalid_argument(
            text("%1: '%2' is not an integer").arg(QLatin1String(key), edit->text()).toStdString());
    return *v;
}

} // namespace

const QStringList &periodogramWindows()
{
    static const QStringList names = [] {
        QStringList out;
        for (const std::string &name : dsp::windowModuleNames()) {
            try {
                dsp::get_window(dsp::Window(name), 8);
                out << QString::fromStdString(name);
            } catch (const std::exception &) {
                // needs parameters (or is no window at all, as "get_window")
            }
        }
        return out;
    }();
    return names;
}

OrvPsdprops::OrvPsdprops(QWidget *parent, double fs)
    : QDialog(parent), ui(std::make_unique<Ui::OrvpsdForm>())
{
    ui->setupUi(this);
    retranslateUi();
    setWindowTitle(text("PSD Parm"));
    gui::registerStyleResources();
    setWindowIcon(QIcon(QStringLiteral(":/blue/psd_blue.svg")));
    setWindowModality(Qt::NonModal);
    // Qt::Dialog stays so that a parented dialog is still a window of its own.
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
    // Every name of the window module, in its order; one the periodogram cannot build by name
    // alone is refused when the periodogram runs. "hanning" is not among them, so the first
    // entry stays current.
    for (const std::string &name : dsp::windowModuleNames())
        ui->comboBox_window->addItem(QString::fromStdString(name));
    ui->comboBox_window->setCurrentText(QStringLiteral("hanning"));
    ui->lineEdit_fs->setValidator(new QIntValidator(ui->lineEdit_fs));
    ui->lineEdit_nfft->setValidator(new QIntValidator(ui->lineEdit_nfft));
    // A fractional rate is rounded: the field takes integers only. One no integer field can
    // hold is shown as it is, so that OK names it instead of passing the form's 256 on.
    if (std::isfinite(fs) && std::abs(fs) < double(std::numeric_limits<int>::max()))
        ui->lineEdit_fs->setText(QString::number(std::lround(fs)));
    else
        ui->lineEdit_fs->setText(QString::number(fs, 'g', 17));
}

OrvPsdprops::~OrvPsdprops() = default;

// The captions are translated under the form's own context, where the catalogue has them.
// The combo items are the periodogram's parameter values and are read back: never translated.
void OrvPsdprops::retranslateUi()
{
    auto tr = [](const char *s) { return QCoreApplication::translate("OrvpsdForm", s); };
    setWindowTitle(tr("Dialog"));
    ui->label->setText(tr("Sample Frequency"));
    ui->label_2->setText(tr("Window"));
    ui->label_3->setText(tr("nfft"));
    ui->lineEdit_fs->setText(QStringLiteral("256"));
    ui->lineEdit_nfft->setText(QStringLiteral("256"));
    const char *detrend[] = {"none", "default", "mean", "linear"};
    for (int i = 0; i < 4; ++i)
        ui->comboBox_detrend->setItemText(i, QString::fromLatin1(detrend[i]));
    ui->label_5->setText(tr("sides"));
    const char *sides[] = {"default", "onesided", "twosided"};
    for (int i = 0; i < 3; ++i)
        ui->comboBox_side->setItemText(i, QString::fromLatin1(sides[i]));
    ui->label_4->setText(tr("detrend"));
    ui->label_6->setText(tr("Scalling"));
    ui->comboBox->setItemText(0, QStringLiteral("density"));
    ui->comboBox->setItemText(1, QStringLiteral("spectrum"));
}

ValueDict OrvPsdprops::getparm() const
{
    ValueDict parm;
    parm.set("fs", Value(requireInt(ui->lineEdit_fs, "fs")));
    parm.set("window", Value(ui->comboBox_window->currentText().toStdString()));
    // Only "twosided" asks for both sides; "default" and "onesided" are one-sided.
    parm.set("return_onesided", Value(ui->comboBox_side->currentIndex() != 2));
    parm.set("nfft", Value(requireInt(ui->lineEdit_nfft, "nfft")));
    parm.set("detrend", Value(ui->comboBox_detrend->currentText().toStdString()));
    parm.set("scaling", Value(ui->comboBox->currentText().toStdString()));
    return parm;
}

QString OrvPsdprops::problem() const
{
    const auto fs = fieldInt(ui->lineEdit_fs);
    if (!fs || *fs <= 0)
        return text("Sample Frequency (fs) must be an integer above 0, not '%1'.")
            .arg(ui->lineEdit_fs->text());
    const auto nfft = fieldInt(ui->lineEdit_nfft);
    if (!nfft || *nfft < 1)
        return text("nfft must be an integer of at least 1, not '%1'.")
            .arg(ui->lineEdit_nfft->text());
    return {};
}

void OrvPsdprops::accept()
{
    const QString why = problem();
    if (!why.isEmpty()) {
        gui::asker().message(this, QMessageBox::Warning, text("PSD Parm"), why, QMessageBox::Ok);
        return;
    }
    QDialog::accept();
}

std::optional<ValueDict> OrvPsdprops::getValue()
{
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return getparm();
}

QUrl OrvPsdprops::helpUrl()
{
    return QUrl(QStringLiteral("https://docs.scipy.org/doc/scipy-1.10.1/reference/generated/"
                               "scipy.signal.periodogram.html"));
}

void OrvPsdprops::setHelpOpener(std::function<void(const QUrl &)> opener)
{
    helpOpener() = std::move(opener);
}

bool OrvPsdprops::event(QEvent *event)
{
    if (event->type() == QEvent::EnterWhatsThisMode)
        gui::guarded(this, text("PSD Parm"), [] { helpOpener()(helpUrl()); });
    return QDialog::event(event);
}

} // namespace orvane::toolwidget
