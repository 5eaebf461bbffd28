/*
 * Supplies two pandas guide addresses and a dialog base that opens its own list of pages when
 * What's-This mode is entered.
 */
#include "widget/tablewidget/tabletool/helpdialog.h"

#include "widget/basewidget/asker.h"
#include <QDesktopServices>
#include <QEvent>

namespace orvane::gui {

QUrl reshapingHelpUrl()
{
    return QUrl("https://pandas.pydata.org/docs/user_guide/reshaping.html");
}

QUrl mergingHelpUrl()
{
    return QUrl("https://pandas.pydata.org/docs/user_guide/merging.html");
}

HelpDialog::HelpDialog(QWidget *parent, QList<QUrl> helpurls)
    : QDialog(parent), helpurls(std::move(helpurls))
{
}

// The base class still gets the event after the pages are opened, so entering the mode goes on as
// usual.
bool HelpDialog::event(QEvent *event)
{
    if (event->type() == QEvent::EnterWhatsThisMode)
        guarded(this, QT_TRANSLATE_NOOP("Barrier", "Help"), [&] {
            for (const QUrl &url : helpurls)
                QDesktopServices::openUrl(url);
        });
    return QDialog::event(event);
}

} // namespace orvane::gui
