/*
 * Builds an NTX index file in one pass from a set of fixed-width keys, each paired with a record
 * number. The keys are sorted by their bytes: the first 24 bytes are held as three big-endian
 * words, the remaining bytes are compared in the key store, and record number breaks ties. Sorting
 * can run piece by piece through sort_piece, then merged_order joins the pieces and can drop
 * duplicate keys. BulkWriter fills a balanced tree from that order, writing pages children first,
 * and writes the header with the root last. create_ntx writes into a side file under an exclusive
 * claim on the old one, syncs it, and renames it over the target.
 */
#include "platform/table/ntx_bulk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "platform/fs/file_ops.h"
#include "platform/fs/shared_file.h"
#include "platform/table/file_io.h"
#include "platform/table/ntx_journal_format.h"

namespace vq5::table {

// Every record gets one zero-filled key slot, and record numbers run from 1 upward in slot order;
// for example, count 3 gives slots 0..2 with recnos 1, 2 and 3.
NtxKeySet NtxKeySet::for_records(int key_size, std::uint32_t count) {
    NtxKeySet keys(key_size);
    // The count is widened to size_t before multiplying, so count times key_size cannot wrap in 32
    // bits.
    keys.keys_.resize(std::size_t{count} * static_cast<std::size_t>(key_size));
    keys.recnos_.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) keys.recnos_[i] = i + 1;
    return keys;
}

void NtxKeySet::reserve(std::size_t n) {
    keys_.reserve(n * static_cast<std::size_t>(key_size_));
    recnos_.reserve(n);
}

// Each key takes exactly key_size bytes. A longer key is cut to its first key_size bytes, and a
// shorter one is padded with spaces; for example, with size 5, "ab" is stored as "ab   ".
void NtxKeySet::add(std::string_view key, std::uint32_t recno) {
    const auto k = static_cast<std::size_t>(key_size_);
    if (key.size() >= k) {
        keys_.append(key.data(), k);
    } else {
        keys_.append(key.data(), key.size());
        keys_.append(k - key.size(), ' ');
    }
    recnos_.push_back(recno);
}

namespace {

using SortItem = NtxKeySet::SortItem;

// Bytes [from, from + 8) of the key as a big-endian number, zeros past its end.
std::uint64_t head_at(const std::uint8_t* key, std::size_t size, std::size_t from) {
    // When all 8 bytes lie inside the key, one load is enough. On little-endian hosts it is
    // byte-swapped, so comparing the numbers matches comparing the bytes.
    if (from + 8 <= size) {
        std::uint64_t word;
        std::memcpy(&word, key + from, 8);
        if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(word);
        return word;
    }
    std::uint64_t head = 0;
    // Near the end of the key, for example size 10 read from 8, bytes 8 and 9 are followed by six
    // zeros. Every key has the same size, so this padding is equal on both sides and cannot change
    // the order.
    for (std::size_t b = from; b < from + 8; ++b) head = (head << 8) | (b < size ? key[b] : 0);
    return head;
}

// Keys as unsigned bytes: the 24 bytes held in the items settle nearly every comparison
// (a month's lines share a date in their first 8 and a document kind in the next), the rest
// of the key the others.
struct KeyOrder {
    // Heads cover bytes 0..23. Only keys longer than that ever reach memcmp.
    static constexpr std::size_t kHeld = 24;
    const char* base;
    std::size_t size;

    // Compares only the bytes after the held 24, found by the item's slot position. Keys of 24
    // bytes or fewer are decided by the heads alone.
    int tail(const SortItem& a, const SortItem& b) const {
        if (size <= kHeld) return 0;
        return std::memcmp(base + a.pos * size + kHeld, base + b.pos * size + kHeld, size - kHeld);
    }
    // Equal key bytes count as the same key whatever the record numbers are; merged_order relies
    // on this when dropping duplicates.
    bool same_key(const SortItem& a, const SortItem& b) const {
        return a.head[0] == b.head[0] && a.head[1] == b.head[1] && a.head[2] == b.head[2] &&
               tail(a, b) == 0;
    }
    // When the key bytes are equal, the lower record number sorts first. This makes the result
    // fully determined even though std::sort is not stable.
    bool operator()(const SortItem& a, const SortItem& b) const {
        if (a.head[0] != b.head[0]) return a.head[0] < b.head[0];
        if (a.head[1] != b.head[1]) return a.head[1] < b.head[1];
        if (a.head[2] != b.head[2]) return a.head[2] < b.head[2];
        if (const int c = tail(a, b); c != 0) return c < 0;
        return a.recno < b.recno;
    }
};

}  // namespace

