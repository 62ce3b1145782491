/*
 * Reads the whole index file under a read lock on its semaphore byte, undoes in that copy any
 * change a vanished station left unfinished, drops the lock, and only then checks the copy, so
 * other stations wait only for the read. Checker::run needs the header decoded first. It walks the
 * tree in key order, marking each page it reaches, and checks fill, leaf level and the order of
 * keys across pages. Next it follows the free chain, whose pages get a different mark. Last it
 * reports pages with neither mark, and can compare the items it collected with the ones expected.
 */
#include "platform/table/ntx_checker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>
#include <memory>
#include <thread>

#include "platform/fs/ofd_lock.h"
#include "platform/table/ntx_format.h"
#include "platform/table/ntx_journal.h"

namespace vq5::table {

namespace {

// A report of thousands of lines helps nobody; the first ones show what went wrong.
constexpr std::size_t kMaxFaults = 200;
// Caps both the recursion of walk and the size of levels_; a chain of child pointers longer than
// this is reported instead of being followed.
constexpr int kMaxDepth = 64;

// Bytes outside printable ASCII, and the backslash itself, become \xHH, so a report line stays
// readable and unambiguous: byte 0x07 prints as "\x07" and a backslash as "\x5C".
std::string printable(std::string_view key) {
    std::string out;
    for (unsigned char c : key) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            static const char digits[] = "0123456789ABCDEF";
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 0xF];
        }
    }
    return out;
}

std::string describe(std::string_view key, std::uint32_t recno) {
    return "key \"" + printable(key) + "\" record " + std::to_string(recno);
}

std::string describe(const NtxItem& item) {
    return describe(item.key, item.recno);
}

// The whole index file as read under the lock, in a bulk block: an index of a million keys is
// tens of megabytes, and the walk jumps about in it.
struct FileImage {
    NtxFileImage bytes;
    std::size_t length = 0;
    const std::uint8_t* data() const { return bytes.get(); }
    std::size_t size() const { return length; }
};

class Checker {
  public:
    Checker(std::string path, FileImage file, NtxCheckReport& report)
        : path_(std::move(path)), file_(std::move(file)), report_(report) {}

    // Only one fault stops the run before the header is decoded: a file shorter than one page. A
    // size that is not a whole number of pages is reported, and the check goes on.
    void run(const std::vector<NtxItem>* expected) {
        if (file_.size() < kNtxPageSize) {
            fault(0, "file of " + std::to_string(file_.size()) + " bytes holds no header");
            return;
        }
        if (file_.size() % kNtxPageSize != 0) {
            fault(file_.size(),
                  "file size " + std::to_string(file_.size()) + " is not a whole number of pages");
        }
        // A bad header stops everything, because every page decode needs its key size, item size
        // and max items.
        if (auto what = decode_ntx_header(file_.data(), header_)) {
            fault(0, *what);
            return;
        }
        if (header_.max_items != ntx_max_items(header_.key_size)) {
            // Readers go by the header; a writer that chose other page sizes is noted only.
            report_.notes.push_back(path_ + ": max items " + std::to_string(header_.max_items) +
                                    " differs from the capacity formula (" +
                                    std::to_string(ntx_max_items(header_.key_size)) + ")");
        }
        // The count rounds down, so a trailing partial page is never walked; 5120 bytes give pages
        // 0..4, and page 0 is the header.
        pages_ = file_.size() / kNtxPageSize;
        seen_.assign(pages_, 0);
        // Every depth walk can reach is below kMaxDepth, so indexing levels_ by depth stays in
        // range.
        levels_.resize(kMaxDepth);
        walk(header_.root, 0, ntx_header::kRoot);
        // When no leaf was reached, for example a bad root, leaf_depth_ stays -1 and the depth is
        // reported as 0.
        report_.depth = leaf_depth_ + 1;
        // Must come after the walk: the free chain tells a tree page (mark 1) from a looping chain
        // (mark 2) only once the tree has been marked.
        check_free_chain();
        check_lost_pages();
        if (expected) compare(*expected);
    }

  private:
    void fault(std::uint64_t offset, const std::string& what) {
        // Once 200 faults are listed, one last line says more exist, and every later fault is
        // dropped, so the list never holds more than 201 lines.
        if (report_.faults.size() == kMaxFaults) {
            report_.faults.push_back(path_ + ": further faults not listed");
        }
        if (report_.faults.size() > kMaxFaults) return;
        report_.faults.push_back(
            TableError{Fault::corrupt, path_, static_cast<std::int64_t>(offset), what}.message());
    }

    // A page offset that names a page of this file.
    bool page_ok(std::uint32_t offset, std::uint64_t from, const char* what) {
        // Offset 0 is the header page, so it is refused. In a file of 2 pages, offset 2048 names
        // page 2, which is at or past the end, so it is refused as well.
        if (offset == 0 || offset % kNtxPageSize != 0 || offset / kNtxPageSize >= pages_) {
            fault(from,
                  std::string(what) + " " + std::to_string(offset) + " is not a page of the file");
            return false;
        }
        return true;
    }

