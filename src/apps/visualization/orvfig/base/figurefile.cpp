/*
 * Saves a figure as nested groups with attributes and rebuilds it from them. Saving walks the
 * store's registries into a StoredForm, which can be written at once or kept for later. Loading
 * reads the whole record first and then works in stages that depend on each other: grid, ordinary
 * axes, twins, sharing, artists with their axes' settings, free texts, and finally the figure
 * properties, which lay everything out. Lists in the attributes carry the real names, while group
 * names go through escapeName. The container writers run a caller's fill callback inside the
 * store's save and reword failures so that they start with the target file.
 */
#include "apps/visualization/orvfig/base/figurefile.h"

#include "apps/visualization/orvfig/artist/orvfigtext.h"
#include "apps/visualization/orvfig/artistrecords.h"

#include <map>
#include <stdexcept>
#include <string_view>

namespace orvane::visualization {

using figfile::escapeName;

// Compares pointers, so an axes the plot holds but nobody registered ends in the throw instead of
// yielding a name that later lookups would miss.
std::string axesName(const Figurestore &store, const plot::Axes *ax)
{
    for (const auto &[name, a] : store.axs)
        if (a.ax == ax)
            return name;
    throw std::out_of_range("the axes is not registered in this figure");
}

std::string FigureHost::addaxs(plot::Axes *ax, const std::string &name,
                               std::optional<std::string> axtype, const Value &gsindexing,
                               std::optional<std::pair<std::string, std::string>> twinedax)
{
    Figurestore &store = figstore();
    const std::string got = store.addaxs(ax, name, std::move(axtype), gsindexing);
    // The record goes onto the name the store returned, which differs from `name` when that one
    // was already taken.
    store.axs.at(got).twinedax = std::move(twinedax);
    return got;
}

// The axes must be registered before its artists, because the store files them by axes name and
// the name is looked up from the pointer here.
std::string FigureHost::addartist(plot::Axes *ax, const std::string &name,
                                  std::shared_ptr<FigArtist> artist)
{
    Figurestore &store = figstore();
    return store.addartist(axesName(store, ax), name, std::move(artist));
}

namespace {

Value texts(const std::vector<std::string> &names)
{
    ValueList out;
    for (const std::string &n : names)
        out.emplace_back(n);
    return Value::list(std::move(out));
}

Value numberList(const std::vector<double> &v)
{
    ValueList out;
    for (double d : v)
        out.emplace_back(d);
    return Value::list(std::move(out));
}

// An absent name becomes a none value, so the attribute is written in either case.
Value orNone(const std::optional<std::string> &s)
{
    return s ? Value(*s) : Value();
}

} // namespace

// The figure is first gathered in memory, artists included. An artist whose save throws therefore
// does so before form.write has put anything into `figgroup`.
void getsavefigIO(h5::HDFStore &hf, h5::Group &figgroup, Figurestore &store,
                  const std::string &figtype, const Value &info)
{
    StoredForm form(figgroup.path());
    StoredGroup g = form.root();
    getsavefigIO(form, g, store, figtype, info);
    form.write(hf, figgroup);
}

void getsavefigIO(StoredForm &hf, StoredGroup &figgroup, Figurestore &store,
                  const std::string &figtype, const Value &info)
{
    figgroup.setAttribute("figtype", figtype);
    figgroup.setAttribute("figbackend", "mpl");
    figgroup.setAttribute("figobjtype", "2D");
    figgroup.setAttribute("figurecatalog", info);
    figgroup.setAttribute("figprops", store.parm.at("figprops"));
    // A store without a grid is written as a single cell with ratio 1.0 both ways, since loadfig
    // builds a grid whatever the file holds.
    const int rows = store.gs ? store.gs->nrows() : 1, cols = store.gs ? store.gs->ncols() : 1;
    figgroup.setAttribute("axgs", Value::tuple({rows, cols}));
    figgroup.setAttribute(
        "width_ratios", numberList(store.gs ? store.gs->widthRatios() : std::vector<double>{1.0}));
    figgroup.setAttribute("height_ratios", numberList(store.gs ? store.gs->heightRatios()
                                                               : std::vector<double>{1.0}));
    figgroup.setAttribute("axeslist", texts(store.axs.keys()));

    const ValueDict &axesparm = store.parm.at("axesparm").dict();
    for (const auto &[name, a] : store.axs) {
        StoredGroup g = figgroup.createGroup(escapeName(name));
        g.setAttribute("axtype", a.axtype);
        // Settings that were never read are stored as none, and loadfig then leaves the axes as
        // its artists drew it.
        const Value *p = axesparm.find(name);
        g.setAttribute("axesparm", p ? *p : Value());
        g.setAttribute("gsindexing", a.gsindexing);
        // For a twin "ax0_twinx" of "ax0" this is the tuple ("ax0", "x"); an ordinary axes gets
        // none, and loadfig uses that to tell the two apart.
        g.setAttribute("twinax", a.twinedax ? Value::tuple({a.twinedax->first, a.twinedax->second})
                                            : Value());
        g.setAttribute("xshare", orNone(store.xshare(name)));
        g.setAttribute("yshare", orNone(store.yshare(name)));
        const ArtistGroup &artists = store.figureArtists().at(name);
        g.setAttribute("artistlist", texts(artists.keys()));
        for (const auto &[artistName, artist] : artists) {
            StoredGroup ag = g.createGroup(escapeName(artistName));
            artist->save(hf, ag);
        }
    }

    ValueDict figtext;
    for (const auto &[name, t] : store.text)
        figtext.set(name, t->plotparm());
    figgroup.setAttribute("figtext", Value(std::move(figtext)));
}

std::vector<std::string> loadfig(h5::HDFStore &hf, const h5::Group &figgroup, FigureHost &host)
{
    std::vector<std::string> dropped;
    const figfile::FigureRecord rec = figfile::readFigureRecord(figgroup);
    Figurestore &store = host.figstore();
    plot::Figure *fig = store.fig;

    plot::GridSpec::Params params;
    params.widthRatios = rec.widthRatios;
    params.heightRatios = rec.heightRatios;
    // The grid has to be in the store before the axes are made, because their cells are spans of
    // it; setFigprops also reads its shape at the end.
    store.gs = fig->add_gridspec(int(rec.rows), int(rec.cols), params);

    // Ordinary axes first, then the twins from their registered parents.
    std::map<std::string, plot::Axes *> made;
    for (const std::string &name : rec.axesNames) {
        const figfile::AxesRecord &a = rec.axesRecord(name);
        if (a.twinax)
            continue;
        const figfile::CellSpan &c = a.cells;
        // Equal start and stop mean one cell: row0 = 1 with row1 = 1 becomes the span from 1 to 2,
        // while 0 and 2 stay as they are.
        const int r1 = int(c.row1 == c.row0 ? c.row0 + 1 : c.row1);
        const int c1 = int(c.col1 == c.col0 ? c.col0 + 1 : c.col1);
        // A 3-D or polar axes comes back in its kind, so that its artists draw again as they
        // did.
        const bool kept = a.axtype == "3d" || a.axtype == "polar";
        plot::Axes *ax = fig->add_subplot(store.gs->span(int(c.row0), r1, int(c.col0), c1),
                                          kept ? a.axtype : "");
        made[name] = ax;
        // The returned name is not used: the steps below look axes up in the store by the file's
        // names, which relies on the store being fresh so that no name clashes.
        host.addaxs(ax, name, a.axtype, a.gsindexing, std::nullopt);
    }
    for (const std::string &name : rec.axesNames) {
        const figfile::AxesRecord &a = rec.axesRecord(name);
        if (!a.twinax)
            continue;
        const auto &[parentName, direction] = *a.twinax;
        // `at` throws unless the parent is registered by now, either by the pass above or as a
        // twin listed earlier.
        const FigAxes &parent = store.axs.at(parentName);
        plot::Axes *twin = direction == "x" ? parent.ax->twinx() : parent.ax->twiny();
        made[name] = twin;
        host.addaxs(twin, name, std::nullopt, parent.gsindexing, *a.twinax);
    }
    for (const std::string &name : rec.axesNames) {
        const figfile::AxesRecord &a = rec.axesRecord(name);
        plot::Axes *ax = made.at(name);
        // Joins run after all axes exist, so a partner may come later in the list. An axes that
        // already shares with the recorded partner, or is recorded as its own, is left alone.
        if (a.xshare && made.at(*a.xshare) != ax->sharedX() && made.at(*a.xshare) != ax)
            ax->sharex(made.at(*a.xshare));
        if (a.yshare && made.at(*a.yshare) != ax->sharedY() && made.at(*a.yshare) != ax)
            ax->sharey(made.at(*a.yshare));
    }

    // The line data of every artist is decoded in the background while the artists before it
    // are made; a table an artist does not take is left to the store.
    std::vector<std::string> tables;
    // Same order as the loops that load the artists, so tables are queued in the order they are
    // asked for. Names that need no escaping give "/ax0/line0/xydata" below the figure's path.
    for (const std::string &name : rec.childOrder)
        for (const std::string &artistName : rec.axesRecord(name).artistlist)
            tables.push_back(figgroup.childPath(escapeName(name)) + "/" + escapeName(artistName) +
                             "/xydata");
    hf.readAhead(tables);

    for (const std::string &name : rec.childOrder) {
        const figfile::AxesRecord &a = rec.axesRecord(name);
        const h5::Group axesgroup = figfile::childGroup(figgroup, name);
        plot::Axes *ax = made.at(name);
        for (const std::string &artistName : a.artistlist) {
            const h5::Group ag = figfile::artistGroup(axesgroup, artistName);
            const std::string kind = figfile::artistType(axesgroup, artistName);
            const ArtistKind *k = nullptr;
            // An unknown kind ends the whole load with an error naming the group; it stands
            // outside the next try, so it is not counted among the dropped artists.
            try {
                k = &Artistobj::get(kind);
            } catch (const std::out_of_range &) {
                throw figfile::FormatError("figure file: group " + ag.path() +
                                           ": unknown artist kind \"" + kind + "\"");
            }
            try {
                std::shared_ptr<FigArtist> w = k->create();
                // Loading comes before registering, so an artist that throws here never enters the
                // store.
                w->load(ax, hf, ag);
                host.addartist(ax, w->name, w);
            } catch (const std::exception &e) {
                printMessage(ag.path() + ": " + e.what());
                dropped.push_back("the artist \"" + artistName + "\" of the axes \"" + name +
                                  "\": " + e.what());
            }
        }
        // Applied after the axes' artists, so the stored limits and styles have the last word over
        // what drawing the artists changed.
        if (a.axesparm.isDict())
            store.axsetter(a.axesparm.dict(), name);
    }

    for (const auto &[name, settings] : rec.figtext) {
        auto t = std::make_shared<OrvFigText>(name, fig, settings);
        t->plot();
        store.text.set(name, t);
    }
    // Comes last because it can run the automatic layout, which has to see the axes, their labels
    // and the texts in place.
    store.setFigprops(rec.figprops.dict());
    return dropped;
}

// Keys join both names, such as "ax0_line0", because artist names are unique within one axes but
// may repeat across the figure.
ValueDict getfittingdata(Figurestore &store)
{
    ValueDict out;
    for (const std::string &axname : store.axs.keys())
        for (const auto &[name, w] : store.figureArtists().at(axname)) {
            std::optional<Value> fit;
            try {
                fit = w->fitobjdata();
            } catch (const std::exception &) {
                continue; // the kind offers none in its present state
            }
            if (fit)
                out.set(axname + "_" + w->name, *fit);
        }
    return out;
}

namespace {

// A failed save names the file it was writing first, whatever part of the figure failed.
template <class Write> void savingTo(const std::string &path, Write &&write)
{
    try {
        write();
    } catch (const std::exception &e) {
        // With the path a.orvfig, "cannot save 'a.orvfig': disk full" leaves as "could not save
        // 'a.orvfig': disk full". A message that already has this head is rethrown unchanged,
        // keeping its type.
        const std::string head = "could not save '" + path + "'";
        // A view into the exception's own text, valid while `e` is handled; `cause` copies it
        // before anything is erased.
        std::string_view why = e.what();
        if (why.starts_with(head))
            throw;
        // The store names the file too when it cannot create it: its cause alone follows.
        const std::string named = "cannot save '" + path + "': ";
        if (why.starts_with(named))
            why.remove_prefix(named.size());
        // ... and so does the temporary file's creation, beside it.
        std::string cause(why);
        const std::string beside = " beside " + path;
        if (const size_t at = cause.find(beside); at != std::string::npos)
            cause.erase(at, beside.size());
        throw h5::Error(head + ": " + cause);
    }
}

} // namespace

void writeOrvfig(const std::string &path, const Value &version, const std::string &title,
                 const FigureFiller &fill)
{
    // `fill` runs inside the save callback, so whatever it throws passes through the store's save
    // before it is reworded here.
    savingTo(path, [&] {
        h5::HDFStore::save(path, [&](h5::HDFStore &hf) {
            hf.root().setAttribute("version", version);
            h5::Group root = hf.root();
            h5::Group g = root.createGroup(escapeName(title));
            fill(hf, g);
        });
    });
}

void writeOrvfigz(const std::string &path, const Value &version,
                  const std::vector<std::pair<std::string, FigureFiller>> &figures)
{
    savingTo(path, [&] {
        h5::HDFStore::save(path, [&](h5::HDFStore &hf) {
            h5::Group root = hf.root();
            root.setAttribute("version", version);
            std::vector<std::string> names;
            for (const auto &f : figures)
                names.push_back(f.first);
            // The list keeps the given order and the unescaped names, which the escaped group
            // names alone would not show.
            root.setAttribute("figurelist", texts(names));
            for (const auto &[name, fill] : figures) {
                h5::Group g = root.createGroup(escapeName(name));
                fill(hf, g);
            }
        });
    });
}

// Opens the groups without reading the figures in them; that happens when a group is handed to
// loadfig.
std::vector<std::pair<std::string, h5::Group>> figureGroups(const h5::HDFStore &hf)
{
    const h5::Group root = hf.root();
    std::vector<std::pair<std::string, h5::Group>> out;
    for (const std::string &name : figfile::figureNames(root))
        out.emplace_back(name, figfile::childGroup(root, name));
    return out;
}

} // namespace orvane::visualization
