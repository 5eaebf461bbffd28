/*
 * Translates a Python regular expression into PCRE2 syntax, compiles it with Qt, and runs
 * searches, replacements and splits that answer in Python's terms. The PyRegex constructor decodes
 * the pattern to code points, lets Translator rewrite it, and keeps the compiled expressions and
 * the Translation in one Impl that the matching methods read. The translation keeps a map from its
 * output back to pattern positions, so an error found by PCRE is reported where Python would count
 * it. Matching works on UTF-16 QStrings, and spans are converted to code point offsets before they
 * leave. Bad patterns, bad templates and abandoned matches surface as RegexError.
 */
#include "lib/frame/pyregex.h"

#include <QRegularExpression>
#include <QString>

#include <map>

namespace orvane::frame {

// what() carries the "error: " prefix, while m_text keeps the bare message.
RegexError::RegexError(const std::string &pythonText)
    : std::invalid_argument("error: " + pythonText), m_text(pythonText)
{
}

namespace {

std::string at(const std::string &msg, size_t pos)
{
    return msg + " at position " + std::to_string(pos);
}

std::string utf8(std::u32string_view s)
{
    return QString::fromUcs4(s.data(), qsizetype(s.size())).toStdString();
}

bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool isOct(char32_t c) { return c >= '0' && c <= '7'; }
bool isHex(char32_t c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Rewrites a Python pattern into PCRE2 syntax, raising Python's errors for what Python
// refuses. PCRE2 already spells named groups as Python does; the rewrites are the escapes
// whose meaning differs (\Z, \v, \b in a set, \u, \U, octal) and bracket literals.
struct Translation
{
    // Built only through the put functions, which keep it in step with source.
    QString pcre;
    // Always as long as pcre: a character beyond the BMP fills two units and so has two equal
    // entries, and every unit of a rewritten escape points at its backslash.
    std::vector<size_t> source; // pattern position of each UTF-16 unit of pcre
    // In rising order, since the scan appends them left to right; Impl::check relies on that.
    // "a{2,3}" records (1, 5). A lazy or possessive suffix is recorded as an entry of its own.
    std::vector<std::pair<size_t, size_t>> quantifiers; // first and last position
    // Capturing groups opened so far, numbered by their opening parenthesis; after the run, the
    // total.
    int groups = 0;
    std::map<std::string, int> names;
    bool verbose = false;
};

// A single left-to-right scan with one cursor, i. Each handler must move i past what it consumed,
// or run() would loop forever. An object serves for one run, as the result is moved out of it.
class Translator
{
public:
    explicit Translator(std::u32string p) : p(std::move(p)) {}

    Translation run()
    {
        while (i < p.size()) {
            char32_t c = p[i];
            // Comes first because blanks, '#', parentheses and quantifier characters are plain
            // members inside a set, even in verbose mode.
            if (inSet) {
                set(c);
                continue;
            }
            // Blanks are copied, not dropped: the (?x) written by flags() makes PCRE ignore them
            // too, and source stays aligned.
            if (out.verbose && (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' ||
                                c == '\v')) {
                put(c, i++);
                continue;
            }
            if (out.verbose && c == '#') {
                // Copied without interpretation, so a parenthesis or '*' in a comment neither
                // touches the stack nor counts as a quantifier. The newline is left for the next
                // turn of the loop.
                while (i < p.size() && p[i] != '\n')
                    put(p[i], i), ++i;
                continue;
            }
            if (c == '\\')
                escape(false);
            else if (c == '[')
                openSet();
            else if (c == '(')
                open();
            else if (c == ')') {
                if (stack.empty())
                    throw RegexError(at("unbalanced parenthesis", i));
                // A group can be referred to only from here on. Entries with 0 are groups that
                // capture nothing and have no number to record.
                if (stack.back().second > 0)
                    closed.push_back(stack.back().second);
                stack.pop_back();
                put(c, i++);
            } else if (c == '*' || c == '+' || c == '?') {
                out.quantifiers.emplace_back(i, i);
                put(c, i++);
            } else if (c == '{') {
                brace();
            } else if (c == '^' && multiline) {
                // Python's multiline ^ also matches after a newline that ends the text.
                put("(?:^|(?<=\\n)\\z)", i++);
            } else {
                put(c, i++);
            }
        }
        // An open set swallows every later parenthesis, so it is reported ahead of the groups
        // around it: "([a" fails for the set at position 1.
        if (inSet)
            throw RegexError(at("unterminated character set", setStart));
        // The innermost open parenthesis is the one named: "((a" reports position 1.
        if (!stack.empty())
            throw RegexError(at("missing ), unterminated subpattern", stack.back().first));
        return std::move(out);
    }

private:
    void put(char32_t c, size_t from)
    {
        QString s = QString::fromUcs4(&c, 1);
        out.pcre += s;
        // One entry per UTF-16 unit: U+1F600 adds two, an ASCII character one.
        out.source.insert(out.source.end(), size_t(s.size()), from);
    }
    // For ASCII text only, as each char becomes a code point by itself. All units get the same
    // origin.
    void put(const char *s, size_t from)
    {
        for (; *s; ++s)
            put(char32_t(*s), from);
    }
    // The numeric form stays a literal both in and out of sets: "\x2a" becomes \x{2a}, which
    // matches a star, where a bare '*' would be a quantifier.
    void putCode(char32_t code, size_t from)
    {
        char buf[24];
        snprintf(buf, sizeof buf, "\\x{%x}", unsigned(code));
        put(buf, from);
    }

    // Lookahead that is simply false past the end, so callers need no bounds check of their own.
    bool has(size_t k, char32_t c) const { return k < p.size() && p[k] == c; }

    // Fixed-length hex escapes: \xhh, \uhhhh, \Uhhhhhhhh.
    void hexEscape(size_t start, int digits)
    {
        size_t k = start + 2;
        while (k < p.size() && k < start + 2 + size_t(digits) && isHex(p[k]))
            ++k;
        // Exactly the given number of digits is required: "\x4" is refused, and in "\x414" the
        // last 4 is left as a literal.
        if (k - start - 2 < size_t(digits))
            throw RegexError(at("incomplete escape " + utf8(p.substr(start, k - start)), start));
        char32_t code = char32_t(std::stoul(utf8(p.substr(start + 2, digits)), nullptr, 16));
        // Eight digits can exceed the Unicode range, as \U00110000 does.
        if (code > 0x10FFFF)
            throw RegexError(at("bad escape " + utf8(p.substr(start, k - start)), start));
        putCode(code, start);
        i = k;
    }

    // Expects p[i] to be the backslash. Sets and plain text share this code because most escapes
    // agree; inClass picks the rules where they differ.
    void escape(bool inClass)
    {
        const size_t start = i;
        if (i + 1 >= p.size())
            throw RegexError(at("bad escape (end of pattern)", start));
        const char32_t c = p[i + 1];
        // Appended rather than "\\" + text: g++ 12 warns falsely about that form (-Wrestrict).
        std::string esc = "\\";
        esc += utf8(std::u32string(1, c));
        // From here i is just past the two-character escape. Branches that take more digits move
        // it further; the others leave it.
        i += 2;
        if (c == 'x')
            return hexEscape(start, 2);
        if (c == 'u')
            return hexEscape(start, 4);
        if (c == 'U')
            return hexEscape(start, 8);
        if (c == 'N')
            throw RegexError(at("named Unicode escapes are not supported", start));
        // PCRE reads \v as any vertical whitespace, Python as U+000B alone.
        if (c == 'v')
            return put("\\x{b}", start);
        if (c == 'b' && inClass)
            return put("\\x{8}", start);
        if (!inClass &&
            (c == '0' || (isOct(c) && i + 1 < p.size() && isOct(p[i]) && isOct(p[i + 1])))) {
            // Octal: \0 takes up to two more digits, \ddd needs three; else a group number.
            size_t k = i;
            // The limit start + 4 allows three digits in all: "\012" gives 10 and is written
            // \x{a}, "\101" gives 65. In "\08" the scan stops at the 8, which stays a literal.
            while (k < p.size() && k < start + 4 && isOct(p[k]))
                ++k;
            std::string digits = utf8(p.substr(start + 1, k - start - 1));
            unsigned v = unsigned(std::stoul(digits, nullptr, 8));
            // Three octal digits reach 511, but Python stops at 255: "\400" is 256 and is refused.
            if (v > 0377)
                throw RegexError(
                    at("octal escape value \\" + digits + " outside of range 0-0o377", start));
            i = k;
            return putCode(v, start);
        }
        if (isDigit(c)) {
            if (inClass) {
                // There are no group references in a set, so one to three octal digits are a
                // character: "[\1]" holds U+0001, while "[\8]" is an error.
                if (isOct(c)) {
                    size_t k = i;
                    while (k < p.size() && k < start + 4 && isOct(p[k]))
                        ++k;
                    unsigned v =
                        unsigned(std::stoul(utf8(p.substr(start + 1, k - start - 1)), nullptr, 8));
                    i = k;
                    return putCode(v, start);
                }
                throw RegexError(at("bad escape " + esc, start));
            }
            // A reference has at most two digits: "\189" is group 18 followed by a literal 9,
            // since three octal digits were already handled above.
            size_t k = i;
            if (k < p.size() && isDigit(p[k]))
                ++k;
            int g = std::stoi(utf8(p.substr(start + 1, k - start - 1)));
            // The group must have closed before this point. "(a\1)" refers to an open group, and
            // "\1(a)" to one that does not exist yet; the latter is reported at the digit, not the
            // backslash.
            if (g > out.groups || std::find(closed.begin(), closed.end(), g) == closed.end()) {
                if (g <= out.groups)
                    throw RegexError(at("cannot refer to an open group", start));
                throw RegexError(at("invalid group reference " + std::to_string(g), start + 1));
            }
            i = k;
            // The braces end the number explicitly, so a digit that follows cannot join it: "\119"
            // becomes \g{11}9.
            put(("\\g{" + std::to_string(g) + "}").c_str(), start);
            return;
        }
        if (isAsciiLetter(c)) {
            // Letters outside these lists are refused rather than passed on, because PCRE gives
            // some of them meanings of its own, such as \K and \R. Assertions like \A and \B are
            // missing from the inner list, as a set holds characters only.
            static const std::u32string outside = U"AbBdDsSwWZafnrt";
            static const std::u32string inside = U"dDsSwWafnrt";
            const std::u32string &ok = inClass ? inside : outside;
            if (ok.find(c) == std::u32string::npos)
                throw RegexError(at("bad escape " + esc, start));
            // PCRE's \Z also matches before a final newline; Python's matches only at the very
            // end, which PCRE spells \z.
            if (c == 'Z')
                return put("\\z", start);
            // Python's Unicode \s also takes the separators U+001C..U+001F.
            if (c == 's')
                return put(inClass ? "\\s\\x{1c}-\\x{1f}" : "[\\s\\x{1c}-\\x{1f}]", start);
            if (c == 'S' && !inClass)
                return put("[^\\s\\x{1c}-\\x{1f}]", start);
            put('\\', start);
            return put(c, start);
        }
        // A backslash before ASCII punctuation means the literal character in PCRE too, so the
        // pair is copied.
        if (c < 0x80) {
            put('\\', start);
            return put(c, start);
        }
        putCode(c, start);
    }

    // {m}, {m,}, {m,n} and {,n} repeat; any other brace is a literal, as in Python.
    void brace()
    {
        size_t k = i + 1, a = k;
        while (k < p.size() && isDigit(p[k]))
            ++k;
        bool lower = k > a, comma = has(k, ',');
        if (comma)
            ++k;
        size_t b = k;
        while (k < p.size() && isDigit(p[k]))
            ++k;
        // "{,}" has neither number and is a literal, as is "{x}". Only the brace itself is
        // consumed then; what follows is scanned as ordinary pattern text.
        if (!has(k, '}') || (!lower && !comma) || (!lower && k == b)) {
            put("\\{", i++);
            return;
        }
        out.quantifiers.emplace_back(i, k);
        put('{', i);
        // "{,5}" is written {0,5}. The added 0 is charged to the brace's position to keep source
        // aligned.
        if (!lower)
            put('0', i);
        for (++i; i <= k; ++i)
            put(p[i], i);
    }

    // The leading '^' and ']' are handled here because set() would take the ']' as the end: "[]a]"
    // becomes [\]a].
    void openSet()
    {
        setStart = i;
        inSet = true;
        put('[', i++);
        if (has(i, '^'))
            put('^', i++);
        // A leading ']' is a member in Python.
        if (has(i, ']'))
            put("\\]", i++);
    }

    void set(char32_t c)
    {
        if (c == ']') {
            inSet = false;
            put(c, i++);
        } else if (c == '\\') {
            escape(true);
        } else if (c == '[') {
            // PCRE would read [:alpha:] as a POSIX class; Python reads characters.
            put("\\[", i++);
        } else {
            put(c, i++);
        }
    }

    void open()
    {
        const size_t start = i;
        if (!has(i + 1, '?')) {
            // The number is assigned on opening, so outer groups come before the ones they
            // contain.
            stack.emplace_back(start, ++out.groups);
            put('(', i++);
            return;
        }
        // First character after "(?"; for named forms the name itself starts at k + 2.
        const size_t k = i + 2;
        if (has(k, 'P') && has(k + 1, '<')) {
            size_t close = p.find(U'>', k + 2);
            if (close == std::u32string::npos)
                throw RegexError(at("missing >, unterminated name", k + 2));
            std::string name = utf8(p.substr(k + 2, close - k - 2));
            if (name.empty())
                throw RegexError(at("missing group name", k + 2));
            if (!validName(p.substr(k + 2, close - k - 2)))
                throw RegexError(at("bad character in group name '" + name + "'", k + 2));
            // Checked before the counter moves, hence the + 1 for the number the new group would
            // have had.
            if (out.names.count(name))
                throw RegexError(at("redefinition of group name '" + name + "' as group " +
                                        std::to_string(out.groups + 1) + "; was group " +
                                        std::to_string(out.names[name]),
                                    k + 2));
            stack.emplace_back(start, ++out.groups);
            out.names[name] = out.groups;
            for (; i <= close; ++i)
                put(p[i], i);
            return;
        }
        if (has(k, 'P') && has(k + 1, '=')) {
            size_t close = p.find(U')', k + 2);
            if (close == std::u32string::npos)
                throw RegexError(at("missing ), unterminated name", k + 2));
            std::string name = utf8(p.substr(k + 2, close - k - 2));
            if (name.empty())
                throw RegexError(at("missing group name", k + 2));
            auto it = out.names.find(name);
            if (it == out.names.end())
                throw RegexError(at("unknown group name '" + name + "'", k + 2));
            // The name is registered when its group opens, so a reference from inside the group is
            // found in names and has to be caught here.
            if (std::find(closed.begin(), closed.end(), it->second) == closed.end())
                throw RegexError(at("cannot refer to an open group", k + 2));
            // The closing parenthesis is copied as well, so this form never enters the stack.
            for (; i <= close; ++i)
                put(p[i], i);
            return;
        }
        // PCRE would accept (?<name>...) as a named group, but Python knows only the P form.
        // Lookbehinds pass on to the general case below.
        if (has(k, '<') && !has(k + 1, '=') && !has(k + 1, '!')) {
            std::string ext = k + 1 < p.size() ? utf8(p.substr(k + 1, 1)) : std::string();
            throw RegexError(at("unknown extension ?<" + ext, start + 1));
        }
        if (has(k, '#')) {
            size_t close = p.find(U')', k);
            if (close == std::u32string::npos)
                throw RegexError(at("missing ), unterminated comment", start));
            // The comment leaves nothing in the output; later characters still carry their true
            // positions.
            i = close + 1;
            return;
        }
        if (k < p.size() && (isAsciiLetter(p[k]) || p[k] == '-'))
            return flags(start);
        if (has(k, '(')) {
            // (?(group)yes|no): the condition names a group, it opens none.
            size_t close = p.find(U')', k);
            if (close == std::u32string::npos)
                throw RegexError(at("missing ), unterminated name", k + 1));
            // Pushed for the conditional as a whole. The parenthesis that ends the condition is
            // copied below, so it does not pop this entry.
            stack.emplace_back(start, 0);
            for (; i <= close; ++i)
                put(p[i], i);
            return;
        }
        // Lookarounds, (?:...) and the like. The '?' is written here because the main loop would
        // record it as a quantifier; the characters after it are scanned normally.
        stack.emplace_back(start, 0);
        put('(', i++);
        put('?', i++);
    }

    static bool validName(std::u32string_view n)
    {
        QString q = QString::fromUcs4(n.data(), qsizetype(n.size()));
        if (q.isEmpty() || q[0].isDigit())
            return false;
        // Tested per UTF-16 unit, so letters beyond the BMP arrive as surrogate halves and are let
        // through as such.
        for (QChar ch : q)
            if (!(ch.isLetterOrNumber() || ch == '_' || ch.isSurrogate() || ch.isMark()))
                return false;
        return true;
    }

    // (?aiLmsux), (?imsx-imsx:...). Global flags must lead the pattern, as in Python 3.11.
    void flags(size_t start)
    {
        size_t k = start + 2;
        std::string on, off;
        while (k < p.size() && isAsciiLetter(p[k]))
            on += char(p[k++]);
        if (has(k, '-')) {
            ++k;
            while (k < p.size() && isAsciiLetter(p[k]))
                off += char(p[k++]);
        }
        for (char f : on + off)
            if (std::string("aiLmsux").find(f) == std::string::npos)
                throw RegexError(at("unknown flag", start + 2));
        if (on.find('L') != std::string::npos)
            throw RegexError(
                at("bad inline flags: cannot use 'L' flag with a str pattern", k));
        if (on.find('a') != std::string::npos)
            throw RegexError(at("the ASCII-only flag is not supported", start + 2));
        // 'u' is already the default for Python str patterns and is not a PCRE flag.
        on.erase(std::remove(on.begin(), on.end(), 'u'), on.end());
        if (has(k, ')')) {
            if (!off.empty())
                throw RegexError(at("missing :", k));
            // flagsEnd starts at 0 and moves to the end of each accepted flag group, so several
            // may stand in a row: in "(?i)(?m)a" the second starts at 4, where the first ended.
            if (start != flagsEnd || !stack.empty())
                throw RegexError(at("global flags not at the start of the expression", start));
            // The scan itself depends on these two flags: verbose changes how blanks and '#' are
            // read, multiline how '^' is written.
            if (on.find('x') != std::string::npos)
                out.verbose = true;
            if (on.find('m') != std::string::npos)
                multiline = true;
            i = k + 1;
            flagsEnd = i;
            // "(?u)" leaves no letters and writes nothing.
            if (!on.empty())
                put(("(?" + on + ")").c_str(), start);
            return;
        }
        if (!has(k, ':'))
            throw RegexError(at(k < p.size() ? "unknown flag" : "missing -, : or )", k));
        stack.emplace_back(start, 0);
        put(("(?" + on + (off.empty() ? "" : "-" + off) + ":").c_str(), start);
        i = k + 1;
    }

    std::u32string p;
    size_t i = 0;
    Translation out;
    std::vector<std::pair<size_t, int>> stack; // open parenthesis position, group or 0
    // Numbers of the capturing groups already closed, in closing order; the test for a legal back
    // reference.
    std::vector<int> closed;
    bool inSet = false;
    size_t setStart = 0;
    size_t flagsEnd = 0;
    bool multiline = false;
};

// Decoding first makes every index a count of code points, which is how Python counts positions.
std::u32string ucs4(std::string_view s)
{
    QList<uint> u = QString::fromUtf8(s.data(), qsizetype(s.size())).toUcs4();
    return std::u32string(u.begin(), u.end());
}

// A template is literal text and group numbers.
struct TemplateItem
{
    QString text;
    // -1 marks literal text; from 0 up it is a group to insert, 0 being the whole match, and text
    // is empty.
    int group = -1;
};

// Turns a UTF-16 offset into a code point index by counting units that are not low surrogates:
// after one emoji, offset 2 is index 1. The cache lets rising offsets continue from the last one;
// a smaller offset restarts from 0. A negative offset, from a group that took no part, stays -1.
long long codePoint(const QString &s, qsizetype off, qsizetype &cacheOff, long long &cacheCp)
{
    if (off < 0)
        return -1;
    if (off < cacheOff)
        cacheOff = 0, cacheCp = 0;
    for (; cacheOff < off; ++cacheOff)
        if (!s[cacheOff].isLowSurrogate())
            ++cacheCp;
    return cacheCp;
}

} // namespace

struct PyRegex::Impl
{
    // full is the same pattern wrapped in \A(?:...)\z. Without the inner group, "a|b" would anchor
    // only one end of each branch.
    QRegularExpression rx, full;
    Translation tr;

