// The table of names the program calls but does not hold: a name that gets built must leave it,
// or the registry would answer for the real procedure and the table would say it is missing.
#include "app/missing_names.h"

#include <gtest/gtest.h>

#include "app/main_run.h"

namespace vq5::app {
namespace {

TEST(MissingNames, NoNameNotHeldIsRegistered) {
    Procedures procedures;
    register_all_procedures(procedures);
    for (const std::string_view name : names_not_held()) {
        EXPECT_FALSE(procedures.contains(name)) << name << " is registered and listed as not held";
    }
}

}  // namespace
}  // namespace vq5::app
