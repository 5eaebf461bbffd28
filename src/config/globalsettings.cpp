/*
 * Keeps two process-wide clipboards, one for a figure's settings and one for a dragged wrapper,
 * each a function-local static built on first call. The figure store and the wrapper are held by
 * shared pointers, so they live at least until replaced.
 */
#include "config/globalsettings.h"

#include <stdexcept>

namespace orvane::config {

void Gvparm::set_value(std::string figtype, Value value)
{
    m_figtype = std::move(figtype);
    m_parm = std::move(value);
}

Value Gvparm::get_value(const std::string &name, const Value &defValue) const
{
    // Tested before the dictionary check, since an unset or cleared clipboard holds None and must
    // give the default, not throw.
    if (m_parm.isNone())
        return defValue;
    if (!m_parm.isDict())
        throw std::invalid_argument("glfigprops: the stored value is no dictionary to look up \"" +
                                    name + "\" in");
    const ValueDict &d = m_parm.dict();
    return d.contains(name) ? d.at(name) : defValue;
}

void Gvparm::setSetupio(std::shared_ptr<visualization::Figurestore> store)
{
    m_setupio = std::move(store);
}

void Gvparm::clear()
{
    m_figtype.reset();
    m_parm = Value();
    m_setupio.reset();
}

// Leaving out `axtype` empties the stored kind, so that of an earlier wrapper never lingers.
void CopyObject::setCopyfunc(std::shared_ptr<visualization::FigArtist> wrapper, std::string axtype)
{
    m_copyfunc = std::move(wrapper);
    m_axtype = std::move(axtype);
}

Gvparm &glfigprops()
{
    static Gvparm instance;
    return instance;
}

CopyObject &copyobject()
{
    static CopyObject instance;
    return instance;
}

} // namespace orvane::config
