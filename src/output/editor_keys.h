// The text editor's own keys, which the memo field leaves to it through its callback: F5
// prints the text as it stands, Alt+P asks for a PDF of it where the installation makes PDFs,
// Esc ends the edit keeping the changes. The row and column of the cursor stand on the help
// line meanwhile.
#pragma once

#include <string>

#include "platform/console/memo_field.h"
#include "platform/session/session.h"

namespace vq5::output {

// What one edit of a file keeps between the openings of the field.
struct EditState {
    Session& s;
    std::string file;
    std::string text;  // as the field handed it over last
    bool print_pending = false;
    bool pdf_pending = false;
    bool called_before = false;  // after the field's start
};

// The field's callback. Answers kMemoSave (23) to end the field with the text as edited:
// for Esc, for F5 (the print follows at the next call, once the field is open again on the
// text handed over) and for Alt+P with a PDF marker; otherwise kMemoDefault (0). The key
// considered is the console's last key; none at the first idle call of an edit, when the
// field has read no key yet.
int MEMOFUNC(EditState& e, MemoMode mode, int line, int col);

// "Blad zapisu <file>" for three seconds: the text could not be written to its file (a full
// disk, a file another station holds); the edit goes on, and the text is still on the screen.
void say_not_saved(Session& s, const std::string& file);

}  // namespace vq5::output
