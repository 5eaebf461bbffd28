// The project model: folders, naming, the item table face, removal, merging and exports.
#include "lib/h5/hdfstore.h"
#include "support/testsupport.h"
#include "utils/orvbase/fitarray.h"
#include "utils/orvbase/orvmodel.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace orvane;

namespace {

// Builds a recording in which each sweep holds the same channels. Channel k is stored under the
// key "c" plus k but carries the channelname "ch" plus k, so a test can tell which of the two the
// model uses.
OrvSamDataPtr recording(const std::string &file, std::vector<std::vector<double>> channels,
                        double fs = 1000, size_t sweeps = 1)
{
    auto rec = std::make_shared<OrvSamData>();
    rec->setFileinfo({{"filename", Value(file)}});
    for (size_t s = 0; s < sweeps; ++s) {
        // A fresh dictionary and fresh channel objects per sweep, so no two sweeps share a
        // channel.
        ChannelDict chs;
        // Channel 0 is in pA at fs, later ones are in mV at twice fs: with the default of 1000,
        // ch0 runs at 1000 and ch1 at 2000. The attribute "extra" plus k makes the attribute sets
        // of the channels differ too.
        for (size_t k = 0; k < channels.size(); ++k)
            chs.set("c" + std::to_string(k),
                    std::make_shared<OrvChannel>(
                        SampleArray::fromVector(channels[k]),
                        ValueDict{{"channelname", Value("ch" + std::to_string(k))},
                                  {"unit", Value(k ? "mV" : "pA")},
                                  {"offset", Value(0)},
                                  {"fs", Value(k ? fs * 2 : fs)},
                                  {"extra" + std::to_string(k), Value(int(k))}}));
        rec->set("sweep" + std::to_string(s),
                 std::make_shared<OrvDataSweep>(chs, "sweep" + std::to_string(s)));
    }
    return rec;
}

// Builds an event table: one sheet named "result" with a single column A and the attributes that
// the merge tests look at. Range is left out when no value is given, so such a sheet has four
// attributes instead of five.
TableItem workbook(const std::string &model, std::vector<double> col, const Value &range = {},
                   const std::string &file = "a.dat")
{
    auto book = std::make_shared<OrvTbModel>();
    auto sheet = std::make_shared<OrvArray>(
        frame::Frame::fromColumns({{Value("A"), frame::Column::float64(col)}}));
    ValueDict attrs{{"model", Value(model)},
                    {"comments", Value("c")},
                    {"filename", Value(file)},
                    {"fs", Value(1000.0)}};
    if (!range.isNone())
        attrs.set("Range", range);
    sheet->setAttrinfo(attrs);
    book->addsheet(std::string("result"), sheet);
    return book;
}

// A sub-window that notes whether its item was still in the project when it was closed.
class ClosingForm : public QObject {
    Q_OBJECT
public:
    // Has to be set before the form is closed, since close() reads the project through it.
    ORVModel *model = nullptr;
    bool closed = false;
    bool sawItem = false;
public slots:
    // The model is handed this form as a plain QObject, so close has to be a slot that can be
    // reached through the meta-object system.
    bool close()
    {
        closed = true;
        // The folder and item names are fixed here, so a test that uses this form must store its
        // workbook as "t" in the Table part of Folder1.
        sawItem = model->project().at("Folder1").Table.contains("t");
        return true;
    }
};

// A stand-in figure window: records what the model asks of it.
class FakeFigure : public QObject, public OrvFigureWindow {
public:
    // Holds the last name the model passed on, which lets a test see the final name after a clash
    // was resolved.
    std::string itemname;
    bool failWrite = false;
    void setItemname(const std::string &name) override { itemname = name; }
    std::string figtype() const override { return "line"; }
    Writer storedFigure(const std::string &) override
    {
        // With failWrite set, the failure comes while the writer is being requested, before any
        // writer exists to touch a store.
        if (failWrite)
            throw std::runtime_error("the canvas is gone");
        // The name is copied into the closure, so the writer keeps the name of the moment it was
        // made, even if the item is renamed or the window goes away before it runs.
        return [name = itemname](h5::HDFStore &, h5::Group &g) {
            g.setAttribute("figtype", Value("line"));
            g.setAttribute("itemname", Value(name));
        };
    }
    std::string exportorvfig(const std::string &fname) override
    {
        exported.push_back(fname);
        return fname;
    }
    void saveImage(const std::string &path, double, bool) override { exported.push_back(path); }
    // Both export routes append to this one list, so its order is the order of the calls.
    std::vector<std::string> exported;
};

// Gives each test a new project that already contains Folder1. No part is on view yet, so a test
// calls updateviewfolder before it adds items.
struct Fixture : ::testing::Test {
    ORVModel model{"2.4.0"};
    void SetUp() override
    {
        model.projectInit();
        model.initviewfolder();
    }
};

} // namespace

