/*
 * Reads figure groups into plain records and throws FormatError when an attribute, a size or a
 * reference between axes does not hold. readFigureRecord settles the grid first, because readAxes
 * measures cell spans against it, and checks twins and shared axes only once all axes are read.
 * collectGroups serves both listing functions: it matches the root's "figurelist" with the child
 * groups and can report a damaged list in a string instead of throwing. Records hold plain names;
 * escapeName and unescapeName translate where names meet the store.
 */
#include "apps/visualization/orvfig/base/figfileformat.h"

#include "lib/value/utf8.h"
#include "utils/orvbase/orvstorage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace orvane::visualization::figfile {

namespace {

// Being noreturn, it lets callers such as numbersOf and childGroup end on a failure without
// returning a value.
[[noreturn]] void fail(const std::string &where, const std::string &what)
{
    throw FormatError("figure file: group " + where + ": " + what);
}

// Turns both a missing attribute and a read error of the store into a FormatError that names the
// group and the key.
Value attr(const h5::Group &g, const char *key)
{
    if (!g.hasAttribute(key))
        fail(g.path(), std::string("attribute \"") + key + "\" is missing");
    try {
        return g.attribute(key);
    } catch (const h5::Error &e) {
        fail(g.path(), std::string("attribute \"") + key + "\" cannot be read: " + e.what());
    }
}

bool isNone(const Value &v)
{
    return v.isNone();
}

// Numbers of a list, tuple or numeric array.
std::vector<double> numbersOf(const Value &v, const std::string &where, const char *key)
{
    std::vector<double> out;
    // Integers and floats may be mixed and all become doubles; a single item of another type
    // refuses the whole list. An empty list passes here, and the caller's size check deals with
    // it.
    if (v.isSequence()) {
        for (const Value &item : v.items()) {
            if (!item.isInt() && !item.isFloat())
                fail(where,
                     std::string("\"") + key + "\" holds a " + item.typeName() + ", not a number");
            out.push_back(item.toDouble());
        }
        return out;
    }
    if (v.isArray() && v.array().shape.size() == 1) {
        const NdArray &a = v.array();
        const size_t n = size_t(a.shape[0]);
        // The byte count must fit the shape before anything is copied: three values need 24 bytes.
        // memcpy reads each value whatever the alignment of the buffer.
        if ((a.dtype == "float64" || a.dtype == "int64") && a.bytes.size() == n * 8) {
            for (size_t i = 0; i < n; ++i) {
                if (a.dtype == "float64") {
                    double d;
                    std::memcpy(&d, a.bytes.data() + i * 8, 8);
                    out.push_back(d);
                } else {
                    int64_t k;
                    std::memcpy(&k, a.bytes.data() + i * 8, 8);
                    out.push_back(double(k));
                }
            }
            return out;
        }
    }
    // Arrays with another element type, more than one dimension or a wrong byte count end here
    // too.
    fail(where, std::string("\"") + key + "\" is a " + v.typeName() + ", not a list of numbers");
}

int64_t integral(const Value &v, const std::string &where, const char *key)
{
    // A float passes if it is whole: 3.0 gives 3, while 2.5 is refused. NaN fails the comparison
    // with its floor, and infinity fails the limit. Below 1e15 a double holds whole numbers
    // exactly and the cast to int64_t cannot overflow.
    if (!v.isInt() && !(v.isFloat() && std::floor(v.toDouble()) == v.toDouble() &&
                        std::fabs(v.toDouble()) < 1e15))
        fail(where, std::string("\"") + key + "\" holds " + v.repr() + ", not an integer");
    return v.isInt() ? v.toInt() : int64_t(v.toDouble());
}

std::optional<std::string> optionalText(const Value &v, const std::string &where, const char *key)
{
    if (isNone(v))
        return std::nullopt;
    return requireText(v, where, key);
}

std::pair<int64_t, int64_t> span(const Value &v, const std::string &where, const char *key)
{
    // Checks only that there are two whole numbers; readAxes checks their order and range against
    // the grid.
    if (!v.isSequence() || v.items().size() != 2)
        fail(where, std::string("\"gsindexing\" entry \"") + key + "\" is not a pair");
    return {integral(v.items()[0], where, key), integral(v.items()[1], where, key)};
}

AxesRecord readAxes(const h5::Group &g, const std::string &name, int64_t rows, int64_t cols)
{
    const std::string &where = g.path();
    AxesRecord a;
    a.name = name;
    const Value twin = attr(g, "twinax");
    // A twin names its parent and a direction. That the parent exists is checked in
    // readFigureRecord, since it may be listed after its twin.
    if (!isNone(twin)) {
        if (!twin.isSequence() || twin.items().size() != 2)
            fail(where, "\"twinax\" does not hold exactly two values");
        a.twinax = std::pair{requireText(twin.items()[0], where, "twinax"),
                             requireText(twin.items()[1], where, "twinax")};
    }
    a.gsindexing = attr(g, "gsindexing");
    // A twin skips the cell checks: its "gsindexing" is kept as read and its cells stay at zero,
    // so code that needs a twin's place must not take it from `cells`.
    if (!a.twinax) {
        if (!a.gsindexing.isDict())
            fail(where, "\"gsindexing\" is a " + a.gsindexing.typeName() + ", not a dict");
        const Value *row = a.gsindexing.dict().find("row");
        const Value *col = a.gsindexing.dict().find("col");
        if (!row || !col)
            fail(where, "\"gsindexing\" lacks \"row\" or \"col\"");
        std::tie(a.cells.row0, a.cells.row1) = span(*row, where, "row");
        std::tie(a.cells.col0, a.cells.col1) = span(*col, where, "col");
        // With n = 3, (1, 1) is the single cell 1 and (1, 3) covers cells 1 and 2. (3, 3) fails
        // because the start must lie inside the grid, and (2, 1) because the end precedes the
        // start.
        auto inGrid = [](int64_t lo, int64_t hi, int64_t n) {
            return lo >= 0 && lo < n && (hi == lo || (hi > lo && hi <= n));
        };
        if (!inGrid(a.cells.row0, a.cells.row1, rows) || !inGrid(a.cells.col0, a.cells.col1, cols))
            fail(where, "\"gsindexing\" " + a.gsindexing.repr() + " lies outside the " +
                            std::to_string(rows) + "x" + std::to_string(cols) + " grid");
    }
    a.axtype = requireText(attr(g, "axtype"), where, "axtype");
    a.xshare = optionalText(attr(g, "xshare"), where, "xshare");
    a.yshare = optionalText(attr(g, "yshare"), where, "yshare");
    a.artistlist = requireTexts(attr(g, "artistlist"), where, "artistlist");
    a.axesparm = attr(g, "axesparm");
    // None is a valid value here, so users of the record must test for it before they treat it as
    // a dict.
    if (!a.axesparm.isNone() && !a.axesparm.isDict())
        fail(where, "\"axesparm\" is a " + a.axesparm.typeName() + ", not a dict");
    return a;
}

} // namespace

