// Whole reads and writes at an offset of an open table, memo or index file, with the failures
// turned into engine errors that name the file and the offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/fs/fs_result.h"
#include "platform/table/table_error.h"

namespace vq5::table {

// Reads up to `size` bytes at `offset`; fewer only at the end of the file. Gives the count read.
Result<std::size_t> read_at(int fd, const std::string& file, std::uint64_t offset, char* out,
                            std::size_t size);

// Writes all `size` bytes at `offset`.
Status write_at(int fd, const std::string& file, std::uint64_t offset, const char* data,
                std::size_t size);

Result<std::uint64_t> file_size(int fd, const std::string& file);

Status truncate_to(int fd, const std::string& file, std::uint64_t size);

// An open refused by the file layer, as the engine reports it: missing, in use by another
// station (worth a retry) or unreadable.
TableError open_fault(const fs::Error& error, const std::string& file);

}  // namespace vq5::table
