// The project's files: the data, table and figure containers of a folder and the project file
// that bundles them, folder by folder.
#include "lib/h5/hdfstore.h"
#include "lib/io/replacefile.h"
#include "lib/value/utf8.h"
#include "utils/orvbase/chunkstore.h"
#include "utils/orvbase/fitarray.h"
#include "utils/orvbase/guithread.h"
#include "utils/orvbase/mappedfiles.h"
#include "utils/orvbase/orvmodel.h"
#include "utils/orvbase/orvstorage.h"
#include "utils/orvbase/zipstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <utility>

namespace orvane {

namespace {

// A line of a load's report in the user's language: `text`, a source of the catalogue's
// "ORVModel" context, with %1, %2, ... replaced in one pass (a name holding "%2" stays whole).
std::string said(const char *text, std::initializer_list<std::string> args)
{
    const QString t = QCoreApplication::translate("ORVModel", text);
    const std::vector<std::string> values(args);
    QString out;
    // Inserted values are not scanned again: "%1: %2" with the values "a%2" and "b" gives "a%2:
    // b". One digit is read after the sign, so "%10" is the first value followed by "0". A number
    // without a value, such as "%3" with two values or "%0", stays in the text as it stands.
    for (qsizetype i = 0; i < t.size(); ++i) {
        const qsizetype n = i + 1 < t.size() ? t[i + 1].digitValue() : -1;
        if (t[i] == QLatin1Char('%') && n >= 1 && size_t(n) <= values.size()) {
            out += QString::fromStdString(values[size_t(n - 1)]);
            ++i;
        } else {
            out += t[i];
        }
    }
    return out.toStdString();
}

Value nameList(const std::vector<std::string> &names)
{
    ValueList items;
    for (const auto &n : names)
        items.emplace_back(n);
    return Value::list(std::move(items));
}

// Throws on the first item that is not text instead of skipping it, so that a caller can treat the
// whole list as damaged and fall back on the groups. `what` opens the message and should therefore
// name the place and the attribute.
std::vector<std::string> textNames(const Value &v, const std::string &what)
{
    if (!v.isSequence())
        throw std::runtime_error(
            said(QT_TRANSLATE_NOOP("ORVModel", "%1 is not a list of names"), {what}));
    std::vector<std::string> out;
    for (const Value &item : v.items()) {
        if (!item.isText())
            throw std::runtime_error(
                said(QT_TRANSLATE_NOOP("ORVModel", "%1 holds a %2, not a name"),
                     {what, item.typeName()}));
        out.push_back(item.text());
    }
    return out;
}

// Keeps the order children() gives and drops children that are not groups. What isGroup throws for
// a damaged child passes through to the caller.
std::vector<std::string> childGroups(const h5::Group &g)
{
    std::vector<std::string> out;
    for (const std::string &c : g.children())
        if (g.isGroup(c))
            out.push_back(c);
    return out;
}

// One line on standard output, whole even when workers print at the same time.
void printLine(const std::string &line)
{
    // The line and its newline go out in one printf call, which holds the stream's lock
    // throughout; two calls would let another thread's line in between.
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// ---- ZIP through libzip -----------------------------------------------------------------

std::string zipError(zip_t *z)
{
    return z ? zip_strerror(z) : "unknown error";
}

// Archives held this way are only read, so they are discarded, not closed: zip_close would be the
// call that writes changes back.
struct ZipCloser {
    void operator()(zip_t *z) const
    {
        if (z)
            zip_discard(z);
    }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

// `shown` names the archive in messages (a folder's archive is unpacked to a temporary file).
ZipPtr zipOpenRead(const std::string &path, const std::string &shown)
{
    int err = 0;
    // ZIP_CHECKCONS asks libzip for its stricter consistency checks, so a broken archive is
    // refused here and not halfway through unpacking.
    zip_t *z = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!z) {
        if (err == ZIP_ER_EXISTS)
            throw std::runtime_error(shown + " holds a member twice");
        zip_error_t e;
        zip_error_init_with_code(&e, err);
        const std::string text = zip_error_strerror(&e);
        zip_error_fini(&e);
        throw std::runtime_error(shown + " is not a readable ZIP archive: " + text);
    }
    return ZipPtr(z);
}

// Writes member `index` to `path`; refuses members that inflate far beyond the archive's size.
// Spends what it unpacks from `left`, the bytes a whole load may unpack: members that nest
// archives would otherwise each unpack 1,032 times over.
void zipExtract(zip_t *z, zip_uint64_t index, const std::string &name, const std::string &path,
                uint64_t &left)
{
    zip_file_t *f = zip_fopen_index(z, index, 0);
    if (!f)
        throw std::runtime_error("cannot read " + name + ": " + zipError(z));
    std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> guard(f, zip_fclose);
    std::unique_ptr<FILE, int (*)(FILE *)> out(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!out)
        throw std::runtime_error("cannot unpack " + name + " to '" + path + "'");
    std::vector<char> buf(size_t(1) << 20);
    uint64_t total = 0;
    while (true) {
        const zip_int64_t n = zip_fread(f, buf.data(), buf.size());
        if (n < 0)
            throw std::runtime_error(name +
                                     " is damaged: " + zip_error_strerror(zip_file_get_error(f)));
        if (n == 0)
            break;
        // The budget is tested before the block is written, so the block that crosses it does not
        // reach the disk. With 1000 bytes left, a member of 600 leaves 400 for the next one.
        total += uint64_t(n);
        if (total > left) {
            const uint64_t had = left;
            // readContainer turns the exception into a left-out container and the load goes on.
            // With nothing left, any later member fails on its first block instead of getting the
            // old budget again.
            left = 0;
            throw std::runtime_error(name + " unpacks to more than the " + std::to_string(had) +
                                     " bytes left of what the file may unpack");
        }
        if (std::fwrite(buf.data(), 1, size_t(n), out.get()) != size_t(n))
            throw std::runtime_error("cannot unpack " + name + " to '" + path + "'");
    }
    left -= total;
    // The last block may still sit in the stream's buffer. Flushing here brings a full disk to
    // light; the fclose in the guard would drop that error.
    if (std::fflush(out.get()) != 0)
        throw std::runtime_error("cannot unpack " + name + " to '" + path + "'");
}

// Runs `read`; what it throws names the file `shown` (quoted), as every reader's message does.
template <class F> void namingFile(const std::string &shown, F &&read)
{
    // A message that already holds `shown` passes through with its type unchanged. Any other
    // becomes a std::runtime_error with `shown` in front, so its original type is lost to the
    // callers.
    try {
        read();
    } catch (const std::exception &e) {
        const std::string text = e.what();
        if (text.find(shown) != std::string::npos)
            throw;
        throw std::runtime_error(shown + ": " + text);
    }
}

// A folder archive that holds a member twice is refused: which copy is the folder's cannot
// be told.
void refuseTwice(const std::vector<std::string> &members, const std::string &shown,
                 const std::string &folder)
{
    // insert() reports false in `second` for a name already in the set. Names ending in "/" are
    // directory entries and may repeat.
    std::set<std::string> seen;
    for (const std::string &m : members)
        if (!m.empty() && m.back() != '/' && !seen.insert(m).second)
            throw std::runtime_error(shown + ", folder \"" + folder + "\" holds the member \"" + m +
                                     "\" twice");
}

// ---- the comment ------------------------------------------------------------------------

std::string loginName()
{
    // The first variable that is set and not empty wins; the password database is asked only when
    // none is. saveproject needs this name for its record, so without one the save throws.
    for (const char *var : {"LOGNAME", "USER", "LNAME", "USERNAME"})
        if (const char *v = std::getenv(var); v && *v)
            return v;
    if (const passwd *pw = getpwuid(getuid()))
        return pw->pw_name;
    throw std::runtime_error("the login name of the user cannot be determined");
}

// JSON text with every character outside ASCII as \uXXXX (UTF-16, surrogate pairs).
std::string jsonAscii(const std::string &utf8)
{
    std::string out = "\"";
    const QString s = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    char buf[8];
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u == '"')
            out += "\\\"";
        else if (u == '\\')
            out += "\\\\";
        else if (u == '\n')
            out += "\\n";
        else if (u == '\r')
            out += "\\r";
        else if (u == '\t')
            out += "\\t";
        else if (u == '\b')
            out += "\\b";
        else if (u == '\f')
            out += "\\f";
        else if (u < 0x20 || u > 0x7e) {
            std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(u));
            out += buf;
        } else
            out += char(u);
    }
    return out + "\"";
}

} // namespace

// ---- what a load could not read ---------------------------------------------------------

// A file of the model's own holding the groups a load could not read, as they were.
class KeptFile {
public:
    KeptFile() : m_dir(QDir::tempPath() + "/XXXXXXorvkept")
    {
        if (!m_dir.isValid())
            throw std::runtime_error("cannot create a temporary folder: " +
                                     m_dir.errorString().toStdString());
        m_file = h5::File::create(m_dir.filePath("kept.h5").toStdString());
    }
    // The path in this file of a new copy of `group`.
    std::string keep(const h5::Group &group)
    {
        // The copies are named k0, k1 and so on, not by their own names, because groups of
        // different folders and containers share this one file and their names could clash. The
        // counter moves on before the copy, so a copy that fails halfway does not block the next
        // name.
        const std::string name = "k" + std::to_string(m_count++);
        h5::Group root = m_file.root();
        h5::copyGroup(group, root, name);
        return "/" + name;
    }
    // Undoes the leading slash keep() put on: "/k3" looks up the child "k3" of the root.
    h5::Group group(const std::string &at) const { return m_file.root().group(at.substr(1)); }

private:
    QTemporaryDir m_dir; // outlives the file in it
    h5::File m_file;
    int m_count = 0;
};

