// The reference date M_DATA_RR: a date an installation may put in the file DATA.RR (as
// dd.mm.yyyy); without a usable one it is 01.01.2001.
#pragma once

#include <optional>
#include <string_view>

#include "platform/runtime/date.h"
#include "platform/session/session.h"

namespace vq5::state {

inline constexpr std::string_view kReferenceDateFile = "DATA.RR";

// The date from the file's words (CZYT_TXT of it; nullopt when the file does not exist): the
// first 10 characters read as dd.mm.yyyy. No date there, or one later than today, gives
// 01.01.2001.
JulianDay reference_date(std::optional<std::string_view> file_words, JulianDay today);

// Reads DATA.RR of the working directory into M_DATA_RR.
void read_reference_date(Session& session);

}  // namespace vq5::state
