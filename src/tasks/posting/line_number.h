// The line number LP of a document line: three characters that sort in the order of the
// lines, also past line 999, where three digits no longer suffice.
#pragma once

#include <string>
#include <string_view>

namespace vq5::tasks::posting {

// The LP of line `line` (from 1) that follows a line numbered `previous`: lines 1 to 999 get
// their number right-aligned ("  1" ... "999"); from line 1000 on the previous LP goes up as
// three bytes, the last byte by one while below 255, at 255 back to "0" (48) with a carry
// into the middle byte and from there into the first; a first byte passing 255 starts again
// at byte 0. Line 1000 is "99:", line 1001 "99;".
std::string LP(int line, std::string_view previous);

// The three-byte step alone (a `previous` shorter than three characters counts as blanks).
std::string next_line_number(std::string_view previous);

}  // namespace vq5::tasks::posting
