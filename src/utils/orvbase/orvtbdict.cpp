/*
 * Keeps a workbook of named sheets, one of them viewed, and turns it into files and back. New
 * sheets and results enter through addsheet, which finds a free name and makes the sheet the
 * viewed one. An analysis has two steps: a Work method captures its source sheets and returns a
 * callable that builds the result without touching the workbook, and addresult then stores that
 * result. The Excel, MAT and workbook writers fill a file beside the target and replace it only
 * when finished. Loading reverses putSheet key by key and restores categories, header, metadata
 * and fit data.
 */
#include "utils/orvbase/orvtbdict.h"

#include "lib/frame/csv.h"
#include "lib/frame/merge.h"
#include "lib/h5/hdfstore.h"
#include "lib/io/replacefile.h"
#include "lib/value/utf8.h"
#include "orvane/version.h"
#include "utils/orvbase/fitarray.h"
#include "utils/orvbase/orvarray/printfailure.h"

#include <matio.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <regex>
#include <stdexcept>
#include <type_traits>

Q_LOGGING_CATEGORY(lcOrvTbDict, "orvane.utils.orvbase.orvtbdict")

namespace orvane {

using frame::Column;
using frame::DType;
using frame::Frame;
using frame::Index;

// A book loaded from a file carries the running program's version too: readBook takes over the log
// and the sheets but not the stored version.
OrvTbModel::OrvTbModel() : version(get_versions()) {}

// --- sheets and names -------------------------------------------------------------------------

NameResult OrvTbModel::newtable(const std::optional<std::string> &sheetname)
{
    return addnewsheet(sheetname, 2, 50);
}

// Builds float64 columns full of NaN with the labels 0 to cols - 1. Negative counts are refused
// first because the casts to size_t would turn them into huge sizes.
NameResult OrvTbModel::addnewsheet(const std::optional<std::string> &sheetname, int64_t cols,
                                   int64_t rows)
{
    if (cols < 0 || rows < 0)
        throw std::invalid_argument("negative dimensions are not allowed");
    std::vector<Column> columns;
    for (int64_t c = 0; c < cols; ++c)
        columns.push_back(Column::float64(std::vector<double>(size_t(rows), std::nan(""))));
    Frame cells(std::move(columns), Index::range(size_t(cols)));
    // Each of the four header rows gets one entry per column, so two columns give the names
    // "newCol1" and "newCol2" over the labels 0 and 1. The last row repeats the element type of
    // the cells and has to change with it.
    HeaderRows header(4);
    for (int64_t c = 0; c < cols; ++c) {
        header[0].push_back(cutU20("newCol" + std::to_string(c + 1)));
        header[1].push_back("None");
        header[2].push_back("");
        header[3].push_back("float64");
    }
    return addsheet(sheetname, std::make_shared<OrvArray>(std::move(cells), std::move(header)));
}

NameResult OrvTbModel::newsheetwithdata(Frame data, HeaderSource htinfo,
                                        const std::optional<std::string> &sheetname)
{
    return addsheet(sheetname, std::make_shared<OrvArray>(std::move(data), std::move(htinfo)));
}

// The name returned may differ from the one asked for, so callers must go on with the returned
// one. The sheet's own name is set to its key here, because the Work methods build result names
// from it.
NameResult OrvTbModel::addsheet(const std::optional<std::string> &sheetname, OrvArrayPtr newdf)
{
    if (!newdf)
        throw std::invalid_argument("addsheet needs a sheet");
    const std::string name = newsheetname(sheetname);
    newdf->setSheetname(name);
    set(name, std::move(newdf));
    updateViewsheet(name);
    return {true, name};
}

// A wish is honoured only if it is an identifier and still free; otherwise the generator supplies
// names until one is unused. Thus "my data" is replaced because of its blank, and a taken "table"
// gets a generated name, not a suffix.
std::string OrvTbModel::newsheetname(const std::optional<std::string> &prename)
{
    static const std::regex identifier("^[a-zA-Z_][a-zA-Z0-9_]*$");
    std::string candidate;
    if (prename && std::regex_match(*prename, identifier))
        candidate = *prename;
    else
        candidate = nextsheetname.next();
    while (contains(candidate))
        candidate = nextsheetname.next();
    return candidate;
}

// Unlike newsheetname this keeps the given text and extends it: with "a" and "a_0" taken, "a"
// becomes "a_0_0". It reserves nothing, so the name is free only until the next sheet is stored.
std::string OrvTbModel::yeildsheetname(std::string basename) const
{
    while (contains(basename))
        basename += "_0";
    return basename;
}

// Does not check that the sheet exists; a wrong name shows up only when viewdf looks it up.
bool OrvTbModel::updateViewsheet(const std::string &sheetname)
{
    currentdataindex = sheetname;
    return true;
}

bool OrvTbModel::deletesheet(const std::string &sheetname)
{
    pop(sheetname);
    // Only the removal of the viewed sheet moves the view, to the first sheet left. With no sheet
    // left the view is cleared, which makes viewdf throw instead of looking up a name that is
    // gone.
    if (currentdataindex == sheetname) {
        if (empty())
            currentdataindex.reset();
        else
            updateViewsheet(m_entries.front().first);
    }
    return true;
}

// The refusals come before the sheet is taken out, so a false result leaves the workbook
// unchanged. Success also makes the renamed sheet the viewed one.
bool OrvTbModel::updatesheetname(const std::string &oldname, const std::string &newname)
{
    const OrvArrayPtr &sheet = at(oldname);
    // A sheet called "result" keeps its name unless its information has "model" set to the text
    // "customized"; a missing entry refuses the rename too.
    if (oldname == "result") {
        const Value *model = sheet->attrinfo().find("model");
        if (!model || !(model->isText() && model->text() == "customized"))
            return false;
    }
    // Storing over another sheet would lose it, and a name the workbook file cannot hold as a
    // group (empty, or with an empty, "." or ".." part) would make the saved file unreadable.
    if (newname != oldname && contains(newname))
        return false;
    if (newname.empty())
        return false;
    try {
        // Called only for its exception: it tests the same key that putSheet will later use for
        // this sheet's data.
        h5::normaliseKey(newname + "/df");
    } catch (const h5::Error &) {
        return false;
    }
    // `sheet` refers into the container and must not be used from here on, since pop removes the
    // entry it points to.
    OrvArrayPtr moved = pop(oldname);
    moved->setSheetname(newname);
    set(newname, std::move(moved));
    updateViewsheet(newname);
    return true;
}

const OrvArrayPtr &OrvTbModel::viewdf() const
{
    if (!currentdataindex)
        throw std::out_of_range("the workbook has no viewed sheet");
    return at(*currentdataindex);
}

// Swaps the sheet under the viewed key. The key stays and the new sheet's own name is not
// adjusted, so the caller has to pass one that already matches. A work started earlier keeps the
// old sheet.
void OrvTbModel::setViewdf(OrvArrayPtr sheet)
{
    if (!currentdataindex)
        throw std::out_of_range("the workbook has no viewed sheet");
    at(*currentdataindex) = std::move(sheet);
}

// --- result sheets -----------------------------------------------------------------------------

NameResult OrvTbModel::addresult(const NamedSheetResult &r)
{
    // A failed analysis passes its message on and adds no sheet, so neither the names nor the view
    // change.
    if (!r.ok)
        return {false, std::nullopt, r.message};
    return addsheet(r.name, r.sheet);
}

namespace {

NamedSheetResult named(SheetResult r, std::string name)
{
    return {r.ok, std::move(r.sheet), std::move(name), std::move(r.message)};
}

} // namespace

// Each work holds its source sheet itself: it stays whole while the work runs, whatever
// happens to the workbook's names meanwhile.
OrvTbModel::ResultWork OrvTbModel::rowqueryWork(const std::string &exper) const
{
    // The expression goes into the proposed name, and an expression with blanks or operators is no
    // identifier: for "a > 3" addsheet then stores the result under a generated name.
    return [src = viewdf(), exper] {
        return named(src->rowquery(exper), src->sheetname() + "_" + exper);
    };
}

OrvTbModel::ResultWork OrvTbModel::valuecountsWork(int64_t colindex) const
{
    return [src = viewdf(), colindex] {
        SheetResult r = src->valuecounts(colindex);
        // Tested before the name is built, since the column index is turned into a label only once
        // valuecounts has accepted it.
        if (!r.ok)
            return named(std::move(r), {});
        return named(std::move(r),
                     src->sheetname() + "_col" + src->mapindextocol(colindex) + "_counts");
    };
}

OrvTbModel::ResultWork OrvTbModel::pivottableWork(const Value &values, const Value &index,
                                                  const Value &columns, const Value &aggfunc) const
{
    // The arguments are captured by value because the callable may run after the caller's own
    // objects are gone. The same holds for the other works.
    return [src = viewdf(), values, index, columns, aggfunc] {
        return named(src->pivottable(values, index, columns, aggfunc), src->sheetname() + "_pivot");
    };
}

OrvTbModel::ResultWork OrvTbModel::unpivottableWork(const ValueList &id_vars,
                                                    const std::optional<ValueList> &value_vars,
                                                    const Value &var_name, const Value &value_name,
                                                    const Value &col_level, bool ignore_index) const
{
    return [src = viewdf(), id_vars, value_vars, var_name, value_name, col_level, ignore_index] {
        return named(
            src->unpivottable(id_vars, value_vars, var_name, value_name, col_level, ignore_index),
            src->sheetname() + "_unpivot");
    };
}

OrvTbModel::ResultWork OrvTbModel::mergetimeWork(double value) const
{
    // Needs no call to named: mergetime already returns its result together with a name.
    return [src = viewdf(), value] { return src->mergetime(value); };
}

// The direct form of the analysis: it builds the work and runs it at once in the calling thread,
// then stores the result. A caller that runs the work elsewhere hands its result to addresult
// itself.
NameResult OrvTbModel::rowquery(const std::string &exper)
{
    return addresult(rowqueryWork(exper)());
}

NameResult OrvTbModel::valuecounts(int64_t colindex)
{
    return addresult(valuecountsWork(colindex)());
}

NameResult OrvTbModel::pivottable(const Value &values, const Value &index, const Value &columns,
                                  const Value &aggfunc)
{
    return addresult(pivottableWork(values, index, columns, aggfunc)());
}

NameResult OrvTbModel::unpivottable(const ValueList &id_vars,
                                    const std::optional<ValueList> &value_vars,
                                    const Value &var_name, const Value &value_name,
                                    const Value &col_level, bool ignore_index)
{
    return addresult(
        unpivottableWork(id_vars, value_vars, var_name, value_name, col_level, ignore_index)());
}

NameResult OrvTbModel::mergetime(double value)
{
    return addresult(mergetimeWork(value)());
}

// --- writers -----------------------------------------------------------------------------------

void OrvTbModel::to_excel(lxw_workbook *writer, bool index) const
{
    for (const auto &[name, sheet] : items())
        sheet->to_excel(writer, index);
}

// Writes to a temporary path and replaces the target only at the commit, so an exception or a
// failed close leaves an existing file as it was.
void OrvTbModel::saveexcel(const std::string &filename, bool index) const
{
    io::ReplaceFile file(filename);
    lxw_workbook *wb = workbook_new(file.tempPath().c_str());
    if (!wb)
        throw std::runtime_error("cannot create the Excel file " + filename);
    try {
        to_excel(wb, index);
    } catch (...) {
        // Closing is also what frees the workbook in libxlsxwriter, so it is needed on this path
        // too. What it writes goes to the temporary path and is not committed.
        workbook_close(wb);
        throw;
    }
    // libxlsxwriter assembles the file while closing, so a full disk or an unwritable path is
    // reported here and not by the calls that filled the sheets.
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR)
        throw std::runtime_error("cannot write the Excel file " + filename + ": " +
                                 lxw_strerror(err));
    file.commit();
}

