#include "output/print_raw.h"

#include <unistd.h>

#include <cerrno>
#include <optional>

#include "output/print_open_error.h"
#include "platform/fs/fd_io.h"
#include "platform/fs/shared_file.h"

namespace vq5::output {

namespace {

constexpr char kCr = '\r';

// Up to one block at an offset; fewer bytes only at the end of the file. nullopt when the
// file cannot be read.
std::optional<std::string> read_block(int fd, off_t at) {
    fs::Result<std::string> block = fs::read_at(fd, "", at, kRawBlock);
    return block ? std::optional<std::string>(std::move(block.value())) : std::nullopt;
}

// The lines of the range go to the printer; those before it are passed over.
class LineSender {
  public:
    LineSender(print::RawPrinter& printer, int margin, long from, long to)
        : printer_(printer),
          margin_(static_cast<std::size_t>(margin > 0 ? margin : 0), ' '),
          from_(from),
          to_(to) {}

    long line() const { return line_; }
    bool finished() const { return line_ >= to_; }
    bool ok() const { return ok_; }

    // A piece of the current line; the margin goes before its first piece.
    void piece(std::string_view bytes) {
        if (line_ >= from_ && line_ < to_) {
            if (!started_) send(margin_);
            send(bytes);
        }
        started_ = true;
    }
    void end_line() {
        ++line_;
        started_ = false;
    }

  private:
    void send(std::string_view bytes) {
        if (!bytes.empty() && !printer_.write(bytes).ok()) ok_ = false;
    }

    print::RawPrinter& printer_;
    std::string margin_;
    long from_;
    long to_;
    long line_ = 1;
    bool started_ = false;
    bool ok_ = true;
};

}  // namespace

RawPrint send_report_lines(int fd, print::RawPrinter& printer, int margin, long from, long to) {
    LineSender lines(printer, margin, from, to);
    if (!printer.write("\r\n").ok()) return RawPrint::failed;
    off_t at = 0;
    while (!lines.finished() && lines.ok()) {
        const std::optional<std::string> block = read_block(fd, at);
        if (!block) return RawPrint::failed;
        if (block->empty()) break;
        const bool last = block->size() < kRawBlock;
        std::size_t start = 0;
        for (std::size_t i = 0; i < block->size() && !lines.finished(); ++i) {
            if ((*block)[i] != kCr) continue;
            // The byte after the CR (its LF) belongs to the line; at the very end of the file
            // there is none.
            const std::size_t end = i + 2;
            if (end > block->size() && !last) break;  // cut by the block: read it again
            const std::size_t stop = end < block->size() ? end : block->size();
            lines.piece(std::string_view(*block).substr(start, stop - start));
            lines.end_line();
            start = stop;
            i = stop - 1;
        }
        if (lines.finished()) break;
        if (last) {
            // Bytes after the last CR: a last line without its line end.
            if (start < block->size()) lines.piece(std::string_view(*block).substr(start));
            break;
        }
        if (start == 0) {
            // A line longer than a whole block cannot be read again whole: it goes in pieces,
            // holding back a CR at the block's end so that it stays with its LF.
            std::size_t take = block->size();
            if (block->back() == kCr) --take;
            lines.piece(std::string_view(*block).substr(0, take));
            start = take;
        }
        at += static_cast<off_t>(start);
    }
    return lines.ok() ? RawPrint::sent : RawPrint::failed;
}

RawPrint PRNTYPEFILE(Session& s, print::RawPrinter& printer, std::string_view file, int margin,
                     long from, long to) {
    std::optional<fs::SharedFile> in = open_report_with_retry(s, file);
    if (!in) return RawPrint::not_opened;
    return send_report_lines(in->fd(), printer, margin, from, to);
}

}  // namespace vq5::output
