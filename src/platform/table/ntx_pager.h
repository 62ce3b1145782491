// Page access of one open index file: the index lock taken per operation (retried for a
// bounded time), the header re-read under it, a cache of decoded pages that is dropped as
// soon as the header's version counter moved, and the pages an operation changed, written
// together with the bumped counter at its end - or not at all when it fails. Every change
// goes through the rollback journal beside the file: the old images first, then the header
// with its counter moved, then the pages. The journal stays live while its station has the
// index open (its slot vouches for the change) and is marked empty when it closes it; a
// change a dead station left is undone by the next operation that takes the lock, before it
// looks at any page.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/fs/shared_file.h"
#include "platform/table/ntx_format.h"
#include "platform/table/ntx_journal.h"

namespace vq5::table {

class NtxPager {
  public:
    enum class Mode { read, write };

    struct Options {
        bool exclusive = false;
        bool read_only = false;
        std::chrono::milliseconds lock_wait{2000};
        NtxWriteHook write_hook;  // tests only: see NtxWriteHook
    };

    // Opens the file, takes its share-mode lock and reads the header.
    static Result<std::unique_ptr<NtxPager>> open(const std::string& path, const Options& options);
    ~NtxPager();
    NtxPager(const NtxPager&) = delete;
    NtxPager& operator=(const NtxPager&) = delete;

    const std::string& path() const { return path_; }
    const NtxHeader& header() const { return header_; }
    // Root and free chain head of a write operation.
    void set_root(std::uint32_t offset) { header_.root = offset; }

    // Counts every event after which page offsets remembered outside may be wrong: a change
    // of ours, or the cache dropped because the file changed elsewhere.
    std::uint64_t generation() const { return generation_; }

    // One operation: the lock, the fresh header (a dead station's change undone first), and
    // at the end commit() (writes) or nothing (drops what the operation changed in memory).
    // Inside a hold (below) an operation uses the hold's lock.
    class Operation {
      public:
        Operation(NtxPager& pager, Mode mode);
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;
        const Status& status() const { return status_; }
        // A read found a dead station's change that only a write operation may undo; the
        // caller runs one and tries again.
        bool wants_undo() const { return wants_undo_; }
        // Writes the journal, the header with its version counter bumped, then the changed
        // pages. The journal stays live: marked empty at once when nothing can read the
        // records back (see keep_journal_live), else when the station closes the index.
        // May be called again in the same operation for a further change.
        Status commit();

      private:
        friend class NtxPager;
        NtxPager& pager_;
        Mode mode_;
        Status status_;
        bool locked_ = false;
        bool borrowed_ = false;  // inside a hold
        bool wants_undo_ = false;
    };

    // What the journal says about the next commit: the record it is about and its keys.
    void describe_change(NtxJournalKind kind, std::uint32_t recno, std::string_view before,
                         std::string_view after, std::uint32_t table_count = 0);

    // A hold keeps the write lock, and the journal live once written, from hold() to
    // release(): a station that dies in between has every change of the hold undone by the
    // next one, and the record named brought in line with its table.
    Status hold();
    Status release();
    // In a hold, before the table's append: a journal with no page yet naming the table's
    // record count, so that an append the station made but never indexed is found too.
    Status journal_append(std::uint32_t table_count);
    // Ends the journal of the changes committed so far (the lock stays).
    Status end_change();
    // See keep_journal_.
    void keep_journal_live(bool keep) { keep_journal_ = keep; }
    bool held() const { return held_; }

    // The change of a dead station undone by the last operation that took the lock, for the
    // index to bring the record it names in line with its table; taken once.
    bool has_undone() const { return undone_.has_value(); }
    std::optional<NtxJournalRecord> take_undone() {
        auto r = std::move(undone_);
        undone_.reset();
        return r;
    }