// Writes one file per sheet: the base "out" and a sheet "table1" give "out_table1.csv". The files
// are independent, so a failure midway leaves those of the earlier sheets in place.
void OrvTbModel::to_csv(const std::string &basename, bool index) const
{
    for (const auto &[name, sheet] : items())
        sheet->to_csv(basename + "_" + name + ".csv", index);
}

namespace {

struct MatVarDeleter {
    void operator()(matvar_t *v) const { Mat_VarFree(v); }
};
using MatVarPtr = std::unique_ptr<matvar_t, MatVarDeleter>;

// A text is as long as its characters, as MATLAB and scipy count it ("电流" is 1x2); matio finds
// their UTF-8 bytes from that count, so text that is not UTF-8 is refused, not replaced.
MatVarPtr matText(const std::string &name, const std::string &text, const std::string &where)
{
    requireUtf8(text, where);
    size_t chars = 0;
    // Counts the bytes that do not have the form 10xxxxxx, which are the first bytes of the
    // characters: "é" is C3 A9 and counts once. The UTF-8 check above has to come first for this
    // count to be right.
    for (const char c : text)
        chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    size_t dims[2] = {1, chars};
    // The options argument 0 makes matio copy the data, so the variable does not depend on the
    // lifetime of `text`. matInt64 and matDouble rely on the same copy for their local values.
    matvar_t *v = Mat_VarCreate(name.c_str(), MAT_C_CHAR, MAT_T_UTF8, 2, dims,
                                const_cast<char *>(text.data()), 0);
    return MatVarPtr(v);
}

MatVarPtr matInt64(const std::string &name, int64_t x)
{
    size_t dims[2] = {1, 1};
    return MatVarPtr(Mat_VarCreate(name.c_str(), MAT_C_INT64, MAT_T_INT64, 2, dims, &x, 0));
}

MatVarPtr matDouble(const std::string &name, double x)
{
    size_t dims[2] = {1, 1};
    return MatVarPtr(Mat_VarCreate(name.c_str(), MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, &x, 0));
}

// Bool is left out on purpose of the type rules in sheetVariable: a logical column beside a
// numeric one leads to a cell array, not to numbers.
bool isMatNumber(DType t)
{
    return t == DType::Int64 || t == DType::Float64 || t == DType::Float32;
}

// A column as the frame's `values` sees it: a category by its categories' values (float64
// when a code is missing), every other column as it is.
Column valuesColumn(const Column &c)
{
    if (c.dtype() != DType::Category)
        return c;
    const auto codes = c.codes();
    // A negative code marks a missing value, and an integer column has no way to hold one, so
    // numeric categories become doubles. Without missing codes the categories keep their type:
    // categories 10, 20 with codes 1, 0, 1 give 20, 10, 20.
    if (std::any_of(codes.begin(), codes.end(), [](int32_t k) { return k < 0; }) &&
        isMatNumber(c.categories().dtype()))
        return Column::float64(c.toDoubles());
    std::vector<int64_t> positions(codes.begin(), codes.end());
    return c.categories().take(positions);
}

// Except for double, the typed accessor is called directly, so the columns must already have the
// type matching T; sheetVariable picks the instance accordingly. The double instance converts and
// so also takes mixed numeric columns.
template <class T>
MatVarPtr matMatrix(const std::string &name, const std::vector<Column> &columns, size_t rows,
                    matio_classes cls, matio_types type, int opt)
{
    size_t dims[2] = {rows, columns.size()};
    std::vector<T> cells(rows * columns.size()); // column-major, as MATLAB stores
    for (size_t c = 0; c < columns.size(); ++c) {
        const Column &col = columns[c];
        // Column c starts at c * rows: with 3 rows the third column begins at cell 6.
        auto out = cells.begin() + std::ptrdiff_t(c * rows);
        if constexpr (std::is_same_v<T, int64_t>)
            std::copy(col.i64().begin(), col.i64().end(), out);
        else if constexpr (std::is_same_v<T, uint8_t>)
            std::copy(col.b8().begin(), col.b8().end(), out);
        else if constexpr (std::is_same_v<T, float>)
            std::copy(col.f32().begin(), col.f32().end(), out);
        else {
            const std::vector<double> v = col.toDoubles();
            std::copy(v.begin(), v.end(), out);
        }
    }
    return MatVarPtr(Mat_VarCreate(name.c_str(), cls, type, 2, dims, cells.data(), opt));
}

// The sheet's cells as savemat stores its `values`: one numeric or logical matrix when the
// columns share a type (numbers of mixed kinds become float64), otherwise a cell array of
// numbers and texts, as numpy's object array of the frame.
MatVarPtr sheetVariable(const std::string &name, const OrvArray &sheet)
{
    const Frame &source = sheet.data();
    const size_t rows = source.rowCount(), cols = source.columnCount();
    std::vector<Column> columns;
    for (size_t c = 0; c < cols; ++c)
        columns.push_back(valuesColumn(source.columnAt(c)));
    // Int64 beside Float32 gives Float64, and a further Bool or text column gives Object. Object
    // is final, because it is not a number type and so cannot combine back into Float64.
    std::optional<DType> common;
    for (const Column &c : columns) {
        const DType t = c.dtype();
        if (!common)
            common = t;
        else if (*common != t)
            common = isMatNumber(*common) && isMatNumber(t) ? DType::Float64 : DType::Object;
    }
    // A sheet without columns has no common type and is written as an empty float64 matrix with no
    // columns.
    switch (common.value_or(DType::Float64)) {
    case DType::Int64:
        return matMatrix<int64_t>(name, columns, rows, MAT_C_INT64, MAT_T_INT64, 0);
    case DType::Bool:
        return matMatrix<uint8_t>(name, columns, rows, MAT_C_UINT8, MAT_T_UINT8, MAT_F_LOGICAL);
    case DType::Float32:
        return matMatrix<float>(name, columns, rows, MAT_C_SINGLE, MAT_T_SINGLE, 0);
    case DType::Float64:
        return matMatrix<double>(name, columns, rows, MAT_C_DOUBLE, MAT_T_DOUBLE, 0);
    default:
        break;
    }
    size_t dims[2] = {rows, cols};
    // Built from the converted columns, so iat returns the value of a category. The move empties
    // `columns`, which is why the matrix cases have to return before this point.
    const Frame df(std::move(columns), source.columns(), source.index());
    MatVarPtr cell(Mat_VarCreate(name.c_str(), MAT_C_CELL, MAT_T_CELL, 2, dims, nullptr, 0));
    if (!cell)
        throw std::runtime_error("cannot build the MAT variable " + name);
    for (size_t c = 0; c < cols; ++c) {
        for (size_t r = 0; r < rows; ++r) {
            const Value v = df.iat(r, c);
            MatVarPtr elem;
            if (v.isBool()) {
                size_t one[2] = {1, 1};
                uint8_t flag = v.toBool();
                elem = MatVarPtr(
                    Mat_VarCreate("", MAT_C_UINT8, MAT_T_UINT8, 2, one, &flag, MAT_F_LOGICAL));
            } else if (v.isInt())
                elem = matInt64("", v.toInt());
            else if (v.isNumber())
                elem = matDouble("", v.toDouble());
            else if (v.isNone())
                elem = matDouble("", std::nan(""));
            else
                elem = matText("", labelText(v),
                               "sheet " + name + ", column " + std::to_string(c + 1) + ", row " +
                                   std::to_string(r));
            if (!elem)
                throw std::runtime_error("cannot build a cell of the MAT variable " + name);
            // The cell array takes over the element, hence the release; what it already holds is
            // freed with it if a later cell throws. The index runs down the columns: with 3 rows,
            // column 1 and row 2 give 5.
            Mat_VarSetCell(cell.get(), int(c * rows + r), elem.release());
        }
    }
    return cell;
}

} // namespace

