// Numbers as fixed-width texts, the way index keys (STR), listings and numeric table fields
// hold them, and the reading of such a field back into a number.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vq5 {

// The number right-aligned in width bytes with leading spaces, '-' directly before the
// digits, and exactly `decimals` digits after a '.' (none and no point when decimals is 0).
// The value is rounded half away from zero at `decimals`; a value that rounds to zero shows
// without '-'. When the text does not fit, the whole field is '*' repeated width times (also
// for infinities and NaN). A width of 0 or less gives the empty text; decimals below 0 count
// as 0.
//
// Rounding: the double is first taken to 15 significant decimal digits (what a double holds
// reliably), then rounded half away from zero on those decimal digits. So 2.675, stored as
// 2.67499999..., shows as 2.68 with 2 decimals, and sums of money that came out a hair below
// a half (1.15 * 100 = 114.99999999999999) round as the amount they stand for. The price is
// that digits beyond the 15th significant one are shown as zeros.
std::string number_text(double value, int width, int decimals);

// The widest text write_number_text writes (wider than any numeric field).
inline constexpr int kNumberTextRoom = 255;

// number_text written into `out`, exactly `width` bytes (1 to kNumberTextRoom), without making
// a text: numeric fields are written for every record of a long pass.
void write_number_text(double value, int width, int decimals, char* out);

// Reads a numeric field or key text: blanks may stand before and after the number, a text of
// blanks only (or the empty text) is 0; one optional '-' directly before the digits, at most
// one '.', and at least one digit ("-0.5", ".5", "5." are fine). Any other byte, a blank
// inside the number, or the '*' of an overflowed field gives nullopt.
std::optional<double> parse_number_text(std::string_view text);

}  // namespace vq5
