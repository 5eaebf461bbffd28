#pragma once

#include "utils/orvbase/orvarray.h"
#include "utils/orvbase/orvdatastructure.h"

#include <QLoggingCategory>

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct lxw_workbook;

Q_DECLARE_LOGGING_CATEGORY(lcOrvTbDict)

namespace orvane {

namespace h5 {
class HDFStore;
class Group;
} // namespace h5

// pandas' fixed format holds no categoricals, so a workbook or project file stores a category
// column's values and, on the frame's node, "categories": one [position, categories, ordered,
// type of the categories] per category column. Reading makes those columns categories again, in
// their order; a stored list that does not fit its column leaves the values as they were read.
void storeCategories(h5::Group &storer, const frame::Frame &df);
void restoreCategories(const h5::Group &storer, frame::Frame &df);

// (flag, final sheet name or none, why it failed)
struct NameResult {
    bool ok = false;
    std::optional<std::string> name;
    // Why it failed, when it did.
    std::string message{};
};

// A workbook: sheets by name in workbook order, one of them viewed (by name).
// Sheets are held by reference; lookups and viewdf give the stored sheet itself.
class OrvTbModel : public ORVDict<OrvArrayPtr> {
public:
    OrvTbModel();

    // --- sheets and names
    // An empty sheet of 50 rows and 2 float64 columns of NaN named newCol1, newCol2.
    NameResult newtable(const std::optional<std::string> &sheetname = std::nullopt);
    NameResult addnewsheet(const std::optional<std::string> &sheetname = std::nullopt,
                           int64_t cols = 2, int64_t rows = 50);
    NameResult newsheetwithdata(frame::Frame data, HeaderSource htinfo = {},
                                const std::optional<std::string> &sheetname = std::nullopt);
    // Stores under a free name (the given one when it is an identifier and free), views it.
    NameResult addsheet(const std::optional<std::string> &sheetname, OrvArrayPtr newdf);
    std::string newsheetname(const std::optional<std::string> &prename = std::nullopt);
    std::string yeildsheetname(std::string basename) const;

    bool updateViewsheet(const std::string &sheetname);
    // Throws std::out_of_range for an unknown name. Deleting the last sheet leaves none viewed.
    bool deletesheet(const std::string &sheetname);
    // False for a result sheet of another origin, and for a name another sheet already has.
    bool updatesheetname(const std::string &oldname, const std::string &newname);

    // --- the viewed sheet; throw std::out_of_range when there is none
    std::vector<std::string> datalist() const { return keys(); }
    const OrvArrayPtr &viewdf() const;
    void setViewdf(OrvArrayPtr sheet);
    frame::Frame &viewdata() const { return viewdf()->data(); }
    frame::Frame &viewhtinfo() const { return viewdf()->htinfo(); }
    frame::Frame &viewdatainfos() const { return viewdf()->htinfo(); }
    void setViewdatainfos(frame::Frame header) { viewdf()->setHtinfo(std::move(header)); }
    std::vector<std::string> columns() const { return viewdf()->columns(); }
    std::vector<std::string> header() const { return columns(); }
    ValueList indexs() const { return viewdf()->index(); }
    ValueList dataindex() const { return viewdf()->dataindex(); }
    std::vector<std::string> dtypes() const { return viewdf()->dtypes(); }
    std::vector<std::string> xylabel() const { return viewdf()->xylabel(); }
    std::vector<std::string> nameinfo() const { return viewdf()->names(); }
    std::vector<std::string> unitinfo() const { return viewdf()->units(); }

    // --- writers; each file is written beside its target and renamed over it when complete
    void to_excel(lxw_workbook *writer, bool index = false) const;
    // Opens the Excel file itself, one worksheet per sheet.
    void saveexcel(const std::string &filename, bool index = false) const;
    void to_csv(const std::string &basename, bool index = false) const;
    // MAT v5, compressed: one variable per sheet holding its cells, typed as numpy's common
    // type of the columns (logical, single, int64, double) or a cell array.
    void to_mat(const std::string &filename) const;
    std::string saveorvtable(const std::string &fileobj) const;
    h5::HDFStore &savefolderstore(h5::HDFStore &store, const std::string &tablename) const;
    // Reads a workbook file back (sheets in "sheetlist" order, the last one viewed).
    static OrvTbModel readorvtable(const std::string &fileobj);

    // --- result sheets of the viewed sheet
    NameResult rowquery(const std::string &exper);
    NameResult valuecounts(int64_t colindex);
    NameResult pivottable(const Value &values, const Value &index, const Value &columns,
                          const Value &aggfunc);
    NameResult unpivottable(const ValueList &id_vars = {},
                            const std::optional<ValueList> &value_vars = {},
                            const Value &var_name = {}, const Value &value_name = "value",
                            const Value &col_level = {}, bool ignore_index = true);
    NameResult mergetime(double value);

    // --- several sheets into one
    NameResult stacksheets(ValueDict &parm);
    NameResult joinsheets(const ValueDict &parm);

    // --- the same in two steps, so that the computing can leave the GUI thread: each *Work()
    // finds its source sheets now (throwing as the one-step form does) and gives the work,
    // which reads only those sheets and changes nothing; addresult() stores its sheet.
    using ResultWork = std::function<NamedSheetResult()>;
    ResultWork rowqueryWork(const std::string &exper) const;
    ResultWork valuecountsWork(int64_t colindex) const;
    ResultWork pivottableWork(const Value &values, const Value &index, const Value &columns,
                              const Value &aggfunc) const;
    ResultWork unpivottableWork(const ValueList &id_vars = {},
                                const std::optional<ValueList> &value_vars = {},
                                const Value &var_name = {}, const Value &value_name = "value",
                                const Value &col_level = {}, bool ignore_index = true) const;
    ResultWork mergetimeWork(double value) const;
    // Fills in `parm`'s keys as stacksheets() does.
    ResultWork stacksheetsWork(ValueDict &parm) const;
    ResultWork joinsheetsWork(const ValueDict &parm) const;
    NameResult addresult(const NamedSheetResult &r);

    std::optional<std::string> currentdataindex;
    GeneItem nextsheetname{"Sheet"};
    std::string version;
};

} // namespace orvane
