// Seeded random histories of sheet commands over several sheets, with tab switches, undo and
// redo interleaved. Each command is first run once on a fresh copy of the workbook to learn
// its outcome; the history then has to reproduce exactly those states: after every step each
// sheet equals the model's, the tabs stand in the model's order and the model's sheet is on
// show. Undoing everything gives back the starting sheets cell for cell. Every command of the
// sheet window is in the mix: pastes that grow the sheet, row and column inserts and deletes,
// splits, Markov groups, fits, stacks and joins, replaces, fills, type changes, cell and
// header edits, result sheets, renames and sheet deletes.
//
// ORVANE_HISTORY_SEEDS=<n> runs n seeds instead of the fixed ones (new ones each time, or
// those from ORVANE_HISTORY_FIRST_SEED=<k> on), ORVANE_HISTORY_STEPS=<n> sets the steps per
// seed (e.g. 40 seeds of 1000 steps before landing a change here).
#include "sheettestsupport.h"
#include "utils/func.h"
#include "widget/tablewidget/sheetcommands.h"

#include <QLoggingCategory>
#include <QTest>
#include <QUndoStack>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <sstream>

using namespace orvane;
using namespace orvane::gui;
using frame::Column;
using frame::Frame;
using sheettest::FakeTable;

namespace {

using Rng = std::mt19937;

// Everything a sheet holds, written out so that any difference shows: types, labels, every
// cell by its type and round-trip text, the header, the attributes and the sheet's own name.
std::string fingerprint(const OrvArray &s)
{
    std::ostringstream out;
    auto frameText = [&](const Frame &f) {
        out << f.rowCount() << 'x' << f.columnCount() << '|';
        for (size_t r = 0; r < f.index().size(); ++r)
            out << f.index().at(r).typeName() << ':' << f.index().at(r).repr() << ',';
        out << '|';
        for (size_t c = 0; c < f.columnCount(); ++c) {
            out << f.columns().at(c).repr() << '/' << f.columnAt(c).dtypeName() << '[';
            for (size_t r = 0; r < f.rowCount(); ++r) {
                const Value v = f.columnAt(c).get(r);
                out << v.typeName() << ':' << v.repr() << ',';
            }
            out << ']';
        }
    };
    out << s.sheetname() << '#';
    frameText(s.data());
    out << '#';
    frameText(s.htinfo());
    out << '#';
    for (const auto &[k, v] : s.attrinfo())
        out << k << '=' << v.repr() << ';';
    out << (s.fitdata ? "fit" : "nofit");
    return out.str();
}

using Contents = std::map<std::string, std::string>; // sheet name -> fingerprint

Contents contentsOf(const OrvTbModel &book)
{
    Contents out;
    for (const auto &[name, sheet] : book.items())
        out[name] = fingerprint(*sheet);
    return out;
}

// A workbook that shares nothing with `book`, viewing the same sheet, its name counter as far.
std::unique_ptr<OrvTbModel> copyOf(const OrvTbModel &book)
{
    auto out = std::make_unique<OrvTbModel>();
    for (const auto &[name, sheet] : book.items())
        out->set(name, sheet->deepCopy());
    out->currentdataindex = book.currentdataindex;
    out->nextsheetname = book.nextsheetname;
    return out;
}

// How a command moves the tabs and the view; the rules the sheet window follows.
enum class Kind { InPlace, Result, Rename, Delete };

struct Step {
    std::string what;
    Kind kind;
    std::function<SheetCommand *(SheetTable *)> make;
    std::string newname{}; // a rename's target
};

struct Entry {
    std::string what;
    Kind kind;
    std::string a, b; // in place: its sheet; result: the sheet; rename: old, new; delete: it
};

std::string pick(Rng &rng, const std::vector<std::string> &from)
{
    return from.at(std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng));
}
int64_t below(Rng &rng, size_t n)
{
    return std::uniform_int_distribution<int64_t>(0, int64_t(n) - 1)(rng);
}
std::vector<double> randomValues(Rng &rng, size_t n)
{
    std::vector<double> v(n);
    for (double &x : v)
        x = double(std::uniform_int_distribution<int>(-40, 40)(rng)) / 4;
    return v;
}

