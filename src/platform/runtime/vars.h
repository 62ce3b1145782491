// The program's variables by upper-case name: public variables that live for the whole run,
// and private ones that a procedure declares to hide a public of the same name while it and
// its callees run (PrivateScope restores the hidden value when the procedure returns).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/runtime/value.h"

namespace vq5 {

class Vars {
  public:
    // Creates the public variable when it does not exist; otherwise assigns the visible one.
    void set(std::string_view name, Value v);
    // The visible variable; a name that was never created is a run-time error.
    Value& get(std::string_view name);
    const Value& get(std::string_view name) const;
    Value* find(std::string_view name);
    bool exists(std::string_view name) const;

    // Names of every variable that exists, upper case, in no particular order.
    std::vector<std::string> names() const;

  private:
    friend class PrivateScope;
    static std::string key(std::string_view name);
    // One stack per name: the front is the public value, the back the visible one.
    std::unordered_map<std::string, std::vector<Value>> stacks_;
};

// RAII: variables declared through it hide any public of the same name until the scope ends.
class PrivateScope {
  public:
    explicit PrivateScope(Vars& vars) : vars_(vars) {}
    ~PrivateScope();
    PrivateScope(const PrivateScope&) = delete;
    PrivateScope& operator=(const PrivateScope&) = delete;

    // Declares a private variable (nil unless given); declaring one name twice in a scope
    // just assigns it.
    Value& declare(std::string_view name, Value initial = {});

  private:
    Vars& vars_;
    std::vector<std::string> declared_;
};

}  // namespace vq5