// Copies a group that could not be read into m_keptFile and enters it in the `kept` list of the
// folder being loaded, from where listWithKept writes it into the next save. On failure it returns
// false and puts `line` into m_unkept. It does not add to m_unread; leaveOut does that before
// calling it.
bool ORVModel::keepUnread(const h5::Group &group, const std::string &part, const std::string &name,
                          const std::string &line)
{
    try {
        // Created with the first group to be kept, so a load without damage makes no temporary
        // folder. The entries share ownership of it, and the file lasts as long as one of them
        // does.
        if (!m_keptFile)
            m_keptFile = std::make_shared<KeptFile>();
        std::string link = group.path();
        // The last part of the path: "/a/b" gives "b". The link is recorded beside the shown name
        // because the two differ when the name was escaped.
        link = link.substr(link.rfind('/') + 1);
        const std::string at = m_keptFile->keep(group);
        m_project.at(m_loadingFolder).kept.push_back({part, name, link, m_keptFile, at});
        qCWarning(lcOrvModel).noquote()
            << QString::fromStdString(line + "; kept as it was for the next save");
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcOrvModel).noquote()
            << QString::fromStdString(line + "; cannot be kept: " + e.what());
        m_unkept.push_back(line);
        return false;
    }
}

void ORVModel::leaveOut(const h5::Group &parent, const std::string &link, const std::string &part,
                        const std::string &name, const std::string &why)
{
    // Reported first, so the user hears of the item whatever becomes of its copy.
    m_unread.push_back(why);
    try {
        // parent.group(link) can throw before keepUnread and its own handler are entered, hence
        // the handler here. A failure inside keepUnread is caught there, so m_unkept gets the line
        // once.
        keepUnread(parent.group(link), part, name, why);
    } catch (const std::exception &e) {
        qCWarning(lcOrvModel).noquote()
            << QString::fromStdString(why + "; cannot be kept: " + e.what());
        m_unkept.push_back(why);
    }
}

void ORVModel::noteUnreadFigure(const h5::Group &group, const std::string &name,
                                const std::string &why)
{
    // Copied once the loader is done, on the loading thread: the loader runs on the GUI one.
    ORVModel &into = m_loadingInto ? *m_loadingInto : *this;
    // During a project load the figure loader may report to the model behind the views while the
    // items are gathered in a staging model; m_loadingInto leads to the latter. Only the group's
    // path is stored, since the copy is made later from the store. A load that does not keep
    // damaged items records nothing.
    if (into.m_keeping)
        into.m_unreadFigures.push_back(
            {name, group.path(), into.m_loadingFolder + "/" + name + ": " + why});
}

void ORVModel::keepUnreadFigures(const h5::HDFStore &store)
{
    // The list is emptied before the loop starts. Its paths belong to this one store, and an entry
    // left over would be looked up in the next folder's store.
    for (const UnreadFigure &f : std::exchange(m_unreadFigures, {})) {
        try {
            keepUnread(store.group(f.path), "Figure", f.name, f.line);
        } catch (const std::exception &e) {
            qCWarning(lcOrvModel).noquote()
                << QString::fromStdString(f.line + "; cannot be kept: " + e.what());
            m_unkept.push_back(f.line);
        }
    }
}

void ORVModel::noteUnkept(const std::string &what)
{
    // Redirected to the staging model like noteUnreadFigure, so the line ends up in the lists that
    // are handed over with the loaded project.
    ORVModel &into = m_loadingInto ? *m_loadingInto : *this;
    if (into.m_keeping)
        into.m_unkept.push_back(what);
}

void ORVModel::noteDamagedContainer(const std::string &why)
{
    ORVModel &into = m_loadingInto ? *m_loadingInto : *this;
    // m_loadingContainer is filled only while readContainer runs; it gives the line its folder and
    // container.
    if (into.m_keeping)
        into.m_unread.push_back(into.m_loadingContainer + ": " + why);
}

void ORVModel::noteLoad(const std::string &line)
{
    // The log gets the line in any case; m_unread collects it only in a load that keeps what it
    // cannot read.
    qCWarning(lcOrvModel).noquote() << QString::fromStdString(line);
    if (m_keeping)
        m_unread.push_back(line);
}

namespace {

// noteFolderMembers pairs these by position with its messages, so a change of order here needs the
// same change there.
const char *const kContainers[] = {"Data.orvdat", "Table.orvtbz", "Figure.orvfigz"};

// The names a and b give "a", "b" with the quotation marks; an empty list gives an empty text.
std::string quotedNames(const std::vector<std::string> &names)
{
    std::string out;
    for (const std::string &n : names)
        out += (out.empty() ? "\"" : ", \"") + n + "\"";
    return out;
}

} // namespace

void ORVModel::noteFolderMembers(const std::vector<std::string> &members, const std::string &where)
{
    // The program writes all three containers: one missing is damage, and its items are gone.
    const char *const lost[] = {
        QT_TRANSLATE_NOOP("ORVModel", "%1: %2 is missing; the folder opens without its "
                                      "recordings and spectra"),
        QT_TRANSLATE_NOOP("ORVModel", "%1: %2 is missing; the folder opens without its workbooks"),
        QT_TRANSLATE_NOOP("ORVModel", "%1: %2 is missing; the folder opens without its figures")};
    // lost[i] is the message for kContainers[i]. A folder with only Data.orvdat and Figure.orvfigz
    // gets one line, the one about workbooks.
    for (size_t i = 0; i < std::size(kContainers); ++i)
        if (std::find(members.begin(), members.end(), kContainers[i]) == members.end())
            noteLoad(said(lost[i], {where, kContainers[i]}));
    for (const std::string &m : members)
        if (!m.empty() && m.back() != '/' &&
            std::find(std::begin(kContainers), std::end(kContainers), m) == std::end(kContainers)) {
            const std::string line =
                said(QT_TRANSLATE_NOOP(
                         "ORVModel",
                         "%1: the member \"%2\" is no container of a folder and is left out"),
                     {where, m});
            noteLoad(line);
            // A save writes the three known containers and nothing else, so this member would
            // vanish from the file; m_unkept records that loss.
            if (m_keeping)
                m_unkept.push_back(line);
        }
}

namespace {

// A group name no text holds could never be saved: the group opens under its bytes escaped.
std::string renamedLine(const std::string &where, const std::string &link, const std::string &name)
{
    return said(QT_TRANSLATE_NOOP("ORVModel", "%1: the name of the group \"%2\" is not valid "
                                              "UTF-8 text; it opened as \"%3\", the name a save "
                                              "gives it"),
                {where, escapeInvalidUtf8(link), name});
}

} // namespace

// Merges a stored list with the groups that are there: listed names first, in the list's order,
// then unlisted groups in the order of children(). linkOf turns a listed name into its child name,
// nameOf does the reverse. With the list A, B, A and the children A and C, a keeping load returns
// A and C and reports A as repeated, C as unlisted and B as not read.
std::vector<std::string>
ORVModel::withUnlisted(const h5::Group &root, const std::vector<std::string> &list,
                       const std::string &where,
                       const std::function<std::string(const std::string &)> &linkOf,
                       const std::function<std::string(const std::string &)> &nameOf,
                       std::map<std::string, std::string> *renamed, bool sheets)
{
    // The sheets of a workbook bring a map of their own: m_renamedLinks still holds the renamed
    // workbooks of the container being read, and the map used here is cleared below.
    std::map<std::string, std::string> &renamedLinks = renamed ? *renamed : m_renamedLinks;
    std::vector<std::string> names, unopened, unlisted, repeated;
    std::set<std::string> links, seen;
    for (const std::string &n : list) {
        // A group that cannot even be looked up counts as there: its reader names the damage.
        bool there = true;
        // When linkOf throws, the name itself serves as the link, so the entry is still checked
        // for repetition and handed to its reader.
        std::string link = n;
        try {
            link = linkOf(n);
        } catch (const std::exception &) {
        }
        // A name listed twice is one item: it opens once.
        if (!seen.insert(link).second) {
            if (std::find(repeated.begin(), repeated.end(), n) == repeated.end())
                repeated.push_back(n);
            continue;
        }
        // Recorded whether or not the group is found below, so a listed group is not added a
        // second time as an unlisted one.
        links.insert(link);
        try {
            there = root.hasChild(link) && root.isGroup(link);
        } catch (const std::exception &) {
        }
        // Outside a keeping load a missing group stays in the result, and its reader then throws;
        // only a keeping load sorts it out and reports it.
        if (there || !m_keeping)
            names.push_back(n);
        else
            unopened.push_back(n);
    }
    std::vector<std::string> children;
    try {
        children = root.children();
    } catch (const std::exception &) {
        // A root that cannot be listed: the listed items are read by name, each on its own.
    }
    renamedLinks.clear();
    for (const std::string &c : children) {
        bool group = true; // one whose header is damaged is named when it is read
        try {
            group = root.isGroup(c);
        } catch (const std::exception &) {
        }
        if (group && !links.count(c)) {
            std::string name = nameOf(c);
            // The escaped name must differ from the names gathered so far, or two items would open
            // under one name. The map leads from the new name back to the real link, without which
            // the group could no longer be found.
            if (const std::string valid = escapeInvalidUtf8(name); valid != name) {
                name = uniqueName(names, valid);
                renamedLinks[name] = c;
                // A sheet is named by its workbook, which the caller then reports.
                if (!sheets)
                    noteLoad(renamedLine(where, c, name));
            }
            unlisted.push_back(name);
            names.push_back(unlisted.back());
        }
    }
    if (!repeated.empty())
        noteLoad(said(QT_TRANSLATE_NOOP("ORVModel", "%1 names %2 more than once; each opened once"),
                      {where, quotedNames(repeated)}));
    if (!unlisted.empty())
        noteLoad(said(QT_TRANSLATE_NOOP("ORVModel", "%1 does not name %2, which the file holds; "
                                                    "opened after the listed ones"),
                      {where, quotedNames(unlisted)}));
    if (!unopened.empty()) {
        // The list says the file holds them: a damaged index may hide groups that are there,
        // so they are lost to this load, and a save that writes the folder without them asks.
        const char *text =
            sheets ? (unopened.size() == 1
                          ? QT_TRANSLATE_NOOP("ORVModel",
                                              "%1 names %2, which the file holds but could not "
                                              "be read (its index finds no group of that name); "
                                              "the workbook opened without it")
                          : QT_TRANSLATE_NOOP("ORVModel",
                                              "%1 names %2, which the file holds but could not "
                                              "be read (its index finds no group of those "
                                              "names); the workbook opened without them"))
            : unopened.size() == 1
                ? QT_TRANSLATE_NOOP("ORVModel", "%1 names %2, which the file holds but could not "
                                                "be read (its index finds no group of that name); "
                                                "the folder opened without it")
                : QT_TRANSLATE_NOOP("ORVModel", "%1 names %2, which the file holds but could not "
                                                "be read (its index finds no group of those "
                                                "names); the folder opened without them");
        const std::string line = said(text, {where, quotedNames(unopened)});
        noteLoad(line);
        if (m_keeping)
            m_unkept.push_back(line);
    }
    return names;
}