// The variables for the whole workbook are built before a file is opened, so a text that is not
// UTF-8 fails early. They are therefore in memory together until the writing is done.
void OrvTbModel::to_mat(const std::string &filename) const
{
    std::vector<MatVarPtr> vars;
    for (const auto &[name, sheet] : items())
        vars.push_back(sheetVariable(name, *sheet));
    io::ReplaceFile file(filename);
    mat_t *mat = Mat_CreateVer(file.tempPath().c_str(), nullptr, MAT_FT_MAT5);
    if (!mat)
        throw std::runtime_error("cannot create the MAT file " + filename);
    for (auto &v : vars) {
        if (Mat_VarWrite(mat, v.get(), MAT_COMPRESSION_ZLIB) != 0) {
            Mat_Close(mat);
            throw std::runtime_error("cannot write the variable " + std::string(v->name) + " to " +
                                     filename);
        }
    }
    // Closing can still report a failed write, so the commit waits for its result.
    if (Mat_Close(mat) != 0)
        throw std::runtime_error("cannot finish the MAT file " + filename);
    file.commit();
}

namespace {

Value sheetListValue(const std::vector<std::string> &names)
{
    ValueList list;
    for (const auto &n : names)
        list.push_back(n);
    return Value(std::move(list));
}

// Defines the layout that readBook expects: the cells under "df", the header table under "dfinfo",
// metadata and categories as attributes of the "df" group, and "fitdata" only when there is some.
// A change here needs the same change there.
void putSheet(h5::HDFStore &store, const std::string &prefix, const OrvArray &sheet)
{
    store.put(prefix + "/df", sheet.data());
    store.put(prefix + "/dfinfo", sheet.htinfo());
    // Fetched after the put, which creates the group; the attributes need it to exist.
    h5::Group storer = store.storer(prefix + "/df");
    storer.setAttribute("metadata", Value(sheet.attrinfo()));
    storeCategories(storer, sheet.data());
    if (sheet.fitdata)
        sheet.fitdata->put(store, prefix + "/fitdata");
}

} // namespace

