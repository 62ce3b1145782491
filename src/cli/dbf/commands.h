// The commands of vq5_dbf, the data directory tool: each takes the arguments that follow
// its name and answers on the given streams with an exit code (tool_io.h).
#pragma once

#include <string>
#include <vector>

#include "cli/dbf/tool_io.h"

namespace vq5::dbf_tool {

// vq5_dbf check [PATH...]: every table and index of the folders (walked) or files given.
int run_check(const std::vector<std::string>& args, ToolIo& io);
// vq5_dbf info FILE: the header and fields of a table, the key and tree of an index.
int run_info(const std::vector<std::string>& args, ToolIo& io);
// vq5_dbf dump TABLE [...]: the records as CSV or TSV.
int run_dump(const std::vector<std::string>& args, ToolIo& io);
// vq5_dbf seek TABLE INDEX KEY...: where the program's seek of each key lands.
int run_seek(const std::vector<std::string>& args, ToolIo& io);
// vq5_dbf reindex TABLE INDEX EXPRESSION [--unique]: builds the index anew.
int run_reindex(const std::vector<std::string>& args, ToolIo& io);

// The program: the arguments after its name (a command and the command's arguments).
int run_tool(const std::vector<std::string>& args, ToolIo& io);

}  // namespace vq5::dbf_tool
