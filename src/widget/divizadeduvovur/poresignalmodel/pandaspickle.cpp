// A pandas DataFrame rebuilt from its pickle: the object graph of the restricted codec's
// records (the DataFrame by copyreg._reconstructor in protocols 0 and 1, by NEWOBJ from 2 on;
// a BlockManager of _unpickle_block blocks, of numpy arrays or of pandas' datetime and
// categorical arrays; indexes by _new_Index) is read as data, never by calling anything.
#include "widget/divizadeduvovur/poresignalmodel/pandaspickle.h"

#include "lib/value/pickle.h"

#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>

namespace orvane::detail {

using frame::Column;
using frame::Frame;
using frame::Index;

// Gives the dotted global names that the reader below compares records against, spelled exactly as
// they appear here. TimedeltaArray is among them although blockValues refuses it, with a message
// that names the column. The list is a function-local static, built once on the first call, so the
// returned reference stays valid for the rest of the program.
const std::vector<std::string> &pandasFrameGlobals()
{
    static const std::vector<std::string> names = {
        "copyreg._reconstructor",
        "builtins.object",
        "builtins.slice",
        "pandas.core.frame.DataFrame",
        "pandas.core.internals.managers.BlockManager",
        "pandas._libs.internals._unpickle_block",
        "pandas.core.indexes.base._new_Index",
        "pandas.core.indexes.base.Index",
        "pandas.core.indexes.range.RangeIndex",
        "pandas.core.indexes.numeric.Int64Index",
        "pandas.core.indexes.numeric.UInt64Index",
        "pandas.core.indexes.numeric.Float64Index",
        "pandas._libs.arrays.__pyx_unpickle_NDArrayBacked",
        "pandas.core.arrays.datetimes.DatetimeArray",
        "pandas.core.arrays.timedeltas.TimedeltaArray",
        "pandas.core.arrays.categorical.Categorical",
        "pandas.core.dtypes.dtypes.CategoricalDtype",
    };
    return names;
}

namespace {

// Walks one decoded record from frame() downwards. Every mismatch ends in fail(), so a caller gets
// either a whole Frame or an exception. It copies nothing on the way down: the helpers hand back
// references and pointers into the Value being read, which must therefore outlive their use.
struct Reader {
    // Held by reference and used only as the prefix of error messages, so the string must outlive
    // the Reader.
    const std::string &what;

    // Being noreturn, it can stand as the last statement of functions that return a value, such as
    // column() and index().
    [[noreturn]] void fail(const std::string &why) const
    {
        throw std::runtime_error(what + ": the pickled table is not understood (" + why + ")");
    }

    // Callers may rely on the returned dict having a text "__global__" equal to the one asked for.
    // args() needs that, because it reads the entry with at() when it builds its message.
    const ValueDict &record(const Value &v, const std::string &global) const
    {
        if (!v.isDict())
            fail("expected " + global + ", got a " + v.typeName());
        const ValueDict &d = v.dict();
        const Value *g = d.find("__global__");
        if (!g || !g->isText() || g->text() != global)
            fail("expected " + global);
        return d;
    }

    // The lenient counterpart of record(): anything that is not a record with a text "__global__"
    // gives an empty string instead of failing, so callers can branch on the class and word their
    // own error.
    std::string globalOf(const Value &v) const
    {
        if (!v.isDict())
            return {};
        const Value *g = v.dict().find("__global__");
        return g && g->isText() ? g->text() : std::string();
    }

    // Takes a tuple of exactly n items. Callers index the result by constants below n without
    // checking again.
    const ValueList &args(const ValueDict &d, size_t n) const
    {
        const Value *a = d.find("args");
        if (!a || !a->isTuple() || a->items().size() != n)
            fail(d.at("__global__").text() + " expects " + std::to_string(n) + " arguments");
        return a->items();
    }

    const Value &entry(const ValueDict &d, const char *key) const
    {
        const Value *v = d.find(key);
        if (!v)
            fail(std::string("no entry '") + key + "'");
        return *v;
    }

