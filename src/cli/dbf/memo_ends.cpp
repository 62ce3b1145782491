/*
 * Checks that each memo the records point at ends before the next memo begins. The starting blocks
 * are sorted and stripped of repeats, and the used part of the memo file is read whole. The bytes
 * from each start up to the next start, or up to the end of what was read, are then searched for
 * the terminator. Where none is found, a fault names the record, the field and the memo it runs
 * into.
 */
#include "cli/dbf/memo_ends.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/table/dbt_memo.h"

namespace vq5::dbf_tool {

namespace dbt = table::dbt;

void check_memo_ends(const std::string& memo_path, const MemoBounds& bounds,
                     std::vector<MemoStart> starts, CheckReport& report) {
    if (starts.empty()) return;
    // Sorting by block puts each memo beside the one that follows it in the file; the record
    // number breaks ties, so unique keeps the lowest record of those sharing a block.
    std::sort(starts.begin(), starts.end(), [](const MemoStart& a, const MemoStart& b) {
        return a.block < b.block || (a.block == b.block && a.recno < b.recno);
    });
    // Two records sharing a memo (a copied record) share its end too.
    starts.erase(
        std::unique(starts.begin(), starts.end(),
                    [](const MemoStart& a, const MemoStart& b) { return a.block == b.block; }),
        starts.end());
    const int fd = ::open(memo_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        report.not_checked(memo_path, std::string("cannot open: ") + std::strerror(errno));
        return;
    }
    // Reading stops at next_free blocks and never goes past the file's end: next_free 10 in a file
    // of 7 blocks reads 7 blocks.
    const std::uint64_t end_of_memos = std::min<std::uint64_t>(
        bounds.file_size, std::uint64_t{bounds.next_free} * dbt::kBlockSize);
    std::string bytes(static_cast<std::size_t>(end_of_memos), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n =
            ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        // An error or the end of the file stops the loop, and the buffer is cut to what arrived,
        // so the limits below use only bytes actually read.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const MemoStart& s = starts[i];
        const std::uint64_t from = std::uint64_t{s.block} * dbt::kBlockSize;
        const bool last = i + 1 == starts.size();
        const std::uint64_t limit = std::min<std::uint64_t>(
            bytes.size(),
            last ? bytes.size() : std::uint64_t{starts[i + 1].block} * dbt::kBlockSize);
        if (from >= limit) continue;  // outside the file: the field check said so
        if (std::memchr(bytes.data() + from, dbt::kTerminator, limit - from) != nullptr) continue;
        std::string what = "the memo of record " + std::to_string(s.recno) + " (field " + s.field +
                           ") at block " + std::to_string(s.block) + " has no end mark before ";
        if (last) {
            what += "the end of the memos: a reader runs into what the next memo overwrites";
        } else {
            what += "block " + std::to_string(starts[i + 1].block) + ", where the memo of record " +
                    std::to_string(starts[i + 1].recno) + " begins: a reader runs into it";
        }
        report.fault(memo_path, at_offset(memo_path, from, what));
    }
}

}  // namespace vq5::dbf_tool
