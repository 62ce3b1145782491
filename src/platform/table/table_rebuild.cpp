// Emptying and packing a table: whole-file changes that only an exclusive open may make.
#include <vector>

#include "platform/table/file_io.h"
#include "platform/table/table.h"

namespace vq5::table {

namespace {

// Read size for pack: per_block is max(1, 1 MiB / record length). For example, 100-byte records
// give 10485 records per read.
constexpr std::size_t kPackBlockBytes = 1024 * 1024;

}  // namespace

// Truncates the file to its header, writes the end mark after it, sets the count to 0 in the
// header and resets the memo file if there is one. The area is left on the end.
Status Table::zap() {
    if (read_only_ || !exclusive()) {
        return fault(Fault::bad_request, "removing all records needs the table opened exclusively");
    }
    // Pending changes to the current record and a pending append are dropped rather than written,
    // so nothing writes an old record into the emptied file later.
    dirty_ = false;
    pending_append_ = false;
    drop_ahead();
    const int fd = file_.fd();
    if (Status s = truncate_to(fd, path_, header_.header_length); !s) return s;
    const char end = dbf::kEndOfFile;
    if (Status s = write_at(fd, path_, header_.header_length, &end, 1); !s) return s;
    count_ = 0;
    count_pending_ = false;
    date_pending_ = false;
    if (Status s = write_header_fields(true); !s) return s;
    if (memo_) {
        if (Status s = memo_->reset(); !s) return s;
    }
    land_on_end();
    return {};
}

Status Table::pack() {
    if (read_only_ || !exclusive()) {
        return fault(Fault::bad_request,
                     "removing deleted records needs the table opened exclusively");
    }
    // The current record's changes must reach the file before the blocks are read, or pack would
    // copy the old bytes.
    if (Status s = flush(); !s) return s;
    drop_ahead();
    // records move: the one we stood on is no longer where it was, even if the pack fails
    land_on_end();
    const int fd = file_.fd();
    const std::size_t length = header_.record_length;
    const std::uint32_t per_block =
        static_cast<std::uint32_t>(std::max<std::size_t>(1, kPackBlockBytes / length));
    std::vector<char> block;
    std::vector<char> kept;
    std::uint32_t kept_count = 0;
    // Walks the records in blocks. n is the smaller of a full block and the records left, so the
    // last block may be short.
    for (std::uint32_t first = 1; first <= count_; first += per_block) {
        const std::uint32_t n = std::min(per_block, count_ - first + 1);
        block.resize(static_cast<std::size_t>(n) * length);
        const std::uint64_t from =
            header_.header_length + static_cast<std::uint64_t>(first - 1) * length;
        Result<std::size_t> got = read_at(fd, path_, from, block.data(), block.size());
        if (!got.ok()) return got.error();
        kept.clear();
        // Only whole records in what was actually read are looked at. A record whose flag byte is
        // kDeleted is left out; every other record is appended to `kept`.
        for (std::size_t at = 0; at + length <= got.value(); at += length) {
            if (block[at] != dbf::kDeleted)
                kept.insert(kept.end(), &block[at], &block[at] + length);
        }
        // Kept records move towards the start, never past what has been read.
        const std::uint64_t to =
            header_.header_length + static_cast<std::uint64_t>(kept_count) * length;
        if (Status s = write_at(fd, path_, to, kept.data(), kept.size()); !s) return s;
        // kept_count counts the records written so far; it sets where the next block's kept
        // records go.
        kept_count += static_cast<std::uint32_t>(kept.size() / length);
    }
    const std::uint64_t end =
        header_.header_length + static_cast<std::uint64_t>(kept_count) * length;
    const char mark = dbf::kEndOfFile;
    // The end mark goes right after the last kept record, and the file is cut one byte past it.
    if (Status s = write_at(fd, path_, end, &mark, 1); !s) return s;
    if (Status s = truncate_to(fd, path_, end + 1); !s) return s;
    count_ = kept_count;
    count_pending_ = false;
    date_pending_ = false;
    if (Status s = write_header_fields(true); !s) return s;
    land_on_end();
    return {};
}

}  // namespace vq5::table
