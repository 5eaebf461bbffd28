// The input is a project file loaded whole; every loaded item is then listed in the item
// table. Anything but a reported failure escaping, or a crash, is a fault.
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = "/tmp/orvane_fuzz_orv_" + std::to_string(::getpid()) + ".orv";
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char *>(data), std::streamsize(size));
    }
    orvane::ORVModel model("2.4.0");
    model.projectInit();
    try {
        model.loadproject(path);
    } catch (const std::exception &) {
    }
    for (const std::string &folder : model.currentfoldertree())
        for (const char *part : {"Data", "Table", "Figure"}) {
            try {
                model.updateviewfolder(folder, std::string(part));
            } catch (const std::exception &) {
            }
            for (int r = 0; r < model.rowCount(); ++r)
                for (int c = 0; c < model.columnCount(); ++c)
                    model.data(model.index(r, c));
        }
    return 0;
}
