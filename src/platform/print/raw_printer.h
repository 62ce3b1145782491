// A printer opened for raw output: the bytes go to the device, the file or the queue exactly
// as written, collected into large writes. One print opens it and closes it again.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fs/fs_result.h"
#include "platform/print/print_queues.h"

namespace vq5::print {

class RawPrinter {
  public:
    // A device or file already opened for writing (the printer owns the descriptor), or a job
    // started on a queue.
    static RawPrinter on_descriptor(int fd, std::string path);
    static RawPrinter on_job(std::unique_ptr<RawJob> job, std::string queue);

    RawPrinter(RawPrinter&& other) noexcept;
    RawPrinter& operator=(RawPrinter&& other) noexcept;
    RawPrinter(const RawPrinter&) = delete;
    RawPrinter& operator=(const RawPrinter&) = delete;
    // Without close() the descriptor is closed and a queued job is cancelled.
    ~RawPrinter();

    // Queues the bytes; the first failure of a write is kept and answered from then on.
    fs::Status write(std::string_view bytes);
    // Sends what is left and ends the print (the job goes to the printer). Says whether every
    // byte arrived.
    fs::Status close();

  private:
    RawPrinter() = default;
    fs::Status flush();
    void release();

    int fd_ = -1;
    std::unique_ptr<RawJob> job_;
    std::string name_;
    std::string buffer_;
    std::optional<fs::Error> failed_;
};

}  // namespace vq5::print
