// The files of a data directory the tool looks at: tables (.dbf), indexes (.ntx) and memo
// files (.dbt), told apart by extension in any letter case, as Windows stations name them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vq5::dbf_tool {

enum class FileKind { table, index, memo, other };

FileKind kind_of_file(std::string_view path);

// The file name without folder and extension ("05/12/AS2.NTX" -> "AS2").
std::string stem_of(std::string_view path);

// The tables and indexes of one folder, each list in name order (letter case ignored).
struct FolderFiles {
    std::string folder;
    std::vector<std::string> tables;   // paths
    std::vector<std::string> indexes;  // paths
};

// The folder and every folder below it (symbolic links to folders are not followed, so a
// link cannot make the walk run in a circle), each with its tables and indexes; folders in
// name order, the given one first. `errors` tell which folders could not be listed and why.
struct FolderWalk {
    std::vector<FolderFiles> folders;
    std::vector<std::string> errors;
};
FolderWalk walk_folders(const std::string& root);

// The tables and indexes of one folder, without its subfolders.
FolderFiles list_data_folder(const std::string& folder, std::vector<std::string>& errors);

}  // namespace vq5::dbf_tool
