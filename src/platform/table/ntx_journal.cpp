#include "platform/table/ntx_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "platform/table/file_io.h"

namespace vq5::table {

using namespace ntx_journal;

NtxJournal::NtxJournal(std::string index_path, bool read_only, const NtxWriteHook* hook)
    : path_(ntx_journal_path(index_path)), read_only_(read_only), hook_(hook) {}

// The journal is there only while a station has the index open for writing (or one was
// killed): the last writer to close an empty journal removes it, so a data folder at rest
// holds only the files other programs know.
NtxJournal::~NtxJournal() {
    if (fd_ < 0) return;
    // Our read lock goes first: two writers closing at once, each turning its own read lock
    // into a write lock, would each be refused by the other's and both leave the file behind.
    // Given up first, the lock is had by exactly one of them (or by neither while a third
    // station still has the index open, and that one removes the file when it closes).
    fs::ofd_unlock(fd_, kPresenceOffset, 1);
    if (!read_only_ && fs::try_ofd_lock(fd_, kPresenceOffset, 1, fs::LockKind::write)) {
        Result<bool> live_now = live();
        if (live_now.ok() && !live_now.value()) ::unlink(path_.c_str());
    }
    ::close(fd_);  // drops the lock bytes with the open file
}

Status NtxJournal::ensure_open() {
    if (fd_ >= 0) return {};
    const int flags = read_only_ ? O_RDONLY : O_RDWR | O_CREAT;
    // Every open holds the presence byte for reading; the last one out takes it for writing
    // before it removes the file. An open that lands on a file just removed finds the name
    // gone or another file under it, and opens again.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        do {
            fd_ = ::open(path_.c_str(), flags | O_CLOEXEC, 0666);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0) {
            if (read_only_ && errno == ENOENT) return {};
            return make_fault(
                Fault::unreadable, path_,
                std::string("cannot open the index journal: ") + std::strerror(errno));
        }
        if (fs::try_ofd_lock(fd_, kPresenceOffset, 1, fs::LockKind::read)) {
            struct stat held {
            }, named{};
            if (::fstat(fd_, &held) == 0 && ::stat(path_.c_str(), &named) == 0 &&
                held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
                return {};
            }
        }
        ::close(fd_);
        fd_ = -1;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return make_fault(Fault::busy, path_, "the index journal is being removed");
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

Result<NtxJournal::Head> NtxJournal::head() {
    if (Status s = ensure_open(); !s) return s.error();
    Head h;
    if (fd_ < 0) return h;
    std::uint8_t bytes[kKeys];
    Result<std::size_t> got = read_at(fd_, path_, 0, reinterpret_cast<char*>(bytes), sizeof bytes);
    if (!got.ok()) return got.error();
    h.live = got.value() == sizeof bytes && std::memcmp(bytes, kMagic, sizeof kMagic) == 0 &&
             get_u32(bytes + kState) == kLive;
    h.slot = get_u16(bytes + kWriterSlot);
    h.mark = get_u64(bytes + kWriterMark);
    return h;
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

Status NtxJournal::claim_slot() {
    if (slot_ >= 0) return {};
    if (Status s = ensure_open(); !s) return s;
    if (fd_ < 0) return make_fault(Fault::bad_request, path_, "no journal to write");
    std::uint8_t head[kKeys];
    Result<std::size_t> got = read_at(fd_, path_, 0, reinterpret_cast<char*>(head), sizeof head);
    if (!got.ok()) return got.error();
    const bool live = got.value() == sizeof head && std::memcmp(head, kMagic, sizeof kMagic) == 0 &&
                      get_u32(head + kState) == kLive;
    const int avoid = live ? get_u16(head + kWriterSlot) : -1;
    for (int i = 0; i < kSlots; ++i) {
        if (i == avoid) continue;
        if (fs::try_ofd_lock(fd_, kSlotBase + static_cast<std::uint64_t>(i), 1,
                             fs::LockKind::write)) {
            slot_ = i;
            std::random_device random;
            mark_ = (static_cast<std::uint64_t>(random()) << 32) ^ random() ^
                    static_cast<std::uint64_t>(::getpid());
            return {};
        }
    }
    return make_fault(Fault::busy, path_, "every writer's slot of the index journal is taken");
}

bool NtxJournal::writer_gone(std::uint16_t slot, std::uint64_t mark) {
    if (ours(slot, mark)) return false;
    if (slot_ >= 0 && slot == slot_) return true;  // ours now: its writer left it
    if (fd_ < 0) return false;
    const std::uint64_t at = kSlotBase + slot;
    // A read-only open can only take a read lock; it conflicts with the writer's all the same.
    if (!fs::try_ofd_lock(fd_, at, 1, read_only_ ? fs::LockKind::read : fs::LockKind::write)) {
        return false;
    }
    fs::ofd_unlock(fd_, at, 1);
    return true;
}

Status NtxJournal::mark_empty_if_ours() {
    if (fd_ < 0 || slot_ < 0) return {};
    std::uint8_t head[kKeys];
    Result<std::size_t> got = read_at(fd_, path_, 0, reinterpret_cast<char*>(head), sizeof head);
    if (!got.ok()) return got.error();
    if (got.value() != sizeof head || get_u32(head + kState) != kLive) return {};
    if (get_u16(head + kWriterSlot) != slot_ || get_u64(head + kWriterMark) != mark_) return {};
    return mark_empty();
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
    Result<std::optional<NtxJournalRecord>> read = journal.read();
    if (!read.ok() || !read.value()) return false;
    const NtxJournalRecord& r = *read.value();
    if (!journal.writer_gone(r)) return false;  // a finished change its station vouches for
    const std::size_t front_at = ntx_header::kVersion;
    if (size < front_at + kFrontSize || r.old_file_size > size) return false;
    const std::size_t size_before = r.old_file_size != 0 ? r.old_file_size : size;
    if (std::memcmp(image + front_at, r.front_before, kFrontSize) != 0 &&
        std::memcmp(image + front_at, r.front_after, kFrontSize) != 0) {
        return false;
    }
    for (const NtxJournalPage& page : r.pages) {
        if (page.offset + kNtxPageSize > size) return false;
        const std::uint8_t* now = image + page.offset;
        if (std::memcmp(now, page.old_image.data(), kNtxPageSize) != 0 &&
            journal_hash(now, kNtxPageSize) != page.new_hash) {
            return false;
        }
    }
    for (const NtxJournalPage& page : r.pages) {
        std::memcpy(image + page.offset, page.old_image.data(), kNtxPageSize);
    }
    std::memcpy(image + front_at, r.front_before, kFrontSize);
    size = size_before;
    return true;
}

}  // namespace vq5::table
