/*
 * Scales a (width, height) pair between inches and centimetres by one shared factor: 10 in becomes
 * 25.4 cm.
 */
#include "apps/tools/unitconverter.h"

namespace orvane::visualization {

namespace {
constexpr double cmPerInch = 2.54;
}

SizePair inchtocm(const SizePair &size, const char *)
{
    return {size.first * cmPerInch, size.second * cmPerInch};
}

SizePair cmtoinch(const SizePair &size)
{
    return {size.first / cmPerInch, size.second / cmPerInch};
}

} // namespace orvane::visualization
