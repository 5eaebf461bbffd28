#pragma once

#include "apps/visualization/plotterprotocol.h"
#include "apps/visualization/snsfig/figbase/figurestore.h"

#include <memory>
#include <optional>
#include <string>

namespace orvane::visualization {

// The window of the statistical figures (distribution, pair, violin, regression). A
// statistical figure is drawn whole from a sheet and its drawing keywords, so the window has
// no object tree and no mouse editing: a right click opens the figure menu (copy as SVG text
// or bitmap, refresh, export), the tool bar navigates, and the figure file keeps the sheet,
// the keywords and the figure-level settings, and draws the figure again when it is read.
// Plotters build their figure with createfig(), draw into it and hand it to buildui().
class Fig2DCoreSNS : public OrvPlotter {
    Q_OBJECT
public:
    static constexpr const char *figbackend = "sns";

    explicit Fig2DCoreSNS(QWidget *parent = nullptr);
    ~Fig2DCoreSNS() override;

    // A new figure of the configured size (cm) and resolution, in this window's style.
    std::shared_ptr<plot::Figure> createfig() const;
    // Adopts a drawn figure: canvas, menu, tool bar, click handling and a fresh settings store.
    void buildui(std::shared_ptr<plot::Figure> drawn);
    // Stores `value` under `key` in the settings the figure file keeps whole.
    void addparm(const std::string &key, const Value &value);

    // The window's place: nothing while `info` lacks the entry (the general window throws).
    std::optional<std::string> rootitem() const;
    std::optional<std::string> childitem() const;
    std::optional<std::string> itemname() const;

    // The settings store of the adopted figure; null before the first drawing.
    sns::Figurestore *statstore() const { return m_store.get(); }

    void reset();
    void autoscale();
    void onclick(const CanvasEvent &event);

    // The figure file: attributes, the sheet ("data", "htinfo") and the settings.
    std::string exportorvfig(const std::string &fname = {}) override;
    Writer storedFigure(const std::string &figgroupPath) override;
    // Rebuilds the sheet and keywords, draws without asking and applies the stored figure
    // settings. The group is checked before anything is drawn; throws naming what is wrong.
    void loadfig(h5::HDFStore &hf, const h5::Group &figgroup) override;

    // The plotted sheet and the drawing keywords (none: ask the user when drawing).
    OrvArrayPtr data;
    std::optional<ValueDict> drawparm;

private:
    // The statistical figure's own figure menu and tool bar (kept as `toolbaractions`).
    void addfigction();
    void addtoolbaraction();
    // Button presses of the canvas, and the keyboard focus.
    void connectsignal();
    // A fresh settings store for the adopted figure.
    void _initparm();
    std::unique_ptr<sns::Figurestore> m_store;
};

// The drawing keywords of a stored statistical figure, read from the settings attribute:
// "initdrawparm" and "figprops" must be dictionaries. Throws figfile::FormatError naming the
// group and the entry.
// A keyword value as the figure uses it: a stored norm record (matplotlib's Normalize, read
// inert) becomes the norm setting {"normtype": "Normalize", "value": {"vmin", "vmax",
// "clip"}}; other values are kept. Any other stored object throws figfile::FormatError
// naming `where`.
Value statNormSetting(const Value &v, const std::string &where);

std::pair<ValueDict, ValueDict> storedStatParm(const Value &plotparm, const std::string &where);

} // namespace orvane::visualization