// Sets items[i] for i in [first, last) to the heads of slot i, its position and its recno, then
// sorts that range only. items must already hold at least `last` elements.
void NtxKeySet::sort_piece(std::vector<SortItem>& items, std::size_t first,
                           std::size_t last) const {
    const auto k = static_cast<std::size_t>(key_size_);
    const auto* keys = reinterpret_cast<const std::uint8_t*>(keys_.data());
    for (std::size_t i = first; i < last; ++i) {
        const std::uint8_t* p = keys + i * k;
        items[i] = {{head_at(p, k, 0), head_at(p, k, 8), head_at(p, k, 16)},
                    static_cast<std::uint32_t>(i),
                    recnos_[i]};
    }
    std::sort(items.begin() + static_cast<std::ptrdiff_t>(first),
              items.begin() + static_cast<std::ptrdiff_t>(last), KeyOrder{keys_.data(), k});
}

// `ends` holds the end index of each sorted piece, in order, and the last must equal items.size().
std::vector<std::uint32_t> NtxKeySet::merged_order(std::vector<SortItem>& items,
                                                   const std::vector<std::size_t>& ends,
                                                   bool unique) const {
    const KeyOrder less{keys_.data(), static_cast<std::size_t>(key_size_)};
    // Neighbouring pieces joined pairwise until one is left.
    std::vector<std::size_t> bounds = ends;
    // For example, ends {3,5,8}: the first round merges [0,3) with [3,5) and carries 8 alone,
    // giving {5,8}; the second round merges these into {8}.
    while (bounds.size() > 1) {
        std::vector<std::size_t> joined;
        std::size_t begin = 0;
        for (std::size_t i = 0; i < bounds.size(); i += 2) {
            if (i + 1 < bounds.size()) {
                std::inplace_merge(items.begin() + static_cast<std::ptrdiff_t>(begin),
                                   items.begin() + static_cast<std::ptrdiff_t>(bounds[i]),
                                   items.begin() + static_cast<std::ptrdiff_t>(bounds[i + 1]),
                                   less);
                joined.push_back(bounds[i + 1]);
            } else {
                joined.push_back(bounds[i]);
            }
            // The next pair starts where the last joined or carried piece ended.
            begin = joined.back();
        }
        bounds = std::move(joined);
    }
    std::vector<std::uint32_t> order;
    order.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        // With unique set, only the first of each run of equal keys is kept, which by the
        // tie-break is the lowest record number.
        if (unique && i > 0 && less.same_key(items[i - 1], items[i])) continue;
        order.push_back(items[i].pos);
    }
    return order;
}

// A single piece covers every key, so merged_order only does the duplicate pass.
std::vector<std::uint32_t> NtxKeySet::sorted_order(bool unique) const {
    std::vector<SortItem> items(size());
    sort_piece(items, 0, size());
    return merged_order(items, {size()}, unique);
}

namespace {

// Items a full tree of `height` levels holds: (m+1)^height - 1, saturating.
std::uint64_t capacity(int max_items, int height) {
    // For example, max_items 2 and height 2 give 3*3 - 1 = 8. Once c passes 2^40 the result is
    // pinned at 2^50, which stops the multiplication from growing further.
    std::uint64_t c = 1;
    for (int i = 0; i < height; ++i) {
        if (c > (std::uint64_t{1} << 40)) return std::uint64_t{1} << 50;
        c *= static_cast<std::uint64_t>(max_items) + 1;
    }
    return c - 1;
}

// Lays the tree out page by page, children before their parent, so the file is written
// front to back in one pass.
class BulkWriter {
  public:
    // Keeps references to header, keys and order, so these must outlive the writer.
    BulkWriter(int fd, const NtxHeader& header, const NtxKeySet& keys,
               const std::vector<std::uint32_t>& order, std::string path)
        : fd_(fd), header_(header), keys_(keys), order_(order), path_(std::move(path)) {
        buffer_.reserve(kBufferSize);
    }

    // The height is the smallest one whose full tree holds every item. n = 0 gives height 1 and an
    // empty root leaf. The header goes to offset 0 only after every page has been written.
    Status write() {
        const std::uint64_t n = order_.size();
        int height = 1;
        while (capacity(header_.max_items, height) < n) ++height;
        // If a page offset overflowed or a buffered flush failed, that first error is returned and
        // the header is not written.
        const std::uint32_t root = build(0, n, height);
        if (!status_) return status_;
        if (Status s = flush(); !s) return s;
        NtxHeader h = header_;
        h.root = root;
        std::uint8_t image[kNtxPageSize];
        encode_ntx_header(h, image);
        return write_at(0, image, kNtxPageSize);
    }

  private:
    static constexpr std::size_t kBufferSize = 1 << 20;

