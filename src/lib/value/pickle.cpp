/*
 * Reads Python pickles into values and writes values as pickles, for protocols 0 to 5. Reading is
 * a stack machine: pickleLoads() gives the bytes to an Unpickler, whose run() passes each opcode
 * to the handler of its family. Nothing named in a pickle is executed; resolveGlobal() maps a
 * fixed set of names to built-in cases, and call() carries them out. Work is charged against a
 * limit derived from the input size, and validate() then checks the result for cycles and depth.
 * Writing goes through a Pickler, which recurses over the value and numbers memo entries as it
 * goes.
 */
#include "lib/value/pickle.h"
#include "lib/value/characters.h"

#include "lib/value/dtype_p.h"
#include "lib/value/pickle_p.h"
#include "lib/value/utf8_p.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <unordered_map>
#include <unordered_set>

namespace orvane {

namespace {

using Op = detail::PickleOp;

// Deeper nesting is refused: repr, equality and destruction of values recurse.
constexpr int kMaxDepth = 1000;

// Shows one byte of the input in an error message. The quote and the backslash are escaped too,
// because the messages put the text in single quotes: byte 0x80 is shown as \x80.
std::string byteText(unsigned char c)
{
    static const char hex[] = "0123456789abcdef";
    if (c >= 0x20 && c < 0x7F && c != '\'' && c != '\\')
        return std::string(1, char(c));
    return std::string("\\x") + hex[c >> 4] + hex[c & 15];
}

// ---- numpy dtypes while they are being built ----

struct Dtype {
    // kind is numpy's type letter and itemsize the element's size in bytes. The letter comes from
    // the type string; byte order, string size and date unit may still change when BUILD delivers
    // the state.
    char kind = 0;
    int64_t itemsize = 0;
    char order = '|';
    std::string unit = "generic";
    int64_t unitCount = 1;
    // Set once buildDtype() has accepted the state. Array data is refused for a dtype where this
    // is still false.
    bool built = false;

    // The dtype string an NdArray carries. Sizes turn from bytes into numpy's units: kind 'i' with
    // 8 bytes is "int64", and 'U' with 32 bytes is "<U8", as a character takes four bytes. Dates
    // put a multiplier in front of the unit, as in "datetime64[25s]", and leave out a multiplier
    // of 1.
    std::string name() const
    {
        switch (kind) {
        case 'b':
            return "bool";
        case 'i':
            return "int" + std::to_string(itemsize * 8);
        case 'u':
            return "uint" + std::to_string(itemsize * 8);
        case 'f':
            return "float" + std::to_string(itemsize * 8);
        case 'c':
            return "complex" + std::to_string(itemsize * 8);
        case 'O':
            return "object";
        case 'U':
            // The "<" is fixed because numericArray() stores the characters little-endian whatever
            // order the pickle had.
            return "<U" + std::to_string(itemsize / 4);
        case 'S':
            return "|S" + std::to_string(itemsize);
        case 'M':
        case 'm': {
            std::string base = kind == 'M' ? "datetime64" : "timedelta64";
            if (unit == "generic")
                return base;
            return base + "[" + (unitCount != 1 ? std::to_string(unitCount) : "") + unit + "]";
        }
        }
        return "?";
    }
};

// What a global may stand for. call() switches on this value, so a new callable needs an entry
// here, a name in resolveGlobal() and a case in call().
enum class Fn {
    CodecsEncode,
    Bytes,
    Bytearray,
    Set,
    Frozenset,
    Reconstruct,
    Scalar,
    NumpyDtype,
    NumpyNdarray,
    FromBuffer,
    Record
};

struct Obj;
using ObjList = std::vector<Obj>;

// What the unpickler's stack holds: plain values, and the few numpy objects that only
// appear on the way to one (globals, dtypes, tuples that carry them).
struct Obj {
    // The kind decides which of the fields below count: value for Plain, fn and global for Global,
    // dtype for Dtype, tuple and weight for Tuple.
    enum class Kind { Plain, Global, Dtype, Tuple };
    Kind kind = Kind::Plain;
    Value value;
    Fn fn = Fn::Bytes;
    // The full "module.name", used in error messages and as the name a record is stored under.
    std::string global;
    // Shared on purpose. A dtype can be put in the memo before its BUILD, and the memo's copy must
    // see the state that BUILD fills in afterwards.
    std::shared_ptr<Dtype> dtype;
    std::shared_ptr<ObjList> tuple;
    // Levels of nesting in this value, itself included: 0 for a number or text, 1 for an empty
    // list. It allows deep input to be refused while it is read, before anything recurses over it.
    int depth = 0;
    // For Kind::Tuple: values and bytes it stands for, each shared part counted where it is used.
    uint64_t weight = 1;
    // A text or bytes the memo refers to where it stands (memoTag, 0 for none): the memo
    // entry memoKey follows it to the list or tuple it lands in, instead of holding a copy.
    uint64_t memoTag = 0;
    // Means something only while memoTag is not 0.
    uint64_t memoKey = 0;

    // The type name for error messages, as Python would call it.
    std::string what() const
    {
        switch (kind) {
        case Kind::Plain:
            return value.typeName();
        case Kind::Global:
            return global;
        case Kind::Dtype:
            return "numpy.dtype";
        case Kind::Tuple:
            return "tuple";
        }
        return "?";
    }
};

// Where the value a memo key names is: held here, in a list or tuple made on the way, or still
// on the stack at stackPos while tag matches the stacked Obj's memoTag.
struct MemoEntry {
    // If set, the entry owns a copy and the fields below are not looked at.
    std::unique_ptr<Obj> held;
    // Points into a container that the Unpickler keeps alive through mutables or memoTuples. The
    // pair of list and index is stored, not the address of the cell, because a list may move its
    // cells when it grows.
    const ValueList *in = nullptr;
    size_t index = 0;
    size_t stackPos = 0;
    uint64_t tag = 0;
};

// Memo entries by key. Keys are mostly counted up from 0 (MEMOIZE, and BINPUT as pickle
// writes it): those stand in a vector, with no node or hash per entry; far keys in a map.
// Texts appended straight into a list under consecutive new keys are kept as runs of keys,
// one per list rather than one entry per text; a later PUT to such a key overrides its run.
class MemoTable {
public:
    // Keys key .. key + count - 1 name in[index ..].
    struct Run {
        uint64_t key = 0;
        const ValueList *in = nullptr;
        size_t index = 0;
        size_t count = 0;
    };

    // Looks among the single entries, first in the vector and then in the map. A null result does
    // not mean the key is unused: run() may still hold it. The pointer is good until the next
    // set().
    MemoEntry *find(uint64_t i)
    {
        if (i < m_has.size() && m_has[i])
            return &m_dense[i];
        if (m_far.empty())
            return nullptr;
        const auto it = m_far.find(i);
        return it == m_far.end() ? nullptr : &it->second;
    }
    // The run that holds key i, when no entry of its own does.
    const Run *run(uint64_t i) const
    {
        // Runs are made in increasing key order: the last one starting at or below i.
        const auto it = std::upper_bound(m_runs.begin(), m_runs.end(), i,
                                         [](uint64_t k, const Run &r) { return k < r.key; });
        // No run starts at or below i, so there is none before the iterator to step back to.
        if (it == m_runs.begin())
            return nullptr;
        const Run &r = *std::prev(it);
        // i is not below r.key here, so the unsigned difference is the place in the run. A run
        // with key 5 and count 3 holds 5, 6 and 7; for 8 the difference 3 is not below 3.
        return i - r.key < r.count ? &r : nullptr;
    }
    void set(uint64_t i, MemoEntry e)
    {
        m_end = std::max(m_end, i + 1);
        // Growing by more than a step would let one key reserve gigabytes.
        if (i < m_has.size() + kStep) {
            // The two vectors grow together, so an index that is valid in one is valid in the
            // other.
            if (i >= m_has.size()) {
                m_dense.resize(size_t(i) + 1);
                m_has.resize(size_t(i) + 1);
            }
            // The count goes up just for a key that was unknown. Erasing from the far map matters
            // when the vector has since grown up to a key first stored there: the entry moves over
            // and is not counted twice.
            if (!m_has[i] && !m_far.erase(i) && !run(i))
                ++m_count;
            m_has[i] = 1;
            m_dense[i] = std::move(e);
            return;
        }
        if (m_far.insert_or_assign(i, std::move(e)).second && !run(i))
            ++m_count;
    }
    // Names in[index] by end(), the first key never set.
    void addToRun(const ValueList *in, size_t index)
    {
        if (!m_runs.empty()) {
            Run &last = m_runs.back();
            // The last run is extended when the list is the same and both key and position follow
            // on directly. Any gap, such as a key set elsewhere in between, starts a new run.
            if (last.in == in && last.key + last.count == m_end &&
                last.index + last.count == index) {
                ++last.count;
                ++m_end;
                ++m_count;
                return;
            }
        }
        // Starting at m_end keeps the runs sorted by key, since m_end does not go down. The binary
        // search in run() depends on that order.
        m_runs.push_back({m_end, in, index, 1});
        ++m_end;
        ++m_count;
    }
    size_t size() const { return m_count; }
    // One past the highest key set: every key from here on is new.
    uint64_t end() const { return m_end; }
    // Room for the entries a pickle of `bytes` can make (each takes an opcode and a value of
    // two bytes at least), so that the vector is seldom moved; untouched room costs nothing,
    // and a huge pickle gets no more than some millions before it grows as usual.
    void reserveFor(size_t bytes)
    {
        // 3,000,000 bytes reserve room for 1,000,001 entries; the cap is 8,388,608 entries.
        const size_t most = std::min(bytes / 3 + 1, size_t(1) << 23);
        m_dense.reserve(most);
        m_has.reserve(most);
    }

private:
    static constexpr uint64_t kStep = 1024;
    // m_dense[i] is meaningful only where m_has[i] is 1; the slots skipped by a jump in the keys
    // stay marked 0.
    std::vector<MemoEntry> m_dense;
    std::vector<uint8_t> m_has;
    std::unordered_map<uint64_t, MemoEntry> m_far;
    std::vector<Run> m_runs;
    // Number of distinct keys over vector, map and runs. MEMOIZE takes its key from this count, so
    // counting one key twice would shift every later MEMOIZE.
    size_t m_count = 0;
    uint64_t m_end = 0;
};

// The machine that reads one pickle. Set data, then call setLimit(), then run(), then validate();
// after an exception call clearMutables(). It holds the state of a single stream and is not meant
// to be used twice.
struct Unpickler {
    std::string_view data;
    size_t pos = 0;
    // Where the current opcode starts, as opposed to pos, which has moved into its argument. Error
    // messages report this offset.
    size_t opPos = 0;
    std::vector<Obj> stack;
    // Stack heights at which a MARK was read, innermost last. Items below the last of them are out
    // of reach until that mark is taken off.
    std::vector<size_t> marks;
    MemoTable memo;
    // Source of memo tags. Counting up from 0 without reuse means that a stack slot filled by
    // another value later cannot be mistaken for the one an entry followed.
    uint64_t lastTag = 0;
    // Tuples a memo entry points into, kept alive as long as the memo.
    std::vector<Value> memoTuples;
    // Every list, dict and array made here; cleared on failure so no cycle outlives us.
    std::vector<Value> mutables;
    // Globals read as inert records ("module.name"), and the record dicts made here.
    const std::vector<std::string> *records = nullptr;
    // Tells a record's dict from an ordinary one: just the dicts in this set accept BUILD. The
    // addresses stay valid because newDict() also keeps each dict in mutables.
    std::unordered_set<const ValueDict *> recordDicts;
    // Leading items of a list or an object array that appendCells read (texts, floats,
    // nones) and what they weigh: the safety walk and the array's charge take them at once.
    struct Leaves {
        size_t count = 0;
        uint64_t weight = 0;
    };
    std::unordered_map<const ValueList *, Leaves> leaves;
    // A list whose cells were moved into the array its state built: nothing in the pickle
    // reads it again.
    struct Lent {
        Value list;
        Value array;
    };
    std::vector<Lent> lent;
    // A cell appendCells found: its opcode's position and, for a text, its bytes; for a memo
    // reference, the value it copies (held, or in[index], or the batch's cell `index`).
    struct Cell {
        size_t at = 0;
        size_t begin = 0;
        size_t size = 0;
        Op op = Op::None;
        bool memoized = false;
        const Value *held = nullptr;
        const ValueList *in = nullptr;
        size_t index = 0;
    };
    // Scratch space of appendCells(), kept between calls so that each batch of a long column
    // reuses the memory.
    std::vector<Cell> cells;
    // The cell of the batch each new memo key names, from memo.end() on.
    std::vector<size_t> keyedCells;
    // What a pickle may build, in values and bytes of text, counting each use of a shared part:
    // a file of kilobytes can refer to its memo often enough to stand for exabytes.
    uint64_t limit = 0;
    uint64_t built = 0;

    // Allows 1024 units for each input byte plus 1,048,576: a pickle of 1000 bytes may build
    // 2,072,576. data must be set before this is called, as the limit and the memo's reserve both
    // come from its size.
    void setLimit()
    {
        limit = uint64_t(data.size()) * 1024 + (uint64_t(1) << 20);
        memo.reserveFor(data.size());
    }

    [[noreturn]] void tooLarge() const
    {
        fail("the pickle of " + std::to_string(data.size()) +
             " bytes refers to its shared parts so often that it would hold more than " +
             std::to_string(limit) + " values and bytes");
    }

    // Counts what a copy or a new value costs; past the limit the pickle is refused.
    void charge(uint64_t n)
    {
        // Cutting n down to limit + 1 keeps the sum from wrapping round for a huge n, while one
        // charge above the limit still trips the test below.
        built += std::min(n, limit + 1);
        if (built > limit)
            tooLarge();
    }

    // What a value costs by itself: a text of 5 bytes weighs 6, a number or none weighs 1. A list,
    // tuple or dict also weighs 1, since its items are counted separately.
    static uint64_t ownWeight(const Value &v)
    {
        if (v.isText())
            return 1 + v.text().size();
        if (v.isBytes())
            return 1 + v.rawBytes().size();
        if (v.isArray())
            return 1 + v.array().bytes.size();
        return 1;
    }

