#include "platform/print/device_state.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>

namespace vq5::print {

bool printer_status_ready(int status) {
    const bool selected = (status & LP_PSELECD) != 0;
    const bool paper_out = (status & LP_POUTPA) != 0;
    const bool no_error = (status & LP_PERRORP) != 0;  // the error line is active low
    return selected && !paper_out && no_error;
}

bool device_ready(const std::string& path) {
    // Without O_NONBLOCK a parallel port can hang the open until the printer comes on line.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    int status = 0;
    const bool reports = ::ioctl(fd, LPGETSTATUS, &status) == 0;
    ::close(fd);
    return !reports || printer_status_ready(status);
}

bool file_writable(const std::string& path) {
    if (::access(path.c_str(), F_OK) == 0) return ::access(path.c_str(), W_OK) == 0;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const char* dir = folder.empty() ? "." : folder.c_str();
    return ::access(dir, W_OK | X_OK) == 0;
}

}  // namespace vq5::print