// Named as the event tables are, so the dwell-time sum works on every sheet.
Frame startSheet(double scale)
{
    return Frame::fromColumns(
        {{Value("Time"), Column::float64({3 * scale, 1 * scale, 2 * scale, 4 * scale})},
         {Value("signalLabel"), Column::int64({3, 1, 3, 3})},
         {Value("g"), Column::object({"a", "b", "a", "c"})},
         {Value("s"), Column::object({"p-q", "r-s", "t", "u-v-w"})},
         {Value("Current"), Column::float64({10, 2, 30, 4})}});
}

// A sheet of another length and column order.
Frame eventSheet()
{
    return Frame::fromColumns({{Value("signalLabel"), Column::int64({1, 1, 1, 1, 2})},
                               {Value("Current"), Column::float64({5, 20, 3, 30, 4})},
                               {Value("Time"), Column::float64({1, 2, 3, 4, 5})},
                               {Value("g"), Column::object({"a", "b", "a", "c", "b"})}});
}

// A value for a cell of a column of `dtype`: mostly of its kind, now and then one that makes
// the column change its type (a fraction into integers, a text into numbers).
Value randomCell(Rng &rng, const std::string &dtype)
{
    const int dice = std::uniform_int_distribution<int>(0, 9)(rng);
    if (dice == 0)
        return Value(std::string(1, char('a' + rng() % 3)));
    if (dice == 1)
        return Value(double(std::uniform_int_distribution<int>(-8, 8)(rng)) + 0.5);
    if (dtype == "object")
        return Value(std::string(1, char('a' + rng() % 4)) + "-" + char('p' + rng() % 3));
    if (dtype == "int64")
        return Value(int64_t(std::uniform_int_distribution<int>(-9, 9)(rng)));
    return Value(double(std::uniform_int_distribution<int>(-9, 9)(rng)));
}

// The find-and-replace dialog's record for the columns `cols`.
ValueDict replaceParm(const std::vector<std::string> &cols, const std::string &type,
                      const ValueDict &cond1, const Value &newvalue)
{
    ValueDict parm{{"cols", ValueList(cols.begin(), cols.end())},
                   {"type", type},
                   {"cond1", Value(cond1)},
                   {"newvalue", newvalue}};
    if (type == "str")
        parm.set("replacetype", Value("match"));
    return parm;
}

constexpr int kCommandKinds = 38;

