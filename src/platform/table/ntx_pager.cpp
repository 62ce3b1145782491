#include "platform/table/ntx_pager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/fs/ofd_lock.h"
#include "platform/table/file_io.h"

namespace vq5::table {

namespace {

// How long a station trusts an unmoved header counter to mean an empty journal.
constexpr std::chrono::milliseconds kJournalLookEvery{50};

// Decoded pages kept between operations; beyond this the cache starts afresh (an index of
// the stock table fits many times over).
constexpr std::size_t kMaxCachedPages = 8192;

std::string errno_text(int err) {
    return std::strerror(err);
}

// The header bytes a change writes: version counter, root and free chain head.
constexpr std::size_t kFrontBytes = ntx_journal::kFrontSize;
static_assert(kFrontBytes == ntx_header::kItemSize - ntx_header::kVersion);

void encode_front(const NtxHeader& h, std::uint8_t* out) {
    put_u16(out, h.version);
    put_u32(out + (ntx_header::kRoot - ntx_header::kVersion), h.root);
    put_u32(out + (ntx_header::kFreeHead - ntx_header::kVersion), h.free_head);
}

void decode_front(const std::uint8_t* in, NtxHeader& h) {
    h.version = get_u16(in);
    h.root = get_u32(in + (ntx_header::kRoot - ntx_header::kVersion));
    h.free_head = get_u32(in + (ntx_header::kFreeHead - ntx_header::kVersion));
}

}  // namespace

NtxPager::NtxPager(std::string path, fs::SharedFile file, const Options& options)
    : path_(std::move(path)),
      file_(std::move(file)),
      fd_(file_.fd()),
      options_(options),
      write_hook_(options.write_hook),
      journal_(path_, options.read_only, &write_hook_) {}

// Closing the file (file_) drops every lock of this open file. A finished change this
// station kept live in the journal is marked empty first, under the index lock, so nobody
// undoes it once the station is gone; when the lock cannot be had soon, the next station
// undoes it and indexes its record from the table, which comes to the same.
NtxPager::~NtxPager() {
    // A hold never released is a change the station did not see through: left live.
    if (!keep_journal_ || !journal_.has_slot() || stuck_ || held_) return;
    options_.lock_wait = std::chrono::milliseconds(200);
    if (!lock(Mode::write)) return;
    (void)journal_.mark_empty_if_ours();
    unlock();
}

Result<std::unique_ptr<NtxPager>> NtxPager::open(const std::string& path, const Options& options) {
    if (options.exclusive && options.read_only) {
        return TableError{Fault::bad_request, path, -1, "an exclusive open needs write access"};
    }
    // The share mode comes with the open: a shared open keeps others from opening the file
    // alone, an exclusive one keeps everybody else out.
    fs::Result<fs::SharedFile> file = fs::SharedFile::open(
        path, options.exclusive ? fs::ShareMode::exclusive : fs::ShareMode::shared,
        options.read_only ? fs::Access::read_only : fs::Access::read_write);
    if (!file.ok()) return open_fault(file.error(), path);
    std::unique_ptr<NtxPager> pager(new NtxPager(path, std::move(file.value()), options));
    // The signature names the lock byte; under that lock the header is read whole, never
    // half-way through another station's change.
    std::uint8_t image[kNtxPageSize];
    if (Status s = pager->read_exact(0, image, 2, "header"); !s) return s.error();
    pager->header_.signature = get_u16(image);
    if (Status s = pager->lock(Mode::read); !s) return s.error();
    Status read = pager->read_exact(0, image, kNtxPageSize, "header");
    pager->unlock();
    if (!read) return read.error();
    if (auto fault = decode_ntx_header(image, pager->header_)) {
        return pager->fault(Fault::corrupt, 0, *fault);
    }
    pager->cached_version_ = pager->header_.version;
    pager->saved_header_ = pager->header_;
    return pager;
}

TableError NtxPager::fault(Fault kind, std::int64_t offset, std::string what) {
    TableError e{kind, path_, offset, std::move(what)};
    if (kind == Fault::corrupt && !damaged_) damaged_ = e;
    return e;
}

Status NtxPager::read_exact(std::uint64_t offset, std::uint8_t* buf, std::size_t size,
                            std::string_view what) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd_, buf + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fault(Fault::unreadable, offset,
                         "cannot read " + std::string(what) + ": " + errno_text(errno));
        }
        if (n == 0) {
            return fault(Fault::corrupt, offset,
                         std::string(what) + " lies past the end of the file");
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

Status NtxPager::lock(Mode mode) {
    if (stuck_) return {};  // held for writing since the change that could not be undone
    // Alone on the file nobody else reads or writes it: the share-mode lock keeps them out.
    if (options_.exclusive) return {};
    const auto kind = mode == Mode::write ? fs::LockKind::write : fs::LockKind::read;
    const std::uint64_t at = header_.semaphore_offset();
    const auto deadline = std::chrono::steady_clock::now() + options_.lock_wait;
    auto pause = std::chrono::microseconds(500);
    while (!fs::try_ofd_lock(fd_, at, 1, kind)) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return fault(Fault::busy, at, "index locked by another station");
        }
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::microseconds(20'000));
    }
    return {};
}

