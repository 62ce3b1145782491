// Other layers reach the message windows only by name: the names answer as the windows do.
#include "ui/register.h"

#include <gtest/gtest.h>

#include "platform/console/headless_backend.h"
#include "platform/session/session.h"

namespace vq5::ui {
namespace {

TEST(UiProcedures, WindowsAnswerByName) {
    auto parts = make_headless_console();
    HeadlessBackend* keys = parts.keys;
    Session s(fs::PathResolver("/tmp", "/tmp/local"), std::make_unique<FixedClock>(2461387, 0),
              std::move(parts.console));
    register_procedures(s.procedures());

    keys->type("T");
    Args question{Value::text("Kontynuowac ?"), Value::text("N")};
    EXPECT_TRUE(s.call("okno", question).as_logical());

    Args message{Value::text("Plik as niedostepny"), Value::text("")};
    EXPECT_TRUE(s.call("_okno_", message).as_logical());
    std::string area;
    for (int row = 15; row <= 19; ++row) area += s.console().screen().row_text(row);
    EXPECT_NE(area.find("Plik as niedostepny"), std::string::npos);
}

}  // namespace
}  // namespace vq5::ui
