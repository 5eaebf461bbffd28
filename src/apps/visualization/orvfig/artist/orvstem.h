#pragma once

#include "apps/visualization/orvfig/artist/orvline2d.h"

#include <memory>
#include <string>

namespace orvane::plot {
class Line2D;
class LineCollection;
} // namespace orvane::plot

namespace orvane::visualization {

// The stem artist: markers at every (x, y), a stem from the base line to each, one base line.
// Settings, in this order: "label"; "markerparm" {"markerstyle", "markersize",
// "markeredgewidth", "markeredgecolor", "markerfacecolor", "fillstyle"}; "stemlineparm"
// {"linewidth", "linestyle", "linecolor"}; "hlineparm" {"linewidth", "linestyle",
// "linecolor"}. Colours read back are "#rrggbbaa".
class OrvStem : public XYArtist {
public:
    static constexpr const char *kArtisttype = "stem";

    explicit OrvStem(std::string name = "stem0", std::shared_ptr<const XYData> data = {},
                     plot::Axes *ax = nullptr, NamePair longnames = {"X", "Y"},
                     NamePair units = {"", ""}, Value plotparm = {}, std::string linefmt = {});

    std::string artisttype() const override { return kArtisttype; }

    void plot() override;

protected:
    void restore(const ValueDict &info) override;

public:
    std::shared_ptr<FigArtist> copy(std::optional<std::string> name, plot::Axes *ax) override;
    void remove() override;

    Value parmgetter() override;
    // Checks the whole dictionary, then applies it; a refused value changes nothing.
    void setstemparm(const Value &newparm);
    void parmsetter(const Value &newparm) override;
    // Offered as fitenabled says: the x and y entries.
    Value getfitdata() const { return *fitobjdata(); }

    const std::string &linefmt() const { return m_linefmt; }
    plot::Line2D *markerline() const { return m_marker; }
    plot::LineCollection *stemlines() const { return m_stems; }
    plot::Line2D *baseline() const { return m_base; }

private:
    std::string m_linefmt;
    plot::Line2D *m_marker = nullptr, *m_base = nullptr;
    plot::LineCollection *m_stems = nullptr;
};

} // namespace orvane::visualization
