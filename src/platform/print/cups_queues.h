// The print spooler of this computer through libcups. The server is the one libcups finds:
// CUPS_SERVER, then the client configuration, then the local scheduler; the default printer
// is LPDEST or PRINTER when set, then the user's lpoptions, then the server's default.
#pragma once

#include <memory>
#include <string_view>

#include "platform/fs/fs_result.h"
#include "platform/print/print_queues.h"

namespace vq5::print {

std::unique_ptr<PrintQueues> cups_queues();

// The error of a call to the server that failed: what was done, the queue, and the reason
// libcups gives.
fs::Error cups_error(std::string_view what, std::string_view queue);

}  // namespace vq5::print
