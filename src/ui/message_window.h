// The two windows every task talks to the user through: OKNO_ shows a one-line message
// (for a moment, until a key, or left standing while work goes on) and OKNO asks a yes/no
// question answered with T or N. Both draw in the message area, and each call leaves the
// colour and the cursor as it found them.
#pragma once

#include <string_view>

#include "platform/console/console.h"
#include "platform/runtime/value.h"

namespace vq5::ui {

// The system's _OKNO_ (a leading underscore with a capital is reserved in C++). The mode
// chooses look, wait and restore:
//   absent (nil) or 1  black on light grey frame, bright white text; up to 1 second or a key
//   0                  bright white on red frame, yellow text; until a key, no time limit
//   other number n     bright white on red frame, light red text; up to n seconds or a key
//   not a number       as absent, but does not wait and leaves the window standing
// The key that ends a wait is consumed and counts as the last key read. The text is noted as
// the console's last message; an unattended run also hands it to the console's narrator and
// does not wait. Returns true.
bool OKNO_(Console& console, std::string_view text, const Value& mode = Value());

// Asks a yes/no question; true when the answer is T. The default answer is what Enter gives:
// "N" no, "T" yes, a blank (or empty) text makes Enter do nothing, so T or N must be typed.
// The cursor is left visible. Once the run was asked to end (a hang-up), it takes the
// default answer without waiting, so a question asked while the run unwinds cannot hang it.
// An unattended run answers "N" at once and tells the narrator the question and the answer.
bool OKNO(Console& console, std::string_view question, std::string_view default_answer);

}  // namespace vq5::ui
