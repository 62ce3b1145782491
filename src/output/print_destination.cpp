/*
 * Reads PRINTERNAME and PRINTERTYPE through GETCFGVALUE into a PrintDestination and turns it into
 * a print target: the named page printer for WIN32, else a device resolved with the session paths.
 * open_destination opens that target through open_with_retry, so each failure asks the user
 * whether to try again. printer_ready looks the target up in the same way but only tests whether
 * it is ready, without opening it.
 */
#include "output/print_destination.h"

#include "output/print_open_error.h"
#include "platform/runtime/text.h"
#include "ui/config_lookup.h"

namespace vq5::output {

namespace {

constexpr std::string_view kDefaultPort = "LPT1";
constexpr std::string_view kDefaultPrinter = "DEFAULT";
constexpr std::string_view kPagePrinterType = "WIN32";

std::string text_setting(Session& s, std::string_view logical) {
    const Value v = ui::GETCFGVALUE(s, logical);
    // A setting that is missing or not text counts as empty, so the printer falls back to LPT1 and
    // the type is not WIN32.
    return v.is_text() ? v.as_text() : std::string();
}

}  // namespace

PrintDestination print_destination(Session& s, print::PrintSystem& system) {
    PrintDestination d;
    d.configured = trim(text_setting(s, "PRINTERNAME"));
    // This is an exact comparison, case-sensitive and untrimmed.
    d.win32 = text_setting(s, "PRINTERTYPE") == kPagePrinterType;
    if (d.configured.empty()) {
        d.configured = kDefaultPort;
        d.name = d.configured;
    } else if (begins_with(d.configured, kDefaultPrinter)) {
        d.name = system.default_printer();
    } else {
        d.name = d.configured;
    }
    return d;
}

fs::Result<print::PrinterTarget> destination_target(Session& s, print::PrintSystem& system,
                                                    const PrintDestination& destination) {
    if (destination.win32) return system.printer(destination.name);
    return system.device(destination.name, s.paths());
}

std::optional<print::RawPrinter> open_destination(Session& s, print::PrintSystem& system,
                                                  const PrintDestination& destination,
                                                  std::string_view title) {
    // With no default printer the name is empty: the message names what vat.ini asked for.
    const std::string& shown = destination.name.empty() ? destination.configured : destination.name;
    std::optional<print::RawPrinter> printer;
    // Each try looks the target up again before opening it. printer is set only by an attempt that
    // succeeds.
    const bool opened = open_with_retry(s, shown, [&]() -> fs::Status {
        fs::Result<print::PrinterTarget> target = destination_target(s, system, destination);
        if (!target) return target.error();
        fs::Result<print::RawPrinter> p = system.open(target.value(), title);
        if (!p) return p.error();
        printer = std::move(p.value());
        return {};
    });
    if (!opened) return std::nullopt;
    return printer;
}

bool printer_ready(Session& s, print::PrintSystem& system, const std::optional<std::string>& port) {
    // A port chosen in the prompt is always tested as a device, even when PRINTERTYPE is WIN32.
    fs::Result<print::PrinterTarget> target =
        port ? system.device(*port, s.paths())
             : destination_target(s, system, print_destination(s, system));
    return target.ok() && system.ready(target.value());
}

}  // namespace vq5::output