    // A copy of a text or bytes copies its bytes; containers are shared.
    void chargeCopy(const Obj &o)
    {
        // Lists, dicts and tuples pass free of charge because copying them just shares the
        // storage. What repeated sharing adds up to is found by validate() at the end.
        if (o.kind == Obj::Kind::Plain && (o.value.isText() || o.value.isBytes()))
            charge(ownWeight(o.value));
    }

    // The weight of one item inside a Kind::Tuple. Plain containers count as 1 here, and a nested
    // Kind::Tuple brings the weight computed when it was made.
    uint64_t weightOf(const Obj &o) const
    {
        if (o.kind == Obj::Kind::Tuple)
            return o.weight;
        if (o.kind == Obj::Kind::Plain && !o.value.isSequence() && !o.value.isDict())
            return ownWeight(o.value);
        return 1;
    }

    // Ends reading with an UnpicklingError that names the byte offset of the opcode at fault.
    [[noreturn]] void fail(const std::string &why) const
    {
        throw UnpicklingError(why + " (at byte " + std::to_string(opPos) + ")");
    }

    // ---- input ----

    std::string_view take(uint64_t n)
    {
        // Compares with what is left rather than adding n to pos: n may be any 64-bit number from
        // the file, and the sum could wrap. pos does not pass the end, so the subtraction is
        // sound.
        if (n > data.size() - pos)
            fail("pickle data was truncated");
        const std::string_view s = data.substr(pos, size_t(n));
        pos += size_t(n);
        return s;
    }

    // Little-endian: the loop starts at the last byte, which is the highest. The bytes 01 02 give
    // 2 * 256 + 1 = 513.
    uint64_t readUInt(int bytes)
    {
        const std::string_view s = take(size_t(bytes));
        uint64_t v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(s[size_t(i)]);
        return v;
    }

    // The conversion through uint32_t turns the four bytes back into a negative number where the
    // top bit is set: FF FF FF FF is -1.
    int32_t readInt32() { return static_cast<int32_t>(static_cast<uint32_t>(readUInt(4))); }

    // Returns the line without its newline and moves past it. The view points into the input, so
    // it lives as long as data. A last line without a newline counts as cut off.
    std::string_view readLine()
    {
        const size_t nl = data.find('\n', pos);
        if (nl == std::string_view::npos)
            fail("pickle data was truncated");
        const std::string_view s = data.substr(pos, nl - pos);
        pos = nl + 1;
        return s;
    }

    // ---- stack ----

    // Takes the top for a use that does not place it in a list or tuple: a memo entry that
    // followed it takes a copy.
    Obj pop()
    {
        Obj o = popToPlace();
        // The value is about to leave the stack for a place the memo could not find again, so the
        // entry that followed it gets its own copy now.
        settle(o);
        return o;
    }

    // Takes the top to place it in a list or tuple, which is to call placed().
    Obj popToPlace()
    {
        // An opcode may not take items from below the innermost MARK, or from an empty stack.
        if (stack.size() <= (marks.empty() ? 0 : marks.back()))
            fail("unpickling stack underflow");
        Obj o = std::move(stack.back());
        stack.pop_back();
        return o;
    }

    // Finds the memo entry that still follows o. The tags have to match, because a later PUT may
    // have given the same key to another value; in that case the answer is null and o is nobody's.
    MemoEntry *following(const Obj &o)
    {
        if (!o.memoTag)
            return nullptr;
        MemoEntry *e = memo.find(o.memoKey);
        return e && e->tag == o.memoTag ? e : nullptr;
    }

    // The memo entry that followed `o` holds a copy of it from now on.
    void settle(Obj &o)
    {
        if (MemoEntry *e = following(o)) {
            // The copy is charged before it is made, so a pickle over its limit is refused without
            // the memory being taken.
            chargeCopy(o);
            e->held = std::make_unique<Obj>(o);
            // The memo's copy must carry no tag. get() hands out copies of it, and a tagged one
            // would pass for the value that the entry follows.
            e->held->memoTag = 0;
            e->tag = 0;
        }
        o.memoTag = 0;
    }

    void settle(std::vector<Obj> &items)
    {
        for (Obj &o : items)
            settle(o);
    }

    // `o`, whose value now stands at in[index], is found there by the memo entry that followed it.
    void placed(const Obj &o, const ValueList &in, size_t index)
    {
        // Needs just o's tag and key, so it may be called after o.value has been moved into the
        // container, and it is called that way by the list and tuple code.
        if (MemoEntry *e = following(o)) {
            e->in = &in;
            e->index = index;
            e->tag = 0;
        }
    }

    // The reference points into the stack vector and must not be used after a push.
    Obj &top()
    {
        if (stack.size() <= (marks.empty() ? 0 : marks.back()))
            fail("unpickling stack underflow");
        return stack.back();
    }

    // The items down to the last MARK, to be placed or settled by the caller.
    std::vector<Obj> popMark()
    {
        // Without an open mark there is no lower bound for the items to take.
        if (marks.empty())
            fail("could not find MARK");
        const size_t m = marks.back();
        marks.pop_back();
        // The items are moved out in stack order, first pushed first. The emptied slots are then
        // dropped by resize(), which leaves the stack as it was when the MARK was read.
        std::vector<Obj> items(std::make_move_iterator(stack.begin() + std::ptrdiff_t(m)),
                               std::make_move_iterator(stack.end()));
        stack.resize(m);
        return items;
    }

    void push(Obj o) { stack.push_back(std::move(o)); }

    // depth stays 0 for scalars, texts and bytes; a container must pass its own.
    void pushValue(Value v, int depth = 0)
    {
        Obj o;
        o.value = std::move(v);
        o.depth = depth;
        push(std::move(o));
    }

    // Takes the value out of o for storage in a container. Dtypes, tuples that carry numpy objects
    // and the known callables are refused, so they cannot end up in a result; where names the
    // container in the message.
    Value plain(Obj &&o, const char *where)
    {
        // A bare reference to a record global (a function kept as a value) is its record.
        if (o.kind == Obj::Kind::Global && o.fn == Fn::Record)
            return recordValue(o.global);
        if (o.kind != Obj::Kind::Plain)
            fail(std::string("a ") + o.what() + " cannot be stored in " + where);
        return std::move(o.value);
    }

    // ---- values ----

    Value newList(ValueList items = {})
    {
        Value v(std::move(items));
        // The copy shares the list's storage with v. It lets validate() visit a list that the
        // result no longer reaches, and clearMutables() empty it after a failure.
        mutables.push_back(v);
        return v;
    }

    Value newDict()
    {
        Value v{ValueDict()};
        mutables.push_back(v);
        return v;
    }

    // Depth of a container holding these items: one more than the deepest of them, so 1 for no
    // items. Callers take it before they move the values out.
    int depthOf(std::span<const Obj> items) const
    {
        int d = 0;
        for (const Obj &o : items)
            d = std::max(d, o.depth);
        if (d + 1 > kMaxDepth)
            fail("values nest deeper than " + std::to_string(kMaxDepth) + " levels");
        return d + 1;
    }

    // Builds one of two forms. If every item is plain, the result is an ordinary tuple value; if
    // one is a global, a dtype or a tuple of such, the items stay as Obj so that call() and BUILD
    // can still see them.
    Obj makeTuple(std::vector<Obj> items)
    {
        Obj o;
        o.depth = depthOf(items);
        const bool allPlain = std::all_of(items.begin(), items.end(),
                                          [](const Obj &x) { return x.kind == Obj::Kind::Plain; });
        if (allPlain) {
            ValueList values;
            values.reserve(items.size());
            for (Obj &x : items)
                values.push_back(std::move(x.value));
            o.value = Value::tuple(std::move(values));
            bool followed = false;
            // Runs after the values have moved, because the entries need the address of the
            // tuple's final storage. The tags are still in items.
            for (size_t i = 0; i < items.size(); ++i)
                if (following(items[i])) {
                    placed(items[i], o.value.items(), i);
                    followed = true;
                }
            // An entry now points into this tuple's storage, which would go away if the tuple were
            // popped; the extra reference keeps it until reading ends.
            if (followed)
                memoTuples.push_back(o.value);
        } else {
            // There is no ValueList here for a memo entry to point into, so each followed item
            // gives its entry a copy.
            settle(items);
            // Adds the items' weights to 1 for the tuple itself, held at limit + 1 so that nesting
            // tuples of tuples cannot overflow the sum. A tuple over the limit is refused when it
            // is made, before anything expands it.
            uint64_t w = 1;
            for (const Obj &x : items)
                w = std::min(w + weightOf(x), limit + 1);
            if (w > limit)
                tooLarge();
            o.kind = Obj::Kind::Tuple;
            o.weight = w;
            o.tuple = std::make_shared<ObjList>(std::move(items));
        }
        return o;
    }

    // Values hold text as UTF-8, so the bytes can be kept as they are once checked.
    std::string textFromUtf8(std::string_view s) const
    {
        if (!detail::isValidUtf8(s))
            fail("text is not valid UTF-8");
        return std::string(s);
    }

    // Python 2 str: ASCII is text; other bytes are read as latin-1, as PyTables retries.
    static std::string latin1ToUtf8(std::string_view s)
    {
        // Bytes and code points are the same numbers in latin-1, so this cannot fail: byte 0xE9
        // becomes U+00E9, two bytes in UTF-8. The reserve fits pure ASCII, and other text grows
        // past it.
        std::string out;
        out.reserve(s.size());
        for (const char c : s)
            detail::appendUtf8(out, static_cast<unsigned char>(c));
        return out;
    }

    std::string rawUnicodeEscape(std::string_view s) const
    {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            if (c == '\\' && i + 1 < s.size() && (s[i + 1] == 'u' || s[i + 1] == 'U')) {
                const size_t n = s[i + 1] == 'u' ? 4 : 8;
                if (i + 2 + n > s.size())
                    fail("truncated \\uXXXX escape in UNICODE text");
                uint32_t cp = 0;
                const auto res = std::from_chars(s.data() + i + 2, s.data() + i + 2 + n, cp, 16);
                // All n digits have to be consumed: from_chars stops quietly at the first
                // character that is not hexadecimal.
                if (res.ec != std::errc() || res.ptr != s.data() + i + 2 + n)
                    fail("bad \\uXXXX escape in UNICODE text");
                // Surrogates have no UTF-8 form, so they are refused along with numbers above the
                // Unicode range.
                if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                    fail("\\U escape outside the Unicode range in UNICODE text");
                detail::appendUtf8(out, cp);
                // Skips the "u" and the digits; the loop's own step covers the backslash.
                i += 1 + n;
            } else {
                detail::appendUtf8(out, c);
            }
        }
        return out;
    }

    // The quoted argument of STRING, decoded as Python's escape_decode does.
    std::string quotedString(std::string_view s) const
    {
        while (!s.empty() && (s.back() == '\r' || s.back() == ' '))
            s.remove_suffix(1);
        // The length test keeps a single quote character from serving as both the opening and the
        // closing one.
        if (s.size() < 2 || s.front() != s.back() || (s.front() != '\'' && s.front() != '"'))
            fail("the STRING opcode argument must be quoted");
        s = s.substr(1, s.size() - 2);
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            // A backslash at the very end has nothing to escape and is kept as a character.
            if (s[i] != '\\' || i + 1 == s.size()) {
                out += s[i];
                continue;
            }
            const char e = s[++i];
            switch (e) {
            case '\n':
                break;
            case '\\':
            case '\'':
            case '"':
                out += e;
                break;
            case 'a':
                out += '\a';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'v':
                out += '\v';
                break;
            case 'x': {
                unsigned v = 0;
                const auto res = i + 2 < s.size() + 1
                                     ? std::from_chars(s.data() + i + 1,
                                                       s.data() + std::min(s.size(), i + 3), v, 16)
                                     : std::from_chars_result{nullptr, std::errc::invalid_argument};
                // Exactly two hex digits must follow the "x": \x41 gives "A", while \x4 or \x4g is
                // refused.
                if (res.ec != std::errc() || res.ptr != s.data() + i + 3)
                    fail("invalid \\x escape in STRING");
                out += char(v);
                i += 2;
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    unsigned v = unsigned(e - '0');
                    // Takes up to three octal digits in all. \101 is 1 * 64 + 0 * 8 + 1 = 65, the
                    // letter "A"; \777 would be 511, and the mask below keeps 255.
                    for (int k = 0; k < 2 && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7';
                         ++k)
                        v = v * 8 + unsigned(s[++i] - '0');
                    out += char(v & 0xFF);
                } else {
                    // An escape Python does not know stays in the text with its backslash.
                    out += '\\';
                    out += e;
                }
            }
        }
        // Until here out holds raw bytes, because the escapes of a Python 2 string stand for
        // bytes. They become text in one step at the end, so \xe9 turns into the character U+00E9.
        return latin1ToUtf8(out);
    }

    // Reads a whole line as an integer. Spaces at both ends and a carriage return at the end are
    // tolerated as int() does, and a leading plus is taken off because from_chars does not accept
    // one. op names the opcode in messages.
    int64_t decimal(std::string_view s, const char *op) const
    {
        while (!s.empty() && (s.back() == ' ' || s.back() == '\r'))
            s.remove_suffix(1);
        while (!s.empty() && s.front() == ' ')
            s.remove_prefix(1);
        if (!s.empty() && s.front() == '+')
            s.remove_prefix(1);
        int64_t v = 0;
        const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
        if (res.ec == std::errc::result_out_of_range)
            fail("integer " + std::string(s.substr(0, 40)) + " of " + op +
                 " does not fit a 64-bit int");
        // Also catches a line where the number is followed by something else, since from_chars
        // stops there without an error.
        if (s.empty() || res.ec != std::errc() || res.ptr != s.data() + s.size())
            fail(std::string("invalid literal for int() in ") + op);
        return v;
    }

    // Little-endian two's complement of LONG1 / LONG4.
    int64_t longBytes(std::string_view s) const
    {
        // A count of zero bytes is how pickle writes the number 0, and the sign test below needs
        // at least one byte.
        if (s.empty())
            return 0;
        size_t n = s.size();
        const bool negative = static_cast<unsigned char>(s[n - 1]) & 0x80;
        // Redundant sign bytes do not change the value.
        while (n > 8 && static_cast<unsigned char>(s[n - 1]) == (negative ? 0xFF : 0x00) &&
               (static_cast<unsigned char>(s[n - 2]) & 0x80) == (negative ? 0x80 : 0))
            --n;
        // Checked after the padding is gone: nine bytes ending in 00 still fit if the eighth has
        // its top bit clear. If that bit is set, the 00 is what makes the number positive, and it
        // is too large.
        if (n > 8)
            fail("integer of " + std::to_string(s.size()) + " bytes does not fit a 64-bit int");
        // For a negative number the unused upper bytes must be ones: the single byte FE becomes
        // ...FFFE, which is -2.
        uint64_t v = negative ? ~uint64_t(0) : 0;
        for (size_t i = n; i-- > 0;)
            v = (v << 8) | static_cast<unsigned char>(s[i]);
        // Left out for n equal to 8, where nothing is missing above and a shift by 64 bits would
        // be undefined.
        if (n < 8 && negative)
            v |= ~uint64_t(0) << (8 * n);
        return static_cast<int64_t>(v);
    }

