// Which file a report is written to: the name asked for, or, while another station still has
// that file open, the first free of the alternatives ending in 51 to 99
// (rob\wydruk01.prn -> rob\wydruk51.prn ... rob\wydruk99.prn).
#pragma once

#include <string>
#include <string_view>

#include "platform/session/session.h"

namespace vq5::output {

inline constexpr int kFirstAlternative = 51;
inline constexpr int kLastAlternative = 99;

// The name with the two characters before its four-character extension replaced by the two
// digits of `number`; a name too short for that comes back unchanged.
std::string alternative_report_name(std::string_view name, int number);

// Deletes the old report file and answers the name to write to: the name itself when it is
// gone (or never was); else the first alternative that does not exist or could be deleted;
// the name itself again when every alternative is held.
std::string choose_report_file(Session& s, std::string_view name);

}  // namespace vq5::output
