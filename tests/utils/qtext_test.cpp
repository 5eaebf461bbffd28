// Shortening user text: by character, never through the middle of one.
#include "support/testsupport.h"

#include "utils/qtext.h"

using namespace orvane;

namespace {

const QString kSmile = QString::fromUcs4(U"\U0001F600");

} // namespace

TEST(LeftChars, keepsACharacterAboveTheBasicPlaneWhole)
{
    struct Case {
        QString text;
        qsizetype chars;
        QString want;
    };
    const Case cases[] = {
        {"abc", 2, "ab"},
        {"abc", 5, "abc"},
        {"abc", 0, ""},
        {"ab" + kSmile + "c", 3, "ab" + kSmile}, // the pair counts once, kept whole
        {"ab" + kSmile + "c", 2, "ab"},          // never half of it
        {kSmile + kSmile + kSmile, 2, kSmile + kSmile},
        {QString(QChar::highSurrogate(0x1F600)), 1, QString(QChar::highSurrogate(0x1F600))},
    };
    for (const Case &c : cases) {
        const QString got = leftChars(c.text, c.chars);
        EXPECT_EQ(got, c.want) << c.text.toStdString() << " / " << c.chars;
        EXPECT_FALSE(!got.isEmpty() && got.back().isHighSurrogate() && c.text.size() > got.size())
            << "split pair";
    }
    // A long tooltip cut at 2000 characters with the cut on a pair.
    const QString tip = QString(1999, 'x') + kSmile + "yz";
    EXPECT_EQ(leftChars(tip, 2000), QString(1999, 'x') + kSmile);
}

TEST(Utf8Head, endsBeforeASequenceTheCutWouldSplit)
{
    const QByteArray smile = kSmile.toUtf8(); // four bytes
    struct Case {
        QByteArray data;
        qsizetype bytes;
        QByteArray want;
    };
    const Case cases[] = {
        {"abcdef", 3, "abc"},
        {"abc", 10, "abc"},
        {"ab" + smile + "c", 2, "ab"},
        {"ab" + smile + "c", 3, "ab"},
        {"ab" + smile + "c", 5, "ab"},
        {"ab" + smile + "c", 6, "ab" + smile},
        {"a\xc3\xa9z", 2, "a"},                               // é across the cut
        {"\x80\x80\x80\x80\x80x", 5, "\x80\x80\x80\x80\x80"}, // not UTF-8: cut as asked
    };
    for (const Case &c : cases)
        EXPECT_EQ(utf8Head(c.data, c.bytes), c.want) << c.data.toStdString() << " / " << c.bytes;
}
