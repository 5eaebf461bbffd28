/*
 * Keeps the table of artist kinds, keyed by artisttype, and builds wrappers that come back already
 * drawn. The first access through Artistobj::table() registers the built-in kinds; after that
 * registerKind() adds or replaces an entry and provide() swaps an entry's factory. The create
 * functions for single artists do not consult the table: they construct a wrapper, call its
 * create() and return it, so an exception on the way means the caller receives no wrapper.
 */
#include "apps/visualization/orvfig/artistrecords.h"

#include "apps/visualization/orvfig/artist/orvbarpatch.h"
#include "apps/visualization/orvfig/artist/orvbox.h"
#include "apps/visualization/orvfig/artist/orvcolormesh.h"
#include "apps/visualization/orvfig/artist/orvcontour.h"
#include "apps/visualization/orvfig/artist/orvcontourfill.h"
#include "apps/visualization/orvfig/artist/orvellipse.h"
#include "apps/visualization/orvfig/artist/orvevplot.h"
#include "apps/visualization/orvfig/artist/orvframedhist.h"
#include "apps/visualization/orvfig/artist/orvheatmap.h"
#include "apps/visualization/orvfig/artist/orvhist2d.h"
#include "apps/visualization/orvfig/artist/orvhistpatch.h"
#include "apps/visualization/orvfig/artist/orvimshow.h"
#include "apps/visualization/orvfig/artist/orvkdepolygon.h"
#include "apps/visualization/orvfig/artist/orvline2d.h"
#include "apps/visualization/orvfig/artist/orvlinewithfill.h"
#include "apps/visualization/orvfig/artist/orvpie.h"
#include "apps/visualization/orvfig/artist/orvscatter.h"
#include "apps/visualization/orvfig/artist/orvscatterkde.h"
#include "apps/visualization/orvfig/artist/orvstackpg.h"
#include "apps/visualization/orvfig/artist/orvstem.h"
#include "apps/visualization/orvfig/artist/orvviolin.h"
#include "apps/visualization/orvfig/artist3d/orvline3d.h"
#include "apps/visualization/orvfig/artist3d/orvscatter3d.h"
#include "apps/visualization/orvfig/artist3d/orvsurface.h"
#include "apps/visualization/orvfig/artist3d/orvwireframe.h"

#include <deque>
#include <stdexcept>

