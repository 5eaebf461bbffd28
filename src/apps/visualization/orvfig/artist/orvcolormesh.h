#pragma once

#include "apps/visualization/orvfig/artist/colormapped.h"
#include "utils/orvbase/orvarray.h"

namespace orvane::visualization {

// A sheet block turned into a field with one x value per column and one y value per row, as
// the "Colormesh Init" answers choose ("xlabel": "Header", "Name", "First Row" or "None";
// "ylabel": "RowIndex" or "First Column"; a label row or column leaves the block). The sheet
// is not changed. Throws std::invalid_argument naming the key for an answer it does not know,
// or naming the column of a text left in the block once the labels are out.
struct MeshData {
    std::shared_ptr<ZData> z;
    ValueList x, y;
};
MeshData preparemesh(const OrvArray &sheet, const ValueDict &initparm);

// The colour mesh of a sheet block ("colormesh"): cells centred on the x and y values (texts
// as categories 0, 1, ...), drawn transposed when "trs" is true, through "jet" and a linear
// norm over the finite cells, with a colour bar "Value". The first drawing asks the
// "Colormesh Init" questions through the drawing asker ("Cancel plot" when cancelled); the
// figure file keeps the block, x, y and the answers, so reopening asks nothing.
class OrvColormesh : public SingleMappedArtist<plot::QuadMesh> {
public:
    static constexpr const char *kArtisttype = "colormesh";

    explicit OrvColormesh(std::string name = "mesh1", OrvArrayPtr sheet = {},
                          plot::Axes *ax = nullptr, Value plotparm = {});
    std::string artisttype() const override { return kArtisttype; }

    // preparedata(), then plot().
    void create() override
    {
        preparedata();
        plot();
    }
    // Asks for the answers when there are none and prepares the field from the sheet.
    void preparedata();
    void plot() override;

protected:
    bool infoInTwoSteps() const override { return true; }
    void saveData(StoredForm &hf, const StoredGroup &artistgroup) override;
    void saveOwn(ValueDict &info) const override;
    void loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info) override;

public:
    std::shared_ptr<FigArtist> twin(std::optional<std::string> name, plot::Axes *ax) override;
    Value parmgetter() override { return {}; }

    const std::optional<ValueDict> &initparm() const { return m_initparm; }
    void setInitparm(std::optional<ValueDict> p) { m_initparm = std::move(p); }
    const std::shared_ptr<const MeshData> &meshdata() const { return m_mesh; }
    // The prepared block and its x and y values; before preparation there are none, and
    // asking is refused naming the entry (std::out_of_range).
    const std::shared_ptr<ZData> &zdata() const { return prepared("z").z; }
    const ValueList &xdata() const { return prepared("x").x; }
    const ValueList &ydata() const { return prepared("y").y; }

protected:
    void restyle(const ValueDict &p, const MappedLook &look) override;

private:
    const MeshData &prepared(const char *entry) const;
    OrvArrayPtr m_sheet;
    std::optional<ValueDict> m_initparm;
    std::shared_ptr<const MeshData> m_mesh;
};

} // namespace orvane::visualization
