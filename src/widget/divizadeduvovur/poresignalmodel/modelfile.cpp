// The toolbox model file (.orvmd), both layouts written and read. Both keep the
// trace under the group "rawdata"; layout 2 stacks every event table into "resdata/restable"
// with the signal ranges in "resdata/infotable", layout 1 pickles each signal's record as an
// attribute of the group "signal".
#include "widget/divizadeduvovur/poresignalmodel.h"

#include "lib/h5/hdfstore.h"
#include "lib/h5/plainarray.h"
#include "lib/value/pickle.h"
#include "utils/orvbase/orvstorage.h"
#include "utils/qtext.h"
#include "widget/divizadeduvovur/poresignalmodel/pandaspickle.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

namespace orvane {

using frame::Column;
using frame::DType;
using frame::Frame;
using frame::Index;

namespace {

// Saves a model to HDF5 and rebuilds it, in either of two layouts. Both savers check the model,
// build or pickle their records, and only then open the store, where writeRawGroup puts the trace,
// fit and attributes they share. On loading, modelLayout picks the reader from the stored version
// and the groups present; that reader calls readRawGroup first and then stores the signals one by
// one. The names and column orders used in writing have to stay in step with those used in
// reading. loadmodel is the entry point that turns errors into messages naming the file.
const char *const kRefusedNotice = "Model version < 2.3.0. Pleause use the previous toolbox. ";

// Bytes are taken as they stand, with no decoding; other kinds are refused with `what` naming the
// attribute.
std::string textOf(const Value &v, const std::string &what)
{
    if (v.isText())
        return v.text();
    if (v.isBytes())
        return v.rawBytes();
    throw std::runtime_error(what + " is a " + v.typeName() + ", not text");
}

// Dotted decimal parts of a version text ("3.0.7", "3.1.0+4.gabc"), or none.
std::optional<std::vector<int64_t>> versionParts(const std::string &text)
{
    std::vector<int64_t> parts;
    size_t p = 0;
    while (true) {
        int64_t n = 0;
        const auto res = std::from_chars(text.data() + p, text.data() + text.size(), n);
        // Fails on an empty part, so "3." gives none, as does a number too large for 64 bits. The
        // parser accepts a minus sign, hence the test for negatives.
        if (res.ec != std::errc() || n < 0)
            return std::nullopt;
        parts.push_back(n);
        p = size_t(res.ptr - text.data());
        // What follows a plus or minus is ignored: "3.1.0+4.gabc" gives 3, 1, 0.
        if (p == text.size() || text[p] == '+' || text[p] == '-')
            break;
        if (text[p] != '.')
            return std::nullopt;
        ++p;
    }
    return parts;
}

// PyTables' own attributes, which the layout-1 reader does not take for signals.
bool systemAttribute(const std::string &name)
{
    static const char *const names[] = {"CLASS",
                                        "VERSION",
                                        "TITLE",
                                        "NROWS",
                                        "EXTDIM",
                                        "ENCODING",
                                        "PYTABLES_FORMAT_VERSION",
                                        "FLAVOR",
                                        "FILTERS",
                                        "AUTO_INDEX",
                                        "DIRTY",
                                        "NODE_TYPE",
                                        "NODE_TYPE_VERSION",
                                        "PSEUDOATOM"};
    for (const char *n : names)
        if (name == n)
            return true;
    // Matches the prefix only at the start of the name.
    return name.rfind("FIELD_", 0) == 0;
}

Samples readTrace(const h5::Group &group, const std::string &name)
{
    if (!group.isDataset(name))
        throw h5::Error("the model file has no array '" + group.childPath(name) + "'");
    return std::make_shared<std::vector<double>>(h5::readDoubles(group.dataset(name), 1, nullptr));
}

// Column names of a stored result table, by its width: the event table's head, or the
// stage table of the individual multi-step analysis.
std::vector<std::string> restableColumns(size_t width, const std::vector<std::string> &headNames,
                                         const std::string &path)
{
    // The stored matrix has no column names, so its width alone decides. The event head is tried
    // first and would win if both widths were equal.
    if (width == headNames.size())
        return headNames;
    if (width == poresignalmodel::idmsStageColumns.size())
        return poresignalmodel::idmsStageColumns;
    throw h5::Error("'" + path + "' has " + std::to_string(width) +
                    " columns; an event table has " + std::to_string(headNames.size()) +
                    " and a stage table " +
                    std::to_string(poresignalmodel::idmsStageColumns.size()));
}

// For counts and indices that were read as doubles: 3.0 passes, while 3.5, NaN and infinity are
// refused. The bound lies just under 2^53, about 9.007e15, up to which each whole number has an
// exact double, so the cast loses nothing.
int64_t integral(double v, const std::string &what)
{
    if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 9.0e15)
        throw h5::Error(what + " is not an integer");
    return int64_t(v);
}

} // namespace

