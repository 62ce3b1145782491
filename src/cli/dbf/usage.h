// What every command does with --help and with a command line it cannot take: the help on
// the standard output (exit 0), or the fault and a pointer to the help on the error stream
// (exit 2).
#pragma once

#include <string>

#include "cli/dbf/arguments.h"
#include "cli/dbf/tool_io.h"

namespace vq5::dbf_tool {

int show_help(ToolIo& io, const char* help);
int usage_error(ToolIo& io, const std::string& command, const std::string& what);

}  // namespace vq5::dbf_tool
