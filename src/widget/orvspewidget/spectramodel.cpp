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
    const NdArray &a = *roi.data();
    const size_t n = size_t(roi.dim()[0] * roi.dim()[1]);
    std::vector<double> out(n);
    const char *p = a.bytes.data();
    auto each = [&](auto tag) {
        using T = decltype(tag);
        if (a.bytes.size() < n * sizeof(T))
            throw std::invalid_argument("region image: " + std::to_string(a.bytes.size()) +
                                        " bytes for " + std::to_string(n) + " " + a.dtype +
                                        " values");
        for (size_t i = 0; i < n; ++i) {
            T v;
            std::memcpy(&v, p + i * sizeof(T), sizeof(T));
            out[i] = double(v);
        }
    };
    const std::string &t = a.dtype;
    if (t == "float64")
        each(double());
    else if (t == "float32")
        each(float());
    else if (t == "int8")
        each(int8_t());
    else if (t == "uint8" || t == "bool")
        each(uint8_t());
    else if (t == "int16")
        each(int16_t());
    else if (t == "uint16")
        each(uint16_t());
    else if (t == "int32")
        each(int32_t());
    else if (t == "uint32")
        each(uint32_t());
    else if (t == "int64")
        each(int64_t());
    else if (t == "uint64")
        each(uint64_t());
    else
        throw std::invalid_argument("region image: dtype \"" + t + "\" is not numeric");
    return out;
}

} // namespace orvane::gui
