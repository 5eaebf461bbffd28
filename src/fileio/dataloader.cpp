/*
 * Loads a file either as a record (DataLoad) or as a workbook of sheets (DataImport), with
 * formatOf() picking the reader. DataImport::load() runs one reader; most of them hand their
 * frames to addFrameSheet(), which fills the shared `data`, and leave remarks in `notes`. load()
 * then refuses a result without sheets, and exceptions from the readers come back inside the
 * answer instead of being thrown. Neither member is reset when load() starts and a failed load
 * leaves `data` null, so another load needs a new DataImport.
 */
#include "fileio/dataloader.h"

#include "fileio/fileformats.h"

#include "fileio/datafileio/mappedfile.h"
#include "fileio/excelfile.h"
#include "fileio/npyfile.h"
#include "fileio/textimport.h"
#include "lib/h5/hdfstore.h"
#include "utils/func.h"
#include "utils/orvbase/orvarray.h"

#include <orvane/version.h>

#include <QFile>

#include <algorithm>

Q_LOGGING_CATEGORY(lcDataLoader, "orvane.fileio.dataloader")

namespace orvane::fileio {

namespace {

// Changes ASCII letters only, so the result does not depend on the locale and UTF-8 bytes pass
// unchanged.
std::string lower(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

// First `n` characters (not bytes) of UTF-8 text.
std::string firstChars(const std::string &s, size_t n)
{
    size_t i = 0, chars = 0;
    while (i < s.size() && chars < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how long a character is. For "aé" and n = 2, `i` goes from 0 to 1 to
        // 3, so the cut never falls inside the two bytes of "é".
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ++chars;
    }
    // A character cut off at the end of the text can carry `i` past it, hence the min().
    return s.substr(0, std::min(i, s.size()));
}

// A file shorter than `n` gives what it has. One that cannot be opened throws, so load() reports
// that reason instead of judging an empty head.
std::string headOf(const std::string &path, size_t n)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        throw ReadError(path + ": cannot open the file (" + f.errorString().toStdString() + ")");
    return f.read(qint64(n)).toStdString();
}

} // namespace

std::string pathSuffix(const std::string &path)
{
    // Both separators count on every platform, so a dot in a folder name is never taken for the
    // start of a suffix.
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    // ".profile" has no suffix, "a.tar.gz" has ".gz" and "run." has a lone dot.
    if (name.find_first_not_of('.') >= dot) // only dots before it
        return {};
    return name.substr(dot);
}

// Judges by the first 4096 bytes. A file that is empty or cannot be opened counts as not text, and
// no error is raised.
bool datHoldsText(const std::string &path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4096);
    if (head.isEmpty() || !looksLikeText({head.constData(), size_t(head.size())}))
        return false;
    const auto ascii = std::count_if(head.begin(), head.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // At least 95% of the bytes must be ASCII, in whole numbers to avoid fractions: a full head of
    // 4096 needs 3892 of them.
    return ascii * 20 >= head.size() * 19;
}

// The suffix is taken from the member because `name` has been moved from by then. This needs
// `filename` to be declared before `filesuffix` in the class; the DataImport constructor depends
// on the same order.
DataLoad::DataLoad(std::string name) : filename(std::move(name)), filesuffix(pathSuffix(filename))
{
}

LoadAnswer DataLoad::read() const
{
    try {
        const FileFormat *format = formatOf(filename);
        // A format that is known but has no record reader is answered like an unknown one, without
        // a log entry.
        if (!format || !format->readRecord)
            return {false, "Not supportted data file format", {}};
        return {true, "File Load success", format->readRecord(filename)};
    } catch (const std::exception &e) {
        qCCritical(lcDataLoader).noquote() << e.what();
        return {false, std::string("error:") + e.what(), {}};
    }
}

// `data` starts as an empty workbook, not null, because addFrameSheet() and loadorvtable() write
// through it at once.
DataImport::DataImport(std::string name, QObject *parentObject, Wizard wizard)
    : filename(std::move(name)), filesuffix(pathSuffix(filename)),
      data(std::make_shared<OrvTbModel>()), parent(parentObject), version(get_versions()),
      m_wizard(std::move(wizard))
{
}

// Turns a frame into a sheet whose columns are lettered, with the former names kept in the header
// rows. `removeCommas` also decides where names come from: true takes the frame's own without
// their commas, false uses the letters. `arrayDtype`, when given, is the type stated for all
// columns in place of each column's own.
void DataImport::addFrameSheet(frame::Frame f, const std::string &comments,
                               const std::string &sheetname, bool removeCommas,
                               const std::string *arrayDtype)
{
    const size_t n = f.columnCount();
    const std::vector<std::string> letters = iter_all_strings(int64_t(n));
    ValueList names, labels, units, dtypes;
    for (size_t c = 0; c < n; ++c) {
        std::string name = letters[c];
        if (removeCommas) {
            // Has to happen before setColumns() below, which overwrites these names with letters.
            // A column "1,000" gets the name "1000".
            name = f.columns().at(c).str();
            name.erase(std::remove(name.begin(), name.end(), ','), name.end());
        }
        names.emplace_back(firstChars(name, 20));
        labels.emplace_back("None");
        units.emplace_back("");
        dtypes.emplace_back(firstChars(arrayDtype ? *arrayDtype : f.columnAt(c).dtypeName(), 20));
    }
    ValueList letterLabels;
    for (const auto &l : letters)
        letterLabels.emplace_back(l);
    f.setColumns(frame::Index(std::move(letterLabels)));
    // `f` is moved into the sheet here, so the code below asks sheet->data() for the columns.
    auto sheet =
        std::make_shared<OrvArray>(std::move(f), HeaderRows{std::move(names), std::move(labels),
                                                            std::move(units), std::move(dtypes)});
    // The Type row names what the sheet holds: a narrower number type is told, the rest
    // (numpy's "<U5", "datetime64[s]") is what pandas makes of it too.
    if (const std::string note =
            widenedNote(sheetname == "Sheet1" ? filename : filename + ": member " + sheetname,
                        sheet->typeRowAsHeld());
        !note.empty())
        notes.push_back(note);
    // Row 3 is the Type row, after names, labels and units. It is written again from the stored
    // columns, so that it agrees with what the sheet holds even where the source had another type.
    for (size_t c = 0; c < n; ++c)
        sheet->htinfo().setIat(3, c, Value(sheet->data().columnAt(c).dtypeName()));
    sheet->setAttrinfo(ValueDict{{"filename", Value(filename)},
                                 {"model", Value("customized")},
                                 {"comments", Value(comments)},
                                 {"range", Value(0)}});
    data->addsheet(sheetname, sheet);
}

std::shared_ptr<OrvTbModel> DataImport::readcsv(frame::Frame frame)
{
    // The product is 0 for a table without rows as well as one without columns. Returning null
    // makes load() fail, with this note as part of its message.
    if (frame.rowCount() * frame.columnCount() == 0) {
        notes.push_back(filename + " holds " +
                        (frame.columnCount() ? std::to_string(frame.columnCount()) +
                                                   " columns but no rows below the header"
                                             : std::string("no columns")));
        return nullptr;
    }
    addFrameSheet(std::move(frame), filename, "Sheet1", true, nullptr);
    return data;
}

// The suffix is compared in lower case, so "A.XLS" also goes to readXls(), which opens the path
// itself. Every other suffix is read as xlsx from the mapped bytes.
std::shared_ptr<OrvTbModel> DataImport::readexcel()
{
    const std::string ext = lower(filesuffix);
    std::vector<ExcelSheet> sheets;
    if (ext == ".xls") {
        sheets = readXls(filename);
    } else {
        const auto file = MappedFile::open(QString::fromStdString(filename));
        sheets = readXlsx(file->bytes(), filename);
    }
    // A sheet that is damaged or empty costs only itself: it leaves a note and the loop goes on.
    for (const ExcelSheet &s : sheets) {
        if (!s.error.empty()) {
            notes.push_back("sheet \"" + s.name + "\" cannot be read (" + s.error + "); skipped");
            continue;
        }
        frame::Frame f = excelFrame(s);
        if (f.rowCount() * f.columnCount() == 0) {
            notes.push_back("sheet \"" + s.name + "\" of " + filename + " holds no cells; skipped");
            continue;
        }
        addFrameSheet(std::move(f), s.name + "_" + filename, "Sheet1", true, nullptr);
    }
    if (sheets.empty())
        notes.push_back(filename + " holds no sheets");
    // Null when not one sheet could be added; load() then puts the notes into its error.
    return data->empty() ? nullptr : data;
}

std::shared_ptr<OrvTbModel> DataImport::readnpy()
{
    const auto file = MappedFile::open(QString::fromStdString(filename));
    const NpyArray a = parseNpy(ByteReader(file->bytes(), filename));
    // No names are taken from the array, so the columns are named by their letters, and the Type
    // row starts from the array's own dtype. npyToFrame() is given `notes` to report in.
    addFrameSheet(npyToFrame(a, file->bytes(), filename, &notes), filename, "Sheet1", false,
                  &a.dtypeName);
    return data;
}

std::shared_ptr<OrvTbModel> DataImport::readnpz()
{
    const auto file = MappedFile::open(QString::fromStdString(filename));
    const std::vector<NpzMember> members = readNpz(file->bytes(), filename);
    std::string list;
    for (const auto &m : members)
        list += (list.empty() ? "" : ", ") + m.name;
    qCInfo(lcDataLoader).noquote() << QString::fromStdString(filename + " holds " + list);
    if (members.empty())
        notes.push_back(filename + " holds no arrays");
    // Nothing is caught in this loop, so an exception from one member ends the load of the whole
    // file, whereas readhdfstore() skips a key it cannot read.
    for (const NpzMember &m : members) {
        // The span only points into the member's bytes, which `members` keeps alive until the
        // function returns.
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t *>(m.bytes.data()),
                                             m.bytes.size());
        // Stands in for the file name in errors and notes, so that they tell which member they are
        // about.
        const std::string label = filename + ": member " + m.name;
        const NpyArray a = parseNpy(ByteReader(bytes, label));
        addFrameSheet(npyToFrame(a, bytes, label, &notes), filename, m.name, false, &a.dtypeName);
    }
    return data;
}

