// The page printer's device as the reports are laid out on it: 600 units to the inch, A4 sheets
// with the border a laser printer cannot reach, and lines one sixth of an inch apart.
// Coordinates count from the top left corner of the printable area, as the stations' printer
// drivers count them.
#pragma once

namespace vq5::print {

inline constexpr double kDeviceDpi = 600.0;
inline constexpr double kPointsPerInch = 72.0;

// Windows paper code of A4, the one form the page printer has.
inline constexpr int kPaperA4 = 9;

// A4 (210 x 297 mm) in device units, and the border all round that the printer cannot reach;
// 1/6 inch is what the stations' laser printers leave.
inline constexpr double kSheetShortSide = 4960.0;
inline constexpr double kSheetLongSide = 7015.0;
inline constexpr double kUnprintableBorder = 100.0;

// A new line moves down one sixth of an inch, whatever the font.
inline constexpr double kLineHeight = kDeviceDpi / 6.0;

enum class Orientation { portrait, landscape };

struct AreaSize {
    double width = 0;
    double height = 0;
};

// The sheet, and the printable area within it, of an orientation.
inline AreaSize sheet_size(Orientation o) {
    return o == Orientation::portrait ? AreaSize{kSheetShortSide, kSheetLongSide}
                                      : AreaSize{kSheetLongSide, kSheetShortSide};
}
inline AreaSize printable_size(Orientation o) {
    const AreaSize sheet = sheet_size(o);
    return {sheet.width - 2 * kUnprintableBorder, sheet.height - 2 * kUnprintableBorder};
}

}  // namespace vq5::print
