/*
 * Collects the user's choices for exports, event queries and time-frequency analyses and hands
 * them on as dictionaries. The export and analysis dialogs share one path: getValue runs the
 * dialog, accept asks problem whether the fields can be used and keeps the dialog open with a
 * message if not, and getparm reads the widgets once accept has gone through. The analyses put
 * their common fields in a base class and supply only their own options and checks through two
 * virtual methods. The helpers at the top parse numbers and paths, so that checking and reading a
 * field follow the same rules.
 */
#include "widget/divizadeduvovur/nptbdialog/toolboxdialogs.h"

#include "widget/basewidget/asker.h"
#include "widget/toolwidget/psdprops.h"

#include "ui_psdprops.h"
#include "ui_rawexportform.h"
#include "ui_rcplotform.h"
#include "ui_rowquery.h"
#include "ui_stftform.h"
#include "ui_superletform.h"
#include "ui_tableexportform.h"

#include <QCompleter>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QIntValidator>
#include <QStandardItemModel>

#include <stdexcept>

namespace orvane::nptbdialog {

namespace {

// Looks the text up in one fixed translation context; without a matching entry the source text
// itself comes back.
QString uiText(const char *source)
{
    return QCoreApplication::translate("DivizadeDuvoVurUi", source);
}

// Returned by reference so that setHelpOpener can replace the stored function. There is one opener
// for the whole process, shared by all the time-frequency dialogs.
std::function<void(const QUrl &)> &helpOpener()
{
    static std::function<void(const QUrl &)> opener = [](const QUrl &url) {
        QDesktopServices::openUrl(url);
    };
    return opener;
}

// Files are written into an existing folder only: a typed path that names none is refused
// here rather than failing once the analysis has run.
QString missingFolder(const QString &folder)
{
    // An empty text is no directory either, so callers test for it first to give a clearer
    // message.
    if (QFileInfo(folder.trimmed()).isDir())
        return {};
    return QCoreApplication::translate("DivizadeDuvoVurUi", "The folder '%1' does not exist.")
        .arg(folder.trimmed());
}

// A folder and a file name joined with one separator.
QString joinPath(const QString &folder, const QString &name)
{
    // An empty folder gives the bare name, not a path at the root. "/data" and "/data/" both lead
    // to a single separator before "untitled.csv".
    if (folder.isEmpty())
        return name;
    if (folder.endsWith('/') || folder.endsWith(QDir::separator()))
        return folder + name;
    return folder + QDir::separator() + name;
}

std::optional<long> fieldInt(const QLineEdit *edit)
{
    bool ok = false;
    // toLong reports failure for empty text, stray characters and values outside the range of
    // long, so all of these come back as nullopt.
    const long v = edit->text().trimmed().toLong(&ok);
    return ok ? std::optional<long>(v) : std::nullopt;
}

// Throws where positiveProblem would report. The dialogs check the same fields in problem before
// accept succeeds, so the throw concerns callers that use getparm directly. It refuses only
// non-integers; zero and negative numbers pass here.
long requireInt(const QLineEdit *edit, const char *key)
{
    const auto v = fieldInt(edit);
    if (!v)
        throw std::invalid_argument(uiText("%1: '%2' is not an integer")
                                        .arg(QLatin1String(key), edit->text())
                                        .toStdString());
    return *v;
}

// Why a number field cannot be used, or empty.
QString positiveProblem(const QLineEdit *edit, const char *key)
{
    const auto v = fieldInt(edit);
    // Passing both values to one arg call fills the placeholders in a single pass, so a typed "%1"
    // is shown as it is and not substituted again.
    if (!v || *v <= 0)
        return QCoreApplication::translate("DivizadeDuvoVurUi",
                                           "%1 must be an integer above 0, not '%2'.")
            .arg(QString::fromLatin1(key), edit->text());
    return {};
}

std::string text(const QString &s)
{
    return s.toStdString();
}

} // namespace

QString pathSuffix(const QString &path)
{
    QString last = path;
    // Both separators count on every platform, and lastIndexOf gives -1 for one that is absent, so
    // the larger value is the last separator or -1 for a bare name.
    const qsizetype cut = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    if (cut >= 0)
        last = path.mid(cut + 1);
    // Leading dots belong to the name. For ".csv" lead is 1 and the last dot is at 0, so the
    // result is empty; for "run.tar.gz" lead is 0 and the result is ".gz".
    qsizetype lead = 0;
    while (lead < last.size() && last[lead] == '.')
        ++lead;
    const qsizetype dot = last.lastIndexOf('.');
    // Also catches a name without a dot, since -1 is below any lead.
    if (dot < lead)
        return {};
    return last.mid(dot);
}

// ---- result table ----

ExportTableDialog::ExportTableDialog(QWidget *parent, const QString &defaultsPath)
    : QDialog(parent), ui(std::make_unique<Ui::DialogExportTB>()), defaultsPath(defaultsPath)
{
    ui->setupUi(this);
    setWindowModality(Qt::NonModal);
    setWindowTitle(uiText("Export Result Table"));
    gui::connectGuarded(ui->toolButton, &QToolButton::clicked, this, uiText("Save Table"),
                        [this] { getpath(); });
    ui->lineEdit->setText(joinPath(defaultsPath, QStringLiteral("untitled.csv")));
    // Read-only, so after construction the path changes through the file dialog in getpath and
    // cannot be typed by hand.
    ui->lineEdit->setReadOnly(true);
}

// Defined here because the header only forward-declares the form class, and unique_ptr needs the
// complete type to delete it. The same holds for the other dialogs that own a form.
ExportTableDialog::~ExportTableDialog() = default;

const QStringList &ExportTableDialog::suffixes()
{
    static const QStringList s{".txt", ".csv", ".xlsx", ".npy", ".mat"};
    return s;
}

void ExportTableDialog::getpath()
{
    const QString name = gui::asker().saveFile(
        this, QCoreApplication::translate("Ui_DialogExportTB", "Save Table"), ui->lineEdit->text(),
        QStringLiteral("All supported File(*.txt *.csv *.xlsx *.npy *.mat);;Text File (*.csv "
                       "*.txt);;Excel File(*.xlsx);;Numpy Array(*.npy);;MATLAB File(*.mat)"));
    // An empty name means the file dialog was cancelled; the earlier path then stays.
    if (!name.isEmpty())
        ui->lineEdit->setText(name);
}

// The path and suffix are filled in for the "app" target too, so a reader must look at "target"
// before using them.
ValueDict ExportTableDialog::getparm() const
{
    ValueDict d;
    d.set("target", Value(ui->radioButton->isChecked() ? "app" : "file"));
    d.set("path", Value(text(ui->lineEdit->text())));
    d.set("suffix", Value(text(pathSuffix(ui->lineEdit->text()))));
    return d;
}

QString ExportTableDialog::problem() const
{
    // The workspace takes the table whatever the path says; a file needs a type we write.
    if (ui->radioButton->isChecked())
        return {};
    const QString suffix = pathSuffix(ui->lineEdit->text());
    // The comparison is case-sensitive: "table.csv" passes and "table.CSV" is refused.
    if (!suffixes().contains(suffix))
        return QCoreApplication::translate("DivizadeDuvoVurUi",
                                           "The file '%1' has no type the table can be written "
                                           "as (%2).")
            .arg(ui->lineEdit->text(), suffixes().join(", "));
    return {};
}

// Overrides the slot that closes the dialog with success, so a refusal leaves it open with its
// entries intact for correction.
void ExportTableDialog::accept()
{
    const QString why = problem();
    if (!why.isEmpty()) {
        gui::asker().message(this, QMessageBox::Warning, windowTitle(), why, QMessageBox::Ok);
        return;
    }
    QDialog::accept();
}

std::optional<ValueDict> ExportTableDialog::getValue()
{
    // exec shows the dialog modally and blocks until it closes, although the constructor sets it
    // non-modal for use with show.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return getparm();
}

// ---- raw data ----

ExportRawdataDialog::ExportRawdataDialog(QWidget *parent, const QString &defaultsPath)
    : QDialog(parent), ui(std::make_unique<Ui::DialogExportRawdata>()), defaultsPath(defaultsPath)
{
    ui->setupUi(this);
    setWindowModality(Qt::NonModal);
    setWindowTitle(uiText("Export Rawdata"));
    ui->lineEdit->setText(defaultsPath);
    ui->lineEdit_2->setText(QStringLiteral("untitled.mat"));
    ui->lineEdit->setReadOnly(true);
    // The types are added and the first one chosen before the signal is connected, so filling the
    // box does not run changetype.
    ui->comboBox->addItems({".mat", ".csv", ".txt", ".npy"});
    ui->comboBox->setCurrentIndex(0);
    gui::connectGuarded(ui->comboBox, &QComboBox::currentIndexChanged, this, uiText("File Type"),
                        [this] { changetype(); });
    gui::connectGuarded(ui->radioButton, &QRadioButton::toggled, this, uiText("Save Type"),
                        [this] { changestate(); });
    gui::connectGuarded(ui->radioButton_2, &QRadioButton::toggled, this, uiText("Save Type"),
                        [this] { changestate(); });
    gui::connectGuarded(ui->toolButton, &QToolButton::clicked, this, uiText("Path"),
                        [this] { getpath(); });
}

ExportRawdataDialog::~ExportRawdataDialog() = default;

void ExportRawdataDialog::changetype()
{
    // Every offered type is four characters long, the dot included.
    const QString name = ui->lineEdit_2->text();
    // Swaps the last four characters for the chosen type: "untitled.mat" has 12, keeps 8 and
    // becomes "untitled.csv". The lower bound of 0 matters because left with a negative length
    // returns the whole text. A new entry in the combo box must also be four characters long.
    ui->lineEdit_2->setText(name.left(std::max<qsizetype>(0, name.size() - 4)) +
                            ui->comboBox->currentText());
}

void ExportRawdataDialog::changestate()
{
    // The state is derived from radioButton alone, so it makes no difference if one click toggles
    // both radio buttons and this runs twice.
    const bool separate = !ui->radioButton->isChecked();
    for (QRadioButton *b : {ui->radioButton_s1, ui->radioButton_s2, ui->radioButton_s3})
        b->setEnabled(separate);
}

void ExportRawdataDialog::getpath()
{
    // With one file the user picks folder and name together; with separate files only a folder is
    // asked for and the name field is left alone.
    if (ui->radioButton->isChecked()) {
        const QString name = gui::asker().saveFile(
            this, QCoreApplication::translate("Ui_DialogExportTB", "Save Table"),
            joinPath(ui->lineEdit->text(), ui->lineEdit_2->text()),
            QStringLiteral("All supported File(*.csv *.txt *.npy *.mat);;Text File (*.csv "
                           "*.txt);;Excel File(*.xlsx);;Numpy Array(*.npy);;MATLAB "
                           "File(*.mat)"));
        if (name.isEmpty())
            return;
        const QFileInfo info(name);
        ui->lineEdit->setText(QDir::toNativeSeparators(info.path()));
        ui->lineEdit_2->setText(info.fileName());
        // Choosing a new type here runs changetype on the name just set. For "run.csv" it removes
        // ".csv" and appends ".csv", so the name survives. A suffix that is not in the list gives
        // -1 and leaves the type as it was.
        const int at = ui->comboBox->findText(pathSuffix(info.fileName()),
                                              Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at >= 0)
            ui->comboBox->setCurrentIndex(at);
        return;
    }
    const QString folder = gui::asker().folder(nullptr, QString(), QString());
    if (!folder.isEmpty())
        ui->lineEdit->setText(folder);
}

ValueDict ExportRawdataDialog::getparm() const
{
    // The numbers follow the data columns, not the widget names: checkBox_3 stands for 1 and
    // checkBox_2 for 2. The list is ascending, and empty when no box is ticked.
    ValueList source;
    if (ui->checkBox->isChecked())
        source.push_back(Value(0));
    if (ui->checkBox_3->isChecked())
        source.push_back(Value(1));
    if (ui->checkBox_2->isChecked())
        source.push_back(Value(2));
    ValueDict d;
    d.set("datasource", Value::list(std::move(source)));
    d.set("savetype", Value(ui->radioButton->isChecked() ? "s" : "m"));
    d.set("folder", Value(text(ui->lineEdit->text())));
    d.set("filename", Value(text(ui->lineEdit_2->text())));
    // The choice is passed on as the button's object name from the form, so renaming a button
    // there changes the value that readers of "sel" receive. No checked button gives an empty
    // string.
    QAbstractButton *sel = ui->buttonGroup_2->checkedButton();
    d.set("sel", Value(text(sel ? sel->objectName() : QString())));
    d.set("suffix", Value(text(ui->comboBox->currentText())));
    return d;
}

QString ExportRawdataDialog::problem() const
{
    // Without a folder the files would land wherever the process happens to run.
    if (ui->lineEdit->text().trimmed().isEmpty())
        return QCoreApplication::translate("DivizadeDuvoVurUi", "Choose a folder to write into.");
    if (const QString why = missingFolder(ui->lineEdit->text()); !why.isEmpty())
        return why;
    // The name matters for a single file only, so an empty one is accepted when separate files are
    // written.
    if (ui->radioButton->isChecked() && ui->lineEdit_2->text().trimmed().isEmpty())
        return QCoreApplication::translate("DivizadeDuvoVurUi", "The file name is empty.");
    return {};
}

void ExportRawdataDialog::accept()
{
    const QString why = problem();
    if (!why.isEmpty()) {
        gui::asker().message(this, QMessageBox::Warning, windowTitle(), why, QMessageBox::Ok);
        return;
    }
    QDialog::accept();
}

std::optional<ValueDict> ExportRawdataDialog::getValue()
{
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return getparm();
}

// ---- query ----

const QStringList &Rowquerydailog::eventColumns()
{
    // A fixed list, not read from the table: when an event column is renamed, the entry here has
    // to follow. It is static because the constructor passes it to the base class before this
    // object's own part exists.
    static const QStringList names{"Baseline",   "Current", "I_I0",        "DeltaI",
                                   "DeltaI_I0",  "Time",    "signalLabel", "stageCount",
                                   "stageindex", "marker"};
    return names;
}

Rowquerydailog::Rowquerydailog(QWidget *parent, const QString &title, const QIcon &ico)
    : gui::Rowquerydailog(parent, nullptr, title, ico, eventColumns())
{
    // Model and completer are children of the dialog and are deleted with it.
    compModel = new QStandardItemModel(this);
    for (const QString &name : gui::queryfunctions())
        compModel->appendRow(new QStandardItem(name));
    linecompleter = new QCompleter(compModel, this);
    // Matches anywhere in a name, so typing a middle part of a function name also finds it.
    linecompleter->setFilterMode(Qt::MatchContains);
    linecompleter->setCompletionMode(QCompleter::PopupCompletion);
    ui->lineEdit->setCompleter(linecompleter);
}

// ---- time-frequency frame ----

TimeFrequencyDialog::TimeFrequencyDialog(QWidget *parent, const char *title, const char *nestedKey)
    : QDialog(parent), m_title(title), m_key(nestedKey)
{
}

TimeFrequencyDialog::~TimeFrequencyDialog() = default;

// Has to run after setupUi, which creates the widgets passed in, and before anything reads the
// dialog, since getparm, problem and getpath use the stored pointers unchecked.
void TimeFrequencyDialog::bindShared(QComboBox *input, QCheckBox *figure, QCheckBox *data,
                                     QLineEdit *folder, QToolButton *browse, QComboBox *suffix,
                                     const QString &defaultsPath)
{
    m_input = input;
    m_figure = figure;
    m_data = data;
    m_folder = folder;
    m_suffix = suffix;
    setWindowModality(Qt::NonModal);
    setWindowTitle(uiText(m_title));
    m_folder->setText(defaultsPath);
    gui::connectGuarded(browse, &QToolButton::clicked, this, uiText("path"), [this] { getpath(); });
    gui::connectGuarded(m_figure, &QCheckBox::stateChanged, this, uiText("output"),
                        [this] { updatestate(); });
    gui::connectGuarded(m_data, &QCheckBox::stateChanged, this, uiText("output"),
                        [this] { updatestate(); });
}

void TimeFrequencyDialog::updatestate()
{
    // Keeps at least one output chosen. With data off, unticking the figure box ticks it again at
    // once; that change calls this method a second time, which then finds nothing to do.
    if (!m_figure->isChecked() && !m_data->isChecked())
        m_figure->setChecked(true);
}

void TimeFrequencyDialog::getpath()
{
    const QString folder = gui::asker().folder(nullptr, QString(), QString());
    if (!folder.isEmpty())
        m_folder->setText(folder);
}

ValueDict TimeFrequencyDialog::getparm() const
{
    // Read first because options may throw on a number field; nothing else has been gathered by
    // then.
    ValueDict nested = options();
    ValueDict d;
    // Passes the position in the list and not its text, so the order of the items in each form is
    // part of what readers depend on.
    d.set("input", Value(m_input->currentIndex()));
    d.set("tofigure", Value(m_figure->isChecked()));
    d.set("tofile", Value(m_data->isChecked()));
    d.set("folder", Value(text(m_folder->text())));
    d.set("suffix", Value(text(m_suffix->currentText())));
    // Each analysis has its own key here, such as "psdprops" or "stftparm", so the outer
    // dictionary has the same shape for all of them.
    d.set(m_key, Value(std::move(nested)));
    return d;
}

QString TimeFrequencyDialog::problem() const
{
    // The folder is checked only when data goes to a file; a figure alone needs none. The derived
    // dialog's own checks come last, and only the first problem found is reported.
    if (m_data->isChecked() && m_folder->text().trimmed().isEmpty())
        return QCoreApplication::translate("DivizadeDuvoVurUi",
                                           "Result data needs a folder (path).");
    if (m_data->isChecked())
        if (const QString why = missingFolder(m_folder->text()); !why.isEmpty())
            return why;
    return optionsProblem();
}

void TimeFrequencyDialog::accept()
{
    const QString why = problem();
    if (!why.isEmpty()) {
        gui::asker().message(this, QMessageBox::Warning, windowTitle(), why, QMessageBox::Ok);
        return;
    }
    QDialog::accept();
}

std::optional<ValueDict> TimeFrequencyDialog::getValue()
{
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return getparm();
}

QUrl TimeFrequencyDialog::helpUrl()
{
    return toolwidget::OrvPsdprops::helpUrl();
}

void TimeFrequencyDialog::setHelpOpener(std::function<void(const QUrl &)> opener)
{
    // Replaces the opener for every dialog, open ones included. It must hold a callable, since
    // calling an empty std::function throws.
    helpOpener() = std::move(opener);
}

bool TimeFrequencyDialog::event(QEvent *event)
{
    // Sent when the user presses the question mark in the title bar. The event still goes on to
    // QDialog, so the usual What's This handling is kept.
    if (event->type() == QEvent::EnterWhatsThisMode)
        gui::guarded(this, windowTitle(), [] { helpOpener()(helpUrl()); });
    return QDialog::event(event);
}

void fillWindows(QComboBox *box)
{
    box->addItems(toolwidget::periodogramWindows());
    // The Hann window, under its current name: "hanning" is no longer in the list.
    const int at = box->findText(QStringLiteral("hann"));
    // findText matches the whole text by default, so a longer name that merely contains "hann" is
    // not picked. If the entry is absent, the box keeps its current item.
    if (at >= 0)
        box->setCurrentIndex(at);
}

// ---- the four analyses ----

PsdpropsEditerDialog::PsdpropsEditerDialog(QWidget *parent, const QString &defaultsPath)
    : TimeFrequencyDialog(parent, "PSD Analysis Setup", "psdprops"),
      ui(std::make_unique<Ui::PsdpropsForm>())
{
    ui->setupUi(this);
    bindShared(ui->comboBox_input, ui->checkBox, ui->checkBox_2, ui->lineEdit, ui->toolButton,
               ui->comboBox_suffix, defaultsPath);
    fillWindows(ui->comboBox_window);
    // The validator limits typing to integers but still lets the field be empty, zero or negative,
    // which is why optionsProblem checks it again.
    ui->lineEdit_nfft->setValidator(new QIntValidator(ui->lineEdit_nfft));
}

PsdpropsEditerDialog::~PsdpropsEditerDialog() = default;

ValueDict PsdpropsEditerDialog::options() const
{
    ValueDict d;
    d.set("window", Value(text(ui->comboBox_window->currentText())));
    d.set("nfft", Value(requireInt(ui->lineEdit_nfft, "nfft")));
    d.set("detrend", Value(text(ui->comboBox_detrend->currentText())));
    d.set("scaling", Value(text(ui->comboBox->currentText())));
    return d;
}

QString PsdpropsEditerDialog::optionsProblem() const
{
    // Uses the same parser as requireInt, so a field accepted here cannot make options throw.
    return positiveProblem(ui->lineEdit_nfft, "nfft");
}

STFTparmEditerDialog::STFTparmEditerDialog(QWidget *parent, const QString &defaultsPath)
    : TimeFrequencyDialog(parent, "STFT Analysis Setup", "stftparm"),
      ui(std::make_unique<Ui::DialogSTFT>())
{
    ui->setupUi(this);
    bindShared(ui->comboBox_input, ui->checkBox, ui->checkBox_2, ui->lineEdit, ui->toolButton,
               ui->comboBox_suffix, defaultsPath);
    fillWindows(ui->comboBox_window);
    ui->lineEdit_nperseg->setValidator(new QIntValidator(ui->lineEdit_nperseg));
}

STFTparmEditerDialog::~STFTparmEditerDialog() = default;

ValueDict STFTparmEditerDialog::options() const
{
    ValueDict d;
    d.set("window", Value(text(ui->comboBox_window->currentText())));
    d.set("nperseg", Value(requireInt(ui->lineEdit_nperseg, "nperseg")));
    // The third item is sent as the boolean false and the others as their text, so readers must
    // expect both types. The test goes by position, which ties it to the item order in the form.
    if (ui->comboBox_detrend->currentIndex() == 2)
        d.set("detrend", Value(false));
    else
        d.set("detrend", Value(text(ui->comboBox_detrend->currentText())));
    return d;
}

QString STFTparmEditerDialog::optionsProblem() const
{
    return positiveProblem(ui->lineEdit_nperseg, "nperseg");
}

SuperletsparmEditerDialog::SuperletsparmEditerDialog(QWidget *parent, const QString &defaultsPath)
    : TimeFrequencyDialog(parent, "Superlets Analysis Setup", "superletsparm"),
      ui(std::make_unique<Ui::Dialog_Superlets>())
{
    ui->setupUi(this);
    bindShared(ui->comboBox_input, ui->checkBox, ui->checkBox_2, ui->lineEdit, ui->toolButton,
               ui->comboBox_suffix, defaultsPath);
    ui->lineEdit_ds->setValidator(new QIntValidator(ui->lineEdit_ds));
    ui->lineEdit_endfs->setValidator(new QIntValidator(ui->lineEdit_endfs));
}

SuperletsparmEditerDialog::~SuperletsparmEditerDialog() = default;

ValueDict SuperletsparmEditerDialog::options() const
{
    ValueDict d;
    d.set("ds", Value(requireInt(ui->lineEdit_ds, "ds")));
    d.set("endfs", Value(requireInt(ui->lineEdit_endfs, "endfs")));
    d.set("basenorm", Value(ui->checkBox_basenorm->isChecked()));
    d.set("adaptive", Value(ui->checkBox_adaptive->isChecked()));
    d.set("order_max", Value(ui->spinBox_order_max->value()));
    d.set("order_min", Value(ui->spinBox_order_min->value()));
    d.set("c_1", Value(ui->spinBox_order_c1->value()));
    return d;
}

QString SuperletsparmEditerDialog::optionsProblem() const
{
    QString why = positiveProblem(ui->lineEdit_ds, "ds");
    // Later checks run only while no problem has been found, so the user sees one message at a
    // time.
    if (why.isEmpty())
        why = positiveProblem(ui->lineEdit_endfs, "endfs");
    // Equal bounds are allowed: 3 and 3 pass, while 5 and 3 are refused.
    if (why.isEmpty() && ui->spinBox_order_min->value() > ui->spinBox_order_max->value())
        why = QCoreApplication::translate("DivizadeDuvoVurUi",
                                          "order_min (%1) must not exceed order_max (%2).")
                  .arg(ui->spinBox_order_min->value())
                  .arg(ui->spinBox_order_max->value());
    return why;
}

RCplotparmEditerDialog::RCplotparmEditerDialog(QWidget *parent, const QString &defaultsPath)
    : TimeFrequencyDialog(parent, "Recurrence Plot Setup", "plotparm"),
      ui(std::make_unique<Ui::Dialogrcplot>())
{
    ui->setupUi(this);
    // This analysis has no number field, so neither a validator nor requireInt is involved.
    bindShared(ui->comboBox_input, ui->checkBox, ui->checkBox_2, ui->lineEdit, ui->toolButton,
               ui->comboBox_suffix, defaultsPath);
}

RCplotparmEditerDialog::~RCplotparmEditerDialog() = default;

ValueDict RCplotparmEditerDialog::options() const
{
    ValueDict d;
    // comboBox_window holds image sizes here, not window names. The size is sent as text, and
    // turning it into a number is left to the reader.
    d.set("pixel", Value(text(ui->comboBox_window->currentText())));
    return d;
}

QString RCplotparmEditerDialog::optionsProblem() const
{
    // The list ends in an empty item, which no consumer can turn into a size.
    if (ui->comboBox_window->currentText().isEmpty())
        return QCoreApplication::translate("DivizadeDuvoVurUi",
                                           "Choose an image size (pixel); 0 keeps the signal's "
                                           "own length.");
    return {};
}

} // namespace orvane::nptbdialog
