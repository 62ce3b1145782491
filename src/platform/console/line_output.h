// Line output: texts written line after line, either on the screen like a teletype (at the
// cursor, wrapping and scrolling) or redirected into a new file, as report procedures write
// their reports. Into a file every line ends in CR LF and the bytes go as given.
#pragma once

#include <string>
#include <string_view>

#include "platform/console/colour_text.h"
#include "platform/console/screen.h"
#include "platform/fs/fs_result.h"

namespace vq5 {

class LineOutput {
  public:
    LineOutput(Screen& screen, const ColourSet& colours) : screen_(screen), colours_(colours) {}
    ~LineOutput();
    LineOutput(const LineOutput&) = delete;
    LineOutput& operator=(const LineOutput&) = delete;

    // From now on output goes into the file at `path` (a POSIX path) and not to the screen.
    // The file is created, or emptied when it exists; it is held open exclusively, so another
    // station cannot delete or replace it while the report is written (fails as in_use).
    fs::Status redirect_to_file(const std::string& path);
    // Closes the file and sends output to the screen again; reports a write that failed.
    fs::Status end_redirect();
    bool redirected() const { return fd_ >= 0; }

    // A new line, then the bytes (the way each report line is written).
    void line(std::string_view bytes);
    // The bytes where the output stands, without a new line.
    void text(std::string_view bytes);
    void new_line();

  private:
    void to_screen(std::string_view bytes);
    void screen_new_line();
    void flush_buffer();

    Screen& screen_;
    const ColourSet& colours_;
    int fd_ = -1;
    std::string path_;
    std::string buffer_;
    int write_errno_ = 0;
};

}  // namespace vq5
