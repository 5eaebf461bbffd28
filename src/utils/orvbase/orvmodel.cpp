/*
 * Keeps a project of named folders, each holding recordings or spectra, workbooks and figures, and
 * shows one kind of item from one folder as a Qt table. m_rootitem and m_childitem select what is
 * shown, and currentviewupdate() rebuilds m_viewitem and m_checklist from the project. Those two
 * vectors run in parallel, one entry per row, and the row-based operations turn a row into an item
 * name through them before touching the project. Adding, removing and renaming go through the
 * current or a named folder, tell open windows about it, and report the edit with projectchanged.
 * When a whole project is dropped, data still shown by open windows is first detached from the
 * project's files.
 */
#include "utils/orvbase/orvmodel.h"

#include "lib/frame/frame.h"
#include "lib/parallel/threads.h"
#include "utils/orvbase/fitarray.h"
#include "utils/orvbase/mappedfiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaObject>
#include <QVariant>

#include <algorithm>
#include <iostream>
#include <regex>

// Messages of this model can be switched on and off by this category name in Qt's logging rules.
Q_LOGGING_CATEGORY(lcOrvModel, "orvane.utils.orvbase.orvmodel")

namespace orvane {

namespace {

// Ends a begun model reset on every way out.
class ResetGuard {
public:
    // endResetModel is a protected member in Qt, so this class cannot name it itself; the model's
    // own methods hand it in as a member pointer. The caller must have called beginResetModel()
    // just before, since the constructor does not.
    explicit ResetGuard(ORVModel *m, void (ORVModel::*end)()) : m_model(m), m_end(end) {}
    ~ResetGuard() { (m_model->*m_end)(); }
    ResetGuard(const ResetGuard &) = delete;
    ResetGuard &operator=(const ResetGuard &) = delete;

private:
    ORVModel *m_model;
    void (ORVModel::*m_end)();
};

// A null window is skipped, so callers can pass the QPointer of a window that has already been
// destroyed.
void setTitle(QObject *window, const std::string &name)
{
    if (window)
        window->setProperty("windowTitle", QString::fromStdString(name));
}

// Figure windows are told through the OrvFigureWindow interface; any other window receives the
// name as the Qt property "itemname".
void setItemname(QObject *window, const std::string &name)
{
    if (!window)
        return;
    if (auto *fig = dynamic_cast<OrvFigureWindow *>(window))
        fig->setItemname(name);
    else
        window->setProperty("itemname", QString::fromStdString(name));
}

// The direct connection runs the close slot, and whatever its handler does, before this function
// returns. Callers must therefore expect that the project may have changed afterwards.
void closeWindow(QObject *form)
{
    if (form)
        QMetaObject::invokeMethod(form, "close", Qt::DirectConnection);
}

// The long fit arrays of `project` that read from a file.
std::vector<std::weak_ptr<const FitArray>> streamedFits(const OrderedItems<OrvFolder> &project)
{
    // Weak references are collected so that the list itself keeps no array alive: after the
    // project is freed, an expired entry means that nobody shows the array any more.
    std::vector<std::weak_ptr<const FitArray>> out;
    for (const auto &folder : project)
        for (const auto &table : folder.second.Table)
            if (table.second)
                for (const auto &sheet : *table.second)
                    if (sheet.second && sheet.second->fitdata &&
                        sheet.second->fitdata->isStreamed())
                        out.push_back(sheet.second->fitdata);
    return out;
}

// After their project was freed: the fit arrays still alive are shown by a window that stays
// open, and read from copies of their own so that no file of that project is held.
void keepOwnCopies(const std::vector<std::weak_ptr<const FitArray>> &fits)
{
    // lock() also keeps the array alive while it is copied, even if its window closes meanwhile.
    // The try block sits inside the loop so that one array that cannot be copied does not stop the
    // others.
    for (const std::weak_ptr<const FitArray> &weak : fits)
        if (const FitArrayPtr fit = weak.lock()) {
            try {
                fit->keepOwnCopy();
            } catch (const std::exception &e) {
                qCWarning(lcOrvModel)
                    << "a fit table of the closed project still holds its file:" << e.what();
            }
        }
}

// The recordings of `project` that map samples from a file.
std::vector<std::weak_ptr<const OrvSamData>>
mappedRecordings(const OrderedItems<OrvFolder> &project)
{
    // Every recording is taken here, whether it maps a file or not; spectra are passed over. Which
    // samples are really mapped is found out later by keepOwnSamples().
    std::vector<std::weak_ptr<const OrvSamData>> out;
    for (const auto &folder : project)
        for (const auto &item : folder.second.Data)
            if (const auto *rec = std::get_if<OrvSamDataPtr>(&item.second); rec && *rec)
                out.push_back(*rec);
    return out;
}

// After their project was freed: a recording still alive is shown by a window that stays
// open, and its mapped samples move to copies of their own so that no file of that project
// is held. Every mapping of such a file moves, whichever array made it (a window's backup, a
// flat view assembled over its chunks).
void keepOwnSamples(const std::vector<std::weak_ptr<const OrvSamData>> &recordings)
{
    // The files are gathered first, each one once, because several channels and sweeps usually map
    // the same file and moveMappingsOff() works on a file as a whole.
    std::vector<FileId> files;
    for (const std::weak_ptr<const OrvSamData> &weak : recordings)
        if (const auto rec = weak.lock())
            for (const auto &sweep : *rec)
                for (const auto &[name, ch] : sweep.second->channelDict())
                    for (const FileId &f : mappedFiles(ch->data()))
                        if (std::find(files.begin(), files.end(), f) == files.end())
                            files.push_back(f);
    for (const FileId &f : files) {
        try {
            moveMappingsOff(f);
        } catch (const std::exception &e) {
            qCWarning(lcOrvModel) << "a recording of the closed project still maps its file:"
                                  << e.what();
        }
    }
}

// The item must hold a non-null record. The reference points into that record, so it is valid only
// as long as the record lives.
ViewStatus &viewStatusOf(DataItem &item)
{
    if (auto *s = std::get_if<OrvSamDataPtr>(&item))
        return (*s)->viewstatus;
    return std::get<OrvSpeDataPtr>(item)->viewstatus;
}

// Text values are shown as they are; numbers and other values go through str() first.
std::string cellText(const Value &v)
{
    return v.isText() ? v.text() : v.str();
}

// The first sheet in insertion order describes the workbook in the listing. An empty workbook
// throws, so the listing tests for that case beforehand.
const OrvArray &firstSheet(const OrvTbModel &book)
{
    if (book.empty())
        throw std::out_of_range("the workbook holds no sheet");
    return *book.items().front().second;
}

// Throws std::out_of_range when the workbook has no sheet called "result", which is how plain
// workbooks are kept out of the merge and fit functions.
OrvArray &resultSheet(OrvTbModel &book)
{
    return *book.at("result");
}

} // namespace

// Null in two cases: the window was destroyed, which clears the QPointer, or the object does not
// implement OrvFigureWindow. Callers have to test the result.
OrvFigureWindow *FigureItem::window() const
{
    return dynamic_cast<OrvFigureWindow *>(widgetID.data());
}

// Each listed character becomes one underscore, so "a/b:c" turns into "a_b_c". Table names matter
// here because the export functions build file paths from them.
std::string filtername(const std::string &name)
{
    // Static, so that the expression is compiled once and not on every call.
    static const std::regex bad(R"([/:*?"<>|])");
    return std::regex_replace(name, bad, "_");
}

