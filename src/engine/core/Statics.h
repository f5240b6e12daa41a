#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace hound {

// The class-wide fields of the game (`GraphicsControls.LevelClear`,
// `Menu.DogsCounter`...), reached through the class registry. They live for the
// process; this keeps their launch values so that every run starts from them,
// and dumps and sets them by name.
class Statics {
public:
    // Remembers the present values of every registered class as the launch values.
    // Call once after registration, before the first run. The launch values are kept
    // for the process, like the fields themselves, so that a later engine can reset.
    void captureLaunchValues();
    // Puts every class-wide field back to its launch value.
    void reset();

    nlohmann::json dump() const;
    // Sets `Class.field` from JSON; false with `error` filled when the class, the
    // field or the value's type is wrong.
    bool set(std::string_view classDotField, const nlohmann::json& value, std::string& error);
};

}  // namespace hound
