// The .dbt memo file of a table: 512-byte blocks, block 0 a header naming the next free block,
// each memo running from its block up to a 0x1A. New and changed memos are appended at the
// next free block and never written in place, as the other stations' programs do it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fs/shared_file.h"
#include "platform/table/table_error.h"

namespace vq5::table {

namespace dbt {

inline constexpr std::size_t kBlockSize = 512;
inline constexpr std::size_t kNextFreeAt = 0;  // 4 bytes, little-endian
inline constexpr std::size_t kVersionAt = 16;
inline constexpr char kVersionByte = 0x03;
inline constexpr std::uint32_t kFirstDataBlock = 1;  // block 0 is the header, never data
// A memo ends with 0x1A 0x1A; readers stop at the first one.
inline constexpr char kTerminator = 0x1A;
inline constexpr std::size_t kWrittenTerminatorLength = 2;

// Ours: two stations appending memos to one shared file at once would take the same free
// block, so an append holds 1 byte at 1,000,000,000 of the .dbt while it moves the header on.
// It is held for two writes only, so the engine itself waits for it, at most this long.
inline constexpr std::uint64_t kAppendLockOffset = 1'000'000'000;
inline constexpr std::uint64_t kAppendLockLength = 1;
inline constexpr int kAppendLockWaitMilliseconds = 2000;

}  // namespace dbt

class DbtMemo {
  public:
    // Opens an existing memo file in the table's share mode. A file too short to hold the
    // next-free pointer is refused as corrupt.
    static Result<DbtMemo> open(const std::string& path, fs::ShareMode mode, fs::Access access);

    // Writes a fresh memo file (header only, next free block 1), replacing one that exists.
    static Status create(const std::string& path);

    const std::string& path() const { return file_.path(); }

    // The memo starting at `block`: its bytes up to the first 0x1A (or the end of the file).
    // A block outside the file is corrupt.
    Result<std::string> read(std::uint32_t block) const;

    // Appends `text` at the next free block and moves the header on; gives the block. A 0x1A
    // inside `text` would end the memo there when it is read back.
    Result<std::uint32_t> append(std::string_view text);

    // Empties the file down to its header (next free block 1), for a table that was emptied.
    Status reset();
    // Flushes the memo file to the disk.
    Status flush_to_disk();
    // Turns the memo file's exclusive open into a shared one in place.
    bool share() { return file_.share(); }
    // Turns the memo file's shared open into an exclusive one in place; false while another
    // open holds it.
    bool make_exclusive() { return file_.make_exclusive(); }

  private:
    explicit DbtMemo(fs::SharedFile file) : file_(std::move(file)) {}

    Result<std::uint32_t> append_locked(std::string_view text);

    fs::SharedFile file_;
    bool read_only_ = false;
};

}  // namespace vq5::table
