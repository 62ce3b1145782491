// Helpers shared by the index tests: a scratch folder, fixed-size keys, index files built
// byte by byte from the published page layout, and the items of an index read back by
// walking it with a cursor.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/ntx_bulk.h"
#include "platform/table/ntx_checker.h"
#include "platform/table/ntx_format.h"
#include "platform/table/ntx_index.h"

namespace vq5::table {
// Items show in test failures as key text and record number.
inline void PrintTo(const NtxItem& item, std::ostream* os) {
    *os << "{\"" << item.key.substr(0, item.key.find_last_not_of(' ') + 1) << "\", " << item.recno
        << "}";
}
}  // namespace vq5::table

namespace vq5::table::test {

// A folder of its own per test, removed afterwards.
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = ::testing::TempDir() + "vq5_ntx_XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        dir_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string path(std::string_view name) const { return dir_ + "/" + std::string(name); }

  private:
    std::string dir_;
};

inline std::string pad(std::string_view text, int size) {
    std::string s(text.substr(0, static_cast<std::size_t>(size)));
    s.resize(static_cast<std::size_t>(size), ' ');
    return s;
}

inline std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Writes an index of the items with the bulk builder.
inline void build(const std::string& path, int key_size, const std::vector<NtxItem>& items,
                  bool unique = false, std::string key_text = "klucz") {
    NtxKeySet keys(key_size);
    for (const NtxItem& it : items) keys.add(it.key, it.recno);
    NtxKeyInfo key_info;
    key_info.key_text = std::move(key_text);
    key_info.key_size = key_size;
    key_info.unique = unique;
    const Status s = create_ntx(path, key_info, keys);
    ASSERT_TRUE(s.ok()) << s.error().message();
}

inline NtxIndex open_index(const std::string& path, NtxOpenOptions options = {}) {
    auto r = NtxIndex::open(path, options);
    if (!r.ok()) {
        ADD_FAILURE() << r.error().message();
        std::abort();
    }
    return std::move(r).value();
}

// Every item in index order, walking forwards (or backwards, then reversed).
inline std::vector<NtxItem> walk(NtxIndex& index, bool backwards = false) {
    std::vector<NtxItem> out;
    NtxCursor c;
    Status s = backwards ? index.last(c) : index.first(c);
    while (s.ok() && c.on_item() && !(backwards && c.bof())) {
        out.push_back({std::string(c.key()), c.recno()});
        s = backwards ? index.prev(c) : index.next(c);
        if (c.eof()) break;
    }
    EXPECT_TRUE(s.ok()) << s.error().message();
    if (backwards) std::reverse(out.begin(), out.end());
    return out;
}

inline std::string faults_of(const NtxCheckReport& r) {
    std::string s;
    for (const auto& f : r.faults) s += f + "\n";
    return s;
}

// Index files written byte by byte from the published layout: header page, then key pages
// with a 2-byte offset table. `Page` lists items in key order; the writer may store them in
// another physical order, since only the offset table gives the order.
struct FixturePage {
    std::uint32_t offset = 0;
    std::vector<std::uint32_t> child;  // count + 1 entries, or empty for a leaf
    std::vector<std::uint32_t> recno;
    std::vector<std::string> keys;
    bool reversed_slots = false;  // store item i in physical slot count - i
    bool junk_in_free_slots = false;
};

class FixtureFile {
  public:
    FixtureFile(int key_size, std::string key_text, bool unique = false)
        : key_size_(key_size), max_items_(1022 / (key_size + 10) - 1), bytes_(1024, 0) {
        put16(0, 0x0006);
        put16(12, static_cast<std::uint16_t>(key_size + 8));
        put16(14, static_cast<std::uint16_t>(key_size));
        put16(18, static_cast<std::uint16_t>(max_items_));
        put16(20, static_cast<std::uint16_t>(max_items_ / 2));
        std::memcpy(bytes_.data() + 22, key_text.data(), key_text.size());
        bytes_[278] = unique ? 1 : 0;
    }

    int max_items() const { return max_items_; }
    void version(std::uint16_t v) { put16(2, v); }
    void root(std::uint32_t offset) { put32(4, offset); }
    void free_head(std::uint32_t offset) { put32(8, offset); }

    void page(const FixturePage& p) {
        grow(p.offset);
        const std::size_t at = p.offset;
        const std::size_t n = p.recno.size();
        const std::size_t item = static_cast<std::size_t>(key_size_) + 8;
        const std::size_t base = 2 + 2 * static_cast<std::size_t>(max_items_ + 1);
        put16(at, static_cast<std::uint16_t>(n));
        for (std::size_t slot = 0; slot <= static_cast<std::size_t>(max_items_); ++slot) {
            // Physical place of logical slot `slot`.
            std::size_t phys = slot;
            if (p.reversed_slots && slot <= n) phys = n - slot;
            put16(at + 2 + 2 * slot, static_cast<std::uint16_t>(base + phys * item));
            std::uint8_t* it = bytes_.data() + at + base + phys * item;
            if (slot < n) {
                put32(it - bytes_.data(), p.child.empty() ? 0 : p.child[slot]);
                put32(it - bytes_.data() + 4, p.recno[slot]);
                std::string k = pad(p.keys[slot], key_size_);
                std::memcpy(it + 8, k.data(), k.size());
            } else if (slot == n) {
                put32(it - bytes_.data(), p.child.empty() ? 0 : p.child[slot]);
                if (p.junk_in_free_slots) put32(it - bytes_.data() + 4, 0xDEADBEEF);
            } else if (p.junk_in_free_slots) {
                std::memset(it, 0x5A, item);
            }
        }
    }

    void free_page(std::uint32_t offset, std::uint32_t next) {
        grow(offset);
        put32(offset, next);
    }

    std::vector<std::uint8_t>& bytes() { return bytes_; }

  private:
    void grow(std::size_t offset) {
        if (bytes_.size() < offset + 1024) bytes_.resize(offset + 1024, 0);
    }
    void put16(std::size_t at, std::uint16_t v) { put_u16(bytes_.data() + at, v); }
    void put32(std::size_t at, std::uint32_t v) { put_u32(bytes_.data() + at, v); }

    int key_size_;
    int max_items_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace vq5::table::test
