// Frames, series and their columns and labels are values: a shallow copy shares storage only
// until one side writes. Every mutator is run on each side of every kind of shallow copy; the
// other side must keep what it held, and the written side must hold the write.

#include "lib/frame/frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace orvane::frame {
namespace {

// Four rows of every common dtype under labels 10..40 named "k".
Frame sample()
{
    // The write table addresses these columns by position, so their order and values matter: 0 is
    // int64, 1 float64, 2 object, 3 boolean, 4 float32, 5 datetime64 and 6 category. The last
    // category code, -1, points at no category, which leaves a cell for a write to fill in.
    Frame f({Column::int64({1, 2, 3, 4}), Column::float64({0.5, 1.5, 2.5, 3.5}),
             Column::object({Value("a"), Value("b"), Value("c"), Value("d")}),
             Column::boolean({1, 0, 1, 0}), Column::float32({1, 2, 3, 4}),
             Column::datetime64({0, 1000, 2000, 3000}),
             Column::category({0, 1, 0, -1}, Column::object({Value("x"), Value("y")}))},
            Index::texts({"A", "B", "C", "D", "E", "F", "G"}),
            Index(std::vector<int64_t>{10, 20, 30, 40}, Value("k")));
    return f;
}

// Same labels (with their names), same column labels, same dtypes and cells.
::testing::AssertionResult sameFrame(const Frame &a, const Frame &b)
{
    // Labels are compared before cells, so a frame that lost or gained rows is reported by its
    // labels rather than by a column mismatch.
    if (!(a.index() == b.index()))
        return ::testing::AssertionFailure()
               << "row labels " << a.index().repr() << " against " << b.index().repr();
    if (!(a.columns() == b.columns()))
        return ::testing::AssertionFailure()
               << "column labels " << a.columns().repr() << " against " << b.columns().repr();
    for (size_t c = 0; c < a.columnCount(); ++c)
        if (!a.columnAt(c).equals(b.columnAt(c)))
            return ::testing::AssertionFailure()
                   << "column " << c << ": " << Value(a.columnAt(c).values()).repr() << " "
                   << a.columnAt(c).dtypeName() << " against "
                   << Value(b.columnAt(c).values()).repr() << " " << b.columnAt(c).dtypeName();
    return ::testing::AssertionSuccess();
}

// One mutation and the predicate that recognises it. The predicate is also run on the unwritten
// side, so it must be false for a plain sample() and must not read past that frame's four rows and
// seven columns.
struct Write {
    const char *name;
    std::function<void(Frame &)> write;
    // Holds on the written frame only.
    std::function<bool(const Frame &)> holds;
};

// Built once, on the first call, and then shared by reference. The entries keep no state: each one
// gets a newly made sample, so their order does not matter and a new mutator is covered by adding
// one entry.
const std::vector<Write> &writes()
{
    static const std::vector<Write> table = {
        // Frame's own mutators.
        {"setIat", [](Frame &f) { f.setIat(1, 0, Value(7)); },
         [](const Frame &f) { return f.iat(1, 0) == Value(7); }},
        {"setIat widening", [](Frame &f) { f.setIat(1, 0, Value(2.5)); },
         [](const Frame &f) { return f.columnAt(0).dtype() == DType::Float64; }},
        {"setIat text", [](Frame &f) { f.setIat(0, 1, Value("t")); },
         [](const Frame &f) { return f.iat(0, 1) == Value("t"); }},
        {"insertRows",
         [](Frame &f) {
             // Two rows go in before position 1, so label 11 lands at position 1 and the old label
             // 20 moves to 3. The new rows bring labels but no cells.
             f.insertRows(1, 2, Index(std::vector<int64_t>{11, 12}));
         },
         [](const Frame &f) {
             // Frame, column and label state are checked together, because the insertion changes
             // all three. Column 0 must turn from int64 into float64 to hold the missing cells.
             return f.rowCount() == 6 && f.columnAt(0).size() == 6 &&
                    f.index().at(1) == Value(11) && f.columnAt(0).dtype() == DType::Float64;
         }},
        {"eraseRows",
         [](Frame &f) {
             // Removing positions 0 and 2 leaves labels 20 and 40, so the object column starts
             // with "b" and the second label is 40.
             f.eraseRows(std::vector<size_t>{0, 2});
         },
         [](const Frame &f) {
             return f.rowCount() == 2 && f.columnAt(2).size() == 2 && f.iat(0, 2) == Value("b") &&
                    f.index().at(1) == Value(40);
         }},
        {"reorderRows",
         [](Frame &f) {
             // Reversal brings cell 4 and label 40 to the top together; a write that moved only
             // the cells or only the labels would fail the predicate.
             f.reorderRows(std::vector<int64_t>{3, 2, 1, 0});
         },
         [](const Frame &f) { return f.iat(0, 0) == Value(4) && f.index().at(0) == Value(40); }},
        {"setColumns",
         [](Frame &f) {
             f.setColumns(Index::texts({"a", "b", "c", "d", "e", "f", "g"}));
         },
         [](const Frame &f) { return f.columns().at(0) == Value("a"); }},
        {"setIndex",
         [](Frame &f) {
             // Replaces the labels and, with them, the name "k" that the sample's index carries.
             f.setIndex(Index(std::vector<int64_t>{1, 2, 3, 4}));
         },
         [](const Frame &f) { return f.index().at(0) == Value(1); }},
        {"resetIndex", [](Frame &f) { f.resetIndex(); },
         [](const Frame &f) { return f.index().isRange() && f.index().name().isNone(); }},
        {"setIndexName", [](Frame &f) { f.setIndexName(Value("row")); },
         [](const Frame &f) { return f.index().name() == Value("row"); }},
        {"setColumnAt",
         [](Frame &f) {
             f.setColumnAt(0, Column::int64({9, 9, 9, 9}));
         },
         [](const Frame &f) { return f.iat(3, 0) == Value(9); }},
        {"setColumn replacing",
         [](Frame &f) {
             // "B" already exists at position 1, so its column is replaced in place and the column
             // count stays at seven.
             f.setColumn(Value("B"), Column::int64({9, 9, 9, 9}));
         },
         [](const Frame &f) { return f.iat(3, 1) == Value(9); }},
        {"setColumn appending",
         [](Frame &f) {
             // "H" is not among the labels A to G, so the same call appends here and the count
             // goes from seven to eight.
             f.setColumn(Value("H"), Column::int64({9, 9, 9, 9}));
         },
         [](const Frame &f) { return f.columnCount() == 8; }},
        {"insert",
         [](Frame &f) {
             f.insert(0, Value("Z"), Column::int64({9, 9, 9, 9}));
         },
         [](const Frame &f) { return f.columns().at(0) == Value("Z"); }},
        {"drop", [](Frame &f) { f.drop({Value("A")}); },
         [](const Frame &f) { return f.columnCount() == 6; }},
        {"dropAt",
         [](Frame &f) {
             // Drops by position where the entry above drops by label: seven columns become five.
             f.dropAt(std::vector<size_t>{1, 2});
         },
         [](const Frame &f) { return f.columnCount() == 5; }},
        // Column mutators through the writable column.
        {"Column::set", [](Frame &f) { f.mutableColumnAt(2).set(3, Value("z")); },
         [](const Frame &f) { return f.iat(3, 2) == Value("z"); }},
        {"Column::f64", [](Frame &f) { f.mutableColumnAt(1).f64()[0] = 8.0; },
         [](const Frame &f) { return f.iat(0, 1) == Value(8.0); }},
        {"Column::f32", [](Frame &f) { f.mutableColumnAt(4).f32()[0] = 8.0f; },
         [](const Frame &f) { return f.columnAt(4).f32()[0] == 8.0f; }},
        {"Column::i64", [](Frame &f) { f.mutableColumnAt(0).i64()[0] = 8; },
         [](const Frame &f) { return f.iat(0, 0) == Value(8); }},
        {"Column::b8", [](Frame &f) { f.mutableColumnAt(3).b8()[1] = 1; },
         [](const Frame &f) { return f.iat(1, 3) == Value(true); }},
        {"Column::obj", [](Frame &f) { f.mutableColumnAt(2).obj()[0] = Value("q"); },
         [](const Frame &f) { return f.iat(0, 2) == Value("q"); }},
        {"Column::dt", [](Frame &f) { f.mutableColumnAt(5).dt()[0] = 5; },
         [](const Frame &f) { return f.columnAt(5).dt()[0] == 5; }},
        {"Column::codes", [](Frame &f) { f.mutableColumnAt(6).codes()[3] = 1; },
         [](const Frame &f) { return f.iat(3, 6) == Value("y"); }},
        {"Column::resize", [](Frame &f) { f.mutableColumnAt(0).resize(2); },
         [](const Frame &f) { return f.columnAt(0).size() == 2; }},
        {"Column::insertMissing", [](Frame &f) { f.mutableColumnAt(0).insertMissing(0, 1); },
         [](const Frame &f) { return f.columnAt(0).size() == 5 && f.columnAt(0).isMissing(0); }},
        {"Column::erase", [](Frame &f) { f.mutableColumnAt(2).erase(0, 1); },
         [](const Frame &f) { return f.columnAt(2).size() == 3; }},
        {"Column::releaseDoubles", [](Frame &f) { (void)f.mutableColumnAt(1).releaseDoubles(); },
         [](const Frame &f) { return f.columnAt(1).empty(); }},
        {"Column::reorder",
         [](Frame &f) {
             Column::ReorderScratch scratch;
             // Swaps the first two cells of this column alone and leaves the row labels where they
             // are, so cell 2 comes to the top.
             f.mutableColumnAt(0).reorder(std::vector<int64_t>{1, 0, 2, 3}, scratch);
         },
         [](const Frame &f) { return f.iat(0, 0) == Value(2); }},
        {"Column assignment",
         [](Frame &f) {
             // Assigns a whole column through the reference. The other frame must keep its own
             // column, although both pointed at the same one before the reference was handed out.
             f.mutableColumnAt(0) = Column::int64({0, 0, 0, 0});
         },
         [](const Frame &f) { return f.iat(0, 0) == Value(0); }},
    };
    return table;
}

// One way to get a shallow copy from a frame; share takes the source as const, so making the copy
// cannot be what changes it.
struct Sharing {
    const char *name;
    std::function<Frame(const Frame &)> share;
};

const std::vector<Sharing> &sharings()
{
    static const std::vector<Sharing> table = {
        {"copy", [](const Frame &f) { return f; }},
        {"copy(false)", [](const Frame &f) { return f.copy(false); }},
        {"selectColumns",
         [](const Frame &f) {
             // Selecting all positions in order gives a frame of the same shape, so the
             // predicates, which look columns up by position, work on it unchanged.
             std::vector<size_t> all(f.columnCount());
             for (size_t i = 0; i < all.size(); ++i)
                 all[i] = i;
             return f.selectColumns(all);
         }},
    };
    return table;
}

// Runs the full product of sharings, writes and sides. A leak may show in one direction only, for
// instance when the source is written in place while the copy still points at its storage, hence
// both sides.
TEST(FrameValues, everyWriteLeavesEveryShallowCopyAsItWas)
{
    for (const Sharing &sharing : sharings())
        for (const Write &w : writes())
            for (bool writeTheCopy : {false, true}) {
                SCOPED_TRACE(std::string(w.name) + " on " +
                             (writeTheCopy ? "the " : "the source of ") + sharing.name);
                // Made anew for each combination, so no earlier write and no earlier share is left
                // over.
                Frame source = sample();
                Frame copy = sharing.share(source);
                // Bound by reference on purpose: a Frame by value here would be a third sharer,
                // and the write would land on it instead of on the pair under test.
                Frame &written = writeTheCopy ? copy : source;
                const Frame &other = writeTheCopy ? source : copy;
                // This must be a deep copy taken before the write. A shallow one could change
                // along with the other frame if a write leaked, and the comparison would then
                // pass.
                const Frame before = other.copy(true);
                w.write(written);
                EXPECT_TRUE(sameFrame(other, before));
                EXPECT_TRUE(w.holds(written));
                // Also guards the table itself: a predicate that is already true for the sample
                // would prove nothing about the write.
                EXPECT_FALSE(w.holds(other));
                // The copy still reads as a frame: its labels and columns agree in length.
                for (size_t c = 0; c < other.columnCount(); ++c)
                    EXPECT_EQ(other.columnAt(c).size(), other.rowCount());
            }
}

// A frame written again after a copy shares nothing it wrote: the copy of the copy is spared too.
TEST(FrameValues, aSecondCopyIsSparedByTheWriteAfterIt)
{
    Frame f = sample();
    const Frame first = f;
    // The first write separates f from first.
    f.setIat(0, 0, Value(5));
    // Now f is shared again, after it had storage of its own. Having separated once must not count
    // as still being the only holder.
    const Frame second = f;
    f.eraseRows(std::vector<size_t>{0});
    // The row holding 5 is gone, so this writes the row that began with 2, under label 20. second
    // must still have four rows and start with 5.
    f.setIat(0, 0, Value(6));
    EXPECT_EQ(first.iat(0, 0), Value(1));
    EXPECT_EQ(second.iat(0, 0), Value(5));
    EXPECT_EQ(second.rowCount(), 4u);
    EXPECT_EQ(f.iat(0, 0), Value(6));
}

// Only what a write touches is copied: the other columns stay shared, and a frame nobody
// shares is written in place.
TEST(FrameValues, aWriteCopiesOnlyWhatItWrites)
{
    Frame f = sample();
    // Kept as a plain address, so the test holds no owning pointer that might itself count as a
    // share.
    const Column *own = f.columnPtr(0).get();
    f.setIat(0, 0, Value(5));
    EXPECT_EQ(f.columnPtr(0).get(), own); // nobody shared it
    // From here on column 0 has two holders, so the next write has to move f to a new column.
    const Frame copy = f;
    f.setIat(0, 0, Value(6));
    EXPECT_NE(f.columnPtr(0), copy.columnPtr(0));
    for (size_t c = 1; c < f.columnCount(); ++c)
        EXPECT_EQ(f.columnPtr(c), copy.columnPtr(c)) << c;
    // A cell write leaves the row labels alone, so the index is still one object in both frames.
    EXPECT_EQ(f.indexPtr(), copy.indexPtr());
    // The reverse case: renaming the index separates the index only, and column 1 stays shared.
    f.setIndexName(Value("n"));
    EXPECT_NE(f.indexPtr(), copy.indexPtr());
    EXPECT_EQ(f.columnPtr(1), copy.columnPtr(1));
}

// Series taken from a frame share its storage the same way, in both directions; a Series
// copied from a Series too.
TEST(FrameValues, seriesShareForReadingOnly)
{
    Frame f = sample();
    Series s = f.column(Value("A"));
    // Taken by position, so this is column "B", with cells 0.5, 1.5, 2.5 and 3.5.
    const Series held = f.columnSeries(1);
    s.setIat(0, Value(2.5)); // widens the series' own column only
    EXPECT_EQ(s.dtype(), DType::Float64);
    EXPECT_EQ(f.columnAt(0).dtype(), DType::Int64);
    EXPECT_EQ(f.iat(0, 0), Value(1));
    // The frame is written while a series reads the same column; held must keep 0.5.
    f.setIat(0, 1, Value(9.0));
    EXPECT_EQ(held.iat(0), Value(0.5));
    Series t = held;
    // Three holders are in play, f, held and t, though f already left with its write above.
    // Writing through the raw span must separate t before the span is handed out, since later
    // stores cannot be noticed.
    t.mutableColumn().f64()[1] = -1.0;
    EXPECT_EQ(held.iat(1), Value(1.5));
    EXPECT_EQ(f.iat(1, 1), Value(1.5));
    const Series shallow = t.copy(false);
    // The same check for an explicit shallow copy: t changes row 2 and shallow keeps 2.5.
    t.setIat(2, Value(-2.0));
    EXPECT_EQ(shallow.iat(2), Value(2.5));
    // Erasing rows through a subset of the columns leaves the source's labels and cells alike.
    const Frame source = f;
    Frame subset = f.selectColumns(std::vector<size_t>{0});
    // The subset shares the row labels as well as column "A", so erasing has to separate both. If
    // only the cells were separated, the source would be left with three labels for four cells.
    subset.eraseRows(std::vector<size_t>{0});
    EXPECT_EQ(source.rowCount(), 4u);
    EXPECT_EQ(source.columnAt(0).size(), 4u);
    EXPECT_NO_THROW((void)source.sortValues({Value("A")}));
}

// Threads that each write their own copy of one shared frame leave it, and each other, alone.
TEST(FrameValues, copiesWrittenOnSeveralThreadsStayApart)
{
    const Frame shared = sample();
    // The eight copies start out on the same storage, so the threads' first writes compete to
    // separate from it.
    std::vector<Frame> copies(8, shared);
    std::vector<std::thread> threads;
    // t is captured by value because the loop goes on changing it while the threads run; each
    // thread then uses only its own element of copies.
    for (size_t t = 0; t < copies.size(); ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                // Each round shares and separates twice. mine shares with copies[t] until setIat,
                // and after the assignment copies[t] shares with mine until eraseRows. The
                // inserted row is erased again, so a round ends with four rows.
                Frame mine = copies[t];
                mine.setIat(0, 0, Value(int64_t(t)));
                mine.insertRows(0, 1, Index(std::vector<int64_t>{0}));
                copies[t] = mine;
                copies[t].eraseRows(std::vector<size_t>{0});
            }
        });
    for (auto &th : threads)
        th.join();
    // Compared with a newly built sample, because any copy of shared might have been damaged along
    // with it.
    EXPECT_TRUE(sameFrame(shared, sample()));
    // Inserting a missing row turned the int64 column into float64, and erasing that row does not
    // turn it back, so the expected value is a double.
    for (size_t t = 0; t < copies.size(); ++t)
        EXPECT_EQ(copies[t].iat(0, 0), Value(double(t))) << t;
}

} // namespace
} // namespace orvane::frame
