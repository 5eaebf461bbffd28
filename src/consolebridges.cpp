/*
 * Gives console code functions that fetch tables and figures from the project and send data back
 * into it. bind() registers them; each one checks its arguments through the helpers, then works
 * through m_host, which owns the workbooks, the tree selection and the save status. Tables are
 * fetched as copies, so console edits do not touch the project. Bad arguments throw, while a few
 * refusals come back as a message to print.
 */
#include "consolebridges.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcConsoleBridges, "orvane.orvanegui.consolebridges")

namespace orvane {

using console::BridgeCall;
using console::BridgeResult;
using console::BridgeValue;

namespace {

// The result always has at least one part: "" gives one empty part, and "a,,b" gives "a", "" and
// "b". Blanks are kept and there is no escape, so a comma inside a name splits it.
std::vector<std::string> splitReference(const std::string &text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? comma : comma - start));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

ValueDict itemInfo(const std::vector<std::string> &parts)
{
    if (parts.size() < 3)
        throw std::runtime_error("a reference names folder, part and item, separated by \",\"");
    ValueDict info;
    info.set("rootitem", parts[0]);
    info.set("childitem", parts[1]);
    info.set("itemname", parts[2]);
    return info;
}

// The returned reference points into the call's own argument, so it must not be kept beyond the
// call. An absent argument and one of another type give the same error.
const std::string &textArg(const BridgeCall &call, size_t index, const std::string &name)
{
    const BridgeValue *v = call.arg(index, name);
    const Value *text = v ? std::get_if<Value>(v) : nullptr;
    if (!text || !text->isText())
        throw std::runtime_error(name + " must be a text");
    return text->text();
}

const frame::Frame &frameArg(const BridgeCall &call, size_t index, const std::string &name)
{
    const BridgeValue *v = call.arg(index, name);
    const frame::Frame *f = v ? std::get_if<frame::Frame>(v) : nullptr;
    if (!f)
        throw std::runtime_error(name + " must be a DataFrame, or a dict of columns or a "
                                        "two-dimensional array to build one from");
    return *f;
}

std::optional<std::string> optionalText(const BridgeCall &call, size_t index,
                                        const std::string &name)
{
    const BridgeValue *v = call.arg(index, name);
    if (!v)
        return std::nullopt;
    // An explicit None counts the same as an argument left out, but an empty text is passed on as
    // a name.
    const Value *text = std::get_if<Value>(v);
    if (text && text->isNone())
        return std::nullopt;
    if (!text || !text->isText())
        throw std::runtime_error(name + " must be a text");
    return text->text();
}

} // namespace

BridgeResult ConsoleBridges::loadtabletoip(const std::string &text)
{
    const std::vector<std::string> parts = splitReference(text);
    // A reference to something else is answered with a message, not an exception. "F,Table" passes
    // this test but then fails in itemInfo(), which needs three parts.
    if (parts.size() < 2 || parts[1] != "Table")
        return {Value(), "Not a ORV table"};
    OrvTbModel &workbook = m_host.workbookItem(itemInfo(parts));
    // Exactly four parts name one sheet: "F,Table,Book,Sheet1" gives that sheet alone, while
    // "F,Table,Book" gives the whole workbook.
    if (parts.size() == 4)
        return {workbook.at(parts[3])->data().copy(), {}};
    // The workbook crosses as its sheets by name: the console holds copies of the tables.
    console::NamedFrames sheets;
    for (const std::string &name : workbook.datalist())
        sheets.emplace_back(name, workbook.at(name)->data().copy());
    return {sheets, {}};
}

BridgeResult ConsoleBridges::loadfigtoip(const std::string &text)
{
    const std::vector<std::string> parts = splitReference(text);
    if (parts.size() < 2 || parts[1] != "Figure")
        return {};
    // The figure crosses as its figure file, which the kernel rebuilds and removes.
    return {m_host.figureOf(itemInfo(parts)), {}};
}

void ConsoleBridges::addDataTablefromIpython(const frame::Frame &data,
                                             const std::optional<std::string> &tablename)
{
    // The host fills in the name and place of the new table, and createorvtable() needs that
    // returned info, so the order is fixed.
    ValueDict info = m_host.addnewTablewithdata(data.copy(), tablename);
    m_host.createorvtable(info);
    m_host.updatesavestatus();
}

