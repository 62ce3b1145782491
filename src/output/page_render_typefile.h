// W32TYPEFILE: a report file rendered on a page printer (vat.ini's PrinterType WIN32): fonts
// from the PCL sequences, Polish letters from the overstrike triples, a line per CR, a page per
// form feed, bitmaps from the image command, with a left margin and a range of lines.
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::output {

// The name the stations' printer driver shows for the job.
inline constexpr std::string_view kPageDocumentName = "Win32Prn(Doc name in Printer Properties)";

// Prints lines from (0: the first) through to (999999: to the end) of the file, each moved
// right by 12 device units per margin character. The printer name is a printer known to this
// computer or a file path (a PDF file is written; see platform/print/page_printer_output.h).
// A file that cannot be opened is reported with the open error and may be tried again; a
// printer that cannot be made or started is reported by an alert. True when the document went
// to the printer.
bool W32TYPEFILE(Session& s, std::string_view file, std::string_view printer_name, int margin,
                 long from, long to);

}  // namespace vq5::output
