#pragma once

#include "lib/value/value.h"

#include <QString>
#include <QWidget>

class QAbstractButton;

namespace orvane::visualization {

// The face every artist settings panel shows its hosts, so the registry builds any kind:
// a panel is made from the artist's settings dictionary and an optional parent and loads
// nothing by itself. The host dialog and "Figure Options" load it with writesetting() from
// `settingparm`, read it back with readsetting(), and "Figure Options" listens to applyall
// to copy the panel's settings to its siblings of the same kind.
class SettingPanel : public QWidget {
    Q_OBJECT
public:
    explicit SettingPanel(ValueDict settingparm, QWidget *parent = nullptr)
        : QWidget(parent), settingparm(std::move(settingparm))
    {
    }

    // The stored settings, loaded by writesetting(). A copy of the caller's top level whose
    // nested dictionaries are the caller's own; the panel never writes into it. A holder may
    // replace or merge entries and call writesetting() again.
    ValueDict settingparm;

    // Loads the fields from `settingparm` key by key in the kind's order; throws
    // std::invalid_argument naming the first key that is missing or holds a code its choice
    // table lacks. The fields loaded before it keep their new values, the later ones theirs.
    virtual void writesetting() = 0;
    // A new dictionary read from the fields, in the kind's key order; `settingparm` is not
    // changed. Throws std::invalid_argument naming the field that does not read.
    virtual ValueDict readsetting() const = 0;
    // Whether the panel offers its settings to the panels of the same kind.
    virtual bool offersApplyToAll() const { return m_applyButton != nullptr; }

    // Emits applyall with the panel's object name and its read-back.
    void applytoall() { emit applyall(objectName(), readsetting()); }

signals:
    void applyall(const QString &obname, const orvane::ValueDict &parm);

protected:
    // Makes `button` run applytoall() inside the barrier: a failure is shown over the panel
    // and emits nothing.
    void offerApplyToAll(QAbstractButton *button);

private:
    QAbstractButton *m_applyButton = nullptr;
};

} // namespace orvane::visualization
