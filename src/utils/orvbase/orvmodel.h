#pragma once

#include "lib/value/value.h"
#include "utils/orvbase/orvdata.h"
#include "utils/orvbase/orvspe.h"
#include "utils/orvbase/orvtbdict.h"

#include <QAbstractTableModel>
#include <QLoggingCategory>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcOrvModel)

struct zip;

namespace orvane {

namespace h5 {
class HDFStore;
class Group;
class File;
} // namespace h5

// What the project needs of a figure window (the editable and the statistical one alike).
// Figure windows are widgets implementing this beside QObject; the model reaches them through
// the record's "widgetID".
class OrvFigureWindow {
public:
    virtual ~OrvFigureWindow() = default;
    virtual void setItemname(const std::string &name) = 0;
    virtual std::string figtype() const = 0;
    // What writes the figure, as it stands now, into a figure group at `figgroupPath` of an
    // open store later, on any thread: the figure's data and settings are taken now (cheaply:
    // its long data shared, never copied) and nothing the figure does next reaches them. The
    // writer throws on failure. GUI thread.
    using Writer = std::function<void(h5::HDFStore &hf, h5::Group &figgroup)>;
    virtual Writer storedFigure(const std::string &figgroupPath) = 0;
    // Writes the whole figure into `figgroup` of the open store now; throws on failure.
    void getsavefigIO(h5::HDFStore &hf, h5::Group &figgroup);
    // Writes a single-figure file at `fname` (asking for one when empty); the file written,
    // empty when the user cancelled.
    virtual std::string exportorvfig(const std::string &fname) = 0;
    // Saves the drawing as an image; the type follows the extension. Throws on failure, and
    // ExportCancelled when the user stopped it (nothing written, an existing file kept).
    virtual void saveImage(const std::string &path, double dpi, bool transparent) = 0;
};

// An export the user cancelled: not a failure to report.
class ExportCancelled : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A "Figure" item: the document-area sub-window, the figure window and its kind.
struct FigureItem {
    QPointer<QObject> formID;
    QPointer<QObject> widgetID;
    std::string figtype;
    std::string figDM = "2D";
    bool viewed = true;
    OrvFigureWindow *window() const;
};

using DataItem = std::variant<OrvSamDataPtr, OrvSpeDataPtr>;
using TableItem = std::shared_ptr<OrvTbModel>;

// An ordered name -> item map with removal, as a part of a folder keeps its items.
template <class T> class OrderedItems {
public:
    using Entry = std::pair<std::string, T>;
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    T *find(std::string_view key)
    {
        for (auto &e : m_entries)
            if (e.first == key)
                return &e.second;
        return nullptr;
    }
    const T *find(std::string_view key) const
    {
        return const_cast<OrderedItems *>(this)->find(key);
    }
    // Throws std::out_of_range "KeyError: 'key'".
    T &at(std::string_view key)
    {
        if (T *p = find(key))
            return *p;
        throw std::out_of_range("KeyError: '" + std::string(key) + "'");
    }
    const T &at(std::string_view key) const { return const_cast<OrderedItems *>(this)->at(key); }
    void set(std::string key, T value)
    {
        if (T *p = find(key))
            *p = std::move(value);
        else
            m_entries.emplace_back(std::move(key), std::move(value));
    }
    bool erase(std::string_view key)
    {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->first == key) {
                m_entries.erase(it);
                return true;
            }
        return false;
    }
    std::vector<std::string> keys() const
    {
        std::vector<std::string> out;
        for (const auto &e : m_entries)
            out.push_back(e.first);
        return out;
    }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }
    auto begin() { return m_entries.begin(); }
    auto end() { return m_entries.end(); }

private:
    std::vector<Entry> m_entries;
};

// A recording, workbook or figure whose group the project file held but the project could not
// read: its group is kept, as it was, in a file of the model's own, and a save writes it back
// into the container beside the folder's items.
class KeptFile;
struct KeptGroup {
    std::string part; // "Data", "Table" or "Figure"
    std::string name; // as the container lists it
    std::string link; // its group's name in the container
    std::shared_ptr<KeptFile> file;
    std::string at; // its group's path in that file
};

// One project folder: its three parts in their fixed order.
struct OrvFolder {
    OrderedItems<DataItem> Data;
    OrderedItems<TableItem> Table;
    OrderedItems<FigureItem> Figure;
    std::vector<KeptGroup> kept;
};

