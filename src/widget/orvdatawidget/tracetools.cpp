/*
 * Dialogs that collect the settings of the trace operations and hand them on as dictionaries,
 * flags or signals; none of them touches samples itself. The IV curve, sweep concatenation and
 * expression dialogs block in getValue() and return an empty optional on cancel. The denoising,
 * filter and baseline dialogs stay open beside the trace and emit applysignal with 1 to apply, -1
 * to preview and 0 to cancel; their getValue() throws on a field the operation cannot take, and
 * the guarded call around it decides whether the dialog may close. The baseline dialog reads its
 * many fields through one table that ties argument names to form fields.
 */
#include "widget/orvdatawidget/tracetools.h"

#include "apps/preprocessing/baseline.h"
#include "config/settingsstore.h"
#include "lib/dsp/wavelet.h"
#include "lib/expr/expr.h"
#include "ui_baselineadjust.h"
#include "ui_dataspan.h"
#include "ui_denoise.h"
#include "ui_dropspans.h"
#include "ui_expressionform.h"
#include "ui_filter.h"
#include "ui_ivcurveform.h"
#include "widget/basewidget/asker.h"
#include "widget/basewidget/captions.h"

#include <QAction>
#include <QButtonGroup>
#include <QCompleter>
#include <QMenu>
#include <QStandardItem>
#include <QStandardItemModel>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QIntValidator>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

