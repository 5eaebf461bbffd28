#pragma once

#include "apps/visualization/orvfig/artistrecords.h"
#include "apps/visualization/plotterprotocol.h"

#include <string>
#include <vector>

namespace orvane::visualization {

struct XYZData;

// The 3-D figures of column triples and of sheet blocks share one 3-D axes "ax0" in the cell
// of a 1 x 1 grid; none of them offers curve fitting.
class Plot3dBase : public OrvPlotter {
    Q_OBJECT
public:
    using OrvPlotter::OrvPlotter;

protected:
    plot::Axes *creatax(int rows = 1, int cols = 1, bool build = false);
    // The X, Y, Z triples by position, to the shortest list; a text column is refused by name.
    struct Triple {
        std::shared_ptr<XYZData> data;
        NameTriple longnames, units;
    };
    static std::vector<Triple> triples(const PlotInput &data);
};

// The 3-D scatter ("3DScattering"): one marker-only 3-D line per triple, "sc3d0", "sc3d1", ...
class Scattering3D : public Plot3dBase {
    Q_OBJECT
public:
    explicit Scattering3D(QWidget *parent = nullptr);
    void _plot(const PlotInput &data) override;
};

} // namespace orvane::visualization
