// The input is a figure file image: every figure group is read and checked as the figure
// reader does before it draws, and every artist group's kind is looked up. Anything but the
// reader's FormatError or the store's h5::Error escaping, or a crash, is a fault.
#include "apps/visualization/orvfig/base/figfileformat.h"

#include <cstddef>
#include <cstdint>

#include "../h5/hdf5options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace orvane;
    using namespace orvane::visualization::figfile;
    try {
        h5::HDFStore store = h5::HDFStore::fromImage(data, size);
        const h5::Group root = store.root();
        for (const std::string &name : figureNames(root)) {
            try {
                const FigureRecord rec = readFigureRecord(childGroup(root, name));
                const h5::Group fig = childGroup(root, name);
                for (const AxesRecord &a : rec.axes) {
                    const h5::Group ax = childGroup(fig, a.name);
                    for (const std::string &artist : a.artistlist) {
                        try {
                            artistType(ax, artist);
                            const h5::Group g = artistGroup(ax, artist);
                            if (g.hasAttribute("artistinfo"))
                                g.attribute("artistinfo");
                            if (g.hasChild("xydata"))
                                store.get(g.path() + "/xydata");
                        } catch (const FormatError &) {
                        } catch (const h5::Error &) {
                        }
                    }
                }
            } catch (const FormatError &) {
            }
        }
    } catch (const FormatError &) {
    } catch (const h5::Error &) {
    }
    return 0;
}
