#include "output/editor_keys.h"

#include <string>

#include "db/primitives/text_files.h"
#include "output/viewer_pdf_request.h"
#include "platform/console/key_codes.h"
#include "platform/runtime/text.h"
#include "ui/message_window.h"

namespace vq5::output {

namespace {
constexpr double kNotSavedSeconds = 3;
}  // namespace

namespace {

constexpr int kStatusRow = 24;
constexpr int kLineCol = 2;
constexpr int kColumnCol = 10;
constexpr std::size_t kNumberWidth = 4;

void show_position(Console& c, int line, int col) {
    c.screen().put(kStatusRow, kLineCol, pad_right(std::to_string(line), kNumberWidth),
                   kWhiteOnBlack);
    c.screen().put(kStatusRow, kColumnCol, pad_right(std::to_string(col), kNumberWidth),
                   kWhiteOnBlack);
}

// The printer prompt, and on its yes the text as it stands (no line end added) into the file
// and the file to the printer. The prompt draws over the editor, which is put back after.
void print_text(EditState& e) {
    Console& c = e.s.console();
    const SavedRect screen = c.save(Screen::kWhole);
    const Value ready = e.s.call("DRUKOWAC");
    if (ready.is_logical() && ready.as_logical()) {
        if (db::write_new_text_file(e.s, e.file, e.text)) {
            Args args{Value::text(e.file)};
            (void)e.s.call("FILETOPRINTER", args);  // the printing says its own faults
        } else {
            say_not_saved(e.s, e.file);
        }
    }
    c.show_cursor(true);
    c.restore(screen);
}

}  // namespace

int MEMOFUNC(EditState& e, MemoMode mode, int line, int col) {
    Console& c = e.s.console();
    show_position(c, line, col);
    if (mode == MemoMode::start) return kMemoDefault;
    // The key that opened the editor (or ended whatever ran before it) is not the user's
    // answer to the editor: while idle before anything else, no key counts.
    const int key = mode == MemoMode::key || e.called_before ? c.last_key() : key::kNone;
    e.called_before = true;
    if (key == key::kEsc) return kMemoSave;
    if (e.print_pending) {
        e.print_pending = false;
        print_text(e);
        return kMemoDefault;
    }
    if (key == key::kF5) {
        // The field hands over the text as edited and is opened again; the print follows.
        e.print_pending = true;
        return kMemoSave;
    }
    if (key == key::kAltP && pdf_on_leaving_enabled(e.s)) {
        e.pdf_pending = true;
        return kMemoSave;
    }
    return kMemoDefault;
}

void say_not_saved(Session& s, const std::string& file) {
    ui::OKNO_(s.console(), "Blad zapisu " + file, Value::number(kNotSavedSeconds));
}

}  // namespace vq5::output
