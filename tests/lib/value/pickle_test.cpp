#include "lib/value/pickle.h"

#include "support/testsupport.h"
#include "tagged.h"

#include <filesystem>

using namespace orvane;

namespace {

const nlohmann::json &expected()
{
    static const nlohmann::json j =
        test::loadJson(test::readFile(test::dataPath("value/pickle/expected.json")));
    return j;
}

std::string fixture(const std::string &file)
{
    return test::readFile(test::dataPath("value/pickle/" + file));
}

} // namespace

// Pickles of CPython, numpy, PyTables and pandas, protocols 0 to 5, read to the values they hold.
TEST(Pickle, readsPythonPickles)
{
    for (const auto &c : expected()["cases"]) {
        const Value want = test::fromTagged(c["value"]);
        for (const auto &file : c["files"]) {
            try {
                const Value got = pickleLoads(fixture(file));
                EXPECT_EQ(got, want) << file << "\n got " << got.repr() << "\nwant " << want.repr();
            } catch (const std::exception &e) {
                ADD_FAILURE() << file << ": " << e.what();
            }
        }
    }
}

TEST(Pickle, refusesWhatItDoesNotKeep)
{
    for (const auto &c : expected()["refused"]) {
        const std::string file = c["file"];
        try {
            const Value v = pickleLoads(fixture(file));
            ADD_FAILURE() << file << " was read as " << v.repr();
        } catch (const UnpicklingError &e) {
            EXPECT_NE(std::string(e.what()).find(c["error"].get<std::string>()), std::string::npos)
                << file << ": " << e.what();
        }
    }
}

