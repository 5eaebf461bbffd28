#pragma once

#include "apps/visualization/orvfig/artist/storedform.h"
#include "apps/visualization/orvfig/base/figfileformat.h"
#include "apps/visualization/orvfig/base/figurestore.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::visualization {

// What the figure reader registers through: the figure window forwards to its store and
// rebuilds its object tree; the default forwards to the store only.
class FigureHost {
public:
    virtual ~FigureHost() = default;
    virtual Figurestore &figstore() = 0;
    // Registers an axes (twins carry their (parent, direction) record); returns the name.
    virtual std::string addaxs(plot::Axes *ax, const std::string &name,
                               std::optional<std::string> axtype, const Value &gsindexing,
                               std::optional<std::pair<std::string, std::string>> twinedax);
    virtual std::string addartist(plot::Axes *ax, const std::string &name,
                                  std::shared_ptr<FigArtist> artist);
    // Canvas and window sizes in pixels, for the figures that set them; no-ops without a
    // window.
    virtual void resizeCanvas(int, int) {}
    virtual void resizeWindow(int, int) {}
};

// A host over a bare store (tests, the file's round trips without a window).
class StoreHost : public FigureHost {
public:
    explicit StoreHost(Figurestore &store) : m_store(store) {}
    Figurestore &figstore() override { return m_store; }

private:
    Figurestore &m_store;
};

// The registered name of `ax` in `store`; std::out_of_range when it is not registered.
std::string axesName(const Figurestore &store, const plot::Axes *ax);

// Writes one editable figure into `figgroup` (made by the caller below the root): the figure
// attributes, one group per axes in registration order, one group per artist written by the
// artist itself, and the free texts. Nothing is caught: a failure reaches the caller with
// what was written so far left in the (still temporary) file.
void getsavefigIO(h5::HDFStore &hf, h5::Group &figgroup, Figurestore &store,
                  const std::string &figtype, const Value &info);
// The same into a stored form, to be written later (StoredForm): the figure as it stands now.
void getsavefigIO(StoredForm &hf, StoredGroup &figgroup, Figurestore &store,
                  const std::string &figtype, const Value &info);

// Rebuilds a figure from `figgroup` into the host's fresh store and figure. The group is read
// and checked whole before anything is drawn, so a damaged group (figfile::FormatError naming
// it) leaves the figure empty. An artist whose load fails is reported on stdout and skipped;
// the rest of the figure loads. Returns what was left out, one line per artist ("the artist
// "line0" of the axes "ax0": why"), for the user to be told.
std::vector<std::string> loadfig(h5::HDFStore &hf, const h5::Group &figgroup, FigureHost &host);

// axes name + "_" + artist name -> the artist's fitting data, over every artist that offers
// some, in registration order.
ValueDict getfittingdata(Figurestore &store);

// The two containers. Both are written atomically (a temporary renamed over `path` once
// complete); `fill` writes one figure into the group made for it.
using FigureFiller = std::function<void(h5::HDFStore &, h5::Group &)>;
void writeOrvfig(const std::string &path, const Value &version, const std::string &title,
                 const FigureFiller &fill);
void writeOrvfigz(const std::string &path, const Value &version,
                  const std::vector<std::pair<std::string, FigureFiller>> &figures);
// The figure groups of an open container in reading order (figfile::figureNames), opened.
std::vector<std::pair<std::string, h5::Group>> figureGroups(const h5::HDFStore &hf);

} // namespace orvane::visualization
