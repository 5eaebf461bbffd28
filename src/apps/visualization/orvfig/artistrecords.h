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

namespace orvane::frame {
class Frame;
} // namespace orvane::frame

namespace orvane::stats {
struct DensityScatter;
} // namespace orvane::stats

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
class OrvBoxPatch;
class OrvBarpatch;
class OrvEvent;
class OrvFrmeHist;
class OrvHeatmap;
class OrvHist2d;
class OrvImshow;
class OrvKDEPolygons;
class OrvLine2dfill;
class OrvColormesh;
class OrvPie;
class OrvScatterKDE;
class OrvStackPg;
class OrvStem;
class OrvViolin;
struct BarData;
struct EventData;
struct XYErrData;
struct PieData;
using KdeScatterData = stats::DensityScatter;
struct StackData;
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

    // Factories, in the kind table's order: each builds a wrapper of its kind on `ax`, lets it
    // draw itself (create()) and returns it unregistered; the caller registers it under its
    // name. The default names are the factories' own, not the wrappers'. Errors of the
    // wrapper, and a cancelled question it asks, reach the caller.
    static std::shared_ptr<OrvBoxPatch> createbox(std::shared_ptr<const frame::Frame> plotdata,
                                                  plot::Axes *ax,
                                                  std::vector<std::string> longnames,
                                                  std::string name = "box1");
    static std::shared_ptr<OrvBarpatch>
    createbarpatch(std::shared_ptr<const BarData> plotdata, plot::Axes *ax,
                   std::vector<std::string> xnames, std::vector<std::string> ynames,
                   std::string name = "barpatch1", bool stacked = false,
                   std::string orientation = "vertical");
    static std::shared_ptr<OrvContourfill> createcontourfill(std::shared_ptr<const ZData> plotdata,
                                                             plot::Axes *ax,
                                                             std::string name = "qscf1");
    // The filled bands too, as createcontourfill; only the default name differs.
    static std::shared_ptr<OrvContourfill> createcontour(std::shared_ptr<const ZData> plotdata,
                                                         plot::Axes *ax, std::string name = "qcs1");
    static std::shared_ptr<OrvEllipse> createllipse(std::shared_ptr<const XYData> plotdata,
                                                    plot::Axes *ax, NamePair longnames,
                                                    NamePair units, std::string name);
    // Always named "ev1".
    static std::shared_ptr<OrvEvent> createevent(std::shared_ptr<EventData> plotdata,
                                                 plot::Axes *ax,
                                                 std::vector<std::string> longnames);
    static std::shared_ptr<OrvFrmeHist>
    createframedhist(std::shared_ptr<const frame::Frame> plotdata, plot::Axes *ax,
                     std::string name = "qm1");
    static std::shared_ptr<OrvHeatmap> createheatmap(std::shared_ptr<frame::Frame> plotdata,
                                                     plot::Axes *ax, std::string name = "qm1");
    static std::shared_ptr<OrvHist2d> createhist2d(std::shared_ptr<const XYData> plotdata,
                                                   plot::Axes *ax, NamePair longnames,
                                                   std::string name = "histmesh0");
    static std::shared_ptr<OrvLine2d> createline2d(std::shared_ptr<XYData> plotdata, plot::Axes *ax,
                                                   NamePair longnames, NamePair units,
                                                   std::string name = "line0");
    static std::shared_ptr<OrvHistPatch> createhistpatch(std::shared_ptr<HistData> plotdata,
                                                         plot::Axes *ax, std::string longname,
                                                         std::string unit,
                                                         std::string orientation = "vertical",
                                                         std::string name = "hist0");
    static std::shared_ptr<OrvImshow> createimshow(std::shared_ptr<const ZData> plotdata,
                                                   plot::Axes *ax, std::string name = "image1");
    static std::shared_ptr<OrvKDEPolygons> createkde(std::shared_ptr<const frame::Frame> plotdata,
                                                     plot::Axes *ax,
                                                     std::vector<std::string> longnames,
                                                     std::vector<std::string> units,
                                                     std::string name = "kde1");
    static std::shared_ptr<OrvLine2dfill> createerrorband(std::shared_ptr<XYErrData> plotdata,
                                                          plot::Axes *ax, NamePair longnames,
                                                          NamePair units,
                                                          std::string name = "errfill0");
    static std::shared_ptr<OrvColormesh> createpcolor(OrvArrayPtr plotdata, plot::Axes *ax,
                                                      std::string name = "mesh1");
    static std::shared_ptr<OrvPie> createpie(std::shared_ptr<const PieData> plotdata,
                                             plot::Axes *ax, Value initparm,
                                             std::string name = "pie0");
    static std::shared_ptr<OrvScatterKDE> createkdescatter(std::shared_ptr<KdeScatterData> plotdata,
                                                           plot::Axes *ax, NamePair longnames,
                                                           NamePair units,
                                                           std::string name = "sckde0");
    static std::shared_ptr<OrvScatter> createscatter(std::shared_ptr<XYData> plotdata,
                                                     plot::Axes *ax, NamePair longnames,
                                                     NamePair units, std::string name = "sc0");
    // `self` is a placeholder whose value is ignored; `ynames` become the wrapper's long names
    // and its units stay its own.
    static std::shared_ptr<OrvStackPg> createstack(const Value &self,
                                                   std::shared_ptr<StackData> plotdata,
                                                   plot::Axes *ax, std::vector<std::string> ynames,
                                                   std::string name = "stack0");
    static std::shared_ptr<OrvStem> createstem(std::shared_ptr<const XYData> plotdata,
                                               plot::Axes *ax, NamePair longnames, NamePair units,
                                               std::string linefmt, std::string name = "stem");
    static std::shared_ptr<OrvViolin> createviolin(std::shared_ptr<const frame::Frame> plotdata,
                                                   plot::Axes *ax,
                                                   std::vector<std::string> longnames,
                                                   std::string name = "violin0");
    static std::shared_ptr<OrvScatter3d> createscatter3d(std::shared_ptr<XYZData> plotdata,
                                                         plot::Axes *ax, NameTriple longnames,
                                                         NameTriple units,
                                                         std::string name = "sc3d0");
    static std::shared_ptr<OrvLine3d> createline3d(std::shared_ptr<XYZData> plotdata,
                                                   plot::Axes *ax, NameTriple longnames,
                                                   NameTriple units, std::string name = "line3d0");
    static std::shared_ptr<OrvSurface> createsurface(OrvArrayPtr plotdata, plot::Axes *ax,
                                                     std::string name = "surface0");
    static std::shared_ptr<Orvwireframe> createwireframe(OrvArrayPtr plotdata, plot::Axes *ax,
                                                         std::string name = "wf0");

private:
    static std::deque<ArtistKind> &table();
};

} // namespace orvane::visualization
