// Row queries and column formulas over the column letters.
#include "support/testsupport.h"

#include "utils/orvbase/orvarray.h"

using namespace orvane;
using frame::Column;
using frame::DType;
using frame::Frame;

namespace {

// Formulas and queries address columns by letter, so A is the column named "a" and B the one named
// "b". One holds whole numbers and the other fractions, which lets the tests watch type changes.
OrvArray numbers()
{
    return OrvArray(Frame::fromColumns({{Value("a"), Column::int64({1, 2, 3, 4})},
                                        {Value("b"), Column::float64({0.5, 1.5, 2.5, 3.5})}}));
}

} // namespace

TEST(SheetEval, newTargetAppendsAColumnNamedAsWritten)
{
    OrvArray s = numbers();
    ASSERT_TRUE(s.dataeval("C=A+B").ok);
    EXPECT_EQ(s.names().back(), "C");
    EXPECT_EQ(s.dtypes().back(), "float64");
    EXPECT_EQ(s.xylabel().back(), "None");
    // The last row gives 4 + 3.5 = 7.5, at position 2 where the new column stands.
    EXPECT_EQ(s.data().iat(3, 2), Value(7.5));
    ASSERT_TRUE(s.dataeval("ratio=A/B").ok);
    EXPECT_EQ(s.names().back(), "ratio");
    // "ratio" is the name; the letter comes from the position, here D after A, B and C.
    EXPECT_EQ(s.columns().back(), "D");
}

TEST(SheetEval, existingTargetIsOverwrittenAndItsTypeRecorded)
{
    OrvArray s = numbers();
    s.setUnits("pA");
    ASSERT_TRUE(s.dataeval("A=A*2").ok);
    EXPECT_EQ(s.data().columnAt(0).values(), (ValueList{2, 4, 6, 8}));
    // Doubling whole numbers stays int64. The division below turns the same column into float64,
    // although 2, 4, 6, 8 halve to whole numbers.
    EXPECT_EQ(s.dtypes()[0], "int64");
    EXPECT_EQ(s.units()[0], "pA");
    ASSERT_TRUE(s.dataeval("A=A/2").ok);
    EXPECT_EQ(s.dtypes()[0], "float64");
    EXPECT_EQ(s.colcount(), 2u);
}

TEST(SheetEval, failedFormulaLeavesTheSheetUnchanged)
{
    // An existing target (A) must not be half-written either.
    for (const char *bad : {"A>1", "C=A+Q", "C=A+", "1=A", "A=A*2+Q", "A=A*2=B"}) {
        OrvArray s = numbers();
        EXPECT_FALSE(s.dataeval(bad).ok) << bad;
        EXPECT_EQ(s.colcount(), 2u) << bad;
        EXPECT_EQ(s.data().columnAt(0).values(), (ValueList{1, 2, 3, 4})) << bad;
        EXPECT_EQ(s.dtypes(), (std::vector<std::string>{"int64", "float64"})) << bad;
    }
}

TEST(SheetQuery, keepsMatchingRowsInANewSheet)
{
    OrvArray s = numbers();
    s.attrinfo().set("filename", "events.csv");
    const SheetResult r = s.rowquery("A > 1 and B < 3");
    ASSERT_TRUE(r.ok);
    // A = 2 and 3 pass with B = 1.5 and 2.5; the last row fails on B = 3.5. The result's index
    // restarts at 0 instead of keeping 1 and 2.
    EXPECT_EQ(r.sheet->rowcount(), 2u);
    EXPECT_EQ(r.sheet->dataindex(), (ValueList{0, 1}));
    EXPECT_EQ(r.sheet->names(), s.names());
    EXPECT_EQ(r.sheet->attrinfo().at("filename"), Value("events.csv"));
    EXPECT_EQ(r.sheet->sheetname(), "Sheet1");
    EXPECT_EQ(s.rowcount(), 4u);
    // No match is a successful query with zero rows, unlike the malformed ones below.
    const SheetResult none = s.rowquery("A > 10");
    ASSERT_TRUE(none.ok);
    EXPECT_EQ(none.sheet->rowcount(), 0u);
    EXPECT_EQ(none.sheet->colcount(), 2u);
    for (const char *bad : {"A >", "", "Q > 1"}) {
        const SheetResult failed = s.rowquery(bad);
        EXPECT_FALSE(failed.ok) << bad;
        EXPECT_FALSE(failed.message.empty()) << bad;
    }
    EXPECT_NE(s.rowquery("Q > 1").message.find("Q"), std::string::npos);
}
