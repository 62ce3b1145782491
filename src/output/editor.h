// MEDIT: the text file editor the report viewer opens on its copy of a report (Alt+W), so that
// the text can be changed before it is printed or made a PDF of. The whole file is edited on
// the full screen; leaving with Esc writes it back with one line end added.
#pragma once

#include <string_view>

#include "platform/runtime/procedures.h"
#include "platform/session/session.h"

namespace vq5::output {

// Edits the file (created holding CR LF and the end-of-file byte when missing) until Esc, and
// writes the text followed by CR LF over it; F5 prints the text as it stands, Alt+P makes a
// PDF of it where PDF.TXT or one of the PDF programs lies. The screen is as before afterwards,
// the cursor hidden. Returns true.
bool MEDIT(Session& s, std::string_view file);

// MEDIT (file name) by name.
void register_editor_procedures(Procedures& procedures);

}  // namespace vq5::output
