#include "output/report_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vq5::output {

namespace {

// Enough for a few dozen report lines per read; paging a window costs one read.
constexpr std::size_t kReadAhead = std::size_t{16} * 1024;

std::size_t pread_full(int fd, char* into, std::size_t length, std::int64_t offset) {
    std::size_t got = 0;
    while (got < length) {
        const ssize_t n = ::pread(fd, into + got, length - got,
                                  static_cast<off_t>(offset) + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

}  // namespace

fs::Result<ReportFile> ReportFile::open(const std::string& path) {
    fs::Result<fs::SharedFile> f =
        fs::SharedFile::open(path, fs::ShareMode::shared, fs::Access::read_only);
    if (!f) return f.error();
    return ReportFile(std::move(f.value()));
}

std::int64_t ReportFile::size() const {
    struct stat st {};
    if (!file_.is_open() || ::fstat(file_.fd(), &st) != 0) return 0;
    return static_cast<std::int64_t>(st.st_size);
}

std::string_view ReportFile::bytes_at(std::int64_t offset, std::size_t length) {
    const bool covered =
        offset >= ahead_offset_ && offset + static_cast<std::int64_t>(length) <=
                                       ahead_offset_ + static_cast<std::int64_t>(ahead_.size());
    if (!covered) {
        ahead_.resize(std::max(length, kReadAhead));
        ahead_.resize(file_.is_open() && offset >= 0
                          ? pread_full(file_.fd(), ahead_.data(), ahead_.size(), offset)
                          : 0);
        ahead_offset_ = offset;
    }
    const auto from = static_cast<std::size_t>(offset - ahead_offset_);
    if (from >= ahead_.size()) return {};
    return std::string_view(ahead_).substr(from, length);
}

std::string ReportFile::read_block(std::int64_t offset, std::size_t length) const {
    std::string block(length, '\0');
    block.resize(
        file_.is_open() && offset >= 0 ? pread_full(file_.fd(), block.data(), length, offset) : 0);
    return block;
}

}  // namespace vq5::output
