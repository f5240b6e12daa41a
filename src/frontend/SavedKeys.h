#pragma once
#include <limits>

#include "engine/store/SettingsStore.h"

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
// The bones balance never goes below 0 and stops at the largest 32-bit integer.
inline constexpr int kMostBones = std::numeric_limits<int>::max();
}  // namespace prefs

// Gives the keys the values the game can use: a saved value beyond them (a file
// edited by hand, or written by a faulty build) is read as the nearest one, with a
// warning. An absent key still reads 0, which the readers take as "nothing yet".
// "currentLevel" has its own rule: a level that is no level of the game is no
// choice at all, and the level set-up plays level 1 (see levelslection).
inline void declareSavedKeys(SettingsStore& store) {
    store.setRange(prefs::kCoins, 0, prefs::kMostBones);
    for (const char* owned : {prefs::kDogs1, prefs::kDogs2, prefs::kDogs3, prefs::kDogs4}) store.setRange(owned, 0, 1);
    store.setRange(prefs::kLevelIndex, 1, prefs::kLevelCount);
}

// Bones computed in floating point (a level's payout added to the balance), cut to
// whole bones toward zero and held within the balance's range: a conversion of a
// value beyond an int would be undefined.
inline int wholeBones(double bones) {
    if (!(bones > 0)) return 0;
    if (bones >= static_cast<double>(prefs::kMostBones)) return prefs::kMostBones;
    return static_cast<int>(bones);
}

}  // namespace hound
