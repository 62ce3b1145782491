/*
 * Builds, writes and reads the header page and the key pages of an NTX index. Pages are decoded in
 * two parts: the header first, because page decoding takes its key size, item size and max items.
 * A page is written with its slots in physical order. Reading follows whatever order the slots
 * hold, so pages rearranged by other writers read back in logical order. Both decoders return
 * fault text instead of throwing, and they check only what one page can show. Bounds against the
 * file's length are left to the caller.
 */
#include "platform/table/ntx_format.h"

#include <algorithm>
#include <cstring>

namespace vq5::table {

// With key size 10: the item size is 18, max items is 1022 / 20 - 1 = 50 and half page is 25. Root
// and free head stay 0 here, to be set before the header is written.
NtxHeader make_ntx_header(std::string key_text, int key_size, int key_decimals, bool unique) {
    NtxHeader h;
    h.signature = ntx_signature::kPlain;
    h.version = kNtxFirstVersion;
    h.key_size = static_cast<std::uint16_t>(key_size);
    h.item_size = static_cast<std::uint16_t>(key_size + kNtxItemPrefix);
    h.key_decimals = static_cast<std::uint16_t>(key_decimals);
    h.max_items = static_cast<std::uint16_t>(ntx_max_items(key_size));
    h.half_page = static_cast<std::uint16_t>(ntx_half_page(h.max_items));
    h.key_text = std::move(key_text);
    h.unique = unique;
    return h;
}

void encode_ntx_header(const NtxHeader& h, std::uint8_t* page) {
    using namespace ntx_header;
    // Zeroing the whole page first gives the zero bytes after the unique flag. Together with the
    // limit of 255 characters, it also ends the key text with a NUL inside its 256 bytes.
    std::memset(page, 0, kNtxPageSize);
    put_u16(page + kSignature, h.signature);
    put_u16(page + kVersion, h.version);
    put_u32(page + kRoot, h.root);
    put_u32(page + kFreeHead, h.free_head);
    put_u16(page + kItemSize, h.item_size);
    put_u16(page + kKeySize, h.key_size);
    put_u16(page + kKeyDecimals, h.key_decimals);
    put_u16(page + kMaxItems, h.max_items);
    put_u16(page + kHalfPage, h.half_page);
    const std::size_t n = std::min(h.key_text.size(), kNtxMaxKeyText);
    std::memcpy(page + kKeyText, h.key_text.data(), n);
    page[kUnique] = h.unique ? 1 : 0;
}

namespace {

// Bytes before the first item slot of a page with max items m.
std::size_t item_area_start(int max_items) {
    // With max items 50: 2 + 2 * 51 = 104.
    return kNtxCountSize + kNtxOffsetEntrySize * static_cast<std::size_t>(max_items + 1);
}

}  // namespace

std::optional<std::string> decode_ntx_header(const std::uint8_t* page, NtxHeader& h) {
    using namespace ntx_header;
    h.signature = get_u16(page + kSignature);
    h.version = get_u16(page + kVersion);
    h.root = get_u32(page + kRoot);
    h.free_head = get_u32(page + kFreeHead);
    h.item_size = get_u16(page + kItemSize);
    h.key_size = get_u16(page + kKeySize);
    h.key_decimals = get_u16(page + kKeyDecimals);
    h.max_items = get_u16(page + kMaxItems);
    h.half_page = get_u16(page + kHalfPage);

    const std::uint16_t sig = h.signature;
    // The high byte must be zero and the reserved bits clear. After that, either the old signature
    // 0x03 or both type bits must be set: 0x16 (type bits plus the new semaphore bit) passes, and
    // 0x04 fails.
    if ((sig & 0xFF00) != 0 || (sig & ntx_signature::kReserved) != 0 ||
        (sig != ntx_signature::kOld &&
         (sig & ntx_signature::kTypeBits) != ntx_signature::kTypeBits)) {
        // Printed as four hex digits, high nibble first.
        return "unknown signature 0x" + [&] {
            static const char digits[] = "0123456789ABCDEF";
            std::string s;
            for (int shift = 12; shift >= 0; shift -= 4) s += digits[(sig >> shift) & 0xF];
            return s;
        }();
    }
    // The old signature 0x03 has bit 0x01 set as part of its value, so it is left out of the
    // condition test.
    if (sig != ntx_signature::kOld && (sig & ntx_signature::kConditional) != 0) {
        // The condition text's place in the header is not known, so we could neither honour
        // it when adding keys nor keep it: leave such a file alone.
        return "index with a condition (not supported)";
    }
    if (h.key_size < 1 || h.key_size > kNtxMaxKeySize) {
        return "key size " + std::to_string(h.key_size) + " out of range";
    }
    if (h.item_size != h.key_size + kNtxItemPrefix) {
        return "item size " + std::to_string(h.item_size) + " does not match key size " +
               std::to_string(h.key_size);
    }
    if (h.key_decimals > h.key_size) {
        return "key decimals " + std::to_string(h.key_decimals) + " exceed the key size";
    }
    const std::size_t m = h.max_items;
    // A page must hold max items + 1 item slots after the offset table. With item size 18, m = 50
    // uses 104 + 51 * 18 = 1022 bytes and fits; m = 51 needs 106 + 52 * 18 = 1042 and fails.
    if (m < 2 || item_area_start(static_cast<int>(m)) + (m + 1) * h.item_size > kNtxPageSize) {
        return "max items " + std::to_string(m) + " does not fit a page";
    }
    // The half-page fill must lie in 1..m/2, for example 1..25 for m = 50.
    if (h.half_page < 1 || h.half_page > m / 2) {
        return "half page " + std::to_string(h.half_page) + " does not fit max items " +
               std::to_string(m);
    }
    // Only alignment is checked here; whether the root lies inside the file is for the caller to
    // check against the file's length.
    if (h.root == 0 || h.root % kNtxPageSize != 0) {
        return "root page offset " + std::to_string(h.root) + " is not a page";
    }
    if (h.free_head % kNtxPageSize != 0) {
        return "free page offset " + std::to_string(h.free_head) + " is not a page";
    }
    const auto* text = page + kKeyText;
    // The text must end with a NUL within its 256 bytes, and it must not be empty.
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(text, 0, kKeyTextSize));
    if (end == nullptr) return "key expression not terminated";
    if (end == text) return "empty key expression";
    h.key_text.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(end - text));
    // Only 0 and 1 are accepted; any other byte is a fault.
    if (page[kUnique] > 1) return "unique flag " + std::to_string(page[kUnique]);
    h.unique = page[kUnique] == 1;
    return std::nullopt;
}

