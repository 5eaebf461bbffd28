/*
 * Derives successor names and spreadsheet-style column letters. nextname builds on
 * split_string_by_number and increments the number as text, so its length is not bound by an
 * integer type.
 */
#include "utils/func.h"

#include <QList>
#include <QString>

namespace orvane {

SplitName split_string_by_number(std::string_view string)
{
    const QString text = QString::fromUtf8(string.data(), qsizetype(string.size()));
    // Walk back over code points so that digits outside the BMP count as well.
    const auto ucs4 = text.toUcs4();
    // "$" of the regular-expression rule also matches before one final line feed.
    qsizetype end = ucs4.size();
    if (end > 0 && ucs4[end - 1] == U'\n')
        --end;
    qsizetype start = end;
    // The category test excludes characters such as superscript two, which have a digit value but
    // are not decimal digits.
    while (start > 0 && QChar::digitValue(ucs4[start - 1]) >= 0 &&
           QChar::category(ucs4[start - 1]) == QChar::Number_DecimalDigit)
        --start;
    if (start == end)
        return {std::string(string), std::nullopt};
    std::string digits;
    for (qsizetype i = start; i < end; ++i)
        digits.push_back(char('0' + QChar::digitValue(ucs4[i])));
    // "007" becomes "7", and a run of zeros alone becomes "0".
    const size_t nonZero = digits.find_first_not_of('0');
    digits = nonZero == std::string::npos ? "0" : digits.substr(nonZero);
    const QString stem =
        QString::fromUcs4(reinterpret_cast<const char32_t *>(ucs4.constData()), start);
    return {stem.toStdString(), digits};
}

// Zero padding is not kept: "a009" splits into "a" and "9" and gives "a10".
std::string nextname(std::string_view name)
{
    SplitName split = split_string_by_number(name);
    if (!split.number)
        return split.basename + "0";
    // Decimal increment on the text: the number has no upper bound.
    std::string digits = *split.number;
    int i = int(digits.size()) - 1;
    while (i >= 0 && digits[size_t(i)] == '9') {
        digits[size_t(i)] = '0';
        --i;
    }
    // Every digit was a nine: "99" has become "00" and now gets its leading 1.
    if (i < 0)
        digits.insert(digits.begin(), '1');
    else
        ++digits[size_t(i)];
    return split.basename + digits;
}

std::string columnLetter(int64_t pos)
{
    std::string out;
    int64_t n = pos + 1;
    while (n > 0) {
        // There is no zero digit, so one is taken off before each division. Position 26 starts as
        // n = 27: 26 gives 'A' and leaves 1, then 0 gives 'A', making "AA". A negative position
        // gives an empty text.
        --n;
        out.insert(out.begin(), char('A' + n % 26));
        n /= 26;
    }
    return out;
}

std::vector<std::string> iter_all_strings(int64_t num)
{
    std::vector<std::string> out;
    if (num <= 0)
        return out;
    out.reserve(size_t(num));
    for (int64_t i = 0; i < num; ++i)
        out.push_back(columnLetter(i));
    return out;
}

} // namespace orvane