void ConsoleBridges::addDataSheetfromIpython(const frame::Frame &data,
                                             const std::optional<std::string> &tablename)
{
    // Starts from the selected tree item; the branches below only settle which table in that place
    // is meant. No name means the table in the current row, a known name means that table, and an
    // unknown name makes a new table just as addtb does.
    ValueDict target = m_host.getcurrentTreeSelected();
    const int row = m_host.currentRow();
    if (!tablename) {
        // With no row selected the call logs an error and ends normally, so the console code that
        // called it carries on.
        if (row == -1) {
            qCCritical(lcConsoleBridges) << "please set the tablename or select a exist table";
            return;
        }
        target.set("itemname", m_host.viewitemName(row));
    } else if (m_host.hasItem(target, *tablename)) {
        target.set("itemname", *tablename);
    } else {
        ValueDict info = m_host.addnewTablewithdata(data.copy(), tablename);
        m_host.createorvtable(info);
        m_host.updatesavestatus();
        return;
    }
    // Refused, not waited for: the call runs inside the long work's own event loop, which
    // cannot return before the call does.
    if (const auto busy = m_host.busyWith(target))
        throw std::runtime_error("addsheet: the sheet \"" + busy->sheet + "\" of the table \"" +
                                 target.at("itemname").text() + "\" is busy (" + busy->work +
                                 "); run this again once that has ended");
    OrvTbModel &workbook = m_host.workbookItem(target);
    // A table on view takes the sheet through the host. Otherwise the workbook takes a copy
    // directly, and createorvtable() is called only after that has worked.
    if (m_host.isViewed(target)) {
        m_host.addsheetfromIPython(target, data);
    } else {
        NameResult added = workbook.newsheetwithdata(data.copy());
        if (!added.ok)
            throw std::runtime_error("the workbook could not take the data as a new sheet");
        m_host.createorvtable(target);
    }
    m_host.updatesavestatus();
}

// The plain answer for a host without long-running work: nothing is busy, so addsheet is not
// refused.
std::optional<BridgeHost::Busy> BridgeHost::busyWith(const ValueDict &)
{
    return std::nullopt;
}

std::string BridgeHost::addFigureFile(const std::string &)
{
    throw std::runtime_error("addfig: this window takes no figures");
}

BridgeResult ConsoleBridges::addfigfromipython(const BridgeValue *fig)
{
    const Value *v = fig ? std::get_if<Value>(fig) : nullptr;
    // A figure arrives as a dictionary whose "__orvfig__" entry is the path of a figure file;
    // whatever lacks it gets the message below.
    const Value *path = v && v->isDict() ? v->dict().find("__orvfig__") : nullptr;
    if (!path || !path->isText())
        return {Value(), "addfig: a figure cannot be handed from the console unless it is a "
                         "matplotlib figure; save other plots as an image or send their data "
                         "with addtb and plot that sheet"};
    // If the host throws here, the save status stays as it was, since it is updated only after the
    // figure is in.
    const std::string name = m_host.addFigureFile(path->text());
    m_host.updatesavestatus();
    std::string printed = "addfig: added the figure " + name;
    // The optional notes list what was lost on the way: the notes "legend" and "inset" add ";
    // these parts could not cross:" and then each on its own indented line. An empty list adds
    // nothing.
    if (const Value *notes = v->dict().find("notes"); notes && notes->isSequence()) {
        std::string left;
        for (const Value &n : notes->items())
            left += "\n  " + (n.isText() ? n.text() : n.repr());
        if (!left.empty())
            printed += "; these parts could not cross:" + left;
    }
    return {Value(name), printed};
}

// Returns the host's own sheet by reference, not a copy as loadtabletoip() does, so changes made
// through it reach the project.
OrvArray &ConsoleBridges::maptosheet(const std::string &sheetsource)
{
    return m_host.sheetOf(sheetsource);
}

// The registered functions capture `this`, so this object must outlive their use in the namespace.
void ConsoleBridges::bind(console::ConsoleNamespace &names)
{
    names.setFunction("getpj", [this](const BridgeCall &call) {
        return loadtabletoip(textArg(call, 0, "text"));
    });
    names.setFunction(
        "getfig", [this](const BridgeCall &call) { return loadfigtoip(textArg(call, 0, "text")); });
    names.setFunction("addtb", [this](const BridgeCall &call) {
        addDataTablefromIpython(frameArg(call, 0, "data"), optionalText(call, 1, "tablename"));
        return BridgeResult{};
    });
    names.setFunction("addsheet", [this](const BridgeCall &call) {
        addDataSheetfromIpython(frameArg(call, 0, "data"), optionalText(call, 1, "tablename"));
        return BridgeResult{};
    });
    // The argument goes on unchecked, even when absent, because addfigfromipython() answers a
    // wrong one with its own advice on what to do instead.
    names.setFunction(
        "addfig", [this](const BridgeCall &call) { return addfigfromipython(call.arg(0, "fig")); });
}

} // namespace orvane
