// Where a page printer's document goes once it is drawn: a PDF file when the printer name is a
// file path (for the tests, and for anyone who wants the report as a file), the bytes of the
// PDF to a device, or a job of the PDF on a CUPS queue, which converts it for the printer.
// Until then the PDF waits in a spool file, so that a print that fails half way leaves neither
// half a file nor half a job.
#pragma once

#include <string>
#include <string_view>

#include "platform/fs/fs_result.h"
#include "platform/fs/path_resolver.h"
#include "platform/print/print_system.h"
#include "platform/print/printer_target.h"

namespace vq5::print {

// A printer name as the page printer takes it:
//   - a name that ends in ".pdf" in any letter case, or that has a "/" in it without being a
//     shared printer ("//SERVER/PRN"), is a file: a DOS name resolved from the data directory
//     (an absolute POSIX path stays what it is); a device found there gets the PDF's bytes;
//   - any other name is a printer known by its name (print_system.h, rules 1 to 4).
bool names_pdf_file(std::string_view name);
fs::Result<PrinterTarget> page_printer_target(PrintSystem& system, std::string_view name,
                                              const fs::PathResolver& paths);

// The spool file of one document: beside the target file (so it can take its place), or in
// the temporary folder. Removed when dropped unless it became the target.
class PdfSpool {
  public:
    static fs::Result<PdfSpool> create(const PrinterTarget& target);

    PdfSpool(PdfSpool&& other) noexcept;
    PdfSpool& operator=(PdfSpool&& other) noexcept;
    PdfSpool(const PdfSpool&) = delete;
    PdfSpool& operator=(const PdfSpool&) = delete;
    ~PdfSpool();

    const std::string& path() const { return path_; }

    // Sends the PDF written at path(): a file target takes the spool file's place; a device
    // gets its bytes; a queue gets it as a PDF job of that many copies, titled for the queue's
    // list.
    fs::Status deliver(const PrinterTarget& target, std::string_view title, int copies);

  private:
    explicit PdfSpool(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

}  // namespace vq5::print