    // A page of the tree, from the cache or the file (checked on reading).
    Result<NtxPage*> page(std::uint32_t offset);
    // Marks a page as changed by the running write operation.
    void touch(const NtxPage& page) { dirty_.insert(page.offset); }
    // A new empty page: the head of the free chain, else a page at the end of the file.
    Result<NtxPage*> new_page();
    // Puts a page of the tree on the free chain.
    void free_page(std::uint32_t offset);

    // Hands what the operating system holds for the file to the disk.
    Status sync();

    // An error about the file (offset -1: about no place in it); a damaged file also refuses
    // every later change.
    TableError fault(Fault kind, std::int64_t offset, std::string what);

  private:
    NtxPager(std::string path, fs::SharedFile file, const Options& options);

    Status lock(Mode mode);
    void unlock();
    Status refresh_header();
    void drop_changes();
    void forget_pages();
    Status write_changes();
    Status begin_write();
    // Looks at the journal under the lock: a dead station's live change is undone (writable
    // files), or its old pages are read in place of the file's (read-only files).
    Status settle_journal(Mode mode, bool& wants_undo);
    bool file_matches(const NtxJournalRecord& r);
    Status put_back(const NtxJournalRecord& r);
    void show_old_pages(const NtxJournalRecord& r);
    Status write_page_at(std::uint64_t offset, const std::uint8_t* bytes, std::size_t size);
    Status finish_journal();
    Status read_exact(std::uint64_t offset, std::uint8_t* buf, std::size_t size,
                      std::string_view what);

    std::string path_;
    fs::SharedFile file_;
    int fd_ = -1;  // file_'s descriptor, at hand for every read and write
    Options options_;
    NtxHeader header_;        // as of the running (or last) operation
    NtxHeader saved_header_;  // at the start of the running write operation
    std::uint16_t cached_version_ = 0;
    std::uint64_t generation_ = 1;
    std::unordered_map<std::uint32_t, NtxPage> cache_;
    // The bytes of the cached pages as the file holds them: the old images a change journals.
    std::unordered_map<std::uint32_t, std::vector<std::uint8_t>> raw_;
    std::unordered_set<std::uint32_t> dirty_;
    std::unordered_map<std::uint32_t, std::uint32_t> freed_;  // page -> next free page
    std::optional<std::uint64_t> file_end_;                   // known during a write operation
    std::optional<std::uint32_t> grown_from_;  // the file's end before the change grew it
    std::optional<TableError> damaged_;
    bool writing_ = false;

    NtxWriteHook write_hook_;
    NtxJournal journal_;
    // The change the journal describes: from the first commit of an operation (or the start
    // of a hold) until the journal is marked empty.
    struct Journaled {
        NtxJournalRecord record;                            // pages hold the old images
        std::unordered_map<std::uint32_t, std::size_t> at;  // page offset -> index in pages
        bool written = false;                               // live in the journal file
    };
    std::optional<Journaled> journaled_;
    // Room reused by every commit: the pages it writes, their images, the journal record.
    struct Write {
        std::uint32_t offset;
        std::size_t at;  // in images_
    };
    std::vector<Write> writes_;
    std::vector<std::uint8_t> images_;
    std::vector<std::uint8_t> journal_bytes_;
    std::optional<NtxJournalRecord> undone_;
    bool held_ = false;
    struct Note {
        NtxJournalKind kind = NtxJournalKind::insert;
        std::uint32_t recno = 0;
        std::string before, after;
        std::uint32_t table_count = 0;
    };
    std::optional<Note> note_;
    // The records the index names can be read back (see NtxIndex::set_table_view): a finished
    // change's journal stays live while this station is there, instead of a second write.
    bool keep_journal_ = false;
    // A change failed half-way and could not be put back: the index stays locked for writing
    // until an operation of this station has undone it.
    bool stuck_ = false;
    // The header counter at which the journal last held nothing of a dead station to undo.
    std::optional<std::uint16_t> journal_seen_version_;
    std::chrono::steady_clock::time_point journal_seen_at_;
    void journal_looked_at();
};

}  // namespace vq5::table
