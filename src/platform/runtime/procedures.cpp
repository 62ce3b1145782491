/*
 * Stores procedures in a map under their ASCII upper-cased names and dispatches calls through that
 * map, keeping a stack of names alongside. call puts a Frame around each registered procedure. The
 * Frame's destructor pops the entry, so the stack shrinks again even when the procedure throws.
 */
#include "platform/runtime/procedures.h"

#include "platform/runtime/errors.h"

namespace vq5 {

// Only a-z change, so names that differ in any other byte stay distinct keys.
std::string Procedures::key(std::string_view name) {
    std::string k(name);
    for (char& c : k)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return k;
}

void Procedures::add(std::string_view name, Procedure p) {
    // Adding again under any casing of the same name overwrites the earlier procedure.
    table_[key(name)] = std::move(p);
}

bool Procedures::contains(std::string_view name) const {
    return table_.count(key(name)) != 0;
}

Procedures::Frame::Frame(Procedures& p, std::string_view name) : p_(p) {
    p_.stack_.push_back(key(name));
}

Procedures::Frame::~Frame() {
    p_.stack_.pop_back();
}

Value Procedures::call(Session& s, std::string_view name, Args& args) {
    auto it = table_.find(key(name));
    if (it == table_.end()) {
        // The handler receives the name as it was called, not upper-cased, and it runs without a
        // call stack entry.
        if (!unknown_) throw RuntimeError("procedure not defined: " + key(name));
        return unknown_(s, name, args);
    }
    // Copy: the procedure may re-register names while it runs.
    Procedure p = it->second;
    Frame frame(*this, name);
    return p(s, args);
}

Value Procedures::call(Session& s, std::string_view name) {
    Args none;
    return call(s, name, none);
}

}  // namespace vq5
