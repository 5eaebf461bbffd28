/*
 * Turns a saved model file into spectral maps in three steps: load, cut, transform. loadmodel
 * looks at the file's layout and fills one Model either through readManual or through SignalModel,
 * so the later steps don't depend on the layout. splitdata then copies the samples of the fitted
 * entries into independent work items. runstft handles one item at a time, writing the figure
 * first and the two arrays after it.
 */
#include "widget/divizadeduvovur/stft/stft.h"

#include "apps/visualization/figureeditwidget/mpltool/backgroundexport.h"
#include "lib/dsp/spectral.h"
#include "lib/h5/hdfstore.h"
#include "lib/h5/plainarray.h"
#include "lib/io/npy.h"
#include "lib/plot/export.h"
#include "lib/plot/figure.h"
#include "lib/value/pickle.h"
#include "widget/divizadeduvovur/poresignalmodel.h"
#include "widget/divizadeduvovur/poresignalmodel/exportfiles.h"
#include "widget/divizadeduvovur/poresignalmodel/pandaspickle.h"
#include "widget/divizadeduvovur/toolboxworkers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace orvane::stftscript {

namespace {

// Attributes PyTables keeps for itself on every node.
bool systemAttribute(const std::string &name)
{
    // A name made up only of capitals, digits and underscores counts as a system attribute: CLASS
    // is skipped, while signal12 is kept for its lowercase letters. An empty name is not skipped,
    // so readManual rejects it.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || c == '_' || (c >= '0' && c <= '9');
    });
}

std::string nameText(const Value &v)
{
    // Text is used unchanged and an integer becomes its decimal digits, so names 7 and "7" lead to
    // the same output files.
    return v.isText() ? v.text() : v.isInt() ? std::to_string(v.toInt()) : v.str();
}

std::string folderOf(const std::string &path)
{
    const size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// The manual-analysis layout: /rawdata/data and one pickled record per signal on /signal.
Model readManual(const h5::Group &root, const std::string &path)
{
    const h5::Group raw = root.group("rawdata");
    Model m;
    const Value fs = raw.attribute("fs");
    // The comparison is negated so that a NaN rate is refused along with zero and negative ones.
    if (!fs.isNumber() || !(fs.toDouble() > 0))
        throw std::runtime_error(path + ": attribute 'fs' of '/rawdata' is no sampling rate");
    m.fs = fs.toDouble();
    m.rawdata = h5::readDoubles(raw.dataset("data"), 1, nullptr);
    if (!root.isGroup("signal"))
        throw std::runtime_error(path + ": the model file has no group '/signal'");
    const h5::Group group = root.group("signal");
    std::vector<std::pair<int64_t, std::string>> order;
    for (const std::string &name : group.attributeNames()) {
        if (systemAttribute(name))
            continue;
        int64_t n = 0;
        // The number starts after the six characters of "signal", and min keeps the pointer inside
        // a shorter name. For signal12 the parse yields 12 and stops at the end. A bare signal, or
        // signal1x with its trailing letter, throws.
        const char *b = name.data() + std::min<size_t>(6, name.size());
        const char *e = name.data() + name.size();
        const auto res = std::from_chars(b, e, n);
        if (name.size() <= 6 || res.ec != std::errc() || res.ptr != e)
            throw std::runtime_error(path + ": attribute '" + name +
                                     "' of '/signal' is not named signalN");
        order.emplace_back(n, name);
    }
    // Sorting by the parsed number puts signal2 before signal10, which sorting by text would not.
    // Equal numbers, as in signal1 and signal01, keep the order the attributes were listed in.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[number, name] : order) {
        const std::string what = path + ": signal record '" + name + "'";
        const Value record =
            pickleLoadsRecords(group.textAttribute(name), detail::pandasFrameGlobals());
        if (!record.isDict())
            throw std::runtime_error(what + " is no dict");
        const ValueDict &d = record.dict();
        // The returned reference points into record, so it is valid only within this pass of the
        // loop.
        auto field = [&](const char *key) -> const Value & {
            const Value *v = d.find(key);
            if (!v)
                throw std::runtime_error(what + " has no entry '" + key + "'");
            return *v;
        };
        // A record counts as fitted when its "signal" entry exists and is not None. The test
        // precedes the other lookups, so an unfitted record may lack indices or a name without
        // raising an error.
        const bool fitted = d.find("signal") && !d.find("signal")->isNone();
        if (!fitted)
            continue;
        m.datalist.push_back({field("startindex").toInt(), field("stopindex").toInt(),
                              nameText(field("name")), true});
    }
    return m;
}

} // namespace

