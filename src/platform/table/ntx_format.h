// The NTX index file layout: 1024-byte pages, the header page and the key pages with their
// offset tables, as the other programs of the warehouse system write them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/table_error.h"

namespace vq5::table {

// ---- Layout constants ---------------------------------------------------------------------

inline constexpr std::size_t kNtxPageSize = 1024;

// Header page fields (byte offsets).
namespace ntx_header {
inline constexpr std::size_t kSignature = 0;     // 2 bytes
inline constexpr std::size_t kVersion = 2;       // 2 bytes, bumped on every change
inline constexpr std::size_t kRoot = 4;          // 4 bytes, byte offset of the root page
inline constexpr std::size_t kFreeHead = 8;      // 4 bytes, first free page, 0 = none
inline constexpr std::size_t kItemSize = 12;     // 2 bytes, key size + 8
inline constexpr std::size_t kKeySize = 14;      // 2 bytes
inline constexpr std::size_t kKeyDecimals = 16;  // 2 bytes
inline constexpr std::size_t kMaxItems = 18;     // 2 bytes
inline constexpr std::size_t kHalfPage = 20;     // 2 bytes
inline constexpr std::size_t kKeyText = 22;      // 256 bytes, NUL-terminated
inline constexpr std::size_t kKeyTextSize = 256;
inline constexpr std::size_t kUnique = 278;  // 1 byte
// Bytes 279..1023 are written as zeros.
}  // namespace ntx_header

// Signature bits of the low byte.
namespace ntx_signature {
inline constexpr std::uint16_t kConditional = 0x01;
inline constexpr std::uint16_t kTypeBits = 0x06;  // both set for an NTX index
inline constexpr std::uint16_t kTemporary = 0x08;
inline constexpr std::uint16_t kNewSemaphore = 0x10;
inline constexpr std::uint16_t kReserved = 0xE0;
// Older writers' signature: the same page layout.
inline constexpr std::uint16_t kOld = 0x03;
// What we write: no condition, not temporary, the old semaphore offset (decided once for all
// our files so that every station sharing an index locks the same byte).
inline constexpr std::uint16_t kPlain = 0x06;
}  // namespace ntx_signature

// The index semaphore byte: write-locked around a change, read-locked around a page walk.
inline constexpr std::uint64_t kNtxSemaphoreOld = 1'000'000'000ULL;
inline constexpr std::uint64_t kNtxSemaphoreNew = 0xFFFF'FFFFULL;

// Key pages: item count, then the offset table (2 bytes per slot, max items + 1 slots), then
// the item area. An item is a 4-byte child page offset, a 4-byte record number, the key.
inline constexpr std::size_t kNtxCountSize = 2;
inline constexpr std::size_t kNtxOffsetEntrySize = 2;
inline constexpr std::size_t kNtxItemPrefix = 8;

// Keys longer than this are refused; the header's key text holds at most 255 characters.
inline constexpr int kNtxMaxKeySize = 256;
inline constexpr std::size_t kNtxMaxKeyText = ntx_header::kKeyTextSize - 1;

// Capacity of a page for a key size: 2 + 2(m+1) + (m+1)(k+8) <= 1024.
constexpr int ntx_max_items(int key_size) {
    return 1022 / (key_size + 10) - 1;
}
constexpr int ntx_half_page(int max_items) {
    return max_items / 2;
}

// Version number of a freshly built index.
inline constexpr std::uint16_t kNtxFirstVersion = 1;

// ---- Header -------------------------------------------------------------------------------

struct NtxHeader {
    std::uint16_t signature = ntx_signature::kPlain;
    std::uint16_t version = kNtxFirstVersion;
    std::uint32_t root = 0;
    std::uint32_t free_head = 0;
    std::uint16_t item_size = 0;
    std::uint16_t key_size = 0;
    std::uint16_t key_decimals = 0;
    std::uint16_t max_items = 0;
    std::uint16_t half_page = 0;
    std::string key_text;
    bool unique = false;

