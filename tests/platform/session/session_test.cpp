// A session built for a test runs procedures against its own variables under a fixed clock.
#include "platform/session/session.h"

#include <gtest/gtest.h>

namespace vq5 {
namespace {

TEST(Session, ProceduresSeeTheSessionsVariablesAndClock) {
    Session s(fs::PathResolver("/tmp", "/tmp/local"), std::make_unique<FixedClock>(2461387, 3600));
    s.vars().set("STACJA", Value::number(7));
    s.procedures().add("DZIS", [](Session& ss, Args&) {
        return Value::number(ss.vars().get("stacja").as_number() + ss.clock().today());
    });
    EXPECT_EQ(s.call("dzis").as_number(), 7 + 2461387);
    EXPECT_EQ(s.clock().seconds_of_day(), 3600);
    EXPECT_EQ(s.paths().resolve("C:\\VAT_ROB").value(), "/tmp/local/C/VAT_ROB");
}

}  // namespace
}  // namespace vq5
