// The slot string of the company record (FIRMA->ST): character i belongs to station i. "0" or
// a blank is free, "?" is a station at work, and anything else a slot some program left taken.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vq5::db {

inline constexpr char kSlotTaken = '?';
inline constexpr char kSlotFree = '0';
// Old programs of the system freed a slot with the medium shade; it reads as "0".
inline constexpr char kSlotShade = '\xB1';

// The characters of the slots that are not free, in slot order ("?0?00" gives "??").
std::string taken_slots(std::string_view slots);

// The station number (1-based) of the first "0", or when there is none of the first blank;
// nothing when every slot is taken.
std::optional<int> first_free_slot(std::string_view slots);

// The slot string with station `n`'s character replaced; a number outside the string leaves
// it as it is.
std::string with_slot(std::string_view slots, int n, char mark);

}  // namespace vq5::db