// A command for the workbook as it stands, or none when the dice chose one that cannot apply;
// `kind` tells which of the kCommandKinds it is.
std::optional<Step> randomStep(Rng &rng, const OrvTbModel &book, int &renames, int &kind)
{
    const OrvArray &s = *book.viewdf();
    const auto letters = s.columns();
    const size_t rows = s.rowcount();
    const std::string letter = letters.empty() ? "A" : pick(rng, letters);
    kind = std::uniform_int_distribution<int>(0, kCommandKinds - 1)(rng);
    switch (kind) {
    case 0: {
        // A new column (the next letter) or an existing one, from another column.
        std::vector<std::string> targets = letters;
        targets.push_back(columnLetter(int64_t(letters.size())));
        const std::string e = pick(rng, targets) + " = " + letter + " * 2";
        return Step{"eval " + e, Kind::InPlace,
                    [e](SheetTable *t) { return new Dataevalcommand(t, e); }};
    }
    case 1: {
        if (letters.empty())
            return std::nullopt;
        const auto v = randomValues(rng, rows);
        return Step{"fill " + letter, Kind::InPlace, [letter, v](SheetTable *t) {
                        return new Autofillcommand(t, {letter},
                                                   std::vector<Column>{Column::float64(v)});
                    }};
    }
    case 2: {
        const std::string e = letter + " > 1";
        return Step{"query " + e, Kind::Result,
                    [e](SheetTable *t) { return new Rowquerycommand(t, e); }};
    }
    case 3: {
        const bool up = rng() % 2;
        return Step{"sort " + letter, Kind::InPlace, [letter, up](SheetTable *t) {
                        return new Sortbycolumncommand(t, {letter}, up);
                    }};
    }
    case 4:
        return Step{"transpose", Kind::InPlace,
                    [](SheetTable *t) { return new Transcopecommand(t); }};
    case 5: {
        if (letters.empty())
            return std::nullopt;
        const int64_t c = below(rng, letters.size());
        const std::string to = pick(rng, {"float64", "object", "int64", "category"});
        const std::string from = s.dtypes().at(size_t(c));
        return Step{"type " + std::to_string(c) + " " + to, Kind::InPlace,
                    [c, from, to](SheetTable *t) {
                        return new Updatetypecommand(t, TypeChange{c, from, to});
                    }};
    }
    case 6: {
        if (letters.empty())
            return std::nullopt;
        const std::string role = pick(rng, {"X", "Y", "yerr", "None"});
        return Step{"label " + letter + " " + role, Kind::InPlace, [letter, role](SheetTable *t) {
                        return new Setaslabelcommand(t, {letter}, role);
                    }};
    }
    case 7: {
        const std::string from = pick(rng, book.datalist());
        const std::string to = "R" + std::to_string(++renames);
        return Step{"rename " + from + " " + to, Kind::Rename,
                    [from, to](SheetTable *t) { return new Updatesheetnamecommand(t, from, to); },
                    to};
    }
    case 8: {
        const int64_t at = below(rng, letters.size() + 1);
        if (rng() % 2)
            return Step{"insert column " + std::to_string(at), Kind::InPlace, [at](SheetTable *t) {
                            return new InsertColumncommand(t, at, std::nullopt);
                        }};
        // A statistic over the rows, as the statistics dialog inserts it.
        const auto v = randomValues(rng, rows);
        return Step{"insert values " + std::to_string(at), Kind::InPlace, [at, v](SheetTable *t) {
                        return new InsertColumncommand(t, at, std::string("mean"),
                                                       Column::float64(v));
                    }};
    }
    case 9: {
        if (letters.size() < 2)
            return std::nullopt;
        const int64_t at = below(rng, letters.size());
        return Step{"delete column " + std::to_string(at), Kind::InPlace,
                    [at](SheetTable *t) { return new DeleteColumnscommand(t, {at}); }};
    }
    case 10: {
        if (rows < 2)
            return std::nullopt;
        const int64_t r = below(rng, rows);
        return Step{"delete row " + std::to_string(r), Kind::InPlace,
                    [r](SheetTable *t) { return new DeleteRowscommand(t, {r}); }};
    }
    case 11:
        return Step{"pivot", Kind::Result, [](SheetTable *t) {
                        return new Pivotcommand(t, ValueList{"Time"}, ValueList{"g"}, ValueList{},
                                                Value("sum"));
                    }};
    case 12:
        return Step{"melt", Kind::Result, [](SheetTable *t) {
                        return new UnPivotcommand(t, ValueList{"g"}, std::nullopt, Value(),
                                                  Value("value"));
                    }};
    case 13:
        return Step{"add sheet", Kind::Result,
                    [](SheetTable *t) { return new AddEmptysheetcommand(t, std::nullopt, 2, 50); }};
    case 14: {
        const auto v = randomValues(rng, 4);
        if (rng() % 2)
            return Step{"generate empty", Kind::Result, [](SheetTable *t) {
                            return new AddEmptysheetcommand(t, std::nullopt, 3, 4);
                        }};
        return Step{
            "generate data", Kind::Result, [v](SheetTable *t) {
                return new AddDataSheet(
                    t, Frame::fromColumns({{Value("x"), Column::float64(v)},
                                           {Value("g"), Column::object({"a", "b", "a", "c"})}}));
            }};
    }
    case 15: {
        if (book.size() < 2)
            return std::nullopt;
        const std::string name = *book.currentdataindex;
        return Step{"delete sheet " + name, Kind::Delete,
                    [name](SheetTable *t) { return new Deletesheetcommand(t, name); }};
    }
    case 16:
        return Step{"copy sheet", Kind::Result, [](SheetTable *t) { return new copysheet(t); }};
    case 17: {
        if (letters.empty() || rows == 0)
            return std::nullopt;
        const int64_t r = below(rng, rows), c = below(rng, letters.size());
        const Value old = s.data().columnAt(size_t(c)).get(size_t(r));
        const Value now(double(std::uniform_int_distribution<int>(-9, 9)(rng)));
        return Step{"edit cell " + std::to_string(r) + "," + std::to_string(c), Kind::InPlace,
                    [=](SheetTable *t) {
                        return new Edittablevaluecommand(t, SheetEdit{old, now, r, c, "data"});
                    }};
    }
    case 18: {
        if (letters.empty())
            return std::nullopt;
        std::vector<std::string> order = letters;
        std::shuffle(order.begin(), order.end(), rng);
        return Step{"move columns", Kind::InPlace,
                    [order](SheetTable *t) { return new Movecolumncommand(t, order); }};
    }
    case 19:
        return Step{"value counts", Kind::Result,
                    [](SheetTable *t) { return new ValueCountcommand(t, 0); }};
    case 20:
        return Step{"rename columns", Kind::InPlace,
                    [](SheetTable *t) { return new Renamecolumnscommand(t, "number", "c", ""); }};
    case 21:
        return Step{"drop NaN rows", Kind::InPlace,
                    [](SheetTable *t) { return new Deletenanrowscommand(t); }};
    case 22:
    case 23: {
        // A block over the sheet's own cells or, growing it, past its last row and column.
        if (letters.empty() || rows == 0)
            return std::nullopt;
        const bool grow = kind == 23;
        std::vector<std::string> to;
        for (size_t c = size_t(below(rng, letters.size())), n = 1 + rng() % 2;
             to.size() < n && c < letters.size() + (grow ? 1 : 0); ++c)
            to.push_back(c < letters.size() ? letters[c] : columnLetter(int64_t(c)));
        std::vector<int64_t> at;
        const frame::Index &labels = s.data().index();
        for (size_t r = 0; r < rows; ++r)
            if (!labels.at(r).isInt())
                return std::nullopt; // the copied block names its rows by number
        for (size_t r = size_t(below(rng, rows)), n = 1 + rng() % 3;
             at.size() < n && r < rows + (grow ? 2 : 0); ++r)
            at.push_back(r < rows ? labels.at(r).toInt()
                                  : labels.at(rows - 1).toInt() + int64_t(r - rows + 1));
        std::vector<Column> cols;
        for (size_t c = 0; c < to.size(); ++c) {
            ValueList cells;
            const auto pos = s.data().columns().find(Value(to[c]));
            const std::string dtype = pos ? s.data().columnAt(*pos).dtypeName() : "float64";
            for (size_t r = 0; r < at.size(); ++r)
                cells.push_back(randomCell(rng, dtype));
            cols.push_back(Column::fromValues(cells));
        }
        Frame block(std::move(cols), frame::Index::texts(to), frame::Index(at));
        return Step{std::string(grow ? "paste growing " : "paste ") + std::to_string(at.size()) +
                        "x" + std::to_string(to.size()) + " at " + std::to_string(at.front()) +
                        "," + to.front(),
                    Kind::InPlace,
                    [block, grow](SheetTable *t) { return new Pastecommand(t, block, grow); }};
    }
    case 24: {
        if (letters.empty())
            return std::nullopt;
        const int64_t c = below(rng, letters.size());
        const std::string sep = pick(rng, {"-", "-", "q"});
        return Step{"split " + std::to_string(c) + " at " + sep, Kind::InPlace,
                    [c, sep](SheetTable *t) { return new SplitColumncommand(t, c, sep); }};
    }
    case 25: {
        const double lo = double(std::uniform_int_distribution<int>(-2, 4)(rng));
        const std::vector<double> cuts{lo, lo + 1 + double(rng() % 30)};
        return Step{"markov " + letter, Kind::InPlace, [letter, cuts](SheetTable *t) {
                        return new MarkovChaincommand(t, letter, cuts);
                    }};
    }
    case 26: {
        const std::string y = letters.empty() ? "B" : pick(rng, letters);
        return Step{"OLS " + letter + "," + y, Kind::InPlace, [letter, y](SheetTable *t) {
                        return new SMOLScommand(t, {letter, y});
                    }};
    }
    case 27: {
        const std::vector<std::string> names = book.datalist();
        ValueDict parm{{"sheetlist", ValueList{Value(pick(rng, names)), Value(pick(rng, names))}},
                       {"colindex", pick(rng, {"Header", "Name"})},
                       {"ignore_index", true},
                       {"axis", int64_t(0)},
                       {"join", pick(rng, {"outer", "inner"})},
                       {"keys", Value()}};
        return Step{"stack " + parm.at("sheetlist").repr(), Kind::Result,
                    [parm](SheetTable *t) { return new Concatcommand(t, parm); }};
    }
    case 28: {
        const std::vector<std::string> names = book.datalist();
        const std::string left = pick(rng, names), right = pick(rng, names);
        ValueDict parm{{"left", left},
                       {"right", right},
                       {"colindex", "Name"},
                       {"how", pick(rng, {"inner", "outer", "left"})},
                       {"on", ValueList{Value("g")}},
                       {"left_on", Value()},
                       {"right_on", Value()},
                       {"left_index", false},
                       {"right_index", false},
                       {"sort", false},
                       {"indicator", false},
                       {"suffixes", ValueList{Value(left + "_l"), Value(right + "_r")}}};
        return Step{"join " + left + " " + right, Kind::Result,
                    [parm](SheetTable *t) { return new Mergecommand(t, parm); }};
    }
    case 29: {
        if (letters.empty())
            return std::nullopt;
        const std::string type = pick(rng, {"float", "int"});
        const double at = double(std::uniform_int_distribution<int>(-2, 30)(rng));
        ValueDict cond{{"cond", pick(rng, {">", "<=", "=", "!="})},
                       {"value", type == "int" ? Value(int64_t(at)) : Value(at)}};
        const Value to = type == "int" ? Value(int64_t(rng() % 5)) : Value(0.25 * (rng() % 9));
        const ValueDict parm = replaceParm({letter}, type, cond, to);
        return Step{"replace " + letter + " " + cond.at("cond").text(), Kind::InPlace,
                    [parm](SheetTable *t) { return new Seekreplacecommand(t, parm); }};
    }
    case 30: {
        if (letters.empty())
            return std::nullopt;
        // Now and then a pattern the expression engine refuses.
        const std::string op = pick(rng, {"regex", "regex", "=", "contain", "startwith"});
        const std::string pattern =
            op == "regex" ? pick(rng, {"^a", "-", "(p|r)-", "(", "[a-c]"}) : pick(rng, {"a", "t"});
        ValueDict cond{{"cond", op}, {"value", pattern}, {"case", true}};
        const ValueDict parm = replaceParm({letter}, "str", cond, Value(pick(rng, {"z", "y-y"})));
        return Step{"replace text " + letter + " " + op + " " + pattern, Kind::InPlace,
                    [parm](SheetTable *t) { return new Seekreplacecommand(t, parm); }};
    }
    case 31: {
        if (letters.empty())
            return std::nullopt;
        const std::string method = pick(rng, {"Z-Score", "Min-Max", "Sigmoid"});
        const std::string ref = pick(rng, {"col", "all"});
        return Step{"normalise " + letter + " " + method, Kind::InPlace,
                    [letter, method, ref](SheetTable *t) {
                        return new StandNormcommand(t, {letter}, {method, ref});
                    }};
    }
    case 32: {
        if (letters.empty())
            return std::nullopt;
        std::vector<std::string> cols{letter};
        if (letters.size() > 1 && rng() % 2)
            cols.push_back(pick(rng, letters));
        std::sort(cols.begin(), cols.end());
        cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
        const std::string to = pick(rng, {"float64", "object", "int64", "category", "bool"});
        return Step{"set type " + cols.front() + " " + to, Kind::InPlace,
                    [cols, to](SheetTable *t) { return new Settypeascommand(t, cols, {}, to); }};
    }
    case 33: {
        // The header grid's Name and Unit rows (the window refuses a Name already taken).
        if (letters.empty())
            return std::nullopt;
        const int64_t c = below(rng, letters.size());
        const bool name = rng() % 2;
        const int64_t row = name ? 0 : 2;
        const Value old = s.htinfo().iat(size_t(row), size_t(c));
        const Value now(name ? "N" + std::to_string(++renames) : pick(rng, {"pA", "ms", ""}));
        return Step{"edit header " + std::to_string(row) + "," + std::to_string(c), Kind::InPlace,
                    [=](SheetTable *t) {
                        return new Edittablevaluecommand(t, SheetEdit{old, now, row, c, "info"});
                    }};
    }
    case 34: {
        if (letters.empty() || rows == 0)
            return std::nullopt;
        const int64_t r = below(rng, rows), c = below(rng, letters.size());
        const Value old = s.data().columnAt(size_t(c)).get(size_t(r));
        const Value now = randomCell(rng, s.data().columnAt(size_t(c)).dtypeName());
        return Step{"edit cell " + std::to_string(r) + "," + std::to_string(c) + " to " +
                        now.repr(),
                    Kind::InPlace, [=](SheetTable *t) {
                        return new Edittablevaluecommand(t, SheetEdit{old, now, r, c, "data"});
                    }};
    }
    case 35: {
        const double cut = double(std::uniform_int_distribution<int>(0, 25)(rng));
        return Step{"time sum", Kind::Result,
                    [cut](SheetTable *t) { return new TimeSumcommand(t, cut); }};
    }
    case 36: {
        // The window computes the covariance sheet and hands it over; so do the cluster and
        // fit tools with their sheets.
        NamedSheetResult r;
        try {
            r = s.covariance();
        } catch (const std::exception &) {
            return std::nullopt;
        }
        if (!r.ok || !r.sheet)
            return std::nullopt;
        const OrvArrayPtr made = r.sheet->deepCopy();
        const int tool = int(rng() % 3);
        return Step{"handed sheet " + std::to_string(tool), Kind::Result,
                    [made, tool](SheetTable *t) -> SheetCommand * {
                        if (tool == 0)
                            return new Covcommand(t, made->deepCopy(), "cov");
                        if (tool == 1)
                            return new Addcurvefitsheetcommand(t, std::string("fit"),
                                                               made->deepCopy());
                        return new Addnewsheetfromclustercommand(t, std::nullopt, made->deepCopy());
                    }};
    }
    default: {
        if (rows < 3)
            return std::nullopt;
        std::vector<int64_t> labels;
        for (int i = 0; i < 2; ++i) {
            const Value label = s.data().index().at(size_t(below(rng, rows)));
            if (!label.isInt())
                return std::nullopt;
            labels.push_back(label.toInt());
        }
        return Step{"delete rows " + std::to_string(labels[0]) + "," + std::to_string(labels[1]),
                    Kind::InPlace,
                    [labels](SheetTable *t) { return new DeleteRowscommand(t, labels); }};
    }
    }
}

