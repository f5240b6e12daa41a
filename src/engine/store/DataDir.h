#pragma once
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace hound {

// Where the game keeps what it remembers between runs: "$XDG_DATA_HOME/hound" when that
// variable holds an absolute path, else "$HOME/.local/share/hound". Empty when neither
// variable is usable; the caller then needs an explicit directory (--data-dir).
// The directory is not created here: opening the settings store does that.
std::filesystem::path defaultDataDir();

// The name under which a damaged `file` is set aside: "<file>.damaged-YYYYMMDD-HHMMSS" in
// UTC (so the name never repeats or jumps back when daylight saving ends), with "-2", "-3",
// ... appended when that name, or its "-wal" or "-shm" companion, is already taken.
std::filesystem::path damagedFileName(const std::filesystem::path& file, std::time_t when);

// Moves a damaged database `file` and its -wal and -shm to a free name beside it
// (damagedFileName, now), so that nothing of it is lost and a fresh database cannot replay a
// journal that belongs to the old one. Returns the text naming what moved where, or fills `error`.
std::optional<std::string> moveDamagedAside(const std::filesystem::path& file, std::string& error);

}  // namespace hound
