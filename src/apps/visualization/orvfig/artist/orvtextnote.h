#pragma once

#include "apps/visualization/orvfig/artist/artistbase.h"

#include <string>

namespace orvane::plot {
class Text;
}

namespace orvane::visualization {

// A note on an axes: an annotation whose text position ("value"/"xy") and arrow point
// ("value"/"xytext") are figure fractions. Settings are the text dialog's dict
// {"model", "eventsite", "value"}; only "value" is read. No settings panel, no fitting data.
// The annotation is drawn on the figure's text overlay (figure fractions) and belongs to its
// axes for registration and storage.
class OrvTextNote : public FigArtist {
public:
    static constexpr const char *kArtisttype = "TextNote";

    explicit OrvTextNote(std::string name = "note0", plot::Axes *ax = nullptr, Value plotparm = {});
    std::string artisttype() const override { return kArtisttype; }

    void create() override { plot(); }
    void plot() override;
    void setName(std::string newName) override;

protected:
    void loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info) override;
    void restore(const ValueDict &info) override;

public:
    Regime regime() const override { return Regime::KeywordDriven; }
    std::shared_ptr<FigArtist> twin(std::optional<std::string> name, plot::Axes *ax) override;
    void remove() override;
    // The note keeps the look the dialog gave it: settings are not applied afterwards.
    void parmsetter(const Value &) override {}
    void applyset(const Value &, bool) override {}
    // A note is edited in place on the canvas: it has no settings dialog or panel to open.
    void setterwidget(QWidget *) override {}
    QPointer<QWidget> getuiparmsetter(QWidget * = nullptr) override { return {}; }

    bool updatepos(const Value &pos);
    bool updatetext(const Value &newtext);
    plot::Text *artist() const { return m_artist; }

private:
    plot::Text *m_artist = nullptr;
    plot::Axes *m_host = nullptr;
};

} // namespace orvane::visualization