// The workbook a history should be in: the sheets at each stack index, and the tab order and
// the viewed sheet as the rules of each kind of command move them.
class History {
public:
    History(FakeTable &t, uint32_t seed) : m_t(t), m_rng(seed)
    {
        m_states.push_back(contentsOf(*t.book));
        m_order = t.book->datalist();
        m_viewed = *t.book->currentdataindex;
        m_stack.setUndoLimit(0);
    }

    // One random step; false (with the reason in `why`) when the workbook is not the model's.
    bool step()
    {
        const int dice = std::uniform_int_distribution<int>(0, 9)(m_rng);
        try {
            if (dice < 2)
                return undo();
            if (dice < 3)
                return redo();
            if (dice < 4)
                return switchTab();
            return push();
        } catch (const std::exception &e) {
            return fail(std::string("threw: ") + e.what());
        }
    }

    bool undoAll()
    {
        try {
            while (m_index > 0)
                if (!undo())
                    return false;
        } catch (const std::exception &e) {
            return fail(std::string("threw: ") + e.what());
        }
        return true;
    }
    bool redoAll()
    {
        try {
            while (m_index < m_entries.size())
                if (!redo())
                    return false;
        } catch (const std::exception &e) {
            return fail(std::string("threw: ") + e.what());
        }
        return true;
    }

