// The input is a data container read into a project folder; every sample of every record is
// then read. Anything but a reported failure escaping, or a crash, is a fault.
#include "utils/orvbase/orvmodel.h"

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1";
}

extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libhdf5_serial.so\n";
}

namespace {

// Touches what a viewer would show of every loaded record.
void readAll(orvane::ORVModel &model)
{
    for (const auto &[name, item] : model.project().at("Folder1").Data) {
        if (const auto *rec = std::get_if<orvane::OrvSamDataPtr>(&item)) {
            (*rec)->memusage();
            for (const auto &[sn, sweep] : **rec)
                for (const auto &[cn, ch] : sweep->channelDict())
                    if (ch->size())
                        ch->mean();
        } else {
            const auto &spe = std::get<orvane::OrvSpeDataPtr>(item);
            spe->memusage();
            for (const auto &[fn, frame] : *spe)
                for (const auto &[rn, roi] : frame->roiDict()) {
                    roi->mean();
                    try {
                        roi->wavelength();
                    } catch (const std::exception &) {
                    }
                }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path =
        "/tmp/orvane_fuzz_orvdat_" + std::to_string(::getpid()) + ".orvdat";
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char *>(data), std::streamsize(size));
    }
    for (const char *version : {"2.4.0", "2.3.1"}) {
        orvane::ORVModel model(version);
        model.projectInit();
        model.updateviewfolder("Folder1", "Data");
        try {
            model.loaddatafolder(path);
        } catch (const std::exception &) {
        }
        readAll(model);
    }
    return 0;
}
