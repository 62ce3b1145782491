#include "state/rounding.h"

#include <cmath>
#include <cstdlib>

namespace vq5::state {

namespace {

// From 2^52 on every double is a whole number: nothing is left to round.
constexpr double kWholeFrom = 4503599627370496.0;

}  // namespace

double plain_round(double x, int decimals) {
    if (!std::isfinite(x)) return x;
    const double scale = std::pow(10.0, std::abs(decimals));
    double rounded;
    if (decimals >= 0) {
        const double scaled = x * scale;
        if (!std::isfinite(scaled) || std::fabs(scaled) >= kWholeFrom) return x;
        rounded = std::round(scaled) / scale;
    } else {
        rounded = std::round(x / scale) * scale;
    }
    // A negative amount that rounds to nothing is nothing, not minus nothing.
    return rounded == 0.0 ? 0.0 : rounded;
}

double NEWROUND(double x, int decimals) {
    return plain_round(x + 0.00000001, decimals);
}

}  // namespace vq5::state
