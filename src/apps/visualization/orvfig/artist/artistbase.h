#pragma once

#include "lib/value/value.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLoggingCategory;
class QWidget;

namespace orvane::h5 {
class HDFStore;
class Group;
} // namespace orvane::h5

namespace orvane::frame {
class Frame;
} // namespace orvane::frame

namespace orvane::plot {
class Axes;
class Figure;
} // namespace orvane::plot

namespace orvane::visualization {

class FigArtist;
class StoredForm;
class StoredGroup;

// What a wrapper asks of the window showing its figure: redraw requests (draw_idle, never a
// draw at once), and the settings dialog and embeddable panel of its kind. One per figure, so
// two windows never reach each other's; any member may be empty (a figure without a window).
struct ArtistHost {
    std::function<void()> drawIdle;
    // Opens the settings dialog of the artist over the parent and returns at once with it.
    std::function<QPointer<QWidget>(FigArtist &, QWidget *parent)> settings;
    // A settings panel filled from the artist's stored dict, or null.
    std::function<QPointer<QWidget>(FigArtist &, QWidget *parent)> panel;
};

// The artist wrapper protocol: one wrapper draws one kind of plot artist on one axes, keeps
// its data and a settings dictionary, restyles from an edited dictionary, writes itself into
// the figure file and reads itself back, copies itself onto another axes and removes itself.
// The figure settings model, the figure window and the figure file drive every kind through
// these members only. GUI thread only.
//
// The settings dictionary is shared, not copied: plotparm() hands out a Value holding the
// stored dict, and a dict given to parmsetter() becomes the stored object when it applied.
class FigArtist {
public:
    FigArtist() = default;
    virtual ~FigArtist() = default;

    // The persisted kind key ("Line2d", "histpatch", ...).
    virtual std::string artisttype() const = 0;
    // Whether the kind's data may feed curve fitting (a flag only; see fitobjdata()).
    virtual bool fitenabled() const { return false; }

    // Draws from the data and axes given at construction and captures the settings the
    // plot layer chose.
    virtual void create();
    // Draws the artist (no settings captured).
    virtual void plot();
    // Writes the wrapper below `artistgroup` (made by the caller) and its attributes
    // "artisttype" and "artistinfo" into a figure's stored form: the kind's tables
    // (saveData()) first, then the info dict in the kind's key order (savedKeys(), saveOwn()).
    // The form keeps the wrapper as it stands, whatever it does next.
    virtual bool save(StoredForm &hf, StoredGroup &artistgroup);
    // The same written at once into a store; store errors propagate.
    bool save(h5::HDFStore &hf, h5::Group &artistgroup);
    // Restores a wrapper built without arguments from its group and draws it on `ax`: the
    // info's required keys are checked, the name taken, the kind reads its data and keys
    // (loadOwn()), draws, and takes back its stored settings (restore()).
    virtual bool load(plot::Axes *ax, h5::HDFStore &hf, const h5::Group &artistgroup);
    // How a kind keeps its settings. Property-driven: the drawn artists are the truth, and the
    // settings dictionary is read from them and written to them key by key. Keyword-driven:
    // the dictionary is the truth (the drawing keywords), and a change draws again from it.
    enum class Regime { PropertyDriven, KeywordDriven };
    virtual Regime regime() const { return Regime::PropertyDriven; }

    // A new unregistered wrapper drawn on `ax` with this one's data and settings (the same
    // objects); an empty name gives the kind's default copy name. The twin() of the kind
    // draws; a property-driven one then takes this one's settings (takeSettings()).
    virtual std::shared_ptr<FigArtist> copy(std::optional<std::string> name, plot::Axes *ax);
    // The copy's data step: an undrawn wrapper of the kind on `ax` with this one's data (and,
    // for a keyword-driven kind, its settings); null for a kind that is not copied.
    virtual std::shared_ptr<FigArtist> twin(std::optional<std::string> name, plot::Axes *ax);
    // Takes the drawing off its axes; a failure leaves the wrapper registered. No redraw.
    virtual void remove();

