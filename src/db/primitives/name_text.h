// The small texts file names are built from: the two-digit station suffix of a station's own
// files (rob\d03, strukt07), names typed with blanks in them, and the file of a table name.
#pragma once

#include <string>
#include <string_view>

namespace vq5::db {

// 5 -> "05", 12 -> "12"; 0, negative numbers and numbers above 99 give "00". A fraction is
// rounded first, as the number would print.
std::string STR2(double n);

// The text with every blank removed.
std::string USUN_SPACJE(std::string_view text);

// The file of a table: its name with ".dbf" added when the last part of the name has no
// extension of its own ("05\12\as" -> "05\12\as.dbf", "NOTE\zo.dbf" stays).
std::string table_file_name(std::string_view table);

}  // namespace vq5::db