Model loadmodel(const std::string &savefilename)
{
    const h5::HDFStore store(savefilename, h5::HDFStore::Mode::Read);
    const h5::Group root = store.root();
    if (!root.isGroup("rawdata"))
        throw std::runtime_error(savefilename + ": the model file has no group '/rawdata'");
    Model m;
    // A dataset at /rawdata/data marks the manual layout; otherwise SignalModel reads the file.
    if (root.group("rawdata").isDataset("data")) {
        m = readManual(root, savefilename);
    } else {
        // The toolbox's own layouts, read by the signal model.
        const std::unique_ptr<SignalModel> model = SignalModel::loadmodel(savefilename);
        m.fs = model->fs().value_or(0);
        // The Model keeps its own trace because the SignalModel is destroyed at the end of this
        // block.
        m.rawdata = *model->rawdata();
        for (const auto &[key, sig] : model->items())
            m.datalist.push_back({sig.startindex(), sig.stopindex(), std::to_string(sig.name()),
                                  sig.signal() != nullptr});
    }
    // Set here for both layouts, as readManual leaves the folder empty.
    m.folder = folderOf(savefilename);
    return m;
}

std::vector<WorkItem> splitdata(double fs, const std::vector<double> &rawdata,
                                const std::vector<Entry> &datalist, const std::string &folder)
{
    std::vector<WorkItem> datas;
    const int64_t n = int64_t(rawdata.size());
    for (const Entry &e : datalist) {
        if (!e.fitted)
            continue;
        const int64_t s = std::clamp<int64_t>(e.startindex, 0, n);
        // The lower bound is the clamped start, so the range never runs backwards. With 100
        // samples, 90 to 250 becomes 90 to 100, and 80 to 50 becomes the empty range 80 to 80.
        const int64_t t = std::clamp<int64_t>(e.stopindex, s, n);
        datas.push_back({fs, {rawdata.begin() + s, rawdata.begin() + t}, e.name, folder});
    }
    return datas;
}

std::vector<std::string> outputNames(const std::string &name)
{
    std::string plain = name;
    // Separators in a name would be taken as directories, so a/b gives signala_b_stft.tif in the
    // model's folder.
    std::replace(plain.begin(), plain.end(), '/', '_');
    std::replace(plain.begin(), plain.end(), '\\', '_');
    return {"signal" + plain + "_stft.tif", "signal" + plain + "_rawdata.npy",
            "signal" + plain + "_result.npy"};
}

std::vector<double> resultArray(const std::vector<double> &t, const std::vector<double> &f,
                                const std::vector<double> &amp, size_t *rows, size_t *cols)
{
    *rows = f.size() + 1;
    *cols = t.size() + 1;
    // The array is stored row by row. Two times and one frequency make 2 rows by 3 columns: 0, t0,
    // t1, f0, a0, a1. amp must hold F times T values, with all times of one frequency together.
    std::vector<double> out(*rows * *cols);
    out[0] = 0;
    std::copy(t.begin(), t.end(), out.begin() + 1);
    for (size_t i = 0; i < f.size(); ++i) {
        out[(i + 1) * *cols] = f[i];
        std::copy(amp.begin() + i * t.size(), amp.begin() + (i + 1) * t.size(),
                  out.begin() + (i + 1) * *cols + 1);
    }
    return out;
}

void runstft(const WorkItem &data)
{
    dsp::StftOptions o;
    o.fs = data.fs;
    o.nperseg = 1024;
    const dsp::StftResult r = dsp::stft(data.samples, o);
    std::vector<double> amp(r.Zxx.size());
    // std::log is the natural logarithm: a magnitude of 1 gives 0, 10 gives about 23.03, and 0
    // gives minus infinity.
    for (size_t i = 0; i < amp.size(); ++i)
        amp[i] = 10 * std::log(std::abs(r.Zxx[i]));
    const std::vector<std::string> names = outputNames(data.name);
    const auto fig = toolboxworkers::stftFigure(data.samples, data.fs, r.t, r.f, amp);
    plot::ExportOptions eo;
    eo.dpi = 300;
    // Drawn on an export worker, the notice with its Cancel shown meanwhile.
    const plot::ExportResult saved =
        visualization::saveAndWait(nullptr, fig, detail::joinPath(data.folder, names[0]), eo);
    // Throwing here means a failed or cancelled figure leaves both arrays unwritten in this run.
    if (!saved.success)
        throw std::runtime_error(saved.message);
    const size_t n = data.samples.size();
    std::vector<double> pairs(2 * n);
    for (size_t i = 0; i < n; ++i) {
        // Times count from the signal's own first sample, not from the start of the trace: at 1000
        // samples per second, sample 3 is at 0.003.
        pairs[2 * i] = double(i) / data.fs;
        pairs[2 * i + 1] = data.samples[i];
    }
    io::writeNpy(detail::joinPath(data.folder, names[1]), detail::npyOf(pairs, {n, 2}));
    size_t rows = 0, cols = 0;
    // This call fills rows and cols, so it must finish before they are passed on as the shape.
    const std::vector<double> result = resultArray(r.t, r.f, amp, &rows, &cols);
    io::writeNpy(detail::joinPath(data.folder, names[2]), detail::npyOf(result, {rows, cols}));
}

} // namespace orvane::stftscript