    // The subtree at `offset`, named by the page (or header field) at `from`.
    void walk(std::uint32_t offset, int depth, std::uint64_t from) {
        const bool root = depth == 0;
        if (!page_ok(offset, from, root ? "root page" : "child page")) return;
        if (depth >= kMaxDepth) {
            fault(offset, "tree deeper than possible");
            return;
        }
        // The page is marked before its children are walked, so a child pointing back at an
        // ancestor or at a sibling's page is reported as reached twice, not followed.
        auto& mark = seen_[offset / kNtxPageSize];
        if (mark != 0) {
            fault(offset, "page reached twice");
            return;
        }
        mark = 1;
        ++report_.tree_pages;
        // One page per level, reused: the walk below this page uses the lower levels only.
        NtxPage& page = levels_[static_cast<std::size_t>(depth)];
        // The keys are read where they stand in the image (key_in_file), never copied.
        if (auto what = decode_ntx_page(file_.data() + offset, offset, header_, page, false)) {
            fault(offset, *what);
            return;
        }
        const int n = page.count();
        // The root may hold fewer than half a page. Every other page is held to the header's
        // half_page.
        if (!root && n < header_.half_page) {
            fault(offset, "holds " + std::to_string(n) + " items, fewer than half a page (" +
                              std::to_string(header_.half_page) + ")");
        }
        if (page.leaf()) {
            // The first leaf met fixes the level that every other leaf must share.
            if (leaf_depth_ < 0) {
                leaf_depth_ = depth;
            } else if (leaf_depth_ != depth) {
                fault(offset, "leaf at level " + std::to_string(depth + 1) + ", others at level " +
                                  std::to_string(leaf_depth_ + 1));
            }
        }
        // Child i comes before item i, and child n comes last. This in-order visit hands item()
        // the keys in index order across page borders, which makes a single previous key enough
        // for the order check.
        for (int i = 0; i <= n; ++i) {
            if (!page.leaf()) walk(page.child[static_cast<std::size_t>(i)], depth + 1, offset);
            if (i < n)
                item(key_in_file(offset, i), page.recno[static_cast<std::size_t>(i)], offset);
        }
    }

    // Item i's key where it stands in the file image (the page decoded without fault): it
    // stays there for the whole walk, so the previous key is never copied.
    std::string_view key_in_file(std::uint32_t page, int i) const {
        const std::uint8_t* image = file_.data() + page;
        const std::uint16_t slot =
            get_u16(image + kNtxCountSize + kNtxOffsetEntrySize * static_cast<std::size_t>(i));
        return std::string_view(reinterpret_cast<const char*>(image + slot + kNtxItemPrefix),
                                static_cast<std::size_t>(header_.key_size));
    }

    // Compares each item with the one met just before it. A greater previous key is always a
    // fault. With equal keys, a unique index is at fault, and otherwise the record number must
    // rise strictly: keys equal with records 7 then 7, or 9 then 7, are both reported.
    void item(std::string_view key, std::uint32_t recno, std::uint32_t page) {
        ++report_.items;
        if (have_prev_) {
            // prev_key_ views bytes of the file image, which the checker holds for the whole run,
            // so the view stays valid from one page to the next.
            const int c = compare_key_bytes(prev_key_.data(), key.data(), key.size());
            if (c > 0) {
                fault(page,
                      describe(key, recno) + " comes after " + describe(prev_key_, prev_recno_));
            } else if (c == 0 && header_.unique) {
                fault(page, "unique index holds " + describe(key, recno) + " and " +
                                describe(prev_key_, prev_recno_));
            } else if (c == 0 && recno <= prev_recno_) {
                fault(page, "equal keys not in record order: " + describe(key, recno) +
                                " after record " + std::to_string(prev_recno_));
            }
        }
        if (collect_) items_.push_back(NtxItem{std::string(key), recno});
        // visit_ is called only when a visitor was given and it holds a function.
        if (visit_ != nullptr && *visit_) (*visit_)(key, recno, page);
        prev_key_ = key;
        prev_recno_ = recno;
        have_prev_ = true;
    }

    void check_free_chain() {
        std::uint64_t from = ntx_header::kFreeHead;
        // Each free page holds the next free offset in its first 4 bytes, and offset 0 ends the
        // chain. A bad offset, a tree page or a page seen earlier in the chain ends the follow
        // with one fault.
        for (std::uint32_t at = header_.free_head; at != 0;) {
            if (!page_ok(at, from, "free page")) return;
            auto& mark = seen_[at / kNtxPageSize];
            if (mark == 1) {
                fault(at, "free page is also a page of the tree");
                return;
            }
            if (mark == 2) {
                fault(at, "free chain runs in a loop");
                return;
            }
            mark = 2;
            ++report_.free_pages;
            from = at;
            at = get_u32(file_.data() + at);
        }
    }

    void check_lost_pages() {
        std::uint64_t lost = 0;
        // Page 0, the header, is never counted. Only the first 10 lost pages are listed one by
        // one; with 13 lost, 10 faults are listed and then "13 pages lost in all".
        for (std::uint64_t p = 1; p < pages_; ++p) {
            if (seen_[p] != 0) continue;
            if (lost++ < 10)
                fault(p * kNtxPageSize, "page neither in the tree nor on the free chain");
        }
        if (lost > 10) fault(0, std::to_string(lost) + " pages lost in all");
    }