    // Reinterprets the raw bytes as T by memcpy, which avoids any alignment demand on the byte
    // buffer. The caller picks T from the dtype; only divisibility is checked here, so 12 bytes
    // pass as three int32 but fail as int64.
    template <class T> std::vector<T> numbers(const NdArray &a) const
    {
        if (a.bytes.size() % sizeof(T) != 0)
            fail("array bytes do not fit its dtype");
        std::vector<T> out(a.bytes.size() / sizeof(T));
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!out.empty())
            std::memcpy(out.data(), a.bytes.data(), a.bytes.size());
        return out;
    }

    // Row j of a C-order (k, n) array, or the whole of a 1-D array, as a column.
    Column column(const NdArray &a, size_t j, size_t k, size_t n) const
    {
        // With k = 2 and n = 3, column j = 1 starts at cell 3 and takes cells 3 to 5 of the six.
        // The caller keeps j below k, and the size check in part() runs before the slice, so the
        // iterators stay inside the vector.
        const size_t from = j * n;
        auto part = [&](auto vec) {
            if (vec.size() != k * n)
                fail("block values hold " + std::to_string(vec.size()) + " cells for " +
                     std::to_string(k) + " x " + std::to_string(n));
            return decltype(vec)(vec.begin() + std::ptrdiff_t(from),
                                 vec.begin() + std::ptrdiff_t(from + n));
        };
        if (a.dtype == "float64")
            return Column::float64(part(numbers<double>(a)));
        if (a.dtype == "float32")
            return Column::float32(part(numbers<float>(a)));
        if (a.dtype == "int64")
            return Column::int64(part(numbers<int64_t>(a)));
        // The cells are widened, so an int32 column becomes an int64 one and its original width is
        // not kept.
        if (a.dtype == "int32") {
            const auto v = part(numbers<int32_t>(a));
            return Column::int64(std::vector<int64_t>(v.begin(), v.end()));
        }
        if (a.dtype == "bool") {
            auto v = part(numbers<uint8_t>(a));
            // Any non-zero byte becomes 1, so the column holds only 0 and 1 whatever the pickle
            // stored.
            for (auto &b : v)
                b = b != 0;
            return Column::boolean(std::move(v));
        }
        // The cells are passed on as their raw 64-bit integers, with no conversion of the unit.
        if (a.dtype == "datetime64[ns]")
            return Column::datetime64(part(numbers<int64_t>(a)));
        // Object cells live in the array's objects, not in its bytes, so they have their own size
        // check and are sliced directly.
        if (a.dtype == "object") {
            if (a.objects.size() != k * n)
                fail("object block of the wrong size");
            return Column::object(ValueList(a.objects.begin() + std::ptrdiff_t(from),
                                            a.objects.begin() + std::ptrdiff_t(from + n)));
        }
        fail("columns of dtype " + a.dtype + " are not read");
    }

    // The state a class's pickle gives it: BUILD after copyreg._reconstructor (protocols 0
    // and 1) or after NEWOBJ of the class itself.
    const ValueDict &stateOf(const Value &v, const std::string &cls) const
    {
        // The record's own global tells the two forms apart. Under copyreg._reconstructor the
        // class is the first of three arguments; otherwise the record must name the class itself.
        // Both forms keep the state under the same "state" entry.
        const std::string g = globalOf(v);
        if (g == "copyreg._reconstructor") {
            const ValueList &ra = args(v.dict(), 3);
            if (globalOf(ra[0]) != cls)
                fail("expected " + cls + ", got " + globalOf(ra[0]));
        } else if (g != cls) {
            fail("expected " + cls + (g.empty() ? "" : ", got " + g));
        }
        const Value &state = entry(v.dict(), "state");
        if (!state.isDict())
            fail(cls + " state is not a dict");
        return state.dict();
    }

    // A pandas array (NDArrayBacked): its class and the (dtype, ndarray or codes, attributes)
    // of its state.
    std::pair<std::string, const ValueList *> backed(const Value &v) const
    {
        const ValueDict &d = record(v, "pandas._libs.arrays.__pyx_unpickle_NDArrayBacked");
        const std::string cls = globalOf(args(d, 3)[0]);
        const Value &state = entry(d, "state");
        if (!state.isTuple() || state.items().size() != 3)
            fail(cls + " state is not (dtype, data, attributes)");
        return {cls, &state.items()};
    }

