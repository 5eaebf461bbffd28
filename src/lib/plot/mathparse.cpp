/*
 * Reads a TeX-like formula into a tree of nodes by recursive descent, without needing a font.
 * parse() starts group(), which asks scripted() for each item; scripted() takes its base and
 * scripts from atom(), and atom() goes back to group() at a brace or on to command() at a
 * backslash. All of them share one cursor into the text, so the order in which they consume
 * characters is the grammar itself. A syntax error leaves through fail(), which throws, and the
 * partly built tree is freed as the stack unwinds.
 */
#include "lib/plot/mathparse_p.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace orvane::plot::mathparse {

namespace {

const std::map<std::string, QString> &symbols()
{
    // Built on the first call and constant afterwards, so references into it stay valid for later
    // lookups.
    static const std::map<std::string, QString> table = [] {
        std::map<std::string, QString> t;
        const char *greek[][2] = {
            {"alpha", "\u03b1"},
            {"beta", "\u03b2"},
            {"gamma", "\u03b3"},
            {"delta", "\u03b4"},
            {"epsilon", "\u03f5"},
            {"varepsilon", "\u03b5"},
            {"zeta", "\u03b6"},
            {"eta", "\u03b7"},
            {"theta", "\u03b8"},
            {"iota", "\u03b9"},
            {"kappa", "\u03ba"},
            {"lambda", "\u03bb"},
            {"mu", "\u03bc"},
            {"nu", "\u03bd"},
            {"xi", "\u03be"},
            {"pi", "\u03c0"},
            {"rho", "\u03c1"},
            {"sigma", "\u03c3"},
            {"tau", "\u03c4"},
            {"upsilon", "\u03c5"},
            {"phi", "\u03d5"},
            {"varphi", "\u03c6"},
            {"chi", "\u03c7"},
            {"psi", "\u03c8"},
            {"omega", "\u03c9"},
            {"Gamma", "\u0393"},
            {"Delta", "\u0394"},
            {"Theta", "\u0398"},
            {"Lambda", "\u039b"},
            {"Xi", "\u039e"},
            {"Pi", "\u03a0"},
            {"Sigma", "\u03a3"},
            {"Phi", "\u03a6"},
            {"Psi", "\u03a8"},
            {"Omega", "\u03a9"},
            {"cdot", "\u00b7"},
            {"times", "\u00d7"},
            {"pm", "\u00b1"},
            {"mp", "\u2213"},
            {"infty", "\u221e"},
            {"approx", "\u2248"},
            {"leq", "\u2264"},
            {"le", "\u2264"},
            {"geq", "\u2265"},
            {"ge", "\u2265"},
            {"neq", "\u2260"},
            {"ne", "\u2260"},
            {"partial", "\u2202"},
            {"nabla", "\u2207"},
            {"sum", "\u2211"},
            {"prod", "\u220f"},
            {"int", "\u222b"},
            {"prime", "\u2032"},
            {"circ", "\u2218"},
            {"degree", "\u00b0"},
            {"ell", "\u2113"},
            {"hbar", "\u0127"},
            {"rightarrow", "\u2192"},
            {"leftarrow", "\u2190"},
            {"propto", "\u221d"},
            {"div", "\u00f7"},
            {"ast", "\u2217"},
            {"%", "%"},
            {"$", "$"},
            {"_", "_"},
            {"#", "#"},
            {"&", "&"},
            {"{", "{"},
            {"}", "}"},
            {"|", "\u2016"},
            {"backslash", "\\"},
            {"langle", "\u27e8"},
            {"rangle", "\u27e9"},
            {"lbrace", "{"},
            {"rbrace", "}"},
            {"lbrack", "["},
            {"rbrack", "]"},
        };
        for (const auto &g : greek)
            t[g[0]] = QString::fromUtf8(g[1]);
        return t;
    }();
    return table;
}

// Named operators set upright.
bool isFunctionName(const std::string &name)
{
    static const char *names[] = {"exp",    "log",  "ln",   "lg",   "sin",    "cos",
                                  "tan",    "sinh", "cosh", "tanh", "arcsin", "arccos",
                                  "arctan", "sec",  "csc",  "cot",  "min",    "max",
                                  "lim",    "det",  "erf",  "sgn",  "arg",    "deg"};
    return std::find_if(std::begin(names), std::end(names),
                        [&](const char *n) { return name == n; }) != std::end(names);
}

// Width of a spacing command in em. "\!" is a true negative width, so the answer for a name that
// is no space has to lie far below it: -100, which command() tests for.
double spaceOf(const std::string &command)
{
    if (command == ",")
        return 3.0 / 18;
    if (command == ":" || command == ">")
        return 4.0 / 18;
    if (command == ";")
        return 5.0 / 18;
    if (command == " " || command == "space")
        return 0.33;
    if (command == "quad")
        return 1.0;
    if (command == "qquad")
        return 2.0;
    if (command == "!")
        return -3.0 / 18;
    return -100;
}

// Holds the text and the read position for a single formula; parse() below makes a new one for
// each call.
class Parser {
public:
    explicit Parser(const std::string &tex) : m_s(QString::fromStdString(tex)) {}

