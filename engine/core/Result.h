#pragma once
// The outcome of an operation whose caller must decide what a failure means: either the value or
// an Error saying what kind of failure it was and, in words fit for a log line, what went wrong.
// Exceptions stay for what cannot go on; see the "Failures" section of docs/architecture.md.
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

enum class ErrorKind {
    Invalid,      // the input or the request is malformed or out of range
    NotFound,     // what was asked for (a file, a key, an object) is not there
    Io,           // reading or writing failed (disk full, permission, short read)
    Unavailable,  // a service, setting or device is off or cannot be reached now
    Refused,      // the other side answered and said no (login, permission, quota)
    Cancelled,    // the operation was stopped before it finished
};

struct Error {
    ErrorKind kind = ErrorKind::Invalid;
    std::string text;
};

constexpr std::string_view KindName(ErrorKind kind) {
    switch (kind) {
    case ErrorKind::Invalid: return "invalid";
    case ErrorKind::NotFound: return "not found";
    case ErrorKind::Io: return "i/o";
    case ErrorKind::Unavailable: return "unavailable";
    case ErrorKind::Refused: return "refused";
    case ErrorKind::Cancelled: return "cancelled";
    }
    return "unknown";
}

inline Error Fail(ErrorKind kind, std::string text) { return Error{kind, std::move(text)}; }

namespace detail {
// Reading the value of a failed result is a fault in the caller, not an outcome to handle.
[[noreturn]] inline void BadResultAccess(const Error& error) {
    throw std::logic_error("value of a failed result read: " + error.text);
}
[[noreturn]] inline void BadErrorAccess() {
    throw std::logic_error("error of a successful result read");
}
}  // namespace detail

template <class T>
class [[nodiscard]] Result {
    static_assert(!std::is_same_v<std::remove_cv_t<T>, Error>, "a Result cannot hold an Error as its value");

public:
    using ValueType = T;

    template <class U = T, std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                                !std::is_same_v<std::decay_t<U>, Result> &&
                                                !std::is_same_v<std::decay_t<U>, Error>,
                                            int> = 0>
    Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        if (!ok()) detail::BadResultAccess(std::get<1>(state_));
        return std::get<0>(state_);
    }
    const T& value() const& {
        if (!ok()) detail::BadResultAccess(std::get<1>(state_));
        return std::get<0>(state_);
    }
    T&& value() && { return std::move(value()); }

    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(value()); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    template <class U>
    T ValueOr(U&& fallback) const& {
        return ok() ? std::get<0>(state_) : static_cast<T>(std::forward<U>(fallback));
    }
    template <class U>
    T ValueOr(U&& fallback) && {
        return ok() ? std::move(std::get<0>(state_)) : static_cast<T>(std::forward<U>(fallback));
    }

    const Error& error() const {
        if (ok()) detail::BadErrorAccess();
        return std::get<1>(state_);
    }

private:
    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    using ValueType = void;

    Result() = default;
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    // Mirrors Result<T>::value() so generic code can insist on success.
    void value() const {
        if (failed_) detail::BadResultAccess(error_);
    }

    const Error& error() const {
        if (!failed_) detail::BadErrorAccess();
        return error_;
    }

private:
    Error error_;
    bool failed_ = false;
};

// A successful Result<void>, for readability at the return statement.
inline Result<void> Ok() { return {}; }

}  // namespace engine
