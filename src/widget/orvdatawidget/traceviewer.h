#pragma once

// The recording viewer: the trace window with its processing slots. This part holds the
// operations that edit or export the shown channel on the interface thread: reversal,
// dropping sample ranges (at once or in the delete mode), the cursor range as a MAT file and as
// sound, channel expressions and sweep concatenation. Results are checked against the channel
// they are written into; every refusal or failure is said in a message.

#include "widget/orvdatawidget/tracewindow.h"

#include <QPointer>

#include <optional>
#include <vector>

namespace orvane::plot {
class LinearRegion;
}
namespace orvane::toolwidget {
class Musicplayer;
}

namespace orvane::gui {

class Traceviewer : public Tracewindow {
    Q_OBJECT
public:
    explicit Traceviewer(QWidget *parent = nullptr);
    ~Traceviewer() override;

    // --- slots of the action table
    void signalreverse() override;
    void dropdatamultirange() override;
    void exportdata() override;
    void tomusic() override;
    void dataeval() override;
    void concatsweep() override;

    // --- dropping (the delete mode's dialog drives the last three)
    void dropdatainrange();
    void add_delete_region();
    void apply_deletion();
    void exit_delete_mode();

    // Appends every action of the table to the plot's context menu.
    void custommenuaction();

    // --- state
    // The last event-extraction parameter record; none until the parameter dialog returns one.
    std::optional<ValueDict> tempparm;
    bool deleting_mode = false;
    std::vector<plot::LinearRegion *> delete_regions;
    // The open delete-mode dialog; a second start raises it instead of opening another.
    QPointer<QDialog> waitdia;
    QPointer<toolwidget::Musicplayer> musicplayer;

private:
    // Mask range of the shown channel, clipped to it.
    std::pair<size_t, size_t> cursorRange() const;
    void refuse(const QString &what, const std::string &why);
};

} // namespace orvane::gui