    // Turns the index of category labels into a column. A range is expanded to its integers, so
    // range(0, 3) becomes the int64 values 0, 1, 2.
    Column categories(const Index &ix) const
    {
        switch (ix.kind()) {
        case Index::Kind::Range:
        case Index::Kind::Int64:
            return Column::int64(ix.int64Values());
        case Index::Kind::Float64: {
            const auto v = ix.float64Values();
            return Column::float64(std::vector<double>(v.begin(), v.end()));
        }
        case Index::Kind::Object:
            break;
        }
        return Column::object(ix.values());
    }

    // The values of a block: a numpy array, or a pandas datetime or categorical array, and the
    // shape that its placement and the rows must fit.
    struct BlockValues {
        // Not owned: it points into the Value passed to blockValues() and is valid only as long as
        // that Value.
        const NdArray *array = nullptr;
        std::optional<Column> category; // one column
    };

    // Sorts out the forms a block's values can take. A plain numpy array is returned at once;
    // everything else must be an NDArrayBacked record, whose class decides the rest. The label is
    // used only in the message for timedelta columns.
    BlockValues blockValues(const Value &v, const std::string &label) const
    {
        if (v.isArray())
            return {&v.array(), std::nullopt};
        const auto [cls, state] = backed(v);
        if (cls == "pandas.core.arrays.datetimes.DatetimeArray") {
            if (!(*state)[1].isArray() || (*state)[1].array().dtype != "datetime64[ns]")
                fail("a datetime block that is not datetime64[ns]");
            return {&(*state)[1].array(), std::nullopt};
        }
        if (cls == "pandas.core.arrays.timedeltas.TimedeltaArray")
            fail(label + " holds timedelta64[ns] values, which a sheet has no type for");
        if (cls != "pandas.core.arrays.categorical.Categorical")
            fail("block values of " + (cls.empty() ? std::string("an unknown class") : cls));
        // For a categorical, the first state item is the dtype record with the categories and the
        // ordered flag, and the second is the array of codes that point into those categories.
        const ValueDict &dtype = stateOf((*state)[0], "pandas.core.dtypes.dtypes.CategoricalDtype");
        const Column cats = categories(index(entry(dtype, "categories")));
        const Value *ordered = dtype.find("ordered");
        const Value &codesValue = (*state)[1];
        if (!codesValue.isArray() || codesValue.array().shape.size() != 1)
            fail("categorical codes are not a one-dimensional array");
        const NdArray &c = codesValue.array();
        // Narrow codes are widened to int32 one by one with their sign kept, so the -1 with which
        // pandas marks a missing value is still -1 afterwards.
        std::vector<int32_t> codes;
        if (c.dtype == "int8")
            for (const int8_t x : numbers<int8_t>(c))
                codes.push_back(x);
        else if (c.dtype == "int16")
            for (const int16_t x : numbers<int16_t>(c))
                codes.push_back(x);
        else if (c.dtype == "int32")
            codes = numbers<int32_t>(c);
        else
            fail("categorical codes of dtype " + c.dtype);
        // Column::category reports bad input as std::invalid_argument. It is turned into fail()
        // here so that the caller sees the same exception type and prefix as for other mismatches.
        try {
            // The column counts as ordered only if the entry is present, is a bool and is true; an
            // absent entry or None means unordered.
            return {nullptr, Column::category(std::move(codes), cats,
                                              ordered && ordered->isBool() && ordered->toBool())};
        } catch (const std::invalid_argument &e) {
            fail(std::string("categorical codes: ") + e.what());
        }
    }

    // Reads an index record for the column labels, the row labels and the categories alike. Its
    // two arguments are the class and a dict of state: a RangeIndex keeps start, stop and step
    // there, the other classes a one-dimensional array under "data".
    Index index(const Value &v) const
    {
        const ValueDict &d = record(v, "pandas.core.indexes.base._new_Index");
        const ValueList &a = args(d, 2);
        const std::string cls = globalOf(a[0]);
        if (!a[1].isDict())
            fail("index state is not a dict");
        const ValueDict &st = a[1].dict();
        // A missing "name" entry is treated like a default Value instead of an error.
        const Value name = st.find("name") ? *st.find("name") : Value();
        if (cls == "pandas.core.indexes.range.RangeIndex")
            return Index::range(entry(st, "start").toInt(), entry(st, "stop").toInt(),
                                entry(st, "step").toInt(), name);
        if (cls != "pandas.core.indexes.base.Index" &&
            cls != "pandas.core.indexes.numeric.Int64Index" &&
            cls != "pandas.core.indexes.numeric.UInt64Index" &&
            cls != "pandas.core.indexes.numeric.Float64Index")
            fail("index class " + cls + " is not read");
        const Value &data = entry(st, "data");
        if (!data.isArray() || data.array().shape.size() != 1)
            fail("index data is not a one-dimensional array");
        const NdArray &arr = data.array();
        // From here the dtype of the data decides the kind of index, not the class name, which was
        // only checked against the accepted ones.
        if (arr.dtype == "int64" || arr.dtype == "uint64")
            return Index(numbers<int64_t>(arr), name);
        if (arr.dtype == "float64")
            return Index::float64(numbers<double>(arr), name);
        if (arr.dtype == "object")
            return Index(arr.objects, name);
        fail("index of dtype " + arr.dtype + " is not read");
    }

