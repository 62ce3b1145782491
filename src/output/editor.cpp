#include "output/editor.h"

#include <fstream>
#include <iterator>

#include "db/primitives/text_files.h"
#include "output/editor_keys.h"
#include "platform/console/key_codes.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/args.h"

namespace vq5::output {

namespace {

constexpr char kEndOfFile = '\x1A';
constexpr std::string_view kLineEnd = "\r\n";
// The text wraps at the width of the widest reports the stations print.
constexpr MemoOptions kEditArea{Rect{1, 1, 22, 78}, 160, 4};
constexpr Rect kFrame{0, 0, 23, 79};
constexpr int kHelpRow = 24;

struct HelpText {
    int col;
    std::string_view text;
};
constexpr HelpText kHelp[] = {
    {0, "L "},
    {8, "K "},
    {18, "^M/^Y-wstaw/skasuj wiersz "},
    {50, "F5 - Druk"},
    {67, "Esc - Wyjscie"},
};
constexpr HelpText kHelpKeys[] = {{18, "^M"}, {21, "^Y"}, {50, "F5"}, {67, "Esc"}};

// The whole file; a last end-of-file byte is not part of the text.
std::string load_text(Session& s, std::string_view file) {
    const fs::Result<std::string> path = s.paths().resolve(file);
    if (!path) return {};
    std::ifstream in(path.value(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!text.empty() && text.back() == kEndOfFile) text.pop_back();
    return text;
}

void save_text(EditState& e) {
    if (!db::write_new_text_file(e.s, e.file, e.text + std::string(kLineEnd))) {
        say_not_saved(e.s, e.file);
    }
}

void draw_editor(Console& c) {
    c.frame(kFrame, FrameStyle::single);
    c.clear({kHelpRow, 0, kHelpRow, Screen::kCols - 1});
    for (const HelpText& h : kHelp) c.screen().put(kHelpRow, h.col, h.text, c.standard());
    for (const HelpText& h : kHelpKeys) c.screen().put(kHelpRow, h.col, h.text, kWhiteOnBlack);
}

}  // namespace

bool MEDIT(Session& s, std::string_view file) {
    Console& c = s.console();
    if (!fs::file_exists(s.paths(), file) &&
        !db::write_new_text_file(s, file, std::string(kLineEnd) + kEndOfFile)) {
        say_not_saved(s, std::string(file));  // the text is edited all the same; saving it says so again
    }
    c.set_colour("");
    const SavedRect screen = c.save(Screen::kWhole);
    EditState e{s, std::string(file), load_text(s, file)};
    draw_editor(c);
    c.show_cursor(true);
    const MemoCallback callback = [&e](MemoMode mode, int line, int col) {
        return MEMOFUNC(e, mode, line, col);
    };
    for (;;) {
        e.text = memo_edit(c, e.text, kEditArea, callback);
        if (e.pdf_pending) {
            save_text(e);
            Args args{Value::text(e.file)};
            // the text is saved already; a PDF that fails is only a missing copy
            (void)s.call("PDF_KELVAN", args);
            e.pdf_pending = false;
        }
        // Esc here also when it left the PDF name entry.
        if (c.last_key() == key::kEsc) {
            save_text(e);
            break;
        }
    }
    c.restore(screen);
    c.show_cursor(false);
    return true;
}

void register_editor_procedures(Procedures& procedures) {
    procedures.add("MEDIT",
                   [](Session& s, Args& a) { return Value::logical(MEDIT(s, text_arg(a, 0))); });
}

}  // namespace vq5::output
