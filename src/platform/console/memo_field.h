// The multi-line text-editing field: a text shown in a window of the screen, wrapped at a
// line length and scrolled to keep the cursor in view, edited in insert or overstrike mode.
// The program follows the edit through a callback, asked at the field's start, for the keys
// the field leaves to it and whenever the field waits with nothing typed ahead.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/console/console.h"

namespace vq5 {

enum class MemoMode {
    idle,   // the field is about to wait for a key and none is typed ahead
    key,    // a key the field has no use for, or Esc or Ctrl+W before the field acts on them
    start,  // the field has just been drawn
};

// What the callback answers.
inline constexpr int kMemoDefault = 0;  // the field goes on as without a callback
inline constexpr int kMemoSave = 23;    // the field ends at once, handing over the text as edited

// line: the cursor's row counted from 1 over the whole text (wrapped rows count); col: its
// column in the row, from 0.
using MemoCallback = std::function<int(MemoMode mode, int line, int col)>;

struct MemoOptions {
    Rect window{1, 1, 22, 78};
    int line_length = 78;  // rows wrap at this many characters
    int tab_size = 4;
};

// Edits the text (lines ended by CR LF) in the window, cursor at the top, in the standard
// colour, until Ctrl+W (the text as edited) or Esc (the text as it came); the console's last
// key tells which. The text's own line ends are kept: wrapping only shows a long line in
// several rows. Keys:
//   arrows, Home/End (row), Ctrl+Left/Right (word), PgUp/PgDn (a window's height),
//   Ctrl+Home (top of the window), Ctrl+PgUp/PgDn (start and end of the text);
//   characters 32-255 typed in insert or overstrike mode (Ins switches, for the whole run),
//   Tab (blanks to the next stop), Enter = Ctrl+M (a new line, or the next line when
//   overstriking), Del, Backspace, Ctrl+T (the word right), Ctrl+Y (the line).
// Hot keys of the console (Alt+K, the calculator) work while the field waits. After an idle
// call in which the callback read keys of its own (a prompt), the field counts as idle again
// and asks once more, so the callback sees the key that ended its prompt.
std::string memo_edit(Console& console, std::string_view text, const MemoOptions& options,
                      const MemoCallback& callback = {});

}  // namespace vq5
