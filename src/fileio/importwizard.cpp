#include "fileio/importwizard.h"

#include "fileio/dataloader.h"
#include "utils/orvbase/busywork.h"
#include "utils/qtext.h"
#include "widget/basewidget/asker.h"

#include "ui_importform.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLoggingCategory>

namespace orvane::fileio {

Q_LOGGING_CATEGORY(lcImportWizard, "orvane.fileio.importwizard")

namespace {

constexpr qint64 kRawTextBytes = 64 * 1024; // the raw page shows the head of large files
constexpr size_t kPreviewRows = 500;
// The raw page lays out each line as a whole, again at every resize: a line past this many
// characters is shown cut, ended by an ellipsis.
constexpr qsizetype kRawLineChars = 1000;

QString cutLongLines(const QString &text)
{
    QString out;
    out.reserve(text.size());
    qsizetype start = 0;
    while (true) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype length = (end < 0 ? text.size() : end) - start;
        if (length > kRawLineChars) {
            // Never between the halves of a surrogate pair.
            const qsizetype keep = text.at(start + kRawLineChars - 1).isHighSurrogate()
                                       ? kRawLineChars - 1
                                       : kRawLineChars;
            out += QStringView(text).mid(start, keep);
            out += QChar(0x2026);
        } else {
            out += QStringView(text).mid(start, length);
        }
        if (end < 0)
            return out;
        out += QLatin1Char('\n');
        start = end + 1;
    }
}

int wholeNumber(const QLineEdit *edit, const char *field)
{
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument(std::string(field) + " must be a whole number, not \"" +
                                    edit->text().toStdString() + "\"");
    return v;
}

// Every slot body runs inside this barrier: a failure is logged and shown, never thrown on.
template <class F> void guarded(QWidget *owner, F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        qCCritical(lcImportWizard).noquote() << e.what();
        gui::asker().message(owner, QMessageBox::Warning, QObject::tr("Import"),
                             QString::fromUtf8(e.what()), QMessageBox::Ok);
    }
}

} // namespace

// The preview's first rows, each cell and column title made into text only when the view
// shows it: a wide table's cells or titles, all made at once, would hold the window. Reads the
// wizard's own table, which outlives every show.
class ImportWizard::PreviewModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void show(const frame::Frame *table)
    {
        beginResetModel();
        m_table = table;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_table ? 0 : int(std::min(m_table->rowCount(), kPreviewRows));
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_table ? 0 : int(m_table->columnCount());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !m_table || !index.isValid())
            return {};
        return QString::fromStdString(
            m_table->columnAt(size_t(index.column())).get(size_t(index.row())).str());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::DisplayRole && orientation == Qt::Horizontal && m_table && section >= 0 &&
            size_t(section) < m_table->columnCount())
            return QString::fromStdString(m_table->columns().at(size_t(section)).str() + "\n" +
                                          m_table->columnAt(size_t(section)).dtypeName());
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    const frame::Frame *m_table = nullptr;
};

ImportWizard::ImportWizard(QWidget *parent, const QString &filepath)
    : QDialog(parent), m_ui(std::make_unique<Ui::Form_imwia>()), m_path(filepath)
{
    m_ui->setupUi(this);
    // The form names its host "Form"; the wizard is named for what it does and the file.
    setWindowTitle(tr("Import text - %1").arg(QFileInfo(filepath).fileName()));
    m_model = new PreviewModel(this);
    m_ui->tableView->setModel(m_model);
    m_ui->lineEdit_filenpath->setText(filepath);
    m_ui->lineEdit_filenpath->setReadOnly(true);
    // The encoding row under the path; a text that is not UTF-8 is read only in the one chosen.
    m_encoding = new QComboBox(this);
    m_encoding->setObjectName("comboBox_encoding");
    for (const std::string &e : textEncodings())
        m_encoding->addItem(QString::fromStdString(e), QString::fromStdString(e));
    m_encodingNote = new QLabel(this);
    m_encodingNote->setObjectName("label_encodingNote");
    m_encodingNote->setWordWrap(true);
    m_encodingNote->hide();
    m_ui->gridLayout->addWidget(new QLabel(tr("Encoding"), this), 1, 0);
    m_ui->gridLayout->addWidget(m_encoding, 1, 1);
    m_ui->gridLayout->addWidget(m_encodingNote, 2, 0, 1, 2);
    connect(m_ui->colrbt3, &QRadioButton::toggled, m_ui->lineEdit_othercol, &QWidget::setEnabled);
    connect(m_ui->rowrbt2, &QRadioButton::toggled, m_ui->lineEdit_otherrow, &QWidget::setEnabled);
    // Tab-separated files by their usual names: the form's comma would give one column.
    const QString suffix = QFileInfo(filepath).suffix().toLower();
    if (suffix == QLatin1String("tsv") || suffix == QLatin1String("tab"))
        m_ui->colrbt1->setChecked(true);
    // The Preview tab shows the table as the options read it, however it is reached.
    connect(m_ui->tabWidget, &QTabWidget::currentChanged, this, [this](int index) {
        if (index != 1 || m_parsing)
            return;
        guarded(this, [&] {
            if (!preview())
                throw std::runtime_error(m_path.toStdString() + ": " + m_error.toStdString());
        });
    });
    loadText();
    connect(m_encoding, &QComboBox::currentIndexChanged, this, [this] {
        guarded(this, [&] {
            m_table.reset();
            m_model->show(nullptr);
            showRawText();
        });
    });
}

