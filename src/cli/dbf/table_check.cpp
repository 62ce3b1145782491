/*
 * Checks table and memo files from their raw headers, read with plain POSIX calls apart from the
 * table's open. check_table_size compares the header's record count with the whole records the
 * file size allows. read_memo_bounds checks the memo's next free block and reports what it finds
 * to the CheckReport. memo_bounds_now takes a second look without reporting. gather_key fills a
 * RecordKeys slot for each record during the pass; make_room must have been called first for at
 * least that many records.
 */
#include "cli/dbf/table_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/table/dbf_format.h"
#include "platform/table/dbt_memo.h"
#include "platform/table/table_record_source.h"

namespace vq5::dbf_tool {

namespace dbf = table::dbf;

namespace {

// The first bytes of a file and its size, read in that order: a station appending meanwhile
// makes the file longer, never the count larger than what was read first.
struct Head {
    std::string bytes;
    std::uint64_t size = 0;
    std::string error;
};

// The descriptor is closed on every path after a successful open. A short read leaves bytes
// shorter than length, and callers check the length themselves.
Head read_head(const std::string& path, std::size_t length) {
    Head head;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        head.error = std::string("cannot open: ") + std::strerror(errno);
        return head;
    }
    head.bytes.resize(length);
    // pread comes before fstat, so the size can only be as large or larger than when the bytes
    // were read.
    const ssize_t n = ::pread(fd, head.bytes.data(), length, 0);
    struct stat st {};
    if (n < 0 || ::fstat(fd, &st) != 0) {
        head.error = std::string("cannot read: ") + std::strerror(errno);
    } else {
        head.bytes.resize(static_cast<std::size_t>(n));
        head.size = static_cast<std::uint64_t>(st.st_size);
    }
    ::close(fd);
    return head;
}

// The memo header's next free block and the file size, or why they cannot be read.
struct MemoHead {
    std::optional<MemoBounds> bounds;
    std::string error;
    bool damaged = false;
};

MemoHead read_memo_head(const std::string& memo_path) {
    MemoHead memo;
    // Only enough bytes are read to reach the end of the four-byte next-free field.
    const Head head = read_head(memo_path, table::dbt::kNextFreeAt + 4);
    if (!head.error.empty()) {
        memo.error = head.error;
    } else if (head.bytes.size() < table::dbt::kNextFreeAt + 4) {
        memo.error = "too short for its header";
        memo.damaged = true;
    } else {
        memo.bounds =
            MemoBounds{head.size, dbf::get_u32(head.bytes.data() + table::dbt::kNextFreeAt)};
    }
    return memo;
}

}  // namespace

void gather_key(RecordKeys& keys, const table::Table& t, const table::RecordSource& record) {
    // keys.at puts record r's key at (r - 1) * key_size, so recno must be at least 1 and within
    // the room made.
    keys.key->key_into(record, keys.at(t.recno()));
}

std::optional<dbf::Header> check_table_size(const std::string& path, CheckReport& report) {
    const Head head = read_head(path, dbf::kPrefixSize);
    if (!head.error.empty()) {
        report.not_checked(path, head.error);
        return std::nullopt;
    }
    // A short prefix returns nullopt without a report.
    if (head.bytes.size() < dbf::kPrefixSize) return std::nullopt;
    const dbf::Header h = dbf::decode_header(head.bytes.data());
    // A zero record length would divide by zero below, and a header longer than the file leaves no
    // data to measure.
    if (h.record_length == 0 || h.header_length > head.size) return std::nullopt;
    const std::uint64_t data = head.size - h.header_length;
    // Trailing bytes short of a whole record are ignored. Header 66, record length 100, file 366:
    // data 300, whole 3. A count of 4 is a fault; a count of 2 is a note of 1.
    const std::uint64_t whole = data / h.record_length;
    if (h.record_count > whole) {
        report.fault(path, at_offset(path, dbf::kCountAt,
                                     "the header counts " + std::to_string(h.record_count) +
                                         " records, the file holds " + std::to_string(whole) +
                                         " (it was cut short, or the count is wrong)"));
    } else if (whole > h.record_count) {
        report.note(path, std::to_string(whole - h.record_count) + " whole records after the " +
                              std::to_string(h.record_count) +
                              " the header counts (an append interrupted, or under way)");
    }
    return h;
}

std::optional<MemoBounds> read_memo_bounds(const std::string& memo_path, CheckReport& report) {
    const MemoHead memo = read_memo_head(memo_path);
    if (memo.damaged) {
        report.fault(memo_path, at_offset(memo_path, 0, memo.error));
    } else if (!memo.error.empty()) {
        report.not_checked(memo_path, memo.error);
    } else if (memo.bounds->next_free < table::dbt::kFirstDataBlock) {
        report.fault(memo_path,
                     at_offset(memo_path, table::dbt::kNextFreeAt,
                               "next free block " + std::to_string(memo.bounds->next_free) +
                                   " is the header itself"));
    }
    // Bounds are still returned after a next-free fault, so the records' memo pointers can be
    // checked against them.
    return memo.bounds;
}

std::optional<MemoBounds> memo_bounds_now(const std::string& memo_path) {
    return read_memo_head(memo_path).bounds;
}

}  // namespace vq5::dbf_tool
