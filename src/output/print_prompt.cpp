/*
 * Draws the printer prompt and waits for a key, and Tab lets the user switch the port kept in
 * M_LPT. It then tests the printer through printer_ready, using the port that MOJSET_LPT gives.
 * After a failed test it shows a not-ready line and waits once more, and the second test's answer
 * is final.
 */
#include "output/print_prompt.h"

#include "output/print_destination.h"
#include "output/print_port.h"
#include "platform/console/draw.h"
#include "platform/console/key_codes.h"
#include "platform/console/menu.h"
#include "platform/fs/file_ops.h"
#include "state/var_text.h"
#include "ui/message_area.h"

namespace vq5::output {

namespace {

// The answer box spans rows 18 to 20 and columns 37 to 65, and the key hint is drawn on its middle
// row.
constexpr Rect kAnswerBox{18, 37, 20, 65};
constexpr int kTitleCol = 37;
constexpr int kPressAnyKeyRow = 19;
constexpr int kPressAnyKeyCol = 38;
constexpr int kNotReadyCol = 39;
constexpr int kPortMenuCol = 48;
constexpr int kTitleBlanks = 23;

void draw_prompt(Console& console) {
    clear_rect(console.screen(), ui::kMessageBox, kDefaultAttr);
    draw_frame(console.screen(), ui::kMessageBox, FrameStyle::double_line, kBlackOnGrey);
    console.say(ui::kMessageRow, kTitleCol, "    PRZYGOTUJ  DRUKARKE", kWhiteOnBlack);
    clear_rect(console.screen(), kAnswerBox, kDefaultAttr);
    draw_frame(console.screen(), kAnswerBox, FrameStyle::single, kDefaultAttr);
    console.say(kPressAnyKeyRow, kPressAnyKeyCol, "  Wcisnij dowolny klawisz", kDefaultAttr);
}

// Tab in the prompt: the port for the rest of the run.
void choose_port(Session& s) {
    Console& console = s.console();
    // The title is blanked so that the second menu item can stand in its row.
    console.say(ui::kMessageRow, kTitleCol, std::string(kTitleBlanks, ' '), kDefaultAttr);
    const bool second = state::text_of(s.vars(), kChosenPort) == "LPT2";
    // The highlight starts on the current port: the second item when M_LPT is LPT2, else the
    // first.
    const int choice = menu_to(console,
                               {{ui::kMessageRow - 1, kPortMenuCol, "1. LPT1"},
                                {ui::kMessageRow, kPortMenuCol, "2. LPT2"}},
                               second ? 2 : 1);
    // Any other menu result leaves M_LPT as it was.
    if (choice == 1) s.vars().set(kChosenPort, Value::text("LPT1"));
    if (choice == 2) s.vars().set(kChosenPort, Value::text("LPT2"));
}

}  // namespace

bool DRUKOWAC(Session& s) {
    Console& console = s.console();
    const ColourSet colours = console.colours();
    console.show_cursor(false);
    draw_prompt(console);
    // Space as the last key skips the wait, and so does Space waiting as the next key; the waiting
    // key is consulted only when the last key was not Space.
    if (console.last_key() != key::kSpace && console.next_key() != key::kSpace) {
        console.wait_key();
    }
    console.set_colours(colours);
    // Esc from the wait, or left from before the prompt, ends the prompt before any port change or
    // test.
    if (console.last_key() == key::kEsc) return false;
    if (console.last_key() == key::kTab && fs::file_exists(s.paths(), "LPT.TXT")) choose_port(s);

    const std::optional<std::string> port = MOJSET_LPT(s);
    print::PrintSystem system = print::PrintSystem::standard();
    // A print to the second port is let through untested, as the stations always had it.
    if (state::text_of(s.vars(), kChosenPort) == "LPT2" ||
        fs::file_exists(s.paths(), "DRUKUJ.TXT") || printer_ready(s, system, port)) {
        return true;
    }
    console.say(ui::kMessageRow, kNotReadyCol, "DRUKARKA NIE JEST GOTOWA ", kWhiteOnBlack);
    console.beep();
    if (console.wait_key() == key::kEsc) return false;
    // This second test gets no further prompt.
    return printer_ready(s, system, port);
}

}  // namespace vq5::output
