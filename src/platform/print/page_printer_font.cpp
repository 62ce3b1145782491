/*
 * Turns a FontChoice's asked size, pitch and weight into the values actually drawn, putting zero,
 * negative and oversized requests to the defaults and limits below.
 */
#include "platform/print/page_printer_font.h"

#include <algorithm>

#include "platform/print/page_printer_metrics.h"

namespace vq5::print {

namespace {

constexpr double kDefaultPoints = 12.0;
constexpr double kLargestPoints = 999.0;
constexpr double kWidestPitch = 999.0;  // cpi: a narrower cell than this is not drawn apart
constexpr int kHeaviestWeight = 1000;

}  // namespace

double font_points(const FontChoice& f) {
    if (!(f.points > 0)) return kDefaultPoints;
    return std::min(f.points, kLargestPoints);
}

double font_em(const FontChoice& f) {
    return font_points(f) * kDeviceDpi / kPointsPerInch;
}

// For example, 10 cpi gives 600 / 10 = 60 units; cpi 0 at 12 points gives 0.6 * 100 = 60.
double font_char_width(const FontChoice& f, double advance_em) {
    if (!(f.cpi > 0)) return advance_em * font_em(f);
    return kDeviceDpi / std::min(f.cpi, kWidestPitch);
}

int font_weight(const FontChoice& f) {
    if (f.weight <= 0) return kNormalWeight;
    return std::min(f.weight, kHeaviestWeight);
}

}  // namespace vq5::print
