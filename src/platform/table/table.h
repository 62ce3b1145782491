// One open dBase III table (.dbf, with its .dbt when the header names one): header, field
// descriptors, the current record buffer, moves in physical order, field reads and writes,
// appends, the deleted flag, and the byte-range locks the other stations see and honour.
//
// Shared tables change under us: the record count is read again from the file wherever it
// matters (record_count(), a move past the known end, an append), a record is read from the
// file again on every explicit move and after every lock, and only a scan that steps through
// neighbouring records is served from a read-ahead block (see Fetch).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/fs/shared_file.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/date.h"
#include "platform/runtime/value.h"
#include "platform/table/dbf_format.h"
#include "platform/table/dbt_memo.h"
#include "platform/table/table_error.h"

namespace vq5::table {

// A field of a table to be created. D, L and M fields always get their standard widths.
struct FieldDef {
    std::string name;
    char type = 'C';
    int width = 0;
    int decimals = 0;
};

struct OpenOptions {
    // Tables are opened for writing; reading only is for tools that must not change a file,
    // and applies to shared opens (an exclusive open is a writer's by nature).
    fs::Access access = fs::Access::read_write;
    // The date written into the header on change; the computer's clock when null.
    const Clock* clock = nullptr;
    // readable: also tables other programs wrote that this engine would not write to (see
    // dbf::decode_layout); only for reading-only opens, which such a table gets anyway.
    dbf::LayoutReading layout = dbf::LayoutReading::writable;
};

// How a move reads its record.
enum class Fetch {
    fresh,       // from the file, and any read-ahead block is dropped (a table held alone
                 // keeps what it read: nothing can have changed it)
    read_ahead,  // from the read-ahead block when it holds the record, else a new block
};

// Creates the table file (and a fresh .dbt beside it when a field is M), replacing a file
// that exists unless another station has it open. Names are stored in upper case and must be
// 1-10 letters, digits or '_' beginning with a letter; N takes 1-255 bytes with decimals below
// the width, C 1-65535.
Status create_table(const std::string& path, const std::vector<FieldDef>& fields,
                    const Clock* clock = nullptr);

// The memo file that belongs to a table file: same name, extension .dbt in the letter case of
// the table's extension; an existing file differing only in letter case is taken as it is.
std::string memo_path_for(const std::string& table_path);

class Table {
  public:
    // Opens the table shared or exclusive. Errors: not_found, in_use (another station holds it
    // in a conflicting mode: retry), unreadable, corrupt (the header block or the memo file
    // cannot be right: nothing is written to such a file). Positioned on record 1, or on the
    // end when there is none.
    static Result<std::unique_ptr<Table>> open(const std::string& path, fs::ShareMode mode,
                                               const OpenOptions& options = {});

    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
    ~Table();  // closes; a failure of the last write is lost, so call close() to see it

    // Writes what is pending, releases every lock and closes the files.
    Status close();

    const std::string& path() const { return path_; }
    bool exclusive() const { return mode_ == fs::ShareMode::exclusive; }
    bool read_only() const { return read_only_; }
    bool has_memo() const { return memo_.has_value(); }
    Ymd last_update() const { return dbf::header_date(header_); }

    // --- Fields ---
    int field_count() const { return static_cast<int>(fields_.size()); }
    const Field& field(int index) const { return fields_[static_cast<std::size_t>(index)]; }
    const std::vector<Field>& fields() const { return fields_; }
    // Position of a field by name, any letter case.
    std::optional<int> field_index(std::string_view name) const;

    // --- Position ---
    // The current record number; on the end it is the record count + 1.
    std::uint32_t recno() const { return at_end_ ? count_ + 1 : recno_; }
    // On the phantom record after the last one: its fields read blank.
    bool at_end() const { return at_end_; }
    // Records as last read from the header (at most the whole records in the file).
    std::uint32_t known_count() const { return count_; }
    // Records now: in shared mode the header is read again first.
    Result<std::uint32_t> record_count();
    // Reads the header's record count again (shared mode; exclusive keeps its own count).
    Status refresh_count();
    // Moves to record `recno`; a number outside 1..count (after a fresh look at the count in
    // shared mode) lands on the end. A changed record is written first.
    Status go_to(std::uint32_t recno, Fetch fetch = Fetch::fresh);
    // Reads the current record again from the file.
    Status reread() { return go_to(recno(), Fetch::fresh); }

    // --- The file as it is, whatever this table holds in its buffer ---
    // Whole records the file counts now (the header's count, cut to the records there).
    Result<std::uint32_t> stored_count();
    // Record `recno` as the file holds it; nullopt past stored_count().
    Result<std::optional<std::string>> stored_record(std::uint32_t recno);
    // Records first.. (at most `n`) as the file holds them, into `out` one after another: the
    // whole records read (fewer at the file's end). Reads only, so threads may read blocks
    // side by side (an index build); what this table holds unwritten is not in the file.
    Result<std::uint32_t> stored_records(std::uint32_t first, std::uint32_t n,
                                         std::vector<char>& out) const;
    std::size_t record_length() const { return header_.record_length; }

    // --- The current record ---
    std::string_view raw_record() const { return rec_; }
    std::string_view raw_field(int index) const;
    bool deleted() const { return rec_[0] == dbf::kDeleted; }
    // The decoded value; a memo field gives its text ("" when it has none or cannot be read).
    Value get(int index) const;
    // A field by name (letter case aside): its value, or nil when the table has no such field
    // (an older layout); the readers below give their kind's empty value for both that and a
    // field of another kind.
    Value get(std::string_view field) const;
    std::string text(std::string_view field) const;
    double number(std::string_view field) const;
    JulianDay date(std::string_view field) const;
    // The memo text of an M field, with the reason when it cannot be read.
    Result<std::string> memo_text(int index) const;
    // Stores a value (of the field's kind) in the record buffer; it reaches the file on the
    // next move, commit, unlock or close. A memo text is appended to the .dbt at once. In
    // shared mode the record (or the file) must be locked by this table.
    Status set(int index, const Value& value);
    // Stores the field's bytes as they are (exactly its width): copies between tables.
    Status set_raw(int index, std::string_view bytes);
    Status set_deleted(bool deleted);