    void check(const QRegularExpression &r) const
    {
        if (r.isValid())
            return;
        const QString msg = r.errorString();
        qsizetype off = r.patternErrorOffset();
        // An offset at or past the end of the translation maps to just after the last source
        // character, or to 0 for an empty one.
        size_t pos = off >= 0 && size_t(off) < tr.source.size() ? tr.source[size_t(off)]
                     : tr.source.empty()                        ? 0
                                                                : tr.source.back() + 1;
        if (msg.contains("lookbehind"))
            throw RegexError("look-behind requires fixed-width pattern");
        // PCRE points into or past the quantifier, Python at its start.
        const std::pair<size_t, size_t> *q = nullptr;
        // Keeps the last quantifier that starts at or before the error, which works because the
        // list is in order.
        for (const auto &r : tr.quantifiers)
            if (r.first <= pos)
                q = &r;
        if (q && msg.contains("quantifier does not follow a repeatable item")) {
            // Another quantifier ending right before this one makes the difference: "a**" has (1,
            // 1) and (2, 2), so it is a multiple repeat at 2, while "*a" has nothing to repeat at
            // 0.
            bool doubled = std::any_of(tr.quantifiers.begin(), tr.quantifiers.end(),
                                       [&](const auto &r) { return r.second + 1 == q->first; });
            throw RegexError(at(doubled ? "multiple repeat" : "nothing to repeat", q->first));
        }
        // The position is that of the first number: 2 for "a{3,2}".
        if (q && msg.contains("numbers out of order in {} quantifier"))
            throw RegexError(at("min repeat greater than max repeat", q->first + 1));
        throw RegexError(at(msg.toStdString(), pos));
    }