    const Contents &start() const { return m_states.front(); }
    std::string why;
    // How often each kind of command was pushed and kept, over all histories.
    static inline std::array<int, kCommandKinds> kept{};

private:
    bool push()
    {
        int kind = 0;
        const auto step = randomStep(m_rng, *m_t.book, m_renames, kind);
        if (!step)
            return true;
        // What the command does when it is the only thing that ever happened.
        FakeTable fresh(copyOf(*m_t.book));
        SheetCommand *first = nullptr;
        try {
            first = step->make(&fresh);
        } catch (const std::exception &) {
            return true; // the window's slot would refuse it before anything is pushed
        }
        QUndoStack once;
        once.push(first);
        const bool ok = once.count() == 1;

        log(step->what + " (on " + m_viewed + ")");
        const std::vector<std::string> before = m_t.book->datalist();
        m_stack.push(step->make(&m_t));
        if ((m_stack.index() == int(m_index) + 1) != ok)
            return fail(ok ? "the command failed here only" : "the command failed in a fresh book");
        m_entries.resize(m_index);
        m_states.resize(m_index + 1);
        if (!ok) {
            // A failed command leaves the sheets as they were and is never kept.
            m_viewed = *fresh.book->currentdataindex;
            return check();
        }
        ++kept[size_t(kind)];
        Entry e{step->what + " (on " + m_viewed + ")", step->kind, {}, {}};
        switch (step->kind) {
        case Kind::InPlace:
            e.a = *m_t.book->currentdataindex; // checked below against the fresh run
            break;
        case Kind::Result: {
            const auto names = fresh.book->datalist();
            e.a = names.back();
            break;
        }
        case Kind::Rename: {
            // The command's own old name: the one missing now.
            for (const auto &n : before)
                if (!fresh.book->contains(n))
                    e.a = n;
            e.b = step->newname;
            break;
        }
        case Kind::Delete:
            for (const auto &n : before)
                if (!fresh.book->contains(n))
                    e.a = n;
            break;
        }
        m_entries.push_back(e);
        m_states.push_back(contentsOf(*fresh.book));
        forward(e);
        ++m_index;
        if (m_order != fresh.book->datalist() || m_viewed != *fresh.book->currentdataindex)
            return fail("the model's rules disagree with the fresh run");
        return check();
    }