// Copies exactly key_size bytes from k. Inserting the new child at i shifts the old child i to i +
// 1, right of the new item.
void NtxPage::insert_item(int i, std::string_view k, std::uint32_t r, std::uint32_t left) {
    keys.insert(static_cast<std::size_t>(i) * key_size, k.data(),
                static_cast<std::size_t>(key_size));
    recno.insert(recno.begin() + i, r);
    child.insert(child.begin() + i, left);
}

void NtxPage::erase_item(int i, bool right_child) {
    keys.erase(static_cast<std::size_t>(i) * key_size, static_cast<std::size_t>(key_size));
    recno.erase(recno.begin() + i);
    // With right_child and i = 2, child 3 goes, so child 2 now stands left of the item that moved
    // into slot 2.
    child.erase(child.begin() + i + (right_child ? 1 : 0));
}

void NtxPage::set_item(int i, std::string_view k, std::uint32_t r) {
    keys.replace(static_cast<std::size_t>(i) * key_size, static_cast<std::size_t>(key_size), k);
    recno[static_cast<std::size_t>(i)] = r;
}

void NtxPage::append_item(std::string_view k, std::uint32_t r, std::uint32_t right) {
    keys.append(k.data(), static_cast<std::size_t>(key_size));
    recno.push_back(r);
    child.push_back(right);
}

void encode_ntx_page(const NtxPage& page, int max_items, std::uint8_t* out) {
    std::memset(out, 0, kNtxPageSize);
    const int n = page.count();
    const std::size_t item_size = static_cast<std::size_t>(page.key_size) + kNtxItemPrefix;
    const std::size_t base = item_area_start(max_items);
    put_u16(out, static_cast<std::uint16_t>(n));
    // Every one of the max items + 1 slots gets an entry, the unused ones too: slot i points at
    // base + i * item size. Items that are used therefore read back in slot order.
    for (int i = 0; i <= max_items; ++i) {
        put_u16(out + kNtxCountSize + kNtxOffsetEntrySize * static_cast<std::size_t>(i),
                static_cast<std::uint16_t>(base + static_cast<std::size_t>(i) * item_size));
    }
    // Slot n holds only the right-most child; its record number and key bytes stay zero.
    for (int i = 0; i <= n; ++i) {
        std::uint8_t* item = out + base + static_cast<std::size_t>(i) * item_size;
        // A page with no children, a new leaf, writes 0 pointers.
        put_u32(item, page.child.empty() ? 0 : page.child[static_cast<std::size_t>(i)]);
        if (i < n) {
            put_u32(item + 4, page.recno[static_cast<std::size_t>(i)]);
            std::memcpy(item + kNtxItemPrefix,
                        page.keys.data() + static_cast<std::size_t>(i) * page.key_size,
                        static_cast<std::size_t>(page.key_size));
        }
    }
}

