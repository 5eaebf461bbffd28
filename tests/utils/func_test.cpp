// Column letters and numbered names: the defaults every table, folder and axes is named by.
#include "support/testsupport.h"

#include "utils/func.h"
#include "utils/orvbase/orvarray/geneitem.h"

using namespace orvane;

// There is no zero digit, so AA follows Z. A count of zero or less gives an empty list.
TEST(IterAllStrings, givesExactlyNumLettersInBijectiveBase26)
{
    EXPECT_TRUE(iter_all_strings(0).empty());
    EXPECT_TRUE(iter_all_strings(-3).empty());
    EXPECT_EQ(iter_all_strings(3), (std::vector<std::string>{"A", "B", "C"}));
    // One to three letters give 26 + 676 + 17576 = 18278 names, so this is the first count that
    // needs a fourth letter.
    const auto letters = iter_all_strings(18279);
    ASSERT_EQ(letters.size(), 18279u);
    const std::pair<size_t, const char *> positions[] = {
        {1, "A"},   {26, "Z"},   {27, "AA"},   {28, "AB"},     {52, "AZ"},
        {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {18278, "ZZZ"}, {18279, "AAAA"}};
    for (const auto &[pos, letter] : positions)
        EXPECT_EQ(letters[pos - 1], letter) << "position " << pos;
}

// The counter belongs to the object: the folders go on with 4 although two sheets were named in
// between.
TEST(GeneItem, countsFromOneAndEachSequenceIsIndependent)
{
    GeneItem folders = geneItem();
    EXPECT_EQ(folders.next(), "Folder1");
    EXPECT_EQ(folders.next(), "Folder2");
    EXPECT_EQ(folders.next(), "Folder3");
    GeneItem sheets = geneItem("Sheet");
    EXPECT_EQ(sheets.next(), "Sheet1");
    EXPECT_EQ(sheets.next(), "Sheet2");
    EXPECT_EQ(folders.next(), "Folder4");
}

// Leading zeros belong to neither part, so x007 gives x and 7, while a run of zeros keeps a single
// 0. A text without final digits has no number at all, which differs from 0.
TEST(SplitStringByNumber, splitsTheLongestTrailingDigitRun)
{
    struct Case {
        const char *text;
        const char *basename;
        std::optional<std::string> number;
    };
    const Case cases[] = {
        {"a1b22", "a1b", "22"},  {"abc", "abc", std::nullopt}, {"123", "", "123"},
        {"x007", "x", "7"},      {"x000", "x", "0"},           {"", "", std::nullopt},
        {"t\xd9\xa3", "t", "3"}, // ARABIC-INDIC DIGIT THREE is a decimal digit too
        {"a1\n", "a", "1"},      // "$" matches before a final line feed
    };
    for (const auto &c : cases) {
        const SplitName s = split_string_by_number(c.text);
        EXPECT_EQ(s.basename, c.basename) << c.text;
        EXPECT_EQ(s.number, c.number) << c.text;
    }
}

TEST(Nextname, incrementsTheTrailingNumberOrAppendsZero)
{
    EXPECT_EQ(nextname(), "test0");
    // The padding is lost, so x007 becomes x8. The twenty nines exceed a 64-bit integer, so the
    // carry must work on numbers of any length.
    const std::pair<std::string, std::string> cases[] = {
        {"test0", "test1"},
        {"ax9", "ax10"},
        {"x007", "x8"},
        {"ver1.2", "ver1.3"},
        {"a1b", "a1b0"},
        {"", "0"},
        {"n" + std::string(20, '9'), "n1" + std::string(20, '0')},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(nextname(in), out) << in;
}
