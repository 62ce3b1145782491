// Polish letters in the PDF. The standard encoding of the writer's fonts has no Polish letter
// but Lslash and lslash, so every other one is drawn as its base letter with the accent glyph
// printed over it by a second text object of the same font, column for column.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <optional>
#include <string>

namespace vq5::output {

// In the order their text objects are written.
enum class Accent { capital_acute, small_acute, ogonek, capital_dot, small_dot };
inline constexpr std::size_t kAccentKinds = 5;

// One flag per character column of a line: the columns whose letter takes the accent.
inline constexpr std::size_t kAccentColumns = 400;
using AccentRow = std::bitset<kAccentColumns>;
using AccentRows = std::array<AccentRow, kAccentKinds>;

// Glyph bytes of the standard encoding the fonts are set to.
inline constexpr char kGlyphAcute = '\xC2';
inline constexpr char kGlyphDotAccent = '\xC7';
inline constexpr char kGlyphOgonek = '\xCE';
inline constexpr char kGlyphLslash = '\xE8';
inline constexpr char kGlyphlslash = '\xF8';
inline constexpr char kGlyphEmdash = '\xD0';

// How an accent is drawn: its glyph, and how far its text object stands right of and above
// the line's (in points). Accents over capitals sit a point higher; the ogonek hangs at the
// right foot of its letter.
struct AccentGlyph {
    char glyph;
    double dx;
    int dy;
};
AccentGlyph accent_glyph(Accent accent);

// A Polish letter of code page 852 drawn as a base letter with an accent.
struct AccentedLetter {
    char base;
    Accent accent;
};
// The base letter and accent of the byte; nullopt for every other byte (L and l with stroke
// are whole glyphs of the font and not among them).
std::optional<AccentedLetter> split_accented(unsigned char byte);

// The text of an accent object: the accent glyph in each flagged column, blanks in all the
// others, 400 characters.
std::string accent_text(Accent accent, const AccentRow& row);

}  // namespace vq5::output
