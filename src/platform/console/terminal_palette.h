// How a cell's colour attribute looks on a curses terminal: with 16 colours, with 8 colours
// and bold for the bright ones, or on a monochrome terminal with reverse, bold and underline.
// Kept apart from the terminal so the choice can be tested without one.
#pragma once

#include "platform/console/attr.h"

namespace vq5 {

enum class ColourMode { sixteen, eight, mono };

// The mode a terminal with this many colours and colour pairs can do.
ColourMode colour_mode(bool has_colours, int colours, int colour_pairs);

struct CursesLook {
    int pair = 0;  // colour pair number (0 is the terminal's default pair)
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
};

CursesLook curses_look(Attr attr, ColourMode mode);

// The curses colour number of a PC colour 0-15 (curses orders red and blue the other way).
int curses_colour(int pc_colour);

// The pairs a mode uses, with their PC foreground and background, for setting them up.
struct PairColours {
    int pair;
    int foreground;
    int background;
};
template <typename F>
void for_each_pair(ColourMode mode, F f) {
    if (mode == ColourMode::sixteen) {
        for (int bg = 0; bg < 8; ++bg)
            for (int fg = 0; fg < 16; ++fg) f(PairColours{1 + fg + 16 * bg, fg, bg});
    } else if (mode == ColourMode::eight) {
        for (int bg = 0; bg < 8; ++bg)
            for (int fg = 0; fg < 8; ++fg) {
                const int pair = curses_look(make_attr(fg, bg), mode).pair;
                if (pair != 0) f(PairColours{pair, fg, bg});
            }
    }
}

}  // namespace vq5
