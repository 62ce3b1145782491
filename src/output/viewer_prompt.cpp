/*
 * Saves rows 23-24, clears row 24, writes each label with an entry field bound to the caller's
 * Value, reads the form, then restores the rows and returns the key that ended it.
 */
#include "output/viewer_prompt.h"

#include "platform/console/entry_form.h"

namespace vq5::output {

namespace {
constexpr Rect kBottomRows{23, 0, 24, Screen::kCols - 1};
constexpr int kPromptRow = 24;
}  // namespace

int status_line_prompt(Console& console, const std::vector<PromptField>& fields) {
    const SavedRect saved = console.save(kBottomRows);
    console.set_colour("");
    console.clear(Rect{kPromptRow, 0, kPromptRow, Screen::kCols - 1});
    console.show_cursor(true);
    EntryForm form(console);
    for (const PromptField& f : fields) {
        console.say(kPromptRow, f.col, f.label);
        // A 17-byte label at column 0 puts its field at column 18, leaving one blank.
        form.add(FormField{kPromptRow, f.col + static_cast<int>(f.label.size()) + 1,
                           Binding::to(*f.value), f.picture, nullptr});
    }
    const int key = form.read();
    console.show_cursor(false);
    console.set_colour("N/W");
    console.restore(saved);
    return key;
}

}  // namespace vq5::output
