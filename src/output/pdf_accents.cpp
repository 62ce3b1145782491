/*
 * Maps code page 852 Polish letters to a base letter and an accent, and builds the overlay text
 * that draws those accents. split_accented sorts out a byte, accent_glyph gives the glyph and
 * offsets of that accent's text object, and accent_text turns one row of column flags into that
 * object's string. The functions share no state and can be called in any order.
 */
#include "output/pdf_accents.h"

namespace vq5::output {

AccentGlyph accent_glyph(Accent accent) {
    switch (accent) {
        case Accent::capital_acute:
            return {kGlyphAcute, 0.0, 1};
        case Accent::small_acute:
            return {kGlyphAcute, 0.0, 0};
        case Accent::ogonek:
            return {kGlyphOgonek, 1.5, 0};
        case Accent::capital_dot:
            return {kGlyphDotAccent, 0.0, 1};
        case Accent::small_dot:
            return {kGlyphDotAccent, 0.0, 0};
    }
    // Reached only for a value outside the five enumerators; a blank glyph then draws nothing.
    return {' ', 0.0, 0};
}

std::optional<AccentedLetter> split_accented(unsigned char byte) {
    // Code page 852 byte, base letter, accent.
    struct Entry {
        unsigned char byte;
        char base;
        Accent accent;
    };
    static constexpr Entry kLetters[] = {
        {0xA4, 'A', Accent::ogonek},        {0xA5, 'a', Accent::ogonek},
        {0xA8, 'E', Accent::ogonek},        {0xA9, 'e', Accent::ogonek},
        {0x8F, 'C', Accent::capital_acute}, {0xE3, 'N', Accent::capital_acute},
        {0xE0, 'O', Accent::capital_acute}, {0x97, 'S', Accent::capital_acute},
        {0x8D, 'Z', Accent::capital_acute}, {0x86, 'c', Accent::small_acute},
        {0xE4, 'n', Accent::small_acute},   {0xA2, 'o', Accent::small_acute},
        {0x98, 's', Accent::small_acute},   {0xAB, 'z', Accent::small_acute},
        {0xBD, 'Z', Accent::capital_dot},   {0xBE, 'z', Accent::small_dot},
    };
    // A linear search; any byte not in the table gives nullopt, and no byte appears twice.
    for (const Entry& e : kLetters) {
        if (e.byte == byte) return AccentedLetter{e.base, e.accent};
    }
    return std::nullopt;
}

std::string accent_text(Accent accent, const AccentRow& row) {
    std::string text(kAccentColumns, ' ');
    const char glyph = accent_glyph(accent).glyph;
    // For example, flags at columns 2 and 5 give the glyph at those two positions and blanks in
    // the other 398.
    for (std::size_t col = 0; col < kAccentColumns; ++col) {
        if (row[col]) text[col] = glyph;
    }
    return text;
}

}  // namespace vq5::output