    // Lists the column positions a block fills, in the order of the block's rows: row j belongs to
    // the column at out[j]. Both an integer array and a slice are accepted; slice(0, 4, 2) gives 0
    // and 2.
    std::vector<size_t> placement(const Value &v, size_t ncols) const
    {
        std::vector<size_t> out;
        if (v.isArray()) {
            const NdArray &a = v.array();
            if (a.dtype != "int64" && a.dtype != "intp")
                fail("block placement of dtype " + a.dtype);
            // A negative position wraps to a huge size_t in the cast and is then caught by the
            // bounds check at the end.
            for (const int64_t p : numbers<int64_t>(a))
                out.push_back(size_t(p));
        } else {
            const ValueList &s = args(record(v, "builtins.slice"), 3);
            const int64_t start = s[0].isNone() ? 0 : s[0].toInt();
            const int64_t stop = s[1].toInt();
            const int64_t step = s[2].isNone() ? 1 : s[2].toInt();
            // A step of zero would keep the loop below from ending, and a negative start would
            // give positions before the first column. An empty slice, with stop equal to start, is
            // accepted.
            if (step <= 0 || start < 0 || stop < start)
                fail("block placement slice");
            for (int64_t p = start; p < stop; p += step)
                out.push_back(size_t(p));
        }
        for (const size_t p : out)
            if (p >= ncols)
                fail("block placement beyond the columns");
        return out;
    }

    // Takes the blocks and the two axes from the BlockManager and deals the blocks' rows out to
    // columns. Both axes are read first, because their sizes are what each block's placement and
    // shape are checked against.
    Frame frame(const Value &v) const
    {
        const ValueDict &state = stateOf(v, "pandas.core.frame.DataFrame");
        const ValueDict &mgr =
            record(entry(state, "_mgr"), "pandas.core.internals.managers.BlockManager");
        const ValueList &ma = args(mgr, 2);
        if (!ma[0].isSequence() || !ma[1].isSequence() || ma[1].items().size() != 2)
            fail("BlockManager arguments");
        // The column labels are the first axis and the row labels the second; the writer below
        // emits them in the same order.
        const Index columnsIndex = index(ma[1].items()[0]);
        const Index rows = index(ma[1].items()[1]);
        const size_t ncols = columnsIndex.size(), nrows = rows.size();
        // An empty optional marks a column that no block has filled yet. That is how a column
        // placed twice is noticed inside the loop and one left out is noticed after it.
        std::vector<std::optional<Column>> columns(ncols);
        for (const Value &b : ma[0].items()) {
            const ValueList &ba = args(record(b, "pandas._libs.internals._unpickle_block"), 3);
            const std::vector<size_t> place = placement(ba[1], ncols);
            // A block may place no columns at all. Then there is no place[0] to name, and an array
            // of shape 0 x nrows passes the checks and adds nothing.
            const size_t k = place.size();
            const std::string label =
                k ? "column " + columnsIndex.at(place[0]).repr() : std::string("a block");
            BlockValues values = blockValues(ba[0], label);
            if (values.category) {
                if (k != 1 || values.category->size() != nrows)
                    fail("categorical block does not fit its placement and rows");
                if (columns[place[0]])
                    fail("a column is placed twice");
                columns[place[0]] = std::move(*values.category);
                continue;
            }
            const NdArray &a = *values.array;
            // A two-dimensional block must be k x nrows, one row per column placed. A
            // one-dimensional array is accepted only for a single column and must have nrows
            // cells. This must hold before column() slices the data.
            if (a.shape.size() == 2
                    ? (size_t(a.shape[0]) != k || size_t(a.shape[1]) != nrows)
                    : (k != 1 || a.shape.size() != 1 || size_t(a.shape[0]) != nrows))
                fail("block shape does not fit its placement and rows");
            for (size_t j = 0; j < k; ++j) {
                // Checked for each row, so a repeat within one placement array, such as [0, 0], is
                // caught as well as a clash between two blocks.
                if (columns[place[j]])
                    fail("a column is placed twice");
                columns[place[j]] = column(a, j, k, nrows);
            }
        }
        std::vector<Column> out;
        for (auto &c : columns) {
            if (!c)
                fail("a column has no block");
            out.push_back(std::move(*c));
        }
        return Frame(std::move(out), columnsIndex, rows);
    }
};

} // namespace