    NodePtr parse()
    {
        NodePtr root = group('\0');
        if (m_i < m_s.size())
            fail("unexpected '" + QString(m_s[m_i]) + "'");
        return root;
    }

private:
    [[noreturn]] void fail(const QString &why) const
    {
        // m_i counts from 0 and the message from 1, so the cursor must still stand at the
        // offending place when this is called.
        throw std::invalid_argument(
            QStringLiteral("math text at character %1: %2").arg(m_i + 1).arg(why).toStdString());
    }

    bool atEnd() const { return m_i >= m_s.size(); }
    // A null QChar at the end equals none of the characters the callers compare with, so they can
    // test peek() without asking atEnd() first.
    QChar peek() const { return atEnd() ? QChar() : m_s[m_i]; }

    void skipSpaces()
    {
        while (!atEnd() && m_s[m_i].isSpace())
            ++m_i;
    }

    // Items up to `close` ('}' or ']'), or to the end when close is '\0'.
    NodePtr group(char close)
    {
        auto g = std::make_unique<Node>();
        g->kind = Node::Kind::Group;
        while (true) {
            skipSpaces();
            if (atEnd()) {
                // Only a group opened by a brace or bracket can be left unclosed; with '\0' the
                // end of the text is the normal way out, and an empty formula gives a Group
                // without children.
                if (close != '\0')
                    fail(QStringLiteral("missing '%1'").arg(QChar(close)));
                return g;
            }
            const QChar c = peek();
            // Must come before the unbalanced '}' test below, or a braced group could not end. The
            // closing character is consumed here, not by the caller.
            if (close != '\0' && c == QChar(close)) {
                ++m_i;
                return g;
            }
            if (c == '}')
                fail(QStringLiteral("unbalanced '}'"));
            if (close == '\0' && c == ']') {
                // A bracket outside an optional argument is an ordinary character.
            }
            if (m_stopAtRight && c == '\\' && m_s.mid(m_i, 6) == QLatin1String("\\right"))
                return g;
            g->children.push_back(scripted());
        }
    }

    // Reads one atom and the scripts behind it. The loop accepts them in either order, so "x^2_3"
    // and "x_3^2" give the same node, and each script is a single atom: "x^ab" raises only the a,
    // "x^{ab}" both.
    NodePtr scripted()
    {
        NodePtr base = atom();
        NodePtr sup, sub;
        while (true) {
            skipSpaces();
            const QChar c = peek();
            if (c != '^' && c != '_')
                break;
            ++m_i;
            skipSpaces();
            if (atEnd())
                fail(QStringLiteral("'%1' needs something to raise or lower").arg(c));
            NodePtr &slot = c == '^' ? sup : sub;
            // A filled slot means a second script of the same kind, as in "x^2^3"; it is refused
            // rather than nested.
            if (slot)
                fail(QStringLiteral("double %1script").arg(c == '^' ? "super" : "sub"));
            slot = atom();
        }
        if (!sup && !sub)
            return base;
        auto s = std::make_unique<Node>();
        s->kind = Node::Kind::Script;
        // Base, superscript and subscript hold fixed places, so a missing script stays in the list
        // as a null pointer that every walk over the children has to expect.
        s->children.push_back(std::move(base));
        s->children.push_back(std::move(sup));
        s->children.push_back(std::move(sub));
        return s;
    }

    NodePtr text(QString t, bool italic)
    {
        auto n = std::make_unique<Node>();
        n->kind = Node::Kind::Text;
        n->text = std::move(t);
        n->italic = italic;
        return n;
    }

    // Reads one argument as an atom, so braces are optional: "\frac12" is 1 over 2. Testing for
    // '}' here lets the message name the command instead of a stray brace.
    NodePtr required(const char *command)
    {
        skipSpaces();
        if (atEnd() || peek() == '}')
            fail(QStringLiteral("\\%1 needs an argument").arg(command));
        return atom();
    }

    QString delimiter(const char *command)
    {
        skipSpaces();
        if (atEnd())
            fail(QStringLiteral("\\%1 needs a delimiter").arg(command));
        const QChar c = m_s[m_i++];
        // "." stands for no delimiter on that side and becomes an empty string, which the layout
        // tests before it draws or reserves width.
        if (c == '.')
            return {};
        if (QStringLiteral("()[]|/").contains(c))
            return c;
        // An escaped name outside the ones below falls through to the refusal at the end.
        if (c == '\\') {
            const std::string name = commandName();
            if (name == "{" || name == "lbrace")
                return QStringLiteral("{");
            if (name == "}" || name == "rbrace")
                return QStringLiteral("}");
            if (name == "langle" || name == "rangle" || name == "|")
                return symbols().at(name);
        }
        fail(QStringLiteral("\\%1 takes no such delimiter").arg(command));
    }

    // Expects the cursor just past the backslash. Takes a whole run of letters, or else exactly
    // one character, so "\alpha2" yields "alpha" and "\,x" yields ",".
    std::string commandName()
    {
        const qsizetype start = m_i;
        if (!atEnd() && m_s[m_i].isLetter()) {
            while (!atEnd() && m_s[m_i].isLetter())
                ++m_i;
        } else if (!atEnd()) {
            ++m_i;
        }
        return m_s.mid(start, m_i - start).toStdString();
    }

