// DRUKOWAC: the printer prompt asked before every print ("PRZYGOTUJ DRUKARKE"), with the port
// menu behind Tab where LPT.TXT asks for it, and the readiness test of the printer.
#pragma once

#include "platform/session/session.h"

namespace vq5::output {

// Draws the prompt in the message area (it does not put back what was there: the callers
// redraw) and waits for a key, unless Space was the last key or is the next one waiting
// (left in place). Esc answers false. Tab with LPT.TXT offers LPT1 and LPT2 and keeps the
// choice in M_LPT. True when the printer is ready, M_LPT is LPT2 or DRUKUJ.TXT exists;
// otherwise "DRUKARKA NIE JEST GOTOWA" and a beep: Esc answers false, any other key the
// printer's readiness at that moment.
bool DRUKOWAC(Session& s);

}  // namespace vq5::output
