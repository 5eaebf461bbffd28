#pragma once

#include "apps/visualization/orvfig/artist/colormapped.h"
#include "apps/visualization/orvfig/artist3d/orvwireframe.h"

#include "lib/plot/artist.h"

#include <memory>
#include <optional>
#include <vector>

namespace orvane::plot {
class Poly3DCollection;
}

namespace orvane::visualization {

// The surface of a sheet block ("surface3d"): the grid field (GridField) drawn by plot_surface
// through "jet" with a colour bar "Value". Faces take the
// colour of their mean height, the norm spanning the finite face means (an infinite or
// missing height spoils no other face's colour). Settings: the colour-mapped dictionary
// (colormapped.h), checked whole before anything changes. No fitting data.
class OrvSurface : public ColorMappedArtist {
public:
    static constexpr const char *kArtisttype = "surface3d";

    explicit OrvSurface(std::string name = "surface1", OrvArrayPtr sheet = {},
                        plot::Axes *ax = nullptr, Value plotparm = {});
    std::string artisttype() const override { return kArtisttype; }

    // preparedata(), plot(), then the axes labelled "column" and "row index", margins 0.
    void create() override;
    void preparedata() { m_field.prepare(m_sheet, name); }
    void plot() override;
    std::shared_ptr<FigArtist> twin(std::optional<std::string> name, plot::Axes *ax) override;
    Value parmgetter() override { return {}; }
    std::optional<Value> fitobjdata() const override { return std::nullopt; }

    const std::optional<ValueDict> &initparm() const { return m_field.initparm; }
    void setInitparm(std::optional<ValueDict> p) { m_field.initparm = std::move(p); }
    const std::vector<double> &xdata() const { return m_field.x; }
    const std::vector<double> &ydata() const { return m_field.y; }
    const std::shared_ptr<const ZData> &zdata() const { return m_field.z; }
    plot::Poly3DCollection *artist() const { return m_surface; }

protected:
    InfoLayout infoLayout() const override { return InfoLayout::AfterDataInTwoSteps; }
    void saveData(StoredForm &hf, const StoredGroup &artistgroup) override
    {
        m_field.save(hf, artistgroup, name + ": the surface");
    }
    void saveOwn(ValueDict &info) const override { m_field.saveInfo(info); }
    void loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info) override;
    // Stored settings other than a dict leave the drawn look.
    void restore(const ValueDict &info) override;
    // A copy's settings are its own.
    void takeSettings(const Value &stored) override { parmsetter(stored.deepCopy()); }
    void restyle(const ValueDict &p, const MappedLook &look) override;
    const plot::Artist *mappable() const override;
    void removeDrawn() override;
    const QLoggingCategory &category() const override;

private:
    OrvArrayPtr m_sheet;
    GridField m_field{"surface"};
    plot::Poly3DCollection *m_surface = nullptr;
    // The colour bar maps the face means through the surface's map and norm; a surface is no
    // mesh, so the bar is given this stand-in that follows it.
    plot::QuadMesh m_barProxy;
};

} // namespace orvane::visualization