void NtxPager::unlock() {
    if (stuck_ || options_.exclusive) return;
    fs::ofd_unlock(fd_, header_.semaphore_offset(), 1);
}

Status NtxPager::refresh_header() {
    // Alone on the file, the header in memory is the file's: only our own changes move it.
    // After a change that could not be undone it is read again, with the journal.
    if (options_.exclusive && !stuck_) {
        if (cache_.size() > kMaxCachedPages) {
            forget_pages();
            ++generation_;
        }
        return {};
    }
    // Only the counters and sizes at the front can change while we hold the file open (a
    // rebuild needs it alone); the whole header was checked when it was opened.
    std::uint8_t front[ntx_header::kKeyText];
    if (Status s = read_exact(0, front, sizeof front, "header"); !s) return s;
    using namespace ntx_header;
    if (get_u16(front + kSignature) != header_.signature ||
        get_u16(front + kItemSize) != header_.item_size ||
        get_u16(front + kKeySize) != header_.key_size ||
        get_u16(front + kKeyDecimals) != header_.key_decimals ||
        get_u16(front + kMaxItems) != header_.max_items ||
        get_u16(front + kHalfPage) != header_.half_page) {
        return fault(Fault::corrupt, 0, "header changed while open (rebuilt elsewhere?)");
    }
    const std::uint32_t root = get_u32(front + kRoot);
    const std::uint32_t free_head = get_u32(front + kFreeHead);
    if (root == 0 || root % kNtxPageSize != 0) {
        return fault(Fault::corrupt, kRoot,
                     "root page offset " + std::to_string(root) + " is not a page");
    }
    if (free_head % kNtxPageSize != 0) {
        return fault(Fault::corrupt, kFreeHead,
                     "free page offset " + std::to_string(free_head) + " is not a page");
    }
    // A moved root or free chain without a new version would be a writer that forgets the
    // counter; the cache goes then too.
    const bool moved = root != header_.root || free_head != header_.free_head;
    header_.version = get_u16(front + kVersion);
    header_.root = root;
    header_.free_head = free_head;
    if (header_.version != cached_version_ || moved || cache_.size() > kMaxCachedPages) {
        forget_pages();
        cached_version_ = header_.version;
        ++generation_;
    }
    return {};
}

NtxPager::Operation::Operation(NtxPager& pager, Mode mode) : pager_(pager), mode_(mode) {
    if (mode == Mode::write) {
        if (pager.options_.read_only) {
            status_ = pager.fault(Fault::bad_request, -1, "index opened read-only");
            return;
        }
        if (pager.damaged_) {
            status_ = *pager.damaged_;
            return;
        }
    }
    if (pager.held_) {
        borrowed_ = true;
        return;
    }
    status_ = pager.lock(mode);
    if (!status_) return;
    locked_ = true;
    status_ = pager.refresh_header();
    if (!status_) return;
    status_ = pager.settle_journal(mode, wants_undo_);
    if (!status_ || wants_undo_) return;
    if (mode == Mode::write) status_ = pager.begin_write();
}

