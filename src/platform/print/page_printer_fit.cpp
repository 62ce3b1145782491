#include "platform/print/page_printer_fit.h"

#include <algorithm>

namespace vq5::print {

namespace {

// Rounding of the cell widths must not narrow a report that exactly fits.
constexpr double kTolerance = 1e-6;

// The factor that brings an item reaching `end` within `width`, measured from its anchor.
double factor_for(double anchor, double end, double width) {
    if (end <= width + kTolerance || anchor >= width) return 1.0;
    return (width - anchor) / (end - anchor);
}

}  // namespace

double run_end(const PageDocument& doc, const TextRun& run) {
    const double cell = font_char_width(doc.fonts.at(run.font), doc.advance_em);
    return run.x + cell * static_cast<double>(run.bytes.size());
}

double narrowing(const PageDocument& doc) {
    double factor = 1.0;
    for (const Page& page : doc.pages) {
        const double width = printable_size(page.orientation).width;
        for (const PageItem& item : page.items) {
            if (const auto* run = std::get_if<TextRun>(&item)) {
                factor = std::min(factor, factor_for(run->anchor, run_end(doc, *run), width));
            } else if (const auto* line = std::get_if<PenLine>(&item)) {
                factor =
                    std::min(factor, factor_for(line->anchor, std::max(line->x1, line->x2), width));
            }
        }
    }
    return std::max(factor, kNarrowest);
}

}  // namespace vq5::print
