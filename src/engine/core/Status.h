#pragma once
// How a call that can fail on data or files from outside the program says so,
// wherever it crosses from one folder to another (engine to engine, engine to game
// or app): a Status, or a Result carrying a value or the Status of why there is none.
// Both must be read ([[nodiscard]]). Inside a folder, broken invariants assert, and
// the scene loader's readers throw LoadError up to where the load ends, which turns
// it into a Status.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Assert.h"

namespace hound {

enum class StatusCode : std::uint8_t {
    Ok,
    Missing,  // no such file, scene, class, field or device
    Invalid,  // read, but wrong: a value, a type, a reference, a line
    Failed,   // the system refused: a file that cannot be made or written, a window that cannot open
};

class [[nodiscard]] Status {
public:
    Status() = default;  // success
    Status(StatusCode code, std::string message) : code_(code), message_(std::move(message)) {
        HOUND_ASSERT(code != StatusCode::Ok, "a failure needs a code other than Ok");
    }
    static Status missing(std::string message) { return {StatusCode::Missing, std::move(message)}; }
    static Status invalid(std::string message) { return {StatusCode::Invalid, std::move(message)}; }
    static Status failed(std::string message) { return {StatusCode::Failed, std::move(message)}; }

    bool ok() const { return code_ == StatusCode::Ok; }
    explicit operator bool() const { return ok(); }
    StatusCode code() const { return code_; }
    // What is wrong and where (the file, the object's path, the field...); empty on success.
    const std::string& message() const { return message_; }

private:
    StatusCode code_ = StatusCode::Ok;
    std::string message_;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}  // NOLINT: a value converts to its result
    Result(Status failure) : status_(std::move(failure)) {  // NOLINT: as does a failure
        HOUND_ASSERT(!status_.ok(), "a result without a value needs a failure");
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const Status& status() const { return status_; }
    const std::string& message() const { return status_.message(); }

    T& value() {
        HOUND_ASSERT(value_, "the value of a failed result");
        return *value_;
    }
    T& operator*() { return value(); }
    T* operator->() { return &value(); }

private:
    std::optional<T> value_;
    Status status_;
};

}  // namespace hound
