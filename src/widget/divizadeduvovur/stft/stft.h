#pragma once

// The stand-alone short-time Fourier program: every fitted signal of a toolbox model file
// cut out of its trace, transformed with 1024-sample segments, and written beside the file as
// a figure and two NPY arrays. It reads the manual-analysis layout (the trace in
// /rawdata/data, one pickled record per signal on /signal) and the toolbox's own layouts 1
// and 2, so it runs on the files the toolbox saves.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane::stftscript {

struct Entry {
    int64_t startindex = 0;
    int64_t stopindex = 0;
    std::string name; // the record's name as text
    bool fitted = false;
};

struct Model {
    std::vector<Entry> datalist; // in ascending signal number
    double fs = 0;
    std::vector<double> rawdata;
    std::string folder; // of the model file; empty for a bare name
};

struct WorkItem {
    double fs = 0;
    std::vector<double> samples;
    std::string name;
    std::string folder;
};

// Throws std::runtime_error naming the file and what it lacks.
Model loadmodel(const std::string &savefilename);
// The fitted entries as work items; an index past the trace stops at its end.
std::vector<WorkItem> splitdata(double fs, const std::vector<double> &rawdata,
                                const std::vector<Entry> &datalist, const std::string &folder);

// The three files of one item, in the order written.
std::vector<std::string> outputNames(const std::string &name);
// Writes the item's figure, raw array and result array (GUI thread: the figure is drawn on an
// export worker, visualization::saveAndWait). A figure or file that cannot be written, or a
// figure cancelled, throws; files written before stay.
void runstft(const WorkItem &data);
// The result array: 1 + F rows by 1 + T columns, [0][0] = 0, times in row 0, frequencies in
// column 0, 10 ln |Zxx| elsewhere.
std::vector<double> resultArray(const std::vector<double> &t, const std::vector<double> &f,
                                const std::vector<double> &amp, size_t *rows, size_t *cols);

} // namespace orvane::stftscript
