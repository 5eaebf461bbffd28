#include "lib/plot/arrowprops.h"

#include "lib/plot/artist.h"
#include "lib/plot/artistkind.h"

#include <stdexcept>

namespace orvane::plot {

void applyArrowprops(Text &t, const Value &arrowprops)
{
    if (!arrowprops.isDict())
        throw std::invalid_argument("arrowprops must be a dict, not " + arrowprops.typeName());
    const ValueDict &a = arrowprops.dict();
    auto colorOf = [&](const char *key) -> const Value * {
        if (const Value *v = a.find(key))
            return v;
        return a.find("color");
    };
    if (const Value *ec = colorOf("edgecolor"))
        setArtistProperty(t, "arrowcolor", *ec);
    else if (const Value *fc = a.find("facecolor"))
        setArtistProperty(t, "arrowcolor", *fc);
    if (const Value *fc = colorOf("facecolor"))
        setArtistProperty(t, "arrowfacecolor", *fc);
    for (const char *key : {"arrowstyle", "connectionstyle"})
        if (const Value *v = a.find(key))
            setArtistProperty(t, key, *v);
    if (const Value *v = a.find("shrinkA"))
        t.shrinkA = propertySize(*v, "shrinkA");
    if (const Value *v = a.find("shrinkB"))
        t.shrinkB = propertySize(*v, "shrinkB");
    for (const char *key : {"lw", "linewidth"})
        if (const Value *v = a.find(key))
            t.arrowLinewidth = propertySize(*v, key);
}

} // namespace orvane::plot