    // ---- globals and calls ----

    Obj resolveGlobal(std::string_view module, std::string_view name) const
    {
        // The names that numpy and Python use for these objects, in old and new spelling:
        // numpy.core and numpy._core, __builtin__ and builtins. The table is matched by exact text
        // and nothing is imported.
        static const struct {
            const char *module;
            const char *name;
            Fn fn;
        } known[] = {
            {"_codecs", "encode", Fn::CodecsEncode},
            {"builtins", "bytes", Fn::Bytes},
            {"__builtin__", "bytes", Fn::Bytes},
            {"builtins", "bytearray", Fn::Bytearray},
            {"__builtin__", "bytearray", Fn::Bytearray},
            {"builtins", "set", Fn::Set},
            {"__builtin__", "set", Fn::Set},
            {"builtins", "frozenset", Fn::Frozenset},
            {"__builtin__", "frozenset", Fn::Frozenset},
            {"numpy.core.multiarray", "_reconstruct", Fn::Reconstruct},
            {"numpy._core.multiarray", "_reconstruct", Fn::Reconstruct},
            {"numpy.core.multiarray", "scalar", Fn::Scalar},
            {"numpy._core.multiarray", "scalar", Fn::Scalar},
            {"numpy.core.numeric", "_frombuffer", Fn::FromBuffer},
            {"numpy._core.numeric", "_frombuffer", Fn::FromBuffer},
            {"numpy", "dtype", Fn::NumpyDtype},
            {"numpy", "ndarray", Fn::NumpyNdarray},
        };
        std::string full = std::string(module) + "." + std::string(name);
        // This table is searched before the caller's records, so a name listed in both keeps its
        // built-in meaning.
        for (const auto &k : known) {
            if (module == k.module && name == k.name) {
                Obj o;
                o.kind = Obj::Kind::Global;
                o.fn = k.fn;
                o.global = std::move(full);
                return o;
            }
        }
        if (records) {
            // Python 3 reads protocol 0's Python 2 module names under their new names.
            std::string mod(module);
            if (mod == "copy_reg")
                mod = "copyreg";
            else if (mod == "__builtin__")
                mod = "builtins";
            const std::string fixed = mod + "." + std::string(name);
            // The record names must be given in full and in Python 3 spelling: after the renaming
            // above, a pickle's "copy_reg._reconstructor" matches "copyreg._reconstructor".
            if (std::find(records->begin(), records->end(), fixed) != records->end()) {
                Obj o;
                o.kind = Obj::Kind::Global;
                o.fn = Fn::Record;
                o.global = fixed;
                return o;
            }
        }
        // The name comes from the input, so its bytes are escaped and just the first 200 of them
        // are shown.
        std::string shown;
        for (const char c : full.substr(0, 200))
            shown += byteText(static_cast<unsigned char>(c));
        fail("global '" + shown + "' is not allowed: only plain values and numpy arrays are read");
    }

    // Gives both forms of tuple the same look. For a Kind::Tuple the reference is to o's own
    // items, for a plain tuple to scratch, so the caller must keep both o and scratch while using
    // it. Anything that is not a tuple yields no items, which the callers' size checks then
    // refuse.
    static const std::vector<Obj> &tupleItems(const Obj &o, std::vector<Obj> &scratch)
    {
        if (o.kind == Obj::Kind::Tuple)
            return *o.tuple;
        scratch.clear();
        if (o.kind == Obj::Kind::Plain && o.value.isTuple())
            for (const Value &v : o.value.items()) {
                Obj x;
                x.value = v;
                scratch.push_back(std::move(x));
            }
        return scratch;
    }

    // Argument i as a value. Callers check the count first, as args is indexed without a test. The
    // message counts arguments from 1.
    const Value &plainArg(const std::vector<Obj> &args, size_t i, const std::string &fn) const
    {
        if (args[i].kind != Obj::Kind::Plain)
            fail(fn + " got a " + args[i].what() + " as argument " + std::to_string(i + 1));
        return args[i].value;
    }

    void requireCount(const std::vector<Obj> &args, size_t lo, size_t hi,
                      const std::string &fn) const
    {
        if (args.size() < lo || args.size() > hi)
            fail(
                fn + " takes " +
                (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) +
                " arguments, got " + std::to_string(args.size()));
    }

    // The reverse of latin1ToUtf8(): each character becomes one byte, and a character above U+00FF
    // has none, so it is an error.
    std::string latin1Encode(const std::string &text, const std::string &fn) const
    {
        std::string out;
        size_t p = 0;
        while (p < text.size()) {
            const char32_t cp = detail::nextCodePoint(text, p);
            if (cp > 0xFF)
                fail(fn + ": 'latin-1' codec can't encode character U+" + std::to_string(cp));
            out += char(cp);
        }
        return out;
    }

