#pragma once

#include "apps/visualization/orvfig/artist/artistbase.h"

#include <memory>
#include <string>

namespace orvane::plot {
class Text;
}

namespace orvane::visualization {

// The unregistered, frameless axes over the whole figure that carries its free texts (the plot
// layer places texts on axes only); made on first use. Not one of the figure model's axes.
plot::Axes *figureTextAxes(plot::Figure *fig);

// Applies a text dialog's "value" dictionary to a drawn text: "text", "color", "fontdict"
// ("family", "style", "weight", "size"), "rotation", "ha", "va" and, when present, "bbox"
// ("boxstyle", "fc", "ec", "lw", "pad"). Throws naming a missing key or a refused value.
void applyTextValue(plot::Text &t, const ValueDict &value);

// A free text on the figure in figure fractions. Settings: {"model", "eventsite", "value"}
// with "value" as applyTextValue() takes it plus "xy". Not copied between figures; stored in
// the figure group's "figtext", not as an artist group.
class OrvFigText : public FigArtist {
public:
    static constexpr const char *kArtisttype = "FigText";

    explicit OrvFigText(std::string name = "text0", plot::Figure *fig = nullptr,
                        Value plotparm = {});
    std::string artisttype() const override { return kArtisttype; }

    void create() override { plot(); }
    void plot() override;

protected:
    std::vector<std::string> savedKeys() const override;
    void loadOwn(h5::HDFStore &hf, const h5::Group &itemgroup, const ValueDict &info) override;

public:
    std::shared_ptr<FigArtist> copy(std::optional<std::string> name, plot::Axes *ax) override;
    void remove() override;
    void parmsetter(const Value &) override {}

    bool updatepos(double x, double y);
    bool updatetext(const Value &newtext);
    plot::Text *artist() const { return m_artist; }

private:
    plot::Figure *m_fig = nullptr;
    plot::Text *m_artist = nullptr;
};

} // namespace orvane::visualization
