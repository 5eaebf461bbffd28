/*
 * Moves line and marker settings between a dictionary and the form widgets that a LineFields
 * points to. The struct owns nothing: a panel builds one on the spot from its form, calls a method
 * and drops it. placeColors has to come first, because write and read use the three colour fields
 * it creates, and fillChoices has to come before write, which selects among the entries in the
 * choice boxes.
 */
#include "apps/visualization/figureeditwidget/artistsetter/linefields_p.h"

#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>

#include <stdexcept>

namespace orvane::visualization {

using namespace panelfields;

void LineFields::placeColors(QWidget *owner, QFormLayout *layout)
{
    // Only the pointers in this struct are set here, so a caller whose LineFields is a temporary
    // must copy the three out before it goes.
    linecolor = new ColorLayout(owner);
    eccolor = new ColorLayout(owner);
    fccolor = new ColorLayout(owner);
    layout->setWidget(5, QFormLayout::FieldRole, linecolor);
    layout->setWidget(10, QFormLayout::FieldRole, eccolor);
    layout->setWidget(11, QFormLayout::FieldRole, fccolor);
}

void LineFields::fillChoices() const
{
    styletables::fillChoices(comboBox_linestyle, styletables::linestyle().captions);
    styletables::fillChoices(comboBox_drawstyle, styletables::drawstyle());
    styletables::fillMarkerChoices(comboBox_markerstyle);
    styletables::fillChoices(comboBox_fs, styletables::fillstyle());
}

void LineFields::write(const ValueDict &prefs, const std::string &where) const
{
    const auto at = [&](const char *key) -> const Value & { return need(prefs, key, where); };
    // Hides panelfields::named within this method; it builds the place named in an error, so "line
    // settings" and "linewidth" give "line settings, linewidth".
    const auto named = [&](const char *key) { return where + ", " + key; };
    linelabeledit->setText(QString::fromStdString(text(at("linelabel"), named("linelabel"))));
    setSpin(linewidth, at("linewidth"), named("linewidth"));
    styletables::selectCode(comboBox_linestyle, styletables::linestyle().codes, at("linestyle"),
                            named("linestyle"));
    styletables::selectEntry(comboBox_drawstyle, styletables::drawstyle(), at("drawstyle"),
                             named("drawstyle"));
    initColor(linecolor, at("linecolor"), named("linecolor"));
    styletables::selectCode(comboBox_markerstyle, styletables::markerstyle().codes,
                            at("markerstyle"), named("markerstyle"));
    setSpin(markersize, at("markersize"), named("markersize"));
    setSpin(markeredgewidth, at("markeredgewidth"), named("markeredgewidth"));
    initColor(eccolor, at("markeredgecolor"), named("markeredgecolor"));
    initColor(fccolor, at("markerfacecolor"), named("markerfacecolor"));
    // A missing key or a value that is no text still throws here; only the lookup of an unlisted
    // word passes quietly.
    styletables::selectText(comboBox_fs, Value(text(at("fillstyle"), named("fillstyle"))));
}

ValueDict LineFields::read() const
{
    ValueDict out;
    out.set("linelabel", linelabeledit->text().toStdString());
    // A spin box gives back what it holds, not what was loaded: in a box with two decimals a width
    // of 1.234 returns as 1.23.
    out.set("linewidth", linewidth->value());
    out.set("linestyle", styletables::codeAt(comboBox_linestyle, styletables::linestyle().codes));
    out.set("drawstyle",
            styletables::entryAt(comboBox_drawstyle, styletables::drawstyle()).toStdString());
    out.set("linecolor", linecolor->color());
    out.set("markerstyle",
            styletables::codeAt(comboBox_markerstyle, styletables::markerstyle().codes));
    out.set("markersize", markersize->value());
    out.set("markeredgewidth", markeredgewidth->value());
    out.set("markeredgecolor", eccolor->color());
    out.set("markerfacecolor", fccolor->color());
    // The shown word itself goes into the dictionary, so the entries of this box must stay the
    // words the settings use.
    out.set("fillstyle", comboBox_fs->currentText().toStdString());
    return out;
}

} // namespace orvane::visualization
