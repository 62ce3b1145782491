// The message area: the framed box in the middle right of the screen where every message,
// question and printer prompt of the program appears, and the rule that centres a text in it.
#pragma once

#include <string_view>

#include "platform/console/screen.h"

namespace vq5::ui {

// The box (rows 15-19, columns 30-72) and the rectangle saved under it, one row deeper so
// that the answer box of a question, which hangs below the big frame, is put back too.
inline constexpr Rect kMessageBox{15, 30, 19, 72};
inline constexpr Rect kMessageSaved{15, 30, 20, 72};
inline constexpr int kMessageRow = 17;
inline constexpr int kMessageInteriorLeft = 31;
inline constexpr int kMessageInteriorWidth = 41;

// The column a text of `length` bytes starts at: 31 + (41 - length) / 2, the division cut
// toward zero, so a text longer than the interior starts left of it and runs over the frame.
constexpr int centred_column(int length) {
    return kMessageInteriorLeft + (kMessageInteriorWidth - length) / 2;
}
static_assert(centred_column(40) == 31 && centred_column(41) == 31 && centred_column(60) == 22);

}  // namespace vq5::ui
