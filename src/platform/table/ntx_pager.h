// Page access of one open index file: the index lock taken per operation (retried for a
// bounded time), the header re-read under it, a cache of decoded pages that is dropped as
// soon as the header's version counter moved, and the pages an operation changed, written
// together with the bumped counter at its end - or not at all when it fails.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/fs/shared_file.h"
#include "platform/table/ntx_format.h"

namespace vq5::table {

class NtxPager {
  public:
    enum class Mode { read, write };

    struct Options {
        bool exclusive = false;
        bool read_only = false;
        std::chrono::milliseconds lock_wait{2000};
    };

    // Opens the file, takes its share-mode lock and reads the header.
    static Result<std::unique_ptr<NtxPager>> open(const std::string& path, const Options& options);
    ~NtxPager();
    NtxPager(const NtxPager&) = delete;
    NtxPager& operator=(const NtxPager&) = delete;

    const std::string& path() const { return path_; }
    const NtxHeader& header() const { return header_; }
    // Root and free chain head of a write operation.
    void set_root(std::uint32_t offset) { header_.root = offset; }

    // Counts every event after which page offsets remembered outside may be wrong: a change
    // of ours, or the cache dropped because the file changed elsewhere.
    std::uint64_t generation() const { return generation_; }

    // One operation: the lock, the fresh header, and at the end either commit() (writes) or
    // nothing (drops what the operation changed in memory).
    class Operation {
      public:
        Operation(NtxPager& pager, Mode mode);
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;
        const Status& status() const { return status_; }
        // Writes the changed pages, then the header with its version counter bumped.
        Status commit();

      private:
        NtxPager& pager_;
        Mode mode_;
        Status status_;
        bool locked_ = false;
        bool committed_ = false;
    };

    // A page of the tree, from the cache or the file (checked on reading).
    Result<NtxPage*> page(std::uint32_t offset);
    // Marks a page as changed by the running write operation.
    void touch(const NtxPage& page) { dirty_.insert(page.offset); }
    // A new empty page: the head of the free chain, else a page at the end of the file.
    Result<NtxPage*> new_page();
    // Puts a page of the tree on the free chain.
    void free_page(std::uint32_t offset);

    // Hands what the operating system holds for the file to the disk.
    Status sync();

    // An error about the file (offset -1: about no place in it); a damaged file also refuses
    // every later change.
    TableError fault(Fault kind, std::int64_t offset, std::string what);

  private:
    NtxPager(std::string path, fs::SharedFile file, const Options& options);

    Status lock(Mode mode);
    void unlock();
    Status refresh_header();
    void drop_changes();
    Status write_changes();
    Status read_exact(std::uint64_t offset, std::uint8_t* buf, std::size_t size,
                      std::string_view what);

    std::string path_;
    fs::SharedFile file_;
    int fd_ = -1;  // file_'s descriptor, at hand for every read and write
    Options options_;
    NtxHeader header_;        // as of the running (or last) operation
    NtxHeader saved_header_;  // at the start of the running write operation
    std::uint16_t cached_version_ = 0;
    std::uint64_t generation_ = 1;
    std::unordered_map<std::uint32_t, NtxPage> cache_;
    std::unordered_set<std::uint32_t> dirty_;
    std::unordered_map<std::uint32_t, std::uint32_t> freed_;  // page -> next free page
    std::optional<std::uint64_t> file_end_;                   // known during a write operation
    std::optional<TableError> damaged_;
    bool writing_ = false;
};

}  // namespace vq5::table
