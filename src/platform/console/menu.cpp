/*
 * Draws every prompt in the standard colour, then loops: highlights the current prompt, parks the
 * cursor on it and waits for a key; a move redraws the old prompt in the standard colour before
 * the new one is highlighted. Results are 1-based so that 0 can mean Esc.
 */
#include "platform/console/menu.h"

#include "platform/console/key_codes.h"
#include "platform/runtime/text.h"

namespace vq5 {

namespace {

void show(Console& console, const MenuPrompt& p, Attr attr) {
    console.say(p.row, p.col, p.text, attr);
}

unsigned char first_char(const std::string& text) {
    // Passed through upper_az like the typed key, so both sides are compared the same way; an
    // empty prompt gives 0, which no typed key in 33 to 255 can match.
    return text.empty() ? 0 : static_cast<unsigned char>(upper_az(text.substr(0, 1))[0]);
}

}  // namespace

int menu_to(Console& console, const std::vector<MenuPrompt>& prompts, int initial) {
    if (prompts.empty()) return 0;
    const int count = static_cast<int>(prompts.size());
    int current = (initial >= 1 && initial <= count) ? initial - 1 : 0;
    for (const MenuPrompt& p : prompts) show(console, p, console.standard());
    for (;;) {
        const MenuPrompt& p = prompts[static_cast<std::size_t>(current)];
        show(console, p, console.colours().enhanced());
        console.set_cursor(p.row, p.col);
        const int key = console.wait_state_key();
        int next = current;
        switch (key) {
            case key::kEsc:
                return 0;
            case key::kEnter:
            // PgUp and PgDn take the current prompt just as Enter does.
            case key::kPgUp:
            case key::kPgDn:
                return current + 1;
            case key::kUp:
            case key::kLeft:
                // At the first prompt Up or Left goes to the last one only when the console's wrap
                // setting is on, otherwise it stays.
                next = current > 0 ? current - 1 : (console.settings().wrap ? count - 1 : 0);
                break;
            case key::kDown:
            case key::kRight:
                next = current + 1 < count ? current + 1 : (console.settings().wrap ? 0 : current);
                break;
            case key::kHome:
                next = 0;
                break;
            case key::kEnd:
                next = count - 1;
                break;
            default:
                // Blanks and control keys are skipped; the first prompt in order whose first
                // character matches wins, so of two prompts with the same letter only the earlier
                // can be chosen this way.
                if (key > 32 && key <= 255) {
                    const std::string typed(1, static_cast<char>(key));
                    const unsigned char wanted = static_cast<unsigned char>(upper_az(typed)[0]);
                    for (int i = 0; i < count; ++i) {
                        if (first_char(prompts[static_cast<std::size_t>(i)].text) == wanted) {
                            show(console, p, console.standard());
                            const MenuPrompt& chosen = prompts[static_cast<std::size_t>(i)];
                            show(console, chosen, console.colours().enhanced());
                            console.set_cursor(chosen.row, chosen.col);
                            return i + 1;
                        }
                    }
                }
                break;
        }
        // Redrawing only on a real move keeps the highlight from flickering on keys that change
        // nothing.
        if (next != current) {
            show(console, p, console.standard());
            current = next;
        }
    }
}

}  // namespace vq5
