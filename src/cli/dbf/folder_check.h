// Checking one folder of a data directory: its indexes paired with its tables, each table
// read once (or in a few passes for many large indexes) with its fields checked and the
// keys of its indexes gathered, each index checked by the engine's checker and then
// compared item by item with its table.
#pragma once

#include <set>
#include <string>

#include "cli/dbf/check_report.h"
#include "cli/dbf/data_files.h"
#include "cli/dbf/progress.h"

namespace vq5::dbf_tool {

// `only`: the tables and indexes asked for (as the folder listing names them), or nullptr
// for every one. A table asked for is checked with its indexes, an index with its table.
void check_folder(const FolderFiles& files, const std::set<std::string>* only, CheckReport& report,
                  Progress& progress);

}  // namespace vq5::dbf_tool
