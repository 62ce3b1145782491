// The report viewer's copy keys: the file shown into the TXT folder for the editor (Alt+W) or
// under a name typed (Alt+T), the current table into a DBF table (Alt+B), and the request for
// a PDF copy, made when the viewer is left (Alt+P).
#pragma once

#include <string>
#include <string_view>

#include "output/viewer_state.h"

namespace vq5::output {

void copy_for_editor(ViewerState& v);     // Alt+W
void copy_to_text_file(ViewerState& v);   // Alt+T
void copy_current_table(ViewerState& v);  // Alt+B
void request_pdf(ViewerState& v);         // Alt+P

// The text copy of a name typed: TXT\ABC.TXT for ABC and for ABC.TXT alike.
std::string text_copy_target(std::string_view name);

// The name the editor's copy takes: the file's name without its first 4 and last 4
// characters (rob\wydruk01.prn -> wydruk01).
std::string editor_copy_name(std::string_view file);

}  // namespace vq5::output