// ---- writing -----------------------------------------------------------------------------

void SignalModel::checkSavable() const
{
    if (!m_hasRaw || !hasFitdata())
        throw std::runtime_error("saving a model needs its trace and fit trace");
    if (!m_fs)
        throw std::runtime_error("saving a model needs its sampling rate fs");
}

// Shared by both layouts. readRawGroup looks these names up again, so a renamed attribute or array
// could no longer be loaded.
void SignalModel::writeRawGroup(h5::Group &root) const
{
    // Every group carries the file's filter setting, blosc level 9, as PyTables records it.
    h5::Group raw = root.createGroup("rawdata");
    raw.setAttribute("FILTERS", Value(int64_t(kBlosc9Filters)));
    const Samples &samples = rawdata();
    h5::writeArray(raw, "rawdata", std::span<const double>(*samples), {samples->size()});
    // A two-column fit is one samples x 2 array, as the analysis holds it.
    if (m_fitdata2)
        h5::writeColumns(raw, "fitdata", {fitTrace(), std::span<const double>(*m_fitdata2)});
    else
        h5::writeArray(raw, "fitdata", fitTrace(), {fitTrace().size()});
    // modelLayout reads this text to tell the layouts apart.
    raw.setAttribute("version", Value(version));
    raw.setAttribute("fs", Value(*m_fs));
    raw.setAttribute("unit", Value(unit));
    raw.setAttribute("fitmode", Value(m_fitmode));
    raw.setAttribute("filename", Value(filename));
    raw.setAttribute("attrfilename", attrinfo.at("filename"));
    raw.setAttribute("attrRange", attrinfo.at("Range"));
    raw.setAttribute("attrcomments", attrinfo.at("comments"));
}

// A model without signals is written without the group "resdata", which loadmodelv2 takes as a
// model that has only its trace.
void SignalModel::savemodelv2(const std::string &savefilename) const
{
    checkSavable();
    // Everything that can fail before the file is touched is built first.
    std::optional<Frame> restable;
    Frame infotable = buildinfotable();
    if (!m_entries.empty())
        restable = builtresult();

    h5::HDFStore::save(savefilename, [&](h5::HDFStore &store) {
        h5::Group root = store.root();
        writeRawGroup(root);
        if (!restable)
            return;
        h5::Group res = root.createGroup("resdata");
        res.setAttribute("FILTERS", Value(int64_t(kBlosc9Filters)));
        // One float64 matrix: flags and counters as 0/1 and numbers, as numpy's common type.
        const std::vector<double> cells = restable->toDoubles();
        h5::writeArray(res, "restable", std::span<const double>(cells),
                       {restable->rowCount(), restable->columnCount()});
        std::vector<int64_t> info;
        info.reserve(infotable.rowCount() * 3);
        // Flattened row by row in the order name, startindex, stopindex, the order in which
        // loadmodelv2 picks the three columns apart. i64() needs the columns to be integers.
        for (size_t r = 0; r < infotable.rowCount(); ++r)
            for (size_t c = 0; c < 3; ++c)
                info.push_back(infotable.columnAt(c).i64()[r]);
        h5::writeArray(res, "infotable", std::span<const int64_t>(info), {infotable.rowCount(), 3});
    });
}

// Each signal becomes one pickled dict with the entries name, startindex, stopindex and signal,
// kept under its key. loadmodelv1 asks for these same four.
void SignalModel::savemodel(const std::string &savefilename) const
{
    checkSavable();
    // The records are pickled before the file is touched: a table that cannot be pickled
    // leaves any earlier file as it was.
    std::vector<std::pair<std::string, std::string>> records;
    for (const auto &[key, signal] : m_entries) {
        const ValueDict plain{{"name", Value(signal.name())},
                              {"startindex", Value(signal.startindex())},
                              {"stopindex", Value(signal.stopindex())}};
        try {
            records.emplace_back(
                key, detail::pickleRecordWithFrame(plain, "signal", signal.signal().get()));
        } catch (const std::invalid_argument &e) {
            // The same exception type goes on, with the signal's key added.
            throw std::invalid_argument("the table of " + key + ": " + e.what());
        }
    }

    h5::HDFStore::save(savefilename, [&](h5::HDFStore &store) {
        h5::Group root = store.root();
        writeRawGroup(root);
        // Created even when there are no signals, since modelLayout recognises layout 1 by this
        // group and loadmodelv1 refuses a file without it.
        h5::Group group = root.createGroup("signal");
        group.setAttribute("FILTERS", Value(int64_t(kBlosc9Filters)));
        // PyTables keeps a pickled attribute as an ASCII string and unpickles it on reading.
        for (const auto &[key, pickled] : records)
            group.setAsciiAttribute(key, pickled);
    });
}

