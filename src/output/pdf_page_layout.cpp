/*
 * Lays out line slots as PDF content. Font size, resource name and glyph width depend on the font
 * alone. line_width and horizontal_scale decide how far lines are narrowed to fit the page.
 * text_block writes one BT/ET object with pdf_number formatting its coordinates. line_slot
 * combines the blocks for a line, its overprint and its accents.
 */
#include "output/pdf_page_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vq5::output {

int font_size(PdfFont font) {
    return font == PdfFont::large ? kLargeSize : kSmallSize;
}

std::string_view font_resource(PdfFont font) {
    return font == PdfFont::large ? "/F1" : "/F2";
}

double glyph_advance(PdfFont font) {
    // Large: 775 * 16 / 1000 = 12.4 points a character. Small: 467 * 8 / 1000 = 3.736.
    return font == PdfFont::large ? 775.0 * kLargeSize / 1000.0 : 467.0 * kSmallSize / 1000.0;
}

double line_width(const EncodedLine& line) {
    const std::string_view text = line.text;
    const std::size_t cr = text.find('\r');
    // Without a CR, substr(0, npos) is the whole text.
    std::size_t columns = drawn_columns(text.substr(0, cr));
    if (cr != std::string_view::npos) {
        columns = std::max(columns, drawn_columns(text.substr(cr + 1)));
    }
    return static_cast<double>(columns) * glyph_advance(line.font);
}

double horizontal_scale(double widest_line_width) {
    if (widest_line_width <= kPrintableWidth) return 100.0;
    // With a widest line of 600 points: 551 * 100 / 600 = 91.833..., times 100 and floored gives
    // 9183, so the scale is 91.83.
    return std::floor(kPrintableWidth * 100.0 / widest_line_width * 100.0) / 100.0;
}

std::string pdf_number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

std::string text_block(PdfFont font, double x, int y, std::string_view text, double scale) {
    std::string block;
    block.reserve(text.size() + 64);
    block += "\n  BT\n    ";
    block += font_resource(font);
    block += ' ';
    block += std::to_string(font_size(font));
    block += " Tf\n";
    if (scale < 100.0) {
        block += "    ";
        block += pdf_number(scale);
        block += " Tz\n";
    }
    block += "     ";
    block += pdf_number(x);
    block += ' ';
    block += std::to_string(y);
    // The text goes in unescaped. It relies on KODUJ having doubled backslashes and removed
    // parentheses.
    block += " Td\n (";
    block += text;
    block += ") Tj\n  ET";
    return block;
}

std::string line_slot(const EncodedLine& line, int y, double scale) {
    std::string slot;
    const std::string_view text = line.text;
    // The split is at the first CR. Both parts are drawn at the same x and y, so the second
    // overprints the first.
    if (const std::size_t cr = text.find('\r'); cr != std::string_view::npos) {
        slot += text_block(line.font, kLineX, y, text.substr(0, cr), scale);
        slot += text_block(line.font, kLineX, y, text.substr(cr + 1), scale);
    } else {
        slot += text_block(line.font, kLineX, y, text, scale);
    }
    for (std::size_t k = 0; k < kAccentKinds; ++k) {
        if (line.accents[k].none()) continue;
        const auto accent = static_cast<Accent>(k);
        const AccentGlyph glyph = accent_glyph(accent);
        // The accent's offset within its letter narrows with the letter.
        const double x = kLineX + glyph.dx * scale / 100.0;
        slot += text_block(line.font, x, y + glyph.dy, accent_text(accent, line.accents[k]), scale);
    }
    return slot;
}

// The first transform sits before q, so Q does not undo it and it stays in force for what the
// content stream draws after the logo.
std::string_view logo_drawing() {
    // The image, 659 x 144 pixels, scaled to 580 x 127 points at x 10, y 714, over the
    // first lines of the page.
    return "1. 0. 0. 1. 10. 684. cm\n"
           "q\n"
           "1 0 0 1 0 30 cm\n"
           "580 0 0 127 0 0 cm\n"
           "/X2 Do\n"
           "Q\n";
}

}  // namespace vq5::output