    // The subtree of n items from order_[first] on, `height` levels high; its page offset.
    std::uint32_t build(std::uint64_t first, std::uint64_t n, int height) {
        // A leaf takes its n items straight from order_ starting at `first`.
        if (height == 1) return emit_page(first, n, nullptr, nullptr);
        const std::uint64_t child_cap = capacity(header_.max_items, height - 1);
        // Picks the fewest children c such that c full children plus c-1 separators hold n, with
        // at least 2. For example, max_items 2 at height 2 with n=8 gives child_cap 2 and c=3; the
        // 6 items in children split 2,2,2 around 2 separators.
        std::uint64_t c = std::max<std::uint64_t>(2, (n + 1 + child_cap) / (child_cap + 1));
        const std::uint64_t in_children = n - (c - 1);
        const std::uint64_t base = in_children / c;
        const std::uint64_t extra = in_children % c;
        std::vector<std::uint32_t> children;
        std::vector<std::uint32_t> separators;
        children.reserve(c);
        separators.reserve(c - 1);
        std::uint64_t at = first;
        for (std::uint64_t i = 0; i < c; ++i) {
            // The first `extra` children take one more item, so sibling sizes differ by at most
            // one.
            const std::uint64_t size = base + (i < extra ? 1 : 0);
            children.push_back(build(at, size, height - 1));
            at += size;
            // Each child except the last is followed by the next item in order as its separator,
            // so walking the tree in order reproduces order_.
            if (i + 1 < c) separators.push_back(order_[at++]);
        }
        // On interior pages `first` is ignored: items are the separators' key positions, and there
        // is one more child than separators.
        return emit_page(0, separators.size(), separators.data(), children.data());
    }

    // One page image into the output. Leaves take their items from order_ at `first`;
    // interior pages from `items` (positions in the key set) with their children.
    std::uint32_t emit_page(std::uint64_t first, std::uint64_t n, const std::uint32_t* items,
                            const std::uint32_t* children) {
        // The page is laid out as a 16-bit count, then m+1 16-bit offsets to fixed item slots,
        // then the slots. Each slot holds the child page offset and record number, followed by the
        // key.
        const int m = header_.max_items;
        const auto k = static_cast<std::size_t>(header_.key_size);
        const std::size_t item_size = k + kNtxItemPrefix;
        const std::size_t base =
            kNtxCountSize + kNtxOffsetEntrySize * static_cast<std::size_t>(m + 1);
        const std::size_t start = buffer_.size();
        // The page is zero-filled, so unused slots and the gap after the items stay zero.
        buffer_.resize(start + kNtxPageSize, 0);
        std::uint8_t* out = buffer_.data() + start;
        put_u16(out, static_cast<std::uint16_t>(n));
        for (int i = 0; i <= m; ++i) {
            put_u16(out + kNtxCountSize + kNtxOffsetEntrySize * static_cast<std::size_t>(i),
                    static_cast<std::uint16_t>(base + static_cast<std::size_t>(i) * item_size));
        }
        for (std::uint64_t i = 0; i < n; ++i) {
            std::uint8_t* item = out + base + i * item_size;
            const std::uint32_t pos = items ? items[i] : order_[first + i];
            put_u32(item, children ? children[i] : 0);
            put_u32(item + 4, keys_.recno(pos));
            std::memcpy(item + kNtxItemPrefix, keys_.key(pos).data(), k);
        }
        // Slot n carries only the rightmost child offset, which is 0 on a leaf.
        put_u32(out + base + n * item_size, children ? children[n] : 0);

        // Pages get consecutive offsets in emission order, starting after the header page.
        // Children are always emitted before their parent, so the root comes last.
        const std::uint64_t offset = next_offset_;
        next_offset_ += kNtxPageSize;
        // Offsets are stored in 32 bits. The first page that would end past 4 GB records the
        // error, and later pages keep their earlier error.
        if (offset > 0xFFFF'FFFFULL - kNtxPageSize && status_) {
            status_ = TableError{Fault::bad_request, path_, static_cast<std::int64_t>(offset),
                                 "index file full (4 GB)"};
        }
        // At 1 MB of buffered pages they are written out. After any error, no further flushes
        // happen.
        if (buffer_.size() >= kBufferSize && status_) status_ = flush();
        return static_cast<std::uint32_t>(offset);
    }

    // Pages are emitted in file order, so the buffer always starts at written_. written_ moves
    // forward even when the write fails.
    Status flush() {
        if (buffer_.empty()) return {};
        Status s = write_at(written_, buffer_.data(), buffer_.size());
        written_ += buffer_.size();
        buffer_.clear();
        return s;
    }

    // Short writes continue from where they stopped, and an interrupted call is retried; any other
    // failure is returned with its errno text.
    Status write_at(std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t w =
                ::pwrite(fd_, data + done, size - done, static_cast<off_t>(offset + done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return TableError{Fault::io_error, path_, static_cast<std::int64_t>(offset + done),
                                  std::string("cannot write: ") + std::strerror(errno)};
            }
            done += static_cast<std::size_t>(w);
        }
        return {};
    }

