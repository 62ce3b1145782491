// The report file reader on any bytes: FREADLINE from the start to the end (every read but the
// last moves on and returns exactly the bytes it passed, without their CR LF), REWIND from
// every line start (it ends, and lands before where it began), and the viewer's window
// driven by the moves its keys make, chosen by the input's first bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "dbf_fuzz_files.h"
#include "output/report_file.h"
#include "output/report_file_lines.h"
#include "output/viewer_window.h"

using namespace vq5;
using namespace vq5::output;

namespace {

// A failed condition aborts, which libFuzzer reports as a crash for this input.
void check(bool ok) {
    if (!ok) std::abort();
}

// Reads the whole file with FREADLINE from offset 0, recording each line's start. It then rewinds
// from up to 200 of those starts.
void walk_forward_and_back(ReportFile& f, const std::string& content) {
    const auto size = static_cast<std::int64_t>(content.size());
    std::vector<std::int64_t> starts;
    f.seek(0);
    // The loop ends only because every read must move the position forward, which the check on
    // after > before enforces.
    while (f.position() < size) {
        const std::int64_t before = f.position();
        starts.push_back(before);
        const std::string line = FREADLINE(f);
        const std::int64_t after = f.position();
        check(after > before);
        check(line.size() <= kLineWindow);
        check(content.compare(std::size_t(before), line.size(), line) == 0);
        const std::int64_t passed = after - before;
        // CR LF counts as the line end only when the two bytes after the line are exactly CR LF.
        // For "ab\r\nc", the first read gives "ab" and passes 4 bytes (2 + 2). The second gives
        // "c" and passes 1, which reaches size 5 and ends the loop.
        const bool with_end = passed == std::int64_t(line.size()) + 2 &&
                              content.compare(std::size_t(before) + line.size(), 2, "\r\n") == 0;
        // Without a CR LF, the bytes passed equal the line, as for the last line or a line cut at
        // kLineWindow.
        check(with_end || passed == std::int64_t(line.size()));
    }
    // At the end of the file a further read returns nothing and does not move the position.
    check(FREADLINE(f).empty() && f.position() == size);
    for (std::size_t i = 0; i < starts.size() && i < 200; ++i) {
        for (int n : {1, 24}) {
            // Each start is rewound by 1 line and by 24 lines. The position must then equal the
            // returned offset.
            const std::int64_t back = REWIND(f, n, starts[i]);
            check(back >= 0 && f.position() == back);
            // From offset 0 a rewind stays at 0. From any later start it must land strictly before
            // that start.
            check(starts[i] == 0 ? back == 0 : back < starts[i]);
        }
    }
}

// Each input byte taken modulo 11 picks one move of the viewer window. After every move, the
// window's state is checked row by row.
void drive_window(ReportFile& f, const std::uint8_t* moves, std::size_t count) {
    ViewerWindow w(f);
    w.to_top();
    for (std::size_t i = 0; i < count; ++i) {
        switch (moves[i] % 11) {
            case 0:
                w.line_up();
                break;
            case 1:
                w.page_up();
                break;
            case 2:
                w.line_down();
                break;
            case 3:
                w.page_down();
                break;
            case 4:
                w.to_top();
                break;
            case 5:
                w.to_bottom();
                break;
            case 6:
                w.right();
                break;
            case 7:
                w.left();
                break;
            case 8:
                w.far_right();
                break;
            case 9:
                w.far_left();
                break;
            default:
                // Remainder 10 is the eleventh move.
                w.first_column();
                break;
        }
        // The window's wyrown value must stay between 1 and 801.
        check(w.wyrown() >= 1 && w.wyrown() <= 801);
        for (int r = 0; r < ViewerWindow::kRows; ++r) {
            // Row offsets must lie within the text and must not decrease from one row to the next.
            check(w.offset(r) >= 0 && w.offset(r) <= w.text_eof());
            check(r == 0 || w.offset(r) >= w.offset(r - 1));
            check(w.line(r).size() <= kLineWindow);
            // Each shown row must be exactly kCols characters wide, whatever the length of its
            // line.
            check(w.shown(r).size() == std::size_t(ViewerWindow::kCols));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzing::write_file("r.prn", data, size);
    fs::Result<ReportFile> opened = ReportFile::open(path);
    // Bytes that cannot be opened as a report are skipped.
    if (!opened) return 0;
    const std::string content(reinterpret_cast<const char*>(data), size);
    walk_forward_and_back(opened.value(), content);
    // The first 64 bytes at most serve twice: as the file's content and as the sequence of window
    // moves.
    drive_window(opened.value(), data, size < 64 ? size : 64);
    return 0;
}