// The node names of the workbook store, and ".." besides.
std::string escapeName(const std::string &name)
{
    return name == ".." ? "%2E%2E" : h5NodeName(name);
}

std::string unescapeName(const std::string &groupName)
{
    return h5RealName(groupName);
}

std::string requireText(const Value &v, const std::string &where, const char *key)
{
    if (!v.isText())
        fail(where, std::string("\"") + key + "\" holds a " + v.typeName() + ", not a str");
    return v.text();
}

std::vector<std::string> requireTexts(const Value &v, const std::string &where, const char *key)
{
    std::vector<std::string> out;
    // Texts may come as an object array or as a sequence. One item that is no text fails the whole
    // list, and an empty list gives an empty result.
    if (v.isArray() && v.array().dtype == "object") {
        for (const Value &item : v.array().objects)
            out.push_back(requireText(item, where, key));
        return out;
    }
    if (!v.isSequence())
        fail(where, std::string("\"") + key + "\" is a " + v.typeName() + ", not a list");
    for (const Value &item : v.items())
        out.push_back(requireText(item, where, key));
    return out;
}

h5::Group childGroup(const h5::Group &parent, const std::string &name)
{
    // Takes the plain name and escapes it here. A name already escaped would be escaped twice:
    // "a%2Fb" would be looked up as "a%252Fb".
    const std::string g = escapeName(name);
    try {
        // Something other than a group under this name counts as missing, just like no child at
        // all.
        if (!parent.hasChild(g) || !parent.isGroup(g))
            fail(parent.path(), "child group \"" + name + "\" is missing");
        return parent.group(g);
    } catch (const h5::Error &e) {
        fail(parent.path(), "child group \"" + name + "\" cannot be opened: " + e.what());
    }
}