// Item locator {"rootitem", "childitem", "itemname"}.
struct ItemLocator {
    std::string rootitem;
    std::string childitem;
    std::string itemname;
};

// The project as it stood when a save began, for a worker to write while the project goes on
// changing: the folders in order, each recording, spectrum and workbook copied down to its
// sample arrays and columns (which the copies share until either side writes them), and each
// figure's writer holding the figure's data and settings as they stood. Taken on the GUI
// thread without touching the disk; never changed afterwards, so any thread may read it.
struct ProjectSnapshot {
    struct Folder {
        std::string name;
        OrderedItems<DataItem> Data;
        OrderedItems<TableItem> Table;
        // Each figure by name with its writer (OrvFigureWindow::storedFigure), or why the
        // folder's figures cannot be written.
        std::vector<std::pair<std::string, OrvFigureWindow::Writer>> figures;
        std::string figureError;
        // What the load could not read, written back as it was.
        std::vector<KeptGroup> kept;
    };
    std::string version;
    std::string developer;
    std::vector<Folder> folders;
};

// (success, report text) of a project save.
struct SaveReport {
    bool ok = true;
    std::string report;
};

// Replaces / : * ? " < > | by "_".
std::string filtername(const std::string &name);

// `name`, or the first of "<name>_0", "<name>_0_1", ... that `taken` does not hold.
std::string uniqueName(const std::vector<std::string> &taken, std::string name);

