#include "cli/dbf/ntx_items.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/fs/ofd_lock.h"

namespace vq5::dbf_tool {

using table::kNtxPageSize;
using table::NtxHeader;
using table::NtxPage;

namespace {

// Stations hold the index lock for one change at a time; the engine waits this long too.
constexpr auto kLockWait = std::chrono::seconds(2);
// Pages of one level of the tree lie mostly in file order (a freshly built index is laid out
// front to back), so each level reads ahead this much at a time.
constexpr std::size_t kBlockSize = 64 * kNtxPageSize;
constexpr std::size_t kMaxDepth = 64;

table::TableError fault(const std::string& file, std::int64_t offset, std::string what) {
    return table::make_fault(table::Fault::corrupt, file, std::move(what), offset);
}

// Reads as much as there is of [offset, offset + size); gives the count read.
table::Result<std::size_t> read_some(int fd, const std::string& file, std::uint64_t offset,
                                     std::uint8_t* out, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            return table::make_fault(table::Fault::unreadable, file,
                                     std::string("cannot read: ") + std::strerror(errno),
                                     static_cast<std::int64_t>(offset + done));
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

}  // namespace

table::Status NtxItemReader::read_header_locked(std::uint8_t* page) const {
    const int fd = file_.fd();
    std::uint8_t sig[2] = {0, 0};
    const bool new_offset = ::pread(fd, sig, 2, 0) == 2 &&
                            (table::get_u16(sig) & table::ntx_signature::kNewSemaphore) != 0;
    const std::uint64_t lock_at = new_offset ? table::kNtxSemaphoreNew : table::kNtxSemaphoreOld;
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    while (!fs::try_ofd_lock(fd, lock_at, 1, fs::LockKind::read)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return table::make_fault(table::Fault::busy, path(), "index locked by another station");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    table::Result<std::size_t> got = read_some(fd, path(), 0, page, kNtxPageSize);
    fs::ofd_unlock(fd, lock_at, 1);
    if (!got.ok()) return got.error();
    if (got.value() < kNtxPageSize) return fault(path(), 0, "file too short for its header");
    return {};
}

table::Result<NtxItemReader> NtxItemReader::open(const std::string& path) {
    fs::Result<fs::SharedFile> file =
        fs::SharedFile::open(path, fs::ShareMode::shared, fs::Access::read_only);
    if (!file.ok()) {
        const bool in_use = file.error().kind == fs::ErrorKind::in_use;
        const bool missing = file.error().kind == fs::ErrorKind::not_found;
        return table::make_fault(in_use    ? table::Fault::in_use
                                 : missing ? table::Fault::not_found
                                           : table::Fault::unreadable,
                                 path, file.error().message);
    }
    NtxItemReader reader(std::move(file.value()));
    std::uint8_t page[kNtxPageSize];
    if (table::Status s = reader.read_header_locked(page); !s) return s.error();
    if (auto what = table::decode_ntx_header(page, reader.header_)) return fault(path, 0, *what);
    return reader;
}

table::Result<std::uint16_t> NtxItemReader::version_now() const {
    std::uint8_t page[kNtxPageSize];
    if (table::Status s = read_header_locked(page); !s) return s.error();
    return table::get_u16(page + table::ntx_header::kVersion);
}

table::Status NtxItemReader::walk(const Visit& visit) const {
    struct stat st {};
    if (::fstat(file_.fd(), &st) != 0) {
        return table::make_fault(table::Fault::unreadable, path(),
                                 std::string("cannot stat: ") + std::strerror(errno));
    }
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t pages = size / kNtxPageSize;
    std::vector<bool> seen(pages, false);

    struct Level {
        std::vector<std::uint8_t> block;
        std::uint64_t start = 0;
        std::size_t length = 0;  // bytes of block read
        NtxPage page;
        int next = 0;  // the child (interior) or item (leaf) to take next
    };
    std::vector<Level> levels;
    levels.reserve(8);

    // Loads the page at `offset` into level `depth`.
    auto load = [&](std::size_t depth, std::uint32_t offset, std::int64_t from) -> table::Status {
        if (depth >= kMaxDepth) return fault(path(), offset, "tree deeper than possible");
        if (offset == 0 || offset % kNtxPageSize != 0 || offset / kNtxPageSize >= pages) {
            return fault(path(), from,
                         "page offset " + std::to_string(offset) + " is not a page of the file");
        }
        if (seen[offset / kNtxPageSize]) return fault(path(), offset, "page reached twice");
        seen[offset / kNtxPageSize] = true;
        if (levels.size() <= depth) levels.resize(depth + 1);
        Level& level = levels[depth];
        if (offset < level.start || offset + kNtxPageSize > level.start + level.length) {
            level.block.resize(kBlockSize);
            level.start = offset / kBlockSize * kBlockSize;
            table::Result<std::size_t> got =
                read_some(file_.fd(), path(), level.start, level.block.data(), kBlockSize);
            if (!got.ok()) return got.error();
            level.length = got.value();
            if (offset + kNtxPageSize > level.start + level.length)
                return fault(path(), offset, "page cut off by the end of the file");
        }
        if (auto what = table::decode_ntx_page(level.block.data() + (offset - level.start), offset,
                                               header_, level.page)) {
            return fault(path(), offset, *what);
        }
        level.next = 0;
        return {};
    };

    if (table::Status s = load(0, header_.root, table::ntx_header::kRoot); !s) return s;
    std::size_t depth = 0;
    // Each level stands on `next`: on a leaf the next item; on an interior page the next
    // child to go down into, its item following when the child comes back up.
    for (;;) {
        Level& level = levels[depth];
        const NtxPage& page = level.page;
        const int n = page.count();
        if (page.leaf()) {
            for (int i = 0; i < n; ++i)
                visit(page.key(i), page.recno[static_cast<std::size_t>(i)], page.offset);
            // Back up to the first ancestor with an item left.
            for (;;) {
                if (depth == 0) return {};
                --depth;
                Level& up = levels[depth];
                const int item = up.next - 1;  // the child just finished precedes this item
                if (item < up.page.count()) {
                    visit(up.page.key(item), up.page.recno[static_cast<std::size_t>(item)],
                          up.page.offset);
                    break;
                }
            }
        }
        Level& at = levels[depth];
        const int child = at.next++;
        const std::uint32_t offset = at.page.child[static_cast<std::size_t>(child)];
        if (table::Status s = load(depth + 1, offset, at.page.offset); !s) return s;
        ++depth;
    }
}

}  // namespace vq5::dbf_tool