// Each entry holds the column's position, its categories, the ordered flag and the type name of
// the categories. The position is used because column labels may repeat. Without a category column
// no attribute is written, and restoreCategories then returns at once.
void storeCategories(h5::Group &storer, const Frame &df)
{
    ValueList kept;
    for (size_t c = 0; c < df.columnCount(); ++c) {
        const Column &col = df.columnAt(c);
        if (col.dtype() == DType::Category)
            kept.push_back(
                Value(ValueList{Value(int64_t(c)), Value(col.categories().values()),
                                Value(col.ordered()), Value(col.categories().dtypeName())}));
    }
    if (!kept.empty())
        storer.setAttribute("categories", Value(std::move(kept)));
}

namespace {

// The stored values of a category column as codes into `categories`; none when a value is
// not among them.
std::optional<Column> asCategory(const Column &values, const ValueList &categories, bool ordered,
                                 const std::string &type)
{
    // Distinct values first (sorted, few), then each found once among the stored categories.
    const Column sorted = Column::categorical(values);
    // Stored categories low, high and the values high, low, high: sorting gives high, low with
    // codes 0, 1, 0. The recode table becomes 1, 0 and the final codes 1, 0, 1, so the stored
    // order of the categories is restored.
    const Column &found = sorted.categories();
    const Index stored(categories);
    std::vector<int32_t> recode(found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        const auto at = stored.find(found.get(i));
        // A value outside the stored categories gives up the whole conversion, and
        // restoreCategories then leaves the column as it was read.
        if (!at)
            return std::nullopt;
        recode[i] = int32_t(*at);
    }
    std::vector<int32_t> codes(sorted.codes().begin(), sorted.codes().end());
    for (int32_t &code : codes)
        if (code >= 0)
            code = recode[size_t(code)];
    // Dates are kept as their texts; the categories are dates again.
    Column kinds = Column::fromValues(categories);
    if (type == frame::dtypeName(DType::DateTime64))
        kinds = kinds.astype(DType::DateTime64);
    return Column::category(std::move(codes), std::move(kinds), ordered);
}

} // namespace

