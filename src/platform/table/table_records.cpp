// Moves, the read-ahead block of scans, and reading and writing the current record.
#include <algorithm>
#include <cstring>

#include "platform/runtime/errors.h"
#include "platform/table/field_codec.h"
#include "platform/table/file_io.h"
#include "platform/table/table.h"

namespace vq5::table {

namespace {

// A scan reads this many bytes of neighbouring records at once.
constexpr std::size_t kReadAheadBytes = 256 * 1024;

// The kind a field type takes, for error messages; N, D and L have their own words and every other
// type reads as text.
const char* kind_word(char type) {
    switch (type) {
        case 'N':
            return "a number";
        case 'D':
            return "a date";
        case 'L':
            return "a logical";
        default:
            return "a text";
    }
}

// The kind of a value, for the same messages.
const char* value_word(const Value& v) {
    switch (v.type()) {
        case Value::Type::text:
            return "a text";
        case Value::Type::number:
            return "a number";
        case Value::Type::date:
            return "a date";
        case Value::Type::logical:
            return "a logical";
        case Value::Type::nil:
            break;
    }
    return "nil";
}

}  // namespace

// Reads the 4-byte record count from the header and the file size. whole_records is the number of
// full records after the header, capped at 32 bits. For example, a 353-byte header, 100-byte
// records and 1354 bytes on disk give 10, because the end-mark byte is no whole record. The header
// count is also stored into header_.record_count.
Status Table::read_count_from_file(std::uint32_t& header_count, std::uint32_t& whole_records) {
    char bytes[4];
    Result<std::size_t> got = read_at(file_.fd(), path_, dbf::kCountAt, bytes, sizeof bytes);
    if (!got.ok()) return got.error();
    // Fewer than four count bytes means the header itself is cut off.
    if (got.value() != sizeof bytes) return fault(Fault::corrupt, "header cut off", 0);
    Result<std::uint64_t> size = file_size(file_.fd(), path_);
    if (!size.ok()) return size.error();
    header_count = dbf::get_u32(bytes);
    const std::uint64_t data =
        size.value() > header_.header_length ? size.value() - header_.header_length : 0;
    whole_records = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(data / header_.record_length, 0xFFFFFFFFULL));
    header_.record_count = header_count;
    return {};
}

Status Table::refresh_count() {
    // A table held alone keeps its own count_, which may include appends not yet written.
    if (exclusive()) return {};
    std::uint32_t header_count = 0;
    std::uint32_t whole = 0;
    if (Status s = read_count_from_file(header_count, whole); !s) return s;
    // Another station's append in progress, or an interrupted one, shows as records past the
    // count; a count past the records means the file was cut: never read beyond its end.
    count_ = std::min(header_count, whole);
    return {};
}

Result<std::uint32_t> Table::stored_count() {
    std::uint32_t header_count = 0;
    std::uint32_t whole = 0;
    // The file's count is read without disturbing the count kept in header_.
    const std::uint32_t kept = header_.record_count;
    Status s = read_count_from_file(header_count, whole);
    header_.record_count = kept;  // an exclusive table's own count is not the file's
    if (!s) return s.error();
    return std::min(header_count, whole);
}

// Gives an empty optional for record 0, a record past the stored count or a short read; only an
// I/O failure is an error.
Result<std::optional<std::string>> Table::stored_record(std::uint32_t recno) {
    Result<std::uint32_t> count = stored_count();
    if (!count.ok()) return count.error();
    if (recno == 0 || recno > count.value()) return std::optional<std::string>();
    const std::size_t length = header_.record_length;
    std::string bytes(length, ' ');
    const std::uint64_t offset =
        header_.header_length + static_cast<std::uint64_t>(recno - 1) * length;
    Result<std::size_t> got = read_at(file_.fd(), path_, offset, bytes.data(), length);
    if (!got.ok()) return got.error();
    if (got.value() < length) return std::optional<std::string>();
    return std::optional<std::string>(std::move(bytes));
}

Result<std::uint32_t> Table::stored_records(std::uint32_t first, std::uint32_t n,
                                            std::vector<char>& out) const {
    const std::size_t length = header_.record_length;
    // `out` is sized for n records before the early return, so even a zero result leaves it that
    // size. The result is the number of whole records read.
    out.resize(std::size_t{n} * length);
    if (n == 0 || first == 0) return std::uint32_t{0};
    const std::uint64_t offset =
        header_.header_length + static_cast<std::uint64_t>(first - 1) * length;
    Result<std::size_t> got = read_at(file_.fd(), path_, offset, out.data(), out.size());
    if (!got.ok()) return got.error();
    return static_cast<std::uint32_t>(got.value() / length);
}

Result<std::uint32_t> Table::record_count() {
    // A shared table rereads the count each time; an exclusive one gives its own count_.
    if (Status s = refresh_count(); !s) return s.error();
    return count_;
}

// The record number is left as it was; reads at the end give the blank record's values.
void Table::land_on_end() {
    at_end_ = true;
    rec_ = blank_;
}

