/*
 * Turns ad errors, banner positions and application states into text; the position and state names
 * are views of string literals, so they stay valid for the whole run.
 */
#include "engine/services/AdTypes.h"

namespace hound {

std::string toString(const AdError& error) {
    return error.message + " (code " + std::to_string(error.code) + ")";
}

std::string_view toString(AdPosition position) {
    switch (position) {
        case AdPosition::Top: return "top";
        case AdPosition::Bottom: return "bottom";
        case AdPosition::TopLeft: return "top-left";
        case AdPosition::TopRight: return "top-right";
        case AdPosition::BottomLeft: return "bottom-left";
        case AdPosition::BottomRight: return "bottom-right";
        case AdPosition::Centre: return "centre";
    }
    // A value outside the enum gives an empty name.
    return "";
}

std::string_view toString(AppState state) {
    return state == AppState::Background ? "Background" : "Foreground";
}

}  // namespace hound
