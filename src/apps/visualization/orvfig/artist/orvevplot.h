#pragma once

#include "apps/visualization/orvfig/artist/artistbase.h"

#include <memory>
#include <string>
#include <vector>

namespace orvane::plot {
class LineCollection;
}

namespace orvane::visualization {

// The block of an event raster: one position list per item (row of the raster), each the
// values of one column of the sheet block. Shared between a wrapper and its copies.
struct EventData {
    std::vector<std::vector<double>> columns;
};

// The event raster artist: one row of ticks per column, "horizontal" or "vertical" as asked
// once at the first drawing (askRasterOrientation) and kept in the figure file. Settings,
// in this order: "linestyles" (one style), "colors", "lineoffsets", "linelengths" (one entry
// per row) and "linewidths" (one width); every drawing starts from the defaults (colours
// C0, C1, ..., offsets 2, 4, ..., lengths 1, width 1.5, "solid").
class OrvEvent : public FigArtist {
public:
    static constexpr const char *kArtisttype = "ev";

    explicit OrvEvent(std::string name = "ev1", std::shared_ptr<EventData> data = {},
                      plot::Axes *ax = nullptr, std::vector<std::string> longnames = {"X", "Y"},
                      Value plotparm = {});

    std::string artisttype() const override { return kArtisttype; }

    void create() override;
    void plot() override;

protected:
    void saveData(StoredForm &hf, const StoredGroup &artistgroup) override;
    std::vector<std::string> savedKeys() const override;
    void saveOwn(ValueDict &info) const override;
    void loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info) override;

public:
    std::shared_ptr<FigArtist> copy(std::optional<std::string> name, plot::Axes *ax) override;
    void remove() override;

    // The raster reads nothing back: none.
    Value parmgetter() override { return Value(); }
    // Checks the whole dictionary before touching a row; a refused one changes nothing.
    void setevparm(const Value &newparm);
    void parmsetter(const Value &newparm) override;
    void applyset(const Value &parms, bool) override { parmsetter(parms); }

    size_t colcount() const { return m_data ? m_data->columns.size() : 0; }
    const std::shared_ptr<EventData> &data() const { return m_data; }
    // The block "z", one position list per column (a row of the raster); empty without data.
    const std::vector<std::vector<double>> &zdata() const;
    const std::vector<plot::LineCollection *> &artist() const { return m_rows; }
    const std::optional<std::string> &orientation() const { return m_orientation; }
    void setOrientation(std::string o) { m_orientation = std::move(o); }

private:
    std::shared_ptr<EventData> m_data;
    std::vector<std::string> m_longnames;
    std::optional<std::string> m_orientation;
    std::vector<plot::LineCollection *> m_rows;
};

} // namespace orvane::visualization
