/*
 * Reads and writes settings text made of "key = value" lines and nested [section] headings,
 * keeping order and comments. ConfigObj::parse splits the text into lines and fills a tree of
 * ConfigSection objects, attaching the comment lines it has collected to the next key or section.
 * serialize walks the same tree through writeSection and quoteConfigValue, and write puts the
 * result on disk. Values are read as texts or lists of texts, with no conversion to numbers. The
 * line break style, byte order mark and first indent found by parse are stored in the object and
 * used again on output.
 */
#include "config/configobj.h"

#include "lib/io/replacefile.h"
#include "utils/qtext.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <cstring>
#include <fstream>
#include <sstream>

namespace orvane::config {

namespace {

// The patterns configobj parses with, in its own verbose form.
const QRegularExpression &keywordExp()
{
    // Groups: indent, key with its quotes, value. An unquoted key ends at the first "=", so "x =
    // a=b" gives key x and value "a=b"; a key holding "=" has to be quoted.
    static const QRegularExpression re(
        QStringLiteral(R"(^(\s*)((?:".*?")|(?:'.*?')|(?:[^'"=].*?))\s*=\s*(.*)$)"));
    return re;
}

const QRegularExpression &sectionExp()
{
    // Groups: indent, opening brackets, name, closing brackets, comment. "[[a]] # x" gives "[[",
    // "a", "]]" and "# x"; spaces between brackets are allowed, so depth must be counted by
    // brackets and not by length.
    static const QRegularExpression re(QStringLiteral(
        R"(^(\s*)((?:\[\s*)+)((?:"\s*\S.*?\s*")|(?:'\s*\S.*?\s*')|(?:[^'"\s].*?))((?:\s*\])+)\s*(\#.*)?$)"));
    return re;
}

