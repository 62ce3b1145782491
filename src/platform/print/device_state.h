// Whether a printer device or an output file can take a print now: the readiness test the
// printer prompt asks before a print starts.
#pragma once

#include <optional>
#include <string>

namespace vq5::print {

// The status lines a parallel or USB printer reports (the LPGETSTATUS byte): selected (on
// line), no paper fault, no error. Busy is still ready: the printer takes the bytes when done.
bool printer_status_ready(int status);

// The device opens for writing without waiting and, when it reports a status, the status says
// ready. A device that reports none (a serial line, a pipe) is ready once it opens.
bool device_ready(const std::string& path);

// The file can be written, or created in its folder.
bool file_writable(const std::string& path);

}  // namespace vq5::print
