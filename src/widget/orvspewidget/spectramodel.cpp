/*
 * Turns the names of the frame and region on view into the record's own objects, and copies
 * records and images for the viewer. viewdata() goes through viewframe(), so a bad frame name is
 * reported before a bad region name. updateview() stores names without looking them up, so a wrong
 * one surfaces at the next access.
 */
#include "widget/orvspewidget/spectramodel.h"

#include <cstring>
#include <stdexcept>

namespace orvane::gui {

namespace {
std::string keyText(const std::optional<std::string> &name)
{
    return name ? "'" + *name + "'" : std::string("None");
}
} // namespace

Spectramodel::Spectramodel(OrvSpeDataPtr spedata) : model(std::move(spedata))
{
    if (!model)
        throw std::invalid_argument("spedata: no spectrum record");
}

OrvSpeFrame &Spectramodel::viewframe() const
{
    // Testing the name first gives an error that quotes it, as 'A' for a name A, or a bare None
    // when no name is set.
    if (!currentviewframe || !model->contains(*currentviewframe))
        throw std::out_of_range("KeyError: " + keyText(currentviewframe));
    return *model->at(*currentviewframe);
}

OrvROI &Spectramodel::viewdata() const
{
    OrvSpeFrame &frame = viewframe();
    if (!currentviewroi || !frame.roiDict().contains(*currentviewroi))
        throw std::out_of_range("KeyError: " + keyText(currentviewroi));
    return frame[*currentviewroi];
}

std::vector<std::string> Spectramodel::frames() const
{
    return model->frames();
}

ValueDict &Spectramodel::fileinfo() const
{
    return model->fileinfo();
}

void Spectramodel::updateview(std::optional<std::string> sweep, std::optional<std::string> channel)
{
    // Both names are set before the signal goes out, so a slot that calls viewdata() sees the new
    // pair and not one new and one old name.
    currentviewroi = std::move(channel);
    currentviewframe = std::move(sweep);
    emit viewchanged(true);
}

OrvSpeDataPtr shareImages(const OrvSpeData &record)
{
    auto out = std::make_shared<OrvSpeData>();
    for (const auto &[name, frame] : record) {
        RoiDict rois;
        for (const auto &[roiname, roi] : frame->roiDict()) {
            auto copy = std::make_shared<OrvROI>(
                roi->data(), std::make_shared<ValueDict>(Value(roi->info()).deepCopy().dict()));
            copy->setWavelength(roi->wavelengthAxis());
            rois.set(roiname, std::move(copy));
        }
        out->set(name, std::make_shared<OrvSpeFrame>(std::move(rois), frame->framename()));
    }
    out->setFileinfo(Value(record.fileinfo()).deepCopy().dict());
    out->setWavelength(record.wavelength());
    out->viewstatus = record.viewstatus;
    out->orvlog = record.orvlog;
    return out;
}

std::vector<double> imageValues(const OrvROI &roi)
{
    // The element count is rows times columns: a 3 x 4 region asks for 12 values.
    return numericElements(*roi.data(), size_t(roi.dim()[0] * roi.dim()[1]), "region image");
}

} // namespace orvane::gui
