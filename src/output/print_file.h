// FILETOPRINTER: a report file printed whole or as a range of lines, on the printer vat.ini
// names for this computer: raw to a port, device, queue or file, or rendered on a page
// printer (W32TYPEFILE, called by name). Label printouts go raw to the label printer.
#pragma once

#include <optional>
#include <string_view>

#include "platform/runtime/value.h"
#include "platform/session/session.h"

namespace vq5::output {

// The label printer that files with ELTRON or eltron, or ZEBRA in any letter case, in their
// name go to, whatever vat.ini says.
inline constexpr std::string_view kLabelPrinter = "ELTRON";
bool is_label_file(std::string_view file);

// A line number handed over as text (from the range lookup) or as a number; nullopt when none
// is given (nil, or a text of blanks). A text is read as far as it is a number, so "12abc" is
// 12 and "abc" is 0.
std::optional<long> line_number_of(const Value& v);

// Prints the file. Nothing happens when the last key read was Esc, or when from (0 when not
// given) is not below to (999999 when not given): false. A label file answers whether the
// label printer took it. Otherwise true once the print was handed on, also when the printer
// or the file could not be opened and the user gave up (that was said already). After F5,
// where KWENDA.EXE or OSKIVO.EXE exist, MARGINES asks for a left margin first.
bool FILETOPRINTER(Session& s, std::string_view file, const Value& from_text = Value(),
                   const Value& to_text = Value());

}  // namespace vq5::output