    // Carries out _codecs.encode(text, encoding), the form in which Python 3 writes bytes below
    // protocol 3. The bytes were turned into a text of equal code points, so encoding that text as
    // latin-1 gives them back; the character U+00E9 is the byte 0xE9.
    std::string bytesFromEncode(const std::vector<Obj> &args, const std::string &fn) const
    {
        const Value &text = plainArg(args, 0, fn);
        if (!text.isText())
            fail(fn + " expects text, got " + text.typeName());
        std::string encoding = "utf-8";
        if (args.size() > 1) {
            const Value &e = plainArg(args, 1, fn);
            if (!e.isText())
                fail(fn + " expects an encoding name");
            encoding = e.text();
            // Lowercase makes the comparison below independent of how the name was written.
            // Without a second argument the encoding is UTF-8, as in Python.
            std::transform(encoding.begin(), encoding.end(), encoding.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
        }
        if (encoding == "latin1" || encoding == "latin-1" || encoding == "iso-8859-1" ||
            encoding == "iso8859-1")
            return latin1Encode(text.text(), fn);
        // The text is already stored as UTF-8, so its bytes are the answer.
        if (encoding == "utf-8" || encoding == "utf8")
            return text.text();
        fail(fn + " with encoding '" + leftCharacters(encoding, 40) + "' is not supported");
    }

    // A record global as a value: {"__global__": name}, plus "args" when called.
    Value recordValue(const std::string &global)
    {
        Value v = newDict();
        v.dict().set("__global__", Value(global));
        // Marks the dict as a record, so that a later BUILD may add its "state".
        recordDicts.insert(&v.dict());
        return v;
    }

    // An argument or state of a record as a plain value; record globals become references.
    Value recordPart(const Obj &o, int level = 0)
    {
        // The recursion follows nested tuples, so it has a bound of its own.
        if (level > kMaxDepth)
            fail("values nest deeper than " + std::to_string(kMaxDepth) + " levels");
        switch (o.kind) {
        case Obj::Kind::Plain:
            // A record part is a copy, so it is charged like any other.
            charge(ownWeight(o.value));
            return o.value;
        case Obj::Kind::Global:
            if (o.fn == Fn::Record)
                return recordValue(o.global);
            break;
        case Obj::Kind::Tuple: {
            // The weight of the outermost tuple includes that of the nested ones, with shared
            // parts counted at every use. Charging it before the copy starts means that a small
            // tuple standing for a huge one is refused without being expanded.
            if (level == 0)
                charge(o.weight);
            ValueList items;
            for (const Obj &x : *o.tuple)
                items.push_back(recordPart(x, level + 1));
            return Value::tuple(std::move(items));
        }
        case Obj::Kind::Dtype: // a pandas array's state names its dtype
            return Value(o.dtype->name());
        }
        fail("a " + o.what() + " cannot be part of a record");
    }

    // Carries out REDUCE and its relatives: the Fn of the global picks a case that builds the
    // result directly. Arguments come as a tuple in either form, and each case checks their number
    // and types before using them.
    Obj call(const Obj &callable, const Obj &argTuple)
    {
        if (callable.kind != Obj::Kind::Global)
            fail("a " + callable.what() + " is not callable");
        std::vector<Obj> scratch;
        if (!(argTuple.kind == Obj::Kind::Tuple ||
              (argTuple.kind == Obj::Kind::Plain && argTuple.value.isTuple())))
            fail("arguments of " + callable.global + " are not a tuple");
        // scratch is declared in this function because args may refer to it until the end of the
        // call.
        const std::vector<Obj> &args = tupleItems(argTuple, scratch);
        const std::string &fn = callable.global;
        Obj out;
        switch (callable.fn) {
        case Fn::Record: {
            ValueList items;
            for (const Obj &a : args)
                items.push_back(recordPart(a));
            out.value = recordValue(fn);
            // The record looks like {"__global__": "module.name", "args": (...)}, and BUILD may
            // add "state". The arguments were converted before the dict was made.
            out.value.dict().set("args", Value::tuple(std::move(items)));
            out.depth = depthOf(args);
            return out;
        }
        case Fn::CodecsEncode:
            requireCount(args, 1, 3, fn);
            out.value = Value::bytes(bytesFromEncode(args, fn));
            return out;
        case Fn::Bytes:
        case Fn::Bytearray: {
            requireCount(args, 0, 3, fn);
            // bytes() without arguments is how pickleDumps() writes an empty bytes below protocol
            // 3.
            if (args.empty()) {
                out.value = Value::bytes({});
                return out;
            }
            const Value &a = plainArg(args, 0, fn);
            // Two forms are read: a bytes object alone, which is copied and charged, and a text
            // with an encoding. Others, such as bytes(5), are refused.
            if (a.isBytes() && args.size() == 1) {
                charge(ownWeight(a));
                out.value = a;
            } else if (a.isText() && args.size() >= 2)
                out.value = Value::bytes(bytesFromEncode(args, fn));
            else
                fail(fn + " of a " + a.typeName() + " is not read");
            return out;
        }
        case Fn::Set:
        case Fn::Frozenset: {
            requireCount(args, 0, 1, fn);
            if (args.empty()) {
                out.value = newList();
                return out;
            }
            const Value &a = plainArg(args, 0, fn);
            if (!a.isSequence())
                fail(fn + " of a " + a.typeName() + " is not read");
            // The new list copies the cells of the old one, so it is charged for them before the
            // copy. A set becomes a list in the order of the pickle, and repeated items are kept.
            charge(a.items().size());
            out.value = newList(a.items());
            out.depth = args[0].depth;
            return out;
        }
        case Fn::NumpyDtype: {
            requireCount(args, 1, 3, fn);
            const Value &a = plainArg(args, 0, fn);
            if (!a.isText())
                fail("numpy.dtype expects a type string, got " + a.typeName());
            // Only the type string is used here. The dtype counts as unfinished until its BUILD
            // has come.
            out.kind = Obj::Kind::Dtype;
            out.dtype = std::make_shared<Dtype>(parseTypeString(a.text()));
            return out;
        }
        case Fn::NumpyNdarray:
            fail("numpy.ndarray is read only through numpy.core.multiarray._reconstruct");
        // First half of reading an array: numpy makes an empty one and fills it by BUILD. Only
        // numpy.ndarray itself is accepted as the class, not a subclass.
        case Fn::Reconstruct: {
            requireCount(args, 3, 3, fn);
            if (args[0].kind != Obj::Kind::Global || args[0].fn != Fn::NumpyNdarray)
                fail("_reconstruct of " + args[0].what() + " is not allowed; only numpy.ndarray");
            NdArray a; // the dtype stays empty until BUILD gives the state
            out.value = Value(std::move(a));
            // An object array can hold itself through its cells, so it belongs with the lists and
            // dicts that may form a cycle.
            mutables.push_back(out.value);
            return out;
        }
        case Fn::Scalar: {
            requireCount(args, 1, 2, fn);
            if (args[0].kind != Obj::Kind::Dtype)
                fail("numpy scalar expects a dtype, got " + args[0].what());
            const Dtype &dt = *args[0].dtype;
            // An object scalar has no bytes; its second argument is the value.
            if (dt.kind == 'O') {
                if (args.size() < 2)
                    fail("numpy object scalar without its object");
                out.value = plainArg(args, 1, fn);
                out.depth = args[1].depth;
                return out;
            }
            if (args.size() < 2 || !plainArg(args, 1, fn).isBytes())
                fail("numpy scalar expects its bytes");
            // The empty shape makes a 0-d array of one element, so the size of the bytes is
            // checked and their order swapped by the same code as for arrays.
            NdArray a = numericArray(dt, plainArg(args, 1, fn).rawBytes(), {}, false);
            // A date or a duration as a bare int would lose its unit: it stays a 0-d array.
            if (dt.kind == 'M' || dt.kind == 'm') {
                out.value = Value(std::move(a));
                return out;
            }
            // Whatever the element conversion throws is reported as an UnpicklingError with the
            // byte position, like other failures in the pickle.
            try {
                out.value = detail::arrayElement(a, 0);
            } catch (const std::exception &e) {
                fail(std::string("numpy scalar: ") + e.what());
            }
            return out;
        }
        // The form numpy writes for protocol 5 with the buffer inside the pickle: data, dtype,
        // shape and order. The result is complete at once and needs no BUILD.
        case Fn::FromBuffer: {
            requireCount(args, 4, 4, fn);
            const Value &buf = plainArg(args, 0, fn);
            if (!buf.isBytes())
                fail("_frombuffer expects a buffer, got " + buf.typeName());
            if (args[1].kind != Obj::Kind::Dtype)
                fail("_frombuffer expects a dtype, got " + args[1].what());
            const Value &order = plainArg(args, 3, fn);
            if (!order.isText() || (order.text() != "C" && order.text() != "F"))
                fail("_frombuffer order must be 'C' or 'F'");
            // The raw bytes of an object array would be memory addresses of the process that wrote
            // it, so they are not accepted as data.
            if (args[1].dtype->kind == 'O')
                fail("_frombuffer of an object dtype is not allowed");
            out.value = Value(numericArray(*args[1].dtype, buf.rawBytes(),
                                           shapeOf(plainArg(args, 2, fn)), order.text() == "F"));
            return out;
        }
        }
        fail("unknown callable");
    }

    // Reads a type string such as "<f8": an optional byte order, a letter and a size. The size is
    // in bytes except for 'U', where it counts characters, so "U8" has elements of 32 bytes. A
    // case that breaks out of the switch ends at the general error.
    Dtype parseTypeString(const std::string &ts) const
    {
        std::string_view s = ts;
        Dtype d;
        if (!s.empty() && (s[0] == '<' || s[0] == '>' || s[0] == '|' || s[0] == '=')) {
            // "=" means the machine's own order, which is taken as little-endian; buildDtype()
            // does the same.
            d.order = s[0] == '=' ? '<' : s[0];
            s.remove_prefix(1);
        }
        if (s.empty())
            fail("data type '" + leftCharacters(ts, 40) + "' not understood");
        char kind = s[0];
        std::string_view digits = s.substr(1);
        int64_t n = 0;
        if (!digits.empty()) {
            const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), n);
            // The size must be digits to the end of the string, and the bound keeps the
            // multiplication by 4 for 'U' far from overflow.
            if (res.ec != std::errc() || res.ptr != digits.data() + digits.size() || n < 0 ||
                n > (int64_t(1) << 32))
                fail("data type '" + leftCharacters(ts, 40) + "' not understood");
        }
        // Other spellings are brought to one letter before the switch: "?" is a one-byte bool, and
        // "a" is an older name for "S".
        if (kind == '?') {
            kind = 'b';
            n = 1;
        }
        if (kind == 'a')
            kind = 'S';
        const auto sized = [&](std::initializer_list<int> sizes) {
            for (int z : sizes)
                if (n == z)
                    return true;
            return false;
        };
        d.kind = kind;
        switch (kind) {
        case 'b':
            if (!sized({1}))
                break;
            d.itemsize = 1;
            return d;
        case 'i':
        case 'u':
            if (!sized({1, 2, 4, 8}))
                break;
            d.itemsize = n;
            return d;
        case 'f':
            if (!sized({2, 4, 8}))
                break;
            d.itemsize = n;
            return d;
        case 'c':
            if (!sized({8, 16}))
                break;
            d.itemsize = n;
            return d;
        // The size of an object element is fixed at 8, whatever number was given; the cells are
        // read from a list, not from bytes.
        case 'O':
            d.itemsize = 8;
            return d;
        case 'U':
            d.itemsize = n * 4;
            return d;
        case 'S':
            d.itemsize = n;
            return d;
        case 'M':
        case 'm':
            if (!sized({8}))
                break;
            d.itemsize = 8;
            return d;
        case 'V':
            fail("structured and void dtypes are not read");
        }
        fail("data type '" + leftCharacters(ts, 40) + "' not understood");
    }

    // Applies numpy's state tuple, the one Pickler::dtype() below writes: version, byte order,
    // sub-array, names, fields, element size, alignment, flags and, for dates, metadata. d is
    // shared with the copies in the memo, so they are finished by this call as well.
    void buildDtype(Dtype &d, const Obj &stateObj) const
    {
        // One state for each dtype: arrays already read with it were interpreted by the first.
        if (d.built)
            fail("numpy dtype given its state twice");
        std::vector<Obj> scratch;
        const std::vector<Obj> &st = tupleItems(stateObj, scratch);
        if (st.size() != 8 && st.size() != 9)
            fail("numpy dtype state of " + std::to_string(st.size()) + " items is not understood");
        for (const Obj &o : st)
            if (o.kind != Obj::Kind::Plain)
                fail("numpy dtype state holds a " + o.what());
        const Value &order = st[1].value;
        if (!order.isText() || order.text().size() != 1 ||
            std::string_view("<>|=").find(order.text()[0]) == std::string_view::npos)
            fail("numpy dtype byte order is not one of < > | =");
        d.order = order.text()[0] == '=' ? '<' : order.text()[0];
        if (!st[2].value.isNone())
            fail("numpy sub-array dtypes are not read");
        // Field names or fields mean a record layout, which has no counterpart in NdArray.
        if (!st[3].value.isNone() || !st[4].value.isNone())
            fail("structured dtypes are not read");
        if (!st[5].value.isInt())
            fail("numpy dtype element size is not an int");
        const int64_t elsize = st[5].value.toInt();
        // Strings take their element size from the state. The other kinds keep the one from the
        // type string, as numpy writes -1 for them.
        if (d.kind == 'U' || d.kind == 'S') {
            // Each character of a 'U' element takes four bytes, so its size must be a multiple of
            // 4.
            if (elsize < 0 || elsize > (int64_t(1) << 34) || (d.kind == 'U' && elsize % 4))
                fail("numpy dtype element size " + std::to_string(elsize) + " is not valid");
            d.itemsize = elsize;
        }
        if ((d.kind == 'M' || d.kind == 'm') && st.size() == 9) {
            const Value &meta = st[8].value;
            // The metadata is a pair whose second item is (unit, count, 1, 1). dt stays null
            // unless the pair has that form, and the check below then refuses it.
            const Value *dt = nullptr;
            if (meta.isTuple() && meta.items().size() == 2)
                dt = &meta.items()[1];
            if (!dt || !dt->isTuple() || dt->items().size() != 4 || !dt->items()[1].isInt())
                fail("numpy datetime dtype metadata is not understood");
            const Value &unit = dt->items()[0];
            // numpy writes the unit as bytes; a text is accepted too. Any other type gives an
            // empty unit, which is not in the list.
            std::string u = unit.isBytes() ? unit.rawBytes() : unit.isText() ? unit.text() : "";
            static const char *units[] = {"Y",  "M",  "W",  "D",  "h",  "m",  "s",
                                          "ms", "us", "ns", "ps", "fs", "as", "generic"};
            if (std::find(std::begin(units), std::end(units), u) == std::end(units))
                fail("numpy datetime unit '" + leftCharacters(u, 20) + "' is not understood");
            d.unit = u;
            d.unitCount = dt->items()[1].toInt();
            if (d.unitCount < 1)
                fail("numpy datetime unit multiplier is not positive");
        }
        d.built = true;
    }

    // Checks a shape from the pickle: a tuple or list of non-negative ints, with at most 64
    // dimensions. An empty one is valid and means a 0-d array.
    std::vector<int64_t> shapeOf(const Value &v) const
    {
        if (!v.isTuple() && !v.isList())
            fail("ndarray shape is a " + v.typeName() + ", not a tuple");
        std::vector<int64_t> shape;
        for (const Value &d : v.items()) {
            if (!d.isInt() || d.toInt() < 0)
                fail("ndarray shape " + v.repr(80) + " is not valid");
            shape.push_back(d.toInt());
        }
        if (shape.size() > 64)
            fail("ndarray of more than 64 dimensions");
        // The count is not needed here. The call is made for the exception it may throw, which
        // becomes an error with the byte position.
        try {
            (void)detail::elementCount(shape);
        } catch (const std::exception &e) {
            fail(std::string("ndarray shape: ") + e.what());
        }
        return shape;
    }

    // C-order position of each Fortran-order element.
    static std::vector<size_t> fortranToC(const std::vector<int64_t> &shape, size_t count)
    {
        // idx counts through the elements with the first index running fastest, as Fortran order
        // does, and c is the position with the last index fastest. For shape (2, 3) the map is 0,
        // 3, 1, 4, 2, 5.
        std::vector<size_t> map(count);
        std::vector<int64_t> idx(shape.size(), 0);
        for (size_t f = 0; f < count; ++f) {
            size_t c = 0;
            for (size_t k = 0; k < shape.size(); ++k)
                c = c * size_t(shape[k]) + size_t(idx[k]);
            map[f] = c;
            for (size_t k = 0; k < shape.size(); ++k) {
                // Works like an odometer: an index that reaches its size goes back to 0 and
                // carries into the next dimension.
                if (++idx[k] < shape[k])
                    break;
                idx[k] = 0;
            }
        }
        return map;
    }

    // Turns raw element bytes into an array in the one layout used here: little-endian and in C
    // order. It serves BUILD, _frombuffer and scalars alike, so the size check stands in one
    // place.
    NdArray numericArray(const Dtype &dt, const std::string &raw, std::vector<int64_t> shape,
                         bool fortran)
    {
        if (!dt.built)
            fail("numpy dtype used before its state was given");
        if (dt.kind == 'O')
            fail("object array data must be a list");
        NdArray a;
        a.dtype = dt.name();
        const int64_t count = detail::elementCount(shape);
        // The division comes first, so the multiplication after it cannot overflow. Three int32
        // elements need exactly 12 bytes; more or fewer are refused. Elements of size zero allow
        // no data at all, and are kept away from the division.
        if (dt.itemsize == 0 ? !raw.empty()
                             : (uint64_t(count) > raw.size() / uint64_t(dt.itemsize) ||
                                uint64_t(count) * uint64_t(dt.itemsize) != raw.size()))
            fail("ndarray data of " + std::to_string(raw.size()) + " bytes does not fit " +
                 std::to_string(count) + " elements of " + a.dtype);
        a.shape = std::move(shape);
        // Charged before the bytes are copied.
        charge(raw.size());
        a.bytes = raw;
        // Stored little-endian: swap each element (each half of a complex, each UCS4 unit).
        if (dt.order == '>' && dt.itemsize > 1) {
            // The piece to reverse is the number inside the element: 8 bytes for each half of a
            // complex128, 4 for a character, otherwise the whole element.
            const size_t unit = dt.kind == 'c'   ? size_t(dt.itemsize / 2)
                                : dt.kind == 'U' ? 4
                                                 : size_t(dt.itemsize);
            // Byte strings have no byte order, even if the dtype claims one.
            if (dt.kind != 'S')
                for (size_t off = 0; off + unit <= a.bytes.size(); off += unit)
                    std::reverse(a.bytes.begin() + std::ptrdiff_t(off),
                                 a.bytes.begin() + std::ptrdiff_t(off + unit));
        }
        // With a single dimension or a single element both orders are the same, so there is
        // nothing to move.
        if (fortran && a.shape.size() > 1 && count > 1) {
            const auto map = fortranToC(a.shape, size_t(count));
            // The elements are spread into a second buffer, since moving them in place would
            // overwrite some that are still to be read.
            std::string c(a.bytes.size(), '\0');
            const size_t sz = size_t(dt.itemsize);
            for (size_t f = 0; f < map.size(); ++f)
                std::memcpy(c.data() + map[f] * sz, a.bytes.data() + f * sz, sz);
            a.bytes = std::move(c);
        }
        if (dt.kind == 'U') {
            // Checked after the swap, when the units are little-endian. Numbers above the Unicode
            // range and surrogates cannot become UTF-8 text.
            for (size_t off = 0; off + 4 <= a.bytes.size(); off += 4) {
                uint32_t cp;
                std::memcpy(&cp, a.bytes.data() + off, 4);
                if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                    fail("ndarray of " + a.dtype + " holds an invalid code point");
            }
        }
        return a;
    }

    // Second half of reading an array: fills the empty one that _reconstruct made. It writes
    // through the shared storage, so a reference already in the memo sees the finished array.
    void buildArray(Value &arrayValue, const Obj &stateObj)
    {
        NdArray &target = arrayValue.array();
        // An empty dtype is the sign of an array still waiting for its state.
        if (!target.dtype.empty())
            fail("ndarray given its state twice");
        std::vector<Obj> scratch;
        const std::vector<Obj> &st = tupleItems(stateObj, scratch);
        if (st.size() != 4 && st.size() != 5)
            fail("ndarray state of " + std::to_string(st.size()) + " items is not understood");
        // The state may start with a version number, which is not used. b skips it, so that the
        // shape is at b, the dtype at b + 1, the Fortran flag at b + 2 and the data at b + 3.
        const size_t b = st.size() == 5 ? 1 : 0;
        if (st[b].kind != Obj::Kind::Plain)
            fail("ndarray shape is a " + st[b].what());
        std::vector<int64_t> shape = shapeOf(st[b].value);
        if (st[b + 1].kind != Obj::Kind::Dtype)
            fail("ndarray state holds a " + st[b + 1].what() + " where its dtype belongs");
        const Dtype &dt = *st[b + 1].dtype;
        if (st[b + 2].kind != Obj::Kind::Plain || !st[b + 2].value.isBool())
            fail("ndarray Fortran flag is not a bool");
        const bool fortran = st[b + 2].value.toBool();
        const Obj &data = st[b + 3];
        if (data.kind != Obj::Kind::Plain)
            fail("ndarray data is a " + data.what());
        if (dt.kind == 'O') {
            if (!dt.built)
                fail("numpy dtype used before its state was given");
            if (!data.value.isList())
                fail("object ndarray data is a " + data.value.typeName() + ", not a list");
            const int64_t count = detail::elementCount(shape);
            const ValueList &items = data.value.items();
            if (uint64_t(count) != items.size())
                fail("object ndarray of " + std::to_string(count) + " elements got " +
                     std::to_string(items.size()) + " objects");
            // numpy lists object elements in C order whatever the layout.
            (void)fortran;
            // Cells that appendCells() put there have been weighed already, so their total is
            // charged at once and the loop below starts behind them. For a long column this saves
            // a second pass.
            const auto known = leaves.find(&items);
            const Leaves read = known != leaves.end() ? known->second : Leaves{};
            charge(read.weight);
            for (size_t i = read.count; i < items.size(); ++i)
                charge(ownWeight(items[i]));
            // Moving the cells avoids copying a whole column. It is allowed only if no later
            // opcode can read the list; otherwise the list stays whole and the array gets a copy.
            if (onlyPutsToStop()) {
                // Nothing reads the list again: its cells move to the array.
                Value list = data.value;
                target.objects = std::move(list.items());
                // A vector that was moved from has no promised content, so it is emptied
                // explicitly.
                list.items().clear();
                // validate() must still find the cells when it meets the list, and learns from
                // this record which array has them.
                lent.push_back({std::move(list), arrayValue});
            } else {
                target.objects = items;
            }
            // The cells stand at the start of the array just as they did in the list, so
            // validate() may skip them there as well.
            if (read.count)
                leaves[&target.objects] = read;
            target.shape = std::move(shape);
            target.dtype = "object";
            return;
        }
        std::string raw;
        if (data.value.isBytes())
            raw = data.value.rawBytes();
        else if (data.value.isText())
            raw = latin1Encode(data.value.text(), "ndarray data"); // Python 2 str read as text
        else
            fail("ndarray data is a " + data.value.typeName() + ", not bytes");
        target = numericArray(dt, raw, std::move(shape), fortran);
    }

    // ---- the loop ----

    // One handler per family of opcodes; each returns false for an opcode not its own.
    Value run()
    {
        while (true) {
            // Remembered before the opcode is consumed, so that messages point at the opcode
            // itself.
            opPos = pos;
            if (pos >= data.size())
                fail("pickle data was truncated");
            const auto op = Op(static_cast<unsigned char>(data[pos++]));
            if (op == Op::Stop)
                return stop();
            // The handlers are tried in turn until one accepts the opcode. Each opcode belongs to
            // one family, so the order affects speed, not the result; containers and memo opcodes
            // are tried first.
            if (!(containers(op) || memoOps(op) || scalars(op) || texts(op) || objects(op) ||
                  stackOps(op) || refusals(op)))
                fail("invalid load key, '" + byteText(uint8_t(op)) + "'");
        }
    }

    Value stop()
    {
        Obj o = pop();
        // A pickle may end with a bare global or dtype on the stack, which is no value to return.
        if (o.kind != Obj::Kind::Plain)
            fail("the pickle holds a " + o.what() + ", not a value");
        return std::move(o.value);
    }

    // PROTO, FRAME, MARK and the stack shuffles.
    bool stackOps(Op op)
    {
        switch (op) {
        case Op::Proto: {
            const uint64_t p = readUInt(1);
            // The number is checked and then forgotten: opcodes are read the same way whatever
            // protocol was announced.
            if (p > 5)
                fail("unsupported pickle protocol: " + std::to_string(p));
            break;
        }
        case Op::Frame:
            // The frame's length must fit the data, but the contents are read like any other
            // opcodes; frames exist to help buffered reading.
            if (readUInt(8) > data.size() - pos)
                fail("pickle data was truncated");
            break;
        case Op::Mark:
            // Tries to read the whole batch up to its APPENDS in one go. If that works, the mark
            // has been dealt with and must not be pushed.
            if (!appendCells())
                marks.push_back(stack.size());
            break;
        case Op::Pop:
            // A POP right after a MARK takes the mark away instead of an item, as Python does.
            if (!marks.empty() && stack.size() == marks.back())
                marks.pop_back();
            else
                pop();
            break;
        case Op::PopMark: {
            std::vector<Obj> gone = popMark();
            // The items are thrown away, but memo entries may still refer to them and get copies
            // first.
            settle(gone);
            break;
        }
        case Op::Dup: {
            Obj o = top();
            // The copy must not carry the tag, or two stack slots would claim the same memo entry.
            o.memoTag = 0;
            chargeCopy(o);
            push(std::move(o));
            break;
        }
        default:
            return false;
        }
        return true;
    }

    // None, bools, ints and floats.
    bool scalars(Op op)
    {
        switch (op) {
        case Op::None:
            pushValue(Value());
            break;
        case Op::NewTrue:
            pushValue(Value(true));
            break;
        case Op::NewFalse:
            pushValue(Value(false));
            break;
        case Op::Int: {
            const std::string_view line = readLine();
            // Below protocol 2 there are no opcodes for bools, so they are written as INT with a
            // leading zero: "01" is true, while "1" is the integer 1.
            if (line == "01")
                pushValue(Value(true));
            else if (line == "00")
                pushValue(Value(false));
            else
                pushValue(Value(decimal(line, "INT")));
            break;
        }
        case Op::Long: {
            std::string_view line = readLine();
            // Python 2 wrote long integers with an "L" at the end; the digits in front of it are
            // read as usual.
            if (!line.empty() && line.back() == 'L')
                line.remove_suffix(1);
            pushValue(Value(decimal(line, "LONG")));
            break;
        }
        case Op::BinInt:
            pushValue(Value(int64_t(readInt32())));
            break;
        case Op::BinInt1:
            pushValue(Value(int64_t(readUInt(1))));
            break;
        case Op::BinInt2:
            pushValue(Value(int64_t(readUInt(2))));
            break;
        case Op::Long1:
            pushValue(Value(longBytes(take(readUInt(1)))));
            break;
        case Op::Long4: {
            const int32_t n = readInt32();
            // The count is signed in the format, so it is checked before the cast to an unsigned
            // size.
            if (n < 0)
                fail("LONG pickle has negative byte count");
            pushValue(Value(longBytes(take(uint64_t(n)))));
            break;
        }
        case Op::Float: {
            std::string_view line = readLine();
            // Python's float() ignores such trailing characters, whereas from_chars would stop at
            // them and fail the test for a complete match.
            while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
                line.remove_suffix(1);
            double d = 0;
            const auto res = std::from_chars(line.data(), line.data() + line.size(), d);
            if (line.empty() || res.ptr != line.data() + line.size() ||
                (res.ec != std::errc() && res.ec != std::errc::result_out_of_range))
                fail("could not convert string to float in FLOAT");
            pushValue(Value(d));
            break;
        }
        case Op::BinFloat: {
            // Big-endian, unlike every other binary field.
            const std::string_view b = take(8);
            // Shifting in the bytes in file order makes the first one the highest; the 64 bits are
            // then taken as a double without conversion.
            uint64_t bits = 0;
            for (const char c : b)
                bits = (bits << 8) | static_cast<unsigned char>(c);
            pushValue(Value(std::bit_cast<double>(bits)));
            break;
        }
        default:
            return false;
        }
        return true;
    }

    // Texts and bytes (bytearrays are read as bytes; out-of-band buffers are not read).
    bool texts(Op op)
    {
        switch (op) {
        case Op::String:
            pushValue(Value(quotedString(readLine())));
            break;
        // The older string opcodes hold Python 2's str, whose encoding is not recorded, so they go
        // through latin-1. The UNICODE ones below hold UTF-8 and are checked.
        case Op::BinString: {
            const int32_t n = readInt32();
            if (n < 0)
                fail("BINSTRING pickle has negative byte count");
            pushValue(Value(latin1ToUtf8(take(uint64_t(n)))));
            break;
        }
        case Op::ShortBinString:
            pushValue(Value(latin1ToUtf8(take(readUInt(1)))));
            break;
        case Op::Unicode:
            pushValue(Value(rawUnicodeEscape(readLine())));
            break;
        case Op::BinUnicode:
            pushValue(Value(textFromUtf8(take(readUInt(4)))));
            break;
        case Op::ShortBinUnicode:
            pushValue(Value(textFromUtf8(take(readUInt(1)))));
            break;
        case Op::BinUnicode8:
            // The 64-bit length needs no test of its own, because take() compares it with the
            // bytes that are left.
            pushValue(Value(textFromUtf8(take(readUInt(8)))));
            break;
        case Op::BinBytes:
            pushValue(Value::bytes(std::string(take(readUInt(4)))));
            break;
        case Op::ShortBinBytes:
            pushValue(Value::bytes(std::string(take(readUInt(1)))));
            break;
        case Op::BinBytes8:
        case Op::ByteArray8:
            pushValue(Value::bytes(std::string(take(readUInt(8)))));
            break;
        case Op::NextBuffer:
            fail("pickle stream refers to out-of-band data but no buffers were given");
        case Op::ReadOnlyBuffer:
            fail("READONLY_BUFFER is only valid for out-of-band buffers, which are not read");
        default:
            return false;
        }
        return true;
    }

    // Lists, sets (as lists), tuples and dicts.
    bool containers(Op op)
    {
        switch (op) {
        case Op::EmptyList:
        case Op::EmptySet:
            // An empty container has depth 1; later appends raise it on the stacked Obj.
            pushValue(newList(), 1);
            break;
        case Op::List:
        case Op::FrozenSet: {
            std::vector<Obj> items = popMark();
            const int depth = depthOf(items);
            ValueList values;
            for (Obj &o : items)
                values.push_back(plain(std::move(o), op == Op::List ? "a list" : "a frozenset"));
            Value list = newList(std::move(values));
            // The entries are redirected after the list exists, as they need the address of its
            // final storage. items still holds the tags although the values have moved.
            for (size_t i = 0; i < items.size(); ++i)
                placed(items[i], list.items(), i);
            pushValue(std::move(list), depth);
            break;
        }
        case Op::EmptyTuple:
            pushValue(Value::tuple({}), 1);
            break;
        case Op::Tuple:
            push(makeTuple(popMark()));
            break;
        case Op::Tuple1:
        case Op::Tuple2:
        case Op::Tuple3: {
            // The three opcodes follow one another, so the distance from TUPLE1 gives the number
            // of items.
            const size_t n = size_t(uint8_t(op) - uint8_t(Op::Tuple1)) + 1;
            std::vector<Obj> items(n);
            // The last item is on top of the stack, so the vector is filled from its end.
            for (size_t i = n; i-- > 0;)
                items[i] = popToPlace();
            push(makeTuple(std::move(items)));
            break;
        }
        case Op::EmptyDict:
            pushValue(newDict(), 1);
            break;
        case Op::Dict: {
            std::vector<Obj> items = popMark();
            Value d = newDict();
            // Measured before setItems() moves the values away.
            const int depth = depthOf(items);
            setItems(d, items);
            pushValue(std::move(d), depth);
            break;
        }
        case Op::Append: {
            std::vector<Obj> item;
            // The item comes off first, which leaves the list on top for appendTo().
            item.push_back(popToPlace());
            appendTo(top(), item, "APPEND");
            break;
        }
        case Op::Appends:
        case Op::AddItems: {
            // Straight from the stack into the list: a pickled column appends its cells a
            // thousand at a time, and each would be moved once more through a vector.
            if (marks.empty())
                fail("could not find MARK");
            const size_t m = marks.back();
            marks.pop_back();
            // The list has to stand directly below the mark and above the mark before it; without
            // this test stack[m - 1] could be out of range.
            if (m <= (marks.empty() ? 0 : marks.back()))
                fail("unpickling stack underflow");
            Obj &list = stack[m - 1];
            // The span points into the stack itself, so nothing may be pushed until the items are
            // in the list. They are dropped by resize() afterwards.
            appendTo(list, std::span<Obj>(stack.data() + m, stack.size() - m),
                     op == Op::Appends ? "APPENDS" : "ADDITEMS");
            stack.resize(m);
            break;
        }
        case Op::SetItem: {
            // The value was pushed after its key, so it comes off first.
            Obj value = pop();
            Obj key = pop();
            Obj &d = top();
            if (d.kind != Obj::Kind::Plain || !d.value.isDict())
                fail("SETITEM on a " + d.what());
            std::vector<Obj> kv;
            kv.push_back(std::move(key));
            kv.push_back(std::move(value));
            // The dict is as deep as its deepest value plus one. Replacing a value does not lower
            // the figure, so it may be too high but not too low for the items added here.
            d.depth = std::max(d.depth, depthOf(kv));
            setItems(d.value, kv);
            break;
        }
        case Op::SetItems: {
            std::vector<Obj> items = popMark();
            Obj &d = top();
            if (d.kind != Obj::Kind::Plain || !d.value.isDict())
                fail("SETITEMS on a " + d.what());
            d.depth = std::max(d.depth, depthOf(items));
            setItems(d.value, items);
            break;
        }
        default:
            return false;
        }
        return true;
    }

    // PUT, GET and their binary forms.
    bool memoOps(Op op)
    {
        switch (op) {
        case Op::Put: {
            const int64_t i = decimal(readLine(), "PUT");
            if (i < 0)
                fail("negative PUT argument");
            put(uint64_t(i));
            break;
        }
        case Op::BinPut:
            put(readUInt(1));
            break;
        case Op::LongBinPut:
            put(readUInt(4));
            break;
        case Op::Memoize:
            // MEMOIZE carries no key; Python uses the number of entries so far, which is why
            // MemoTable counts distinct keys so strictly.
            put(memo.size());
            break;
        case Op::Get:
            get(uint64_t(std::max<int64_t>(0, decimal(readLine(), "GET"))));
            break;
        case Op::BinGet:
            get(readUInt(1));
            break;
        case Op::LongBinGet:
            get(readUInt(4));
            break;
        default:
            return false;
        }
        return true;
    }

    // Globals, calls and BUILD: only the globals resolveGlobal allows, so nothing runs.
    bool objects(Op op)
    {
        switch (op) {
        case Op::Global: {
            // The two lines of GLOBAL have to be read in this order, module first.
            const std::string_view module = readLine();
            const std::string_view name = readLine();
            push(resolveGlobal(module, name));
            break;
        }
        case Op::StackGlobal: {
            // The name was pushed last, so it is popped before the module.
            Obj name = pop();
            Obj module = pop();
            if (name.kind != Obj::Kind::Plain || module.kind != Obj::Kind::Plain ||
                !name.value.isText() || !module.value.isText())
                fail("STACK_GLOBAL requires str");
            push(resolveGlobal(module.value.text(), name.value.text()));
            break;
        }
        case Op::Reduce:
        case Op::NewObj: { // cls.__new__(cls, *args) for the classes we know
            Obj args = pop();
            Obj callable = pop();
            push(call(callable, args));
            break;
        }
        case Op::NewObjEx: {
            Obj kwargs = pop();
            Obj args = pop();
            Obj callable = pop();
            // Keyword arguments are not passed to call(), so only an empty dict is accepted in
            // their place.
            if (kwargs.kind != Obj::Kind::Plain || !kwargs.value.isDict() ||
                !kwargs.value.dict().empty())
                fail("NEWOBJ_EX with keyword arguments is not read");
            push(call(callable, args));
            break;
        }
        case Op::Inst: {
            const std::string_view module = readLine();
            const std::string_view name = readLine();
            Obj callable = resolveGlobal(module, name);
            // INST names its class in the opcode and takes the arguments from the mark, so they
            // are gathered into a tuple to suit call().
            push(call(callable, makeTuple(popMark())));
            break;
        }
        case Op::Obj: {
            std::vector<Obj> items = popMark();
            if (items.empty())
                fail("OBJ without a class");
            // For OBJ the class is the first item above the mark and the arguments are the rest.
            Obj callable = std::move(items.front());
            items.erase(items.begin());
            push(call(callable, makeTuple(std::move(items))));
            break;
        }
        case Op::Build: {
            Obj state = pop();
            // The object stays on the stack: BUILD changes it in place, and it remains there for
            // the opcodes that follow.
            Obj &target = top();
            if (target.kind == Obj::Kind::Dtype)
                buildDtype(*target.dtype, state);
            else if (target.kind == Obj::Kind::Plain && target.value.isArray())
                buildArray(target.value, state);
            else if (target.kind == Obj::Kind::Plain && target.value.isDict() &&
                     recordDicts.count(&target.value.dict()))
                target.value.dict().set("state", recordPart(state));
            else
                fail("BUILD on a " + target.what() + " is not allowed");
            break;
        }
        default:
            return false;
        }
        return true;
    }

    // Opcodes that reach outside the pickle.
    bool refusals(Op op)
    {
        switch (op) {
        case Op::PersId:
        case Op::BinPersId:
            fail("persistent IDs are not supported");
        case Op::Ext1:
        case Op::Ext2:
        case Op::Ext4:
            fail("extension codes are not supported");
        default:
            return false;
        }
    }

    // A text or bytes is not copied: the entry follows it to where it lands. A copy taken
    // later equals it still, as nothing changes a value once it stands in a list or tuple.
    void put(uint64_t i)
    {
        Obj &o = top();
        MemoEntry e;
        // A value follows one entry at a time. If it already has a tag, a second PUT of the same
        // value stores a copy under the new key and leaves the first entry as it is.
        if (o.kind == Obj::Kind::Plain && (o.value.isText() || o.value.isBytes()) && !o.memoTag) {
            e.tag = ++lastTag;
            e.stackPos = stack.size() - 1;
            o.memoTag = e.tag;
            // Tag and key are noted on the stacked value, so the entry can be found from the value
            // when it is moved. The entry itself holds the same tag to confirm the match.
            o.memoKey = i;
        } else {
            // Containers are shared, not copied, so holding one here costs little, and it keeps
            // growing along with the one on the stack.
            chargeCopy(o);
            e.held = std::make_unique<Obj>(o);
            e.held->memoTag = 0;
        }
        memo.set(i, std::move(e));
    }

    void get(uint64_t i)
    {
        const MemoEntry *found = memo.find(i);
        Obj o;
        if (!found) {
            // No entry of its own: the key may still belong to a run of texts appended in one go.
            // Its place is the run's first index plus the key's distance from the run's first key.
            const MemoTable::Run *r = memo.run(i);
            if (!r)
                fail("Memo value not found at index " + std::to_string(i));
            const size_t at = r->index + size_t(i - r->key);
            // The list may have given its cells away since the run was recorded, so the index is
            // checked against its present size.
            if (at >= r->in->size())
                fail("Memo value at index " + std::to_string(i) + " was lost");
            o.value = (*r->in)[at];
            chargeCopy(o);
            push(std::move(o));
            return;
        }
        const MemoEntry &e = *found;
        if (e.held)
            o = *e.held;
        else if (e.in)
            o.value = (*e.in)[e.index];
        else if (e.stackPos < stack.size() && stack[e.stackPos].memoTag == e.tag) {
            // The value has not left the stack yet. The tag confirms that the slot still holds the
            // same value; the copy loses it, as only the original is followed.
            o = stack[e.stackPos];
            o.memoTag = 0;
        } else {
            fail("Memo value at index " + std::to_string(i) + " was lost");
        }
        // A GET of a few bytes can copy a long text, which is the growth the limit is there to
        // stop.
        chargeCopy(o);
        push(std::move(o));
    }

    // `bytes` bytes at `at` as a little-endian number; the caller checked they are there.
    uint64_t littleEndianAt(size_t at, size_t bytes) const
    {
        // Reads without moving pos, so that appendCells() can look ahead.
        uint64_t v = 0;
        for (size_t i = bytes; i-- > 0;)
            v = (v << 8) | static_cast<unsigned char>(data[at + i]);
        return v;
    }

    // True for values that contain no others, which can be copied and skipped without looking
    // inside. An array is not one, since it may have object cells.
    static bool isLeaf(const Value &v) { return !v.isSequence() && !v.isDict() && !v.isArray(); }

    // Where the value memo key k names is, for a cell that copies it: false unless it is a
    // text, number, none or bytes. Keys from memo.end() on name the batch's own cells.
    bool referTo(uint64_t k, Cell &c)
    {
        // The key is not in the memo yet; it can only name a text seen earlier in the same batch.
        // keyedCells lists those in key order, so the difference is the index.
        if (k >= memo.end()) {
            if (k - memo.end() >= keyedCells.size())
                return false;
            c.index = keyedCells[size_t(k - memo.end())];
            return true;
        }
        const Value *v = nullptr;
        if (MemoEntry *e = memo.find(k)) {
            if (e->held && e->held->kind == Obj::Kind::Plain) {
                c.held = v = &e->held->value;
            } else if (e->in && e->index < e->in->size()) {
                // List and index are recorded, not the address of the cell: the list may be the
                // one the batch is about to extend, and reserving room can move its cells.
                c.in = e->in;
                c.index = e->index;
                v = &(*e->in)[e->index];
            } else if (!e->held && !e->in && e->stackPos < stack.size() &&
                       stack[e->stackPos].memoTag == e->tag) {
                c.held = v = &stack[e->stackPos].value;
            }
        } else if (const MemoTable::Run *r = memo.run(k)) {
            c.in = r->in;
            c.index = r->index + size_t(k - r->key);
            if (c.index < r->in->size())
                v = &(*r->in)[c.index];
        }
        // A container would need its depth and contents looked at, so the batch is left to the
        // ordinary opcodes.
        return v && isLeaf(*v);
    }

    // MARK on a list, then texts (each memoized under the next new key, or not), floats,
    // nones and memo references to such values up to APPENDS: the cells of a pickled object
    // column. They go straight into the list, with no stack or memo entry each. For anything
    // else nothing is read and false returned: the opcodes' own handlers read it then, with
    // every check they make.
    bool appendCells()
    {
        // A MARK may come with nothing below it that belongs to the current level; then there is
        // no list to extend.
        if (stack.size() <= (marks.empty() ? 0 : marks.back()))
            return false;
        Obj &list = stack.back();
        if (list.kind != Obj::Kind::Plain || !list.value.isList())
            return false;
        cells.clear();
        keyedCells.clear();
        const size_t n = data.size();
        // The scan runs on its own index. pos, the list and the memo stay untouched until the
        // whole batch is known to be readable, which is what makes returning false harmless.
        size_t p = pos;
        // True just after a text. A PUT is accepted only there, because floats and nones are not
        // recorded in runs.
        bool memoizable = false;
        while (true) {
            if (p >= n)
                return false;
            const Op op = Op(static_cast<unsigned char>(data[p]));
            if (op == Op::Appends)
                break;
            if (op == Op::Frame) {
                // A frame header may stand between two cells. It takes 9 bytes, opcode and length,
                // and gets the same check as in stackOps().
                if (n - p < 9 || littleEndianAt(p + 1, 8) > n - p - 9)
                    return false;
                p += 9;
                continue;
            }
            if (op == Op::Memoize || op == Op::BinPut || op == Op::LongBinPut) {
                // Total size of the opcode with its argument: MEMOIZE has none, BINPUT one byte,
                // LONG_BINPUT four.
                const size_t width = op == Op::Memoize ? 1 : op == Op::BinPut ? 2 : 5;
                if (!memoizable || n - p < width)
                    return false;
                // Only the next new key: an older one may name something else.
                const uint64_t key = memo.end() + keyedCells.size();
                const uint64_t k = op == Op::Memoize ? memo.size() + keyedCells.size()
                                                     : littleEndianAt(p + 1, width - 1);
                // addToRun() gives out keys in order from memo.end(), so the batch is accepted
                // only if the pickle uses those very keys. With MEMOIZE this holds as long as the
                // keys set so far have no gaps.
                if (k != key)
                    return false;
                p += width;
                cells.back().memoized = true;
                keyedCells.push_back(cells.size() - 1);
                memoizable = false;
                continue;
            }
            Cell c;
            c.at = p;
            c.op = op;
            // head is the size of the opcode with the fixed part of its argument; a text adds its
            // length field, and the bytes follow after head.
            size_t head = 1, lengthBytes = 0;
            switch (op) {
            case Op::ShortBinUnicode:
                lengthBytes = 1;
                break;
            case Op::BinUnicode:
                lengthBytes = 4;
                break;
            case Op::BinUnicode8:
                lengthBytes = 8;
                break;
            case Op::BinFloat:
                head = 9;
                break;
            case Op::BinGet:
            case Op::LongBinGet:
                head = op == Op::BinGet ? 2 : 5;
                // The reference is resolved during the scan, so a key that names a container or
                // nothing at all rejects the batch before any change.
                if (n - p < head || !referTo(littleEndianAt(p + 1, head - 1), c))
                    return false;
                break;
            case Op::None:
                break;
            default:
                return false;
            }
            head += lengthBytes;
            // Checked before the length is read, as the length field itself may be cut off. The
            // length is then compared with what is left behind it.
            if (n - p < head)
                return false;
            if (lengthBytes) {
                const uint64_t size = littleEndianAt(p + 1, lengthBytes);
                if (size > n - p - head)
                    return false;
                c.size = size_t(size);
            }
            c.begin = p + head;
            p = c.begin + c.size;
            memoizable = lengthBytes != 0;
            cells.push_back(c);
        }
        ValueList &target = list.value.items();
        // Room is reserved up front, so no cell moves while the loop copies from references into
        // this very list. For a first batch the array's shape suggests the final size, held down
        // by the number of bytes left so that a false shape cannot reserve much; later batches at
        // least double the room.
        const size_t before = target.size();
        // Room for the whole batch first: a reference may be to a cell of this list.
        if (target.capacity() - before < cells.size())
            target.reserve(
                before == 0
                    ? std::max(cells.size(), std::min(stateCount(), cells.size() + (n - p) / 2))
                    : std::max(before + cells.size(), 2 * target.capacity()));
        // The second pass fills the list. Everything but the UTF-8 of the texts was checked by the
        // first one.
        uint64_t weight = 0;
        for (const Cell &c : cells) {
            switch (c.op) {
            case Op::None:
                target.emplace_back();
                ++weight;
                break;
            case Op::BinFloat: { // big-endian, unlike every other binary field
                uint64_t bits = 0;
                for (size_t i = 1; i <= 8; ++i)
                    bits = (bits << 8) | static_cast<unsigned char>(data[c.at + i]);
                target.emplace_back(std::bit_cast<double>(bits));
                ++weight;
                break;
            }
            case Op::BinGet:
            case Op::LongBinGet: {
                // The error position is moved to this cell, since opPos still points at the MARK
                // of the batch.
                opPos = c.at;
                // The value is in one of three places: held by the memo or the stack, in an
                // earlier list, or among the cells this batch has already added.
                const Value &v = c.held ? *c.held
                                 : c.in ? (*c.in)[c.index]
                                        : target[before + c.index];
                const uint64_t w = ownWeight(v);
                if (v.isText() || v.isBytes())
                    charge(w); // a copy, as GET takes it
                target.push_back(v);
                weight += w;
                break;
            }
            default: {
                const std::string_view text = data.substr(c.begin, c.size);
                // Failing here leaves the list half filled, which does not matter: an exception
                // ends the whole reading.
                if (!detail::isValidUtf8(text)) {
                    opPos = c.at;
                    fail("text is not valid UTF-8");
                }
                target.emplace_back(text);
                weight += 1 + c.size;
            }
            }
            // Called right after the text landed, in the order of the scan, so each cell receives
            // the key that was checked there.
            if (c.memoized)
                memo.addToRun(&target, target.size() - 1);
        }
        // The leading cells are known to be leaves only while every earlier one came through here
        // too. Once another opcode has appended to the list, its size is above the recorded count,
        // and the record stays as it was.
        auto known = leaves.find(&target);
        if (known == leaves.end() && before == 0)
            known = leaves.emplace(&target, Leaves{}).first;
        if (known != leaves.end() && known->second.count == before) {
            known->second.count += cells.size();
            known->second.weight = std::min(known->second.weight + weight, limit + 1);
        }
        // Leaves add no level of nesting, so the list itself is the one level.
        list.depth = std::max(list.depth, 1);
        // The batch ended at its APPENDS, which is consumed here together with the cells.
        pos = p + 1;
        return true;
    }

    // The element count the shape of an object ndarray's state gives when the list at the top
    // of the stack is that state's data ((version,) shape, dtype, Fortran flag, list), or 0.
    size_t stateCount() const
    {
        const size_t s = stack.size(), below = marks.empty() ? 0 : marks.back();
        // Besides the list, the state must have its three or four other items above the current
        // mark; the indexes below depend on it.
        if (s < 4 || s - 1 - below < 3 || s - 1 - below > 4)
            return 0;
        const Obj &shape = stack[s - 4], &dtype = stack[s - 3], &fortran = stack[s - 2];
        if (dtype.kind != Obj::Kind::Dtype || dtype.dtype->kind != 'O' ||
            fortran.kind != Obj::Kind::Plain || !fortran.value.isBool() ||
            shape.kind != Obj::Kind::Plain || !shape.value.isTuple())
            return 0;
        // Product of the dimensions, 1 for a 0-d array. A product that does not fit gives 0,
        // meaning no hint: the result just guides a reservation.
        uint64_t count = 1;
        for (const Value &d : shape.value.items()) {
            if (!d.isInt() || d.toInt() < 0)
                return 0;
            const uint64_t k = uint64_t(d.toInt());
            if (k && count > std::numeric_limits<size_t>::max() / k)
                return 0;
            count *= k;
        }
        return size_t(count);
    }

    // Whether only memo puts stand between here and STOP: then nothing reads what the
    // last opcode consumed again.
    bool onlyPutsToStop() const
    {
        // Looks ahead without moving pos. Any other opcode, a frame header or a text PUT included,
        // gives false, which costs no more than a copy of the cells.
        size_t p = pos;
        while (p < data.size()) {
            switch (Op(static_cast<unsigned char>(data[p]))) {
            case Op::Stop:
                return true;
            case Op::Memoize:
                p += 1;
                break;
            case Op::BinPut:
                p += 2;
                break;
            case Op::LongBinPut:
                p += 5;
                break;
            default:
                return false;
            }
        }
        return false;
    }

    void appendTo(Obj &list, std::span<Obj> items, const char *op)
    {
        // Sets were read as lists, so ADDITEMS passes this test as well.
        if (list.kind != Obj::Kind::Plain || !list.value.isList()) {
            for (Obj &o : items)
                settle(o);
            fail(std::string(op) + " on a " + list.what());
        }
        // Checked and updated first, while the items are still whole, so a list that becomes too
        // deep is refused before it changes.
        list.depth = std::max(list.depth, depthOf(items));
        ValueList &target = list.value.items();
        for (Obj &o : items) {
            target.push_back(plain(std::move(o), "a list"));
            // Only o's value has moved; its tag is still there to lead the memo entry to the new
            // cell.
            placed(o, target, target.size() - 1);
        }
    }

    void setItems(Value &d, std::vector<Obj> &items)
    {
        // A dict's value may be replaced by a later key: the memo keeps its own copy.
        settle(items);
        // Keys and values alternate, so an odd count would leave a key without its value.
        if (items.size() % 2)
            fail("odd number of items for SETITEMS");
        ValueDict &dict = d.dict();
        for (size_t i = 0; i < items.size(); i += 2) {
            const Obj &key = items[i];
            // Dict keys are texts in this library. A pickle with int or tuple keys is refused, not
            // converted.
            if (key.kind != Obj::Kind::Plain || !key.value.isText())
                fail("dict key " +
                     (key.kind == Obj::Kind::Plain
                          ? key.value.repr(60) + " (" + key.value.typeName() + ")"
                          : key.what()) +
                     " is not text; only text keys are read");
            // The key is copied from the item and the value moved out of it.
            dict.set(key.value.text(), plain(std::move(items[i + 1]), "a dict"));
        }
    }

    // The result must be a tree of finished values (no cycle, bounded depth). So must every
    // list, dict and array made on the way: one that the result no longer reaches (popped,
    // or kept only by the memo) may still hold itself, and would outlive us as a cycle.
    void validate(const Value &root) const
    {
        struct Frame {
            const Value *v;
            const ValueList *items; // null for a dict
            size_t next;
            int depth;
            uint64_t weight;
        };
        // Finished containers are in done, those on the current path in open. Meeting an open one
        // again means a cycle; meeting a finished one is ordinary sharing.
        std::unordered_set<const void *> done;
        std::unordered_set<const void *> open;
        // The walk keeps its own stack instead of recursing, so deep input cannot exhaust the call
        // stack before the depth test stops it.
        std::vector<Frame> path;
        // What the result stands for once each shared part is counted where it is used.
        std::unordered_map<const void *, uint64_t> weights;
        // The address of the shared storage identifies a container, whichever Value refers to it.
        // Null stands for a value with nothing inside.
        const auto id = [](const Value &v) -> const void * {
            switch (v.type()) {
            case Value::Type::List:
            case Value::Type::Tuple:
                return &v.items();
            case Value::Type::Dict:
                return &v.dict();
            case Value::Type::Array:
                return &v.array();
            default:
                return nullptr;
            }
        };
        // The next item to visit, or null when the frame is finished. A dict gives its values
        // only, as its keys are texts.
        const auto child = [](const Frame &f) -> const Value * {
            if (f.items)
                return f.next < f.items->size() ? &(*f.items)[f.next] : nullptr;
            const ValueDict &d = f.v->dict();
            return f.next < d.size() ? &(d.begin() + std::ptrdiff_t(f.next))->second : nullptr;
        };
        const auto add = [&](uint64_t &w, uint64_t x) { w = std::min(w + x, limit + 1); };
        // The weight and the state of arrays matter for the result alone. Leftovers on the later
        // walks are tested for cycles and depth.
        bool fromRoot = true;
        // A lent list is walked as the cells its array took. The result is that array (only
        // memo puts follow its BUILD), so it reaches the list only through one of the list's
        // own cells: a cycle, refused as it would be with the cells in place.
        const auto itemsOf = [&](const Value &v) -> const ValueList * {
            for (const Lent &l : lent)
                if (&l.list.items() == &v.items())
                    return &l.array.array().objects;
            return &v.items();
        };
        const auto enter = [&](const Value &v, int depth, Frame *parent) {
            const void *p = id(v);
            // A finished part is not walked again, but its weight counts once more for this use:
            // ten references to a list of weight 1000 add 10,000. This finds small pickles that
            // stand for enormous values without visiting every use.
            if (!p || done.count(p)) {
                if (parent && fromRoot)
                    add(parent->weight, p ? weights.at(p) : ownWeight(v));
                return;
            }
            if (open.count(p))
                throw UnpicklingError("the pickle holds a value that contains itself");
            if (depth > kMaxDepth)
                throw UnpicklingError("values nest deeper than " + std::to_string(kMaxDepth) +
                                      " levels");
            // _reconstruct was called but no BUILD followed, so the array has neither dtype nor
            // shape. Outside the result such an array does no harm.
            if (fromRoot && v.isArray() && v.array().dtype.empty())
                throw UnpicklingError("an ndarray was never given its state");
            open.insert(p);
            // The frame starts with the container's own weight, and its children add theirs as
            // they are finished.
            Frame f{&v, nullptr, 0, depth, ownWeight(v)};
            if (v.isSequence())
                f.items = itemsOf(v);
            else if (v.isArray())
                f.items = &v.array().objects;
            // Texts, floats and nones read in one go hold nothing: no need to visit them.
            if (f.items)
                if (const auto it = leaves.find(f.items); it != leaves.end()) {
                    // The walk begins behind the leaves, whose recorded weight is added in one
                    // step.
                    f.next = it->second.count;
                    add(f.weight, it->second.weight);
                }
            path.push_back(f);
        };
        const auto walk = [&](const Value &start) {
            enter(start, 1, nullptr);
            while (!path.empty()) {
                Frame &f = path.back();
                const Value *c = child(f);
                // All children are done. The weight is final now, so it can be stored for later
                // uses and passed up to the parent.
                if (!c) {
                    const void *p = id(*f.v);
                    const uint64_t w = f.weight;
                    if (fromRoot) {
                        // The sums are held at limit + 1, so this comparison is reliable even
                        // after many additions.
                        if (w > limit)
                            tooLarge();
                        weights[p] = w;
                    }
                    // Leaving the path before being marked as done is what tells a second use from
                    // a cycle.
                    open.erase(p);
                    done.insert(p);
                    path.pop_back();
                    if (fromRoot && !path.empty())
                        add(path.back().weight, w);
                    continue;
                }
                // The step comes before enter(), which may push a frame and so move the vector
                // that f refers to.
                ++f.next;
                enter(*c, f.depth + 1, &f);
            }
        };
        walk(root);
        fromRoot = false;
        // The same sets are used again, so parts that the result already reached are passed over
        // at once.
        for (const Value &m : mutables)
            walk(m);
    }

    // Empties the containers so that those referring to each other let go; shared ownership alone
    // would keep a cycle alive for good. mutables itself holds a reference to each, so none
    // disappears while the loop runs. Only for use after a failure, since a returned value shares
    // this storage.
    void clearMutables()
    {
        for (Value &v : mutables) {
            if (v.isList())
                v.items().clear();
            else if (v.isDict())
                v.dict() = ValueDict();
            else if (v.isArray())
                v.array().objects.clear();
        }
    }
};

} // namespace