// The map is asked first: an escaped or numbered name cannot be turned back into the child's real
// name. Other names go through h5ChildName.
std::string ORVModel::itemLink(const h5::Group &root, const std::string &name) const
{
    const auto renamed = m_renamedLinks.find(name);
    return renamed != m_renamedLinks.end() ? renamed->second : h5ChildName(root, name);
}

// Runs `read` for one container and turns a failure into a left-out container, so the rest of the
// project still opens. `token` is how lower layers name the container in their messages; it is
// replaced by the folder and member the user knows.
void ORVModel::readContainer(const std::string &where, const std::string &member,
                             const std::string &token, const std::function<void()> &read)
{
    m_loadingContainer = where + ", " + member;
    // Declared outside the try block, so the name is still there when the handler below reads it.
    // It is cleared however the function ends, and a later note cannot carry this container's
    // name.
    struct Done {
        std::string &container;
        ~Done() { container.clear(); }
    } done{m_loadingContainer};
    try {
        read();
    } catch (const std::bad_alloc &) {
        // Running out of memory says nothing about the container, so it ends the load instead of
        // being reported as damage.
        throw;
    } catch (const std::exception &e) {
        // Named by its place in the project: the HDF5 layer names it by `token`.
        const std::string &place = m_loadingContainer;
        // With the token "'p' at byte 100", the message "'p' at byte 100: bad" becomes "'p',
        // folder "F", Data.orvdat: bad". The search goes on behind the inserted text, so it ends
        // even when the place contains the token. A message with neither the place nor the token
        // gets the place in front, unless it already starts with the folder.
        std::string why = e.what();
        if (why.find(place) == std::string::npos) {
            bool named = false;
            for (size_t at = why.find(token); at != std::string::npos;
                 at = why.find(token, at + place.size())) {
                why.replace(at, token.size(), place);
                named = true;
            }
            if (!named && why.rfind(where, 0) != 0)
                why = place + ": " + why;
        }
        // What it held is unknown: a save cannot write it back.
        qCWarning(lcOrvModel).noquote() << QString::fromStdString(why + "; left out");
        m_unread.push_back(why);
        m_unkept.push_back(why);
    }
}

void ORVModel::loadFigureStore(h5::HDFStore &store, const std::string &folder,
                               const FigureLoader &figureLoader)
{
    // The notes made by the loader hold paths into `store`, so they must be turned into copies
    // while it is open, that is, before the caller closes it or an exception destroys it.
    try {
        figureLoader(folder, store);
    } catch (...) {
        // The figures noted before the failure are this store's.
        keepUnreadFigures(store);
        throw;
    }
    keepUnreadFigures(store);
}

namespace {

// The kept groups of `part`, with the names a save gives them.
std::vector<std::pair<std::string, const KeptGroup *>>
keptNames(const std::vector<KeptGroup> &keptGroups, const std::string &part,
          const std::vector<std::string> &taken)
{
    // Starts with the names of the live items and grows with each kept group, so two kept groups
    // of the same name also come out under different ones.
    std::vector<std::string> names = taken;
    std::vector<std::pair<std::string, const KeptGroup *>> out;
    for (const KeptGroup &k : keptGroups)
        if (k.part == part) {
            // An item made since under the same name keeps it; the kept one takes the next.
            const std::string name = uniqueName(names, k.name);
            names.push_back(name);
            out.emplace_back(name, &k);
        }
    return out;
}

void writeKept(const std::vector<std::pair<std::string, const KeptGroup *>> &kept, h5::Group &root)
{
    for (const auto &[name, k] : kept) {
        // An unchanged name keeps the original link, byte for byte. A new name needs a new link,
        // built by the rule of its part: workbooks are stored under their plain names, other items
        // under the escaped form.
        std::string link = k->link;
        if (name != k->name)
            link = k->part == "Table" ? name : name == ".." ? "%2E%2E" : h5NodeName(name);
        h5::copyGroup(k->file->group(k->at), root, link);
    }
}

// Lists `names` and the kept groups of `part` under `attribute` of `root`, and copies the
// kept groups in as they were.
void listWithKept(h5::Group &root, const char *attribute, const std::vector<std::string> &names,
                  const std::vector<KeptGroup> &keptGroups, const std::string &part)
{
    // The attribute and the copies use the same list of pairs, so a kept group that had to take
    // another name is listed under the name it is stored by. The names avoid those in `names`, so
    // this can run before or after the live items are written.
    const auto kept = keptNames(keptGroups, part, names);
    std::vector<std::string> all = names;
    for (const auto &k : kept)
        all.push_back(k.first);
    root.setAttribute(attribute, nameList(all));
    writeKept(kept, root);
}

// ---- data container ---------------------------------------------------------------------

void writeDataContainer(const std::string &file_obj, const OrderedItems<DataItem> &items,
                        const std::vector<KeptGroup> &keptGroups)
{
    // The container is written to a temporary path and takes the target's name only in commit().
    // An exception on the way leaves before that, and the target keeps its content.
    io::ReplaceFile replace(file_obj, io::ReplaceFile::Creation::ByWriter);
    {
        // Samples are mapped from the file where they lie: each array starts on its size.
        h5::File hf = h5::File::create(replace.tempPath(), 8);
        h5::Group root = hf.root();
        listWithKept(root, "datalist", items.keys(), keptGroups, "Data");
        for (const auto &[name, item] : items) {
            h5::Group g = createFilteredGroup(root, name);
            std::visit(
                [&](const auto &rec) {
                    g.setAttribute("fileinfo", Value(rec->fileinfo()));
                    g.setAttribute("orvtype", Value(rec->orvtype));
                    rec->todf(hf, g);
                },
                item);
        }
        // Closed inside its own block, before commit() below, so the finished file and not a
        // half-written one takes the target's name.
        hf.close();
    }
    replace.commit();
}

void writeTableContainer(const std::string &fileobj, const OrderedItems<TableItem> &books,
                         const std::vector<KeptGroup> &keptGroups, const std::string &version)
{
    h5::HDFStore store(fileobj, h5::HDFStore::Mode::Write);
    store.root().setAttribute("version", Value(version));
    // Each workbook writes its own group into the open store; the list written afterwards covers
    // these and the kept ones.
    for (const auto &[name, book] : books)
        book->savefolderstore(store, name);
    h5::Group root = store.root();
    listWithKept(root, "tablelist", books.keys(), keptGroups, "Table");
    store.close();
}

using FigureWriters = std::vector<std::pair<std::string, OrvFigureWindow::Writer>>;

// Named as the figure reader looks groups up: "%" and "/" escaped, ".." spelled out.
std::string figureGroupPath(const std::string &name)
{
    return "/" + (name == ".." ? "%2E%2E" : h5NodeName(name));
}

// Each figure's writer, holding the figure as it stands; throws for a figure without a window.
FigureWriters figureWriters(const OrderedItems<FigureItem> &figures)
{
    // snapshot() collects these on the GUI thread because the windows are asked for their content
    // here. The writers can be called later, and writeFigureContainer then works without the
    // windows.
    FigureWriters out;
    for (const auto &[name, fig] : figures) {
        OrvFigureWindow *window = fig.window();
        if (!window)
            throw std::runtime_error("the figure \"" + name + "\" has no window to write it");
        out.emplace_back(name, window->storedFigure(figureGroupPath(name)));
    }
    return out;
}

void writeFigureContainer(const std::string &file_obj, const FigureWriters &figures,
                          const std::vector<KeptGroup> &keptGroups, const std::string &version)
{
    h5::HDFStore store(file_obj, h5::HDFStore::Mode::Write);
    store.root().setAttribute("version", Value(version));
    h5::Group root = store.root();
    std::vector<std::string> names;
    for (const auto &f : figures)
        names.push_back(f.first);
    listWithKept(root, "figurelist", names, keptGroups, "Figure");
    for (const auto &[name, write] : figures) {
        h5::Group g = store.ensureGroup(figureGroupPath(name));
        write(store, g);
    }
    store.close();
}

// Copies that the item's later edits never reach: the structure and dictionaries are the
// copy's own, the samples shared (edits give a channel new samples, never write the old ones).
DataItem snapshotOf(const DataItem &item)
{
    // A null record is passed on as null, here and for the recordings below.
    if (const auto *spe = std::get_if<OrvSpeDataPtr>(&item))
        return *spe ? (*spe)->deepCopy() : *spe;
    const OrvSamDataPtr &rec = std::get<OrvSamDataPtr>(item);
    if (!rec)
        return rec;
    auto out = std::make_shared<OrvSamData>();
    // Wrapped in a Value for its deepCopy(), which gives the snapshot nested dictionaries of its
    // own; the same is done for each channel's info below.
    out->fileinfo() = Value(rec->fileinfo()).deepCopy().dict();
    out->orvlog = rec->orvlog;
    // Sweeps and channels are rebuilt, so one added to or removed from the live record does not
    // show in the copy. ch->data() is passed on as it stands: readFromSaved later compares storage
    // to tell whether a channel was edited since.
    for (const auto &[name, sweep] : *rec) {
        ChannelDict channels;
        for (const auto &[chname, ch] : sweep->channelDict())
            channels.set(chname, std::make_shared<OrvChannel>(ch->data(),
                                                              Value(ch->info()).deepCopy().dict()));
        out->set(name, std::make_shared<OrvDataSweep>(std::move(channels), sweep->sweepname()));
    }
    return out;
}

TableItem snapshotOf(const TableItem &book)
{
    if (!book)
        return book;
    auto out = std::make_shared<OrvTbModel>();
    // The qualified call goes straight to the dictionary's own set(), whatever OrvTbModel declares
    // under that name, so a sheet keeps the name it has. An empty entry stays empty.
    for (const auto &[name, sheet] : book->items())
        out->ORVDict<OrvArrayPtr>::set(name, sheet ? sheet->snapshot() : sheet);
    out->orvlog = book->orvlog;
    out->currentdataindex = book->currentdataindex;
    out->version = book->version;
    return out;
}

} // namespace

