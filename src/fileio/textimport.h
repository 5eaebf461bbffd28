#pragma once

#include "lib/frame/frame.h"

#include <string>
#include <string_view>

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
};

// Reads delimited text as pandas.read_csv does with these options (the frame is transposed
// afterwards when asked). Throws std::invalid_argument naming the option that cannot be used
// (a separator of more than one character, a negative count) or the line that does not parse.
frame::Frame readDelimitedText(std::string_view text, const TextImportOptions &options);

// The file's first bytes look like text: no NUL byte and valid UTF-8 or Latin-1 printable
// content. Binary files are refused before the wizard shows them.
bool looksLikeText(std::string_view head);

} // namespace orvane::fileio
