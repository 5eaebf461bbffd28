#pragma once

#include "apps/visualization/orvfig/artist3d/xyzartist.h"

namespace orvane::visualization {

// The 3-D scatter: a marker-only 3-D line. Settings are seven keys, in this order:
// "linelabel", "markerstyle", "markersize", "markeredgewidth", "markeredgecolor",
// "markerfacecolor", "fillstyle".
class OrvScatter3d : public XYZArtist {
public:
    static constexpr const char *kArtisttype = "scatter3d";

    explicit OrvScatter3d(std::string name = "sc3d0", std::shared_ptr<XYZData> data = {},
                          plot::Axes *ax = nullptr, NameTriple longnames = {"X", "Y", "Z"},
                          NameTriple units = {"", "", ""}, Value plotparm = {});

    std::string artisttype() const override { return kArtisttype; }
    // A flag only, as on the 3-D line: fitobjdata() offers nothing.
    bool fitenabled() const override { return true; }

    void plot() override;
    // The copy is named "line0" unless given a name (the figure model makes it unique), and
    // keeps this wrapper's data, long names and units.
    std::shared_ptr<FigArtist> twin(std::optional<std::string> name, plot::Axes *ax) override;
    Value parmgetter() override;
    // Applies the seven keys in order; throws at the first missing key or refused value.
    void setsc3dparm(const Value &newparm);
    void parmsetter(const Value &newparm) override;
};

} // namespace orvane::visualization
