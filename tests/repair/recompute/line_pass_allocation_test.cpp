// The per-line pass keeps nothing per line and makes nothing per line: a pass over four times
// the lines makes no more heap allocations (beyond a cache that grows now and then) and holds
// no more blocks after it (no list of lines or items in memory).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "recompute_fixture.h"
#include "repair/recompute/line_pass.h"

// The replaced operators pair new with delete through malloc and free; the compiler sees only
// the halves it inlines.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#pragma GCC diagnostic ignored "-Wpragmas"

// Under AddressSanitizer its own allocator answers every form of new and delete: counting
// there is neither possible nor needed (the plain trees count).
#if defined(__SANITIZE_ADDRESS__)
#define VQ5_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VQ5_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef VQ5_COUNTS_ALLOCATIONS
#define VQ5_COUNTS_ALLOCATIONS 1
#endif

namespace {
std::atomic<long> allocations{0};
std::atomic<long> live{0};
std::atomic<bool> counting{false};
}  // namespace

#if VQ5_COUNTS_ALLOCATIONS
void* operator new(std::size_t size) {
    // A word before the block says whether it was made while counting.
    auto* p = static_cast<long*>(std::malloc(size + sizeof(long) * 2));
    if (p == nullptr) throw std::bad_alloc();
    const bool counted = counting.load(std::memory_order_relaxed);
    p[0] = counted ? 1 : 0;
    if (counted) {
        allocations.fetch_add(1);
        live.fetch_add(1);
    }
    return p + 2;
}
void operator delete(void* block) noexcept {
    if (block == nullptr) return;
    long* p = static_cast<long*>(block) - 2;
    if (p[0] == 1) live.fetch_sub(1);
    std::free(p);
}
void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}
#endif

namespace vq5::repair::recompute {
namespace {

using namespace testing;

struct Counts {
    long allocations;
    long held;  // blocks made during the pass and still held after it
};

// Allocations of one pass over a month of `documents` sales documents of three lines each,
// issued from ten items, in the ordinary run or the deviation-mode run.
Counts allocations_of_a_pass(int documents, const RuleVariant& variant) {
    RecomputeMonth m;
    for (int i = 0; i < 10; ++i) {
        m.item({{"MAG", T("1")},
                {"INDEKS", T("A" + std::to_string(i))},
                {"ILOSC", N(1000)},
                {"CENA0", N(5)},
                {"PODATEK0", T("23")}});
    }
    m.type({{"RD", T("FV ")}, {"R_P", T("R")}, {"S_Z", T("S")}});
    m.type({{"RD", T("PZ ")}, {"R_P", T("P")}, {"S_Z", T("Z")}});
    for (int d = 0; d < documents; ++d) {
        // Headers as the stations write them: kind, warehouse and counterparty filled.
        m.header({{"RD", T(d % 2 ? "FV " : "PZ ")},
                  {"NRD", T(std::to_string(d))},
                  {"DATA", D(15)},
                  {"R_P", T(d % 2 ? "R" : "P")},
                  {"S_Z", T(d % 2 ? "S" : "Z")},
                  {"MAG", T("1")},
                  {"KTO", T("O")},
                  {"SPZ", T("T")}});
        for (int l = 0; l < 3; ++l) {
            m.line({{"RD", T(d % 2 ? "FV " : "PZ ")},
                    {"NRD", T(std::to_string(d))},
                    {"LP", T(std::to_string(l))},
                    {"R_P", T(d % 2 ? "R" : "P")},
                    {"S_Z", T(d % 2 ? "S" : "Z")},
                    {"MAG", T("1")},
                    {"INDEKS", T("A" + std::to_string((d + l) % 10))},
                    {"KTO", T("O")},
                    {"DATA", D(15)},
                    {"ILOSC", N(2)},
                    {"CENA", N(7)},
                    {"PODATEK0", T("23")},
                    {"NB", T("N")}});
        }
    }
    SiteOptions o = read_site_options(m.s());
    RunState r = start_run_state(o, "", false);
    r.variant = variant;
    table::Area& dow = m.area(kLineArea);
    m.s().areas().select(kLineArea);
    EXPECT_TRUE(dow.set_order(0).ok());
    EXPECT_TRUE(dow.go_top().ok());
    allocations = 0;
    live = 0;
    counting = true;
    const bool ok = run_line_pass(m.s(), o, r);
    counting = false;
    EXPECT_TRUE(ok);
    return {allocations.load(), live.load()};
}

TEST(LinePassAllocations, NothingIsHeldPerLine) {
    if (!VQ5_COUNTS_ALLOCATIONS) GTEST_SKIP() << "the sanitizer's allocator is not counted";
    for (const RuleVariant& variant : {RuleVariant{}, deviation_variant()}) {
        SCOPED_TRACE(variant.deviation ? "deviation mode" : "ordinary");
        const Counts fewer = allocations_of_a_pass(20, variant);
        const Counts more = allocations_of_a_pass(80, variant);
        // The engine's page caches may keep a block more; state per line would keep hundreds.
        EXPECT_LE(more.held, fewer.held + 3) << fewer.held << " blocks held after 60 lines";
        EXPECT_LE(more.allocations, fewer.allocations + 3)
            << "allocations per line: "
            << double(more.allocations - fewer.allocations) / (3 * (80 - 20));
    }
}

}  // namespace
}  // namespace vq5::repair::recompute
