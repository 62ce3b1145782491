// MOJSET_LPT: the parallel port chosen in the printer prompt (LPT.TXT and M_LPT), opened as the
// printer device. The print itself then goes where vat.ini says and opens its own device, so
// what the chosen port decides is the readiness test of the prompt.
#pragma once

#include <optional>
#include <string>

#include "platform/session/session.h"

namespace vq5::output {

// The program-wide variable of the port chosen ("", "LPT1" or "LPT2"); the choice holds for
// the rest of the run.
inline constexpr std::string_view kChosenPort = "M_LPT";

// The port that is now the printer device: M_LPT when LPT.TXT exists and M_LPT is LPT1 or
// LPT2; nothing otherwise (also for an empty M_LPT).
std::optional<std::string> MOJSET_LPT(Session& s);

}  // namespace vq5::output