// ---- reading -----------------------------------------------------------------------------

void SignalModel::readRawGroup(const h5::Group &root)
{
    if (!root.isGroup("rawdata"))
        throw h5::Error("the model file has no group '/rawdata'");
    const h5::Group raw = root.group("rawdata");
    const Value fs = raw.attribute("fs");
    // Written as a negated comparison so that NaN is refused along with zero and negative rates.
    if (!fs.isNumber() || !(fs.toDouble() > 0))
        throw h5::Error("attribute 'fs' of '/rawdata' is " + utf8Head(fs.repr(), 40) +
                        ", not a sampling rate in Hz");
    setFs(fs.toDouble());
    unit = textOf(raw.attribute("unit"), "attribute 'unit' of /rawdata");
    setFitmode(textOf(raw.attribute("fitmode"), "attribute 'fitmode' of /rawdata"));
    // Older files lack some of these: the first one missing ends the block.
    try {
        // What was set before a gap stays set: if attrRange is missing, the file names are taken
        // over while Range and comments keep their earlier values. An entry that is not text ends
        // the block too.
        filename = textOf(raw.attribute("filename"), "filename");
        attrinfo.set("filename", Value(textOf(raw.attribute("attrfilename"), "attrfilename")));
        attrinfo.set("Range", raw.attribute("attrRange"));
        attrinfo.set("comments", Value(textOf(raw.attribute("attrcomments"), "attrcomments")));
    } catch (const std::exception &e) {
        qCDebug(lcPoreSignalModel) << "model file without its optional attributes:" << e.what();
    }
    htinfo = std::make_shared<Frame>(buildhtinfo());
    Samples rawdata = readTrace(raw, "rawdata");
    if (!raw.isDataset("fitdata"))
        throw h5::Error("the model file has no array '/rawdata/fitdata'");
    const h5::Dataset fitset = raw.dataset("fitdata");
    const std::vector<h5::Size> fitshape = fitset.shape();
    // `fit2` stays null unless the file has a second column, and setFitdata gets it that way.
    Samples fit, fit2;
    if (fitshape.size() == 2) {
        // Samples x columns: the two-column fits; column 1 only when there is one.
        if (fitshape[1] != 1 && fitshape[1] != 2)
            throw h5::Error("'/rawdata/fitdata' has " + std::to_string(fitshape[1]) +
                            " columns; a fit trace has one or two");
        fit = std::make_shared<std::vector<double>>(h5::readColumn(fitset, 0));
        if (fitshape[1] == 2)
            fit2 = std::make_shared<std::vector<double>>(h5::readColumn(fitset, 1));
    } else {
        fit = std::make_shared<std::vector<double>>(h5::readDoubles(fitset, 1, nullptr));
    }
    // Checked before the model receives either trace, so they are the same length from the start.
    // A second fit column comes from the same dataset and needs no test of its own.
    if (fit->size() != rawdata->size())
        throw h5::Error("'/rawdata/fitdata' holds " + std::to_string(fit->size()) +
                        " samples for a trace of " + std::to_string(rawdata->size()));
    setRawdata(std::move(rawdata));
    setFitdata(std::move(fit), std::move(fit2));
}