// The version string is kept to be stamped into each workbook this model creates.
ORVModel::ORVModel(std::string version, QObject *parent)
    : QAbstractTableModel(parent), m_version(std::move(version))
{
}

ORVModel::~ORVModel() = default;

// ---- the project ------------------------------------------------------------------------

void ORVModel::projectInit(bool empty)
{
    // Has to come first: it frees the old project while taking care of the data that open windows
    // still show. The copies may be made on another thread.
    setProjectAside(true);
    m_checklist.clear();
    m_unread.clear();
    m_unkept.clear();
    m_nextfolder = GeneItem("Folder");
    m_nextDataItem = GeneItem("Data");
    m_nextTableItem = GeneItem("Table");
    m_nextFigureItem = GeneItem("Figure");
    // With `empty` false the new project starts with one folder under the first generated name;
    // with `empty` true it has none, as when folders are about to be added by other means.
    if (!empty)
        m_project.set(m_nextfolder.next(), OrvFolder{});
    // Without a folder and a kind the rebuild at the end leaves an empty listing.
    m_rootitem.reset();
    m_childitem.reset();
    emitFolderchanged();
    currentviewupdate();
}

void ORVModel::setProjectAside(bool inBackground)
{
    // Both lists must be made before the project is cleared, as the arrays can only be reached
    // through it.
    std::vector<std::weak_ptr<const FitArray>> fits = streamedFits(m_project);
    std::vector<std::weak_ptr<const OrvSamData>> recordings = mappedRecordings(m_project);
    // Drops the project's own references. Whatever is still alive after this line is held by
    // someone else, such as an open window, and only that needs copies of its own.
    m_project = {};
    fits.erase(std::remove_if(fits.begin(), fits.end(),
                              [](const std::weak_ptr<const FitArray> &f) { return f.expired(); }),
               fits.end());
    std::erase_if(recordings, [](const std::weak_ptr<const OrvSamData> &r) { return r.expired(); });
    if (fits.empty() && recordings.empty())
        return;
    // Copying the chunks of a long array, or a long recording's samples, takes a while.
    auto keep = [fits = std::move(fits), recordings = std::move(recordings)] {
        keepOwnCopies(fits);
        keepOwnSamples(recordings);
    };
    // With no thread to be had, here: the copies must be made before the files change.
    if (!inBackground || !parallel::startDetached(keep))
        keep();
}

// Generated names are drawn until one is free, since a folder of that name may already exist, for
// instance one added with addfolderwithname(). The guard ends the reset only after both signals
// were sent.
std::string ORVModel::addfolder()
{
    beginResetModel();
    ResetGuard guard(this, &ORVModel::endResetModel);
    std::string name = m_nextfolder.next();
    while (m_project.contains(name))
        name = m_nextfolder.next();
    m_project.set(name, OrvFolder{});
    emit projectchanged(true);
    emitFolderchanged();
    return name;
}

// Takes the name as given and emits no projectchanged, so the call alone does not mark the project
// as edited.
void ORVModel::addfolderwithname(const std::string &foldername)
{
    m_project.set(foldername, OrvFolder{});
    emitFolderchanged();
}

// Sends the complete list of folder names each time, so receivers replace their list and need not
// work out what changed.
void ORVModel::emitFolderchanged()
{
    QStringList names;
    for (const auto &k : m_project.keys())
        names << QString::fromStdString(k);
    emit folderchanged(names);
}

// ---- the listing ------------------------------------------------------------------------

void ORVModel::initviewfolder()
{
    m_rootitem =
        m_project.empty() ? std::nullopt : std::optional<std::string>(m_project.begin()->first);
    m_childitem.reset();
}