std::string ORVModel::savedatafolder(const std::string &file_obj, const std::string &rootitem) const
{
    // An unknown folder name makes at() throw before the target is touched.
    const OrvFolder &folder = m_project.at(rootitem);
    writeDataContainer(file_obj, folder.Data, folder.kept);
    return file_obj;
}

// `mapFrom` is the file the samples lie in and `mapBase` the container's first byte in it: 0 for a
// container that is a file of its own, the member's offset for one inside a project file.
void ORVModel::loadsampdataitem(const h5::Group &root, const std::string &key,
                                const std::string &mapFrom, uint64_t mapBase)
{
    OrvSamDataPtr rec =
        readSampleItem(root.group(itemLink(root, key)), m_version, mapFrom, mapBase);
    addDataItem(rec, key);
}

void ORVModel::loadspedataitem(const h5::Group &root, const std::string &key)
{
    OrvSpeDataPtr rec = readSpeItem(root.group(itemLink(root, key)), m_version);
    addDataItem(rec, key);
}

void ORVModel::loaddatafolder(const std::string &fileobj)
{
    const std::string shown = "'" + fileobj + "'";
    namingFile(shown, [&] {
        h5::File hf = h5::File::open(fileobj, false);
        loadDataContainer(hf, shown, fileobj, 0);
        hf.close();
    });
}

// Settles the order of the items, then reads them one by one. Versions below 240 sort by the
// number in the name, later ones follow the "datalist" attribute, and if either way fails the
// groups are taken as they come. An item that cannot be read ends the load, or is set aside when
// the model keeps such items.
void ORVModel::loadDataContainer(const h5::File &hf, const std::string &where,
                                 const std::string &mapFrom, uint64_t mapBase)
{
    const h5::Group root = hf.root();
    // Renames are of this container's groups: none of another's may name one here.
    m_renamedLinks.clear();
    std::vector<std::string> names;
    bool listed = false;
    std::string damagedList;
    try {
        if (programVersionNumber(m_version) < 240) {
            // Items ordered by the number after "Data".
            std::vector<std::pair<int64_t, std::string>> keyed;
            bool numeric = true;
            for (const std::string &n : childGroups(root)) {
                const std::string real = h5RealName(n);
                try {
                    // "Data12" gives 12, so Data2 comes before Data10, which sorting by text would
                    // reverse. One name without a number is enough to give up sorting, and the
                    // groups then keep the order in which they were found.
                    keyed.emplace_back(wholeNumber(real.size() > 4 ? real.substr(4) : ""), real);
                } catch (const std::invalid_argument &) {
                    numeric = false;
                }
                names.push_back(real);
            }
            if (numeric) {
                // A stable sort, so groups with equal numbers keep the order they were found in.
                std::stable_sort(keyed.begin(), keyed.end(),
                                 [](const auto &a, const auto &b) { return a.first < b.first; });
                names.clear();
                for (auto &k : keyed)
                    names.push_back(k.second);
            }
        } else {
            // Held but unreadable or no list of names: damage, named as the other lists are.
            bool held = true;
            try {
                held = root.hasAttribute("datalist");
            } catch (const std::exception &) {
            }
            try {
                names = textNames(root.attribute("datalist"), where + ": \"datalist\"");
            } catch (const std::exception &e) {
                // Tells an absent list from a damaged one. Absence leaves damagedList empty and is
                // only logged; a list that is there but unreadable is also reported to the user.
                // `held` stays true when even the question fails, which counts as damage.
                if (held)
                    damagedList = e.what();
                throw;
            }
            listed = true;
        }
    } catch (const std::exception &e) {
        // What was gathered so far may be partial, so the names are rebuilt from the groups. With
        // `listed` false the comparison further down is skipped, since this list already comes
        // from the groups themselves.
        listed = false;
        names.clear();
        for (const std::string &n : childGroups(root))
            names.push_back(h5RealName(n));
        qCWarning(lcOrvModel).noquote() << QString::fromStdString(where + ": " + e.what()) << "\n"
                                        << "错误重新排序保存的顺序，使用安全方法打开";
        if (!damagedList.empty()) {
            // Messages of textNames already start with the place; others get it put in front, so
            // it is not said twice.
            const std::string why =
                damagedList.rfind(where, 0) == 0 ? damagedList : where + ": " + damagedList;
            noteLoad(said(QT_TRANSLATE_NOOP("ORVModel",
                                            "%1; its recordings and spectra were read from their "
                                            "groups: %2"),
                          {why, names.empty() ? said(QT_TRANSLATE_NOOP("ORVModel", "none"), {})
                                              : quotedNames(names)}));
        }
    }
    // Every item the file holds is read, the listed ones first.
    if (listed)
        names = withUnlisted(
            root, names, where + ": \"datalist\"",
            [&](const std::string &n) { return h5ChildName(root, n); }, h5RealName);
    printLine("Datalist: " + nameList(names).repr());
    for (const std::string &key : names) {
        try {
            // The default "\x01" stands for a missing attribute, so a missing tag is told apart
            // from an empty one. The exception it raises leads to the second attempt below.
            const std::string tag =
                root.group(itemLink(root, key)).textAttribute("orvtype", "\x01");
            if (tag == "\x01")
                throw std::runtime_error("no \"orvtype\"");
            if (tag == OrvSamData::orvtype)
                loadsampdataitem(root, key, mapFrom, mapBase);
            else if (tag == OrvSpeData::orvtype)
                loadspedataitem(root, key);
            printLine(tag);
        } catch (const std::exception &) {
            try {
                // Whatever failed above, the item is tried once more as a recording, and this
                // covers groups without a tag. If that fails too, the message comes from this
                // second attempt.
                loadsampdataitem(root, key, mapFrom, mapBase);
            } catch (const std::exception &e) {
                const std::string why = where + ", item \"" + key + "\": " + e.what();
                if (!m_keeping)
                    throw std::runtime_error(why);
                // Finding the link can itself throw on a damaged root. The escaped name is then
                // the best guess; if it is wrong, leaveOut fails to copy the group and notes the
                // item as lost.
                std::string link;
                try {
                    link = itemLink(root, key);
                } catch (const std::exception &) {
                    link = h5NodeName(key);
                }
                leaveOut(root, link, "Data", key, why);
            }
        }
    }
}

// ---- table container --------------------------------------------------------------------

void ORVModel::saveonetablefolder(const std::string &fileobj, const std::string &rootitem) const
{
    const OrvFolder &folder = m_project.at(rootitem);
    writeTableContainer(fileobj, folder.Table, folder.kept, m_version);
}

