/*
 * Cuts records 1..count into slices of about 4 MB that run_slice may run on separate threads, each
 * reading with pread from one descriptor opened in the constructor. Each slice checks non-text
 * fields and memo pointers, fills index keys and compares records with matched indexes. Each slice
 * keeps its findings apart, capped with the overflow counted. After every slice has run, finish()
 * reports them slice by slice and memo_starts() gathers memo pointers in the same order.
 */
#include "cli/dbf/record_scan.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cli/dbf/same_bytes.h"
#include "platform/table/field_codec.h"
#include "platform/table/ntx_format.h"

namespace vq5::dbf_tool {

namespace {

// A slice is a few megabytes of records: enough slices to keep every processor busy to the
// end, few enough that handing them out costs nothing.
constexpr std::uint64_t kSliceBytes = std::uint64_t{4} << 20;
// Records are read this much at a time, into a buffer each thread keeps.
constexpr std::uint64_t kBlockBytes = std::uint64_t{256} << 10;
// How many records ahead an index's key is asked for: enough to cover the wait for memory.
constexpr std::uint32_t kMatchAhead = 8;

// The pointers point into the table's field vector, so they hold only while that vector does.
std::vector<const table::Field*> typed_fields(const std::vector<table::Field>& fields) {
    // Text fields hold any byte: only the others need a look.
    std::vector<const table::Field*> typed;
    for (const table::Field& f : fields)
        if (f.type != 'C') typed.push_back(&f);
    return typed;
}

}  // namespace

RecordScan::RecordScan(const table::Table& t, std::uint32_t count, const ScanRequest& request)
    : table_(t),
      path_(t.path()),
      typed_(typed_fields(t.fields())),
      request_(request),
      count_(count) {
    // Each slice preads at its own offsets, so they can share this descriptor without a shared
    // file position; an open failure is kept for finish().
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) open_error_ = std::string("cannot open: ") + std::strerror(errno);
    // A zero record length is taken as one byte so the division below has a divisor.
    const std::uint64_t length = std::max<std::uint64_t>(request.header.record_length, 1);
    const std::uint32_t per_slice =
        static_cast<std::uint32_t>(std::max<std::uint64_t>(kSliceBytes / length, 1));
    // Slices cover 1..count without gaps: count 100000 with 41943 per slice gives 1..41943,
    // 41944..83886 and 83887..100000; count 0 gives none.
    for (std::uint32_t first = 1; first <= count && first != 0;) {
        Slice s;
        s.first = first;
        s.last = count - first < per_slice ? count : first + per_slice - 1;
        slices_.push_back(std::move(s));
        if (slices_.back().last == count) break;
        first = slices_.back().last + 1;
    }
}

RecordScan::~RecordScan() {
    if (fd_ >= 0) ::close(fd_);
}

// Past the cap only counts are kept, by severity, so a slice's memory stays bounded however
// damaged the table is.
void RecordScan::add(Slice& slice, Severity severity, std::string text) const {
    if (slice.lines.size() < CheckReport::kLinesPerFile) {
        slice.lines.push_back({severity, std::move(text)});
    } else if (severity == Severity::fault) {
        ++slice.more_faults;
    } else {
        ++slice.more_notes;
    }
}

void RecordScan::check_record(Slice& slice, std::uint32_t r, std::string_view rec,
                              std::optional<MemoBounds>& memo,
                              table::RecordBytesSource& source) const {
    const table::dbf::Header& h = request_.header;
    // Header length plus r-1 record lengths: header 130, length 50, record 3 gives 230.
    const std::uint64_t offset =
        std::uint64_t{h.header_length} + std::uint64_t{r - 1} * h.record_length;
    if (request_.check_fields) {
        if (auto issue = check_deletion_flag(rec[0]))
            add(slice, Severity::fault, at_record(path_, r, offset, issue->what));
        for (const table::Field* field : typed_) {
            const table::Field& f = *field;
            const std::string_view bytes =
                rec.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
            // The sound number or date, as nearly every field is, without the general check.
            if ((f.type == 'N' && is_number_text(bytes)) || (f.type == 'D' && is_date_text(bytes)))
                continue;
            std::optional<FieldIssue> issue = check_field(f, bytes, memo ? &*memo : nullptr);
            // A memo pointer past what the memo file held a moment ago is looked at again
            // against the file as it is now: a station may have just added that memo.
            if (issue && f.type == 'M' && memo) {
                // memo refers to run_slice's copy, so the fresh bounds also serve the slice's
                // later records.
                if (std::optional<MemoBounds> now = memo_bounds_now(request_.memo_path)) {
                    memo = now;
                    issue = check_field(f, bytes, &*memo);
                }
            }
            // Only pointers that passed are gathered for the end-of-memo check; bytes that decode
            // to no block are left out.
            if (!issue) {
                if (f.type == 'M') {
                    if (std::optional<std::uint32_t> block = table::decode_memo_block(bytes))
                        slice.memos.push_back({*block, r, f.name});
                }
                continue;
            }
            if (issue->severity == Severity::fault) {
                add(slice, Severity::fault,
                    at_record(path_, r, offset + static_cast<std::uint64_t>(f.offset),
                              issue->what));
            } else {
                // Notes name only the record; faults also give the field's byte offset.
                add(slice, Severity::note, "record " + std::to_string(r) + ": " + issue->what);
            }
        }
    }
    // From here on the record's keys are built, so with no index to fill or compare the record is
    // done.
    if (request_.keys.empty() && request_.matches.empty()) return;
    source.set(rec, r);
    // The source was just set to this record, so every key expression reads its bytes.
    for (RecordKeys* keys : request_.keys) keys->key->key_into(source, keys->at(r));
    for (const ScanRequest::Match& match : request_.matches) {
        RecordItems& items = *match.items;
        // The index's key of a record a little ahead is asked for from memory now: records
        // come in file order, their keys lie scattered over the index.
        if (r + kMatchAhead <= count_) __builtin_prefetch(items.key_of(r + kMatchAhead));
        // Sized for the largest index key; only key_size() bytes are compared.
        char own[table::kNtxMaxKeySize];
        match.key->key_into(source, own);
        // differs() only sets a flag, so a mismatch on any thread makes matched() false without a
        // report line.
        if (!same_bytes(own, items.key_of(r), items.key_size())) items.differs();
    }
}