void ORVModel::updateviewfolder(std::optional<std::string> rootitem,
                                std::optional<std::string> childitem)
{
    m_rootitem = std::move(rootitem);
    m_childitem = std::move(childitem);
    currentviewupdate();
}

// The four values fill columns 1 to 4, because column 0 is the check box. The file name, row[3],
// therefore appears in column 4 under "Comments".
ValueList ORVModel::dataRow(const DataItem &item, const std::string &name) const
{
    if (const auto *s = std::get_if<OrvSamDataPtr>(&item))
        return {Value(name), Value((*s)->memusage()), Value(int64_t((*s)->sweepcounts())),
                Value((*s)->filename())};
    const auto &p = std::get<OrvSpeDataPtr>(item);
    return {Value(name), Value(p->memusage()), Value(int64_t(p->sweepcounts())),
            Value(p->filename())};
}

// Rebuilds the rows from the project and thereby drops all check marks. With no kind selected, or
// an unknown one, the table stays empty; with a kind but no current folder, currentFolder() throws
// and the guard still ends the reset.
void ORVModel::currentviewupdate()
{
    m_viewitem.clear();
    m_checklist.clear();
    beginResetModel();
    ResetGuard guard(this, &ORVModel::endResetModel);
    if (!m_childitem)
        return;
    if (*m_childitem == "Data")
        datageneratorformItems();
    else if (*m_childitem == "Table")
        generateTableItems();
    else if (*m_childitem == "Figure")
        generateFigItems();
}

// A row and its check state go in together, once all of the row's values were read.
void ORVModel::appendRow(ValueList row)
{
    m_viewitem.push_back(std::move(row));
    m_checklist.push_back(false);
}

void ORVModel::datageneratorformItems()
{
    for (const auto &[name, item] : currentFolder().Data)
        appendRow(dataRow(item, name));
}

void ORVModel::generateTableItems()
{
    for (const auto &[name, book] : currentFolder().Table) {
        if (book->empty()) {
            appendRow({Value(name), Value(""), Value(0), Value("")}); // no sheet to describe
            continue;
        }
        const OrvArray &sheet = firstSheet(*book);
        // Model and comments come from the attributes of the first sheet, and its number of rows
        // is shown as the number of events.
        appendRow({Value(name), sheet.attrinfo().at("model"),
                   Value(int64_t(sheet.data().rowCount())), sheet.attrinfo().at("comments")});
    }
}

void ORVModel::generateFigItems()
{
    for (const auto &[name, fig] : currentFolder().Figure)
        appendRow({Value(name), Value(fig.figtype)});
}

// The first title is blank for the check box column. The number of titles has to agree with
// columnCount(): five for data and tables, three for figures.
std::vector<std::string> ORVModel::headerinfo() const
{
    if (!m_childitem)
        return {};
    if (*m_childitem == "Data")
        return {"", "Name", "Size", "Sweeps", "Comments"};
    if (*m_childitem == "Table")
        return {"", "Name", "Model", "Events", "Comments"};
    if (*m_childitem == "Figure")
        return {"", "Name", "figType"};
    return {};
}

// Row numbers come out in ascending order; dropcheckedItem() depends on that when it walks them
// backwards.
std::vector<int> ORVModel::checkitemindexs() const
{
    std::vector<int> out;
    for (size_t i = 0; i < m_checklist.size(); ++i)
        if (m_checklist[i])
            out.push_back(int(i));
    return out;
}

// Names follow the order of the listing, which is also the order in which checked items are merged
// and exported.
std::vector<std::string> ORVModel::checkitemnames() const
{
    std::vector<std::string> out;
    for (int i : checkitemindexs())
        out.push_back(m_viewitem[size_t(i)][0].text());
    return out;
}

std::vector<std::string> ORVModel::vieweditemnames() const
{
    std::vector<std::string> out;
    for (const auto &row : m_viewitem)
        out.push_back(row[0].text());
    return out;
}

// Sets or clears every check mark at once. Assigning the size of m_viewitem keeps the two vectors
// equally long.
void ORVModel::headerClick(bool isOn)
{
    beginResetModel();
    m_checklist.assign(m_viewitem.size(), isOn);
    endResetModel();
}

// ---- look-up ----------------------------------------------------------------------------

OrvFolder &ORVModel::currentFolder()
{
    if (!m_rootitem)
        throw std::out_of_range("KeyError: no folder is current");
    return m_project.at(*m_rootitem);
}

DataItem &ORVModel::getDataItem(const std::string &folder, const std::string &name)
{
    return m_project.at(folder).Data.at(name);
}

TableItem &ORVModel::getTableItem(const std::string &folder, const std::string &name)
{
    return m_project.at(folder).Table.at(name);
}

FigureItem &ORVModel::getFigureItem(const std::string &folder, const std::string &name)
{
    return m_project.at(folder).Figure.at(name);
}

// The result points at the item stored in the folder, not at a copy, and must not be used after
// that item is removed. An unknown folder, kind or name throws std::out_of_range.
ORVModel::ItemRef ORVModel::getitem(const ItemLocator &info)
{
    OrvFolder &folder = m_project.at(info.rootitem);
    if (info.childitem == "Data")
        return &folder.Data.at(info.itemname);
    if (info.childitem == "Table")
        return &folder.Table.at(info.itemname);
    if (info.childitem == "Figure")
        return &folder.Figure.at(info.itemname);
    throw std::out_of_range("KeyError: '" + info.childitem + "'");
}

