#include "fileio/textimport.h"

#include "lib/frame/csv.h"

#include <stdexcept>

namespace orvane::fileio {

namespace {

char singleChar(const std::string &text, const char *option, bool allowEmpty)
{
    if (text.empty() && allowEmpty)
        return 0;
    if (text.size() != 1)
        throw std::invalid_argument(std::string(option) + " must be one character, not \"" + text +
                                    "\"");
    return text[0];
}

} // namespace

frame::Frame readDelimitedText(std::string_view text, const TextImportOptions &o)
{
    frame::CsvReadOptions c;
    switch (o.separator) {
    case TextImportOptions::Separator::Tab:
        c.sep = '\t';
        break;
    case TextImportOptions::Separator::Whitespace:
        c.delimWhitespace = true;
        break;
    case TextImportOptions::Separator::Other:
        c.sep = singleChar(o.otherSeparator, "Column separator", false);
        break;
    }
    if (!o.endOfLine)
        c.lineTerminator = singleChar(o.otherRowSeparator, "Row separator", false);
    if (o.skipRows < 0)
        throw std::invalid_argument("skipRow must be 0 or more");
    if (o.skipFooter < 0)
        throw std::invalid_argument("skipFooter must be 0 or more");
    if (o.header < -1)
        throw std::invalid_argument("header must be a row number, or -1 for none");
    c.skipRows = o.skipRows;
    c.skipFooter = o.skipFooter;
    c.header = o.header;
    c.comment = singleChar(o.comment, "Comments", true);
    frame::Frame f = frame::readCsvText(text, c);
    return o.transpose ? f.transpose() : f;
}

bool looksLikeText(std::string_view head)
{
    size_t control = 0;
    for (unsigned char ch : head) {
        if (ch == 0)
            return false;
        if (ch < 32 && ch != '\t' && ch != '\n' && ch != '\r' && ch != '\f')
            ++control;
    }
    return control * 20 <= head.size();
}

} // namespace orvane::fileio
