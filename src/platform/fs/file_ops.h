// Tests, deletes, renames and copies files named the DOS way, with the DOS rule that a file
// another station holds open can be neither deleted nor renamed.
#pragma once

#include <string_view>

#include "platform/fs/fs_result.h"
#include "platform/fs/path_resolver.h"

namespace vq5::fs {

// True when name is an existing file (not a folder), in any letter case.
bool file_exists(const PathResolver& paths, std::string_view name);

// True when name is an existing folder, in any letter case.
bool folder_exists(const PathResolver& paths, std::string_view name);

// Deletes a file. Errors: not_found; in_use while any other open holds it (shared or
// exclusive, here or elsewhere); io_error (a folder, no permission, ...).
Status delete_file(const PathResolver& paths, std::string_view name);

// Renames or moves a file (or a folder) to a name that must not exist yet; to may give the same
// file another letter case. A file is claimed as for a delete first. Errors: not_found,
// in_use, already_exists, io_error.
Status rename_file(const PathResolver& paths, std::string_view from, std::string_view to);

// Copies the bytes of a file over or into to, which takes from's permission bits. The source is
// opened shared and the target exclusively, so either held elsewhere gives in_use. Copying a
// file onto itself is bad_name.
Status copy_file(const PathResolver& paths, std::string_view from, std::string_view to);

}  // namespace vq5::fs
