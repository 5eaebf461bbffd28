#include "apps/visualization/figureeditwidget/mpltool/spectraldensitydialog.h"

#include "lib/dsp/windows.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"

#include "ui_psdform.h"

#include <QEvent>
#include <QIcon>
#include <QIntValidator>
#include <QRegularExpression>

#include <stdexcept>

namespace orvane::visualization {

namespace {

// Python's int() of a decimal text: blanks around it, one optional sign, digits only.
int64_t wholeNumber(const QString &text, const char *field)
{
    static const QRegularExpression whole(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    bool ok = whole.match(text).hasMatch();
    const qlonglong v = ok ? text.trimmed().toLongLong(&ok) : 0;
    if (!ok)
        throw std::invalid_argument(Spectraldensitydialog::tr("%1: \"%2\" is no whole number")
                                        .arg(Spectraldensitydialog::tr(field), text)
                                        .toStdString());
    return v;
}

} // namespace

const QStringList &Spectraldensitydialog::windowNames()
{
    // The window module's public names, unfiltered: "get_window" is among them.
    static const QStringList names = [] {
        QStringList out;
        for (const std::string &name : dsp::windowModuleNames())
            out << QString::fromStdString(name);
        return out;
    }();
    return names;
}

QUrl Spectraldensitydialog::helpUrl()
{
    return QUrl(
        QStringLiteral("https://matplotlib.org/stable/api/_as_gen/matplotlib.axes.Axes.psd.html"));
}

Spectraldensitydialog::Spectraldensitydialog(QWidget *parent, int fs)
    : QDialog(parent), ui(std::make_unique<Ui::PsdForm>())
{
    ui->setupUi(this);
    gui::setTitleCaption(this, "Spectraldensitydialog", "PSD Parm");
    setWindowIcon(QIcon(QStringLiteral(":/blue/psd_blue.svg")));
    setWindowModality(Qt::NonModal);
    // Only close and What's-This in the title bar; the dialog type stays, or a dialog with a
    // parent would turn into a child widget drawn inside that parent.
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
    ui->comboBox_window->addItems(windowNames());
    // The list holds no "hanning" (the library calls it "hann"), so the first name stays.
    if (const int i = ui->comboBox_window->findText(QStringLiteral("hanning")); i >= 0)
        ui->comboBox_window->setCurrentIndex(i);
    ui->lineEdit_fs->setValidator(new QIntValidator(ui->lineEdit_fs));
    ui->lineEdit_nfft->setValidator(new QIntValidator(ui->lineEdit_nfft));
    ui->lineEdit_fs->setText(QString::number(fs));
}

Spectraldensitydialog::~Spectraldensitydialog() = default;

ValueDict Spectraldensitydialog::getparm() const
{
    ValueDict out;
    out.set("Fs", wholeNumber(ui->lineEdit_fs->text(), QT_TR_NOOP("Sample Frequency")));
    out.set("sides", ui->comboBox_side->currentText().toStdString());
    out.set("NFFT", wholeNumber(ui->lineEdit_nfft->text(), "nfft"));
    out.set("detrend", ui->comboBox_detrend->currentText().toStdString());
    out.set("window", ui->comboBox_window->currentText().toStdString());
    return out;
}

void Spectraldensitydialog::accept()
{
    // Checked here, while the user can still mend the field, not after the dialog closed.
    try {
        getparm();
    } catch (const std::invalid_argument &e) {
        gui::asker().message(this, QMessageBox::Warning, windowTitle(),
                             QString::fromStdString(e.what()), QMessageBox::Ok);
        return;
    }
    QDialog::accept();
}

std::optional<ValueDict> Spectraldensitydialog::getValue()
{
    if (exec() == QDialog::Accepted)
        return getparm();
    return std::nullopt;
}

bool Spectraldensitydialog::event(QEvent *e)
{
    if (e->type() == QEvent::EnterWhatsThisMode)
        gui::guarded(this, tr("PSD Parm"), [] { gui::asker().openUrl(nullptr, helpUrl()); });
    return QDialog::event(e);
}

} // namespace orvane::visualization
