/*
 * The two ways a command's argument handling ends early: help on the output with exit 0, or the
 * fault and a pointer to the command's help on the error stream with exit 2.
 */
#include "cli/dbf/usage.h"

namespace vq5::dbf_tool {

int show_help(ToolIo& io, const char* help) {
    io.out << help;
    return kExitOk;
}

int usage_error(ToolIo& io, const std::string& command, const std::string& what) {
    io.err << "vq5_dbf " << command << ": " << what << "\n"
           << "Try 'vq5_dbf " << command << " --help'.\n";
    return kExitUsage;
}

}  // namespace vq5::dbf_tool
