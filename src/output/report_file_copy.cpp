#include "output/report_file_copy.h"

#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "output/report_file.h"
#include "output/report_file_lines.h"
#include "platform/fs/shared_file.h"

namespace vq5::output {

namespace {

constexpr std::size_t kWriteBlock = std::size_t{64} * 1024;

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

bool KOP_TXT(Session& s, std::string_view source, std::string_view target) {
    // The source first: a copy of a file onto itself is then refused (the target cannot be
    // held alone) instead of emptying the file it was to copy.
    std::optional<ReportFile> in;
    if (const fs::Result<std::string> path = s.paths().resolve(source)) {
        if (fs::Result<ReportFile> opened = ReportFile::open(path.value())) {
            in = std::move(opened.value());
        }
    }
    const fs::Result<std::string> target_path = s.paths().resolve(target);
    if (!target_path) return false;
    fs::Result<fs::SharedFile> out =
        fs::SharedFile::create(target_path.value(), fs::ShareMode::exclusive);
    if (!out) return false;
    if (!in) return true;

    std::string buffer;
    bool ok = true;
    for (;;) {
        const std::int64_t before = in->position();
        const std::string line = FREADLINE(*in);
        if (in->position() == before) break;  // the end of the source
        buffer += line;
        buffer += "\r\n";
        if (buffer.size() >= kWriteBlock) {
            ok = ok && write_all(out.value().fd(), buffer);
            buffer.clear();
        }
    }
    return write_all(out.value().fd(), buffer) && ok;
}

}  // namespace vq5::output
