/*
 * Asks for one column and a comma-separated list of cut values. The validator restrains typing,
 * and parsecuts then turns the text into numbers when getparm runs after acceptance.
 */
#include "widget/tablewidget/tabletool/markovdialog.h"

#include "ui_markovchain.h"
#include "widget/tablewidget/tabletool/sheetutilitydialogs.h"

#include <QRegularExpressionValidator>

namespace orvane::gui {

// "1,,2.5" gives 1 and 2.5, while "1,x" gives nothing at all. Empty text is a valid, empty list.
std::optional<std::vector<double>> parsecuts(const QString &text)
{
    std::vector<double> cuts;
    for (const QString &piece : text.split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double v = piece.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        cuts.push_back(v);
    }
    return cuts;
}

MarkvchainInput::MarkvchainInput(QWidget *parent, const QStringList &columns)
    : QDialog(parent), ui(std::make_unique<Ui::Dialog_markovchain>()),
      valid(std::make_unique<QRegularExpressionValidator>())
{
    ui->setupUi(this);
    setWindowTitle(tr("Markov Chain"));
    setWindowModality(Qt::NonModal);
    // An unfinished entry such as "1," or "-" can still stand in the field, so parsecuts has to
    // check the text again.
    valid->setRegularExpression(
        QRegularExpression(R"(((\-|\+)?\d+(\.\d+)?)(,(\-|\+)?\d+(\.\d+)?)*)"));
    // The line edit does not own its validator; the member keeps it alive.
    ui->lineEdit->setValidator(valid.get());
    ui->lineEdit->clear();
    ui->comboBox->addItems(columns);
}

MarkvchainInput::~MarkvchainInput() = default;

std::optional<std::pair<int, std::vector<double>>> MarkvchainInput::getparm() const
{
    const auto cuts = parsecuts(ui->lineEdit->text());
    if (!cuts)
        return std::nullopt;
    return std::pair{ui->comboBox->currentIndex(), *cuts};
}

std::optional<std::pair<int, std::vector<double>>> MarkvchainInput::getValue()
{
    if (!runAccepted(*this))
        return std::nullopt;
    return getparm();
}

} // namespace orvane::gui
