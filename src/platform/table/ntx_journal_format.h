// The rollback journal beside an index file (T.NTX -> T.NTX_JR): what a station writes before
// it overwrites the first page of a change, so that the next station can put the tree back
// when the writer was killed half-way, and make the index agree with the record the change
// was about. Only our stations read it; other programs never open a file of that name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/ntx_format.h"

namespace vq5::table {

// ---- Layout ---------------------------------------------------------------------------------
//
// One record at offset 0, written with one write, never flushed to the disk (a killed process
// leaves the page cache behind it; a power cut is the maintenance run's business):
//
//   off  size  meaning
//     0     8  magic "VQ5NTXJ" + layout number 1
//     8     4  state: 0 empty (nothing to undo), 1 live (the change may be half-written)
//    12     4  length of the record in bytes, from offset 0
//    16     8  journal_hash of bytes 24..length: a record cut short by a kill is not live
//    24     4  index file size before the change when it added pages at the end (cut back
//              to it on undo); 0 when it added none
//    28     4  table record count when the change began: records after it are its appends
//    32     4  record number of the change (0: an append whose record is not yet known)
//    36     1  kind (NtxJournalKind)
//    37     1  zero
//    38     2  key size k
//    40    10  index header bytes 2..11 (version, root, free head) before the change
//    50    10  the same bytes as the change writes them
//    60     2  page count n
//    62     2  the writer's slot
//    64     8  the writer's mark: a number it drew when it took its slot
//    72     k  the record's key before the change (spaces for an append)
//  72+k     k  its key after the change
//  72+2k       n entries: 4 page offset, 4 zero, 8 journal_hash of the page as the change
//              writes it, 1024 the page as it was
//
// Each station that writes to the index takes a slot: a byte at kSlotBase + slot of the
// journal, write-locked for as long as it has the index open. Its record stays live after
// the change is done, while the station is there to vouch for it; a live record whose slot
// can be had (or is held under another mark) was left by a station that is gone, and is
// undone. A station marks its record empty when it closes the index. The file exists while
// stations have the index open for writing: the last of them to close removes it when empty.
namespace ntx_journal {
inline constexpr std::string_view kSuffix = "_JR";
inline constexpr char kMagic[8] = {'V', 'Q', '5', 'N', 'T', 'X', 'J', 1};
inline constexpr std::size_t kState = 8;
inline constexpr std::size_t kLength = 12;
inline constexpr std::size_t kChecksum = 16;
inline constexpr std::size_t kChecked = 24;  // the checksum covers from here
inline constexpr std::size_t kOldFileSize = 24;
inline constexpr std::size_t kTableCount = 28;
inline constexpr std::size_t kRecno = 32;
inline constexpr std::size_t kKind = 36;
inline constexpr std::size_t kKeySize = 38;
inline constexpr std::size_t kFrontBefore = 40;
inline constexpr std::size_t kFrontAfter = 50;
inline constexpr std::size_t kFrontSize = 10;  // index header bytes 2..11
inline constexpr std::size_t kPageCount = 60;
inline constexpr std::size_t kWriterSlot = 62;
inline constexpr std::size_t kWriterMark = 64;
inline constexpr std::size_t kKeys = 72;
inline constexpr std::size_t kEntryHead = 16;  // offset, zero, hash of the new image
inline constexpr std::uint32_t kEmpty = 0;
inline constexpr std::uint32_t kLive = 1;
// Past any journal record, like the lock bytes of tables and indexes: the byte every open
// holds for reading so that the last one out may remove the file, and the writers' slots.
inline constexpr std::uint64_t kPresenceOffset = 1'000'000'000ULL;
inline constexpr std::uint64_t kSlotBase = kPresenceOffset + 16;
inline constexpr std::uint16_t kSlots = 1024;
}  // namespace ntx_journal

enum class NtxJournalKind : std::uint8_t {
    append = 1,      // a new record's items (the table's append comes first)
    key_change = 2,  // a record's item moved from the key before to the key after
    insert = 3,      // an item added for a record that was already there
    remove = 4,      // an item removed
};

struct NtxJournalPage {
    std::uint32_t offset = 0;
    std::uint64_t new_hash = 0;
    std::vector<std::uint8_t> old_image;  // kNtxPageSize bytes
};

// What one change left in the journal.
struct NtxJournalRecord {
    NtxJournalKind kind = NtxJournalKind::insert;
    std::uint32_t old_file_size = 0;
    std::uint32_t table_count = 0;
    std::uint32_t recno = 0;
    std::string key_before;
    std::string key_after;
    std::uint8_t front_before[ntx_journal::kFrontSize] = {};
    std::uint8_t front_after[ntx_journal::kFrontSize] = {};
    std::uint16_t writer_slot = 0;
    std::uint64_t writer_mark = 0;
    std::vector<NtxJournalPage> pages;
};

// The journal of an index file: the index path with kSuffix after it.
std::string ntx_journal_path(const std::string& index_path);

// The sum the journal keeps of its own bytes and of each page as a change writes it.
std::uint64_t journal_hash(const std::uint8_t* bytes, std::size_t size);

// The whole live record, checksum included, into `out` (its room is reused).
void encode_ntx_journal(const NtxJournalRecord& record, std::vector<std::uint8_t>& out);
inline std::vector<std::uint8_t> encode_ntx_journal(const NtxJournalRecord& record) {
    std::vector<std::uint8_t> out;
    encode_ntx_journal(record, out);
    return out;
}

// The record in `bytes` (as read from offset 0); nullopt when it is not a whole live record
// (empty, cut short by a kill, or not a journal of this layout).
std::optional<NtxJournalRecord> decode_ntx_journal(const std::uint8_t* bytes, std::size_t size);

}  // namespace vq5::table
