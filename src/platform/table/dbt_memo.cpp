/*
 * Reads and appends memo texts in a .dbt file of fixed-size blocks, whose first block holds the
 * number of the next free block. A memo is found by its starting block number and runs to its
 * first terminator byte. append writes the new text at the next free block and only then moves the
 * pointer on. On a shared file it does this under a byte-range lock, so two stations cannot take
 * the same blocks. create and reset write a header that names kFirstDataBlock as next free; reset
 * also cuts away all the memo data.
 */
#include "platform/table/dbt_memo.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/table/dbf_format.h"
#include "platform/table/file_io.h"

namespace vq5::table {

namespace {

// Memo reads go in steps of several blocks: most memos are short, long ones come in few reads.
constexpr std::size_t kReadStep = 8 * dbt::kBlockSize;

// One whole block of zeros, with the next-free number little-endian at kNextFreeAt and then the
// version byte.
std::string header_block(std::uint32_t next_free) {
    std::string block(dbt::kBlockSize, '\0');
    dbf::put_u32(block.data() + dbt::kNextFreeAt, next_free);
    block[dbt::kVersionAt] = dbt::kVersionByte;
    return block;
}

}  // namespace

Result<DbtMemo> DbtMemo::open(const std::string& path, fs::ShareMode mode, fs::Access access) {
    fs::Result<fs::SharedFile> file = fs::SharedFile::open(path, mode, access);
    if (!file.ok()) return open_fault(file.error(), path);
    Result<std::uint64_t> size = file_size(file.value().fd(), path);
    if (!size.ok()) return size.error();
    // Only the four bytes of the next-free pointer must exist at open; a shorter file cannot hold
    // them.
    if (size.value() < 4) {
        return make_fault(Fault::corrupt, path,
                          "memo file is " + std::to_string(size.value()) +
                              " bytes long, too short for its header",
                          0);
    }
    DbtMemo memo(std::move(file.value()));
    // append refuses only when the file is both shared and read-only.
    memo.read_only_ = access == fs::Access::read_only && mode == fs::ShareMode::shared;
    return memo;
}

Status DbtMemo::create(const std::string& path) {
    fs::Result<fs::SharedFile> file = fs::SharedFile::create(path, fs::ShareMode::exclusive);
    if (!file.ok()) return open_fault(file.error(), path);
    const std::string header = header_block(dbt::kFirstDataBlock);
    return write_at(file.value().fd(), path, 0, header.data(), header.size());
}

Result<std::string> DbtMemo::read(std::uint32_t block) const {
    const int fd = file_.fd();
    // The size is taken again on every read, since other stations may have appended since the file
    // was opened.
    Result<std::uint64_t> size = file_size(fd, path());
    if (!size.ok()) return size.error();
    const std::uint64_t start = static_cast<std::uint64_t>(block) * dbt::kBlockSize;
    // Blocks below kFirstDataBlock belong to the header, and a start at or past the end lies
    // outside the file; both are refused with the start offset.
    if (block < dbt::kFirstDataBlock || start >= size.value()) {
        return make_fault(Fault::corrupt, path(),
                          "memo block " + std::to_string(block) + " lies outside the file (" +
                              std::to_string(size.value()) + " bytes)",
                          static_cast<std::int64_t>(start));
    }
    std::string text;
    std::vector<char> buffer(kReadStep);
    for (std::uint64_t at = start; at < size.value(); at += kReadStep) {
        Result<std::size_t> got = read_at(fd, path(), at, buffer.data(), buffer.size());
        if (!got.ok()) return got.error();
        const std::size_t n = got.value();
        if (n == 0) break;
        // The memo ends at the first terminator byte found in each step, and the terminator is
        // left out of the text.
        if (const void* end = std::memchr(buffer.data(), dbt::kTerminator, n)) {
            text.append(buffer.data(), static_cast<const char*>(end) - buffer.data());
            return text;
        }
        text.append(buffer.data(), n);
    }
    return text;  // no terminator before the end of the file: the memo is what is there
}

Result<std::uint32_t> DbtMemo::append(std::string_view text) {
    if (read_only_) {
        return make_fault(Fault::bad_request, path(), "memo file is open for reading only");
    }
    // On an exclusive file no other station can append, so no lock is taken.
    if (file_.mode() == fs::ShareMode::exclusive) return append_locked(text);
    using Clock = std::chrono::steady_clock;
    // Tries the lock every millisecond and gives Fault::busy once kAppendLockWaitMilliseconds have
    // passed.
    const auto give_up = Clock::now() + std::chrono::milliseconds(dbt::kAppendLockWaitMilliseconds);
    while (!file_.try_lock(dbt::kAppendLockOffset, dbt::kAppendLockLength, fs::LockKind::write)) {
        if (Clock::now() >= give_up) {
            return make_fault(Fault::busy, path(), "another station keeps appending a memo");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Result<std::uint32_t> block = append_locked(text);
    // The lock is released whether append_locked succeeded or failed.
    file_.unlock(dbt::kAppendLockOffset, dbt::kAppendLockLength);
    return block;
}

Result<std::uint32_t> DbtMemo::append_locked(std::string_view text) {
    const int fd = file_.fd();
    char pointer[4];
    // The pointer is read from the file while the lock is held, so it includes any append another
    // station just made.
    Result<std::size_t> got = read_at(fd, path(), dbt::kNextFreeAt, pointer, sizeof pointer);
    if (!got.ok()) return got.error();
    if (got.value() != sizeof pointer) {
        return make_fault(Fault::corrupt, path(), "memo header cut off", 0);
    }
    const std::uint32_t next = dbf::get_u32(pointer);
    Result<std::uint64_t> size = file_size(fd, path());
    if (!size.ok()) return size.error();
    // Computed in 64 bits, so a large block number times the block size cannot overflow.
    const std::uint64_t start = static_cast<std::uint64_t>(next) * dbt::kBlockSize;
    // Appending below the end would overwrite memos the table still points at.
    if (next < dbt::kFirstDataBlock || start < size.value()) {
        return make_fault(Fault::corrupt, path(),
                          "next free block " + std::to_string(next) +
                              " lies inside the memo data (file is " +
                              std::to_string(size.value()) + " bytes)",
                          dbt::kNextFreeAt);
    }
    // The text plus the written terminator is rounded up to whole blocks; one byte more than a
    // block takes two.
    const std::size_t used = text.size() + dbt::kWrittenTerminatorLength;
    const std::size_t blocks = (used + dbt::kBlockSize - 1) / dbt::kBlockSize;
    // Block numbers are 32-bit in the header, so the new next-free number must still fit.
    if (static_cast<std::uint64_t>(next) + blocks > 0xFFFFFFFFULL) {
        return make_fault(Fault::io_error, path(), "memo file is full", dbt::kNextFreeAt);
    }
    // The blocks are zero-padded to their full size, so the next memo starts on a block boundary.
    std::string data(blocks * dbt::kBlockSize, '\0');
    std::memcpy(data.data(), text.data(), text.size());
    std::memset(data.data() + text.size(), dbt::kTerminator, dbt::kWrittenTerminatorLength);
    // The data is written before the pointer, so the pointer never names blocks that have not been
    // written.
    if (Status s = write_at(fd, path(), start, data.data(), data.size()); !s) return s.error();
    dbf::put_u32(pointer, static_cast<std::uint32_t>(next + blocks));
    if (Status s = write_at(fd, path(), dbt::kNextFreeAt, pointer, sizeof pointer); !s) {
        return s.error();
    }
    // Gives the first block of the new memo, which is the number the caller stores in the memo
    // field.
    return next;
}

Status DbtMemo::flush_to_disk() {
    if (::fsync(file_.fd()) != 0) {
        return make_fault(Fault::io_error, path(),
                          "cannot flush to the disk: " + std::string(std::strerror(errno)));
    }
    return {};
}

// The header is written first, then the file is cut to one block, which drops every memo.
Status DbtMemo::reset() {
    const std::string header = header_block(dbt::kFirstDataBlock);
    if (Status s = write_at(file_.fd(), path(), 0, header.data(), header.size()); !s) return s;
    return truncate_to(file_.fd(), path(), header.size());
}

}  // namespace vq5::table
