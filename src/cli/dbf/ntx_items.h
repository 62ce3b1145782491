// Reading every (key, record number) of an index file in key order, for comparing an index
// with its table. The file is read in large blocks and never written; a station may change
// it meanwhile, which the header's change counter, read under the index lock before and
// after, gives away.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/fs/shared_file.h"
#include "platform/table/ntx_format.h"
#include "platform/table/table_error.h"

namespace vq5::dbf_tool {

class NtxItemReader {
  public:
    // Opens the file shared for reading and reads its header under the index lock.
    static table::Result<NtxItemReader> open(const std::string& path);

    const std::string& path() const { return file_.path(); }
    // The header as read by open().
    const table::NtxHeader& header() const { return header_; }
    // The header's change counter as the file holds it now (read under the index lock, so a
    // change under way is either wholly before or wholly after).
    table::Result<std::uint16_t> version_now() const;

    using Visit =
        std::function<void(std::string_view key, std::uint32_t recno, std::uint32_t page)>;
    // Calls visit for every item (with the offset of its page) from the root named by the header of
    // open(). A page that cannot be read or decoded, or a walk that comes back to a page, stops it
    // with the fault.
    table::Status walk(const Visit& visit) const;

  private:
    explicit NtxItemReader(fs::SharedFile file) : file_(std::move(file)) {}
    table::Status read_header_locked(std::uint8_t* page) const;

    fs::SharedFile file_;
    table::NtxHeader header_;
};

}  // namespace vq5::dbf_tool