// Reads plain values and numpy arrays only: without a record list, resolveGlobal() refuses any
// other global.
Value pickleLoads(std::string_view data)
{
    Unpickler u;
    u.data = data;
    u.setLimit();
    try {
        Value v = u.run();
        // Comes before the return, so no caller sees a value with a cycle in it.
        u.validate(v);
        return v;
    } catch (...) {
        u.clearMutables();
        throw;
    }
}

// Like pickleLoads(), but the globals named in records are read as inert dicts instead of being
// refused. The list is used by address during the call and is not kept afterwards.
Value pickleLoadsRecords(std::string_view data, const std::vector<std::string> &records)
{
    Unpickler u;
    u.data = data;
    u.setLimit();
    u.records = &records;
    try {
        Value v = u.run();
        u.validate(v);
        return v;
    } catch (...) {
        u.clearMutables();
        throw;
    }
}

NdArray pickleLoadsArray(std::string_view data)
{
    Value v = pickleLoads(data);
    if (!v.isArray())
        throw UnpicklingError("the pickle holds a " + v.typeName() + ", not a numpy array");
    // Taking the array out of the value avoids a copy of its data.
    return std::move(v.array()); // the reader's own: nothing else holds it now
}

// ---- writer ----

namespace {

// Writes one value. save() recurses over it and appends opcodes to out; the memo is keyed by the
// addresses of containers, so the value must stay in place and unchanged until writing ends.
struct Pickler {
    int protocol = 2;
    std::string out;
    // Number of the next memo entry. Each put() uses one, so the indexes in the output run without
    // gaps.
    uint32_t memoNext = 0;
    std::unordered_map<const void *, uint32_t> memo;
    std::unordered_map<std::string, uint32_t> globals;
    // Containers being written at the moment. A container found here again contains itself.
    std::unordered_set<const void *> active;