// Rebuilds the signals from two matrices: infotable gives one signal per row, and the rows of
// restable are handed out to them by their signalLabel value.
void SignalModel::loadmodelv2(const h5::Group &root)
{
    readRawGroup(root);
    if (!root.hasChild("resdata"))
        return;
    const h5::Group res = root.group("resdata");
    for (const char *name : {"restable", "infotable"})
        if (!res.isDataset(name))
            throw h5::Error("the model file has no array '/resdata/" + std::string(name) + "'");
    std::vector<h5::Size> rshape, ishape;
    const std::vector<double> cells = h5::readDoubles(res.dataset("restable"), 2, &rshape);
    const std::vector<double> info = h5::readDoubles(res.dataset("infotable"), 2, &ishape);
    if (ishape[1] != 3)
        throw h5::Error("'/resdata/infotable' has " + std::to_string(ishape[1]) +
                        " columns; expected 3 (name, startindex, stopindex)");
    const size_t rows = size_t(rshape[0]), width = size_t(rshape[1]);
    const std::vector<std::string> names =
        restableColumns(width, infohead().first, "/resdata/restable");
    const size_t labelColumn =
        size_t(std::find(names.begin(), names.end(), "signalLabel") - names.begin());
    // The marker is found by position, as the last column in both kinds of table.
    const size_t markerColumn = names.size() - 1;
    const bool stageTable = width == poresignalmodel::idmsStageColumns.size();

    // Rows by signal label, in stored order.
    std::unordered_map<double, std::vector<size_t>> byLabel;
    for (size_t r = 0; r < rows; ++r) {
        const double label = cells[r * width + labelColumn];
        // NaN equals nothing, so such a row could never be looked up and is left out. Negative
        // zero is turned into plain zero, here and in the lookup below, so that both mean the same
        // label.
        if (!std::isnan(label))
            byLabel[label == 0 ? 0.0 : label].push_back(r);
    }
    // Builds one signal's table from its row numbers. Cell c of stored row p lies at p * width +
    // c: with width 3, column 2 of row 4 is cell 14. The marker column gets its own type, the
    // others stay doubles.
    auto tableOf = [&](const std::vector<size_t> &picked) {
        std::vector<Column> columns;
        for (size_t c = 0; c < width; ++c) {
            std::vector<double> v(picked.size());
            for (size_t i = 0; i < picked.size(); ++i)
                v[i] = cells[picked[i] * width + c];
            if (c != markerColumn) {
                columns.push_back(Column::float64(std::move(v)));
            } else if (stageTable) {
                std::vector<int64_t> m(v.size());
                // A cast from NaN or infinity to an integer is undefined, so those become 0.
                for (size_t i = 0; i < v.size(); ++i)
                    m[i] = std::isfinite(v[i]) ? int64_t(v[i]) : 0;
                columns.push_back(Column::int64(std::move(m)));
            } else {
                // The flag goes back to bool, as the head types it.
                std::vector<uint8_t> m(v.size());
                // NaN is not equal to 0 and would count as true without the second test.
                for (size_t i = 0; i < v.size(); ++i)
                    m[i] = v[i] != 0 && !std::isnan(v[i]);
                columns.push_back(Column::boolean(std::move(m)));
            }
        }
        return std::make_shared<Frame>(std::move(columns), Index::texts(names));
    };
    const size_t n = size_t(ishape[0]);
    // Infotable decides which signals exist. One without matching rows is stored with no table,
    // and result rows whose label is not listed here are not used.
    for (size_t i = 0; i < n; ++i) {
        const std::string where = "row " + std::to_string(i) + " of '/resdata/infotable'";
        const double k = info[i * 3];
        auto rec = std::make_shared<SignalRecord>();
        rec->startindex = integral(info[i * 3 + 1], "the startindex of " + where);
        rec->stopindex = integral(info[i * 3 + 2], "the stopindex of " + where);
        rec->name = integral(k, "the name of " + where);
        const auto it = byLabel.find(k == 0 ? 0.0 : k);
        if (it != byLabel.end())
            rec->signal = tableOf(it->second);
        const std::string key = "signal" + std::to_string(rec->name);
        store(key, SignalArray(std::move(rec)));
    }
}

