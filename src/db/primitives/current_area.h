// A step that selects other work areas gives the caller back its own on every way out.
#pragma once

#include "platform/session/session.h"

namespace vq5::db {

// Selects the work area that was current when it was made again when it goes.
class KeepCurrentArea {
  public:
    explicit KeepCurrentArea(Session& s) : s_(s), before_(s.areas().current_number()) {}
    ~KeepCurrentArea() { s_.areas().select(before_); }
    KeepCurrentArea(const KeepCurrentArea&) = delete;
    KeepCurrentArea& operator=(const KeepCurrentArea&) = delete;

  private:
    Session& s_;
    int before_;
};

}  // namespace vq5::db
