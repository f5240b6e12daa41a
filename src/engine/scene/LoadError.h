#pragma once
#include <stdexcept>
#include <string>

#include "engine/core/Status.h"

namespace hound {

// A fault in scene data, thrown inside the loader and caught at its edge, which
// turns it into a Status naming the file, the object's path, the component and the
// field. Nothing outside the loader sees it.
class LoadError : public std::runtime_error {
public:
    explicit LoadError(const std::string& message, StatusCode code = StatusCode::Invalid)
        : std::runtime_error(message), code_(code) {}
    Status status() const { return {code_, what()}; }

private:
    StatusCode code_;
};

}  // namespace hound
