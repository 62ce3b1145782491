// A console for stations that race in a test: its waits take a tenth of the time they stand
// for, so that a station retrying a lock really waits for the other one; it shows nothing.
#pragma once

#include <chrono>
#include <optional>
#include <thread>

#include "platform/console/backend.h"

namespace vq5::testing {

class TimedBackend final : public ConsoleBackend {
  public:
    void present(const Screen&) override {}
    int read_key(std::optional<std::chrono::milliseconds> timeout, Interrupts&) override {
        if (timeout) std::this_thread::sleep_for(*timeout / 10);
        return 0;
    }
    void discard_typeahead() override {}
    bool is_colour() const override { return false; }
    void beep() override {}
};

}  // namespace vq5::testing
