/*
 * Keeps one value stack per upper-cased name. Vars reads and writes the top of each stack, while
 * PrivateScope pushes on declare and pops in its destructor, so nested scopes have to end in
 * reverse order.
 */
#include "platform/runtime/vars.h"

#include <algorithm>

#include "platform/runtime/errors.h"

namespace vq5 {

// Only ASCII a to z are raised; every other byte, code page 852 letters included, stays as it is.
std::string Vars::key(std::string_view name) {
    std::string k(name);
    for (char& c : k)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return k;
}

void Vars::set(std::string_view name, Value v) {
    // operator[] creates an empty stack for a new name, which then receives the public value.
    auto& stack = stacks_[key(name)];
    if (stack.empty())
        stack.push_back(std::move(v));
    else
        stack.back() = std::move(v);
}

Value* Vars::find(std::string_view name) {
    auto it = stacks_.find(key(name));
    if (it == stacks_.end() || it->second.empty()) return nullptr;
    return &it->second.back();
}

Value& Vars::get(std::string_view name) {
    if (Value* v = find(name)) return *v;
    throw RuntimeError("variable does not exist: " + key(name));
}

const Value& Vars::get(std::string_view name) const {
    return const_cast<Vars*>(this)->get(name);
}

bool Vars::exists(std::string_view name) const {
    return const_cast<Vars*>(this)->find(name);
}

std::vector<std::string> Vars::names() const {
    std::vector<std::string> out;
    for (const auto& [name, stack] : stacks_)
        if (!stack.empty()) out.push_back(name);
    return out;
}

Value& PrivateScope::declare(std::string_view name, Value initial) {
    std::string k = Vars::key(name);
    auto& stack = vars_.stacks_[k];
    if (std::find(declared_.begin(), declared_.end(), k) != declared_.end()) {
        // A repeated name is reassigned rather than pushed again, so the destructor pops exactly
        // once per name.
        stack.back() = std::move(initial);
        return stack.back();
    }
    declared_.push_back(k);
    stack.push_back(std::move(initial));
    return stack.back();
}

PrivateScope::~PrivateScope() {
    for (const auto& k : declared_) {
        auto it = vars_.stacks_.find(k);
        if (it == vars_.stacks_.end()) continue;
        it->second.pop_back();
        // An emptied stack is erased, so a private with no public beneath it leaves no entry
        // behind.
        if (it->second.empty()) vars_.stacks_.erase(it);
    }
}

}  // namespace vq5