// An entry that does not fit is skipped and its column stays plain, so damaged category data does
// not stop a sheet from loading.
void restoreCategories(const h5::Group &storer, Frame &df)
{
    if (!storer.hasAttribute("categories"))
        return;
    const Value kept = storer.attribute("categories");
    if (!kept.isSequence())
        return;
    for (const Value &entry : kept.items()) {
        if (!entry.isSequence() || entry.items().size() < 3)
            continue;
        const ValueList &parts = entry.items();
        // The sign is tested before the cast to size_t, and the bound uses the frame just read, so
        // a position from the file cannot select a column that is not there.
        if (!parts[0].isInt() || !parts[1].isSequence() || parts[0].toInt() < 0 ||
            size_t(parts[0].toInt()) >= df.columnCount())
            continue;
        const size_t c = size_t(parts[0].toInt());
        // The fourth part is optional: an entry of three loads with an empty type name, and its
        // categories are not turned into dates.
        const std::string type = parts.size() > 3 && parts[3].isText() ? parts[3].text() : "";
        if (auto col = asCategory(df.columnAt(c), parts[1].items(), parts[2].toBool(), type))
            df.setColumnAt(c, std::move(*col));
    }
}

std::string OrvTbModel::saveorvtable(const std::string &fileobj) const
{
    // The store writes beside the target and renames only on close, so a failed save keeps
    // the previous file.
    h5::HDFStore::save(fileobj, [&](h5::HDFStore &store) {
        store.root().setAttribute("orvlog", Value(orvlog));
        store.root().setAttribute("version", Value(version));
        // The list carries the order of the sheets and decides what is loaded: readBook visits
        // only the names in it and refuses a file without it.
        store.root().setAttribute("sheetlist", sheetListValue(datalist()));
        for (const auto &[name, sheet] : items())
            putSheet(store, name, *sheet);
    });
    return fileobj;
}

