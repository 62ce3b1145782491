// Turns the bytes a terminal sends for key presses into the console's key codes: ASCII and
// control bytes, UTF-8 letters (as their code page 852 byte), and the escape sequences of
// xterm-like terminals and the Linux console for arrows, Page keys, Home/End, Ins/Del and
// F-keys, with Shift, Ctrl and Alt (Alt+letter also as ESC and the letter).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vq5 {

class KeyDecoder {
  public:
    void feed(std::string_view bytes) { bytes_.append(bytes); }

    // The next complete key. Sequences the console has no code for are skipped. A lone ESC
    // (or the start of a sequence) at the end of the input waits for more bytes unless
    // `no_more_coming`: then it is the Esc key.
    std::optional<int> next(bool no_more_coming = false);

    bool pending() const { return !bytes_.empty(); }
    void clear() { bytes_.clear(); }

  private:
    std::string bytes_;
};

}  // namespace vq5
