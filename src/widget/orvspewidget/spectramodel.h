#pragma once

// The spectrum viewer's view model: which frame and which region of one spectrum record are on
// show. It copies and caches nothing: every accessor reads through to the record.

#include "utils/orvbase/orvspe.h"

#include <QObject>

#include <optional>
#include <string>
#include <vector>

namespace orvane::gui {

class Spectramodel : public QObject {
    Q_OBJECT
public:
    explicit Spectramodel(OrvSpeDataPtr spedata);

    // The record on view, shared with its holder; a holder may replace it.
    OrvSpeDataPtr model;
    std::optional<std::string> currentviewroi;
    std::optional<std::string> currentviewframe;
    // Kept for the view models' common shape; nothing reads or fills it.
    std::vector<Value> mask{Value(), Value()};

    // The region `currentviewroi` of the frame `currentviewframe`, itself. A name that is not
    // a key (none included) throws std::out_of_range "KeyError: ..." naming it.
    OrvROI &viewdata() const;
    OrvSpeFrame &viewframe() const;
    std::vector<std::string> frames() const;
    ValueDict &fileinfo() const;

    // Sets both names, unchecked, and emits viewchanged(true) on every call.
    void updateview(std::optional<std::string> sweep, std::optional<std::string> channel);

signals:
    void viewchanged(bool changed);
};

// A copy of the record's structure (frames, regions, information) that shares the images and
// the wavelength axes: the viewer writes no image, so its reset needs no copy of the pixels.
OrvSpeDataPtr shareImages(const OrvSpeData &record);

// The image of a region as float64, row-major (rows x columns).
std::vector<double> imageValues(const OrvROI &roi);

} // namespace orvane::gui
