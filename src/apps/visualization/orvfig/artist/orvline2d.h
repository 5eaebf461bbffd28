#pragma once

#include "apps/visualization/orvfig/artist/xyartist.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvane::plot {
class Line2D;
}

namespace orvane::visualization {

// The line artist: one Line2D drawn from x and y. Settings are eleven keys, in this order:
// "linelabel", "linewidth", "linestyle", "drawstyle", "linecolor" ("#rrggbbaa"),
// "markerstyle", "markersize", "markeredgewidth", "markeredgecolor", "markerfacecolor",
// "fillstyle".
class OrvLine2d : public XYArtist {
public:
    static constexpr const char *kArtisttype = "Line2d";

    // `plotparm` must be a dict or none (std::invalid_argument naming it otherwise).
    explicit OrvLine2d(std::string name = "line0", std::shared_ptr<const XYData> data = {},
                       plot::Axes *ax = nullptr, NamePair longnames = {"X", "Y"},
                       NamePair units = {"", ""}, Value plotparm = {});

    std::string artisttype() const override { return kArtisttype; }

    void plot() override;
    std::shared_ptr<FigArtist> twin(std::optional<std::string> name, plot::Axes *ax) override;
    void remove() override;

    Value parmgetter() override;
    // Applies the eleven keys in order and keeps `parm`; throws at the first missing key or
    // refused value, leaving the keys before it applied and the stored dict unchanged.
    void setline2dparm(const Value &parm);
    void parmsetter(const Value &newparm) override;
    std::optional<Value> fitobjdata() const override;

    plot::Line2D *artist() const { return m_artist; }

private:
    plot::Line2D *m_artist = nullptr;
};

} // namespace orvane::visualization
