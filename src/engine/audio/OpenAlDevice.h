#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/core/math.h"

namespace hound {

class Log;

// The windowed game's sound: OpenAL Soft. Sounds in the world fade with distance
// as 1/d beyond their minimum distance, and stop fading at their maximum; flat
// sounds play as they are. Clips are decoded on their first play and kept.
//
// Returns the null device, after one line in `log`, when the machine has no sound
// device: the game then runs on silently. `deviceName` picks a device by its OpenAL
// name (empty: the system's default).
std::unique_ptr<AudioDevice> openOpenAlDevice(Log& log, const std::string& deviceName = {});

// What OpenAL itself reports of a device that openOpenAlDevice opened; null for
// the null device.
struct OpenAlReport {
    int playingSources = 0;
    float listenerGain = 0;
    Vec3 listenerPosition{0};  // engine space
};
std::optional<OpenAlReport> reportOf(const AudioDevice& device);

}  // namespace hound
