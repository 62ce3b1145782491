// Appending lines to the text files stations keep in the data directory (logs such as
// bledy.txt and DOWOD.LOG): lines end in carriage return and line feed, and a file or folder
// that is missing is made on the first write.
#pragma once

#include <optional>
#include <string_view>

#include "platform/session/session.h"

namespace vq5::db {

// Appends line + CR LF to a text file, creating the file when it is missing, and the folders
// on its way as well (raporty\x.txt makes raporty). Nothing is reported when it cannot be
// written.
void DOKLEJ_TXT(Session& s, std::string_view file, std::string_view line);

// Appends a dated line to the error log bledy.txt, which the people who look after the data
// read: the date, the time and the text, "13.12.2026, 14:05 | <text>" with the box-drawing
// vertical line of code page 852 for the bar.
void log_error(Session& s, std::string_view text);

// Appends the non-empty lines of text file `source` to the end of the existing text file
// `target`, each with CR LF, at most `limit` of them when a limit is given. A line ends at CR
// LF and holds at most 1000 bytes (a longer one comes over in pieces of 1000); a last line
// without its line end is not taken. Nothing happens when either file cannot be opened.
void FDOKLEJ(Session& s, std::string_view target, std::string_view source,
             std::optional<int> limit = std::nullopt);

// Creates the file, or empties it when it exists, and writes bytes; false when it could not.
bool write_new_text_file(Session& s, std::string_view file, std::string_view bytes);

}  // namespace vq5::db
