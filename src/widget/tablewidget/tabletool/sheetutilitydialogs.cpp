/*
 * Holds the smaller dialogs of a sheet window: a row query with insert menus, the column choice
 * for a line fit, column renaming, and the making of a new sheet. Each getValue goes through
 * runAccepted, which other dialogs use as well, and reads the widgets only after acceptance. The
 * query dialog can also refuse to close while its text fails a check, and the new-sheet dialog may
 * throw on unusable input.
 */
#include "widget/tablewidget/tabletool/sheetutilitydialogs.h"

#include "fileio/datasets/figuredatasets.h"
#include "lib/expr/functions.h"
#include "ui_datageneratorform.h"
#include "ui_renamecolumns.h"
#include "ui_rowquery.h"
#include "widget/basewidget/asker.h"
#include "widget/tablewidget/tabletool/fillvaluesdialog.h"

#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QUrl>
#include <QVBoxLayout>

namespace orvane::gui {

// exec blocks until the dialog is closed and ignores its modal setting, so the NonModal set in
// several constructors does not matter on this path.
bool runAccepted(QDialog &dialog)
{
    return dialog.exec() == QDialog::Accepted;
}

const QStringList &queryfunctions()
{
    // The pandas dialect's math functions as the query dialogs offer them: without the
    // rounding pair, and the one binary function right after abs.
    static const QStringList names = [] {
        QStringList out;
        // arctan2 is skipped here because it is put back at a fixed place below; otherwise it
        // would be listed twice.
        for (const std::string &name : expr::functionNames(expr::Language::Pandas))
            if (name != "floor" && name != "ceil" && name != "arctan2")
                out << QString::fromStdString(name);
        // indexOf gives -1 when "abs" is missing, so arctan2 would then go to the front of the
        // list.
        out.insert(out.indexOf(QStringLiteral("abs")) + 1, QStringLiteral("arctan2"));
        return out;
    }();
    return names;
}

// localvar holds the names offered in the third menu. It is stored before the body runs because
// buildui reads it.
Rowquerydailog::Rowquerydailog(QWidget *parent, QCompleter *linecompleter, const QString &title,
                               const QIcon &ico, const QStringList &localvar)
    : HelpDialog(
          parent,
          {QUrl("https://numexpr.readthedocs.io/en/latest/user_guide.html#supported-operators"),
           QUrl("https://pandas.pydata.org/docs/user_guide/"
                "enhancingperf.html#the-dataframe-eval-method")}),
      ui(std::make_unique<Ui::QueryDialog>()), localvar(localvar)
{
    ui->setupUi(this);
    setWindowModality(Qt::NonModal);
    setWindowTitle(title);
    if (!ico.isNull())
        setWindowIcon(ico);
    ui->lineEdit->setObjectName("querylineEdit");
    ui->lineEdit->setClearButtonEnabled(true);
    ui->lineEdit->setCompleter(linecompleter);
    buildui();
}

Rowquerydailog::~Rowquerydailog() = default;

void Rowquerydailog::buildui()
{
    static const QStringList operators{"+",  "-",  "*",  " /", "**", "%", "<<", ">>",  "<", "<=",
                                       "==", "!=", ">=", ">",  "&",  "|", "~",  "and", "or"};
    // Makes one menu with an action for each name. With call set, "sin" is shown and inserted as
    // "sin()", while the object name stays "sin".
    auto build = [this](QPushButton *button, const QStringList &names, bool call) {
        // The dialog is the parent because setMenu does not hand the menu over to the button.
        auto *menu = new QMenu(this);
        for (const QString &name : names) {
            auto *action = new QAction(this);
            const QString text = call ? name + "()" : name;
            action->setObjectName(name);
            action->setToolTip(text);
            action->setText(text);
            connectGuarded(action, &QAction::triggered, this, text,
                           [this, action] { addfunc(action); });
            menu->addAction(action);
        }
        button->setMenu(menu);
        return menu;
    };
    funmenu = build(ui->pbt_func, queryfunctions(), true);
    opmenu = build(ui->pbt_operate, operators, false);
    varmenu = build(ui->pbt_localvar, localvar, false);
}

// Inserts at the cursor and replaces any selection. For a function the cursor ends up behind the
// closing bracket.
void Rowquerydailog::addfunc(QAction *action)
{
    ui->lineEdit->insert(action->text());
}

// Overrides the dialog's own slot, so pressing OK comes through here. When check returns a reason,
// QDialog::accept is not called and the dialog stays open with the text kept; without a check, any
// text is accepted.
void Rowquerydailog::accept()
{
    const auto why = check ? check(ui->lineEdit->text()) : std::nullopt;
    if (!why)
        return QDialog::accept();
    asker().message(this, QMessageBox::Warning, windowTitle(), *why, QMessageBox::Ok);
    ui->lineEdit->setFocus();
}

std::optional<QString> Rowquerydailog::getValue()
{
    if (!runAccepted(*this))
        return std::nullopt;
    return ui->lineEdit->text();
}

// Laid out in code rather than from a form. The widgets become children of the dialog, which
// deletes them.
OLSdailog::OLSdailog(QWidget *parent, const QStringList &columns) : QDialog(parent)
{
    setWindowTitle(tr("OLS FIT"));
    setMinimumSize(300, 0);
    setMaximumSize(500, 140);
    vbox = new QVBoxLayout;
    setLayout(vbox);
    gridbox = new QGridLayout;
    auto makeLabel = [this](const QString &text, const QString &name) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        l->setMinimumSize(0, 25);
        l->setMaximumSize(16777215, 25);
        return l;
    };
    // Both boxes list the same columns in the same order, so an index means the same column in
    // either.
    auto makeCombo = [&] {
        auto *c = new QComboBox(this);
        c->setMaximumHeight(25);
        c->setMinimumHeight(25);
        c->addItems(columns);
        return c;
    };
    label = makeLabel(tr("X column"), "label");
    gridbox->addWidget(label, 0, 0, 1, 1);
    combox_x = makeCombo();
    gridbox->addWidget(combox_x, 0, 1, 1, 1);
    label2 = makeLabel(tr("Y column"), "label2");
    gridbox->addWidget(label2, 1, 0, 1, 1);
    combox_y = makeCombo();
    gridbox->addWidget(combox_y, 1, 1, 1, 1);
    vbox->addLayout(gridbox);
    buttonBox = new QDialogButtonBox(this);
    buttonBox->setObjectName("buttonBox");
    buttonBox->setMinimumSize(0, 25);
    buttonBox->setMaximumSize(16777215, 25);
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    buttonBox->setCenterButtons(true);
    vbox->addWidget(buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Passes positions rather than names, so columns with equal names stay distinct. An index is -1 if
// there were no columns to offer.
ValueDict OLSdailog::getparm() const
{
    ValueDict d;
    d.set("x", Value(combox_x->currentIndex()));
    d.set("y", Value(combox_y->currentIndex()));
    return d;
}

std::optional<ValueDict> OLSdailog::getValue()
{
    if (!runAccepted(*this))
        return std::nullopt;
    return getparm();
}

Renamecolumns::Renamecolumns(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::Dialog_renamecolumns>())
{
    ui->setupUi(this);
    setWindowModality(Qt::NonModal);
    // Accepts "a1" or "_x" but refuses "1a", since a digit may not come first. A field left empty
    // is still read by getparm, as an empty string.
    const QRegularExpression identifier("^[a-zA-Z_$][a-zA-Z0-9_$]*$");
    ui->lineEdit_suffix->setValidator(new QRegularExpressionValidator(identifier, this));
    ui->lineEdit_prefix->setValidator(new QRegularExpressionValidator(identifier, this));
}

Renamecolumns::~Renamecolumns() = default;

ValueDict Renamecolumns::getparm() const
{
    ValueDict d;
    // Any state other than the first button being checked counts as "letter".
    d.set("index", Value(ui->radioButton->isChecked() ? "number" : "letter"));
    d.set("prefix", Value(ui->lineEdit_prefix->text().toStdString()));
    d.set("suffix", Value(ui->lineEdit_suffix->text().toStdString()));
    return d;
}

std::optional<ValueDict> Renamecolumns::getValue()
{
    if (!runAccepted(*this))
        return std::nullopt;
    return getparm();
}

const QStringList &distributionnames()
{
    // scipy.stats' continuous distributions in its own order (_distn_names).
    static const QStringList names = [] {
        // The pieces join into one string before the split, so each line but the last must end in
        // a space: without it "bradford" and "burr" would merge into "bradfordburr". A space after
        // the final name would add an empty entry.
        return QString("ksone kstwo kstwobign norm alpha anglit arcsine beta betaprime bradford "
                       "burr burr12 fisk cauchy chi chi2 cosine dgamma dweibull expon "
                       "exponnorm exponweib exponpow fatiguelife foldcauchy f foldnorm "
                       "weibull_min truncweibull_min weibull_max genlogistic genpareto "
                       "genexpon genextreme gamma erlang gengamma genhalflogistic genhyperbolic "
                       "gompertz gumbel_r gumbel_l halfcauchy halflogistic halfnorm "
                       "hypsecant gausshyper invgamma invgauss geninvgauss norminvgauss "
                       "invweibull johnsonsb johnsonsu laplace laplace_asymmetric levy levy_l "
                       "logistic loggamma loglaplace lognorm gibrat gilbrat maxwell mielke kappa4 "
                       "kappa3 moyal nakagami ncx2 ncf t nct pareto lomax pearson3 powerlaw "
                       "powerlognorm powernorm rdist rayleigh loguniform reciprocal rice "
                       "recipinvgauss semicircular skewcauchy skewnorm trapezoid trapz triang "
                       "truncexpon truncnorm truncpareto tukeylambda uniform vonmises "
                       "vonmises_line wald wrapcauchy gennorm halfgennorm crystalball argus "
                       "studentized_range")
            .split(' ');
    }();
    return names;
}

// The catalogue keys go into the boxes unchanged because getparm looks the tables up by the shown
// text.
Datageneratorform::Datageneratorform(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::Dialog_generate_table>())
{
    ui->setupUi(this);
    setWindowModality(Qt::NonModal);
    // The radio buttons choose the page through updateui, so the tabs themselves are not offered.
    ui->tabWidget->tabBar()->hide();
    for (const auto &entry : datasets::orvfiguredatasets())
        ui->comboBox_figuredatasets->addItem(QString::fromStdString(entry.first));
    ui->comboBox_func->addItems(distributionnames());
    for (const auto &entry : datasets::orvdatasets())
        ui->comboBox_buildin->addItem(QString::fromStdString(entry.first));
    connectGuarded(ui->buttonGroup, &QButtonGroup::buttonClicked, this,
                   QT_TRANSLATE_NOOP("Barrier", "Generate data"),
                   [this](QAbstractButton *b) { updateui(b); });
    // getparm has no branch for this choice and would return nothing for it.
    ui->radioButton_3->setEnabled(false);
}

Datageneratorform::~Datageneratorform() = default;

// Depends on the object names given in the form; renaming a button there sends it to page 0, where
// the first button belongs.
void Datageneratorform::updateui(QAbstractButton *btn)
{
    const QString name = btn->objectName();
    int page = 0;
    if (name == "radioButton_2")
        page = 1;
    else if (name == "radioButton_3")
        page = 2;
    else if (name == "radioButton_4")
        page = 3;
    ui->tabWidget->setCurrentIndex(page);
}

// Throws std::invalid_argument for a generated sheet without columns or an unknown table name.
// getValue does not catch it, so its callers must be ready for it.
std::optional<NewSheetChoice> Datageneratorform::getparm() const
{
    NewSheetChoice c;
    c.cols = ui->spinBox_cols->value();
    c.rows = ui->spinBox_rows->value();
    auto lookup = [](const datasets::Catalogue &catalogue, const QString &key) {
        for (const auto &entry : catalogue)
            if (entry.first == key.toStdString())
                return entry.second;
        throw std::invalid_argument("no example table '" + key.toStdString() + "'");
    };
    if (ui->radioButton_1->isChecked()) {
        // An empty sheet carries only its size and mode, with no data attached. It returns before
        // the column check, so zero columns are allowed here.
        if (ui->radioButton_empty->isChecked()) {
            c.mode = "empty";
            return c;
        }
        if (c.cols < 1)
            throw std::invalid_argument(
                tr("Cols: a generated sheet needs at least one column").toStdString());
        // Random is the fallback when neither the line nor the log button is checked.
        const FillKind kind = ui->radioButton_line->isChecked()  ? FillKind::Linspace
                              : ui->radioButton_log->isChecked() ? FillKind::Logspace
                                                                 : FillKind::Random;
        const auto columns =
            fillseries(kind, ui->fillstart->value(), ui->fillstep->value(), c.rows, c.cols);
        std::vector<std::pair<Value, frame::Column>> cols;
        // Columns are labelled by integers from 0, so three generated columns are called 0, 1 and
        // 2.
        for (size_t i = 0; i < columns.size(); ++i)
            cols.emplace_back(Value(int64_t(i)), frame::Column::float64(columns[i]));
        c.mode = "generation";
        c.data = std::make_shared<const frame::Frame>(frame::Frame::fromColumns(std::move(cols)));
        return c;
    }
    if (ui->radioButton_2->isChecked()) {
        // Both catalogues share the mode "buildin"; the result does not tell which one the table
        // came from.
        c.mode = "buildin";
        c.data = lookup(datasets::orvfiguredatasets(), ui->comboBox_figuredatasets->currentText());
        return c;
    }
    if (ui->radioButton_4->isChecked()) {
        c.mode = "buildin";
        c.data = lookup(datasets::orvdatasets(), ui->comboBox_buildin->currentText());
        return c;
    }
    return std::nullopt;
}

std::optional<NewSheetChoice> Datageneratorform::getValue()
{
    if (!runAccepted(*this))
        return std::nullopt;
    return getparm();
}

} // namespace orvane::gui
