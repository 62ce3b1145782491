// COPY_TXT: the copies of a report that partial prints send to the printer, each headed by
// the printer set-up sequence: the range copy (from the line found by one text to the line
// found by another) and the blank-lines copy (the whole report after a number of empty lines).
#pragma once

#include <string_view>

#include "output/pdf_printer_codes.h"
#include "platform/session/session.h"

namespace vq5::output {

// The Epson set-up: line spacing 32/180 inch (ESC 3 32), then elite condensed print (ESC ! 5).
inline constexpr std::string_view kEpsonSetup = "\x1B\x33\x20\x1B\x21\x05";
static_assert(kEpsonSetup.size() == 6);
// The PCL set-up: portrait, 20 characters per inch, 10 point, typeface 4101.
inline constexpr std::string_view kPclSetup = kPclSmallHeader;

// Range copy. Lines are compared without their leading blanks and in upper case (A-Z), with
// the texts taken the same way; a line matches when it begins with the text. The copy is the
// Epson set-up, the first line that matches from_text and every line after it up to and
// including the first that matches to_text (to the end for an empty to_text), each with
// CR LF, then one more CR LF. When no line matches from_text, the copy holds that last CR LF
// only. A source that cannot be opened leaves the target empty. False when the target could
// not be written.
bool COPY_TXT(Session& s, std::string_view source, std::string_view target,
              std::string_view from_text, std::string_view to_text);

// Blank-lines copy: the PCL set-up when M_DRUKARKA begins with PACKARD, else the Epson one,
// then `blank_lines` times CR LF, every line of the source with CR LF, and one more CR LF.
// A source that cannot be opened leaves the target empty.
bool COPY_TXT(Session& s, std::string_view source, std::string_view target, int blank_lines);

}  // namespace vq5::output
