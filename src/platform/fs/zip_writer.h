// Writing ZIP archives of files (deflate at a chosen level), so that an archive under its final
// name is always whole: it is made beside that name and only then renamed into place.
#pragma once

#include <string>
#include <vector>

#include "platform/fs/fs_result.h"

namespace vq5::fs {

struct ZipEntry {
    std::string source;  // POSIX path of the file to pack
    std::string name;    // its name inside the archive ("VAZEV_O/A.TXT")
};

enum class ZipMode {
    replace,  // an existing archive is dropped, the new one holds only these entries
    add,      // entries are added to an existing archive (one of the same name is replaced)
};

// Packs the entries into the archive at `path` with deflate at `level` (1..9). The archive is
// written to "<path>.part" first (from a copy of the old one when adding) and renamed over
// `path` once complete; on failure the old archive, if any, is as it was and nothing is left.
Status write_zip(const std::string& path, const std::vector<ZipEntry>& entries, ZipMode mode,
                 int level);

}  // namespace vq5::fs