// Opcodes without a fixture of their own still reach their refusal, each with its message.
TEST(Pickle, refusesOpcodesOneByOne)
{
    using namespace std::string_literals;
    const struct {
        std::string data;
        const char *error;
    } cases[] = {
        {"\x82\x01"s, "extension codes are not supported"},
        {"\x83\x01\x00"s, "extension codes are not supported"},
        {"\x84\x01\x00\x00\x00"s, "extension codes are not supported"},
        {"Q"s, "persistent IDs are not supported"},
        {"\x98"s, "READONLY_BUFFER is only valid for out-of-band buffers"},
        {"\x80\x04\x95\xff\x00\x00\x00\x00\x00\x00\x00N."s, "pickle data was truncated"},
        {"(o."s, "OBJ without a class"},
        {"Np-1\n."s, "negative PUT argument"},
        {"K\x01K\x02\x93."s, "STACK_GLOBAL requires str"},
        {"N\x85\x86."s, "unpickling stack underflow"},
        {"N(K\x01\x90."s, "ADDITEMS on a"},
        {"NK\x01K\x02s."s, "SETITEM on a"},
        {"\x00"s, "invalid load key, '\\x00'"},
    };
    for (const auto &c : cases) {
        try {
            const Value v = pickleLoads(c.data);
            ADD_FAILURE() << c.error << ": read as " << v.repr();
        } catch (const UnpicklingError &e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

// Every cut of a valid pickle is an error, never a crash or a partial value.
TEST(Pickle, everyTruncationIsAnError)
{
    for (const char *file : {"nested_p0.pkl", "nested_p2.pkl", "np_object_p5.pkl", "np_m8_p2.pkl",
                             "np_f8_p5.pkl", "pandas_block1_values.pkl", "texts_p4.pkl"}) {
        const std::string data = fixture(file);
        for (size_t n = 0; n < data.size(); ++n)
            EXPECT_THROW(pickleLoads(std::string_view(data).substr(0, n)), UnpicklingError)
                << file << " cut at " << n;
    }
}

TEST(Pickle, roundTripsEveryProtocol)
{
    for (const auto &c : expected()["cases"]) {
        const Value v = test::fromTagged(c["value"]);
        for (int protocol = 0; protocol <= 5; ++protocol) {
            const std::string data = pickleDumps(v, protocol);
            if (protocol == 0) {
                EXPECT_EQ(data.find('\0'), std::string::npos) << v.repr().substr(0, 80);
            }
            try {
                EXPECT_EQ(pickleLoads(data), v) << "protocol " << protocol;
            } catch (const std::exception &e) {
                ADD_FAILURE() << "protocol " << protocol << " of " << v.repr().substr(0, 200)
                              << ": " << e.what();
            }
        }
    }
}

// Whatever the reader takes, the writer writes back equal: every fixture and fuzz seed, dates
// and durations without a unit among them.
TEST(Pickle, writesBackWhatItReads)
{
    int read = 0;
    for (const auto &entry : std::filesystem::directory_iterator(test::dataPath("value/pickle"))) {
        if (entry.path().extension() != ".pkl")
            continue;
        const std::string file = entry.path().filename().string();
        Value v;
        try {
            v = pickleLoads(fixture(file));
        } catch (const UnpicklingError &) {
            continue;
        }
        ++read;
        for (int protocol : {0, 2, 5}) {
            try {
                EXPECT_EQ(pickleLoads(pickleDumps(v, protocol)), v) << file << " " << protocol;
            } catch (const std::exception &e) {
                ADD_FAILURE() << file << " protocol " << protocol << ": " << e.what();
            }
        }
    }
    EXPECT_GT(read, 100);
    const NdArray generic = pickleLoadsArray(fixture("fuzz_datetime64_generic.pkl"));
    EXPECT_EQ(generic.dtype, "datetime64");
}

TEST(Pickle, objectArrayHelpers)
{
    NdArray a{"object", {2}, {}, {Value("x"), Value()}};
    EXPECT_EQ(pickleLoadsArray(pickleDumps(Value(a))), a);
    EXPECT_THROW(pickleLoadsArray(pickleDumps(Value(1))), UnpicklingError);
    NdArray bad{"object", {3}, {}, {Value("x")}};
    EXPECT_THROW(pickleDumps(Value(bad)), std::invalid_argument);
    Value self = Value::list({});
    self.items().push_back(self);
    EXPECT_THROW(pickleDumps(self), std::invalid_argument);
    self.items().clear();
    EXPECT_THROW(pickleDumps(Value(1), 6), std::invalid_argument);
}

// Shared lists stay shared, as Python's memo keeps them.
TEST(Pickle, keepsSharedReferences)
{
    const Value v = pickleLoads(fixture("shared_p2.pkl"));
    ASSERT_EQ(v.items().size(), 3u);
    EXPECT_EQ(&v.items()[0].items(), &v.items()[1].items());
    const Value back = pickleLoads(pickleDumps(v));
    EXPECT_EQ(&back.items()[0].items(), &back.items()[2].items()[0].items());
}

// The memo finds a text wherever it went after PUT (still stacked, in a list, a tuple, a dict,
// dropped, or memoized twice) without holding a copy of its own; CPython reads each as shown.
TEST(Pickle, memoFindsTextsWhereverTheyWent)
{
    using namespace std::string_literals;
    const std::string start = "\x80\x02"s, a = "X\x01\x00\x00\x00"s + "a",
                      b = "X\x01\x00\x00\x00"s + "b", put0 = "q\x00"s, put1 = "q\x01"s,
                      put2 = "q\x02"s, get1 = "h\x01"s, get2 = "h\x02"s, tuple2 = "\x86"s,
                      tuple3 = "\x87"s;
    const struct {
        std::string data;
        const char *repr;
    } cases[] = {
        {start + "]" + put0 + "(" + a + put1 + b + put2 + "e" + get1 + "a.", "['a', 'b', 'a']"},
        {start + "]" + put0 + a + put1 + "a" + get1 + "a.", "['a', 'a']"},
        {start + a + put1 + b + put2 + tuple2 + get1 + tuple2 + ".", "(('a', 'b'), 'a')"},
        {start + a + put1 + get1 + tuple2 + ".", "('a', 'a')"},
        {start + a + put1 + "0" + get1 + ".", "'a'"},
        {start + "}X\x01\x00\x00\x00"s + "k" + b + put1 + "s" + get1 + tuple2 + ".",
         "({'k': 'b'}, 'b')"},
        {start + a + put1 + b + put1 + tuple2 + get1 + tuple2 + ".", "(('a', 'b'), 'b')"},
        {start + "(" + a + put1 + "l" + get1 + tuple2 + ".", "(['a'], 'a')"},
        {start + "(" + a + put1 + "1" + get1 + ".", "'a'"},
        {start + a + put1 + "2" + tuple2 + get1 + tuple2 + ".", "(('a', 'a'), 'a')"},
        {start + a + put1 + put2 + get1 + get2 + tuple3 + ".", "('a', 'a', 'a')"},
        // Keys of texts read in one batch: overridden by a later PUT (which adds no key, as
        // the next MEMOIZE shows), and referred to from their own batch and the next.
        {"\x80\x04]\x94(\x8c\x01"s + "a\x94\x8c\x01" + "b\x94" + "e\x8c\x01" + "cq\x01" + "0h\x01" +
             "a\x8c\x01" + "d\x94" + "0h\x03" + "a.",
         "['a', 'b', 'c', 'd']"},
        {"\x80\x04]\x94(\x8c\x01"s + "a\x94h\x01" + "e(h\x01\x8c\x01" + "b\x94h\x02" + "e.",
         "['a', 'a', 'a', 'b', 'b']"},
        // A far key beside counted ones, and MEMOIZE counting it, as pickle.loads does.
        {"\x80\x04]\x94("s + "\x8c\x01"s + "a" + "r\x40\x42\x0f\x00"s + "\x8c\x01"s + "b\x94" +
             "h\x02"s + "j\x40\x42\x0f\x00"s + "e.",
         "['a', 'b', 'b', 'a']"},
    };
    for (const auto &c : cases) {
        try {
            EXPECT_EQ(pickleLoads(c.data).repr(), c.repr);
        } catch (const std::exception &e) {
            ADD_FAILURE() << c.repr << ": " << e.what();
        }
    }
}

// Listed globals come back as inert records; unlisted ones are still refused, and BUILD is
// taken only by records the reader made, never by a plain dict that looks like one.
TEST(Pickle, readsListedGlobalsAsRecords)
{
    const std::vector<std::string> listed = {"copyreg._reconstructor", "builtins.object",
                                             "mod.Cls"};
    const Value v = pickleLoadsRecords(
        "ccopy_reg\n_reconstructor\n(cmod\nCls\nc__builtin__\nobject\nNtR(dVk\nI1\nsb.", listed);
    ASSERT_TRUE(v.isDict());
    EXPECT_EQ(v.dict().at("__global__").text(), "copyreg._reconstructor");
    const ValueList &args = v.dict().at("args").items();
    EXPECT_EQ(args[0].dict().at("__global__").text(), "mod.Cls");
    EXPECT_TRUE(args[2].isNone());
    EXPECT_EQ(v.dict().at("state").dict().at("k"), Value(1));

    EXPECT_THROW(pickleLoadsRecords("cos\nsystem\n(S'x'\ntR.", listed), UnpicklingError);
    EXPECT_THROW(pickleLoads("cmod\nCls\n(tR."), UnpicklingError);
    EXPECT_THROW(pickleLoadsRecords("(dV__global__\nVmod.Cls\ns(dVk\nI1\nsb.", listed),
                 UnpicklingError);

    // A listed global kept as a value (a function in an object's state) is its record too.
    const Value held = pickleLoadsRecords("(dVf\ncmod\nCls\ns.", listed);
    EXPECT_EQ(held.dict().at("f").dict().at("__global__").text(), "mod.Cls");
    EXPECT_THROW(pickleLoadsRecords("(dVf\ncmod\nOther\ns.", listed), UnpicklingError);
}

// Object columns as pandas stores them (frames cut inside batches of cells, memo references
// among the cells and after the array) read to what CPython reads, and back through our writer.
TEST(Pickle, readsObjectColumnsAsPandasStoresThem)
{
    const nlohmann::json j =
        test::loadJson(test::readFile(test::dataPath("value/pickle/columns/expected.json")));
    ASSERT_GE(j["cases"].size(), 4u);
    for (const auto &c : j["cases"]) {
        const Value want = test::fromTagged(c["value"]);
        for (const auto &file : c["files"]) {
            try {
                const Value got = pickleLoads(fixture("columns/" + file.get<std::string>()));
                EXPECT_EQ(got, want) << file;
                for (int protocol : {2, 5})
                    EXPECT_EQ(pickleLoads(pickleDumps(got, protocol)), want) << file << protocol;
            } catch (const std::exception &e) {
                ADD_FAILURE() << file << ": " << e.what();
            }
        }
    }
}

// Cells between MARK and APPENDS, which are read in one go, come out as the same cells
// appended one by one do, and a bad one is refused in the same words.
TEST(Pickle, cellsOfOneBatchReadAsOneByOne)
{
    using namespace std::string_literals;
    const auto text = [](const std::string &s) { return "\x8c"s + char(s.size()) + s; };
    const std::string memoize = "\x94", nan = "G\x7f\xf8\0\0\0\0\0\0"s;
    // A text of 4 KiB, then copies of it the pickle's size does not allow.
    std::vector<std::string> copies(8001, "h\x01");
    copies[0] = "X\x00\x10\x00\x00"s + std::string(4096, 'x') + memoize;
    const struct {
        const char *what;
        std::vector<std::string> cells;
        const char *error; // null when read
    } cases[] = {
        {"texts, nones, floats, a frame between",
         {text("event 1") + memoize, "N", nan, "G?\xf8\0\0\0\0\0\0"s,
          "\x95\0\0\0\0\0\0\0\0"s + text("b") + memoize,
          "X\x05\0\0\0\xc3\xa9\xe4\xb8\xad"s + "q\x03", "X\x2c\x01\0\0"s + std::string(300, 'y'),
          text("") + memoize},
         nullptr},
        {"references to cells",
         {text("a") + memoize, "h\x01", text("b") + memoize, "h\x02", "h\x01"},
         nullptr},
        {"memo puts out of line",
         {text("a") + "q\x05", text("b") + memoize + memoize, "h\x02", "N" + memoize, "h\x03"},
         nullptr},
        {"a reference to the list", {text("a"), "h\x00"s}, "contains itself"},
        {"a reference to nothing", {text("a"), "h\x09"}, "Memo value not found at index"},
        {"invalid text", {text("ok"), "\x8c\x02\xff\xfe"s}, "text is not valid UTF"},
        {"a cut text", {text("ok"), "\x8c\x10" + "ab"s}, "pickle data was truncated"},
        {"copies past the limit", copies, "refers to its shared parts"},
    };
    for (const auto &c : cases) {
        std::string batch = "\x80\x04]\x94(", single = "\x80\x04]\x94";
        for (const std::string &cell : c.cells) {
            batch += cell;
            single += cell + "a";
        }
        batch += "e.";
        single += ".";
        const auto read = [](const std::string &data) -> std::string {
            try {
                return pickleLoads(data).repr();
            } catch (const UnpicklingError &e) {
                // The words, not the sizes and places, which differ between the two forms.
                std::string why;
                for (const char ch : std::string_view(e.what()))
                    if (!std::isdigit(static_cast<unsigned char>(ch)) || why.empty() ||
                        why.back() != '#')
                        why += std::isdigit(static_cast<unsigned char>(ch)) ? '#' : ch;
                return "refused: " + why;
            }
        };
        const std::string one = read(single);
        EXPECT_EQ(read(batch), one) << c.what;
        if (c.error) {
            EXPECT_EQ(one.rfind("refused: ", 0), 0u) << c.what;
            EXPECT_NE(one.find(c.error), std::string::npos) << c.what << ": " << one;
        }
    }
}

// An object array's cells are checked wherever they went: a data list that holds itself is
// refused though its cells moved to the array, and a shape far past the cells sizes nothing
// by it.
TEST(Pickle, objectArrayCellsAreCheckedWhereverTheyGo)
{
    using namespace std::string_literals;
    const std::string one = pickleDumps(Value(NdArray{"object", {1}, {}, {Value("a")}}), 2);
    // ... ] BINPUT k, the cell (BINUNICODE 'a', BINPUT, APPEND), then the rest of the state.
    const size_t cell = one.find("X\x01\0\0\0a"s);
    ASSERT_NE(cell, std::string::npos);
    const std::string list = one.substr(cell - 1, 1), before = one.substr(0, cell),
                      after = one.substr(cell + 9);
    std::string far = pickleDumps(Value(NdArray{"object", {3}, {}, {"a", "b", "c"}}), 2);
    const size_t shape = far.find("(K\x01K\x03\x85"s);
    ASSERT_NE(shape, std::string::npos);
    far.replace(shape + 3, 2, "\x8a\x07\0\0\0\0\0\0\x04"s); // 2^50 elements
    const struct {
        const char *what;
        std::string data;
        const char *error;
    } cases[] = {
        {"the list in itself", before + "h" + list + "a" + after, "contains itself"},
        {"the list in its cell", before + "]q\xf0h"s + list + "aa" + after, "contains itself"},
        {"a shape past the cells", far,
         "object ndarray of 1125899906842624 elements got 3 objects"},
    };
    for (const auto &c : cases) {
        try {
            const Value v = pickleLoads(c.data);
            ADD_FAILURE() << c.what << ": read as " << v.repr();
        } catch (const UnpicklingError &e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}