void ORVModel::loadtablefolder(const std::string &fileobj)
{
    const std::string shown = "'" + fileobj + "'";
    namingFile(shown, [&] {
        h5::HDFStore store(fileobj, h5::HDFStore::Mode::Read);
        loadTableStore(store, shown);
        store.close();
    });
}

void ORVModel::loadTableStore(h5::HDFStore &store, const std::string &where)
{
    const h5::Group root = store.root();
    // Three cases: a readable list is merged with the groups; an absent one leaves this empty and
    // the groups are taken without a word; a damaged one also leaves it empty but fills
    // damagedList, which is reported below.
    std::optional<std::vector<std::string>> listed;
    std::string damagedList;
    try {
        if (root.hasAttribute("tablelist"))
            listed = textNames(root.attribute("tablelist"), where + ": \"tablelist\"");
    } catch (const std::exception &e) {
        // As the other lists: a damaged one costs no workbook, they open from their groups.
        damagedList = e.what();
    }
    std::vector<std::string> tables;
    // Needed here because the path through childGroups does not pass withUnlisted, and renames of
    // an earlier container would otherwise be applied to workbooks of this one.
    m_renamedLinks.clear();
    if (listed)
        tables = withUnlisted(
            root, *listed, where + ": \"tablelist\"", [](const std::string &n) { return n; },
            [](const std::string &n) { return n; });
    else
        tables = childGroups(root);
    if (!damagedList.empty())
        noteLoad(
            said(QT_TRANSLATE_NOOP("ORVModel", "%1; its workbooks were read from their groups: %2"),
                 {damagedList.rfind(where, 0) == 0 ? damagedList : where + ": " + damagedList,
                  tables.empty() ? said(QT_TRANSLATE_NOOP("ORVModel", "none"), {})
                                 : quotedNames(tables)}));
    for (const std::string &tname : tables) {
        try {
            loadTableBook(store, where, tname);
        } catch (const std::exception &e) {
            // Without keeping, the first unreadable workbook ends the load. With it, the group is
            // set aside under its real link and the next workbook is read.
            if (!m_keeping)
                throw;
            const auto renamed = m_renamedLinks.find(tname);
            leaveOut(root, renamed != m_renamedLinks.end() ? renamed->second : tname, "Table",
                     tname, e.what());
        }
    }
}

// Builds the workbook completely before adding it to the model. A sheet that cannot be read
// therefore fails the workbook as a whole, and loadTableStore can keep its group untouched instead
// of opening a part of it.
void ORVModel::loadTableBook(h5::HDFStore &store, const std::string &where,
                             const std::string &tname)
{
    {
        // Workbooks are stored under their own names, unless one opened under another.
        const auto renamed = m_renamedLinks.find(tname);
        const std::string link = renamed != m_renamedLinks.end() ? renamed->second : tname;
        auto book = std::make_shared<OrvTbModel>();
        book->version = m_version;
        try {
            // A missing group is swallowed here along with a missing log; the same lookup a few
            // lines below is outside the handler and throws.
            const Value log = store.group("/" + link).attribute("orvlog");
            if (log.isText())
                book->orvlog = log.text();
        } catch (const std::exception &) {
            // an unreadable log leaves the workbook's empty one
        }
        const h5::Group tg = store.group("/" + link);
        // Sheets are stored under their own names, unless one opened under another.
        std::map<std::string, std::string> sheetLinks;
        std::vector<std::string> sheets;
        const std::string place = where + ", \"" + tname + "\"";
        if (tg.hasAttribute("sheetlist")) {
            const std::string listed = place + ": \"sheetlist\"";
            const auto same = [](const std::string &n) { return n; };
            // The map and the flag make withUnlisted work for sheets: renames go to sheetLinks,
            // messages speak of the workbook, and renamed sheets are left for the loop below to
            // report.
            sheets = withUnlisted(tg, textNames(tg.attribute("sheetlist"), listed), listed, same,
                                  same, &sheetLinks, true);
        } else {
            for (const std::string &c : childGroups(tg)) {
                std::string name = c;
                // This branch has no list to merge, so it escapes names no text can hold by
                // itself, in the same way as withUnlisted.
                if (const std::string valid = escapeInvalidUtf8(c); valid != c) {
                    name = uniqueName(sheets, valid);
                    sheetLinks[name] = c;
                }
                sheets.push_back(name);
            }
        }
        for (const std::string &sname : sheets) {
            const auto renamedSheet = sheetLinks.find(sname);
            // Built from the stored links, not the shown names: the workbook "Book1" with the
            // sheet "Sheet1" is read from "Book1/Sheet1/df", and its header from
            // "Book1/Sheet1/dfinfo".
            const std::string prefix =
                link + "/" + (renamedSheet != sheetLinks.end() ? renamedSheet->second : sname);
            try {
                frame::Frame df = store.get(prefix + "/df");
                restoreCategories(store.storer(prefix + "/df"), df);
                const Value meta = store.storer(prefix + "/df").attribute("metadata");
                if (!meta.isDict())
                    throw std::runtime_error("\"metadata\" is not a dictionary");
                // The header is optional and the frame is not: without one the sheet is built from
                // the frame alone, while an unreadable frame or metadata fails the workbook.
                std::optional<frame::Frame> header;
                try {
                    header = store.get(prefix + "/dfinfo");
                } catch (const std::exception &) {
                    // an unreadable header gives the default one
                }
                auto sheet = header ? std::make_shared<OrvArray>(std::move(df), *header)
                                    : std::make_shared<OrvArray>(std::move(df));
                sheet->setAttrinfo(meta.dict());
                if (const std::string note =
                        widenedNote(place + ", sheet \"" + sname + "\"", sheet->typeRowAsHeld());
                    !note.empty())
                    noteLoad(note);
                if (store.group("/" + prefix).hasChild("fitdata"))
                    sheet->fitdata = FitArray::fromStore(store, prefix + "/fitdata");
                // addsheet may settle on another name than the one asked for, so the message takes
                // the name from its result.
                const NameResult added = book->addsheet(sname, sheet);
                // A name no text holds is no sheet's name: the workbook gives it one.
                if (renamedSheet != sheetLinks.end())
                    noteLoad(renamedLine(place, renamedSheet->second, added.name.value_or(sname)));
            } catch (const std::exception &e) {
                throw std::runtime_error(where + ", sheet \"" + escapeInvalidUtf8(prefix) +
                                         "\": " + e.what());
            }
        }
        // Reached only when the sheets were read, so a failed workbook leaves no trace among the
        // folder's items.
        addTableItem(book, tname);
    }
}

void ORVModel::saveorvtable(const std::string &fileobj, const std::string &rootitem,
                            const std::string &childitem, const std::string &itemrname) const
{
    if (childitem != "Table")
        throw std::out_of_range("KeyError: '" + childitem + "' holds no workbooks");
    m_project.at(rootitem).Table.at(itemrname)->saveorvtable(fileobj);
}

// ---- figure container -------------------------------------------------------------------

void ORVModel::saveonefigfolderv2(const std::string &file_obj, const std::string &rootitem) const
{
    // Unlike the snapshot of a project save, a figure without a window makes this throw, and
    // before the container is opened.
    const OrvFolder &folder = m_project.at(rootitem);
    writeFigureContainer(file_obj, figureWriters(folder.Figure), folder.kept, m_version);
}

namespace {

// The older figure container into `fd`. A figure whose window cannot write its file is left
// out and named on standard output; what the archive fails at is thrown.
void writeFigureArchive(int fd, const std::string &shown, const OrderedItems<FigureItem> &figures)
{
    QTemporaryDir tmp(QDir::tempPath() + "/XXXXXXorv");
    if (!tmp.isValid())
        throw std::runtime_error("cannot create a temporary folder: " +
                                 tmp.errorString().toStdString());
    // The writer uses the caller's descriptor; closing it is left to writeNewFile.
    ZipWriter zip(fd, shown);
    size_t n = 0;
    for (const auto &[name, fig] : figures) {
        std::string written;
        try {
            OrvFigureWindow *window = fig.window();
            if (!window)
                throw std::runtime_error("it has no window to write it");
            // Figures of this type are passed over without a message.
            if (window->figtype() == "ipythonfig")
                continue;
            // The temporary file is numbered, figure0.orvfig, figure1.orvfig and so on, because a
            // figure's name may hold characters a path cannot, such as "/".
            written = window->exportorvfig(tmp.path().toStdString() + "/figure" +
                                           std::to_string(n++) + ".orvfig");
            if (written.empty())
                throw std::runtime_error("its window wrote no file");
        } catch (const std::exception &e) {
            std::printf("%s: the figure \"%s\" is left out: %s\n", shown.c_str(), name.c_str(),
                        e.what());
            std::fflush(stdout);
            continue;
        }
        // Outside the handler on purpose: a figure that cannot be exported is skipped, but an
        // archive that cannot be written must fail the whole save.
        zip.addFile(name + ".orvfig", written);
        // Removed once it is in the archive, so the exported figures do not pile up on the disk
        // until the end.
        QFile::remove(QString::fromStdString(written));
    }
    zip.finish();
}

// Runs `write` on a new file at `path` (open for writing) and closes it; throws naming the file.
template <class F> void writeNewFile(const std::string &path, F &&write)
{
    // O_EXCL refuses a path that already exists, so no other file is written over. Callers must
    // hand in a path at which nothing stands yet.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        throw std::runtime_error("cannot create '" + path + "': " + std::strerror(errno));
    try {
        write(fd);
    } catch (...) {
        ::close(fd);
        throw;
    }
    // close() can report a write error that write() did not, so its result is checked before the
    // file counts as written.
    if (::close(fd) != 0)
        throw std::runtime_error("cannot write '" + path + "': " + std::strerror(errno));
}

} // namespace

