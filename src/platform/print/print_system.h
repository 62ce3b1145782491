// The printers of this computer as the program names them: printer names turned into where
// the bytes go, the default printer, the readiness test, and raw output to a printer.
//
// A printer name is looked up in this order:
//   1. An environment variable set for it wins: VQ5_LPT1 ... for the ports (printer_ports.h),
//      VQ5_PRINTER_<NAME> for any other name, upper case, every byte but A-Z and 0-9 as "_"
//      (VQ5_PRINTER_ELTRON). A value with a "/" is a path: an existing device or pipe is
//      written as it is, anything else is a file created or emptied for each print. A value
//      without one names a CUPS queue.
//   2. A port (LPT1, PRN, COM2 ...) is its device (printer_ports.h).
//   3. A shared printer path (\\SERVER\PRINTER) is the CUPS queue of the printer's name.
//   4. A plain name that CUPS knows is that queue.
//   5. Only where the program opens a printer device, as DOS did: any other name is a file of
//      that name, a DOS name relative to the data directory.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/fs/fs_result.h"
#include "platform/fs/path_resolver.h"
#include "platform/print/print_environment.h"
#include "platform/print/print_queues.h"
#include "platform/print/printer_target.h"
#include "platform/print/raw_printer.h"

namespace vq5::print {

class PrintSystem {
  public:
    PrintSystem(Environment environment, std::unique_ptr<PrintQueues> queues);
    // The process environment and CUPS.
    static PrintSystem standard();

    // A name opened as a printer device (a port, a shared printer, a device, a file): every
    // rule above. Fails for an empty name and for a shared printer that CUPS does not know.
    fs::Result<PrinterTarget> device(std::string_view name, const fs::PathResolver& paths);
    // A printer known by its name (a Windows printer on the stations): rules 1 to 4; a name
    // that none of them knows fails as not_found.
    fs::Result<PrinterTarget> printer(std::string_view name);

    // The name of the default printer, or "" when this computer has none.
    std::string default_printer();

    // A device answers whether it can be opened and, where it reports its state (parallel
    // and USB printers), whether it is selected, without paper fault and not in error; a file
    // whether it can be written; a queue whether it exists, is not stopped and accepts jobs.
    bool ready(const PrinterTarget& target);

    // Opens the target for one print. Errors carry the system's error number.
    fs::Result<RawPrinter> open(const PrinterTarget& target, std::string_view title);

    // The bytes of the file at `path` (a POSIX path, opened shared for reading) sent unchanged.
    fs::Status send_file(const PrinterTarget& target, const std::string& path,
                         std::string_view title);

  private:
    std::optional<PrinterTarget> from_environment(std::string_view name);
    std::optional<PrinterTarget> named(std::string_view name);

    Environment environment_;
    std::unique_ptr<PrintQueues> queues_;
};

// The variable of rule 1 for a name that is no port: "ELTRON" -> "VQ5_PRINTER_ELTRON".
std::string printer_variable(std::string_view name);

}  // namespace vq5::print
