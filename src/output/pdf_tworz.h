// TWORZ_PDF: the PDF of the report file PLIK names, written into the folder PDF. Reports for
// Epson printers kept in ROB\ are first rewritten with PCL headers into ROB\PDF<nn>.TXT.
#pragma once

#include <string>
#include <string_view>

#include "platform/session/session.h"

namespace vq5::output {

// Writes PDF\<name>.PDF (the folder made when missing, an old file replaced) and returns that
// name; "" when PLIK cannot be read (nothing is written or shown then) or the PDF cannot be
// written (said in the message window). Before writing it says "Tworze <target>" for a
// moment, or, when it converts from a preparation copy, "Tworze <target> z <copy>" for up to
// two seconds. The logo LOGO.data, when there and of the right size, goes on page 1.
std::string TWORZ_PDF(Session& s, std::string_view name);

// The file name a typed PDF name gives: path separators, drive colons and control bytes
// become "_", so the PDF lands in the folder PDF whatever was typed.
std::string pdf_file_part(std::string_view name);

}  // namespace vq5::output
