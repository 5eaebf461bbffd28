#pragma once

// The column and the cut values of a Markov-chain grouping.

#include <QDialog>

#include <optional>
#include <utility>
#include <vector>

class QRegularExpressionValidator;

namespace Ui {
class Dialog_markovchain;
}

namespace orvane::gui {

// Cut values typed as "1,2.5,-3": empty pieces dropped; none when a piece is no number.
std::optional<std::vector<double>> parsecuts(const QString &text);

class MarkvchainInput : public QDialog {
    Q_OBJECT
public:
    MarkvchainInput(QWidget *parent, const QStringList &columns);
    ~MarkvchainInput() override;

    // (column position, cut values in the order typed); none on Cancel or a bad value.
    std::optional<std::pair<int, std::vector<double>>> getparm() const;
    std::optional<std::pair<int, std::vector<double>>> getValue();

    std::unique_ptr<Ui::Dialog_markovchain> ui;
    std::unique_ptr<QRegularExpressionValidator> valid;
};

} // namespace orvane::gui
