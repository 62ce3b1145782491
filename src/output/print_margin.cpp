/*
 * Shows the margin entry in the message box and reads a two-digit number through EntryForm.
 * Afterwards it restores the colours, the saved screen area, the cursor visibility and the cursor
 * position, then turns the number into blanks. Colours, cursor and area are taken before anything
 * is drawn, so the restore undoes exactly what was drawn.
 */
#include "output/print_margin.h"

#include "platform/console/draw.h"
#include "platform/console/entry_form.h"
#include "platform/console/key_codes.h"
#include "ui/message_area.h"

namespace vq5::output {

namespace {
constexpr std::string_view kLabel = "Lewy margines:";
// Centred as label and field together: 14 characters, a blank and two digits.
constexpr int kLabelCol = ui::centred_column(static_cast<int>(kLabel.size()) + 3);
// For example, 14 + 3 = 17 characters wide gives column 43, so the field starts at 43 + 14 + 1 =
// 58.
static_assert(kLabelCol == 43);
}  // namespace

std::string MARGINES(Session& s) {
    Console& console = s.console();
    const ColourSet colours = console.colours();
    const bool cursor = console.cursor_visible();
    const int row = console.row();
    const int col = console.col();
    const SavedRect saved = console.save(ui::kMessageSaved);

    clear_rect(console.screen(), ui::kMessageBox, kDefaultAttr);
    draw_frame(console.screen(), ui::kMessageBox, FrameStyle::double_line, kBlackOnGrey);
    console.say(ui::kMessageRow, kLabelCol, kLabel, kWhiteOnBlack);
    Value margin = Value::number(0);
    console.show_cursor(true);
    EntryForm form(console);
    form.add(FormField{ui::kMessageRow, kLabelCol + static_cast<int>(kLabel.size()) + 1,
                       Binding::to(margin), "99", nullptr});
    const int key = form.read();

    console.set_colours(colours);
    console.restore(saved);
    console.show_cursor(cursor);
    console.set_cursor(row, col);
    const double blanks = margin.is_number() ? margin.as_number() : 0;
    // A value that is not a number counts as 0. Entering 5 gives five blanks, and Esc gives ""
    // even after digits were typed.
    if (key == key::kEsc || blanks <= 0) return {};
    return std::string(static_cast<std::size_t>(blanks), ' ');
}

}  // namespace vq5::output