// Overwrites the workbook behind the pointer rather than the pointer, so whoever already shares
// `data` sees the loaded sheets.
std::shared_ptr<OrvTbModel> DataImport::loadorvtable()
{
    *data = OrvTbModel::readorvtable(filename);
    // These sheets arrive complete and do not pass through addFrameSheet(), so the notes on
    // widened types are gathered here.
    for (const auto &[name, sheet] : data->items())
        if (const std::string note =
                widenedNote(filename + ": sheet " + name, sheet->typeRowAsHeld());
            !note.empty())
            notes.push_back(note);
    return data;
}

namespace {

// Row labels other than 0..n-1 without a name, which a sheet does not keep, become the first
// column (as reset_index() makes them), so that none are lost.
frame::Frame rowLabelsKept(frame::Frame f)
{
    const frame::Index &rows = f.index();
    bool plain = rows.name().isNone() && (rows.kind() == frame::Index::Kind::Range ||
                                          rows.kind() == frame::Index::Kind::Int64);
    if (plain) {
        const std::vector<int64_t> v = rows.int64Values();
        // Labels 0, 1, 2 are dropped as plain; 0, 2, 3, as left by filtering rows, are not and end
        // up in a column called "index".
        for (size_t i = 0; i < v.size() && plain; ++i)
            plain = v[i] == int64_t(i);
    }
    if (plain)
        return f;
    const Value label = rows.name().isNone() ? Value("index") : rows.name();
    // The labels must be copied into the column before resetIndex() replaces them.
    f.insert(0, label, frame::Column::fromValues(rows.values()), true);
    f.resetIndex();
    return f;
}

} // namespace

