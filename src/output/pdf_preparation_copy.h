// The preparation copy of a report written for an Epson printer: before the PDF writer reads
// it, its Epson sequences are turned into the PCL headers that the writer takes as the large
// and the small font. Reports written for PCL printers pass through unchanged.
#pragma once

#include <string>
#include <string_view>

namespace vq5::output {

// The copy of a report, line by line (the PDF writer's line reader), each line ended by CR LF.
// From the first line that holds ESC 3 on, the copy is in Epson mode: ESC 3 is removed (with
// its parameter when that is 1E, else the parameter byte stays), ESC ! 21 becomes the large
// header, ESC ! 01 ESC ! 05 and ESC ! 05 the small header, ESC ! 01 goes, and any other
// ESC ! n becomes the small header. Lines before it are copied unchanged.
std::string pdf_preparation_copy(std::string_view report);

}  // namespace vq5::output