const QRegularExpression &valueExp()
{
    // Groups: items that are each followed by a comma, the last item, a lone comma, the comment.
    // "a, b # c" gives "a, ", "b", nothing and "# c". An unquoted "#" starts the comment even
    // without a space before it. The lookbehind lets the last item be empty only when no comma
    // stands directly before it.
    static const QRegularExpression re(QStringLiteral(
        R"(^(?:(?:((?:(?:(?:".*?")|(?:'.*?')|(?:[^'",\#][^,\#]*?))\s*,\s*)*)((?:".*?")|(?:'.*?')|(?:[^'",\#\s][^,]*?)|(?:(?<!,)))?)|(,))\s*(\#.*)?$)"));
    return re;
}

const QRegularExpression &listItemExp()
{
    // Run repeatedly over group 1 of valueExp, where a comma follows every item: "a, b, " yields
    // "a" and then "b".
    static const QRegularExpression re(
        QStringLiteral(R"(((?:".*?")|(?:'.*?')|(?:[^'",\#]?.*?))\s*,\s*)"));
    return re;
}

std::string strip(const std::string &s)
{
    const char *ws = " \t\r\n\v\f";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

std::string lstrip(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t\r\n\v\f");
    return b == std::string::npos ? std::string() : s.substr(b);
}

std::string unquote(const std::string &v)
{
    // Removes one layer only, and only when both ends carry the same quote. The length test keeps
    // a lone quote character from counting as both ends, which would make size() - 2 wrap around.
    if (v.size() >= 2 && v.front() == v.back() && (v.front() == '"' || v.front() == '\''))
        return v.substr(1, v.size() - 2);
    if (v.size() == 1 && (v[0] == '"' || v[0] == '\''))
        return {};
    return v;
}

// Carries the reason alone, because handleValue does not know its line; parse catches it and adds
// the place.
struct ParseFailure {
    std::string what;
};

// One value text (after "key = "): a text, or a comma list; returns the inline comment.
Value handleValue(const std::string &raw, std::string &comment)
{
    const auto m = valueExp().match(QString::fromStdString(raw));
    if (!m.hasMatch())
        throw ParseFailure{"Parse error in value"};
    // capturedStart is -1 for a group that took no part and 0 or more for one that matched an
    // empty text. captured() looks empty in both cases, so the flags have to come from the
    // positions.
    const bool hasList = m.capturedStart(1) >= 0;
    const QString listPart = m.captured(1);
    const bool hasSingle = m.capturedStart(2) >= 0;
    std::string single = s(m.captured(2));
    const bool emptyList = m.capturedStart(3) >= 0;
    comment = m.capturedStart(4) >= 0 ? s(m.captured(4)) : std::string();
    if (emptyList)
        return Value(ValueList{});
    if ((!hasList || listPart.isEmpty()) && !hasSingle)
        throw ParseFailure{"Parse error in value"};
    bool singleKept = hasSingle;
    if (hasSingle) {
        // For "a, " with a space after the comma, the last group matches an empty text; without
        // this test the list would gain an empty item.
        if (!listPart.isEmpty() && single.empty())
            singleKept = false; // a trailing comma ends the list
        else
            single = unquote(single.empty() ? std::string("\"\"") : single);
    }
    // No comma outside quotes means a plain text, so "\"a, b\"" is one text while "a," is a list
    // of one. An empty value, as in "key =", arrives here as the empty text.
    if (listPart.isEmpty())
        return Value(single);
    ValueList items;
    auto it = listItemExp().globalMatch(listPart);
    while (it.hasNext())
        items.emplace_back(unquote(s(it.next().captured(1))));
    if (singleKept)
        items.emplace_back(single);
    return Value(std::move(items));
}

// Picks the lightest quoting the value allows: none, one pair, or triple quotes, which are used
// only when multiline is set. Throws ConfigError when no form can hold the text.
std::string quoteText(const std::string &value, bool multiline)
{
    if (value.empty())
        return "\"\"";
    const bool sq = value.find('\'') != std::string::npos;
    const bool dq = value.find('"') != std::string::npos;
    const bool nl = value.find('\n') != std::string::npos;
    const bool hash = value.find('#') != std::string::npos;
    const bool noListsNoQuotes = false; // list values are on, as configobj's default
    // A newline fits only in triple quotes, and a text with both quote characters cannot go in a
    // single pair. With multiline off, as for list items, keys and section names, such a newline
    // throws below.
    const bool needTriple = multiline && ((sq && dq) || nl);
    const bool hashTriple = multiline && !needTriple && sq && dq && hash;
    const bool checkForSingle = (noListsNoQuotes || !needTriple) && !hashTriple;
    auto single = [&]() -> std::string {
        // Each quote character can only be wrapped in the other one, so it's becomes "it's" in
        // double quotes and a text with both has no single-pair form.
        if (sq && dq)
            throw ConfigError("Value \"" + value + "\" cannot be safely quoted.");
        return dq ? "'" + value + "'" : "\"" + value + "\"";
    };
    std::string out;
    bool bare = false;
    if (checkForSingle) {
        if (nl)
            throw ConfigError("Value \"" + value + "\" cannot be safely quoted.");
        // Blanks or quotes at either end would be stripped or taken as quoting when read, and a
        // comma would make a list. Inside the text they do no harm: "a b" stays bare, "a,b" gets
        // quotes.
        const char *wsPlus = " \r\n\v\t'\"";
        if (!std::strchr(wsPlus, value.front()) && !std::strchr(wsPlus, value.back()) &&
            value.find(',') == std::string::npos)
            bare = true;
        else
            out = single();
    } else {
        // Double quotes are preferred; ''' is used when the text itself contains """, since that
        // would close it early.
        const bool t2 = value.find("\"\"\"") != std::string::npos;
        const bool t1 = value.find("'''") != std::string::npos;
        if (t1 && t2)
            throw ConfigError("Value \"" + value + "\" cannot be safely quoted.");
        out = !t2 ? "\"\"\"" + value + "\"\"\"" : "'''" + value + "'''";
    }
    if (bare) {
        // A bare "a#b" would be read as "a" with a comment, so it is quoted after all.
        if (hash)
            return single();
        return value;
    }
    return out;
}

std::string scalarText(const Value &v)
{
    return v.isText() ? v.text() : v.str();
}

} // namespace

// Keeps lists apart from texts by their commas: an empty list is ",", a list holding x is "x,",
// and two items are "x, y". Items are quoted one by one without triple quotes, so an item with a
// newline throws ConfigError.
std::string quoteConfigValue(const Value &value)
{
    if (value.isSequence()) {
        const auto &items = value.items();
        if (items.empty())
            return ",";
        if (items.size() == 1)
            return quoteText(scalarText(items[0]), false) + ",";
        std::string out;
        for (size_t i = 0; i < items.size(); ++i) {
            if (i)
                out += ", ";
            out += quoteText(scalarText(items[i]), false);
        }
        return out;
    }
    return quoteText(scalarText(value), true);
}

// ---- ConfigSection ----------------------------------------------------------------------

ConfigSection::ConfigSection(const ConfigSection &other)
{
    *this = other;
}

// Subsections are held by unique_ptr, so each is cloned recursively and the copy shares nothing
// with its source. The self test matters because m_sections is cleared before other is read.
ConfigSection &ConfigSection::operator=(const ConfigSection &other)
{
    if (this == &other)
        return *this;
    m_scalars = other.m_scalars;
    m_sections.clear();
    for (const Sub &s : other.m_sections)
        m_sections.push_back(
            {s.name, std::make_unique<ConfigSection>(*s.section), s.comments, s.inlineComment});
    return *this;
}

// Goes through set, so a repeated key keeps its first place and takes the last value: a=1, b=2,
// a=3 gives a=3, b=2.
ConfigSection::ConfigSection(std::initializer_list<std::pair<std::string, Value>> entries)
{
    for (const auto &[k, v] : entries)
        set(k, v);
}

// Looks at the keys of this section only; a subsection of that name does not count, which is why
// parse asks for both.
bool ConfigSection::contains(const std::string &key) const
{
    return get(key) != nullptr;
}

// The pointer leads into this section's own storage, so it must not be kept across set, erase or
// an assignment.
const Value *ConfigSection::get(const std::string &key) const
{
    for (const Scalar &s : m_scalars)
        if (s.key == key)
            return &s.value;
    return nullptr;
}

// The fallback stands in for an absent key only; a key with an empty text returns that empty text.
// A list of a and b comes back as "a, b", without the quoting used in the file.
std::string ConfigSection::text(const std::string &key, const std::string &fallback) const
{
    const Value *v = get(key);
    if (!v)
        return fallback;
    if (v->isSequence()) {
        std::string out;
        for (const Value &item : v->items())
            out += (out.empty() ? "" : ", ") + scalarText(item);
        return out;
    }
    return scalarText(*v);
}

// An existing key keeps its position and comments and only its value changes; a new one goes to
// the end without comments.
void ConfigSection::set(const std::string &key, Value value)
{
    for (Scalar &s : m_scalars)
        if (s.key == key) {
            s.value = std::move(value);
            return;
        }
    m_scalars.push_back({key, std::move(value), {}, {}});
}

bool ConfigSection::erase(const std::string &key)
{
    for (auto it = m_scalars.begin(); it != m_scalars.end(); ++it)
        if (it->key == key) {
            // The comments stored with the key go with it. The loop has to end here, as erasing
            // invalidates the iterator.
            m_scalars.erase(it);
            return true;
        }
    return false;
}

std::vector<std::string> ConfigSection::keys() const
{
    std::vector<std::string> out;
    for (const Scalar &s : m_scalars)
        out.push_back(s.key);
    return out;
}

// Searches direct children only and returns null when there is none; the section stays owned by
// this one.
ConfigSection *ConfigSection::section(const std::string &name)
{
    for (Sub &s : m_sections)
        if (s.name == name)
            return s.section.get();
    return nullptr;
}

const ConfigSection *ConfigSection::section(const std::string &name) const
{
    // The cast lets both overloads share one search, which changes nothing.
    return const_cast<ConfigSection *>(this)->section(name);
}

// An existing section is overwritten inside its own object, so its address, place and comments
// stay. The returned reference leads to the heap object and therefore survives the addition of
// further siblings, which parse relies on for its stack.
ConfigSection &ConfigSection::setSection(const std::string &name, ConfigSection section)
{
    for (Sub &s : m_sections)
        if (s.name == name) {
            *s.section = std::move(section);
            return *s.section;
        }
    m_sections.push_back({name, std::make_unique<ConfigSection>(std::move(section)), {}, {}});
    return *m_sections.back().section;
}

std::vector<std::string> ConfigSection::sectionNames() const
{
    std::vector<std::string> out;
    for (const Sub &s : m_sections)
        out.push_back(s.name);
    return out;
}

// Order counts: the same keys in another order compare unequal. Comments are left out of the
// comparison.
bool ConfigSection::operator==(const ConfigSection &other) const
{
    if (m_scalars.size() != other.m_scalars.size() || m_sections.size() != other.m_sections.size())
        return false;
    for (size_t i = 0; i < m_scalars.size(); ++i)
        if (m_scalars[i].key != other.m_scalars[i].key ||
            !(m_scalars[i].value == other.m_scalars[i].value))
            return false;
    for (size_t i = 0; i < m_sections.size(); ++i)
        if (m_sections[i].name != other.m_sections[i].name ||
            !(*m_sections[i].section == *other.m_sections[i].section))
            return false;
    return true;
}

// ---- ConfigObj --------------------------------------------------------------------------

ConfigObj::ConfigObj(std::string filename) : m_filename(std::move(filename))
{
    QFile f(QString::fromStdString(m_filename));
    // A file that does not exist is no error: the object stays empty but keeps its name, so write
    // can still use it.
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly))
        throw ConfigError(m_filename + ": cannot be read: " + f.errorString().toStdString());
    const QByteArray bytes = f.readAll();
    ConfigObj parsed = parse(bytes.toStdString(), m_filename);
    // The assignment below replaces the whole object, so the name must be put into parsed first or
    // it would be lost.
    parsed.m_filename = m_filename;
    *this = std::move(parsed);
}

// Works line by line in one pass and throws ConfigError at the first line it cannot read, so no
// half-filled object is returned. nameForErrors serves only the messages.
ConfigObj ConfigObj::parse(const std::string &input, const std::string &nameForErrors)
{
    ConfigObj obj;
    const std::string where = nameForErrors.empty() ? std::string("settings text") : nameForErrors;
    std::string text = input;
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
        obj.m_bom = true;
        text.erase(0, 3);
    }
    const QString decoded = QString::fromUtf8(text.data(), qsizetype(text.size()));
    // Bytes that are not valid UTF-8 decode to U+FFFD, which encodes to other bytes than the input
    // had, so the round trip shows them. A lone 0xFF comes back as EF BF BD.
    if (decoded.toUtf8().toStdString() != text)
        throw ConfigError(where + ": is not UTF-8 text");
    // One "\r\n" anywhere decides for the whole text, so mixed line breaks come out uniform
    // between the written lines; "\r" is chosen only when there is no "\n" at all.
    if (text.find("\r\n") != std::string::npos)
        obj.m_newline = "\r\n";
    else if (text.find('\r') != std::string::npos && text.find('\n') == std::string::npos)
        obj.m_newline = "\r";

    std::vector<std::string> lines;
    {
        size_t start = 0;
        // "\r\n" is skipped as one break: in "a\r\nb" the break is at 1 and the next line starts
        // at 3. A break at the very end adds no empty line, because start has then reached the
        // size.
        while (start < text.size()) {
            size_t end = text.find_first_of("\r\n", start);
            if (end == std::string::npos) {
                lines.push_back(text.substr(start));
                break;
            }
            lines.push_back(text.substr(start, end - start));
            start = end +
                    ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
        }
    }

    struct Frame {
        ConfigSection *section;
        int depth;
    };
    // The open sections from the root at depth 0 down to the current one, each one level deeper
    // than the one below it on the stack. Keys go to the top entry.
    std::vector<Frame> stack{{&obj.m_root, 0}};
    std::vector<std::string> comments;
    bool doneStart = false;
    bool resetComment = false;
    bool indentSeen = false;
    auto fail = [&](size_t lineNo, const std::string &why) {
        throw ConfigError(where + ", line " + std::to_string(lineNo + 1) + ": " + why);
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        const std::string sline = strip(line);
        // Blank lines are collected like comments, so spacing is kept as well. resetComment
        // remembers whether the latest entry line was followed by any of these, which decides at
        // the end about the final comment.
        if (sline.empty() || sline[0] == '#') {
            resetComment = false;
            comments.push_back(line);
            continue;
        }
        // Whatever stands before the first entry belongs to the file and not to that entry, so the
        // entry itself starts without comments.
        if (!doneStart) {
            obj.m_initialComment = std::move(comments);
            comments.clear();
            doneStart = true;
        }
        resetComment = true;
        const QString qline = QString::fromStdString(line);
        // Tested before the keyword pattern, because "[a=b]" would match that one too, as key "[a"
        // with value "b]".
        const auto sm = sectionExp().match(qline);
        if (sm.hasMatch()) {
            const std::string indent = s(sm.captured(1));
            if (!indent.empty() && !indentSeen) {
                obj.m_indent = indent;
                indentSeen = true;
            }
            const int depth = int(sm.captured(2).count('['));
            if (depth != int(sm.captured(4).count(']')))
                fail(i, "Cannot compute the section depth");
            const int cur = stack.back().depth;
            // Brings the parent of the new section to the top. With the root, [a] and [[b]] open,
            // a following [c] has depth 1 and current depth 2, so both are popped and the root
            // remains. An equal depth closes just the sibling, and one level deeper closes
            // nothing. The root is not popped, since depth is at least 1.
            if (depth < cur) {
                while (stack.back().depth >= depth)
                    stack.pop_back();
                if (stack.back().depth != depth - 1)
                    fail(i, "Cannot compute nesting level");
            } else if (depth == cur) {
                stack.pop_back();
            } else if (depth != cur + 1) {
                fail(i, "Section too nested");
            }
            ConfigSection *parent = stack.back().section;
            const std::string name = unquote(s(sm.captured(3)));
            // Keys and subsections of one section share their names. The check also guarantees
            // that setSection appends, so the back() used below is the new child.
            if (parent->section(name) || parent->contains(name))
                fail(i, "Duplicate section name \"" + name + "\"");
            ConfigSection &child = parent->setSection(name, ConfigSection());
            parent->m_sections.back().comments = std::move(comments);
            parent->m_sections.back().inlineComment =
                sm.capturedStart(5) >= 0 ? s(sm.captured(5)) : std::string();
            // A moved-from vector has no guaranteed content, so it is emptied before collecting
            // for the next entry.
            comments.clear();
            stack.push_back({&child, depth});
            continue;
        }
        const auto km = keywordExp().match(qline);
        if (!km.hasMatch())
            fail(i, "Invalid line (" + line + ") (matched as neither section nor keyword)");
        const std::string indent = s(km.captured(1));
        if (!indent.empty() && !indentSeen) {
            obj.m_indent = indent;
            indentSeen = true;
        }
        std::string raw = s(km.captured(3));
        std::string comment;
        Value value;
        // Triple quotes come first, since the ordinary value pattern works on one line and would
        // take the quotes apart.
        if (raw.rfind("\"\"\"", 0) == 0 || raw.rfind("'''", 0) == 0) {
            const std::string quot = raw.substr(0, 3);
            const QString q = QRegularExpression::escape(QString::fromStdString(quot));
            const QRegularExpression one("^" + q + "(.*?)" + q + R"(\s*(#.*)?$)");
            const QRegularExpression last("^(.*?)" + q + R"(\s*(#.*)?$)");
            const auto om = one.match(QString::fromStdString(raw));
            if (om.hasMatch()) {
                value = Value(s(om.captured(1)));
                comment = om.capturedStart(2) >= 0 ? s(om.captured(2)) : std::string();
            } else {
                std::string acc = raw.substr(3);
                // A closing mark on this line that the one-line pattern refused is followed by
                // something other than a comment.
                if (acc.find(quot) != std::string::npos)
                    fail(i, "Parse error in value");
                bool closed = false;
                // Moves the outer index along, so the lines of the text are not parsed again as
                // entries. They are joined by "\n" whatever the file's line break is: """a and
                // then b""" give "a\n" here, and the part before the closing quotes makes it
                // "a\nb".
                while (i + 1 < lines.size()) {
                    ++i;
                    acc += '\n';
                    if (lines[i].find(quot) == std::string::npos) {
                        acc += lines[i];
                    } else {
                        closed = true;
                        break;
                    }
                }
                if (!closed)
                    fail(i, "Parse error in value: unterminated triple-quoted text");
                const auto lm = last.match(QString::fromStdString(lines[i]));
                if (!lm.hasMatch())
                    fail(i, "Parse error in value");
                value = Value(acc + s(lm.captured(1)));
                comment = lm.capturedStart(2) >= 0 ? s(lm.captured(2)) : std::string();
            }
        } else {
            try {
                value = handleValue(raw, comment);
            } catch (const ParseFailure &e) {
                fail(i, e.what);
            }
        }
        // Blanks are removed before the quotes, as unquote looks only at the two ends; blanks
        // inside the quotes stay part of the key.
        const std::string key = unquote(strip(s(km.captured(2))));
        ConfigSection *sec = stack.back().section;
        if (sec->contains(key) || sec->section(key))
            fail(i, "Duplicate keyword name \"" + key + "\"");
        // Appended directly instead of through set, because the comments must go in too and
        // duplicates were refused just above.
        sec->m_scalars.push_back({key, std::move(value), std::move(comments), comment});
        comments.clear();
    }
    obj.m_indentKnown = true;
    // A text with comments but no entries never reached the first-entry step, so all its lines
    // become the initial comment here. Otherwise lines left after the last entry become the final
    // comment.
    if (obj.m_root.m_scalars.empty() && obj.m_root.m_sections.empty() &&
        obj.m_initialComment.empty())
        obj.m_initialComment = std::move(comments);
    else if (!resetComment)
        obj.m_finalComment = std::move(comments);
    return obj;
}

// depth is 0 for the root and grows by one per level. It sets how often the indent is repeated,
// while a heading has depth + 1 brackets: [a] stands without indent, its keys and [[b]] with one.
void ConfigObj::writeSection(const ConfigSection &section, int depth,
                             std::vector<std::string> &out) const
{
    std::string indent;
    for (int d = 0; d < depth; ++d)
        indent += m_indent;
    auto inlineComment = [&](const std::string &c) -> std::string {
        if (c.empty())
            return {};
        return m_indent + (c[0] == '#' ? c : " # " + c);
    };
    // Comment lines take the indent of the entry they belong to, in place of their own. A blank
    // line becomes the indent alone.
    auto writeComments = [&](const std::vector<std::string> &lines) {
        for (const std::string &raw : lines) {
            std::string c = lstrip(raw);
            if (!c.empty() && c[0] != '#')
                c = "# " + c;
            out.push_back(indent + c);
        }
    };
    // Keys must come before subsections: after a heading, a key would be read as belonging to that
    // subsection.
    for (const auto &s : section.m_scalars) {
        writeComments(s.comments);
        out.push_back(indent + quoteText(s.key, false) + " = " + quoteConfigValue(s.value) +
                      inlineComment(s.inlineComment));
    }
    for (const auto &s : section.m_sections) {
        writeComments(s.comments);
        out.push_back(indent + std::string(size_t(depth + 1), '[') + quoteText(s.name, false) +
                      std::string(size_t(depth + 1), ']') + inlineComment(s.inlineComment));
        writeSection(*s.section, depth + 1, out);
    }
}

std::string ConfigObj::serialize() const
{
    std::vector<std::string> out;
    // Unlike comments inside sections, these lines keep their own leading blanks; text that lacks
    // a "#" gets one so that it does not read as an entry.
    for (const std::string &line : m_initialComment) {
        const std::string s = strip(line);
        out.push_back(!s.empty() && s[0] != '#' ? "# " + line : line);
    }
    writeSection(m_root, 0, out);
    for (const std::string &line : m_finalComment) {
        const std::string s = strip(line);
        out.push_back(!s.empty() && s[0] != '#' ? "# " + line : line);
    }
    std::string text;
    for (size_t i = 0; i < out.size(); ++i) {
        if (i)
            text += m_newline;
        text += out[i];
    }
    // Makes the text end with a line break but does not double one left by a blank last line. The
    // size test comes first because the subtraction would wrap around for a shorter text, such as
    // an empty one.
    if (text.size() < m_newline.size() ||
        text.compare(text.size() - m_newline.size(), m_newline.size(), m_newline) != 0)
        text += m_newline;
    if (m_bom)
        text.insert(0, "\xEF\xBB\xBF");
    return text;
}

void ConfigObj::write() const
{
    if (m_filename.empty())
        throw ConfigError("settings: no file name to write to");
    // Done before any file is opened, so a value that cannot be quoted throws without touching the
    // disk.
    const std::string text = serialize();
    try {
        io::ReplaceFile out(m_filename);
        {
            // Binary mode keeps the line breaks as serialize made them; in text mode Windows would
            // turn "\r\n" into "\r\r\n".
            std::ofstream f(out.tempPath(), std::ios::binary | std::ios::trunc);
            f.write(text.data(), std::streamsize(text.size()));
            // Closing flushes the buffer, so a late failure such as a full disk shows in the
            // stream state tested next. The block also ends the stream before the commit, which is
            // reached only after a good write.
            f.close();
            if (!f)
                throw ConfigError(m_filename + ": cannot be written");
        }
        out.commit();
    } catch (const ConfigError &) {
        // Caught first so that the message made above is not wrapped a second time by the handler
        // below.
        throw;
    } catch (const std::exception &e) {
        throw ConfigError(m_filename + ": cannot be written: " + e.what());
    }
}

} // namespace orvane::config
