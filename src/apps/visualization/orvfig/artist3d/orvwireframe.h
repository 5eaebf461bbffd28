#pragma once

#include "apps/visualization/orvfig/artist/orvcolormesh.h"

namespace orvane::plot {
class Line3DCollection;
}

namespace orvane::visualization {

// The wireframe of a sheet block ("wireframe3d"): the block's values as heights over one x per
// column and one y per row, prepared as the colour mesh prepares its field. Drawn in the plot
// layer's default wireframe look, labelled "qm1"; the sheet's rows run along x unless "trs"
// is true. It keeps no settings: applying, editing or showing them does nothing, and a
// whole-figure settings paste passes it over.
class Orvwireframe : public FigArtist {
public:
    static constexpr const char *kArtisttype = "wireframe3d";

    explicit Orvwireframe(std::string name = "wf1", OrvArrayPtr sheet = {},
                          plot::Axes *ax = nullptr, Value plotparm = {});
    std::string artisttype() const override { return kArtisttype; }

    // preparedata(), then plot(); sets no axis labels or margins.
    void create() override;
    // Asks for the "Colormesh Init" answers when there are none ("Cancel plot" when
    // cancelled) and prepares x, y and z; text coordinates are refused naming the column.
    void preparedata();
    void plot() override;
    Regime regime() const override { return Regime::KeywordDriven; }
    std::shared_ptr<FigArtist> twin(std::optional<std::string> name, plot::Axes *ax) override;
    void remove() override;
    Value parmgetter() override { return {}; }
    void parmsetter(const Value &) override {}
    void applyset(const Value &, bool) override {}
    void setterwidget(QWidget *) override {}
    QWidget *getuiparmsetter(QWidget * = nullptr) override { return nullptr; }

    const std::optional<ValueDict> &initparm() const { return m_initparm; }
    void setInitparm(std::optional<ValueDict> p) { m_initparm = std::move(p); }
    const std::vector<double> &xdata() const { return m_x; }
    const std::vector<double> &ydata() const { return m_y; }
    const std::shared_ptr<const ZData> &zdata() const { return m_z; }
    plot::Line3DCollection *artist() const { return m_artist; }

protected:
    InfoLayout infoLayout() const override { return InfoLayout::AfterDataInTwoSteps; }
    void saveData(h5::HDFStore &hf, const h5::Group &artistgroup) override;
    void saveOwn(ValueDict &info) const override;
    void loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info) override;

private:
    OrvArrayPtr m_sheet;
    std::optional<ValueDict> m_initparm;
    std::vector<double> m_x, m_y;
    std::shared_ptr<const ZData> m_z;
    plot::Line3DCollection *m_artist = nullptr;
};

// Numbers of mesh coordinates; a text is refused naming `what` and the offending value.
std::vector<double> meshCoordinates(const ValueList &v, const std::string &what);

// The 3-D wrappers' field of a sheet: the set-up answers are asked once (and kept in
// `initparm`), then the block and its coordinates are prepared and checked. `who` names the
// wrapper in messages, `kind` what it draws ("wireframe", "surface").
struct GridField {
    std::vector<double> x, y;
    std::shared_ptr<const ZData> z;
};
GridField prepareGridField(const OrvArrayPtr &sheet, std::optional<ValueDict> &initparm,
                           const std::string &who, const std::string &kind);

// The grid kinds' tables: the block "zdata" and the coordinates "xdata" and "ydata", one row
// each. `who` names the wrapper when it has no block.
void putGridTables(h5::HDFStore &hf, const h5::Group &artistgroup, const std::vector<double> &x,
                   const std::vector<double> &y, const std::shared_ptr<const ZData> &z,
                   const std::string &who);
// Reads them back with the stored set-up answers (none unless a dict) into the wrapper's fields.
void getGridTables(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info,
                   std::optional<ValueDict> &initparm, std::vector<double> &x,
                   std::vector<double> &y, std::shared_ptr<const ZData> &z);

} // namespace orvane::visualization
