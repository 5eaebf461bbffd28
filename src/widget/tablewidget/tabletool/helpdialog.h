#pragma once

// A parameter dialog whose What's-This help opens the library pages its choices come from,
// in the desktop's browser; the dialog itself stays as it is.

#include <QDialog>
#include <QList>
#include <QUrl>

namespace orvane::gui {

// The pandas guides on reshaping and on merging, joining and concatenating.
QUrl reshapingHelpUrl();
QUrl mergingHelpUrl();

class HelpDialog : public QDialog {
    Q_OBJECT
public:
    HelpDialog(QWidget *parent, QList<QUrl> helpurls);

    // Opened in this order each time What's-This mode is entered.
    QList<QUrl> helpurls;

protected:
    bool event(QEvent *event) override;
};

} // namespace orvane::gui
