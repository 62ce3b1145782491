#include "platform/table/ntx_pager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/fs/ofd_lock.h"
#include "platform/table/file_io.h"

namespace vq5::table {

namespace {

// Decoded pages kept between operations; beyond this the cache starts afresh (an index of
// the stock table fits many times over).
constexpr std::size_t kMaxCachedPages = 8192;

std::string errno_text(int err) {
    return std::strerror(err);
}

}  // namespace

NtxPager::NtxPager(std::string path, fs::SharedFile file, const Options& options)
    : path_(std::move(path)), file_(std::move(file)), fd_(file_.fd()), options_(options) {}

// Closing the file (file_) drops every lock of this open file.
NtxPager::~NtxPager() = default;

Result<std::unique_ptr<NtxPager>> NtxPager::open(const std::string& path, const Options& options) {
    if (options.exclusive && options.read_only) {
        return TableError{Fault::bad_request, path, -1, "an exclusive open needs write access"};
    }
    // The share mode comes with the open: a shared open keeps others from opening the file
    // alone, an exclusive one keeps everybody else out.
    fs::Result<fs::SharedFile> file = fs::SharedFile::open(
        path, options.exclusive ? fs::ShareMode::exclusive : fs::ShareMode::shared,
        options.read_only ? fs::Access::read_only : fs::Access::read_write);
    if (!file.ok()) return open_fault(file.error(), path);
    std::unique_ptr<NtxPager> pager(new NtxPager(path, std::move(file.value()), options));
    // The signature names the lock byte; under that lock the header is read whole, never
    // half-way through another station's change.
    std::uint8_t image[kNtxPageSize];
    if (Status s = pager->read_exact(0, image, 2, "header"); !s) return s.error();
    pager->header_.signature = get_u16(image);
    if (Status s = pager->lock(Mode::read); !s) return s.error();
    Status read = pager->read_exact(0, image, kNtxPageSize, "header");
    pager->unlock();
    if (!read) return read.error();
    if (auto fault = decode_ntx_header(image, pager->header_)) {
        return pager->fault(Fault::corrupt, 0, *fault);
    }
    pager->cached_version_ = pager->header_.version;
    pager->saved_header_ = pager->header_;
    return pager;
}

TableError NtxPager::fault(Fault kind, std::int64_t offset, std::string what) {
    TableError e{kind, path_, offset, std::move(what)};
    if (kind == Fault::corrupt && !damaged_) damaged_ = e;
    return e;
}

Status NtxPager::read_exact(std::uint64_t offset, std::uint8_t* buf, std::size_t size,
                            std::string_view what) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd_, buf + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fault(Fault::unreadable, offset,
                         "cannot read " + std::string(what) + ": " + errno_text(errno));
        }
        if (n == 0) {
            return fault(Fault::corrupt, offset,
                         std::string(what) + " lies past the end of the file");
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

Status NtxPager::lock(Mode mode) {
    const auto kind = mode == Mode::write ? fs::LockKind::write : fs::LockKind::read;
    const std::uint64_t at = header_.semaphore_offset();
    const auto deadline = std::chrono::steady_clock::now() + options_.lock_wait;
    auto pause = std::chrono::microseconds(500);
    while (!fs::try_ofd_lock(fd_, at, 1, kind)) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return fault(Fault::busy, at, "index locked by another station");
        }
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::microseconds(20'000));
    }
    return {};
}

void NtxPager::unlock() {
    fs::ofd_unlock(fd_, header_.semaphore_offset(), 1);
}

Status NtxPager::refresh_header() {
    // Only the counters and sizes at the front can change while we hold the file open (a
    // rebuild needs it alone); the whole header was checked when it was opened.
    std::uint8_t front[ntx_header::kKeyText];
    if (Status s = read_exact(0, front, sizeof front, "header"); !s) return s;
    using namespace ntx_header;
    if (get_u16(front + kSignature) != header_.signature ||
        get_u16(front + kItemSize) != header_.item_size ||
        get_u16(front + kKeySize) != header_.key_size ||
        get_u16(front + kKeyDecimals) != header_.key_decimals ||
        get_u16(front + kMaxItems) != header_.max_items ||
        get_u16(front + kHalfPage) != header_.half_page) {
        return fault(Fault::corrupt, 0, "header changed while open (rebuilt elsewhere?)");
    }
    const std::uint32_t root = get_u32(front + kRoot);
    const std::uint32_t free_head = get_u32(front + kFreeHead);
    if (root == 0 || root % kNtxPageSize != 0) {
        return fault(Fault::corrupt, kRoot,
                     "root page offset " + std::to_string(root) + " is not a page");
    }
    if (free_head % kNtxPageSize != 0) {
        return fault(Fault::corrupt, kFreeHead,
                     "free page offset " + std::to_string(free_head) + " is not a page");
    }
    // A moved root or free chain without a new version would be a writer that forgets the
    // counter; the cache goes then too.
    const bool moved = root != header_.root || free_head != header_.free_head;
    header_.version = get_u16(front + kVersion);
    header_.root = root;
    header_.free_head = free_head;
    if (header_.version != cached_version_ || moved || cache_.size() > kMaxCachedPages) {
        cache_.clear();
        cached_version_ = header_.version;
        ++generation_;
    }
    return {};
}

NtxPager::Operation::Operation(NtxPager& pager, Mode mode) : pager_(pager), mode_(mode) {
    if (mode == Mode::write) {
        if (pager.options_.read_only) {
            status_ = pager.fault(Fault::bad_request, -1, "index opened read-only");
            return;
        }
        if (pager.damaged_) {
            status_ = *pager.damaged_;
            return;
        }
    }
    status_ = pager.lock(mode);
    if (!status_) return;
    locked_ = true;
    status_ = pager.refresh_header();
    if (!status_) return;
    if (mode == Mode::write) {
        pager.saved_header_ = pager.header_;
        pager.writing_ = true;
    }
}