// The row is checked before the selection, so a bad row number is reported as such even when
// nothing is listed.
ORVModel::ItemRef ORVModel::getcurrentitem(int selrow)
{
    const std::string name = rowName(selrow);
    if (!m_rootitem || !m_childitem)
        throw std::out_of_range("KeyError: no folder and kind are listed");
    return getitem({*m_rootitem, *m_childitem, name});
}

// Throws for a row outside the listing, including -1 for no selection. dropitem() and
// dropfitdata() do their own test instead, because for them such a row is simply nothing to do.
std::string ORVModel::rowName(int selrow) const
{
    if (selrow < 0 || size_t(selrow) >= m_viewitem.size())
        throw std::out_of_range("IndexError: row " + std::to_string(selrow) +
                                " is not in the listing");
    return m_viewitem[size_t(selrow)][0].text();
}

// Splits at every comma and keeps empty parts. "A,Table,B,result" gives four parts and finds sheet
// "result" of workbook "B" in folder "A"; a name that itself contains a comma gives more than four
// and is refused.
OrvArrayPtr ORVModel::getsheet(const std::string &sheetsource)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = sheetsource.find(',', start);
        // For the last part `comma` is npos, so the length is far too large and substr() cuts it
        // off at the end of the text.
        parts.push_back(sheetsource.substr(start, comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (parts.size() != 4)
        throw std::invalid_argument("ValueError: a sheet reference has four parts "
                                    "\"folder,kind,item,sheet\", not " +
                                    std::to_string(parts.size()) + ": \"" + sheetsource + "\"");
    OrvFolder &folder = m_project.at(parts[0]);
    if (parts[1] != "Table")
        throw std::out_of_range("KeyError: '" + parts[1] + "' holds no workbooks");
    return folder.Table.at(parts[2])->at(parts[3]);
}

// ---- adding -----------------------------------------------------------------------------

std::string uniqueName(const std::vector<std::string> &taken, std::string name)
{
    auto isTaken = [&](const std::string &n) {
        return std::find(taken.begin(), taken.end(), n) != taken.end();
    };
    for (int i = 0; isTaken(name); ++i)
        name = name + "_" + std::to_string(i);
    return name;
}

// A missing name is generated, a given one is only made unique. The null test covers both kinds of
// record, because the listing and the view status dereference the pointer without asking.
void ORVModel::addDataItem(DataItem newdata, std::optional<std::string> name)
{
    if (std::visit([](const auto &p) { return !p; }, newdata))
        throw std::invalid_argument("addDataItem: no record given");
    std::string final;
    if (!name) {
        final = m_nextDataItem.next();
        OrvFolder &folder = currentFolder();
        while (folder.Data.contains(final))
            final = m_nextDataItem.next();
    } else
        final = uniqueName(currentFolder().Data.keys(), *name);
    currentFolder().Data.set(final, std::move(newdata));
    emit projectchanged(true);
    currentviewupdate();
}

// Returns the name really used, which can differ from the requested one through replaced
// characters or an added suffix. Callers need it to find the workbook again.
std::string ORVModel::addTableItem(TableItem newtable, std::optional<std::string> name)
{
    if (!newtable)
        throw std::invalid_argument("addTableItem: no workbook given");
    std::string final;
    if (!name) {
        final = m_nextTableItem.next();
        OrvFolder &folder = currentFolder();
        while (folder.Table.contains(final))
            final = m_nextTableItem.next();
    } else
        final = uniqueName(currentFolder().Table.keys(), filtername(*name));
    currentFolder().Table.set(final, std::move(newtable));
    emit projectchanged(true);
    currentviewupdate();
    return final;
}

void ORVModel::addFigureItem(FigureItem newfig, std::optional<std::string> name)
{
    std::string final;
    if (!name) {
        final = m_nextFigureItem.next();
        OrvFolder &folder = currentFolder();
        while (folder.Figure.contains(final))
            final = m_nextFigureItem.next();
    } else
        final = uniqueName(currentFolder().Figure.keys(), filtername(*name));
    // Both windows must still exist. This is tested before anything is renamed or stored, so a
    // refused figure leaves folder and windows as they were.
    if (!newfig.formID)
        throw std::out_of_range("KeyError: 'formID'");
    if (!newfig.widgetID)
        throw std::out_of_range("KeyError: 'widgetID'");
    OrvFolder &folder = currentFolder();
    // The windows get the final name, which may carry a suffix the caller did not ask for. It is
    // done before the item is moved into the folder, while `newfig` still holds the pointers.
    setTitle(newfig.formID, final);
    setTitle(newfig.widgetID, final);
    setItemname(newfig.widgetID, final);
    folder.Figure.set(final, std::move(newfig));
    emit projectchanged(true);
    currentviewupdate();
}

ItemLocator ORVModel::addnewTable()
{
    auto book = std::make_shared<OrvTbModel>();
    book->version = m_version;
    book->newtable();
    const std::string name = addTableItem(std::move(book));
    // Reading m_rootitem needs no test here: addTableItem() throws when no folder is current.
    return {*m_rootitem, "Table", name};
}

// Like addnewTable(), but the first sheet is filled with `data`, and `tablename` is cleaned and
// made unique by addTableItem().
ItemLocator ORVModel::addnewTablewithdata(frame::Frame data, std::optional<std::string> tablename)
{
    auto book = std::make_shared<OrvTbModel>();
    book->version = m_version;
    book->newsheetwithdata(std::move(data));
    const std::string name = addTableItem(std::move(book), std::move(tablename));
    return {*m_rootitem, "Table", name};
}

// ---- removing ---------------------------------------------------------------------------

void ORVModel::deletDataItems(const std::string &rootitem, const std::string &childitem,
                              const std::string &item)
{
    // Announced before anything is looked up, as the unsaved mark expects.
    emit projectchanged(true);
    OrvFolder &folder = m_project.at(rootitem);
    if (childitem == "Figure") {
        // The window's close handler normally removes the record first; a record already
        // gone is no error.
        if (FigureItem *fig = folder.Figure.find(item)) {
            // Copied out of the record, because closing the window may remove the record that
            // `fig` points to.
            QPointer<QObject> form = fig->formID;
            try {
                closeWindow(form);
            } catch (...) {
                // If closing throws, the figure's record stays in the project.
                return;
            }
        }
        m_project.at(rootitem).Figure.erase(item);
        return;
    }
    if (childitem == "Data") {
        DataItem &d = folder.Data.at(item);
        ViewStatus &vs = viewStatusOf(d);
        if (vs.viewed)
            closeWindow(vs.formID);
        // The folder is looked up again and not reached through `folder`, since the close handler
        // ran in between and may have changed the project.
        m_project.at(rootitem).Data.erase(item);
    } else if (childitem == "Table") {
        TableItem &t = folder.Table.at(item);
        if (t->viewstatus.viewed)
            closeWindow(t->viewstatus.formID);
        m_project.at(rootitem).Table.erase(item);
    } else
        throw std::out_of_range("KeyError: '" + childitem + "'");
}

// The name is taken from the listing, so `rootitem` and `childitem` must be the folder and kind
// currently shown; otherwise the row would name an item of another list.
void ORVModel::dropitem(const std::string &rootitem, const std::string &childitem, int itemrow)
{
    if (itemrow < 0 || size_t(itemrow) >= m_viewitem.size())
        return; // no current row: nothing to remove
    beginResetModel();
    ResetGuard guard(this, &ORVModel::endResetModel);
    // Copied before the row is erased, as the row is the only place that ties the number to a
    // name.
    const std::string name = m_viewitem[size_t(itemrow)][0].text();
    m_viewitem.erase(m_viewitem.begin() + itemrow);
    m_checklist.erase(m_checklist.begin() + itemrow);
    deletDataItems(rootitem, childitem, name);
    emit projectchanged(true);
}

// Goes from the last row to the first, so that erasing a row never shifts one that is still to
// come.
void ORVModel::dropallitenms(const std::string &rootitem, const std::string &childitem)
{
    for (int row = int(m_viewitem.size()) - 1; row >= 0; --row)
        dropitem(rootitem, childitem, row);
}

void ORVModel::dropcheckedItem(const std::string &rootitem, const std::string &childitem)
{
    std::vector<int> rows = checkitemindexs();
    // Backwards for the same reason: with rows 1 and 3 checked, removing 3 first leaves row 1
    // where it was, while removing 1 first would turn 3 into 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        dropitem(rootitem, childitem, *it);
    emit projectchanged(true);
}

// For callers that know the item by name and not by row; the row vectors are left alone.
void ORVModel::dropitemwithname(const std::string &rootitem, const std::string &childitem,
                                const std::string &itemrname)
{
    beginResetModel();
    ResetGuard guard(this, &ORVModel::endResetModel);
    deletDataItems(rootitem, childitem, itemrname);
    emit projectchanged(true);
}

// Only the fit data of the "result" sheet is reset; the workbook stays in the folder and in the
// listing. Any kind other than "Table" throws, but a row outside the listing is ignored before
// that is tested.
void ORVModel::dropfitdata(const std::string &rootitem, const std::string &childitem, int itemrow)
{
    if (itemrow < 0 || size_t(itemrow) >= m_viewitem.size())
        return;
    if (childitem != "Table")
        throw std::out_of_range("KeyError: fit data live in workbooks, not in '" + childitem + "'");
    beginResetModel();
    ResetGuard guard(this, &ORVModel::endResetModel);
    const std::string name = m_viewitem[size_t(itemrow)][0].text();
    resultSheet(*m_project.at(rootitem).Table.at(name)).resetfitdata();
    emit projectchanged(true);
}

void ORVModel::deletefolder(const std::string &foldername)
{
    // Looked up first so that an unknown folder throws before anything is removed.
    OrvFolder &folder = m_project.at(foldername);
    for (const std::string &n : folder.Data.keys())
        deletDataItems(foldername, "Data", n);
    // Each kind starts from a new look-up because the deletions before it may have closed windows,
    // whose handlers can reach this model.
    for (const std::string &n : m_project.at(foldername).Table.keys())
        deletDataItems(foldername, "Table", n);
    for (const std::string &n : m_project.at(foldername).Figure.keys())
        deletDataItems(foldername, "Figure", n);
    m_project.erase(foldername);
    // Cleared before the signals go out, so that no receiver finds the model still pointing at the
    // folder just erased. initviewfolder() then moves to the first folder left.
    m_rootitem.reset();
    m_childitem.reset();
    emit projectchanged(true);
    emitFolderchanged();
    initviewfolder();
    currentviewupdate();
}

// ---- merging ----------------------------------------------------------------------------

std::pair<bool, bool> ORVModel::checkmergestatus() const
{
    const std::vector<int> rows = checkitemindexs();
    std::vector<std::string> names;
    std::vector<std::string> models;
    for (int r : rows) {
        names.push_back(m_viewitem[size_t(r)][0].text());
        // Value 1 of a row is the model when tables are listed. In another listing it is something
        // else, and the search for a "result" sheet below sorts those rows out.
        models.push_back(cellText(m_viewitem[size_t(r)][1]));
    }
    for (const std::string &m : models)
        if (m != models.front() || m == "customized")
            return {false, false};
    std::vector<std::string> files;
    std::vector<std::pair<double, double>> ranges;
    const OrvFolder &folder = m_project.at(*m_rootitem);
    for (const std::string &n : names) {
        // Only event tables merge: a checked recording, figure or plain workbook (the part on
        // view may be another than Table) cannot.
        const TableItem *book = folder.Table.find(n);
        if (!book || !(*book)->contains("result"))
            return {false, false};
        const OrvArray &sheet = *(*book)->at("result");
        files.push_back(cellText(sheet.attrinfo().at("filename")));
        const Value &range = sheet.attrinfo().at("Range");
        if (!range.isSequence() || range.items().size() < 2)
            throw std::invalid_argument("the result sheet of \"" + n +
                                        "\" has no [start, end] \"Range\"");
        ranges.emplace_back(range.items()[0].toDouble(), range.items()[1].toDouble());
    }
    // Once sorted by start, only neighbours need comparing. [0, 5] and [5, 9] may touch, as 5 < 5
    // is false; [0, 5] and [4, 9] overlap, as 4 < 5, and give {true, false}.
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].first < ranges[i - 1].second)
            return {true, false};
    for (const std::string &f : files)
        if (f != files.front())
            return {true, false};
    return {true, true};
}

