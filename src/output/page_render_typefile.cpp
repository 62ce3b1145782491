#include "output/page_render_typefile.h"

#include <unistd.h>

#include <cerrno>
#include <optional>

#include "output/page_render.h"
#include "output/print_open_error.h"
#include "platform/fs/fd_io.h"
#include "platform/fs/shared_file.h"
#include "platform/print/page_printer.h"
#include "platform/print/page_printer_output.h"
#include "platform/print/print_system.h"
#include "ui/message_window.h"

namespace vq5::output {

namespace {

// A top margin below this (device units) is inside the printer's own border, which the first
// line would touch: the margin grows by a character's height.
constexpr double kLowTopMargin = 100;
// Device units the left margin grows by for each margin character.
constexpr double kMarginUnit = 12;

// Waits for a key, as the stations' alerts do.
void alert(Session& s, std::string_view text) {
    ui::OKNO_(s.console(), text, Value::number(0));
}

// Up to one block at an offset; fewer bytes only at the end of the file. nullopt when the
// file cannot be read.
std::optional<std::string> read_block(int fd, off_t at) {
    fs::Result<std::string> block = fs::read_at(fd, "", at, kPageBlock);
    return block ? std::optional<std::string>(std::move(block.value())) : std::nullopt;
}

std::optional<print::PagePrinter> make_printer(Session& s, std::string_view name) {
    print::PrintSystem system = print::PrintSystem::standard();
    fs::Result<print::PrinterTarget> target = print::page_printer_target(system, name, s.paths());
    if (!target) return std::nullopt;
    fs::Result<print::PagePrinter> printer = print::PagePrinter::create(target.value());
    if (!printer) return std::nullopt;
    return std::move(printer.value());
}

}  // namespace

bool W32TYPEFILE(Session& s, std::string_view file, std::string_view printer_name, int margin,
                 long from, long to) {
    std::optional<fs::SharedFile> in = open_report_with_retry(s, file);
    if (!in) return false;

    std::optional<print::PagePrinter> printer = make_printer(s, printer_name);
    if (!printer) {
        alert(s, "Cannot Create Printer");
        return false;
    }
    if (printer->top_margin() < kLowTopMargin) {
        printer->set_top_margin(printer->top_margin() + printer->char_height());
    }
    if (!printer->start_doc(kPageDocumentName).ok()) {
        alert(s, "StartDoc() failed");
        return false;
    }
    printer->set_bottom_margin(printer->page_height() - 2 * printer->top_margin());
    printer->set_left_margin(printer->left_margin() + kMarginUnit * margin);
    // The first line starts at the margins as they are now.
    printer->move_to(printer->left_margin(), printer->top_margin());
    printer->set_pen(print::Pen{1, 0x000000});

    PageRenderer renderer(
        *printer,
        [&s](std::string_view name) -> std::optional<std::string> {
            fs::Result<std::string> path = s.paths().resolve(name);
            return path ? std::optional<std::string>(path.value()) : std::nullopt;
        },
        from, to);
    const bool read = render_blocks(
        renderer, [&](std::size_t at) { return read_block(in->fd(), static_cast<off_t>(at)); });
    // What was rendered before a read failure still goes to the printer.
    if (!printer->end_doc().ok() || !read) {
        alert(s, "Drukarka nie przyjela wydruku");
        return false;
    }
    return true;
}

}  // namespace vq5::output
