// The index reader and writer on any bytes taken as an .ntx file: the checker, every walk and
// seek, and a few additions and removals. Damage must come back as errors, never as a crash;
// and a file the checker passes must still pass, holding exactly the items expected, after
// our changes.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "platform/table/ntx_checker.h"
#include "platform/table/ntx_index.h"

using namespace vq5::table;

namespace {

std::string input_file(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vq5_ntx_fuzz.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern;
    }();
    const std::string path = folder + "/i.ntx";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) return 0;  // a few hundred pages show every shape
    const std::string path = input_file(data, size);
    const bool sound = check_ntx(path).ok();

    NtxOpenOptions options;
    options.lock_wait = std::chrono::milliseconds(0);
    Result<NtxIndex> opened = NtxIndex::open(path, options);
    if (!opened.ok()) {
        if (sound) std::abort();  // the checker passed a file the index refuses
        return 0;
    }
    NtxIndex& index = opened.value();
    const int k = index.key_size();

    // Everything in order, both ways (bounded: a damaged file may loop).
    std::set<NtxItem> items;
    bool reads_ok = true;
    NtxCursor c;
    Status s = index.first(c);
    for (int i = 0; s.ok() && c.on_item() && i < 20000; ++i) {
        items.insert({std::string(c.key()), c.recno()});
        s = index.next(c);
    }
    reads_ok = reads_ok && s.ok();
    s = index.last(c);
    for (int i = 0; s.ok() && c.on_item() && !c.bof() && i < 20000; ++i) s = index.prev(c);
    reads_ok = reads_ok && s.ok();
    if (sound && !reads_ok) std::abort();

    // Seeks and changes with keys made from the input's own bytes and from keys it holds.
    std::size_t at = 0;
    auto byte = [&] { return size == 0 ? std::uint8_t{0} : data[(at++ * 131) % size]; };
    bool changes_ok = true;
    for (int round = 0; round < 24; ++round) {
        std::string key;
        if (!items.empty() && byte() % 2 == 0) {
            auto it = items.begin();
            std::advance(it, byte() % items.size());
            key = it->key;
            key[static_cast<std::size_t>(byte() % k)] = static_cast<char>(byte() % 4 + 'A');
        } else {
            for (int i = 0; i < k; ++i) key += static_cast<char>(byte() % 3 + 'A');
        }
        const std::uint32_t recno = 1 + byte() % 40;
        (void)index.seek(std::string_view(key).substr(0, static_cast<std::size_t>(1 + byte() % k)),
                         c);
        const int op = byte() % 3;
        if (op == 2 && !items.empty()) {
            auto it = items.begin();
            std::advance(it, byte() % items.size());
            const NtxItem victim = *it;
            Result<bool> r = index.remove(victim.key, victim.recno);
            changes_ok = changes_ok && r.ok() && r.value();
            items.erase(victim);
        } else {
            const bool taken = index.unique() ? items.lower_bound({key, 0}) != items.end() &&
                                                    items.lower_bound({key, 0})->key == key
                                              : items.count({key, recno}) != 0;
            Result<bool> r = index.insert(key, recno);
            changes_ok = changes_ok && r.ok() && r.value() == !taken;
            if (!taken) items.insert({key, recno});
        }
    }
    if (sound) {
        if (!changes_ok) std::abort();
        const std::vector<NtxItem> expected(items.begin(), items.end());
        if (!check_ntx(path, &expected).ok()) std::abort();
    } else {
        (void)check_ntx(path);
    }
    return 0;
}
