#pragma once

#include "lib/value/value.h"

#include <QString>

#include <functional>

namespace orvane::gui {

// What the main window needs of every item window it holds in its document area (sheet
// window, recording and spectrum viewers, figure windows, event signal view): its kind, the
// folder, part and item it shows, and a close notice carrying (info, window title).
class ItemWindow {
public:
    virtual ~ItemWindow() = default;

    // "Table", "RawDataFigure", "SpeDataFigure", "figure" or "SignalFigure".
    virtual QString widgettype() const = 0;

    ValueDict info; // "rootitem", "childitem", "itemname"
    QString rootitem() const { return text("rootitem"); }
    QString childitem() const { return text("childitem"); }
    QString itemname() const { return text("itemname"); }
    void setItemname(const QString &name) { info.set("itemname", Value(name.toStdString())); }

    // Figure windows ask before closing unless this is set.
    bool closewithoutconfirm = false;
    // Called by the window's close handling with its info and title.
    std::function<void(const ValueDict &, const QString &)> closeSignal;

private:
    QString text(const char *key) const
    {
        const Value *v = info.find(key);
        return v && v->isText() ? QString::fromStdString(v->text()) : QString();
    }
};

} // namespace orvane::gui
