#pragma once

#include "apps/visualization/orvfig/artist/artistbase.h"
#include "lib/plot/figure.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace orvane::visualization {

// The labels and values of one pie.
struct PieData {
    std::vector<std::string> x;
    std::vector<double> y;
};

// One pie chart: wedges of "y" labelled with "x", drawn with the first-draw parameters
// (`initparm`: "explode", "autopct", "pctdistance", "labeldistance", "startangle", "radius",
// "shadow", "normalize"), which travel with the wrapper. An explode list of another length is
// fitted to the wedges; an empty "autopct" draws no percentages. Settings: "wedges"
// {"color": one per wedge}, "texts" and "autotexts" {"color", "fontname", "fontstyle",
// "fontweight", "fontsize"}, checked whole before anything changes.
class OrvPie : public FigArtist {
public:
    static constexpr const char *kArtisttype = "pie";

    explicit OrvPie(std::string name = "pie0", std::shared_ptr<const PieData> data = {},
                    plot::Axes *ax = nullptr, Value plotparm = {}, Value initparm = {});
    std::string artisttype() const override { return kArtisttype; }
    bool fitenabled() const override { return true; }

    void create() override;
    void plot() override;

protected:
    void saveData(StoredForm &hf, const StoredGroup &artistgroup) override;
    std::vector<std::string> savedKeys() const override;
    void saveOwn(ValueDict &info) const override;
    std::vector<std::string> requiredKeys() const override;
    void loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info) override;
    void takeSettings(const Value &stored) override;

public:
    std::shared_ptr<FigArtist> twin(std::optional<std::string> name, plot::Axes *ax) override;
    void remove() override;
    Value parmgetter() override;
    void parmsetter(const Value &newparm) override;
    // Throws std::invalid_argument naming the key.
    void checkpieparm(const Value &newparm) const;
    // Restyles the drawn pie from a whole dict, checked first (a refused one changes nothing);
    // no fallback, no redraw, nothing kept.
    void setpieparm(const Value &newparm);

    // The drawing options of `initparm` for `wedges` wedges; refused naming the key.
    static plot::Axes::PieOptions pieOptions(const Value &initparm, size_t wedges);

    const std::shared_ptr<const PieData> &data() const { return m_data; }
    // The wedge labels and values; std::logic_error without data.
    const std::vector<std::string> &xdata() const;
    const std::vector<double> &ydata() const;
    const Value &initparm() const { return m_initparm; }
    const std::vector<plot::Polygon *> &wedges() const { return m_wedges; }
    const std::vector<plot::Text *> &texts() const { return m_texts; }
    const std::vector<plot::Text *> &autotexts() const { return m_autotexts; }
    // (wedges, label texts, percentage texts), each empty before drawing.
    using Drawn = std::tuple<const std::vector<plot::Polygon *> &,
                             const std::vector<plot::Text *> &, const std::vector<plot::Text *> &>;
    Drawn artist() const { return {m_wedges, m_texts, m_autotexts}; }

private:
    void restyle(const ValueDict &p);
    std::shared_ptr<const PieData> m_data;
    Value m_initparm;
    std::vector<plot::Polygon *> m_wedges;
    std::vector<plot::Text *> m_texts, m_autotexts;
};

} // namespace orvane::visualization
