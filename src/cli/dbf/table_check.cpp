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

Head read_head(const std::string& path, std::size_t length) {
    Head head;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        head.error = std::string("cannot open: ") + std::strerror(errno);
        return head;
    }
    head.bytes.resize(length);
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
    char* out = keys.bytes.data() + std::size_t{t.recno() - 1} * keys.key_size;
    if (keys.plan && keys.plan->key(t.raw_record(), out)) return;
    const std::string key = keys.key->key(record);
    std::memcpy(out, key.data(), std::min(key.size(), keys.key_size));
}

std::optional<dbf::Header> check_table_size(const std::string& path, CheckReport& report) {
    const Head head = read_head(path, dbf::kPrefixSize);
    if (!head.error.empty()) {
        report.not_checked(path, head.error);
        return std::nullopt;
    }
    if (head.bytes.size() < dbf::kPrefixSize) return std::nullopt;
    const dbf::Header h = dbf::decode_header(head.bytes.data());
    if (h.record_length == 0 || h.header_length > head.size) return std::nullopt;
    const std::uint64_t data = head.size - h.header_length;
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
    return memo.bounds;
}

bool scan_records(table::Table& t, std::uint32_t count, ScanRequest& request, CheckReport& report,
                  Progress& progress) {
    const std::string& path = t.path();
    const dbf::Header& h = request.header;
    auto record_offset = [&](std::uint32_t r) {
        return std::uint64_t{h.header_length} + std::uint64_t{r - 1} * h.record_length;
    };
    // A memo pointer past what the memo file held when the pass began is looked at again
    // against the file as it is now: a station may have just added that memo.
    auto memo_issue = [&](const table::Field& f, std::string_view bytes) {
        std::optional<FieldIssue> issue =
            check_field(f, bytes, request.memo ? &*request.memo : nullptr);
        if (issue && request.memo) {
            const MemoHead now = read_memo_head(request.memo_path);
            if (now.bounds) {
                request.memo = now.bounds;
                issue = check_field(f, bytes, &*request.memo);
            }
        }
        return issue;
    };

    // Text fields hold any byte: only the others need a look, straight in the record bytes.
    std::vector<const table::Field*> typed;
    for (const table::Field& f : t.fields())
        if (f.type != 'C') typed.push_back(&f);

    table::TableRecordSource source(t);
    const std::string what = path + (request.check_fields ? "" : " (keys)");
    for (std::uint32_t r = 1; r <= count; ++r) {
        progress.show(what, r, count);
        if (table::Status s = t.go_to(r, table::Fetch::read_ahead); !s) {
            report.not_checked(path, s.error().message());
            return false;
        }
        if (t.at_end()) {
            report.not_checked(path, "record " + std::to_string(r) +
                                         " is gone (the file was cut while being read)");
            return false;
        }
        if (request.check_fields) {
            const std::string_view rec = t.raw_record();
            if (auto issue = check_deletion_flag(rec[0])) {
                report.fault(path, at_record(path, r, record_offset(r), issue->what));
            }
            for (const table::Field* field : typed) {
                const table::Field& f = *field;
                const std::string_view bytes = rec.substr(static_cast<std::size_t>(f.offset),
                                                          static_cast<std::size_t>(f.width));
                std::optional<FieldIssue> issue =
                    f.type == 'M' ? memo_issue(f, bytes) : check_field(f, bytes, nullptr);
                if (!issue) continue;
                const std::uint64_t at = record_offset(r) + static_cast<std::uint64_t>(f.offset);
                if (issue->severity == Severity::fault) {
                    report.fault(path, at_record(path, r, at, issue->what));
                } else {
                    report.note(path, "record " + std::to_string(r) + ": " + issue->what);
                }
            }
        }
        for (RecordKeys* keys : request.keys) gather_key(*keys, t, source);
    }
    return true;
}

}  // namespace vq5::dbf_tool
