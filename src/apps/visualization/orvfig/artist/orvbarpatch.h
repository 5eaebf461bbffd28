#pragma once

#include "apps/visualization/orvfig/artist/artistbase.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::plot {
class Line2D;
class LineCollection;
class Rectangle;
class Text;
} // namespace orvane::plot

namespace orvane::visualization {

// The data of a bar set: x as numeric positions or as categories (labelled with their
// text), one value list per series and optional error lists (list i for series i).
struct BarData {
    bool numeric = false;
    std::vector<double> xnum;
    std::vector<std::string> xcat;
    std::vector<std::vector<double>> y;
    std::optional<std::vector<std::vector<double>>> yerr;
    size_t size() const { return numeric ? xnum.size() : xcat.size(); }
};

// The drawn elements of one series: its bars, its error lines and caps (when it has errors)
// and its value labels (when the settings ask for them).
struct BarGroup {
    std::vector<plot::Rectangle *> rects;
    plot::LineCollection *errline = nullptr;
    std::vector<plot::Line2D *> caps;
    std::vector<plot::Text *> labels;
    std::string label;
    bool fill = true;
    std::string linestyle = "solid";
};

// One set of bar series on one axes, side by side or stacked, upright or lying, with
// optional error bars. Numeric x spaces the bars by the smallest gap between distinct
// positions (a single position gives 0.8). Settings: one dict per series ("rect0", ...) of
// "barparm", "barlabelparm" and, with error bars, "errorparm"; checked whole before any
// element changes.
class OrvBarpatch : public FigArtist {
public:
    static constexpr const char *kArtisttype = "barpatchsets";

    explicit OrvBarpatch(std::string name = "barpatch1", std::shared_ptr<const BarData> data = {},
                         plot::Axes *ax = nullptr, bool stacked = false,
                         std::string orientation = "vertical", std::vector<std::string> ynames = {},
                         std::vector<std::string> xnames = {}, Value plotparm = {});
    std::string artisttype() const override { return kArtisttype; }

    // preparedata(), plot(), then the settings read from the drawn bars.
    void create() override;
    void preparedata();
    void plot() override;

protected:
    // The info goes before the tables, as bar files always had it.
    InfoLayout infoLayout() const override { return InfoLayout::BeforeData; }
    void saveData(StoredForm &hf, const StoredGroup &artistgroup) override;
    void saveOwn(ValueDict &info) const override;
    std::vector<std::string> requiredKeys() const override;
    void loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info) override;
    void takeSettings(const Value &stored) override;

public:
    std::shared_ptr<FigArtist> twin(std::optional<std::string> name, plot::Axes *ax) override;
    void remove() override;
    Value parmgetter() override;
    // A refused dict is reported ("newparm has error, return old parm") and changes nothing.
    void parmsetter(const Value &newparm) override;
    void applyset(const Value &parms, bool) override { parmsetter(parms); }
    // Throws std::invalid_argument naming the series and key.
    void checkparm(const Value &newparm) const;
    // The error values of series `index`, or none.
    const std::vector<double> *getyerrdata(size_t index) const;

    const std::shared_ptr<const BarData> &data() const { return m_data; }
    const std::vector<BarGroup> &groups() const { return m_groups; }
    // The artist store: the drawn series (empty before the first drawing).
    const std::vector<BarGroup> &artist() const { return m_groups; }
    // The x values (numbers or category texts), the series and their error values (null
    // without any); std::logic_error without data.
    Value xdata() const;
    const std::vector<std::vector<double>> &ydata() const;
    const std::vector<std::vector<double>> *yerrdata() const;
    // The whole name lists.
    const std::vector<std::string> &xname() const { return m_xnames; }
    const std::vector<std::string> &yname() const { return m_ynames; }
    // Every drawn element of every series at one z-order; the first bar's, none undrawn.
    void set_zorder(double num);
    std::optional<double> zorder() const;
    // Set by preparedata(): numeric x positions (not categories), the count of x values and
    // of series (none before).
    bool isseq() const { return m_isseq; }
    size_t barnum() const { return m_barnum; }
    std::optional<size_t> bargroup() const { return m_bargroup; }
    // The share of a category slot that its side-by-side bars fill together.
    static constexpr double barspace() { return 0.8; }
    double barwidth() const { return m_barwidth; }
    const std::vector<std::vector<double>> &barsite() const { return m_barsite; }
    const std::vector<double> &ticksites() const { return m_ticksites; }
    bool stacked() const { return m_stacked; }
    const std::string &orientation() const { return m_orientation; }
    const std::vector<std::string> &xnames() const { return m_xnames; }
    const std::vector<std::string> &ynames() const { return m_ynames; }

    static ValueDict initparm();

    // The parts of one series' settings, read from its drawn elements: "barparm" from the
    // first bar (throws std::logic_error for a series without bars), "errorparm" from the
    // error lines and the first cap (a series with error bars only).
    ValueDict getpatchparm(const BarGroup &rects) const;
    static ValueDict geterrorbarparm(const BarGroup &errline);
    static ValueDict getLineCollectionparm(const plot::LineCollection &linecollection);
    static ValueDict geterrormarkerparm(const plot::Line2D &errormarker);
    // Apply one checked series' settings (see checkparm); none redraws.
    void setpatchparm(BarGroup &obj, const ValueDict &newparm);
    // Replaces the series' value labels: new ones only when "barlabelparm" "exist" is true.
    void setbarlabelparm(BarGroup &obj, const ValueDict &parm);
    static void seterrbarparm(BarGroup &obj, const ValueDict &newparm);

private:
    void applyGroup(BarGroup &g, const ValueDict &p);
    std::shared_ptr<const BarData> m_data;
    bool m_stacked;
    std::string m_orientation;
    std::vector<std::string> m_ynames, m_xnames;
    std::vector<BarGroup> m_groups;
    bool m_isseq = false;
    size_t m_barnum = 0;
    std::optional<size_t> m_bargroup;
    double m_barwidth = 1;
    std::vector<double> m_ticksites;
    std::vector<std::vector<double>> m_barsite; // centres, one list per series
};

} // namespace orvane::visualization
