/*
 * Copies a report into a text file. copy_into opens the source, creates the target exclusively and
 * hands both to a writer callback. CopyTarget gathers the bytes and writes them in 64 KiB pieces,
 * keeping the first failure. KOP_TXT is the writer that adds CR LF after each line.
 */
#include "output/report_file_copy.h"

#include "output/report_file_lines.h"
#include "platform/fs/fd_io.h"

namespace vq5::output {

namespace {

constexpr std::size_t kWriteBlock = std::size_t{64} * 1024;
constexpr std::string_view kCrLf = "\r\n";

}  // namespace

void CopyTarget::add(std::string_view bytes) {
    buffer_ += bytes;
    if (buffer_.size() >= kWriteBlock) flush();
}

bool CopyTarget::finish() {
    flush();
    return ok_;
}

void CopyTarget::flush() {
    // Once a write fails, ok_ stays false and later buffers are dropped unwritten, so finish still
    // reports the failure.
    if (ok_) ok_ = fs::write_all(file_.fd(), buffer_, file_.path()).ok();
    buffer_.clear();
}

bool copy_into(Session& s, std::string_view source, std::string_view target,
               const std::function<void(ReportFile&, CopyTarget&)>& write) {
    std::optional<ReportFile> in;
    if (fs::Result<std::string> path = s.paths().resolve(source)) {
        if (fs::Result<ReportFile> opened = ReportFile::open(path.value())) {
            in = std::move(opened.value());
        }
    }
    const fs::Result<std::string> target_path = s.paths().resolve(target);
    if (!target_path) return false;
    fs::Result<fs::SharedFile> out =
        fs::SharedFile::create(target_path.value(), fs::ShareMode::exclusive);
    if (!out) return false;
    CopyTarget copy(std::move(out.value()));
    // With no source the target is still created, and left empty.
    if (in) write(*in, copy);
    return copy.finish();
}

std::optional<std::string> next_line(ReportFile& in) {
    const std::int64_t before = in.position();
    std::string line = FREADLINE(in);
    // An empty string comes back both for a blank line and at the end; only an unmoved position
    // marks the end, since a blank line still moves past its CR LF.
    if (in.position() == before) return std::nullopt;
    return line;
}

bool KOP_TXT(Session& s, std::string_view source, std::string_view target) {
    return copy_into(s, source, target, [](ReportFile& in, CopyTarget& out) {
        while (std::optional<std::string> line = next_line(in)) {
            out.add(*line);
            out.add(kCrLf);
        }
    });
}

}  // namespace vq5::output
