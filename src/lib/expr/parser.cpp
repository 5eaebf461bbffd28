/*
 * Turns formula text in Python syntax into one expression tree per non-blank line. parseStatements
 * cuts the text into trimmed lines, runs Lexer over each one and hands the tokens to Parser, which
 * writes the assignment target and the tree back into the same Statement. Parser is a recursive
 * descent without backtracking: a precedence level calls the next tighter one and returns with the
 * shared index m_i on the first token it did not consume. The token list ends in an End token that
 * is not consumed, so looking one token ahead of a matched token stays in range. Errors leave
 * through fail as an exception, so the first one ends the whole call. Limits on recursion, tree
 * height and node count bound the work that one text can cause.
 */
#include "lib/expr/ast_p.h"
#include "lib/expr/functions.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>

namespace orvane::expr::detail {

namespace {

// Local is a name written with a leading '@'. Backtick is kept apart from Name so that a quoted
// name spelled like a keyword is not taken for one.
enum class Tok { Name, Number, String, Backtick, Op, Local, End };

// The text is an owned copy, so tokens do not depend on the view they were cut from. A Local or
// Backtick token drops its '@' or quotes.
struct Token {
    Tok type = Tok::End;
    std::string text; // name, operator, string contents
    // Set for Number tokens only. The alternative it holds, int64_t or double, records whether the
    // literal was an integer or a float.
    PyConst number;
    // Column of the first byte, counted from 1 within the trimmed statement. It counts bytes, so a
    // two-byte UTF-8 letter moves what follows by two.
    int col = 1;
};

// The transparent std::less<> lets count() take a string_view, as isPythonKeyword passes, without
// building a std::string first.
const std::set<std::string, std::less<>> &keywords()
{
    static const std::set<std::string, std::less<>> k = {
        "False", "None",     "True",  "and",    "as",   "assert", "async",  "await",    "break",
        "class", "continue", "def",   "del",    "elif", "else",   "except", "finally",  "for",
        "from",  "global",   "if",    "import", "in",   "is",     "lambda", "nonlocal", "not",
        "or",    "pass",     "raise", "return", "try",  "while",  "with",   "yield"};
    return k;
}

// Bytes from 0x80 up belong to multi-byte UTF-8 sequences, so non-ASCII names pass whole without
// being decoded. The parameter is unsigned because std::isalpha is undefined for negative values
// other than EOF.
bool isIdentStart(unsigned char c)
{
    return std::isalpha(c) || c == '_' || c >= 0x80;
}
bool isIdentChar(unsigned char c)
{
    return std::isalnum(c) || c == '_' || c >= 0x80;
}

// Writes one code point as one to four bytes: the lead byte holds the high bits and the following
// bytes take six bits apiece. For 0xE9 that is 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9. The
// caller has already refused values above 0x10FFFF.
void appendUtf8(std::string &out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

class Lexer {
public:
    // Keeps a reference to the statement and a view of its text, so the statement must stay in
    // place and its text unchanged while run() works.
    Lexer(const Statement &st, Dialect dialect) : m_st(st), m_s(st.text), m_dialect(dialect) {}

    // Scans left to right; a branch sets the token and moves i past it, so the loop makes progress
    // until the text or a comment ends it. The result holds at least the End token.
    std::vector<Token> run()
    {
        std::vector<Token> out;
        size_t i = 0;
        while (true) {
            while (i < m_s.size() && (m_s[i] == ' ' || m_s[i] == '\t' || m_s[i] == '\f'))
                ++i;
            // A '#' inside a string does not get here, because lexString consumes the whole
            // literal. A line holding just a comment yields End alone, which parseStatements
            // reports as an error.
            if (i >= m_s.size() || m_s[i] == '#')
                break;
            Token t;
            t.col = int(i) + 1;
            unsigned char c = m_s[i];
            // Must come before the identifier test: the r of r'x' would otherwise be read as a
            // name followed by a plain string.
            if (isStringStart(i)) {
                i = lexString(i, t);
            } else if (isIdentStart(c)) {
                size_t j = i;
                while (j < m_s.size() && isIdentChar(m_s[j]))
                    ++j;
                t.type = Tok::Name;
                t.text = std::string(m_s.substr(i, j - i));
                i = j;
            } else if (std::isdigit(c) || (c == '.' && i + 1 < m_s.size() &&
                                           std::isdigit((unsigned char)m_s[i + 1]))) {
                i = lexNumber(i, t);
            } else if (c == '`') {
                // The name is taken verbatim up to the next backtick, spaces and punctuation
                // included; there is no escape for a backtick inside it.
                size_t j = m_s.find('`', i + 1);
                if (j == std::string_view::npos)
                    err("SyntaxError", "unterminated backtick-quoted name", t.col);
                if (j == i + 1)
                    err("SyntaxError", "empty backtick-quoted name", t.col);
                t.type = Tok::Backtick;
                t.text = std::string(m_s.substr(i + 1, j - i - 1));
                i = j + 1;
            } else if (c == '@') {
                size_t j = i + 1;
                // The name has to follow directly, so "A @ B" stops here, while "@limit" gives a
                // Local token with the text "limit".
                if (j >= m_s.size() || !isIdentStart(m_s[j]))
                    err("SyntaxError", "'@' must be followed by a name", t.col);
                while (j < m_s.size() && isIdentChar(m_s[j]))
                    ++j;
                t.type = Tok::Local;
                t.text = std::string(m_s.substr(i + 1, j - i - 1));
                i = j;
            } else {
                static const char *ops3[] = {"**=", "//=", ">>=", "<<=", "..."};
                static const char *ops2[] = {"**", "//", "==", "!=", "<=", ">=", "<<",
                                             ">>", "+=", "-=", "*=", "/=", "%=", "&=",
                                             "|=", "^=", "->", ":=", "<>", "@="};
                // Longest match first: "//=" is tried before "//", and "//" before "/". Trying the
                // short forms first would split one operator into several tokens.
                std::string op;
                for (const char *o : ops3)
                    if (m_s.substr(i, 3) == o)
                        op = o;
                if (op.empty())
                    for (const char *o : ops2)
                        if (m_s.substr(i, 2) == o)
                            op = o;
                if (op.empty()) {
                    // strchr also finds the terminating NUL of its string, so a zero byte in the
                    // text needs the separate test to be refused.
                    if (std::strchr("+-*/%&|^~<>()[]{},:;.=!?$\\", c) == nullptr || c == 0)
                        err("SyntaxError", "invalid character '" + std::string(1, char(c)) + "'",
                            t.col);
                    op = std::string(1, char(c));
                }
                t.type = Tok::Op;
                t.text = op;
                i += op.size();
                // pandas rewrites these tokens before parsing, which gives them the
                // precedence of `and` / `or` below the comparisons.
                if (m_dialect == Dialect::Pandas && (op == "&" || op == "|")) {
                    // As a Name the token is matched by isKw, so "A > 1 & B < 2" parses as (A > 1)
                    // and (B < 2). Left as an Op, it would be taken by parseBitAnd and bind "1 &
                    // B" first. After this the parser cannot tell '&' from a written "and".
                    t.type = Tok::Name;
                    t.text = op == "&" ? "and" : "or";
                }
            }
            out.push_back(std::move(t));
        }
        Token end;
        // One column past the last byte, so that "unexpected end of expression" points just behind
        // the text.
        end.col = int(m_s.size()) + 1;
        out.push_back(end);
        return out;
    }

private:
    [[noreturn]] void err(const char *kind, const std::string &msg, int col)
    {
        fail(kind, msg, m_st, Pos{m_st.line, col});
    }

    // Looks past at most two prefix letters for a quote without consuming anything. The test
    // against 0 is needed because strchr matches a NUL byte too.
    bool isStringStart(size_t i) const
    {
        size_t j = i;
        while (j < m_s.size() && j < i + 2 && std::strchr("rRuUbBfF", m_s[j]) && m_s[j] != 0)
            ++j;
        return j < m_s.size() && (m_s[j] == '\'' || m_s[j] == '"');
    }

    // Decodes the literal at i into t and returns the index after its closing quote. The prefix
    // loop needs no bounds test because isStringStart has already found a quote ahead. A 'u'
    // prefix is accepted and changes nothing.
    size_t lexString(size_t i, Token &t)
    {
        bool raw = false;
        while (m_s[i] != '\'' && m_s[i] != '"') {
            char p = char(std::tolower((unsigned char)m_s[i]));
            if (p == 'b')
                err("NotImplementedError", "byte strings are not supported", t.col);
            if (p == 'f')
                err("NotImplementedError", "f-strings are not supported", t.col);
            if (p == 'r')
                raw = true;
            ++i;
        }
        char q = m_s[i];
        // An empty '' is not mistaken for a triple quote, since three equal quotes are required;
        // its second quote then closes the string at once.
        bool triple = m_s.substr(i, 3) == std::string(3, q);
        size_t j = i + (triple ? 3 : 1);
        std::string out;
        while (true) {
            if (j >= m_s.size())
                err("SyntaxError", "unterminated string literal", t.col);
            char c = m_s[j];
            // Inside a triple-quoted string one or two quotes are content; just a run of three
            // closes it.
            if (c == q && (!triple || m_s.substr(j, 3) == std::string(3, q))) {
                j += triple ? 3 : 1;
                break;
            }
            // A backslash that is the last byte has nothing to escape. It is copied as it stands,
            // and the next pass reports the unterminated string.
            if (c == '\\' && j + 1 < m_s.size()) {
                char e = m_s[j + 1];
                // Raw strings keep the backslash and the character after it, but still step over
                // both, so the quote in r'\'' does not end the literal.
                if (raw) {
                    out += c;
                    out += e;
                    j += 2;
                    continue;
                }
                // Moves past the backslash and the letter first, so the cases below find j on the
                // first digit of a numeric escape.
                j += 2;
                switch (e) {
                case '\\':
                    out += '\\';
                    break;
                case '\'':
                    out += '\'';
                    break;
                case '"':
                    out += '"';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'a':
                    out += '\a';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'v':
                    out += '\v';
                    break;
                case 'x':
                case 'u':
                case 'U': {
                    size_t digits = e == 'x' ? 2 : e == 'u' ? 4 : 8;
                    // This test covers the end of the text; the isxdigit test below covers a
                    // closing quote that comes too early, as in '\x4'.
                    if (j + digits > m_s.size())
                        err("SyntaxError", "truncated \\" + std::string(1, e) + " escape", t.col);
                    uint32_t cp = 0;
                    for (size_t k = 0; k < digits; ++k) {
                        char h = m_s[j + k];
                        if (!std::isxdigit((unsigned char)h))
                            err("SyntaxError", "truncated \\" + std::string(1, e) + " escape",
                                t.col);
                        // Eight hex digits fill a uint32_t exactly, so cp cannot overflow before
                        // the range check after the loop.
                        cp = cp * 16 + uint32_t(std::isdigit((unsigned char)h)
                                                    ? h - '0'
                                                    : std::tolower(h) - 'a' + 10);
                    }
                    if (cp > 0x10FFFF)
                        err("SyntaxError", "illegal Unicode character", t.col);
                    // The escape names a code point, not a byte: '\x41' adds one byte, but '\xe9'
                    // adds the two bytes C3 A9.
                    appendUtf8(out, cp);
                    j += digits;
                    break;
                }
                default:
                    // An octal escape takes up to three digits, the first of which is already in
                    // e. '\101' gives ((1 * 8) + 0) * 8 + 1 = 65, the letter A.
                    if (e >= '0' && e <= '7') {
                        uint32_t cp = uint32_t(e - '0');
                        for (int k = 0; k < 2 && j < m_s.size() && m_s[j] >= '0' && m_s[j] <= '7';
                             ++k)
                            cp = cp * 8 + uint32_t(m_s[j++] - '0');
                        appendUtf8(out, cp);
                    } else {
                        // An unknown escape keeps its backslash, so '\d' stays two characters, as
                        // in Python.
                        out += '\\';
                        out += e;
                    }
                }
                continue;
            }
            out += c;
            ++j;
        }
        t.type = Tok::String;
        t.text = std::move(out);
        return j;
    }

    // Python's value of a float literal beyond the doubles: inf when its first significant
    // digit stands above 1e308, else 0.0.
    static double outOfRangeLiteral(std::string_view lit)
    {
        // Expects the form lexNumber builds: no underscores, no sign in front and a lower-case
        // 'e'. It is called after from_chars has reported the literal as out of range, so telling
        // huge from tiny is enough.
        int64_t exponent = 0;
        const size_t e = lit.find('e');
        if (e != std::string_view::npos) {
            size_t p = e + 1;
            const bool negative = p < lit.size() && lit[p] == '-';
            if (p < lit.size() && (lit[p] == '+' || lit[p] == '-'))
                ++p;
            // The cap stops a very long exponent from overflowing int64_t while its digits are
            // accumulated.
            for (; p < lit.size(); ++p)
                exponent = std::min<int64_t>(exponent * 10 + (lit[p] - '0'), 1'000'000'000);
            if (negative)
                exponent = -exponent;
        }
        const std::string_view mant = lit.substr(0, e);
        const size_t dot = mant.find('.');
        const size_t intDigits = dot == std::string_view::npos ? mant.size() : dot;
        const size_t first = mant.find_first_of("123456789");
        // A mantissa of zeros is zero whatever its exponent, so "0e999" must not become infinity.
        if (first == std::string_view::npos)
            return 0.0;
        // Reads the mantissa as 0.d times a power of ten and takes that power. "123.4" has three
        // integer digits and starts at index 0, giving 3; "0.001" starts at index 4 after one
        // integer digit, giving -(4 - 1 - 1) = -2. So "1e400" sums to 401 and becomes inf, and
        // "0.001e-400" sums to -402 and becomes 0.0.
        const int64_t lead =
            first < intDigits ? int64_t(intDigits - first) : -int64_t(first - intDigits - 1);
        return exponent + lead > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }

    // Reads an unsigned literal at i and returns the index after it. A leading minus is a token of
    // its own and becomes a Unary node in parseFactor.
    size_t lexNumber(size_t i, Token &t)
    {
        size_t j = i;
        // Python allows one underscore between digits (and right after a base prefix).
        auto digitsOf = [&](auto pred, bool afterPrefix = false) {
            // Collects digits without their underscores and advances the shared j. "1_000" gives
            // "1000", while "1__0" and "1_" fail because an underscore must be followed by a
            // digit. afterPrefix admits the leading underscore of "0x_ff".
            std::string d;
            while (j < m_s.size() && (pred((unsigned char)m_s[j]) || m_s[j] == '_')) {
                if (m_s[j] == '_') {
                    if ((d.empty() && !afterPrefix) || j + 1 >= m_s.size() ||
                        !pred((unsigned char)m_s[j + 1]))
                        err("SyntaxError", "invalid decimal literal", t.col);
                } else {
                    d += m_s[j];
                }
                ++j;
            }
            return d;
        };
        t.type = Tok::Number;
        if (m_s[i] == '0' && i + 1 < m_s.size() && std::strchr("xXoObB", m_s[i + 1]) &&
            m_s[i + 1]) {
            char base = char(std::tolower((unsigned char)m_s[i + 1]));
            j = i + 2;
            // A digit outside the base ends the literal: "0b12" yields the numbers 1 and 2, and
            // the parser refuses two operands in a row.
            std::string d = digitsOf(
                [&](unsigned char c) {
                    return base == 'x'   ? std::isxdigit(c) != 0
                           : base == 'o' ? (c >= '0' && c <= '7')
                                         : (c == '0' || c == '1');
                },
                true);
            if (d.empty())
                err("SyntaxError", "invalid number literal", t.col);
            // strtoull sets errno on overflow but does not clear it on success, so a stale ERANGE
            // would reject a valid literal.
            errno = 0;
            unsigned long long v = std::strtoull(d.c_str(), nullptr,
                                                 base == 'x'   ? 16
                                                 : base == 'o' ? 8
                                                               : 2);
            // The first test catches values beyond 64 bits, the second those that fit unsigned but
            // not int64_t. The largest literal accepted is 9223372036854775807.
            if (errno == ERANGE || v > uint64_t(std::numeric_limits<int64_t>::max()))
                err("OverflowError", "Python int too large to convert to C long", t.col);
            t.number = int64_t(v);
        } else {
            // Empty for a literal such as ".5"; the fraction read below then supplies the digits.
            std::string lit = digitsOf([](unsigned char c) { return std::isdigit(c) != 0; });
            bool isFloat = false;
            if (j < m_s.size() && m_s[j] == '.') {
                isFloat = true;
                ++j;
                lit += '.';
                lit += digitsOf([](unsigned char c) { return std::isdigit(c) != 0; });
            }
            if (j < m_s.size() && (m_s[j] == 'e' || m_s[j] == 'E')) {
                // Looks past an optional sign for a digit before taking the exponent, so "1e" and
                // "1e+" are reported instead of losing their tail.
                size_t k = j + 1;
                if (k < m_s.size() && (m_s[k] == '+' || m_s[k] == '-'))
                    ++k;
                if (k < m_s.size() && std::isdigit((unsigned char)m_s[k])) {
                    isFloat = true;
                    lit += 'e';
                    lit += m_s.substr(j + 1, k - j - 1);
                    j = k;
                    lit += digitsOf([](unsigned char c) { return std::isdigit(c) != 0; });
                } else {
                    err("SyntaxError", "invalid decimal literal", t.col);
                }
            }
            // Has to precede the identifier test, which would also match 'j' and give the less
            // precise message.
            if (j < m_s.size() && (m_s[j] == 'j' || m_s[j] == 'J'))
                err("NotImplementedError", "complex numbers are not supported", t.col);
            // Refuses "2x" here instead of splitting it into a number and a name. A keyword set
            // directly against the digits, as in "1and", is refused too.
            if (j < m_s.size() && isIdentChar(m_s[j]))
                err("SyntaxError", "invalid decimal literal", t.col);
            if (isFloat) {
                // from_chars, not strtod: a GUI process runs under the user's LC_NUMERIC.
                double v = 0;
                const auto res = std::from_chars(lit.data(), lit.data() + lit.size(), v);
                // from_chars leaves v untouched when the value is out of range, so the 0 it
                // started with says nothing about the literal and the helper has to decide.
                t.number = res.ec == std::errc::result_out_of_range ? outOfRangeLiteral(lit) : v;
            } else {
                // "007" is refused, as in Python, but "00" is a plain zero. Floats such as "01.5"
                // do not come through this branch.
                if (lit.size() > 1 && lit[0] == '0' &&
                    lit.find_first_not_of('0') != std::string::npos)
                    err("SyntaxError",
                        "leading zeros in decimal integer literals are not permitted", t.col);
                errno = 0;
                unsigned long long v = std::strtoull(lit.c_str(), nullptr, 10);
                if (errno == ERANGE || v > uint64_t(std::numeric_limits<int64_t>::max()))
                    err("OverflowError", "Python int too large to convert to C long", t.col);
                t.number = int64_t(v);
            }
        }
        return j;
    }

    const Statement &m_st;
    std::string_view m_s;
    Dialect m_dialect;
};

// The levels run from loosest to tightest: or, and, not, comparisons, |, ^, &, shifts, + and -,
// the * group, unary signs, **, calls, atoms. A new operator has to enter this chain at its own
// level, or existing formulas will group differently.
class Parser {
public:
    Parser(Statement &st, std::vector<Token> toks) : m_st(st), m_t(std::move(toks)) {}

    // Parses one whole statement and insists that nothing is left over. Most of the checks after
    // parseExpr just choose a clearer message for the token it stopped at.
    void parseStatement()
    {
        // `name = expr` (a single `=`, not `==`).
        if (m_t.size() > 2 && (m_t[0].type == Tok::Name || m_t[0].type == Tok::Backtick) &&
            m_t[1].type == Tok::Op && m_t[1].text == "=") {
            // A backtick-quoted target skips the keyword check, so `class` can be assigned to
            // while a bare class cannot.
            if (m_t[0].type == Tok::Name)
                checkNotKeyword(m_t[0]);
            m_st.target = m_t[0].text;
            m_st.targetPos = pos(m_t[0]);
            // Skips the name and the '='. For "A =" this lands on End, and parseExpr reports the
            // missing expression.
            m_i = 2;
        }
        m_st.expr = parseExpr();
        const Token &t = cur();
        if (t.type != Tok::End) {
            // The target tells two mistakes apart: "A = B = 2" already has one and stops at its
            // second '=', while "A + 1 = 2" has none because its second token is not '='.
            if (isOp(t, "="))
                err("SyntaxError",
                    m_st.target ? "can only assign a single expression"
                                : "left hand side of an assignment must be a single name",
                    t);
            if (isOp(t, ";"))
                err("SyntaxError", "only a single expression is allowed", t);
            if (t.type == Tok::Op && t.text.size() == 2 && t.text[1] == '=' && t.text != "==" &&
                t.text != "!=" && t.text != "<=" && t.text != ">=")
                err("NotImplementedError", "augmented assignment is not supported", t);
            if (isOp(t, ","))
                err("NotImplementedError", "tuples are only supported in 'in' lists", t);
            invalid(t);
        }
    }

private:
    const Token &cur() const { return m_t[m_i]; }
    static bool isOp(const Token &t, std::string_view op)
    {
        return t.type == Tok::Op && t.text == op;
    }
    // Matches Name tokens alone, so a string or a backtick-quoted name with the text "and" is an
    // operand and not an operator.
    static bool isKw(const Token &t, std::string_view kw)
    {
        return t.type == Tok::Name && t.text == kw;
    }
    Pos pos(const Token &t) const { return Pos{m_st.line, t.col}; }

    [[noreturn]] void err(const char *kind, const std::string &msg, const Token &t)
    {
        fail(kind, msg, m_st, pos(t));
    }
    // Picks the most specific message for an unexpected token. End has to be tested first, as
    // there is no character to blame.
    [[noreturn]] void invalid(const Token &t)
    {
        if (t.type == Tok::End)
            err("SyntaxError", "unexpected end of expression", t);
        if (t.type == Tok::Name && keywords().count(t.text))
            keywordError(t);
        err("SyntaxError", "invalid syntax", t);
    }
    [[noreturn]] void keywordError(const Token &t)
    {
        if (t.text == "lambda")
            err("NotImplementedError", "'lambda' expressions are not supported", t);
        if (t.text == "if" || t.text == "else")
            err("NotImplementedError", "conditional expressions are not supported", t);
        if (t.text == "is")
            err("NotImplementedError", "'is' comparisons are not supported", t);
        if (t.text == "for")
            err("NotImplementedError", "comprehensions are not supported", t);
        // A keyword in first place reads as a statement: "import x" reports that 'import'
        // statements are not supported, while "A + import" falls through to the message below. The
        // operator words are left out because they cannot begin a statement.
        if (m_i == 0 && t.text != "and" && t.text != "or" && t.text != "in")
            err("NotImplementedError", "'" + t.text + "' statements are not supported", t);
        err("SyntaxError", "Python keyword '" + t.text + "' not valid in an expression", t);
    }
    void checkNotKeyword(const Token &t)
    {
        if (keywords().count(t.text))
            keywordError(t);
    }

    // The new node stands at the position of t, which for operators is the operator itself. The
    // count covers one whole statement and is lowered again only for literals in lists.
    std::unique_ptr<Node> node(Node::Type type, const Token &t)
    {
        // Every operation and operand becomes a register of its own when evaluated.
        if (++m_nodes > kMaxNodes)
            err("SyntaxError", "expression is too long", t);
        auto n = std::make_unique<Node>();
        n->type = type;
        n->pos = pos(t);
        return n;
    }

    // Depth guard: the fuzzer feeds deeply nested parentheses.
    struct Depth {
        // If the limit is passed, the constructor throws and the destructor does not run. The
        // raised count does no harm, since the exception abandons the parser.
        explicit Depth(Parser &p) : m_p(p)
        {
            if (++m_p.m_depth > kMaxRecursion)
                m_p.err("SyntaxError", "expression is nested too deeply", m_p.cur());
        }
        ~Depth() { --m_p.m_depth; }
        Parser &m_p;
    };

    // A finished node's height; trees taller than kMaxHeight are refused as they grow, since
    // a chain like "A + A + ... + A" nests without any recursion here but compiling and
    // freeing the tree recurse.
    std::unique_ptr<Node> sealed(std::unique_ptr<Node> n, const Token &at)
    {
        // Relies on the children being finished already, so it must be called after the last one
        // is attached. Any node that gains children has to pass through here, or its parents will
        // work from too small a height.
        for (const auto &k : n->kids)
            n->height = std::max(n->height, k->height + 1);
        if (n->height > kMaxHeight)
            err("SyntaxError", "expression is nested too deeply", at);
        return n;
    }

    std::unique_ptr<Node> parseExpr()
    {
        Depth d(*this);
        auto e = parseOr();
        // Without this, the "if" of "A if B else C" would be left for the caller to reject with a
        // message that depends on where the expression stood.
        if (isKw(cur(), "if"))
            keywordError(cur());
        return e;
    }

    // Joins a chain into one node, so "A or B or C" is a single BoolOp with three children and
    // does not grow taller with its length. With no such operator present, the operand is returned
    // unwrapped.
    std::unique_ptr<Node> parseBoolOp(const char *kw, std::unique_ptr<Node> (Parser::*next)())
    {
        const Token &first = cur();
        auto left = (this->*next)();
        if (!isKw(cur(), kw))
            return left;
        auto n = node(Node::Type::BoolOp, first);
        n->op = kw;
        // Replaces the position of the first token with that of the first operand's node. For "(A
        // + B) and C" it moves from the parenthesis to the '+'.
        n->pos = left->pos;
        n->kids.push_back(std::move(left));
        while (isKw(cur(), kw)) {
            ++m_i;
            n->kids.push_back((this->*next)());
        }
        return sealed(std::move(n), first);
    }
    std::unique_ptr<Node> parseOr() { return parseBoolOp("or", &Parser::parseAnd); }
    std::unique_ptr<Node> parseAnd() { return parseBoolOp("and", &Parser::parseNot); }

    // Binds looser than comparisons: "not A == B" is not (A == B). It recurses once per "not",
    // hence the depth guard.
    std::unique_ptr<Node> parseNot()
    {
        if (isKw(cur(), "not")) {
            const Token &t = cur();
            Depth d(*this);
            auto n = node(Node::Type::Unary, t);
            ++m_i;
            n->op = "not";
            n->kids.push_back(parseNot());
            return sealed(std::move(n), t);
        }
        return parseComparison();
    }

    // On a match, stores the operator and steps over it; otherwise returns false with m_i
    // unchanged, so the caller can simply go on.
    bool compareOp(std::string &op)
    {
        const Token &t = cur();
        if (t.type == Tok::Op && (t.text == "<" || t.text == ">" || t.text == "==" ||
                                  t.text == "!=" || t.text == "<=" || t.text == ">=")) {
            op = t.text;
            ++m_i;
            return true;
        }
        if (isOp(t, "<>"))
            err("SyntaxError", "invalid syntax", t);
        if (isKw(t, "in")) {
            op = "in";
            ++m_i;
            return true;
        }
        // Both words must be present before either is consumed. A lone "not" after an operand
        // stays in place and is refused further up.
        if (isKw(t, "not") && isKw(m_t[m_i + 1], "in")) {
            op = "not in";
            m_i += 2;
            return true;
        }
        if (isKw(t, "is"))
            keywordError(t);
        return false;
    }

    // A chain becomes one Compare node: "1 < A <= 5" has the children 1, A, 5 and the operators
    // "<", "<=". There is one more child than there are operators, and child i and child i + 1 are
    // the sides of operator i.
    std::unique_ptr<Node> parseComparison()
    {
        auto left = parseBitOr();
        std::string op;
        const Token &opTok = cur();
        if (!compareOp(op))
            return left;
        auto n = node(Node::Type::Compare, opTok);
        n->kids.push_back(std::move(left));
        n->ops.push_back(op);
        n->kids.push_back(parseBitOr());
        while (compareOp(op)) {
            n->ops.push_back(op);
            n->kids.push_back(parseBitOr());
        }
        return sealed(std::move(n), opTok);
    }

    // Loops instead of recursing on the left, which makes the operators left-associative: "A - B -
    // C" becomes (A - B) - C. The tree still gets one level taller per operator, and sealed() is
    // what limits that.
    std::unique_ptr<Node> binaryLevel(std::initializer_list<std::string_view> ops,
                                      std::unique_ptr<Node> (Parser::*next)())
    {
        auto left = (this->*next)();
        while (true) {
            const Token &t = cur();
            bool match = false;
            for (auto o : ops)
                match = match || isOp(t, o);
            if (!match)
                return left;
            auto n = node(Node::Type::Binary, t);
            n->op = t.text;
            ++m_i;
            n->kids.push_back(std::move(left));
            n->kids.push_back((this->*next)());
            left = sealed(std::move(n), t);
        }
    }
    // In the pandas dialect this level and the '&' level just pass their operand through, because
    // the lexer has already turned both operators into words.
    std::unique_ptr<Node> parseBitOr() { return binaryLevel({"|"}, &Parser::parseBitXor); }
    std::unique_ptr<Node> parseBitXor() { return binaryLevel({"^"}, &Parser::parseBitAnd); }
    std::unique_ptr<Node> parseBitAnd() { return binaryLevel({"&"}, &Parser::parseShift); }
    std::unique_ptr<Node> parseShift() { return binaryLevel({"<<", ">>"}, &Parser::parseArith); }
    std::unique_ptr<Node> parseArith() { return binaryLevel({"+", "-"}, &Parser::parseTerm); }
    std::unique_ptr<Node> parseTerm()
    {
        if (isOp(cur(), "@"))
            invalid(cur());
        return binaryLevel({"*", "/", "//", "%"}, &Parser::parseFactor);
    }

    // Calls parsePower for its operand, so "-2 ** 2" is -(2 ** 2). Signs are not folded into
    // constants: "-1" stays a Unary over a Const, and the list code in parseAtom depends on that
    // shape.
    std::unique_ptr<Node> parseFactor()
    {
        const Token &t = cur();
        if (isOp(t, "-") || isOp(t, "+") || isOp(t, "~")) {
            Depth d(*this);
            auto n = node(Node::Type::Unary, t);
            n->op = t.text;
            ++m_i;
            n->kids.push_back(parseFactor());
            return sealed(std::move(n), t);
        }
        return parsePower();
    }

    std::unique_ptr<Node> parsePower()
    {
        auto base = parsePostfix();
        if (isOp(cur(), "**")) {
            const Token &t = cur();
            Depth d(*this); // "A ** A ** ..." recurses once per operator
            auto n = node(Node::Type::Binary, t);
            n->op = "**";
            ++m_i;
            n->kids.push_back(std::move(base));
            // Right-associative, and binds tighter than a unary minus on its left only.
            n->kids.push_back(parseFactor());
            return sealed(std::move(n), t);
        }
        return base;
    }

    // Reads an atom and then a call, if one follows. It loops, so "f(x)(y)" comes back with a Call
    // node and is refused because that is no longer a Name.
    std::unique_ptr<Node> parsePostfix()
    {
        auto a = parseAtom();
        while (true) {
            const Token &t = cur();
            if (isOp(t, ".")) {
                if (m_t[m_i + 1].type != Tok::Name)
                    invalid(m_t[m_i + 1]);
                err("NotImplementedError", "attribute access is not supported", t);
            }
            if (isOp(t, "["))
                err("NotImplementedError", "subscripts are not supported", t);
            if (isOp(t, "(")) {
                if (a->type != Node::Type::Name || a->local)
                    err("TypeError", "Only named functions are supported", t);
                // Turns the Name node into the call in place, which keeps its name and position
                // and adds nothing to the node count.
                a->type = Node::Type::Call;
                ++m_i;
                if (!isOp(cur(), ")")) {
                    while (true) {
                        const Token &arg = cur();
                        std::string keyword;
                        // The lexer gives "==" as one token, so "f(a == 1)" is a positional
                        // comparison and "f(a=1)" a keyword argument.
                        if (arg.type == Tok::Name && isOp(m_t[m_i + 1], "=")) {
                            keyword = arg.text;
                            m_i += 2;
                        }
                        if (isOp(cur(), "*") || isOp(cur(), "**"))
                            err("NotImplementedError", "starred arguments are not supported",
                                cur());
                        // keywords, keywordPos and kids grow together, one entry per argument, so
                        // the same index describes the same argument in all three.
                        a->keywords.push_back(std::move(keyword));
                        a->keywordPos.push_back(pos(arg));
                        a->kids.push_back(parseExpr());
                        if (isOp(cur(), ",")) {
                            ++m_i;
                            // Accepts a trailing comma, as in "f(x,)".
                            if (isOp(cur(), ")"))
                                break;
                            continue;
                        }
                        break;
                    }
                }
                if (!isOp(cur(), ")"))
                    invalid(cur());
                a = sealed(std::move(a), t);
                ++m_i;
                continue;
            }
            return a;
        }
    }

    std::unique_ptr<Node> parseAtom()
    {
        // A parenthesis costs two levels, one here and one in parseExpr. With N nested pairs
        // around a name the count reaches 2N + 2, so 99 pairs fit under a limit of 200 and 100 do
        // not.
        Depth d(*this);
        const Token &t = cur();
        switch (t.type) {
        case Tok::Number: {
            auto n = node(Node::Type::Const, t);
            n->value = t.number;
            ++m_i;
            return n;
        }
        case Tok::String: {
            auto n = node(Node::Type::Const, t);
            std::string s;
            // Adjacent literals join as in Python: 'a' 'b' is the one constant 'ab' and counts as
            // one node.
            while (cur().type == Tok::String) {
                s += cur().text;
                ++m_i;
            }
            n->value = std::move(s);
            return n;
        }
        case Tok::Backtick: {
            auto n = node(Node::Type::Name, t);
            n->name = t.text;
            ++m_i;
            return n;
        }
        case Tok::Local: {
            auto n = node(Node::Type::Name, t);
            n->name = t.text;
            n->local = true;
            ++m_i;
            return n;
        }
        case Tok::Name: {
            // Both words are in the keyword set, so they must be handled before checkNotKeyword
            // rejects them.
            if (t.text == "True" || t.text == "False") {
                auto n = node(Node::Type::Const, t);
                // The comparison yields a bool, so the constant holds the bool alternative and not
                // text or a number.
                n->value = t.text == "True";
                ++m_i;
                return n;
            }
            if (t.text == "None")
                err("TypeError", "None is not supported in expressions", t);
            checkNotKeyword(t);
            auto n = node(Node::Type::Name, t);
            n->name = t.text;
            ++m_i;
            return n;
        }
        case Tok::Op:
            if (t.text == "(" || t.text == "[") {
                bool list = t.text == "[";
                const char *close = list ? "]" : ")";
                ++m_i;
                if (!list && isOp(cur(), ")"))
                    err("NotImplementedError", "empty tuples are not supported", t);
                if (list && isOp(cur(), "]")) {
                    ++m_i;
                    // Returned without sealed(), since a node with no children has no height to
                    // work out.
                    return node(Node::Type::List, t);
                }
                auto first = parseExpr();
                if (isKw(cur(), "for"))
                    keywordError(cur());
                // Parentheses around a single expression leave no trace in the tree. "(1,)" does
                // not stop here because of its comma, and becomes a List just like "[1]".
                if (!list && isOp(cur(), ")")) {
                    ++m_i;
                    return first;
                }
                auto n = node(Node::Type::List, t);
                // Literals of a list only fill the set an `in` matches, so they do not count.
                const auto add = [&](std::unique_ptr<Node> kid) {
                    // The literal was counted when it was parsed, and this takes it back: one node
                    // for 5, two for -1. A list of 5000 numbers therefore adds one to the count,
                    // while an element such as A + 1 keeps its full cost.
                    if (kid->type == Node::Type::Const)
                        --m_nodes;
                    else if (kid->type == Node::Type::Unary && kid->op != "not" &&
                             kid->kids[0]->type == Node::Type::Const)
                        m_nodes -= 2; // -1, +2.5
                    n->kids.push_back(std::move(kid));
                };
                add(std::move(first));
                while (isOp(cur(), ",")) {
                    ++m_i;
                    // A comma directly before the closing bracket ends the list, so "[1, 2,]" has
                    // two elements.
                    if (isOp(cur(), close))
                        break;
                    add(parseExpr());
                }
                if (!isOp(cur(), close))
                    invalid(cur());
                ++m_i;
                return sealed(std::move(n), t);
            }
            if (t.text == "{")
                err("NotImplementedError", "dict and set displays are not supported", t);
            invalid(t);
        case Tok::End:
            invalid(t);
        }
        invalid(t);
    }

    // Python's parser stops at 200 nested parentheses and pandas' visitor near 200 chained
    // operators; these keep every accepted text well inside the stack.
    static constexpr int kMaxRecursion = 200;
    static constexpr int kMaxHeight = 500;
    // Far beyond what pandas or numexpr evaluate (both stop near 200 and 500 operations), and
    // it bounds the registers and constant buffers of one evaluation.
    static constexpr int kMaxNodes = 2000;

    Statement &m_st;
    // Not changed after construction. The parsing methods hold references to tokens while m_i
    // moves on, and adding or removing tokens would leave those dangling.
    std::vector<Token> m_t;
    size_t m_i = 0;
    int m_depth = 0;
    int m_nodes = 0;
};

} // namespace

// Must not return: the [[noreturn]] err wrappers end with this call. The text passed on is the
// single trimmed statement, which is what the column refers to.
void fail(const std::string &kind, const std::string &message, const Statement &s, Pos pos)
{
    throw ExprError(kind, message, s.text, pos.line, pos.column);
}

// Spells a constant the way Python prints it, so a bool gives True or False. Whatever is not a
// bool, integer or double is taken to be a string, and std::get would throw otherwise.
std::string constRepr(const PyConst &c)
{
    if (auto b = std::get_if<bool>(&c))
        return *b ? "True" : "False";
    if (auto i = std::get_if<int64_t>(&c))
        return std::to_string(*i);
    if (auto d = std::get_if<double>(&c))
        return Value(*d).repr();
    return Value(std::get<std::string>(c)).repr();
}

// Splits the whole text before parsing any of it, because line numbers and the one-expression rule
// depend on how many statements there are. Lines are cut before lexing, so neither a bracket nor a
// triple-quoted string can continue on the next line.
std::vector<Statement> parseStatements(std::string_view text, Dialect dialect)
{
    if (text.empty())
        throw ExprError("ValueError", "expr cannot be an empty string");
    std::vector<Statement> out;
    int lineNo = 0;
    size_t start = 0;
    // The last step sets start to size + 1, which ends the loop even when the text has no final
    // line break.
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        // Blank lines are counted though they give no statement, so reported numbers match the
        // input.
        ++lineNo;
        std::string_view line = text.substr(start, end - start);
        size_t a = line.find_first_not_of(" \t\f\v");
        if (a != std::string_view::npos) {
            size_t b = line.find_last_not_of(" \t\f\v");
            Statement st;
            // Trimming comes before lexing, so columns count from the first visible character and
            // not from the start of the line.
            st.text = std::string(line.substr(a, b - a + 1));
            st.line = lineNo;
            out.push_back(std::move(st));
        }
        // Takes "\r\n" as one break; otherwise each such line end would count as two lines.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    if (out.empty())
        throw ExprError("ValueError", "expr cannot be an empty string");
    if (out.size() == 1)
        out[0].line = 0; // one line: positions name the column only
    // Iterates by reference because the parser fills in the statements held by out. No statement
    // is added from here on, so the references in Lexer and Parser stay valid.
    for (Statement &st : out) {
        // With several lines this is raised for the first statement, before any of them has been
        // lexed.
        if (dialect == Dialect::Numexpr && out.size() > 1)
            fail("SyntaxError", "only a single expression is allowed", st, Pos{st.line, 1});
        Lexer lexer(st, dialect);
        auto tokens = lexer.run();
        // A single token is the End marker, meaning that the line held nothing but a comment.
        if (tokens.size() == 1)
            fail("SyntaxError", "unexpected end of expression", st, Pos{st.line, 1});
        Parser parser(st, std::move(tokens));
        parser.parseStatement();
    }
    return out;
}

} // namespace orvane::expr::detail

namespace orvane::expr {

// Exact and case-sensitive: "True" is a keyword, "true" is not. It reads the same set as the
// parser, so the two cannot disagree.
bool isPythonKeyword(std::string_view word)
{
    return detail::keywords().count(word) != 0;
}

} // namespace orvane::expr
