/*
 * Reads STACJA as a whole station number in 0..99, and any other value as 0.
 */
#include "state/station.h"

#include <cmath>

namespace vq5::state {

namespace {

constexpr double kHighestStation = 99;

}  // namespace

int station_number(const Vars& vars) {
    if (!vars.exists("STACJA")) return 0;
    const Value& v = vars.get("STACJA");
    if (!v.is_number()) return 0;
    const double n = std::trunc(v.as_number());
    // Written negated so that a NaN also reads as 0.
    if (!(n >= 0 && n <= kHighestStation)) return 0;
    return static_cast<int>(n);
}

}  // namespace vq5::state