// Puts the workbook under its own folder in a store the caller has opened and must close: sheet
// "s1" of table "t" goes to "t/s1/df".
h5::HDFStore &OrvTbModel::savefolderstore(h5::HDFStore &store, const std::string &tablename) const
{
    for (const auto &[name, sheet] : items())
        putSheet(store, tablename + "/" + name, *sheet);
    // Ensured explicitly, because a workbook without sheets has created nothing under this name
    // and the attributes need a group.
    h5::Group group = store.ensureGroup("/" + tablename);
    group.setAttribute("orvlog", Value(orvlog));
    group.setAttribute("sheetlist", sheetListValue(datalist()));
    return store;
}

namespace {

// The sheet's stored header table, or none when it is missing, unreadable or of another
// shape than the data: the sheet then builds its default header, without a message.
void installHeader(h5::HDFStore &store, const std::string &name, OrvArray &sheet)
{
    // The sheet must already have its data: the stored header is judged against it, and the
    // fallback takes the names from its column labels.
    try {
        sheet.setHtinfo(store.get(name + "/dfinfo"));
        sheet.islegalht();
        return;
    } catch (const std::exception &) {
    }
    const frame::Index &labels = sheet.data().columns();
    std::vector<Value> names;
    for (size_t i = 0; i < labels.size(); ++i)
        names.push_back(labels.at(i));
    sheet.buildemptyht(names);
}

// The workbook's log; a missing or unreadable one is told on standard output and leaves the
// log empty, and the sheets load all the same.
std::string readLog(const h5::Group &root, const std::string &fileobj)
{
    try {
        if (!root.hasAttribute("orvlog"))
            throw std::runtime_error("Attribute 'orvlog' does not exist in node: '/'");
        return root.textAttribute("orvlog");
    } catch (const std::exception &e) {
        printFailure(fileobj + ": " + e.what());
        return {};
    }
}

OrvTbModel readBook(const std::string &fileobj)
{
    h5::HDFStore store(fileobj, h5::HDFStore::Mode::Read);
    OrvTbModel book;
    const h5::Group root = store.root();
    book.orvlog = readLog(root, fileobj);
    if (!root.hasAttribute("sheetlist"))
        throw std::runtime_error(fileobj + ": no \"sheetlist\" attribute on the root");
    const Value list = root.attribute("sheetlist");
    if (!list.isSequence())
        throw std::runtime_error(fileobj + ": \"sheetlist\" is not a list of sheet names");
    // Works through the list in order and sets the view at each sheet, so the last one listed ends
    // up viewed. One sheet that cannot be read fails the whole book, whereas a missing log or
    // header does not.
    for (const Value &item : list.items()) {
        if (!item.isText())
            throw std::runtime_error(fileobj + ": \"sheetlist\" holds a " + item.typeName() +
                                     ", not a sheet name");
        const std::string name = item.text();
        auto sheet = std::make_shared<OrvArray>(nullptr);
        try {
            Frame df = store.get(name + "/df");
            const h5::Group storer = store.storer(name + "/df");
            // Done while the frame is still local, so the sheet and its header see the category
            // columns from the start.
            restoreCategories(storer, df);
            sheet->setData(std::move(df));
            installHeader(store, name, *sheet);
            if (storer.hasAttribute("metadata")) {
                const Value meta = storer.attribute("metadata");
                if (meta.isDict())
                    sheet->setAttrinfo(meta.dict());
            }
            if (store.group("/" + name).hasChild("fitdata"))
                sheet->fitdata = FitArray::fromStore(store, name + "/fitdata");
        } catch (const std::exception &e) {
            throw std::runtime_error(fileobj + ": sheet \"" + name + "\": " + e.what());
        }
        // Stored under its own name: addsheet would draw a new one for any name that is not
        // an identifier, though every name a rename accepts is one the file keeps.
        sheet->setSheetname(name);
        book.set(name, std::move(sheet));
        book.updateViewsheet(name);
    }
    store.close();
    return book;
}

} // namespace

