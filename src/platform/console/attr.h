// Colour attributes of screen cells, in the PC text-mode layout the system was drawn for:
// foreground in the low nibble (bit 3 bright), background in bits 4-6, bit 7 blinking.
#pragma once

#include <cstdint>

namespace vq5 {

using Attr = std::uint8_t;

// The eight colours of the text palette in their PC order; a bright foreground adds 8.
enum Colour : std::uint8_t {
    kBlack = 0,
    kBlue = 1,
    kGreen = 2,
    kCyan = 3,
    kRed = 4,
    kMagenta = 5,
    kBrown = 6,  // bright: yellow
    kGrey = 7,   // light grey; bright: white
};

inline constexpr std::uint8_t kBright = 8;
inline constexpr Attr kBlinkBit = 0x80;

constexpr Attr make_attr(int foreground, int background, bool blink = false) {
    return static_cast<Attr>((foreground & 0x0F) | ((background & 0x07) << 4) |
                             (blink ? kBlinkBit : 0));
}
constexpr int foreground_of(Attr a) {
    return a & 0x0F;
}
constexpr int background_of(Attr a) {
    return (a >> 4) & 0x07;
}
constexpr bool blinks(Attr a) {
    return (a & kBlinkBit) != 0;
}

// Light grey on black: what a cleared screen and the empty colour text give.
inline constexpr Attr kDefaultAttr = make_attr(kGrey, kBlack);
// Black on light grey: the frames of the message windows, the report viewer.
inline constexpr Attr kBlackOnGrey = make_attr(kBlack, kGrey);
inline constexpr Attr kWhiteOnBlack = make_attr(kGrey + kBright, kBlack);

}  // namespace vq5
