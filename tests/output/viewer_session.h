// Helpers of the viewer tests: a station session (public variables with their first values,
// the output procedures registered) on a throw-away data directory, fakes for the procedures
// other parts of the program provide (printer prompt, printing, calculator, editor, PDF) that
// record how they were called, and reading the viewer's screen back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/db_session.h"
#include "output/register.h"
#include "platform/console/key_codes.h"
#include "platform/runtime/text.h"
#include "state/first_values.h"

namespace vq5::output::testing {

using db::testing::DbSession;

// One call of a fake: its name, the arguments it was given, and PLIK at that moment.
struct Call {
    std::string name;
    Args args;
    std::string plik;
};

class ViewerSession : public DbSession {
  public:
    ViewerSession() {
        state::create_public_variables(s());
        register_procedures(s().procedures());
    }

    // Registers a fake under `name` that records its calls and answers `result`.
    void fake(const std::string& name, Value result = Value::logical(true)) {
        s().procedures().add(name, [this, name, result](Session& session, Args& args) {
            const Value* plik = session.vars().find("PLIK");
            calls.push_back(
                {name, args, plik && plik->is_text() ? plik->as_text() : std::string()});
            return result;
        });
    }
    // The calls recorded under one name.
    std::vector<Call> calls_of(const std::string& name) const {
        std::vector<Call> found;
        for (const Call& c : calls)
            if (c.name == name) found.push_back(c);
        return found;
    }

    // Keys as a person types them, each after a moment, so the viewer's redraw (which drops
    // type-ahead) does not swallow them; Esc at the end leaves the viewer.
    void keys_then_esc(const std::vector<int>& ks) {
        for (int k : ks) {
            keys().pause(1);
            keys().press(k);
        }
        keys().pause(1);
        keys().press(key::kEsc);
    }
    // Text typed into an entry field, then Enter.
    void type_line(const std::string& text) {
        keys().pause(1);
        keys().type(text);
        keys().press(key::kEnter);
    }

    std::vector<Call> calls;
};

// A report of `n` lines "line 1" ... "line n", each ended by CR LF.
inline std::string numbered_lines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
}

// A row of the screen without the blanks that pad it.
inline std::string row(const Screen& screen, int r) {
    return rtrim(screen.row_text(r));
}

// The text of a value that should be a text, "<not text>" otherwise.
inline std::string text_of(const Value& v) {
    return v.is_text() ? v.as_text() : std::string("<not text>");
}

}  // namespace vq5::output::testing
