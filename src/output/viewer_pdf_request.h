// The PDF copy a user asks for from the viewer: Alt+P leaves a request file PDF<nn>.TXT for
// the station, and on leaving the viewer the request is taken and the report converted, at
// installations that convert reports to PDF.
#pragma once

#include <string>
#include <string_view>

#include "platform/session/session.h"

namespace vq5::output {

// PDF<nn>.TXT in the data directory, <nn> the station's two digits.
std::string pdf_request_name(Session& s);

// PDF.TXT, or one of the programs KWENDA.EXE, PRAMELLO.EXE, PRAMELLO_C.EXE, TOLVIX.EXE, lies
// in the data directory.
bool pdf_on_leaving_enabled(Session& s);

// After the viewer: when conversion is enabled, the file exists and the request is there,
// the request is taken away and PDF_KELVAN converts the file, with PLIK naming it meanwhile.
void make_requested_pdf(Session& s, std::string_view file);

}  // namespace vq5::output
