/*
 * Reads a 2-D histogram's binning out of a settings dict and writes its range back in the same
 * form. The three keys are all required, and the first bad entry throws, so a caller gets either a
 * fully checked Hist2dBins or none.
 */
#include "lib/plot/hist2dbins.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace orvane::plot {

std::optional<std::array<double, 4>> Hist2dBins::givenRange() const
{
    // The x pair alone decides: hist2dBins() accepts no range unless both pairs rise, and the
    // all-zero default fails this test.
    if (range[1] > range[0])
        return range;
    return std::nullopt;
}

Hist2dBins hist2dBins(const ValueDict &p)
{
    Hist2dBins b;
    const Value *bins = p.find("bins");
    if (!bins || !bins->isSequence() || bins->items().size() != 2)
        throw std::invalid_argument("\"bins\" must be [x bins, y bins]");
    for (int i = 0; i < 2; ++i) {
        const Value &v = bins->items()[size_t(i)];
        // The limits are checked on the wide value, before the cast to int below could cut it.
        if (!v.isInt() || v.toInt() < 1 || v.toInt() > 100000)
            throw std::invalid_argument("\"bins\": " + v.repr() +
                                        " is not a bin count of 1 or more");
        (i ? b.by : b.bx) = int(v.toInt());
    }
    // Multiplied as size_t because two accepted counts can overflow an int: 100000 x 100000 is
    // 10^10. 2000 x 2000 just passes.
    if (size_t(b.bx) * size_t(b.by) > kMostHist2dCells)
        throw std::invalid_argument("\"bins\": " + std::to_string(b.bx) + " x " +
                                    std::to_string(b.by) + " cells; at most " +
                                    std::to_string(kMostHist2dCells));
    const Value *range = p.find("range");
    if (!range || !range->isSequence() || range->items().size() != 2)
        throw std::invalid_argument("\"range\" must be [[x low, x high], [y low, y high]]");
    for (size_t i = 0; i < 2; ++i) {
        const Value &pair = range->items()[i];
        if (!pair.isSequence() || pair.items().size() != 2)
            throw std::invalid_argument("\"range\": " + pair.repr() + " is not a pair");
        const Value &lo = pair.items()[0], &hi = pair.items()[1];
        if (!lo.isNumber() || lo.isBool() || !hi.isNumber() || hi.isBool() ||
            !std::isfinite(lo.toDouble()) || !std::isfinite(hi.toDouble()) ||
            !(lo.toDouble() < hi.toDouble()))
            throw std::invalid_argument("\"range\": " + pair.repr() +
                                        " must be two finite numbers, low before high");
        // [[0, 1], [2, 3]] is stored flat as 0, 1, 2, 3; hist2dRangeValue() undoes this.
        b.range[2 * i] = lo.toDouble();
        b.range[2 * i + 1] = hi.toDouble();
    }
    const Value *density = p.find("density");
    if (!density || !density->isBool())
        throw std::invalid_argument("\"density\" must be True or False");
    b.density = density->toBool();
    return b;
}

Value hist2dRangeValue(const std::array<double, 4> &r)
{
    return Value::list({Value::list({r[0], r[1]}), Value::list({r[2], r[3]})});
}

} // namespace orvane::plot
