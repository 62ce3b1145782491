// The PDF conversion's procedures that the viewer, the text editor and tasks call by name.
#pragma once

#include "platform/runtime/procedures.h"

namespace vq5::output {

// PDF_KELVAN (file), TWORZ_PDF (name), ZMIEN_CIAG and ZMIEN_XXX (text, pattern, replacement).
void register_pdf_procedures(Procedures& procedures);

}  // namespace vq5::output