NtxPager::Operation::~Operation() {
    if (mode_ == Mode::write && pager_.writing_) {
        // Changes made in memory and never committed are forgotten.
        if (!pager_.dirty_.empty() || !pager_.freed_.empty() ||
            pager_.header_.root != pager_.saved_header_.root ||
            pager_.header_.free_head != pager_.saved_header_.free_head) {
            pager_.drop_changes();
        }
    }
    if (borrowed_) return;
    if (mode_ == Mode::write && pager_.writing_) (void)pager_.finish_journal();
    pager_.writing_ = false;
    pager_.file_end_.reset();
    pager_.grown_from_.reset();
    pager_.note_.reset();
    if (locked_) pager_.unlock();
}

Status NtxPager::Operation::commit() {
    Status s = pager_.write_changes();
    if (!s) pager_.drop_changes();
    return s;
}

Status NtxPager::settle_journal(Mode mode, bool& wants_undo) {
    // Every change bumps the header's counter before it writes a page, so for a page walk a
    // counter that has not moved since the journal was last looked at means the tree is as
    // it was; a look now and then all the same, in case the counter came round to the same
    // number. A change always looks: it is about to write over the journal, which may still
    // name a record a dead station appended or changed before any page of its index moved.
    const auto now = std::chrono::steady_clock::now();
    if (mode == Mode::read && !stuck_ && journal_seen_version_ == header_.version &&
        now - journal_seen_at_ < kJournalLookEvery) {
        return {};
    }
    Result<NtxJournal::Head> head = journal_.head();
    if (!head.ok()) return head.error();
    // A finished change stays in the journal while its station is there to vouch for it.
    if (!head.value().live ||
        (!stuck_ && (journal_.ours(head.value().slot, head.value().mark) ||
                     !journal_.writer_gone(head.value().slot, head.value().mark)))) {
        journal_looked_at();
        return {};
    }
    Result<std::optional<NtxJournalRecord>> read = journal_.read();
    if (!read.ok()) return read.error();
    std::optional<NtxJournalRecord>& record = read.value();
    const bool may_write = !options_.read_only;
    const bool writing = mode == Mode::write || stuck_;
    // A journal cut short was never followed by a write to the index; one the file no longer
    // matches was left before the index was built anew (or changed by a program that knows
    // no journal): either way there is nothing of it to undo.
    if (!record || !file_matches(*record)) {
        if (!writing) return {};
        if (Status s = journal_.mark_empty(); !s) return s;
        journal_looked_at();
        return {};
    }
    if (!may_write) {
        show_old_pages(*record);
        return {};
    }
    if (!writing) {
        wants_undo = true;
        return {};
    }
    Status s = put_back(*record);
    if (s) s = journal_.mark_empty();
    if (!s) return s;
    stuck_ = false;
    journal_looked_at();
    record->pages.clear();
    undone_ = std::move(record);
    return {};
}

// Every page the journal names holds its old image or the one the change meant to write,
// and the header front one of the two: the file is as the dead writer left it.
bool NtxPager::file_matches(const NtxJournalRecord& r) {
    auto read_whole = [&](std::uint64_t offset, std::uint8_t* out, std::size_t size) {
        Result<std::size_t> got = read_at(fd_, path_, offset, reinterpret_cast<char*>(out), size);
        return got.ok() && got.value() == size;
    };
    std::uint8_t front[kFrontBytes];
    if (!read_whole(ntx_header::kVersion, front, kFrontBytes)) return false;
    if (std::memcmp(front, r.front_before, kFrontBytes) != 0 &&
        std::memcmp(front, r.front_after, kFrontBytes) != 0) {
        return false;
    }
    std::uint8_t image[kNtxPageSize];
    for (const NtxJournalPage& page : r.pages) {
        if (!read_whole(page.offset, image, kNtxPageSize)) return false;
        if (std::memcmp(image, page.old_image.data(), kNtxPageSize) != 0 &&
            journal_hash(image, kNtxPageSize) != page.new_hash) {
            return false;
        }
    }
    return true;
}

