#include "output/pdf_conversion.h"

#include <algorithm>
#include <vector>

#include "output/pdf_line_encoding.h"
#include "output/pdf_page_layout.h"
#include "output/pdf_report_lines.h"

namespace vq5::output {

namespace {

// The lines of a report in order, as their slots take them, encoded.
class SlotLines {
  public:
    explicit SlotLines(std::string_view report) : reader_(report) {}
    bool at_end() const { return reader_.at_end(); }
    // Past the end of the report: empty lines in the font carried on.
    EncodedLine next() { return encoder_.KODUJ(slot_text(reader_.next())); }

  private:
    static std::string slot_text(std::string line) {
        // An image command of the Windows printer rendering: no picture here.
        if (line.starts_with("\x1BI;")) return {};
        // A heading that opens " (100 " without closing it is drawn closed.
        if (const std::size_t at = line.find(" (100 "); at != std::string::npos) {
            line[at + 5] = ')';
        }
        return line;
    }

    PdfLineReader reader_;
    LineEncoder encoder_;
};

}  // namespace

std::string report_to_pdf(std::string_view report, std::string_view logo,
                          const PdfTimestamp& created) {
    // The narrowing is one for the whole report, so a first reading finds the widest line
    // before the second one writes the pages.
    double widest = 0.0;
    for (SlotLines lines(report); !lines.at_end();) {
        widest = std::max(widest, line_width(lines.next()));
    }
    const double scale = horizontal_scale(widest);

    // An empty report still gets its one blank page: PDF readers refuse a file without one.
    std::vector<std::string> pages;
    SlotLines lines(report);
    do {
        std::string& page = pages.emplace_back();
        for (int slot = 0; slot < kLinesPerPage; ++slot) {
            page += line_slot(lines.next(), slot_y(slot), scale);
        }
    } while (!lines.at_end());
    return write_pdf_document(pages, logo, created);
}

}  // namespace vq5::output
