// Turns the DOS-style file names the program uses ("05\12\as.dbf", "C:\VAT_ROB\x") into POSIX
// paths, finding every existing folder and file whatever its letter case on disk.
#pragma once

#include <string>
#include <string_view>

#include "platform/fs/fs_result.h"

namespace vq5::fs {

// A name split into the POSIX path of its folder and its last component as given.
struct FolderAndLeaf {
    std::string folder;
    std::string leaf;
};

// Resolves names relative to the working directory; drive names ("C:\...") lead into one folder
// per drive letter under the station's local root. Both '\' and '/' separate components; a name
// starting with a separator is taken from the POSIX root. Every component is looked up without
// regard to ASCII letter case: the exact spelling wins, then the upper-case one, then the first
// (in byte order) of the others. A component that does not exist keeps its spelling, so a new
// file is created as named, while a file that exists in another case is reused. "." and ".."
// work as usual; trailing blanks and dots of a component are dropped, as DOS drops them.
class PathResolver {
  public:
    PathResolver(std::string working_dir, std::string local_root);

    const std::string& working_dir() const { return working_dir_; }
    const std::string& local_root() const { return local_root_; }

    // The POSIX path of a name; fails only for a name that names nothing (empty or blank).
    Result<std::string> resolve(std::string_view dos_name) const;

    // The resolved folder of a name and its last component as written, for giving an entry a
    // new spelling. Fails when the name ends in "." or ".." or has no component.
    Result<FolderAndLeaf> resolve_folder(std::string_view dos_name) const;

  private:
    struct Walk;
    Result<Walk> walk(std::string_view dos_name, bool stop_before_leaf) const;

    std::string working_dir_;
    std::string local_root_;
};

// The POSIX path of child in folder.
std::string join_path(std::string_view folder, std::string_view child);

}  // namespace vq5::fs
