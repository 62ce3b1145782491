/*
 * Writes a whole PDF file into one string in a single pass. PdfOut appends bytes and records the
 * offset where each object begins. The write_ helpers append the info, page, font, logo and tree
 * objects, and write_pdf_document calls them in order and then builds the cross-reference table
 * from the recorded offsets. Those offsets are byte positions in that one string, so every object
 * must go through the same PdfOut before the table is written. PdfObjectNumbers, sized from the
 * page count, supplies the page, contents and viewer-preferences numbers.
 */
#include "output/pdf_document.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>

#include "output/pdf_page_layout.h"
#include "platform/runtime/text.h"

namespace vq5::output {

namespace {

constexpr int kInfo = 1;
constexpr int kCatalog = 2;
constexpr int kPageTree = 3;
constexpr int kOrphan = 5;  // nothing refers to it; the stations' PDFs have always held it
constexpr int kLogo = 6;
constexpr int kLargeFont = 7;
constexpr int kFontDescriptor = 8;
constexpr int kSmallFont = 9;
// The font's code range is 224 codes, and every code gets the same width.
constexpr int kFirstCode = 32;
constexpr int kLastCode = 255;
// At 16 widths a line, the 224 widths take 14 lines.
constexpr int kWidthsPerLine = 16;

// The file being written, with the offset of every object begun.
class PdfOut {
  public:
    void line(std::string_view text) {
        bytes_ += text;
        bytes_ += '\n';
    }
    void raw(std::string_view bytes) { bytes_ += bytes; }
    // The offset is recorded before the header is written; beginning the same number twice keeps
    // only the later offset.
    void begin(int object) {
        offsets_[object] = bytes_.size();
        line(std::to_string(object) + " 0 obj");
    }
    void lines(std::initializer_list<std::string_view> texts) {
        for (std::string_view t : texts) line(t);
    }
    std::size_t size() const { return bytes_.size(); }
    const std::map<int, std::size_t>& offsets() const { return offsets_; }
    // Moves the bytes out, so nothing may be written after this.
    std::string take() { return std::move(bytes_); }

