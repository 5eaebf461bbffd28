/*
 * Carries values to and from pickled bytes through the value layer's codec and turns its
 * exceptions into this namespace's Error, except that the lenient reader answers bytes it takes
 * for no pickle with an empty optional.
 */
#include "lib/h5/picklebridge_p.h"

#include "lib/h5/h5object.h"
#include "lib/value/pickle.h"

#include <string_view>

namespace orvane::h5 {

std::optional<Value> tryUnpickle(const std::string &bytes, const std::string &what)
{
    try {
        return pickleLoads(bytes);
    } catch (const UnpicklingError &e) {
        // The codec names every refusal of a well-formed request "not allowed".
        if (std::string_view(e.what()).find("not allowed") != std::string_view::npos)
            throw Error(what + " holds a pickle this store refuses: " + e.what());
        // Other complaints of the codec mean the bytes are no pickle, which is an answer and not a
        // failure.
        return std::nullopt;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

Value unpickle(const std::string &bytes, const std::string &what)
{
    try {
        return pickleLoads(bytes);
    } catch (const std::exception &e) {
        throw Error(what + ": " + e.what());
    }
}

std::string pickleForAttribute(const Value &value)
{
    try {
        return pickleDumps(value, 0);
    } catch (const std::exception &e) {
        throw Error(std::string("cannot store the attribute value: ") + e.what());
    }
}

std::string pickleArray(const NdArray &array)
{
    try {
        // Protocol 2 is binary, so unlike the attribute form the result may contain NUL bytes and
        // has to be stored with its length.
        return pickleDumps(Value(array), 2);
    } catch (const std::exception &e) {
        throw Error(std::string("cannot store the object array: ") + e.what());
    }
}

} // namespace orvane::h5