void ORVModel::mergeresult(bool mergefitresult)
{
    const std::vector<std::string> names = checkitemnames();
    if (names.empty())
        throw std::invalid_argument("no table is checked");
    OrvFolder &folder = currentFolder();
    // The stacked fit arrays are made whole, 8 bytes a cell: counted before anything is
    // allocated, as a figure counts what it would draw.
    if (mergefitresult) {
        uint64_t cells = 0;
        // The row count is widened to 64 bits before the multiplication, so the product cannot
        // overflow a narrower type. A table of 1000000 rows and 5 columns counts as 5000000 cells,
        // or 40 MB. Tables without fit data add nothing.
        for (const std::string &n : names)
            if (const FitArrayPtr &fit = resultSheet(*folder.Table.at(n)).fitdata)
                cells += uint64_t(fit->rowCount()) * fit->columnCount();
        if (cells > kMostMergedFitCells)
            throw std::invalid_argument(
                "merge with fit data: the fit arrays of the checked tables hold " +
                std::to_string(cells) + " cells; at most " + std::to_string(kMostMergedFitCells) +
                " are merged");
    }
    std::vector<frame::Frame> frames, fits;
    for (const std::string &n : names) {
        const OrvArray &sheet = resultSheet(*folder.Table.at(n));
        frames.push_back(sheet.data());
        // Tables without fit data are passed over, so the stacked fits can cover fewer tables than
        // the stacked events do.
        if (mergefitresult && sheet.fitdata)
            fits.push_back(sheet.fitdata->toFrame());
    }
    frame::ConcatOptions opts;
    opts.ignoreIndex = true;
    frame::Frame stacked = frame::concat(frames, opts);
    // The sampling rate, the model name and the sheet's htinfo are taken from the first checked
    // table; the other tables contribute only rows.
    const OrvArray &first = resultSheet(*folder.Table.at(names.front()));
    const ValueDict &fa = first.attrinfo();
    ValueDict attrs{{"model", Value(cellText(fa.at("model")) + "merged")},
                    {"filename", Value("")},
                    {"Range", Value::list({Value(0), Value(-1)})},
                    {"comments", Value("merged result")},
                    {"fs", fa.at("fs")}};
    auto sheet = std::make_shared<OrvArray>(std::move(stacked), first.htinfo());
    sheet->setAttrinfo(attrs);
    if (mergefitresult && !fits.empty())
        sheet->fitdata = std::make_shared<FitArray>(frame::concat(fits, opts));
    auto book = std::make_shared<OrvTbModel>();
    book->version = m_version;
    // The sheet has to be called "result", as resultSheet() and checkmergestatus() look for it by
    // that name.
    book->addsheet(std::string("result"), sheet);
    const std::string when = QTime::currentTime().toString("HHmmss").toStdString();
    // A merge at 14:05:09 is named "Rofmerged_140509". A second one within the same second still
    // gets its own name, because addTableItem() makes it unique.
    addTableItem(std::move(book), "Rofmerged_" + when);
}

