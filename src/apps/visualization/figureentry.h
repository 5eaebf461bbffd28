#pragma once

#include "apps/visualization/plotinput.h"
#include "lib/value/value.h"

#include <QPointer>
#include <QString>

#include <string>
#include <utility>

namespace orvane::h5 {
class Group;
class HDFStore;
} // namespace orvane::h5

namespace orvane::visualization {

class OrvPlotter;

// The one road from a figure request to an open, drawn and titled figure window: the window
// class of the figure type is made at construction, the plot input kept, and draw() draws
// and titles it, or closes it again and gives the reason.
class Visual2D {
public:
    // Throws std::out_of_range "KeyError: '<type>'" for a type without a window class.
    // `style` is accepted and changes nothing (the window takes the configured style);
    // `figkwargs` go to the window: "figsize" (width, height in centimetres) replaces the
    // configured size, and a keyword the window does not take is refused by name.
    Visual2D(ValueDict info, std::string figtype, std::string style = "default",
             const ValueDict &figkwargs = {});

    void loaddata(PlotInput data) { m_data = std::move(data); }
    // (true, window) once drawn and titled "<figlabel><figure number>"; (false, message) when
    // drawing failed (the window is then closed without asking).
    std::pair<bool, OrvPlotter *> draw(std::string *message);

    // The window's info (keys added here are the ones the window emits and stores).
    ValueDict &info();
    const std::string &figtype() const { return m_figtype; }
    OrvPlotter *figobj() const { return m_figobj; }

private:
    std::string m_figtype;
    QPointer<OrvPlotter> m_figobj;
    ValueDict m_info;
    PlotInput m_data;
};

// What a person reads of draw()'s failure `message`: the user's own "Cancel plot" in the
// language shown (the message itself, which callers compare, stays as it is); any other
// reason as the plotter gave it.
QString drawFailureText(const std::string &message);

// Installs the window classes built so far into the catalog (done by the entry on first use).
void provideBuiltFigures();

// The window of a stored figure (a group of a figure or project file), loaded: made by the
// window class of its "figtype", tagged with that type and given the stored "figurecatalog"
// as info. Throws naming the group and the attribute or part that does not load, or the type
// the catalog lacks ("KeyError: '<type>'"); no window is left behind then.
OrvPlotter *openStoredFigure(h5::HDFStore &hf, const h5::Group &figgroup);

} // namespace orvane::visualization