// The project: ordered folders of data, table and figure items, served as the item table of
// the workspace (one part of one folder at a time, a check box per row), and its files.
//
// Operations report failures by throwing (std::out_of_range for a missing folder, part or
// item; std::runtime_error and h5::Error for file faults) and leave the project as it was
// except where noted. Main thread only.
class ORVModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ORVModel(std::string version, QObject *parent = nullptr);
    ~ORVModel() override;

    // --- the project
    const std::string &version() const { return m_version; }
    OrderedItems<OrvFolder> &project() { return m_project; }
    const OrderedItems<OrvFolder> &project() const { return m_project; }
    // Folder name -> empty parts, in project order.
    std::vector<std::string> currentfoldertree() const { return m_project.keys(); }

    void projectInit(bool empty = false);
    // (name) of the new folder, appended after the others.
    std::string addfolder();
    // A new empty folder; an existing name is emptied in its place.
    void addfolderwithname(const std::string &foldername);

    // --- the listing (current folder and part)
    std::optional<std::string> rootitem() const { return m_rootitem; }
    std::optional<std::string> childitem() const { return m_childitem; }
    // {"rootitem", "childitem"}: the listed folder and part, none where unset.
    ValueDict currentitem() const
    {
        return ValueDict{{"rootitem", m_rootitem ? Value(*m_rootitem) : Value()},
                         {"childitem", m_childitem ? Value(*m_childitem) : Value()}};
    }
    // The name counters: each name drawn is used up.
    GeneItem &nextfolder() { return m_nextfolder; }
    GeneItem &nextDataItem() { return m_nextDataItem; }
    GeneItem &nextTableItem() { return m_nextTableItem; }
    GeneItem &nextFigureItem() { return m_nextFigureItem; }
    void initviewfolder();
    void updateviewfolder(std::optional<std::string> rootitem,
                          std::optional<std::string> childitem);
    void currentviewupdate();
    const std::vector<ValueList> &viewitem() const { return m_viewitem; }
    const std::vector<bool> &checklist() const { return m_checklist; }
    std::vector<std::string> headerinfo() const;
    std::vector<int> checkitemindexs() const;
    std::vector<std::string> checkitemnames() const;
    std::vector<std::string> vieweditemnames() const;

    // --- look-up
    DataItem &getDataItem(const std::string &folder, const std::string &name);
    TableItem &getTableItem(const std::string &folder, const std::string &name);
    FigureItem &getFigureItem(const std::string &folder, const std::string &name);
    // A stored item of any kind, in place: changing it changes the project.
    using ItemRef = std::variant<DataItem *, TableItem *, FigureItem *>;
    // By folder, kind ("Data", "Table" or "Figure") and name; std::out_of_range for any of
    // them missing.
    ItemRef getitem(const ItemLocator &info);
    // The item that row `selrow` of the listing shows; std::out_of_range for a row outside
    // the listing or with no folder and kind listed.
    ItemRef getcurrentitem(int selrow);
    // The item of a row of the listing; std::out_of_range for a row outside it.
    std::string rowName(int selrow) const;
    // "folder,kind,item,sheet"; std::invalid_argument unless exactly four parts.
    OrvArrayPtr getsheet(const std::string &sheetsource);

    // --- adding (to the current folder; names made unique within the part)
    void addDataItem(DataItem newdata, std::optional<std::string> name = {});
    std::string addTableItem(TableItem newtable, std::optional<std::string> name = {});
    void addFigureItem(FigureItem newfig, std::optional<std::string> name = {});
    ItemLocator addnewTable();
    ItemLocator addnewTablewithdata(frame::Frame data, std::optional<std::string> tablename = {});

    // --- removing
    void deletDataItems(const std::string &rootitem, const std::string &childitem,
                        const std::string &item);
    void dropitem(const std::string &rootitem, const std::string &childitem, int itemrow);
    void dropallitenms(const std::string &rootitem, const std::string &childitem);
    void dropcheckedItem(const std::string &rootitem, const std::string &childitem);
    void dropitemwithname(const std::string &rootitem, const std::string &childitem,
                          const std::string &itemrname);
    void dropfitdata(const std::string &rootitem, const std::string &childitem, int itemrow);
    void deletefolder(const std::string &foldername);

    // --- merging the checked rows
    std::pair<bool, bool> checkmergestatus() const;
    // Cells of fit data a merge stacks at most (whole float64 columns: 1 GiB).
    static constexpr uint64_t kMostMergedFitCells = uint64_t(1) << 27;
    void mergeresult(bool mergefitresult = false);
    // Throws std::runtime_error with the user-facing refusal text.
    void mergedatas();
    void checkdatamergestatus() const {}

    // --- exports of the checked rows
    int exportcheckedTable(const std::string &format, const std::string &folder);
    void exporeoneTable(const std::string &itemname, const std::string &format,
                        const std::string &folder);
    // Each checked figure in turn; one the user cancels (ExportCancelled) ends the rest.
    int exportcheckedfig(const ValueDict &parm);
    void exportonefig(const std::string &itemname, const ValueDict &parm);

    // --- containers (each written beside its target and renamed over it when complete)
    std::string savedatafolder(const std::string &file_obj, const std::string &rootitem) const;
    void loaddatafolder(const std::string &fileobj);
    // `mapFrom`, `mapBase`: the file and offset of the container, whose plain arrays are
    // mapped instead of read.
    void loadsampdataitem(const h5::Group &root, const std::string &key,
                          const std::string &mapFrom = {}, uint64_t mapBase = 0);
    void loadspedataitem(const h5::Group &root, const std::string &key);
    void saveonetablefolder(const std::string &fileobj, const std::string &rootitem) const;
    void loadtablefolder(const std::string &fileobj);
    void saveorvtable(const std::string &fileobj, const std::string &rootitem,
                      const std::string &childitem, const std::string &itemrname) const;
    void saveonefigfolderv2(const std::string &file_obj, const std::string &rootitem) const;
    // The older figure container of `rootitem`: a ZIP archive of stored members, one
    // "<figure name>.orvfig" per figure holding the single-figure file its window writes, in
    // the folder's order. Figures of type "ipythonfig" are left out, and so is a figure whose
    // window cannot write its file (named on standard output); what the archive itself fails
    // at is thrown. Written to `name` (replaced only once complete), which is returned, or,
    // without a name, returned as bytes.
    std::string saveonefigfolder(const std::string &rootitem, const std::string &name) const;
    QByteArray saveonefigfolder(const std::string &rootitem) const;

    // --- the project file
    // Developer name written into the project file's comment.
    void setDeveloper(std::string name) { m_developer = std::move(name); }
    // Writes the project to `fname` through a temporary renamed over it once every container
    // was written; when one failed, the report begins "save project failed!", lists them, and
    // `fname` is left as it was. `progress`, if given, is told the percentage done after each
    // container.
    // Called on a worker, takes its snapshot on the GUI thread.
    SaveReport saveproject(const std::string &fname,
                           const std::function<void(int percent)> &progress = {}) const;
    // The same for a snapshot, on any thread. `replaceable`, if given, is asked right before
    // the rename: a reason (its text for the user) keeps the file at `fname` as it is.
    static SaveReport saveproject(const ProjectSnapshot &project, const std::string &fname,
                                  const std::function<void(int percent)> &progress = {},
                                  const std::function<std::string()> &replaceable = {});
    // The project as it stands, to be saved later. Writes nothing. GUI thread.
    ProjectSnapshot snapshot() const;
    // The recordings a save of `written` put into `fname`, by folder, their samples mapped
    // from that file; none when it cannot be read back (logged: the file is written either
    // way, and the recordings stay read from where they were). Any thread.
    using SavedRecordings = std::vector<std::pair<std::string, OrderedItems<DataItem>>>;
    static SavedRecordings savedRecordings(const ProjectSnapshot &written,
                                           const std::string &fname);
    // After that save: every channel that still holds the samples written reads them from
    // the project file from then on, so that the file it was read from may change or go.
    // Changes nothing the project holds. GUI thread.
    void readFromSaved(const ProjectSnapshot &written, const SavedRecordings &saved);
    // Reads a whole project file into a new project and replaces this one only when the file
    // could be read; a container or item that cannot be is left out and named in unread(),
    // and the rest is read. Returns the file's comment version ("< 2.0.2" without a comment).
    // Figure containers are handed to `figureLoader` (folder name, open store), if given.
    // Stored members are read where they lie, and the samples of plain arrays mapped from the
    // project file itself.
    // May run on a worker: the project is taken over on the GUI thread, and `progress` is told
    // the percentage done (from any thread).
    using FigureLoader = std::function<void(const std::string &, h5::HDFStore &)>;
    std::string loadproject(const std::string &fname, const FigureLoader &figureLoader = {},
                            const std::function<void(int percent)> &progress = {});
    // Reads one folder archive of a project file (`folderzip_buffer`, open for reading) into
    // the current folder: its recordings, then its workbooks, then its figures (handed to
    // `figureLoader` with the folder's name, when given). Each container is unpacked into a
    // temporary folder that goes on return, and refused when it unpacks past what is `left`
    // of the load's budget, which it spends; a container the archive lacks is skipped. What
    // cannot be read throws naming `where`, and what was read before it stays.
    void readprojectOneFolder(zip *folderzip_buffer, const std::string &where, uint64_t &left,
                              const FigureLoader &figureLoader = {});
    // What the last project load could not read or place, lists not matching their groups,
    // containers missing, one line each (the figure loader adds its own): the project differs
    // from its file. unkept() lists what of all that was left out a save cannot write back.
    const std::vector<std::string> &unread() const { return m_unread; }
    const std::vector<std::string> &unkept() const { return m_unkept; }
    // After a save that wrote the project without what unkept() lists.
    void forgetUnkept() { m_unkept.clear(); }
    // For the figure loader, while a project loads: the figure group `group`, listed as
    // `name`, could not be read (`why`) and is kept for the save.
    void noteUnreadFigure(const h5::Group &group, const std::string &name, const std::string &why);
    // For the figure loader: `what` was left out and cannot be kept.
    void noteUnkept(const std::string &what);
    // For the figure loader: the container it reads is damaged (`why`), though what it holds
    // could be read; named by the container's place in the project.
    void noteDamagedContainer(const std::string &why);

    // --- Qt item table
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;

