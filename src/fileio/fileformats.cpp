/*
 * Decides from a path's extension, and for one format from its content too, where a file is
 * routed, and builds the filter text of the open dialogs. Both answers come from one constant
 * table of format records, so a new extension is entered there once and then named in the dialogs
 * that should list it. formatOf looks the extension up, routeFor adds the content test, and
 * openFilter joins the globs of the chosen dialog's lists. The table is built on first use and
 * then only read, so pointers and spans into it stay valid until the program's statics are
 * destroyed.
 */
#include "fileio/fileformats.h"

#include "fileio/datafileio/axonio.h"
#include "fileio/datafileio/bytereader.h"
#include "fileio/datafileio/rawbinaryfile.h"
#include "fileio/datafileio/speio.h"
#include "fileio/datafileio/tdmsreader.h"
#include "fileio/datafileio/xdatfile.h"

#include <algorithm>
#include <stdexcept>

namespace orvane::fileio {

namespace {

// Gives a reader class a plain function of the one signature that readRecord can point to. The
// reader lives only for the call.
template <class Reader> LoadedRecord readWith(const std::string &path)
{
    return Reader(path).read();
}

LoadedRecord readRawSamples(const std::string &path)
{
    // Nearly any bytes can be taken as float32, so a text file would load as meaningless samples.
    // routeFor makes the same test, but a caller that goes straight through readRecord need not
    // have passed it.
    if (datHoldsText(path))
        throw ReadError(path + ": holds text, not raw float32 samples; import it as a table");
    return PureData_io(path).read();
}

const std::vector<FileFormat> &formats()
{
    // Fields left out of a record keep their defaults: no record reader, TableReader::None and
    // textIsTable false. Only "dat" has both a record reader and a table reader, because its
    // content picks between them.
    static const std::vector<FileFormat> all{
        {"abf", {"abf"}, Route::Recording, "*.abf", &readWith<Abf_io>},
        {"xdat", {"xdat"}, Route::Recording, "*.xdat", &readWith<Xdat_io>},
        {"tdms", {"tdms"}, Route::Recording, "*.tdms", &readWith<Tdms_io>},
        {"spe", {"spe"}, Route::Recording, "*.spe *.SPE", &readWith<SpeFile>},
        {"dat", {"dat"}, Route::Recording, "*.dat", &readRawSamples, TableReader::Text, true},
        {"orvdat", {"orvdat"}, Route::DataFolder, "*.orvdat"},
        {"orv", {"orv"}, Route::Project, "*.orv"},
        {"csv", {"csv"}, Route::Table, "*.csv", nullptr, TableReader::Text},
        {"txt", {"txt"}, Route::Table, "*.txt", nullptr, TableReader::Text},
        {"xls", {"xls"}, Route::Table, "*.xls", nullptr, TableReader::Excel},
        {"xlsx", {"xlsx"}, Route::Table, "*.xlsx", nullptr, TableReader::Excel},
        {"orvtb", {"orvtb"}, Route::Table, "*.orvtb", nullptr, TableReader::Workbook},
        {"orvtbz", {"orvtbz"}, Route::Table, "*.orvtbz", nullptr, TableReader::WorkbookFolder},
        {"npy", {"npy"}, Route::Table, "*.npy", nullptr, TableReader::Npy},
        {"npz", {"npz"}, Route::Table, "*.npz", nullptr, TableReader::Npz},
        {"hdf5", {"hdf5", "h5"}, Route::Table, "*.hdf5", nullptr, TableReader::PandasStore},
        {"orvfig", {"orvfig"}, Route::FigureFile, "*.orvfig"},
        {"orvfigz", {"orvfigz"}, Route::FigureFolder, "*.orvfigz"},
        {"orvmd", {"orvmd"}, Route::ToolboxModel, "*.orvmd"},
    };
    return all;
}

// For ids written into the filter lists, where a miss is a programming mistake, hence logic_error;
// globsOf accepts unknown names instead.
const FileFormat &format(std::string_view id)
{
    for (const FileFormat &f : formats())
        if (f.id == id)
            return f;
    throw std::logic_error("no file format " + std::string(id));
}

// A filter entry: its caption, then the globs of its formats between parentheses, one blank
// apart; an empty name adds a blank.
struct FilterGroup {
    std::string_view caption;
    std::vector<std::string_view> formats;
};

struct DialogFilter {
    // The "All supported" entry's globs in the dialog's order; a name that is no format is
    // listed as a bare glob.
    std::vector<std::string_view> all;
    std::vector<FilterGroup> groups;
};

std::string globsOf(std::string_view id)
{
    for (const FileFormat &f : formats())
        if (f.id == id)
            return std::string(f.globs);
    return "*." + std::string(id);
}

// The blank goes in once globs is no longer empty, even for an empty id: {"abf", "", "xdat",
// "tdms"} under "Sample File" gives "Sample File(*.abf  *.xdat *.tdms)".
std::string entry(const FilterGroup &g)
{
    std::string globs;
    for (std::string_view id : g.formats)
        globs += (globs.empty() ? "" : " ") + (id.empty()  ? ""
                                               : id == "*" ? std::string("*")
                                                           : std::string(format(id).globs));
    return std::string(g.caption) + "(" + globs + ")";
}

const DialogFilter &dialogFilter(OpenDialog dialog)
{
    // "dat" is in neither the list nor the groups, so in this dialog a .dat file shows only under
    // the "All File(*)" entry that openFilter appends.
    static const DialogFilter any{
        {"txt", "csv", "xlsx", "xls", "spe", "hdf5", "abf", "xdat", "tdms", "orvdat", "orvtb",
         "orvtbz", "orvfig", "orvfigz", "orv", "npy", "npz", "orvmd"},
        {{"Text File ", {"csv", "txt"}},
         {"Excel File", {"xlsx", "xls"}},
         {"ORV Data File ", {"orvdat"}},
         {"ORV Table File", {"orvtb", "orvtbz"}},
         {"ORV Figure File ", {"orvfig", "orvfigz"}},
         {"Sample File", {"abf", "", "xdat", "tdms"}}, // two blanks, as the dialog always had
         {"Princeton Instruments LightField ", {"spe"}},
         {"Orvane Nanopore Model ", {"orvmd"}}}};
    static const DialogFilter recording{{"abf", "spe", "xdat", "dat", "tdms", "orvdat"},
                                        {{"Abf Files ", {"abf"}},
                                         {"Xdat Files ", {"xdat"}},
                                         {"Tdms Files ", {"tdms"}},
                                         {"Princeton Instruments LightField ", {"spe"}},
                                         {"Pure Data Files ", {"dat"}},
                                         {"ORV Data Files ", {"orvdat"}}}};
    // The text entry also offers every file ("*"): the wizard reads any text table.
    static const DialogFilter table{
        {"txt", "csv", "xlsx", "xls", "hdf5", "orvtb", "orvtbz", "npy", "npz"},
        {{"Text File ", {"csv", "txt", "*"}},
         {"Excel File", {"xlsx", "xls"}},
         {"ORV Table File", {"orvtb"}},
         {"ORV Table Folder File", {"orvtbz"}}}};
    switch (dialog) {
    case OpenDialog::AnyFile:
        return any;
    case OpenDialog::Recording:
        return recording;
    case OpenDialog::Table:
        break;
    }
    return table;
}

} // namespace

std::span<const FileFormat> fileFormats()
{
    return formats();
}

const FileFormat *formatOf(const std::string &path)
{
    std::string ext = pathSuffix(path);
    if (ext.empty())
        return nullptr;
    // The suffix comes with its dot, the records hold extensions without it. Only A to Z are
    // lowered, whatever the locale: ".ABF" is looked up as "abf".
    ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    for (const FileFormat &f : formats())
        if (std::find(f.extensions.begin(), f.extensions.end(), ext) != f.extensions.end())
            return &f;
    return nullptr;
}

Route routeFor(const std::string &path)
{
    const FileFormat *f = formatOf(path);
    if (!f)
        return Route::Refused;
    // The flag is tested first, so the content is looked at only for a format that asks for it. A
    // text "notes.dat" goes to the tables, a binary one keeps Route::Recording.
    if (f->textIsTable && datHoldsText(path))
        return Route::Table;
    return f->route;
}

std::string openFilter(OpenDialog dialog)
{
    const DialogFilter &d = dialogFilter(dialog);
    std::string out;
    if (!d.all.empty()) {
        std::string globs;
        for (std::string_view id : d.all)
            globs += (globs.empty() ? "" : " ") + globsOf(id);
        out = "All supported File(" + globs + ")";
    }
    // Qt splits filters at ";;". The Recording text starts "All supported File(*.abf *.spe *.SPE
    // *.xdat *.dat *.tdms *.orvdat);;Abf Files (*.abf)".
    for (const FilterGroup &g : d.groups)
        out += (out.empty() ? "" : ";;") + entry(g);
    if (dialog == OpenDialog::AnyFile)
        out += ";;All File(*)";
    return out;
}

} // namespace orvane::fileio
