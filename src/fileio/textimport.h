#pragma once

#include "lib/frame/frame.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvane::fileio {

// The import wizard's options as the user sets them on its page.
struct TextImportOptions {
    enum class Separator { Tab, Whitespace, Other };
    Separator separator = Separator::Other;
    std::string otherSeparator = ",";
    bool endOfLine = true; // rows end at line breaks, else at `otherRowSeparator`
    std::string otherRowSeparator = ";";
    int skipRows = 0;
    int skipFooter = 0;
    int header = 0;            // row of the column names after skipped rows; -1 none
    std::string comment = "#"; // empty for none
    bool transpose = false;
    // As read_csv(encoding=...): one of textEncodings(); the text must decode whole.
    std::string encoding = "utf-8";

    bool operator==(const TextImportOptions &) const = default;
};

// The encodings a text table is read in, by the names read_csv takes: "utf-8" first, then
// "gb18030", "gbk" and "latin-1".
const std::vector<std::string> &textEncodings();

// `bytes` in `encoding` as UTF-8. Throws std::invalid_argument naming the line and byte that
// do not decode, and for UTF-8 the encodings to choose instead (read_csv's UnicodeDecodeError).
std::string decodeText(std::string_view bytes, const std::string &encoding);

// The head of a file for showing: decoded from `encoding` (not UTF-8), a byte that does not
// decode as U+FFFD and a character cut by the end dropped.
std::string decodeHead(std::string_view head, const std::string &encoding);

// The encoding of textEncodings() that the head of a file decodes in, first match ("utf-8"
// for valid UTF-8; a character cut at the end of the head does not count against one).
std::string guessEncoding(std::string_view head);

// Reads delimited text as pandas.read_csv does with these options (the frame is transposed
// afterwards when asked). Throws std::invalid_argument naming the option that cannot be used
// (a separator of more than one character, a negative count) or the line that does not parse.
frame::Frame readDelimitedText(std::string_view text, const TextImportOptions &options);

// The file's first bytes look like text: no NUL byte and valid UTF-8 or Latin-1 printable
// content. Binary files are refused before the wizard shows them.
bool looksLikeText(std::string_view head);

} // namespace orvane::fileio