    bool undo()
    {
        if (m_index == 0)
            return true;
        const Entry &e = m_entries[m_index - 1];
        log("undo " + e.what);
        m_stack.undo();
        --m_index;
        switch (e.kind) {
        case Kind::InPlace:
            m_viewed = e.a;
            break;
        case Kind::Result:
            erase(e.a);
            if (m_viewed == e.a)
                m_viewed = m_order.front();
            break;
        case Kind::Rename:
            // The workbook puts a renamed sheet last, also when the rename is taken back.
            erase(e.b);
            m_order.push_back(e.a);
            m_viewed = e.a;
            break;
        case Kind::Delete:
            m_order.push_back(e.a);
            m_viewed = e.a;
            break;
        }
        return check();
    }

    bool redo()
    {
        if (m_index == m_entries.size())
            return true;
        const Entry &e = m_entries[m_index];
        log("redo " + e.what);
        m_stack.redo();
        forward(e);
        ++m_index;
        return check();
    }

    bool switchTab()
    {
        const int64_t at = below(m_rng, m_order.size());
        log("show tab " + std::to_string(at));
        m_t.setselect(at);
        m_viewed = m_order.at(size_t(at));
        return check();
    }

    void forward(const Entry &e)
    {
        switch (e.kind) {
        case Kind::InPlace:
            m_viewed = e.a;
            break;
        case Kind::Result:
            m_order.push_back(e.a);
            m_viewed = e.a;
            break;
        case Kind::Rename:
            erase(e.a);
            m_order.push_back(e.b);
            m_viewed = e.b;
            break;
        case Kind::Delete:
            erase(e.a);
            m_viewed = m_order.front();
            break;
        }
    }