    // Settings. plotparm(): the stored dict (none before the first draw of a bare wrapper).
    Value plotparm() const { return m_plotparm; }
    // Accepts a dict only (std::invalid_argument "TypeError: newparm ..." otherwise, nothing
    // changes) and hands it to parmsetter().
    void setPlotparm(const Value &newparm);
    // Reads the drawn artist's look into a new dict; none for kinds that read nothing.
    virtual Value parmgetter();
    // Applies `newparm` to the drawing and keeps it; a failure is written to stdout and
    // logged as "newparm has error, return old parm", and the previous settings stay.
    virtual void parmsetter(const Value &newparm);
    // The settings dialog's slot: applies `parms` when it differs by value from the stored
    // dict. `flag` (OK or Apply) changes nothing.
    virtual void applyset(const Value &parms, bool flag);
    // Opens the settings dialog of this kind over `parent` through the host and returns at
    // once; without a host's dialog it reports on stdout that the settings are not available.
    virtual void setterwidget(QWidget *parent);
    // A settings panel for embedding from the host, filled from the stored dict; null when the
    // kind's panel is not available.
    virtual QPointer<QWidget> getuiparmsetter(QWidget *parent = nullptr);
    // The panel getuiparmsetter() built last and the dialog setterwidget() opened last: null
    // before the first call and once that widget is deleted (a dialog deletes itself on close).
    // Guarded, so this headless layer never holds a dangling widget.
    QPointer<QWidget> editer() const { return m_editer; }
    QPointer<QWidget> parmsetdialog() const { return m_parmsetdialog; }

    // Fitting data: empty when the kind offers none (left out of the collection); a value
    // (possibly none) when it does.
    virtual std::optional<Value> fitobjdata() const { return std::nullopt; }

    plot::Axes *ax() const { return m_ax; }
    // Object name of the wrapper's axes, set when the figure model registers the wrapper;
    // throws std::logic_error (the attribute error) before that.
    const std::string &axobname() const;
    void setAxobname(std::string name) { m_axobname = std::move(name); }

    std::string name;
    // Renames the wrapper (the figure model does on a name clash); kinds whose drawing carries
    // the name for picking update it too.
    virtual void setName(std::string newName) { name = std::move(newName); }

    // The host the wrapper reaches its figure's window through: given by the figure model
    // that registers it (or by whoever draws a wrapper without one). Held weakly: a wrapper
    // outliving its figure requests nothing.
    void setHost(std::weak_ptr<const ArtistHost> host) { m_host = std::move(host); }

protected:
    // The construction step of the kinds: `plotparm` must be a dict or none
    // (std::invalid_argument naming it otherwise), checked before anything is kept.
    FigArtist(std::string name, plot::Axes *ax, const Value &plotparm);

    // Save hooks. The kind's tables below the group, stored before the info attributes; a
    // table holds the kind's data, never a copy of it (StoredForm).
    virtual void saveData(StoredForm &, const StoredGroup &) {}
    // Where the info attributes go, as each kind's files always had them: after the tables
    // (writeInfo()), before them, or after them in two steps (writeInfoInTwoSteps()).
    enum class InfoLayout { AfterData, BeforeData, AfterDataInTwoSteps };
    virtual InfoLayout infoLayout() const { return InfoLayout::AfterData; }
    // The kind's own "artistinfo" entries; one named like a common key replaces its value.
    virtual void saveOwn(ValueDict &) const {}
    // The "artistinfo" keys in their stored order; the kind's own keys missing from the list
    // follow in their order. Default: "objtype", "name", "plotparm", "axobname".
    virtual std::vector<std::string> savedKeys() const;
    // "artistinfo" from savedKeys() and saveOwn(), then "artisttype", on the group.
    void writeInfo(StoredGroup &artistgroup) const;
    // The older layout of some kinds: the common info and "artisttype" first, then the info
    // rewritten with the kind's own keys appended (their files keep their bytes).
    void writeInfoInTwoSteps(StoredGroup &artistgroup) const;

