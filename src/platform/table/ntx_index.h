// One open NTX index file shared with other stations: adding and removing (key, record
// number) items, seeking a key, and walking the keys in order with a cursor. Every change
// holds the index lock for writing and every page walk holds it for reading, so a station
// never sees another one's half-made change; pages cached between operations are dropped
// as soon as the header's version counter shows that someone else changed the file.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/ntx_format.h"
#include "platform/table/ntx_journal.h"

namespace vq5::table {

struct NtxOpenOptions {
    bool exclusive = false;  // alone on the file (maintenance): others' opens fail, and ours
                             // fails while another station has it open
    bool read_only = false;
    // How long an operation waits for another station's index lock before giving up.
    std::chrono::milliseconds lock_wait{2000};
    // Tests only: asked before every write of the index and its journal (see NtxWriteHook).
    NtxWriteHook write_hook;
};

// The table behind an index, as the station that undoes a dead station's change reads it to
// make the index agree with the record that change was about.
struct NtxTableView {
    // The table's record count now.
    std::function<Result<std::uint32_t>()> record_count;
    // The key (exactly the index's key size) that record holds in the file now; nullopt for
    // a record the table does not have.
    std::function<Result<std::optional<std::string>>(std::uint32_t recno)> key_of;
};

// A place in the key order of one index. It remembers the item it stands on, so after any
// change to the file (ours or another station's) the next move finds its way back by key
// and record number.
// One step of a cursor's way down the tree: a page and the child taken there, or in the last
// step the item slot.
struct NtxCursorStep {
    std::uint32_t page;
    int idx;
};

class NtxCursor {
  public:
    // Past the last key (also: a seek that found nothing greater, or an empty index).
    bool eof() const { return state_ == State::end; }
    // A move backwards found no earlier key; the cursor stays on the first one.
    bool bof() const { return bof_; }
    // The last seek found a key that begins with the sought one (or the exact item).
    bool found() const { return found_; }
    bool on_item() const { return state_ == State::item; }
    // Key bytes and record number of the current item (valid when on_item()).
    std::string_view key() const { return key_; }
    std::uint32_t recno() const { return recno_; }

  private:
    friend class NtxIndex;
    enum class State { unset, item, end };

    State state_ = State::unset;
    bool bof_ = false;
    bool found_ = false;
    std::string key_;
    std::uint32_t recno_ = 0;
    std::vector<NtxCursorStep> path_;
    const void* owner_ = nullptr;   // the index whose pages the path names
    std::uint64_t generation_ = 0;  // the path is good while the index's generation is this
};

class NtxIndex {
  public:
    // Opens an existing index and checks its header; a damaged header names the fault.
    static Result<NtxIndex> open(const std::string& path, const NtxOpenOptions& options = {});

    NtxIndex(NtxIndex&&) noexcept;
    NtxIndex& operator=(NtxIndex&&) noexcept;
    ~NtxIndex();

    const std::string& path() const;
    const std::string& key_text() const;
    int key_size() const;
    int key_decimals() const;
    bool unique() const;

    // Adds an item. key must be exactly key_size() bytes. Returns false without change when
    // the item is already there, or when the index is unique and holds that key (the first
    // record with a key keeps it).
    Result<bool> insert(std::string_view key, std::uint32_t recno);
    // Removes an item; false when it is not there.
    Result<bool> remove(std::string_view key, std::uint32_t recno);
    // A record's key changed: remove and add under one lock, so no other station sees the
    // record missing. Returns whether the new key went in (see insert).
    Result<bool> change_key(std::string_view old_key, std::string_view new_key,
                            std::uint32_t recno);

    // Positions on the first item whose key begins with `key` (a shorter key is a prefix;
    // a longer one is cut to the key size); found() tells whether there is one. Otherwise the
    // cursor stands on the first greater key, or at eof.
    Status seek(std::string_view key, NtxCursor& cursor);
    // Positions on the item (key, recno); found() when it is there, else on the next item.
    Status seek_item(std::string_view key, std::uint32_t recno, NtxCursor& cursor);
    Status first(NtxCursor& cursor);
    Status last(NtxCursor& cursor);
    // From eof, prev() goes to the last item; from a cursor never positioned, next() is
    // first() and prev() is last(). next() from the last item gives eof; prev() from the
    // first sets bof() and stays there.
    Status next(NtxCursor& cursor);
    Status prev(NtxCursor& cursor);

    // Writes what the operating system holds for the file to the disk.
    Status flush();

    // Whom to ask for a record's key after undoing a dead station's change; without a view
    // the change is only undone.
    void set_table_view(NtxTableView view);

    // Keeps the index locked from hold() to release(), with the journal of every change made
    // in between live until release(): the station writes the record the changes are about
    // inside the hold, so a station killed anywhere in it leaves the next one the record
    // number to bring index and table in line. With `append_after` (the table's record count
    // before an append the station is about to make) the journal is written at once, before
    // any page. A failed hold leaves nothing held.
    Status hold(std::optional<std::uint32_t> append_after = std::nullopt);
    Status release();

    struct Impl;

  private:
    explicit NtxIndex(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace vq5::table
