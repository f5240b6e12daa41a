#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/Status.h"

namespace hound {

// The class-wide fields of the game (`GraphicsControls.LevelClear`,
// `Menu.DogsCounter`...), reached through the class registry. They live for the
// process, and so does what this keeps of them: their launch values, so that every
// run starts from them.
class Statics {
public:
    // Remembers the present values of every registered class as the launch values.
    // Call once after registration, before the first run.
    static void captureLaunchValues();
    // Puts every class-wide field back to its launch value.
    static void reset();

    static nlohmann::json dump();
    // Sets `Class.field` from JSON: missing when there is no such class or field,
    // invalid when the value does not fit it.
    static Status set(std::string_view classDotField, const nlohmann::json& value);
};

}  // namespace hound