TEST(OrvModelNames, filternameReplacesTheEightCharacters)
{
    // Each character is replaced on its own and runs are not joined: the two slashes become two
    // underscores.
    EXPECT_EQ(filtername("a//b:c*d?e\"f<g>h|i"), "a__b_c_d_e_f_g_h_i");
    // Backslash, point, blank, hyphen and letters outside ASCII pass unchanged.
    EXPECT_EQ(filtername("a\\b.c d-é"), "a\\b.c d-é");
}

TEST_F(Fixture, foldersAreNamedByTheProjectCounter)
{
    QSignalSpy changed(&model, &ORVModel::projectchanged);
    QSignalSpy folders(&model, &ORVModel::folderchanged);
    EXPECT_EQ(model.currentfoldertree(), std::vector<std::string>{"Folder1"});
    EXPECT_EQ(model.addfolder(), "Folder2");
    EXPECT_EQ(changed.count(), 1);
    // With true the project starts without any folder, whereas the plain call in the fixture
    // leaves Folder1 in place. The view hears of it through folderchanged with an empty list.
    model.projectInit(true);
    EXPECT_TRUE(model.currentfoldertree().empty());
    EXPECT_TRUE(folders.last().at(0).toStringList().isEmpty());
    // These two names are given by hand, not drawn from the counter, yet the next automatic name
    // must not collide with them and so becomes Folder3.
    model.addfolderwithname("Folder1");
    model.addfolderwithname("Folder2");
    EXPECT_EQ(model.addfolder(), "Folder3");
    model.updateviewfolder("Folder1", "Data");
    // Puts something into the folder, so that the emptying below can be observed.
    model.addDataItem(recording("x", {{1}}));
    model.addfolderwithname("Folder1"); // emptied in its place, no projectchanged
    EXPECT_EQ(model.currentfoldertree(),
              (std::vector<std::string>{"Folder1", "Folder2", "Folder3"}));
    EXPECT_TRUE(model.project().at("Folder1").Data.empty());
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(Fixture, countersAndTheListedPlace)
{
    // With no folder in the project both halves of the listed place are None; updateviewfolder
    // then fills them in together.
    model.projectInit(true);
    EXPECT_EQ(Value(model.currentitem()).repr(), "{'rootitem': None, 'childitem': None}");
    model.addfolderwithname("Folder1");
    model.updateviewfolder("Folder1", "Table");
    EXPECT_EQ(Value(model.currentitem()).repr(), "{'rootitem': 'Folder1', 'childitem': 'Table'}");
    // A name drawn from a counter is used up: the model's next folder skips it.
    const std::string drawn = model.nextfolder().next();
    // The exact number is left open. The test relies on the prefix of six letters and then
    // compares the digits after it, which must be larger for the folder added later.
    ASSERT_EQ(drawn.substr(0, 6), "Folder");
    const std::string added = model.addfolder();
    EXPECT_GT(std::stoi(added.substr(6)), std::stoi(drawn.substr(6)));
    EXPECT_EQ(model.nextDataItem().next().substr(0, 4), "Data");
    EXPECT_EQ(model.nextTableItem().next().substr(0, 5), "Table");
    EXPECT_EQ(model.nextFigureItem().next().substr(0, 6), "Figure");
}

TEST_F(Fixture, itemNamesAreUniqueWithinAPart)
{
    model.updateviewfolder("Folder1", "Data");
    model.addDataItem(recording("x", {{1}}));
    model.addDataItem(recording("y", {{1}}));
    // A recording keeps a given name as it is, slash and colon included, while a workbook name
    // goes through the character filter: "x/y:z" is stored as "x_y_z" below.
    model.addDataItem(recording("z", {{1}}), "a/b:c");
    EXPECT_EQ(model.vieweditemnames(), (std::vector<std::string>{"Data1", "Data2", "a/b:c"}));
    EXPECT_EQ(model.addTableItem(workbook("m", {1}), "result"), "result");
    EXPECT_EQ(model.addTableItem(workbook("m", {1}), "result"), "result_0");
    // A clash appends a number to the name tried last, not to the one asked for: "result" is
    // taken, "result_0" is taken as well, so the next try is "result_0_1".
    EXPECT_EQ(model.addTableItem(workbook("m", {1}), "result"), "result_0_1");
    EXPECT_EQ(model.addTableItem(workbook("m", {1}), "x/y:z"), "x_y_z");
    // Writing straight into the dictionary goes round the counter. The automatic name must still
    // avoid Table1 and Table2, which gives Table3.
    model.project().at("Folder1").Table.set("Table1", workbook("m", {1}));
    model.project().at("Folder1").Table.set("Table2", workbook("m", {1}));
    EXPECT_EQ(model.addTableItem(workbook("m", {1})), "Table3");
    const std::string second = model.addfolder();
    model.updateviewfolder(second, "Table");
    EXPECT_EQ(model.addTableItem(workbook("m", {1})), "Table4"); // the counter is project-wide
    // Uniqueness is asked for within one folder's part, so "result" is free again in the second
    // folder and gets no suffix.
    EXPECT_EQ(model.addTableItem(workbook("m", {1}), "result"), "result");
    // The returned locator is enough to find the new workbook again, and a workbook made this way
    // starts with one sheet named Sheet1.
    const ItemLocator loc = model.addnewTable();
    EXPECT_EQ(loc.childitem, "Table");
    EXPECT_EQ(model.getTableItem(loc.rootitem, loc.itemname)->keys(),
              std::vector<std::string>{"Sheet1"});
}

TEST_F(Fixture, addingFailsWithoutACurrentFolder)
{
    // Folder1 was the sole folder, so nothing is left to list and rootitem is empty. Adding then
    // throws instead of creating a folder.
    model.deletefolder("Folder1");
    EXPECT_FALSE(model.rootitem());
    EXPECT_THROW(model.addDataItem(recording("x", {{1}})), std::out_of_range);
}

TEST_F(Fixture, figuresTakeTheirFinalNameEverywhere)
{
    model.updateviewfolder("Folder1", "Figure");
    // A figure item has two objects, the form that hosts it and the figure window itself, and both
    // have to learn the name.
    FakeFigure w1, w2;
    QObject f1, f2;
    model.addFigureItem(FigureItem{&f1, &w1, "line"}, "plot");
    // "plot" is taken, so the item is stored as "plot_0". The window must be told that resolved
    // name, not the requested one, or its title and its stored name would disagree with the
    // project.
    model.addFigureItem(FigureItem{&f2, &w2, "line"}, "plot");
    EXPECT_EQ(w2.itemname, "plot_0");
    EXPECT_EQ(f2.property("windowTitle").toString(), "plot_0");
    EXPECT_EQ(w2.property("windowTitle").toString(), "plot_0");
    // An item without a form is refused.
    EXPECT_THROW(model.addFigureItem(FigureItem{nullptr, &w1, "line"}, "x"), std::out_of_range);
    // The number of columns depends on the part on view: three for figures, against five for
    // recordings and workbooks.
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "figType");
}

