#pragma once

#include "apps/visualization/figureeditwidget/artistsetter/sckdeprefs2.h"

namespace orvane::visualization {

// The density-scatter panel of the kind "scatterkde" (no artist draws it): the same panel
// with the marker size "s" as a pair [size, scale]. A scale of 0 shows the size; any other
// shows 1, a factor, and reads back [factor, scale * factor], keeping that product as the
// stored scale and the factor at 1 again.
class SCEditer : public SCEditer2 {
    Q_OBJECT
public:
    explicit SCEditer(ValueDict sckdeprefs, QWidget *parent = nullptr)
        : SCEditer2(std::move(sckdeprefs), parent, true)
    {
    }
};

} // namespace orvane::visualization
