// The console of a benchmark run: nobody sits at the station, so nothing is shown and no key
// comes (a wait ends at once with none).
#pragma once

#include <chrono>
#include <optional>

#include "platform/console/backend.h"

namespace vq5::bench {

class Silent final : public ConsoleBackend {
  public:
    void present(const Screen&) override {}
    int read_key(std::optional<std::chrono::milliseconds>, Interrupts&) override { return 0; }
    void discard_typeahead() override {}
    bool is_colour() const override { return false; }
    void beep() override {}
};

}  // namespace vq5::bench
