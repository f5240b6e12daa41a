#pragma once

namespace hound {

// The keys of the saved progress. Every value is a 32-bit integer; an absent
// key reads 0.
namespace prefs {
inline constexpr const char* kCoins = "Coins";              // the bones balance
inline constexpr const char* kDogs1 = "Dogs1";              // 1: dog 0 owned (written by the shop's start)
inline constexpr const char* kDogs2 = "Dogs2";              // 1: dog 1 owned (500 bones)
inline constexpr const char* kDogs3 = "Dogs3";              // 1: dog 2 owned (1000 bones)
inline constexpr const char* kDogs4 = "Dogs4";              // 1: dog 3 owned (2000 bones)
inline constexpr const char* kLevelIndex = "levelIndex";    // highest unlocked level, 1..15 (0 reads as 1)
inline constexpr const char* kCurrentLevel = "currentLevel";  // the level to play or in play, 1..15
// The game's levels are numbered 1 to this.
inline constexpr int kLevelCount = 15;
}  // namespace prefs

}  // namespace hound
