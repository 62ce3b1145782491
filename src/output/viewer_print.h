// The report viewer's print keys: the whole file (F5), a range of lines found by their text
// (Alt+F5) and the file after a number of blank lines (Ctrl+F5). The printer prompt and the
// printing itself are the printing procedures', called by name.
#pragma once

#include "output/viewer_state.h"

namespace vq5::output {

void print_whole_file(ViewerState& v);         // F5
void print_line_range(ViewerState& v);         // Alt+F5
void print_after_blank_lines(ViewerState& v);  // Ctrl+F5

// The copy a partial print is written to: the file's name without its last character
// (rob\wydruk01.prn -> rob\wydruk01.pr).
std::string print_copy_name(const std::string& file);

}  // namespace vq5::output
