// Today's date and the time of day as the program sees them. Tests put a fixed clock in the
// Session so that "today" and "now" are under their control.
#pragma once

#include <cstdint>

namespace vq5 {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int32_t today() const = 0;  // Julian day number
    virtual int seconds_of_day() const = 0;  // 0 .. 86399, local time
};

// The computer's local clock.
class SystemClock final : public Clock {
  public:
    std::int32_t today() const override;
    int seconds_of_day() const override;
};

// A clock that stands still unless a test moves it.
class FixedClock final : public Clock {
  public:
    FixedClock(std::int32_t julian_day, int seconds) : day_(julian_day), seconds_(seconds) {}
    std::int32_t today() const override { return day_; }
    int seconds_of_day() const override { return seconds_; }
    void set(std::int32_t julian_day, int seconds) {
        day_ = julian_day;
        seconds_ = seconds;
    }

  private:
    std::int32_t day_;
    int seconds_;
};

}  // namespace vq5
