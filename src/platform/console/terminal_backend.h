// The console on a real terminal through ncursesw: the screen model's code page 852 bytes
// are shown as their Unicode characters (bytes below 0x20 as the glyphs a PC console shows),
// colours on the terminal's palette, and key sequences read from standard input turned into
// key codes. The terminal is given back at every end of the run.
#pragma once

#include <memory>
#include <string>

#include "platform/console/backend.h"
#include "platform/console/key_decoder.h"
#include "platform/console/refresh_pacer.h"
#include "platform/console/terminal_palette.h"

namespace vq5 {

class TerminalBackend final : public ConsoleBackend {
  public:
    // Takes the terminal on standard input and output over; nullptr with a message in
    // `error` when it is no terminal, the locale is not UTF-8 or curses cannot start.
    static std::unique_ptr<TerminalBackend> open(std::string& error);
    ~TerminalBackend() override;  // gives the terminal back
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    void present(const Screen& screen) override;
    void present_paced(const Screen& screen) override;
    int read_key(std::optional<std::chrono::milliseconds> timeout, Interrupts& interrupts) override;
    void discard_typeahead() override;
    bool is_colour() const override { return mode_ != ColourMode::mono; }
    void beep() override;

  private:
    TerminalBackend() = default;
    void draw(const Screen& screen);
    void resize();

    struct Curses;  // the curses screen, kept out of this header
    std::unique_ptr<Curses> curses_;
    ColourMode mode_ = ColourMode::mono;
    KeyDecoder decoder_;
    Screen last_;
    bool have_last_ = false;
    RefreshPacer pacer_;
};

}  // namespace vq5
