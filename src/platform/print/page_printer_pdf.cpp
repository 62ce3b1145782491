/*
 * Draws a PageDocument into a PDF file with cairo. write_pdf gives each page its own sheet size,
 * scales device units to PDF points, moves the origin past the unprintable border and hands every
 * item to a PdfPainter. The painter narrows text and pen lines by one factor towards their anchors
 * and places each character in its own cell. It takes its faces from a Faces cache that asks
 * fontconfig once per weight and slant.
 */
#include "platform/print/page_printer_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <map>
#include <utility>

#include "platform/print/page_printer_face.h"
#include "platform/print/page_printer_fit.h"
#include "platform/runtime/cp852.h"

namespace vq5::print {

namespace {

// Where the baseline sits in a cell of one em: the ascent of the stations' Courier New, so a
// line's descenders stay above the next line at the usual 12 points and 6 lines per inch.
constexpr double kBaseline = 0.83;
// Underline below the baseline and its thickness, in ems.
constexpr double kUnderlineDrop = 0.12;
constexpr double kUnderlineThickness = 0.05;
// The slant of an italic drawn from an upright face.
constexpr double kSyntheticSlant = 0.2;

// 72 / 600 = 0.12 points per device unit: an A4 short side of 4960 units becomes 595.2 points.
constexpr double kPdfPerDevice = kPointsPerInch / kDeviceDpi;

fs::Error cairo_error(std::string_view what, const std::string& path, cairo_status_t status) {
    return fs::make_error(fs::ErrorKind::io_error, what, path, cairo_status_to_string(status));
}

// The faces of the document by weight and slant, looked up once.
class Faces {
  public:
    struct Entry {
        FixedFace face;
        CairoFace cairo;
    };

    // nullptr when the computer has no face for it.
    const Entry* get(int weight, bool italic) {
        const auto key = std::make_pair(weight, italic);
        auto it = found_.find(key);
        // A failed lookup is stored too, as an entry without a cairo face. A missing face is then
        // searched for only once, and every run needing it is skipped.
        if (it == found_.end()) {
            Entry e;
            if (fs::Result<FixedFace> f = find_fixed_face(weight, italic)) {
                e.face = f.value();
                e.cairo = open_cairo_face(e.face);
            }
            it = found_.emplace(key, std::move(e)).first;
        }
        return it->second.cairo ? &it->second : nullptr;
    }

  private:
    std::map<std::pair<int, bool>, Entry> found_;
};

// The run's bytes as UTF-8, control bytes as blanks, one character per cell.
std::string cell_text(const std::string& bytes) {
    std::string utf8;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes become blanks so that every byte still yields one character and so one
        // cell; bytes above 0x7F are read as code page 852.
        const char32_t cp = byte < 0x20 || byte == 0x7F ? U' ' : cp852_to_unicode(byte);
        append_utf8(utf8, cp);
    }
    return utf8;
}

class PdfPainter {
  public:
    PdfPainter(cairo_t* cr, const PageDocument& doc, double factor)
        : cr_(cr), doc_(doc), factor_(factor) {
        options_ = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options_, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options_, CAIRO_HINT_STYLE_NONE);
    }
    ~PdfPainter() { cairo_font_options_destroy(options_); }
    PdfPainter(const PdfPainter&) = delete;
    PdfPainter& operator=(const PdfPainter&) = delete;

