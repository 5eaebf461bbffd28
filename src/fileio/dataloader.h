#pragma once

#include "lib/frame/frame.h"
#include "lib/value/value.h"
#include "utils/orvbase/orvdata.h"
#include "utils/orvbase/orvspe.h"
#include "utils/orvbase/orvtbdict.h"

#include <QLoggingCategory>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class QObject;

Q_DECLARE_LOGGING_CATEGORY(lcDataLoader)

namespace orvane::fileio {

// The extension of a path's last component, dot included ("" when the name has no dot apart
// from leading ones).
std::string pathSuffix(const std::string &path);

// Whether a ".dat" file holds a text table rather than raw float32 samples: its head looks
// like text and is nearly all ASCII, which samples are not. An unreadable file holds no text.
bool datHoldsText(const std::string &path);

using LoadedRecord = std::variant<std::monostate, OrvSamDataPtr, OrvSpeDataPtr>;

// (flag, message, record): "File Load success" with the record, or a failure message and none.
struct LoadAnswer {
    bool flag = false;
    std::string msg;
    LoadedRecord datas;
};

// Reads one recording or spectrum file with the reader its extension names (letter case is
// ignored). Never throws for a file that cannot be read: the answer carries the reason.
class DataLoad {
public:
    explicit DataLoad(std::string filename);
    LoadAnswer read() const;

    std::string filename;
    std::string filesuffix;
};

// (workbook or none, flag): flag true when a reader ran to its end, false when the user
// cancelled the wizard, or the error's text. `notes` lists what was skipped and why (an empty
// Excel sheet does not discard the others).
struct ImportAnswer {
    std::shared_ptr<OrvTbModel> workbook;
    Value flag;
    std::vector<std::string> notes;
};

// Reads one tabular file into a new workbook: delimited text through the import wizard,
// Excel, NPY, NPZ, a pandas store or the workbook file. Extensions are matched ignoring letter
// case; a file of another extension goes to the wizard only when it looks like text.
class DataImport {
public:
    // Shows the text import wizard for `filepath` as a child of `parent`; the frame on
    // acceptance, nothing on cancel. The window importing the file passes it; without one,
    // text files are read with the wizard's default options.
    using Wizard =
        std::function<std::optional<frame::Frame>(QObject *parent, const std::string &filepath)>;

    explicit DataImport(std::string filename, QObject *parent = nullptr, Wizard wizard = {});

    // Runs the building of the workbook from the wizard's table (long for a large one); the
    // importing window hands it to a worker. Without one it runs on the caller's thread.
    using SheetWork = std::function<void(const std::function<void()> &build)>;
    ImportAnswer load(const SheetWork &sheetWork = {});

    std::shared_ptr<OrvTbModel> readcsv(frame::Frame data);
    std::shared_ptr<OrvTbModel> readexcel();
    std::shared_ptr<OrvTbModel> readnpy();
    std::shared_ptr<OrvTbModel> readnpz();
    std::shared_ptr<OrvTbModel> loadorvtable();
    // A pandas HDFStore (.h5, .hdf5): a sheet per frame or series in fixed format, named by
    // its key; a key the store cannot read (table format, a dtype it does not hold) is
    // skipped with a note naming it. A store in the workbook layout reads as the workbook.
    std::shared_ptr<OrvTbModel> readhdfstore();

    std::string filename;
    std::string filesuffix;
    std::shared_ptr<OrvTbModel> data;
    QObject *parent = nullptr;
    std::string version;
    std::vector<std::string> notes;

private:
    Wizard m_wizard;
    void addFrameSheet(frame::Frame frame, const std::string &comments,
                       const std::string &sheetname, bool removeCommas,
                       const std::string *arrayDtype);
};

} // namespace orvane::fileio
