// MARGINES: the left margin asked for a print confirmed with F5 where KWENDA.EXE or OSKIVO.EXE
// lie in the working directory.
#pragma once

#include <string>

#include "platform/session/session.h"

namespace vq5::output {

// Asks "Lewy margines:" in the message area (two digits, 0 at first) and puts the area, the
// colour and the cursor back afterwards. As many blanks as the number entered, or "" for 0
// and for an entry left with Esc.
std::string MARGINES(Session& s);

}  // namespace vq5::output