    // Takes the expected items by value, so the caller's vector is not reordered. Both sides are
    // sorted so set_difference can compare them, and it counts duplicates: an item found twice but
    // expected once is reported once as not expected.
    void compare(std::vector<NtxItem> expected) {
        std::sort(expected.begin(), expected.end());
        std::sort(items_.begin(), items_.end());
        std::vector<NtxItem> missing, extra;
        std::set_difference(expected.begin(), expected.end(), items_.begin(), items_.end(),
                            std::back_inserter(missing));
        std::set_difference(items_.begin(), items_.end(), expected.begin(), expected.end(),
                            std::back_inserter(extra));
        for (const NtxItem& it : missing) fault(0, "missing " + describe(it));
        for (const NtxItem& it : extra) fault(0, "not expected: " + describe(it));
    }

  public:
    // Moves the image out; the key views already handed to the visitor stay valid for as long as
    // the new owner holds it.
    NtxFileImage release_image() { return std::move(file_.bytes); }

    // Set by check_file before run: collect_ makes item() keep copies for compare, and visit_
    // receives each item as it is met.
    bool collect_ = false;
    const NtxItemVisit* visit_ = nullptr;

  private:
    std::string path_;
    FileImage file_;
    NtxCheckReport& report_;
    NtxHeader header_;
    std::uint64_t pages_ = 0;
    // 0 means the page was not reached, 1 means it is in the tree, 2 means it is on the free
    // chain.
    std::vector<std::uint8_t> seen_;  // 1 tree page, 2 free page
    // One decoded page per tree level, reused by sibling subtrees at that level.
    std::vector<NtxPage> levels_;
    int leaf_depth_ = -1;
    bool have_prev_ = false;
    std::string_view prev_key_;
    std::uint32_t prev_recno_ = 0;
    std::vector<NtxItem> items_;
};

// Any failure before the check itself returns a report holding one "unreadable" fault. The report
// never carries a tree fault in that case, and *keep is left untouched.
NtxCheckReport check_file(const std::string& path, const std::vector<NtxItem>* expected,
                          const NtxItemVisit* visit, NtxFileImage* keep) {
    NtxCheckReport report;
    auto fail = [&](const std::string& what) {
        report.faults.push_back(TableError{Fault::unreadable, path, -1, what}.message());
        return report;
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(std::string("cannot open: ") + std::strerror(errno));
    // Closes the descriptor on every return path, the early failures included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    // The semaphore byte follows from the signature; read it before locking.
    std::uint8_t sig[2] = {0, 0};
    // A failed or short read of the signature falls back to the old semaphore offset.
    const bool new_offset =
        ::pread(fd, sig, 2, 0) == 2 && (get_u16(sig) & ntx_signature::kNewSemaphore) != 0;
    const std::uint64_t lock_at = new_offset ? kNtxSemaphoreNew : kNtxSemaphoreOld;
    // Retries the non-blocking lock every 5 ms until two seconds have passed, then gives up with a
    // fault that the index is in use.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!fs::try_ofd_lock(fd, lock_at, 1, fs::LockKind::read)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return fail("index locked by another station");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The size is taken after the lock is held, so it matches the file the other stations leave
    // alone during the read.
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(std::string("cannot stat: ") + std::strerror(errno));
    FileImage file;
    file.length = static_cast<std::size_t>(st.st_size);
    file.bytes = make_bulk<std::uint8_t>(file.length);
    std::size_t done = 0;
    // pread may return fewer bytes than asked; the loop carries on from where it stopped. An
    // interrupted call is retried, while an error or a read of 0 bytes (the file shrank) fails the
    // check.
    while (done < file.size()) {
        const ssize_t n =
            ::pread(fd, file.bytes.get() + done, file.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail("cannot read the file");
        done += static_cast<std::size_t>(n);
    }
    // A station killed in the middle of a change: the tree is checked as every station will
    // find it, with that change undone.
    if (undo_in_image(path, file.bytes.get(), file.length)) {
        report.notes.push_back(path +
                               ": a change left unfinished by a station that is gone is "
                               "undone by the next station to use the index; checked so");
    }
    // The lock is dropped only once the image is whole and any unfinished change is undone; the
    // walk then runs on this private copy.
    fs::ofd_unlock(fd, lock_at, 1);

    Checker checker(path, std::move(file), report);
    checker.collect_ = expected != nullptr;
    checker.visit_ = visit;
    checker.run(expected);
    if (keep != nullptr) *keep = checker.release_image();
    return report;
}

}  // namespace

// No expected items, no visitor and no kept image: only the report comes back.
NtxCheckReport check_ntx(const std::string& path, const std::vector<NtxItem>* expected) {
    return check_file(path, expected, nullptr, nullptr);
}

NtxCheckReport check_ntx_visiting(const std::string& path, const NtxItemVisit& visit,
                                  NtxFileImage* keep) {
    return check_file(path, nullptr, &visit, keep);
}

}  // namespace vq5::table