TEST_F(Fixture, itemTableCellsHeadersAndFlags)
{
    // Before a part is chosen the table has its five columns but no rows and no header texts.
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_FALSE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).isValid());
    model.updateviewfolder("Folder1", "Data");
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::TextAlignmentRole).isValid()); // no rows
    // The Size cell counts the samples of all sweeps at 8 bytes for a double: 3 samples times 3
    // sweeps times 8 gives 72 B.
    model.addDataItem(recording("file.dat", {{1, 2, 3}}, 1000, 3));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Size");
    EXPECT_FALSE(model.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
    EXPECT_FALSE(model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).isValid());
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "Data1");
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "72 B");
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), "3");
    EXPECT_EQ(model.data(model.index(0, 3), Qt::ToolTipRole).toString(), "3");
    EXPECT_EQ(model.data(model.index(0, 4)).toString(), "file.dat");
    // Column 0 carries the check box alone: it answers the check state role and has no text, and
    // the name column answers the other way round.
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid());
    EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::CheckStateRole).isValid());
    EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    // In the Data part the name is read-only and the last column can be edited. The Table part
    // below reverses this: the name is editable and the last column is not.
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 4)) & Qt::ItemIsEditable);
    // Editing the Comments cell of a recording replaces its file name.
    EXPECT_TRUE(model.setData(model.index(0, 4), "renamed.dat", Qt::EditRole));
    EXPECT_EQ(std::get<OrvSamDataPtr>(model.getDataItem("Folder1", "Data1"))->filename(),
              "renamed.dat");
    model.updateviewfolder("Folder1", "Table");
    model.addTableItem(workbook("adept", {1, 2, 3, 4}), "t");
    // For a workbook, column 2 shows the sheet's model attribute and column 3 its row count, here
    // the 4 values handed to workbook().
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "adept");
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), "4");
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, 4)) & Qt::ItemIsEditable);
}

