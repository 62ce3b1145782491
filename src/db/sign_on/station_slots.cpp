/*
 * Reads and edits the station slot string one character per station: it collects the taken marks,
 * finds the first free station number, and replaces one station's mark while leaving the rest
 * unchanged.
 */
#include "db/sign_on/station_slots.h"

namespace vq5::db {

std::string taken_slots(std::string_view slots) {
    std::string taken;
    for (char c : slots) {
        if (c != kSlotFree && c != ' ' && c != kSlotShade) taken += c;
    }
    return taken;
}

std::optional<int> first_free_slot(std::string_view slots) {
    std::size_t at = slots.find(kSlotFree);
    // A "0" anywhere wins over an earlier blank: " 0" gives station 2.
    if (at == std::string_view::npos) at = slots.find(' ');
    if (at == std::string_view::npos) return std::nullopt;
    return static_cast<int>(at) + 1;
}

std::string with_slot(std::string_view slots, int n, char mark) {
    std::string result(slots);
    if (n >= 1 && static_cast<std::size_t>(n) <= result.size()) {
        result[static_cast<std::size_t>(n) - 1] = mark;
    }
    return result;
}

}  // namespace vq5::db
