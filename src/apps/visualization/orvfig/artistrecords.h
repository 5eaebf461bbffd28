#pragma once

#include "apps/visualization/orvfig/base/figurestore.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvane::visualization {

// One artist kind: its persisted key (written with the artist into the figure file), the
// wrapper class name, and how to make an empty wrapper that then loads itself.
struct ArtistKind {
    std::string artisttype;
    std::string className;
    // Empty until the wrapper of this kind is built; create() then fails clearly.
    std::function<std::shared_ptr<FigArtist>()> factory;

    // Throws std::runtime_error naming the kind when its wrapper is not available.
    std::shared_ptr<FigArtist> create() const;
};

// The registry of the 29 artist kinds, in the order of the kind table. Keys are compared
// exactly, case included. Formed once; kinds whose wrappers exist register their factory
// through provide() before the first figure is drawn or read.
class Artistobj {
public:
    // The kind under `name`; throws std::out_of_range naming the key when it is not a kind.
    static const ArtistKind &get(const std::string &name);
    static const std::vector<ArtistKind> &obj();
    // Installs the wrapper factory of a listed kind; throws std::out_of_range for others.
    static void provide(const std::string &name, std::function<std::shared_ptr<FigArtist>()> f);

private:
    static std::vector<ArtistKind> &table();
};

} // namespace orvane::visualization
