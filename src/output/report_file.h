// A report file opened for reading by byte offset: the viewer and the printing steps walk it
// line by line in both directions without ever holding more than a few lines of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fs/fs_result.h"
#include "platform/fs/shared_file.h"

namespace vq5::output {

class ReportFile {
  public:
    // Opens an existing file shared and read-only, so another station may read it too but
    // cannot delete it while it is shown. Errors: not_found, in_use, io_error.
    static fs::Result<ReportFile> open(const std::string& path);

    ReportFile() = default;

    bool is_open() const { return file_.is_open(); }
    const std::string& path() const { return file_.path(); }
    // The size now (the viewer takes it once, at opening).
    std::int64_t size() const;

    // The position the next line read starts at; seeking past the end is allowed.
    std::int64_t position() const { return position_; }
    void seek(std::int64_t offset) { position_ = offset < 0 ? 0 : offset; }

    // Up to `length` bytes at `offset`, fewer only at the end of the file (or when it cannot
    // be read). Forward line reads are served from a read-ahead block; the view lasts until
    // the next call.
    std::string_view bytes_at(std::int64_t offset, std::size_t length);

    // Exactly the bytes asked for, read at once and not kept (the backward scan, which would
    // gain nothing from reading ahead).
    std::string read_block(std::int64_t offset, std::size_t length) const;

    void close() { file_.close(); }

  private:
    explicit ReportFile(fs::SharedFile file) : file_(std::move(file)) {}

    fs::SharedFile file_;
    std::int64_t position_ = 0;
    std::string ahead_;
    std::int64_t ahead_offset_ = 0;
};

}  // namespace vq5::output
