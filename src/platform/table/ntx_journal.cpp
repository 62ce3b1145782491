#include "platform/table/ntx_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/table/file_io.h"

namespace vq5::table {

using namespace ntx_journal;

NtxJournal::NtxJournal(std::string index_path, bool read_only, const NtxWriteHook* hook)
    : path_(ntx_journal_path(index_path)), read_only_(read_only), hook_(hook) {}

NtxJournal::~NtxJournal() {
    if (fd_ >= 0) ::close(fd_);  // drops the lock byte with the open file
}

Status NtxJournal::ensure_open() {
    if (fd_ >= 0) return {};
    const int flags = read_only_ ? O_RDONLY : O_RDWR | O_CREAT;
    do {
        fd_ = ::open(path_.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0 && !(read_only_ && errno == ENOENT)) {
        return make_fault(Fault::unreadable, path_,
                          std::string("cannot open the index journal: ") + std::strerror(errno));
    }
    return {};
}

Result<bool> NtxJournal::live() {
    if (Status s = ensure_open(); !s) return s.error();
    if (fd_ < 0) return false;
    std::uint8_t head[kState + 4];
    Result<std::size_t> got = read_at(fd_, path_, 0, reinterpret_cast<char*>(head), sizeof head);
    if (!got.ok()) return got.error();
    return got.value() == sizeof head && std::memcmp(head, kMagic, sizeof kMagic) == 0 &&
           get_u32(head + kState) == kLive;
}

Result<std::optional<NtxJournalRecord>> NtxJournal::read() {
    if (Status s = ensure_open(); !s) return s.error();
    if (fd_ < 0) return std::optional<NtxJournalRecord>();
    Result<std::uint64_t> size = file_size(fd_, path_);
    if (!size.ok()) return size.error();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.value()));
    Result<std::size_t> got =
        read_at(fd_, path_, 0, reinterpret_cast<char*>(bytes.data()), bytes.size());
    if (!got.ok()) return got.error();
    return decode_ntx_journal(bytes.data(), got.value());
}

bool NtxJournal::try_lock(fs::LockKind kind) {
    if (!ensure_open().ok() || fd_ < 0) return false;
    locked_ = fs::try_ofd_lock(fd_, kLockOffset, 1, kind);
    return locked_;
}

void NtxJournal::unlock() {
    if (!locked_) return;
    fs::ofd_unlock(fd_, kLockOffset, 1);
    locked_ = false;
}

Status NtxJournal::write_at(std::uint64_t offset, const std::uint8_t* bytes, std::size_t size) {
    if (Status s = ensure_open(); !s) return s;
    if (hook_ != nullptr && *hook_ && (*hook_)()) {
        return make_fault(Fault::io_error, path_, "write failed: injected", offset);
    }
    return table::write_at(fd_, path_, offset, reinterpret_cast<const char*>(bytes), size);
}

Status NtxJournal::write(const std::vector<std::uint8_t>& record) {
    return write_at(0, record.data(), record.size());
}

Status NtxJournal::mark_empty() {
    std::uint8_t state[4];
    put_u32(state, kEmpty);
    return write_at(kState, state, sizeof state);
}

bool undo_in_image(const std::string& index_path, std::uint8_t* image, std::size_t& size) {
    NtxJournal journal(index_path, true, nullptr);
    Result<bool> live = journal.live();
    if (!live.ok() || !live.value()) return false;
    if (!journal.try_lock(fs::LockKind::read)) return false;  // its writer is still there
    Result<std::optional<NtxJournalRecord>> read = journal.read();
    journal.unlock();
    if (!read.ok() || !read.value()) return false;
    const NtxJournalRecord& r = *read.value();
    const std::size_t front_at = ntx_header::kVersion;
    if (size < front_at + kFrontSize || r.old_file_size > size) return false;
    if (std::memcmp(image + front_at, r.front_before, kFrontSize) != 0 &&
        std::memcmp(image + front_at, r.front_after, kFrontSize) != 0) {
        return false;
    }
    for (const NtxJournalPage& page : r.pages) {
        if (page.offset + kNtxPageSize > size) return false;
        const std::uint8_t* now = image + page.offset;
        if (std::memcmp(now, page.old_image.data(), kNtxPageSize) != 0 &&
            fnv1a64(now, kNtxPageSize) != page.new_hash) {
            return false;
        }
    }
    for (const NtxJournalPage& page : r.pages) {
        std::memcpy(image + page.offset, page.old_image.data(), kNtxPageSize);
    }
    std::memcpy(image + front_at, r.front_before, kFrontSize);
    size = r.old_file_size;
    return true;
}

}  // namespace vq5::table