h5::Group artistGroup(const h5::Group &axesgroup, const std::string &artistName)
{
    return childGroup(axesgroup, artistName);
}

std::string artistType(const h5::Group &axesgroup, const std::string &artistName)
{
    const h5::Group g = artistGroup(axesgroup, artistName);
    // The error names the artist's own group, not the axes group above it.
    return requireText(attr(g, "artisttype"), g.path(), "artisttype");
}

const AxesRecord &FigureRecord::axesRecord(const std::string &name) const
{
    // The reference points into `axes`, so it lasts only as long as the record and its vector stay
    // unchanged. An unknown name throws, so callers need no null check.
    for (const AxesRecord &a : axes)
        if (a.name == name)
            return a;
    throw FormatError("figure file: group " + groupPath + ": no axes \"" + name + "\"");
}

FigureRecord readFigureRecord(const h5::Group &figgroup)
{
    FigureRecord r;
    const std::string &where = figgroup.path();
    r.groupPath = where;
    // These two are optional: without them figtype stays empty and figurecatalog keeps its default
    // value. "axgs", the ratios and "figprops" are required.
    if (figgroup.hasAttribute("figtype"))
        r.figtype = requireText(attr(figgroup, "figtype"), where, "figtype");
    if (figgroup.hasAttribute("figurecatalog"))
        r.figurecatalog = attr(figgroup, "figurecatalog");

    const Value axgs = attr(figgroup, "axgs");
    if (!axgs.isSequence() || axgs.items().size() != 2)
        fail(where, "\"axgs\" does not hold exactly two values");
    r.rows = integral(axgs.items()[0], where, "axgs");
    r.cols = integral(axgs.items()[1], where, "axgs");
    // Checked before the axes are read, because rows and cols are the bounds of their cell spans.
    if (r.rows < 1 || r.cols < 1 || r.rows > 1000 || r.cols > 1000)
        fail(where, "\"axgs\" " + axgs.repr() + " is no grid size");
    r.widthRatios = numbersOf(attr(figgroup, "width_ratios"), where, "width_ratios");
    r.heightRatios = numbersOf(attr(figgroup, "height_ratios"), where, "height_ratios");
    // One width per column and one height per row: a grid of 2 rows and 3 columns needs 3 width
    // ratios and 2 height ratios.
    if (int64_t(r.widthRatios.size()) != r.cols || int64_t(r.heightRatios.size()) != r.rows)
        fail(where, "the ratios do not match the grid " + axgs.repr());
    for (double d : r.widthRatios)
        if (!(d > 0) || !std::isfinite(d))
            fail(where, "\"width_ratios\" must be positive");
    for (double d : r.heightRatios)
        if (!(d > 0) || !std::isfinite(d))
            fail(where, "\"height_ratios\" must be positive");

    std::vector<std::string> children;
    // Children that are no groups are left out. The names are unescaped so that they can be
    // compared with those in "axeslist".
    for (const std::string &c : figgroup.children())
        if (figgroup.isGroup(c))
            children.push_back(unescapeName(c));
    r.childOrder = children;
    if (figgroup.hasAttribute("axeslist"))
        r.axesNames = requireTexts(attr(figgroup, "axeslist"), where, "axeslist");
    else
        r.axesNames = children;

    // Catches repeated names now and tells the later checks which axes the figure has.
    std::set<std::string> seen;
    for (const std::string &name : r.axesNames) {
        if (!seen.insert(name).second)
            fail(where, "axes \"" + name + "\" is listed twice");
        // childGroup throws here if a listed axes has no group, so each name in axesNames ends up
        // with one record, in the same order.
        r.axes.push_back(readAxes(childGroup(figgroup, name), name, r.rows, r.cols));
    }
    // Child groups the list leaves out are still visited for artists and settings.
    for (const std::string &c : r.childOrder)
        if (!seen.count(c))
            fail(where, "child group \"" + c + "\" is not in \"axeslist\"");
    // A second pass, because a twin or a shared axis may refer to an axes that comes later in the
    // list.
    for (const AxesRecord &a : r.axes) {
        const std::string at = where + "/" + escapeName(a.name);
        if (a.twinax) {
            const AxesRecord *parent = nullptr;
            for (const AxesRecord &p : r.axes)
                if (p.name == a.twinax->first && !p.twinax)
                    parent = &p;
            if (!parent)
                fail(at, "twin of \"" + a.twinax->first + "\", which is no ordinary axes here");
        }
        // Sharing is looser than twinning: the partner only has to be an axes of this figure and
        // may be a twin.
        for (const auto &share : {a.xshare, a.yshare})
            if (share && !seen.count(*share))
                fail(at, "shares an axis with \"" + *share + "\", which is not in the figure");
    }

    // Absent free texts leave `figtext` empty; when present, each entry must itself be a dict.
    if (figgroup.hasAttribute("figtext")) {
        const Value t = attr(figgroup, "figtext");
        if (!t.isDict())
            fail(where, "\"figtext\" is a " + t.typeName() + ", not a dict");
        for (const auto &[name, parm] : t.dict())
            if (!parm.isDict())
                fail(where, "\"figtext\" entry \"" + name + "\" is not a dict");
        r.figtext = t.dict();
    }
    r.figprops = attr(figgroup, "figprops");
    if (!r.figprops.isDict())
        fail(where, "\"figprops\" is a " + r.figprops.typeName() + ", not a dict");
    return r;
}

