#include "platform/console/colour_text.h"

#include <cctype>

namespace vq5 {

namespace {

// The letters combine as the colour bits do: B blue 1, G green 2, R red 4, so BG, RB and GR
// (in either order) are cyan, magenta and brown; W is all three, N none.
int letter_bits(char c) {
    switch (std::toupper(static_cast<unsigned char>(c))) {
        case 'B':
            return kBlue;
        case 'G':
            return kGreen;
        case 'R':
            return kRed;
        case 'W':
            return kGrey;
        case 'U':
            return kBlue;
        default:
            return 0;
    }
}

struct Half {
    int colour = 0;
    bool plus = false;         // '+' written in this half
    bool blink = false;        // '*' written in this half
    bool high_number = false;  // a number of 8 or more
};

Half parse_half(std::string_view text) {
    Half h;
    int number = -1;
    for (char c : text) {
        if (c == '+') {
            h.plus = true;
        } else if (c == '*') {
            h.blink = true;
        } else if (c >= '0' && c <= '9') {
            number = (number < 0 ? 0 : number * 10) + (c - '0');
            if (number > 15) number = 15;
        } else {
            h.colour |= letter_bits(c);
        }
    }
    if (number >= 0) {
        h.colour = number & 7;
        h.high_number = number >= 8;
    }
    return h;
}

const char* colour_letters(int colour) {
    static constexpr const char* kLetters[8] = {"N", "B", "G", "BG", "R", "RB", "GR", "W"};
    return kLetters[colour & 7];
}

}  // namespace

ColourSet ColourSet::defaults() {
    ColourSet set;
    set.slots = {kDefaultAttr, kBlackOnGrey, make_attr(kBlack, kBlack), make_attr(kBlack, kBlack),
                 kBlackOnGrey};
    return set;
}

Attr parse_colour_pair(std::string_view pair) {
    const std::size_t slash = pair.find('/');
    const Half fg = parse_half(pair.substr(0, slash));
    const Half bg = slash == std::string_view::npos ? Half{} : parse_half(pair.substr(slash + 1));
    // '+' brightens the foreground wherever it is written; a background number of 8 or more
    // is the blink bit of a PC screen.
    const bool bright = fg.plus || bg.plus || fg.high_number;
    const bool blink = fg.blink || bg.blink || bg.high_number;
    return make_attr(fg.colour | (bright ? kBright : 0), bg.colour, blink);
}

ColourSet apply_colour_text(const ColourSet& current, std::string_view text) {
    bool blank = true;
    for (char c : text) {
        if (c != ' ') blank = false;
    }
    if (blank) return ColourSet::defaults();
    ColourSet set = current;
    std::size_t slot = 0;
    std::size_t start = 0;
    while (slot < set.slots.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string_view pair = text.substr(start, comma - start);
        bool empty = true;
        for (char c : pair) {
            if (c != ' ') empty = false;
        }
        if (!empty) set.slots[slot] = parse_colour_pair(pair);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
        ++slot;
    }
    return set;
}

std::string colour_text(const ColourSet& set) {
    std::string out;
    for (std::size_t i = 0; i < set.slots.size(); ++i) {
        const Attr a = set.slots[i];
        if (i > 0) out += ',';
        out += colour_letters(foreground_of(a));
        if (foreground_of(a) & kBright) out += '+';
        if (blinks(a)) out += '*';
        out += '/';
        out += colour_letters(background_of(a));
    }
    return out;
}

}  // namespace vq5