public slots:
    void headerClick(bool isOn);

signals:
    void projectchanged(bool changed);
    // The folder names, in project order.
    void folderchanged(const QStringList &folders);

private:
    OrvFolder &currentFolder();
    void emitFolderchanged();
    ValueList dataRow(const DataItem &item, const std::string &name) const;
    // The rows of the listed folder's recordings, workbooks or figures; only
    // currentviewupdate calls them, inside its model reset.
    void datageneratorformItems();
    void generateTableItems();
    void generateFigItems();
    void appendRow(ValueList row);
    void renameItem(int row, const std::string &newname);
    void takeProject(ORVModel &other);
    // Frees the project; a long fit array that a window still shows then reads from a copy of
    // its own (made on the thread pool when `inBackground`), so that no file stays open.
    void setProjectAside(bool inBackground);
    void loadDataContainer(const h5::File &hf, const std::string &where, const std::string &mapFrom,
                           uint64_t mapBase);
    static SavedRecordings readSavedRecordings(const ProjectSnapshot &written,
                                               const std::string &fname);
    void loadTableStore(h5::HDFStore &store, const std::string &where);
    void loadTableBook(h5::HDFStore &store, const std::string &where, const std::string &tname);
    // While a project loads: the item `name` of `part`, the child `link` of `parent`, could
    // not be read (`why`, naming it); it is left out and its group kept when it can be.
    void leaveOut(const h5::Group &parent, const std::string &link, const std::string &part,
                  const std::string &name, const std::string &why);
    std::string loadprojectUnpacked(const std::string &fname, const std::string &version,
                                    const FigureLoader &figureLoader,
                                    const std::function<void(int)> &progress);
    // While a project loads: reads the container `member` of the folder at `where` by
    // `read`. One that fails is left out, named by its place (for the HDF5 layer's `token`),
    // and the load goes on with the next.
    void readContainer(const std::string &where, const std::string &member,
                       const std::string &token, const std::function<void()> &read);
    void loadFigureStore(h5::HDFStore &store, const std::string &folder,
                         const FigureLoader &figureLoader);

    // While a project loads: what the load found out of place though nothing of it was lost
    // (`line`, naming file, folder and container); elsewhere only logged.
    void noteLoad(const std::string &line);
    // While a project loads: names the containers missing from the folder at `where`, and
    // what else it holds, which a save cannot write back.
    void noteFolderMembers(const std::vector<std::string> &members, const std::string &where);
    // The names of the groups of `root` that a container's `list` holds, then the groups it
    // leaves out (in the file's order); each mismatch noted, naming `where`. `linkOf` gives
    // a name's group, `nameOf` a group's name. Outside a project load, a listed name without
    // a group stays, for its reader to refuse. Names no text holds go to `renamed` (the
    // container's m_renamedLinks when null); `sheets`: the groups are a workbook's sheets,
    // whose renames the workbook reports once it has named them.
    std::vector<std::string>
    withUnlisted(const h5::Group &root, const std::vector<std::string> &list,
                 const std::string &where,
                 const std::function<std::string(const std::string &)> &linkOf,
                 const std::function<std::string(const std::string &)> &nameOf,
                 std::map<std::string, std::string> *renamed = nullptr, bool sheets = false);
    // The link of the group of item `name` in the container being loaded: `root`'s child
    // named by it, or the group an unreadable name was opened from under `name`.
    std::string itemLink(const h5::Group &root, const std::string &name) const;
    // Keeps `group` of the folder being loaded; false (noted unkept) when it cannot be.
    bool keepUnread(const h5::Group &group, const std::string &part, const std::string &name,
                    const std::string &why);
    // Keeps the figure groups of `store` that the loader could not read.
    void keepUnreadFigures(const h5::HDFStore &store);

    std::string m_version;
    std::string m_developer = "Orvane developers";
    // While a project loads (on the staging model): where kept groups go.
    bool m_keeping = false;
    std::string m_loadingFolder;
    // The place of the container being read ("'p.orv', folder "F", Data.orvdat").
    std::string m_loadingContainer;
    ORVModel *m_loadingInto = nullptr;
    std::shared_ptr<KeptFile> m_keptFile;
    // Noted by the figure loader: the name, its group's path and the line for the user.
    struct UnreadFigure {
        std::string name, path, line;
    };
    std::vector<UnreadFigure> m_unreadFigures;
    // While a container loads: the items whose group name is no valid UTF-8, by the name
    // they opened under (its bytes escaped), with their group's link.
    std::map<std::string, std::string> m_renamedLinks;
    std::vector<std::string> m_unread;
    std::vector<std::string> m_unkept;
    OrderedItems<OrvFolder> m_project;
    GeneItem m_nextfolder{"Folder"};
    GeneItem m_nextDataItem{"Data"};
    GeneItem m_nextTableItem{"Table"};
    GeneItem m_nextFigureItem{"Figure"};
    std::optional<std::string> m_rootitem;
    std::optional<std::string> m_childitem;
    std::vector<ValueList> m_viewitem;
    std::vector<bool> m_checklist;
};

} // namespace orvane
