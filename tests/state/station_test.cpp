// The station number as every part of the program reads it: what STACJA holds when it is a
// station, and "no station" (0) for anything else, so that a sign-off never frees another
// station's slot and the station's files never get a name from a broken variable.
#include <cmath>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "state/station.h"

namespace vq5::state {
namespace {

struct StationCase {
    const char* what;
    std::optional<Value> stacja;
    int number;
};

TEST(StationNumber, WholeStationsReadAsTheyAreAndAnythingElseAsNoStation) {
    const StationCase cases[] = {
        {"the first value", Value::number(1), 1},
        {"a slot taken at sign-on", Value::number(7), 7},
        {"the last slot", Value::number(99), 99},
        {"a fraction is cut off", Value::number(12.9), 12},
        {"zero", Value::number(0), 0},
        {"not created", std::nullopt, 0},
        {"a text", Value::text("5"), 0},
        {"a logical", Value::logical(true), 0},
        {"negative", Value::number(-1), 0},
        {"past the slot string", Value::number(100), 0},
        {"not a number", Value::number(std::nan("")), 0},
        {"infinite", Value::number(std::numeric_limits<double>::infinity()), 0},
    };
    for (const StationCase& c : cases) {
        Vars vars;
        if (c.stacja) vars.set("STACJA", *c.stacja);
        EXPECT_EQ(station_number(vars), c.number) << c.what;
    }
}

}  // namespace
}  // namespace vq5::state