namespace orvane::orvdatawidget {

using gui::connectGuarded;
using gui::guarded;

namespace {

using K = BaselineParam::Kind;

// The library's examples, opened by What's This; the settings file's "online" section may
// name another page under "baselinehelp".
constexpr const char *kBaselineHelp = "https://pybaselines.readthedocs.io/en/latest/examples/";
// The evaluator's operators ("exprhelp" in the settings file's "online" section overrides).
constexpr const char *kExprHelp =
    "https://numexpr.readthedocs.io/en/latest/user_guide.html#supported-operators";

// A page from the settings file wins over the built-in one; an empty setting counts as not set.
// The address is opened through the asker with the dialog as parent.
void openHelp(QWidget *parent, const char *key, const char *fallback)
{
    std::string page = config::onlineSetting(key);
    if (page.empty())
        page = fallback;
    gui::asker().openUrl(parent, QUrl(QString::fromStdString(page)));
}

// Reads the entry as displayed, so for the boxes read this way the visible text is also the
// identifier sent on: translating or rewording an entry changes the value. A box with no current
// entry gives an empty string.
std::string text(const QComboBox *c)
{
    return c->currentText().toStdString();
}

} // namespace

// ---- IvCurve, DataSelect ------------------------------------------------------------------

IvCurve::IvCurve(QWidget *parent, const QStringList &chns)
    : QDialog(parent), ui(std::make_unique<Ui::DialogIV>())
{
    ui->setupUi(this);
    setWindowTitle(tr("IV Curve"));
    setWindowModality(Qt::NonModal);
    ui->comboBox_curr->addItems(chns);
    ui->comboBox_vols->addItems(chns);
    // The defaults follow the order of the names given: the first is taken as the current channel,
    // the second as the voltage channel.
    ui->comboBox_curr->setCurrentIndex(0);
    // With one name there is no second entry: the voltage choice stays empty.
    ui->comboBox_vols->setCurrentIndex(1);
}

// Defined here, where the generated form header makes the form type complete; unique_ptr needs
// that to delete it. The other dialogs do the same.
IvCurve::~IvCurve() = default;

// Nothing is checked: both boxes may name the same channel, and an empty voltage choice goes out
// as an empty "vch".
ValueDict IvCurve::value() const
{
    ValueDict v;
    v.set("vch", text(ui->comboBox_vols));
    v.set("Ich", text(ui->comboBox_curr));
    v.set("dataspan", ui->radioButton->isChecked());
    return v;
}

// exec() runs its own event loop and shows the dialog modally in spite of the non-modal setting,
// so the caller waits here until the user decides.
std::optional<ValueDict> IvCurve::getValue()
{
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return value();
}

DataSelect::DataSelect(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::Dialog_dataspan>())
{
    ui->setupUi(this);
    setWindowModality(Qt::NonModal);
    setWindowTitle(tr("Concatenate sweeps"));
}

DataSelect::~DataSelect() = default;

bool DataSelect::value() const
{
    return ui->radioButton->isChecked();
}

// Two layers of answer: no value means cancelled, while false is an accepted dialog with the other
// choice. Callers must test for a value before reading the flag.
std::optional<bool> DataSelect::getValue()
{
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return value();
}

// ---- Denoise ------------------------------------------------------------------------------

Denoise::Denoise(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::DenoiseDialog>())
{
    ui->setupUi(this);
    setWindowTitle(tr("Denoise"));
    setWindowModality(Qt::NonModal);
    // Closing destroys the dialog, so settings have to leave through applysignal while it is open,
    // and a plain pointer kept to it dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // The denoiser decomposes by the discrete transform: the continuous wavelets of the
    // library's list cannot be chosen.
    for (const std::string &name : dsp::wavelist()) {
        // Constructing the wavelet is the test, and the object is dropped at once. A name the
        // constructor refuses throws and is skipped, so what the box offers can be built again
        // from its text.
        try {
            dsp::Wavelet w(name);
        } catch (const std::exception &) {
            continue;
        }
        ui->comboBox_wavelet->addItem(QString::fromStdString(name));
    }
    // Has to follow the filling loop: on a fixed list, setCurrentText() selects a matching entry
    // and changes nothing when there is none.
    ui->comboBox_wavelet->setCurrentText(QStringLiteral("db4"));
    for (const std::string &mode : dsp::modes())
        ui->comboBox_wavemode->addItem(QString::fromStdString(mode));
    ui->comboBox_wavemode->setCurrentText(QStringLiteral("symmetric"));
    // Level 1 zeroes the approximation with the details: step over it.
    connectGuarded(ui->spinBox_wavelevel, &QSpinBox::valueChanged, this,
                   tr("Choose the wavelet level"), [this](int level) {
                       // m_level still holds the level before this step, which tells the
                       // direction. Going up from 0 the box reaches 1 with m_level 0 and jumps to
                       // 2; going down from 2 it reaches 1 with m_level 2 and jumps to 0.
                       // setValue() re-enters this handler with the new level, which stores it, so
                       // the outer call must return without storing 1.
                       if (level == 1) {
                           ui->spinBox_wavelevel->setValue(m_level < 1 ? 2 : 0);
                           return;
                       }
                       m_level = level;
                   });
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Apply"));
    // The standard Apply button becomes the preview because, unlike Ok, it does not accept the
    // dialog. The captions therefore differ from the button roles: "Apply" is Ok and "Preview" is
    // Apply.
    QPushButton *preview = ui->buttonBox->button(QDialogButtonBox::Apply);
    preview->setText(tr("Preview"));
    connectGuarded(preview, &QPushButton::clicked, this, tr("Preview the denoising"),
                   [this] { apply(); });
    ui->tabWidget->tabBar()->hide();
    ui->tabWidget->setCurrentIndex(0);
    // With this style property the popup is a scrolling list below the box, which keeps the long
    // wavelet list from covering the screen.
    ui->comboBox_wavelet->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
}

Denoise::~Denoise() = default;

// The result holds "method", "index" and a nested "parm" whose keys are the chosen method's
// arguments. Fields of the other methods are neither read nor checked, so a bad value on a hidden
// page cannot block the chosen one.
ValueDict Denoise::getValue() const
{
    ValueDict v;
    const std::string method = text(ui->comboBox_method);
    v.set("method", method);
    v.set("index", ui->radioButton->isChecked());
    ValueDict parm;
    if (method == "savgol_filter") {
        // The window needs a middle sample and more points than the polynomial's degree. A window
        // of 11 with order 3 passes; 10 fails as even, and 5 with order 5 fails because the order
        // is not below the window.
        const int wl = ui->spinBox_wl->value(), poly = ui->spinBox_poly->value();
        if (wl % 2 == 0 || poly >= wl)
            throw std::invalid_argument(tr("window_length: %1 must be odd and above polyorder (%2)")
                                            .arg(wl)
                                            .arg(poly)
                                            .toStdString());
        // A polynomial of degree poly has only zero derivatives above that degree, so order 3 with
        // derivative 4 would yield a flat zero trace.
        if (ui->spinBox_deriv->value() > poly)
            throw std::invalid_argument(tr("deriv: %1 is above polyorder (%2)")
                                            .arg(ui->spinBox_deriv->value())
                                            .arg(poly)
                                            .toStdString());
        parm.set("window_length", wl);
        parm.set("polyorder", poly);
        parm.set("deriv", ui->spinBox_deriv->value());
        parm.set("delta", ui->spinBox_delta->value());
        parm.set("mode", text(ui->comboBox_sfmode));
    } else if (method == "wavelets") {
        parm.set("wavelet", text(ui->comboBox_wavelet));
        parm.set("mode", text(ui->comboBox_wavemode));
        const int level = ui->spinBox_wavelevel->value();
        // The spin box handler normally steps over 1; the check keeps the rule here as well, where
        // the value is handed on.
        if (level == 1)
            throw std::invalid_argument(
                tr("level: 1 would zero the whole trace; choose auto or 2 and up").toStdString());
        // Level 0 stands for automatic and is sent as an empty Value, not as the number 0; 2 and
        // up go out as they are.
        parm.set("level", level == 0 ? Value() : Value(level));
    } else if (method == "lowess") {
        // The field is a percentage and the argument a fraction: 25 becomes 0.25.
        parm.set("frac", ui->lowessfrac->value() / 100.0);
    } else if (method == "medfilt") {
        // An even kernel has no middle sample to replace: 4 is refused, 5 passes.
        const int k = ui->spinBox_kernelsize->value();
        if (k % 2 == 0)
            throw std::invalid_argument(tr("kernel_size: %1 must be odd").arg(k).toStdString());
        parm.set("kernel_size", k);
    } else if (method == "nlm") {
        parm.set("block_size_sec", ui->spinBox_block_size_sec->value());
        parm.set("clip_size", ui->spinBox_clip_size->value());
        parm.set("whitening_pctvar", ui->spinBox_whitening_pctvar->value());
        parm.set("denom_threshold", ui->spinBox_denom_threshold->value());
    } else {
        // A method without a branch above goes out with "method" and "index" but no "parm" key, so
        // a receiver must not take "parm" for granted.
        return v;
    }
    v.set("parm", std::move(parm));
    return v;
}

// getValue() runs inside the guard and before the emission, so a refused field emits nothing. The
// dialog closes only when the guard reports success, which leaves the user's entries in place to
// be corrected.
void Denoise::accept()
{
    if (guarded(this, tr("Apply the denoising"), [&] { emit applysignal(1, getValue()); }))
        QDialog::accept();
}

// The result of the guard is ignored on purpose of closing: Cancel, Escape and the window's close
// button end here and must work whatever a receiver throws. Flag 0 comes without settings, so the
// fields need not be valid.
void Denoise::reject()
{
    guarded(this, tr("Cancel the denoising"), [&] { emit applysignal(0, std::nullopt); });
    QDialog::reject();
}

// Has no guard of its own; the preview button's connection supplies it. A direct caller has to
// expect the exceptions of getValue(). The dialog stays open, so previews can be repeated.
void Denoise::apply()
{
    emit applysignal(-1, getValue());
}

// ---- DataEvalDia --------------------------------------------------------------------------

const QStringList &DataEvalDia::operators()
{
    static const QStringList ops = {"+", "-", "*", " /", "**", "%", "<<", ">>"};
    return ops;
}

// The names come from the evaluator itself, for the dialect asked for here, so the menu and the
// completer follow its function list without a second copy to maintain.
QStringList DataEvalDia::functionNames()
{
    QStringList names;
    for (const std::string &n : expr::functionNames(expr::Dialect::Numexpr))
        names << QString::fromStdString(n);
    return names;
}

DataEvalDia::DataEvalDia(QWidget *parent, const QIcon &ico, const QStringList &vars)
    : QDialog(parent), ui(std::make_unique<Ui::DateEvalDialog>()), localvar(vars)
{
    ui->setupUi(this);
    setWindowTitle(tr("Data Eval"));
    ui->radioButton_incursor->setChecked(true);
    if (!ico.isNull())
        setWindowIcon(ico);
    ui->lineEdit_expr->setClearButtonEnabled(true);
    // The model, the completer, the menus and their actions are children of the dialog and go with
    // it; none needs a delete.
    compModel = new QStandardItemModel(this);
    // Functions come first and the caller's variables after them. Duplicates are not removed: a
    // variable named like a function appears twice.
    for (const QString &word : functionNames() + localvar)
        compModel->appendRow(new QStandardItem(word));
    linecompleter = new QCompleter(compModel, this);
    // Matches the typed text anywhere in a name, not just at its beginning.
    linecompleter->setFilterMode(Qt::MatchContains);
    linecompleter->setCompletionMode(QCompleter::PopupCompletion);
    ui->lineEdit_expr->setCompleter(linecompleter);
    // Comes last because it needs the form's buttons from setupUi() and the variables in localvar.
    buildui();
}

DataEvalDia::~DataEvalDia() = default;

void DataEvalDia::buildui()
{
    // Fills one menu from a list of names. The suffix goes into the action's text, which is what
    // addfunc() inserts, while the object name keeps the bare name.
    auto fill = [this](QMenu *menu, const QStringList &names, const QString &suffix) {
        for (const QString &name : names) {
            // The dialog owns the action, since QMenu::addAction() does not take ownership of an
            // existing one. The handler may hold the plain pointer because the connection ends
            // when the action is destroyed.
            auto *ac = new QAction(name + suffix, this);
            ac->setObjectName(name);
            ac->setToolTip(name + suffix);
            connectGuarded(ac, &QAction::triggered, this, tr("Insert into the expression"),
                           [this, ac] { addfunc(ac); });
            menu->addAction(ac);
        }
    };
    funmenu = new QMenu(this);
    // Functions are inserted with their parentheses; operators and variables get no suffix.
    fill(funmenu, functionNames(), QStringLiteral("()"));
    ui->pbt_func->setMenu(funmenu);
    opmenu = new QMenu(this);
    fill(opmenu, operators(), QString());
    ui->pbt_operate->setMenu(opmenu);
    varmenu = new QMenu(this);
    fill(varmenu, localvar, QString());
    ui->pbt_localvar->setMenu(varmenu);
}

// Inserts at the text cursor and replaces a selection, so a menu choice can land in the middle of
// an expression. After a function the cursor stands behind the closing parenthesis.
void DataEvalDia::addfunc(QAction *ac)
{
    ui->lineEdit_expr->insert(ac->text());
}

// The expression is passed on as typed, possibly empty; this dialog does not parse it.
ValueDict DataEvalDia::value() const
{
    ValueDict v;
    v.set("index", ui->radioButton_incursor->isChecked());
    v.set("expr", ui->lineEdit_expr->text().toStdString());
    return v;
}

std::optional<ValueDict> DataEvalDia::getValue()
{
    // Set before exec() shows the window, because a change of modality has no effect on a window
    // already visible.
    setWindowModality(Qt::ApplicationModal);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return value();
}

// The question mark in the title bar sends this event. The help page is opened in addition to the
// normal handling: the event still goes to QDialog, and a failure to open the page stays inside
// the guard.
bool DataEvalDia::event(QEvent *e)
{
    if (e->type() == QEvent::EnterWhatsThisMode)
        guarded(this, tr("Open the expression help"),
                [&] { openHelp(this, "exprhelp", kExprHelp); });
    return QDialog::event(e);
}

// ---- WaitDropdata -------------------------------------------------------------------------

WaitDropdata::WaitDropdata(const QString &text, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::Dialog_dropdata>())
{
    ui->setupUi(this);
    setWindowModality(Qt::NonModal);
    // The dialog deletes itself on closing; the receiver learns the outcome from applysignal
    // alone.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(text);
    // Wide enough, within the form's bounds, for the title beside the title bar's buttons.
    const int wanted = fontMetrics().horizontalAdvance(text) + 150;
    // Only the width follows the title. With form bounds of, say, 300 and 500 pixels, a title 100
    // wide asks for 250 and gets 300, and one 400 wide asks for 550 and gets 500.
    resize(std::clamp(wanted, minimumWidth(), maximumWidth()), height());
    connectGuarded(ui->pushButton, &QPushButton::clicked, this, tr("Add a data range"),
                   [this] { adddataspan(); });
}

WaitDropdata::~WaitDropdata() = default;

// Asks the receiver for one more range and leaves the dialog open, so it can be pressed
// repeatedly. The ranges themselves are not kept here.
void WaitDropdata::adddataspan()
{
    emit addsignal(true);
}

// Closes even when the guarded receiver fails, unlike the dialogs with settings: there is no field
// here that the user could correct and try again.
void WaitDropdata::accept()
{
    guarded(this, tr("Drop the marked ranges"), [&] { emit applysignal(true); });
    QDialog::accept();
}

// Cancelling still tells the receiver, with false, so that it can end the marking; the dialog then
// closes in either case.
void WaitDropdata::reject()
{
    guarded(this, tr("Keep the marked ranges"), [&] { emit applysignal(false); });
    QDialog::reject();
}

// ---- DataFilter ---------------------------------------------------------------------------

DataFilter::DataFilter(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::FDialog>())
{
    ui->setupUi(this);
    gui::setTitleCaption(this, "DataFilter", "Filter");
    setWindowModality(Qt::NonModal);
    gui::setCaption(ui->buttonBox->button(QDialogButtonBox::Ok), "DataFilter", "Apply");
    QPushButton *preview = ui->buttonBox->button(QDialogButtonBox::Apply);
    gui::setCaption(preview, "DataFilter", "Preview");
    connectGuarded(preview, &QPushButton::clicked, this, tr("Preview the filter"),
                   [this] { apply(); });
}

DataFilter::~DataFilter() = default;

// Reads the form into one flat dictionary and throws std::invalid_argument for cut-offs that
// cannot work. The order and the method names are passed on unchecked.
ValueDict DataFilter::getValue() const
{
    ValueDict v;
    v.set("filtertype", text(ui->comboBox_filtertype));
    v.set("padmethod", text(ui->comboBox_method));
    // The band type by the button, not by its caption, which a translation may change.
    std::string btype = "lowpass";
    // Pairs each button with the fixed name sent on. If none is checked, the initial "lowpass"
    // stands.
    for (const auto &[button, type] :
         {std::pair{ui->radioButton, "lowpass"}, std::pair{ui->radioButton_2, "highpass"},
          std::pair{ui->radioButton_3, "bandpass"}, std::pair{ui->radioButton_4, "bandstop"}})
        if (button->isChecked())
            btype = type;
    v.set("btype", btype);
    // The fields are named by their place in a band, not by the filter type: a lowpass takes its
    // cut-off from the low field, a highpass from the high field, and bandpass and bandstop use
    // both.
    const double low = ui->spinBox_low->value(), high = ui->spinBox_high->value();
    // The sampling rate is the channel's: the filter checks the upper limit.
    const bool useLow = btype != "highpass", useHigh = btype != "lowpass";
    // Written as a negated comparison, which would refuse a NaN as well as zero and negative
    // numbers.
    if (useLow && !(low > 0))
        throw std::invalid_argument(tr("low (Hz): the cut-off must be above 0").toStdString());
    if (useHigh && !(high > 0))
        throw std::invalid_argument(tr("high (Hz): the cut-off must be above 0").toStdString());
    // Equal limits are refused too: 300 and 300 Hz leave no band. The test applies to the two band
    // types, since the others use one limit.
    if (useLow && useHigh && !(low < high))
        throw std::invalid_argument(tr("high (Hz): the band needs low < high (%1 and %2 Hz)")
                                        .arg(low)
                                        .arg(high)
                                        .toStdString());
    // Both limits are sent whatever the type, though the unused one has not been checked: a
    // highpass may go out with low = 0. The receiver has to pick by "btype".
    v.set("low", low);
    v.set("high", high);
    v.set("order", ui->spinBox_order->value());
    v.set("index", ui->radioButton_7->isChecked());
    return v;
}

// Same contract as in the denoising dialog: a refused cut-off emits nothing and keeps the dialog
// open.
void DataFilter::accept()
{
    if (guarded(this, tr("Apply the filter"), [&] { emit applysignal(1, getValue()); }))
        QDialog::accept();
}

// Closes whatever happens, and sends no settings, so an invalid cut-off cannot stop a cancel.
void DataFilter::reject()
{
    guarded(this, tr("Cancel the filter"), [&] { emit applysignal(0, std::nullopt); });
    QDialog::reject();
}

// Relies on the guard in the preview button's connection for refused fields.
void DataFilter::apply()
{
    emit applysignal(-1, getValue());
}

// A row gives category, method, argument name, form field and kind; an empty method means the row
// applies to every method of its category. Row order matters, because getValue() sets the keys in
// this order and a later one wins. Categories and methods must match the names in
// Orvbaseline::funcs(), the field must be the widget's object name, and the kind must fit the
// widget's class, since the cast is used unchecked. A renamed field is not noticed by the
// compiler; it shows up when a method using it is read.
const std::vector<BaselineParam> &Baselineadjust::paramtable()
{
    // Shared rows first; a method row with a shared key replaces its value in place (the
    // morphological half_window). psalsa's p and jbcd's diff_order are sent too: the pages
    // show them, and a field the user sets but the fit ignores would mislead.
    static const std::vector<BaselineParam> table = {
        {"poly", "", "poly_order", "spinBox_poly_order", K::Whole},
        {"poly", "modpoly", "max_iter", "spinBox_modpoly_maxiter", K::Whole},
        {"poly", "modpoly", "use_original", "checkBox_modpoly_use_original", K::Truth},
        {"poly", "modpoly", "mask_initial_peaks", "checkBox_modpoly_mask_initial_peaks", K::Truth},
        {"poly", "imodpoly", "max_iter", "spinBox_imodpoly_maxiter", K::Whole},
        {"poly", "imodpoly", "use_original", "checkBox_imodpoly_use_original", K::Truth},
        {"poly", "imodpoly", "mask_initial_peaks", "checkBox_imodpoly_mask_initial_peaks",
         K::Truth},
        {"poly", "imodpoly", "num_std", "doubleSpinBox_imodpoly_num_std", K::Real},
        {"poly", "penalized_poly", "max_iter", "spinBox_penalized_poly_maxiter", K::Whole},
        {"poly", "penalized_poly", "cost_function", "comboBox_penalized_poly_cost_function",
         K::Text},
        {"poly", "loess", "fraction", "doubleSpinBox_loess_fraction", K::Real},
        {"poly", "loess", "scale", "doubleSpinBox_loess_scale", K::Real},
        {"poly", "loess", "use_original", "checkBox_loess_use_original", K::Truth},
        {"poly", "quant_reg", "max_iter", "spinBox_quant_maxiter", K::Whole},
        {"poly", "quant_reg", "quantile", "doubleSpinBox_quantile", K::Real},
        {"poly", "goldindec", "cost_function", "comboBox_goldindec_costfunction", K::Text},
        {"poly", "goldindec", "peak_ratio", "doubleSpinBox_peak_ratio", K::Real},
        {"poly", "goldindec", "max_iter", "spinBox_goldindec_maxiter", K::Whole},

        {"whittaker", "", "lam", "spinBox_als_lam", K::Whole},
        {"whittaker", "", "max_iter", "spinBox_als_maxiter", K::Whole},
        {"whittaker", "asls", "p", "doubleSpinBox_asls_p", K::Real},
        {"whittaker", "asls", "diff_order", "spinBox_asls_diff_order", K::Whole},
        {"whittaker", "iasls", "p", "doubleSpinBox_iasls_p", K::Real},
        {"whittaker", "airpls", "diff_order", "spinBox_airpls_diff_order", K::Whole},
        {"whittaker", "arpls", "diff_order", "spinBox_arpls_diff_order", K::Whole},
        {"whittaker", "drpls", "eta", "doubleSpinBox_drpls_eta", K::Real},
        {"whittaker", "iarpls", "diff_order", "spinBox_iarpls_diff_order", K::Whole},
        {"whittaker", "aspls", "diff_order", "spinBox_aspls_diff_order", K::Whole},
        {"whittaker", "psalsa", "p", "doubleSpinBox_psalsa_p", K::Real},
        {"whittaker", "psalsa", "diff_order", "spinBox_psalsa_diff_order", K::Whole},
        {"whittaker", "derpsalsa", "p", "doubleSpinBox_derpsalsa_p", K::Real},
        {"whittaker", "derpsalsa", "diff_order", "spinBox_derpsalsa_diff_order", K::Whole},
        {"whittaker", "derpsalsa", "num_smooths", "spinBox_derpsalsa_num_smooths", K::Whole},

        {"morphological", "", "half_window", "spinBox_mor_half_window", K::WholeOrNone0},
        {"morphological", "", "increment", "spinBox_mor_increment", K::Whole},
        {"morphological", "", "max_hits", "spinBox_mor_max_hits", K::Whole},
        {"morphological", "mpls", "lam", "spinBox_mpls_lam", K::Whole},
        {"morphological", "mpls", "p", "doubleSpinBox_mpls_p", K::Real},
        {"morphological", "mpls", "diff_order", "spinBox_mpls_diff_order", K::Whole},
        {"morphological", "mpls", "max_iter", "spinBox_mpls_max_iter", K::Whole},
        {"morphological", "imor", "max_iter", "spinBox_imor_max_iter", K::Whole},
        {"morphological", "mormol", "half_window", "spinBox_mormol_half_window", K::WholeOrNone0},
        {"morphological", "mormol", "smooth_half_window", "spinBox_mormol_smooth_half_window",
         K::Whole},
        {"morphological", "mormol", "max_iter", "spinBox_mormol_max_iter", K::Whole},
        {"morphological", "amormol", "half_window", "spinBox_amormol_half_window", K::WholeOrNone0},
        {"morphological", "amormol", "max_iter", "spinBox_amormol_max_iter", K::Whole},
        {"morphological", "rolling_ball", "half_window", "spinBox_rolling_ball_half_window",
         K::WholeOrNone0},
        {"morphological", "mwmv", "half_window", "spinBox_mwmw_half_window", K::WholeOrNone0},
        {"morphological", "tophat", "half_window", "spinBox_tophat_half_window", K::WholeOrNone0},
        {"morphological", "mpspline", "half_window", "spinBox_mpspline_half_window",
         K::WholeOrNone0},
        {"morphological", "mpspline", "lam", "spinBox_mpspline_lam", K::Whole},
        {"morphological", "mpspline", "lam_smooth", "doubleSpinBox_mpspline_lam_smooth", K::Real},
        {"morphological", "mpspline", "p", "doubleSpinBox_mpspline_p", K::Real},
        {"morphological", "mpspline", "num_knots", "spinBox_mpspline_num_knots", K::Whole},
        {"morphological", "mpspline", "spline_degree", "spinBox_mpspline_spline_degree", K::Whole},
        {"morphological", "mpspline", "diff_order", "spinBox_mpspline_diff_order", K::Whole},
        {"morphological", "jbcd", "half_window", "spinBox_jbcd_half_window", K::WholeOrNone0},
        {"morphological", "jbcd", "alpha", "doubleSpinBox_jbcd_alpha", K::Real},
        {"morphological", "jbcd", "beta", "doubleSpinBox_jbcd_beta", K::Real},
        {"morphological", "jbcd", "gamma", "doubleSpinBox_jbcd_gamma", K::Real},
        {"morphological", "jbcd", "max_iter", "spinBox_jbcd_max_iter", K::Whole},
        {"morphological", "jbcd", "diff_order", "spinBox_jbcd_diff_order", K::Whole},

        {"spline", "", "lam", "spinBox_spline_lam", K::Whole},
        {"spline", "", "num_knots", "spinBox_spline_num_knots", K::Whole},
        {"spline", "", "spline_degree", "spinBox_spline_spline_degree", K::Whole},
        {"spline", "", "max_iter", "spinBox_spline_maxiter", K::Whole},
        {"spline", "", "diff_order", "spinBox_spline_diff_order", K::Whole},
        {"spline", "mixture_model", "p", "doubleSpinBox_mixture_model_p", K::Real},
        {"spline", "irsqr", "quantile", "doubleSpinBox_irsqr_quantile", K::Real},
        {"spline", "pspline_asls", "p", "doubleSpinBox_pspline_asls_p", K::Real},
        {"spline", "pspline_iasls", "p", "doubleSpinBox_pspline_iasls_p", K::Real},
        {"spline", "pspline_drpls", "eta", "doubleSpinBox_pspline_drpls_eta", K::Real},
        {"spline", "pspline_psalsa", "p", "doubleSpinBox_pspline_psalsa_p", K::Real},
        {"spline", "pspline_derpsalsa", "p", "doubleSpinBox_pspline_derpsalsa_p", K::Real},
        {"spline", "pspline_derpsalsa", "num_smooths", "spinBox_pspline_derpsalsa_num_smooths",
         K::Whole},
        {"spline", "pspline_derpsalsa", "smooth_half_window",
         "spinBox_pspline_derpsalsa_smooth_half_window", K::WholeOrNone0},

        {"smooth", "noise_median", "half_window", "spinBox_noise_median_half_window", K::Whole},
        {"smooth", "snip", "max_half_window", "spinBox_snip_max_half_window", K::Whole},
        {"smooth", "snip", "decreasing", "checkBox_snip_decreasing", K::Truth},
        {"smooth", "snip", "filter_order", "comboBox_snip_filter_order", K::TextWhole},
        {"smooth", "swima", "smooth_half_window", "spinBox_swima_smooth_half_window",
         K::WholeOrNone0},
        {"smooth", "swima", "max_half_window", "spinBox_swima_max_half_window", K::WholeOrNone0},
        {"smooth", "swima", "min_half_window", "spinBox_swima_min_half_window", K::Whole},
        {"smooth", "ipsa", "half_window", "spinBox_ipsa_half_window", K::WholeOrNone0},
        {"smooth", "ria", "half_window", "spinBox_ria_half_window", K::WholeOrNone0},
        {"smooth", "ria", "side", "comboBox_ria_side", K::Text},
        {"smooth", "ria", "width_scale", "doubleSpinBox_ria_width_scale", K::Real},

        {"classification", "dietrich", "smooth_half_window", "spinBox_dietrich_smooth_half_window",
         K::WholeOrNoneM1},
        {"classification", "dietrich", "num_std", "spinBox_dietrich_num_std", K::Whole},
        {"classification", "dietrich", "interp_half_window", "spinBox_dietrich_interp_half_window",
         K::Whole},
        {"classification", "dietrich", "poly_order", "spinBox_dietrich_poly_order", K::Whole},
        {"classification", "dietrich", "max_iter", "spinBox_dietrich_max_iter", K::Whole},
        {"classification", "golotvin", "half_window", "spinBox_golotvin_half_window",
         K::WholeOrNone0},
        {"classification", "golotvin", "num_std", "spinBox_golotvin_num_std", K::Whole},
        {"classification", "golotvin", "sections", "spinBox_golotvin_sections", K::Whole},
        {"classification", "golotvin", "interp_half_window", "spinBox_golotvin_interp_half_window",
         K::Whole},
        {"classification", "std_distribution", "half_window", "spinBox_std_half_window",
         K::WholeOrNone0},
        {"classification", "std_distribution", "interp_half_window",
         "spinBox_std_interp_half_window", K::Whole},
        {"classification", "std_distribution", "fill_half_window", "spinBox_std_fill_half_window",
         K::Whole},
        {"classification", "fastchrom", "half_window", "spinBox_fastchrom_half_window",
         K::WholeOrNone0},
        {"classification", "fastchrom", "interp_half_window",
         "spinBox_fastchrom_interp_half_window", K::Whole},
        {"classification", "fastchrom", "min_fwhm", "spinBox_fastchrom_min_fwhm", K::WholeOrNone0},
        {"classification", "fastchrom", "max_iter", "spinBox_fastchrom_max_iter", K::Whole},
        {"classification", "cwt_br", "symmetric", "checkBox_cwt_br_symmetric", K::Truth},
        {"classification", "cwt_br", "poly_order", "spinBox_cwt_br_poly_order", K::Whole},
        {"classification", "cwt_br", "num_std", "doubleSpinBox_cwt_br_num_std", K::Real},
        {"classification", "cwt_br", "max_iter", "spinBox_cwt_br_max_iter", K::Whole},
        {"classification", "fabc", "lam", "spinBox_fabc_lam", K::Whole},
        {"classification", "fabc", "num_std", "doubleSpinBox_fabc_num_std", K::Real},
        {"classification", "fabc", "diff_order", "spinBox_fabc_diff_order", K::Whole},
    };
    return table;
}

Baselineadjust::Baselineadjust(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogBaseline>())
{
    ui->setupUi(this);
    setWindowTitle(tr("Baseline Fit"));
    setWindowModality(Qt::NonModal);
    setAttribute(Qt::WA_DeleteOnClose);
    // The validator keeps letters and minus signs out while typing, but an empty field is still
    // possible, so getValue() checks the number again.
    auto *validator = new QIntValidator(ui->lineEdit_segment);
    validator->setBottom(0);
    ui->lineEdit_segment->setValidator(validator);
    ui->lineEdit_segment->setText(QStringLiteral("500000"));
    ui->tabWidget->tabBar()->hide();
    for (QTabWidget *tabs :
         {ui->tabWidget_poly, ui->tabWidget_whittaker, ui->tabWidget_morphological,
          ui->tabWidget_spline, ui->tabWidget_smooth, ui->tabWidget_classification}) {
        // Keeps the form's object name beside the widget: updatetabwidget() finds the method pages
        // of a category by it.
        tabdict.emplace_back(tabs->objectName(), tabs);
        tabs->tabBar()->hide();
        tabs->setStyleSheet(QStringLiteral("QTabWidget::pane { border: 0; }"));
    }
    // The category pages are chosen by position in this box, so the pages of the outer tab widget
    // must stand in the order funcs() lists its categories. Filling comes before the connections
    // below and so triggers neither handler.
    for (const auto &[category, family] : Orvbaseline::funcs())
        ui->comboBox->addItem(QString::fromStdString(category));
    connectGuarded(ui->comboBox, &QComboBox::currentIndexChanged, this,
                   tr("Choose the method category"), [this] { updatefunc(); });
    connectGuarded(ui->comboBox_2, &QComboBox::currentIndexChanged, this, tr("Choose the method"),
                   [this] { updatetabwidget(); });
    // Nothing has filled the method box yet, because the first category was selected before the
    // handlers were connected.
    updatefunc();
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Apply"));
    QPushButton *preview = ui->buttonBox->button(QDialogButtonBox::Apply);
    preview->setText(tr("Preview"));
    connectGuarded(preview, &QPushButton::clicked, this, tr("Preview the baseline"),
                   [this] { apply(); });
    ui->tabWidget->tabBar()->hide();
    ui->tabWidget->setCurrentIndex(0);
}

Baselineadjust::~Baselineadjust() = default;

// Refills the method box for the chosen category. Clearing and refilling move its current index,
// so updatetabwidget() can run in between through the connection, even with no method selected.
void Baselineadjust::updatefunc()
{
    ui->comboBox_2->clear();
    const std::string category = ui->comboBox->currentText().toStdString();
    for (const auto &[name, family] : Orvbaseline::funcs())
        if (name == category)
            for (const auto &[method, fn] : family)
                ui->comboBox_2->addItem(QString::fromStdString(method));
    ui->comboBox_2->setCurrentIndex(0);
    // Called directly because setCurrentIndex(0) sends no signal when the first added entry is
    // already current.
    updatetabwidget();
}

// Works on two levels: the category's index picks the outer page and the method's index the page
// inside it. For "poly" the inner widget is "tabWidget_poly", and its third method shows its third
// page, so the inner pages must follow the method order of funcs().
void Baselineadjust::updatetabwidget()
{
    ui->tabWidget->setCurrentIndex(ui->comboBox->currentIndex());
    const QString key = QStringLiteral("tabWidget_") + ui->comboBox->currentText();
    // An index of -1 occurs while the method box is empty during a refill; the inner page then
    // stays as it is.
    for (const auto &[name, tabs] : tabdict)
        if (name == key && ui->comboBox_2->currentIndex() >= 0)
            tabs->setCurrentIndex(ui->comboBox_2->currentIndex());
}

// Puts the choices and the method's arguments side by side in one dictionary, without a nested
// "parm" as in the denoising dialog. Returns no value for a category funcs() does not know, throws
// std::invalid_argument for an unreadable segment length and std::logic_error for a table row
// whose field is missing from the form.
std::optional<ValueDict> Baselineadjust::getValue() const
{
    ValueDict parm;
    parm.set("method", ui->comboBox->currentText().toStdString());
    parm.set("func", ui->comboBox_2->currentText().toStdString());
    parm.set("index", ui->radioButton->isChecked());
    parm.set("applyremove", ui->radioButton_3->isChecked());
    bool ok = false;
    // Fails on an empty field as well as on text that is not a decimal number.
    const qlonglong segment = ui->lineEdit_segment->text().toLongLong(&ok, 10);
    if (!ok)
        throw std::invalid_argument(tr("segmentation: \"%1\" is not a whole number of samples")
                                        .arg(ui->lineEdit_segment->text())
                                        .toStdString());
    parm.set("segment", static_cast<long long>(segment));

    const std::string category = parm.at("method").text();
    const std::string method = parm.at("func").text();
    const auto families = Orvbaseline::funcs();
    if (std::none_of(families.begin(), families.end(),
                     [&](const auto &family) { return family.first == category; }))
        return std::nullopt;
    // Arguments are gathered apart from the general settings, so that they can be replaced as a
    // whole below without losing "method", "func" or "segment".
    ValueDict keys;
    for (const BaselineParam &p : paramtable()) {
        if (category != p.category)
            continue;
        // An empty method name marks a shared row and passes. For "asls" this selects the shared
        // lam and max_iter, then its own p and diff_order.
        if (*p.method && method != p.method)
            continue;
        // Searches the whole widget tree, so fields on pages not shown are found as well.
        QWidget *w = findChild<QWidget *>(QString::fromLatin1(p.field));
        if (!w)
            throw std::logic_error(std::string("the baseline form has no field ") + p.field);
        // Starts empty, and an empty Value is how "none" is sent.
        Value v;
        switch (p.kind) {
        case K::Whole:
            v = qobject_cast<QSpinBox *>(w)->value();
            break;
        case K::WholeOrNone0:
        case K::WholeOrNoneM1: {
            const int n = qobject_cast<QSpinBox *>(w)->value();
            // The special number leaves v empty, but the key is still set below. A half_window of
            // 0 goes out as a key without a value, 15 as 15; for the other kind -1 has this role
            // and 0 is an ordinary number.
            if (n != (p.kind == K::WholeOrNone0 ? 0 : -1))
                v = n;
            break;
        }
        case K::Real:
            v = qobject_cast<QDoubleSpinBox *>(w)->value();
            break;
        case K::Truth:
            v = qobject_cast<QCheckBox *>(w)->isChecked();
            break;
        case K::Text:
            v = qobject_cast<QComboBox *>(w)->currentText().toStdString();
            break;
        case K::TextWhole:
            // The entries are numbers shown as text: "2" becomes the whole number 2. An entry that
            // is not a number would give 0.
            v = qobject_cast<QComboBox *>(w)->currentText().toInt();
            break;
        }
        // Replaces a value set by an earlier row: with a shared half_window of 10 and 25 on the
        // mormol page, mormol gets 25.
        keys.set(p.key, std::move(v));
    }
    // This method takes just max_iter of the five shared spline arguments. The value is copied out
    // first because resetting the dictionary drops it with the rest.
    if (category == "spline" && method == "corner_cutting") {
        Value maxIter = keys.at("max_iter");
        keys = ValueDict();
        keys.set("max_iter", std::move(maxIter));
    }
    // Merged last, so an argument named like a general setting would overwrite it. No key in the
    // table is; new rows must keep to that.
    for (const std::string &k : keys.keys())
        parm.set(k, keys.at(k));
    return parm;
}

// The common path of apply and preview. Both a thrown refusal and an unknown category leave before
// the emission, so a receiver gets flag 1 or -1 only with a complete dictionary.
void Baselineadjust::emitValue(int flag)
{
    std::optional<ValueDict> parm = getValue();
    if (!parm)
        throw std::invalid_argument(tr("method type: \"%1\" is not a baseline category")
                                        .arg(ui->comboBox->currentText())
                                        .toStdString());
    emit applysignal(flag, *parm);
}

void Baselineadjust::accept()
{
    // A field the fit cannot take keeps the dialog open: the refusal names it.
    if (guarded(this, tr("Apply the baseline"), [&] { emitValue(1); }))
        QDialog::accept();
}

void Baselineadjust::reject()
{
    // Cancel always closes. The dictionary goes along when the fields can be read; with an
    // unreadable segment the viewer gets an empty one, which on flag 0 it does not use.
    guarded(this, tr("Cancel the baseline fit"), [&] {
        std::optional<ValueDict> parm;
        // Catches the refusal of a field and leaves parm without a value, as an unknown category
        // does; both send the empty dictionary. Other exceptions pass to the outer guard, and the
        // dialog closes all the same.
        try {
            parm = getValue();
        } catch (const std::invalid_argument &) {
        }
        emit applysignal(0, parm ? *parm : ValueDict());
    });
    QDialog::reject();
}

// Leaves the dialog open; a refusal is handled by the guard in the preview button's connection.
void Baselineadjust::apply()
{
    emitValue(-1);
}

// Opens the examples page when the title bar's question mark is used, then lets QDialog handle the
// event as usual.
bool Baselineadjust::event(QEvent *e)
{
    if (e->type() == QEvent::EnterWhatsThisMode)
        guarded(this, tr("Open the baseline help"),
                [&] { openHelp(this, "baselinehelp", kBaselineHelp); });
    return QDialog::event(e);
}

} // namespace orvane::orvdatawidget
