#pragma once

#include "apps/visualization/orvfig/base/figurestore.h"
#include "utils/orvbase/orvarray.h"

#include <optional>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvane::visualization {

class OrvLine2d;
class OrvHistPatch;
class OrvScatter;
class OrvEllipse;
class OrvScatter3d;
class OrvLine3d;
class Orvwireframe;
class OrvSurface;
class OrvContourfill;
struct XYZData;
struct ZData;
struct XYData;
struct HistData;
using NamePair = std::pair<std::string, std::string>;
using NameTriple = std::array<std::string, 3>;

// The registry of the artist kinds: the 29 built-in ones, each registered by its wrapper's
// file, in the order of the kind table, then any registered at run time. Keys are compared
// exactly, case included.
class Artistobj {
public:
    // The kind under `name`; throws std::out_of_range naming the key when it is not a kind.
    static const ArtistKind &get(const std::string &name);
    // Null when `name` is not a kind.
    static const ArtistKind *find(const std::string &name);
    static const std::deque<ArtistKind> &obj();
    // Installs the wrapper factory of a listed kind; throws std::out_of_range for others.
    static void provide(const std::string &name, std::function<std::shared_ptr<FigArtist>()> f);
    // Adds a kind, or replaces the one under the same key.
    static void registerKind(ArtistKind kind);

    // Factories: build a wrapper of the kind on `ax`, let it draw itself (create()) and
    // return it unregistered; the caller registers it under its name. Errors of the wrapper
    // reach the caller.
    static std::shared_ptr<OrvLine2d> createline2d(std::shared_ptr<XYData> plotdata, plot::Axes *ax,
                                                   NamePair longnames, NamePair units,
                                                   std::string name = "line0");
    static std::shared_ptr<OrvHistPatch> createhistpatch(std::shared_ptr<HistData> plotdata,
                                                         plot::Axes *ax, std::string longname,
                                                         std::string unit,
                                                         std::string orientation = "vertical",
                                                         std::string name = "hist0");
    static std::shared_ptr<OrvScatter> createscatter(std::shared_ptr<XYData> plotdata,
                                                     plot::Axes *ax, NamePair longnames,
                                                     NamePair units, std::string name = "sc0");
    static std::shared_ptr<OrvEllipse> createllipse(std::shared_ptr<const XYData> plotdata,
                                                    plot::Axes *ax, NamePair longnames,
                                                    NamePair units, std::string name);
    static std::shared_ptr<OrvScatter3d> createscatter3d(std::shared_ptr<XYZData> plotdata,
                                                         plot::Axes *ax, NameTriple longnames,
                                                         NameTriple units,
                                                         std::string name = "sc3d0");
    static std::shared_ptr<OrvLine3d> createline3d(std::shared_ptr<XYZData> plotdata,
                                                   plot::Axes *ax, NameTriple longnames,
                                                   NameTriple units, std::string name = "line3d0");
    static std::shared_ptr<Orvwireframe> createwireframe(OrvArrayPtr plotdata, plot::Axes *ax,
                                                         std::string name = "wf0");
    static std::shared_ptr<OrvSurface> createsurface(OrvArrayPtr plotdata, plot::Axes *ax,
                                                     std::string name = "surface0");
    static std::shared_ptr<OrvContourfill> createcontourfill(std::shared_ptr<const ZData> plotdata,
                                                             plot::Axes *ax,
                                                             std::string name = "qscf1");

private:
    static std::deque<ArtistKind> &table();
};

} // namespace orvane::visualization
