// Colour texts as the program's procedures write them ("W/N,W+/RB,,,RB/W"): comma-separated
// foreground/background pairs for the standard, selected (enhanced), border, background and
// unselected states, and their reading into cell attributes.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/console/attr.h"

namespace vq5 {

enum ColourSlot { kStandard = 0, kEnhanced = 1, kBorder = 2, kBackground = 3, kUnselected = 4 };

struct ColourSet {
    std::array<Attr, 5> slots{};

    Attr standard() const { return slots[kStandard]; }
    Attr enhanced() const { return slots[kEnhanced]; }
    Attr unselected() const { return slots[kUnselected]; }

    // "W/N,N/W,N/N,N/N,N/W": light grey on black for text, black on light grey for the
    // selected entry and for entry fields.
    static ColourSet defaults();
    friend bool operator==(const ColourSet&, const ColourSet&) = default;
};

// One pair: colour letters N B G BG R RB GR (also RG) W and U (underline, shown as blue),
// or the numbers 0 to 15, before and after a '/'; '+' anywhere makes the foreground bright
// and '*' makes the cell blink. Letters in any case, blanks ignored, a missing half is black.
Attr parse_colour_pair(std::string_view pair);

// The set after a colour text: each pair sets its state, an empty pair (",,") keeps the state
// as it was, pairs past the fifth are ignored. The empty text gives the defaults.
ColourSet apply_colour_text(const ColourSet& current, std::string_view text);

// The text that gives the set back ("W+/N,N/W,N/N,N/N,N/W").
std::string colour_text(const ColourSet& set);

}  // namespace vq5
