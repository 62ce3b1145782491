#include "output/print_copies.h"

#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>

#include "output/report_file.h"
#include "output/report_file_lines.h"
#include "platform/fs/shared_file.h"
#include "platform/runtime/text.h"
#include "state/var_text.h"

namespace vq5::output {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::size_t kWriteBlock = 64 * 1024;

// The target, created or emptied, written in large pieces.
class CopyTarget {
  public:
    explicit CopyTarget(fs::SharedFile file) : file_(std::move(file)) {}
    void add(std::string_view bytes) {
        buffer_ += bytes;
        if (buffer_.size() >= kWriteBlock) flush();
    }
    bool finish() {
        flush();
        return ok_;
    }

  private:
    void flush() {
        std::string_view rest = buffer_;
        while (ok_ && !rest.empty()) {
            const ssize_t n = ::write(file_.fd(), rest.data(), rest.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0)
                ok_ = false;
            else
                rest.remove_prefix(static_cast<std::size_t>(n));
        }
        buffer_.clear();
    }

    fs::SharedFile file_;
    std::string buffer_;
    bool ok_ = true;
};

// Opens the source and creates the target, then lets `write` fill it: nothing when the
// source cannot be opened. The source is opened first, so a copy onto itself is refused by
// the target's exclusive open instead of emptying the report it was to copy.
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
    if (in) write(*in, copy);
    return copy.finish();
}

// The next line of the report, or nullopt at its end.
std::optional<std::string> next_line(ReportFile& in) {
    const std::int64_t before = in.position();
    std::string line = FREADLINE(in);
    if (in.position() == before) return std::nullopt;
    return line;
}

// How the range copy compares a line with a text.
std::string comparable(std::string_view text) {
    return upper_az(ltrim(text));
}

}  // namespace

bool COPY_TXT(Session& s, std::string_view source, std::string_view target,
              std::string_view from_text, std::string_view to_text) {
    const std::string from = comparable(from_text);
    const std::string to = comparable(to_text);
    return copy_into(s, source, target, [&](ReportFile& in, CopyTarget& out) {
        std::optional<std::string> line;
        while ((line = next_line(in)) && !begins_with(comparable(*line), from)) {
        }
        if (line) {
            out.add(kEpsonSetup);
            out.add(*line);
            out.add(kCrLf);
            while ((line = next_line(in))) {
                out.add(*line);
                out.add(kCrLf);
                if (!to.empty() && begins_with(comparable(*line), to)) break;
            }
        }
        out.add(kCrLf);
    });
}

bool COPY_TXT(Session& s, std::string_view source, std::string_view target, int blank_lines) {
    const bool pcl = begins_with(state::text_of(s.vars(), "M_DRUKARKA"), "PACKARD");
    return copy_into(s, source, target, [&](ReportFile& in, CopyTarget& out) {
        out.add(pcl ? kPclSetup : kEpsonSetup);
        for (int i = 0; i < blank_lines; ++i) out.add(kCrLf);
        while (std::optional<std::string> line = next_line(in)) {
            out.add(*line);
            out.add(kCrLf);
        }
        out.add(kCrLf);
    });
}

}  // namespace vq5::output