  private:
    std::string bytes_;
    std::map<int, std::size_t> offsets_;
};

// Zero-padded to the width: digits(7, 2) gives "07" and digits(5, 4) gives "0005".
std::string digits(int value, int width) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

void write_info(PdfOut& out, const PdfTimestamp& t) {
    out.begin(kInfo);
    out.lines({"<<", "/Title (Faktura w formacie PDF)", "/Author (TRELBOK)", "/Creator (TRELBOK)",
               "/Producer (VAT TO PDF)"});
    // Fourteen digits, year first, then a fixed zone suffix; the fields are written as given, with
    // no range check.
    out.line("/CreationDate (D:" + digits(t.year, 4) + digits(t.month, 2) + digits(t.day, 2) +
             digits(t.hour, 2) + digits(t.minute, 2) + digits(t.second, 2) + "+01'00')");
    out.lines({">>", "endobj"});
}

void write_page(PdfOut& out, const PdfObjectNumbers& numbers, int p, std::string_view text,
                bool logo) {
    // The text objects start with LF, which ends the stream line; the length counts it, and
    // so leaves out the LF that ends the stream's last line.
    const std::string_view drawing = logo && p == 1 ? logo_drawing() : std::string_view();
    out.begin(numbers.contents(p));
    out.raw("<< /Length" + pad_left(std::to_string(text.size() + drawing.size()), 10) + ">>stream");
    out.raw(text);
    out.raw("\r\n");
    out.raw(drawing);
    out.lines({"endstream", "endobj"});

    out.begin(numbers.page(p));
    out.lines(
        {"<<", "/Type /Page", "/Parent 3 0 R", "/MediaBox [0 0 595 842]", "/Resources", "<<"});
    // Every page of a document with a logo names the image object, though only page 1 draws it.
    if (logo) out.lines({"/XObject", "<<", "/X2 6 0 R", ">>"});
    out.lines({"/ProcSet [/PDF/Text]", "/Font", "<<", "/F1 7 0 R", "/F2 9 0 R", ">>", ">>"});
    out.line("/Contents " + std::to_string(numbers.contents(p)) + " 0 R");
    out.lines({">>", "endobj"});
}

void write_font(PdfOut& out, int object, std::string_view name, int width) {
    out.begin(object);
    out.lines({"<<", "/Type /Font", "/Subtype /Type1"});
    out.line("/Name " + std::string(name));
    // Both fonts share the one descriptor, object 8, and differ only in name and width.
    out.lines({"/BaseFont /CourierNew", "/FirstChar 32", "/LastChar 255"});
    std::string widths = "/Widths [";
    const int count = kLastCode - kFirstCode + 1;
    // With count 224, i = 15 ends the first line with a newline, and i = 223 closes the array
    // instead of adding a separator.
    for (int i = 0; i < count; ++i) {
        widths += std::to_string(width);
        if (i + 1 == count) {
            widths += ']';
        } else if ((i + 1) % kWidthsPerLine == 0) {
            widths += '\n';
        } else {
            widths += ' ';
        }
    }
    out.line(widths);
    out.lines({"/Encoding /StandardEncoding", "/FontDescriptor 8 0 R", ">>", "endobj"});
}

void write_fixed_objects(PdfOut& out) {
    out.begin(kOrphan);
    out.lines({"106", "endobj"});
    // F1 and F2 are the names each page's resources use for objects 7 and 9.
    write_font(out, kLargeFont, "/F1", 775);
    write_font(out, kSmallFont, "/F2", 467);
    out.begin(kFontDescriptor);
    out.lines({"<<", "/Type /FontDescriptor", "/FontName /CourierNew", "/Flags 35",
               "/FontBBox [0 -211 603 789]", "/StemV 301", "/ItalicAngle 0", "/CapHeight 789",
               "/Ascent 789", "/Descent -211", ">>", "endobj"});
}

void write_logo(PdfOut& out, std::string_view logo) {
    out.begin(kLogo);
    out.lines({"<<", "/Type /XObject", "/Subtype /Image", "/ColorSpace /DeviceRGB"});
    out.line("/Length " + pad_left(std::to_string(logo.size()), 10));
    out.line("/Width " + std::to_string(kLogoWidth));
    out.line("/Height " + std::to_string(kLogoHeight));
    out.lines({"/BitsPerComponent 8", ">>", "stream"});
    out.raw(logo);
    out.raw("\n");
    out.lines({"endstream", "endobj"});
}

void write_tree(PdfOut& out, const PdfObjectNumbers& numbers, int pages) {
    // The count and the kids must match the page objects written earlier, listed in page order.
    out.begin(kPageTree);
    out.lines({"<<", "/Type /Pages"});
    out.line("/Count " + std::to_string(pages));
    std::string kids = "/Kids [";
    for (int p = 1; p <= pages; ++p) {
        if (p > 1) kids += ' ';
        kids += std::to_string(numbers.page(p)) + " 0 R";
    }
    out.line(kids + "]");
    out.lines({">>", "endobj"});

    out.begin(kCatalog);
    out.lines({"<<", "/Type /Catalog", "/Pages 3 0 R"});
    out.line("/ViewerPreferences " + std::to_string(numbers.viewer_preferences()) + " 0 R");
    out.lines({">>", "endobj"});
    out.begin(numbers.viewer_preferences());
    out.lines({"<<", "/Type /ViewerPreferences", ">>", "endobj"});
}

// One subsection of the cross-reference table; numbers never written are free entries.
void write_xref_section(PdfOut& out, int first, int count) {
    // An empty subsection is left out, so with no pages the page and contents sections write
    // nothing.
    if (count <= 0) return;
    out.line(std::to_string(first) + " " + std::to_string(count));
    for (int n = first; n < first + count; ++n) {
        const auto it = out.offsets().find(n);
        // Entry 0 is always free, as is any number never begun, such as 4, or 6 when there is no
        // logo.
        if (n == 0 || it == out.offsets().end()) {
            out.raw("0000000000 65535 f\r\n");
        } else {
            char entry[32];
            // Ten-digit offset, generation 0 and CR LF make each entry 20 bytes, the fixed width
            // the table's format requires.
            std::snprintf(entry, sizeof entry, "%010zu 00000 n\r\n", it->second);
            out.raw(entry);
        }
    }
}

}  // namespace

PdfObjectNumbers::PdfObjectNumbers(int pages) {
    // For example, 3 pages give a contents base of 400 and viewer preferences at 701, while 700
    // pages give 800 and 1501.
    contents_base_ = std::max(400, 100 + pages);
    viewer_preferences_ = std::max(701, contents_base_ + pages + 1);
}

std::string write_pdf_document(const std::vector<std::string>& page_texts, std::string_view logo,
                               const PdfTimestamp& created) {
    const int pages = static_cast<int>(page_texts.size());
    const PdfObjectNumbers numbers(pages);
    const bool with_logo = !logo.empty();

    PdfOut out;
    out.line("%PDF-1.4");
    // Bytes above 127 in a comment: file movers see a binary file.
    out.raw("%\xC0\xC8\xCC\xD2\r\n");
    write_info(out, created);
    for (int p = 1; p <= pages; ++p) {
        write_page(out, numbers, p, page_texts[static_cast<std::size_t>(p - 1)], with_logo);
    }
    write_fixed_objects(out);
    if (with_logo) write_logo(out, logo);
    write_tree(out, numbers, pages);

    // Taken before the keyword, because startxref must give the offset of the "xref" line itself.
    const std::size_t xref = out.size();
    out.line("xref");
    // Objects 0 to 9 hold the fixed objects; pages, contents and viewer preferences each follow in
    // a subsection of their own.
    write_xref_section(out, 0, 10);
    write_xref_section(out, numbers.page(1), pages);
    write_xref_section(out, numbers.contents(1), pages);
    write_xref_section(out, numbers.viewer_preferences(), 1);
    out.lines({"trailer", "<<"});
    // One past the viewer-preferences number, which the constructor keeps at least contents_base_
    // + pages + 1.
    out.line("/Size " + std::to_string(numbers.viewer_preferences() + 1));
    // The same fixed identifier pair is written into every document.
    out.lines({"/Info 1 0 R", "/Root 2 0 R",
               "/ID [<60D5E4C31CFA81ACB478908C755CBA6A><60D5E4C31CFA81ACB478908C755CBA6A>]", ">>",
               "startxref"});
    out.line(std::to_string(xref));
    out.line("%%EOF");
    return out.take();
}

}  // namespace vq5::output
