/*
 * Picks the directory for saved data and moves a damaged database out of the way. The move takes
 * its target from damagedFileName, which tries names until one is unused, then renames the
 * database first and its companions after it.
 */
#include "engine/store/DataDir.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <system_error>

namespace hound {

namespace fs = std::filesystem;

fs::path defaultDataDir() {
    // The XDG base directory rules say a relative XDG_DATA_HOME is invalid and is ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "hound";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "hound";
    // SettingsStore::open turns this empty path into a failure.
    return {};
}

namespace {

// A dangling link or an entry we may not inspect counts as taken: we never rename onto it.
bool taken(const std::string& name) {
    std::error_code ec;
    // symlink_status looks at the link itself, and a failed lookup yields a type other than
    // not_found.
    return fs::symlink_status(name, ec).type() != fs::file_type::not_found;
}

}  // namespace

fs::path damagedFileName(const fs::path& file, std::time_t when) {
    std::tm utc{};
    gmtime_r(&when, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = file.string() + ".damaged-" + stamp;
    for (int n = 1;; ++n) {
        std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        // The companions take the same suffix, so all three names must be free: if only
        // "<base>-wal" exists, "<base>-2" is tried next.
        if (!taken(candidate) && !taken(candidate + "-wal") && !taken(candidate + "-shm")) {
            return candidate;
        }
    }
}

std::optional<std::string> moveDamagedAside(const fs::path& file, std::string& error) {
    const fs::path aside = damagedFileName(file, std::time(nullptr));
    std::error_code ec;
    fs::rename(file, aside, ec);
    // Nothing has moved yet at this point, so the file is still in its old place.
    if (ec) {
        error = "cannot move " + file.string() + " to " + aside.string() + ": " + ec.message();
        return std::nullopt;
    }
    std::string moved = "moved " + file.string() + " to " + aside.string();
    std::string companions;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string from = file.string() + suffix;
        const std::string to = aside.string() + suffix;
        fs::rename(from, to, ec);
        // A missing companion is normal, for instance after a clean close.
        if (ec == std::errc::no_such_file_or_directory) continue;
        if (ec) {
            // The database has already moved by now, so the error also says where it went.
            error = moved + ", but cannot move " + from + " to " + to + ": " + ec.message();
            return std::nullopt;
        }
        companions += companions.empty() ? suffix : std::string(" and ") + suffix;
    }
    if (!companions.empty()) moved += " (with its " + companions + ")";
    return moved;
}

}  // namespace hound
