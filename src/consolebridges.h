#pragma once

#include "utils/orvbase/orvtbdict.h"
#include "widget/qtipython/consolenamespace.h"

#include <optional>
#include <string>

namespace orvane {

// What the console's bridge functions need of the main window and its project model.
// The main window implements it; tests use a double.
class BridgeHost {
public:
    virtual ~BridgeHost() = default;
    // The project model's item for an info dictionary ("rootitem", "childitem",
    // "itemname"): the workbook of a table item. Throws when it names no workbook.
    virtual OrvTbModel &workbookItem(const ValueDict &info) = 0;
    // The sheet a four-part reference names (the project model's getsheet). Throws.
    virtual OrvArray &sheetOf(const std::string &reference) = 0;
    // The figure of the figure window a figure item records, as the console receives it.
    virtual console::BridgeValue figureOf(const ValueDict &info) = 0;
    // Opens the figure file the console wrote as a new figure item of the current folder;
    // returns the item's name. Throws naming what failed; the project is then unchanged.
    virtual std::string addFigureFile(const std::string &path);
    // A new workbook item holding one sheet built from `data` in the current folder's
    // "Table" part; returns its info.
    virtual ValueDict addnewTablewithdata(frame::Frame data,
                                          const std::optional<std::string> &name) = 0;
    // Opens the workbook item in a sheet window or brings its window forward.
    virtual void createorvtable(const ValueDict &info) = 0;
    // The folder tree's selection: "rootitem" and "childitem" (empty texts when not chosen).
    virtual ValueDict getcurrentTreeSelected() = 0;
    // The item table's first selected row, -1 when none, and the item name of a row.
    virtual int currentRow() = 0;
    virtual std::string viewitemName(int row) = 0;
    // Whether the folder and part of `target` hold an item of that name.
    virtual bool hasItem(const ValueDict &target, const std::string &name) = 0;
    // Whether the item is shown in a sheet window; then adds a sheet through that window's
    // undo stack and shows the window.
    virtual bool isViewed(const ValueDict &info) = 0;
    virtual void addsheetfromIPython(const ValueDict &info, frame::Frame data) = 0;
    // While the item's sheet window runs long work: the sheet that work reads or writes and
    // what the window says it does. None by default: a host without windows runs none.
    struct Busy {
        std::string sheet, work;
    };
    virtual std::optional<Busy> busyWith(const ValueDict &info);
    virtual void updatesavestatus() = 0;
};

// The main window's functions offered in its console: getpj, getfig, addtb, addsheet, addfig,
// and the sheet look-up that sheet windows use when a tab is dropped on them.
class ConsoleBridges {
public:
    explicit ConsoleBridges(BridgeHost &host) : m_host(host) {}

    // getpj: the sheets of a workbook (name -> table) or one sheet's table; none, with
    // "Not a ORV table" printed, for a reference that is no table.
    console::BridgeResult loadtabletoip(const std::string &text);
    // getfig: the figure of a figure item (its figure file, rebuilt in the kernel), or none.
    console::BridgeResult loadfigtoip(const std::string &text);
    void addDataTablefromIpython(const frame::Frame &data,
                                 const std::optional<std::string> &tablename);
    // addsheet: refused, naming the sheet, while long work of the workbook's window runs.
    void addDataSheetfromIpython(const frame::Frame &data,
                                 const std::optional<std::string> &tablename);
    // addfig: a figure the kernel wrote as a figure file (see kernelsupport) becomes a new
    // figure item; anything else is refused in the console without raising.
    console::BridgeResult addfigfromipython(const console::BridgeValue *fig);
    OrvArray &maptosheet(const std::string &sheetsource);

    // The five console names, bound to this object (which must outlive the console).
    void bind(console::ConsoleNamespace &names);

private:
    BridgeHost &m_host;
};

} // namespace orvane
