/*
 * Asks on a cleared screen for the name of the PDF to make from a report file, then has TWORZ_PDF
 * write it while PLIK names that file in a private scope. Screen, colours and cursor are saved
 * before the prompt is drawn and put back after the PDF is written, whether or not writing
 * succeeded.
 */
#include "output/pdf_kelvan.h"

#include <algorithm>

#include "output/pdf_tworz.h"
#include "platform/console/entry_form.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "platform/runtime/vars.h"

namespace vq5::output {

namespace {

constexpr Rect kPromptFrame{9, 8, 11, 70};
constexpr int kPromptRow = 10;
constexpr int kLabelColumn = 10;
constexpr std::string_view kLabel = "nazwa pliku PDF:";
constexpr int kNameWidth = 30;
constexpr Attr kLightRed = make_attr(kRed + kBright, kBlack);

}  // namespace

std::string default_pdf_name(std::string_view file) {
    if (file.size() > 8) return std::string(file.substr(4, file.size() - 8));
    // With no folder separator, find_last_of gives npos and npos + 1 wraps to 0, so the whole name
    // is the leaf: "ab.c" gives "ab".
    std::string_view leaf = file.substr(std::min(file.size(), file.find_last_of("\\/") + 1));
    return std::string(leaf.substr(0, leaf.find('.')));
}

std::string PDF_KELVAN(Session& s, std::string_view file) {
    if (!fs::file_exists(s.paths(), file)) return {};
    Console& c = s.console();
    const SavedRect screen = c.save(Screen::kWhole);
    const Cursor cursor = c.screen().cursor();

    // The scope ends on return, so PLIK holds the report's name only while TWORZ_PDF reads it.
    PrivateScope scope(s.vars());
    scope.declare("PLIK", Value::text(std::string(file)));

    const ColourSet colours = c.set_colour("");
    c.clear_screen();
    draw_frame(c.screen(), kPromptFrame, FrameStyle::double_line, kLightRed);
    c.say(kPromptRow, kLabelColumn, kLabel);
    // The field starts as 30 blanks, so a field left as it is trims to "" and the default name is
    // used.
    Value typed = Value::text(std::string(kNameWidth, ' '));
    EntryForm form(c);
    form.add({kPromptRow,
              kLabelColumn + static_cast<int>(kLabel.size()) + 1,
              Binding::to(typed),
              "",
              {}});
    c.show_cursor(true);
    form.read();
    c.show_cursor(false);

    const std::string name = trim(typed.as_text());
    const std::string pdf = TWORZ_PDF(s, name.empty() ? default_pdf_name(file) : name);

    // Colours go back first, then the saved screen, then the cursor's position and visibility.
    c.set_colours(colours);
    c.restore(screen);
    c.set_cursor(cursor.row, cursor.col);
    c.show_cursor(cursor.visible);
    return pdf;
}

}  // namespace vq5::output
