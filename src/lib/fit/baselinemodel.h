#pragma once

#include "lib/fit/model.h"

namespace orvane::fit {

// The constant open-channel level b of the event fits: value(t) = b.
class BaselineModel : public Model {
public:
    explicit BaselineModel(NanPolicy nanPolicy = NanPolicy::Propagate, std::string prefix = {});
    // Parameters holding "b" (with the prefix) started at i0, unbounded.
    Parameters guess(double i0) const;

private:
    std::string m_prefix;
};

} // namespace orvane::fit
