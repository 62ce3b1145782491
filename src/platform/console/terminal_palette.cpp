#include "platform/console/terminal_palette.h"

namespace vq5 {

ColourMode colour_mode(bool has_colours, int colours, int colour_pairs) {
    if (!has_colours || colours < 8 || colour_pairs < 64) return ColourMode::mono;
    if (colours >= 16 && colour_pairs >= 129) return ColourMode::sixteen;
    return ColourMode::eight;
}

int curses_colour(int pc_colour) {
    // PC: black blue green cyan red magenta brown grey; curses: black red green yellow blue
    // magenta cyan white.
    static constexpr int kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kOrder[pc_colour & 7] + (pc_colour & 8);
}

CursesLook curses_look(Attr attr, ColourMode mode) {
    const int fg = foreground_of(attr);
    const int bg = background_of(attr);
    CursesLook look;
    look.blink = blinks(attr);
    switch (mode) {
        case ColourMode::sixteen:
            look.pair = 1 + fg + 16 * bg;
            break;
        case ColourMode::eight: {
            // 64 pairs at most, pair 0 fixed as grey on black: grey on black uses pair 0 and
            // black on black takes the number grey on black would have had.
            const int index = (fg & 7) + 8 * bg;
            look.pair = index == 7 ? 0 : index == 0 ? 7 : index;
            look.bold = (fg & kBright) != 0;
            break;
        }
        case ColourMode::mono:
            look.bold = (fg & kBright) != 0;
            look.reverse = bg != kBlack;
            look.underline = bg == kBlack && (fg & 7) == kBlue;
            break;
    }
    return look;
}

}  // namespace vq5
