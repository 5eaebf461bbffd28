#pragma once

#include "apps/visualization/orvfig/artist/referenceartist.h"
#include "lib/plot/artist.h"

#include <string>

namespace orvane::visualization {

// An infinite reference line: vertical ("VLine": "pos", "min", "max"), horizontal ("HLine"),
// or sloped ("slopeline": "tansform" "data"/"axes", "by" "slope" with "xy1" and "slope", or
// "coord" with "xy1" and "xy2"). The geometry dict (drawparm) follows every drag; the style
// is the line's eleven settings. New lines are red, unclipped and pickable within 5 points.
class OrvInfLine : public ReferenceArtist<plot::Artist> {
public:
    static constexpr const char *kArtisttype = "InfLine";

    explicit OrvInfLine(std::string name = "infine0", plot::Axes *ax = nullptr,
                        Value plotparm = {});
    std::string artisttype() const override { return kArtisttype; }

    void plot() override;

    std::shared_ptr<FigArtist> twin(std::optional<std::string> name, plot::Axes *ax) override;
    Value parmgetter() override;
    void setline2dparm(const Value &parm);
    void parmsetter(const Value &newparm) override;
    // The dragged position: [x, x] for a vertical line, [y, y] for a horizontal one, a point
    // (data or axes fractions, as "tansform" says) for a sloped one. No redraw.
    void updatepos(const Value &newPos);

    std::string linetype() const;
    // artist(): an AxLine (vertical, horizontal) or a Line2D (sloped); null before drawing.

private:
    void placeSlope();
    // The full line look; an AxLine shows its colour, width, style, markers and label.
    plot::Line2D m_style;
};

} // namespace orvane::visualization
