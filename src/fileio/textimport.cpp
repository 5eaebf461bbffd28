/*
 * Turns raw bytes of a text table into UTF-8 and then into a frame, and makes the guesses shown
 * before that. readDelimitedText checks or decodes the whole text first, translates the options
 * into those of the CSV reader, then parses and perhaps transposes. decodeText and decodeHead
 * share one iconv wrapper, convert, and differ in how they take bytes that do not decode: the
 * first throws, the second puts a mark in their place. UTF-8 input never reaches iconv; it is only
 * validated.
 */
#include "fileio/textimport.h"

#include "lib/frame/csv.h"
#include "lib/value/utf8.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace orvane::fileio {

namespace {

// Length is counted in bytes, so a single character of two UTF-8 bytes, such as "é", is refused.
// With `allowEmpty` an empty option gives 0, which stands for "none".
char singleChar(const std::string &text, const char *option, bool allowEmpty)
{
    if (text.empty() && allowEmpty)
        return 0;
    if (text.size() != 1)
        throw std::invalid_argument(std::string(option) + " must be one character, not \"" + text +
                                    "\"");
    return text[0];
}

std::string byteAt(std::string_view text, size_t at)
{
    const size_t line = size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n'));
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", unsigned(static_cast<unsigned char>(text[at])));
    return std::string("byte ") + hex + " at offset " + std::to_string(at) + ", line " +
           std::to_string(line + 1);
}

const char *iconvName(const std::string &encoding)
{
    if (encoding == "gb18030")
        return "GB18030";
    if (encoding == "gbk")
        return "GBK";
    if (encoding == "latin-1")
        return "ISO-8859-1";
    // "utf-8" ends here as well, so callers must deal with UTF-8 before they call convert.
    throw std::invalid_argument("unknown encoding \"" + encoding + "\"; choose one of utf-8, " +
                                "gb18030, gbk, latin-1");
}

// Offset of the first byte that does not decode, or npos; `out` gets the UTF-8 text. A
// sequence cut by the end of `bytes` counts as undecodable only when `whole`.
size_t convert(std::string_view bytes, const std::string &encoding, bool whole, std::string *out)
{
    iconv_t cd = iconv_open("UTF-8", iconvName(encoding));
    if (cd == iconv_t(-1))
        throw std::runtime_error("the " + encoding + " decoder is not available");
    // Closes the descriptor on each way out, the early return for a bad byte included.
    std::unique_ptr<void, int (*)(iconv_t)> guard(cd, iconv_close);
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = bytes.size();
    // Four output bytes for each input byte leave room for any of these encodings in UTF-8, so a
    // failure below is about the input and not a full buffer.
    std::string buffer(4 * bytes.size() + 16, '\0');
    char *to = buffer.data();
    size_t toLeft = buffer.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &to, &toLeft) != size_t(-1))
            continue;
        // EINVAL is iconv's word for a sequence cut short by the end of the input. For a head that
        // is no error: what was converted so far is kept and the cut character is left out.
        if (errno == EINVAL && !whole)
            break;
        // iconv leaves `in` at the start of the sequence it could not convert, so the distance is
        // the offset of the bad byte. `out` stays untouched in this case.
        return size_t(in - bytes.data());
    }
    if (out) {
        buffer.resize(size_t(to - buffer.data()));
        *out = std::move(buffer);
    }
    return std::string_view::npos;
}

} // namespace

const std::vector<std::string> &textEncodings()
{
    static const std::vector<std::string> names{"utf-8", "gb18030", "gbk", "latin-1"};
    return names;
}

namespace {

void requireUtf8Text(std::string_view bytes)
{
    const size_t at = invalidUtf8At(bytes);
    if (at != std::string_view::npos)
        throw std::invalid_argument("the text is not UTF-8 (" + byteAt(bytes, at) +
                                    "); choose its encoding: gb18030, gbk or latin-1");
}

// A lead byte at `at` whose sequence only the end of `head` cuts.
bool cutByTheEnd(std::string_view head, size_t at)
{
    const auto c = static_cast<unsigned char>(head[at]);
    const size_t need = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    // A head ending in E4 BD shows a lead byte that needs 3 bytes with only 2 there, so it may be
    // cut; were all 3 there, the fault would lie in the bytes themselves.
    if (need == 0 || at + need <= head.size())
        return false;
    for (size_t i = at + 1; i < head.size(); ++i)
        if ((static_cast<unsigned char>(head[i]) & 0xC0) != 0x80)
            return false;
    return true;
}

} // namespace

std::string decodeText(std::string_view bytes, const std::string &encoding)
{
    if (encoding == "utf-8") {
        requireUtf8Text(bytes);
        return std::string(bytes);
    }
    std::string out;
    const size_t at = convert(bytes, encoding, true, &out);
    if (at != std::string_view::npos)
        throw std::invalid_argument("the text does not decode as " + encoding + " (" +
                                    byteAt(bytes, at) + ")");
    return out;
}

std::string decodeHead(std::string_view head, const std::string &encoding)
{
    std::string out;
    while (!head.empty()) {
        std::string part;
        const size_t at = convert(head, encoding, false, &part);
        if (at == std::string_view::npos)
            return out + part;
        // The failed call gave no text, so the good part before the bad byte is converted again by
        // itself. Then one byte is replaced and dropped, which shortens `head` on every pass and
        // so ends the loop.
        std::string before;
        convert(head.substr(0, at), encoding, false, &before);
        out += before + "\xEF\xBF\xBD";
        head.remove_prefix(at + 1);
    }
    return out;
}

std::string guessEncoding(std::string_view head)
{
    const size_t bad = invalidUtf8At(head);
    if (bad == std::string_view::npos || cutByTheEnd(head, bad))
        return "utf-8";
    // The order of textEncodings() decides between encodings that would all accept the head. No
    // text is needed here, hence the null `out`.
    for (const std::string &e : textEncodings())
        if (e != "utf-8" && convert(head, e, false, nullptr) == std::string_view::npos)
            return e;
    return "latin-1";
}

frame::Frame readDelimitedText(std::string_view text, const TextImportOptions &o)
{
    std::string decoded;
    if (o.encoding == "utf-8") {
        requireUtf8Text(text); // read as it stands, without a copy
    } else {
        decoded = decodeText(text, o.encoding);
        // `text` now views `decoded`, which is declared outside this block because it must live
        // until readCsvText has run.
        text = decoded;
    }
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
    // At most one byte in twenty may be a control character: of 100 bytes, 5 pass and 6 do not.
    // Bytes from 0x80 up are not counted, so text in any of the encodings can pass, and an empty
    // head passes too.
    return control * 20 <= head.size();
}

} // namespace orvane::fileio
