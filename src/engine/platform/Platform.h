#pragma once
#include <ctime>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace hound {

enum class DeviceType { Desktop, Handheld };

// What the game asks of the machine it runs on: the screen, quitting, links,
// reachability, memory and the local clock. Headless runs set every value from
// the scenario; the windowed game from SDL.
class Platform final : public EngineSystem {
public:
    unsigned stages() const override { return 0; }  // read by others; no hook of its own

    // Screen, in pixels.
    int screenWidth = 1280;
    int screenHeight = 720;
    bool fullScreen = false;
    int desktopWidth = 1920;
    int desktopHeight = 1080;
    void SetResolution(int width, int height, bool full);

    DeviceType deviceType = DeviceType::Desktop;
    bool internetReachable = true;
    int systemMemoryMB = 4096;

    // The local clock: its value at real time 0, advancing with real time.
    std::time_t clockAtStart = 1767268800;  // 2026-01-01T12:00:00
    std::time_t localNow() const;
    // Sets the clock so that it reads `t` now.
    void setLocalNow(std::time_t t);

    void Quit() { quitRequested = true; }
    bool quitRequested = false;

    // Opens an address in the player's browser (recorded headless).
    void OpenURL(const std::string& url);
    const std::vector<std::string>& linksOpened() const { return links_; }
    // The windowed game hands links to SDL; headless runs only record them.
    void (*openLink)(const std::string&) = nullptr;

    bool hasFocus = true;
    bool paused = false;

    void dump(nlohmann::json& out) const override;

private:
    std::vector<std::string> links_;
};

// Reads "2026-01-01T12:00:00" as local clock time; false if malformed.
bool parseIsoTime(const std::string& text, std::time_t& out);
// Writes local clock time as parseIsoTime reads it.
std::string formatIsoTime(std::time_t t);

}  // namespace hound
