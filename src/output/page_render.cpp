#include "output/page_render.h"

#include "output/page_render_overstrike.h"
#include "output/pdf_printer_codes.h"

namespace vq5::output {

namespace {

// A form feed starts a page only when more than this many bytes of its block follow it, so
// the form feed that ends a report (with its line end) makes no empty last page.
constexpr std::size_t kFormFeedTail = 7;
constexpr char kLf = '\n';
// A range print sets the listing font first: the set-up sequences at the head of the file are
// passed over with the lines before the range.
constexpr double kRangePitch = 20;
// PCL weights count in steps of this many Windows weight units.
constexpr int kWeightStep = 200;

bool keeps_meaning(char c) {
    return c == kCr || c == kLf || c == kFormFeed || c == kEsc;
}

}  // namespace

PageRenderer::PageRenderer(print::PagePrinter& printer, ResolveName resolve, long from, long to)
    : printer_(printer), resolve_(std::move(resolve)), from_(from), to_(to) {}

void PageRenderer::print_text(std::string_view bytes) {
    if (bytes.empty()) return;
    std::string shown(bytes);
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    printer_.text(shown);
}

void PageRenderer::page_break() {
    print::FontChoice font = printer_.font();
    font.weight = set_.weight;
    font.italic = set_.italic;
    font.underline = set_.underline;
    printer_.new_page();
    printer_.set_font(font);
}

void PageRenderer::apply(const PageEscape& escape) {
    print::FontChoice font = printer_.font();
    switch (*escape.command) {
        case PageCommand::orientation:
            printer_.set_orientation(escape.value == 1 ? print::Orientation::landscape
                                                       : print::Orientation::portrait);
            return;
        case PageCommand::accepted:
            return;
        case PageCommand::underline_off:
            font.underline = set_.underline = false;
            break;
        case PageCommand::underline:
            font.underline = set_.underline = escape.value == 1;
            break;
        case PageCommand::pitch:
            font.cpi = static_cast<double>(escape.value);
            break;
        case PageCommand::point_size:
            font.points = static_cast<double>(escape.value);
            break;
        case PageCommand::style:
            font.italic = set_.italic = escape.value == 1;
            break;
        case PageCommand::weight:
            font.weight = set_.weight = static_cast<int>(escape.value) * kWeightStep;
            break;
    }
    printer_.set_font(font);
}

void PageRenderer::draw_image(std::string_view command_bytes) {
    const std::optional<PagePicture> picture = image_picture(decode_image(command_bytes));
    if (!picture) return;
    const std::optional<std::string> path = resolve_(picture->file);
    if (!path) return;
    // A file that is missing or no bitmap is left out; the report prints on.
    (void)printer_.draw_bitmap(
        *path, static_cast<double>(picture->left), static_cast<double>(picture->top),
        static_cast<double>(picture->right), static_cast<double>(picture->bottom));
}

PageBlockResult PageRenderer::render_block(std::string_view block) {
    const std::size_t n = block.size();
    const bool last = n < kPageFullBlock;
    const std::size_t limit = last ? n : n - kPageOverlap;

    if (from_ > 0) {
        printer_.set_orientation(print::Orientation::portrait);
        print::FontChoice font = printer_.font();
        font.cpi = kRangePitch;
        font.weight = print::kNormalWeight;
        printer_.set_font(font);
    }

    std::size_t i = 0;
    while (line_ < from_ && i < limit) {
        if (block[i] == kCr) {
            ++line_;
            ++i;  // the byte after the CR goes with it
        }
        ++i;
    }
    std::size_t pending = i;
    const auto flush = [&](std::size_t end) {
        if (end > pending) print_text(block.substr(pending, end - pending));
    };

    while (i < limit) {
        const char c = block[i];
        if (c == kCr) {
            flush(i);
            if (++line_ > to_) return {i + 1, true};
            if (printer_.bottom_margin() - (printer_.y() + printer_.line_height()) <
                printer_.line_height()) {
                page_break();
            } else {
                printer_.new_line();
            }
            ++i;
            if (i < n && block[i] == kLf) ++i;
            pending = i;
        } else if (c == kFormFeed) {
            flush(i);
            if (n - i - 1 > kFormFeedTail) page_break();
            // The byte after the form feed is printed, not examined: a line end there starts
            // no line.
            pending = i + 1;
            i += 2;
        } else if (c == kEsc && is_image_command(block.substr(i))) {
            flush(i);
            const PageImage image = decode_image(block.substr(i));
            if (!image.complete && !last && i > 0) {
                // Cut by the block's end: the next block starts with it.
                pending = i;
                break;
            }
            draw_image(block.substr(i, image.length));
            i += image.length;
            pending = i;
        } else if (c == kEsc) {
            flush(i);
            const PageEscape escape = decode_escape(block.substr(i));
            if (escape.command) apply(escape);
            i += escape.length;
            pending = i;
        } else if (c == kBackspace) {
            // The letter before the backspace is the last byte of the pending text.
            const bool has_letter = i > pending;
            const char letter = has_letter ? block[i - 1] : ' ';
            flush(has_letter ? i - 1 : i);
            if (i + 1 < n && !keeps_meaning(block[i + 1])) {
                print_text(has_letter ? overstrike(letter, block[i + 1])
                                      : std::string(1, block[i + 1]));
                i += 2;
            } else {
                // No mark follows: the letter stands alone and the backspace goes.
                if (has_letter) print_text(std::string(1, letter));
                i += 1;
            }
            pending = i;
        } else {
            ++i;
        }
    }
    const std::size_t used = i < n ? i : n;
    if (line_ >= from_ && used > pending) print_text(block.substr(pending, used - pending));
    return {used, false};
}

bool render_blocks(PageRenderer& renderer, const PageReadBlock& read_block) {
    for (std::size_t at = 0;;) {
        const std::optional<std::string> block = read_block(at);
        if (!block) return false;
        const PageBlockResult result = renderer.render_block(*block);
        if (result.done || block->size() < kPageFullBlock) return true;
        // Every full block moves the file on, even one that held nothing but a cut command.
        at += result.used > 0 ? result.used : block->size() - kPageOverlap;
    }
}

}  // namespace vq5::output