// Reading starts here. The Reader is a temporary that lives until the end of the statement, so its
// reference to what stays valid throughout.
Frame frameFromRecord(const Value &record, const std::string &what)
{
    return Reader{what}.frame(record);
}

namespace {

// Writes the object graph pandas builds when it pickles a DataFrame, in protocol 0. Plain
// values and arrays are the value codec's own pickles without their STOP; each of those
// numbers its memo from 0 and reads back only what it put itself, so they can follow one
// another, and this writer puts nothing in the memo.
struct FramePickler {
    // The pickle stream so far. The methods only append to it, so the order of calls is the order
    // in which the unpickler runs the opcodes.
    std::string out;

    void op(char c) { out += c; }
    // Emits the GLOBAL opcode, whose two operands are text lines ended by newlines; neither name
    // may contain one.
    void global(const char *module, const char *name)
    {
        out += 'c';
        out += module;
        out += '\n';
        out += name;
        out += '\n';
    }
    // The trailing STOP has to go, since it would end the load in the middle of the outer object.
    void value(const Value &v)
    {
        std::string p = pickleDumps(v, 0);
        p.pop_back(); // STOP
        out += p;
    }
    void key(const char *k) { value(Value(k)); }

    // Copies the elements' memory as it stands, the inverse of the reader's numbers(). The empty
    // case skips memcpy, as the span may then have no data pointer.
    template <class T> static std::string raw(std::span<const T> v)
    {
        std::string b(v.size() * sizeof(T), '\0');
        if (!v.empty())
            std::memcpy(b.data(), v.data(), b.size());
        return b;
    }

    // Lays a column out as a block of shape 1 x n, which the reader takes as one placed column
    // with n rows. A dtype outside the cases below throws std::invalid_argument, with the label
    // there only to name the column.
    static NdArray blockValues(const Column &c, const std::string &label)
    {
        NdArray a;
        a.shape = {1, int64_t(c.size())};
        switch (c.dtype()) {
        case frame::DType::Float64:
            a.dtype = "float64";
            a.bytes = raw(c.f64());
            break;
        case frame::DType::Float32:
            a.dtype = "float32";
            a.bytes = raw(c.f32());
            break;
        case frame::DType::Int64:
            a.dtype = "int64";
            a.bytes = raw(c.i64());
            break;
        case frame::DType::Bool:
            a.dtype = "bool";
            a.bytes = raw(c.b8());
            break;
        case frame::DType::Object:
            a.dtype = "object";
            a.objects.assign(c.obj().begin(), c.obj().end());
            break;
        default:
            throw std::invalid_argument("column '" + label + "' of dtype " + c.dtypeName() +
                                        " cannot be pickled as a table");
        }
        return a;
    }

