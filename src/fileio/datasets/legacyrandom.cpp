#include "fileio/datasets/legacyrandom.h"

#include <cmath>

namespace orvane::datasets {

double LegacyRandom::gauss()
{
    if (m_hasGauss) {
        m_hasGauss = false;
        return m_gauss;
    }
    double x1, x2, r2;
    do {
        x1 = 2.0 * random() - 1.0;
        x2 = 2.0 * random() - 1.0;
        r2 = x1 * x1 + x2 * x2;
    } while (r2 >= 1.0 || r2 == 0.0);
    const double f = std::sqrt(-2.0 * std::log(r2) / r2);
    m_gauss = f * x1;
    m_hasGauss = true;
    return f * x2;
}

void LegacyRandom::shuffle(std::vector<int64_t> &x)
{
    for (size_t i = x.size(); i-- > 1;) {
        const auto j = size_t(m_state.interval(i));
        std::swap(x[i], x[j]);
    }
}

LegacyRandom &sharedRandom()
{
    // numpy seeds its global state from the system; a session here starts at seed 0, so
    // unseeded draws repeat from start to start.
    static LegacyRandom state(0);
    return state;
}

std::mutex &sharedRandomMutex()
{
    static std::mutex m;
    return m;
}

} // namespace orvane::datasets