    // Splits a replacement into literals and group numbers: "a\1b" gives "a", group 1, "b". Needs
    // tr complete, since references are checked against its groups and names.
    std::vector<TemplateItem> parseTemplate(std::string_view repl) const
    {
        const std::u32string t = ucs4(repl);
        std::vector<TemplateItem> items;
        std::u32string lit;
        auto flush = [&] {
            if (!lit.empty())
                items.push_back({QString::fromUcs4(lit.data(), qsizetype(lit.size())), -1});
            lit.clear();
        };
        auto addGroup = [&](int g, size_t pos) {
            if (g > tr.groups)
                throw RegexError(at("invalid group reference " + std::to_string(g), pos));
            // Pending literal text must go in ahead of the group to keep the order of the
            // template.
            flush();
            items.push_back({QString(), g});
        };
        for (size_t i = 0; i < t.size();) {
            char32_t c = t[i];
            if (c != '\\') {
                lit += c;
                ++i;
                continue;
            }
            if (i + 1 >= t.size())
                throw RegexError(at("bad escape (end of pattern)", i));
            char32_t d = t[i + 1];
            if (d == 'g') {
                size_t k = i + 2;
                if (k >= t.size() || t[k] != '<')
                    throw RegexError(at("missing <", k));
                size_t nameAt = k + 1;
                size_t close = t.find(U'>', nameAt);
                if (close == std::u32string::npos)
                    throw RegexError(at("missing >, unterminated name", nameAt));
                std::u32string name = t.substr(nameAt, close - nameAt);
                if (name.empty())
                    throw RegexError(at("missing group name", nameAt));
                std::string n8 = utf8(name);
                bool digits = std::all_of(name.begin(), name.end(), isDigit);
                if (digits) {
                    // Nine digits always fit an int; a longer number is replaced by one too large
                    // for any real group count, so addGroup refuses it instead of stoi
                    // overflowing.
                    addGroup(name.size() > 9 ? 1 << 30 : std::stoi(n8), nameAt);
                } else {
                    auto it = tr.names.find(n8);
                    if (it == tr.names.end()) {
                        QString q = QString::fromStdString(n8);
                        if (q[0].isDigit() || !std::all_of(q.begin(), q.end(), [](QChar ch) {
                                return ch.isLetterOrNumber() || ch == '_';
                            }))
                            throw RegexError(
                                at("bad character in group name '" + n8 + "'", nameAt));
                        throw RegexError("unknown group name '" + n8 + "'");
                    }
                    addGroup(it->second, nameAt);
                }
                i = close + 1;
            } else if (d == '0') {
                size_t k = i + 2;
                while (k < t.size() && k < i + 4 && isOct(t[k]))
                    ++k;
                lit += char32_t(std::stoul(utf8(t.substr(i + 1, k - i - 1)), nullptr, 8));
                i = k;
            } else if (isDigit(d)) {
                size_t k = i + 2;
                if (k < t.size() && isDigit(t[k])) {
                    // Three octal digits are a character, fewer a group: "\101" is "A", "\12" is
                    // group 12.
                    if (isOct(d) && isOct(t[k]) && k + 1 < t.size() && isOct(t[k + 1])) {
                        std::string digits = utf8(t.substr(i + 1, 3));
                        unsigned v = unsigned(std::stoul(digits, nullptr, 8));
                        if (v > 0377)
                            throw RegexError(at("octal escape value \\" + digits +
                                                    " outside of range 0-0o377",
                                                i));
                        lit += char32_t(v);
                        i = k + 2;
                        continue;
                    }
                    ++k;
                }
                addGroup(std::stoi(utf8(t.substr(i + 1, k - i - 1))), i + 1);
                i = k;
            } else {
                // Parallel to the table below, index by index; a change to one needs the same
                // change in the other. A doubled backslash yields one, while other punctuation
                // keeps its backslash.
                static const std::u32string from = U"abfnrtv\\";
                static const char32_t to[] = {7, 8, 12, 10, 13, 9, 11, '\\'};
                size_t e = from.find(d);
                if (e != std::u32string::npos)
                    lit += to[e];
                else if (isAsciiLetter(d))
                    throw RegexError(at("bad escape \\" + utf8(std::u32string(1, d)), i));
                else
                    lit += U'\\', lit += d;
                i += 2;
            }
        }
        flush();
        return items;
    }
};

PyRegex::PyRegex(std::string_view pattern, bool ignoreCase)
{
    auto impl = std::make_shared<Impl>();
    impl->tr = Translator(ucs4(pattern)).run();
    // Makes \w, \d and \b follow Unicode, as they do for Python str patterns.
    QRegularExpression::PatternOptions opts = QRegularExpression::UseUnicodePropertiesOption;
    if (ignoreCase)
        opts |= QRegularExpression::CaseInsensitiveOption;
    impl->rx = QRegularExpression(impl->tr.pcre, opts);
    // Checked before full is built: these offsets index source directly, whereas the prefix of
    // full shifts its own by five.
    impl->check(impl->rx);
    // A trailing comment in verbose mode would swallow the anchor without the newline.
    impl->full = QRegularExpression(
        "\\A(?:" + impl->tr.pcre + (impl->tr.verbose ? "\n" : "") + ")\\z", opts);
    impl->check(impl->full);
    // Set last, so an Impl is kept only once both expressions have compiled.
    d = std::move(impl);
}

int PyRegex::groupCount() const { return d->tr.groups; }

namespace {

// PCRE2 gives up at its match limit (runaway backtracking) and Qt then reports an invalid
// match rather than no match; say so instead of passing it off as a miss.
const QRegularExpressionMatch &checked(const QRegularExpressionMatch &m)
{
    if (!m.isValid())
        throw RegexError("the match gave up: the pattern backtracks too much on this text");
    return m;
}

// Qt's JIT runs on a fixed 512 KiB stack, too small for a repeated group over a long cell;
// the interpreter keeps its backtracking on the heap. Qt reads this once, at first use.
const bool jitOff = [] {
    // A value already set in the environment takes precedence.
    if (!qEnvironmentVariableIsSet("QT_ENABLE_REGEXP_JIT"))
        qputenv("QT_ENABLE_REGEXP_JIT", "0");
    return true;
}();

// s must be the text m was matched on, as the offsets are counted in it. The result has groups + 1
// entries, the whole match first; a group that took no part is an empty optional with span (-1,
// -1), unlike one that matched an empty string.
RegexMatch toMatch(const QRegularExpressionMatch &m, const QString &s, int groups,
                   qsizetype &cacheOff, long long &cacheCp)
{
    RegexMatch r;
    for (int g = 0; g <= groups; ++g) {
        qsizetype b = m.capturedStart(g), e = m.capturedEnd(g);
        if (b < 0) {
            r.groups.emplace_back();
            r.spans.emplace_back(-1, -1);
            continue;
        }
        r.groups.emplace_back(m.captured(g).toStdString());
        long long cb = codePoint(s, b, cacheOff, cacheCp);
        long long ce = codePoint(s, e, cacheOff, cacheCp);
        r.spans.emplace_back(cb, ce);
    }
    return r;
}

QString qstr(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

} // namespace

bool PyRegex::contains(std::string_view text) const
{
    return checked(d->rx.match(qstr(text))).hasMatch();
}

std::optional<RegexMatch> PyRegex::search(std::string_view text) const
{
    QString s = qstr(text);
    // The copy made by auto matters: checked() returns a reference to the temporary it was handed.
    auto m = checked(d->rx.match(s));
    if (!m.hasMatch())
        return std::nullopt;
    qsizetype co = 0;
    long long cc = 0;
    return toMatch(m, s, d->tr.groups, co, cc);
}

// Matches with the anchored expression instead of testing the span of search(): for "a|ab" on "ab"
// a search settles for "a", while the anchors force a backtrack to "ab".
std::optional<RegexMatch> PyRegex::fullmatch(std::string_view text) const
{
    QString s = qstr(text);
    auto m = checked(d->full.match(s));
    if (!m.hasMatch())
        return std::nullopt;
    qsizetype co = 0;
    long long cc = 0;
    return toMatch(m, s, d->tr.groups, co, cc);
}

std::vector<RegexMatch> PyRegex::finditer(std::string_view text) const
{
    QString s = qstr(text);
    std::vector<RegexMatch> out;
    // Shared by all matches, so in a pattern without groups, where offsets only rise, the text is
    // counted through once.
    qsizetype co = 0;
    long long cc = 0;
    for (auto it = d->rx.globalMatch(s); it.hasNext();)
        out.push_back(toMatch(checked(it.next()), s, d->tr.groups, co, cc));
    return out;
}

// Parses for the exceptions alone and drops the items.
void PyRegex::checkTemplate(std::string_view repl) const { d->parseTemplate(repl); }

std::string PyRegex::sub(std::string_view repl, std::string_view text, int count) const
{
    // Done before matching, so a bad template throws even when the text has no match.
    const std::vector<TemplateItem> items = d->parseTemplate(repl);
    QString s = qstr(text);
    QString out;
    qsizetype last = 0;
    int n = 0;
    // A count of zero or less replaces every match.
    for (auto it = d->rx.globalMatch(s); it.hasNext() && !(count > 0 && n == count); ++n) {
        auto m = checked(it.next());
        out += QStringView(s).mid(last, m.capturedStart(0) - last);
        // A group that took no part captures a null string and adds nothing.
        for (const TemplateItem &p : items)
            out += p.group < 0 ? p.text : m.captured(p.group);
        last = m.capturedEnd(0);
    }
    out += QStringView(s).mid(last);
    return out.toStdString();
}

// Each match adds the text before it and then all its groups, so n matches with g groups give n *
// (g + 1) + 1 entries: "(,)" on "a,b" gives "a", ",", "b". A maxsplit of zero or less sets no
// limit.
std::vector<std::optional<std::string>> PyRegex::split(std::string_view text, int maxsplit) const
{
    QString s = qstr(text);
    std::vector<std::optional<std::string>> out;
    qsizetype last = 0;
    int n = 0;
    for (auto it = d->rx.globalMatch(s); it.hasNext() && !(maxsplit > 0 && n == maxsplit); ++n) {
        auto m = checked(it.next());
        out.emplace_back(QStringView(s).mid(last, m.capturedStart(0) - last).toString().toStdString());
        for (int g = 1; g <= d->tr.groups; ++g) {
            if (m.capturedStart(g) < 0)
                out.emplace_back();
            else
                out.emplace_back(m.captured(g).toStdString());
        }
        last = m.capturedEnd(0);
    }
    // Added even when empty, so a text without matches comes back whole as the single entry.
    out.emplace_back(QStringView(s).mid(last).toString().toStdString());
    return out;
}

} // namespace orvane::frame
