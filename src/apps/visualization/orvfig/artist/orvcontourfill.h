#pragma once

#include "apps/visualization/orvfig/artist/orvcontour.h"

namespace orvane::visualization {

// Filled contours ("QuadContourSetfill"): bands between the levels, with labels on their
// boundaries and the same settings; "clineparm" is not read.
class OrvContourfill : public OrvContour {
public:
    static constexpr const char *kArtisttype = "QuadContourSetfill";

    explicit OrvContourfill(std::string name = "qscf1", std::shared_ptr<const ZData> data = {},
                            plot::Axes *ax = nullptr, Value plotparm = {});
    std::string artisttype() const override { return kArtisttype; }
    // The settings applier of the filled bands and labels, without a redraw.
    ValueDict setQuadContourSetfillparm(const Value &newparm) { return setquadmeshparm(newparm); }
    plot::FilledContour *bands() const { return m_bands; }

protected:
    const QLoggingCategory &category() const override;
    std::vector<double> drawSet() override;
    bool filled() const override { return true; }
    std::shared_ptr<OrvContour> blank(std::string name, plot::Axes *ax) const override;
    const plot::Artist *mappable() const override;
    void removeDrawn() override;
    void recolor(const MappedLook &look) override;

private:
    plot::FilledContour *m_bands = nullptr;
};

} // namespace orvane::visualization
