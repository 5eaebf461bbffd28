#pragma once

#include "apps/visualization/orvfig/artist/artistbase.h"
#include "apps/visualization/orvfig/artist/artistdata.h"
#include "lib/plot/figure.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace orvane::visualization {

// The reference kinds, lines and spans across an axes, drawn as one artist `A`. Their
// geometry dict follows every drag and is stored as "plotparm"; their look is the settings
// dict, stored after it under the kind's own key. The window finds a picked one by its gid.
template <class A> class ReferenceArtist : public FigArtist {
public:
    void setName(std::string newName) override
    {
        name = std::move(newName);
        if (m_artist)
            m_artist->set_gid(name);
    }
    void remove() override
    {
        m_ax->remove_artist(&drawn());
        m_artist = nullptr;
    }
    // A reference item takes every dict the panel applies, unchanged ones too.
    void applyset(const Value &parms, bool) override { parmsetter(parms); }

    const Value &drawparm() const { return m_geometry; }
    A *artist() const { return m_artist; }

protected:
    // `noun` names the kind in errors ("line"), `lookKey` the stored settings ("lineparm").
    ReferenceArtist(const char *noun, const char *lookKey, std::string name_, plot::Axes *ax,
                    const Value &geometry)
        : FigArtist(std::move(name_), ax, Value()), m_geometry(checkedParm(geometry)), m_noun(noun),
          m_lookKey(lookKey)
    {
    }

    std::vector<std::string> savedKeys() const override
    {
        return {"objtype", "name", "plotparm", m_lookKey, "axobname"};
    }
    void saveOwn(ValueDict &info) const override
    {
        info.set("plotparm", m_geometry);
        info.set(m_lookKey, m_plotparm);
    }
    void loadOwn(h5::HDFStore &, const h5::Group &, const ValueDict &info) override
    {
        m_geometry = checkedParm(info.at("plotparm"));
    }
    void restore(const ValueDict &info) override { parmsetter(info.at(m_lookKey)); }

    // The drawn artist; refused naming the wrapper before the first drawing.
    A &drawn() const
    {
        if (!m_artist)
            throw std::logic_error(name + ": the " + m_noun + " was never drawn");
        return *m_artist;
    }

    Value m_geometry;
    A *m_artist = nullptr;

private:
    const char *m_noun;
    const char *m_lookKey;
};

} // namespace orvane::visualization
