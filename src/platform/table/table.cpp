// Opening and closing a table, its fields, and the header fields kept up to date.
#include "platform/table/table.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/fs/ascii_case.h"
#include "platform/runtime/errors.h"
#include "platform/table/file_io.h"

namespace vq5::table {

// Each byte is upper-cased before it is hashed, so names that differ only in letter case land in
// the same bucket, as NameEqual requires for the case-blind lookups in field_index.
std::size_t Table::NameHash::operator()(std::string_view name) const {
    std::size_t h = 14695981039346656037ULL;
    for (char c : name) {
        h ^= static_cast<unsigned char>(fs::ascii_upper(c));
        h *= 1099511628211ULL;
    }
    return h;
}

bool Table::NameEqual::operator()(std::string_view a, std::string_view b) const {
    return fs::ascii_iequals(a, b);
}

Result<std::unique_ptr<Table>> Table::open(const std::string& path, fs::ShareMode mode,
                                           const OpenOptions& options) {
    std::unique_ptr<Table> table(new Table());
    Table& t = *table;
    t.path_ = path;
    t.mode_ = mode;
    // Only a shared open with read-only access counts as read only; an exclusive open is treated
    // as a writer whatever access was asked.
    t.read_only_ = options.access == fs::Access::read_only && mode == fs::ShareMode::shared;
    t.clock_ = options.clock != nullptr ? options.clock : &t.system_clock_;

    fs::Result<fs::SharedFile> file = fs::SharedFile::open(path, mode, options.access);
    if (!file.ok()) return open_fault(file.error(), path);
    t.file_ = std::move(file.value());
    const int fd = t.file_.fd();

    Result<std::uint64_t> size = file_size(fd, path);
    if (!size.ok()) return size.error();
    // The fixed prefix is read first to learn the header length, and the whole header block is
    // read only as far as the file reaches. A file shorter than the prefix leaves a short block
    // for decode_layout to judge.
    char prefix[dbf::kPrefixSize] = {};
    Result<std::size_t> got = read_at(fd, path, 0, prefix, sizeof prefix);
    if (!got.ok()) return got.error();
    std::string block(prefix, got.value());
    if (got.value() == dbf::kPrefixSize) {
        const std::size_t wanted =
            std::min<std::uint64_t>(size.value(), dbf::decode_header(prefix).header_length);
        if (wanted > block.size()) {
            block.resize(wanted);
            got = read_at(fd, path, 0, block.data(), wanted);
            if (!got.ok()) return got.error();
            block.resize(got.value());
        }
    }
    // Checked before decoding: read_only_ needs both shared mode and read-only access.
    if (options.layout == dbf::LayoutReading::readable && !t.read_only_) {
        return make_fault(Fault::bad_request, path,
                          "a table read with other programs' layouts is opened for reading only");
    }
    Result<dbf::Layout> layout = dbf::decode_layout(block, size.value(), path, options.layout);
    if (!layout.ok()) return layout.error();
    t.header_ = layout.value().header;
    t.fields_ = std::move(layout.value().fields);
    // by_name_ hashes and compares case-blind; emplace keeps the first index if two fields share a
    // name.
    for (int i = 0; i < t.field_count(); ++i) t.by_name_.emplace(t.fields_[i].name, i);

    // A memo file is opened only for the memo version byte, and its failure fails the whole open.
    if (t.header_.version == dbf::kVersionMemo) {
        Result<DbtMemo> memo = DbtMemo::open(memo_path_for(path), mode, options.access);
        if (!memo.ok()) return memo.error();
        t.memo_.emplace(std::move(memo.value()));
    }

    // The header's count is cut to the whole records present: header length 97, record length 20
    // and size 147 give 50 data bytes and 2 whole records, so a header count of 3 becomes 2.
    const std::uint64_t data = size.value() - t.header_.header_length;
    const std::uint64_t whole = data / t.header_.record_length;
    t.count_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(t.header_.record_count, whole));
    // The buffer starts blank so the phantom record at the end reads blank fields.
    t.blank_.assign(t.header_.record_length, dbf::kBlank);
    t.rec_ = t.blank_;
    if (Status s = t.go_to(1); !s) return s.error();
    return table;
}

Table::~Table() {
    (void)close();
}