NtxPager::Operation::~Operation() {
    if (mode_ == Mode::write && pager_.writing_ && !committed_) pager_.drop_changes();
    pager_.writing_ = false;
    pager_.file_end_.reset();
    if (locked_) pager_.unlock();
}

Status NtxPager::Operation::commit() {
    committed_ = true;
    Status s = pager_.write_changes();
    if (!s) pager_.drop_changes();
    pager_.writing_ = false;
    return s;
}

void NtxPager::drop_changes() {
    // Cached pages were changed in place: none of them can be trusted now.
    cache_.clear();
    dirty_.clear();
    freed_.clear();
    header_ = saved_header_;
    ++generation_;
}

Status NtxPager::write_changes() {
    if (dirty_.empty() && freed_.empty() && header_.root == saved_header_.root &&
        header_.free_head == saved_header_.free_head) {
        return {};
    }
    auto write_at = [&](std::uint64_t offset, const std::uint8_t* bytes,
                        std::size_t size) -> Status {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n =
                ::pwrite(fd_, bytes + done, size - done, static_cast<off_t>(offset + done));
            if (n < 0) {
                if (errno == EINTR) continue;
                return fault(Fault::io_error, static_cast<std::int64_t>(offset),
                             "cannot write: " + errno_text(errno));
            }
            done += static_cast<std::size_t>(n);
        }
        return {};
    };
    std::uint8_t image[kNtxPageSize];
    for (std::uint32_t off : dirty_) {
        if (freed_.count(off) != 0) continue;
        encode_ntx_page(cache_.at(off), header_.max_items, image);
        if (Status s = write_at(off, image, kNtxPageSize); !s) return s;
    }
    for (const auto& [off, next] : freed_) {
        std::memset(image, 0, kNtxPageSize);
        put_u32(image, next);
        if (Status s = write_at(off, image, kNtxPageSize); !s) return s;
    }
    // Only the version counter, root and free chain change: the rest of the header (and
    // whatever later writers keep after the unique flag) stays as it is.
    header_.version = static_cast<std::uint16_t>(header_.version + 1);
    std::uint8_t front[ntx_header::kItemSize - ntx_header::kVersion];
    put_u16(front, header_.version);
    put_u32(front + (ntx_header::kRoot - ntx_header::kVersion), header_.root);
    put_u32(front + (ntx_header::kFreeHead - ntx_header::kVersion), header_.free_head);
    if (Status s = write_at(ntx_header::kVersion, front, sizeof front); !s) return s;
    dirty_.clear();
    freed_.clear();
    cached_version_ = header_.version;
    ++generation_;
    return {};
}

Result<NtxPage*> NtxPager::page(std::uint32_t offset) {
    if (auto it = cache_.find(offset); it != cache_.end()) return &it->second;
    if (offset == 0 || offset % kNtxPageSize != 0) {
        return fault(Fault::corrupt, offset, "page reference is not a page");
    }
    if (freed_.count(offset) != 0) {
        return fault(Fault::corrupt, offset, "page reached again after it was freed");
    }
    std::uint8_t image[kNtxPageSize];
    if (Status s = read_exact(offset, image, kNtxPageSize, "page"); !s) return s.error();
    NtxPage p;
    if (auto what = decode_ntx_page(image, offset, header_, p)) {
        return fault(Fault::corrupt, offset, *what);
    }
    return &cache_.emplace(offset, std::move(p)).first->second;
}

Result<NtxPage*> NtxPager::new_page() {
    std::uint32_t offset = header_.free_head;
    if (offset != 0) {
        std::uint32_t next;
        if (auto it = freed_.find(offset); it != freed_.end()) {
            next = it->second;
            freed_.erase(it);
        } else {
            if (cache_.count(offset) != 0) {
                return fault(Fault::corrupt, offset, "free page is also a page of the tree");
            }
            std::uint8_t head[4];
            if (Status s = read_exact(offset, head, sizeof head, "free page"); !s) return s.error();
            next = get_u32(head);
            if (next % kNtxPageSize != 0 || next == offset) {
                return fault(Fault::corrupt, offset,
                             "free page names " + std::to_string(next) + " as the next one");
            }
        }
        header_.free_head = next;
    } else {
        if (!file_end_) {
            struct stat st {};
            if (::fstat(fd_, &st) != 0) {
                return fault(Fault::unreadable, -1, "cannot stat: " + errno_text(errno));
            }
            const auto size = static_cast<std::uint64_t>(st.st_size);
            file_end_ = (size + kNtxPageSize - 1) / kNtxPageSize * kNtxPageSize;
        }
        if (*file_end_ + kNtxPageSize > 0xFFFF'FFFFULL) {
            return fault(Fault::bad_request, *file_end_, "index file full (4 GB)");
        }
        offset = static_cast<std::uint32_t>(*file_end_);
        *file_end_ += kNtxPageSize;
    }
    NtxPage p;
    p.offset = offset;
    p.key_size = header_.key_size;
    p.child.assign(1, 0);
    NtxPage& stored = cache_[offset];
    stored = std::move(p);
    dirty_.insert(offset);
    return &stored;
}

Status NtxPager::sync() {
    if (::fsync(fd_) != 0) return fault(Fault::io_error, -1, "cannot flush: " + errno_text(errno));
    return {};
}

void NtxPager::free_page(std::uint32_t offset) {
    cache_.erase(offset);
    dirty_.erase(offset);
    freed_[offset] = header_.free_head;
    header_.free_head = offset;
}

}  // namespace vq5::table
