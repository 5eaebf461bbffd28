/*
 * Runs the colour, colour-list and font dialogs for the fields that need a value, and registers
 * these runs as the pickers. Each function opens its dialog on the field's current value and
 * returns the choice, or nothing when the field is to keep what it has.
 */
#include "apps/visualization/figureeditwidget/mpltool/pickers.h"

#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "apps/visualization/figureeditwidget/mpltool/colorchoicedialog.h"
#include "apps/visualization/figureeditwidget/mpltool/colorlistdialog.h"
#include "apps/visualization/figureeditwidget/mpltool/fontdialog.h"
#include "lib/plot/color.h"

namespace orvane::visualization {

namespace {

std::optional<QString> pickColor(QWidget *parent, const QString &current)
{
    ColorSelector dlg(Value(current.toStdString()), parent);
    const std::optional<Value> picked = dlg.getValue();
    // OK without a change counts as no choice, so the field's own spelling of the colour is not
    // replaced by the dialog's.
    if (!picked || !dlg.changed())
        return std::nullopt;
    return QString::fromStdString(picked->text());
}

std::optional<QStringList> pickColorList(QWidget *parent, const QStringList &current)
{
    ValueList colors;
    for (const QString &c : current)
        colors.emplace_back(c.toStdString());
    MplListColor dlg(parent, colors);
    const std::optional<std::vector<std::string>> picked = dlg.getValue();
    if (!picked)
        return std::nullopt;
    // OK on the figure's own colours at their own opacity changes nothing: the field keeps
    // the texts it holds ("C0" stays "C0").
    bool same = picked->size() == size_t(current.size());
    // The held texts are converted to the hex form before comparing, as a name and a hex text can
    // mean one colour. A differing length has already cleared `same`, so colors[i] is never read
    // past its end.
    for (size_t i = 0; same && i < picked->size(); ++i)
        same = (*picked)[i] == plot::toHex(plot::toRgba(colors[i]), true);
    if (same)
        return std::nullopt;
    QStringList out;
    for (const std::string &c : *picked)
        out << QString::fromStdString(c);
    return out;
}

std::optional<ValueDict> pickFont(QWidget *parent, const ValueDict &current)
{
    MplFont dlg(parent, current);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.font;
}

} // namespace

void installFigurePickers()
{
    // Each call just sets the same three functions again, so repeating it is harmless.
    setColorPicker(pickColor);
    setColorListPicker(pickColorList);
    setFontPicker(pickFont);
}

} // namespace orvane::visualization