    void op(Op o) { out += char(o); }

    // NEWTRUE / NEWFALSE, or protocol 0 and 1's INT 01 / 00.
    void boolean(bool b)
    {
        if (protocol >= 2) {
            op(b ? Op::NewTrue : Op::NewFalse);
        } else {
            op(Op::Int);
            out += b ? "01\n" : "00\n";
        }
    }

    // Writes a memo entry for the object on top of the reader's stack. With a null key the entry
    // is numbered but not recorded, so nothing written through save() refers to it.
    void put(const void *key)
    {
        const uint32_t i = memoNext++;
        if (key)
            memo[key] = i;
        if (protocol == 0) {
            op(Op::Put);
            // The index is decimal text in protocol 0, one byte up to 255 and four bytes from 256
            // on; memoGet() makes the same choice.
            out += std::to_string(i) + '\n';
        } else if (i < 256) {
            op(Op::BinPut);
            out += char(i);
        } else {
            op(Op::LongBinPut);
            appendLE(i, 4);
        }
    }

    // Writes a reference if the container has been written before and says whether it did; on
    // false the caller must write it in full.
    bool get(const void *key)
    {
        const auto it = memo.find(key);
        if (it == memo.end())
            return false;
        memoGet(it->second);
        return true;
    }

    void memoGet(uint32_t i)
    {
        if (protocol == 0) {
            op(Op::Get);
            out += std::to_string(i) + '\n';
        } else if (i < 256) {
            op(Op::BinGet);
            out += char(i);
        } else {
            op(Op::LongBinGet);
            appendLE(i, 4);
        }
    }

