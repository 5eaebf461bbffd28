#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <utility>

class QWidget;

namespace orvane::gui {

// Every modal question of the windows goes through one asker, so that tests answer the
// questions themselves instead of blocking on a dialog.
class Asker {
public:
    virtual ~Asker() = default;
    virtual QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon,
                                                const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons);
    virtual QString openFile(QWidget *parent, const QString &caption, const QString &dir,
                             const QString &filter);
    virtual QStringList openFiles(QWidget *parent, const QString &caption, const QString &dir,
                                  const QString &filter);
    virtual QString saveFile(QWidget *parent, const QString &caption, const QString &dir,
                             const QString &filter);
    virtual QString folder(QWidget *parent, const QString &caption, const QString &dir);
    // An item of `items` (or a typed text when `editable`); nothing on Cancel.
    virtual std::optional<QString> item(QWidget *parent, const QString &title, const QString &label,
                                        const QStringList &items, int current, bool editable);
};

// The asker in use; setAsker(nullptr) restores the one that shows real dialogs.
Asker &asker();
void setAsker(Asker *replacement);

// The barrier around every slot and event handler: a failure is logged under `what` and
// shown in a message box over `parent`; nothing escapes into Qt's event loop.
void reportFailure(QWidget *parent, const QString &what, const QString &detail);

template <class F> void guarded(QWidget *parent, const QString &what, F &&body)
{
    try {
        std::forward<F>(body)();
    } catch (const std::exception &e) {
        reportFailure(parent, what, QString::fromUtf8(e.what()));
    } catch (...) {
        reportFailure(parent, what, QStringLiteral("unknown error"));
    }
}

} // namespace orvane::gui
