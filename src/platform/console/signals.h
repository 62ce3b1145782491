// The run's signal handling on the console's side: a hang-up or SIGTERM asks the run to end
// in order (the next key read or wait raises the end), a window resize is noted for a redraw,
// the break keys (SIGINT, SIGQUIT) are ignored, and a crash gives the terminal back before
// the signal's default action.
#pragma once

#include "platform/console/interrupts.h"

namespace vq5 {

// Points the handlers at `interrupts` (the console's) and installs them.
void install_signal_handlers(Interrupts& interrupts);

// The default actions again; the handlers no longer reach any console. Not for the end of a
// run: a hang-up often comes twice (the terminal, then its shell going away), and with the
// default action back the second one would kill the program while it signs off.
void remove_signal_handlers();

// The handlers stop reaching `interrupts` (it is going away); the handlers stay installed.
void detach_signal_handlers(const Interrupts& interrupts) noexcept;

}  // namespace vq5
