// Creates folders and lists the files of a folder by a DOS mask, for names given the DOS way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/fs_result.h"
#include "platform/fs/path_resolver.h"

namespace vq5::fs {

// Creates one folder; its parent must exist. Errors: already_exists, not_found, io_error.
Status make_folder(const PathResolver& paths, std::string_view name);

// Creates a folder and every missing folder above it; a folder already there is success.
Status make_folders(const PathResolver& paths, std::string_view name);

enum class Listing { files, files_and_folders };

// The entries of a folder whose names match a DOS mask, as "05\12\*.dbf" or "*.*": the mask is
// the last component, the rest names the folder (the working directory when there is none).
// Names come as they are on disk, sorted without regard to letter case. A missing folder is
// not_found.
Result<std::vector<std::string>> list_folder(const PathResolver& paths, std::string_view pattern,
                                             Listing what = Listing::files);

}  // namespace vq5::fs