    int fd_;
    const NtxHeader& header_;
    const NtxKeySet& keys_;
    const std::vector<std::uint32_t>& order_;
    std::string path_;
    std::vector<std::uint8_t> buffer_;
    // Page offsets are written to the buffer in the same order they are assigned, so written_ and
    // next_offset_ start together.
    std::uint64_t written_ = kNtxPageSize;  // pages follow the header page
    std::uint64_t next_offset_ = kNtxPageSize;
    Status status_;
};

}  // namespace

// The sort order comes from the key set itself, dropping duplicates when the key is unique.
Status create_ntx(const std::string& path, const NtxKeyInfo& key_info, const NtxKeySet& keys) {
    return create_ntx(path, key_info, keys, keys.sorted_order(key_info.unique));
}

// `order` must hold positions into `keys` in key order, as sorted_order returns.
Status create_ntx(const std::string& path, const NtxKeyInfo& key_info, const NtxKeySet& keys,
                  const std::vector<std::uint32_t>& order) {
    if (key_info.key_size < 1 || key_info.key_size > kNtxMaxKeySize ||
        key_info.key_size != keys.key_size()) {
        return TableError{Fault::bad_request, path, -1,
                          "key size " + std::to_string(key_info.key_size) + " cannot be indexed"};
    }
    if (key_info.key_text.empty() || key_info.key_text.size() > kNtxMaxKeyText) {
        return TableError{Fault::bad_request, path, -1, "key expression empty or too long"};
    }
    if (key_info.key_decimals < 0 || key_info.key_decimals > key_info.key_size) {
        return TableError{Fault::bad_request, path, -1, "key decimals out of range"};
    }
    // Alone on the old file while the new one is written beside it and takes its name: no
    // station reads the old index meanwhile, and the old index stays whole until the rename.
    fs::SharedFile old;
    struct stat old_st {};
    // The old file's mode and owner are read before it is replaced, so they can be carried to the
    // new file.
    const bool had_old = ::stat(path.c_str(), &old_st) == 0;
    if (had_old) {
        fs::Result<fs::SharedFile> claimed =
            fs::SharedFile::open(path, fs::ShareMode::exclusive, fs::Access::read_write);
        if (!claimed.ok()) return open_fault(claimed.error(), path);
        old = std::move(claimed.value());
    }
    // The new index is written under path plus "$", in the same folder, so the rename stays within
    // one file system.
    const std::string fresh = ntx_fresh_path(path);
    fs::Result<fs::SharedFile> file = fs::SharedFile::create(fresh, fs::ShareMode::exclusive);
    if (!file.ok()) return open_fault(file.error(), fresh);
    const int fd = file.value().fd();
    if (had_old) {
        // The stations go on opening it as before: the old file's mode (and owner, as root).
        // Where that is refused the new file keeps the usual mode, which they can read too.
        if (::fchmod(fd, old_st.st_mode & 07777) != 0) {
        }
        if (::geteuid() == 0 && ::fchown(fd, old_st.st_uid, old_st.st_gid) != 0) {
        }
    }
    const NtxHeader header = make_ntx_header(key_info.key_text, key_info.key_size,
                                             key_info.key_decimals, key_info.unique);
    Status written = BulkWriter(fd, header, keys, order, fresh).write();
    // The data is synced before the rename, so the new name never points at unwritten pages.
    if (written && ::fsync(fd) != 0) {
        written = TableError{Fault::io_error, fresh, -1,
                             std::string("cannot flush: ") + std::strerror(errno)};
    }
    file.value().close();
    // On any failure the side file is removed and the old index is left untouched.
    if (!written) {
        ::unlink(fresh.c_str());
        return written;
    }
    // A journal left beside the old file speaks of pages this build replaces.
    ::unlink(ntx_journal_path(path).c_str());
    // Under POSIX, rename replaces the old name in one step. If it fails, the side file is deleted
    // and the old index stays in place.
    if (::rename(fresh.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(fresh.c_str());
        return TableError{Fault::io_error, path, -1,
                          std::string("cannot rename the new index: ") + std::strerror(err)};
    }
    // The claim on the old file is released only after the new file has taken its name.
    old.close();
    // For example, "a/b.ntx" gives folder "a", "/x.ntx" gives "/", and "x.ntx" gives ".".
    const std::size_t slash = path.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    // The folder is flushed so that the rename itself is durable.
    if (fs::Status s = fs::flush_folder(folder); !s) return open_fault(s.error(), folder);
    return {};
}

std::string ntx_fresh_path(const std::string& path) {
    return path + "$";
}

}  // namespace vq5::table
