// Byte-range locks on an open file that belong to the open file, not the process
// (open-file-description locks), so two opens in one process exclude each other
// the way two stations do. Every attempt returns at once: callers own the retries.
#pragma once

#include <cstdint>

namespace vq5::fs {

enum class LockKind { read, write };

// Takes the lock on [offset, offset + length) of fd; false when another open file holds a
// conflicting lock. Offsets may exceed 2^31 (lock bytes lie far past the data).
bool try_ofd_lock(int fd, std::uint64_t offset, std::uint64_t length, LockKind kind);

// Releases [offset, offset + length) held through fd; releasing what is not held is harmless.
void ofd_unlock(int fd, std::uint64_t offset, std::uint64_t length);

// The one byte every open of a shared table (or index) locks to emulate the DOS share modes:
// a read lock for a shared open, a write lock for an exclusive one. It lies past any data and
// past the record, file and append lock ranges the stations use.
inline constexpr std::uint64_t kShareModeLockOffset = 0x1'0000'0000ULL;

}  // namespace vq5::fs
