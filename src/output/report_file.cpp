/*
 * Reads a shared, read-only file by offset. bytes_at keeps one read-ahead block of at least 16 KiB
 * and serves any range inside it from memory, replacing the block only on a miss. read_block reads
 * exactly the range asked for and keeps nothing. size asks the descriptor on every call.
 */
#include "output/report_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/fs/fd_io.h"

namespace vq5::output {

namespace {

// Enough for a few dozen report lines per read; paging a window costs one read.
constexpr std::size_t kReadAhead = std::size_t{16} * 1024;

}  // namespace

fs::Result<ReportFile> ReportFile::open(const std::string& path) {
    fs::Result<fs::SharedFile> f =
        fs::SharedFile::open(path, fs::ShareMode::shared, fs::Access::read_only);
    if (!f) return f.error();
    return ReportFile(std::move(f.value()));
}

std::int64_t ReportFile::size() const {
    struct stat st {};
    // A closed file, or a failed fstat, reads as size 0.
    if (!file_.is_open() || ::fstat(file_.fd(), &st) != 0) return 0;
    return static_cast<std::int64_t>(st.st_size);
}

std::string_view ReportFile::bytes_at(std::int64_t offset, std::size_t length) {
    // With a block of 16384 bytes at offset 0, 1001 bytes at 15000 end at 16001 and are read again
    // from 15000; at 15000 with 1000 bytes they are served from memory.
    const bool covered =
        offset >= ahead_offset_ && offset + static_cast<std::int64_t>(length) <=
                                       ahead_offset_ + static_cast<std::int64_t>(ahead_.size());
    if (!covered) {
        ahead_ = read_block(offset, std::max(length, kReadAhead));
        ahead_offset_ = offset;
    }
    const auto from = static_cast<std::size_t>(offset - ahead_offset_);
    // After a fresh read `from` is 0, so this catches a block that came back empty at or past the
    // end.
    if (from >= ahead_.size()) return {};
    return std::string_view(ahead_).substr(from, length);
}

std::string ReportFile::read_block(std::int64_t offset, std::size_t length) const {
    if (!file_.is_open() || offset < 0) return {};
    fs::Result<std::string> block = fs::read_at(file_.fd(), file_.path(), offset, length);
    return block ? std::move(block.value()) : std::string();
}

}  // namespace vq5::output
