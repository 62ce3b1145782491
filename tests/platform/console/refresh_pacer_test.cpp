// The terminal's pacing of pictures drawn in quick succession: the first is drawn at once,
// those within the interval wait as one pending picture, which is drawn with the next offer
// after the interval or before a key is awaited; nothing pending is drawn twice.
#include "platform/console/refresh_pacer.h"

#include <gtest/gtest.h>

namespace vq5 {
namespace {

using std::chrono::milliseconds;

TEST(RefreshPacer, ProgressDrawnPerRecordReachesTheTerminalAtMostOncePerInterval) {
    RefreshPacer pacer(milliseconds(40));
    const RefreshPacer::Clock::time_point t0{};
    EXPECT_TRUE(pacer.offer(t0 + milliseconds(1000))) << "the first picture at once";
    int drawn = 0;
    for (int us = 1; us <= 100000; ++us) {  // 100,000 records over 100 ms
        if (pacer.offer(t0 + milliseconds(1000) + std::chrono::microseconds(us))) ++drawn;
    }
    EXPECT_LE(drawn, 3);
    EXPECT_GE(drawn, 2);
    EXPECT_TRUE(pacer.pending()) << "the last picture waits";
    EXPECT_TRUE(pacer.take_pending(t0 + milliseconds(1101))) << "and is drawn before a key read";
    EXPECT_FALSE(pacer.take_pending(t0 + milliseconds(1102))) << "once";
}

TEST(RefreshPacer, APictureDrawnOutsideThePacerStartsTheInterval) {
    RefreshPacer pacer(milliseconds(40));
    const RefreshPacer::Clock::time_point t0{};
    pacer.drawn(t0 + milliseconds(500));
    EXPECT_FALSE(pacer.offer(t0 + milliseconds(510)));
    EXPECT_TRUE(pacer.offer(t0 + milliseconds(541)));
    EXPECT_FALSE(pacer.pending());
}

}  // namespace
}  // namespace vq5