    // Load hooks. Keys a file must hold besides "name" (refused naming the group otherwise).
    virtual std::vector<std::string> requiredKeys() const { return {}; }
    // Reads the kind's data and own keys; nothing is drawn yet.
    virtual void loadOwn(h5::HDFStore &, const h5::Group &, const ValueDict &) {}
    // Takes back the stored settings after the drawing; default: takeSettings("plotparm").
    virtual void restore(const ValueDict &info);
    // A drawn wrapper takes settings it did not read itself (a file's, a copy's source's);
    // default: parmsetter().
    virtual void takeSettings(const Value &stored) { parmsetter(stored); }
    // restore() for kinds whose bad stored settings leave the drawn look: the defaults are
    // read first, so that parmsetter()'s fallback returns to them.
    void restoreOverDefaults(const Value &stored);
    // copy() of kinds whose copy keeps its drawn look as the fallback and owns its settings:
    // `twin` drawn, its look read, then a deep copy of this one's dict applied when it has one.
    std::shared_ptr<FigArtist> copyOverDefaults(std::shared_ptr<FigArtist> twin) const;
    // Runs `apply` (a check and parmsetter() of stored settings); a failure is written to
    // stdout and logged on `category`, and the drawing keeps its defaults.
    void restoreOrKeepDefaults(const std::function<void()> &apply,
                               const QLoggingCategory &(*category)());

    // The common storage step: "artistinfo" {"objtype", "name", "plotparm", "axobname"} and
    // "artisttype" on the group.
    void saveInfo(StoredGroup &artistgroup) const;
    // The "artistinfo" dict of a group, refused with a message naming the group when it is
    // absent or not a dict with a text "name".
    static ValueDict loadInfo(const h5::Group &artistgroup);
    // Requests a redraw through the host (draw_idle); no-op without axes or host.
    void drawIdle() const;
    // The line kinds' parmsetter: `apply` the dict, request a redraw and keep it; on failure
    // write the error, log "newparm has error, return old parm" on `category` and `apply` the
    // previous dict (a failure of that reaches the caller).
    void applyWithFallback(const Value &newparm, const std::function<void(const Value &)> &apply,
                           const QLoggingCategory &(*category)());
    // The parmsetter of kinds whose `apply` checks the whole dict before it changes anything:
    // as applyWithFallback, but a failure leaves the drawing and the kept dict as they were.
    // False when `apply` failed.
    bool applyOrKeep(const Value &newparm, const std::function<void(const Value &)> &apply,
                     const QLoggingCategory &(*category)());

    // The parmsetter of kinds whose settings are checked whole first: a dict `check` refuses is
    // written to stdout, logged as "newparm has error, return old parm" on `category`, and
    // changes nothing; an accepted one is applied as the wrapper's own copy and kept, and a
    // redraw requested.
    void applyCheckedCopy(const Value &newparm, const std::function<void(const Value &)> &check,
                          const std::function<void(const ValueDict &)> &apply,
                          const QLoggingCategory &(*category)());

    plot::Axes *m_ax = nullptr;
    Value m_plotparm;
    std::string m_axobname;
    std::weak_ptr<const ArtistHost> m_host;
    QPointer<QWidget> m_editer;
    QPointer<QWidget> m_parmsetdialog;
};

// A data block stored under `key` with its columns labelled 0, 1, ... as the plotters read it.
// Both share the block's columns.
void putNumberedColumns(StoredForm &hf, const std::string &key, const frame::Frame &block);
// A data block stored under `key` with its own row and column labels (a sheet block keeps its
// headers); numbered as above only when its column labels repeat.
void putLabelledBlock(StoredForm &hf, const std::string &key, const frame::Frame &block);

// The whole of `s` written to stdout on one line, as the wrappers report failures.
void printMessage(const std::string &s);

// One wrapper kind: its persisted key (written with the artist into the figure file), the
// wrapper class name, how to make an empty wrapper that then loads itself, and the panel kind
// it is edited in when it borrows another kind's panel (empty: its own).
struct ArtistKind {
    std::string artisttype;
    std::string className;
    std::function<std::shared_ptr<FigArtist>()> factory;
    std::string borrowedPanel;

    // Throws std::logic_error naming the kind when no wrapper is installed.
    std::shared_ptr<FigArtist> create() const;
    // The settings-panel kind of its artists.
    const std::string &panelKind() const
    {
        return borrowedPanel.empty() ? artisttype : borrowedPanel;
    }
};
// Each wrapper file ends with the registration of its kinds through one of these.
using ArtistKindAdder = void (*)(ArtistKind);

template <class W> ArtistKind wrapperKind(std::string className, std::string borrowedPanel = {})
{
    return {W::kArtisttype, std::move(className), [] { return std::make_shared<W>(); },
            std::move(borrowedPanel)};
}

} // namespace orvane::visualization
