#include "lib/fit/baselinemodel.h"

#include <algorithm>

namespace orvane::fit {

BaselineModel::BaselineModel(NanPolicy nanPolicy, std::string prefix)
    : Model(
          "BaselineModel", {"b"},
          [](std::span<const double> x, std::span<const double> p, std::span<double> out) {
              std::fill_n(out.begin(), x.size(), p[0]);
          },
          prefix, {}, nanPolicy),
      m_prefix(std::move(prefix))
{
}

Parameters BaselineModel::guess(double i0) const
{
    Parameters p;
    p.add(m_prefix + "b", i0);
    return p;
}

} // namespace orvane::fit
