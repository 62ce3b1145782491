// IS_VIEW: the trace of the deviation-mode recomputation. While AAA_KOR.TXT asks for it, each
// numbered place of the pass writes one console line telling the record it looks at and the
// value there, so that a price that went wrong can be followed through a month.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/session/session.h"

namespace vq5::repair::recompute {

struct ViewPoint {
    int point = 0;             // the place in the pass; 1 starts a line's block
    int area = 0;              // the work area of the record
    std::uint32_t record = 0;  // its record number
    std::string_view mag;      // warehouse and item code
    std::string_view indeks;
    double value = 0;
    std::string_view rd;  // the document line's type and number
    std::string_view nrd;
};

// Room enough for a trace line of any fields of the tables.
inline constexpr std::size_t kViewRoom = 160;

// "IS_View " + point (4) + area (4) + record (6) + "|" + warehouse + "|" + item code + value
// (14 with 5 decimals) + " " + RD + NRD, built in `room` without allocating (a pass writes
// one for every line); a text that would not fit is cut at the room's end.
std::string_view is_view_text(const ViewPoint& p, char (&room)[kViewRoom]);

// Writes the trace line on the console when `on`; point 1 comes after an empty console line.
// Always true.
bool IS_VIEW(Session& s, bool on, const ViewPoint& p);

}  // namespace vq5::repair::recompute
