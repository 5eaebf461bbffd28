#pragma once

#include "apps/visualization/orvfig/artist/orvcolormesh.h"

namespace orvane::plot {
class Line3DCollection;
}

namespace orvane::visualization {

// The field the grid kinds (wireframe, surface) draw from a sheet block: the "Colormesh Init"
// answers, asked once and kept, and the block's values as heights over one x per column and
// one y per row, prepared as the colour mesh prepares its field. `kind` names what is drawn
// in messages ("wireframe", "surface"), `who` the wrapper.
struct GridField {
    explicit GridField(std::string kind_) : kind(std::move(kind_)) {}
    std::string kind;
    std::optional<ValueDict> initparm;
    std::vector<double> x, y;
    std::shared_ptr<const ZData> z;

    // Asks for the answers when there are none ("Cancel plot" when cancelled) and prepares
    // x, y and z; text coordinates are refused naming their answer. Checked before anything
    // but the answers is kept: a refused block leaves the field as it was.
    void prepare(const OrvArrayPtr &sheet, const std::string &who);
    // The coordinates of every cell (rows x cols, row-major) in the order the plot calls take
    // them: the sheet's rows run along x unless "trs" is the boolean true (1 or "yes" are
    // not). Throws when there are no answers or the coordinates do not fit z.
    std::pair<std::vector<double>, std::vector<double>> grids(const std::string &who) const;
    // grids' checks alone, and whether the sheet's rows run along y.
    bool transposed(const std::string &who) const;
    // The block "zdata" and the coordinates "xdata" and "ydata", one row each; the answers go
    // in the artist's info.
    void save(StoredForm &hf, const StoredGroup &artistgroup, const std::string &who) const;
    void saveInfo(ValueDict &info) const;
    // Reads them back, the answers none unless a dict.
    void load(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info);
};

// The wireframe of a sheet block ("wireframe3d"): the grid field (GridField) drawn in the plot
// layer's default wireframe look, labelled "qm1". It keeps no settings: applying, editing or
// showing them does nothing, and a whole-figure settings paste passes it over. It carries the
// colour-mapped procedure setquadmeshparm(), which nothing calls on it.
class Orvwireframe : public FigArtist {
public:
    static constexpr const char *kArtisttype = "wireframe3d";

    explicit Orvwireframe(std::string name = "wf1", OrvArrayPtr sheet = {},
                          plot::Axes *ax = nullptr, Value plotparm = {});
    std::string artisttype() const override { return kArtisttype; }

    // preparedata(), then plot(); sets no axis labels or margins.
    void create() override;
    void preparedata() { m_field.prepare(m_sheet, name); }
    void plot() override;
    Regime regime() const override { return Regime::KeywordDriven; }
    std::shared_ptr<FigArtist> twin(std::optional<std::string> name, plot::Axes *ax) override;
    void remove() override;
    Value parmgetter() override { return {}; }
    void parmsetter(const Value &) override {}
    // The colour-mapped settings (colormapped.h), checked whole before anything changes, on
    // the drawn wireframe: opacity and "legend" go to its lines; the lines map no values, so
    // map and norm show only in the colour bar, which "barvis" puts beside the axes or takes
    // away. Returns the settings applied; keeps nothing and requests no redraw.
    ValueDict setquadmeshparm(const Value &newparm);
    plot::Colorbar *colorbar() const { return m_colorbar.bar(); }
    void applyset(const Value &, bool) override {}
    void setterwidget(QWidget *) override {}
    QPointer<QWidget> getuiparmsetter(QWidget * = nullptr) override { return {}; }

    const std::optional<ValueDict> &initparm() const { return m_field.initparm; }
    void setInitparm(std::optional<ValueDict> p) { m_field.initparm = std::move(p); }
    const std::vector<double> &xdata() const { return m_field.x; }
    const std::vector<double> &ydata() const { return m_field.y; }
    const std::shared_ptr<const ZData> &zdata() const { return m_field.z; }
    plot::Line3DCollection *artist() const { return m_artist; }

protected:
    InfoLayout infoLayout() const override { return InfoLayout::AfterDataInTwoSteps; }
    void saveData(StoredForm &hf, const StoredGroup &artistgroup) override
    {
        m_field.save(hf, artistgroup, name + ": the wireframe");
    }
    void saveOwn(ValueDict &info) const override { m_field.saveInfo(info); }
    void loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info) override
    {
        m_field.load(hf, artistgroup, info);
    }

private:
    OrvArrayPtr m_sheet;
    GridField m_field{"wireframe"};
    plot::Line3DCollection *m_artist = nullptr;
    // What a colour bar of setquadmeshparm() maps: the heights through the settings' map
    // and norm.
    WrapperColorbar m_colorbar;
    std::unique_ptr<plot::QuadMesh> m_barProxy;
};

// Numbers of mesh coordinates; a text is refused naming `what` and the offending value.
std::vector<double> meshCoordinates(const ValueList &v, const std::string &what);

} // namespace orvane::visualization
