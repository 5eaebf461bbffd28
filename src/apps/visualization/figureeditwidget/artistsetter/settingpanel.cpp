/*
 * Connects a panel's button to applytoall(); the stored pointer is also what makes the default
 * offersApplyToAll() return true.
 */
#include "apps/visualization/figureeditwidget/artistsetter/settingpanel.h"

#include "widget/basewidget/asker.h"

#include <QAbstractButton>

namespace orvane::visualization {

void SettingPanel::offerApplyToAll(QAbstractButton *button)
{
    m_applyButton = button;
    gui::connectGuarded(button, &QAbstractButton::clicked, this, button->text(),
                        [this] { applytoall(); });
}

} // namespace orvane::visualization