    // Pushes the call _new_Index(class, state). The mark opened first is closed by the tuple
    // opcode at the end, which gathers the class and the dict as arguments for REDUCE. In both
    // branches each key and value pair must be followed by 's', which stores it in the dict below
    // it on the stack.
    void index(const Index &ix)
    {
        global("pandas.core.indexes.base", "_new_Index");
        op('(');
        // A range is written as its start, stop and step, so it comes back as a range and its
        // labels are not spelled out.
        if (ix.isRange()) {
            global("pandas.core.indexes.range", "RangeIndex");
            op('(');
            op('d');
            key("name");
            value(ix.name());
            op('s');
            key("start");
            value(Value(ix.start()));
            op('s');
            key("stop");
            value(Value(ix.stop()));
            op('s');
            key("step");
            value(Value(ix.step()));
            op('s');
        } else {
            NdArray data;
            data.shape = {int64_t(ix.size())};
            switch (ix.kind()) {
            case Index::Kind::Int64: {
                global("pandas.core.indexes.numeric", "Int64Index");
                const std::vector<int64_t> v = ix.int64Values();
                data.dtype = "int64";
                data.bytes = raw(std::span<const int64_t>(v));
                break;
            }
            case Index::Kind::Float64:
                global("pandas.core.indexes.numeric", "Float64Index");
                data.dtype = "float64";
                data.bytes = raw(ix.float64Values());
                break;
            // Other kinds go out as a plain Index of object values.
            default:
                global("pandas.core.indexes.base", "Index");
                data.dtype = "object";
                data.objects = ix.values();
                break;
            }
            op('(');
            op('d');
            key("data");
            value(Value(std::move(data)));
            op('s');
            key("name");
            value(ix.name());
            op('s');
        }
        op('t');
        op('R');
    }

    // Leaves one DataFrame on the unpickler's stack: _reconstructor(DataFrame, object, None) makes
    // the bare object, a state dict is built above it, and the final BUILD applies that state.
    // Python 2 module names are used, as is usual in protocol 0; Python 3's unpickler maps
    // copy_reg and __builtin__ to copyreg and builtins by default.
    void frame(const Frame &f)
    {
        global("copy_reg", "_reconstructor");
        op('(');
        global("pandas.core.frame", "DataFrame");
        global("__builtin__", "object");
        op('N');
        op('t');
        op('R');
        op('(');
        op('d');
        key("_mgr");
        global("pandas.core.internals.managers", "BlockManager");
        // Two marks in a row: the outer one opens the BlockManager's arguments, the inner one the
        // tuple of blocks. Each 't' closes the nearest open mark, so the marks and tuples must
        // stay paired.
        op('(');
        op('(');
        // Each column becomes a block of its own, and columns of equal dtype are not merged.
        // Column j is placed by slice(j, j + 1, 1), so column 2 gets slice(2, 3, 1).
        for (size_t j = 0; j < f.columnCount(); ++j) {
            global("pandas._libs.internals", "_unpickle_block");
            op('(');
            const Value label = f.columns().at(j);
            value(Value(blockValues(f.columnAt(j), label.isText() ? label.text() : label.repr())));
            global("__builtin__", "slice");
            op('(');
            value(Value(int64_t(j)));
            value(Value(int64_t(j + 1)));
            value(Value(1));
            op('t');
            op('R');
            // The third argument of _unpickle_block is the number of dimensions, 2 for the blocks
            // of a DataFrame.
            value(Value(2));
            op('t');
            op('R');
        }
        // Closes the tuple of blocks; with no columns it is simply empty. The list of the two axes
        // follows as the second argument.
        op('t');
        op('(');
        op('l');
        index(f.columns());
        op('a');
        index(f.index());
        op('a');
        op('t');
        op('R');
        op('s');
        // These remaining entries are state that pandas keeps on a DataFrame. The reader above
        // looks only at "_mgr".
        key("_typ");
        key("dataframe");
        op('s');
        key("_metadata");
        op('(');
        op('l');
        op('s');
        key("attrs");
        op('(');
        op('d');
        op('s');
        key("_flags");
        op('(');
        op('d');
        key("allows_duplicate_labels");
        value(Value(true));
        op('s');
        op('s');
        op('b');
    }
};

} // namespace

// Builds one dict pickle by hand: the plain entries in their order, then the table under frameKey.
// As the table is stored last, it replaces a plain entry with the same key on loading. A null
// table is written as None, so the key is present either way.
std::string pickleRecordWithFrame(const ValueDict &plain, const std::string &frameKey,
                                  const Frame *table)
{
    FramePickler p;
    p.op('(');
    p.op('d');
    for (const auto &[k, v] : plain) {
        p.value(Value(k));
        p.value(v);
        p.op('s');
    }
    p.value(Value(frameKey));
    if (table)
        p.frame(*table);
    else
        p.op('N');
    p.op('s');
    // The only STOP of the stream, ending the load with the outer dict on top of the stack.
    p.op('.');
    return p.out;
}

} // namespace orvane::detail