void RecordScan::run_slice(std::size_t i) {
    Slice& slice = slices_[i];
    if (fd_ < 0) return;
    const table::dbf::Header& h = request_.header;
    const std::size_t length = h.record_length;
    // As many whole records as fit in 256 KB, at least one: length 1000 gives 262.
    const std::uint32_t per_block =
        static_cast<std::uint32_t>(std::max<std::uint64_t>(kBlockBytes / length, 1));
    // Each worker thread reuses one buffer across the slices it runs.
    thread_local std::vector<char> buffer;
    std::optional<MemoBounds> memo = request_.memo;
    table::RecordBytesSource source(table_);
    for (std::uint32_t first = slice.first; first <= slice.last;) {
        const std::uint32_t n = std::min(per_block, slice.last - first + 1);
        buffer.resize(std::size_t{n} * length);
        const std::uint64_t at = std::uint64_t{h.header_length} + std::uint64_t{first - 1} * length;
        std::size_t got = 0;
        // Reads until the block is full, retrying on EINTR; a zero count means the file ended
        // early.
        while (got < buffer.size()) {
            const ssize_t k = ::pread(fd_, buffer.data() + got, buffer.size() - got,
                                      static_cast<off_t>(at + got));
            if (k < 0 && errno == EINTR) continue;
            if (k < 0) {
                slice.unreadable = std::string("cannot read: ") + std::strerror(errno);
                return;
            }
            if (k == 0) break;
            got += static_cast<std::size_t>(k);
        }
        // Only whole records are checked: length 100 and 250 bytes read checks two and reports the
        // third gone.
        const std::uint32_t whole = static_cast<std::uint32_t>(got / length);
        for (std::uint32_t j = 0; j < whole; ++j) {
            check_record(slice, first + j,
                         std::string_view(buffer.data() + std::size_t{j} * length, length), memo,
                         source);
        }
        done_.fetch_add(whole, std::memory_order_relaxed);
        if (whole < n) {
            slice.unreadable = "record " + std::to_string(first + whole) +
                               " is gone (the file was cut while being read)";
            return;
        }
        first += n;
    }
}

// Slices are stored first to last, so this is record order.
std::vector<MemoStart> RecordScan::memo_starts() const {
    std::vector<MemoStart> all;
    for (const Slice& slice : slices_)
        all.insert(all.end(), slice.memos.begin(), slice.memos.end());
    return all;
}

bool RecordScan::finish(CheckReport& report) {
    if (!open_error_.empty()) {
        report.not_checked(path_, open_error_);
        return false;
    }
    for (const Slice& slice : slices_) {
        for (const Line& line : slice.lines) {
            if (line.severity == Severity::fault) {
                report.fault(path_, line.text);
            } else {
                report.note(path_, line.text);
            }
        }
        if (slice.more_faults != 0) report.more_faults(path_, slice.more_faults);
        if (slice.more_notes != 0) report.more_notes(path_, slice.more_notes);
        // A slice that stopped early ends the report: later slices' lines are dropped and the
        // table counts as not checked.
        if (!slice.unreadable.empty()) {
            report.not_checked(path_, slice.unreadable);
            return false;
        }
    }
    return true;
}

}  // namespace vq5::dbf_tool