// Joins the checked recordings end to end, in listing order, into one new recording with a single
// sweep. Everything is checked before the first sample is copied, so a refusal changes nothing in
// the project.
void ORVModel::mergedatas()
{
    const std::vector<std::string> names = checkitemnames();
    if (names.empty())
        return;
    OrvFolder &folder = currentFolder();
    std::vector<OrvSamDataPtr> recs;
    for (const std::string &n : names) {
        DataItem &d = folder.Data.at(n);
        auto *s = std::get_if<OrvSamDataPtr>(&d);
        if (!s)
            throw std::runtime_error("\"" + n + "\" is a spectrum, not a recording");
        recs.push_back(*s);
    }
    // Passes only when all recordings have one sweep or all have none; the empty ones are refused
    // in the next loop.
    for (const auto &r : recs)
        if (r->sweepcounts() != recs.front()->sweepcounts() || r->sweepcounts() > 1)
            throw std::runtime_error("not support the data with multi sweeps!");
    std::vector<const OrvDataSweep *> sweeps;
    for (const auto &r : recs) {
        if (r->empty())
            throw std::runtime_error("a checked recording holds no sweep");
        sweeps.push_back(r->items().front().second.get());
    }
    for (const OrvDataSweep *s : sweeps)
        if (s->chcounts() != sweeps.front()->chcounts() || s->fs() != sweeps.front()->fs())
            throw std::runtime_error("data is not the same sampling rate or channels");
    const size_t n = sweeps.front()->chcounts();
    ChannelDict channels;
    for (size_t k = 0; k < n; ++k) {
        ValueDict info;
        std::vector<const SampleArray *> parts;
        size_t total = 0;
        for (const OrvDataSweep *s : sweeps) {
            // Channels are matched by position, not by name: channel k of every recording goes
            // into the new channel k, and only the number of channels and the rate were compared.
            const OrvChannel &ch = *std::next(s->channelDict().begin(), std::ptrdiff_t(k))->second;
            parts.push_back(&ch.data());
            total += ch.size();
            // When recordings disagree on a key, the later one wins. The deep copy keeps the
            // merged channel from sharing nested values with its sources.
            info.update(Value(ch.info()).deepCopy().dict());
        }
        // numpy's concatenate takes the widest element type of the parts.
        SampleType type = SampleType::Float32;
        for (const SampleArray *p : parts)
            if (p->dtype() == SampleType::Float64)
                type = SampleType::Float64;
        // The memory starts out undefined, so the loop below has to write every element; `total`
        // is the sum of the part sizes for exactly that reason.
        SampleArray out = SampleArray::uninitialized(type, total);
        size_t at = 0;
        for (const SampleArray *p : parts) {
            // Source and target can have different element types, so both are resolved by a visit
            // and each sample is converted on assignment. With parts of 3 and 2 samples, the
            // second part lands at positions 3 and 4.
            out.visitMutable([&](auto d) {
                p->visit([&](auto s) {
                    for (size_t i = 0; i < s.size(); ++i)
                        d[at + i] = s[i];
                });
            });
            at += p->size();
        }
        channels.set("ch" + std::to_string(k),
                     std::make_shared<OrvChannel>(std::move(out), std::move(info)));
    }
    auto rec = std::make_shared<OrvSamData>();
    rec->set("sweep0", std::make_shared<OrvDataSweep>(std::move(channels), "sweep0"));
    rec->setFileinfo({{"filename", Value("merged_datas")}, {"createdBy", Value("Orvane")}});
    // `rec` is copied and not moved: the order in which arguments are evaluated is unspecified,
    // and a move could empty it before filename() is called. A second merge is stored as
    // "merged_datas_0".
    addDataItem(rec, rec->filename());
}