    NodePtr atom()
    {
        skipSpaces();
        if (atEnd())
            fail(QStringLiteral("unexpected end"));
        const QChar c = m_s[m_i];
        if (c == '{') {
            ++m_i;
            // The opening brace is already consumed; group() takes the closing one.
            return group('}');
        }
        if (c == '}')
            fail(QStringLiteral("unbalanced '}'"));
        if (c == '^' || c == '_')
            fail(QStringLiteral("'%1' without a base").arg(c));
        if (c == '\\') {
            ++m_i;
            if (atEnd())
                fail(QStringLiteral("a lone backslash"));
            return command(commandName());
        }
        ++m_i;
        // Each letter becomes a Text node of its own, italic as a variable; digits and signs stay
        // upright.
        if (c.isLetter())
            return text(c, true);
        // Mathtext sets a hyphen as a minus sign.
        return text(c == '-' ? QChar(0x2212) : c, false);
    }

    NodePtr command(const std::string &name)
    {
        if (name == "frac" || name == "dfrac" || name == "tfrac") {
            auto f = std::make_unique<Node>();
            f->kind = Node::Kind::Frac;
            // The order of the two calls matters, since each moves the cursor: numerator first,
            // then denominator.
            f->children.push_back(required("frac"));
            f->children.push_back(required("frac"));
            return f;
        }
        if (name == "sqrt") {
            auto r = std::make_unique<Node>();
            r->kind = Node::Kind::Sqrt;
            // Stays null without a "[...]", and the child is still added so that the index is
            // always the second one. It is read before the body but stored after it.
            NodePtr index;
            skipSpaces();
            if (peek() == '[') {
                ++m_i;
                index = group(']');
            }
            r->children.push_back(required("sqrt"));
            r->children.push_back(std::move(index));
            return r;
        }
        if (name == "left") {
            auto d = std::make_unique<Node>();
            d->kind = Node::Kind::Delimited;
            d->text = delimiter("left");
            // Saved and put back because pairs nest: in "\left(\left[x\right]y\right)" the flag
            // must still be set once the inner pair is done, and must be clear again after the
            // outermost.
            const bool outer = m_stopAtRight;
            m_stopAtRight = true;
            NodePtr body = group('\0');
            m_stopAtRight = outer;
            if (m_s.mid(m_i, 6) != QLatin1String("\\right"))
                fail(QStringLiteral("\\left without \\right"));
            m_i += 6;
            d->right = delimiter("right");
            d->children.push_back(std::move(body));
            return d;
        }
        if (name == "right")
            fail(QStringLiteral("\\right without \\left"));
        if (name == "mathrm" || name == "mathdefault" || name == "rm" || name == "text" ||
            name == "mathit" || name == "operatorname") {
            const bool italic = name == "mathit";
            skipSpaces();
            if (name == "rm")
                return text({}, false);
            // Without this test atom() would accept a single character. With it, the node returned
            // below is the braced group.
            if (peek() != '{')
                fail(QStringLiteral("\\%1 needs a {group}").arg(QString::fromStdString(name)));
            NodePtr g = atom();
            // The letters were already marked italic as they were read, so the style is set
            // afterwards over the whole group.
            setUpright(*g, italic);
            return g;
        }
        if (isFunctionName(name))
            return text(QString::fromStdString(name), false);
        const double em = spaceOf(name);
        if (em > -100) {
            auto s = std::make_unique<Node>();
            s->kind = Node::Kind::Space;
            s->em = em;
            return s;
        }
        const auto it = symbols().find(name);
        if (it == symbols().end()) {
            // Steps back over the name and its backslash so that the message points at the
            // command's start: in "a\foo" the cursor goes from 5 to 1 and the report says
            // character 2.
            m_i -= qsizetype(name.size()) + 1;
            fail(QStringLiteral("unknown command \\%1").arg(QString::fromStdString(name)));
        }
        const QString sym = it->second;
        // Lower-case Greek is italic like a Latin variable. The range runs from alpha to U+03F5,
        // the glyph of "\epsilon", and so also takes in "\phi" at U+03D5; capitals such as U+0393
        // lie below it and stay upright.
        const bool lowerGreek =
            sym.size() == 1 && sym[0].unicode() >= 0x3b1 && sym[0].unicode() <= 0x3f5;
        return text(sym, lowerGreek);
    }

    // Gives all Text nodes under n the style passed in, italic as well as upright. The null test
    // is for absent scripts and root indices.
    static void setUpright(Node &n, bool italic)
    {
        if (n.kind == Node::Kind::Text)
            n.italic = italic;
        for (auto &c : n.children)
            if (c)
                setUpright(*c, italic);
    }

    QString m_s;
    qsizetype m_i = 0;
    // True while the body of a "\left" is being read; it tells group() to stop before the matching
    // "\right" and leave that to command().
    bool m_stopAtRight = false;
};

} // namespace

NodePtr parse(const std::string &tex)
{
    return Parser(tex).parse();
}

} // namespace orvane::plot::mathparse
