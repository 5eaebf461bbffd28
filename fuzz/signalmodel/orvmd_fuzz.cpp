// The input is a toolbox model file image: the layout is chosen and the whole model read, as
// the toolbox's open-model action does. A reader failure is a std::exception with a message;
// anything else escaping, or a crash, is a fault.
#include "lib/h5/hdfstore.h"
#include "widget/divizadeduvovur/poresignalmodel.h"

#include "../h5/hdf5options.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const orvane::h5::HDFStore store = orvane::h5::HDFStore::fromImage(data, size);
        const orvane::h5::Group root = store.root();
        orvane::SignalModel model;
        if (orvane::SignalModel::modelLayout(root) == 1)
            model.loadmodelv1(root);
        else
            model.loadmodelv2(root);
        // What the window reads next: the list, the tables and a window of each signal.
        for (const auto &[key, sig] : model.items()) {
            model.getrawdata(sig.startindex(), sig.stopindex());
            sig.stepsize();
        }
        model.builtresult();
    } catch (const std::exception &) {
    }
    return 0;
}
