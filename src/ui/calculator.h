// The pop-up tape calculator: four functions in a three-row box at the bottom of the screen,
// with a paper tape that grows upward as figures are entered. Alt+K opens it from the report
// viewer and, once it has been used, from every entry field; from a numeric field it takes the
// field's number as its first figure and writes its result back on closing.
#pragma once

#include "platform/session/session.h"

namespace vq5::ui {

// The leftmost column of the 19-column number area: the box may slide between these, so that
// it never leaves the screen. LX_KALK keeps it for the whole run.
inline constexpr int kCalculatorFirstColumn = 1;
inline constexpr int kCalculatorLastColumn = 60;

// Runs the calculator until Esc; the screen, colour and cursor are as before afterwards.
// Keys: 0-9 and the point (a comma too), Backspace; + - * / = Enter; C (start again);
// M (keep the figure in M_KALK), N (type M_KALK back in); Left and Right slide the box.
// Returns true.
bool KALKULATOR(Session& s);

// The hot-key entry: Alt+K does nothing while the calculator is open, and opens it in every
// entry wait from then on.
bool KALK(Session& s);

}  // namespace vq5::ui
