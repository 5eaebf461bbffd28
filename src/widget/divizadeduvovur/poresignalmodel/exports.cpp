// The result-table and raw-data exports, and the files they and the analyses write.
#include "widget/divizadeduvovur/poresignalmodel.h"

#include "lib/frame/csv.h"
#include "lib/io/replacefile.h"
#include "widget/divizadeduvovur/poresignalmodel/exportfiles.h"

#include <matio.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace orvane {

using frame::Column;
using frame::Frame;
using frame::Index;

namespace detail {

// Writes the model's numbers to disk as MAT, NPY, CSV, TXT or Excel, with the suffix text choosing
// the format. Data travels as row-major doubles: exportTable flattens the result table or renames
// its columns for the text formats, exportRawdata cuts stretches of samples out of the trace
// arrays, and both end in savedata or writeTable. The MAT and Excel writers fill a temporary file
// and commit it last, so an error on the way leaves an existing file in place. The mutex returned
// here is one per process, built on first use.
std::mutex &matHeaderLock()
{
    static std::mutex lock;
    return lock;
}

// All variables are built in memory before the temporary file is opened, and commit() comes after
// a successful close, so a throw at any step leaves `path` without a half-written file.
void writeMat(const std::string &path, const std::vector<MatVariable> &variables)
{
    struct VarFree {
        void operator()(matvar_t *v) const { Mat_VarFree(v); }
    };
    std::vector<std::unique_ptr<matvar_t, VarFree>> vars;
    for (const MatVariable &v : variables) {
        size_t dims[2] = {v.rows, v.cols};
        matvar_t *m = nullptr;
        // The data pointer picks the kind: a variable whose `bytes` span is null is written from
        // `doubles`, so a caller fills one of the two.
        if (v.bytes.data()) {
            std::vector<uint8_t> cells(v.rows * v.cols); // column-major, as MATLAB stores
            // Transposes row-major input. For 2 x 3 cells 1 2 3 4 5 6, the value at r = 1, c = 0
            // moves from index 3 to index 1, and the result is 1 4 2 5 3 6.
            for (size_t r = 0; r < v.rows; ++r)
                for (size_t c = 0; c < v.cols; ++c)
                    cells[c * v.rows + r] = v.bytes[r * v.cols + c];
            // The last argument 0 makes matio copy the cells, which it must, since the vector ends
            // with this block.
            m = Mat_VarCreate(v.name.c_str(), MAT_C_UINT8, MAT_T_UINT8, 2, dims, cells.data(), 0);
        } else {
            std::vector<double> cells(v.rows * v.cols);
            for (size_t r = 0; r < v.rows; ++r)
                for (size_t c = 0; c < v.cols; ++c)
                    cells[c * v.rows + r] = v.doubles[r * v.cols + c];
            m = Mat_VarCreate(v.name.c_str(), MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, cells.data(), 0);
        }
        if (!m)
            throw std::runtime_error("cannot build the MAT variable " + v.name + " for " + path);
        // Owned from here on, so a throw for a later variable frees the earlier ones.
        vars.emplace_back(m);
    }
    io::ReplaceFile file(path);
    mat_t *mat = nullptr;
    {
        // The lock covers creation only; threads writing different files do not wait for each
        // other's data.
        std::lock_guard header(matHeaderLock());
        mat = Mat_CreateVer(file.tempPath().c_str(), nullptr, MAT_FT_MAT5);
    }
    if (!mat)
        throw std::runtime_error("cannot create the MAT file " + path);
    // Uncompressed level 5, the reference writer's default: plain level-5 readers open it.
    for (auto &v : vars) {
        if (Mat_VarWrite(mat, v.get(), MAT_COMPRESSION_NONE) != 0) {
            // `mat` is a plain handle with no owner, so it has to be closed by hand before the
            // throw.
            Mat_Close(mat);
            throw std::runtime_error("cannot write the variable " + std::string(v->name) + " to " +
                                     path);
        }
    }
    if (Mat_Close(mat) != 0)
        throw std::runtime_error("cannot finish the MAT file " + path);
    file.commit();
}

// The bytes are taken as they lie in memory and labelled little-endian float64, which fits a
// little-endian host. The length is in bytes: three values give 24.
io::NpyArray npyOf(std::span<const double> values, std::vector<size_t> shape)
{
    return {"<f8", std::move(shape),
            std::string_view(reinterpret_cast<const char *>(values.data()),
                             values.size() * sizeof(double))};
}

io::NpyArray npyOf(std::span<const uint8_t> values, std::vector<size_t> shape)
{
    return {"|u1", std::move(shape),
            std::string_view(reinterpret_cast<const char *>(values.data()), values.size())};
}

// An absolute `name` replaces the folder: "a" and "b" give "a/b", "a/" and "b" give the same, "a"
// and "/b" give "/b". An empty name leaves the folder with a trailing slash.
std::string joinPath(const std::string &folder, const std::string &name)
{
    if (folder.empty() || (!name.empty() && name.front() == '/'))
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace detail

namespace {

// The match is exact, with the dot and in lower case.
bool textFormat(const std::string &suffix)
{
    return suffix == ".csv" || suffix == ".txt" || suffix == ".xlsx";
}

// A frame to CSV/TXT (comma-separated either way) or to the worksheet "sheet1", headed by
// its column names, without row labels.
void writeTable(const std::string &suffix, const Frame &table, const std::string &path)
{
    if (suffix == ".xlsx") {
        OrvArray sheet(table);
        sheet.setSheetname("sheet1");
        io::ReplaceFile file(path);
        lxw_workbook *wb = workbook_new(file.tempPath().c_str());
        if (!wb)
            throw std::runtime_error("cannot create the Excel file " + path);
        try {
            sheet.to_excel(wb, false);
        } catch (...) {
            // Closing also frees the workbook; the rethrow then skips commit().
            workbook_close(wb);
            throw;
        }
        // libxlsxwriter assembles the file during the close, so write errors show up here and the
        // commit has to wait for the result.
        const lxw_error err = workbook_close(wb);
        if (err != LXW_NO_ERROR)
            throw std::runtime_error("cannot write the Excel file " + path + ": " +
                                     lxw_strerror(err));
        file.commit();
        return;
    }
    frame::CsvWriteOptions options;
    options.index = false;
    frame::writeCsv(table, path, options);
}

// Hands back a reference rather than a copy, so `parm` must outlive its use. A number is refused,
// not converted.
const std::string &textParm(const ValueDict &parm, const char *key)
{
    const Value &v = parm.at(key);
    if (!v.isText())
        throw std::invalid_argument(std::string("export parameter '") + key + "' is a " +
                                    v.typeName() + ", not text");
    return v.text();
}

// A signal without an event table counts as unmarked; one marker cell equal to 1 is enough.
bool marked(const SignalArray &sig)
{
    if (!sig.signal())
        return false;
    const Frame &t = *sig.signal();
    const std::vector<double> m = t.columnAt(t.columnPosition(Value("marker"))).toDoubles();
    for (const double v : m)
        if (v == 1)
            return true;
    return false;
}

} // namespace

// `data` is row-major and must hold exactly rows * cols values. `columns` matters to the text
// formats alone, which need one name per column; .mat and .npy carry no names, so their callers
// may pass an empty list.
void SignalModel::savedata(const std::string &suffix, std::span<const double> data, size_t rows,
                           size_t cols, const std::string &path,
                           const std::vector<std::string> &columns)
{
    if (data.size() != rows * cols)
        throw std::invalid_argument("savedata: " + std::to_string(data.size()) + " values for " +
                                    std::to_string(rows) + " x " + std::to_string(cols));
    if (suffix == ".mat") {
        detail::writeMat(path, {{"f", rows, cols, data, {}}});
    } else if (suffix == ".npy") {
        io::writeNpy(path, detail::npyOf(data, {rows, cols}));
    } else if (textFormat(suffix)) {
        if (columns.size() != cols)
            throw std::invalid_argument("Shape of passed values is (" + std::to_string(rows) +
                                        ", " + std::to_string(cols) + "), indices imply (" +
                                        std::to_string(rows) + ", " +
                                        std::to_string(columns.size()) + ")");
        Frame table = Frame::fromMatrix(data, rows, cols);
        table.setColumns(Index::texts(columns));
        writeTable(suffix, table, path);
    }
}

void SignalModel::exportTable(const ValueDict &parm) const
{
    const std::string &suffix = textParm(parm, "suffix");
    const Frame result = builtresult();
    const std::string &path = textParm(parm, "path");
    if (textFormat(suffix)) {
        // `result` is const, so the text headings are set on a second frame.
        Frame named = result.copy(false);
        std::vector<std::string> names;
        for (size_t c = 0; c < result.columnCount(); ++c)
            names.push_back(labelText(result.columns().at(c)));
        named.setColumns(Index::texts(names));
        writeTable(suffix, named, path);
    } else if (suffix == ".npy" || suffix == ".mat") {
        // One float64 matrix: the marker flag as 0 and 1.
        const std::vector<double> cells = result.toDoubles();
        savedata(suffix, cells, result.rowCount(), result.columnCount(), path, {});
    }
}

// Checks the column choice, the array lengths and the selection before anything is written.
// Savetype "s" stacks the chosen signals into one file; any other value writes one file per
// signal.
void SignalModel::exportRawdata(const ValueDict &parm) const
{
    const Value &source = parm.at("datasource");
    if (!source.isSequence())
        throw std::invalid_argument("export parameter 'datasource' is not a list of columns");
    // A fit that follows the samples is written from them.
    const Samples &fit = m_fitFollowsRaw && !fitWritten() ? rawdata() : fitdata();
    const Samples *arrays[3] = {&rawtime(), &rawdata(), &fit};
    const std::string names[3] = {"Time/s", "Data/" + unit, "Fit Data/" + unit};
    std::vector<const std::vector<double> *> picked;
    std::vector<std::string> columns;
    for (const Value &v : source.items()) {
        // A value that is no integer becomes -1 and so shares the range refusal below.
        const int64_t i = v.isInt() ? v.toInt() : -1;
        if (i < 0 || i > 2)
            throw std::invalid_argument("export parameter 'datasource' holds " + v.repr() +
                                        "; the columns are 0 (time), 1 (data) and 2 (fit)");
        // A placeholder, filled in once the arrays have passed the length check. Repeats are kept:
        // 0, 1, 1 gives three columns.
        picked.push_back(nullptr);
        columns.push_back(names[i]);
    }
    // The sample table needs all three columns at the trace's length.
    for (const Samples *a : arrays)
        if (!*a || (*a)->size() != datasize())
            throw std::runtime_error("raw export needs the time axis, trace and fit trace of "
                                     "one length");
    for (size_t k = 0; k < picked.size(); ++k)
        picked[k] = arrays[source.items()[k].toInt()]->get();
    const std::string &savetype = textParm(parm, "savetype");
    const std::string &folder = textParm(parm, "folder");
    const std::string &sel = textParm(parm, "sel");
    const std::string &suffix = textParm(parm, "suffix");

    // s1 takes all signals, s2 those with an event table, s3 those with a marked row. Any other
    // text takes none and ends in the refusal below.
    auto chosen = [&](const SignalArray &sig) {
        if (sel == "radioButton_s1")
            return true;
        if (sel == "radioButton_s2")
            return sig.signal() != nullptr;
        if (sel == "radioButton_s3")
            return marked(sig);
        return false;
    };
    const size_t k = picked.size();
    // Appends sample by sample, the picked columns side by side, over the half-open range from
    // window(). A range of 10 to 13 with two columns adds six numbers, or three rows.
    auto appendStretch = [&](const SignalArray &sig, std::vector<double> &out) {
        const auto [first, end] = window(sig.startindex(), sig.stopindex());
        for (int64_t r = first; r < end; ++r)
            for (size_t c = 0; c < k; ++c)
                out.push_back((*picked[c])[size_t(r)]);
    };
    // A selection nothing matches is the user's choice, refused before any file is written.
    if (std::none_of(m_entries.begin(), m_entries.end(),
                     [&](const auto &entry) { return chosen(entry.second); }))
        throw std::invalid_argument("raw export: no signal matches the selection, nothing "
                                    "was written");
    if (savetype == "s") {
        std::vector<double> stack;
        for (const auto &[key, sig] : m_entries)
            if (chosen(sig))
                appendStretch(sig, stack);
        // The test on `k` avoids dividing by zero when `datasource` is an empty list. The file
        // name is used as given, without adding the suffix, unlike the per-signal names below.
        savedata(suffix, stack, k ? stack.size() / k : 0, k,
                 detail::joinPath(folder, textParm(parm, "filename")), columns);
        return;
    }
    // Files are finished one at a time, so a failure part way leaves those of the earlier signals
    // on disk.
    for (const auto &[key, sig] : m_entries) {
        if (!chosen(sig))
            continue;
        std::vector<double> block;
        appendStretch(sig, block);
        savedata(suffix, block, k ? block.size() / k : 0, k, detail::joinPath(folder, key + suffix),
                 columns);
    }
}

} // namespace orvane
