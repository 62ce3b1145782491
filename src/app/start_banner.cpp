/*
 * Clears the screen and draws the start-up block: the title in W+/N at the top, the sign-on line,
 * a rule across row 12 and a wait note.
 */
#include "app/start_banner.h"

#include <string>

namespace vq5::app {

void show_start_banner(Console& console) {
    console.set_colour("");
    console.clear_screen();
    console.set_colour("W+/N");
    console.say(0, 0, "vq5 - program stacji hurtowni");
    console.set_colour("");
    console.say(2, 0, "Rejestracja stacji i otwieranie bazy danych...");
    console.say(12, 0, std::string(80, '\xCD'));  // double line across the screen
    console.say(14, 0, "Prosze czekac.");
}

}  // namespace vq5::app