namespace {

// The figure's name its group's catalog holds, if it can be read.
std::optional<std::string> catalogName(const h5::Group &root, const std::string &link)
{
    // A group that cannot be opened or read simply yields no name, so one damaged group does not
    // stop the listing of the others.
    try {
        const h5::Group g = root.group(link);
        if (!g.hasAttribute("figurecatalog"))
            return std::nullopt;
        const Value catalog = g.attribute("figurecatalog");
        if (!catalog.isDict())
            return std::nullopt;
        if (const Value *n = catalog.dict().find("itemname"); n && n->isText())
            return n->text();
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

// With `escaped`, a group whose name is no UTF-8 text is named by its bytes escaped, or takes
// the place of the listed name its catalog holds when that name has no group of its own.
std::vector<FigureGroup> collectGroups(const h5::Group &root, std::string *damage, bool escaped)
{
    std::vector<std::string> listed;
    bool hasList = false;
    try {
        if (root.hasAttribute("figurelist")) {
            listed = requireTexts(attr(root, "figurelist"), root.path(), "figurelist");
            // Set only after the whole list has been read, so a list that fails midway is treated
            // as absent.
            hasList = true;
        }
    } catch (const std::exception &e) {
        // Without a place for the message the error goes on to the caller. With one, the child
        // groups are used instead.
        if (!damage)
            throw;
        *damage = e.what();
    }
    std::vector<FigureGroup> groups;
    for (const std::string &c : root.children()) {
        bool group = true; // one whose header is damaged is named when it is opened
        try {
            group = root.isGroup(c);
        } catch (const h5::Error &) {
        }
        if (!group)
            continue;
        FigureGroup g{unescapeName(c), c, false};
        if (escaped) {
            // A changed text means the bytes were not valid UTF-8. The link keeps the name the
            // store uses, so the group can still be opened.
            if (const std::string text = escapeInvalidUtf8(g.name); text != g.name) {
                g.name = text;
                g.notText = true;
            }
        }
        groups.push_back(std::move(g));
    }
    auto quoted = [](const std::vector<std::string> &names) {
        std::string shown;
        for (const std::string &n : names)
            shown += (shown.empty() ? "\"" : ", \"") + n + "\"";
        return shown;
    };
    auto names = [](const std::vector<FigureGroup> &gs) {
        std::vector<std::string> out;
        for (const FigureGroup &g : gs)
            out.push_back(g.name);
        return out;
    };
    if (!hasList) {
        // A list that is merely absent is not reported; a note is added only if the text already
        // holds a reason. The caller should therefore pass an empty string, as old text would be
        // taken for a failure.
        if (damage && !damage->empty())
            *damage += "; its figures were read from their groups: " +
                       (groups.empty() ? std::string("none") : quoted(names(groups)));
        return groups;
    }
    // Every figure the file holds opens, the listed ones first: a list that lost names must
    // not lose their figures. A listed name the file's index does not find stays: opening it
    // names it, as a figure that could not be opened, so a save asks before it drops it.
    std::vector<FigureGroup> out;
    std::vector<std::string> unlisted, repeated;
    // With a list A, B, A and groups A and C, the result is A, B, C. B has no group and keeps its
    // place without a note; A is noted as repeated and C as not listed.
    for (const std::string &n : listed) {
        if (std::any_of(out.begin(), out.end(),
                        [&](const FigureGroup &g) { return g.name == n; })) {
            // A name listed three times still appears once in the note.
            if (std::find(repeated.begin(), repeated.end(), n) == repeated.end())
                repeated.push_back(n);
            continue;
        }
        // Groups marked notText are passed over here, because their escaped bytes could happen to
        // spell a listed name.
        auto own = std::find_if(groups.begin(), groups.end(),
                                [&](const FigureGroup &g) { return !g.notText && g.name == n; });
        if (own == groups.end() && escaped)
            // A renamed group whose figure is this listed one stands in its place.
            own = std::find_if(groups.begin(), groups.end(), [&](const FigureGroup &g) {
                return g.notText && catalogName(root, g.link) == n;
            });
        if (own == groups.end()) {
            // The link is the one the figure would have, so opening it fails with the figure's
            // name.
            out.push_back({n, escapeName(n), false});
            continue;
        }
        out.push_back(*own);
        // Matters for a group matched by its catalog: it takes the listed name in place of its
        // escaped bytes, while its link and notText stay as they were.
        out.back().name = n;
        // A claimed group is taken out, so no second name can claim it and what remains are the
        // candidates for the unlisted figures.
        groups.erase(own);
    }
    for (const FigureGroup &g : groups)
        if (g.notText || std::find(listed.begin(), listed.end(), g.name) == listed.end()) {
            unlisted.push_back(g.name);
            out.push_back(g);
        }
    if (damage) {
        std::vector<std::string> notes;
        if (!repeated.empty())
            notes.push_back("\"figurelist\" names " + quoted(repeated) +
                            " more than once; each opened once");
        if (!unlisted.empty())
            notes.push_back("\"figurelist\" does not name " + quoted(unlisted) +
                            ", which the file holds; opened after the listed ones");
        // Notes are joined with "; ", and a list that agrees with the groups leaves the text as it
        // was.
        for (const std::string &n : notes)
            *damage += (damage->empty() ? "" : "; ") + n;
    }
    return out;
}

} // namespace

std::vector<FigureGroup> figureGroups(const h5::Group &root, std::string *damage)
{
    // Escapes invalid names and lets catalogs place renamed groups.
    return collectGroups(root, damage, true);
}

std::vector<std::string> figureNames(const h5::Group &root, std::string *damage)
{
    std::vector<std::string> out;
    // Without escaping, a name that is no UTF-8 text comes back as its raw bytes, and no catalog
    // is read to match it with a listed figure.
    for (const FigureGroup &g : collectGroups(root, damage, false))
        out.push_back(g.name);
    return out;
}

} // namespace orvane::visualization::figfile
