// The printer this computer prints on, as vat.ini names it (PrinterName and PrinterType of
// the computer's own section, else of System), read afresh for every print, and whether that
// printer is ready.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/print/print_system.h"
#include "platform/session/session.h"

namespace vq5::output {

struct PrintDestination {
    // The printer: LPT1 when vat.ini names none, the default printer for a name that begins
    // with DEFAULT (upper case only: "default" is the name of a printer). Empty when the
    // default printer was asked for and this computer has none.
    std::string name;
    // The name as vat.ini gives it, trimmed, for messages.
    std::string configured;
    // PrinterType is exactly WIN32: the file is rendered on the page printer of that name.
    bool win32 = false;
};

PrintDestination print_destination(Session& s, print::PrintSystem& system);

// Where the raw bytes go: the page printer by its name for WIN32, else the printer device.
fs::Result<print::PrinterTarget> destination_target(Session& s, print::PrintSystem& system,
                                                    const PrintDestination& destination);

// The raw printer of the destination opened for one print (the job titled for the queue). When
// it cannot be opened, the open error names the printer and the user may try again; nullopt
// once the user gave up.
std::optional<print::RawPrinter> open_destination(Session& s, print::PrintSystem& system,
                                                  const PrintDestination& destination,
                                                  std::string_view title);

// The readiness test of the printer prompt: the port chosen in the prompt when one was opened,
// otherwise the configured printer.
bool printer_ready(Session& s, print::PrintSystem& system, const std::optional<std::string>& port);

}  // namespace vq5::output