ImportWizard::~ImportWizard() = default;

void ImportWizard::loadText()
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(m_path.toStdString() + ": cannot open the file (" +
                                 f.errorString().toStdString() + ")");
    // Only the head is shown; the whole text is read with the first preview, on its worker.
    // A few bytes past it let the cut find the character that crosses it.
    m_head = f.read(kRawTextBytes + 4);
    const std::string guess =
        guessEncoding(std::string_view(m_head.constData(), size_t(m_head.size())));
    m_encoding->setCurrentIndex(m_encoding->findData(QString::fromStdString(guess)));
    if (guess != "utf-8") {
        m_encodingNote->setText(
            tr("This file is not UTF-8 text; it is shown as %1. Choose its encoding if the "
               "text does not read right.")
                .arg(QString::fromStdString(guess)));
        m_encodingNote->show();
    }
    showRawText();
}

void ImportWizard::showRawText()
{
    const std::string encoding = m_encoding->currentData().toString().toStdString();
    QString text;
    if (encoding == "utf-8")
        text = QString::fromUtf8(utf8Head(m_head, kRawTextBytes));
    else
        text = QString::fromStdString(
            decodeHead(std::string_view(m_head.constData(), size_t(m_head.size())), encoding));
    m_ui->textEdit->setPlainText(cutLongLines(text));
}

void ImportWizard::readWholeText()
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open the file (" + f.errorString().toStdString() + ")");
    const QByteArray all = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw std::runtime_error("cannot read the file (" + f.errorString().toStdString() + ")");
    m_text.assign(all.constData(), size_t(all.size()));
    m_textRead = true;
}

TextImportOptions ImportWizard::options() const
{
    TextImportOptions o;
    if (m_ui->colrbt1->isChecked())
        o.separator = TextImportOptions::Separator::Tab;
    else if (m_ui->colrbt2->isChecked())
        o.separator = TextImportOptions::Separator::Whitespace;
    else
        o.separator = TextImportOptions::Separator::Other;
    o.otherSeparator = m_ui->lineEdit_othercol->text().toStdString();
    o.endOfLine = m_ui->rowrbt1->isChecked();
    o.otherRowSeparator = m_ui->lineEdit_otherrow->text().toStdString();
    o.skipRows = wholeNumber(m_ui->lineEdit_skiprow, "skipRow");
    o.skipFooter = wholeNumber(m_ui->lineEdit_skipfoot, "skipFooter");
    o.header = wholeNumber(m_ui->lineEdit_header, "header");
    o.comment = m_ui->lineEdit_comma->text().toStdString();
    o.transpose = m_ui->checkBox_trans->isChecked();
    o.encoding = m_encoding->currentData().toString().toStdString();
    return o;
}

bool ImportWizard::preview()
{
    if (m_parsing) {
        m_error = tr("the file is still being read");
        return false;
    }
    try {
        const TextImportOptions o = options();
        // OK after Preview keeps the table shown: a second read of a large file would leave
        // the first one's memory held by the process.
        if (m_table && m_tableOptions == o) {
            m_error.clear();
            m_ui->tabWidget->setCurrentIndex(1);
            return true;
        }
        m_model->show(nullptr);
        m_table.reset();
        m_tableOptions.reset();
        // A long file is read on a worker behind the busy dialog; the wizard waits disabled,
        // so that its options and buttons stay as they were read.
        std::optional<frame::Frame> parsed;
        m_parsing = true;
        setEnabled(false);
        struct Done {
            ImportWizard *w;
            ~Done()
            {
                w->setEnabled(true);
                w->m_parsing = false;
            }
        } done{this};
        runBusy(this, tr("Reading %1 ...").arg(QFileInfo(m_path).fileName()), [&] {
            if (!m_textRead)
                readWholeText();
            parsed = readDelimitedText(m_text, o);
        });
        // The preview reads the table kept here: a copy of a wide table's titles takes long.
        m_table = std::move(parsed);
        m_tableOptions = o;
        ++m_tablesRead;
        m_model->show(&*m_table);
        m_error.clear();
        m_ui->tabWidget->setCurrentIndex(1);
        return true;
    } catch (const std::exception &e) {
        m_model->show(nullptr);
        m_table.reset();
        m_error = QString::fromUtf8(e.what());
        return false;
    }
}

std::optional<frame::Frame> ImportWizard::getValue()
{
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // Handed over, not copied; the preview lets go of it first.
    m_model->show(nullptr);
    std::optional<frame::Frame> out = std::move(m_table);
    m_table.reset();
    return out;
}

void ImportWizard::on_pbt_next_clicked()
{
    guarded(this, [&] {
        if (!preview())
            throw std::runtime_error(m_path.toStdString() + ": " + m_error.toStdString());
    });
}

void ImportWizard::on_pbt_pre_clicked()
{
    m_ui->tabWidget->setCurrentIndex(0);
}

void ImportWizard::on_pbtOK_clicked()
{
    guarded(this, [&] {
        if (!preview())
            throw std::runtime_error(m_path.toStdString() + ": " + m_error.toStdString());
        // Closed while the file was read: the answer was Cancel.
        if (isVisible())
            accept();
    });
}

void ImportWizard::on_pbtCancel_clicked()
{
    reject();
}

DataImport::Wizard importWizard()
{
    return [](QObject *parent, const std::string &path) -> std::optional<frame::Frame> {
        ImportWizard w(qobject_cast<QWidget *>(parent), QString::fromStdString(path));
        return w.getValue();
    };
}

} // namespace orvane::fileio