    // Appends a blank record and makes it current. Shared mode: takes the append lock, reads
    // the count from the file, writes the record over the old 0x1A and a new 0x1A after it,
    // updates count and date, leaves the new record locked (in place of this table's earlier
    // record lock) and releases the append lock. Fault::busy when the append lock (or the new
    // record's lock) is held elsewhere: try again.
    Status append_blank();

    // Writes a changed record buffer, and the header's date (and count, exclusive mode). No
    // fsync: the other stations read through the same file and see the data at once.
    Status commit();
    // Commits and then flushes the table file and its memo file to the disk: a table written
    // beside an old one is on the disk before it takes the old one's name.
    Status flush_to_disk();
    // Writes a changed record buffer only: an index change held open until its record is in
    // the file (see NtxIndex::hold).
    Status write_record() { return flush(); }
    // Writes what is pending and turns an exclusive open into a shared one in place: the
    // station that held the table alone keeps it open throughout, so another station never
    // sees it unheld in between.
    Status share();
    // The other way round: a shared open becomes exclusive in place, without letting go of the
    // table (and its memo file) in between, so no station can open it while it is being taken.
    // Never waits: Fault::in_use at once while another station has it open, and the table
    // stays shared as it was. On success the record count and the current record are read
    // again from the file and the record and file locks go (an exclusive table needs none).
    // Index files open in an area keep the share mode they were opened with.
    // Fault::bad_request for a table opened for reading only.
    Status take_alone();

    // --- Locks (none waits; exclusive tables need none and get true) ---
    // Locks record `recno` in place of this table's earlier record lock.
    bool lock_record(std::uint32_t recno);
    bool lock_file();
    // Holds the append lock until unlock_appends() or unlock(): the other stations' appends
    // (and their file locks) wait, their record locks do not. A station that adds a record
    // which must exist once looks it up again under this lock, appends and fills it, and only
    // then lets the others append. The record an append makes under it is record-locked.
    bool lock_appends();
    void unlock_appends();
    // Writes the changed record, then releases every lock this table holds.
    Status unlock();
    bool holds_file_lock() const { return file_locked_; }
    std::optional<std::uint32_t> locked_record() const { return record_lock_; }

    // --- The first write that failed ---
    // A task that writes a whole document field by field (or record by record) cannot stop at
    // every field; the table keeps the first change that did not reach the file (a failed
    // set, or a record write at a move, commit or unlock: a full disk, a lost lock) until it
    // is taken, so the task can tell it once and not report success. A record or file lock
    // not had (Fault::busy) is no write fault: the caller waits or passes over it.
    const std::optional<TableError>& write_fault() const { return write_fault_; }
    std::optional<TableError> take_write_fault() { return std::exchange(write_fault_, {}); }
    // Keeps `status`'s fault as the write fault unless one is kept already; returns `status`.
    Status keep_write_fault(Status status);

    // --- Whole-table changes (exclusive only) ---
    // Removes every record (and every memo).
    Status zap();
    // Removes the records that carry the deleted flag; the file shrinks. Positioned on the end.
    Status pack();

  private:
    Table() = default;

    Status check_writable() const;
    Status store(int index, const Value& value);
    Status store_raw(int index, std::string_view bytes);
    Status store_deleted(bool deleted);
    Status flush();
    Status write_pending();
    Status write_header_fields(bool with_count);
    Status load_ahead(std::uint32_t recno);
    void drop_ahead() { ahead_count_ = 0; }
    void land_on_end();
    Status read_count_from_file(std::uint32_t& header_count, std::uint32_t& whole_records);
    Ymd today() const;
    Status append_shared();
    Status check_room(std::uint32_t count) const;
    TableError fault(Fault kind, std::string what, std::int64_t offset = -1) const;

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const;
    };
    struct NameEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    std::string path_;
    fs::SharedFile file_;
    std::optional<DbtMemo> memo_;
    fs::ShareMode mode_ = fs::ShareMode::shared;
    bool read_only_ = false;
    const Clock* clock_ = nullptr;
    SystemClock system_clock_;

    dbf::Header header_;
    std::vector<Field> fields_;
    std::unordered_map<std::string, int, NameHash, NameEqual> by_name_;

    std::uint32_t count_ = 0;
    std::uint32_t recno_ = 1;
    bool at_end_ = true;
    std::string rec_;    // the current record's bytes
    std::string blank_;  // a fresh record: all blanks

    bool dirty_ = false;           // rec_ differs from the file
    bool pending_append_ = false;  // exclusive: rec_ is a new record not yet in the file
    bool count_pending_ = false;   // exclusive: count_ is newer than the header in the file
    bool date_pending_ = false;    // something changed since the header date was written

    // Neighbouring records read in one go for scans: records ahead_first_ .. + ahead_count_.
    std::vector<char> ahead_;
    std::uint32_t ahead_first_ = 0;
    std::uint32_t ahead_count_ = 0;

    bool file_locked_ = false;
    bool appends_locked_ = false;
    std::optional<std::uint32_t> record_lock_;
    std::optional<TableError> write_fault_;
};

}  // namespace vq5::table