std::shared_ptr<OrvTbModel> DataImport::readhdfstore()
{
    h5::HDFStore store(filename, h5::HDFStore::Mode::Read);
    // This attribute marks a workbook in the program's own layout. The store is closed first
    // because loadorvtable() opens the same path again.
    if (store.root().hasAttribute("sheetlist")) {
        store.close();
        return loadorvtable();
    }
    const std::vector<std::string> keys = store.keys();
    for (const std::string &key : keys) {
        frame::Frame f;
        try {
            f = store.get(key);
        } catch (const std::exception &e) {
            notes.push_back(filename + ": key " + key + " cannot be read (" + e.what() +
                            "); skipped");
            continue;
        }
        // The first character, the leading slash of the key, is dropped and the others become
        // underscores: "/run/a" gives the sheet "run_a".
        std::string name = key.substr(1);
        std::replace(name.begin(), name.end(), '/', '_');
        addFrameSheet(rowLabelsKept(std::move(f)), key + "_" + filename, name, true, nullptr);
    }
    if (keys.empty())
        notes.push_back(filename + " holds no pandas frames or series");
    return data;
}

// The answer's flag has three forms: true with a workbook, false when the wizard returned no
// frame, and the error text on failure. `sheetWork`, if given, is handed the step that builds the
// sheet of a text table; the other readers do not use it.
ImportAnswer DataImport::load(const SheetWork &sheetWork)
{
    const FileFormat *format = formatOf(filename);
    // A file without a known format gets None and goes to the text branch, which checks the
    // content before parsing.
    const TableReader reader = format ? format->table : TableReader::None;
    try {
        ImportAnswer answer;
        answer.flag = Value(true);
        if (reader == TableReader::Excel) {
            data = readexcel();
        } else if (reader == TableReader::Workbook) {
            data = loadorvtable();
        } else if (reader == TableReader::Npy) {
            data = readnpy();
        } else if (reader == TableReader::Npz) {
            data = readnpz();
        } else if (reader == TableReader::PandasStore) {
            data = readhdfstore();
        } else {
            // Whatever the name says: a binary file read as text gives a sheet of garbage.
            if (!looksLikeText(headOf(filename, 4096)))
                throw ReadError(filename + ": not a text table (the file holds binary data); "
                                           "tables are read from text files of any extension "
                                           "and from .xls, .xlsx, .npy, .npz and .orvtb files");
            std::optional<frame::Frame> frame;
            // The wizard replaces the parser altogether: it gets the file name and returns a frame
            // or nothing. Without one the text is parsed with default options.
            if (m_wizard) {
                frame = m_wizard(parent, filename);
            } else {
                const auto file = MappedFile::open(QString::fromStdString(filename));
                const auto b = file->bytes();
                try {
                    frame =
                        readDelimitedText({reinterpret_cast<const char *>(b.data()), b.size()}, {});
                } catch (const std::invalid_argument &e) {
                    // The parser sees only the bytes, so the file name is added to its message
                    // here.
                    throw ReadError(filename + ": " + e.what());
                }
            }
            // No frame from the wizard is not a failure: nothing is logged and no notes are passed
            // on.
            if (!frame) {
                data = nullptr;
                return {nullptr, Value(false), {}};
            }
            // `build` refers to the local `frame` and moves out of it, so `sheetWork` must run it
            // once and before it returns. If it is not run, `data` is still without sheets and the
            // test below refuses the file.
            const auto build = [&] { data = readcsv(std::move(*frame)); };
            if (sheetWork)
                sheetWork(build);
            else
                build();
        }
        // A file that gave no sheet is refused with what was found in it, not taken in silence.
        if (!data || data->empty()) {
            // Each note goes on its own line below the message, so the user learns for instance
            // why every sheet was skipped.
            std::string found;
            for (const auto &n : notes)
                found += "\n" + n;
            throw ReadError(filename + ": no table was read from the file" + found);
        }
        answer.workbook = data;
        answer.notes = notes;
        for (const auto &n : notes)
            qCWarning(lcDataLoader).noquote() << QString::fromStdString(n);
        return answer;
    } catch (const std::exception &e) {
        qCCritical(lcDataLoader).noquote() << e.what();
        // Drops sheets added before the failure, so no half-loaded workbook is left behind; the
        // notes gathered so far still go out.
        data = nullptr;
        return {nullptr, Value(std::string(e.what())), notes};
    }
}

} // namespace orvane::fileio
