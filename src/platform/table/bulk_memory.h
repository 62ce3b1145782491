// Large blocks that a pass fills once and then reads through: a whole index file as read
// under its lock, the keys of every record of a table. They are taken straight from the
// system and asked for in huge pages where the system gives them on request: a block of tens
// of megabytes otherwise costs a page fault for every 4 KiB on first touch, and a look-up by
// record number that lands anywhere in it misses the address cache nearly every time. Where
// huge pages are not offered the block is plain memory, as from new.
#pragma once

#include <cstddef>
#include <memory>

namespace vq5::table {

// Gives a block back to the system; knows its length.
struct BulkFree {
    std::size_t length = 0;
    void operator()(void* block) const noexcept;
};

template <class T>
using BulkArray = std::unique_ptr<T[], BulkFree>;

// At least `bytes` bytes (never null), zero-filled as every fresh block from the system is;
// throws std::bad_alloc when the system has no room.
BulkArray<unsigned char> take_bulk(std::size_t bytes);

// Room for `count` values of a trivial type, every byte zero.
template <class T>
BulkArray<T> make_bulk(std::size_t count) {
    BulkArray<unsigned char> raw = take_bulk(count * sizeof(T));
    const BulkFree free = raw.get_deleter();
    return BulkArray<T>(reinterpret_cast<T*>(raw.release()), free);
}

}  // namespace vq5::table