namespace orvane::visualization {

// A kind can be listed without a factory, so being found in the table does not mean it can be
// built. provide() supplies the factory later.
std::shared_ptr<FigArtist> ArtistKind::create() const
{
    if (!factory)
        throw std::logic_error("the artist kind \"" + artisttype + "\" (" + className +
                               ") has no wrapper installed");
    return factory();
}

// The built-in kinds, each registered at the end of its wrapper's file. Called here rather
// than from static objects so that the linker keeps every one and the order stays fixed.
void registerBarpatchKinds(ArtistKindAdder add);
// These declarations must match the definitions in signature and namespace; a mismatch shows up
// only when linking. A further built-in kind needs both a declaration here and a call in
// Artistobj::table(), since a declaration alone registers nothing.
void registerBoxKinds(ArtistKindAdder add);
void registerContourfillKinds(ArtistKindAdder add);
void registerContourKinds(ArtistKindAdder add);
void registerEllipseKinds(ArtistKindAdder add);
void registerEventKinds(ArtistKindAdder add);
void registerFramedHistKinds(ArtistKindAdder add);
void registerHeatmapKinds(ArtistKindAdder add);
void registerHist2dKinds(ArtistKindAdder add);
void registerLine2dKinds(ArtistKindAdder add);
void registerHistPatchKinds(ArtistKindAdder add);
void registerImshowKinds(ArtistKindAdder add);
void registerKdePolygonKinds(ArtistKindAdder add);
void registerLineWithFillKinds(ArtistKindAdder add);
void registerColormeshKinds(ArtistKindAdder add);
void registerPieKinds(ArtistKindAdder add);
void registerScatterKdeKinds(ArtistKindAdder add);
void registerScatterKinds(ArtistKindAdder add);
void registerStackPolygonKinds(ArtistKindAdder add);
void registerStemKinds(ArtistKindAdder add);
void registerViolinKinds(ArtistKindAdder add);
void registerInfLineKinds(ArtistKindAdder add);
void registerInfSpanKinds(ArtistKindAdder add);
void registerFigTextKinds(ArtistKindAdder add);
void registerTextNoteKinds(ArtistKindAdder add);
void registerScatter3dKinds(ArtistKindAdder add);
void registerLine3dKinds(ArtistKindAdder add);
void registerSurfaceKinds(ArtistKindAdder add);
void registerWireframeKinds(ArtistKindAdder add);

namespace {

// Hands out the bare table without registering the built-in kinds. install() needs this form: it
// runs while Artistobj::table() is still initialising its static, and going through table() there
// would re-enter that initialisation. Being local to the function, the table is built on first
// use, whatever the order in which other static objects start.
std::deque<ArtistKind> &kindTable()
{
    // A deque: a kind added later leaves the references get() handed out valid.
    static std::deque<ArtistKind> kinds;
    return kinds;
}

// Keeps artisttype unique. With kinds a, b and c in the table, installing another b gives a, new
// b, c: the entry keeps its place, and references to it now show the new contents.
void install(ArtistKind kind)
{
    for (ArtistKind &k : kindTable())
        if (k.artisttype == kind.artisttype) {
            // The whole entry is replaced, factory included, so one set earlier through provide()
            // gives way to the new kind's, even if that is empty.
            k = std::move(kind);
            return;
        }
    kindTable().push_back(std::move(kind));
}

} // namespace

// The static's initialiser runs the registrations once, and threads arriving during the first call
// wait for it to finish. If a registration throws, the static stays uninitialised and the next
// call runs the list from the start; install() then overwrites the entries already made instead of
// doubling them. A register function must use the adder it is given and not call back into
// Artistobj's lookups, which would re-enter this initialisation.
std::deque<ArtistKind> &Artistobj::table()
{
    static const bool built = [] {
        const ArtistKindAdder add = install;
        // The order of these calls sets the order in which obj() lists the kinds. If two of them
        // gave the same artisttype, the later would supply the contents and the earlier the
        // position.
        registerBarpatchKinds(add);
        registerBoxKinds(add);
        registerContourfillKinds(add);
        registerContourKinds(add);
        registerEllipseKinds(add);
        registerEventKinds(add);
        registerFramedHistKinds(add);
        registerHeatmapKinds(add);
        registerHist2dKinds(add);
        registerLine2dKinds(add);
        registerHistPatchKinds(add);
        registerImshowKinds(add);
        registerKdePolygonKinds(add);
        registerLineWithFillKinds(add);
        registerColormeshKinds(add);
        registerPieKinds(add);
        registerScatterKdeKinds(add);
        registerScatterKinds(add);
        registerStackPolygonKinds(add);
        registerStemKinds(add);
        registerViolinKinds(add);
        registerInfLineKinds(add);
        registerInfSpanKinds(add);
        registerFigTextKinds(add);
        registerTextNoteKinds(add);
        registerScatter3dKinds(add);
        registerLine3dKinds(add);
        registerSurfaceKinds(add);
        registerWireframeKinds(add);
        return true;
    }();
    (void)built;
    return kindTable();
}

// Adding a kind keeps references to entries valid but invalidates deque iterators, so
// registerKind() must not be called from inside a loop over this table.
const std::deque<ArtistKind> &Artistobj::obj()
{
    return table();
}

// An exact, case-sensitive comparison along the table. The null result lets callers test for a
// kind without catching an exception, which get() would throw.
const ArtistKind *Artistobj::find(const std::string &name)
{
    for (const ArtistKind &k : table())
        if (k.artisttype == name)
            return &k;
    return nullptr;
}

const ArtistKind &Artistobj::get(const std::string &name)
{
    if (const ArtistKind *k = find(name))
        return *k;
    // An unknown name such as foo gives the message KeyError: 'foo'.
    throw std::out_of_range("KeyError: '" + name + "'");
}

void Artistobj::provide(const std::string &name, std::function<std::shared_ptr<FigArtist>()> f)
{
    // The cast is allowed because the deque itself is not const; get() merely returns a const view
    // of it. An unknown name throws before anything is stored. The entry's other fields stay as
    // they are, and an empty f makes ArtistKind::create() throw for this kind.
    const_cast<ArtistKind &>(get(name)).factory = std::move(f);
}

void Artistobj::registerKind(ArtistKind kind)
{
    // Called for its effect: the built-in kinds must be in the table first. Otherwise a
    // replacement for a built-in kind would itself be overwritten when the first lookup registered
    // the built-in ones, and a new kind would be listed ahead of them.
    table();
    install(std::move(kind));
}

namespace {

// Draws the new wrapper and hands it back; nothing is registered, so a failure leaves nothing
// to undo.
template <class W> std::shared_ptr<W> drawn(std::shared_ptr<W> w)
{
    // An exception from create() passes straight through and releases w, so an undrawn wrapper is
    // not returned.
    w->create();
    return w;
}

} // namespace

std::shared_ptr<OrvBoxPatch> Artistobj::createbox(std::shared_ptr<const frame::Frame> plotdata,
                                                  plot::Axes *ax,
                                                  std::vector<std::string> longnames,
                                                  std::string name)
{
    // drawn() deduces the wrapper's type from make_shared, so the caller gets the concrete class
    // and needs no cast.
    return drawn(std::make_shared<OrvBoxPatch>(std::move(name), std::move(plotdata), ax,
                                               std::move(longnames)));
}

std::shared_ptr<OrvBarpatch>
Artistobj::createbarpatch(std::shared_ptr<const BarData> plotdata, plot::Axes *ax,
                          std::vector<std::string> xnames, std::vector<std::string> ynames,
                          std::string name, bool stacked, std::string orientation)
{
    // The constructor takes ynames before xnames, the reverse of this function's own order. Both
    // are vectors of strings, so swapping them would still compile and put the names on the wrong
    // side.
    return drawn(std::make_shared<OrvBarpatch>(std::move(name), std::move(plotdata), ax, stacked,
                                               std::move(orientation), std::move(ynames),
                                               std::move(xnames)));
}

std::shared_ptr<OrvContourfill> Artistobj::createcontour(std::shared_ptr<const ZData> plotdata,
                                                         plot::Axes *ax, std::string name)
{
    // Builds the same class with the same arguments as createcontourfill(), so both calls return a
    // filled-contour wrapper.
    return drawn(std::make_shared<OrvContourfill>(std::move(name), std::move(plotdata), ax));
}

std::shared_ptr<OrvEvent> Artistobj::createevent(std::shared_ptr<EventData> plotdata,
                                                 plot::Axes *ax, std::vector<std::string> longnames)
{
    // The name is fixed, so wrappers made here all start out as "ev1"; a caller that tells artists
    // apart by name has to rename them.
    return drawn(std::make_shared<OrvEvent>("ev1", std::move(plotdata), ax, std::move(longnames)));
}

std::shared_ptr<OrvFrmeHist>
Artistobj::createframedhist(std::shared_ptr<const frame::Frame> plotdata, plot::Axes *ax,
                            std::string name)
{
    return drawn(std::make_shared<OrvFrmeHist>(std::move(name), std::move(plotdata), ax));
}

std::shared_ptr<OrvHeatmap> Artistobj::createheatmap(std::shared_ptr<frame::Frame> plotdata,
                                                     plot::Axes *ax, std::string name)
{
    // The frame is passed on by pointer and not copied here, and unlike the one in createbox() it
    // is not const: a caller that keeps its pointer shares the frame with the wrapper.
    return drawn(std::make_shared<OrvHeatmap>(std::move(name), std::move(plotdata), ax));
}

std::shared_ptr<OrvHist2d> Artistobj::createhist2d(std::shared_ptr<const XYData> plotdata,
                                                   plot::Axes *ax, NamePair longnames,
                                                   std::string name)
{
    // An empty Value fills the constructor's place ahead of the long names, as it does in
    // createviolin().
    return drawn(std::make_shared<OrvHist2d>(std::move(name), std::move(plotdata), ax, Value(),
                                             std::move(longnames)));
}

std::shared_ptr<OrvImshow> Artistobj::createimshow(std::shared_ptr<const ZData> plotdata,
                                                   plot::Axes *ax, std::string name)
{
    return drawn(std::make_shared<OrvImshow>(std::move(name), std::move(plotdata), ax));
}

std::shared_ptr<OrvKDEPolygons> Artistobj::createkde(std::shared_ptr<const frame::Frame> plotdata,
                                                     plot::Axes *ax,
                                                     std::vector<std::string> longnames,
                                                     std::vector<std::string> units,
                                                     std::string name)
{
    // longnames and units have the same type, so their order here must follow the constructor's;
    // the compiler would not notice a swap.
    return drawn(std::make_shared<OrvKDEPolygons>(std::move(name), std::move(plotdata), ax,
                                                  std::move(longnames), std::move(units)));
}

std::shared_ptr<OrvLine2dfill> Artistobj::createerrorband(std::shared_ptr<XYErrData> plotdata,
                                                          plot::Axes *ax, NamePair longnames,
                                                          NamePair units, std::string name)
{
    return drawn(std::make_shared<OrvLine2dfill>(std::move(name), std::move(plotdata), ax,
                                                 std::move(longnames), std::move(units)));
}

std::shared_ptr<OrvColormesh> Artistobj::createpcolor(OrvArrayPtr plotdata, plot::Axes *ax,
                                                      std::string name)
{
    // Takes the sheet itself, as createwireframe() and createsurface() do, where createimshow()
    // takes a ready ZData.
    return drawn(std::make_shared<OrvColormesh>(std::move(name), std::move(plotdata), ax));
}

std::shared_ptr<OrvPie> Artistobj::createpie(std::shared_ptr<const PieData> plotdata,
                                             plot::Axes *ax, Value initparm, std::string name)
{
    // Two Values follow each other here: the first is left empty and initparm goes second.
    // Swapped, they would still compile.
    return drawn(std::make_shared<OrvPie>(std::move(name), std::move(plotdata), ax, Value(),
                                          std::move(initparm)));
}

std::shared_ptr<OrvScatterKDE> Artistobj::createkdescatter(std::shared_ptr<KdeScatterData> plotdata,
                                                           plot::Axes *ax, NamePair longnames,
                                                           NamePair units, std::string name)
{
    return drawn(std::make_shared<OrvScatterKDE>(std::move(name), std::move(plotdata), ax,
                                                 std::move(longnames), std::move(units)));
}

// The first argument is ignored, so its value has no effect, but callers still have to pass one.
std::shared_ptr<OrvStackPg> Artistobj::createstack(const Value & /*self*/,
                                                   std::shared_ptr<StackData> plotdata,
                                                   plot::Axes *ax, std::vector<std::string> ynames,
                                                   std::string name)
{
    return drawn(
        std::make_shared<OrvStackPg>(std::move(name), std::move(plotdata), ax, std::move(ynames)));
}

std::shared_ptr<OrvStem> Artistobj::createstem(std::shared_ptr<const XYData> plotdata,
                                               plot::Axes *ax, NamePair longnames, NamePair units,
                                               std::string linefmt, std::string name)
{
    // linefmt comes before name in this function, while the constructor takes the name first and
    // linefmt last. Both are strings, so a call with the two exchanged compiles and uses the
    // format as the name.
    return drawn(std::make_shared<OrvStem>(std::move(name), std::move(plotdata), ax,
                                           std::move(longnames), std::move(units), Value(),
                                           std::move(linefmt)));
}

std::shared_ptr<OrvViolin> Artistobj::createviolin(std::shared_ptr<const frame::Frame> plotdata,
                                                   plot::Axes *ax,
                                                   std::vector<std::string> longnames,
                                                   std::string name)
{
    return drawn(std::make_shared<OrvViolin>(std::move(name), std::move(plotdata), ax, Value(),
                                             std::move(longnames)));
}

std::shared_ptr<OrvLine2d> Artistobj::createline2d(std::shared_ptr<XYData> plotdata, plot::Axes *ax,
                                                   NamePair longnames, NamePair units,
                                                   std::string name)
{
    // Written out, but the same two steps as drawn(): if create() throws, w is released and
    // nothing is returned.
    auto w = std::make_shared<OrvLine2d>(std::move(name), std::move(plotdata), ax,
                                         std::move(longnames), std::move(units));
    w->create();
    return w;
}

std::shared_ptr<OrvHistPatch> Artistobj::createhistpatch(std::shared_ptr<HistData> plotdata,
                                                         plot::Axes *ax, std::string longname,
                                                         std::string unit, std::string orientation,
                                                         std::string name)
{
    // longname, unit, orientation and name are four strings in a row in this function's
    // parameters, so callers must keep to that order. The constructor wants them rearranged, with
    // the name first and the orientation after an empty Value.
    auto w = std::make_shared<OrvHistPatch>(std::move(name), std::move(plotdata), ax,
                                            std::move(longname), std::move(unit), Value(),
                                            std::move(orientation));
    w->create();
    return w;
}

std::shared_ptr<OrvScatter> Artistobj::createscatter(std::shared_ptr<XYData> plotdata,
                                                     plot::Axes *ax, NamePair longnames,
                                                     NamePair units, std::string name)
{
    auto w = std::make_shared<OrvScatter>(std::move(name), std::move(plotdata), ax,
                                          std::move(longnames), std::move(units));
    w->create();
    return w;
}

std::shared_ptr<OrvEllipse> Artistobj::createllipse(std::shared_ptr<const XYData> plotdata,
                                                    plot::Axes *ax, NamePair longnames,
                                                    NamePair units, std::string name)
{
    auto w = std::make_shared<OrvEllipse>(std::move(name), std::move(plotdata), ax,
                                          std::move(longnames), std::move(units));
    w->create();
    return w;
}

std::shared_ptr<OrvScatter3d> Artistobj::createscatter3d(std::shared_ptr<XYZData> plotdata,
                                                         plot::Axes *ax, NameTriple longnames,
                                                         NameTriple units, std::string name)
{
    // The point data travels by shared pointer and is not copied here, so a caller that keeps its
    // pointer refers to the same arrays as the wrapper.
    auto w = std::make_shared<OrvScatter3d>(std::move(name), std::move(plotdata), ax,
                                            std::move(longnames), std::move(units));
    w->create();
    return w;
}

std::shared_ptr<OrvLine3d> Artistobj::createline3d(std::shared_ptr<XYZData> plotdata,
                                                   plot::Axes *ax, NameTriple longnames,
                                                   NameTriple units, std::string name)
{
    auto w = std::make_shared<OrvLine3d>(std::move(name), std::move(plotdata), ax,
                                         std::move(longnames), std::move(units));
    w->create();
    return w;
}

std::shared_ptr<Orvwireframe> Artistobj::createwireframe(OrvArrayPtr plotdata, plot::Axes *ax,
                                                         std::string name)
{
    auto w = std::make_shared<Orvwireframe>(std::move(name), std::move(plotdata), ax);
    // create() prepares the data before it plots. A new wrapper has no answers yet, so this call
    // asks for them, and cancelling leaves here as the exception "Cancel plot". The axes are
    // checked afterwards in plot(), so missing or 2-D axes are refused only once the questions
    // have been answered.
    w->create();
    return w;
}

std::shared_ptr<OrvSurface> Artistobj::createsurface(OrvArrayPtr plotdata, plot::Axes *ax,
                                                     std::string name)
{
    auto w = std::make_shared<OrvSurface>(std::move(name), std::move(plotdata), ax);
    // The answers belong to the single wrapper, so each surface made here asks anew, even for a
    // sheet already drawn. To reuse answers, construct the wrapper directly and call setInitparm()
    // before create().
    w->create();
    return w;
}

std::shared_ptr<OrvContourfill> Artistobj::createcontourfill(std::shared_ptr<const ZData> plotdata,
                                                             plot::Axes *ax, std::string name)
{
    auto w = std::make_shared<OrvContourfill>(std::move(name), std::move(plotdata), ax);
    w->create();
    return w;
}

} // namespace orvane::visualization