// Writes the old images back, cuts the pages the change added and puts the header front
// back: the tree exactly as before the change. Harmless to repeat.
Status NtxPager::put_back(const NtxJournalRecord& r) {
    for (const NtxJournalPage& page : r.pages) {
        if (Status s = write_page_at(page.offset, page.old_image.data(), kNtxPageSize); !s) {
            return s;
        }
    }
    Result<std::uint64_t> size = file_size(fd_, path_);
    if (!size.ok()) return size.error();
    if (r.old_file_size != 0 && size.value() > r.old_file_size) {
        if (write_hook_ && write_hook_()) {
            return fault(Fault::io_error, r.old_file_size, "truncate failed: injected");
        }
        if (Status s = truncate_to(fd_, path_, r.old_file_size); !s) return s;
    }
    if (Status s = write_page_at(ntx_header::kVersion, r.front_before, kFrontBytes); !s) return s;
    forget_pages();
    dirty_.clear();
    freed_.clear();
    decode_front(r.front_before, header_);
    saved_header_ = header_;
    cached_version_ = header_.version;
    ++generation_;
    return {};
}

// A reader that may not write sees the tree as it was before the dead station's change:
// the old images stand in for the pages, the old header front for the file's.
void NtxPager::show_old_pages(const NtxJournalRecord& r) {
    forget_pages();
    decode_front(r.front_before, header_);
    for (const NtxJournalPage& page : r.pages) {
        NtxPage p;
        if (decode_ntx_page(page.old_image.data(), page.offset, header_, p)) continue;
        cache_.emplace(page.offset, std::move(p));
    }
    cached_version_ = header_.version;
    ++generation_;
}

Status NtxPager::journal_append(std::uint32_t table_count) {
    Journaled j;
    j.record.kind = NtxJournalKind::append;
    j.record.table_count = table_count;
    j.record.key_before.assign(header_.key_size, ' ');
    j.record.key_after = j.record.key_before;
    // No page changes yet, so the header's counter stays: a station that died here left the
    // tree whole, and the others find its journal at their next regular look (see
    // settle_journal) and index the record it appended.
    encode_front(header_, j.record.front_before);
    encode_front(header_, j.record.front_after);
    if (Status s = journal_.claim_slot(); !s) return s;
    j.record.writer_slot = journal_.slot();
    j.record.writer_mark = journal_.mark();
    if (Status s = journal_.write(encode_ntx_journal(j.record)); !s) return s;
    j.written = true;
    journaled_ = std::move(j);
    return {};
}

Status NtxPager::begin_write() {
    saved_header_ = header_;
    writing_ = true;
    return {};
}

void NtxPager::describe_change(NtxJournalKind kind, std::uint32_t recno, std::string_view before,
                               std::string_view after, std::uint32_t table_count) {
    note_ = Note{kind, recno, std::string(before), std::string(after), table_count};
}

Status NtxPager::hold() {
    if (held_) return fault(Fault::bad_request, -1, "index already held");
    {
        // The operation takes the lock and undoes what a dead station left; the hold keeps
        // the lock past it.
        Operation op(*this, Mode::write);
        if (!op.status()) return op.status();
        op.locked_ = false;
        op.borrowed_ = true;
    }
    held_ = true;
    return {};
}

Status NtxPager::end_change() {
    return finish_journal();
}

Status NtxPager::release() {
    if (!held_) return {};
    held_ = false;
    if (!dirty_.empty() || !freed_.empty()) drop_changes();
    Status s = finish_journal();
    writing_ = false;
    file_end_.reset();
    grown_from_.reset();
    note_.reset();
    unlock();
    return s;
}

// The journal of the finished (or abandoned) change is marked empty; when that cannot be
// written it stays live, and the next station's undo followed by its look at the record
// makes the index agree with the table all the same.
Status NtxPager::finish_journal() {
    if (!journaled_) return {};
    Status s;
    if (journaled_->written && !keep_journal_) s = journal_.mark_empty();
    journaled_.reset();
    return s;
}

void NtxPager::journal_looked_at() {
    journal_seen_version_ = header_.version;
    journal_seen_at_ = std::chrono::steady_clock::now();
}

void NtxPager::forget_pages() {
    cache_.clear();
    raw_.clear();
}

void NtxPager::drop_changes() {
    // Cached pages were changed in place: none of them can be trusted now.
    forget_pages();
    dirty_.clear();
    freed_.clear();
    header_ = saved_header_;
    ++generation_;
}

