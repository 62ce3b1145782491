// A report file turned into the bytes of its PDF: the lines read and encoded in order, the
// whole report narrowed when its widest line is wider than the page, 60 lines to a page.
#pragma once

#include <string>
#include <string_view>

#include "output/pdf_document.h"

namespace vq5::output {

// The PDF of the report bytes. A report of 61 lines gives two pages, the second with one line
// and 59 empty ones; an empty report gives one empty page. logo: the image for the top of
// page 1, or empty for none.
std::string report_to_pdf(std::string_view report, std::string_view logo,
                          const PdfTimestamp& created);

}  // namespace vq5::output
