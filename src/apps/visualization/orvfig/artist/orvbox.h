#pragma once

#include "apps/visualization/orvfig/artist/artistbase.h"
#include "lib/frame/frame.h"

#include <memory>
#include <string>
#include <vector>

namespace orvane::plot {
class Line2D;
class Polygon;
} // namespace orvane::plot

namespace orvane::visualization {

// The drawn elements of a box plot, one list per element group, each in box order.
struct BoxArtist {
    std::vector<plot::Polygon *> boxes;
    std::vector<plot::Line2D *> caps, whiskers, medians, means, fliers;
};

// Box-and-whisker plots of every column of a block ("z"), filled boxes labelled with the
// column names, with matplotlib's statistics (missing cells dropped per column). The drawing
// options "notch", "showmeans" and "vert" (`initparm`) are asked once before the first
// drawing and then travel with the wrapper (file, copies).
// Settings, one dict per element group the drawing has: "box" {"linewidth", "fc" (one per
// box), "ec"}, "caps" {"linewidth", "lc"}, "means" {"marker", "markersize", "ec", "fc", "ew"},
// "medians" {"lw", "lc"}, "whiskers" {"lw", "lc"}.
class OrvBoxPatch : public FigArtist {
public:
    static constexpr const char *kArtisttype = "box";

    explicit OrvBoxPatch(std::string name = "box1", std::shared_ptr<const frame::Frame> z = {},
                         plot::Axes *ax = nullptr, std::vector<std::string> longnames = {"X", "Y"},
                         Value plotparm = {}, Value initparm = {});
    std::string artisttype() const override { return kArtisttype; }

    void create() override;
    // Asks the drawing options when there are none (Cancel: notched, means, vertical).
    void plot() override;

protected:
    void saveData(StoredForm &hf, const StoredGroup &artistgroup) override;
    std::vector<std::string> savedKeys() const override;
    void saveOwn(ValueDict &info) const override;
    std::vector<std::string> requiredKeys() const override;
    void loadOwn(h5::HDFStore &hf, const h5::Group &artistgroup, const ValueDict &info) override;
    void restore(const ValueDict &info) override;

public:
    std::shared_ptr<FigArtist> twin(std::optional<std::string> name, plot::Axes *ax) override;
    void remove() override;
    Value parmgetter() override;
    // The whole dict is checked against the drawn groups first; a refused one is reported
    // ("newparm has error, return old parm") and leaves every element and the settings as
    // they were. An accepted one becomes the wrapper's own copy.
    void parmsetter(const Value &newparm) override;
    // Applies every time, an equal dict included.
    void applyset(const Value &parms, bool) override { parmsetter(parms); }

    static ValueDict getboxparm(const BoxArtist &a);
    // Throws std::invalid_argument naming the group and key; changes nothing then.
    static void checkboxparm(const BoxArtist &a, const Value &newparm);
    static void setboxparm(BoxArtist &a, const ValueDict &p);

    const std::shared_ptr<const frame::Frame> &zdata() const { return m_z; }
    const std::vector<std::string> &longnames() const { return m_longnames; }
    const Value &initparm() const { return m_initparm; }
    const BoxArtist &artist() const { return m_artist; }

private:
    std::shared_ptr<const frame::Frame> m_z;
    std::vector<std::string> m_longnames;
    Value m_initparm;
    BoxArtist m_artist;
    bool m_drawn = false;
};

// A box wrapper "box1" of `plotdata` on `ax`, created (asking its drawing options) and
// returned; the box figure registers its own.
std::shared_ptr<OrvBoxPatch> creatartist(std::shared_ptr<const frame::Frame> plotdata,
                                         plot::Axes *ax, std::vector<std::string> longnames);

} // namespace orvane::visualization
