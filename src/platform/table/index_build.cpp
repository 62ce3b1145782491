#include "platform/table/index_build.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <numeric>
#include <thread>

#include "platform/table/ntx_bulk.h"
#include "platform/table/record_bytes_source.h"
#include "platform/table/task_pool.h"

namespace vq5::table {

namespace {

// Records read in one block by a slice of the pass.
constexpr std::size_t kBlockBytes = 1 << 20;
// How often the pass through the work area tells its progress.
constexpr std::uint32_t kProgressEvery = 16384;
// Fewer keys than this are sorted in one piece: threads would cost more than they save.
constexpr std::size_t kPieceAtLeast = 16384;

NtxKeyInfo key_info_of(const KeyExpr& key, bool unique) {
    NtxKeyInfo info;
    info.key_text = key.text();
    info.key_size = key.key_size();
    info.key_decimals = key.key_decimals();
    info.unique = unique;
    return info;
}

TableError unreadable(const Table& table, std::uint32_t recno) {
    return TableError{Fault::unreadable, table.path(), -1,
                      "record " + std::to_string(recno) + " of the table cannot be read"};
}

// The keys of records 1..count read from the file in blocks, the blocks shared out among
// the threads; each key goes to its record's place, so the slices never meet.
Status gather_in_blocks(const Table& table, const std::vector<IndexBuild>& builds,
                        std::vector<NtxKeySet>& keys, std::uint32_t count,
                        const BuildProgress& progress) {
    const std::size_t length = table.record_length();
    const auto per_block = static_cast<std::uint32_t>(
        std::max<std::size_t>(1, kBlockBytes / std::max<std::size_t>(length, 1)));
    std::atomic<std::uint32_t> done{0};
    std::mutex failure_guard;
    Status failure;
    std::vector<Task> tasks;
    for (std::uint32_t first = 1; first <= count;) {
        const std::uint32_t n = std::min(per_block, count - first + 1);
        tasks.push_back([&, first, n] {
            thread_local std::vector<char> block;
            Result<std::uint32_t> got = table.stored_records(first, n, block);
            if (!got.ok() || got.value() < n) {
                const std::lock_guard<std::mutex> lock(failure_guard);
                if (failure.ok())
                    failure = got.ok() ? Status(unreadable(table, first + got.value()))
                                       : Status(got.error());
                return;
            }
            RecordBytesSource source(table);
            for (std::uint32_t j = 0; j < n; ++j) {
                source.set(std::string_view(block.data() + std::size_t{j} * length, length),
                           first + j);
                for (std::size_t i = 0; i < builds.size(); ++i)
                    builds[i].key->key_into(source, keys[i].slot(first + j - 1));
            }
            done.fetch_add(n, std::memory_order_relaxed);
        });
        if (n == count - first + 1) break;  // the last block (first + n may not be counted)
        first += n;
    }
    run_tasks(
        tasks,
        [&] {
            if (progress) progress(done.load(std::memory_order_relaxed), count);
        },
        work_threads());
    return failure;
}

// The same through the work area, record by record, for keys that name other areas.
Status gather_through_area(Table& table, const RecordSource& record,
                           const std::vector<IndexBuild>& builds, std::vector<NtxKeySet>& keys,
                           std::uint32_t count, const BuildProgress& progress) {
    for (std::uint32_t recno = 1; recno <= count; ++recno) {
        if (Status s = table.go_to(recno, Fetch::read_ahead); !s) return s;
        if (table.at_end()) return unreadable(table, recno);
        for (std::size_t i = 0; i < builds.size(); ++i)
            builds[i].key->key_into(record, keys[i].slot(recno - 1));
        if (progress && recno % kProgressEvery == 0) progress(recno, count);
    }
    return {};
}

// The index order of the keys: pieces sorted on the threads, then merged.
std::vector<std::uint32_t> sorted_side_by_side(const NtxKeySet& keys, bool unique) {
    const std::size_t n = keys.size();
    const std::size_t pieces = n < kPieceAtLeast ? 1 : work_threads();
    std::vector<NtxKeySet::SortItem> items(n);
    std::vector<std::size_t> ends;
    std::vector<Task> tasks;
    for (std::size_t p = 0; p < pieces; ++p) {
        const std::size_t first = n * p / pieces;
        const std::size_t last = n * (p + 1) / pieces;
        ends.push_back(last);
        tasks.push_back([&keys, &items, first, last] { keys.sort_piece(items, first, last); });
    }
    run_tasks(tasks, nullptr, static_cast<unsigned>(pieces));
    return keys.merged_order(items, ends, unique);
}

// One index file written; on its own thread, so nothing may escape it.
Status write_index(const IndexBuild& build, const NtxKeySet& keys,
                   const std::vector<std::uint32_t>& order) {
    try {
        return create_ntx(build.path, key_info_of(*build.key, build.unique), keys, order);
    } catch (const std::exception& e) {
        return TableError{Fault::io_error, build.path, -1,
                          std::string("cannot write: ") + e.what()};
    }
}

}  // namespace

Status build_index(const std::string& path, const KeyExpr& key, bool unique,
                   std::uint32_t record_count, const RecordAt& record_at) {
    NtxKeySet keys = NtxKeySet::for_records(key.key_size(), record_count);
    for (std::uint32_t recno = 1; recno <= record_count; ++recno) {
        const RecordSource* record = record_at(recno);
        if (record == nullptr) {
            return TableError{Fault::unreadable, path, -1,
                              "record " + std::to_string(recno) + " of the table cannot be read"};
        }
        key.key_into(*record, keys.slot(recno - 1));
    }
    return create_ntx(path, key_info_of(key, unique), keys);
}

Status build_indexes(Table& table, const RecordSource& record,
                     const std::vector<IndexBuild>& builds, const BuildProgress& progress) {
    if (builds.empty()) return {};
    // What this table holds unwritten goes to the file first: the pass reads the file.
    if (Status s = table.write_record(); !s) return s;
    Result<std::uint32_t> counted = table.record_count();
    if (!counted.ok()) return counted.error();
    const std::uint32_t count = counted.value();

    std::vector<NtxKeySet> keys;
    keys.reserve(builds.size());
    bool through_area = false;
    for (const IndexBuild& b : builds) {
        keys.push_back(NtxKeySet::for_records(b.key->key_size(), count));
        through_area = through_area || b.key->names_areas();
    }
    if (progress) progress(0, count);
    Status gathered = through_area
                          ? gather_through_area(table, record, builds, keys, count, progress)
                          : gather_in_blocks(table, builds, keys, count, progress);
    if (!gathered) return gathered;
    if (progress) progress(count, count);

    // Index by index, the widest keys first: the keys sorted in pieces side by side and
    // merged, then written while the next index is sorted.
    std::vector<std::size_t> order(builds.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return builds[a].key->key_size() > builds[b].key->key_size();
    });
    std::vector<Status> written(builds.size());
    std::thread writer;
    for (std::size_t i : order) {
        std::vector<std::uint32_t> sorted = sorted_side_by_side(keys[i], builds[i].unique);
        if (writer.joinable()) writer.join();
        writer = std::thread([&, i, sorted = std::move(sorted)] {
            written[i] = write_index(builds[i], keys[i], sorted);
            keys[i] = NtxKeySet(0);  // the keys are in the file: their room goes back
        });
    }
    if (writer.joinable()) writer.join();
    for (const Status& s : written)
        if (!s) return s;
    return {};
}

}  // namespace vq5::table
