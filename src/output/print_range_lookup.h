// CZYT_TXT_: the line numbers of a range of a report found by the texts its first and last
// lines begin with, for the printers that take the whole file and a range of line numbers.
#pragma once

#include <string>
#include <string_view>

#include "platform/session/session.h"

namespace vq5::output {

struct LineRange {
    long from = 1;
    long to = 999999;
};

// Lines are numbered from 1 (at most 999999) and compared trimmed and in upper case (A-Z),
// with the texts in upper case too. from: the first line that begins with from_text (an empty
// text: line 1), 1 when none does. to: 999999 for an empty to_text; otherwise the first line
// from the from line on (that line included) that begins with to_text, 999999 when none does.
// A file that cannot be opened matches nothing.
LineRange find_line_range(Session& s, std::string_view file, std::string_view from_text,
                          std::string_view to_text);

// The range as the system hands it on: the two numbers right-aligned in 6 characters each.
std::string CZYT_TXT_(Session& s, std::string_view file, std::string_view from_text,
                      std::string_view to_text);

}  // namespace vq5::output