std::optional<std::string> decode_ntx_page(const std::uint8_t* image, std::uint32_t offset,
                                           const NtxHeader& header, NtxPage& page, bool copy_keys) {
    const int m = header.max_items;
    const int k = header.key_size;
    const std::size_t item_size = header.item_size;
    const int n = get_u16(image);
    // The count is checked first. Since decode_ntx_header has kept max items within a page, n + 1
    // slots always fit the local slots array.
    if (n > m) {
        return "item count " + std::to_string(n) + " exceeds max items " + std::to_string(m);
    }
    const std::size_t first = item_area_start(m);
    // The last offset at which a whole item still ends inside the page.
    const std::size_t last = kNtxPageSize - item_size;

    std::uint16_t slots[kNtxPageSize / 2];
    for (int i = 0; i <= n; ++i) {
        slots[i] =
            get_u16(image + kNtxCountSize + kNtxOffsetEntrySize * static_cast<std::size_t>(i));
        if (slots[i] < first || slots[i] > last) {
            return "slot " + std::to_string(i) + " offset " + std::to_string(slots[i]) +
                   " outside the item area";
        }
    }
    {
        // A page as written whole (every index build, most pages of a used index) has its
        // slots in the order of their items already; only the others need sorting.
        const std::uint16_t* order = slots;
        std::uint16_t sorted[kNtxPageSize / 2];
        // The overlap check runs on a sorted copy when needed; slots itself keeps logical order
        // for reading the items.
        if (!std::is_sorted(slots, slots + n + 1)) {
            std::copy(slots, slots + n + 1, sorted);
            std::sort(sorted, sorted + n + 1);
            order = sorted;
        }
        for (int i = 1; i <= n; ++i) {
            // With item size 18, slots at 104 and 120 are only 16 bytes apart, so the items
            // overlap. Two slots with equal offsets are 0 apart and fail the same way.
            if (static_cast<std::size_t>(order[i] - order[i - 1]) < item_size) {
                return "two slots share item bytes at offset " + std::to_string(order[i]);
            }
        }
    }

    page.offset = offset;
    page.key_size = k;
    page.child.resize(static_cast<std::size_t>(n) + 1);
    page.recno.resize(static_cast<std::size_t>(n));
    // Without copy_keys, keys stays empty, and callers read keys from the image instead of through
    // page.key.
    page.keys.resize(copy_keys ? static_cast<std::size_t>(n) * k : 0);
    for (int i = 0; i <= n; ++i) {
        const std::uint8_t* item = image + slots[i];
        page.child[static_cast<std::size_t>(i)] = get_u32(item);
        if (i < n) {
            page.recno[static_cast<std::size_t>(i)] = get_u32(item + 4);
            if (copy_keys) {
                std::memcpy(page.keys.data() + static_cast<std::size_t>(i) * k,
                            item + kNtxItemPrefix, static_cast<std::size_t>(k));
            }
        }
    }

    // Slot 0's child decides leaf or interior, and every other child must agree with it.
    const bool leaf = page.child[0] == 0;
    for (int i = 0; i <= n; ++i) {
        const std::uint32_t c = page.child[static_cast<std::size_t>(i)];
        if ((c == 0) != leaf) return "page mixes leaf and interior items";
        if (c % kNtxPageSize != 0) {
            return "child " + std::to_string(i) + " offset " + std::to_string(c) + " is not a page";
        }
        if (c == offset) return "page points to itself";
    }
    if (!leaf && n == 0) return "interior page without keys";
    // Compared where they stand in the image rather than in the copies just made: reading
    // back bytes still on their way to memory costs more than the comparison.
    for (int i = 1; i < n; ++i) {
        if (compare_key_bytes(image + slots[i - 1] + kNtxItemPrefix,
                              image + slots[i] + kNtxItemPrefix, static_cast<std::size_t>(k)) > 0) {
            return "keys out of order at slot " + std::to_string(i);
        }
    }
    return std::nullopt;
}

}  // namespace vq5::table
