#pragma once

#include "apps/visualization/orvfig/artist/orvline2d.h"

namespace orvane::visualization {

// The marker scatter: a Line2D with markers only. Settings are seven keys, in this order:
// "linelabel", "markerstyle", "markersize", "markeredgewidth", "markeredgecolor",
// "markerfacecolor", "fillstyle". Offers no fitting data. Stored as the line is ("xydata").
class OrvScatter : public OrvLine2d {
public:
    static constexpr const char *kArtisttype = "scatter";

    explicit OrvScatter(std::string name = "sc1", std::shared_ptr<const XYData> data = {},
                        plot::Axes *ax = nullptr, NamePair longnames = {"X", "Y"},
                        NamePair units = {"", ""}, Value plotparm = {});

    std::string artisttype() const override { return kArtisttype; }
    bool fitenabled() const override { return false; }

    void plot() override;
    std::shared_ptr<FigArtist> twin(std::optional<std::string> name, plot::Axes *ax) override;
    Value parmgetter() override;
    // Applies the seven keys in order, then keeps `newparm`; a failure keeps what was applied
    // before it and the previous dict (nothing rolled back), and never reaches the caller.
    void setscatterparm(const Value &newparm);
    void parmsetter(const Value &newparm) override;
    void applyset(const Value &parms, bool) override { parmsetter(parms); }
    std::optional<Value> fitobjdata() const override { return std::nullopt; }
};

} // namespace orvane::visualization
