#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace kv {

// The reason a stage gives instead of its value.
template <typename E>
struct Failure {
    E reason;
};

template <typename E>
Failure<std::decay_t<E>> Fail(E&& reason) {
    return {std::forward<E>(reason)};
}

inline Failure<std::string> Fail(const char* reason) {
    return {std::string(reason)};
}

// What parsing, importing, encoding and merging hand back: the value, or the reason there is
// none (a text by default, or an enum the caller can act on). The toolchain's library has no
// std::expected yet; this is the part of it the code needs.
template <typename T, typename E = std::string>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
    Result(Failure<E> failure)  // NOLINT: implicit, as a returned Fail(...)
        : state_(std::in_place_index<1>, std::move(failure.reason)) {}
    template <typename Other>
    requires(!std::is_same_v<Other, E> && std::is_constructible_v<E, Other>)
        Result(Failure<Other> failure)  // NOLINT: implicit
        : state_(std::in_place_index<1>, E(std::move(failure.reason))) {}

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    // Only when has_value().
    const T& value() const& { return std::get<0>(state_); }
    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }

    // Only when !has_value().
    const E& error() const { return std::get<1>(state_); }

    template <typename U>
    T value_or(U&& fallback) const& {
        return has_value() ? value() : static_cast<T>(std::forward<U>(fallback));
    }

    // Whether there is a value and it equals `other`, as std::expected compares.
    friend bool operator==(const Result& result, const T& other) {
        return result.has_value() && result.value() == other;
    }

  private:
    std::variant<T, E> state_;
};

}  // namespace kv
