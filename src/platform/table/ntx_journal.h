// The open journal file beside one index (layout in ntx_journal_format.h): its state word,
// its whole record, and the lock byte a writer holds while its record is live. Every write
// goes through the index's write hook, so a test can stop a change at any write.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/ofd_lock.h"
#include "platform/table/ntx_journal_format.h"

namespace vq5::table {

// Asked before every write to an index or its journal; true fails that write as a full disk
// would. Tests stop a change at any write with it.
using NtxWriteHook = std::function<bool()>;

class NtxJournal {
  public:
    // The journal of an index; a writer creates it when it is missing. A reader that finds
    // none has nothing to undo and looks again on its next operation.
    NtxJournal(std::string index_path, bool read_only, const NtxWriteHook* hook);
    ~NtxJournal();
    NtxJournal(const NtxJournal&) = delete;
    NtxJournal& operator=(const NtxJournal&) = delete;

    const std::string& path() const { return path_; }

    // Whether the journal holds a live record (only the state word is read).
    Result<bool> live();
    // The state word and the writer of the record in the journal, read in one go.
    struct Head {
        bool live = false;
        std::uint16_t slot = 0;
        std::uint64_t mark = 0;
    };
    Result<Head> head();
    // The live record, whole; nullopt when it was cut short or is not ours.
    Result<std::optional<NtxJournalRecord>> read();

    // Takes a free slot for this open (a writer's, held until it closes), never the one the
    // journal's live record names: its station may be gone, and its slot must say so.
    Status claim_slot();
    bool has_slot() const { return slot_ >= 0; }
    // This open's slot and mark, for the records it writes.
    std::uint16_t slot() const { return static_cast<std::uint16_t>(slot_); }
    std::uint64_t mark() const { return mark_; }

    // The record was written through this open.
    bool ours(const NtxJournalRecord& r) const {
        return slot_ >= 0 && r.writer_slot == slot_ && r.writer_mark == mark_;
    }
    // The station that wrote the record is gone: its slot can be had, or is ours now.
    bool writer_gone(const NtxJournalRecord& r) {
        return writer_gone(r.writer_slot, r.writer_mark);
    }
    bool writer_gone(std::uint16_t slot, std::uint64_t mark);
    bool ours(std::uint16_t slot, std::uint64_t mark) const {
        return slot_ >= 0 && slot == slot_ && mark == mark_;
    }

    // Writes a live record with one write (no flush: see the layout).
    Status write(const std::vector<std::uint8_t>& record);
    Status mark_empty();
    // Marks the journal empty when the live record in it is this open's.
    Status mark_empty_if_ours();

  private:
    Status ensure_open();
    Status write_at(std::uint64_t offset, const std::uint8_t* bytes, std::size_t size);

    std::string path_;
    bool read_only_;
    const NtxWriteHook* hook_;
    int fd_ = -1;
    int slot_ = -1;
    std::uint64_t mark_ = 0;
};

// For a reader of the whole index file (`image`, `size` bytes, read under the index lock)
// that may not write: when the journal holds a change whose station is gone and the image is
// as that station left it, its old pages and header are laid over the image and the length
// cut to the file's before the change, so the reader sees the tree the next station will
// restore. True when it did.
bool undo_in_image(const std::string& index_path, std::uint8_t* image, std::size_t& size);

}  // namespace vq5::table
