#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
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
    // A whole number from `minimum` to `maximum`, `value` preset; nothing on Cancel.
    virtual std::optional<int> integer(QWidget *parent, const QString &title, const QString &label,
                                       int value, int minimum, int maximum);
    // Opens a web page in the system's browser; false when none could be started.
    virtual bool openUrl(QWidget *parent, const QUrl &url);
};

// The asker in use; setAsker(nullptr) restores the one that shows real dialogs.
Asker &asker();
void setAsker(Asker *replacement);

// A failure is logged under `what` and shown in a message box over `parent`. Off the GUI
// thread the message waits for the GUI thread and has no parent.
void reportFailure(QWidget *parent, const QString &what, const QString &detail);

// Bad input refused by a slot that threw std::invalid_argument naming the field: shown in a
// box titled "Refused" that reads "<what> refused:", and not counted as a failure.
void reportRefusal(QWidget *parent, const QString &what, const QString &detail);

// The sentence a recording's reader gives for a file changed on disk, in the user's language
// and with what to do; the file's name stays as it is. Another text is kept.
QString changedFileText(const QString &detail);

// Any other exception a slot threw: a failure, but for samples of a file changed on disk since
// it was opened, which the user is told about in their language as a refusal.
void reportCaught(QWidget *parent, const QString &what, const std::exception &e);
// Failures reported so far, and a hook called with each failure and refusal before it is
// shown (watchers of the barrier count them). Null removes it.
int reportedFailures();
void setFailureHook(
    std::function<void(const QString &what, const QString &detail, bool refusal)> hook);

// The widget a failure of a slot of `context` is shown over: `context` itself or its nearest
// widget ancestor; none for an object outside the windows.
QWidget *failureParent(const QObject *context);

// The barrier around every slot and event handler: what `body` throws is reported (see
// reportFailure) and goes no further, so nothing escapes into Qt's event loop. False when
// `body` failed.
template <class F> bool guarded(QWidget *parent, const QString &what, F &&body)
{
    try {
        std::forward<F>(body)();
        return true;
    } catch (const std::invalid_argument &e) {
        reportRefusal(parent, what, QString::fromUtf8(e.what()));
    } catch (const std::exception &e) {
        reportCaught(parent, what, e);
    } catch (...) {
        reportFailure(parent, what, QStringLiteral("unknown error"));
    }
    return false;
}

namespace detail {

template <class F, class Args, std::size_t... I>
constexpr bool takesLeading(std::index_sequence<I...>)
{
    return std::is_invocable_v<F &, std::tuple_element_t<I, Args>...>;
}

template <class F, class Args, std::size_t... I>
void callWith(F &fn, Args &args, std::index_sequence<I...>)
{
    std::invoke(fn, std::get<I>(args)...);
}

// Calls `fn` with as many leading signal arguments as it takes, as connect() does.
template <std::size_t N, class F, class Args> void callLeading(F &fn, Args &args)
{
    if constexpr (takesLeading<F, Args>(std::make_index_sequence<N>{})) {
        callWith(fn, args, std::make_index_sequence<N>{});
    } else if constexpr (N == 0) {
        static_assert(N != 0, "connectGuarded: the function cannot take the signal's arguments");
    } else {
        callLeading<N - 1>(fn, args);
    }
}

} // namespace detail

// connect() with `fn` inside the barrier, so that nothing it throws crosses the emit (which
// Qt leaves undefined). As with connect(), `fn` may take fewer arguments than the signal
// gives, and is not called once `context` is destroyed; a failure is reported under `what`
// over failureParent(context).
template <class Sender, class Signal, class F>
QMetaObject::Connection connectGuarded(const Sender *sender, Signal signal, const QObject *context,
                                       const QString &what, F fn,
                                       Qt::ConnectionType type = Qt::AutoConnection)
{
    // A function of no arguments gets a wrapper of none: Qt then binds no signal argument,
    // and the private tag some signals carry (QThread::finished) is passed as a null pointer.
    if constexpr (std::is_invocable_v<F &>) {
        return QObject::connect(
            sender, signal, context,
            [context, what, fn = std::move(fn)]() mutable -> void {
                guarded(failureParent(context), what, [&] { fn(); });
            },
            type);
    } else {
        return QObject::connect(
            sender, signal, context,
            [context, what, fn = std::move(fn)](auto &&...args) mutable -> void {
                guarded(failureParent(context), what, [&] {
                    auto all = std::forward_as_tuple(args...);
                    detail::callLeading<sizeof...(args)>(fn, all);
                });
            },
            type);
    }
}

} // namespace orvane::gui
