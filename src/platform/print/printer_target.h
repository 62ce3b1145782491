// Where a print goes once its printer name has been looked up: a device written directly (a
// port, a USB printer), a file that receives the bytes, or a CUPS queue that takes them as a
// raw job.
#pragma once

#include <string>

namespace vq5::print {

enum class TargetKind {
    device,  // an existing device or pipe, opened for writing as it is
    file,    // a plain file, created or emptied for each print
    queue,   // a CUPS queue, the bytes sent as one raw job
};

struct PrinterTarget {
    TargetKind kind = TargetKind::file;
    std::string where;  // the POSIX path, or the queue name

    friend bool operator==(const PrinterTarget&, const PrinterTarget&) = default;
};

}  // namespace vq5::print