    void erase(const std::string &name)
    {
        m_order.erase(std::remove(m_order.begin(), m_order.end(), name), m_order.end());
    }

    bool check()
    {
        const OrvTbModel &book = *m_t.book;
        if (book.datalist() != m_order) {
            auto join = [](const std::vector<std::string> &names) {
                std::string out;
                for (const auto &n : names)
                    out += " " + n;
                return out;
            };
            return fail("the tabs are" + join(book.datalist()) + ", not" + join(m_order));
        }
        if (book.currentdataindex != m_viewed)
            return fail("\"" + book.currentdataindex.value_or("none") + "\" is on show, not \"" +
                        m_viewed + "\"");
        const Contents now = contentsOf(book);
        const Contents &want = m_states.at(m_index);
        for (const auto &[name, text] : want) {
            const auto at = now.find(name);
            if (at == now.end())
                return fail("sheet " + name + " is missing");
            if (at->second != text)
                return fail("sheet " + name + " differs:\n" + difference(at->second, text));
        }
        if (now.size() != want.size())
            return fail("the workbook holds other sheets than the model");
        return true;
    }

    // Both texts around their first difference, short enough for the test's report.
    static std::string difference(const std::string &is, const std::string &want)
    {
        size_t at = 0;
        while (at < is.size() && at < want.size() && is[at] == want[at])
            ++at;
        // The sheet's shape and row labels, then the place where the texts part.
        auto around = [&](const std::string &text) {
            const size_t head = std::min(text.find('|', text.find('|') + 1), size_t(120));
            const size_t from = at > 100 ? at - 100 : 0;
            if (from <= head)
                return text.substr(0, 200);
            return text.substr(0, head) + " ... " + text.substr(from, 200);
        };
        return "  is   " + around(is) + "\n  want " + around(want);
    }