std::string ORVModel::saveonefigfolder(const std::string &rootitem, const std::string &name) const
{
    const OrvFolder &folder = m_project.at(rootitem);
    io::ReplaceFile replace(name, io::ReplaceFile::Creation::ByWriter);
    // ByWriter leaves creating the temporary file to writeNewFile, which insists on a new one.
    writeNewFile(replace.tempPath(),
                 [&](int fd) { writeFigureArchive(fd, "'" + name + "'", folder.Figure); });
    replace.commit();
    return name;
}

QByteArray ORVModel::saveonefigfolder(const std::string &rootitem) const
{
    const OrvFolder &folder = m_project.at(rootitem);
    // The archive writer needs a descriptor, so the bytes take the way through a temporary file,
    // which goes with its folder when the function returns.
    QTemporaryDir tmp(QDir::tempPath() + "/XXXXXXorv");
    if (!tmp.isValid())
        throw std::runtime_error("cannot create a temporary folder: " +
                                 tmp.errorString().toStdString());
    const QString path = tmp.filePath(QStringLiteral("figures.zip"));
    writeNewFile(path.toStdString(), [&](int fd) {
        writeFigureArchive(fd, "the figure archive of \"" + rootitem + "\"", folder.Figure);
    });
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read back the figure archive of \"" + rootitem + "\"");
    return f.readAll();
}

// ---- project file -----------------------------------------------------------------------

ProjectSnapshot ORVModel::snapshot() const
{
    // Must run on the thread of the windows, as saveproject arranges, because the figures are read
    // from them. The result shares the samples but not the structure, so it can be written on
    // another thread while the user goes on editing.
    ProjectSnapshot out;
    out.version = m_version;
    out.developer = m_developer;
    for (const auto &[name, folder] : m_project) {
        ProjectSnapshot::Folder f;
        f.name = name;
        for (const auto &[item, data] : folder.Data)
            f.Data.set(item, snapshotOf(data));
        for (const auto &[item, book] : folder.Table)
            f.Table.set(item, snapshotOf(book));
        f.kept = folder.kept;
        // A figure that cannot be captured does not stop the snapshot. The text stored here makes
        // the folder's figure container fail in saveproject, which then reports it and keeps the
        // old file.
        try {
            f.figures = figureWriters(folder.Figure);
        } catch (const std::exception &e) {
            f.figureError = e.what();
            f.figures.clear();
        }
        out.folders.push_back(std::move(f));
    }
    return out;
}

SaveReport ORVModel::saveproject(const std::string &fname,
                                 const std::function<void(int)> &progress) const
{
    std::optional<ProjectSnapshot> project;
    // Only the snapshot is taken on the GUI thread; the slow writing below stays on the caller's.
    onGuiThread([&] { project = snapshot(); });
    return saveproject(*project, fname, progress);
}

