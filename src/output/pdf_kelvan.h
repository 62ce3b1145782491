// PDF_KELVAN: asks for the name of the PDF to make from a report file and makes it. The
// viewer calls it when it is left after Alt+P, the text editor for the text being edited.
#pragma once

#include <string>
#include <string_view>

#include "platform/session/session.h"

namespace vq5::output {

// When the file exists: on a cleared screen asks "nazwa pliku PDF:" in a 30-character field
// and writes the PDF with TWORZ_PDF under the name typed (trimmed), or under the default name
// when the field is left empty. The file name without its first and last four characters is
// the default (rob\wydruk01.prn gives wydruk01); a file name too short for that gives its own
// name without folder and extension. The entry cannot be cancelled: Esc takes the default name.
// PLIK names the file while the PDF is written; PLIK, the screen and the cursor are as before
// afterwards. Returns the PDF's name, or "" (nothing shown) when the file does not exist.
std::string PDF_KELVAN(Session& s, std::string_view file);

// The default PDF name of a report file.
std::string default_pdf_name(std::string_view file);

}  // namespace vq5::output