OrvTbModel OrvTbModel::readorvtable(const std::string &fileobj)
{
    // Every failure names the file, the store's own (a damaged group table) included.
    try {
        return readBook(fileobj);
    } catch (const std::exception &e) {
        // Messages from readBook already begin with the path, and repeating it would double the
        // prefix. Rethrowing also keeps the original exception type; the other messages become a
        // runtime_error.
        if (std::string(e.what()).find(fileobj) != std::string::npos)
            throw;
        throw std::runtime_error(fileobj + ": " + e.what());
    }
}

// --- stacking and joining ------------------------------------------------------------------

namespace {

// Asks only for presence: a key whose value is None passes. The reference points into the
// dictionary, so callers copy it before they change that dictionary.
const Value &requiredKey(const ValueDict &parm, const char *key)
{
    const Value *v = parm.find(key);
    if (!v)
        throw std::out_of_range(std::string("KeyError: '") + key + "'");
    return *v;
}

// Lets a single value stand for a list of one: "id" becomes a list holding "id", while None gives
// an empty list.
ValueList asList(const Value &v)
{
    if (v.isNone())
        return {};
    return v.isSequence() ? v.items() : ValueList{v};
}

// Puts the header names in place of the column labels, so concat and merge match columns by what
// the user sees. The frame is taken by value and the sheet keeps its labels.
Frame relabelByNames(Frame copy, const OrvArray &sheet)
{
    ValueList labels;
    for (const auto &n : sheet.names())
        labels.push_back(n);
    copy.setColumns(Index(labels));
    return copy;
}

// Row labels moved into leading columns, as reset_index() without drop does.
Frame indexIntoColumns(Frame f)
{
    const Index &idx = f.index();
    // Two columns are made only if there is at least one row and each label is a pair, as a concat
    // with keys gives them: ("s1", 0) becomes "s1" in level_0 and 0 in level_1. An empty frame
    // gets a single column.
    bool tuples = idx.size() > 0;
    for (size_t i = 0; i < idx.size() && tuples; ++i)
        tuples = idx.at(i).isTuple() && idx.at(i).items().size() == 2;
    if (tuples) {
        ValueList outer, inner;
        for (size_t i = 0; i < idx.size(); ++i) {
            outer.push_back(idx.at(i).items()[0]);
            inner.push_back(idx.at(i).items()[1]);
        }
        f.insert(0, Value("level_0"), Column::fromValues(outer), true);
        f.insert(1, Value("level_1"), Column::fromValues(inner), true);
    } else {
        f.insert(0, idx.name().isNone() ? Value("index") : idx.name(),
                 Column::fromValues(idx.values()), true);
    }
    // Comes last, because the old labels are gone afterwards.
    f.resetIndex();
    return f;
}

} // namespace

