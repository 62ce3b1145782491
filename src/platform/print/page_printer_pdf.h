// A page printer's document written as a PDF file with cairo: one PDF page per sheet in its
// orientation, text in the fixed-pitch face placed cell by cell (so pdftotext and a search in a
// viewer find the words), pen lines and bitmaps. The PDF is what goes to the print queue, or
// the file itself when the printer is a file.
#pragma once

#include <string>

#include "platform/fs/fs_result.h"
#include "platform/print/page_printer_document.h"

namespace vq5::print {

// Writes the document to path (created or replaced), text and pen lines narrowed by factor
// (page_printer_fit.h).
fs::Status write_pdf(const PageDocument& doc, double factor, const std::string& path);

}  // namespace vq5::print
