/*
 * Turns a journal record into the bytes of the layout in ntx_journal_format.h and back, and
 * supplies the hash that guards both the record and each page image. encode_ntx_journal lays out
 * the fixed head, the two keys and the page entries, then writes the checksum of everything from
 * kChecked on. decode_ntx_journal accepts bytes only when magic, live state, length, checksum,
 * sizes, kind and every page offset agree, so a record cut short by a kill reads as nothing to
 * undo.
 */
#include "platform/table/ntx_journal_format.h"

#include <cstring>

namespace vq5::table {

namespace {

using namespace ntx_journal;

}  // namespace

std::string ntx_journal_path(const std::string& index_path) {
    return index_path + std::string(kSuffix);
}

std::uint64_t journal_hash(const std::uint8_t* bytes, std::size_t size) {
    // Four lanes of 8-byte words, multiplied and folded: a page costs a few hundred cycles,
    // and any change of a byte changes the sum.
    constexpr std::uint64_t kMul = 0xff51afd7ed558ccdULL;
    // Mixing the size into the first lane keeps apart inputs that differ only by trailing zero
    // bytes, since the tail below is padded with zeros.
    std::uint64_t lane[4] = {0x9E3779B97F4A7C15ULL ^ size, 0xC2B2AE3D27D4EB4FULL,
                             0x165667B19E3779F9ULL, 0x27D4EB2F165667C5ULL};
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        for (int k = 0; k < 4; ++k) {
            lane[k] = (lane[k] ^ get_u64(bytes + i + 8 * k)) * kMul;
            lane[k] ^= lane[k] >> 31;
        }
    }
    // The last size % 32 bytes get one more round, zero-padded; a 1024-byte page makes 32 full
    // blocks, so its tail round sees 32 zero bytes.
    std::uint8_t tail[32] = {};
    std::memcpy(tail, bytes + i, size - i);
    for (int k = 0; k < 4; ++k) {
        lane[k] = (lane[k] ^ get_u64(tail + 8 * k)) * kMul;
        lane[k] ^= lane[k] >> 31;
    }
    std::uint64_t h = lane[0];
    for (int k = 1; k < 4; ++k) {
        h = (h ^ lane[k]) * kMul;
        h ^= h >> 29;
    }
    return h;
}

void encode_ntx_journal(const NtxJournalRecord& record, std::vector<std::uint8_t>& out) {
    const std::size_t k = record.key_before.size();
    const std::size_t entry = kEntryHead + kNtxPageSize;
    // Example: key size 10 and 2 pages give 72 + 2*10 + 2*(16+1024) = 2172 bytes.
    out.resize(kKeys + 2 * k + record.pages.size() * entry);
    std::uint8_t* p = out.data();
    // Clearing the head leaves byte 37 and any unset field zero, as the layout asks.
    std::memset(p, 0, kKeys);
    std::memcpy(p, kMagic, sizeof kMagic);
    put_u32(p + kState, kLive);
    put_u32(p + kLength, static_cast<std::uint32_t>(out.size()));
    put_u32(p + kOldFileSize, record.old_file_size);
    put_u32(p + kTableCount, record.table_count);
    put_u32(p + kRecno, record.recno);
    p[kKind] = static_cast<std::uint8_t>(record.kind);
    put_u16(p + kKeySize, static_cast<std::uint16_t>(k));
    std::memcpy(p + kFrontBefore, record.front_before, kFrontSize);
    std::memcpy(p + kFrontAfter, record.front_after, kFrontSize);
    put_u16(p + kPageCount, static_cast<std::uint16_t>(record.pages.size()));
    put_u16(p + kWriterSlot, record.writer_slot);
    put_u64(p + kWriterMark, record.writer_mark);
    std::memcpy(p + kKeys, record.key_before.data(), k);
    std::memcpy(p + kKeys + k, record.key_after.data(), std::min(k, record.key_after.size()));
    std::uint8_t* e = p + kKeys + 2 * k;
    for (const NtxJournalPage& page : record.pages) {
        put_u32(e, page.offset);
        put_u32(e + 4, 0);
        put_u64(e + 8, page.new_hash);
        std::memcpy(e + kEntryHead, page.old_image.data(), kNtxPageSize);
        e += entry;
    }
    // The checksum is written last because it covers every byte from kChecked to the end, page
    // entries included.
    put_u64(p + kChecksum, journal_hash(p + kChecked, out.size() - kChecked));
}

std::optional<NtxJournalRecord> decode_ntx_journal(const std::uint8_t* bytes, std::size_t size) {
    if (size < kKeys || std::memcmp(bytes, kMagic, sizeof kMagic) != 0) return std::nullopt;
    if (get_u32(bytes + kState) != kLive) return std::nullopt;
    const std::size_t length = get_u32(bytes + kLength);
    // Only the first length bytes count, so old bytes left past a shorter record written over a
    // longer one are never looked at.
    if (length < kKeys || length > size) return std::nullopt;
    if (get_u64(bytes + kChecksum) != journal_hash(bytes + kChecked, length - kChecked)) {
        return std::nullopt;
    }
    NtxJournalRecord r;
    const std::size_t k = get_u16(bytes + kKeySize);
    const std::size_t n = get_u16(bytes + kPageCount);
    const std::size_t entry = kEntryHead + kNtxPageSize;
    // The counts must add up to the stored length exactly.
    if (kKeys + 2 * k + n * entry != length) return std::nullopt;
    const std::uint8_t kind = bytes[kKind];
    // Only kinds 1 to 4 are accepted, so the cast below always names an NtxJournalKind.
    if (kind < 1 || kind > 4) return std::nullopt;
    r.kind = static_cast<NtxJournalKind>(kind);
    r.old_file_size = get_u32(bytes + kOldFileSize);
    r.table_count = get_u32(bytes + kTableCount);
    r.recno = get_u32(bytes + kRecno);
    r.writer_slot = get_u16(bytes + kWriterSlot);
    r.writer_mark = get_u64(bytes + kWriterMark);
    std::memcpy(r.front_before, bytes + kFrontBefore, kFrontSize);
    std::memcpy(r.front_after, bytes + kFrontAfter, kFrontSize);
    r.key_before.assign(reinterpret_cast<const char*>(bytes + kKeys), k);
    r.key_after.assign(reinterpret_cast<const char*>(bytes + kKeys + k), k);
    const std::uint8_t* e = bytes + kKeys + 2 * k;
    r.pages.resize(n);
    for (NtxJournalPage& page : r.pages) {
        page.offset = get_u32(e);
        page.new_hash = get_u64(e + 8);
        // Offset 0 is the header, and a page at or past the old file end was added by the change
        // and is cut away on undo, not restored.
        if (page.offset == 0 || page.offset % kNtxPageSize != 0 ||
            (r.old_file_size != 0 && page.offset >= r.old_file_size)) {
            return std::nullopt;
        }
        page.old_image.assign(e + kEntryHead, e + entry);
        e += entry;
    }
    return r;
}

}  // namespace vq5::table