TEST_F(Fixture, renamingMovesTheItemLastAndRefusesTakenNames)
{
    model.updateviewfolder("Folder1", "Table");
    for (const char *n : {"a", "b", "c"})
        model.addTableItem(workbook("m", {1}), n);
    QObject window, form;
    // This refers to the entry inside the project. Renaming takes that entry out and stores it
    // again, so the reference is used before the rename and not after it.
    TableItem &a = model.getTableItem("Folder1", "a");
    a->viewstatus = ViewStatus{true, &window, &form};
    // Checks all three rows, so that the empty check list after the rename shows that renaming
    // drops the checks.
    model.headerClick(true);
    QSignalSpy changed(&model, &ORVModel::projectchanged);
    // Four refusals: a name held by another row, the row's own present name, an empty name, and a
    // valid name under a role other than EditRole.
    EXPECT_FALSE(model.setData(model.index(0, 1), "b", Qt::EditRole));
    EXPECT_FALSE(model.setData(model.index(0, 1), "a", Qt::EditRole));
    EXPECT_FALSE(model.setData(model.index(0, 1), "", Qt::EditRole));
    EXPECT_FALSE(model.setData(model.index(0, 1), "z", Qt::DisplayRole));
    // The renamed entry is removed and added again at the end, so a, b, c becomes b, c, z in the
    // dictionary as well as in the listing.
    EXPECT_TRUE(model.setData(model.index(0, 1), "z", Qt::EditRole));
    EXPECT_EQ(model.project().at("Folder1").Table.keys(),
              (std::vector<std::string>{"b", "c", "z"}));
    EXPECT_EQ(model.vieweditemnames().back(), "z");
    EXPECT_TRUE(model.checkitemindexs().empty());
    // One signal in all: the four refused edits announced nothing.
    EXPECT_EQ(changed.count(), 1);
    // An open item must follow its new name: the window gets the title and the itemname property,
    // the form gets the title.
    EXPECT_EQ(window.property("windowTitle").toString(), "z");
    EXPECT_EQ(window.property("itemname").toString(), "z");
    EXPECT_EQ(form.property("windowTitle").toString(), "z");
    // A name of another part is free.
    model.updateviewfolder("Folder1", "Data");
    model.addDataItem(recording("x", {{1}}), "same");
    model.updateviewfolder("Folder1", "Table");
    // Row 0 is now b, since a moved to the end as z. The recording called "same" lives in the Data
    // part and does not block the name here.
    EXPECT_TRUE(model.setData(model.index(0, 1), "same", Qt::EditRole));
}

