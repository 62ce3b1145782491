/*
 * Collects a document as pages of placed items (text runs, pen lines, pictures) and draws it as a
 * PDF only in end_doc. start_doc opens a spool and the first page. text, line and draw_bitmap add
 * to the last page only while a spool is held, and new_page adds a page in the orientation in
 * force at that moment. end_doc drops a trailing empty page, writes the PDF with the fitting from
 * narrowing, and hands the spool to the target. Each distinct font choice is stored once in the
 * document and referred to by its index.
 */
#include "platform/print/page_printer.h"

#include <algorithm>

#include "platform/print/page_printer_face.h"
#include "platform/print/page_printer_fit.h"
#include "platform/print/page_printer_pdf.h"

namespace vq5::print {

namespace {

// A run of blanks leaves no ink unless it is underlined; it only moves the position.
bool leaves_ink(std::string_view bytes, const FontChoice& font) {
    // An underlined blank still draws its underline, so any non-empty run counts.
    if (font.underline) return !bytes.empty();
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) > ' '; });
}

}  // namespace

fs::Result<PagePrinter> PagePrinter::create(PrinterTarget target, const PageSetup& setup) {
    // The face's advance per em is measured once here and kept in the document; char_width derives
    // every character width from it.
    fs::Result<FixedFace> face = find_fixed_face(kNormalWeight, false);
    if (!face) return face.error();
    return PagePrinter(std::move(target), setup, face_advance_em(face.value()));
}

PagePrinter::PagePrinter(PrinterTarget target, const PageSetup& setup, double advance_em)
    : target_(std::move(target)),
      setup_(setup),
      font_(default_font()),
      orientation_(setup.orientation) {
    doc_.advance_em = advance_em;
    // No pages exist yet, so this is the printable height in the setup's orientation.
    bottom_ = page_height();
}

double PagePrinter::page_width() const {
    // Once the document has pages, the last page's own orientation counts. A set_orientation made
    // after that page started changes the result only when the next page begins.
    return printable_size(doc_.pages.empty() ? orientation_ : doc_.pages.back().orientation).width;
}

double PagePrinter::page_height() const {
    return printable_size(doc_.pages.empty() ? orientation_ : doc_.pages.back().orientation).height;
}

double PagePrinter::char_width() const {
    return font_char_width(font_, doc_.advance_em);
}

double PagePrinter::char_height() const {
    return font_em(font_);
}

void PagePrinter::move_to(double x, double y) {
    x_ = x;
    y_ = y;
}

fs::Status PagePrinter::start_doc(std::string_view name) {
    // The spool is made before anything is cleared, so a failed start leaves the earlier pages as
    // they were and in_document() unchanged.
    fs::Result<PdfSpool> spool = PdfSpool::create(target_);
    if (!spool) return spool.error();
    spool_.emplace(std::move(spool.value()));
    doc_.title = std::string(name);
    doc_.pages.clear();
    doc_.pages.push_back(Page{orientation_, {}});
    move_to(left_, top_);
    return {};
}

void PagePrinter::new_line() {
    move_to(left_, y_ + line_height());
}

void PagePrinter::new_page() {
    if (!in_document()) return;
    doc_.pages.push_back(Page{orientation_, {}});
    move_to(left_, top_);
}

std::size_t PagePrinter::font_index() {
    // A linear search using FontChoice equality: a font used again gets its earlier index, so the
    // table holds each distinct choice once.
    const auto it = std::find(doc_.fonts.begin(), doc_.fonts.end(), font_);
    if (it != doc_.fonts.end()) return static_cast<std::size_t>(it - doc_.fonts.begin());
    doc_.fonts.push_back(font_);
    return doc_.fonts.size() - 1;
}

void PagePrinter::text(std::string_view bytes) {
    if (in_document() && leaves_ink(bytes, font_)) {
        page().items.push_back(TextRun{x_, y_, left_, font_index(), std::string(bytes)});
    }
    // The position advances whether or not a run was recorded, so blanks and text outside a
    // document still move x. For example, 4 bytes in a cell 20 units wide move x by 80.
    x_ += char_width() * static_cast<double>(bytes.size());
}

void PagePrinter::line(double x1, double y1, double x2, double y2) {
    if (in_document()) page().items.push_back(PenLine{x1, y1, x2, y2, left_, pen_});
}

bool PagePrinter::draw_bitmap(const std::string& path, double left, double top, double right,
                              double bottom) {
    std::optional<Bitmap> bitmap = read_bitmap(path);
    if (!bitmap) return false;
    if (in_document()) {
        page().items.push_back(
            Picture{left, top, right, bottom, std::make_shared<const Bitmap>(std::move(*bitmap))});
    }
    return true;
}

fs::Status PagePrinter::end_doc() {
    if (!in_document()) {
        return fs::make_error(fs::ErrorKind::io_error, "end", doc_.title, "no document started");
    }
    // Only a trailing empty page after the first is dropped, so a document with a single blank
    // page still prints it.
    if (doc_.pages.size() > 1 && doc_.pages.back().items.empty()) doc_.pages.pop_back();
    PdfSpool spool = std::move(*spool_);
    // The spool leaves the printer before the PDF is written. After end_doc, in_document() is
    // false even when writing or delivery failed, and a second end_doc returns the "no document
    // started" error.
    spool_.reset();
    if (fs::Status written = write_pdf(doc_, narrowing(doc_), spool.path()); !written) {
        return written;
    }
    return spool.deliver(target_, doc_.title, setup_.copies);
}

}  // namespace vq5::print