    void log(const std::string &what)
    {
        m_log.push_back(what);
        if (m_log.size() > 12)
            m_log.pop_front();
    }

    bool fail(const std::string &reason)
    {
        std::ostringstream out;
        out << reason << "\nlast steps, latest first:";
        for (auto s = m_log.rbegin(); s != m_log.rend(); ++s)
            out << "\n  " << *s;
        why = out.str();
        return false;
    }

    FakeTable &m_t;
    Rng m_rng;
    QUndoStack m_stack;
    std::vector<Entry> m_entries;   // the commands on the stack, oldest first
    std::vector<Contents> m_states; // the sheets at each stack index
    size_t m_index = 0;
    std::vector<std::string> m_order;
    std::string m_viewed;
    std::deque<std::string> m_log;
    int m_renames = 0;
};

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

} // namespace

class SheetHistoryTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void randomHistories_data();
    void randomHistories();
    void cleanupTestCase();
};

void SheetHistoryTest::initTestCase()
{
    // The failing commands log why; hundreds of them would bury the report of a real fault.
    QLoggingCategory::setFilterRules(QStringLiteral("orvane.*.info=false\n"
                                                    "orvane.*.warning=false\n"
                                                    "orvane.*.critical=false"));
}

void SheetHistoryTest::cleanupTestCase()
{
    // A generator that only makes failing commands would prove nothing.
    for (int kind = 0; kind < kCommandKinds; ++kind)
        QVERIFY2(History::kept[size_t(kind)] > 0,
                 qPrintable(QStringLiteral("no command of kind %1 was ever kept").arg(kind)));
}

void SheetHistoryTest::randomHistories_data()
{
    QTest::addColumn<uint>("seed");
    QTest::addColumn<int>("steps");
    const int steps = envInt("ORVANE_HISTORY_STEPS", 400);
    if (const int seeds = envInt("ORVANE_HISTORY_SEEDS", 0)) {
        // From a given first seed the run can be repeated; otherwise the seeds are new.
        const int first = envInt("ORVANE_HISTORY_FIRST_SEED", 0);
        std::random_device device;
        for (int i = 0; i < seeds; ++i) {
            const uint seed = first > 0 ? uint(first + i) : device();
            QTest::addRow("seed %u", seed) << seed << steps;
        }
        return;
    }
    for (uint seed : {1u, 2u, 3u, 17u, 56u, 2026u})
        QTest::addRow("seed %u", seed) << seed << steps;
}

void SheetHistoryTest::randomHistories()
{
    QFETCH(uint, seed);
    QFETCH(int, steps);
    auto book = std::make_unique<OrvTbModel>();
    book->addsheet(std::string("S1"), std::make_shared<OrvArray>(startSheet(1)));
    book->addsheet(std::string("S2"), std::make_shared<OrvArray>(startSheet(10)));
    book->addsheet(std::string("S3"), std::make_shared<OrvArray>(startSheet(100)));
    book->addsheet(std::string("E"), std::make_shared<OrvArray>(eventSheet()));
    book->updateViewsheet("S1");
    FakeTable t(std::move(book));
    History history(t, seed);
    for (int i = 0; i < steps; ++i)
        QVERIFY2(history.step(), qPrintable(QStringLiteral("step %1: ").arg(i) +
                                            QString::fromStdString(history.why)));
    // Back to the start, forward again to the end, and back once more.
    QVERIFY2(history.undoAll(), qPrintable(QString::fromStdString(history.why)));
    QVERIFY(contentsOf(*t.book) == history.start());
    QVERIFY2(history.redoAll(), qPrintable(QString::fromStdString(history.why)));
    QVERIFY2(history.undoAll(), qPrintable(QString::fromStdString(history.why)));
    QVERIFY(contentsOf(*t.book) == history.start());
}

QTEST_MAIN(SheetHistoryTest)
#include "sheethistory_test.moc"
