#include "platform/table/ntx_journal_format.h"

#include <cstring>

namespace vq5::table {

namespace {

using namespace ntx_journal;

std::uint64_t get_u64(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(get_u32(p)) |
           (static_cast<std::uint64_t>(get_u32(p + 4)) << 32);
}

void put_u64(std::uint8_t* p, std::uint64_t v) {
    put_u32(p, static_cast<std::uint32_t>(v));
    put_u32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

}  // namespace

std::string ntx_journal_path(const std::string& index_path) {
    return index_path + std::string(kSuffix);
}

std::uint64_t fnv1a64(const std::uint8_t* bytes, std::size_t size) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (std::size_t i = 0; i < size; ++i) {
        h ^= bytes[i];
        h *= 0x100000001b3ULL;
    }
    return h;
}

std::vector<std::uint8_t> encode_ntx_journal(const NtxJournalRecord& record) {
    const std::size_t k = record.key_before.size();
    const std::size_t entry = kEntryHead + kNtxPageSize;
    std::vector<std::uint8_t> out(kKeys + 2 * k + record.pages.size() * entry, 0);
    std::uint8_t* p = out.data();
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
    std::memcpy(p + kKeys, record.key_before.data(), k);
    std::memcpy(p + kKeys + k, record.key_after.data(), std::min(k, record.key_after.size()));
    std::uint8_t* e = p + kKeys + 2 * k;
    for (const NtxJournalPage& page : record.pages) {
        put_u32(e, page.offset);
        put_u64(e + 8, page.new_hash);
        std::memcpy(e + kEntryHead, page.old_image.data(), kNtxPageSize);
        e += entry;
    }
    put_u64(p + kChecksum, fnv1a64(p + kChecked, out.size() - kChecked));
    return out;
}

std::optional<NtxJournalRecord> decode_ntx_journal(const std::uint8_t* bytes, std::size_t size) {
    if (size < kKeys || std::memcmp(bytes, kMagic, sizeof kMagic) != 0) return std::nullopt;
    if (get_u32(bytes + kState) != kLive) return std::nullopt;
    const std::size_t length = get_u32(bytes + kLength);
    if (length < kKeys || length > size) return std::nullopt;
    if (get_u64(bytes + kChecksum) != fnv1a64(bytes + kChecked, length - kChecked)) {
        return std::nullopt;
    }
    NtxJournalRecord r;
    const std::size_t k = get_u16(bytes + kKeySize);
    const std::size_t n = get_u16(bytes + kPageCount);
    const std::size_t entry = kEntryHead + kNtxPageSize;
    if (kKeys + 2 * k + n * entry != length) return std::nullopt;
    const std::uint8_t kind = bytes[kKind];
    if (kind < 1 || kind > 4) return std::nullopt;
    r.kind = static_cast<NtxJournalKind>(kind);
    r.old_file_size = get_u32(bytes + kOldFileSize);
    r.table_count = get_u32(bytes + kTableCount);
    r.recno = get_u32(bytes + kRecno);
    std::memcpy(r.front_before, bytes + kFrontBefore, kFrontSize);
    std::memcpy(r.front_after, bytes + kFrontAfter, kFrontSize);
    r.key_before.assign(reinterpret_cast<const char*>(bytes + kKeys), k);
    r.key_after.assign(reinterpret_cast<const char*>(bytes + kKeys + k), k);
    const std::uint8_t* e = bytes + kKeys + 2 * k;
    r.pages.resize(n);
    for (NtxJournalPage& page : r.pages) {
        page.offset = get_u32(e);
        page.new_hash = get_u64(e + 8);
        if (page.offset == 0 || page.offset % kNtxPageSize != 0 || page.offset >= r.old_file_size) {
            return std::nullopt;
        }
        page.old_image.assign(e + kEntryHead, e + entry);
        e += entry;
    }
    return r;
}

}  // namespace vq5::table
