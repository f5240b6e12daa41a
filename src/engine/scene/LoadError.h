#pragma once
#include <stdexcept>
#include <string>

namespace hound {

// A fault in scene data, thrown inside the loader and caught at its edge, which
// turns it into a message naming the file, the object's path, the component and
// the field. Nothing outside the loader sees it.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace hound
