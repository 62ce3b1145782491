// The page-printer rendering as the printing calls it by name: W32TYPEFILE (file, printer
// name, margin in characters, from line, to line).
#pragma once

#include "platform/runtime/procedures.h"

namespace vq5::output {

void register_page_print_procedures(Procedures& procedures);

}  // namespace vq5::output