    void operator()(const TextRun& run) {
        const FontChoice& font = doc_.fonts.at(run.font);
        const Faces::Entry* face = faces_.get(font_weight(font), font.italic);
        if (face == nullptr) return;
        const double em = font_em(font);
        const double cell = font_char_width(font, doc_.advance_em) * factor_;
        const double x0 = narrowed_x(run.x, run.anchor, factor_);
        // At 12 points the em is 100 units and the baseline sits 83 below the top of the cell.
        const double baseline = run.y + kBaseline * em;

        cairo_matrix_t matrix;
        // The horizontal scale makes the face's advance exactly one narrowed cell while the height
        // stays one em: a 60-unit cell, factor 0.8 and advance 0.6 give 48 / 0.6 = 80 across. The
        // negative shear leans the upper parts of glyphs right for a synthetic italic.
        cairo_matrix_init(&matrix, cell / doc_.advance_em, 0,
                          face->face.slant ? -kSyntheticSlant * em : 0, em, 0, 0);
        cairo_set_font_face(cr_, face->cairo.get());
        cairo_set_font_matrix(cr_, &matrix);
        cairo_set_font_options(cr_, options_);
        cairo_set_source_rgb(cr_, 0, 0, 0);

        const std::string utf8 = cell_text(run.bytes);
        cairo_glyph_t* glyphs = nullptr;
        int glyph_count = 0;
        cairo_text_cluster_t* clusters = nullptr;
        int cluster_count = 0;
        cairo_text_cluster_flags_t flags{};
        if (cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr_), x0, baseline, utf8.data(),
                                             static_cast<int>(utf8.size()), &glyphs, &glyph_count,
                                             &clusters, &cluster_count,
                                             &flags) == CAIRO_STATUS_SUCCESS) {
            // Each character in its own cell, whatever advance the face gives its glyph.
            int g = 0;
            // One cluster per byte, so cluster c starts at x0 + c * cell: with x0 100 and cell 48
            // the third character is drawn at 196.
            for (int c = 0; c < cluster_count; ++c) {
                for (int k = 0; k < clusters[c].num_glyphs && g < glyph_count; ++k, ++g) {
                    glyphs[g].x = x0 + cell * c;
                    glyphs[g].y = baseline;
                }
            }
            cairo_show_text_glyphs(cr_, utf8.data(), static_cast<int>(utf8.size()), glyphs,
                                   glyph_count, clusters, cluster_count, flags);
        }
        cairo_glyph_free(glyphs);
        cairo_text_cluster_free(clusters);

        if (font.underline) {
            // The underline spans every cell of the run, 0.12 em below the baseline and 0.05 em
            // thick: 12 and 5 units at 12 points.
            cairo_rectangle(cr_, x0, baseline + kUnderlineDrop * em,
                            cell * static_cast<double>(run.bytes.size()), kUnderlineThickness * em);
            cairo_fill(cr_);
        }
    }

    void operator()(const PenLine& line) {
        cairo_set_source_rgb(cr_, ((line.pen.rgb >> 16) & 0xFF) / 255.0,
                             ((line.pen.rgb >> 8) & 0xFF) / 255.0, (line.pen.rgb & 0xFF) / 255.0);
        // A pen of zero or negative width draws a 1-unit line instead; only the x ends are
        // narrowed, the y ends stay as placed.
        cairo_set_line_width(cr_, line.pen.width > 0 ? line.pen.width : 1.0);
        cairo_move_to(cr_, narrowed_x(line.x1, line.anchor, factor_), line.y1);
        cairo_line_to(cr_, narrowed_x(line.x2, line.anchor, factor_), line.y2);
        cairo_stroke(cr_);
    }

    void operator()(const Picture& picture) {
        const Bitmap& b = *picture.bitmap;
        const double w = picture.right - picture.left;
        const double h = picture.bottom - picture.top;
        // Empty or inverted rectangles and empty bitmaps draw nothing.
        if (!(w > 0) || !(h > 0) || b.width <= 0 || b.height <= 0) return;
        // cairo reads the pixels in place; the bitmap outlives the page.
        auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(b.pixels.data()));
        // RGB24 takes 32-bit pixels with the top byte unused, which is how Bitmap stores
        // 0x00RRGGBB, so no conversion is needed.
        cairo_surface_t* image = cairo_image_surface_create_for_data(
            data, CAIRO_FORMAT_RGB24, b.width, b.height, b.width * 4);
        cairo_save(cr_);
        cairo_translate(cr_, picture.left, picture.top);
        // Stretches the bitmap's pixel grid onto the w by h rectangle.
        cairo_scale(cr_, w / b.width, h / b.height);
        cairo_set_source_surface(cr_, image, 0, 0);
        cairo_rectangle(cr_, 0, 0, b.width, b.height);
        cairo_fill(cr_);
        cairo_restore(cr_);
        cairo_surface_destroy(image);
    }

  private:
    cairo_t* cr_;
    const PageDocument& doc_;
    double factor_;
    cairo_font_options_t* options_;
    Faces faces_;
};

}  // namespace

fs::Status write_pdf(const PageDocument& doc, double factor, const std::string& path) {
    const AreaSize first =
        sheet_size(doc.pages.empty() ? Orientation::portrait : doc.pages.front().orientation);
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), first.width * kPdfPerDevice,
                                                        first.height * kPdfPerDevice);
    if (const cairo_status_t s = cairo_surface_status(surface); s != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return cairo_error("create", path, s);
    }
    if (!doc.title.empty()) {
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, doc.title.c_str());
    }
    cairo_t* cr = cairo_create(surface);
    {
        // The painter lives in its own block, so its font options and cached faces are released
        // before the context is destroyed.
        PdfPainter paint(cr, doc, factor);
        for (const Page& page : doc.pages) {
            const AreaSize sheet = sheet_size(page.orientation);
            // The size is set before anything is drawn on the page, so each page can have its own
            // orientation.
            cairo_pdf_surface_set_size(surface, sheet.width * kPdfPerDevice,
                                       sheet.height * kPdfPerDevice);
            // Saved and restored around each page so that the scale and border offset do not pile
            // up from one page to the next.
            cairo_save(cr);
            cairo_scale(cr, kPdfPerDevice, kPdfPerDevice);
            cairo_translate(cr, kUnprintableBorder, kUnprintableBorder);
            for (const PageItem& item : page.items) std::visit(paint, item);
            cairo_restore(cr);
            cairo_show_page(cr);
        }
    }
    // Drawing errors are kept on the context, while write errors show on the surface only once
    // finishing has flushed the file. Both are read, and a drawing error is reported first.
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t written = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (drawn != CAIRO_STATUS_SUCCESS) return cairo_error("draw", path, drawn);
    if (written != CAIRO_STATUS_SUCCESS) return cairo_error("write", path, written);
    return {};
}

}  // namespace vq5::print
