/*
 * Draws a number as block-character glyphs three rows high. glyph_row supplies one row of a
 * character's pattern. DUZE_L clears the target rectangle, formats the amount, and draws each
 * glyph top to bottom, advancing left to right.
 */
#include "db/imports/duze_l.h"

#include <string>
#include <string_view>

#include "platform/console/attr.h"
#include "platform/runtime/number_text.h"

namespace vq5::db::imports {

namespace {

// Block characters of code page 852.
constexpr char F = '\xDB';  // full block
constexpr char U = '\xDF';  // upper half block
constexpr char B = ' ';

// The three rows of a character; none for a character that draws nothing.
std::string_view glyph_row(char c, int row) {
    // Every glyph has three strings, one per row, all of the same width. That is why the first
    // row's size can set the column advance.
    static const std::string k0[] = {{F, U, F}, {F, B, F}, {U, U, U}};
    static const std::string k1[] = {{F}, {F}, {U}};
    static const std::string k2[] = {{U, U, F}, {F, U, U}, {U, U, U}};
    static const std::string k3[] = {{U, U, F}, {U, U, F}, {U, U, U}};
    static const std::string k4[] = {{F, B, F}, {U, U, F}, {B, B, U}};
    static const std::string k5[] = {{F, U, U}, {U, U, F}, {U, U, U}};
    static const std::string k6[] = {{F, U, U}, {F, U, F}, {U, U, U}};
    static const std::string k7[] = {{U, U, F}, {B, B, F}, {B, B, U}};
    static const std::string k8[] = {{F, U, F}, {F, U, F}, {U, U, U}};
    static const std::string k9[] = {{F, U, F}, {U, U, F}, {U, U, U}};
    static const std::string kPoint[] = {{B}, {B}, {U}};
    static const std::string* const kDigits[] = {k0, k1, k2, k3, k4, k5, k6, k7, k8, k9};
    // row is 0 to 2 from the only caller.
    if (c >= '0' && c <= '9') return kDigits[c - '0'][row];
    if (c == '.') return kPoint[row];
    // An empty view marks a character that has no glyph.
    return {};
}

}  // namespace

void DUZE_L(Console& console, double amount, int row, int column, std::optional<int> width) {
    // With column 0 and width 29, columns 0 to 29 are cleared.
    const int right = width ? column + *width : 79;
    console.clear(Rect{row, column, row + 2, right});
    // Blanks are dropped so the digits start at `column`, not after the padding of the 9-character
    // field.
    std::string shown;
    for (char c : number_text(amount, 9, 2)) {
        if (c != ' ') shown.push_back(c);
    }
    const Attr yellow = make_attr(kBrown + kBright, kBlack);
    int col = column;
    for (char c : shown) {
        const std::string_view first = glyph_row(c, 0);
        // Characters without a glyph take no columns.
        if (first.empty()) continue;
        for (int r = 0; r < 3; ++r) console.say(row + r, col, glyph_row(c, r), yellow);
        // The advance is the glyph width plus a blank column, so "12.50" takes 2+4+2+4+4 = 16
        // columns.
        col += static_cast<int>(first.size()) + 1;
    }
}

}  // namespace vq5::db::imports
