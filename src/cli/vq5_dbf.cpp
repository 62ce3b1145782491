// vq5_dbf: the data directory tool (check, info, dump, seek, reindex) for the people who
// look after an installation; see docs/vq5_dbf.1.
#include <unistd.h>

#include <iostream>

#include "cli/dbf/commands.h"

int main(int argc, char** argv) {
    vq5::dbf_tool::ToolIo io{std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1};
    return vq5::dbf_tool::run_tool(std::vector<std::string>(argv + 1, argv + argc), io);
}
