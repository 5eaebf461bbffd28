#pragma once

#include "apps/visualization/orvfig/artist3d/xyzartist.h"

namespace orvane::visualization {

// The 3-D line. Settings are the eleven keys of the 2-D line, in its order: "linelabel",
// "linewidth", "linestyle", "drawstyle", "linecolor" ("#rrggbbaa"), "markerstyle",
// "markersize", "markeredgewidth", "markeredgecolor", "markerfacecolor", "fillstyle".
class OrvLine3d : public XYZArtist {
public:
    static constexpr const char *kArtisttype = "line3d";

    explicit OrvLine3d(std::string name = "line3d0", std::shared_ptr<XYZData> data = {},
                       plot::Axes *ax = nullptr, NameTriple longnames = {"X", "Y", "Z"},
                       NameTriple units = {"", "", ""}, Value plotparm = {});

    std::string artisttype() const override { return kArtisttype; }
    bool fitenabled() const override { return true; }

    void plot() override;
    // The copy is named "line0" unless given a name (the figure model makes it unique), and
    // keeps this wrapper's data, long names and units.
    std::shared_ptr<FigArtist> twin(std::optional<std::string> name, plot::Axes *ax) override;
    Value parmgetter() override;
    // Applies the eleven keys in order; throws at the first missing key or refused value.
    void setline3dparm(const Value &newparm);
    void parmsetter(const Value &newparm) override;
};

} // namespace orvane::visualization
