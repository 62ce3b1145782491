// What a page printer has been given to print, page by page, kept until the document ends:
// the width of the whole report decides how narrow its characters are drawn
// (page_printer_fit.h), and that is known only after the last line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/print/page_printer_bitmap.h"
#include "platform/print/page_printer_font.h"
#include "platform/print/page_printer_metrics.h"

namespace vq5::print {

// Device units for the width (1 is the thinnest line the printer draws), 0x00RRGGBB colour.
struct Pen {
    double width = 1;
    std::uint32_t rgb = 0;

    friend bool operator==(const Pen&, const Pen&) = default;
};

// Code page 852 bytes, one character cell each, the top of the cells at y. Narrowing keeps
// anchor (the left margin when the text was placed) where it is and draws everything right of
// it closer.
struct TextRun {
    double x = 0;
    double y = 0;
    double anchor = 0;
    std::size_t font = 0;  // into PageDocument::fonts
    std::string bytes;
};

struct PenLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double anchor = 0;
    Pen pen;
};

// A bitmap stretched into a rectangle, placed as given: pictures are not narrowed.
struct Picture {
    double left = 0, top = 0, right = 0, bottom = 0;
    std::shared_ptr<const Bitmap> bitmap;
};

using PageItem = std::variant<TextRun, PenLine, Picture>;

struct Page {
    Orientation orientation = Orientation::portrait;
    std::vector<PageItem> items;
};

struct PageDocument {
    std::string title;
    // Each font used, once.
    std::vector<FontChoice> fonts;
    // The face's advance as a fraction of its em, for fonts without a pitch of their own.
    double advance_em = 0.6;
    std::vector<Page> pages;
};

}  // namespace vq5::print