// ---- exports ----------------------------------------------------------------------------

void ORVModel::exporeoneTable(const std::string &itemname, const std::string &format,
                              const std::string &folder)
{
    const TableItem &book = m_project.at(*m_rootitem).Table.at(itemname);
    if (format == ".xlsx")
        book->saveexcel(folder + "/" + itemname + format, false);
    else if (format == ".csv")
        book->to_csv(folder + "/" + itemname, false);
    else if (format == ".mat")
        book->to_mat(folder + "/" + itemname + format);
    else if (format == ".orvtb")
        saveorvtable(folder + "/" + itemname + format, *m_rootitem, *m_childitem, itemname);
}

// Returns how many tables were checked. An exception from one table ends the export, and the
// tables after it are not written.
int ORVModel::exportcheckedTable(const std::string &format, const std::string &folder)
{
    for (const std::string &n : checkitemnames())
        exporeoneTable(n, format, folder);
    return int(checkitemnames().size());
}

// An empty "fname" falls back to the item's name, and a slash is added only to a non-empty path:
// "out", no name, ".png" and item "Fig" give "out/Fig.png". An empty path stays empty, which makes
// the result relative to the working directory.
void ORVModel::exportonefig(const std::string &itemname, const ValueDict &parm)
{
    const std::string fname = parm.at("fname").text();
    const std::string base = fname.empty() ? itemname : fname;
    std::string dir = parm.at("path").text();
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    const std::string format = parm.at("format").text();
    const std::string path = dir + base + format;
    const FigureItem &fig = m_project.at(*m_rootitem).Figure.at(itemname);
    OrvFigureWindow *window = fig.window();
    if (!window)
        throw std::runtime_error("the figure \"" + itemname + "\" has no window");
    // The keys "dpi" and "transparent" are read for images only, so a ".orvfig" export does not
    // need them.
    if (format != ".orvfig")
        window->saveImage(path, parm.at("dpi").toDouble(), parm.at("transparent").toBool());
    else
        window->exportorvfig(path);
}

int ORVModel::exportcheckedfig(const ValueDict &parm)
{
    for (const std::string &n : checkitemnames())
        exportonefig(n, parm);
    return int(checkitemnames().size());
}

// ---- Qt item table ----------------------------------------------------------------------

QVariant ORVModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_childitem || role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    const auto titles = headerinfo();
    if (section < 0 || size_t(section) >= titles.size())
        return {};
    // Titles are translated when asked for, with "ORVModel" as the context, while headerinfo()
    // keeps returning the untranslated words.
    return QCoreApplication::translate("ORVModel", titles[size_t(section)].c_str());
}

