#pragma once

// Regular expressions typed by users, with Python's re syntax and results: named groups
// (?P<name>...), (?P=name), lookbehind, inline flags, \A and \Z, Unicode \w \d \s, and
// Python's replacement templates (\1, \g<1>, \g<name>, \n, \\). Matching backtracks on the
// heap, so long cells cannot overflow the stack.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::frame {

// A bad pattern or template, or a match that gave up. pythonText() is the text of Python's
// re.error (or IndexError for an unknown group name in a template); what() prefixes "error: ".
class RegexError : public std::invalid_argument
{
public:
    explicit RegexError(const std::string &pythonText);
    const std::string &pythonText() const { return m_text; }

private:
    std::string m_text;
};

struct RegexMatch
{
    // Index 0 is the whole match. Spans count code points as Python does; an unmatched group
    // has span (-1, -1) and no text.
    std::vector<std::optional<std::string>> groups;
    std::vector<std::pair<long long, long long>> spans;
};

class PyRegex
{
public:
    // Throws RegexError with Python's message for a pattern Python refuses.
    explicit PyRegex(std::string_view pattern, bool ignoreCase = false);

    int groupCount() const;
    bool contains(std::string_view text) const;
    std::optional<RegexMatch> search(std::string_view text) const;
    std::optional<RegexMatch> fullmatch(std::string_view text) const;
    std::vector<RegexMatch> finditer(std::string_view text) const;
    // count 0 replaces every match; empty matches follow Python 3.7+.
    std::string sub(std::string_view repl, std::string_view text, int count = 0) const;
    // re.split: groups are kept, an unmatched one is nullopt; maxsplit 0 splits everywhere.
    std::vector<std::optional<std::string>> split(std::string_view text, int maxsplit = 0) const;

    // Checks a replacement template against this pattern's groups without matching.
    void checkTemplate(std::string_view repl) const;

    struct Impl;

private:
    std::shared_ptr<const Impl> d;
};

} // namespace orvane::frame