// Reads the signals from the attributes of the group "signal", one pickled dict each, and stores
// them in the order of their numbers.
void SignalModel::loadmodelv1(const h5::Group &root)
{
    readRawGroup(root);
    if (!root.isGroup("signal"))
        throw h5::Error("the model file has no group '/signal'");
    const h5::Group group = root.group("signal");
    std::vector<std::pair<int64_t, std::string>> order;
    for (const std::string &name : group.attributeNames()) {
        if (systemAttribute(name))
            continue;
        int64_t n = 0;
        // The number starts after six characters, the length of "signal". The min keeps the
        // pointer inside a shorter name, which the size test then refuses. Parsing must reach the
        // end: "signal12" gives 12, "signal1x" is an error.
        const char *b = name.data() + std::min<size_t>(6, name.size());
        const char *e = name.data() + name.size();
        const auto res = std::from_chars(b, e, n);
        if (name.size() <= 6 || res.ec != std::errc() || res.ptr != e)
            throw h5::Error("attribute '" + name + "' of '/signal' is not named signalN");
        order.emplace_back(n, name);
    }
    // Sorted by number, because as text signal10 would come before signal2.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[number, name] : order) {
        const std::string what = "signal record '" + name + "' of the model file";
        const std::string raw = group.textAttribute(name);
        Value record;
        try {
            record = pickleLoadsRecords(raw, detail::pandasFrameGlobals());
        } catch (const std::exception &e) {
            throw h5::Error(what + " cannot be read: " + e.what());
        }
        if (!record.isDict())
            throw h5::Error(what + " is a " + record.typeName() + ", not a dict");
        const ValueDict &d = record.dict();
        // Tells a missing entry, which is an error, from one that holds None.
        auto field = [&](const char *key) -> const Value & {
            const Value *v = d.find(key);
            if (!v)
                throw h5::Error(what + " has no entry '" + key + "'");
            return *v;
        };
        auto integer = [&](const char *key) {
            try {
                // An h5::Error from field() passes through unchanged, so a missing entry keeps its
                // own message and is not reported as a wrong type.
                return field(key).toInt();
            } catch (const h5::Error &) {
                throw;
            } catch (const std::exception &) {
                throw h5::Error("entry '" + std::string(key) + "' of " + what +
                                " is not an integer");
            }
        };
        auto rec = std::make_shared<SignalRecord>();
        rec->startindex = integer("startindex");
        rec->stopindex = integer("stopindex");
        rec->name = integer("name");
        const Value &table = field("signal");
        // None means that the signal has no event table; the pointer stays null.
        if (!table.isNone())
            rec->signal = std::make_shared<Frame>(detail::frameFromRecord(table, what));
        // The key is the attribute's name, whereas loadmodelv2 builds it from the stored number.
        store(name, SignalArray(std::move(rec)));
    }
}

// Gives 1 or 2. A file without a stored version is refused with the old-model notice; a version
// that cannot be read as numbers gets an error of its own.
int SignalModel::modelLayout(const h5::Group &root)
{
    if (!root.isGroup("rawdata") || !root.group("rawdata").hasAttribute("version"))
        throw std::runtime_error(kRefusedNotice);
    const std::string text =
        textOf(root.group("rawdata").attribute("version"), "attribute 'version' of /rawdata");
    qCInfo(lcPoreSignalModel, "Modle version:%s", text.c_str());
    bool below = false;
    if (const auto parts = versionParts(text)) {
        const std::vector<int64_t> minimum = {3, 0, 7};
        // Compares part by part as numbers, so 3.0.10 is not below 3.0.7. A shorter version that
        // matches so far counts as lower: 3.0 is below.
        below = std::lexicographical_compare(parts->begin(), parts->end(), minimum.begin(),
                                             minimum.end());
    } else {
        // Fallback for text that versionParts rejects: the dots are dropped and the rest must be a
        // whole number. "3.0.6." becomes 306 and is below 307, the same limit without its dots;
        // "v3.0" is refused.
        std::string digits;
        for (const char c : text)
            if (c != '.')
                digits += c;
        int64_t v = 0;
        const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        if (digits.empty() || res.ec != std::errc() || res.ptr != digits.data() + digits.size())
            throw std::runtime_error("the model file's version '" + text + "' is not understood");
        below = v < 307;
    }
    // Layout 1 always has the group "signal" and layout 2 never: a file that says it is older
    // but lacks the group cannot be read as layout 1.
    return below && root.isGroup("signal") ? 1 : 2;
}

// Returns a fully read model or throws; a partly filled one is discarded with its pointer. The
// store is opened for reading only.
std::unique_ptr<SignalModel> SignalModel::loadmodel(const std::string &path)
{
    try {
        const h5::HDFStore store(path, h5::HDFStore::Mode::Read);
        const h5::Group root = store.root();
        auto model = std::make_unique<SignalModel>();
        if (modelLayout(root) == 1)
            model->loadmodelv1(root);
        else
            model->loadmodelv2(root);
        return model;
    } catch (const std::exception &e) {
        // Every refusal names the file, but the old-model notice, which the window shows as
        // it stands. Bad input stays a refusal.
        const std::string text = e.what();
        // The notice is recognised by its exact text. A message that already contains the path is
        // passed on too, so that the path does not appear twice.
        if (text == kRefusedNotice || text.find(path) != std::string::npos)
            throw;
        // std::invalid_argument keeps its type, so callers can still tell it apart; the remaining
        // errors become std::runtime_error whatever they were before.
        if (dynamic_cast<const std::invalid_argument *>(&e))
            throw std::invalid_argument("'" + path + "': " + text);
        throw std::runtime_error("'" + path + "': " + text);
    }
}

} // namespace orvane
