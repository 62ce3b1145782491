// Writing a whole new index file at once from a set of (key, record number) items: sorted in
// memory, then laid out bottom-up with every page as full as the tree's shape allows. This is
// how indexes are built when a table is indexed from scratch (the maintenance run).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/ntx_format.h"

namespace vq5::table {

// Keys gathered for a new index: fixed-size key bytes and record numbers side by side.
class NtxKeySet {
  public:
    explicit NtxKeySet(int key_size) : key_size_(key_size) {}

    // Room for the keys of records 1..count, record r's at slot(r - 1), to be filled in any
    // order (by the slices of an index build).
    static NtxKeySet for_records(int key_size, std::uint32_t count);
    char* slot(std::size_t i) { return keys_.data() + i * static_cast<std::size_t>(key_size_); }

    void reserve(std::size_t n);
    // The key is cut or padded with spaces to the key size.
    void add(std::string_view key, std::uint32_t recno);

    int key_size() const { return key_size_; }
    std::size_t size() const { return recnos_.size(); }
    std::string_view key(std::size_t i) const {
        return std::string_view(keys_).substr(i * static_cast<std::size_t>(key_size_),
                                              static_cast<std::size_t>(key_size_));
    }
    std::uint32_t recno(std::size_t i) const { return recnos_[i]; }

    // Positions of the items in index order: keys as unsigned bytes, equal keys by record
    // number. With `unique`, only the first record of each key is kept.
    std::vector<std::uint32_t> sorted_order(bool unique) const;

    // The same in pieces that threads sort side by side: sort_piece puts the items of
    // positions [first, last) into `items` there in index order (items sized to size()
    // first), and merged_order joins the sorted pieces, which end at `ends`.
    struct SortItem {
        std::uint64_t head[3];  // the first 24 key bytes as three big-endian numbers
        std::uint32_t pos;
        std::uint32_t recno;
    };
    void sort_piece(std::vector<SortItem>& items, std::size_t first, std::size_t last) const;
    std::vector<std::uint32_t> merged_order(std::vector<SortItem>& items,
                                            const std::vector<std::size_t>& ends,
                                            bool unique) const;

  private:
    int key_size_;
    std::string keys_;
    std::vector<std::uint32_t> recnos_;
};

struct NtxKeyInfo {
    std::string key_text;  // the expression as other programs will read it back
    int key_size = 0;
    int key_decimals = 0;
    bool unique = false;
};

// Writes the index file beside the old one (ntx_fresh_path), flushes it to the disk and renames
// it over the old one, whose journal goes with it; the folder is flushed last. The old index
// is held alone meanwhile: when another station holds it open nothing is touched and the
// error says the file is in use. On any failure (a full disk) the old index stays as it was
// and nothing is left beside it.
Status create_ntx(const std::string& path, const NtxKeyInfo& key_info, const NtxKeySet& keys);
// The same with the keys' index order already sorted (NtxKeySet::sorted_order).
Status create_ntx(const std::string& path, const NtxKeyInfo& key_info, const NtxKeySet& keys,
                  const std::vector<std::uint32_t>& order);

// The name the new index is written under: "as.ntx" -> "as.ntx$" (no program lists it as an
// index; the next build of the same index writes over one a killed run left).
std::string ntx_fresh_path(const std::string& path);

}  // namespace vq5::table