QVariant ORVModel::data(const QModelIndex &index, int role) const
{
    if (m_viewitem.empty() || !index.isValid() || size_t(index.row()) >= m_viewitem.size())
        return {};
    const int col = index.column();
    const ValueList &row = m_viewitem[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        // Column c shows row[c - 1], because the check box in column 0 has no value of its own. A
        // row with fewer values than columns shows blank cells.
        if (col == 0 || size_t(col - 1) >= row.size())
            return {};
        return QString::fromStdString(cellText(row[size_t(col - 1)]));
    case Qt::CheckStateRole:
        if (col != 0)
            return {};
        return m_checklist[size_t(index.row())] ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}

Qt::ItemFlags ORVModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int col = index.column();
    if (col == 0)
        return base | Qt::ItemIsUserCheckable;
    // Comparing an empty m_childitem with a text gives false, so no separate test is needed when
    // nothing is listed. Views offer editing of names for tables and figures, and of the source
    // file name for data.
    if (col == 1 && (m_childitem == "Table" || m_childitem == "Figure"))
        return base | Qt::ItemIsEditable;
    if (col == 4 && m_childitem == "Data")
        return base | Qt::ItemIsEditable;
    return base;
}

// The new name must be free, which setData() tests beforehand. The item is stored again under the
// new key, and its windows get the new title and item name.
void ORVModel::renameItem(int row, const std::string &newname)
{
    OrvFolder &folder = currentFolder();
    const std::string old = m_viewitem[size_t(row)][0].text();
    const std::string &kind = *m_childitem;
    if (kind == "Data") {
        // This copy of the shared pointer keeps the record alive while its old entry is erased.
        DataItem item = folder.Data.at(old);
        folder.Data.erase(old);
        folder.Data.set(newname, item);
        m_viewitem[size_t(row)][0] = Value(newname);
        ViewStatus &vs = viewStatusOf(item);
        if (vs.viewed) {
            setTitle(vs.widgetID, newname);
            setItemname(vs.widgetID, newname);
            setTitle(vs.formID, newname);
        }
    } else if (kind == "Table") {
        TableItem item = folder.Table.at(old);
        folder.Table.erase(old);
        folder.Table.set(newname, item);
        m_viewitem[size_t(row)][0] = Value(newname);
        if (item->viewstatus.viewed) {
            setTitle(item->viewstatus.widgetID, newname);
            setItemname(item->viewstatus.widgetID, newname);
            setTitle(item->viewstatus.formID, newname);
        }
    } else {
        FigureItem item = folder.Figure.at(old);
        folder.Figure.erase(old);
        folder.Figure.set(newname, item);
        m_viewitem[size_t(row)][0] = Value(newname);
        // Figures have no viewed test here: both setters skip a window that no longer exists.
        setTitle(item.widgetID, newname);
        setItemname(item.widgetID, newname);
        setTitle(item.formID, newname);
    }
}

bool ORVModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || size_t(index.row()) >= m_viewitem.size())
        return false;
    const int row = index.row();
    const int col = index.column();
    try {
        if (col == 1) {
            if (!m_childitem || !m_rootitem)
                return false;
            const std::string newname = value.toString().toStdString();
            const OrvFolder &folder = currentFolder();
            const bool taken = *m_childitem == "Data"    ? folder.Data.contains(newname)
                               : *m_childitem == "Table" ? folder.Table.contains(newname)
                                                         : folder.Figure.contains(newname);
            // The item's present name counts as taken too, so confirming an edit without a change
            // returns false and does not mark the project as edited.
            if (taken || !value.isValid() || value.isNull() || newname.empty() ||
                role != Qt::EditRole)
                return false;
            {
                // The inner block ends the reset before projectchanged is sent, so receivers find
                // a model that can be read again.
                beginResetModel();
                ResetGuard guard(this, &ORVModel::endResetModel);
                renameItem(row, newname);
                currentviewupdate();
            }
            emit projectchanged(true);
            return true;
        }
        if (col == 0) {
            if (role != Qt::CheckStateRole)
                return false;
            beginResetModel();
            // Anything but unchecked counts as checked, including a partially checked state.
            m_checklist[size_t(row)] = value.toInt() != Qt::Unchecked;
            endResetModel();
            return true;
        }
        if (col == 4 && role == Qt::EditRole && m_childitem == "Data") {
            // The "Comments" cell shows the source file name; an edit replaces it.
            beginResetModel();
            ResetGuard guard(this, &ORVModel::endResetModel);
            const std::string text = value.toString().toStdString();
            DataItem &item = currentFolder().Data.at(m_viewitem[size_t(row)][0].text());
            ValueDict info{{"filename", Value(text)}};
            // Only the stored "filename" entry is replaced; no file on disk is renamed.
            std::visit([&](auto &p) { p->setFileinfo(info); }, item);
            m_viewitem[size_t(row)][3] = Value(text);
            emit projectchanged(true);
            currentviewupdate();
            return true;
        }
    } catch (const std::exception &e) {
        // Qt calls setData() from its event handling, which exceptions must not pass through. A
        // failure is therefore logged and reported as a refused edit.
        qCWarning(lcOrvModel) << "editing the item table failed:" << e.what();
    }
    return false;
}

int ORVModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : int(m_viewitem.size());
}

int ORVModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_childitem == "Figure" ? 3 : 5;
}

// Takes over the project that `other` has loaded, together with its name counters, so that newly
// generated names continue from there.
void ORVModel::takeProject(ORVModel &other)
{
    beginResetModel();
    // The project replaced goes to `other`, to be freed where that lives (a loading worker):
    // freeing a long recording's memory takes a while.
    std::swap(m_project, other.m_project);
    m_nextfolder = other.m_nextfolder;
    m_nextDataItem = other.m_nextDataItem;
    m_nextTableItem = other.m_nextTableItem;
    m_nextFigureItem = other.m_nextFigureItem;
    // The old rows name items of the project just handed over, so they must be gone before the
    // reset ends and views read the model again.
    m_viewitem.clear();
    m_checklist.clear();
    endResetModel();
    emitFolderchanged();
    initviewfolder();
    currentviewupdate();
}

} // namespace orvane