    void appendLE(uint64_t v, int bytes)
    {
        // Lowest byte first: 513 in two bytes is 01 02.
        for (int i = 0; i < bytes; ++i)
            out += char((v >> (8 * i)) & 0xFF);
    }

    void global(const std::string &module, const std::string &name)
    {
        // A newline joins the two names, as neither can contain one in the text form that the
        // older protocols use.
        const std::string key = module + "\n" + name;
        const auto it = globals.find(key);
        if (it != globals.end()) {
            memoGet(it->second);
            return;
        }
        // From protocol 4 the names are ordinary texts on the stack. Each takes a memo number of
        // its own, before the one for the global.
        if (protocol >= 4) {
            text(module);
            text(name);
            op(Op::StackGlobal);
        } else {
            // Python 3 names mapped to Python 2's, as pickle's fix_imports does below protocol 3.
            const std::string m = protocol < 3 && module == "builtins" ? "__builtin__" : module;
            op(Op::Global);
            out += m + '\n' + name + '\n';
        }
        // Records the number that the put() on the next line is going to use, so the two must stay
        // together.
        globals[key] = memoNext;
        put(nullptr);
    }

    void text(const std::string &s)
    {
        // The reader and Python both refuse invalid UTF-8, so it is stopped here instead of
        // producing a pickle that cannot be loaded.
        if (!detail::isValidUtf8(s))
            throw std::invalid_argument("cannot pickle text that is not valid UTF-8: " +
                                        pythonTextRepr(s));
        if (protocol == 0) {
            // pickle's own escapes, then raw-unicode-escape: keeps the form free of NUL and
            // newlines.
            op(Op::Unicode);
            size_t p = 0;
            char buf[16];
            while (p < s.size()) {
                const char32_t cp = detail::nextCodePoint(s, p);
                if (cp == '\\' || cp == 0 || cp == '\n' || cp == '\r' || cp == 0x1a ||
                    (cp >= 0x100 && cp < 0x10000)) {
                    std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(cp));
                    out += buf;
                } else if (cp >= 0x10000) {
                    std::snprintf(buf, sizeof buf, "\\U%08x", unsigned(cp));
                    out += buf;
                } else {
                    // What remains is below 0x100 and is written as a single latin-1 byte, which
                    // is how rawUnicodeEscape() reads it.
                    out += char(cp);
                }
            }
            out += '\n';
        } else if (protocol >= 4 && s.size() < 256) {
            op(Op::ShortBinUnicode);
            out += char(s.size());
            out += s;
        } else if (s.size() <= 0xFFFFFFFFu) {
            op(Op::BinUnicode);
            appendLE(s.size(), 4);
            out += s;
        } else {
            op(Op::BinUnicode8);
            appendLE(s.size(), 8);
            out += s;
        }
        // Texts get a number but no recorded key: the same text appearing twice is written twice.
        put(nullptr);
    }

    void integer(int64_t v)
    {
        if (protocol == 0) {
            // INT is kept for numbers of 32 bits and LONG, with its "L", used for larger ones.
            if (v >= INT32_MIN && v <= INT32_MAX) {
                op(Op::Int);
                out += std::to_string(v) + '\n';
            } else {
                op(Op::Long);
                out += std::to_string(v) + "L\n";
            }
            return;
        }
        // The smallest form that holds the number is chosen: one byte, two bytes, four signed
        // bytes. Negative numbers skip the first two, which are unsigned.
        if (v >= 0 && v < 256) {
            op(Op::BinInt1);
            out += char(v);
        } else if (v >= 0 && v < 65536) {
            op(Op::BinInt2);
            appendLE(uint64_t(v), 2);
        } else if (v >= INT32_MIN && v <= INT32_MAX) {
            op(Op::BinInt);
            // The narrowing to 32 bits comes first, so that -1 is written as FF FF FF FF.
            appendLE(uint64_t(uint32_t(int32_t(v))), 4);
        } else if (protocol >= 2) {
            // Shortest little-endian two's complement.
            int n = 8;
            const uint64_t u = uint64_t(v);
            while (n > 1) {
                const unsigned char hi = (u >> (8 * (n - 1))) & 0xFF;
                const unsigned char next = (u >> (8 * (n - 2))) & 0xFF;
                // The top byte can go if it only repeats the sign bit of the one below. 2147483648
                // needs five bytes, 00 00 00 80 00: without the last, the 80 would make it
                // negative.
                if ((hi == 0 && !(next & 0x80)) || (hi == 0xFF && (next & 0x80)))
                    --n;
                else
                    break;
            }
            op(Op::Long1);
            out += char(n);
            appendLE(u, n);
        } else {
            op(Op::Long);
            out += std::to_string(v) + "L\n";
        }
    }

