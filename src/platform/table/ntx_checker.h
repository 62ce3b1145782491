// A full check of an NTX index file: header, every page of the tree, key order, page fill,
// the free chain, pages lost from both, and - when the caller knows what the index should
// hold - every (key, record number) exactly once. Used by the tests and by the data
// directory tool; it only reads the file.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/bulk_memory.h"

namespace vq5::table {

struct NtxItem {
    std::string key;
    std::uint32_t recno = 0;
    friend auto operator<=>(const NtxItem&, const NtxItem&) = default;
};

struct NtxCheckReport {
    // One message per fault: "file, offset N: what".
    std::vector<std::string> faults;
    // What is unusual without being wrong (a page size other writers chose).
    std::vector<std::string> notes;
    std::uint64_t items = 0;       // keys reached through the tree
    std::uint64_t tree_pages = 0;  // pages reached through the tree
    std::uint64_t free_pages = 0;
    int depth = 0;  // levels of the tree
    bool ok() const { return faults.empty(); }
};

// Checks the file under the index read lock (waiting up to two seconds for it). With
// `expected`, the items of the index must be exactly those (in any order).
NtxCheckReport check_ntx(const std::string& path, const std::vector<NtxItem>* expected = nullptr);

// Every item as the walk meets it - in key order while the tree is sound - with the offset of
// its page. The key points into the file as the check read it, and stays valid only during
// the call unless the caller keeps that image.
using NtxItemVisit =
    std::function<void(std::string_view key, std::uint32_t recno, std::uint32_t page)>;

// The index file as the check read it.
using NtxFileImage = BulkArray<std::uint8_t>;

// The same check, handing each item to `visit` on the way: a caller that compares the items
// with what it knows needs no second read of the file. With `keep`, the file image is handed
// over at the end, and the keys visited stay valid as long as the caller holds it (empty
// when the file could not be read).
NtxCheckReport check_ntx_visiting(const std::string& path, const NtxItemVisit& visit,
                                  NtxFileImage* keep = nullptr);

}  // namespace vq5::table
