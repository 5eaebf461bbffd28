#pragma once

#include "lib/value/value.h"

#include <QString>
#include <QWidget>

namespace orvane::visualization {

// The face every artist settings panel shows its hosts: the host dialog and "Figure Options"
// load it with writesetting() from `settingparm`, read it back with readsetting(), and
// "Figure Options" listens to applyall to copy the panel's settings to its siblings.
class SettingPanel : public QWidget {
    Q_OBJECT
public:
    explicit SettingPanel(ValueDict settingparm, QWidget *parent = nullptr)
        : QWidget(parent), settingparm(std::move(settingparm))
    {
    }

    // The stored settings, loaded by writesetting(); a holder may merge entries into it and
    // call writesetting() again.
    ValueDict settingparm;

    // Loads every field from `settingparm`; throws std::invalid_argument naming a missing or
    // unreadable key, leaving the fields as they were.
    virtual void writesetting() = 0;
    // A new dictionary read from the fields; `settingparm` is not changed. Throws
    // std::invalid_argument naming the field that does not read.
    virtual ValueDict readsetting() const = 0;
    // Whether the panel offers its settings to the panels of the same kind.
    virtual bool offersApplyToAll() const { return false; }

    // Emits applyall with the panel's object name and its read-back.
    void applytoall() { emit applyall(objectName(), readsetting()); }

signals:
    void applyall(const QString &obname, const orvane::ValueDict &parm);
};

} // namespace orvane::visualization
