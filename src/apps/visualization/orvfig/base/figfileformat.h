#pragma once

#include "lib/h5/hdfstore.h"
#include "lib/value/value.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The layout of figure files (".orvfig": one figure group below the root; ".orvfigz": one per
// figure item, in the order of the root's "figurelist"), read into plain records before
// anything is drawn. Needs no plot layer, so that the reader's checks can be fuzzed.
namespace orvane::visualization::figfile {

// A damaged or foreign figure file: the message names the group and the attribute.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Group names cannot hold "/": it is written as "%2F" and "%" as "%25" (as the workbook
// store names its nodes); the names "." and ".." get their dots escaped. Lists inside the file
// ("axeslist", "artistlist", "figurelist") hold the names themselves.
std::string escapeName(const std::string &name);
std::string unescapeName(const std::string &groupName);

// A cell span of the grid: rows [row0, row1) or the single row row0 when equal; likewise cols.
struct CellSpan {
    int64_t row0 = 0, row1 = 0, col0 = 0, col1 = 0;
};

struct AxesRecord {
    std::string name;
    std::string axtype;
    Value axesparm; // a dict, or none when no settings were ever recorded
    Value gsindexing;
    CellSpan cells;
    std::optional<std::pair<std::string, std::string>> twinax; // (parent, "x" or other)
    std::optional<std::string> xshare, yshare;
    std::vector<std::string> artistlist;
};

struct FigureRecord {
    std::string groupPath;
    std::string figtype;
    Value figurecatalog;
    Value figprops; // a dict
    int64_t rows = 1, cols = 1;
    std::vector<double> widthRatios, heightRatios;
    // In the order of "axeslist", or of the child groups when it is absent.
    std::vector<std::string> axesNames;
    // Every axes group named above, by name.
    std::vector<AxesRecord> axes;
    // The figure group's child groups as the store lists them (artists are read in this
    // order), unescaped.
    std::vector<std::string> childOrder;
    // name -> settings dict of the free figure texts; empty when "figtext" is absent.
    ValueDict figtext;

    const AxesRecord &axesRecord(const std::string &name) const;
};

// Reads and checks a figure group: every attribute the reader needs is present and of the
// kind it needs, every named axes group exists, twins name registered parents and sharing
// partners exist. Throws FormatError naming the group.
FigureRecord readFigureRecord(const h5::Group &figgroup);

// The kind key of an artist group below an axes group (its "artisttype"); FormatError when
// the group or the attribute is missing.
std::string artistType(const h5::Group &axesgroup, const std::string &artistName);
h5::Group artistGroup(const h5::Group &axesgroup, const std::string &artistName);
h5::Group childGroup(const h5::Group &parent, const std::string &name);

// The figure groups of a container: those "figurelist" names (each once), then the child
// groups it leaves out, in name order (no list: the child groups). Names are unescaped; a
// listed name without a group stays, for its opening to name. With `damage`, a list that
// cannot be read gives the child groups, and `damage` says why and names the figures
// concerned.
std::vector<std::string> figureNames(const h5::Group &root, std::string *damage = nullptr);

// A figure group of a container: the figure's name and the group's own name in the file.
struct FigureGroup {
    std::string name;
    std::string link;
    bool notText = false; // the group's name is no UTF-8 text
};
// As figureNames, with each figure's group, for a project's container: a group whose name is
// no UTF-8 text is named by its bytes escaped ("\xdb"), or, when the "itemname" of its
// catalog is a listed name without a group of its own, stands in that name's place.
std::vector<FigureGroup> figureGroups(const h5::Group &root, std::string *damage = nullptr);

// Requires `v` to be a text (FormatError naming `where` and `key` otherwise).
std::string requireText(const Value &v, const std::string &where, const char *key);
// A sequence of texts.
std::vector<std::string> requireTexts(const Value &v, const std::string &where, const char *key);

} // namespace orvane::visualization::figfile
