// The outcome of an operation that can fail in an ordinary way (a missing file, a table another
// station holds): a value, or the error that says what failed. The file layer and the table
// engine each name their own error and use these two with it (fs::Result, table::Status).
#pragma once

#include <optional>
#include <utility>
#include <variant>

namespace vq5 {

template <typename T, typename E>
class [[nodiscard]] ResultOf {
  public:
    ResultOf(T value) : state_(std::move(value)) {}
    ResultOf(E error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const E& error() const { return std::get<1>(state_); }

  private:
    std::variant<T, E> state_;
};

// The outcome of an operation that gives nothing back but success.
template <typename E>
class [[nodiscard]] StatusOf {
  public:
    StatusOf() = default;
    StatusOf(E error) : error_(std::move(error)) {}

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    const E& error() const { return *error_; }

  private:
    std::optional<E> error_;
};

}  // namespace vq5
