#include "platform/table/bulk_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace vq5::table {

namespace {

// The size of a huge page on the machines the stations run on; a block is placed on such a
// boundary, so that all of it can be held in huge pages.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kPage = 4096;

std::size_t round_up(std::size_t n, std::size_t to) {
    return (n + to - 1) / to * to;
}

}  // namespace

void BulkFree::operator()(void* block) const noexcept {
    // A block this process mapped itself, with the length it mapped: munmap cannot fail on it,
    // and nothing could be done about it at the time of freeing anyway.
    if (block != nullptr) (void)::munmap(block, length);
}

BulkArray<unsigned char> take_bulk(std::size_t bytes) {
    const std::size_t length = round_up(bytes == 0 ? 1 : bytes, kPage);
    // Blocks smaller than a huge page are mapped as they are.
    const std::size_t slack = length >= kHugePage ? kHugePage : 0;
    void* mapped =
        ::mmap(nullptr, length + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    auto* start = static_cast<unsigned char*>(mapped);
    if (slack != 0) {
        // The part before the first huge-page boundary and what is left after the block go
        // back at once (unmapping part of a fresh private mapping does not fail).
        const auto at = reinterpret_cast<std::uintptr_t>(start);
        auto* aligned = reinterpret_cast<unsigned char*>(round_up(at, kHugePage));
        const std::size_t head = static_cast<std::size_t>(aligned - start);
        if (head != 0) (void)::munmap(start, head);
        if (slack - head != 0) (void)::munmap(aligned + length, slack - head);
        start = aligned;
#ifdef MADV_HUGEPAGE
        // Only advice: a system without huge pages gives plain pages, which is no fault.
        (void)::madvise(start, length, MADV_HUGEPAGE);
#endif
    }
    return BulkArray<unsigned char>(start, BulkFree{length});
}

}  // namespace vq5::table
