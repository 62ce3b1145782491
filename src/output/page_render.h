// Playing a report file written for line printers on a page printer, one block of the file
// at a time: CR ends a line, a form feed ends a page, PCL sequences change the font, overstrike
// triples become Polish letters and the image command places a bitmap. Lines before the first
// line of a range are passed over, and the file is done after the last.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "output/page_render_escape.h"
#include "platform/print/page_printer.h"

namespace vq5::output {

// The file is read in blocks of this size.
inline constexpr std::size_t kPageBlock = 20000;
// In a block of this size or more, the last bytes are left for the next block, so that an
// escape sequence of up to 10 bytes after its ESC is never cut.
inline constexpr std::size_t kPageFullBlock = 19990;
inline constexpr std::size_t kPageOverlap = 11;
// A to line that stands for no limit.
inline constexpr long kPageNoLastLine = 999999;

struct PageBlockResult {
    std::size_t used = 0;  // the next block starts this many bytes after this one's start
    bool done = false;     // the last line of the range has been printed
};

class PageRenderer {
  public:
    // The bitmap file of an image command (a DOS name) as a POSIX path; nullopt when it names
    // nothing.
    using ResolveName = std::function<std::optional<std::string>(std::string_view)>;

    // Prints lines from `from` (0 or 1: the first) to `to`, both included.
    PageRenderer(print::PagePrinter& printer, ResolveName resolve, long from, long to);

    // Renders one block; a block shorter than kPageFullBlock is the file's last.
    PageBlockResult render_block(std::string_view block);

    long line() const { return line_; }

  private:
    // Weight, italic and underline as the report's sequences last set them: a page break
    // restores these, with the size and pitch the printer has.
    struct FontState {
        int weight = print::kNormalWeight;
        bool italic = false;
        bool underline = false;
    };

    void print_text(std::string_view bytes);
    void page_break();
    void apply(const PageEscape& escape);
    void draw_image(std::string_view command_bytes);

    print::PagePrinter& printer_;
    ResolveName resolve_;
    long from_;
    long to_;
    long line_ = 1;
    FontState set_;
};

// The bytes of the file from an offset, at most kPageBlock of them (fewer only at its end);
// nullopt when the file cannot be read.
using PageReadBlock = std::function<std::optional<std::string>(std::size_t at)>;

// Renders a whole file block by block: each block starts where the one before stopped
// examining. False when a block could not be read (what came before it has been rendered).
bool render_blocks(PageRenderer& renderer, const PageReadBlock& read_block);

}  // namespace vq5::output
