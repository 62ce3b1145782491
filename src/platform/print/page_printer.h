// The page printer: a printer known by its name that takes text in fonts, pen lines and
// bitmaps placed in device units (page_printer_metrics.h), page after page, the way the
// stations print on a Windows printer. Its document is drawn as a PDF when it ends and goes
// to the printer's CUPS queue, or becomes a PDF file when the printer name is a file path
// (page_printer_output.h). A report wider than the paper is drawn with narrower characters,
// never cut off (page_printer_fit.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/fs/fs_result.h"
#include "platform/print/page_printer_document.h"
#include "platform/print/page_printer_font.h"
#include "platform/print/page_printer_metrics.h"
#include "platform/print/page_printer_output.h"
#include "platform/print/printer_target.h"

namespace vq5::print {

struct PageSetup {
    Orientation orientation = Orientation::portrait;
    int paper = kPaperA4;  // A4 is the only form; other codes print on A4 as well
    int copies = 1;
};

class PagePrinter {
  public:
    // A printer for the target. Fails when this computer has no fixed-pitch face with the
    // Polish letters to draw with.
    static fs::Result<PagePrinter> create(PrinterTarget target, const PageSetup& setup = {});

    PagePrinter(PagePrinter&&) noexcept = default;
    PagePrinter& operator=(PagePrinter&&) noexcept = default;
    PagePrinter(const PagePrinter&) = delete;
    PagePrinter& operator=(const PagePrinter&) = delete;
    // A document that was not ended is dropped: nothing is printed.
    ~PagePrinter() = default;

    // Metrics, in device units. The printable area of the current page (of the orientation
    // in force before the document starts).
    double page_width() const;
    double page_height() const;
    double line_height() const { return kLineHeight; }
    // The cell of the current font.
    double char_width() const;
    double char_height() const;

    // Margins: a new line starts at the left margin, a new page at the left and top margins.
    // The bottom margin is the caller's to keep (it starts at the page height).
    double left_margin() const { return left_; }
    double top_margin() const { return top_; }
    double bottom_margin() const { return bottom_; }
    void set_left_margin(double x) { left_ = x; }
    void set_top_margin(double y) { top_ = y; }
    void set_bottom_margin(double y) { bottom_ = y; }

    // The current position: the top left corner of the next character cell.
    double x() const { return x_; }
    double y() const { return y_; }
    void move_to(double x, double y);

    // The orientation of the pages started from now on; the current page keeps its own.
    Orientation orientation() const { return orientation_; }
    void set_orientation(Orientation o) { orientation_ = o; }

    const FontChoice& font() const { return font_; }
    void set_font(const FontChoice& f) { font_ = f; }
    const Pen& pen() const { return pen_; }
    void set_pen(const Pen& p) { pen_ = p; }

    // Starts the document with its first page; fails when its spool file cannot be made.
    fs::Status start_doc(std::string_view name);
    bool in_document() const { return spool_.has_value(); }
    // To the left margin, one line height down.
    void new_line();
    // Ends the page; the next starts at the left and top margins.
    void new_page();
    // Code page 852 bytes at the current position in the current font; x moves past them.
    // Control bytes print as blanks.
    void text(std::string_view bytes);
    // A line in the current pen.
    void line(double x1, double y1, double x2, double y2);
    // The bitmap file (a POSIX path) stretched into the rectangle; false when it cannot be read
    // as a Windows bitmap, and then nothing is drawn.
    bool draw_bitmap(const std::string& path, double left, double top, double right, double bottom);
    // Draws the document and sends it to the printer. A last page with nothing on it is not
    // printed (a report whose last line filled its page would otherwise end with a blank
    // sheet).
    fs::Status end_doc();

    // What the document holds so far.
    const PageDocument& document() const { return doc_; }

  private:
    PagePrinter(PrinterTarget target, const PageSetup& setup, double advance_em);
    std::size_t font_index();
    Page& page() { return doc_.pages.back(); }

    PrinterTarget target_;
    PageSetup setup_;
    PageDocument doc_;
    std::optional<PdfSpool> spool_;
    FontChoice font_;
    Pen pen_;
    Orientation orientation_;
    double left_ = 0;
    double top_ = 0;
    double bottom_ = 0;
    double x_ = 0;
    double y_ = 0;
};

}  // namespace vq5::print
