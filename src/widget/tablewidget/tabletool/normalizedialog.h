#pragma once

// Normalisation parameters: the method and whether each column is its own reference.

#include <QDialog>
#include <QIcon>

#include <optional>

namespace Ui {
class Dialog_normalize;
}

namespace orvane::gui {

class DataNorm : public QDialog {
    Q_OBJECT
public:
    explicit DataNorm(QWidget *parent, const QIcon &ico = {});
    ~DataNorm() override;

    // Sigmoid needs no reference: both choices are greyed out (and kept).
    void updateui();
    // {"Z-Score" | "Min-Max" | "Sigmoid", "col" | "all"}.
    QStringList getparm() const;
    std::optional<QStringList> getValue();

    std::unique_ptr<Ui::Dialog_normalize> ui;
};

} // namespace orvane::gui
