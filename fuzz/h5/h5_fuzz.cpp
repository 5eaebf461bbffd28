// The input is an HDF5 file image opened in memory; every key, attribute and frame is read.
// Anything but h5::Error escaping, or a crash, is a fault.
#include "lib/h5/hdfstore.h"

#include <cstddef>
#include <cstdint>

#include "hdf5options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace orvane::h5;
    try {
        HDFStore store = HDFStore::fromImage(data, size);
        const Group root = store.root();
        for (const std::string &name : root.attributeNames()) {
            try {
                root.attribute(name);
            } catch (const Error &) {
            }
        }
        for (const std::string &key : store.keys()) {
            try {
                store.get(key);
                const Group storer = store.storer(key);
                if (storer.hasAttribute("metadata"))
                    storer.attribute("metadata");
            } catch (const Error &) {
            }
        }
    } catch (const Error &) {
    }
    return 0;
}