    // The byte every station locks for this file.
    std::uint64_t semaphore_offset() const {
        return (signature & ntx_signature::kNewSemaphore) ? kNtxSemaphoreNew : kNtxSemaphoreOld;
    }
};

// A header for a new index of that key; sizes from the capacity formula.
NtxHeader make_ntx_header(std::string key_text, int key_size, int key_decimals, bool unique);

// Writes a whole header page image; every byte after the unique flag is zero.
void encode_ntx_header(const NtxHeader& header, std::uint8_t* page);

// Reads and checks a header page. Returns the fault text when the header cannot be right
// (unknown signature bits, sizes that do not fit a page, misaligned page offsets ...).
std::optional<std::string> decode_ntx_header(const std::uint8_t* page, NtxHeader& header);

// ---- Key pages ----------------------------------------------------------------------------

// One key page decoded: items in logical order (offset-table order), the children of an
// interior page (count + 1 of them, the last one the right-most subtree).
struct NtxPage {
    std::uint32_t offset = 0;
    int key_size = 0;
    std::vector<std::uint32_t> child;  // count + 1 entries, all 0 on a leaf
    std::vector<std::uint32_t> recno;  // count entries
    std::string keys;                  // count * key_size bytes

    int count() const { return static_cast<int>(recno.size()); }
    bool leaf() const { return child.empty() || child[0] == 0; }
    std::string_view key(int i) const {
        return std::string_view(keys).substr(static_cast<std::size_t>(i) * key_size, key_size);
    }

    // Item i and the child to its left become (key, recno, left); the old child i stays
    // as the child right of the new item.
    void insert_item(int i, std::string_view key, std::uint32_t recno, std::uint32_t left);
    // Removes item i and the child to its right (i + 1) when right_child, else its left one.
    void erase_item(int i, bool right_child);
    void set_item(int i, std::string_view key, std::uint32_t recno);
    // Adds an item after the last one, with the child to its right.
    void append_item(std::string_view key, std::uint32_t recno, std::uint32_t right);
};

// Writes a page image: the offset table laid out in physical order for every slot, items
// 0..count-1, the right-most child in slot count, every other byte zero.
void encode_ntx_page(const NtxPage& page, int max_items, std::uint8_t* out);

// Reads a page image read from `offset` and checks what one page can show of its own health:
// count within max items, every used offset inside the item area and no two slots sharing
// bytes, child pointers all zero or all page-aligned, keys in ascending order. Returns the
// fault text. Record numbers of equal keys are not checked here (the checker does). Without
// `copy_keys` the page's keys are left where they stand in the image (page.keys stays empty):
// for a reader that holds the whole file and looks at every key once.
std::optional<std::string> decode_ntx_page(const std::uint8_t* image, std::uint32_t offset,
                                           const NtxHeader& header, NtxPage& page,
                                           bool copy_keys = true);

// Orders two keys of n bytes as memcmp does (bytes unsigned), a word at a time: the checker
// and the page reader compare a few short keys for every item of an index, where a library
// call costs more than the comparison itself.
inline int compare_key_bytes(const void* a, const void* b, std::size_t n) {
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t u, v;
        std::memcpy(&u, x + i, 8);
        std::memcpy(&v, y + i, 8);
        if (u != v) {
            if constexpr (std::endian::native == std::endian::little) {
                u = __builtin_bswap64(u);
                v = __builtin_bswap64(v);
            }
            return u < v ? -1 : 1;
        }
    }
    for (; i < n; ++i)
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    return 0;
}

// Little-endian access used by the file code and the tests' fixtures.
inline std::uint16_t get_u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t get_u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint64_t get_u64(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(get_u32(p)) |
           (static_cast<std::uint64_t>(get_u32(p + 4)) << 32);
}
inline void put_u16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void put_u32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

inline void put_u64(std::uint8_t* p, std::uint64_t v) {
    put_u32(p, static_cast<std::uint32_t>(v));
    put_u32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

}  // namespace vq5::table
