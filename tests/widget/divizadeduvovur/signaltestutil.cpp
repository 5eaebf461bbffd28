/*
 * Builds the inputs of the signal model tests: a model over a ramp, signal records, event tables
 * laid out by the model's own head, and scratch folders. Records and tables are made on their own,
 * and a test joins them to a model through store, addsignal or setSignal. Only the scratch folders
 * share state, a list kept until the process ends.
 */
#include "signaltestutil.h"

#include <filesystem>

#include <unistd.h>

namespace orvane::test {

std::unique_ptr<SignalModel> rampModel(size_t n, double fs)
{
    auto m = std::make_unique<SignalModel>();
    // The rate must come first, as setRawdata throws without one.
    m->setFs(fs);
    auto raw = std::make_shared<std::vector<double>>(n);
    for (size_t i = 0; i < n; ++i)
        (*raw)[i] = double(i);
    m->setRawdata(raw);
    // A separate copy, so writing the fit leaves the ramp intact.
    m->setFitdata(std::make_shared<std::vector<double>>(*raw));
    return m;
}

std::shared_ptr<SignalRecord> record(int64_t start, int64_t stop, int64_t name, EventTable table)
{
    auto r = std::make_shared<SignalRecord>();
    r->startindex = start;
    r->stopindex = stop;
    r->name = name;
    r->signal = std::move(table);
    return r;
}

EventTable eventTable(int64_t label, size_t rows, double initialMs, double timeMs, double stages,
                      int marked)
{
    std::vector<frame::Column> columns;
    for (const std::string &name : poresignalmodel::head) {
        if (name == "marker") {
            std::vector<uint8_t> m(rows, 0);
            // The default -1 or a row past the end marks nothing.
            if (marked >= 0 && size_t(marked) < rows)
                m[size_t(marked)] = 1;
            columns.push_back(frame::Column::boolean(m));
            continue;
        }
        std::vector<double> v(rows);
        for (size_t r = 0; r < rows; ++r) {
            if (name == "signalLabel")
                v[r] = double(label);
            else if (name == "stageCount")
                v[r] = stages;
            else if (name == "InitialTime")
                v[r] = initialMs;
            else if (name == "Time")
                v[r] = timeMs * double(r + 1);
            else
                v[r] = 100 + double(r) + 0.25;
        }
        columns.push_back(frame::Column::float64(v));
    }
    return std::make_shared<frame::Frame>(std::move(columns),
                                          frame::Index::texts(poresignalmodel::head));
}

namespace {

// Scratch folders of this process, removed when it ends.
struct Scratch {
    std::vector<std::filesystem::path> dirs;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    ~Scratch()
    {
        for (const auto &d : dirs) {
            std::error_code ec;
            std::filesystem::remove_all(d, ec);
        }
    }
};

} // namespace

std::string scratchDir(const std::string &name)
{
    static Scratch scratch;
    // The process id keeps test programs running side by side out of each other's folders.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("orvane_signalmodel_" + name + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    scratch.dirs.push_back(dir);
    return dir.string();
}

} // namespace orvane::test
