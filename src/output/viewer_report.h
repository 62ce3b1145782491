// VIEW_DRUK: the one entry through which tasks show a report. It runs the report procedure
// named with its line output written into the report file, shows the file in the viewer and,
// when the user asked for one, makes the PDF copy afterwards.
#pragma once

#include <string_view>

#include "platform/runtime/procedures.h"
#include "platform/session/session.h"

namespace vq5::output {

// `procedure` (called by name; empty: show the file as it is) gets the `extra` arguments, at
// most three, by reference. `file` is the report file's DOS name, normally PLIK; while another
// station holds it, the report goes to the first free of its alternatives 51 to 99 instead.
// Returns true.
bool VIEW_DRUK(Session& s, std::string_view procedure, std::string_view file, Args& extra);

}  // namespace vq5::output
