// The registry of procedures callable by name without regard to letter case. Tasks, hooks
// and every call that must go up the layer map go through it. It keeps the call stack, which
// the run-time error log and the creation trace of scratch tables read.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/runtime/value.h"

namespace vq5 {

class Session;

// Arguments are passed by reference: a procedure may assign them for its caller.
using Args = std::vector<Value>;
using Procedure = std::function<Value(Session&, Args&)>;
// Asked for a name the registry does not hold; the program decides what such a name does.
using UnknownProcedure = std::function<Value(Session&, std::string_view name, Args&)>;

class Procedures {
  public:
    // Registers (or replaces) a procedure under a name.
    void add(std::string_view name, Procedure p);
    bool contains(std::string_view name) const;

    // Calls the procedure with the call stack entry pushed for its duration. A name that is
    // not registered goes to the unknown-name handler, or is a run-time error without one.
    Value call(Session& s, std::string_view name, Args& args);
    Value call(Session& s, std::string_view name);

    void set_unknown_handler(UnknownProcedure h) { unknown_ = std::move(h); }

    // Innermost call last, names upper case as called.
    const std::vector<std::string>& call_stack() const { return stack_; }

    // Marks a plain C++ procedure in the call stack while it runs (for procedures that call
    // each other directly, so the trace still names them).
    class Frame {
      public:
        Frame(Procedures& p, std::string_view name);
        ~Frame();
        Frame(const Frame&) = delete;
        Frame& operator=(const Frame&) = delete;

      private:
        Procedures& p_;
    };

  private:
    static std::string key(std::string_view name);
    std::unordered_map<std::string, Procedure> table_;
    UnknownProcedure unknown_;
    std::vector<std::string> stack_;
};

}  // namespace vq5