Status Table::load_ahead(std::uint32_t recno) {
    const std::size_t length = header_.record_length;
    // Reading forward, the block starts at recno. Stepping back from the current record, it ends
    // at recno, or starts at 1 when recno is below per_block. For example, 100-byte records give a
    // per_block of 2621, so stepping back to 5000 reads records 2380 to 5000.
    const std::uint32_t per_block =
        static_cast<std::uint32_t>(std::max<std::size_t>(1, kReadAheadBytes / length));
    std::uint32_t first = recno;
    if (recno < this->recno() && recno >= per_block) {
        first = recno - per_block + 1;  // stepping backwards: the block ends at recno
    } else if (recno < this->recno()) {
        first = 1;
    }
    // The block never runs past count_; go_to has already ensured that recno is within it.
    const std::uint32_t n = std::min(per_block, count_ - first + 1);
    ahead_.resize(static_cast<std::size_t>(n) * length);
    const std::uint64_t offset =
        header_.header_length + static_cast<std::uint64_t>(first - 1) * length;
    Result<std::size_t> got = read_at(file_.fd(), path_, offset, ahead_.data(), ahead_.size());
    if (!got.ok()) {
        drop_ahead();
        return got.error();
    }
    ahead_first_ = first;
    ahead_count_ = static_cast<std::uint32_t>(got.value() / length);
    // A short read shrinks count_ to the records actually there.
    if (ahead_count_ < n) count_ = first + ahead_count_ - 1;  // the file is shorter than we knew
    return {};
}

Status Table::go_to(std::uint32_t recno, Fetch fetch) {
    // The move goes ahead even when the flush failed; the flush status is what a successful move
    // returns.
    Status flushed = flush();
    if (recno > count_) {
        // Only a record past the known count makes a shared table reread its count.
        if (Status s = refresh_count(); !s) return s;
    }
    if (recno == 0 || recno > count_) {
        land_on_end();
        return flushed;
    }
    const std::size_t length = header_.record_length;
    // Nobody else writes a table held alone: what we read, and what we wrote into the record
    // and the read-ahead block, is what the file holds.
    if (exclusive()) {
        // Already on that record, with the flush ok: nothing is read again.
        if (!at_end_ && recno == recno_ && flushed.ok()) return flushed;
        // the next record (a walk in an order that follows the file) brings its block along
        const bool in_block = recno >= ahead_first_ && recno < ahead_first_ + ahead_count_;
        // In an exclusive table this overrides Fetch::fresh.
        if (in_block || (!at_end_ && recno == recno_ + 1)) fetch = Fetch::read_ahead;
    }
    if (fetch == Fetch::read_ahead) {
        if (recno < ahead_first_ || recno >= ahead_first_ + ahead_count_) {
            if (Status s = load_ahead(recno); !s) return s;
        }
        // Still outside the block after loading means the file ended before recno.
        if (recno < ahead_first_ || recno >= ahead_first_ + ahead_count_) {
            land_on_end();
            return flushed;
        }
        rec_.assign(ahead_.data() + static_cast<std::size_t>(recno - ahead_first_) * length,
                    length);
    } else {
        // A fresh read drops the block so that no older copy of this record is served later.
        drop_ahead();
        const std::uint64_t offset =
            header_.header_length + static_cast<std::uint64_t>(recno - 1) * length;
        Result<std::size_t> got = read_at(file_.fd(), path_, offset, rec_.data(), length);
        if (!got.ok()) return got.error();
        if (got.value() < length) {
            count_ = recno - 1;  // cut short since we looked: the record is not there
            land_on_end();
            return flushed;
        }
    }
    recno_ = recno;
    at_end_ = false;
    return flushed;
}

Status Table::keep_write_fault(Status status) {
    // Keeps only the first failure that is not busy; later failures do not replace it.
    if (!status.ok() && status.error().kind != Fault::busy && !write_fault_) {
        write_fault_ = status.error();
    }
    return status;
}

Status Table::flush() {
    return keep_write_fault(write_pending());
}

Status Table::write_pending() {
    if (!dirty_) return {};
    // dirty_ is cleared before writing, so a write that fails is not tried again by the next
    // flush.
    dirty_ = false;
    const std::size_t length = header_.record_length;
    const std::uint64_t offset =
        header_.header_length + static_cast<std::uint64_t>(recno_ - 1) * length;
    Status written;
    if (pending_append_) {
        pending_append_ = false;
        std::string bytes = rec_;
        // A pending append writes the end mark right after the new record.
        bytes.push_back(dbf::kEndOfFile);
        written = write_at(file_.fd(), path_, offset, bytes.data(), bytes.size());
    } else {
        written = write_at(file_.fd(), path_, offset, rec_.data(), length);
    }
    if (!written.ok()) {
        // the block would show a record the file does not hold
        drop_ahead();
    } else if (recno_ >= ahead_first_ && recno_ < ahead_first_ + ahead_count_) {
        // Keeps the read-ahead copy of this record the same as the file.
        std::memcpy(ahead_.data() + static_cast<std::size_t>(recno_ - ahead_first_) * length,
                    rec_.data(), length);
    }
    date_pending_ = true;
    return written;
}