TEST_F(Fixture, checksAndRowRemovals)
{
    model.updateviewfolder("Folder1", "Data");
    for (int i = 0; i < 3; ++i)
        model.addDataItem(recording("x", {{1}}));
    // A check is set through column 0 with the check state role; the same value under EditRole is
    // refused two lines below.
    EXPECT_TRUE(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(model.setData(model.index(2, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(model.setData(model.index(0, 0), Qt::Checked, Qt::EditRole));
    EXPECT_EQ(model.checkitemnames(), (std::vector<std::string>{"Data2", "Data3"}));
    QSignalSpy changed(&model, &ORVModel::projectchanged);
    // Row 0 is Data1, which is unchecked. After its removal the checks on Data2 and Data3 move up
    // from rows 1 and 2 to rows 0 and 1, so they stay with their items instead of with the row
    // numbers.
    model.dropitem("Folder1", "Data", 0);
    // Dropping one row announces the change twice, so a receiver has to cope with a repeated
    // signal.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(model.vieweditemnames(), (std::vector<std::string>{"Data2", "Data3"}));
    EXPECT_EQ(model.checkitemindexs(), (std::vector<int>{0, 1})); // flags kept
    model.dropitem("Folder1", "Data", -1);                        // no current row
    EXPECT_EQ(model.rowCount(), 2);
    // Leaves Data3 as the one checked row, so the bulk removal must spare Data2.
    model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
    model.dropcheckedItem("Folder1", "Data");
    EXPECT_EQ(model.vieweditemnames(), std::vector<std::string>{"Data2"});
    changed.clear();
    model.headerClick(false);
    // With nothing checked no item goes, yet the change is still announced once.
    model.dropcheckedItem("Folder1", "Data");
    EXPECT_EQ(changed.count(), 1);
    model.dropallitenms("Folder1", "Data");
    EXPECT_TRUE(model.project().at("Folder1").Data.empty());
}

// A removal announces the change before it looks anything up, also when the lookup fails.
TEST_F(Fixture, removalsAnnounceTheChangeFirst)
{
    model.updateviewfolder("Folder1", "Data");
    model.addDataItem(recording("x", {{1}}));
    // One wrong step per case: an unknown folder, an unknown item, and an unknown part.
    const struct {
        const char *folder, *part, *item;
    } cases[] = {
        {"nope", "Data", "Data1"},
        {"Folder1", "Data", "nope"},
        {"Folder1", "Sheets", "Data1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.folder) + "/" + c.part + "/" + c.item);
        // The spy is made anew for each case, so the expected count stays 1 instead of adding up
        // over the loop.
        QSignalSpy changed(&model, &ORVModel::projectchanged);
        EXPECT_THROW(model.deletDataItems(c.folder, c.part, c.item), std::out_of_range);
        EXPECT_EQ(changed.count(), 1);
        // A failed removal leaves the stored recording alone, which also keeps the next case
        // valid.
        EXPECT_TRUE(model.project().at("Folder1").Data.contains("Data1"));
    }
}

TEST_F(Fixture, removingAnOpenItemClosesItsWindowFirst)
{
    model.updateviewfolder("Folder1", "Table");
    model.addTableItem(workbook("m", {1}), "t");
    ClosingForm form;
    form.model = &model;
    // The item counts as viewed and has a form but no window, so closing must work with the window
    // entry null.
    model.getTableItem("Folder1", "t")->viewstatus = ViewStatus{true, nullptr, &form};
    model.dropitemwithname("Folder1", "Table", "t");
    EXPECT_TRUE(form.closed);
    // The form still found its item while closing. If the entry were removed first, a window that
    // looks up its own item on close would fail.
    EXPECT_TRUE(form.sawItem);
    EXPECT_FALSE(model.project().at("Folder1").Table.contains("t"));
    EXPECT_EQ(model.rowCount(), 1); // the listing is left to the caller
    // Rereads the part on view from the project, and that is what makes the removed row disappear
    // from the table.
    model.currentviewupdate();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(Fixture, dropfitdataKeepsRowAndSheet)
{
    model.updateviewfolder("Folder1", "Table");
    // The test keeps its own shared pointer to the workbook that goes into the project, so a
    // change the model makes to the sheet can be seen through it.
    TableItem book = workbook("m", {1});
    book->at("result")->fitdata = std::make_shared<FitArray>(
        frame::Frame::fromColumns({{Value(0), frame::Column::float64({1.0})}}));
    model.addTableItem(book, "t");
    // The row number selects the workbook. The fit result is cleared on its sheet, while the sheet
    // and the row remain.
    model.dropfitdata("Folder1", "Table", 0);
    EXPECT_FALSE(book->at("result")->fitdata);
    EXPECT_EQ(model.rowCount(), 1);
}

TEST_F(Fixture, deletingAFolderListsTheFirstRemaining)
{
    const std::string second = model.addfolder();
    // Puts the second folder on view with one recording, so that deleting it has to move the view
    // and clear the rows.
    model.updateviewfolder(second, "Data");
    model.addDataItem(recording("x", {{1}}));
    QSignalSpy folders(&model, &ORVModel::folderchanged);
    model.deletefolder(second);
    EXPECT_EQ(folders.count(), 1);
    // The view falls back to Folder1 but to none of its parts, which is why childitem is empty and
    // there are no rows.
    EXPECT_EQ(model.rootitem(), std::optional<std::string>("Folder1"));
    EXPECT_FALSE(model.childitem());
    EXPECT_EQ(model.rowCount(), 0);
    // The number of the deleted Folder2 is not handed out again.
    EXPECT_EQ(model.addfolder(), "Folder3");
    EXPECT_THROW(model.deletefolder("nope"), std::out_of_range);
}

TEST_F(Fixture, lookupsBySheetReference)
{
    model.updateviewfolder("Folder1", "Table");
    model.addTableItem(workbook("m", {1}), "T");
    // A sheet reference is four fields joined by commas: folder, part, item and sheet. It yields
    // the stored sheet itself, as the comparison of the two pointers shows.
    EXPECT_EQ(model.getsheet("Folder1,Table,T,result"),
              model.getTableItem("Folder1", "T")->at("result"));
    // A wrong number of fields is an invalid argument, whether there are three or five. The next
    // but one line has four fields and so passes that test, but blanks are not trimmed, so "
    // Table" is looked up as written and not found.
    EXPECT_THROW(model.getsheet("Folder1,Table,T"), std::invalid_argument);
    EXPECT_THROW(model.getsheet("Folder1,Table,T,result,x"), std::invalid_argument);
    EXPECT_THROW(model.getsheet("Folder1, Table,T,result"), std::out_of_range);
    // One row is listed, so row 5 has no name.
    EXPECT_THROW(model.rowName(5), std::out_of_range);
}

TEST_F(Fixture, itemLookupsReturnTheStoredItemInPlace)
{
    model.updateviewfolder("Folder1", "Table");
    model.addTableItem(workbook("m", {1}), "T");
    model.addTableItem(workbook("m", {2}), "U");
    // The lookup returns a variant of pointers into the project. Comparing addresses, not
    // contents, shows that no copy was handed out.
    auto *book = std::get<TableItem *>(model.getitem({"Folder1", "Table", "U"}));
    EXPECT_EQ(book, &model.getTableItem("Folder1", "U"));
    EXPECT_EQ(std::get<TableItem *>(model.getcurrentitem(0)), &model.getTableItem("Folder1", "T"));
    EXPECT_EQ(std::get<TableItem *>(model.getcurrentitem(1)), book);

    // Stored directly in the dictionary, because addFigureItem refuses an item without a form, as
    // this one is.
    model.project().at("Folder1").Figure.set("F", FigureItem{});
    model.updateviewfolder("Folder1", "Figure");
    auto *fig = std::get<FigureItem *>(model.getcurrentitem(0));
    // Changes the item through the pointer and reads it back by name, so both routes have to meet
    // at the same entry.
    fig->viewed = false;
    EXPECT_FALSE(model.getFigureItem("Folder1", "F").viewed);
    EXPECT_EQ(std::get<FigureItem *>(model.getitem({"Folder1", "Figure", "F"})), fig);

    // One bad locator for each step of the path: folder, part, and item. The third names T, which
    // exists in Table but not in Data, so the lookup must not wander into another part.
    for (const ItemLocator &bad :
         {ItemLocator{"Nope", "Table", "T"}, ItemLocator{"Folder1", "Sheets", "T"},
          ItemLocator{"Folder1", "Data", "T"}, ItemLocator{"Folder1", "Table", "Nope"}})
        EXPECT_THROW(model.getitem(bad), std::out_of_range) << bad.childitem << bad.itemname;
    // The Figure part has one row, so 1 is just past its end; a negative row is refused in the
    // same way and does not count from the back.
    EXPECT_THROW(model.getcurrentitem(1), std::out_of_range);
    EXPECT_THROW(model.getcurrentitem(-1), std::out_of_range);
}

TEST_F(Fixture, tableMergeChecksModelsRangesAndFiles)
{
    struct Case {
        const char *what;
        // One tuple for each workbook to add, in the order in which it is added.
        std::vector<std::tuple<std::string, Value, std::string>> tables; // model, Range, file
        // The first flag says that the models allow a merge at all. The second also needs ranges
        // that do not overlap and come from one file. Ranges that touch pass, such as 0 to 100 and
        // 100 to 200, while 50 to 200 against 0 to 100 fails. Order of adding does not matter, and
        // two ranges from 0 to -1 are not taken as overlapping. A customized table fails both
        // flags even on its own.
        std::pair<bool, bool> expected;
    } cases[] = {
        {"one table", {{"adept", Value::list({Value(0), Value(100)}), "a"}}, {true, true}},
        {"touching",
         {{"m", Value::list({Value(0), Value(100)}), "a"},
          {"m", Value::list({Value(100), Value(200)}), "a"}},
         {true, true}},
        {"overlapping",
         {{"m", Value::list({Value(0), Value(100)}), "a"},
          {"m", Value::list({Value(50), Value(200)}), "a"}},
         {true, false}},
        {"sorted first",
         {{"m", Value::list({Value(200), Value(300)}), "a"},
          {"m", Value::list({Value(0), Value(100)}), "a"}},
         {true, true}},
        {"end -1",
         {{"m", Value::list({Value(0), Value(-1)}), "a"},
          {"m", Value::list({Value(0), Value(-1)}), "a"}},
         {true, true}},
        {"two files",
         {{"m", Value::list({Value(0), Value(10)}), "a"},
          {"m", Value::list({Value(20), Value(30)}), "b"}},
         {true, false}},
        {"models differ",
         {{"m", Value::list({Value(0), Value(10)}), "a"},
          {"n", Value::list({Value(20), Value(30)}), "a"}},
         {false, false}},
        {"customized", {{"customized", Value::list({Value(0), Value(10)}), "a"}}, {false, false}},
    };
    for (const Case &c : cases) {
        // A new project per case, or the tables of earlier cases would be checked along with the
        // new ones.
        model.projectInit();
        model.updateviewfolder("Folder1", "Table");
        for (const auto &[m, range, file] : c.tables)
            model.addTableItem(workbook(m, {1, 2}, range, file));
        model.headerClick(true);
        EXPECT_EQ(model.checkmergestatus(), c.expected) << c.what;
    }
    // Only event tables merge: checked recordings (the Data part on view) or a plain workbook
    // are refused, not looked up as tables.
    model.projectInit();
    model.updateviewfolder("Folder1", "Data");
    model.addDataItem(recording("x", {{1}}));
    model.headerClick(true);
    EXPECT_EQ(model.checkmergestatus(), (std::pair<bool, bool>{false, false}));
    model.projectInit();
    model.updateviewfolder("Folder1", "Table");
    // A workbook with an ordinary empty sheet, without the event attributes that workbook()
    // writes. The check has to answer no for it instead of throwing on a missing attribute.
    auto plain = std::make_shared<OrvTbModel>();
    plain->newtable();
    model.addTableItem(plain);
    model.headerClick(true);
    EXPECT_EQ(model.checkmergestatus(), (std::pair<bool, bool>{false, false}));

    model.projectInit();
    model.updateviewfolder("Folder1", "Table");
    // Reuses the last case of the list, the single customized table, so a case appended to the
    // list changes what is merged here. checkmergestatus() answers no for this table, yet
    // mergeresult() still merges it: the answer is advice for the caller.
    for (const auto &[m, range, file] : cases[std::size(cases) - 1].tables)
        model.addTableItem(workbook(m, {1, 2}, range, file));
    model.headerClick(true);
    model.mergeresult(false);
    const auto names = model.project().at("Folder1").Table.keys();
    ASSERT_EQ(names.size(), 2u);
    // The rest of the name after the prefix is left open, so the test does not depend on it.
    EXPECT_EQ(names.back().rfind("Rofmerged_", 0), 0u);
    const OrvArray &merged = *model.getTableItem("Folder1", names.back())->at("result");
    EXPECT_EQ(merged.data().rowCount(), 2u);
    // The merged sheet's model is the source's model with "merged" attached, and its Range is
    // reset to 0 and -1 in place of the source's 0 and 10.
    EXPECT_EQ(merged.attrinfo().at("model"), Value("customizedmerged"));
    EXPECT_EQ(merged.attrinfo().at("Range"), Value::list({Value(0), Value(-1)}));
    // The same five attributes as the source: model, comments, filename, fs and Range. A merge
    // adds none of its own.
    EXPECT_EQ(merged.attrinfo().size(), 5u);
}

// Merging with fit data makes the stacked arrays whole: counted first and refused past the
// limit, before a cell is read or allocated.
TEST_F(Fixture, mergeWithFitDataRefusesWhatItCannotHoldWhole)
{
    model.updateviewfolder("Folder1", "Table");
    // Two tables with 2 times rows cells each make 4 times rows. Dividing by 4 and adding 1 puts
    // that total just past the limit whatever the remainder: a limit of 10 would give 3 rows and
    // 12 cells.
    const size_t rows = ORVModel::kMostMergedFitCells / 4 + 1;
    // Set by the frames' read callbacks below, which hold it by reference.
    bool read = false;
    for (int k = 0; k < 2; ++k) {
        // The ranges 0 to 5 and 10 to 15 do not overlap, so the size of the fit data is left as
        // the reason for refusal.
        TableItem book = workbook("m", {1}, Value::list({Value(k * 10), Value(k * 10 + 5)}));
        h5::StreamedFrame huge{frame::Index::range(2), rows,
                               [&read](size_t, size_t, std::span<double>) { read = true; }};
        book->at("result")->fitdata = std::make_shared<FitArray>(std::move(huge));
        model.addTableItem(book);
    }
    model.headerClick(true);
    // Written out instead of using EXPECT_THROW because the message matters: it must name the
    // total over both tables, not the cells of one.
    try {
        model.mergeresult(true);
        FAIL() << "merged " << 4 * rows << " cells of fit data";
    } catch (const std::invalid_argument &e) {
        EXPECT_NE(std::string(e.what()).find(std::to_string(4 * rows) + " cells"),
                  std::string::npos)
            << e.what();
    }
    // No callback ran and no half-made table was left in the project, so the refusal came before
    // any work on the data.
    EXPECT_FALSE(read);
    EXPECT_EQ(model.project().at("Folder1").Table.size(), 2u);
    // Without the fit data the same tables merge.
    model.mergeresult(false);
    EXPECT_EQ(model.project().at("Folder1").Table.size(), 3u);
}

TEST_F(Fixture, recordingMergeJoinsFirstSweepsChannelByPosition)
{
    model.updateviewfolder("Folder1", "Data");
    // Two channels at different rates: 1000 and 500 samples are joined to 1500 in ch0, so sample
    // 999 is the last of the first recording and sample 1000 the first of the second.
    model.addDataItem(recording("a", {std::vector<double>(1000, 1), std::vector<double>(1000, 2)}));
    model.addDataItem(recording("b", {std::vector<double>(500, 3), std::vector<double>(500, 4)}));
    // Checking all rows fixes the order of joining as the order of the rows, a before b.
    model.headerClick(true);
    model.mergedatas();
    // The result is stored under a fixed name beside its sources, and its joined channels are
    // found by channelname, not by the keys c0 and c1.
    const auto rec = std::get<OrvSamDataPtr>(model.getDataItem("Folder1", "merged_datas"));
    const OrvDataSweep &s = *rec->at("sweep0");
    EXPECT_EQ(s.channels(), (std::vector<std::string>{"ch0", "ch1"}));
    EXPECT_EQ(s["ch0"].size(), 1500u);
    EXPECT_EQ(s["ch0"].data().at(999), 1);
    EXPECT_EQ(s["ch0"].data().at(1000), 3);
    EXPECT_EQ(rec->fileinfo().at("createdBy"), Value("Orvane"));

    // The three reasons to refuse: more than one sweep in a recording, two channels against three,
    // and 1000 against 2000 samples per second. The last two share one message.
    struct Refusal {
        std::vector<OrvSamDataPtr> recs;
        const char *text;
    } refusals[] = {
        {{recording("a", {{1}}, 1000, 3), recording("b", {{1}})},
         "not support the data with multi sweeps!"},
        {{recording("a", {{1}, {2}}), recording("b", {{1}, {2}, {3}})},
         "data is not the same sampling rate or channels"},
        {{recording("a", {{1}}, 1000), recording("b", {{1}}, 2000)},
         "data is not the same sampling rate or channels"},
    };
    for (const Refusal &r : refusals) {
        model.projectInit();
        model.updateviewfolder("Folder1", "Data");
        for (const auto &rec : r.recs)
            model.addDataItem(rec);
        model.headerClick(true);
        try {
            model.mergedatas();
            ADD_FAILURE() << r.text;
        } catch (const std::runtime_error &e) {
            // The whole text is compared, so a change of wording in the model has to be made here
            // as well.
            EXPECT_STREQ(e.what(), r.text);
        }
        // A refused merge stores no result: the count is still that of the inputs.
        EXPECT_EQ(model.project().at("Folder1").Data.size(), r.recs.size());
    }
}

TEST_F(Fixture, exportsWriteCheckedItemsOnly)
{
    QTemporaryDir dir;
    model.updateviewfolder("Folder1", "Table");
    TableItem book = workbook("m", {1, 2});
    // A second sheet makes the formats differ: .csv writes one file per sheet, named after
    // workbook and sheet, while .xlsx and .orvtb write one file for the workbook.
    book->addsheet(std::string("S2"), std::make_shared<OrvArray>(frame::Frame::fromColumns(
                                          {{Value("A"), frame::Column::float64({3.0})}})));
    model.addTableItem(book, "T");
    const std::string d = dir.path().toStdString();
    // Nothing is checked yet, so nothing is exported and the count is 0.
    EXPECT_EQ(model.exportcheckedTable(".csv", d), 0);
    model.headerClick(true);
    // The result counts checked workbooks, not files: two .csv files come out and the answer is 1.
    EXPECT_EQ(model.exportcheckedTable(".csv", d), 1);
    EXPECT_TRUE(QFile::exists(dir.filePath("T_result.csv")));
    EXPECT_TRUE(QFile::exists(dir.filePath("T_S2.csv")));
    EXPECT_EQ(model.exportcheckedTable(".xlsx", d), 1);
    EXPECT_TRUE(QFile::exists(dir.filePath("T.xlsx")));
    EXPECT_EQ(model.exportcheckedTable(".orvtb", d), 1);
    EXPECT_TRUE(QFile::exists(dir.filePath("T.orvtb")));
    // The count does not depend on the format being a known one: ".doc" also gives 1, so the
    // result alone does not prove that a file was written.
    EXPECT_EQ(model.exportcheckedTable(".doc", d), 1);

    model.updateviewfolder("Folder1", "Figure");
    FakeFigure w;
    QObject f;
    model.addFigureItem(FigureItem{&f, &w, "line"}, "F");
    model.headerClick(true);
    ValueDict parm{{"path", Value(d)},
                   {"fname", Value("")},
                   {"format", Value(".png")},
                   {"dpi", Value(100)},
                   {"transparent", Value(false)}};
    EXPECT_EQ(model.exportcheckedfig(parm), 1);
    // This format goes to exportorvfig, the picture format before it to saveImage. The fake logs
    // both calls without writing a file, and the path handed over is already complete with folder
    // and extension.
    parm.set("format", Value(".orvfig"));
    parm.set("fname", Value("other"));
    model.exportcheckedfig(parm);
    EXPECT_EQ(w.exported, (std::vector<std::string>{d + "/F.png", d + "/other.orvfig"}));
}

#include "orvmodel_test.moc"
