// A menu of prompts at given positions with one highlighted choice: the arrow keys move it
// (wrapping from the last prompt to the first when the console says so), Enter takes it,
// the first character of a prompt takes that prompt at once, Esc leaves without a choice.
#pragma once

#include <string>
#include <vector>

#include "platform/console/console.h"

namespace vq5 {

struct MenuPrompt {
    int row = 0;
    int col = 0;
    std::string text;
};

// Shows the prompts in the standard colour and the current one in the selected colour,
// starting on prompt `initial` (1-based; out of range means the first). Returns the number
// of the chosen prompt, or 0 when left with Esc. The cursor stands on the current prompt.
int menu_to(Console& console, const std::vector<MenuPrompt>& prompts, int initial);

}  // namespace vq5
