#pragma once

#include "apps/visualization/orvfig/artist/referenceartist.h"

#include <string>

namespace orvane::plot {
class AxSpan;
}

namespace orvane::visualization {

// An infinite shaded span: "vspan" between x "xmin".."xmax" over the height fractions
// "ymin".."ymax", or "hspan" between y "ymin".."ymax" over the width fractions. Settings
// {"fc": "#rrggbbaa", "alpha"}. The geometry dict follows every drag.
class OrvInfSpan : public ReferenceArtist<plot::AxSpan> {
public:
    static constexpr const char *kArtisttype = "InfSpan";

    explicit OrvInfSpan(std::string name = "infspan0", plot::Axes *ax = nullptr,
                        Value plotparm = {});
    std::string artisttype() const override { return kArtisttype; }

    void plot() override;

protected:
    void loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info) override;

public:
    std::shared_ptr<FigArtist> twin(std::optional<std::string> name, plot::Axes *ax) override;
    Value parmgetter() override;
    // Face colour, then alpha, then the redraw request, then keeps `newparm`; a failure is
    // reported and logged, what applied before it stays and the previous dict is kept.
    void parmsetter(const Value &newparm) override;
    // Centres the band on the pointer (x for "vspan", y for "hspan"), keeping its width.
    void updatepos(const Value &newPos);

    std::string spantype() const;
};

} // namespace orvane::visualization
