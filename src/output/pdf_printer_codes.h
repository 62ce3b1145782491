// The printer set-up sequences that report files carry and the PDF writer reads as font
// choices: the PCL headers of the large and the small font, and the Epson prefixes of reports
// written for the stations' dot-matrix printers.
#pragma once

#include <array>
#include <string_view>

namespace vq5::output {

inline constexpr char kEsc = '\x1B';
inline constexpr char kBackspace = '\x08';
inline constexpr char kFormFeed = '\x0C';
inline constexpr char kCr = '\r';

// Headings printed large: portrait, 6 characters per inch, 14 point. 49 bytes.
inline constexpr std::string_view kPclLargeHeader =
    "\x1B&l0O\x1B(10U\x1B(s0P\x1B(s6H\x1B(s14V\x1B(s0S\x1B(s0B\x1B(s4101T\x1B(s2Q";
// The PCL set-up at the head of listings: 20 characters per inch, 10 point. 50 bytes.
inline constexpr std::string_view kPclSmallHeader =
    "\x1B&l0O\x1B(10U\x1B(s0P\x1B(s20H\x1B(s10V\x1B(s0S\x1B(s0B\x1B(s4101T\x1B(s2Q";
static_assert(kPclLargeHeader.size() == 49 && kPclSmallHeader.size() == 50);

// Epson sequences: ESC 3 n sets the line spacing, ESC ! n selects the print mode.
inline constexpr std::string_view kEpsonSpacing = "\x1B\x33";        // ESC 3, before its n
inline constexpr std::string_view kEpsonSpacing20 = "\x1B\x33\x20";  // the egg report's set-up
inline constexpr std::string_view kEpsonSpacing1C = "\x1B\x33\x1C";
inline constexpr std::string_view kEpsonSpacing1E = "\x1B\x33\x1E";
inline constexpr std::string_view kEpsonSelect = "\x1B!";  // ESC !, before its n
inline constexpr std::string_view kEpsonSelect21 = "\x1B!\x21";
inline constexpr std::string_view kEpsonSelect11 = "\x1B!\x11";
inline constexpr std::string_view kEpsonSelect01 = "\x1B!\x01";
inline constexpr std::string_view kEpsonSelect05 = "\x1B!\x05";  // condensed: the small font

// The Epson prefixes that start a line in the large font, in the order they are tested.
inline constexpr std::array<std::string_view, 5> kEpsonLargePrefixes = {
    kEpsonSpacing20, kEpsonSpacing1C, kEpsonSelect21, kEpsonSelect11, kEpsonSelect01};

}  // namespace vq5::output
