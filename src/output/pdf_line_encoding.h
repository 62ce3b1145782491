// One report line turned into the content of a PDF string (KODUJ): printer sequences choose
// the font and disappear, Polish letters become base letters with accent flags, and the bytes
// a PDF string cannot hold as they are get replaced or escaped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "output/pdf_accents.h"

namespace vq5::output {

// /F1, the large font, drawn at 16 points; /F2, the small one, at 8 points.
enum class PdfFont { large, small };
inline constexpr int kLargeSize = 16;
inline constexpr int kSmallSize = 8;

struct EncodedLine {
    std::string text;  // string content, backslashes doubled, parentheses turned to braces
    PdfFont font = PdfFont::small;
    AccentRows accents{};
};

// Encodes the lines of one PDF in order: the font a line ends with carries to the next.
class LineEncoder {
  public:
    // Trailing blanks go. The line starts in the font carried from the line before, then
    // one of each set-up prefix at its head (PCL large or small header, the Epson prefixes)
    // sets it; that is the font the line is drawn in. A PCL header or ESC ! 05 inside the
    // line turns the font small for the next line only.
    EncodedLine KODUJ(std::string_view line);

    // FONT_NAS: the size the next line starts with.
    int carried_size() const { return font_nas_; }

  private:
    int font_nas_ = kSmallSize;
};

// The columns an encoded text takes as drawn: a doubled backslash is one character, and
// control bytes, which the fonts give no width, take none.
std::size_t drawn_columns(std::string_view encoded);

}  // namespace vq5::output
