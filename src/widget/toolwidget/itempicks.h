#pragma once

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class ItempickForm;
}

namespace orvane::toolwidget {

// "Set Reference": one name picked from the caller's list.
class Itempick : public QDialog {
    Q_OBJECT
public:
    explicit Itempick(const QStringList &sheets, QWidget *parent = nullptr);
    ~Itempick() override;

    // Modal run: the chosen name on OK ("" from an empty list), nothing otherwise.
    std::optional<QString> getValue();

    std::unique_ptr<Ui::ItempickForm> ui;

private:
    void retranslateUi();
};

} // namespace orvane::toolwidget
