// Replaces a file that other stations read (parametr.mem) so that a reader sees either the old
// content or the new, never a part: the new bytes go to a file beside it, then take its name.
#pragma once

#include <string>
#include <string_view>

#include "platform/fs/fs_result.h"
#include "platform/fs/path_resolver.h"

namespace vq5::fs {

// Writes content to a temporary file in the same folder, flushes it to the disk, gives it the
// old file's permission bits (and owner and group, when running as root) and renames it over
// path; a new file gets the usual permissions. Nothing is left behind on failure.
Status replace_file_at(const std::string& path, std::string_view content);

// The same for a DOS name; a file that exists in another letter case is the one replaced.
Status replace_file(const PathResolver& paths, std::string_view name, std::string_view content);

}  // namespace vq5::fs
