#pragma once
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Status.h"

namespace hound {

class Renderer;

// Writes the renderer's last finished picture as a PNG of its size; failed when the
// file cannot be written.
Status writeScreenshot(const Renderer& renderer, const std::filesystem::path& file);

// The name of a player's screenshot taken at local time `when` (seconds, as the
// platform's clock keeps it): "screenshot-YYYYMMDD-HHMMSS.png".
std::string screenshotName(std::time_t when);

}  // namespace hound
