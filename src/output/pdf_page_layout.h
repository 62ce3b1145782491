// Where the lines of a report stand on the A4 pages of the PDF and the text objects that draw
// them: one slot of 13 points per line from the top, 60 to a page, each line one text object
// (two when it overprints itself) and one more per kind of accent it carries.
#pragma once

#include <string>
#include <string_view>

#include "output/pdf_line_encoding.h"

namespace vq5::output {

inline constexpr int kPageWidth = 595;  // A4 in points
inline constexpr int kPageHeight = 842;
inline constexpr int kLineX = 22;        // every line starts here
inline constexpr int kFirstLineY = 820;  // the first line of a page
inline constexpr int kLineSpacing = 13;  // ODSTEP
inline constexpr int kLowestLineY = 40;  // a page takes lines while y is above this
inline constexpr int kLinesPerPage = (kFirstLineY - kLowestLineY - 1) / kLineSpacing + 1;
static_assert(kLinesPerPage == 60);
// The same margin on the right as on the left.
inline constexpr int kPrintableWidth = kPageWidth - 2 * kLineX;

// Height of the slot-th line of a page (0-based).
constexpr int slot_y(int slot) {
    return kFirstLineY - slot * kLineSpacing;
}

int font_size(PdfFont font);
std::string_view font_resource(PdfFont font);  // "/F1" or "/F2"
// Width of one character in points: 775/1000 em at 16 points, 467/1000 em at 8 points.
double glyph_advance(PdfFont font);

// The width a line takes on the page at full scale: its longer part when it overprints.
double line_width(const EncodedLine& line);

// The horizontal scale in percent that lets the widest line fit the printable width, 100 when
// every line fits already. Cut to two decimals downwards, so the widest line never spills.
double horizontal_scale(double widest_line_width);

// A number as the content stream writes it: no leading blanks, no needless decimals.
std::string pdf_number(double value);

// One text object: the text at (x, y) in the font, narrowed to scale percent when below 100.
std::string text_block(PdfFont font, double x, int y, std::string_view text, double scale);

// Everything one line slot at height y draws: the line (in two objects when it overprints
// itself after a CR), then one object for each kind of accent it carries.
std::string line_slot(const EncodedLine& line, int y, double scale);

// The drawing of the logo image at the top of page 1, each line ended by LF.
std::string_view logo_drawing();

}  // namespace vq5::output
