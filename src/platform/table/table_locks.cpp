// Appends and the byte-range locks of a table: record, file and append locks at the offsets
// every station uses, taken through this open file so that they behave per open, like the
// DOS share locks of the other stations.
#include <string>

#include "platform/table/file_io.h"
#include "platform/table/table.h"

namespace vq5::table {

namespace {

// Holds the append lock for the length of one append.
class AppendLockHold {
  public:
    explicit AppendLockHold(const fs::SharedFile* file) : file_(file) {}
    ~AppendLockHold() {
        if (file_ != nullptr) file_->unlock(dbf::kAppendLockOffset, dbf::kAppendLockLength);
    }
    AppendLockHold(const AppendLockHold&) = delete;
    AppendLockHold& operator=(const AppendLockHold&) = delete;

  private:
    const fs::SharedFile* file_;
};

}  // namespace

// Record locks lie from 1,000,000,000 on: data there could never be locked apart, so a table
// stops growing before its end reaches them.
Status Table::check_room(std::uint32_t count) const {
    const std::uint64_t end =
        header_.header_length + (static_cast<std::uint64_t>(count) + 1) * header_.record_length;
    if (end >= dbf::kLockBase) {
        return fault(Fault::io_error, "table would reach the lock area at 1,000,000,000 bytes");
    }
    return {};
}

Status Table::append_blank() {
    if (read_only_) return fault(Fault::bad_request, "table is open for reading only");
    if (Status s = flush(); !s) return s;
    if (!exclusive()) return keep_write_fault(append_shared());
    if (Status s = check_room(count_); !s) return keep_write_fault(s);
    // Nobody else reads an exclusive table: the record goes to the file on its first flush,
    // the count at commit or close.
    ++count_;
    recno_ = count_;
    at_end_ = false;
    rec_ = blank_;
    dirty_ = true;
    pending_append_ = true;
    count_pending_ = true;
    date_pending_ = true;
    return {};
}

Status Table::append_shared() {
    const bool take_append_lock = !file_locked_ && !appends_locked_;
    if (take_append_lock &&
        !file_.try_lock(dbf::kAppendLockOffset, dbf::kAppendLockLength, fs::LockKind::write)) {
        return fault(Fault::busy, "another station is appending");
    }
    AppendLockHold hold(take_append_lock ? &file_ : nullptr);

    std::uint32_t header_count = 0;
    std::uint32_t whole = 0;
    if (Status s = read_count_from_file(header_count, whole); !s) return s;
    if (header_count > whole) {
        return fault(Fault::corrupt,
                     "header counts " + std::to_string(header_count) +
                         " records but the file holds " + std::to_string(whole) +
                         "; nothing is appended to it",
                     dbf::kCountAt);
    }
    if (Status s = check_room(header_count); !s) return s;
    const std::uint32_t recno = header_count + 1;
    if (!file_locked_ && record_lock_ != recno) {
        if (!file_.try_lock(dbf::record_lock_offset(recno), dbf::kRecordLockLength,
                            fs::LockKind::write)) {
            return fault(Fault::busy, "record " + std::to_string(recno) + " is locked elsewhere");
        }
        if (record_lock_)
            file_.unlock(dbf::record_lock_offset(*record_lock_), dbf::kRecordLockLength);
        record_lock_ = recno;
    }

    // The record (with the end mark after it) first, the count second: a reader never counts
    // a record that is not there.
    std::string bytes = blank_;
    bytes.push_back(dbf::kEndOfFile);
    const std::uint64_t offset =
        header_.header_length + static_cast<std::uint64_t>(header_count) * header_.record_length;
    if (Status s = write_at(file_.fd(), path_, offset, bytes.data(), bytes.size()); !s) return s;
    count_ = recno;
    if (Status s = write_header_fields(true); !s) return s;

    recno_ = recno;
    at_end_ = false;
    rec_ = blank_;
    return {};
}

bool Table::lock_record(std::uint32_t recno) {
    if (exclusive()) return true;
    if (read_only_ || !flush().ok()) return false;
    if (!file_locked_ && record_lock_ != recno) {
        if (!file_.try_lock(dbf::record_lock_offset(recno), dbf::kRecordLockLength,
                            fs::LockKind::write)) {
            return false;
        }
        if (record_lock_) {
            file_.unlock(dbf::record_lock_offset(*record_lock_), dbf::kRecordLockLength);
        }
        record_lock_ = recno;
    }
    // What we read before the lock may be stale: another station may have written it.
    drop_ahead();
    if (!at_end_ && recno_ == recno) (void)go_to(recno_, Fetch::fresh);
    return true;
}

bool Table::lock_file() {
    if (exclusive()) return true;
    if (read_only_ || !flush().ok()) return false;
    if (!file_locked_) {
        if (!file_.try_lock(dbf::kFileLockOffset, dbf::kFileLockLength, fs::LockKind::write)) {
            return false;
        }
        // The file lock covers the record lock byte; releasing the range releases both.
        record_lock_.reset();
        file_locked_ = true;
    }
    drop_ahead();
    if (!at_end_) (void)go_to(recno_, Fetch::fresh);
    return true;
}

bool Table::lock_appends() {
    if (exclusive() || file_locked_) return true;
    if (read_only_ || !flush().ok()) return false;
    if (!appends_locked_) {
        if (!file_.try_lock(dbf::kAppendLockOffset, dbf::kAppendLockLength, fs::LockKind::write)) {
            return false;
        }
        appends_locked_ = true;
    }
    // Records another station appended before we had the lock are read from the file.
    drop_ahead();
    return true;
}

void Table::unlock_appends() {
    if (!appends_locked_) return;
    file_.unlock(dbf::kAppendLockOffset, dbf::kAppendLockLength);
    appends_locked_ = false;
}

Status Table::unlock() {
    Status written = flush();
    if (exclusive()) return written;
    if (file_locked_) {
        // the range covers the append lock too
        file_.unlock(dbf::kFileLockOffset, dbf::kFileLockLength);
        file_locked_ = false;
        appends_locked_ = false;
    }
    unlock_appends();
    if (record_lock_) {
        file_.unlock(dbf::record_lock_offset(*record_lock_), dbf::kRecordLockLength);
        record_lock_.reset();
    }
    return written;
}

}  // namespace vq5::table