Status Table::check_writable() const {
    if (read_only_) return fault(Fault::bad_request, "table is open for reading only");
    if (at_end_) return fault(Fault::bad_request, "no current record (at the end of the table)");
    // A shared table needs the file lock or a record lock on this very record.
    if (!exclusive() && !file_locked_ && record_lock_ != recno_) {
        return fault(Fault::not_locked, "record " + std::to_string(recno_) + " is not locked");
    }
    return {};
}

Value Table::get(int index) const {
    if (index < 0 || index >= field_count()) {
        // A bad index throws here, while store returns a fault for the same case.
        throw RuntimeError(path_ + ": no field number " + std::to_string(index + 1));
    }
    const Field& f = field(index);
    if (f.type == 'M') {
        Result<std::string> text = memo_text(index);
        // A memo that cannot be read shows as empty text.
        return Value::text(text.ok() ? std::move(text.value()) : std::string());
    }
    return decode_field(f, raw_field(index));
}

Value Table::get(std::string_view field) const {
    const std::optional<int> i = field_index(field);
    // An unknown name gives a nil Value; text, number and date then fall back to empty text, 0 and
    // kEmptyDate.
    return i ? get(*i) : Value();
}

std::string Table::text(std::string_view field) const {
    const Value v = get(field);
    return v.is_text() ? v.as_text() : std::string();
}

double Table::number(std::string_view field) const {
    const Value v = get(field);
    return v.is_number() ? v.as_number() : 0;
}

JulianDay Table::date(std::string_view field) const {
    const Value v = get(field);
    return v.is_date() ? v.as_date() : kEmptyDate;
}

Result<std::string> Table::memo_text(int index) const {
    if (index < 0 || index >= field_count() || field(index).type != 'M') {
        return fault(Fault::bad_request, "no memo field number " + std::to_string(index + 1));
    }
    const std::optional<std::uint32_t> block = decode_memo_block(raw_field(index));
    // A field with no block, or a table with no memo file, reads as empty text.
    if (!block || !memo_) return std::string();
    return memo_->read(*block);
}

// Each setter records its failure through keep_write_fault.
Status Table::set(int index, const Value& value) {
    return keep_write_fault(store(index, value));
}

Status Table::set_raw(int index, std::string_view bytes) {
    return keep_write_fault(store_raw(index, bytes));
}

Status Table::set_deleted(bool deleted) {
    return keep_write_fault(store_deleted(deleted));
}

Status Table::store(int index, const Value& value) {
    if (index < 0 || index >= field_count()) {
        return fault(Fault::bad_request, "no field number " + std::to_string(index + 1));
    }
    if (Status s = check_writable(); !s) return s;
    const Field& f = field(index);
    if (!field_accepts(f.type, value)) {
        return fault(Fault::bad_request, "field " + f.name + " takes " + kind_word(f.type) +
                                             ", not " + value_word(value));
    }
    char* out = rec_.data() + f.offset;
    if (f.type == 'M') {
        std::optional<std::uint32_t> block;
        // Each non-empty text is appended to the memo file as a new block, and the record is
        // marked dirty even when the text is unchanged. Empty text clears the block reference.
        if (!value.as_text().empty()) {
            Result<std::uint32_t> appended = memo_->append(value.as_text());
            if (!appended.ok()) return appended.error();
            block = appended.value();
        }
        encode_memo_block(block, out);
        dirty_ = true;
        return {};
    }
    // A value the field holds already changes nothing: the record is not written again (the
    // repairs of the maintenance run set a field in every record, and most hold it already).
    // Kept on the stack for the usual widths: a pass over a million lines sets many fields.
    const auto width = static_cast<std::size_t>(f.width);
    char kept[256];
    std::string wide;
    const char* before = kept;
    if (width <= sizeof kept) {
        std::memcpy(kept, out, width);
    } else {
        wide.assign(out, width);
        before = wide.data();
    }
    encode_field(f, value, out);
    // The record is marked dirty only when the encoded bytes differ from what was there.
    if (std::memcmp(before, out, width) != 0) dirty_ = true;
    return {};
}

Status Table::store_raw(int index, std::string_view bytes) {
    if (index < 0 || index >= field_count() ||
        bytes.size() != static_cast<std::size_t>(field(index).width)) {
        return fault(Fault::bad_request,
                     "raw bytes do not fit field number " + std::to_string(index + 1));
    }
    if (Status s = check_writable(); !s) return s;
    char* out = rec_.data() + field(index).offset;
    if (std::memcmp(out, bytes.data(), bytes.size()) == 0) return {};
    std::memcpy(out, bytes.data(), bytes.size());
    dirty_ = true;
    return {};
}

Status Table::store_deleted(bool deleted) {
    if (Status s = check_writable(); !s) return s;
    // The flag is the record's first byte; setting the flag it already has leaves the record
    // clean.
    const char flag = deleted ? dbf::kDeleted : dbf::kLive;
    if (rec_[0] == flag) return {};
    rec_[0] = flag;
    dirty_ = true;
    return {};
}

}  // namespace vq5::table
