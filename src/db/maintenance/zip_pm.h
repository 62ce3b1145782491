// Packing files of a folder into a ZIP archive (the operators' old text files, month folders
// kept aside), and the month folder before a given one.
#pragma once

#include <string>
#include <string_view>

#include "platform/session/session.h"

namespace vq5::db {

// The month folder before "YY\MM": month 01 gives 12 of the year before (year 00 gives 99).
std::string FUN_HH_OLD(std::string_view folder);

// Packs into the archive upper(archive) + ".ZIP" every file of `folder` matching `mask`
// (deflate, level 8), each stored under its folder path with "/" between the parts
// ("VAZEV_O/A.TXT"), showing each name as it goes. `replace` (the system's mode 0): an existing
// archive is replaced; otherwise the files are added to it. Not `flat`: the same for each
// subfolder 01 to 13 of `folder` that holds more than one matching file. The archive under
// its name is always whole (see fs::write_zip). False when it could not be written.
bool ZIP_PM(Session& s, std::string_view archive, std::string_view folder, std::string_view mask,
            bool replace, bool flat = true);

}  // namespace vq5::db