Status Table::close() {
    if (!file_.is_open()) return {};
    // Pending data is committed before the files go, and its status is returned even though the
    // close goes on regardless.
    Status result = commit();
    // Closing the file gives up every lock taken through it.
    record_lock_.reset();
    file_locked_ = false;
    appends_locked_ = false;
    memo_.reset();
    file_.close();
    return result;
}

std::optional<int> Table::field_index(std::string_view name) const {
    auto it = by_name_.find(name);
    if (it == by_name_.end()) return std::nullopt;
    return it->second;
}

std::string_view Table::raw_field(int index) const {
    const Field& f = field(index);
    return std::string_view(rec_).substr(static_cast<std::size_t>(f.offset),
                                         static_cast<std::size_t>(f.width));
}

Ymd Table::today() const {
    return split_date(clock_->today());
}

TableError Table::fault(Fault kind, std::string what, std::int64_t offset) const {
    return make_fault(kind, path_, std::move(what), offset);
}

// The date bytes go to kDateAt, and with the count its four bytes follow them, so one write of 3
// or 7 bytes covers both; header_ in memory is updated to match.
Status Table::write_header_fields(bool with_count) {
    char bytes[7];
    const Ymd date = today();
    dbf::encode_date_bytes(date, bytes);
    dbf::set_header_date(header_, date);
    std::size_t length = 3;
    if (with_count) {
        dbf::put_u32(bytes + 3, count_);
        header_.record_count = count_;
        length = 7;
    }
    return write_at(file_.fd(), path_, dbf::kDateAt, bytes, length);
}

Status Table::share() {
    if (!exclusive()) return {};
    // Committing while still exclusive is what writes a pending record count, since commit writes
    // the count only in exclusive mode.
    if (Status s = commit(); !s.ok()) return s;
    if (!file_.share() || (memo_ && !memo_->share()))
        return TableError{Fault::io_error, path_, -1,
                          "cannot turn the exclusive open into a shared one"};
    mode_ = fs::ShareMode::shared;
    return {};
}

Status Table::take_alone() {
    if (exclusive()) return {};
    if (read_only_ || !file_.is_open())
        return fault(Fault::bad_request, "a table opened for reading only cannot be held alone");
    // Only the record buffer is flushed here; the header fields stay pending for the next commit.
    if (Status s = flush(); !s) return s;
    if (!file_.make_exclusive()) return fault(Fault::in_use, "file in use");
    if (memo_ && !memo_->make_exclusive()) {
        (void)file_.share();  // back to the read lock we had: lowering a lock cannot fail
        return fault(Fault::in_use, "memo file in use");
    }
    // What other stations wrote while we shared it is what we hold now.
    Status counted = refresh_count();
    mode_ = fs::ShareMode::exclusive;
    if (file_locked_) file_.unlock(dbf::kFileLockOffset, dbf::kFileLockLength);
    if (record_lock_) file_.unlock(dbf::record_lock_offset(*record_lock_), dbf::kRecordLockLength);
    unlock_appends();
    file_locked_ = false;
    record_lock_.reset();
    if (!counted) return counted;
    drop_ahead();
    if (at_end_) return {};
    // read again from the file: a table held alone would keep the record it has
    const std::uint32_t here = recno_;
    // Leaving the record first makes go_to read `here` from the file rather than keep the buffer.
    land_on_end();
    return go_to(here, Fetch::fresh);
}

Status Table::flush_to_disk() {
    if (Status s = commit(); !s) return s;
    if (!file_.is_open()) return {};
    // commit has already written the record and header, so fsync covers them; the memo file is
    // flushed after the table.
    if (::fsync(file_.fd()) != 0) {
        return fault(Fault::io_error,
                     "cannot flush to the disk: " + std::string(std::strerror(errno)));
    }
    return memo_ ? memo_->flush_to_disk() : Status();
}

Status Table::commit() {
    if (read_only_ || !file_.is_open()) return {};
    Status result = flush();
    if (count_pending_ || date_pending_) {
        // Shared tables change their count only under the append lock, in append_blank.
        const bool with_count = count_pending_ && exclusive();
        // The header fault is kept as the write fault, but a flush fault, coming first, stays the
        // returned result.
        Status s = keep_write_fault(write_header_fields(with_count));
        if (result.ok() && !s.ok()) result = s;
        // The flags clear even when the write failed, so a failed header write is not repeated
        // until a new change sets them again.
        count_pending_ = false;
        date_pending_ = false;
    }
    return result;
}

}  // namespace vq5::table