    // The text form uses repr(), whose digits give the same double again. The binary form is the 8
    // bytes of the double with the highest first.
    void real(double d)
    {
        if (protocol == 0) {
            op(Op::Float);
            out += pythonFloatRepr(d) + '\n';
            return;
        }
        op(Op::BinFloat);
        const uint64_t bits = std::bit_cast<uint64_t>(d);
        for (int i = 7; i >= 0; --i)
            out += char((bits >> (8 * i)) & 0xFF);
    }

    // An empty tuple gets no memo number: it is no longer than a reference would be.
    void emptyTuple()
    {
        if (protocol == 0) {
            op(Op::Mark);
            op(Op::Tuple);
        } else {
            op(Op::EmptyTuple);
        }
    }

    // A new list or dict: MARK LIST / MARK DICT in protocol 0, the empty form otherwise.
    void emptyList()
    {
        if (protocol == 0) {
            op(Op::Mark);
            op(Op::List);
        } else {
            op(Op::EmptyList);
        }
    }
    void emptyDict()
    {
        if (protocol == 0) {
            op(Op::Mark);
            op(Op::Dict);
        } else {
            op(Op::EmptyDict);
        }
    }

    // Writes the form that the protocol offers. From protocol 3 there are opcodes for bytes, with
    // the length in 1, 4 or 8 bytes.
    void bytes(const std::string &raw)
    {
        if (protocol >= 3) {
            if (raw.size() < 256) {
                op(Op::ShortBinBytes);
                out += char(raw.size());
            } else if (raw.size() <= 0xFFFFFFFFu) {
                op(Op::BinBytes);
                appendLE(raw.size(), 4);
            } else {
                op(Op::BinBytes8);
                appendLE(raw.size(), 8);
            }
            out += raw;
            put(nullptr);
            return;
        }
        // Python 3 writes bytes for protocols 0-2 as these calls, which Python 2 can read too.
        if (raw.empty()) {
            global("builtins", "bytes");
            emptyTuple();
            op(Op::Reduce);
            put(nullptr);
            return;
        }
        global("_codecs", "encode");
        if (protocol == 0)
            beginMark();
        std::string latin1;
        // Each byte becomes the character with the same number, so 0xE9 is written as U+00E9 and
        // comes back when the reader encodes it as latin-1.
        for (const char c : raw)
            detail::appendUtf8(latin1, static_cast<unsigned char>(c));
        text(latin1);
        text("latin1");
        op(protocol == 0 ? Op::Tuple : Op::Tuple2);
        put(nullptr);
        op(Op::Reduce);
        put(nullptr);
    }

    void beginMark() { op(Op::Mark); }

    // The short forms take their items without a mark, while TUPLE needs one. Whoever calls this
    // must have written a MARK in exactly the cases where TUPLE will be used.
    void tupleOf(size_t n)
    {
        // Items are already written; protocol 2 has short forms for up to three.
        if (protocol >= 2 && n >= 1 && n <= 3)
            op(Op(uint8_t(Op::Tuple1) + n - 1));
        else
            op(Op::Tuple);
    }

    // Keeps a container in active for as long as it is being written, also when an exception
    // passes through. If the insertion fails, the constructor throws and the destructor does not
    // run, so the outer guard's entry stays.
    struct Guard {
        Pickler &p;
        const void *key;
        Guard(Pickler &pk, const void *k) : p(pk), key(k)
        {
            if (!p.active.insert(k).second)
                throw std::invalid_argument("cannot pickle a value that contains itself");
        }
        ~Guard() { p.active.erase(key); }
    };

    // Writes v so that it ends up as one item on the reader's stack. Each container goes through
    // the same steps: refuse a cycle, write a reference if it is already in the memo, otherwise
    // write it under a Guard.
    void save(const Value &v)
    {
        switch (v.type()) {
        case Value::Type::None:
            op(Op::None);
            return;
        case Value::Type::Bool:
            boolean(v.toBool());
            return;
        case Value::Type::Int:
            integer(v.toInt());
            return;
        case Value::Type::Float:
            real(v.toDouble());
            return;
        case Value::Type::Text:
            text(v.text());
            return;
        case Value::Type::Bytes:
            bytes(v.rawBytes());
            return;
        case Value::Type::List: {
            const ValueList &items = v.items();
            // This test must come before get(). A list enters the memo before its items are
            // written, so a list inside itself would otherwise come out as a reference, and so as
            // a cycle.
            if (active.count(&items))
                throw std::invalid_argument("cannot pickle a value that contains itself");
            if (get(&items))
                return;
            Guard g(*this, &items);
            emptyList();
            // The empty list is memoized first and filled afterwards, which is the order in which
            // Python writes it.
            put(&items);
            batched(
                items.size(), [&](size_t i) { save(items[i]); }, Op::Append, Op::Appends);
            return;
        }
        case Value::Type::Tuple: {
            const ValueList &items = v.items();
            if (items.empty()) {
                emptyTuple();
                return;
            }
            if (active.count(&items))
                throw std::invalid_argument("cannot pickle a value that contains itself");
            if (get(&items))
                return;
            Guard g(*this, &items);
            // Must agree with tupleOf() about when no MARK is needed. Empty tuples have been dealt
            // with above.
            const bool shortForm = protocol >= 2 && items.size() <= 3;
            if (!shortForm)
                beginMark();
            for (const Value &item : items)
                save(item);
            tupleOf(items.size());
            // A tuple cannot be changed after it is made, so it gets its memo number only once the
            // items are in it.
            put(&items);
            return;
        }
        case Value::Type::Dict: {
            const ValueDict &d = v.dict();
            if (active.count(&d))
                throw std::invalid_argument("cannot pickle a value that contains itself");
            if (get(&d))
                return;
            Guard g(*this, &d);
            emptyDict();
            put(&d);
            // batched() asks for entries by index, so the pointers are collected first. They stay
            // valid because the dict is not changed while writing.
            std::vector<const ValueDict::Entry *> entries;
            for (const auto &e : d)
                entries.push_back(&e);
            batched(
                entries.size(),
                [&](size_t i) {
                    text(entries[i]->first);
                    save(entries[i]->second);
                },
                Op::SetItem, Op::SetItems);
            return;
        }
        case Value::Type::Array: {
            const NdArray &a = v.array();
            if (active.count(&a))
                throw std::invalid_argument("cannot pickle a value that contains itself");
            if (get(&a))
                return;
            Guard g(*this, &a);
            array(a);
            put(&a);
            return;
        }
        }
    }

    // Python batches APPENDS/SETITEMS by 1000 and uses the single form for a lone item.
    template <typename F> void batched(size_t n, F each, Op single, Op many)
    {
        if (protocol == 0) {
            // Protocol 0 has no opcode for several items, so each one is added by itself.
            for (size_t i = 0; i < n; ++i) {
                each(i);
                op(single);
            }
            return;
        }
        for (size_t start = 0; start < n; start += 1000) {
            const size_t end = std::min(n, start + 1000);
            if (end - start == 1) {
                each(start);
                op(single);
                continue;
            }
            beginMark();
            for (size_t i = start; i < end; ++i)
                each(i);
            op(many);
        }
    }

    // Writes a dtype as numpy does: a call of numpy.dtype with the type string, then BUILD with a
    // state tuple. Byte order and string sizes are in the state, where buildDtype() above looks
    // for them.
    void dtype(const NdArray &a, const detail::DtypeInfo &info)
    {
        std::string ts;
        char order = '<';
        // -1 stands for a size and alignment that follow from the type itself; only strings
        // replace it with their own.
        int64_t elsize = -1;
        int64_t align = -1;
        int64_t flags = 0;
        switch (info.kind) {
        case 'b':
            ts = "b1";
            order = '|';
            break;
        case 'i':
        case 'u':
        case 'f':
        case 'c':
            ts = std::string(1, info.kind) + std::to_string(info.itemsize);
            // A single byte has no byte order, which numpy marks with "|".
            if (info.itemsize == 1)
                order = '|';
            break;
        case 'O':
            ts = "O8";
            order = '|';
            flags = 63;
            break;
        case 'U':
            ts = "U" + std::to_string(info.itemsize / 4);
            elsize = info.itemsize;
            align = 4;
            flags = 8;
            break;
        case 'S':
            ts = "S" + std::to_string(info.itemsize);
            order = '|';
            elsize = info.itemsize;
            align = 1;
            break;
        case 'M':
        case 'm':
            ts = std::string(1, info.kind) + "8";
            break;
        default:
            throw std::invalid_argument("cannot pickle an array of dtype " + a.dtype);
        }
        global("numpy", "dtype");
        // Older protocols have no TUPLE3, so the mark must be down before the first of the three
        // arguments.
        if (protocol < 2)
            beginMark();
        text(ts);
        // numpy.dtype(ts, False, True)
        boolean(false);
        boolean(true);
        op(protocol >= 2 ? Op::Tuple3 : Op::Tuple);
        put(nullptr);
        op(Op::Reduce);
        put(nullptr);
        // The state has 8 or 9 items, too many for a short form, so a MARK is needed in every
        // protocol.
        beginMark();
        const bool datetime = info.kind == 'M' || info.kind == 'm';
        integer(datetime ? 4 : 3);
        text(std::string(1, order));
        op(Op::None); // subarray, names, fields
        op(Op::None);
        op(Op::None);
        integer(elsize);
        integer(align);
        integer(flags);
        if (datetime) {
            // ({}, (unit, count, 1, 1)) as numpy keeps datetime metadata.
            std::string unit = info.unit.empty() ? "generic" : info.unit;
            int64_t count = 1;
            // The unit may carry its multiplier in front: "25s" is split into the count 25 and the
            // unit "s". Without digits the count stays 1.
            size_t k = 0;
            while (k < unit.size() && unit[k] >= '0' && unit[k] <= '9')
                ++k;
            if (k > 0) {
                count = std::stoll(unit.substr(0, k));
                unit = unit.substr(k);
            }
            // This mark is for the outer pair and the one after the dict for the inner tuple of
            // four; the inner one is closed first.
            if (protocol < 2)
                beginMark();
            emptyDict();
            put(nullptr);
            beginMark();
            bytes(unit);
            integer(count);
            integer(1);
            integer(1);
            op(Op::Tuple);
            put(nullptr);
            tupleOf(2);
            put(nullptr);
        }
        op(Op::Tuple);
        put(nullptr);
        op(Op::Build);
    }

    // Writes an array as a call and a BUILD. The sizes are compared with the shape before the
    // first opcode goes out, since the reader would refuse data that does not fit.
    void array(const NdArray &a)
    {
        const detail::DtypeInfo info = detail::dtypeInfo(a.dtype);
        const int64_t count = detail::elementCount(a.shape);
        if (info.kind == 'O') {
            if (uint64_t(count) != a.objects.size())
                throw std::invalid_argument("object array of shape with " + std::to_string(count) +
                                            " elements holds " + std::to_string(a.objects.size()) +
                                            " objects");
        } else if (uint64_t(count) * uint64_t(info.itemsize) != a.bytes.size()) {
            throw std::invalid_argument("array of " + std::to_string(count) + " " + a.dtype +
                                        " elements holds " + std::to_string(a.bytes.size()) +
                                        " bytes");
        }
        // numpy's __reduce__: _reconstruct(ndarray, (0,), b'b') then BUILD with
        // (1, shape, dtype, is_fortran, data).
        global("numpy.core.multiarray", "_reconstruct");
        if (protocol < 2)
            beginMark();
        // Between the two marks of the older protocols stands the first argument, the class; the
        // second mark opens the tuple (0,).
        global("numpy", "ndarray");
        if (protocol < 2)
            beginMark();
        integer(0);
        if (protocol >= 2)
            tupleOf(1);
        else
            op(Op::Tuple);
        put(nullptr);
        bytes("b");
        if (protocol >= 2)
            tupleOf(3);
        else
            op(Op::Tuple);
        put(nullptr);
        op(Op::Reduce);
        put(nullptr);
        // Opens the state of five items, which the TUPLE near the end closes.
        beginMark();
        integer(1);
        if (a.shape.empty()) {
            emptyTuple();
        } else {
            const bool shortForm = protocol >= 2 && a.shape.size() <= 3;
            if (!shortForm)
                beginMark();
            for (const int64_t d : a.shape)
                integer(d);
            tupleOf(a.shape.size());
            put(nullptr);
        }
        dtype(a, info);
        // The Fortran flag is false: the bytes of an NdArray are written in the C order in which
        // they are held.
        save(Value(false));
        if (info.kind == 'O') {
            // Object cells go into a list, written in batches like any other. The list belongs to
            // this array alone, so it is memoized without a key.
            emptyList();
            put(nullptr);
            batched(
                a.objects.size(), [&](size_t i) { save(a.objects[i]); }, Op::Append, Op::Appends);
        } else {
            bytes(a.bytes);
        }
        op(Op::Tuple);
        put(nullptr);
        op(Op::Build);
    }
};

} // namespace

std::string pickleDumps(const Value &value, int protocol)
{
    // Checked first, because the rest of the writer compares the number with bounds and would take
    // a wrong one without complaint.
    if (protocol < 0 || protocol > 5)
        throw std::invalid_argument("pickle protocol must be 0 to 5, got " +
                                    std::to_string(protocol));
    Pickler p;
    p.protocol = protocol;
    // The PROTO opcode exists since protocol 2; older pickles start directly with the value.
    if (protocol >= 2) {
        p.op(Op::Proto);
        p.out += char(protocol);
    }
    p.save(value);
    p.op(Op::Stop);
    return p.out;
}

} // namespace orvane
