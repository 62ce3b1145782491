// Reading and writing an open file: a read or write the system interrupts or cuts short is
// taken up again, so callers see the whole transfer or an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fs/fs_result.h"

namespace vq5::fs {

// Up to `length` bytes of the open file `fd` at `offset`; an io_error naming `path` when the
// system refuses the read.
Result<std::string> read_at(int fd, const std::string& path, std::int64_t offset,
                            std::size_t length);

// Writes every byte; on failure an error "<what> <path>: <reason>".
Status write_all(int fd, std::string_view bytes, const std::string& path,
                 std::string_view what = "write");

}  // namespace vq5::fs
