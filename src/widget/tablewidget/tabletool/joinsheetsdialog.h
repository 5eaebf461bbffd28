#pragma once

// Parameters for a database-style join of two sheets of the workbook.

#include "lib/value/value.h"

#include <QDialog>
#include <QIcon>

#include <map>
#include <optional>

namespace Ui {
class Joinsheets;
}

namespace orvane::gui {

class CheckCombox;

// The pandas guide on merging, joining and concatenating (What's-This help).
QUrl mergingHelpUrl();

class Joinsheets : public QDialog {
    Q_OBJECT
public:
    struct Labels {
        QStringList cols;  // column letters
        QStringList names; // the Name row
    };
    Joinsheets(QWidget *parent, const QStringList &sheetlist,
               const std::map<QString, Labels> &colinfo, const QIcon &ico = {});
    ~Joinsheets() override;

    void updateon();
    void unpatesubOnenable();
    // The merge keywords (see the window's merge); none for the same sheet on both sides.
    std::optional<ValueDict> getparm() const;
    std::optional<ValueDict> getValue();

    std::unique_ptr<Ui::Joinsheets> ui;
    QStringList sheetlist;
    std::map<QString, Labels> colinfo;
    CheckCombox *combox_on;
    CheckCombox *combox_lefton;
    CheckCombox *combox_righton;

protected:
    bool event(QEvent *event) override;
};

} // namespace orvane::gui
