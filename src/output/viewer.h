// READTEXT: the report viewer itself. A file of any size is shown 24 lines at a time,
// read-only, scrolled both ways and sideways, printed and copied from here; the screen is put
// back as it was when the user leaves with Esc.
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::output {

// Shows the file (a DOS name) from its first line until Esc; returns 0. A file that cannot be
// opened shows nothing.
int READTEXT(Session& s, std::string_view file);

}  // namespace vq5::output