Status NtxPager::write_page_at(std::uint64_t offset, const std::uint8_t* bytes, std::size_t size) {
    if (write_hook_ && write_hook_()) {
        return fault(Fault::io_error, static_cast<std::int64_t>(offset), "write failed: injected");
    }
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n =
            ::pwrite(fd_, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fault(Fault::io_error, static_cast<std::int64_t>(offset),
                         "cannot write: " + errno_text(errno));
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

Status NtxPager::write_changes() {
    if (dirty_.empty() && freed_.empty() && header_.root == saved_header_.root &&
        header_.free_head == saved_header_.free_head) {
        return {};
    }
    // Every page image first, so the journal can name what each page will hold.
    std::vector<Write>& writes = writes_;
    std::vector<std::uint8_t>& images = images_;
    writes.clear();
    images.resize((dirty_.size() + freed_.size()) * kNtxPageSize);
    for (std::uint32_t off : dirty_) {
        if (freed_.count(off) != 0) continue;
        const std::size_t at = writes.size() * kNtxPageSize;
        encode_ntx_page(cache_.at(off), header_.max_items, images.data() + at);
        writes.push_back({off, at});
    }
    for (const auto& [off, next] : freed_) {
        const std::size_t at = writes.size() * kNtxPageSize;
        std::memset(images.data() + at, 0, kNtxPageSize);
        put_u32(images.data() + at, next);
        writes.push_back({off, at});
    }
    NtxHeader after = header_;
    after.version = static_cast<std::uint16_t>(header_.version + 1);

    // The journal: the old image of every page this change overwrites (pages past the old
    // end of the file are new and simply cut away on undo), and the header as before.
    if (!journaled_) {
        Journaled j;
        encode_front(saved_header_, j.record.front_before);
        if (note_) {
            j.record.kind = note_->kind;
            j.record.recno = note_->recno;
            j.record.key_before = note_->before;
            j.record.key_after = note_->after;
            j.record.table_count = note_->table_count;
        }
        j.record.key_before.resize(header_.key_size, ' ');
        j.record.key_after.resize(header_.key_size, ' ');
        journaled_ = std::move(j);
    } else if (note_) {
        // Later changes of a hold: the record stays the one the hold began with. Records
        // before an appended one were indexed by the stations that appended them (they held
        // the index from their table append on, before this hold began).
        if (note_->recno != 0) journaled_->record.recno = note_->recno;
        if (journaled_->record.kind == NtxJournalKind::append && note_->recno != 0) {
            journaled_->record.table_count =
                std::max(journaled_->record.table_count, note_->recno - 1);
        }
        journaled_->record.key_after = note_->after;
        journaled_->record.key_after.resize(header_.key_size, ' ');
    }
    note_.reset();
    Journaled& j = *journaled_;
    if (j.record.old_file_size == 0 && grown_from_) j.record.old_file_size = *grown_from_;
    for (const Write& w : writes) {
        const std::uint64_t hash = journal_hash(images.data() + w.at, kNtxPageSize);
        if (auto it = j.at.find(w.offset); it != j.at.end()) {
            j.record.pages[it->second].new_hash = hash;
            continue;
        }
        if (grown_from_ && w.offset >= *grown_from_) continue;  // new: cut away on undo
        NtxJournalPage page;
        page.offset = w.offset;
        page.new_hash = hash;
        if (auto raw = raw_.find(w.offset); raw != raw_.end()) {
            page.old_image = std::move(raw->second);  // replaced by the new image below
        } else {
            page.old_image.resize(kNtxPageSize);
            if (Status s = read_exact(w.offset, page.old_image.data(), kNtxPageSize, "page"); !s) {
                return s;
            }
        }
        j.at.emplace(w.offset, j.record.pages.size());
        j.record.pages.push_back(std::move(page));
    }
    encode_front(after, j.record.front_after);
    if (Status s = journal_.claim_slot(); !s) return s;
    j.record.writer_slot = journal_.slot();
    j.record.writer_mark = journal_.mark();
    encode_ntx_journal(j.record, journal_bytes_);
    if (Status s = journal_.write(journal_bytes_); !s) {
        if (!j.written) journaled_.reset();
        forget_pages();  // an old image was moved out of raw_
        return s;
    }
    j.written = true;

    // The header first: its counter tells every station to look at the journal before it
    // walks a page (see settle_journal). Only the counter, root and free chain change: the
    // rest of the header (and whatever later writers keep after the unique flag) stays.
    Status written = write_page_at(ntx_header::kVersion, j.record.front_after, kFrontBytes);
    for (const Write& w : writes) {
        if (!written) break;
        written = write_page_at(w.offset, images.data() + w.at, kNtxPageSize);
    }
    if (!written) {
        // Put the tree back as it was while we still can; if even that fails the journal
        // stays live and our lock on it with it, and the next operation (ours, or another
        // station's once we are gone) undoes the change.
        forget_pages();
        if (put_back(j.record)) {
            (void)finish_journal();
        } else {
            // The journal stays live, and this station keeps the index locked until one of
            // its next operations has undone the change (or it is gone, and another does).
            journaled_.reset();
            stuck_ = true;
        }
        return written;
    }
    for (const Write& w : writes) {
        raw_[w.offset].assign(images.begin() + static_cast<std::ptrdiff_t>(w.at),
                              images.begin() + static_cast<std::ptrdiff_t>(w.at + kNtxPageSize));
    }
    header_.version = after.version;
    saved_header_ = header_;
    journal_looked_at();
    dirty_.clear();
    freed_.clear();
    cached_version_ = header_.version;
    ++generation_;
    return {};
}

Result<NtxPage*> NtxPager::page(std::uint32_t offset) {
    if (auto it = cache_.find(offset); it != cache_.end()) return &it->second;
    if (offset == 0 || offset % kNtxPageSize != 0) {
        return fault(Fault::corrupt, offset, "page reference is not a page");
    }
    if (freed_.count(offset) != 0) {
        return fault(Fault::corrupt, offset, "page reached again after it was freed");
    }
    std::uint8_t image[kNtxPageSize];
    if (Status s = read_exact(offset, image, kNtxPageSize, "page"); !s) return s.error();
    NtxPage p;
    if (auto what = decode_ntx_page(image, offset, header_, p)) {
        return fault(Fault::corrupt, offset, *what);
    }
    raw_[offset].assign(image, image + kNtxPageSize);
    return &cache_.emplace(offset, std::move(p)).first->second;
}

Result<NtxPage*> NtxPager::new_page() {
    std::uint32_t offset = header_.free_head;
    if (offset != 0) {
        std::uint32_t next;
        if (auto it = freed_.find(offset); it != freed_.end()) {
            next = it->second;
            freed_.erase(it);
        } else {
            if (cache_.count(offset) != 0) {
                return fault(Fault::corrupt, offset, "free page is also a page of the tree");
            }
            std::uint8_t head[4];
            if (Status s = read_exact(offset, head, sizeof head, "free page"); !s) return s.error();
            next = get_u32(head);
            if (next % kNtxPageSize != 0 || next == offset) {
                return fault(Fault::corrupt, offset,
                             "free page names " + std::to_string(next) + " as the next one");
            }
        }
        header_.free_head = next;
    } else {
        if (!file_end_) {
            struct stat st {};
            if (::fstat(fd_, &st) != 0) {
                return fault(Fault::unreadable, -1, "cannot stat: " + errno_text(errno));
            }
            const auto size = static_cast<std::uint64_t>(st.st_size);
            file_end_ = (size + kNtxPageSize - 1) / kNtxPageSize * kNtxPageSize;
            if (!grown_from_) grown_from_ = static_cast<std::uint32_t>(*file_end_);
        }
        if (*file_end_ + kNtxPageSize > 0xFFFF'FFFFULL) {
            return fault(Fault::bad_request, *file_end_, "index file full (4 GB)");
        }
        offset = static_cast<std::uint32_t>(*file_end_);
        *file_end_ += kNtxPageSize;
    }
    NtxPage p;
    p.offset = offset;
    p.key_size = header_.key_size;
    p.child.assign(1, 0);
    NtxPage& stored = cache_[offset];
    stored = std::move(p);
    dirty_.insert(offset);
    return &stored;
}

Status NtxPager::sync() {
    if (::fsync(fd_) != 0) return fault(Fault::io_error, -1, "cannot flush: " + errno_text(errno));
    return {};
}

void NtxPager::free_page(std::uint32_t offset) {
    cache_.erase(offset);
    dirty_.erase(offset);
    freed_[offset] = header_.free_head;
    header_.free_head = offset;
}

}  // namespace vq5::table
