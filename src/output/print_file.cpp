/*
 * Routes a report to its printer. FILETOPRINTER first checks the last key, may ask for a margin
 * and turns the range values into line numbers. Label files then go to ELTRON. WIN32 destinations
 * go by name to W32TYPEFILE with the file, printer, margin and range. Every other file goes
 * through print_raw, which opens the destination with retries, runs PRNTYPEFILE in its own
 * procedure frame and reports a refused print. A fresh PrintSystem is taken for each print.
 */
#include "output/print_file.h"

#include <cstdlib>

#include "output/print_destination.h"
#include "output/print_margin.h"
#include "output/print_raw.h"
#include "platform/console/key_codes.h"
#include "platform/fs/file_ops.h"
#include "platform/print/print_system.h"
#include "platform/runtime/text.h"
#include "platform/runtime/val.h"
#include "ui/message_window.h"

namespace vq5::output {

namespace {

// The page printer's renderer, built in the page-printing part of this layer.
constexpr std::string_view kPagePrinterProcedure = "W32TYPEFILE";

// The installations whose printers need a left margin asked for each F5 print.
bool asks_margin(Session& s) {
    // Both conditions must hold: F5 was the last key, and one of the two executables exists.
    return s.console().last_key() == key::kF5 &&
           (fs::file_exists(s.paths(), "KWENDA.EXE") || fs::file_exists(s.paths(), "OSKIVO.EXE"));
}

bool print_label_file(Session& s, print::PrintSystem& system, std::string_view file) {
    fs::Result<print::PrinterTarget> target = system.printer(kLabelPrinter);
    fs::Result<std::string> path = s.paths().resolve(file);
    // A missing label printer, an unresolved path and a refused send all give the same message and
    // false.
    if (target && path && system.send_file(target.value(), path.value(), file).ok()) return true;
    ui::OKNO_(s.console(), "Brak wydruku na drukarce " + std::string(kLabelPrinter));
    return false;
}

void print_raw(Session& s, print::PrintSystem& system, const PrintDestination& destination,
               std::string_view file, int margin, long from, long to) {
    std::optional<print::RawPrinter> printer = open_destination(s, system, destination, file);
    if (!printer) return;
    RawPrint sent = RawPrint::failed;
    {
        // The frame covers only the call, so it ends before the close and the message below.
        Procedures::Frame frame(s.procedures(), "PRNTYPEFILE");
        sent = PRNTYPEFILE(s, *printer, file, margin, from, to);
    }
    // A report that was not opened has been reported, and its job is dropped unprinted.
    if (sent == RawPrint::not_opened) return;
    // When sending failed, close is not attempted; a close that fails after a good send gives the
    // same message.
    if (sent == RawPrint::failed || !printer->close().ok()) {
        ui::OKNO_(s.console(), "Drukarka nie przyjela wydruku", Value::number(0));
    }
}

}  // namespace

bool is_label_file(std::string_view file) {
    // ELTRON is matched only in these two spellings, while ZEBRA is matched in any letter case
    // because the name is upper-cased first.
    return contains(file, "ELTRON") || contains(file, "eltron") ||
           contains(upper_az(file), "ZEBRA");
}

std::optional<long> line_number_of(const Value& v) {
    double n = 0;
    if (v.is_number()) {
        n = v.as_number();
    } else if (v.is_text() && !trim(v.as_text()).empty()) {
        n = VAL(v.as_text()).as_number();
    } else {
        return std::nullopt;
    }
    // Far past any report either way; also keeps the conversion defined.
    if (!(n > -kNoLastLine * 10.0)) return -kNoLastLine * 10;
    if (n > kNoLastLine * 10.0) return kNoLastLine * 10;
    return static_cast<long>(n);
}

bool FILETOPRINTER(Session& s, std::string_view file, const Value& from_text,
                   const Value& to_text) {
    // Esc returns before anything is asked or opened.
    if (s.console().last_key() == key::kEsc) return false;
    int margin = 0;
    if (asks_margin(s)) {
        Procedures::Frame frame(s.procedures(), "MARGINES");
        // The margin is the number of blanks returned, which is 0 after Esc.
        margin = static_cast<int>(MARGINES(s).size());
    }
    const long from = line_number_of(from_text).value_or(0);
    const long to = line_number_of(to_text).value_or(kNoLastLine);
    // For example, from 40 and to 40 print nothing and answer false, while 0 and 999999 print the
    // whole file.
    if (from >= to) return false;

    print::PrintSystem system = print::PrintSystem::standard();
    if (is_label_file(file)) return print_label_file(s, system, file);

    const PrintDestination destination = print_destination(s, system);
    if (destination.win32) {
        Args args{Value::text(std::string(file)), Value::text(destination.name),
                  Value::number(margin), Value::number(static_cast<double>(from)),
                  Value::number(static_cast<double>(to))};
        // the page printer says itself what went wrong
        (void)s.call(kPagePrinterProcedure, args);
        return true;
    }
    print_raw(s, system, destination, file, margin, from, to);
    return true;
}

}  // namespace vq5::output
