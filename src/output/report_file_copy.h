// KOP_TXT: a report file copied line by line into a text file, every line ended by CR LF
// (a last line without one gets it), as the copies for the editor, the TXT folder and the
// PDF request are made.
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::output {

// Creates or empties `target` (DOS names, relative to the data directory) and writes every
// line of `source` (read with FREADLINE) followed by CR LF. A missing source leaves the target
// empty. False when the target could not be written (its folder is missing, another station
// holds it).
bool KOP_TXT(Session& s, std::string_view source, std::string_view target);

}  // namespace vq5::output