// Looks up the parameters and sheets at once, so a missing key or sheet fails here and not while
// the work runs. It may change `parm`: stacking side by side with "keys" None sets them to the
// sheet list, which the caller can see.
OrvTbModel::ResultWork OrvTbModel::stacksheetsWork(ValueDict &parm) const
{
    const Value sheetlist = requiredKey(parm, "sheetlist");
    const Value colindex = requiredKey(parm, "colindex");
    const Value axis = requiredKey(parm, "axis");
    const Value join = requiredKey(parm, "join");
    const Value ignoreIndex = requiredKey(parm, "ignore_index");
    requiredKey(parm, "keys");
    std::vector<std::string> names;
    for (const Value &n : asList(sheetlist))
        names.push_back(labelText(n));
    std::vector<OrvArrayPtr> sheets;
    for (const auto &n : names)
        sheets.push_back(at(n));
    frame::ConcatOptions options;
    options.join = labelText(join);
    options.ignoreIndex = ignoreIndex.toBool();
    // Only the number 0 stacks the rows; any other value, a text included, places the sheets side
    // by side.
    const bool rows = axis.isNumber() && axis.toInt() == 0;
    options.axis = rows ? 0 : 1;
    if (!rows && parm.at("keys").isNone())
        parm.set("keys", sheetlist);
    options.keys = asList(parm.at("keys"));
    const bool keyed = !parm.at("keys").isNone();
    // The first name follows without a separator: sheets s1 and s2 give "concateds1_s2".
    std::string proposed = "concated";
    for (size_t i = 0; i < names.size(); ++i)
        proposed += (i ? "_" : "") + names[i];
    const bool byName = colindex.isText() && colindex.text() == "Name";
    return [sheets = std::move(sheets), options = std::move(options), rows, keyed, byName,
            proposed = std::move(proposed)] {
        std::vector<Frame> copies;
        for (const OrvArrayPtr &sheet : sheets) {
            Frame copy = sheet->data().copy(true);
            copies.push_back(byName ? relabelByNames(std::move(copy), *sheet) : std::move(copy));
        }
        Frame result;
        if (rows) {
            result = frame::concat(copies, options);
            if (keyed)
                result = indexIntoColumns(std::move(result));
        } else {
            // Side by side, rows are matched by their labels. Renumbering each copy first makes
            // them line up by position, so a filtered sheet with the labels 3, 7 meets the rows 0,
            // 1 of another.
            if (options.ignoreIndex)
                for (auto &c : copies)
                    c.resetIndex();
            result = joinedLabels(frame::concat(copies, options));
        }
        auto sheet = std::make_shared<OrvArray>(result, generatedHeader(result));
        return NamedSheetResult{true, std::move(sheet), proposed};
    };
}

NameResult OrvTbModel::stacksheets(ValueDict &parm)
{
    return addresult(stacksheetsWork(parm)());
}

OrvTbModel::ResultWork OrvTbModel::joinsheetsWork(const ValueDict &parm) const
{
    const std::string left = labelText(requiredKey(parm, "left"));
    const std::string right = labelText(requiredKey(parm, "right"));
    OrvArrayPtr ls = at(left);
    OrvArrayPtr rs = at(right);
    const Value colindex = requiredKey(parm, "colindex");
    const bool byName = colindex.isText() && colindex.text() == "Name";
    frame::MergeOptions options;
    // Options not given keep the defaults of MergeOptions. An unknown key is refused, so a
    // misspelt option cannot silently change the join.
    for (const auto &[key, v] : parm) {
        if (key == "left" || key == "right" || key == "colindex")
            continue;
        if (key == "how")
            options.how = labelText(v);
        else if (key == "on")
            options.on = asList(v);
        else if (key == "left_on")
            options.leftOn = asList(v);
        else if (key == "right_on")
            options.rightOn = asList(v);
        else if (key == "left_index")
            options.leftIndex = v.toBool();
        else if (key == "right_index")
            options.rightIndex = v.toBool();
        else if (key == "sort")
            options.sort = v.toBool();
        else if (key == "indicator")
            options.indicator = v;
        else if (key == "suffixes") {
            const ValueList s = asList(v);
            // asList turns a single text into a list of one, so it is refused here as well: both
            // sides need their own entry, None included.
            if (s.size() != 2)
                throw std::invalid_argument("suffixes needs two entries");
            options.suffixes = {s[0], s[1]};
        } else
            throw std::invalid_argument("merge() got an unexpected keyword argument '" + key + "'");
    }
    return [ls = std::move(ls), rs = std::move(rs), byName, options = std::move(options),
            name = "mergeded_" + left + "_" + right] {
        // Both sides are deep copies, so relabelling by names leaves the sheets alone, even when
        // left and right are the same sheet.
        Frame lcopy = ls->data().copy(true);
        Frame rcopy = rs->data().copy(true);
        if (byName) {
            lcopy = relabelByNames(std::move(lcopy), *ls);
            rcopy = relabelByNames(std::move(rcopy), *rs);
        }
        const Frame result = frame::merge(lcopy, rcopy, options);
        auto sheet = std::make_shared<OrvArray>(result, generatedHeader(result));
        return NamedSheetResult{true, std::move(sheet), name};
    };
}

NameResult OrvTbModel::joinsheets(const ValueDict &parm)
{
    return addresult(joinsheetsWork(parm)());
}

} // namespace orvane
