/*
 * Turns one JSON request from the console into a call of a registered host function and turns the
 * outcome back into JSON. A request holds a name, args and kwargs: decode prepares each argument,
 * the namespace entry's function runs, and encode and reply build the answer text. Table and
 * figure arguments arrive as marked dicts naming a file, which is why runtimeDir goes along with
 * them.
 */
#include "widget/qtipython/consolebridge.h"

#include "lib/value/json.h"
#include "widget/qtipython/kernelsupport.h"

#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcBridge, "orvane.widget.qtipython.consolebridge")

namespace orvane::console {

namespace {

// Only the outermost dict is looked at: a marker nested in a list or in another dict stays plain
// data, as does a marker whose value is not text.
BridgeValue decode(const Value &v, const QString &runtimeDir)
{
    if (v.isDict()) {
        if (const Value *path = v.dict().find("__frame__"); path && path->isText())
            return takeFrameFile(QString::fromStdString(path->text()), runtimeDir);
        if (const Value *path = v.dict().find("__orvfig__"); path && path->isText()) {
            ValueDict checked = v.dict();
            checked.set(
                "__orvfig__",
                checkFigureFile(QString::fromStdString(path->text()), runtimeDir).toStdString());
            return Value(std::move(checked));
        }
    }
    return v;
}

Value encode(const BridgeValue &v, const QString &runtimeDir)
{
    if (const Value *plain = std::get_if<Value>(&v))
        return valueTransfer(*plain, runtimeDir);
    if (const frame::Frame *f = std::get_if<frame::Frame>(&v))
        return frameTransfer(*f, runtimeDir);
    // Named tables are what remains by now; a type added to BridgeValue needs its own branch
    // above.
    return framesTransfer(std::get<NamedFrames>(v), runtimeDir);
}

QString reply(bool ok, Value value, const std::string &error, const std::string &printed)
{
    ValueDict d;
    d.set("ok", ok);
    if (ok)
        d.set("value", std::move(value));
    else
        d.set("error", error);
    if (!printed.empty())
        d.set("printed", printed);
    return QString::fromStdString(toJson(Value(std::move(d))));
}

} // namespace

QString serveBridgeRequest(const ConsoleNamespace &names, const QString &request,
                           const QString &runtimeDir)
{
    // Declared outside the try so that the log line can name the function; it stays empty if the
    // request fails before its name is read.
    std::string name;
    try {
        const Value req = fromJson(request.toStdString());
        if (!req.isDict())
            throw std::runtime_error("a bridge request that is not an object");
        name = req.dict().at("name").text();
        const ConsoleNamespace::Entry *entry = names.find(name);
        if (!entry || entry->kind != ConsoleNamespace::Entry::Kind::Function)
            throw std::runtime_error(name + " is not a function of the workbench");
        BridgeCall call;
        for (const Value &a : req.dict().at("args").items())
            call.args.push_back(decode(a, runtimeDir));
        for (const auto &[k, a] : req.dict().at("kwargs").dict())
            call.kwargs.emplace_back(k, decode(a, runtimeDir));
        BridgeResult result = entry->function(call);
        return reply(true, encode(result.value, runtimeDir), {}, result.printed);
    } catch (const std::exception &e) {
        qCWarning(lcBridge).noquote() << QString::fromStdString(name) << "failed:" << e.what();
        return reply(false, Value(), e.what(), {});
    }
}

} // namespace orvane::console
