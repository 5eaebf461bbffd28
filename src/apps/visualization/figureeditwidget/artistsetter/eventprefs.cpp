/*
 * Builds a five-row form in code and moves the settings of an event raster through it.
 * writesetting() passes the stored values to the row widgets, and readsetting() collects them
 * under the same keys. Style and width are single values for the whole raster, while offsets and
 * lengths go through list editors. The constructor loads no values, so the fields hold their
 * starting state until writesetting() runs.
 */
#include "apps/visualization/figureeditwidget/artistsetter/eventprefs.h"

#include "apps/visualization/figureeditwidget/artistsetter/panelfields_p.h"
#include "apps/visualization/figureeditwidget/artistsetter/styletables.h"
#include "apps/visualization/figureeditwidget/mpltool/colorbutton.h"
#include "apps/visualization/figureeditwidget/mpltool/listtablestyler.h"
#include "widget/basewidget/captions.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>

namespace orvane::visualization {

using namespace panelfields;

namespace {

constexpr const char *kWhere = "event raster settings";

} // namespace

EventEditer::EventEditer(const ValueDict &settings, QWidget *parent)
    : SettingPanel(settings, parent)
{
    setMinimumSize(400, 0);
    setMaximumSize(450, 600);
    formLayout = new QFormLayout;
    formLayout->setObjectName("formLayout");
    formLayout->setContentsMargins(2, 2, 2, 2);
    // One string serves as object name and as caption key. The height is fixed at 25 pixels like
    // that of the style and width boxes; 16777215, Qt's largest widget size, leaves the width
    // unlimited.
    const auto label = [this](int row, const char *caption) {
        auto *l = new QLabel(this);
        l->setMinimumSize(0, 25);
        l->setMaximumSize(16777215, 25);
        l->setObjectName(QString::fromLatin1(caption));
        gui::setCaption(l, "EventEditer", caption);
        formLayout->setWidget(row, QFormLayout::LabelRole, l);
        return l;
    };
    label_0 = label(0, "linestyles");
    ls = new QComboBox(this);
    ls->addItems(linestyles());
    ls->setMinimumHeight(25);
    ls->setMaximumHeight(25);
    formLayout->setWidget(0, QFormLayout::FieldRole, ls);
    // The caption is singular, but the dictionary key is "linewidths"; the colour row differs from
    // "colors" in the same way.
    label_s = label(1, "linewidth");
    lw = new QDoubleSpinBox(this);
    lw->setMinimum(0.1);
    lw->setMaximum(10);
    lw->setMinimumHeight(25);
    lw->setMaximumHeight(25);
    formLayout->setWidget(1, QFormLayout::FieldRole, lw);
    label_1 = label(2, "color");
    coloredit = new ColorListLayout(this);
    formLayout->setWidget(2, QFormLayout::FieldRole, coloredit);
    label_2 = label(3, "lineoffsets");
    lineoffsetsedit = new Listtablestyler(this);
    formLayout->setWidget(3, QFormLayout::FieldRole, lineoffsetsedit);
    label_3 = label(4, "linelengths");
    linelengthsedit = new Listtablestyler(this);
    formLayout->setWidget(4, QFormLayout::FieldRole, linelengthsedit);
    // The layout was made without a parent; this call hands it to the panel, which then deletes
    // it.
    setLayout(formLayout);
}

QStringList EventEditer::linestyles()
{
    // Names and short codes are separate entries, so a loaded "--" selects the sixth one and reads
    // back as "--", not as "dashed".
    return {"solid", "dashed", "dashdot", "dotted", "-", "--", "-.", ":"};
}

void EventEditer::writesetting()
{
    const auto at = [this](const char *key) -> const Value & {
        return need(settingparm, key, kWhere);
    };
    const auto key = [](const char *k) { return std::string(kWhere) + ", " + k; };
    styletables::selectText(ls, Value(text(at("linestyles"), key("linestyles"))));
    setSpin(lw, at("linewidths"), key("linewidths"));
    // setColor() takes no key, so named() supplies it; the setters around it get theirs as an
    // argument.
    named(key("colors"), [&] { coloredit->setColor(at("colors")); });
    lineoffsetsedit->setDatalist(at("lineoffsets"), key("lineoffsets"));
    linelengthsedit->setDatalist(at("linelengths"), key("linelengths"));
}

ValueDict EventEditer::readsetting() const
{
    return ValueDict{{"linestyles", ls->currentText().toStdString()},
                     {"linewidths", lw->value()},
                     {"colors", coloredit->color()},
                     {"lineoffsets", lineoffsetsedit->datalistValue()},
                     {"linelengths", linelengthsedit->datalistValue()}};
}

} // namespace orvane::visualization
