#pragma once

#include "fileio/dataloader.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::fileio {

// Where a file goes by its extension (compared without regard to letter case).
enum class Route {
    Recording,
    DataFolder,
    Project,
    Table,
    FigureFile,
    FigureFolder,
    ToolboxModel,
    Refused
};

// How a table file becomes a workbook.
enum class TableReader {
    None,
    Text,           // delimited text, through the import wizard
    Excel,          // .xls or .xlsx
    Npy,            //
    Npz,            //
    Workbook,       // one stored workbook
    WorkbookFolder, // a folder of stored workbooks
    PandasStore     // an HDF5 file of pandas' HDFStore: one sheet per frame or series
};

// One file format: what routes a file to it, how it is read, how the open dialogs list it.
// Every extension of the program is in exactly one record.
struct FileFormat {
    std::string_view id;
    std::vector<std::string_view> extensions; // lower case, without the dot
    Route route = Route::Refused;
    std::string_view globs; // as the open dialogs list the format
    LoadedRecord (*readRecord)(const std::string &path) = nullptr;
    TableReader table = TableReader::None;
    // A file of this format that holds text is a table instead (".dat").
    bool textIsTable = false;
};

std::span<const FileFormat> fileFormats();

// The format `path`'s extension names, or null. The extension is the loaders' own: a name
// that is all extension (".abf") has none.
const FileFormat *formatOf(const std::string &path);

// Where the file goes: by its format, a ".dat" that holds text to the tables.
Route routeFor(const std::string &path);

// The file dialogs that open files of the formats above.
enum class OpenDialog {
    AnyFile,   // every kind the dispatcher takes
    Recording, // recordings and spectra
    Table      // tables to import
};

// The dialog's filter text ("caption(globs);;..."), built from the records' globs.
std::string openFilter(OpenDialog dialog);

} // namespace orvane::fileio