// Writes three containers per folder to a scratch folder, wraps them in an archive of their own,
// and puts that as one member into the outer archive. A container that fails is noted in the
// report and the others are still tried; trouble with the target or the archive itself throws. The
// target is replaced only when no part failed and `replaceable` gives no objection.
SaveReport ORVModel::saveproject(const ProjectSnapshot &project, const std::string &fname,
                                 const std::function<void(int)> &progress,
                                 const std::function<std::string()> &replaceable)
{
    SaveReport out{true, "save project finished!"};
    const std::string comment =
        "{\n  \"version\": " + jsonAscii(project.version) +
        ",\n  \"software\": \"Orvane\",\n  \"Author\": " + jsonAscii(loginName()) +
        ",\n  \"Developer\": " + jsonAscii(project.developer) + "\n}";
    // A ZIP archive stores its comment's length in 16 bits, so 65535 bytes is the limit. Checked
    // before any file is created.
    if (comment.size() > 0xffff)
        throw std::runtime_error("the project record is too long for the archive comment");
    // Beside the target, so that the containers' bytes move into it inside the kernel.
    const io::ScratchFolder scratch(fname);
    const std::string &dir = scratch.path();
    io::ReplaceFile replace(fname, io::ReplaceFile::Creation::ByWriter);
    const int fd =
        ::open(replace.tempPath().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        throw std::runtime_error("cannot create '" + fname + "': " + std::strerror(errno));
    // Closes the descriptor when an exception leaves the function. The value -1 marks it as closed
    // by hand, so it is not closed twice.
    struct FdCloser {
        int fd;
        ~FdCloser()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } closer{fd};
    const std::string shown = "'" + fname + "'";
    ZipWriter outer(fd, shown);
    // The folders use these three paths in turn, so each writer first removes what the previous
    // folder left there. Only the containers that were written for the current folder are listed
    // in `members`.
    const std::string data = dir + "/Data.orvdat";
    const std::string table = dir + "/Table.orvtbz";
    const std::string figures = dir + "/Figure.orvfigz";
    size_t containersDone = 0;
    for (const ProjectSnapshot::Folder &folder : project.folders) {
        const std::string &name = folder.name;
        std::vector<std::pair<std::string, std::string>> members; // member name, file
        auto container = [&](const char *kind, const char *member, const std::string &path,
                             auto &&write) {
            // Counts in its destructor, so a container that fails moves the progress on as well.
            // Two folders make six steps: 16, 33, 50, 66, 83 and 100.
            struct Advance {
                const std::function<void(int)> &progress;
                size_t &done;
                size_t total;
                ~Advance()
                {
                    if (progress)
                        progress(int(++done * 100 / total));
                }
            } advance{progress, containersDone, 3 * project.folders.size()};
            try {
                write(path);
                members.emplace_back(member, path);
            } catch (const std::exception &e) {
                // Noted and not thrown, so one run reports the trouble of all folders. The archive
                // is still completed, but it will not replace the target.
                out.ok = false;
                out.report += "\nsave " + name + "-" + kind + " failed: " + e.what();
                qCWarning(lcOrvModel).noquote()
                    << QString::fromStdString("save " + name + "-" + kind + " failed: " + e.what());
            }
        };
        container("Data", "Data.orvdat", data, [&](const std::string &p) {
            QFile::remove(QString::fromStdString(p));
            writeDataContainer(p, folder.Data, folder.kept);
        });
        container("Table", "Table.orvtbz", table, [&](const std::string &p) {
            QFile::remove(QString::fromStdString(p));
            writeTableContainer(p, folder.Table, folder.kept, project.version);
        });
        container("Figure", "Figure.orvfigz", figures, [&](const std::string &p) {
            // The failure happened while the snapshot was taken; it is raised here so that it is
            // reported like one met during writing.
            if (!folder.figureError.empty())
                throw std::runtime_error(folder.figureError);
            QFile::remove(QString::fromStdString(p));
            writeFigureContainer(p, folder.figures, folder.kept, project.version);
        });
        // The inner archive goes through the same descriptor directly into the open member,
        // without a copy of its own. Its size and checksum are known only once it is finished, so
        // endMember gets them afterwards. The folder "F1" becomes the member "F1.orvfd", and
        // loading cuts the ending off again.
        outer.beginMember(name + ".orvfd");
        ZipWriter inner(fd, shown + ", folder \"" + name + "\"");
        for (const auto &[member, path] : members)
            inner.addFile(member, path);
        inner.finish();
        outer.endMember(inner.size(), inner.crc());
    }
    outer.finish(comment);
    // No fsync, as the other saves (see ReplaceFile): the rename follows the data on ext4 and
    // btrfs.
    if (::close(fd) != 0) {
        // The descriptor counts as gone even though close() failed: closing it again could hit a
        // file another thread has opened since.
        closer.fd = -1;
        throw std::runtime_error("cannot write " + shown + ": " + std::strerror(errno));
    }
    closer.fd = -1;
    // Only a complete project replaces the file: one that lacks a part keeps the old file
    // (the temporary goes with `replace`), whoever asked for the save.
    // Asked last, so that a write into the file while the containers were written is seen.
    if (out.ok && replaceable)
        if (const std::string why = replaceable(); !why.empty()) {
            out.ok = false;
            out.report += "\n" + why;
        }
    if (!out.ok) {
        const bool existed = QFileInfo::exists(QString::fromStdString(fname));
        // The report started with the success line. That line is cut off and replaced by the
        // failure, and the details appended behind it are kept.
        out.report =
            said(existed
                     ? QT_TRANSLATE_NOOP("ORVModel",
                                         "save project failed! %1 keeps its previous content.")
                     : QT_TRANSLATE_NOOP("ORVModel", "save project failed! %1 was not created."),
                 {shown}) +
            out.report.substr(std::string("save project finished!").size());
        return out;
    }
    // The only place where the target changes; the returns and exceptions before it leave it as it
    // was.
    replace.commit();
    return out;
}

ORVModel::SavedRecordings ORVModel::savedRecordings(const ProjectSnapshot &written,
                                                    const std::string &fname)
{
    // Reading back is an extra after a save that already succeeded, so a failure is only logged.
    // The empty result makes readFromSaved change nothing.
    try {
        return readSavedRecordings(written, fname);
    } catch (const std::exception &e) {
        qCWarning(lcOrvModel, "the recordings saved in '%s' stay read from their files: %s",
                  fname.c_str(), e.what());
        return {};
    }
}

namespace {

// A project file open for reading, with its size; closed with this.
struct ReadProjectFile {
    int fd = -1;
    uint64_t size = 0;
    ReadProjectFile(const std::string &fname, const std::string &shown)
    {
        fd = ::open(fname.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw std::runtime_error("cannot open " + shown + ": " + std::strerror(errno));
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            // close() may overwrite errno, so it is saved first. The destructor does not run for a
            // constructor that throws, which is why the descriptor is closed here by hand.
            const int err = errno;
            ::close(fd);
            throw std::runtime_error("cannot read " + shown + ": " + std::strerror(err));
        }
        size = uint64_t(st.st_size);
    }
    ~ReadProjectFile() { ::close(fd); }
    ReadProjectFile(const ReadProjectFile &) = delete;
    ReadProjectFile &operator=(const ReadProjectFile &) = delete;
};

} // namespace

ORVModel::SavedRecordings ORVModel::readSavedRecordings(const ProjectSnapshot &written,
                                                        const std::string &fname)
{
    const std::string shown = "'" + fname + "'";
    const ReadProjectFile file(fname, shown);
    const int fd = file.fd;
    SavedRecordings out;
    // This model is not set to keep damaged items, so an item that cannot be read throws, and
    // savedRecordings gives up the whole exchange.
    ORVModel staging(written.version);
    const ZipDirectory outer = readZipDirectory(fd, 0, file.size, shown);
    for (const ZipMember &m : outer.members) {
        // As the save wrote it: one stored archive per folder, its containers stored.
        const size_t dot = m.name.rfind('.');
        // A compressed member has no range of the file that could be opened in place, so it is
        // passed over.
        if (m.method != 0 || dot == std::string::npos)
            continue;
        const std::string folder = m.name.substr(0, dot);
        const std::string where = shown + ", folder \"" + folder + "\"";
        const ZipDirectory inner = readZipDirectory(fd, m.dataOffset, m.size, where);
        for (const ZipMember &c : inner.members) {
            if (c.name != "Data.orvdat" || c.method != 0)
                continue;
            staging.addfolderwithname(folder);
            staging.updateviewfolder(folder, std::nullopt);
            staging.m_loadingFolder = folder;
            // Opens the container inside the project file by its offset and size. The same offset
            // goes to loadDataContainer as the base of the samples' positions.
            h5::File hf = h5::File::openRange(fname, c.dataOffset, c.size);
            staging.loadDataContainer(hf, where + ", Data.orvdat", fname, c.dataOffset);
            hf.close();
            out.emplace_back(folder, staging.m_project.at(folder).Data);
        }
    }
    return out;
}

// After a save, moves the open recordings over to the samples in the new file. `written` is the
// snapshot that was saved, `saved` the same items read back, and m_project the state the user has
// now. A channel is matched by folder, item, sweep and channel name; one that was renamed or
// removed meanwhile is not found and is left alone.
void ORVModel::readFromSaved(const ProjectSnapshot &written, const SavedRecordings &saved)
{
    for (const ProjectSnapshot::Folder &f : written.folders) {
        OrvFolder *folder = m_project.find(f.name);
        const auto from = std::find_if(saved.begin(), saved.end(),
                                       [&](const auto &s) { return s.first == f.name; });
        if (!folder || from == saved.end())
            continue;
        for (const auto &[name, item] : f.Data) {
            // std::get_if gives null for a spectrum, so the test below skips spectra and null
            // records and takes recordings only.
            const auto *was = std::get_if<OrvSamDataPtr>(&item);
            DataItem *now = folder->Data.find(name);
            const DataItem *copy = from->second.find(name);
            const auto *open = now ? std::get_if<OrvSamDataPtr>(now) : nullptr;
            const auto *kept = copy ? std::get_if<OrvSamDataPtr>(copy) : nullptr;
            if (!was || !*was || !open || !*open || !kept || !*kept)
                continue;
            for (const auto &[sweep, data] : **was) {
                const OrvDataSweepPtr *openSweep = (*open)->find(sweep);
                const OrvDataSweepPtr *keptSweep = (*kept)->find(sweep);
                if (!openSweep || !*openSweep || !keptSweep || !*keptSweep)
                    continue;
                for (const auto &[channel, ch] : data->channelDict()) {
                    const OrvChannelPtr *o = (*openSweep)->channelDict().find(channel);
                    const OrvChannelPtr *k = (*keptSweep)->channelDict().find(channel);
                    if (!o || !k)
                        continue;
                    // `w` is what the save wrote, `current` what the channel holds now, and `file`
                    // the copy in the new file. The snapshot shared its storage with the live
                    // channel, and an edit gives a channel new storage. If `w` and `current` still
                    // share it, the two are the same samples and can be exchanged for `file`.
                    const SampleArray &w = ch->data(), &current = (*o)->data(),
                                      &file = (*k)->data();
                    // Only what the save wrote and no edit replaced since; a copy held in
                    // memory already stays there.
                    if (!current.sharesStorage(w) || current.size() != w.size() ||
                        current.dtype() != w.dtype() || file.size() != w.size() ||
                        file.dtype() != w.dtype() || mappedFiles(w).empty() ||
                        mappedFiles(file).empty())
                        continue;
                    // Held as it was: a viewer's channels are chunks over their samples.
                    (*o)->setData(current.isChunked() ? SampleArray::fromChunks(ChunkStore(file))
                                                      : file);
                }
            }
        }
    }
}

// First checks every folder's bytes and directory, then reads the containers into a staging model,
// and only at the end hands the result to this one. An exception before that point leaves the open
// project as it was. Returns the version in the archive's comment, or "< 2.0.2" when there is
// none.
std::string ORVModel::loadproject(const std::string &fname, const FigureLoader &figureLoader,
                                  const std::function<void(int)> &progress)
{
    const std::string shown = "'" + fname + "'";
    const ReadProjectFile file(fname, shown);
    const int fd = file.fd;
    const ZipDirectory outer = readZipDirectory(fd, 0, file.size, shown);
    std::string version = "< 2.0.2";
    if (!outer.comment.empty()) {
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(
            QByteArray(outer.comment.data(), qsizetype(outer.comment.size())), &err);
        if (!doc.isObject())
            throw std::runtime_error(shown + ": the archive comment is not the project record (" +
                                     err.errorString().toStdString() + ")");
        version = doc.object().value("version").toString().toStdString();
    }
    // Stored members are read where they lie; an archive that compressed them (written by
    // another tool) is unpacked first. Progress: the checksum pass over every byte, then the
    // containers, by their size.
    uint64_t total = 0;
    // Each byte counts twice, once for the checksum and once for reading, so the end of the
    // checksum pass stands at 50. Container sizes add up to less than the members around them, and
    // the minimum in `advance` caps the value at 100.
    for (const ZipMember &m : outer.members)
        total += m.size;
    // Atomic because the checksum pass is parallel and reports from its workers.
    std::atomic<uint64_t> done{0};
    auto advance = [&](uint64_t bytes) {
        // fetch_add returns the sum before the addition; adding `bytes` gives the sum including
        // this step without reading the shared counter again.
        const uint64_t now = done.fetch_add(bytes) + bytes;
        if (progress && total)
            progress(int(std::min<uint64_t>(now, 2 * total) * 100 / (2 * total)));
    };
    bool stored = true;
    std::vector<std::pair<std::string, ZipDirectory>> folders;
    for (const ZipMember &m : outer.members) {
        if (m.name.empty() || m.name.back() == '/')
            continue;
        // Cuts at the last dot, so "a.b.orvfd" is the folder "a.b".
        const size_t dot = m.name.rfind('.');
        const std::string folder = dot == std::string::npos ? m.name : m.name.substr(0, dot);
        for (const auto &seen : folders)
            if (seen.first == folder)
                throw std::runtime_error(shown + " holds the folder \"" + folder +
                                         "\" twice (member \"" + m.name + "\")");
        if (m.method != 0) {
            // One compressed member is enough to switch to the unpacking path, which starts over
            // with the whole file, so the rest need not be looked at.
            stored = false;
            break;
        }
        // One parallel pass over the folder's bytes (they stay in the page cache, not in
        // this process) finds a damaged member before anything is read from it.
        if (fileCrc32(fd, m.dataOffset, m.size, shown, advance) != m.crc)
            throw std::runtime_error(shown + ": the member \"" + m.name +
                                     "\" is damaged (its checksum does not match)");
        ZipDirectory inner =
            readZipDirectory(fd, m.dataOffset, m.size, shown + ", folder \"" + folder + "\"");
        std::vector<std::string> names;
        for (const ZipMember &c : inner.members) {
            // Containers compressed inside a stored folder cannot be read in place either and lead
            // to the same fallback.
            stored = stored && c.method == 0;
            names.push_back(c.name);
        }
        refuseTwice(names, shown, folder);
        folders.emplace_back(folder, std::move(inner));
    }
    // Nothing has been read into a model yet, so the other path starts from a clean slate.
    if (!stored)
        return loadprojectUnpacked(fname, version, figureLoader, progress);

    ORVModel staging(m_version);
    staging.m_developer = m_developer;
    // The default folder stands first, empty unless the file holds a folder of its name.
    staging.projectInit();
    // What cannot be read is left out and kept, to be written back by the next save.
    staging.m_keeping = true;
    // The figure loader may call back into this model; its notes must reach the staging one. The
    // guard resets the pointer on every way out, since it would otherwise outlive the model it
    // points to.
    m_loadingInto = &staging;
    struct Loading {
        ORVModel *&into;
        ~Loading() { into = nullptr; }
    } loading{m_loadingInto};
    for (const auto &entry : folders) {
        const std::string &folder = entry.first;
        const ZipDirectory &inner = entry.second;
        const std::string where =
            said(QT_TRANSLATE_NOOP("ORVModel", "%1, folder \"%2\""), {shown, folder});
        staging.addfolderwithname(folder);
        staging.updateviewfolder(folder, std::nullopt);
        // keepUnread files its groups under this folder, and noteUnreadFigure starts its lines
        // with it, so it must be set before a container is read.
        staging.m_loadingFolder = folder;
        {
            std::vector<std::string> members;
            for (const ZipMember &c : inner.members)
                members.push_back(c.name);
            staging.noteFolderMembers(members, where);
        }
        auto find = [&](const char *name) -> const ZipMember * {
            for (const ZipMember &c : inner.members)
                if (c.name == name)
                    return &c;
            return nullptr;
        };
        // The HDF5 layer names a member by the project file and its offset in it.
        auto read = [&](const ZipMember &c, auto &&load) {
            staging.readContainer(where, c.name, shown + " at byte " + std::to_string(c.dataOffset),
                                  load);
            // Counted for a container that was left out too, since readContainer returns normally
            // then.
            advance(c.size);
        };
        if (const ZipMember *c = find("Data.orvdat"))
            read(*c, [&] {
                h5::File hf = h5::File::openRange(fname, c->dataOffset, c->size);
                staging.loadDataContainer(hf, where + ", Data.orvdat", fname, c->dataOffset);
                hf.close();
            });
        if (const ZipMember *c = find("Table.orvtbz"))
            read(*c, [&] {
                h5::HDFStore store = h5::HDFStore::fromRange(fname, c->dataOffset, c->size);
                staging.loadTableStore(store, where + ", Table.orvtbz");
                store.close();
            });
        // Without a loader the figure container is not opened at all.
        if (const ZipMember *c = find("Figure.orvfigz"); c && figureLoader)
            read(*c, [&] {
                h5::HDFStore store = h5::HDFStore::fromRange(fname, c->dataOffset, c->size);
                staging.loadFigureStore(store, folder, figureLoader);
                store.close();
            });
    }
    // The model behind the views changes on their thread only.
    onGuiThread([&] {
        // The project and its two lists of trouble change hands in one step on the GUI thread, so
        // the lists there belong to the project shown.
        takeProject(staging);
        m_unread = std::move(staging.m_unread);
        m_unkept = std::move(staging.m_unkept);
    });
    staging.setProjectAside(false);
    return version;
}

// Reads one folder of a compressed project into the current folder, which the caller must have
// selected before. `left` is the unpacking budget of the whole load and shrinks with each
// container.
void ORVModel::readprojectOneFolder(zip *folderzip_buffer, const std::string &where, uint64_t &left,
                                    const FigureLoader &figureLoader)
{
    if (!m_rootitem)
        throw std::logic_error(where + ": there is no current folder to read it into");
    const std::string folder = *m_rootitem;
    // The loaders take files: each container is unpacked here first.
    QTemporaryDir tmp(QDir::tempPath() + "/XXXXXXorv");
    if (!tmp.isValid())
        throw std::runtime_error("cannot create a temporary folder: " +
                                 tmp.errorString().toStdString());
    auto extract = [&](const char *name, const std::string &path) {
        // The index is valid because `read` returns early for a container the archive does not
        // hold.
        const zip_int64_t idx = zip_name_locate(folderzip_buffer, name, 0);
        zipExtract(folderzip_buffer, zip_uint64_t(idx), where + ", " + name, path, left);
    };
    // Named by their place in the project, not by the temporary files; a damaged container is
    // left out and named, and the folder's others still open.
    auto read = [&](const char *name, auto &&load) {
        if (zip_name_locate(folderzip_buffer, name, 0) < 0)
            return;
        const std::string p = tmp.path().toStdString() + "/" + name;
        // Unpacking happens inside readContainer, so a container that cannot be unpacked is left
        // out like one that cannot be read. The quoted temporary path is the token that gets
        // replaced in messages.
        readContainer(where, name, "'" + p + "'", [&] {
            extract(name, p);
            load(p);
        });
    };
    read("Data.orvdat", [&](const std::string &p) {
        h5::File hf = h5::File::open(p, false);
        loadDataContainer(hf, where + ", Data.orvdat", p, 0);
        hf.close();
    });
    read("Table.orvtbz", [&](const std::string &p) {
        h5::HDFStore store(p, h5::HDFStore::Mode::Read);
        loadTableStore(store, where + ", Table.orvtbz");
        store.close();
    });
    if (figureLoader)
        read("Figure.orvfigz", [&](const std::string &p) {
            h5::HDFStore store(p, h5::HDFStore::Mode::Read);
            loadFigureStore(store, folder, figureLoader);
            store.close();
        });
}

// The slower way for archives with compressed members: each folder's archive is unpacked to a
// temporary file, opened, and its containers are unpacked in turn. As in loadproject, the items
// gather in a staging model, and this one changes only at the end.
std::string ORVModel::loadprojectUnpacked(const std::string &fname, const std::string &version,
                                          const FigureLoader &figureLoader,
                                          const std::function<void(int)> &progress)
{
    ZipPtr outer = zipOpenRead(fname, "'" + fname + "'");
    const uint64_t fileSize = uint64_t(QFileInfo(QString::fromStdString(fname)).size());
    // A generous bound still stops a member that inflates without end; it holds for all the
    // members together, nested ones included.
    uint64_t left = fileSize * 1032 + (uint64_t(1) << 20);
    QTemporaryDir tmp(QDir::tempPath() + "/XXXXXXorv");
    if (!tmp.isValid())
        throw std::runtime_error("cannot create a temporary folder: " +
                                 tmp.errorString().toStdString());
    const std::string dir = tmp.path().toStdString();
    ORVModel staging(m_version);
    staging.m_developer = m_developer;
    // The default folder stands first, empty unless the file holds a folder of its name.
    staging.projectInit();
    // What cannot be read is left out and kept, to be written back by the next save.
    staging.m_keeping = true;
    m_loadingInto = &staging;
    struct Loading {
        ORVModel *&into;
        ~Loading() { into = nullptr; }
    } loading{m_loadingInto};
    const zip_int64_t n = zip_get_num_entries(outer.get(), 0);
    std::set<std::string> seen;
    for (zip_int64_t i = 0; i < n; ++i) {
        const char *nm = zip_get_name(outer.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!nm)
            throw std::runtime_error("'" + fname + "': member " + std::to_string(i) +
                                     " has no readable name");
        const std::string member = nm;
        if (member.empty() || member.back() == '/')
            continue;
        const size_t dot = member.rfind('.');
        const std::string folder = dot == std::string::npos ? member : member.substr(0, dot);
        // Compares names without their endings, so "F.orvfd" and "F.zip" count as the same folder
        // and are refused.
        if (!seen.insert(folder).second)
            throw std::runtime_error("'" + fname + "' holds the folder \"" + folder +
                                     "\" twice (member \"" + member + "\")");
        const std::string where =
            said(QT_TRANSLATE_NOOP("ORVModel", "%1, folder \"%2\""), {"'" + fname + "'", folder});
        // Numbered by the member's index, since a folder's name may hold characters a path cannot.
        const std::string innerPath = dir + "/folder" + std::to_string(i) + ".orvfd";
        zipExtract(outer.get(), zip_uint64_t(i), "'" + fname + "', member " + member, innerPath,
                   left);
        ZipPtr inner = zipOpenRead(innerPath, where);
        {
            std::vector<std::string> names;
            for (zip_int64_t k = 0; k < zip_get_num_entries(inner.get(), 0); ++k)
                if (const char *c = zip_get_name(inner.get(), zip_uint64_t(k), ZIP_FL_ENC_GUESS))
                    names.emplace_back(c);
            // Checked before the folder is added, so an ambiguous archive ends the load with
            // nothing taken from it.
            refuseTwice(names, "'" + fname + "'", folder);
            staging.addfolderwithname(folder);
            staging.updateviewfolder(folder, std::nullopt);
            staging.m_loadingFolder = folder;
            staging.noteFolderMembers(names, where);
        }
        staging.readprojectOneFolder(inner.get(), where, left, figureLoader);
        // The archive is let go before its file is removed. Removing it here, not at the end,
        // limits the disk space to one unpacked folder at a time.
        inner.reset();
        QFile::remove(QString::fromStdString(innerPath));
        // Goes by the member's index: with four members it reports 25, 50, 75 and 100. Directory
        // entries are skipped above without a report.
        if (progress && n > 0)
            progress(int((i + 1) * 100 / n));
    }
    // As in loadproject, the switch is made on the GUI thread and only after the last folder was
    // read.
    onGuiThread([&] {
        takeProject(staging);
        m_unread = std::move(staging.m_unread);
        m_unkept = std::move(staging.m_unkept);
    });
    staging.setProjectAside(false);
    return version;
}

} // namespace orvane
