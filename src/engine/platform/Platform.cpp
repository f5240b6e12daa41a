/*
 * Holds the machine's state as plain values that others set and read, and converts clock values to
 * and from text. The local clock is not ticked: a base value is stored and the engine's real time
 * is added at each reading.
 */
#include "engine/platform/Platform.h"

#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"

namespace hound {

void Platform::SetResolution(int width, int height, bool full) {
    screenWidth = width;
    screenHeight = height;
    fullScreen = full;
}

std::time_t Platform::localNow() const {
    return clockAtStart + static_cast<std::time_t>(engine().time.realTime());
}

// With 100 seconds of real time gone, setting 1000 stores 900, and localNow then adds the 100
// back.
void Platform::setLocalNow(std::time_t t) { clockAtStart = t - static_cast<std::time_t>(engine().time.realTime()); }

void Platform::OpenURL(const std::string& url) {
    links_.push_back(url);
    if (openLink) openLink(url);
}

void Platform::dump(nlohmann::json& out) const {
    out["links"] = links_;
    out["quit"] = quitRequested;
    out["screen"] = {{"width", screenWidth}, {"height", screenHeight}, {"fullScreen", fullScreen}};
}

// The local clock is kept as if it were UTC, so that the same text always gives
// the same value whatever the machine's time zone.
bool parseIsoTime(const std::string& text, std::time_t& out) {
    int y, mo, d, h = 0, mi = 0, s = 0;
    char tail = 0;
    int n = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail);
    // Six fields are a full time and three a bare date, read as midnight. Text after the seconds
    // fills `tail`, so "2026-01-01T12:00:00Z" gives 7 and is refused.
    if (n != 6 && n != 3) return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return false;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    out = timegm(&tm);
    return true;
}

std::string formatIsoTime(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
    return text;
}

}  // namespace hound
