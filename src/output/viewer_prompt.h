// The entry prompts the report viewer asks on its status line (the line range to print, the
// blank lines before a print, the target of a copy): the window stays as it is and the two
// bottom rows come back afterwards.
#pragma once

#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/runtime/value.h"

namespace vq5::output {

// A label on row 24 at a column with its entry field one column after it.
struct PromptField {
    int col = 0;
    std::string label;
    Value* value = nullptr;
    std::string picture;
};

// Asks the fields in order in the default colour with the cursor shown; afterwards the cursor
// is hidden, the colour is the viewer's black on light grey and rows 23-24 are as before.
// Returns the key that ended the entry.
int status_line_prompt(Console& console, const std::vector<PromptField>& fields);

}  // namespace vq5::output
