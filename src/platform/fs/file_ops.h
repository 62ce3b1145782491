// Tests, deletes, renames and copies files named the DOS way, with the DOS rule that a file
// another station holds open can be neither deleted nor renamed.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// Renames files over others (a target may exist, and is replaced in one step), all named by
// their paths: the way a table written beside the old one takes its place, so that a reader
// opens either the old file or the new, never neither. Every source and every target that
// exists is claimed as for a delete before the first rename, so a file another station holds
// open stops the whole move before anything moved (in_use).
Status rename_over_at(const std::vector<std::pair<std::string, std::string>>& moves);

// Flushes a file's bytes to the disk (written by an earlier run or another program, before it
// is renamed into a place that matters).
Status flush_file(const std::string& path);

// Flushes a folder's entries to the disk, so that a file made or renamed in it is still there
// after a power cut.
Status flush_folder(const std::string& folder_path);

// Copies the bytes of a file over or into to, which takes from's permission bits. The source is
// opened shared and the target exclusively, so either held elsewhere gives in_use. Copying a
// file onto itself is bad_name.
Status copy_file(const PathResolver& paths, std::string_view from, std::string_view to);

}  // namespace vq5::fs
